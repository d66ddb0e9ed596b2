/*
 * Main-thread calls change one shared state under a single mutex, and the worker reads it through
 * PauseHaltCheck and SleepUntil, waiting on one condition variable that every change signals.
 * Pause marks a pause as asked and holds the gate. At its next check the worker posts a pause
 * event and waits as paused until Resume or Stop lets go of the gate. It then posts a resume
 * event, or takes the stop.
 */
#include "net/pauser.h"

#include "core/tracelog.h"
#include "net/threadevent.h"

vxNewPauser::vxNewPauser(wxEvtHandler* eventtarget, int targetId)
    : target(eventtarget), targetid(targetId) {}

vxNewPauser::~vxNewPauser() = default;

bool vxNewPauser::ReleaseGate() {
  // Returns whether a held gate was let go, which Stop logs.
  if (!gateheld) return false;
  gateheld = false;
  changed_.notify_all();
  return true;
}

bool vxNewPauser::GateHeld() const {
  std::lock_guard<std::mutex> lock(statemutex);
  return gateheld;
}

bool vxNewPauser::Pause() {
  std::lock_guard<std::mutex> lock(statemutex);
  // Only a running worker can be paused, so a second Pause while one is asked or in force returns
  // false.
  if (state != vxps_RUNNING) return false;
  state = vxps_PAUSEREQ;
  gateheld = true;
  changed_.notify_all();  // a worker's sleep ends: the pause is taken at once
  return true;
}

bool vxNewPauser::Resume() {
  std::lock_guard<std::mutex> lock(statemutex);
  // Resume works both before the worker reached its check (PAUSEREQ) and while it waits (PAUSED).
  if (state != vxps_PAUSEREQ && state != vxps_PAUSED) return false;
  state = vxps_RUNNING;
  ReleaseGate();
  return true;
}

bool vxNewPauser::Stop() {
  std::lock_guard<std::mutex> lock(statemutex);
  vxXLogMessage("vxNewPauser::Stop", 1);
  // A pause asked for just before the worker took Stop After leaves the
  // state stopped with the gate held: released here whatever the state.
  const bool release = ReleaseGate();
  // A repeated Stop, or one after the worker took the stop, still frees a held gate above but
  // changes nothing else.
  if (state == vxps_STOPREQ || state == vxps_STOPPED) return false;
  vxXLogMessage("vxNewPauser::Stop", 2);
  state = vxps_STOPREQ;
  changed_.notify_all();
  vxXLogMessageB("vxNewPauser::Stop", 3, release);
  return true;
}

bool vxNewPauser::SpecialStop() {
  std::lock_guard<std::mutex> lock(statemutex);
  // Only a flag is set and the state stays as it is, so the worker runs on until SpecialStopCheck
  // sees it.
  if (state == vxps_STOPREQ || state == vxps_STOPPED || specialstop) return false;
  specialstop = true;
  return true;
}

bool vxNewPauser::SetTarget(wxEvtHandler* newtarget, int newTargetId) {
  std::lock_guard<std::mutex> lock(statemutex);
  target = newtarget;
  targetid = newTargetId;
  return target != nullptr;
}

bool vxNewPauser::SetOption(bool newoption) {
  std::lock_guard<std::mutex> lock(statemutex);
  option = newoption;
  return option;
}

void vxNewPauser::QueueGateEvent(wxEventType type) {
  vxQueueCommand(target, targetid, type, option ? 1 : 0);
}

bool vxNewPauser::PauseHaltCheck() {
  std::unique_lock<std::mutex> lock(statemutex);
  // The stop is taken once: the state becomes STOPPED, so later checks fall through to false.
  if (state == vxps_STOPREQ) {
    state = vxps_STOPPED;
    return true;
  }
  if (state != vxps_PAUSEREQ) return false;
  // The event is queued while the lock is held, before the state turns PAUSED and the wait begins.
  QueueGateEvent(vx_DOWNL_PAUSE_EVENT);
  state = vxps_PAUSED;
  // Waits until the main thread lets go of the gate (Resume or Stop).
  changed_.wait(lock, [this] { return state != vxps_PAUSED; });
  // Stop releases the gate with the state at STOPREQ, so no resume event goes out for a stop.
  if (state == vxps_STOPREQ) {
    state = vxps_STOPPED;
    return true;
  }
  QueueGateEvent(vx_DOWNL_RESUME_EVENT);
  return false;
}

bool vxNewPauser::SpecialStopCheck() {
  std::lock_guard<std::mutex> lock(statemutex);
  if (!specialstop) return false;
  // The flag is never cleared here, so each later call also returns true and forces STOPPED.
  state = vxps_STOPPED;
  return true;
}

bool vxNewPauser::StopOrdered() const {
  std::lock_guard<std::mutex> lock(statemutex);
  return state == vxps_STOPREQ;
}

bool vxNewPauser::SleepUntil(std::chrono::steady_clock::time_point deadline) const {
  std::unique_lock<std::mutex> lock(statemutex);
  // wait_until tests Called before it sleeps, so a pause or stop asked earlier returns true
  // without waiting.
  return changed_.wait_until(lock, deadline, [this] { return Called(); });
}
