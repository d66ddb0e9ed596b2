#pragma once
// The pause and stop gate between a run's buttons (main thread) and its one
// worker thread. The main thread changes the state and holds the gate while
// a pause is requested or in force; the worker checks at safe points and
// waits on the gate while paused.
#include <wx/event.h>
#include <wx/object.h>
#include <wx/thread.h>

class vxNewPauser : public wxObject {
 public:
  enum State { vxps_RUNNING = 0, vxps_PAUSEREQ = 1, vxps_PAUSED = 2, vxps_STOPREQ = 3, vxps_STOPPED = 4 };

  // `targetId` is the window id the gate's events carry: the target's own id.
  explicit vxNewPauser(wxEvtHandler* target = nullptr, int targetId = wxID_ANY);
  ~vxNewPauser() override;
  vxNewPauser(const vxNewPauser&) = delete;
  vxNewPauser& operator=(const vxNewPauser&) = delete;

  // Main-thread side: each returns whether it acted.
  bool Pause();
  bool Resume();
  bool Stop();
  bool SpecialStop();
  bool SetTarget(wxEvtHandler* target, int targetId = wxID_ANY);
  bool SetOption(bool option);
  // Whether the main thread holds the gate (a pause asked for or in force).
  bool GateHeld() const;

  // Worker side. True: stop now (answered once per stop). Blocks while paused.
  bool PauseHaltCheck();
  // True once "Stop After" was asked for; stays true from then on.
  bool SpecialStopCheck();
  // Whether a stop is ordered and not yet taken by PauseHaltCheck; any
  // thread may ask, nothing changes.
  bool StopOrdered() const;

 private:
  void QueueGateEvent(wxEventType type);
  // Unlocks the gate when held; statemutex is held by the caller.
  bool ReleaseGate();

  mutable wxMutex statemutex;
  wxMutex gatemutex;
  int state = vxps_RUNNING;
  bool gateheld = false;
  bool specialstop = false;
  bool option = false;
  wxEvtHandler* target;
  int targetid;
};
