#pragma once
// Helpers for window tests: wait on conditions while the event loop runs,
// never on fixed sleeps.
#include <wx/event.h>

#include <functional>

class wxWindow;

namespace vxtest {

// Runs pending events until `cond` holds or `timeout_ms` has passed.
bool WaitFor(const std::function<bool()>& cond, int timeout_ms = 15000);
// Runs the pending events once (queued events, idle handlers).
void PumpEvents();
// Sends a menu or button command with the given id to a window, as a click would.
void SendCommand(wxWindow* target, int id, wxEventType type = wxEVT_MENU);

}  // namespace vxtest
