// A filter map as searches use it: matching items, checking the references
// of its expression filters and reading them linked to the right map.
#include <gtest/gtest.h>

#include <memory>

#include "basefilter_testfilter.h"
#include "core/recordio.h"
#include "core/utils.h"
#include "filters/exprfilter.h"
#include "filters/filtermap.h"
#include "support/exprtestitem.h"
#include "support/recordfile.h"
#include "support/tempdir.h"

namespace {

vxExpressionFilter* Expr(const wxString& name, const wxString& source, vxFilterMap* link) {
  auto* filter = new vxExpressionFilter();
  filter->SetName(name);
  filter->SetFiltermapLink(link);
  EXPECT_TRUE(filter->FromString(source)) << source << ": " << filter->GetError();
  return filter;
}

void Add(vxFilterMap& map, vxBaseFilter* filter) {
  size_t pos = 0;
  ASSERT_TRUE(map.AddFilter(filter, pos));
}

TEST(FilterMapMatch, EveryFilterMustPass) {
  vxFilterMap map;
  vxtest::TestItem harry("Harry and Ron", "a school story");
  EXPECT_TRUE(map.MatchAll(&harry));  // no filters: everything passes
  Add(map, Expr("A", "t;Harry", &map));
  Add(map, Expr("B", "school", &map));
  Add(map, vxtest::NewWordFilter("C", ""));  // empty: passes all
  EXPECT_TRUE(map.MatchAll(&harry));
  vxtest::TestItem other("Harry alone", "a summer story");
  EXPECT_FALSE(map.MatchAll(&other));
  Add(map, vxtest::NewWordFilter("D", "Harry"));  // the test type passes nothing
  EXPECT_FALSE(map.MatchAll(&harry));
}

// The item's words are split once for all the map's filters and are not
// kept past the pass: a later pass over the changed item sees its new words.
TEST(FilterMapMatch, WordsLastOnePass) {
  vxFilterMap map;
  Add(map, Expr("A", "m;school", &map));
  Add(map, Expr("B", "m;story | q;story", &map));
  vxtest::TestItem item("T", "a school story");
  EXPECT_TRUE(map.MatchAll(&item));
  EXPECT_FALSE(item.TokHeld());
  item.SetDescription("a summer story");
  EXPECT_FALSE(map.MatchAll(&item));
  item.SetDescription("school, story.");
  EXPECT_TRUE(map.MatchAll(&item));
}

TEST(FilterMapCheck, VerifyStopsAtTheFirstFailure) {
  vxFilterMap map;
  Add(map, Expr("A", "@X@", &map));
  Add(map, Expr("B", "@Y@", &map));
  Add(map, vxtest::NewWordFilter("W", "w"));
  wxString error;
  EXPECT_FALSE(map.VerifyNames(error, false));
  EXPECT_NE(error.Find("\"X\""), wxNOT_FOUND) << error;
  EXPECT_EQ(error.Find("\"Y\""), wxNOT_FOUND) << error;

  vxFilterMap good;
  Add(good, Expr("A", "@W@ & story", &good));
  Add(good, Expr("W", "t;Harry", &good));
  Add(good, vxtest::NewWordFilter("N", "none"));
  Add(good, Expr("Z", "@A@ | @N@", &good));
  error.clear();
  ASSERT_TRUE(good.VerifyNames(error, false)) << error;
  EXPECT_EQ(good.CopyLoad(), 3u);
  vxtest::TestItem harry("Harry", "a story");
  vxtest::TestItem ron("Ron", "a story");
  EXPECT_TRUE(good.GetItem("Z")->Match(&harry));
  EXPECT_FALSE(good.GetItem("Z")->Match(&ron));
}

using FilterMapExprRecord = vxtest::TempDirTest;

// Read back, an expression filter resolves its references in the map the
// reader was linked to, or in its own map without a link.
TEST_F(FilterMapExprRecord, ExpressionFiltersReadBackLinked) {
  vxFilterMap local;
  Add(local, Expr("W", "t;Harry", &local));
  vxFilterMap defaults;
  Add(defaults, Expr(defexprname, "@W@ | (t;Ron & ~summer)", &local));
  ASSERT_TRUE(vxtest::WriteRecord(defaults, "defaults.dat"));
  Add(local, Expr("Self", "@W@", &local));
  ASSERT_TRUE(vxtest::WriteRecord(local, "local.dat"));

  vxtest::WordFilterType testType;
  vxFilterMap localBack, defaultsBack;
  defaultsBack.SetMapPtr(&localBack);
  for (auto [map, path] : {std::pair{&localBack, "local.dat"}, {&defaultsBack, "defaults.dat"}}) {
    vxFileReader reader(path);
    ASSERT_TRUE(reader.OpenFile());
    ASSERT_TRUE(map->GetFromFile(&reader)) << reader.errortext;
  }
  EXPECT_EQ(defaultsBack.GetItem(defexprname)->ToString(), "@W@ | (t;Ron & ~summer)");
  wxString error;
  ASSERT_TRUE(localBack.VerifyNames(error, false)) << error;
  ASSERT_TRUE(defaultsBack.VerifyNames(error, true)) << error;
  localBack.CopyLoad();
  defaultsBack.CopyLoad();
  vxtest::TestItem harry("Harry", "x");
  vxtest::TestItem ronSummer("Ron", "summer");
  EXPECT_TRUE(defaultsBack.MatchAll(&harry));
  EXPECT_FALSE(defaultsBack.MatchAll(&ronSummer));
  EXPECT_TRUE(localBack.GetItem("Self")->Match(&harry));
  ASSERT_TRUE(vxtest::WriteRecord(defaultsBack, "again.dat"));
  EXPECT_EQ(vxtest::ReadFileBytes("again.dat"), vxtest::ReadFileBytes("defaults.dat"));
}

}  // namespace
