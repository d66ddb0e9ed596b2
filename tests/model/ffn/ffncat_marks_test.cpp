// A search's picks turned into the marks of its slot, and the indexer that
// walks the marked categories in download order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/ffncatpages.h"
#include "filters/simpleexpr.h"
#include "sites/ffn/ffncatholder.h"
#include "sites/ffn/ffncatindexer.h"
#include "sites/ffn/ffncatselect.h"

namespace {

// Walks the indexer for one slot and collects names in download order. It checks that LastCat is
// true on the final entry only, that GetCurCat is null once the walk ends, and that the walk
// visits exactly CountCats entries.
std::vector<std::string> Visit(vxFFN_CatHolder& holder, unsigned slot) {
  std::unique_ptr<vx_PC_Indexer> indexer(holder.GetIndexer(slot));
  const long total = indexer->CountCats();
  std::vector<std::string> names;
  while (indexer->NextIndex()) {
    names.push_back(indexer->GetCurCat()->GetName().ToStdString(wxConvUTF8));
    EXPECT_EQ(indexer->LastCat(), static_cast<long>(names.size()) == total);
  }
  EXPECT_EQ(indexer->GetCurCat(), nullptr);
  EXPECT_EQ(static_cast<long>(names.size()), total);
  return names;
}

// Every entry of the catalogue carrying mark `slot`, in catalogue order.
std::vector<std::string> Marked(const vxFFN_CatHolder& holder, unsigned slot) {
  // Builds the reference list straight from the marks: all plain sections first, then each
  // section's crossover lists. Visit must match this order.
  std::vector<std::string> names;
  auto scan = [&](const vxFFNCatCollection* coll) {
    for (unsigned i = 0; i < coll->GetCount(); ++i)
      if (coll->MarkAtIndex(i, slot)) names.push_back(coll->NameAtIndex(i).ToStdString(wxConvUTF8));
  };
  for (unsigned s = 0; s < FFN_SECCOUNT; ++s) scan(holder.GetSection(s));
  for (unsigned k = 0; k < FFN_SECCOUNT; ++k)
    for (const auto& list : holder.GetCrossVector(k)->lists) scan(list.get());
  return names;
}

// Slot 30 is filled by a neighbour picker before each test. TearDown compares it again, so any
// test that clears or overwrites another slot's marks fails.
class FFNCatMarks : public ::testing::Test {
 protected:
  // Slot 30 belongs to another search throughout; no test may touch it.
  void SetUp() override {
    holder = ffncattest::BuildCatalogue();
    neighbour.AddSection("tv", true);
    neighbour.AddCrossoverGroup("Books", "Harry Potter", true);
    holder->ApplyCatPicker(&neighbour, 30);
    neighbour_marks = Marked(*holder, 30);
    // The four marks are "Alpha tv" and "Zeta tv" from the tv section, plus the two entries of the
    // Books/Harry Potter crossover list.
    ASSERT_EQ(neighbour_marks.size(), 4u);
  }
  void TearDown() override { EXPECT_EQ(Marked(*holder, 30), neighbour_marks); }

