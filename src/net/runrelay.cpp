#include "net/runrelay.h"

#include <wx/app.h>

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
  // Not inside its own event processing: the app deletes it when idle.
  if (wxTheApp)
    wxTheApp->ScheduleForDestruction(this);
  else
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
  if (exited) Release();
  return handled;
}
