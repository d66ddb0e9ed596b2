// The general category model: name lookups and sorting, the cursor, marks
// and the per-slot walk, finder keys and the holder's section rules.
#include <gtest/gtest.h>

#include <memory>

#include "support/ao3catpages.h"
#include "core/recordio.h"
#include "sites/ao3/ao3catdata.h"
#include "sites/ao3/ao3con.h"
#include "sites/catalog/genholder.h"
#include "support/recordfile.h"
#include "support/tempdir.h"

namespace {

using ao3cattest::SectionOf;

// Reads names in stored order one index at a time; unlike Shown, no twin numbers are added.
std::vector<wxString> Names(const vxGenSection& section) {
  std::vector<wxString> names;
  for (unsigned long n = 0; n < section.GetCount(); ++n) names.push_back(section.NameAtIndex(n));
  return names;
}

std::vector<wxString> Shown(const vxGenSection& section) {
  // GetNameList returns a new array, or null for an empty section as CursorAndDeletion checks. It
  // is owned here and copied out, so an empty section gives an empty vector.
  std::unique_ptr<wxArrayString> list(section.GetNameList());
  return list ? std::vector<wxString>(list->begin(), list->end()) : std::vector<wxString>();
}

TEST(GenSection, FindByNameExactForOneCaseInsensitiveForSeveral) {
  auto one = SectionOf("Anime & Manga", {"Naruto"});
  EXPECT_EQ(one->FindByName("Naruto"), 0);
  EXPECT_EQ(one->FindByName("naruto"), -1);
  // With one category the name must match exactly. With several, matching ignores case, and
  // indices follow the sorted order: Aria 0, Bleach 1, Naruto 2, One Piece 3.
  auto several = SectionOf("Anime & Manga", {"Naruto", "Bleach", "One Piece", "Aria"});
  EXPECT_EQ(several->FindByName("naruto"), 2);
  EXPECT_EQ(several->FindByName("ARIA"), 0);
  EXPECT_EQ(several->FindByName("One Piece"), 3);
  EXPECT_EQ(several->FindByName("Fairy Tail"), -1);
  EXPECT_EQ(SectionOf("Empty", {})->FindByName("Naruto"), -1);
}

TEST(GenSection, SortKeepsSiteNamesAndNumbersCaseTwinsOnlyWhenShown) {
  auto section = SectionOf("Anime & Manga", {"Bleach", "bleach", "Aria"});
  // The sort ignores case, so Aria comes first, and names equal but for case keep their given
  // order, Bleach before bleach; Shown numbers such twins from 1.
  EXPECT_EQ(Names(*section), (std::vector<wxString>{"Aria", "Bleach", "bleach"}));
  EXPECT_EQ(Shown(*section), (std::vector<wxString>{"Aria", "Bleach [1]", "bleach [2]"}));
  // Each twin is found, requested and saved under its own name.
  EXPECT_EQ(section->FindByName("bleach"), 2);
  EXPECT_EQ(section->FindByName("Bleach"), 1);
  // An exact match is preferred, and BLEACH, matching neither twin exactly, falls to the first
  // twin at index 1.
  EXPECT_EQ(section->FindByName("BLEACH"), 1);
  // The URL and the finder combo are both built from the stored name, so the lower-case twin keeps
  // its lower-case tag.
  EXPECT_EQ(section->UrlAtIndex(2), ao3con::AO3Base() + "/tags/bleach/works");
  EXPECT_EQ(section->ItemAtIndex(2)->GetCombo(), "Anime & Manga;bleach");
  // Three twins, and names that only look alike, stay apart.
  auto more = SectionOf("S", {"b", "B", "a b", "b", "A"});
  // "a b" is no twin of "b", since only names equal when case is ignored are numbered; the three
  // b's keep their given order b, B, b.
  EXPECT_EQ(Names(*more), (std::vector<wxString>{"A", "a b", "b", "B", "b"}));
  EXPECT_EQ(Shown(*more), (std::vector<wxString>{"A", "a b", "b [1]", "B [2]", "b [3]"}));
}

TEST(GenSection, CursorAndDeletion) {
  auto section = SectionOf("S", {"A", "B", "C"});
  // Negative indices count from the end, so -1 is C and -2 is B, while 3 and -3 fall outside the
  // three entries and are refused.
  EXPECT_TRUE(section->ToIndex(-1));
  EXPECT_TRUE(section->ToIndex(-2));
  EXPECT_TRUE(section->ToIndex(2));
  EXPECT_FALSE(section->ToIndex(3));
  EXPECT_FALSE(section->ToIndex(-3));
  EXPECT_EQ(section->CurrName(), "C");  // unchanged by the refusals
  EXPECT_TRUE(section->DeleteAtIndex(2));  // the cursor on the last moves to the new last
  EXPECT_EQ(section->CurrName(), "B");
  EXPECT_EQ(section->GetCount(), 2u);
  // After the deletion only indices 0 and 1 exist.
  EXPECT_FALSE(section->DeleteAtIndex(2));
  section->ResetIndex();
  EXPECT_TRUE(section->NextIndex());
  EXPECT_TRUE(section->NextIndex());
  EXPECT_FALSE(section->NextIndex());
  // Once the forward walk has run out, BackIndex lands on the last entry, B.
  EXPECT_TRUE(section->BackIndex());
  EXPECT_EQ(section->CurrName(), "B");
  auto empty = SectionOf("E", {});
  EXPECT_FALSE(empty->NextIndex());
  EXPECT_FALSE(empty->BackIndex());
  EXPECT_EQ(empty->GetNameList(), nullptr);
}

TEST(GenSection, MarksCountChangesOnce) {
  auto section = SectionOf("S", {"A", "B", "C"});
  EXPECT_TRUE(section->MarkByIndex(1, 5, true));
  // Setting a mark that is already set still returns true but is counted once, so MarkCount stays
  // 1.
  EXPECT_TRUE(section->MarkByIndex(1, 5, true));
  EXPECT_EQ(section->MarkCount(5), 1u);
  EXPECT_TRUE(section->GetMarkByIndex(1, 5));
  // Marks are kept per slot: slot 6 sees nothing of slot 5's marks.
  EXPECT_FALSE(section->GetMarkByIndex(1, 6));
  EXPECT_FALSE(section->MarkByIndex(3, 5, true));
  // MarkByName finds names the way FindByName does, so with several entries "c" marks C.
  EXPECT_TRUE(section->MarkByName("c", true, 5));
  EXPECT_FALSE(section->MarkByName("D", true, 5));
  EXPECT_EQ(section->MarkCount(5), 2u);
  // MarkAll returns the slot's mark count after the change: 3 when setting every entry and 0 when
  // clearing them.
  EXPECT_EQ(section->MarkAll(5, true), 3u);
  EXPECT_EQ(section->MarkAll(5, false), 0u);
  EXPECT_FALSE(section->GetMarkByIndex(2, 5));
}

// A holder read from a file may hold sections without categories.
std::shared_ptr<vxGen_CatHolder> HolderWithEmptySections() {
  vxtest::ScopedTempDir dir;
  const wxString base = ao3con::AO3Base();
  // Builds one category record in the form the holder reads, with its tag URL under the site base
  // followed by its section name.
  auto cat = [&](const char* name, const char* section) {
    return wxString("###AO3Category;0;true\n") + name + ";\n" + base + "/tags/" + name + "/works;" + section +
           "\n1\n###\n";
  };
  // The holder record announces 4 sections. E1 and E2 hold no categories, S1 holds A and B, and S2
  // holds C, D and E; the last ### closes the holder.
  wxString text = "###Gen_CatHolder;0;true\nH;\n4\n";
  text += "###AO3Section;0;true\nE1;\n0\n###\n";
  text += "###AO3Section;0;true\nS1;\n2\n" + cat("A", "S1") + cat("B", "S1") + "###\n";
  text += "###AO3Section;0;true\nE2;\n0\n###\n";
  text += "###AO3Section;0;true\nS2;\n3\n" + cat("C", "S2") + cat("D", "S2") + cat("E", "S2") + "###\n###\n";
  EXPECT_TRUE(vxtest::WriteFileBytes("h.dat", text.utf8_string()));
  // The types are registered before ReadRecord, so the AO3Section and AO3Category records in the
  // text can be built.
  ao3_catdata::RegisterSectionTypes();
  auto holder = std::make_shared<vxGen_CatHolder>();
  wxString error;
  EXPECT_TRUE(vxtest::ReadRecord(*holder, "h.dat", &error)) << error;
  return holder;
}

TEST(GenHolder, WalkOfOneSlotSkipsEmptySectionsAndUnmarkedCategories) {
  auto holder = HolderWithEmptySections();
  ASSERT_EQ(holder->SCount(), 4u);
  std::vector<wxString> all;
  // NextIndexNoSkip visits every category of every section in order and ignores marks, passing
  // over E1 and E2 because they are empty.
  holder->ResetIndex(3);
  while (holder->NextIndexNoSkip(3)) all.push_back(holder->CatAtIndex(3)->GetName());
  EXPECT_EQ(all, (std::vector<wxString>{"A", "B", "C", "D", "E"}));
  // After the walk ends, CatAtIndex gives null, and further steps keep returning false.
  EXPECT_EQ(holder->CatAtIndex(3), nullptr);
  EXPECT_FALSE(holder->NextIndexNoSkip(3));

  ASSERT_TRUE(holder->SectionAt(3)->MarkByIndex(2, 3, true));  // "E", third of the second filled section
  ASSERT_TRUE(holder->SectionAt(1)->MarkByIndex(0, 4, true));  // another slot's mark
  holder->ResetIndex(3);
  EXPECT_EQ(holder->CatAtIndex(3), nullptr);
  // NextIndex stops only at categories marked in this slot, so slot 4's mark on A is passed over
  // and E is the only stop.
  ASSERT_TRUE(holder->NextIndex(3));
  EXPECT_EQ(holder->CatAtIndex(3)->GetName(), "E");
  EXPECT_FALSE(holder->NextIndex(3));
  EXPECT_EQ(holder->CatAtIndex(3), nullptr);
  // ClearMarks clears only slot 3; slot 4's mark on A survives.
  EXPECT_TRUE(holder->ClearMarks(3));
  EXPECT_EQ(holder->SectionAt(3)->MarkCount(3), 0u);
  EXPECT_TRUE(holder->SectionAt(1)->GetMarkByIndex(0, 4));

  vxGen_CatHolder none;
  none.ResetIndex(0);
  // An empty holder's walks end at once in either mode.
  EXPECT_FALSE(none.NextIndexNoSkip(0));
  EXPECT_FALSE(none.NextIndex(0));
}

TEST(GenHolder, FinderKeysAndUrls) {
  vxGen_CatHolder holder;
  std::unique_ptr<vxGenSection> section = SectionOf("Anime & Manga", {"Ayashi; Semicolon", "Naruto", "naruto"});
  ASSERT_TRUE(holder.AddSection(section));
  vxGenSection* held = holder.SectionAt(0);
  vxGeneralCategory* semi = held->ItemAtIndex(0);
  // The combo joins section and name with ';' and escapes a ';' inside the name with a backslash,
  // so the finder can still split the key and find the category.
  EXPECT_EQ(semi->GetCombo(), "Anime & Manga;Ayashi\\; Semicolon");
  EXPECT_EQ(holder.FindCatFromFinder(semi->GetCombo()), semi);
  vxGeneralCategory* lower = held->ItemAtIndex(2);
  ASSERT_EQ(lower->GetName(), "naruto");
  // The lower-case twin is found by its own combo rather than being folded onto Naruto.
  EXPECT_EQ(holder.FindCatFromFinder(lower->GetCombo()), lower);
  // Each of these gives null: a key with no category part, an unknown section, and an unknown name
  // in a known section.
  EXPECT_EQ(holder.FindCatFromFinder("Anime & Manga"), nullptr);
  EXPECT_EQ(holder.FindCatFromFinder("Movies;Naruto"), nullptr);
  EXPECT_EQ(holder.FindCatFromFinder("Anime & Manga;Bleach"), nullptr);
  EXPECT_EQ(holder.FindByUrl(ao3con::AO3Base() + "/tags/naruto/works"), lower);
  EXPECT_EQ(holder.FindByUrl(""), nullptr);
  EXPECT_EQ(holder.FindByUrl("http://elsewhere/"), nullptr);
}

// URLs are looked up in an index: the first category of a URL wins over a
// later section's, a refused section adds nothing, and a catalogue read from
// a file or emptied finds what it holds.
TEST(GenHolder, UrlsFindTheFirstCategoryOfEverySection) {
  const wxString base = ao3con::AO3Base();
  vxGen_CatHolder holder;
  std::unique_ptr<vxGenSection> anime = SectionOf("Anime & Manga", {"Naruto", "Bleach"});
  std::unique_ptr<vxGenSection> movies = SectionOf("Movies", {"Bleach", "Matrix"});
  std::unique_ptr<vxGenSection> twin = SectionOf("Movies", {"Alien"});
  ASSERT_TRUE(holder.AddSection(anime));
  ASSERT_TRUE(holder.AddSection(movies));
  // A section whose name is already held is refused, so Alien never reaches the URL index.
  ASSERT_FALSE(holder.AddSection(twin));
  // Both sections have a Bleach URL, and the section added first wins; within it Bleach sorts to
  // index 0.
  EXPECT_EQ(holder.FindByUrl(base + "/tags/Bleach/works"), holder.SectionAt(0)->ItemAtIndex(0));
  EXPECT_EQ(holder.FindByUrl(base + "/tags/Matrix/works"), holder.SectionAt(1)->ItemAtIndex(1));
  EXPECT_EQ(holder.FindByUrl(base + "/tags/Alien/works"), nullptr);
  // URL lookup is exact, so a URL missing the trailing 's' finds nothing.
  EXPECT_EQ(holder.FindByUrl(base + "/tags/Matrix/work"), nullptr);
  // ClearOld empties the URL index along with the sections.
  holder.ClearOld();
  EXPECT_EQ(holder.FindByUrl(base + "/tags/Bleach/works"), nullptr);

  auto read = HolderWithEmptySections();
  // A holder filled by reading a file also indexes every URL, including those that follow the
  // empty sections.
  for (const char* name : {"A", "B", "C", "D", "E"}) {
    vxGeneralCategory* found = read->FindByUrl(base + "/tags/" + name + "/works");
    ASSERT_NE(found, nullptr) << name;
    EXPECT_EQ(found->GetName(), name);
  }
}

TEST(GenHolder, SectionsWithoutFandomsOrWithAHeldNameAreRefused) {
  vxGen_CatHolder holder;
  std::unique_ptr<vxGenSection> first = SectionOf("Movies", {"Matrix"});
  ASSERT_TRUE(holder.AddSection(first));
  std::unique_ptr<vxGenSection> twin = SectionOf("Movies", {"Alien"});
  EXPECT_FALSE(holder.AddSection(twin));
  ASSERT_TRUE(twin);  // the caller keeps it
  std::unique_ptr<vxGenSection> empty = SectionOf("Theater", {});
  // A section without categories is refused, and so is a null pointer; neither changes SCount.
  EXPECT_FALSE(holder.AddSection(empty));
  std::unique_ptr<vxGenSection> none;
  EXPECT_FALSE(holder.AddSection(none));
  EXPECT_EQ(holder.SCount(), 1u);
  std::unique_ptr<wxArrayString> names(holder.GetSecNames());
  EXPECT_EQ(names->GetCount(), 1u);
  EXPECT_EQ(holder.FindSection("Movies"), 0);
  // Section lookup by name is case-sensitive.
  EXPECT_EQ(holder.FindSection("movies"), -1);
  // MakeTypedSection gives null for a type name that was never registered.
  EXPECT_EQ(MakeTypedSection("NoSuchSection"), nullptr);
}

}  // namespace