  std::unique_ptr<vxFFN_CatHolder> holder;
  vxFFN_CatP_SelCat neighbour;
  std::vector<std::string> neighbour_marks;
};

using Names = std::vector<std::string>;

// ApplyCatPicker returns the number of entries it marked: 7, the whole anime section. Names come
// sorted, and names equal but for case get display suffixes ("Naruto [1]" before "naruto [2]").
TEST_F(FFNCatMarks, WholeSectionInSortedOrder) {
  vxFFN_CatP_SelCat sel;
  sel.AddSection("anime", true);
  EXPECT_EQ(holder->ApplyCatPicker(&sel, 5), 7u);
  const Names anime = {"Bleach", "Cowboy Bebop", "Kino's Journey", "Naruto [1]", "naruto [2]", "Say \"Hi\" Club",
                       "Weiß Kreuz // Glühen"};
  EXPECT_EQ(Visit(*holder, 5), anime);
  EXPECT_EQ(Marked(*holder, 5), anime);
  EXPECT_TRUE(holder->Marks().IsMarked(5));
  EXPECT_TRUE(Marked(*holder, 4).empty());
}

// Unknown groups and names are ignored without error. A "*" in the group or category position
// widens the pick to a whole crossover section or a whole list. A pair reachable from both of its
// listings is marked once.
TEST_F(FFNCatMarks, PicksByName) {
  struct Case {
    const char* what;
    std::vector<std::vector<std::string>> picks;  // {crossover, group, category}
    Names expected;
  } cases[] = {
      {"categories", {{"", "anime", "naruto [2]"}, {"", "tv", "Zeta tv"}, {"", "tv", "Nope"}, {"", "nowhere", "x"}},
       {"naruto [2]", "Zeta tv"}},
      {"pair through both listings",
       {{"Anime/Manga", "Naruto [1]", "Naruto and Harry Potter Crossovers"},
        {"Books", "Harry Potter", "Harry Potter and Naruto Crossovers [1]"}},
       {"Naruto and Harry Potter Crossovers"}},
      {"whole crossover section",
       {{"Anime/Manga", "*", "*"}},
       {"Bleach and Naruto Crossovers", "Naruto and Harry Potter Crossovers",
        "Naruto and Say &quot;Hi&quot; Club Crossovers", "naruto and Harry Potter Crossovers"}},
      {"whole list", {{"Books", "Harry Potter", "*"}},
       // Names equal but for letter case are told apart for display.
       {"Harry Potter and Naruto Crossovers [1]", "Harry Potter and naruto Crossovers [2]"}},
      {"pair in any list of a crossover section",
       {{"Anime/Manga", "*", "Naruto and Bleach Crossovers"}, {"TV Shows", "Nobody", "*"}, {"Nowhere", "*", "*"}},
       {"Naruto and Bleach Crossovers"}},
  };
  // Every case reuses slot 9, so each ApplyCatPicker must first clear that slot's earlier marks.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vxFFN_CatP_SelCat sel;
    for (const auto& p : c.picks)
      sel.Append3(wxString::FromUTF8(p[0]), wxString::FromUTF8(p[1]), wxString::FromUTF8(p[2]));
    holder->ApplyCatPicker(&sel, 9);
    EXPECT_EQ(Visit(*holder, 9), c.expected);
    EXPECT_EQ(Marked(*holder, 9), c.expected);
  }
}

