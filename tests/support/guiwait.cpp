#include "support/guiwait.h"

#include <wx/event.h>
#include <wx/window.h>
#include <wx/utils.h>

namespace vxtest {

void SendCommand(wxWindow* target, int id, int type) {
  wxCommandEvent event(type == 0 ? static_cast<wxEventType>(wxEVT_MENU) : static_cast<wxEventType>(type), id);
  event.SetEventObject(target);
  target->GetEventHandler()->ProcessEvent(event);
}

}  // namespace vxtest
