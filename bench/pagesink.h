#pragma once
// Stands in for the result display in benchmarks of the page pipeline:
// ignores the page events, whose results are freed with them. Drain() after
// each iteration, so no events pile up across the run.
#include <wx/event.h>
#include <wx/thread.h>

#include <initializer_list>
#include <utility>

#include "core/resultunit.h"
#include "filters/categories.h"
#include "filters/exprfilter.h"
#include "filters/filtermap.h"
#include "filters/makefilter.h"
#include "net/threadevent.h"
#include "search/searchcore.h"

class PageSink : public wxEvtHandler {
 public:
  PageSink() {
    Bind(vx_RESORG_PAGEDONE_EVENT, [](wxCommandEvent&) {});
    Bind(vx_RESLISTBOX_NEWCAT_EVENT, [](wxCommandEvent&) {});
    Bind(vx_PARSER_ITEMSDONE_EVENT, [](wxCommandEvent&) {});
  }
  // ProcessPendingEvents() handles one event per call.
  void Drain() {
    for (;;) {
      {
        wxCriticalSectionLocker hold(m_pendingEventsLock);
        if (!m_pendingEvents || m_pendingEvents->IsEmpty()) return;
      }
      ProcessPendingEvents();
    }
  }
};

// A search for the page benchmarks: one result category per rule, the
// default one, the given default filters (type id, text form) and the sink
// as its result display.
inline void PrepareBenchSearch(vxSearchCore& search, PageSink& sink, std::initializer_list<const char*> rules,
                               std::initializer_list<std::pair<const char*, const char*>> filters) {
  search.MakeEmpty();
  for (const char* rule : rules) {
    vxExpressionFilter* filter = search.GetCategories()->AddNewCategory(rule);
    filter->SetFiltermapLink(search.GetLocalMap());
    filter->FromString(rule);
  }
  for (const auto& f : filters) {
    vxBaseFilter* filter = MakeFilter(f.first, f.first);
    filter->FromString(f.second);
    size_t position = 0;
    search.GetDefaultMap()->AddFilter(filter, position);
  }
  search.GetCategories()->SetUseDefault(true);
  search.SetResultHandler(&sink, true, static_cast<unsigned long>(rules.size()));
}
