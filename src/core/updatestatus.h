#pragma once
// What a saved-results update found out about a story item.
#include <wx/string.h>

enum vx_FUpdateStatus {
  vxus_NONE = 0,
  vxus_UPDATED = 1,
  vxus_MISSING = 2,
  vxus_NEW = 3,
  vxus_AUTHORCHANGE = 4,
};

// "", "Updated!", "Missing!", "New!", "Author Name Changed!".
wxString UpdateStatus2String(vx_FUpdateStatus status);
