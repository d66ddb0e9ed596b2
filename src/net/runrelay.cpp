#include "net/runrelay.h"

#include "net/threads.h"

vxRunRelay::vxRunRelay(wxEvtHandler* shown) : shown_(shown) {}

vxRunRelay::~vxRunRelay() = default;

void vxRunRelay::Release() {
  if (holders_ > 0) --holders_;
  GoWhenFree();
}

void vxRunRelay::Detach() {
  shown_ = nullptr;
  GoWhenFree();
}

void vxRunRelay::GoWhenFree() {
  if (shown_ || holders_ > 0 || going_) return;
  going_ = true;
  // Also from inside the exit notice: the event loop touches a handler no
  // more once the handler has processed a queued event.
  delete this;
}

bool vxRunRelay::ProcessEvent(wxEvent& event) {
  wxEvtHandler* shown = shown_;
  const bool exited = event.GetEventType() == vx_DOWNL_EXITED_EVENT;
  bool handled = false;
  if (shown) {
    // The window may detach while it handles the notice.
    handled = shown->ProcessEvent(event);
  }
  // Last: the relay may be gone after it.
  if (exited) Release();
  return handled;
}
