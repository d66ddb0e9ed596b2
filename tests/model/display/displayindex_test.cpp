/*
 * Checks the display indexes that turn pages of result units into rows for each mark page. Pages 0
 * to 31 show units with that bit set and page 32 units with no marks. The tests cover header rows
 * per block, result rows tagged with their position, and reverse lookup from a row to its result
 * list and item. They also cover recolouring by fic marks and freeing of refused pages. The FFN
 * index adds an insert mode: an update run steps through existing blocks with InsertCategory, puts
 * new results ahead of old ones and adds new blocks in between. A randomized test compares all of
 * this with a plain model, and vxGapVector is checked against std::vector.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/utils.h"
#include "search/displayindex.h"
#include "search/gapvector.h"
#include "sites/ffn/ffncategory.h"
#include "sites/ffn/ffndisplayindex.h"
#include "sites/ffn/ffnsearch.h"
#include "support/assertcatcher.h"

namespace {

// %% gives a literal '%' in the format; the white bgcolor is what SetFicMarkHTML recolours.
wxString UnitHtml(unsigned long id) {
  return wxString::Format("<table bgcolor=\"#FFFFFF\" width=100%%><tr><td>Story %lu</td></tr></table>",
                          id);
}

// The mark word decides which pages show the unit, and the ID names the story in its URL, name and
// HTML.
vxResultUnit* Unit(unsigned long id, uint32_t marks) {
  return new vxResultUnit(marks, wxString::Format("https://example.net/s/%lu", id),
                          wxString::Format("Story %lu", id), UnitHtml(id), id);
}

// A page of units: {id, marks} pairs.
vxResultUnitVectorPtr Page(std::initializer_list<std::pair<unsigned long, uint32_t>> units) {
  // The vector holds raw pointers, which the index frees once given the page, as
  // RefusedPagesAreFreed counts.
  vxResultUnitVectorPtr v(new vxResultUnitVector);
  for (const auto& u : units) v->push_back(Unit(u.first, u.second));
  return v;
}

// A row as a short tag: "H:<header line>" or the story id and position.
std::string Row(const vxDisplayIndexGroup& index, unsigned long rcat, unsigned long row) {
  wxString html = index.GetHTML(rcat, row);
  // Result rows start with the '<font size=-2>[[n]]</font>' position tag, so anything else is
  // taken as a header.
  if (!html.StartsWith("<font")) return "H:" + html.utf8_string();
  int at = html.Find("Story ");
  // Mid(at + 6) skips 'Story ' and reads the ID up to the next tag.
  return html.Mid(at + 6).BeforeFirst('<').utf8_string();
}

std::vector<std::string> Rows(const vxDisplayIndexGroup& index, unsigned long rcat) {
  std::vector<std::string> out;
  for (unsigned long n = 0; n < index.GetRowCount(rcat); ++n) out.push_back(Row(index, rcat, n));
  return out;
}

// Mark bits for pages 0, 1 and 2.
const uint32_t C0 = 1u << 0, C1 = 1u << 1, C2 = 1u << 2;

TEST(DisplayIndex, HeaderModeRowsAreGroupedPerBlockInOrder) {
  vxDisplayIndex_Basic index(true, 3, he_BLOCKS);
  ASSERT_TRUE(index.AppendCategory("A", "A: "));
  ASSERT_TRUE(index.AppendResults(Page({{1, C0}, {2, C0}, {3, C0 | C2}}), 25));
  ASSERT_TRUE(index.AppendCategory("B", "B: "));
  ASSERT_TRUE(index.AppendResults(Page({{4, C0}, {5, 0}, {6, C0}}), 25));

  const std::string ah = "H:A: ", bh = "H:B: ";
  // Page 0 shows units with bit 0: A's 1, 2 and 3 and B's 4 and 6. Each header counts its block's
  // units on that page against the items parsed, 3 of 25 = 12.00%.
  EXPECT_EQ(Rows(index, 0),
            (std::vector<std::string>{ah + "3 items out of 25 (12.00%) found", "1", "2", "3",
                                      bh + "2 items out of 25 (8.00%) found", "4", "6"}));
  // Only A has a result in category 2, only B one without marks.
  EXPECT_EQ(Rows(index, 2),
            (std::vector<std::string>{ah + "1 items out of 25 (4.00%) found", "3"}));
  // Page 32 holds units without marks, here only 5.
  EXPECT_EQ(Rows(index, 32),
            (std::vector<std::string>{bh + "1 items out of 25 (4.00%) found", "5"}));
  // No unit has bit 1, so with block headers page 1 has no rows at all.
  EXPECT_EQ(index.GetRowCount(1), 0u);
  // The last event added B's header and its two rows to page 0.
  EXPECT_EQ(index.GetNewcount(0), 3u);
  // Newcount is the rows the last append added to a page; page 2 got none from B.
  EXPECT_EQ(index.GetNewcount(2), 0u);
}

TEST(DisplayIndex, AlwaysModeShowsEveryBlockOnEveryPage) {
  vxDisplayIndex_Basic index(true, 2, he_ALWAYS);
  ASSERT_TRUE(index.AppendCategory("A", "A: "));
  // Before any page the header counts nothing.
  EXPECT_EQ(Rows(index, 1), (std::vector<std::string>{"H:A: 0 items out of 0 (0.00%) found"}));
  ASSERT_TRUE(index.ItemsProcessed(10));
  ASSERT_TRUE(index.AppendCategory("B", "B: "));
  ASSERT_TRUE(index.AppendResults(Page({{1, C0}, {2, 0}}), 4));
  const std::vector<std::string> a_and_b_headers{"H:A: 0 items out of 10 (0.00%) found",
                                                 "H:B: 0 items out of 4 (0.00%) found"};
  // In this mode every block's header shows on every page even without rows, and
  // ItemsProcessed(10) counts A's items without results.
  EXPECT_EQ(Rows(index, 1), a_and_b_headers);
  EXPECT_EQ(Rows(index, 0), (std::vector<std::string>{"H:A: 0 items out of 10 (0.00%) found",
                                                      "H:B: 1 items out of 4 (25.00%) found", "1"}));
  EXPECT_EQ(Rows(index, 32), (std::vector<std::string>{"H:A: 0 items out of 10 (0.00%) found",
                                                       "H:B: 1 items out of 4 (25.00%) found", "2"}));
}

TEST(DisplayIndex, NoHeaderModeShowsOnlyResults) {
  // Without headers the rows are the results alone, and the last append added one row.
  vxDisplayIndex_Basic index(false, 1, he_NONE);
  index.AppendCategory("only", "");
  index.AppendResults(Page({{1, C0}, {2, C0}}), 2);
  index.AppendResults(Page({{3, C0}}), 1);
  EXPECT_EQ(Rows(index, 0), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(index.GetNewcount(0), 1u);
}

TEST(DisplayIndex, HeaderLinesCountEveryParsedItem) {
  struct Case {
    unsigned long survivors;
    std::vector<unsigned long> pages;  // item totals; survivors go with the first
    const char* line;
  } cases[] = {
      {3, {25, 25}, "3 items out of 50 (6.00%) found"},
      {1, {3}, "1 items out of 3 (33.33%) found"},
      {2, {3}, "2 items out of 3 (66.67%) found"},
      {7, {7}, "7 items out of 7 (100.00%) found"},
      {1, {200000}, "1 items out of 200000 (0.00%) found"},
      {1, {20000}, "1 items out of 20000 (0.01%) found"},
  };
  // Items of several pages add up: 25 + 25 = 50, so 3 survivors give 6.00%. 1 of 200000 is
  // 0.0005%, which rounds to 0.00%, while 1 of 20000 gives 0.01%.
  for (const Case& c : cases) {
    vxDisplayIndex_Basic index(false, 1, he_BLOCKS);
    index.AppendCategory("x", "<b>X</b> ");
    vxResultUnitVectorPtr page(new vxResultUnitVector);
    for (unsigned long i = 0; i < c.survivors; ++i) page->push_back(Unit(i, C0));
    index.AppendResults(std::move(page), c.pages[0]);
    for (size_t p = 1; p < c.pages.size(); ++p) index.ItemsProcessed(c.pages[p]);
    EXPECT_EQ(index.GetHTML(0, 0), wxString("<b>X</b> ") + c.line) << c.line;
  }
}

TEST(DisplayIndex, ResultRowsCarryTheirPositionInTheBlock) {
  vxDisplayIndex_Basic index(false, 2, he_BLOCKS);
  index.AppendCategory("a", "");
  // Positions count in the whole block, not the page: unit 11 is item 1 on page 1, though it is
  // that page's only row.
  index.AppendResults(Page({{10, C0}, {11, C1}, {12, C0}}), 3);
  // Unit 12 is the block's item 2.
  EXPECT_EQ(index.GetHTML(0, 2), "<font size=-2>[[2]]</font> " + UnitHtml(12));
  EXPECT_EQ(index.GetHTML(1, 1), "<font size=-2>[[1]]</font> " + UnitHtml(11));
  EXPECT_EQ(index.GetUrl(0, 1), "https://example.net/s/10");
  // A header row has no URL.
  EXPECT_EQ(index.GetUrl(0, 0), "");
}

TEST(DisplayIndex, ReverseLookupGivesResultListAndItem) {
  vxDisplayIndex_Basic index(false, 1, he_BLOCKS);
  index.AppendCategory("first", "");
  index.AppendResults(Page({{1, C0}, {2, 0}, {3, C0}}), 3);
  // The second category's first page failed: header only, no result list.
  index.AppendCategory("failed", "");
  index.AppendCategory("third", "");
  index.AppendResults(Page({{4, C0}}), 1);

  // Header rows give item -1. Items are block positions, so unit 3 is 2 though unit 2 is not on
  // page 0. The failed category has no list, so the third's list is 1.
  struct Case {
    unsigned long row;
    unsigned long block;
    int item;
  } cases[] = {{0, 0, -1}, {1, 0, 0}, {2, 0, 2}, {3, 1, -1}, {4, 1, 0}};
  for (const Case& c : cases) {
    unsigned long block = 99;
    int item = 99;
    ASSERT_TRUE(index.ReverseLookup(0, c.row, block, item));
    EXPECT_EQ(block, c.block) << "row " << c.row;
    EXPECT_EQ(item, c.item) << "row " << c.row;
  }
}

TEST(DisplayIndex, CategoryWithCountedPagesOnlyStillHasAList) {
  // A page where nothing was kept, or that held no items at all, still
  // gives its category a result list: the next block's list is the second.
  for (unsigned long parsed : {25ul, 0ul}) {
    vxDisplayIndex_Basic index(false, 1, he_BLOCKS);
    index.AppendCategory("nothing kept", "");
    // A counted page, even one of 0 items, gives the first block a list.
    index.ItemsProcessed(parsed);
    index.AppendCategory("kept", "");
    index.AppendResults(Page({{1, C0}}), 25);
    unsigned long block = 99;
    int item = 99;
    ASSERT_TRUE(index.ReverseLookup(0, 1, block, item)) << parsed;
    EXPECT_EQ(block, 1u) << parsed;
    EXPECT_EQ(item, 0) << parsed;
  }
}

TEST(DisplayIndex, MarkRecoloursEveryPageShowingTheUnit) {
  vxDisplayIndex_Basic index(true, 3, he_BLOCKS);
  index.AppendCategory("a", "");
  index.AppendResults(Page({{1, C0}, {2, C0 | C2}}), 2);
  // Marking story 2 through row 2 of page 0 recolours it on page 2 too, where it is row 1, while
  // story 1 stays white.
  ASSERT_TRUE(index.SetFicMarkHTML(0, 2, vxfm_IGNORE));
  EXPECT_NE(index.GetHTML(2, 1).Find("bgcolor=\"#FFE0E0\""), wxNOT_FOUND);
  EXPECT_NE(index.GetHTML(0, 2).Find("bgcolor=\"#FFE0E0\""), wxNOT_FOUND);
  EXPECT_NE(index.GetHTML(0, 1).Find("bgcolor=\"#FFFFFF\""), wxNOT_FOUND);
  // The mark can be cleared from either page showing the unit.
  ASSERT_TRUE(index.SetFicMarkHTML(2, 1, vxfm_NONE));
  EXPECT_NE(index.GetHTML(0, 2).Find("bgcolor=\"#FFFFFF\""), wxNOT_FOUND);
  // A header row has no story behind it.
  wxString header = index.GetHTML(0, 0);
  EXPECT_FALSE(index.SetFicMarkHTML(0, 0, vxfm_READ));
  EXPECT_EQ(index.GetHTML(0, 0), header);
}

// A unit that counts its own end.
class CountedUnit : public vxResultUnit {
 public:
  // Counts destructor calls into the caller's int, so the test sees when pages are freed.
  CountedUnit(unsigned long id, int& freed) : vxResultUnit(C0, "u", "n", "h", id), freed_(freed) {}
  ~CountedUnit() override { ++freed_; }

 private:
  int& freed_;
};

vxResultUnitVectorPtr CountedPage(int& freed) {
  vxResultUnitVectorPtr page(new vxResultUnitVector);
  page->push_back(new CountedUnit(1, freed));
  page->push_back(new CountedUnit(2, freed));
  return page;
}

// A page the index refuses (no block to hold it, an empty page, no insert
// mode) is freed with its units, not leaked.
TEST(DisplayIndex, RefusedPagesAreFreed) {
  vxtest::AssertCatcher catcher;  // each refusal is a programming error too
  int freed = 0;
  {
    vxDisplayIndex_Basic index(false, 1, he_BLOCKS);
    EXPECT_FALSE(index.AppendResults(CountedPage(freed), 2));  // no category yet
    EXPECT_EQ(freed, 2);
    index.AppendCategory("a", "");
    // An empty page is refused as well.
    EXPECT_FALSE(index.AppendResults(vxResultUnitVectorPtr(new vxResultUnitVector), 2));
    EXPECT_TRUE(index.AppendResults(CountedPage(freed), 2));
    EXPECT_EQ(freed, 2);
  }
  EXPECT_EQ(freed, 4);  // the kept page goes with the index
  vxFFNSCategory cat;
  vxDisplayIndex_FFN ffn(false, 1);
  ffn.AppendCategory(MakeCategoryRef(nullptr, &cat), "A ");
  EXPECT_FALSE(ffn.InsertResults(CountedPage(freed), 2));  // not in insert mode
  EXPECT_EQ(freed, 6);
  // Three refusals were reported: no block, an empty page, and an insert outside insert mode.
  EXPECT_EQ(catcher.Messages().size(), 3u);
}

// FFN categories for the insert tests; only their identity matters.
class FFNIndexTest : public ::testing::Test {
 protected:
  // InsertCategory matches categories by address against existing blocks.
  vxFFNSCategory cat_a, cat_b, cat_c;
};

TEST_F(FFNIndexTest, InsertModePutsNewResultsAheadAndShiftsLaterBlocks) {
  vxDisplayIndex_FFN index(false, 1);
  index.AppendCategory(MakeCategoryRef(nullptr, &cat_a), "A ");
  index.AppendResults(Page({{1, C0}, {2, C0}}), 25);
  index.AppendCategory(MakeCategoryRef(nullptr, &cat_c), "C ");
  index.AppendResults(Page({{5, C0}}), 25);
  EXPECT_EQ(index.SetInsertMode(true), -1);

  // Inserting A again steps onto the existing A block rather than adding one.
  ASSERT_TRUE(index.InsertCategory(MakeCategoryRef(nullptr, &cat_a), "A "));
  ASSERT_TRUE(index.InsertResults(Page({{8, C0}}), 25));
  ASSERT_TRUE(index.InsertResults(Page({{9, C0}}), 25));
  // Each insert added one row to page 0.
  EXPECT_EQ(index.GetNewcount(0), 1u);
  // A new category between A and C gets its own block and header row.
  ASSERT_TRUE(index.InsertCategory(MakeCategoryRef(nullptr, &cat_b), "B "));
  ASSERT_TRUE(index.InsertResults(Page({{7, C0}}), 4));
  // B's header and its row make 2.
  EXPECT_EQ(index.GetNewcount(0), 2u);

  std::vector<std::string> rows = Rows(index, 0);
  // A's 4 units over 25 × 3 = 75 items give 5.33%.
  ASSERT_EQ(rows.size(), 9u);
  // A's header counts the stories put ahead of its old ones, and the items
  // of their pages.
  EXPECT_EQ(rows[0], "H:A 4 items out of 75 (5.33%) found");
  // New results go ahead of the old ones in arrival order: 8, 9, then 1, 2.
  EXPECT_EQ(std::vector<std::string>(rows.begin() + 1, rows.end()),
            (std::vector<std::string>{"8", "9", "1", "2", "H:B 1 items out of 4 (25.00%) found",
                                      "7", "H:C 1 items out of 25 (4.00%) found", "5"}));
  // Inserted units take positions from 0, so story 8 is item 0 and the old ones move on.
  EXPECT_EQ(index.GetHTML(0, 1), "<font size=-2>[[0]]</font> " + UnitHtml(8));
  // The inserted block sits between the others; C's list index moved on.
  unsigned long block;
  int item;
  // Row 5 is B's header with list 1, row 8 is story 5 in C's list 2, and row 4 is story 2, now A's
  // item 3.
  index.ReverseLookup(0, 5, block, item);
  EXPECT_EQ(block, 1u);
  index.ReverseLookup(0, 8, block, item);
  EXPECT_EQ(block, 2u);
  EXPECT_EQ(item, 0);
  index.ReverseLookup(0, 4, block, item);
  EXPECT_EQ(block, 0u);
  EXPECT_EQ(item, 3);
}

TEST_F(FFNIndexTest, BlocksAppendedAfterAnInsertCountItsList) {
  vxDisplayIndex_FFN index(false, 1);
  vxFFNSCategory cat_d, cat_e;
  index.AppendCategory(MakeCategoryRef(nullptr, &cat_a), "A ");
  index.AppendResults(Page({{1, C0}}), 5);
  index.AppendCategory(MakeCategoryRef(nullptr, &cat_c), "C ");
  index.AppendResults(Page({{3, C0}}), 5);
  index.SetInsertMode(true);
  ASSERT_TRUE(index.InsertCategory(MakeCategoryRef(nullptr, &cat_a), "A "));
  ASSERT_TRUE(index.InsertCategory(MakeCategoryRef(nullptr, &cat_b), "B "));
  ASSERT_TRUE(index.InsertResults(Page({{2, C0}}), 5));
  index.SetInsertMode(false);
  // D has a counted page only, E results: lists 3 and 4.
  index.AppendCategory(MakeCategoryRef(nullptr, &cat_d), "D ");
  // D has only a counted page, so it shows no rows but still takes list 3, and E's list is 4.
  ASSERT_TRUE(index.ItemsProcessed(5));
  index.AppendCategory(MakeCategoryRef(nullptr, &cat_e), "E ");
  ASSERT_TRUE(index.AppendResults(Page({{5, C0}}), 5));
  EXPECT_EQ(Rows(index, 0), (std::vector<std::string>{"H:A 1 items out of 5 (20.00%) found", "1",
                                                      "H:B 1 items out of 5 (20.00%) found", "2",
                                                      "H:C 1 items out of 5 (20.00%) found", "3",
                                                      "H:E 1 items out of 5 (20.00%) found", "5"}));
  // Row 7 is story 5 in E, list 4, past D's list 3, which has no rows.
  struct Case {
    unsigned long row, block;
  } cases[] = {{1, 0}, {3, 1}, {5, 2}, {7, 4}};
  for (const Case& c : cases) {
    unsigned long block = 99;
    int item = 99;
    ASSERT_TRUE(index.ReverseLookup(0, c.row, block, item));
    EXPECT_EQ(block, c.block) << "row " << c.row;
    EXPECT_EQ(item, 0) << "row " << c.row;
  }
}

TEST_F(FFNIndexTest, NewBlockTakesLaterPagesAheadOfItsFirst) {
  vxDisplayIndex_FFN index(false, 1);
  index.AppendCategory(MakeCategoryRef(nullptr, &cat_a), "A ");
  index.AppendResults(Page({{1, C0}}), 10);
  index.SetInsertMode(true);
  ASSERT_TRUE(index.InsertCategory(MakeCategoryRef(nullptr, &cat_a), "A "));
  ASSERT_TRUE(index.InsertCategory(MakeCategoryRef(nullptr, &cat_b), "B "));
  // B becomes a block at once, before any results arrive.
  EXPECT_EQ(index.BlockCount(), 2u);
  // The first page of a block without old results is appended; the later
  // ones go in front of it, in arrival order, each counted in its header.
  ASSERT_TRUE(index.InsertResults(Page({{2, C0}}), 10));
  ASSERT_TRUE(index.InsertResults(Page({{3, C0}}), 10));
  ASSERT_TRUE(index.InsertResults(Page({{4, C0}}), 10));
  // Each later page added one row.
  EXPECT_EQ(index.GetNewcount(0), 1u);
  EXPECT_EQ(Rows(index, 0),
            (std::vector<std::string>{"H:A 1 items out of 10 (10.00%) found", "1",
                                      "H:B 3 items out of 30 (10.00%) found", "3", "4", "2"}));
  // Story 3, put in front, is item 0.
  EXPECT_EQ(index.GetHTML(0, 3), "<font size=-2>[[0]]</font> " + UnitHtml(3));
  // A page without survivors adds its items.
  ASSERT_TRUE(index.ItemsProcessed(10));
  // 40 items now, so 3 of 40 = 7.50%.
  EXPECT_EQ(Row(index, 0, 2), "H:B 3 items out of 40 (7.50%) found");
}

TEST_F(FFNIndexTest, UpdateFicReplacesStoredResultsInOrder) {
  vxDisplayIndex_FFN index(false, 1);
  index.AppendCategory(MakeCategoryRef(nullptr, &cat_a), "A ");
  index.AppendResults(Page({{1, C0}, {2, C0}, {3, C0}}), 3);
  index.AppendCategory(MakeCategoryRef(nullptr, &cat_b), "B ");
  index.AppendResults(Page({{4, C0}}), 1);
  index.SetInsertMode(true);
  // A category not in the index is refused. Selecting A sends the following UpdateFic calls to its
  // stored units, matched by ID.
  EXPECT_FALSE(index.NextUpdateCat(&cat_c));
  ASSERT_TRUE(index.NextUpdateCat(&cat_a));

  auto updated = [](unsigned long id) {
    // Same ID with new HTML, so the replacement shows in the row of the stored unit.
    return new vxResultUnit(C0, "u", "n", "<p bgcolor=\"#FFFFFF\">new " + SInt2Str(id) + "</p>", id);
  };
  ASSERT_TRUE(index.UpdateFic(updated(1)));
  ASSERT_TRUE(index.UpdateFic(updated(3)));
  EXPECT_EQ(index.GetHTML(0, 1), "<font size=-2>[[0]]</font> <p bgcolor=\"#FFFFFF\">new 1</p>");
  EXPECT_EQ(index.GetHTML(0, 2), "<font size=-2>[[1]]</font> " + UnitHtml(2));
  EXPECT_EQ(index.GetHTML(0, 3), "<font size=-2>[[2]]</font> <p bgcolor=\"#FFFFFF\">new 3</p>");
  // A story reported out of order still replaces its own row.
  ASSERT_TRUE(index.UpdateFic(updated(2)));
  EXPECT_EQ(index.GetHTML(0, 2), "<font size=-2>[[1]]</font> <p bgcolor=\"#FFFFFF\">new 2</p>");
  // One that is not stored changes nothing.
  EXPECT_FALSE(index.UpdateFic(updated(4)));
  // Once B is selected, story 4 is found.
  ASSERT_TRUE(index.NextUpdateCat(&cat_b));
  ASSERT_TRUE(index.UpdateFic(updated(4)));
  EXPECT_EQ(index.GetHTML(0, 5), "<font size=-2>[[0]]</font> <p bgcolor=\"#FFFFFF\">new 4</p>");
}

TEST_F(FFNIndexTest, EmptyCategoriesGetHeaderLinesAndListsButNoRows) {
  vxDisplayIndex_FFN index(true, 1);
  index.AppendCategory(MakeCategoryRef(nullptr, &cat_a), "A ");
  index.AppendResults(Page({{1, C0}}), 25);
  vxBulk_EmptyCatInfo bundle;
  ASSERT_TRUE(bundle.AddCat(MakeCategoryRef(nullptr, &cat_b), "B ", 40));
  ASSERT_TRUE(bundle.AddCat(MakeCategoryRef(nullptr, &cat_c), "C ", 0));
  ASSERT_TRUE(index.AppendEmptCategories(&bundle));
  // The bundle's categories become blocks but add no rows: page 0 still has only A's header and
  // story 1.
  EXPECT_EQ(index.BlockCount(), 3u);
  EXPECT_EQ(index.GetRowCount(0), 2u);
  // Page 32 is empty, since story 1 is marked.
  EXPECT_EQ(index.GetRowCount(32), 0u);
  vxFFNSCategory later;
  index.AppendCategory(MakeCategoryRef(nullptr, &later), "L ");
  index.AppendResults(Page({{9, 0}}), 5);
  EXPECT_EQ(Rows(index, 32), (std::vector<std::string>{"H:L 1 items out of 5 (20.00%) found", "9"}));
  unsigned long block;
  int item;
  // The later block's list is 3: A has 0, then B and C have 1 and 2 from the bundle, C even with 0
  // items.
  ASSERT_TRUE(index.ReverseLookup(32, 1, block, item));
  EXPECT_EQ(block, 3u);
  EXPECT_EQ(item, 0);
}

}  // namespace

namespace {

// A plain model of the FFN index for the test below: blocks in display
// order with their stories in block order.
struct RefBlock {
  // Category address, so InsertCategory can step back onto this block.
  const vxFFNSCategory* cat;
  std::string name;
  bool haslist = false;
  std::vector<std::pair<unsigned long, uint32_t>> units;
  // Where the next inserted page goes: after the units this run already put ahead of the old ones.
  size_t ipos = 0;
};

// Mirrors the page rule: page 32 holds units without marks, pages 0 to 31 those with that bit.
bool OnPage(uint32_t marks, unsigned long rcat) { return rcat == 32 ? marks == 0 : (marks >> rcat) & 1u; }

}  // namespace

// Saved blocks appended, then an update run stepping through them and
// putting new categories in between, then appends again: every page's
// rows, and each row's block list and item, are those a plain list of
// blocks gives.
TEST(DisplayIndexInsert, RowsAndListsMatchAPlainModel) {
  // Twelve fixed seeds make each failure repeatable.
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    auto pick = [&rng](unsigned n) { return unsigned(rng() % n); };
    std::vector<std::unique_ptr<vxFFNSCategory>> cats;
    auto newcat = [&]() {
      cats.push_back(std::make_unique<vxFFNSCategory>());
      return cats.back().get();
    };
    vxDisplayIndex_FFN index(true, 2);
    std::vector<RefBlock> ref;
    // The block the run is on, -1 before the first.
    int cursor = -1;
    unsigned long nextid = 1;
    const uint32_t markset[] = {0, C0, C1, C0 | C1};
    auto page = [&](std::vector<std::pair<unsigned long, uint32_t>>& units) {
      vxResultUnitVectorPtr v(new vxResultUnitVector);
      units.clear();
      // Each page has 1 to 3 units with rising IDs and marks from markset.
      for (unsigned i = 0, n = 1 + pick(3); i < n; ++i) {
        units.emplace_back(nextid, markset[pick(4)]);
        v->push_back(Unit(nextid++, units.back().second));
      }
      return v;
    };
    auto append = [&](unsigned count) {
      for (unsigned b = 0; b < count; ++b) {
        const vxFFNSCategory* cat = newcat();
        const std::string name = "B" + std::to_string(cats.size());
        // One block in six is an empty category from a bundle, with a list but no units.
        if (pick(6) == 0) {
          vxBulk_EmptyCatInfo bundle;
          ASSERT_TRUE(bundle.AddCat(MakeCategoryRef(nullptr, cat), name + " ", 10));
          ASSERT_TRUE(index.AppendEmptCategories(&bundle));
          ref.push_back({cat, name, true, {}, 0});
          cursor = int(ref.size()) - 1;
          continue;
        }
        ASSERT_TRUE(index.AppendCategory(MakeCategoryRef(nullptr, cat), name + " "));
        ref.push_back(RefBlock{cat, name, false, {}, 0});
        cursor = int(ref.size()) - 1;
        const unsigned what = pick(4);  // 0: header only, 1: counted page, else results
        if (what == 1) {
          ASSERT_TRUE(index.ItemsProcessed(5));
          ref.back().haslist = true;
        }
        // what 2 gives one page, 3 gives two.
        for (unsigned p = 0; what >= 2 && p < what - 1; ++p) {
          std::vector<std::pair<unsigned long, uint32_t>> units;
          ASSERT_TRUE(index.AppendResults(page(units), 10));
          ref.back().haslist = true;
          ref.back().units.insert(ref.back().units.end(), units.begin(), units.end());
        }
      }
    };
    append(30);
    index.SetInsertMode(true);
    // The update run starts before the first block.
    cursor = -1;
    // The run ends after three blocks have been added past the last one.
    for (int endadds = 0; endadds < 3;) {
      const bool atend = cursor + 1 == int(ref.size());
      if (atend) ++endadds;
      // Half the time the run steps onto the next block; otherwise a new category goes in ahead of
      // it.
      const bool same = !atend && pick(2) == 0;
      const vxFFNSCategory* cat = same ? ref[size_t(cursor + 1)].cat : newcat();
      const std::string name = "B" + std::to_string(cats.size());
      ASSERT_TRUE(index.InsertCategory(MakeCategoryRef(nullptr, cat), name + " "));
      if (atend) {
        ref.push_back(RefBlock{cat, name, false, {}, 0});
        cursor = int(ref.size()) - 1;
      } else {
        ++cursor;
        // A new block takes the cursor's place, ahead of the block that came next.
        if (!same) ref.insert(ref.begin() + cursor, RefBlock{cat, name, false, {}, 0});
      }
      RefBlock& block = ref[size_t(cursor)];
      for (unsigned p = 0, pages = pick(3); p < pages; ++p) {
        if (pick(4) == 0) {
          ASSERT_TRUE(index.ItemsProcessed(5));
          block.haslist = true;
          continue;
        }
        std::vector<std::pair<unsigned long, uint32_t>> units;
        ASSERT_TRUE(index.InsertResults(page(units), 10));
        block.haslist = true;
        // A block with no units yet takes the page at its end. Otherwise the page goes ahead of
        // the old units, after this run's earlier inserts, so a new block's first page ends up
        // last.
        if (block.units.size() == block.ipos) {
          block.units.insert(block.units.end(), units.begin(), units.end());
        } else {
          block.units.insert(block.units.begin() + long(block.ipos), units.begin(), units.end());
          block.ipos += units.size();
        }
      }
    }
    index.SetInsertMode(false);
    append(5);

    ASSERT_EQ(index.BlockCount(), ref.size());
    // Mark pages 0 and 1 and the no-mark page 32.
    for (unsigned long rcat : {0ul, 1ul, 32ul}) {
      std::vector<std::string> want;
      std::vector<std::pair<unsigned long, int>> lookups;  // list index, item
      unsigned long lists = 0;
      for (const RefBlock& block : ref) {
        bool header = false;
        const auto shown = std::count_if(block.units.begin(), block.units.end(),
                                         [&](const auto& unit) { return OnPage(unit.second, rcat); });
        for (size_t u = 0; u < block.units.size(); ++u) {
          if (!OnPage(block.units[u].second, rcat)) continue;
          if (!header) {
            // The header tag is the block name and the count of its units on this page.
            want.push_back("H:" + block.name + ":" + std::to_string(shown));
            // A header maps to the block's list with item -1.
            lookups.emplace_back(lists, -1);
            header = true;
          }
          want.push_back(std::to_string(block.units[u].first));
          // The item is the position in the whole block, not on this page.
          lookups.emplace_back(lists, int(u));
        }
        // Blocks without a list do not move the list index on.
        if (block.haslist) ++lists;
      }
      ASSERT_EQ(index.GetRowCount(rcat), want.size()) << rcat;
      for (unsigned long row = 0; row < want.size(); ++row) {
        const wxString html = index.GetHTML(rcat, row);
        // Header HTML is '<name> <count> items ...', so the name is before the first space and the
        // count follows it.
        const std::string tag =
            html.StartsWith("<font")
                ? Row(index, rcat, row)
                : "H:" + html.BeforeFirst(' ').utf8_string() + ":" + html.AfterFirst(' ').BeforeFirst(' ').utf8_string();
        ASSERT_EQ(tag, want[row]) << "page " << rcat << " row " << row << " " << html.utf8_string();
        unsigned long block = 99;
        int item = 99;
        ASSERT_TRUE(index.ReverseLookup(rcat, row, block, item));
        EXPECT_EQ(block, lookups[row].first) << "page " << rcat << " row " << row;
        EXPECT_EQ(item, lookups[row].second) << "page " << rcat << " row " << row;
      }
    }
  }
}

// The hole moves where the inserts go; indexes read through it.
TEST(GapVector, InsertsAnywhereReadInOrder) {
  std::mt19937 rng(7);
  vxGapVector<int> gap;
  std::vector<int> plain;
  for (int step = 0; step < 2000; ++step) {
    // pos may equal the size, so inserts at the end are included.
    const size_t pos = rng() % (plain.size() + 1);
    const size_t n = 1 + rng() % 3;
    gap.Insert(pos, n, step);
    plain.insert(plain.begin() + long(pos), n, step);
    // Every 97th step also appends, mixing push_back with moves of the gap.
    if (step % 97 == 0) {
      gap.push_back(-step);
      plain.push_back(-step);
    }
  }
  ASSERT_EQ(gap.size(), plain.size());
  for (size_t i = 0; i < plain.size(); ++i) ASSERT_EQ(gap[i], plain[i]) << i;
}
