#pragma once
// The worker threads of one update tab and what they are lent, for the
// tab's control panel: phase 1 (replay), phase 2 (author check and
// new-story search, each with its own pause gate) and phase 3 (merge).
// All calls on the UI thread.
//
// Events: phase 1 and 3 report to the dialog given at their start, and
// never after their vx_UPDATE_AUXTHREAD_DONE (the dialog may go then).
// Phase 2's progress and its gates' notices go to the panel, the author
// thread's with the option flag true, the new-story thread's false. Every
// thread's exit notice (vx_DOWNL_EXITED_EVENT, with the id of the window
// the thread reported to) goes to the panel, and when the panel's handler
// sees it, LiveThreads() already counts it: the panel closes or releases
// nothing while LiveThreads() is above 0. Closing in any phase: StopAll();
// when it answers true, close once an exit notice finds LiveThreads() at 0.
#include <wx/event.h>

#include <atomic>
#include <memory>

#include "net/runrelay.h"

class vxDownloadParams;
class vxFFN_UpdateBundle;
class vxNewPauser;
class vxPhase13_Thread;

class vxUpdateRun {
 public:
  // panelId: the id phase 2's events carry.
  vxUpdateRun(std::shared_ptr<vxFFN_UpdateBundle> bundle, wxEvtHandler* panel, int panelId);
  // Stops what still runs; the bundle, gates and parameters stay with the
  // threads until their exit notices.
  ~vxUpdateRun();
  vxUpdateRun(const vxUpdateRun&) = delete;
  vxUpdateRun& operator=(const vxUpdateRun&) = delete;

  // False, and nothing starts, while a thread lives, without a dialog or
  // without the bundle's search and results.
  bool StartPhase1(wxEvtHandler* dialog, int dialogId);
  // New gates, then the author thread is run, then the new-story thread.
  // False while a thread lives or when a thread cannot be made.
  bool StartPhase2();
  // As phase 1; the bundle needs the new stories of a phase 2.
  bool StartPhase3(wxEvtHandler* dialog, int dialogId);

  // The gate of a phase-2 thread (author: true); null before phase 2.
  vxNewPauser* GetPauser(bool author) const;
  // Every live thread, of any phase, ends at its next check; a phase-2
  // thread also before it reported its start. False when none lives.
  bool StopAll();
  unsigned LiveThreads() const { return live_; }

 private:
  class Forward;
  bool RunPhase13(std::unique_ptr<vxPhase13_Thread> thread, wxEvtHandler* dialog, int dialogId);

  std::shared_ptr<vxFFN_UpdateBundle> bundle_;
  wxEvtHandler* panel_;
  int panelid_;
  unsigned live_ = 0;
  // Set to halt the phase-1 or phase-3 thread; a new one for each.
  std::shared_ptr<std::atomic<bool>> halt13_;
  std::shared_ptr<vxNewPauser> authpauser_;
  std::shared_ptr<vxNewPauser> newpauser_;
  std::shared_ptr<vxDownloadParams> authparams_;
  std::shared_ptr<vxDownloadParams> newparams_;
  // The forwarders go after the relays that post to them.
  std::unique_ptr<Forward> forward2_;
  std::unique_ptr<Forward> forward13_;
  vxRunRelayPtr relay2_;
  vxRunRelayPtr relay13_;
};
