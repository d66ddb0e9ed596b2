// Sorting, lookup, the many-names walk, cursors and the crossover pair set.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/arena.h"
#include "core/recordio.h"
#include "core/utils.h"
#include "support/ffncatpages.h"
#include "support/tempdir.h"
#include "sites/ffn/ffncatcoll.h"
#include "sites/ffn/ffncategory.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/asan_interface.h>
#endif

namespace {

// A section collection parsed from a page with these titles, in this order.
std::unique_ptr<vxFFNCatCollection> Section(const std::vector<std::string>& titles) {
  // Each title becomes an "/anime/<title>/" entry with a count of "1", laid out in the given
  // order. A failed parse is only reported, so the caller still gets the collection, possibly
  // empty.
  std::vector<ffncattest::PageEntry> entries;
  for (const std::string& t : titles) entries.push_back({"/anime/" + t + "/", t, "1"});
  auto coll = std::make_unique<vxFFNCatCollection>();
  EXPECT_TRUE(coll->SetFromPage(wxString::FromUTF8(ffncattest::SectionPage("Anime/Manga", false, entries))));
  return coll;
}

std::vector<std::string> Names(const vxFFNCatCollection& coll) {
  std::vector<std::string> names;
  // Names are read by index, so they show the collection's current order, including any " [n]"
  // suffixes added by SortByName.
  for (unsigned i = 0; i < coll.GetCount(); ++i) names.push_back(coll.NameAtIndex(i).ToStdString());
  return names;
}

TEST(FFNCatColl, SortByNameLowerCasesAndSuffixesEqualNames) {
  // Each case pairs the page order with the names expected after sorting.
  struct Case {
    std::vector<std::string> in, out;
  } cases[] = {
      {{"Naruto", "bleach", "naruto"}, {"bleach", "Naruto [1]", "naruto [2]"}},
      {{"X", "X", "X"}, {"X", "X [1]", "X [2]"}},
      {{"b", "C", "a"}, {"a", "b", "C"}},
      {{"Solo"}, {"Solo"}},
  };
  for (const Case& c : cases) {
    auto coll = Section(c.in);
    EXPECT_TRUE(coll->SortByName());
    EXPECT_EQ(Names(*coll), c.out);
  }
  auto coll = Section({"Naruto", "bleach", "naruto"});
  // NameCompare gives 0 when the first index sorts first, 1 when the second does, and 2 when the
  // names are equal but for case. Here "Naruto"/"bleach" gives 1, "Naruto"/"naruto" gives 2 and
  // "bleach"/"naruto" gives 0.
  EXPECT_EQ(coll->NameCompare(0, 1), 1);  // bleach comes before Naruto
  EXPECT_EQ(coll->NameCompare(0, 2), 2);
  EXPECT_EQ(coll->NameCompare(1, 2), 0);
  // A freshly parsed entry has no marks set, so mark 0 reads false.
  EXPECT_FALSE(coll->GetMarkByIndex(0, 0));
  coll->SortByName();
  // After sorting, lookups ignore case but need the full suffixed name. "NARUTO [1]" finds index
  // 1, while the bare "Naruto" no longer matches anything.
  EXPECT_EQ(coll->FindByName("naruto [2]"), 2);
  EXPECT_EQ(coll->FindByName("NARUTO [1]"), 1);
  EXPECT_EQ(coll->FindByName("Bleach"), 0);
  EXPECT_EQ(coll->FindByName("Naruto"), -1);
  // The site's label stays as the page gave it.
  EXPECT_EQ(coll->ItemByName("naruto [2]")->GetCatPart(true), "naruto");
}

// The order the sort has always given: a selection sort over the page order
// that swaps when a later name is less and suffixes names equal but for case.
std::vector<std::pair<std::string, std::string>> SelectionSorted(const vxFFNCatCollection& coll) {
  // Name and url travel as one pair, so a swap moves an entry's url with its name.
  std::vector<std::pair<wxString, wxString>> entries;
  for (unsigned i = 0; i < coll.GetCount(); ++i) entries.emplace_back(coll.NameAtIndex(i), coll.UrlAtIndex(i));
  for (size_t i = 0; i + 1 < entries.size(); ++i)
    for (size_t j = i + 1; j < entries.size(); ++j) {
      // Both names are lower-cased, so case alone never orders two names; it only makes them
      // twins.
      const int cmp = entries[j].first.Lower().compare(entries[i].first.Lower());
      if (cmp < 0) {
        // Take "X","X","X". At i=0, j=1, the names tie and become "X [1]" and "X [2]". At j=2,
        // plain "X" is less than "x [1]", so entries 0 and 2 swap. At i=1, "X [1]" is less than "X
        // [2]", so they swap again. The result is X, X [1], X [2], as in the table above.
        std::swap(entries[i], entries[j]);
      } else if (cmp == 0) {
        entries[i].first += " [1]";
        entries[j].first += " [2]";
      }
    }
  std::vector<std::pair<std::string, std::string>> out;
  // Converting to UTF-8 std::string lets gtest print mismatches and compare the "Ä" titles byte
  // for byte.
  for (const auto& e : entries) out.emplace_back(e.first.utf8_string(), e.second.utf8_string());
  return out;
}

// The output has the same form as SelectionSorted's, so the two can be compared with EXPECT_EQ.
std::vector<std::pair<std::string, std::string>> NamesAndUrls(const vxFFNCatCollection& coll) {
  std::vector<std::pair<std::string, std::string>> out;
  for (unsigned i = 0; i < coll.GetCount(); ++i)
    out.emplace_back(coll.NameAtIndex(i).utf8_string(), coll.UrlAtIndex(i).utf8_string());
  return out;
}

TEST(FFNCatColl, SortByNameKeepsTheOrderOfTheCataloguePages) {
  std::vector<ffncattest::PageEntry> shuffled;
  // 97 and 300 share no factor, so k visits each of 0..299 exactly once, in a scattered page
  // order.
  for (int i = 0; i < 300; ++i) {
    const int k = i * 97 % 300;
    // k/2 gives the same number to k=2m and k=2m+1, and k%3 picks "Title" or "title". Unless one
    // of the two takes the " Ä" ending (k%5==0), the pair compares equal once lower-cased and must
    // be suffixed.
    const std::string title = (k % 3 ? "Title " : "title ") + std::to_string(k / 2) + (k % 5 ? "" : " Ä");
    shuffled.push_back({"/book/" + std::to_string(k) + "/", title, "1"});
  }
  const wxString shuffled_page = wxString::FromUTF8(ffncattest::SectionPage("Books", false, shuffled));
  struct Case {
    const char* what;
    wxString page;
    bool crosslist;
  } cases[] = {
      {"section_anime", ffncattest::FixtureW("section_anime.html"), false},
      {"section_movie", ffncattest::FixtureW("section_movie.html"), false},
      {"crosssection_anime", ffncattest::FixtureW("crosssection_anime.html"), false},
      {"crosslist_naruto", ffncattest::FixtureW("crosslist_naruto.html"), true},
      {"shuffled, with case twins", shuffled_page, false},
  };
  // The crosslist case needs the holder its list belongs to. Entry 1 of the parsed anime crossover
  // section is passed to the two-argument SetFromPage.
  vxFFNCatCollection holders;
  ASSERT_TRUE(holders.SetFromPage(ffncattest::FixtureW("crosssection_anime.html")));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vxFFNCatCollection coll;
    ASSERT_TRUE(c.crosslist ? coll.SetFromPage(holders.ItemAtIndex(1), c.page) : coll.SetFromPage(c.page));
    // A single entry would give the sort nothing to compare.
    ASSERT_GT(coll.GetCount(), 1u);
    // The expected order is taken from the page order before SortByName rearranges the entries.
    const auto expected = SelectionSorted(coll);
    ASSERT_TRUE(coll.SortByName());
    EXPECT_EQ(NamesAndUrls(coll), expected);
  }
}

