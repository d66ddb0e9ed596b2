#include "net/runtally.h"

#include "core/tracelog.h"

wxDEFINE_EVENT(vx_DOWNL_TALLY_EVENT, vxTallyEvent);

wxString vxEndCount::Phrase() const {
  return wxString::Format("%lu of %lu ", count, total) + (total == 1 ? one : several) + " " + what;
}

wxString vxJoinCounts(const std::vector<vxEndCount>& counts) {
  wxString joined;
  for (const vxEndCount& count : counts) {
    if (!joined.empty()) joined += "; ";
    joined += count.Phrase();
  }
  return joined;
}

vxRunTally::vxRunTally(unsigned long total, const wxString& one, const wxString& several)
    : total_(total), one_(one), several_(several) {}

bool vxRunTally::Fits(unsigned long n) const {
  const bool fits = Counted() + n <= total_;
  vxXAssertLog(fits, "vxRunTally", wxString::Format("%lu more %s past %lu of %lu", n, several_, Counted(), total_));
  return fits;
}

void vxRunTally::SetTotal(unsigned long total) {
  vxXAssertLog(total >= Counted(), "vxRunTally::SetTotal",
               wxString::Format("%lu %s counted, %lu in all", Counted(), several_, total));
  total_ = total;
}

void vxRunTally::Done() {
  if (Fits(1)) ++done_;
}

void vxRunTally::Skipped(const wxString& name, vxDown::FetchResult result, const vxDown::FetchTrouble& why) {
  if (!Fits(1)) return;
  vxDown::FetchTrouble cause = why;
  if (!cause.Known()) cause.cause = vxDown::FetchResult2String(result);
  skipped_.Add(result, cause, wxString());
  if (!skippednames_.empty()) skippednames_ += "\n";
  skippednames_ += name + ": " + cause.Reason() + (cause.url.empty() ? wxString() : ": " + cause.url);
}

void vxRunTally::EndedAt() {
  if (Fits(1)) ++ended_;
}

void vxRunTally::RestNotSearched(const wxString& why, const wxString& names) {
  if (Counted() >= total_) return;
  notsearched_ = total_ - Counted();
  notsearchedwhy_ = why;
  notsearchednames_ = names;
}

std::vector<vxEndCount> vxRunTally::Counts() const {
  std::vector<vxEndCount> counts;
  if (!skipped_.Empty()) counts.push_back(vxEndCount{skipped_.Count(), total_, one_, several_, "skipped"});
  if (notsearched_ > 0) counts.push_back(vxEndCount{notsearched_, total_, one_, several_, "not searched"});
  return counts;
}

wxString vxRunTally::Line() const {
  wxString line = skipped_.Sentence(total_, Items(), "skipped");
  if (notsearched_ > 0) {
    if (!line.empty()) line += " ";
    line += vxSentence(vxEndCount{notsearched_, total_, one_, several_, "not searched"}.Phrase() + ": " +
                       notsearchedwhy_);
  }
  return line;
}

wxString vxRunTally::Detail() const {
  wxString detail = skippednames_;
  if (notsearched_ > 0 && !notsearchednames_.empty()) {
    if (!detail.empty()) detail += "\n";
    detail += "Not searched: " + notsearchednames_;
  }
  return detail;
}

vxTallyEvent vxRunTally::Event(const vxThreadEvent& base, const vxRunTally* parts) const {
  const auto join = [](const wxString& a, const wxString& b, const char* between) {
    return a.empty() ? b : b.empty() ? a : a + between + b;
  };
  vxTallyEvent event(base);
  std::vector<vxEndCount> counts = parts ? parts->Counts() : std::vector<vxEndCount>();
  for (const vxEndCount& count : Counts()) counts.push_back(count);
  event.SetStrings(join(parts ? parts->Line() : wxString(), Line(), " "),
                   join(parts ? parts->Detail() : wxString(), Detail(), "\n"));
  event.SetInts(static_cast<int>(total_ - done_), static_cast<int>(total_));
  event.SetCounts(counts);
  return event;
}
