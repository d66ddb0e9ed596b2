#pragma once
// Stands between a run's workers and the window that shows the run. The
// workers, their fetches and the pause gate post to the relay, which hands
// every notice on to the window while the window lives. A window that goes
// while workers still run detaches: what the run was lent then stays with
// the relay until the last worker's exit notice, and the relay goes with it.
#include <wx/event.h>

#include <atomic>
#include <memory>
#include <vector>

class vxRunRelay : public wxEvtHandler {
 public:
  explicit vxRunRelay(wxEvtHandler* shown);
  ~vxRunRelay() override;
  vxRunRelay(const vxRunRelay&) = delete;
  vxRunRelay& operator=(const vxRunRelay&) = delete;

  // A worker took the relay as its target; its exit notice, or its
  // destruction when it never ran, lets go again.
  void Hold() { ++holders_; }
  void Release();
  bool Held() const { return holders_ > 0; }

  // Kept until the relay goes.
  void Keep(std::shared_ptr<void> lent) { kept_.push_back(std::move(lent)); }
  // The window goes. With no worker left the relay goes at once (the call
  // deletes it), else after the last exit notice.
  void Detach();

  bool ProcessEvent(wxEvent& event) override;

 private:
  void GoWhenFree();

  wxEvtHandler* shown_;  // null once detached
  std::atomic<int> holders_{0};
  std::vector<std::shared_ptr<void>> kept_;
  bool going_ = false;
};

// Owning a relay means detaching it when done.
struct vxRunRelayDetach {
  void operator()(vxRunRelay* relay) const { relay->Detach(); }
};
using vxRunRelayPtr = std::unique_ptr<vxRunRelay, vxRunRelayDetach>;
