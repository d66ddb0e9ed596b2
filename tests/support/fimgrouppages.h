#pragma once
// FIM group pages for tests: the whole fixture pages of
// tests/fixtures/fimgroup, and the group page of another id.
#include <wx/string.h>

#include <string>

namespace fimgrouptest {

wxString Fixture(const std::string& name);
// group_123.html as the page of group `id`.
wxString GroupPage(unsigned long id);

}  // namespace fimgrouptest
