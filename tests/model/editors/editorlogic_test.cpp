#include <gtest/gtest.h>

#include <wx/string.h>

#include <memory>

#include "editors/editorlogic.h"
#include "filters/categories.h"
#include "filters/exprfilter.h"
#include "filters/exprverif.h"
#include "filters/filtermap.h"
#include "filters/makefilter.h"
#include "filters/mapoffiltermaps.h"
#include "filters/urlfilter.h"
#include "support/globalgroups.h"

namespace {

vxBaseFilter* NamedUrlFilter(const wxString& name) {
  auto* filter = new vxUrlFilter();
  filter->SetName(name);
  return filter;
}

void Add(vxFilterMap& map, const wxString& name) {
  size_t at = 0;
  ASSERT_TRUE(map.AddFilter(NamedUrlFilter(name), at));
}

// Parses the reference in an expression filter on the local map and
// checks it the way a search does before a run.
bool ReferenceResolves(vxFilterMap& local, const wxString& reference, wxString* error) {
  vxExpressionFilter filter;
  filter.SetName("checker");
  filter.SetFiltermapLink(&local);
  if (!filter.FromString(reference)) {
    *error = filter.GetError();
    return false;
  }
  vxNameVerif verif;
  bool ok = filter.VerifyNames(&verif, true);
  *error = verif.GetError();
  return ok;
}

TEST(FilterReferenceTest, LocalAndGlobalNamesWithDelimitersResolve) {
  vxtest::ScopedGlobalGroups globals;
  vxFilterMap local;
  Add(local, "a;b");
  Add(local, "odd(name)&~x");
  Add(globals.Group("g;1"), "x|y%");

  struct Case {
    const char* group;
    const char* name;
    const char* reference;
  } cases[] = {
      {"", "a;b", "@a\\;b@"},
      {"", "odd(name)&~x", "@odd\\(name\\)\\&\\~x@"},
      {"g;1", "x|y%", "@g\\;1;x\\|y\\%@"},
  };
  for (const Case& c : cases) {
    const wxString reference = FilterReference(c.group, c.name);
    EXPECT_EQ(reference, wxString(c.reference)) << c.name;
    wxString error;
    EXPECT_TRUE(ReferenceResolves(local, reference, &error)) << c.name << ": " << error;
  }
  EXPECT_EQ(FilterReference("g", ""), wxString());
  // A reference to a name the map does not hold is found out.
  wxString error;
  EXPECT_FALSE(ReferenceResolves(local, FilterReference("", "a"), &error));
  // Names with '@' or '#' could never be found again: editors refuse them.
  Add(local, "at@name");
  EXPECT_FALSE(ReferenceResolves(local, FilterReference("", "at@name"), &error));
}

TEST(DistributeWidthsTest, PickerColumnsFollowTheirWeights) {
  EXPECT_EQ(DistributeWidths({4, 3, 6}, 1300), (std::vector<int>{400, 300, 600}));
  EXPECT_EQ(DistributeWidths({3, 3}, 600), (std::vector<int>{300, 300}));
  // Widths round down; nothing is handed out beyond the width.
  EXPECT_EQ(DistributeWidths({4, 3, 6}, 100), (std::vector<int>{30, 23, 46}));
  EXPECT_EQ(DistributeWidths({0, 0}, 100), (std::vector<int>{0, 0}));
}

TEST(SelectionAfterInsertTest, SelectionKeepsItsLine) {
  EXPECT_EQ(SelectionAfterInsert(0, 0), 1);   // inserted before the selected line
  EXPECT_EQ(SelectionAfterInsert(2, 1), 3);
  EXPECT_EQ(SelectionAfterInsert(2, 3), 2);   // after it
  EXPECT_EQ(SelectionAfterInsert(-1, 0), -1);  // nothing selected
}

TEST(FirstFreeNameTest, TakesTheFirstGap) {
  vxFilterMap map;
  EXPECT_EQ(FirstFreeName(map, "NewFilter"), "NewFilter1");
  Add(map, "NewFilter1");
  Add(map, "NewFilter3");
  EXPECT_EQ(FirstFreeName(map, "NewFilter"), "NewFilter2");
  Add(map, "NewFilter2");
  EXPECT_EQ(FirstFreeName(map, "NewFilter"), "NewFilter4");
}

TEST(UsableFilterNameTest, ReferenceMarkersAreRefused) {
  EXPECT_TRUE(IsUsableFilterName("plain name; with (delims)"));
  EXPECT_FALSE(IsUsableFilterName("a@b"));
  EXPECT_FALSE(IsUsableFilterName("#tag"));
}

}  // namespace
