#pragma once
// Shared set-up of the engine tests: the test site's search with its
// categories and default filters, a recording result display, and
// listing pages built from a few entries.
#include <string>
#include <vector>

#include "core/resultunit.h"
#include "support/engine_site.h"
#include "filters/categories.h"
#include "filters/exprfilter.h"
#include "filters/filtermap.h"
#include "net/threadevent.h"
#include "support/eventrecorder.h"
#include "support/tempdir.h"

namespace engtest {

struct Entry {
  unsigned long id;
  std::string title;
  std::string desc;
};

// A listing page in realistic surroundings: a head with a script that
// holds a marker look-alike, a search form, the pager and the list.
std::string ListingPage(unsigned pages, const std::vector<Entry>& entries);

// The units of a page-done event; the test owns them like the display would.
const vxResultUnitVector* Units(const wxEvent& event);

class SiteTest : public vxtest::TempDirTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  vxExpressionFilter* AddCategory(const wxString& name, const wxString& source);
  void AddDefaultFilter(const wxString& name, const wxString& source);
  // Links the display with the categories' current shape.
  void Link();
  std::vector<wxString> NewCatHeaders() const;

  vxtest::EventRecorder display;
  Search search;
};

}  // namespace engtest
