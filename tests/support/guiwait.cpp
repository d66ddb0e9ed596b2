#include "support/guiwait.h"

#include <wx/app.h>
#include <wx/event.h>
#include <wx/window.h>
#include <wx/utils.h>

#include <chrono>
#include <thread>

namespace vxtest {

void PumpEvents() {
  if (!wxTheApp) return;
  wxTheApp->ProcessPendingEvents();
  wxTheApp->Yield(true);
  wxTheApp->ProcessPendingEvents();
}

bool WaitFor(const std::function<bool()>& cond, int timeout_ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (true) {
    PumpEvents();
    if (cond()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void SendCommand(wxWindow* target, int id, int type) {
  wxCommandEvent event(type == 0 ? static_cast<wxEventType>(wxEVT_MENU) : static_cast<wxEventType>(type), id);
  event.SetEventObject(target);
  target->GetEventHandler()->ProcessEvent(event);
}

}  // namespace vxtest
