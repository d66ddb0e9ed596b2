/*
 * Reads fimgroup fixture pages as UTF-8 wxStrings, and turns the group 123 page into another
 * group's by rewriting its "/group/123/" paths.
 */
#include "support/fimgrouppages.h"

#include <gtest/gtest.h>

#include "support/tempdir.h"

namespace fimgrouptest {

wxString Fixture(const std::string& name) {
  const std::string bytes = vxtest::ReadFileBytes(vxtest::FixturePath("fimgroup/" + name));
  // An empty read marks the test failed but still returns the empty page.
  EXPECT_FALSE(bytes.empty()) << name;
  return wxString::FromUTF8(bytes);
}

wxString GroupPage(unsigned long id) {
  wxString page = Fixture("group_123.html");
  // Only that exact path text changes: id 7 gives "/group/7/", other mentions of 123 stay.
  page.Replace("/group/123/", wxString::Format("/group/%lu/", id));
  return page;
}

}  // namespace fimgrouptest
