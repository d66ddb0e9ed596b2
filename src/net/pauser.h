#pragma once
// The pause and stop gate between a run's buttons (main thread) and its one
// worker thread. The main thread changes the state; the worker checks it at
// safe points, waits while paused, and sleeps between fetches on the same
// gate, so that a pause or a stop ends its sleep at once.
#include <wx/event.h>
#include <wx/object.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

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
  // Sleeps until `deadline`; a pause or a stop ordered before or meanwhile
  // ends the sleep at once (for PauseHaltCheck to take). True when one did.
  bool SleepUntil(std::chrono::steady_clock::time_point deadline) const;

 private:
  void QueueGateEvent(wxEventType type);
  // Lets go of the gate when held and wakes the worker; the caller holds
  // the state lock.
  bool ReleaseGate();
  // A pause or a stop waits for the worker.
  bool Called() const { return state == vxps_PAUSEREQ || state == vxps_STOPREQ; }

  mutable std::mutex statemutex;
  // Signalled at every change of the state or the gate.
  mutable std::condition_variable changed_;
  int state = vxps_RUNNING;
  bool gateheld = false;
  bool specialstop = false;
  bool option = false;
  wxEvtHandler* target;
  int targetid;
};
