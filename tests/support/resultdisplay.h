#pragma once
// Stands in for the result display of a search run: records the category,
// page and count events the search posts; the page events free their
// results with them.
#include <wx/string.h>

#include <vector>

#include "support/eventrecorder.h"

class vxSearchCore;

namespace vxtest {

class ResultDisplay : public EventRecorder {
 public:
  ResultDisplay();
  ~ResultDisplay() override;
  // The story ids of each page event, in order.
  std::vector<std::vector<unsigned long>> PageIds() const;
  // The display HTML of every row sent, in order.
  std::vector<wxString> PageHtml() const;
  // The category texts announced, in order.
  std::vector<wxString> Headers() const;
};

// A search ready for a run's pipeline: empty filters, the default result
// category only, results posted to `display`.
void PrepareSearchForRun(vxSearchCore& search, ResultDisplay& display);

}  // namespace vxtest