// Where the swaps gave two entries the same name, every name stays one of a kind.
TEST(FFNCatColl, SortByNameNumbersManyCaseTwinsApart) {
  // Four names are "x" once lower-cased.
  auto coll = Section({"x", "B", "X", "x", "a", "X"});
  ASSERT_TRUE(coll->SortByName());
  // The four "x" names end as one bare "x" and "[1]" to "[3]", so each is distinct and FindByName
  // can tell them apart.
  EXPECT_EQ(Names(*coll), (std::vector<std::string>{"a", "B", "x", "X [1]", "x [2]", "X [3]"}));
  EXPECT_EQ(coll->FindByName("x [2]"), 4);
}

// An empty collection answers -1 rather than failing.
TEST(FFNCatColl, FindByNameSmallCollections) {
  vxFFNCatCollection empty;
  EXPECT_EQ(empty.FindByName("x"), -1);
  auto one = Section({"Solo"});
  EXPECT_EQ(one->FindByName("Solo"), 0);
  // In this unsorted one-entry collection, a lookup that differs only in case is not found.
  EXPECT_EQ(one->FindByName("solo"), -1);
  EXPECT_EQ(one->ItemByName("Nope"), nullptr);
}

// SCountFinder only moves the cursor forward. It returns -1 when nothing matches, and 1 here on a
// match, which is also each entry's count as Section wrote it.
TEST(FFNCatColl, SCountFinderWalksAscendingNamesOnce) {
  auto coll = Section({"Ash", "Birch", "Elm"});
  coll->ResetIndex();
  EXPECT_EQ(coll->SCountFinder("Ash"), -1);  // cursor before the first entry
  coll->NextIndex();
  EXPECT_EQ(coll->SCountFinder("ash"), 1);
  // From Ash, the search moves the cursor ahead to Elm.
  EXPECT_EQ(coll->SCountFinder("Elm"), 1);
  coll->ResetIndex();
  coll->NextIndex();
  EXPECT_EQ(coll->SCountFinder("Elm"), 1);
  // With the cursor on Elm, Ash lies behind it and is never found.
  EXPECT_EQ(coll->SCountFinder("Ash"), -1);
  coll->ResetIndex();
  coll->NextIndex();
  // Cedar would fall between Birch and Elm, so the search stops at Elm. A later search for Elm
  // still succeeds.
  EXPECT_EQ(coll->SCountFinder("Cedar"), -1);  // not there; the cursor waits on Elm
  EXPECT_EQ(coll->SCountFinder("Elm"), 1);
}

