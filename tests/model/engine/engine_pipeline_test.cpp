/*
 * Each test drives a Collection made inside a ResColl from the fixture's linked Search, feeds it
 * listing pages through AddPage, then checks the counts, the category shares, the events pumped to
 * the recording display, record round trips and the cursor. The categories and default filters
 * must be added before Link, because Link gives the display the default flag and the category
 * count as they are at that moment. The last test checks vxIndexVector's delimited text on its
 * own.
 */
#include <gtest/gtest.h>

#include "core/recordio.h"
#include "core/utils.h"
#include "engine_testutil.h"

namespace engtest {
namespace {

class Pipeline : public SiteTest {
 protected:
  // The name is the one source that SetUp adds, so the new-category header the display receives
  // reads "<h2>Romance</h2>".
  Collection* NewSource(ResColl& results) { return results.CreateItemCollection("Romance"); }
  unsigned long Feed(Collection* c, const std::string& page) {
    // Starting at 99 rather than 0 shows that AddPage wrote the kept count itself, including when
    // that count is 0.
    unsigned long n = 99;
    EXPECT_TRUE(c->AddPage(wxString::FromUTF8(page), n)) << c->GetError();
    return n;
  }
};

TEST_F(Pipeline, FiltersSortsDispatchesAndAppendsOnePage) {
  AddCategory("Love", "love");
  AddCategory("Funny", "funny");
  AddDefaultFilter("NoSpoil", "~spoiler");
  Link();
  ResColl results(&search);
  Collection* c = NewSource(results);
  // A matches Love, and B matches both Love and Funny. C contains "spoiler", so the default filter
  // "~spoiler" removes it before sorting. That leaves 2 kept.
  const unsigned long kept = Feed(c, ListingPage(3, {{1, "A", "love story"},
                                                      {2, "B", "funny love"},
                                                      {3, "C", "love spoiler"},
                                                      {4, "D", "nothing at all"}}));
  // C fails the default filter, D fits no category and there is no default.
  EXPECT_EQ(kept, 2u);
  EXPECT_EQ(c->GetCount(), 2u);
  // GrandTotal counts every item parsed from the page, 4, while GetCount counts only the kept
  // ones. PageTotal is the pager's data-pages value, 3.
  EXPECT_EQ(c->GrandTotal(), 4u);
  EXPECT_EQ(c->PageTotal(), 3u);
  EXPECT_EQ(c->NameAtIndex(1), "B");
  EXPECT_EQ(c->DescriptionAtIndex(0), "love story");  // prepared after filtering
  // Love holds A and B, 2, and Funny holds only B, 1. The share divides by the grand total of 4,
  // not by the 2 kept, so Funny's share is 1/4 = 25.00%.
  EXPECT_EQ(c->CountRCategory(0), 2u);
  EXPECT_EQ(c->CountRCategory(1), 1u);
  EXPECT_EQ(c->PercRCategory(1), "25.00%");

  // Pump hands the queued events to the recorder, and the header of the new category comes before
  // the page's done event.
  display.Pump();
  ASSERT_EQ(display.Types(), (std::vector<wxEventType>{vx_RESLISTBOX_NEWCAT_EVENT,
                                                       vx_RESORG_PAGEDONE_EVENT}));
  EXPECT_EQ(NewCatHeaders().front(), "<h2>Romance</h2>");
  const auto& done = static_cast<const wxCommandEvent&>(*display.Events()[1]);
  EXPECT_EQ(done.GetId(), 6029);
  EXPECT_EQ(done.GetInt(), 4);  // items parsed on the page
  const vxResultUnitVector* units = Units(done);
  ASSERT_EQ(units->size(), 2u);
  EXPECT_EQ((*units)[0]->GetID(), 1u);
  EXPECT_EQ((*units)[1]->GetName(), "B");
  // B sits in both categories, so it carries marks for category 0 and category 1.
  EXPECT_TRUE((*units)[1]->Marked(0) && (*units)[1]->Marked(1));
}

// The share written to result files rounds like the screen's: 1 of 800 is
// 0.125%, which a binary fraction put at 0.12%.
TEST_F(Pipeline, CategoryShareRoundsHalfUpInIntegers) {
  // Only entry 1 holds "love", so 1 of 800 items is sorted into Love and its share is 0.125%.
  // Rounding half up in integers gives 0.13%.
  AddCategory("Love", "love");
  Link();
  ResColl results(&search);
  Collection* c = NewSource(results);
  std::vector<Entry> entries;
  for (unsigned i = 1; i <= 800; ++i) entries.push_back({i, "T", i == 1 ? "love" : "other"});
  EXPECT_EQ(Feed(c, ListingPage(1, entries)), 1u);
  EXPECT_EQ(c->PercRCategory(0), "0.13%");
}

TEST_F(Pipeline, PagesWithNothingKeptPostOnlyTheirCount) {
  AddCategory("Love", "love");
  AddDefaultFilter("NoSpoil", "~spoiler");
  Link();
  ResColl results(&search);
  Collection* c = NewSource(results);
  // A matches Love, but the default filter removes it first. B holds only "spoiler", so nothing is
  // kept from a page of 2 parsed items.
  EXPECT_EQ(Feed(c, ListingPage(2, {{1, "A", "love spoiler"}, {2, "B", "spoiler"}})), 0u);
  EXPECT_EQ(Feed(c, ListingPage(2, {})), 0u);
  display.Pump();
  // The empty page is counted too, so the display knows the list exists.
  EXPECT_EQ(display.Types(), (std::vector<wxEventType>{vx_RESLISTBOX_NEWCAT_EVENT,
                                                       vx_PARSER_ITEMSDONE_EVENT,
                                                       vx_PARSER_ITEMSDONE_EVENT}));
  // A page that keeps nothing posts an items-done event carrying its parsed count instead of a
  // page-done event: 2 for the first page and 0 for the empty one.
  EXPECT_EQ(display.Ints(vx_PARSER_ITEMSDONE_EVENT), (std::vector<int>{2, 0}));
  // No item was kept, so the share is 0 of 2, which is 0.00%.
  EXPECT_EQ(c->PercRCategory(0), "0.00%");
}

TEST_F(Pipeline, DefaultCategoryKeepsUnsortedItemsAndEmptyMapKeepsAll) {
  AddCategory("Love", "love");
  // The default flag is set before Link, so the display is linked with a default category.
  search.GetCategories()->SetUseDefault(true);
  Link();
  ResColl results(&search);
  Collection* c = NewSource(results);
  EXPECT_EQ(Feed(c, ListingPage(1, {{1, "A", "love"}, {2, "B", "plain"}, {3, "C", "x"}})), 3u);
  // B and C fit no category and go to DEFCAT, while A alone goes to Love.
  EXPECT_EQ(c->CountRCategory(vxCategories::DEFCAT), 2u);
  EXPECT_EQ(c->CountRCategory(0), 1u);
}

TEST_F(Pipeline, DuplicateIdsAreDroppedOnlyWhenTheFirstWasKept) {
  AddCategory("Love", "love");
  Link();
  // This ResColl is built with true as its second argument, and the test checks the id store it
  // exposes.
  ResColl results(&search, true);
  Collection* first = results.CreateItemCollection("Romance");
  // Id 2 is excluded here (no category), so it does not register.
  Feed(first, ListingPage(1, {{1, "A", "love"}, {2, "B", "plain"}}));
  Collection* second = results.CreateItemCollection("Humor");
  // Id 1 was kept in first and is dropped here. Id 2 was excluded earlier, so it is kept now, and
  // id 3 is new. That leaves ids 2 and 3 in second and ids 1, 2 and 3 in the store.
  Feed(second, ListingPage(1, {{1, "A", "love"}, {2, "B", "love now"}, {3, "C", "love"}}));
  EXPECT_EQ(first->GetCount(), 1u);
  ASSERT_EQ(second->GetCount(), 2u);
  EXPECT_EQ(second->IdAtIndex(0), 2u);
  EXPECT_EQ(results.GetIDStore()->Size(), 3u);
}

TEST_F(Pipeline, FailedPageIsUndoneWithItsCounts) {
  AddCategory("Love", "love");
  Link();
  ResColl results(&search);
  Collection* c = NewSource(results);
  Feed(c, ListingPage(5, {{1, "A", "love"}}));
  // This pager claims 9 pages. After the failure, PageTotal must still be the earlier 5 and the
  // index still 1, so the failed page leaves none of its counts behind.
  const std::string broken =
      "<html><div id=\"pager\" data-pages=\"9\"></div><ol id=\"stories\">"
      "<li class=\"story\" data-id=\"2\"><a href=\"/s/2\">B</a></li></ol></html>";
  unsigned long n = 7;
  EXPECT_FALSE(c->AddPage(broken, n));
  // A failed page sets the kept count to 0, overwriting the 7.
  EXPECT_EQ(n, 0u);
  EXPECT_TRUE(c->GetError().StartsWith("PARSING ERROR : a story entry is cut short in "));
  EXPECT_EQ(c->PageIndex(), 1u);
  EXPECT_EQ(c->PageTotal(), 5u);
  EXPECT_EQ(c->GrandTotal(), 1u);
  EXPECT_EQ(c->GetCount(), 1u);
  // A page with no pager or list also fails without moving the page index.
  EXPECT_FALSE(c->AddPage("<html>Retry later</html>", n));  // not a listing page
  EXPECT_EQ(c->PageIndex(), 1u);
}

TEST_F(Pipeline, CursorAndDeletionFollowTheItems) {
  AddCategory("Love", "love");
  Link();
  ResColl results(&search);
  Collection* c = NewSource(results);
  Feed(c, ListingPage(1, {{1, "A", "love"}, {2, "B", "love"}, {3, "C", "love"}}));
  // ToIndex refuses negative indexes and the index equal to the count.
  EXPECT_FALSE(c->ToIndex(-1));
  EXPECT_FALSE(c->ToIndex(-2));
  EXPECT_FALSE(c->ToIndex(3));
  ASSERT_TRUE(c->ToIndex(2));
  c->SaveIndex();
  // Deleting the cursor's item when it is the last one moves the cursor back to B, at index 1.
  ASSERT_TRUE(c->DeleteAtIndex(2));  // the cursor's item, the last
  EXPECT_EQ(c->CurrName(), "B");
  EXPECT_TRUE(c->DeleteAtIndex(0));
  EXPECT_EQ(c->CurrName(), "B");  // same number, now the item that followed
  // B is now last, so there is nothing to step forward to.
  EXPECT_FALSE(c->NextIndex());
  EXPECT_TRUE(c->BackIndex());  // from -2 to the last
  // The caller owns the returned array.
  std::unique_ptr<wxArrayString> names(c->GetNameList());
  ASSERT_TRUE(names);
  EXPECT_EQ(names->GetCount(), 1u);
  EXPECT_TRUE(c->DeleteAtIndex(0));
  EXPECT_EQ(c->GetCount(), 0u);
  // An empty collection gives no name list at all, rather than an empty one.
  EXPECT_EQ(c->GetNameList(), nullptr);
  EXPECT_FALSE(c->BackIndex());
  EXPECT_FALSE(c->DeleteAtIndex(0));
}

TEST_F(Pipeline, CollectionRecordRoundTripAndCounterErrors) {
  AddCategory("Love", "love");
  Link();
  ResColl results(&search);
  Collection* c = NewSource(results);
  // B's description holds ';', which separates the fields of record lines, and '#', so the round
  // trip tests that both are written and read back unchanged.
  Feed(c, ListingPage(2, {{1, "A", "love"}, {2, "B", "love; #{x}"}}));
  {
    std::unique_ptr<wxTextFile> file(GetOpenFile("coll.dat", true));
    ASSERT_TRUE(c->AddToFile(file.get()));
    ASSERT_TRUE(file->Write());
  }
  Collection back;
  vxFileReader reader("coll.dat");
  ASSERT_TRUE(reader.OpenFile());
  ASSERT_TRUE(back.GetFromFile(&reader)) << reader.errortext;
  EXPECT_EQ(back.GetCount(), 2u);
  EXPECT_EQ(back.PageTotal(), 2u);
  EXPECT_EQ(back.GrandTotal(), 2u);
  EXPECT_EQ(back.DescriptionAtIndex(1), "love; #{x}");
  EXPECT_EQ(back.CountRCategory(0), 2u);

  // The fourth line of each record holds page index;page count;grand total. Each case breaks one
  // field, for example index 3 above a page count of 2.
  struct {
    const char* line;
    const char* error;
  } cases[] = {
      {"3;2;5", "The pageindex value is more than pagecount!"},
      {"x;2;5", "The page index value is not an integer!"},
      {"1;-2;5", "The pagecount value is not an integer!"},
      {"1;2;z", "The grand item total value is not an integer!"},
  };
  for (const auto& t : cases) {
    // Everything around the counter line is kept fixed, so only the counter line can cause the
    // error.
    vxtest::WriteFileBytes("bad.dat", std::string("###EngineTestCollection;0;true\nR;\n0\n") +
                                          t.line + "\n###\n");
    Collection bad;
    vxFileReader r("bad.dat");
    ASSERT_TRUE(r.OpenFile());
    EXPECT_FALSE(bad.GetFromFile(&r));
    EXPECT_TRUE(r.errortext.StartsWith(t.error)) << r.errortext;
    // The error text also names the method that read the counters.
    EXPECT_TRUE(r.errortext.Contains("vxUrlItemCollection::ReadMid2FromFile")) << r.errortext;
  }
}

TEST(IndexVector, DelimitedTextBothWays) {
  vxIndexVector v;
  v.assign({3, 10, 7});
  // The values are written in their stored order, with no sorting.
  EXPECT_EQ(v.ToDelimString(','), "3,10,7");
  EXPECT_EQ(vxIndexVector().ToDelimString(','), "");
  vxIndexVector r;
  // Spaces around the numbers are accepted.
  EXPECT_TRUE(r.SetFromString(" 4 , 5 ", ','));
  EXPECT_EQ(r, (std::vector<uint32_t>{4, 5}));
  EXPECT_FALSE(r.SetFromString("8,x,9", ','));
  // On a bad value the vector keeps what was parsed before it, here 8.
  EXPECT_EQ(r, std::vector<uint32_t>{8});
  // An empty string is valid and leaves the vector empty.
  EXPECT_TRUE(r.SetFromString("", ','));
  EXPECT_TRUE(r.empty());
}

}  // namespace
}  // namespace engtest
