#pragma once
// Fixture pages of tests/fixtures/fim, cards cut from them, and a stand-in
// result display for FIM runs.
#include <wx/string.h>

#include <string>
#include <vector>

#include "sites/fim/fimsearch.h"
#include "support/resultdisplay.h"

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

using Display = vxtest::ResultDisplay;

// A FIM search ready for a run's pipeline: empty filters, the default
// result category only, results posted to `display`.
inline void PrepareSearch(vxFIMSearch& search, Display& display) { vxtest::PrepareSearchForRun(search, display); }

}  // namespace fimtest
