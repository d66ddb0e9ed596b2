/*
 * Each side's failure reason is kept under one lock, slot 1 for the author thread, and read back
 * by the other side.
 */
#include "ffnupdate/phase2ends.h"

void vxPhase2Ends::Failed(bool author, const wxString& reason) {
  std::lock_guard<std::mutex> hold(lock_);
  failed_[author ? 1 : 0] = reason;
}

wxString vxPhase2Ends::StopReason(bool author) const {
  std::lock_guard<std::mutex> hold(lock_);
  const wxString& other = failed_[author ? 0 : 1];
  if (other.empty()) return "the run was stopped";
  return wxString(author ? "the new-story check failed: " : "the author check failed: ") + other;
}
