/*
 * Turns an update status into the label shown for it, empty for no status.
 */
#include "core/updatestatus.h"

#include <wx/debug.h>

wxString UpdateStatus2String(vx_FUpdateStatus status) {
  switch (status) {
    case vxus_NONE: return wxString();
    case vxus_UPDATED: return "Updated!";
    case vxus_MISSING: return "Missing!";
    case vxus_NEW: return "New!";
    case vxus_AUTHORCHANGE: return "Author Name Changed!";
  }
  // Only a value outside the enumerators reaches here.
  wxFAIL_MSG("unknown update status");
  return wxString();
}
