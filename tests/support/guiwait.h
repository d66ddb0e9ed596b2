#pragma once
// Helpers for window tests: wait on conditions while the event loop runs,
// never on fixed sleeps.
#include <wx/event.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <functional>
#include <vector>

#include "support/waitlimit.h"

class wxCheckListBox;
class wxTopLevelWindow;

namespace vxtest {

// Runs pending events until `cond` holds or `timeout_ms` has passed.
bool WaitFor(const std::function<bool()>& cond, int timeout_ms = kWaitLimitMs);
// Runs the pending events once (queued events, idle handlers).
void PumpEvents();
// Sends a menu or button command with the given id to a window, as a click would.
void SendCommand(wxWindow* target, int id, wxEventType type = wxEVT_MENU);
// A click on the check box of a row: the box changes, then the toggle event.
void ToggleCheck(wxCheckListBox* list, unsigned row);
// A click on a row: the selection, then the selection event.
void SelectRow(wxCheckListBox* list, unsigned row);
// A real Escape key, as the X server hands it to the window that has its
// focus (without a window manager the one under the pointer) and GTK to the
// control that has the window's focus. The window is raised and the
// pointer put over it; the key goes once the window is the active one: a
// window manager activates a window some time after it is asked to. False,
// and no key, when it never became active.
bool PressEscape(wxTopLevelWindow* window);
// Closes the windows still there, the last first (children before their
// host), and waits until each is gone.
void CloseAll(std::vector<wxWeakRef<wxWindow>>& windows);

}  // namespace vxtest
