#pragma once
// The worker of the directory mirror: lists both trees, plans the mirror
// and carries the plan out entry by entry, reporting every step to its
// target. Stop and Pause take effect between entries of the listings and
// of the plan; a tree that cannot be listed completely, or the first entry
// the file system refuses, ends the run as failed, naming the entry and the
// reason. So does a target that is no longer the one listed. Source names
// the target cannot tell apart or cannot hold are left out while the rest
// goes on, and fail the run at its end: done means the target holds the
// source. Entries compared only loosely, on a target whose rules could not
// be found, are counted with why in a notice at the run's end. However a
// run ends, what it made for its own use (probe files, temporaries) and
// the target keeps is named at its end, and such a run is not done.
#include <wx/event.h>
#include <wx/string.h>

#include <atomic>
#include <memory>

#include "net/threads.h"

class vxDirectoryUpdater;
class vxMirrorClaim;
class vxNewPauser;

class vxDirUpdate_Thread : public vxCoreThread {
 public:
  vxDirUpdate_Thread();
  ~vxDirUpdate_Thread() override;

  // Only while the thread is not running, with a target and two non-empty
  // paths; false (nothing changed) otherwise. The pause gate is lent.
  bool SetDirectories(const wxString& sourceDir, const wxString& targetDir, wxEvtHandler* handler,
                      int handlerId, vxNewPauser* gate);
  // Keeps every other run out of both trees until this run's last step;
  // false when another run holds one of them. The claim goes before the
  // event that ends the run (done, failed or halted) is posted, so a Start
  // that event enables again finds both trees free.
  bool ClaimDirectories();
  ExitCode Entry() override;
  void SendDone(vxDown::ResultAction action) override;

 private:
  // How a run ends.
  enum class Outcome { done, failed, halted };
  bool Startup();
  bool DoUpdateActions();
  // True when the user stopped the run.
  bool Halted();
  // The preparation item failed with the updater's reason (none after a
  // stop); false.
  bool PreparationFailed(const wxString& what);
  // The run fails at `path` for `reason` (both empty: no reason known);
  // false.
  bool Fail(const wxString& path, const wxString& reason);
  // Removes what the run made for its own use and is still there; what
  // stays is named in the run's end.
  void RemoveWhatItMade();
  // The one place a run's end is posted, its claim released first.
  void PostEnd();

  std::atomic<bool> running{false};
  wxString sourcedir;
  wxString targetdir;
  vxNewPauser* pauser = nullptr;
  std::unique_ptr<vxDirectoryUpdater> updater;
  std::unique_ptr<vxMirrorClaim> claim_;
  bool halted_ = false;
  Outcome outcome_ = Outcome::done;
  wxString failedpath_;
  wxString failure_;
  // What a halted run leaves on the target, for its last notice.
  wxString leftbehind_;
};
