#pragma once
// Payloads of the result events a search queues on its result display.
#include <wx/string.h>

#include <memory>

#include "core/resultunit.h"
#include "net/threadevent.h"

// Frees a page's vector together with its units.
struct vxResultUnitVectorDeleter {
  void operator()(vxResultUnitVector* units) const {
    for (vxResultUnit* unit : *units) delete unit;
    delete units;
  }
};
using vxResultUnitVectorPtr = std::unique_ptr<vxResultUnitVector, vxResultUnitVectorDeleter>;

// vx_RESORG_PAGEDONE_EVENT: a page's surviving results (int = the page's item
// count); the display takes them over.
using vxPageResultsEvent = vxPayloadEvent<vxResultUnitVectorPtr>;
// vx_RESLISTBOX_NEWCAT_EVENT of single and multi-category searches carries
// the category's header HTML as a vxPayloadEvent<wxString> (string = the
// category's name).