TEST(FFNCatColl, CursorAndDeletion) {
  auto coll = Section({"A", "B", "C"});
  // Valid cursor indexes are 0 to GetCount()-1, so -1 and 3 are refused.
  EXPECT_FALSE(coll->ToIndex(-1));
  EXPECT_FALSE(coll->ToIndex(3));
  ASSERT_TRUE(coll->ToIndex(2));
  EXPECT_EQ(coll->CurrentSCount(), 1u);
  // Deleting the cursor's entry when it is last leaves the cursor on the entry before it.
  EXPECT_TRUE(coll->DeleteAtIndex(2));  // the cursor's entry, the last one
  EXPECT_EQ(coll->GetCount(), 2u);
  EXPECT_EQ(coll->CurrName(), "B");
  ASSERT_TRUE(coll->ToIndex(0));
  // Deleting the cursor's entry at the front leaves the cursor on the entry that moved into its
  // place.
  EXPECT_TRUE(coll->DeleteAtIndex(0));
  EXPECT_EQ(coll->CurrName(), "B");
  EXPECT_FALSE(coll->DeleteAtIndex(5));
  EXPECT_FALSE(coll->NextIndex());
  EXPECT_FALSE(coll->NextIndex());
  // After two failed NextIndex calls, one BackIndex returns to B. Repeated failures at the end do
  // not push the cursor further out.
  EXPECT_TRUE(coll->BackIndex());
  EXPECT_EQ(coll->CurrName(), "B");
  // GetNameList hands back a new array owned by the caller. An empty collection gives nullptr, as
  // the last check shows.
  std::unique_ptr<wxArrayString> names(coll->GetNameList());
  ASSERT_TRUE(names);
  EXPECT_EQ(names->size(), 1u);
  std::unique_ptr<wxArrayString> types(coll->GetTypeList());
  EXPECT_EQ((*types)[0], "FFNSCategory");
  coll->EmptyCollection();
  EXPECT_EQ(coll->GetNameList(), nullptr);
}

