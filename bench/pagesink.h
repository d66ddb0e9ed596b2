#pragma once
// Stands in for the result display in benchmarks of the page pipeline:
// frees what the page events carry and ignores the rest.
#include <wx/event.h>

#include "core/resultunit.h"
#include "net/threadevent.h"

class PageSink : public wxEvtHandler {
 public:
  PageSink() {
    Bind(vx_RESORG_PAGEDONE_EVENT, [](wxCommandEvent& e) {
      auto* units = static_cast<vxResultUnitVector*>(e.GetClientData());
      for (vxResultUnit* unit : *units) delete unit;
      delete units;
    });
    Bind(vx_RESLISTBOX_NEWCAT_EVENT, [](wxCommandEvent&) {});
    Bind(vx_PARSER_ITEMSDONE_EVENT, [](wxCommandEvent&) {});
  }
};
