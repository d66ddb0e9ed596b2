#include "support/guiwait.h"

#include <wx/event.h>
#include <wx/window.h>
#include <wx/utils.h>

namespace vxtest {

void SendCommand(wxWindow* target, int id, wxEventType type) {
  wxCommandEvent event(type, id);
  event.SetEventObject(target);
  target->GetEventHandler()->ProcessEvent(event);
}

}  // namespace vxtest
