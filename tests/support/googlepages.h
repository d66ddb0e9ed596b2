#pragma once
// Google result pages for tests: the whole fixture pages of
// tests/fixtures/google, and pages built from the fixture's head and foot
// around n plain results (kind 0), as the search engine serves them.
#include <wx/string.h>

#include <string>

namespace googletest {

wxString Fixture(const std::string& name);
// One plain result whose URL is http://site<n>.example.org/story/<n>.
wxString Entry(unsigned n);
wxString EntryUrl(unsigned n);
// The result-count block reads `stats` ("About 250 results", "Page 2 of
// about 250 results"); results first .. first + n - 1.
wxString ResultPage(const wxString& stats, unsigned first, unsigned n);

}  // namespace googletest
