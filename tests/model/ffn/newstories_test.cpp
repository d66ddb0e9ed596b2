// New-story lists of the saved-results updater on listing pages, and the
// merge of new stories into saved results.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ffnitem_testsupport.h"
#include "ffnupdate/authorpages.h"
#include "ffnupdate/ffnnewres.h"
#include "sites/ffn/ffnitemcoll.h"
#include "sites/ffn/ffnrescoll.h"

namespace {

using Ids = std::vector<unsigned long>;

// Fixture whose page copies page1 with its five story links renumbered, so the new-story lists can
// be checked against chosen saved limits.
class NewStories : public ffnitemtest::NarutoPageTest {
 protected:
  void SetUp() override {
    NarutoPageTest::SetUp();
    // Newest first, as the site lists them: 3005 .. 3001.
    page = page1;
    // The five story ids of page1, in listing order; the loop maps them to 3005, 3004, 3003, 3002
    // and 3001, so the page runs newest first with descending ids.
    const unsigned long from[] = {1001, 1002, 1003, 1004, 1006};
    for (unsigned i = 0; i < 5; ++i)
      page.Replace(wxString::Format("/s/%lu/", from[i]), wxString::Format("/s/%lu/", 3005ul - i));
    // A second category, used only to check that CompareCats rejects a category other than the one
    // the list was built for.
    bleach = ffnitemtest::Category("Bleach", "/anime/Bleach/", "10");
  }
  // Collects the ids in list order, so a whole list can be compared with one EXPECT_EQ.
  static Ids IdsOf(const vxUrlItemCollection* list) {
    Ids ids;
    for (unsigned i = 0; i < list->GetCount(); ++i) ids.push_back(list->IdAtIndex(i));
    return ids;
  }
  wxString page;
  std::unique_ptr<vxFFNSCategory> bleach;
};

TEST_F(NewStories, ListsEndAtTheFirstStoryThatIsNotLater) {
  struct Case {
    const char* what;
    unsigned long limit_id;
    bool date_test_off;
    Ids kept;
    bool reached;
  };
  // With limit 3003, 3005 and 3004 are kept and the list stops at 3003, so the limit is reached.
  // With limit 3005 the first entry already stops it. With limit 0 and the date test off, all five
  // are kept and the page runs out before any stop, so the limit is not reached.
  const std::vector<Case> cases = {
      {"third entry is the saved newest", 3003, false, {3005, 3004}, true},
      {"first entry not later", 3005, false, {}, true},
      {"category the saved results lack", 0, true, {3005, 3004, 3003, 3002, 3001}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The date and second argument are the same in every case, so only the limit id and the
    // date-test flag vary.
    vxFicLimit limit(wxDateTime(1, wxDateTime::Jan, 2000), 0);
    limit.ChangeLimit(c.limit_id, c.date_test_off);
    vxFFN_NewResCollection results(&search);
    wxString error;
    ASSERT_TRUE(results.MakeItemCollection(page, naruto.get(), &limit, error)) << error;
    ASSERT_EQ(results.NumSCats(), 1u);
    EXPECT_EQ(IdsOf(results.CollectionAt(0)), c.kept);
    EXPECT_EQ(results.LimitReached(0), c.reached);
    EXPECT_TRUE(results.CompareCats(naruto.get()));
    EXPECT_FALSE(results.CompareCats(bleach.get()));
    vxFFN_NewItemCollection* list = results.GetCurrPointerT();
    ASSERT_TRUE(list);
    // Every kept story must carry the new status, so the later merge can tell it from saved ones.
    for (unsigned i = 0; i < list->GetCount(); ++i) EXPECT_EQ(list->ItemAt(i)->GetUpdateStatus(), vxus_NEW);
  }
}

// A page with no listing makes MakeItemCollection fail with an error message and adds neither a
// category nor a current list.
TEST_F(NewStories, AFirstPageThatFailsLeavesNoList) {
  vxFicLimit limit(wxDateTime(1, wxDateTime::Jan, 2000), 0);
  vxFFN_NewResCollection results(&search);
  wxString error;
  EXPECT_FALSE(results.MakeItemCollection("<html>Retry later</html>", naruto.get(), &limit, error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(results.NumSCats(), 0u);
  EXPECT_EQ(results.GetCurrPointerT(), nullptr);
}

TEST_F(NewStories, MergeGoesInFrontOfTheSameCategoryAndInsertsAnAbsentOne) {
  // Saved: Naruto (1001..), then Bleach (id 2001..).
  vxFFNResColl saved(&search);
  wxString error;
  ASSERT_TRUE(saved.CreateItemCollection(page1, naruto.get(), error)) << error;
  wxString bleach_page = page1;
  bleach_page.Replace("</span>Naruto<div", "</span>Bleach<div");
  bleach_page.Replace("/s/100", "/s/200");
  ASSERT_TRUE(saved.CreateItemCollection(bleach_page, bleach.get(), error)) << error;

  // New: Naruto above its saved limit, then a category between them.
  auto other = ffnitemtest::Category("Other", "/anime/Other/", "10");
  wxString other_page = page1;
  other_page.Replace("</span>Naruto<div", "</span>Other<div");
  other_page.Replace("/s/100", "/s/400");
  vxFicLimit limit(wxDateTime(1, wxDateTime::Jan, 2000), 0);
  vxFFN_NewResCollection found(&search);
  // The saved Naruto limit is its first id, 1001, so this limit is 3001 and the Naruto list keeps
  // 3005 down to 3002.
  limit.ChangeLimit(saved.GetLimit(0) + 2000, false);
  ASSERT_TRUE(found.MakeItemCollection(page, naruto.get(), &limit, error)) << error;
  // Limit 0 with the date test off keeps every story on the Other page: 4001, 4002, 4003, 4004 and
  // 4006.
  limit.ChangeLimit(0, true);
  ASSERT_TRUE(found.MakeItemCollection(other_page, other.get(), &limit, error)) << error;

  ASSERT_TRUE(saved.GoToFirst());
  ASSERT_TRUE(found.GoToFirst());
  ASSERT_TRUE(found.CompareCats(saved.GetCat(saved.SCatIndex())));
  // The matching list goes in front of saved Naruto, and the saved cursor moves on to Bleach at
  // index 1.
  saved.InsertFromNewCollection(*found.GetCurrPointerT());
  EXPECT_EQ(saved.SCatIndex(), 1u);
  ASSERT_TRUE(found.NextCategory());
  // Other does not match Bleach, so it is inserted at the cursor, ahead of Bleach, and the cursor
  // moves to 2.
  EXPECT_FALSE(found.CompareCats(saved.GetCat(saved.SCatIndex())));
  saved.InsertNewCollection(*found.GetCurrPointerT());
  EXPECT_EQ(saved.SCatIndex(), 2u);

  ASSERT_EQ(saved.NumSCats(), 3u);
  EXPECT_EQ(IdsOf(saved.CollectionAt(0)), (Ids{3005, 3004, 3003, 3002, 1001, 1002, 1003, 1004, 1006}));
  // The merged limit becomes the newest merged id.
  EXPECT_EQ(saved.GetLimit(0), 3005u);
  EXPECT_EQ(saved.GetCat(1), other.get());
  EXPECT_EQ(IdsOf(saved.CollectionAt(1)), (Ids{4001, 4002, 4003, 4004, 4006}));
  EXPECT_EQ(saved.GetLimit(1), 4001u);
  EXPECT_EQ(IdsOf(saved.CollectionAt(2)), (Ids{2001, 2002, 2003, 2004, 2006}));
  // The merged lists are left empty.
  EXPECT_EQ(found.CollectionAt(0)->GetCount(), 0u);
  EXPECT_EQ(found.CollectionAt(1)->GetCount(), 0u);
}

// Limit 5000 is above 3005, so the new list stops at its first entry and stays empty.
TEST_F(NewStories, AnEmptyNewListKeepsTheSavedLimit) {
  vxFFNResColl saved(&search);
  wxString error;
  ASSERT_TRUE(saved.CreateItemCollection(page1, naruto.get(), error)) << error;
  vxFicLimit limit(wxDateTime(1, wxDateTime::Jan, 2000), 0);
  limit.ChangeLimit(5000, false);
  vxFFN_NewResCollection found(&search);
  ASSERT_TRUE(found.MakeItemCollection(page, naruto.get(), &limit, error)) << error;
  ASSERT_TRUE(saved.GoToFirst());
  ASSERT_TRUE(found.GoToFirst());
  saved.InsertFromNewCollection(*found.GetCurrPointerT());
  EXPECT_EQ(saved.GetLimit(0), 1001u);
  EXPECT_EQ(saved.CollectionAt(0)->GetCount(), 5u);
}

}  // namespace
