/*
 * ResultDisplay is an EventRecorder for the three result events a search posts; its readers walk
 * the recorded events in order, picking page payloads or category texts. PrepareSearchForRun
 * empties the search, turns on default categories, points results at the display and checks the
 * search.
 */
#include "support/resultdisplay.h"

#include <gtest/gtest.h>

#include "core/resultunit.h"
#include "filters/categories.h"
#include "net/threadevent.h"
#include "search/resultevents.h"
#include "search/searchcore.h"

namespace vxtest {

namespace {
// Unwraps a page event's payload, a pointer to a vector pointer, down to its vector of units.
const vxResultUnitVector& Units(const wxEvent& event) { return **vxPayloadOf<vxResultUnitVectorPtr>(event); }
}  // namespace

ResultDisplay::ResultDisplay() {
  Record(vx_RESLISTBOX_NEWCAT_EVENT);
  Record(vx_RESORG_PAGEDONE_EVENT);
  Record(vx_PARSER_ITEMSDONE_EVENT);
}

ResultDisplay::~ResultDisplay() { Pump(); }

std::vector<std::vector<unsigned long>> ResultDisplay::PageIds() const {
  std::vector<std::vector<unsigned long>> pages;
  for (const auto& event : Events()) {
    if (event->GetEventType() != vx_RESORG_PAGEDONE_EVENT) continue;
    std::vector<unsigned long> ids;
    for (const vxResultUnit* unit : Units(*event)) ids.push_back(unit->GetID());
    // One list per page event, so page boundaries survive; PageHtml flattens them instead.
    pages.push_back(ids);
  }
  return pages;
}

std::vector<wxString> ResultDisplay::PageHtml() const {
  std::vector<wxString> rows;
  for (const auto& event : Events()) {
    if (event->GetEventType() != vx_RESORG_PAGEDONE_EVENT) continue;
    for (const vxResultUnit* unit : Units(*event)) rows.push_back(unit->GetHTML());
  }
  return rows;
}

std::vector<wxString> ResultDisplay::Headers() const {
  std::vector<wxString> headers;
  for (const auto& event : Events())
    if (event->GetEventType() == vx_RESLISTBOX_NEWCAT_EVENT)
      headers.push_back(static_cast<wxCommandEvent*>(event.get())->GetString());
  return headers;
}

void PrepareSearchForRun(vxSearchCore& search, ResultDisplay& display) {
  // ASSERT_TRUE returns only from this function on failure, so the calling test goes on unless it
  // checks for a fatal failure.
  ASSERT_TRUE(search.MakeEmpty());
  search.GetCategories()->SetUseDefault(true);
  search.SetResultHandler(&display, true, 0);
  ASSERT_TRUE(search.Check());
}

}  // namespace vxtest