#ifdef __SANITIZE_ADDRESS__
// An entry read into the catalogue's store leaves its room there when it is
// removed: the sanitizer run sees a use of it.
TEST(FFNCatCollDeathTest, ARemovedEntryOfTheStoreIsPoisoned) {
  vxtest::ScopedTempDir dir;
  // The entry "A" is written through a temporary collection, giving a file for the store-backed
  // read below.
  ASSERT_TRUE(vxSaveTextFile("entry.dat", [](wxTextFile* file) { return Section({"A"})->ItemAtIndex(0)->AddToFile(file); }));
  vxArena store;
  // NewToRead places the entry's room in the arena. Resetting the pointer returns that room, and
  // the arena poisons it.
  vxFFNSCategoryPtr entry = vxFFNSCategory::NewToRead(&store);
  vxFileReader reader("entry.dat");
  ASSERT_TRUE(reader.OpenFile());
  ASSERT_TRUE(entry->GetFromFile(&reader, &store));
  ASSERT_EQ(entry->GetName(), "A");
  vxFFNSCategory* const removed = entry.get();
  EXPECT_FALSE(__asan_address_is_poisoned(removed));
  entry.reset();
  EXPECT_TRUE(__asan_address_is_poisoned(removed));
  // EXPECT_DEATH runs the read in a child process, where the sanitizer aborts with a
  // use-after-poison report.
  EXPECT_DEATH(removed->GetName(), "use-after-poison");
}
#endif

// MakeFullCopy builds new entries with the same names and urls. The caller owns the copy, and mark
// 3 set on the original does not carry over.
TEST(FFNCatColl, FullCopyCopiesEntriesNotMarks) {
  auto coll = Section({"A", "B"});
  coll->MarkByIndex(0, 3, true);
  std::unique_ptr<vxFFNCatCollection> copy(coll->MakeFullCopy());
  EXPECT_EQ(Names(*copy), Names(*coll));
  EXPECT_EQ(copy->GetName(), coll->GetName());
  EXPECT_TRUE(copy->IsValid());
  EXPECT_EQ(copy->ItemAtIndex(1)->GetUrl(), coll->ItemAtIndex(1)->GetUrl());
  EXPECT_FALSE(copy->MarkAtIndex(0, 3));
  EXPECT_NE(copy->ItemAtIndex(0), coll->ItemAtIndex(0));
}

TEST(FFNCatColl, MarksByNameAndWhole) {
  auto coll = Section({"A", "B"});
  // Mark 32 is refused, while mark 31 works below. An unknown name is refused too.
  EXPECT_FALSE(coll->MarkByName("A", true, 32, nullptr));
  EXPECT_FALSE(coll->MarkByName("Z", true, 1, nullptr));
  EXPECT_TRUE(coll->MarkByName("A", true, 1, nullptr));
  EXPECT_TRUE(coll->Marks().IsMarked(1));
  EXPECT_TRUE(coll->MarkByName("A", false, 1, nullptr));
  EXPECT_FALSE(coll->Marks().IsMarked(1));
  unsigned long n = 0;
  // SetMark sets mark 31 on every entry and counts them in n: 2 here.
  coll->SetMark(31, true, n, nullptr);
  EXPECT_EQ(n, 2u);
  EXPECT_TRUE(coll->MarkAtIndex(1, 31));
  EXPECT_TRUE(coll->Marks().IsMarked(31));
  // Index 2 is past the end of a two-entry collection.
  EXPECT_FALSE(coll->MarkByIndex(2, 0, true));
}

