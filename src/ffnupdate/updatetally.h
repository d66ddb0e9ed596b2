#pragma once
// What became of the items of one phase-2 thread of an update (the saved
// stories, or the categories searched again), and what ended each thread
// for the other. Every item is counted once: checked, not checked (by
// reason, in the order met), or not reached (why the thread ended before
// it). The thread's last line comes from its tally.
#include <wx/string.h>

#include <mutex>

#include "net/heldback.h"
#include "net/threadevent.h"

class vxUpdateTally {
 public:
  // `one`, `several`: what an item is called ("Story", "Stories"); `verb`
  // what the thread does to one ("checked", "searched").
  vxUpdateTally(unsigned long total = 0, const wxString& one = wxString(), const wxString& several = wxString(),
                const wxString& verb = wxString());

  // One item each. An item past the total is refused: an assertion and a
  // logged error (an item counted twice). Items held back are counted by
  // the cause of `why`; its tries go to the detail.
  void Checked();
  void NotChecked(vxDown::FetchResult result, const vxDown::FetchTrouble& why, const wxString& detail);
  // Every item not counted yet (none may be left) was not checked, for the
  // same reason (a site that refused the program or gave no answer).
  void RestNotChecked(vxDown::FetchResult result, const vxDown::FetchTrouble& why);
  // The thread ended before the items not counted yet: `why`.
  void RestNotReached(const wxString& why);

  unsigned long Total() const { return total_; }
  unsigned long CheckedCount() const { return checked_; }
  unsigned long NotReached() const { return notreached_; }
  // Items not checked, reached or not.
  unsigned long NotDone() const { return total_ - checked_; }
  const vxHeldBack& HeldBack() const { return heldback_; }
  // "2 of 10 Stories could not be checked: A (1); B (1). 3 of 10 Stories
  // were not reached: the run was stopped."; empty when every item was
  // checked.
  wxString Line() const;
  // The detail behind the reasons (a parser's words).
  wxString Detail() const { return heldback_.Details(); }
  // The thread's notice: the line and `extra` (a line of its own, with its
  // detail), the items not done in int1, all items in int2.
  vxThreadEvent Notice(vxThreadEvent event, const wxString& extra = wxString(),
                       const wxString& extraDetail = wxString()) const;

 private:
  // Whether one more item fits the total; asserts and logs when not.
  bool Room() const;
  unsigned long Counted() const { return checked_ + heldback_.Count() + notreached_; }

  unsigned long total_;
  wxString one_, several_, verb_;
  unsigned long checked_ = 0;
  unsigned long notreached_ = 0;
  wxString notreachedwhy_;
  vxHeldBack heldback_;
};

// What failed each phase-2 thread, for the other: a thread that the panel
// stops because the other failed names that failure, not a stop. Shared by
// the two threads of one run.
class vxPhase2Ends {
 public:
  // The thread of that side (author: true) failed for `reason`.
  void Failed(bool author, const wxString& reason);
  // Why the thread of this side ended before its items: the other's
  // failure ("the new-story check failed: ..."), else the user's stop.
  wxString StopReason(bool author) const;

 private:
  mutable std::mutex lock_;
  wxString failed_[2];  // [author]
};
