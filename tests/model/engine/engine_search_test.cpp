/*
 * Saves the fixture's Search to a record file, reads it back with MakeSearchFromFile and checks
 * that writing it again gives the same bytes. Other tests cover the read errors, where VerifyNames
 * places a bad name, Check against the shape the display was linked with, and the values
 * LoadValues gives a skeleton parser. SetUp registers the site's search kind so that
 * MakeSearchFromFile can create it from the file's header, and TearDown unregisters it after the
 * base fixture's own set-up and before its tear-down.
 */
#include <gtest/gtest.h>

#include "core/skeleton.h"
#include "core/utils.h"
#include "engine_testutil.h"
#include "support/recordfile.h"

namespace engtest {
namespace {

class SavedSearch : public SiteTest {
 protected:
  void SetUp() override {
    SiteTest::SetUp();
    RegisterSite();
  }
  void TearDown() override {
    UnregisterSearchKind(search_type);
    SiteTest::TearDown();
  }
};

TEST_F(SavedSearch, WritesReadsBackAndWritesTheSameBytes) {
  // This source and the category expression below both hold ';' and '#', so the bytes test that
  // both are escaped and restored.
  search.sources.Add("Humor; #1");
  AddCategory("Love", "love & ~t;sad");
  search.GetCategories()->SetUseDefault(true);
  AddDefaultFilter("NoSpoil", "~spoiler");
  vxSkeletonMultiple skeleton;
  skeleton.SetName("Own");
  skeleton.main_header = "<html><<#SEARCH_NAME#>>";
  // The search gets its own multi-list skeleton, which the file must carry and restore.
  search.MakeLocalSkeleton(&skeleton);
  ASSERT_TRUE(vxtest::WriteRecord(search, "a.vss"));

  wxString error;
  std::unique_ptr<vxSearchCore> back(MakeSearchFromFile("a.vss", error));
  ASSERT_TRUE(back) << error;
  ASSERT_TRUE(vxtest::WriteRecord(*back, "b.vss"));
  // Equal bytes show that reading loses and reorders nothing that writing puts out.
  EXPECT_EQ(vxtest::ReadFileBytes("a.vss"), vxtest::ReadFileBytes("b.vss"));
  auto* site = dynamic_cast<Search*>(back.get());
  ASSERT_TRUE(site);
  // SetUp added "Romance" first, so the source added here is the second.
  EXPECT_EQ(site->sources.size(), 2u);
  EXPECT_EQ(site->sources[1], "Humor; #1");
  ASSERT_TRUE(back->GetLocalSkeleton());
  EXPECT_EQ(back->GetLocalSkeleton()->main_header, "<html><<#SEARCH_NAME#>>");
  EXPECT_TRUE(back->GetCategories()->UsesDefault());
  // Everything is linked to the new local map: the names verify.
  EXPECT_TRUE(back->VerifyNames(error)) << error;
}

TEST_F(SavedSearch, WithoutOwnSkeletonTheLineHasTwoFalseFields) {
  ASSERT_TRUE(vxtest::WriteRecord(search, "a.vss"));
  const std::string bytes = vxtest::ReadFileBytes("a.vss");
  // With no own skeleton, the line just before the filter map record reads "false;false".
  EXPECT_NE(bytes.find("\nfalse;false\n###vxFilterMap;"), std::string::npos) << bytes;
}

TEST_F(SavedSearch, BadFilesGiveTheReadersError) {
  // The good bytes come from the fixture's plain search, and each case replaces one piece of them.
  const std::string good = [&] {
    EXPECT_TRUE(vxtest::WriteRecord(search, "good.vss"));
    return vxtest::ReadFileBytes("good.vss");
  }();
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  struct {
    std::string bytes;
    const char* error;
  } cases[] = {
      {replaced("###EngineTestSearch", "###OtherSearch"),
       "The specified file has an unrecognized type! :OtherSearch"},
      {replaced("false;false", "yes;false"), "Not a Boolean value!"},
      // A multi-category site reading a single-list own skeleton.
      {replaced("false;false", "true;false\n###SkeletonSingle;0;true\nS;\n"),
       "The search's own skeleton is of the wrong kind for this site!"},
      {"", ""},
  };
  for (const auto& c : cases) {
    vxtest::WriteFileBytes("bad.vss", c.bytes);
    wxString error;
    EXPECT_EQ(MakeSearchFromFile("bad.vss", error), nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(error.StartsWith(c.error)) << error;
  }
  wxString error;
  EXPECT_EQ(MakeSearchFromFile("missing.vss", error), nullptr);
  EXPECT_FALSE(error.empty());
}

TEST_F(SavedSearch, VerifyNamesSaysWhereTheBadNameIs) {
  // The default filter refers by name to a filter the local map does not hold.
  AddDefaultFilter("Ref", "@Nowhere@");
  wxString error;
  EXPECT_FALSE(search.VerifyNames(error));
  EXPECT_TRUE(error.EndsWith(" in included filters.")) << error;

  Search other;
  other.MakeEmpty();
  // Here only the default map is linked, and the bad name sits in a category instead of a filter,
  // so the error points at the categories.
  other.GetDefaultMap()->SetMapPtr(other.GetLocalMap());
  vxExpressionFilter* cat = other.GetCategories()->AddNewCategory("C");
  cat->FromString("@Nowhere@");
  error.clear();
  EXPECT_FALSE(other.VerifyNames(error));
  EXPECT_TRUE(error.EndsWith(" in result categories.")) << error;
}

TEST_F(SavedSearch, CheckUsesTheShapeTakenAtRunStart) {
  AddCategory("Love", "love");
  // Check fails until SetResultHandler has given a display.
  EXPECT_FALSE(search.Check());  // no display yet
  // The search has 1 category and no default, so only the handler given false and 1 matches. A
  // default flag or 2 categories makes Check fail.
  search.SetResultHandler(&display, false, 1);
  EXPECT_TRUE(search.Check());
  search.SetResultHandler(&display, true, 1);
  EXPECT_FALSE(search.Check());
  search.SetResultHandler(&display, false, 2);
  EXPECT_FALSE(search.Check());
}

TEST_F(SavedSearch, CoreValuesOfANamedAndTheDefaultCategory) {
  AddCategory("Love", "love")->SetDescription("Soft ones");
  search.GetCategories()->SetUseDefault(true);
  search.GetCategories()->SetName("Leftovers");
  search.GetCategories()->SetDescription("No category");
  Link();
  vxSkeletonParser parser;
  // With 32 the parser receives the default category's name and description set above. With 0,
  // further down, it receives those of Love.
  search.LoadValues(&parser, 32);
  parser.SetSkeleton("<<#SEARCH_NAME#>>|<<#RCATEG_NAME#>>|<<#RCATEG_DESCRIPTION#>>");
  ASSERT_TRUE(parser.ProduceIntermediate());
  parser.MakeResult();
  EXPECT_EQ(parser.GetResult(), "Engine|Leftovers|No category");
  search.LoadValues(&parser, 0);
  // The skeleton parsed once is reused, and MakeResult alone picks up the newly loaded values.
  parser.MakeResult();
  EXPECT_EQ(parser.GetResult(), "Engine|Love|Soft ones");
}

}  // namespace
}  // namespace engtest