TEST(FFNCatColl, PairSetMarksOnePairOnce) {
  vxFFNCatCollection holders;
  ASSERT_TRUE(holders.SetFromPage(ffncattest::FixtureW("crosssection_anime.html")));
  vxFFNCatCollection naruto_list, bleach_list;
  ASSERT_TRUE(naruto_list.SetFromPage(holders.ItemAtIndex(1), ffncattest::FixtureW("crosslist_naruto.html")));
  ASSERT_TRUE(bleach_list.SetFromPage(
      holders.ItemAtIndex(0),
      wxString::FromUTF8(ffncattest::CrossListPage(
          "Bleach", {{"/Naruto_and_Bleach_Crossovers/1402/1630/", "Naruto", "2,345"}}))));
  vxFFNSCategory* first = naruto_list.ItemAtIndex(0);   // Naruto and Bleach
  vxFFNSCategory* second = bleach_list.ItemAtIndex(0);  // Bleach and Naruto
  // The same pair, listed under each of its two holders, ranks equal both ways. The set therefore
  // treats the two listings as one pair.
  ASSERT_FALSE(first->LessThan(second));
  ASSERT_FALSE(second->LessThan(first));

  vxFFNCrossoverCatSet set;
  // A holder from a crossover section is not a pair, so Add refuses it.
  EXPECT_FALSE(set.Add(holders.ItemAtIndex(0)));  // not a pair
  EXPECT_FALSE(set.LogAndMark(nullptr, 0));
  // A null entry and mark 32 are both refused before anything is logged.
  EXPECT_FALSE(set.LogAndMark(first, 32));
  EXPECT_TRUE(set.LogAndMark(first, 4));
  // The second listing is the pair already logged, so it is refused and left unmarked.
  EXPECT_FALSE(set.LogAndMark(second, 4));
  EXPECT_TRUE(first->Marks().IsMarked(4));
  EXPECT_FALSE(second->Marks().IsMarked(4));
  EXPECT_TRUE(set.Contained(second));
  // Removal by the second listing finds the pair that first logged. It takes the pair out of the
  // set and clears mark 4 only on the listing passed in.
  EXPECT_TRUE(set.RemoveUnmark(second, 4));
  EXPECT_TRUE(first->Marks().IsMarked(4));  // only the listing handed in is unmarked
  EXPECT_FALSE(set.Contained(first));
  // The pair is gone, so removing it again through the first listing fails.
  EXPECT_FALSE(set.Remove(first));
  EXPECT_TRUE(set.Add(second));
  EXPECT_FALSE(set.Add(first));

  // The finder gives the crossover flag, the section and the holder label, plus the partner label
  // for a pair. A plain category has three fields.
  EXPECT_EQ(first->MakeFinder(), "true;Anime/Manga;Naruto;Bleach");
  EXPECT_EQ(holders.ItemAtIndex(0)->MakeFinder(), "false;Anime/Manga;Bleach");
  // ItemByName2 matches the partner label. A holder collection has no partners, so it finds
  // nothing.
  EXPECT_EQ(naruto_list.ItemByName2("Harry Potter"), naruto_list.ItemAtIndex(1));
  EXPECT_EQ(holders.ItemByName2("Naruto"), nullptr);
}

TEST(FFNCatColl, CopyKeepsEverythingButMarks) {
  vxFFNCatCollection holders;
  ASSERT_TRUE(holders.SetFromPage(ffncattest::FixtureW("crosssection_anime.html")));
  vxFFNCatCollection list;
  ASSERT_TRUE(list.SetFromPage(holders.ItemAtIndex(1), ffncattest::FixtureW("crosslist_naruto.html")));
  vxFFNSCategory* pair = list.ItemAtIndex(1);
  pair->Marks().SetMark(2, true);
  pair->SetUpdate(false);
  // The copy keeps both ids, the partner label and the count. It drops mark 2, and the update flag
  // cleared on the original reads true again on the copy.
  vxFFNSCategory copy(*pair);
  EXPECT_EQ(copy.GetName(), pair->GetName());
  EXPECT_EQ(copy.GetUrl(), pair->GetUrl());
  EXPECT_EQ(copy.GetID(), 1402u);
  EXPECT_EQ(copy.GetSecondID(), 224u);
  EXPECT_EQ(copy.GetCatPart(false), "Harry Potter");
  EXPECT_EQ(copy.GetCCount(), 1050u);
  EXPECT_TRUE(copy.IsCrossover());
  EXPECT_TRUE(copy.GetUpdate());
  EXPECT_FALSE(copy.Marks().IsMarked(2));
}

}  // namespace
