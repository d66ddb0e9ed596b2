/*
 * The tally counts each item once, as done, as one held-back kind, as the single item the run
 * stopped inside, or as not reached. Fits rejects any count that would pass the total. Counts,
 * Line and Detail render that same state in three forms. Event puts all three, with the not-done
 * and total figures, onto one event for the panel.
 */
#include "net/runtally.h"

#include <wx/wxcrt.h>

#include <algorithm>
#include <utility>

#include "core/tracelog.h"

wxDEFINE_EVENT(vx_DOWNL_TALLY_EVENT, vxTallyEvent);

wxString vxEndCount::Phrase() const {
  // With no total, as EndedAt's entry has, only the words show: "ended at page 2".
  if (total == 0) return what;
  // For example count 2, total 3, several "categories", what "not searched" gives "2 of 3
  // categories not searched".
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

vxTallyWords vxTallyWords::Search(const wxString& one, const wxString& several) {
  // Kind 0 is skipped and kind 1 (kFailedKind) failed; both name their causes in the line.
  std::vector<Held> held = {Held{"skipped", true, wxString()}, Held{"failed", true, wxString()}};
  return vxTallyWords{one, several, std::move(held), "not searched", "not searched", "Not searched", "not searched",
                      "The search"};
}

vxTallyWords vxTallyWords::Check(const wxString& one, const wxString& several, std::vector<Held> held) {
  // The lead before not-reached names stays empty here, so Detail never lists those names for a
  // check.
  return vxTallyWords{one, several, std::move(held), "was not reached", "were not reached", wxString(), "not reached",
                      "The run"};
}

vxTally::vxTally(unsigned long total, vxTallyWords words)
    : total_(total), words_(std::move(words)), held_(words_.held.size()) {}

bool vxTally::Fits(unsigned long n) const {
  // Every category adds to Counted: with total 3, 2 done and 1 not reached, Fits(1) fails because
  // 3+1 > 3.
  const bool fits = Counted() + n <= total_;
  vxXAssertLog(fits, "vxTally",
               wxString::Format("%lu more %s past %lu of %lu", n, words_.several, Counted(), total_));
  return fits;
}

// Clamped so counted items stay counted: total 5 with 4 counted, then SetTotal(2), leaves the
// total at 4.
void vxTally::SetTotal(unsigned long total) { total_ = std::max(total, Counted()); }

bool vxTally::Done() {
  if (!Fits(1)) return false;
  ++done_;
  return true;
}

void vxTally::Held(size_t kind, vxDown::FetchResult result, const vxDown::FetchTrouble& why, const wxString& detail,
                   const wxString& name) {
  if (!Fits(1)) return;
  vxDown::FetchTrouble cause = why;
  // A trouble with no known cause takes one from the result, so the kind can still count it by
  // cause.
  if (!cause.Known()) cause.cause = vxDown::Because::Result(result);
  if (name.empty()) {
    held_.at(kind).Add(result, cause, detail);
    return;
  }
  if (!named_.empty()) named_ += "\n";
  named_ += name + ": " + cause.Reason();
  // What the transfer's library said, with its figures, stays in the detail.
  if (!cause.detail.empty()) named_ += " (" + cause.detail + ")";
  if (!cause.url.empty()) named_ += ": " + cause.url;
  // The item's own line holds its tries; its cause counts it.
  vxDown::FetchTrouble bare;
  bare.cause = cause.cause;
  bare.verdict = cause.verdict;
  bare.status = cause.status;
  held_.at(kind).Add(result, bare, wxString());
}

void vxTally::RestHeld(size_t kind, vxDown::FetchResult result, const vxDown::FetchTrouble& why) {
  // Left() items are added in one step; they fill the total exactly, so no Fits check is needed.
  held_.at(kind).Add(result, why, wxString(), Left());
}

void vxTally::StoppedInside(const wxString& name, unsigned long read, unsigned long parts, const wxString& partone,
                            const wxString& partmany, const wxString& why) {
  vxXAssertLog(inside_.count == 0, "vxTally::StoppedInside", "a run ends in one " + words_.one + " only");
  // After the assert a second call is dropped, so inside_.count stays 0 or 1.
  if (inside_.count > 0 || !Fits(1)) return;
  const wxString of = parts > 0 ? wxString::Format("%lu of %lu ", read, parts) : wxString::Format("%lu ", read);
  // For example read 2 of 3 parts with partmany "pages" gives "stopped after 2 of 3 pages"; read 1
  // with parts 0 gives "stopped after 1 page".
  inside_ = Inside{1, name, "stopped after " + of + ((parts > 0 ? parts : read) == 1 ? partone : partmany), why};
}

void vxTally::RestNotReached(const wxString& why, const wxString& names) {
  const unsigned long left = Left();
  // With nothing left, the earlier reason and names stay; otherwise a later call adds to the count
  // but replaces both.
  if (left == 0) return;
  notreached_ += left;
  notreachedwhy_ = why;
  notreachednames_ = names;
}

void vxTally::EndedAt(unsigned long item, bool after, const wxString& why) {
  // For example item 2, not after, with one "page" gives "at page 2".
  endedwhere_ = wxString::Format("%s %s %lu", after ? "after" : "at", words_.one, item);
  endedwhy_ = why;
}

unsigned long vxTally::HeldCount() const {
  unsigned long n = 0;
  for (const vxHeldBack& kind : held_) n += kind.Count();
  return n;
}

vxEndCount vxTally::Count(unsigned long n, const wxString& what) const {
  return vxEndCount{n, total_, words_.one, words_.several, what};
}

vxEndCount vxTally::NotReachedCount() const {
  return Count(notreached_, notreached_ == 1 ? words_.notreached : words_.notreachedmany);
}

std::vector<vxEndCount> vxTally::Counts() const {
  std::vector<vxEndCount> counts;
  for (size_t kind = 0; kind < held_.size(); ++kind) {
    const vxTallyWords::Held& held = words_.held[kind];
    // Empty kinds are left out; an empty `counted` falls back to `what`.
    if (!held_[kind].Empty()) counts.push_back(Count(held_[kind].Count(), held.counted.empty() ? held.what : held.counted));
  }
  if (inside_.count > 0) counts.push_back(Count(inside_.count, inside_.what));
  if (notreached_ > 0) counts.push_back(Count(notreached_, words_.notreachedcounted));
  // Total 0 makes Phrase print only the words, "ended at page 2".
  if (!endedwhere_.empty()) counts.push_back(vxEndCount{0, 0, words_.one, words_.several, "ended " + endedwhere_});
  return counts;
}

wxString vxTally::Line() const {
  wxString line;
  const auto add = [&line](const wxString& sentence) {
    if (sentence.empty()) return;
    if (!line.empty()) line += " ";
    line += sentence;
  };
  // The plural is chosen by the total, not by each count.
  const wxString& items = total_ == 1 ? words_.one : words_.several;
  for (size_t kind = 0; kind < held_.size(); ++kind)
    add(held_[kind].Sentence(total_, items, words_.held[kind].what, words_.held[kind].causes));
  // Each other end with its one reason.
  if (inside_.count > 0) add(vxSentence(Count(inside_.count, inside_.what).Phrase() + ": " + inside_.why));
  if (notreached_ > 0) add(vxSentence(NotReachedCount().Phrase() + ": " + notreachedwhy_));
  if (!endedwhere_.empty()) add(vxSentence(words_.run + " ended " + endedwhere_ + ": " + endedwhy_));
  return line;
}

wxString vxTally::Detail() const {
  wxString detail;
  const auto add = [&detail](const wxString& lines) {
    if (lines.empty()) return;
    if (!detail.empty()) detail += "\n";
    detail += lines;
  };
  add(named_);
  for (const vxHeldBack& kind : held_) add(kind.Details());
  if (inside_.count > 0) {
    wxString lead = inside_.what;
    // Upper-cases the first letter, which the "stopped after ..." text from StoppedInside always
    // has.
    lead[0] = wxToupper(lead[0]);
    add(lead + ": " + inside_.name);
  }
  if (notreached_ > 0 && !notreachednames_.empty() && !words_.notreachedlead.empty())
    add(words_.notreachedlead + ": " + notreachednames_);
  return detail;
}

vxTallyEvent vxTally::Event(const vxThreadEvent& base, const wxString& extra, const wxString& extradetail) const {
  const auto join = [](const wxString& a, const wxString& b, const char* between) {
    // Whichever side is empty is dropped; the separator appears only when both are present.
    return a.empty() ? b : b.empty() ? a : a + between + b;
  };
  vxTallyEvent event(base);
  event.SetStrings(join(Line(), extra, " "), join(Detail(), extradetail, "\n"));
  // NotDone subtracts only done items, so held, stopped and not-reached items all count as not
  // done.
  event.SetInts(static_cast<int>(NotDone()), static_cast<int>(total_));
  event.SetCounts(Counts());
  return event;
}
