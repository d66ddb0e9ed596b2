/*
 * Runs one directory mirror on a worker thread. Entry calls Startup, which loads both listings and
 * compares them through a vxDirectoryUpdater, then DoUpdateActions, which carries out each planned
 * target entry. It then calls RemoveWhatItMade and PostEnd whatever came before. Fail, Halted and
 * RemoveWhatItMade record how the run ended in outcome_, failedpath_, failure_ and leftbehind_,
 * and PostEnd turns these into the one end event. SetDirectories and ClaimDirectories go before
 * the thread starts; both refuse while running is set.
 */
#include "mirror/dirupdatethread.h"

#include "mirror/dirupdater.h"
#include "net/pauser.h"
#include "net/threadevent.h"

vxDirUpdate_Thread::vxDirUpdate_Thread() { threadname = "DIR UPDATE"; }

vxDirUpdate_Thread::~vxDirUpdate_Thread() = default;

bool vxDirUpdate_Thread::SetDirectories(const wxString& sourceDir, const wxString& targetDir,
                                        wxEvtHandler* handler, int handlerId, vxNewPauser* gate) {
  if (running || !handler || sourceDir.empty() || targetDir.empty()) return false;
  sourcedir = sourceDir;
  targetdir = targetDir;
  pauser = gate;
  SetTarget(handler, handlerId);
  return true;
}

bool vxDirUpdate_Thread::ClaimDirectories() {
  if (running) return false;
  // Assigning replaces any earlier claim. The one taken here is held until PostEnd resets it.
  claim_ = vxMirrorClaim::Take(sourcedir, targetdir);
  return claim_ != nullptr;
}

wxThread::ExitCode vxDirUpdate_Thread::Entry() {
  running = true;
  // Each run starts as done. Only Fail, Halted and RemoveWhatItMade move it away from done.
  outcome_ = Outcome::done;
  const bool ready = Startup();
  Sleep(1000);
  // Cleanup and the end event follow even when Startup failed or was halted, so what the listings
  // made is still looked for and an end is always posted.
  if (ready) DoUpdateActions();
  RemoveWhatItMade();
  PostEnd();
  running = false;
  return nullptr;
}

void vxDirUpdate_Thread::SendDone(vxDown::ResultAction action) {
  vxThreadEvent event = MakeEvent(vx_DOWNL_PEND_EVENT);
  event.SetResAction(action);
  Post(event);
}

bool vxDirUpdate_Thread::Fail(const wxString& path, const wxString& reason) {
  outcome_ = Outcome::failed;
  failedpath_ = path;
  failure_ = reason;
  return false;
}

void vxDirUpdate_Thread::RemoveWhatItMade() {
  leftbehind_.clear();
  // Nothing changes without an updater, or when all its own entries are gone. Otherwise the names
  // left behind, joined by "; ", are folded into the outcome by the switch below.
  if (!updater || updater->RemoveWhatItMade()) return;
  wxString left;
  for (const wxString& entry : updater->LeftBehind()) left += (left.empty() ? "" : "; ") + entry;
  switch (outcome_) {
    case Outcome::done:
      Fail(targetdir, left);
      break;
    case Outcome::failed:
      // A Fail with an empty reason left the path empty too, so the target stands in as the place
      // of failure.
      if (failure_.empty()) failedpath_ = targetdir;
      failure_ += (failure_.empty() ? "" : "; ") + left;
      break;
    case Outcome::halted:
      leftbehind_ = left;
      break;
  }
}

