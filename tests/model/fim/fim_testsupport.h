#pragma once
// Fixture pages of tests/fixtures/fim, cards cut from them, and a stand-in
// result display for FIM runs.
#include <wx/string.h>

#include <string>
#include <vector>

#include "support/eventrecorder.h"

class vxFIMSearch;

namespace fimtest {

std::string Fixture(const std::string& name);
wxString FixtureW(const std::string& name);
// The story cards of a listing page, cut as the page parser cuts them.
std::vector<wxString> Cards(const wxString& page);
// The text with the first occurrence of `from` replaced; fails the test
// when `from` is absent.
wxString ReplaceOnce(const wxString& text, const wxString& from, const wxString& to);
// A compact page with the first n story entries of compact_60.html, ids
// from `first` on.
wxString CompactPage(unsigned n, unsigned long first = 2001);

// Loads the program's entity table (the test must run in a temp dir).
void LoadEntityTable();

// Records the category, page and count events of a run and frees what
// the page events carry.
class Display : public vxtest::EventRecorder {
 public:
  Display();
  ~Display() override;
  // The story ids of each page event, in order.
  std::vector<std::vector<unsigned long>> PageIds() const;
  std::vector<wxString> PageHtml() const;
};

// A search ready for a run's pipeline: empty filters, the default result
// category only, results posted to `display`.
void PrepareSearch(vxFIMSearch& search, Display& display);

}  // namespace fimtest
