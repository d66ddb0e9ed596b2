/*
 * Counts what became of each item of one phase-2 thread (checked, held back or not reached)
 * against a fixed total, turns the counts into a report line and packs it into a thread event.
 * vxPhase2Ends keeps each thread's failure reason under a mutex so that the other thread can name
 * it.
 */
#include "ffnupdate/updatetally.h"

#include "core/tracelog.h"

vxUpdateTally::vxUpdateTally(unsigned long total, const wxString& one, const wxString& several, const wxString& verb)
    : total_(total), one_(one), several_(several), verb_(verb) {}

bool vxUpdateTally::Room() const {
  // Counted sums checked, held back and not reached items: with a total of 10 and 10 counted, an
  // 11th item is refused.
  const bool room = Counted() < total_;
  vxXAssertLog(room, "vxUpdateTally", wxString::Format("an item counted past the %lu of the thread", total_));
  return room;
}

void vxUpdateTally::Checked() {
  if (Room()) ++checked_;
}

void vxUpdateTally::NotChecked(vxDown::FetchResult result, const vxDown::FetchTrouble& why, const wxString& detail) {
  if (Room()) heldback_.Add(result, why, detail);
}

void vxUpdateTally::RestNotChecked(vxDown::FetchResult result, const vxDown::FetchTrouble& why) {
  // One entry covers every remaining item: a total of 10 with 4 counted adds 6.
  if (Counted() < total_) heldback_.Add(result, why, wxString(), total_ - Counted());
}

void vxUpdateTally::RestNotReached(const wxString& why) {
  if (Counted() >= total_) return;
  // A second call only finds room if items are still uncounted, and its reason replaces the first.
  notreached_ += total_ - Counted();
  notreachedwhy_ = why;
}

wxString vxUpdateTally::Line() const {
  const wxString items = total_ == 1 ? one_ : several_;
  wxString line = heldback_.Sentence(total_, items, "could not be " + verb_);
  if (notreached_ > 0) {
    if (!line.empty()) line += " ";
    line += vxSentence(wxString::Format("%lu of %lu ", notreached_, total_) + items +
                       (notreached_ == 1 ? " was" : " were") + " not reached: " + notreachedwhy_);
  }
  return line;
}

vxThreadEvent vxUpdateTally::Notice(vxThreadEvent event, const wxString& extra, const wxString& extraDetail) const {
  wxString line = Line();
  wxString detail = Detail();
  if (!extra.empty()) {
    line += (line.empty() ? "" : " ") + extra;
    if (!extraDetail.empty()) detail += (detail.empty() ? "" : "\n") + extraDetail;
  }
  event.SetStrings(line, detail);
  // NotDone is the total minus checked items: 10 total with 7 checked gives 3.
  event.SetInts(static_cast<int>(NotDone()), static_cast<int>(total_));
  return event;
}

void vxPhase2Ends::Failed(bool author, const wxString& reason) {
  std::lock_guard<std::mutex> hold(lock_);
  failed_[author ? 1 : 0] = reason;
}

wxString vxPhase2Ends::StopReason(bool author) const {
  std::lock_guard<std::mutex> hold(lock_);
  // Reads the other side's slot.
  const wxString& other = failed_[author ? 0 : 1];
  if (other.empty()) return "the run was stopped";
  return wxString(author ? "the new-story check failed: " : "the author check failed: ") + other;
}