// Each case picks "Naruto [1]". The AND filter drops picks it does not match. The OR filter adds
// matching entries from the whole catalogue.
TEST_F(FFNCatMarks, AndDropsAndOrAdds) {
  struct Case {
    const char* what;
    const char* and_expr;
    const char* or_expr;
    Names expected;
  } cases[] = {
      {"AND removes the pick", "c;Bleach", "", {}},
      {"OR adds a category", "c;Bleach", "c;Cowboy", {"Cowboy Bebop"}},
      // An entry that fails AND but matches OR ends marked, and every pair
      // the OR expression matches is searched once.
      {"fails AND, matches OR",
       "c;Bleach",
       "c;Naruto",
       {"Naruto [1]", "Bleach and Naruto Crossovers", "Naruto and Harry Potter Crossovers",
        "Naruto and Say &quot;Hi&quot; Club Crossovers", "Only comic and Naruto Crossovers",
        "Only game and Naruto Crossovers", "Only misc and Naruto Crossovers", "Only movie and Naruto Crossovers", "Only play and Naruto Crossovers",
        "Only tv and Naruto Crossovers"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vxFFN_CatP_SelCat sel;
    sel.AddCategory("anime", "Naruto [1]", true);
    ASSERT_TRUE(sel.SetAndFilter(new vxSimpleExpr(c.and_expr)));
    ASSERT_TRUE(sel.SetOrFilter(new vxSimpleExpr(c.or_expr)));
    holder->ApplyCatPicker(&sel, 0);
    EXPECT_EQ(Visit(*holder, 0), c.expected);
    EXPECT_EQ(Marked(*holder, 0), c.expected);
  }
}

// The picked pair fails the AND filter under its Books/Harry Potter name. The OR filter matches
// the same pair under its anime name, so only that name is marked. The picks_only run first shows
// the pick alone marks the Books-side name.
TEST_F(FFNCatMarks, PairDroppedByAndUnderOneListingIsAddedByOrUnderTheOther) {
  vxFFN_CatP_SelCat sel;
  sel.AddCrossoverCategory("Books", "Harry Potter", "Harry Potter and Naruto Crossovers [1]", true);
  ASSERT_TRUE(sel.SetAndFilter(new vxSimpleExpr("~c;Harry Potter and Naruto")));
  ASSERT_TRUE(sel.SetOrFilter(new vxSimpleExpr("c;Naruto and Harry Potter")));
  vxFFN_CatP_SelCat picks_only;
  picks_only.AddCrossoverCategory("Books", "Harry Potter", "Harry Potter and Naruto Crossovers [1]", true);
  holder->ApplyCatPicker(&picks_only, 2);
  ASSERT_EQ(Visit(*holder, 2), Names{"Harry Potter and Naruto Crossovers [1]"});
  holder->ApplyCatPicker(&sel, 2);
  EXPECT_EQ(Visit(*holder, 2), Names{"Naruto and Harry Potter Crossovers"});
}

// Re-applying a picker to slot 3 replaces its marks and leaves slot 31 alone. Clearing slot 31
// also clears its IsMarked flag and leaves slot 3 alone.
TEST_F(FFNCatMarks, SlotsAreIndependentAndRestartsClearTheSlot) {
  vxFFN_CatP_SelCat big, small, other;
  big.AddSection("anime", true);
  big.AddCrossoverSection("Books", true);
  small.AddCategory("movie", "Star Wars", true);
  other.AddSection("tv", true);
  other.AddSection("play", true);
  holder->ApplyCatPicker(&big, 3);
  holder->ApplyCatPicker(&other, 31);
  const Names big_names = Marked(*holder, 3);
  // 9 = the anime section's 7 entries plus the 2 entries of the Books crossover section's single
  // list.
  EXPECT_EQ(big_names.size(), 7u + 2);
  EXPECT_EQ(Visit(*holder, 31), (Names{"Alpha play", "Zeta play", "Alpha tv", "Zeta tv"}));
  holder->ApplyCatPicker(&small, 3);
  EXPECT_EQ(Visit(*holder, 3), Names{"Star Wars"});
  EXPECT_EQ(Marked(*holder, 3), Names{"Star Wars"});
  EXPECT_EQ(Visit(*holder, 31), (Names{"Alpha play", "Zeta play", "Alpha tv", "Zeta tv"}));
  EXPECT_TRUE(holder->ClearMarks(31));
  EXPECT_TRUE(Marked(*holder, 31).empty());
  EXPECT_FALSE(holder->Marks().IsMarked(31));
  EXPECT_EQ(Visit(*holder, 3), Names{"Star Wars"});
}

// An unmarked slot gives a usable indexer that visits nothing. Slot 32 is out of range, and a
// holder with no catalogue loaded is unusable and counts 0.
TEST_F(FFNCatMarks, IndexerWithNothingMarkedOrUnusable) {
  std::unique_ptr<vx_PC_Indexer> indexer(holder->GetIndexer(7));
  EXPECT_TRUE(indexer->IsUsable());
  EXPECT_EQ(indexer->CountCats(), 0);
  EXPECT_FALSE(indexer->NextIndex());
  EXPECT_FALSE(indexer->LastCat());
  EXPECT_EQ(indexer->GetCurCat(), nullptr);
  vx_PC_Indexer bad_slot(holder.get(), 32);
  EXPECT_FALSE(bad_slot.IsUsable());
  EXPECT_FALSE(bad_slot.NextIndex());
  vxFFN_CatHolder empty;
  vx_PC_Indexer incomplete(&empty, 0);
  EXPECT_FALSE(incomplete.IsUsable());
  EXPECT_EQ(incomplete.CountCats(), 0);
}

}  // namespace
