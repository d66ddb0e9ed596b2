// The filter base class, the factory and the type lists.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "basefilter_testfilter.h"
#include "filters/makefilter.h"
#include "filters/mapoffiltermaps.h"
#include "support/tempdir.h"

namespace {

// The default constructor gives the name "FilterBase Default Name", type 0 and a valid state, and
// MatchTypeid compares case by case. After GenCopy the description and id come through unchanged,
// the name gains ", copy" ("Long" becomes "Long, copy"), and WordFilter::GenCopy carries the word
// across.
TEST(BaseFilter, DefaultsAndCopyOver) {
  vxtest::WordFilter filter;
  EXPECT_EQ(filter.GetName(), "FilterBase Default Name");
  EXPECT_TRUE(filter.IsValid());
  EXPECT_EQ(filter.GetFilType(), 0);
  EXPECT_TRUE(filter.MatchTypeid("TestWordFilter"));
  EXPECT_FALSE(filter.MatchTypeid("testwordfilter"));

  std::unique_ptr<vxtest::WordFilter> source(vxtest::NewWordFilter("Long", "x"));
  source->SetDescription("about it");
  std::unique_ptr<vxBaseFilter> copy(source->GenCopy());
  EXPECT_EQ(copy->GetName(), "Long, copy");
  EXPECT_EQ(copy->GetDescription(), "about it");
  EXPECT_EQ(copy->GetID(), source->GetID());
  EXPECT_TRUE(copy->IsValid());
  EXPECT_EQ(copy->ToString(), "x");
}

// No WordFilterType is alive here, so MakeFilter knows no "TestWordFilter" either. Ids must match
// exactly, so the lower- and upper-case spellings of "ExprFilter" both give null.
TEST(MakeFilter, UnknownAndCaseDifferingIdsGiveNull) {
  for (const char* id : {"", "exprfilter", "EXPRFILTER", "NoSuchFilter", "TestWordFilter"})
    EXPECT_EQ(MakeFilter(id, "x"), nullptr) << id;
}

TEST(MakeFilter, NamesWhatItMakes) {
  // testType installs the test maker only for this scope. Without it this same id gives null, as
  // the previous test shows.
  vxtest::WordFilterType testType;
  std::unique_ptr<vxBaseFilter> filter(MakeFilter("TestWordFilter", "x"));
  ASSERT_NE(filter, nullptr);
  EXPECT_EQ(filter->GetName(), "x");
  EXPECT_EQ(filter->GetTypeID(), "TestWordFilter");
  EXPECT_TRUE(filter->IsValid());
  // The second argument becomes the name, and a newly made WordFilter has no word yet, so it
  // counts as empty.
  EXPECT_TRUE(filter->IsEmpty());
}

class FilterLists : public vxtest::TempDirTest {
 protected:
  // Shutdown writes gfilt.dat and frees the lists, so it has to run before the base class removes
  // the temporary directory.
  void TearDown() override {
    filterglobals::Shutdown();
    vxtest::TempDirTest::TearDown();
  }
};

TEST_F(FilterLists, LoadStringsBuildsTheNineLists) {
  filterglobals::LoadStrings();
  // These are the expected list sizes by index. List 0 holds every known type id, and the later
  // loop checks that the other lists only draw from it.
  const size_t sizes[filterglobals::FCLIST_COUNT] = {32, 1, 2, 6, 8, 15, 15, 16, 3};
  for (int i = 0; i < filterglobals::FCLIST_COUNT; ++i) {
    ASSERT_NE(filterglobals::fclist[i], nullptr) << i;
    EXPECT_EQ(filterglobals::fclist[i]->size(), sizes[i]) << i;
  }
  const wxArrayString& all = *filterglobals::fclist[0];
  // Turning list 0 into a set shows that its 32 ids are all distinct.
  std::set<wxString> unique(all.begin(), all.end());
  EXPECT_EQ(unique.size(), 32u);
  EXPECT_TRUE(unique.count("FIMDualDescFilter"));
  EXPECT_TRUE(unique.count("ExtraTagFilter"));
  EXPECT_EQ(all[0], "ExprFilter");
  EXPECT_EQ(all.Last(), "AO3KudoCountFilter");
  // every list offers only known types
  for (int i = 1; i < filterglobals::FCLIST_COUNT; ++i)
    for (const wxString& id : *filterglobals::fclist[i]) EXPECT_TRUE(unique.count(id)) << id;
  EXPECT_EQ(wxJoin(*filterglobals::fclist[2], ','), "ExprFilter,UrlFilter");
  EXPECT_EQ(wxJoin(*filterglobals::fclist[8], ','), "ExprFilter,FIMGroupSCFilter,FIMGroupMCFilter");
  EXPECT_EQ((*filterglobals::fclist[7])[8], "CharacterFilter");
}

TEST_F(FilterLists, NoGroupsFileStartsEmptyAndQuitCreatesIt) {
  filterglobals::LoadStrings();
  ASSERT_NE(filterglobals::global_filters, nullptr);
  // With no gfilt.dat present, the global map loads with no map names at all (null rather than an
  // empty list).
  EXPECT_EQ(filterglobals::global_filters->GetMapNames(), nullptr);
  EXPECT_FALSE(vxtest::FileExists("gfilt.dat"));
  filterglobals::Shutdown();
  EXPECT_EQ(filterglobals::global_filters, nullptr);
  for (const auto& list : filterglobals::fclist) EXPECT_EQ(list, nullptr);
  // Shutdown writes the groups file even when there is nothing to save, so the file exists and
  // holds zero bytes.
  EXPECT_TRUE(vxtest::FileExists("gfilt.dat"));
  EXPECT_EQ(vxtest::ReadFileBytes("gfilt.dat"), "");
}

}  // namespace
