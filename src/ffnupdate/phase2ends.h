#pragma once
// What ended each phase-2 thread of an update, for the other.
#include <wx/string.h>

#include <mutex>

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
