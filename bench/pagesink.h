#pragma once
// Stands in for the result display in benchmarks of the page pipeline:
// ignores the page events, whose results are freed with them.
#include <wx/event.h>

#include "net/threadevent.h"

class PageSink : public wxEvtHandler {
 public:
  PageSink() {
    Bind(vx_RESORG_PAGEDONE_EVENT, [](wxCommandEvent&) {});
    Bind(vx_RESLISTBOX_NEWCAT_EVENT, [](wxCommandEvent&) {});
    Bind(vx_PARSER_ITEMSDONE_EVENT, [](wxCommandEvent&) {});
  }
};
