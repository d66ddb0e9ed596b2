/*
 * Drives windows in tests as a user would: commands and list events are built and handed straight
 * to the window's event handler, while PressEscape goes through real input via
 * wxUIActionSimulator.
 */
#include "support/guiwait.h"

#include <wx/checklst.h>
#include <wx/event.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/window.h>
#include <wx/utils.h>

namespace vxtest {

void SendCommand(wxWindow* target, int id, wxEventType type) {
  wxCommandEvent event(type, id);
  event.SetEventObject(target);
  target->GetEventHandler()->ProcessEvent(event);
}

namespace {
void ListEvent(wxCheckListBox* list, wxEventType type, unsigned row) {
  wxCommandEvent event(type, list->GetId());
  event.SetEventObject(list);
  event.SetInt(static_cast<int>(row));
  list->GetEventHandler()->ProcessEvent(event);
}
}  // namespace

bool PressEscape(wxTopLevelWindow* window) {
  window->Raise();  // on top of any window it shares its place with, and asked to be active
  wxUIActionSimulator keys;
  const wxRect area = window->GetScreenRect();
  // The pointer goes to the window's centre: without a window manager the X server gives the key
  // to the window under it.
  keys.MouseMove(area.GetLeft() + area.GetWidth() / 2, area.GetTop() + area.GetHeight() / 2);
  if (!WaitFor([&] { return window->IsActive(); })) return false;
  keys.Char(WXK_ESCAPE);
  return true;
}

void ToggleCheck(wxCheckListBox* list, unsigned row) {
  // The box is flipped before the event, so a handler reading IsChecked sees the new state.
  list->Check(row, !list->IsChecked(row));
  ListEvent(list, wxEVT_CHECKLISTBOX, row);
  PumpEvents();
}

void SelectRow(wxCheckListBox* list, unsigned row) {
  list->SetSelection(static_cast<int>(row));
  ListEvent(list, wxEVT_LISTBOX, row);
}

void CloseAll(std::vector<wxWeakRef<wxWindow>>& windows) {
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    wxWeakRef<wxWindow>& w = *it;
    if (!w) continue;
    w->Close(true);
    WaitFor([&] { return !w; });
  }
}

}  // namespace vxtest
