#pragma once
// A plain event handler standing in for a window that worker threads,
// pausers and fetchers post to. It keeps a copy of every event of the types
// it was told to record, in arrival order.
#include <wx/event.h>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "support/waitlimit.h"

namespace vxtest {

class EventRecorder : public wxEvtHandler {
 public:
  template <class E>
  void Record(const wxEventTypeTag<E>& type) {
    Bind(type, [this](E& event) { events_.emplace_back(event.Clone()); });
  }
  // Handles what has been queued so far.
  void Pump();
  // Handles queued events until `cond` holds or the time is up.
  bool WaitUntil(const std::function<bool()>& cond, int timeoutMs = kWaitLimitMs);
  bool WaitForCount(wxEventType type, size_t count, int timeoutMs = kWaitLimitMs);

  const std::vector<std::unique_ptr<wxEvent>>& Events() const { return events_; }
  size_t Count(wxEventType type) const;
  // The recorded event types in order.
  std::vector<wxEventType> Types() const;
  // The integers of the recorded command events of one type, in order.
  std::vector<int> Ints(wxEventType type) const;
  void Clear() { events_.clear(); }
  // Runs `hook` on the posting thread as each event is queued, before it
  // is (none when empty): what the hook does (a stop) falls at a known
  // point of a worker's course.
  void SetPostHook(std::function<void(const wxEvent&)> hook);
  void QueueEvent(wxEvent* event) override;

 private:
  std::vector<std::unique_ptr<wxEvent>> events_;
  std::mutex hooklock_;
  std::function<void(const wxEvent&)> hook_;
};

}  // namespace vxtest