void vxDirUpdate_Thread::PostEnd() {
  claim_.reset();
  // Entries taken as the same only loosely, however the run ended, and
  // what a halted run left behind.
  if (updater) {
    const wxString loose = updater->Loose().Line();
    // The two parts are joined by "; " only when both are non-empty. For example, "x" and "1 entry
    // compared loosely: ..." give "x; 1 entry compared loosely: ...".
    SendNotice(leftbehind_.empty() || loose.empty() ? leftbehind_ + loose : leftbehind_ + "; " + loose,
               updater->Loose().Detail());
  }
  switch (outcome_) {
    case Outcome::done:
      SendEnd();
      break;
    case Outcome::halted:
      SendHalt();
      break;
    case Outcome::failed: {
      vxThreadEvent event = MakeEvent(vx_DOWNL_PEND_EVENT);
      event.SetResAction(vxDown::vxra_FAILED);
      // Without a reason the event carries no strings. A reason is sent with a leading space.
      if (!failure_.empty()) event.SetStrings(failedpath_, " " + failure_);
      Post(event);
      break;
    }
  }
}

bool vxDirUpdate_Thread::Startup() {
  SendStart();
  SendTotalCount(4);
  updater = std::make_unique<vxDirectoryUpdater>();
  // Passed to each load so Stop and Pause are checked between listing entries.
  const auto stopped = [this] { return Halted(); };
  const wxString sourceitem = "Source directory content info";
  SendLabels(sourceitem, "Loading");
  SendNewItem(-1, -1, wxEmptyString);
  if (!updater->LoadSource(sourcedir, stopped)) return PreparationFailed(sourceitem);
  SendDone(vxDown::vxra_DONE);
  const wxString targetitem = "Target directory content info";
  SendLabels(targetitem, "Loading");
  SendNewItem(-1, -1, wxEmptyString);
  if (!updater->LoadTarget(targetdir, stopped)) return PreparationFailed(targetitem);
  SendDone(vxDown::vxra_DONE);
  Sleep(1000);
  SendLabels("the directory contents", "Comparing");
  SendNewItem(-1, -1, wxEmptyString);
  if (!updater->CompareSourceAndTarget()) return PreparationFailed("the directory contents");
  SendDone(vxDown::vxra_DONE);
  return true;
}

bool vxDirUpdate_Thread::PreparationFailed(const wxString& what) {
  if (halted_) return false;
  // After a stop this returns false without Fail, so the outcome stays halted. With no updater
  // error, the path is left empty as well.
  return Fail(updater->LastError().empty() ? wxString() : what, updater->LastError());
}

bool vxDirUpdate_Thread::Halted() {
  if (halted_) return true;
  // Once the pauser reports a halt, the state latches: later calls return true without asking it
  // again.
  if (!pauser || !pauser->PauseHaltCheck()) return false;
  halted_ = true;
  outcome_ = Outcome::halted;
  return true;
}

bool vxDirUpdate_Thread::DoUpdateActions() {
  const unsigned count = updater->TargetCount();
  SendTotalCount(count + 3);
  updater->ResetTargetIndex();
  for (unsigned i = 1; i <= count; ++i) {
    if (Halted() || !updater->NextTarget()) return false;
    const wxString path = updater->CurrentTargetPath();
    SendLabels(path, updater->GetCurrentTargetAction());
    // A note (why an entry is planned as it is) shows as the item's name.
    SendNewItem(static_cast<int>(i), static_cast<int>(count), updater->CurrentTargetNote());
    // Checked before the action, so an unreadable source fails at its own path with this fixed
    // reason instead of the updater's error.
    if (!updater->CurrentTargetOkay()) return Fail(path, "The source file cannot be read.");
    if (!updater->DoCurrentTargetAction()) return Fail(path, updater->LastError());
    SendDone(vxDown::vxra_DONE);
  }
  // Done only when the stick still holds what was written, under the
  // names it was written as.
  if (!updater->EndCheck()) return Fail(targetdir, updater->LastError());
  // Names the target cannot tell apart or hold: the target does not hold
  // what the source holds.
  if (!updater->Refusals().empty()) {
    wxString all;
    // Every refusal goes into one reason, joined by "; ", and fails the run at the target root.
    for (const wxString& refusal : updater->Refusals()) all += (all.empty() ? "" : "; ") + refusal;
    return Fail(targetdir, all);
  }
  return true;
}
