#include "net/pauser.h"

#include "core/tracelog.h"
#include "net/threadevent.h"

vxNewPauser::vxNewPauser(wxEvtHandler* eventtarget, int targetId)
    : target(eventtarget), targetid(targetId) {}

vxNewPauser::~vxNewPauser() {
  // A gate still held by the main thread must be released before it goes.
  ReleaseGate();
}

bool vxNewPauser::ReleaseGate() {
  if (!gateheld) return false;
  gateheld = false;
  gatemutex.Unlock();
  return true;
}

bool vxNewPauser::GateHeld() const {
  wxMutexLocker lock(statemutex);
  return gateheld;
}

bool vxNewPauser::Pause() {
  wxMutexLocker lock(statemutex);
  if (state != vxps_RUNNING) return false;
  state = vxps_PAUSEREQ;
  gatemutex.Lock();
  gateheld = true;
  return true;
}

bool vxNewPauser::Resume() {
  wxMutexLocker lock(statemutex);
  if (state != vxps_PAUSEREQ && state != vxps_PAUSED) return false;
  state = vxps_RUNNING;
  ReleaseGate();
  return true;
}

bool vxNewPauser::Stop() {
  wxMutexLocker lock(statemutex);
  vxXLogMessage("vxNewPauser::Stop", 1);
  // A pause asked for just before the worker took Stop After leaves the
  // state stopped with the gate held: released here whatever the state.
  const bool release = ReleaseGate();
  if (state == vxps_STOPREQ || state == vxps_STOPPED) return false;
  vxXLogMessage("vxNewPauser::Stop", 2);
  state = vxps_STOPREQ;
  vxXLogMessageB("vxNewPauser::Stop", 3, release);
  return true;
}

bool vxNewPauser::SpecialStop() {
  wxMutexLocker lock(statemutex);
  if (state == vxps_STOPREQ || state == vxps_STOPPED || specialstop) return false;
  specialstop = true;
  return true;
}

bool vxNewPauser::SetTarget(wxEvtHandler* newtarget, int newTargetId) {
  wxMutexLocker lock(statemutex);
  target = newtarget;
  targetid = newTargetId;
  return target != nullptr;
}

bool vxNewPauser::SetOption(bool newoption) {
  wxMutexLocker lock(statemutex);
  option = newoption;
  return option;
}

void vxNewPauser::QueueGateEvent(wxEventType type) {
  vxQueueCommand(target, targetid, type, option ? 1 : 0);
}

bool vxNewPauser::PauseHaltCheck() {
  {
    wxMutexLocker lock(statemutex);
    if (state == vxps_STOPREQ) {
      state = vxps_STOPPED;
      return true;
    }
    if (state != vxps_PAUSEREQ) return false;
    QueueGateEvent(vx_DOWNL_PAUSE_EVENT);
    state = vxps_PAUSED;
  }
  // Waits here until the main thread releases the gate (Resume or Stop).
  gatemutex.Lock();
  gatemutex.Unlock();
  wxMutexLocker lock(statemutex);
  if (state == vxps_STOPREQ) {
    state = vxps_STOPPED;
    return true;
  }
  QueueGateEvent(vx_DOWNL_RESUME_EVENT);
  return false;
}

bool vxNewPauser::SpecialStopCheck() {
  wxMutexLocker lock(statemutex);
  if (!specialstop) return false;
  state = vxps_STOPPED;
  return true;
}

bool vxNewPauser::StopOrdered() const {
  wxMutexLocker lock(statemutex);
  return state == vxps_STOPREQ;
}
