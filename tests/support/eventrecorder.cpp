/*
 * Records events on the test's thread. QueueEvent first runs an optional hook on the posting
 * thread, and Pump and WaitUntil drain the queue so that the Bind handlers store the events while
 * a test waits.
 */
#include "support/eventrecorder.h"

#include "support/guiwait.h"

#include <utility>

namespace vxtest {

void EventRecorder::SetPostHook(std::function<void(const wxEvent&)> hook) {
  std::lock_guard<std::mutex> hold(hooklock_);
  hook_ = std::move(hook);
}

void EventRecorder::QueueEvent(wxEvent* event) {
  std::function<void(const wxEvent&)> hook;
  {
    std::lock_guard<std::mutex> hold(hooklock_);
    // The hook is copied under the lock and called outside it. A concurrent SetPostHook therefore
    // cannot change it mid-call, and the hook runs without the lock held.
    hook = hook_;
  }
  if (hook && event) hook(*event);
  wxEvtHandler::QueueEvent(event);
}

void EventRecorder::Pump() {
  // Each call handles one queued event.
  while (true) {
    {
      wxCriticalSectionLocker lock(m_pendingEventsLock);
      // The lock is held only to check for pending events. The loop goes on until the queue is
      // empty, so it also handles events queued while earlier ones were being handled.
      if (!m_pendingEvents || m_pendingEvents->IsEmpty()) return;
    }
    ProcessPendingEvents();
  }
}

bool EventRecorder::WaitUntil(const std::function<bool()>& cond, int timeoutMs) {
  return WaitFor([&] {
    // Draining the queue before each check lets a condition on the recorded events become true.
    Pump();
    return cond();
  }, timeoutMs);
}

bool EventRecorder::WaitForCount(wxEventType type, size_t count, int timeoutMs) {
  return WaitUntil([&] { return Count(type) >= count; }, timeoutMs);
}

size_t EventRecorder::Count(wxEventType type) const {
  size_t n = 0;
  for (const auto& e : events_)
    if (e->GetEventType() == type) ++n;
  return n;
}

std::vector<wxEventType> EventRecorder::Types() const {
  std::vector<wxEventType> types;
  for (const auto& e : events_) types.push_back(e->GetEventType());
  return types;
}

std::vector<int> EventRecorder::Ints(wxEventType type) const {
  std::vector<int> ints;
  for (const auto& e : events_)
    if (e->GetEventType() == type)
      if (auto* c = dynamic_cast<wxCommandEvent*>(e.get())) ints.push_back(c->GetInt());
  return ints;
}

}  // namespace vxtest
