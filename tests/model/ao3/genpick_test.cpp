// Pick data: edits, turning picks and expressions into one slot's marks,
// and the saved record.
#include <gtest/gtest.h>

#include <memory>

#include "support/ao3catpages.h"
#include "sites/catalog/genholder.h"
#include "sites/catalog/genpickdata.h"
#include "support/recordfile.h"
#include "support/tempdir.h"

namespace {

using ao3cattest::SectionOf;

// Copies GetListing into a vector so that listings compare with EXPECT_EQ; each entry reads
// "section ; category", with "*" for a whole section.
std::vector<wxString> Listing(const vxGenCat_PickData& pick) {
  const wxArrayString list = pick.GetListing();
  return std::vector<wxString>(list.begin(), list.end());
}

TEST(GenPickData, Edits) {
  vxGenCat_PickData pick;
  EXPECT_EQ(pick.GetName(), "Category Pick Data");
  // FindSection gives null for a section with no picks, and otherwise a new array of its category
  // names.
  EXPECT_EQ(pick.FindSection("Movies"), nullptr);
  pick.AddCategory("Movies", "Alien", false);
  pick.AddCategory("Movies", "Matrix", false);
  pick.AddCategory("Anime & Manga", "Naruto", false);
  std::unique_ptr<wxArrayString> movies = pick.FindSection("Movies");
  ASSERT_TRUE(movies);
  EXPECT_EQ(movies->GetCount(), 2u);
  // A whole-section pick replaces the single ones.
  pick.AddSection("Movies", false);
  EXPECT_EQ(Listing(pick), (std::vector<wxString>{"Anime & Manga ; Naruto", "Movies ; *"}));
  ASSERT_TRUE(pick.FindSection("Movies"));
  // A whole-section pick is held as an empty category array.
  EXPECT_TRUE(pick.FindSection("Movies")->IsEmpty());
  pick.AddSection("Movies", true);
  // With the last argument true, a pick that is already held is not added again, so the count
  // stays 2.
  EXPECT_EQ(pick.Count(), 2u);
  pick.AddCategory("Anime & Manga", "Naruto", true);
  EXPECT_EQ(pick.Count(), 2u);
  // With false, a repeat is stored, raising the count to 3.
  pick.AddCategory("Anime & Manga", "Naruto", false);  // the panels add duplicates
  EXPECT_EQ(pick.Count(), 3u);
  // RemoveCategory drops a single copy of the duplicated pick, bringing the count from 3 back to
  // 2.
  EXPECT_TRUE(pick.RemoveCategory("Anime & Manga", "Naruto"));
  EXPECT_EQ(pick.Count(), 2u);
  EXPECT_FALSE(pick.RemoveCategory("Anime & Manga", "Bleach"));
  EXPECT_TRUE(pick.RemoveByString("Movies ; *"));
  // RemoveByString splits its text at " ; ", so text without that separator removes nothing.
  EXPECT_FALSE(pick.RemoveByString("no separator"));
  pick.AddCategory("Anime & Manga", "Ayashi; Semicolon", false);
  // Only " ; " separates the section from the category, so the bare ';' inside the name survives;
  // an index past the end gives an empty string.
  EXPECT_EQ(pick.Item2Str(1), "Anime & Manga ; Ayashi; Semicolon");
  EXPECT_EQ(pick.Item2Str(2), "");
  EXPECT_TRUE(pick.RemoveByString(pick.Item2Str(1)));
  pick.AddCategory("Anime & Manga", "Ayashi; Semicolon", false);
  EXPECT_TRUE(pick.RemoveAtIndex(1));
  EXPECT_FALSE(pick.RemoveAtIndex(1));
  EXPECT_TRUE(pick.RemoveSection("Anime & Manga"));
  EXPECT_FALSE(pick.RemoveSection("Anime & Manga"));
  EXPECT_EQ(pick.Count(), 0u);
  // SetAndFilter refuses both a null expression and one that does not parse, and the AND
  // expression stays empty.
  EXPECT_FALSE(pick.SetAndFilter(nullptr));
  EXPECT_FALSE(pick.SetAndFilter(std::make_unique<vxSimpleExpr>("(unbalanced")));
  EXPECT_EQ(pick.GetAnd(), "");
}

// One ApplyCatPicker case: the picks as section and category ("*" for a whole section), the AND
// and OR expression texts, the count returned, and the names left marked in the slot.
struct ApplyCase {
  const char* label;
  std::vector<std::pair<const char*, const char*>> picks;
  const char* and_expr;
  const char* or_expr;
  unsigned long count;
  std::vector<const char*> marked;
};

TEST(GenPickData, ApplyCatPicker) {
  vxGen_CatHolder holder;
  std::unique_ptr<vxGenSection> anime = SectionOf("Anime & Manga", {"Naruto", "Bleach", "bleach", "One Piece"});
  std::unique_ptr<vxGenSection> movies = SectionOf("Movies", {"Matrix", "Alien", "Naruto the Movie"});
  ASSERT_TRUE(holder.AddSection(anime));
  ASSERT_TRUE(holder.AddSection(movies));
  // AND alone marks nothing, while AND with picks keeps only the picked categories that match it.
  // OR adds matches from the whole catalogue, and a category both picked and matched counts once.
  // A pick made twice counts twice in the returned total but is marked only once.
  const ApplyCase cases[] = {
      {"nothing", {}, "", "", 0, {}},
      {"one section", {{"Movies", "*"}}, "", "", 3, {"Alien", "Matrix", "Naruto the Movie"}},
      {"case twin by its own name", {{"Anime & Manga", "bleach"}}, "", "", 1, {"bleach"}},
      {"unknown picks", {{"Theater", "*"}, {"Movies", "Nope"}}, "", "", 0, {}},
      {"AND only", {}, "Naruto", "", 0, {}},
      {"AND drops picks", {{"Movies", "*"}}, "Naruto", "", 1, {"Naruto the Movie"}},
      {"OR only", {}, "", "Naruto", 2, {"Naruto", "Naruto the Movie"}},
      {"pick plus OR counted once", {{"Anime & Manga", "Naruto"}}, "", "Naruto", 2, {"Naruto", "Naruto the Movie"}},
      {"a pick twice counts twice", {{"Movies", "Alien"}, {"Movies", "Alien"}}, "", "", 2, {"Alien"}},
  };
  for (const ApplyCase& c : cases) {
    vxGenCat_PickData pick;
    for (const auto& [section, category] : c.picks) pick.AddCategory(section, category, false);
    ASSERT_TRUE(pick.SetAndFilter(std::make_unique<vxSimpleExpr>(c.and_expr))) << c.label;
    ASSERT_TRUE(pick.SetOrFilter(std::make_unique<vxSimpleExpr>(c.or_expr))) << c.label;
    // The returned count need not equal the number marked: the twice-picked case returns 2 while
    // marking only Alien.
    EXPECT_EQ(holder.ApplyCatPicker(pick, 7), c.count) << c.label;
    std::vector<wxString> marked;
    // Every case reuses the same holder and slot 7, yet expects only its own marks, so
    // ApplyCatPicker must not keep the slot's marks from the previous case.
    holder.ResetIndex(7);
    while (holder.NextIndex(7)) marked.push_back(holder.CatAtIndex(7)->GetName());
    std::sort(marked.begin(), marked.end());
    std::vector<wxString> want(c.marked.begin(), c.marked.end());
    EXPECT_EQ(marked, want) << c.label;
  }
}

TEST(GenPickData, RecordRoundTrip) {
  vxtest::ScopedTempDir dir;
  vxGenCat_PickData pick;
  pick.AddSection("Movies", false);
  pick.AddCategory("Anime & Manga", "Ayashi; Semicolon", false);
  pick.AddCategory("Anime & Manga", "bleach", false);
  ASSERT_TRUE(pick.SetAndFilter(std::make_unique<vxSimpleExpr>("Naruto | c;Bleach")));
  ASSERT_TRUE(pick.SetOrFilter(std::make_unique<vxSimpleExpr>("Bleach")));
  ASSERT_TRUE(vxtest::WriteRecord(pick, "pick.dat"));
  const std::string text = vxtest::ReadFileBytes("pick.dat");
  // Each pick is saved as its listing line, with the ';' inside the category name written as it
  // stands.
  EXPECT_NE(text.find("\nAnime & Manga ; Ayashi; Semicolon\n"), std::string::npos) << text;
  vxGenCat_PickData back;
  wxString error;
  ASSERT_TRUE(vxtest::ReadRecord(back, "pick.dat", &error)) << error;
  EXPECT_TRUE(back.IsValid());
  EXPECT_EQ(Listing(back), Listing(pick));
  EXPECT_EQ(back.GetAnd(), pick.GetAnd());
  // The OR expression is read back from its own line.
  EXPECT_EQ(back.GetOr(), "Bleach");
  ASSERT_TRUE(vxtest::WriteRecord(back, "again.dat"));
  // Writing what was read gives identical bytes, so the round trip loses and reorders nothing.
  EXPECT_EQ(vxtest::ReadFileBytes("again.dat"), text);

  vxGenCat_PickData empty;
  ASSERT_TRUE(vxtest::WriteRecord(empty, "empty.dat"));
  vxGenCat_PickData empty_back;
  ASSERT_TRUE(vxtest::ReadRecord(empty_back, "empty.dat", &error)) << error;
  EXPECT_EQ(empty_back.Count(), 0u);
  // An empty pick with empty expressions reads back with no filters set.
  EXPECT_FALSE(empty_back.NotEmptyFil());

  // A record holds the name line, the pick count, the AND line, the OR line, and then one line per
  // pick. A broken expression or a pick line without " ; " fails the read with the message given.
  const std::pair<const char*, const char*> bad[] = {
      {"###GeneralCategoryPickerResults;0;true\nCategory Pick Data;\n0\n(oops\n\n###\n",
       "The AND Category expression does not parse properly!"},
      {"###GeneralCategoryPickerResults;0;true\nCategory Pick Data;\n0\n\n(oops\n###\n",
       "The OR Category expression does not parse properly!"},
      {"###GeneralCategoryPickerResults;0;true\nCategory Pick Data;\n1\n\n\nno separator\n###\n",
       "The line does not have 2 fields!"},
  };
  for (const auto& [bytes, message] : bad) {
    ASSERT_TRUE(vxtest::WriteFileBytes("bad.dat", bytes));
    vxGenCat_PickData read;
    EXPECT_FALSE(vxtest::ReadRecord(read, "bad.dat", &error));
    EXPECT_TRUE(error.StartsWith(message)) << error;
    // A failed read leaves the pick invalid.
    EXPECT_FALSE(read.IsValid());
  }
}

}  // namespace
