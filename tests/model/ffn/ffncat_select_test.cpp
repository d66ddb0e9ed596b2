// A search's category selection: picks, the questions the pickers ask,
// expressions and the saved record.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/ffncatpages.h"
#include "filters/simpleexpr.h"
#include "sites/ffn/ffncatselect.h"
#include "support/recordfile.h"
#include "support/tempdir.h"

namespace {

// Takes ownership of the array that GetListing returns and converts each line to a UTF-8
// std::string, so a whole listing can be compared with one vector literal.
std::vector<std::string> Listing(const vxFFN_CatP_SelCat& sel) {
  std::unique_ptr<wxArrayString> list(sel.GetListing());
  std::vector<std::string> out;
  for (const wxString& s : *list) out.push_back(s.ToStdString(wxConvUTF8));
  return out;
}

// Takes ownership of the list and deletes it after copying. A null pointer gives an empty vector,
// so null and an empty list look the same here; checks that must tell them apart test for nullptr
// directly.
std::vector<std::string> Strings(const wxArrayString* list) {
  std::vector<std::string> out;
  if (list != nullptr)
    for (const wxString& s : *list) out.push_back(s.ToStdString(wxConvUTF8));
  delete list;
  return out;
}

TEST(FFNCatSelect, AddKeepsTheInvariants) {
  vxFFN_CatP_SelCat sel;
  EXPECT_EQ(sel.GetName(), "Category Pick Data");
  // Adding the same pick again with true leaves the count at 1, while the same names with false
  // add a second pick.
  sel.AddCategory("anime", "Naruto", true);
  sel.AddCategory("anime", "Naruto", true);
  EXPECT_EQ(sel.GetCount(), 1u);
  sel.AddCategory("anime", "Naruto", false);
  EXPECT_EQ(sel.GetCount(), 2u);
  sel.AddCategory("anime", "Bleach", true);
  sel.AddCategory("book", "Dune", true);
  // Picking the whole "anime" section replaces its Naruto and Bleach picks with the single line
  // "anime ; *", which is listed after the book pick.
  sel.AddSection("anime", true);
  EXPECT_EQ(Listing(sel), (std::vector<std::string>{"book ; Dune", "anime ; *"}));
  // For a section picked whole, FindSection returns an empty array that is not null; the caller
  // deletes it.
  const wxArrayString* whole = sel.FindSection("anime", "");
  ASSERT_NE(whole, nullptr);
  EXPECT_TRUE(whole->empty());
  delete whole;
  EXPECT_EQ(Strings(sel.FindSection("book", "")), std::vector<std::string>{"Dune"});
  // A section with no picks at all gives nullptr rather than an empty list.
  EXPECT_EQ(sel.FindSection("tv", ""), nullptr);
  // The second removal finds nothing and returns false, so the count drops from 2 to 1 only once.
  EXPECT_TRUE(sel.RemoveSection("anime"));
  EXPECT_FALSE(sel.RemoveSection("anime"));
  EXPECT_EQ(sel.GetCount(), 1u);

  sel.AddCrossoverCategory("K", "Bleach", "Bleach and Naruto Crossovers", true);
  sel.AddCrossoverCategory("K", "Naruto", "Naruto and Bleach Crossovers", true);
  // With false, FindCrossSection lists only the groups picked whole ("Naruto"); with true it lists
  // every group that has any pick in "K".
  sel.AddCrossoverGroup("K", "Naruto", true);
  EXPECT_EQ(Strings(sel.FindCrossSection("K", false)), std::vector<std::string>{"Naruto"});
  EXPECT_EQ(Strings(sel.FindCrossSection("K", true)), (std::vector<std::string>{"Bleach", "Naruto"}));
  EXPECT_EQ(Strings(sel.FindSection("Naruto", "K")), std::vector<std::string>{});
  // Picking the whole crossover section folds every "K" pick into one "K ; * ; *" line.
  sel.AddCrossoverSection("K", true);
  EXPECT_EQ(Listing(sel), (std::vector<std::string>{"book ; Dune", "K ; * ; *"}));
  const wxArrayString* all = sel.FindCrossSection("K", false);
  ASSERT_NE(all, nullptr);
  EXPECT_TRUE(all->empty());
  delete all;
  // An unknown crossover section gives nullptr.
  EXPECT_EQ(sel.FindCrossSection("L", true), nullptr);
}

TEST(FFNCatSelect, CursorAndRemoval) {
  vxFFN_CatP_SelCat sel;
  // NextIndex on an empty selection returns false, and ResetIndex puts the cursor before the first
  // pick.
  EXPECT_FALSE(sel.NextIndex());
  sel.ResetIndex();
  sel.AddCategory("anime", "Naruto", true);
  sel.AddCrossoverCategory("K", "Naruto", "Naruto and Bleach Crossovers", true);
  // Picks are walked in insertion order: the plain anime pick first, then the crossover pick.
  ASSERT_TRUE(sel.NextIndex());
  EXPECT_FALSE(sel.IsCrossover());
  EXPECT_EQ(sel.GetGroupSection(), "anime");
  ASSERT_TRUE(sel.NextIndex());
  EXPECT_TRUE(sel.IsCrossover());
  EXPECT_EQ(sel.GetCrossSection(), "K");
  EXPECT_EQ(sel.GetCatName(), "Naruto and Bleach Crossovers");
  // After the last pick NextIndex returns false and GetCatName gives "", as Item2Str does for an
  // index past the end.
  EXPECT_FALSE(sel.NextIndex());
  EXPECT_EQ(sel.GetCatName(), "");
  EXPECT_EQ(sel.Item2Str(7), "");
  unsigned long at = 0;
  // FindItem reports the index of the crossover pick, which is 1 because it was added second.
  EXPECT_TRUE(sel.FindItem(at, "K", "Naruto", "Naruto and Bleach Crossovers"));
  EXPECT_EQ(at, 1u);
  // A line with four fields matches no pick form, and "anime ; Bleach" is well formed but was
  // never picked; both return false.
  EXPECT_FALSE(sel.RemoveByString("a ; b ; c ; d"));
  EXPECT_FALSE(sel.RemoveByString("anime ; Bleach"));
  EXPECT_TRUE(sel.RemoveByString("anime ; Naruto"));
  EXPECT_TRUE(sel.RemoveByString("K ; Naruto ; Naruto and Bleach Crossovers"));
  EXPECT_EQ(sel.GetCount(), 0u);
  // With nothing left, removing index 0 fails instead of touching anything.
  EXPECT_FALSE(sel.RemoveAtIndex(0));
}

// A name holding ';' splits into the wrong fields; its listing line still
// removes exactly that pick.
TEST(FFNCatSelect, PickWithSemicolonInItsNameCanBeRemoved) {
  vxFFN_CatP_SelCat sel;
  sel.AddCategory("anime", "Love; Hate", true);
  sel.AddCrossoverCategory("K; L", "Naruto", "Naruto and Bleach Crossovers", true);
  sel.AddCategory("anime", "Love", true);
  // The line from Item2Str splits on the name's own ';', yet passing it back removes exactly that
  // pick and leaves "anime ; Love" alone.
  EXPECT_TRUE(sel.RemoveByString(sel.Item2Str(0)));
  // The crossover section "K; L" carries a ';' too, and its full listing line still removes the
  // right pick.
  EXPECT_TRUE(sel.RemoveByString("K; L ; Naruto ; Naruto and Bleach Crossovers"));
  ASSERT_EQ(sel.GetCount(), 1u);
  EXPECT_EQ(sel.Item2Str(0), "anime ; Love");
}

TEST(FFNCatSelect, Expressions) {
  vxFFN_CatP_SelCat sel;
  // With no filters, the AND expression passes every name and the OR expression passes none.
  EXPECT_TRUE(sel.EvalAndExpr("Naruto"));
  EXPECT_FALSE(sel.EvalOrExpr("Naruto"));
  EXPECT_FALSE(sel.NotEmptyFil());
  EXPECT_FALSE(sel.SetAndFilter(nullptr));
  // The test keeps and deletes this expression because SetAndFilter rejects it; accepted
  // expressions are handed over and never deleted here.
  auto* bad = new vxSimpleExpr("q;English");
  EXPECT_FALSE(sel.SetAndFilter(bad));
  delete bad;
  // "c;Naru" matches "Naruto" but not "naruto", so the match is case-sensitive. An empty OR
  // expression is accepted yet passes nothing, while NotEmptyFil turns true.
  EXPECT_TRUE(sel.SetAndFilter(new vxSimpleExpr("c;Naru")));
  EXPECT_TRUE(sel.SetOrFilter(new vxSimpleExpr("")));
  EXPECT_TRUE(sel.NotEmptyFil());
  EXPECT_TRUE(sel.EvalAndExpr("Naruto"));
  EXPECT_FALSE(sel.EvalAndExpr("naruto"));
  EXPECT_FALSE(sel.EvalOrExpr("Naruto"));
  EXPECT_EQ(sel.GetAnd(), "c;Naru");
  EXPECT_EQ(sel.GetOr(), "");
}

class FFNCatSelectFile : public vxtest::TempDirTest {};

TEST_F(FFNCatSelectFile, RecordLayoutAndRoundTrip) {
  vxFFN_CatP_SelCat sel;
  sel.AddCategory("anime", "Naruto", true);
  sel.AddCrossoverCategory("K", "Naruto", "Naruto and Bleach Crossovers", true);
  ASSERT_TRUE(vxtest::WriteRecord(sel, "sel.dat"));
  // The layout is the header, the name line, the pick count, the AND and the OR expression lines
  // (empty here), one listing line per pick, then "###".
  EXPECT_EQ(vxtest::ReadFileBytes("sel.dat"),
            "###CategoryPickerResults;0;true\nCategory Pick Data;\n2\n\n\nanime ; Naruto\n"
            "K ; Naruto ; Naruto and Bleach Crossovers\n###\n");
  sel.SetAndFilter(new vxSimpleExpr("c;Naru | Bleach"));
  sel.SetOrFilter(new vxSimpleExpr("m;potter"));
  // Both expressions and a name holding ';' must come back unchanged through a write and a read.
  sel.AddCategory("tv", "Law; Order", true);  // a ';' in a name survives
  ASSERT_TRUE(vxtest::WriteRecord(sel, "sel.dat"));
  vxFFN_CatP_SelCat back;
  wxString error;
  ASSERT_TRUE(vxtest::ReadRecord(back, "sel.dat", &error)) << error;
  EXPECT_EQ(Listing(back), Listing(sel));
  EXPECT_EQ(back.GetAnd(), "c;Naru | Bleach");
  EXPECT_EQ(back.GetOr(), "m;potter");
  EXPECT_TRUE(back.IsValid());
}

TEST_F(FFNCatSelectFile, EmptyRecordAndBrokenExpressions) {
  ASSERT_TRUE(vxtest::WriteFileBytes("sel.dat",
                                     "###CategoryPickerResults;0;true\nCategory Pick Data;\n0\n\n\n###\n"));
  vxFFN_CatP_SelCat empty;
  ASSERT_TRUE(vxtest::ReadRecord(empty, "sel.dat"));
  EXPECT_EQ(empty.GetCount(), 0u);
  EXPECT_FALSE(empty.NotEmptyFil());

  // Each middle part is the count line, the AND line and the OR line; "q;English" and "@A@" do not
  // parse, so the read fails with the message for that expression and leaves the selection
  // invalid.
  const std::pair<const char*, const char*> broken[] = {
      {"0\nq;English\n\n", "The AND Category expression does not parse properly!"},
      {"0\n\n@A@\n", "The OR Category expression does not parse properly!"},
  };
  for (const auto& [middle, message] : broken) {
    ASSERT_TRUE(vxtest::WriteFileBytes(
        "sel.dat", std::string("###CategoryPickerResults;0;true\nCategory Pick Data;\n") + middle + "###\n"));
    vxFFN_CatP_SelCat sel;
    wxString error;
    EXPECT_FALSE(vxtest::ReadRecord(sel, "sel.dat", &error));
    EXPECT_TRUE(error.StartsWith(message)) << error;
    EXPECT_FALSE(sel.IsValid());
  }
  // The count says 3 but only one pick line follows, so the read fails.
  ASSERT_TRUE(vxtest::WriteFileBytes(
      "sel.dat", "###CategoryPickerResults;0;true\nCategory Pick Data;\n3\n\n\na ; b\n###\n"));
  vxFFN_CatP_SelCat short_sel;
  EXPECT_FALSE(vxtest::ReadRecord(short_sel, "sel.dat"));
}

}  // namespace
