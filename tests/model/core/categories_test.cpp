/*
 * Tests vxCategories, a set of at most 32 named expression filters plus an optional default
 * category in slot 32. Each category is tied to an output file whose path is relative to a base
 * directory or absolute. Sort sets one mark bit per matching category on an item, file names are
 * derived from category or search names and kept distinct, and a cursor walks the categories.
 * Filters may refer to others in a local filter map by @name@, which VerifyNames checks and
 * CopyLoad prepares before sorting; record writing and reading, including older and damaged files,
 * is checked too.
 */
#include <gtest/gtest.h>

#include <memory>

#include <wx/filename.h>
#include <wx/textfile.h>

#include "core/globalsettings.h"
#include "core/recordio.h"
#include "core/utils.h"
#include "filters/categories.h"
#include "filters/exprfilter.h"
#include "filters/filtermap.h"
#include "support/exprtestitem.h"
#include "support/recordfile.h"
#include "support/tempdir.h"

namespace {

class Categories : public vxtest::TempDirTest {
 protected:
  void SetUp() override {
    vxtest::TempDirTest::SetUp();
    // References such as @Known@ resolve through this map; local is declared before cats, so it
    // outlives it.
    cats.SetLocalMapPtr(&local);
  }

  vxExpressionFilter* Add(const wxString& name, const wxString& source) {
    vxExpressionFilter* f = cats.AddNewCategory(name);
    EXPECT_TRUE(f);
    // The parse error is shown when the source is rejected.
    EXPECT_TRUE(f->FromString(source)) << f->GetError();
    return f;
  }

  vxFilterMap local;
  vxCategories cats;
};

TEST_F(Categories, NewCategoriesGetFileNamesFromTheirNames) {
  struct {
    const char* name;
    const char* file;
  } cases[] = {
      {"Favourites", "Favourites.html"},
      {"Harry/Draco", "Harry_Draco.html"},
      {"a\\b:c", "a_b_c.html"},
      {"My list v1.2", "My list v1.2.html"},
  };
  unsigned i = 0;
  for (const auto& c : cases) {
    ASSERT_TRUE(cats.AddNewCategory(c.name));
    EXPECT_EQ(cats.PathAtIndex(i), c.file);
    EXPECT_TRUE(cats.RelativePathAtIndex(i));
    EXPECT_EQ(cats.NameAtIndex(i), c.name);
    ++i;
  }
  EXPECT_EQ(cats.GetCount(), 4u);
  // Positions past the count, and slot 32 while the default is off, give an empty name or path.
  EXPECT_EQ(cats.NameAtIndex(4), "");
  EXPECT_EQ(cats.PathAtIndex(32), "");
}

TEST_F(Categories, HoldsAtMost32) {
  for (int i = 0; i < 32; ++i) ASSERT_TRUE(cats.AddNewCategory(wxString::Format("c%d", i)));
  EXPECT_EQ(cats.AddNewCategory("one too many"), nullptr);
  EXPECT_EQ(cats.GetCount(), 32u);
  // ChIndex accepts 0 to 31 here; 32 is the default slot, accepted only once the default is on, as
  // in DefaultCategoryFiles.
  EXPECT_TRUE(cats.ChIndex(31));
  EXPECT_FALSE(cats.ChIndex(32));
}

TEST_F(Categories, SortMarksEveryMatchingCategory) {
  Add("Harry", "harry");
  Add("Draco", "draco");
  Add("Potter", "t;potter");
  Add("Ron", "m;ron");

  vxtest::TestItem both("Harry Potter", "harry and hermione");
  EXPECT_TRUE(cats.Sort(&both));
  // Bit n stands for category n: categories 0 and 2 match, through the description and the title,
  // so GetNum is 1 + 4.
  EXPECT_EQ(both.marks.GetNum(), 0x5u);  // categories 0 and 2

  vxtest::TestItem none("Title", "Luna");
  none.marks.SetMark(3, true);
  // With no match, Sort returns false and clears marks set before.
  EXPECT_FALSE(cats.Sort(&none));
  EXPECT_FALSE(none.marks.HasMark());  // belongs to the default category

  vxCategories empty;
  vxtest::TestItem untouched("Harry Potter", "harry");
  untouched.marks.SetMark(5, true);
  // With no categories at all, Sort leaves the marks alone; NotEmpty also counts the default
  // category.
  EXPECT_FALSE(empty.Sort(&untouched));
  EXPECT_TRUE(untouched.marks.IsMarked(5));
  EXPECT_FALSE(empty.NotEmpty());
  empty.SetUseDefault(true);
  EXPECT_TRUE(empty.NotEmpty());
}

TEST_F(Categories, DeletingMovesLaterCategoriesDown) {
  Add("A", "a");
  Add("B", "b");
  Add("C", "c");
  cats.SetFilePath(2, "/abs/c.htm", false);
  ASSERT_TRUE(cats.ToIndex(2));
  // Deleting B moves C from 2 to 1 with its absolute path and flag, and the cursor on C follows
  // it.
  EXPECT_TRUE(cats.DeleteAtIndex(1));
  EXPECT_EQ(cats.GetCount(), 2u);
  EXPECT_EQ(cats.NameAtIndex(1), "C");
  EXPECT_EQ(cats.PathAtIndex(1), "/abs/c.htm");
  EXPECT_FALSE(cats.RelativePathAtIndex(1));
  EXPECT_EQ(cats.CurrName(), "C");
  EXPECT_EQ(cats.GetAtIndex(2), nullptr);
  EXPECT_FALSE(cats.DeleteAtIndex(2));

  // Deleting the last category while the cursor is on it leaves the cursor
  // on the new last one.
  ASSERT_TRUE(cats.ToIndex(1));
  EXPECT_TRUE(cats.DeleteAtIndex(1));
  EXPECT_EQ(cats.CurrName(), "A");
  std::unique_ptr<wxArrayString> names(cats.GetNameList());
  ASSERT_TRUE(names);
  EXPECT_EQ(names->GetCount(), 1u);
}

// A category edited in place and handed back must survive its own
// replacement; another filter takes the slot and the cursor along.
TEST_F(Categories, ReplacingKeepsTheSameFilterAndFollowsTheCursor) {
  vxExpressionFilter* held = Add("A", "a");
  Add("B", "b");
  ASSERT_TRUE(cats.ToIndex(0));
  // Handing back the pointer already in the slot must not destroy it; its expression still reads
  // a.
  cats.ReplaceAtIndex(0, held);
  EXPECT_EQ(cats.GetAtIndex(0), held);
  EXPECT_EQ(cats.NameAtIndex(0), "A");
  EXPECT_EQ(held->ToString(), "a");

  auto* fresh = new vxExpressionFilter();
  ASSERT_TRUE(fresh->SetName("New"));
  // A different filter takes the slot, and the cursor on index 0 now names it.
  cats.ReplaceAtIndex(0, fresh);
  EXPECT_EQ(cats.GetAtIndex(0), fresh);
  EXPECT_EQ(cats.CurrName(), "New");
  EXPECT_EQ(cats.GetCount(), 2u);
}

TEST_F(Categories, CursorWalk) {
  EXPECT_FALSE(cats.NextIndex());
  EXPECT_FALSE(cats.BackIndex());
  EXPECT_EQ(cats.GetNameList(), nullptr);
  Add("A", "a");
  Add("B", "b");
  cats.ResetIndex();
  EXPECT_TRUE(cats.NextIndex());
  EXPECT_EQ(cats.CurrName(), "A");
  EXPECT_TRUE(cats.NextIndex());
  EXPECT_FALSE(cats.NextIndex());
  // After ResetIndex the cursor sits before the first category, and the failed NextIndex still
  // moves past the end, so BackIndex lands on B, not A.
  EXPECT_TRUE(cats.BackIndex());
  EXPECT_EQ(cats.CurrName(), "B");
  EXPECT_FALSE(cats.ToIndex(-1));
  EXPECT_FALSE(cats.ToIndex(2));
}

TEST_F(Categories, DefaultCategoryFiles) {
  // Without the default category there is no file to rename.
  EXPECT_FALSE(cats.ChangeDefaultFName("My search: Harry"));
  cats.SetName("Rest");
  cats.SetUseDefault(true);
  EXPECT_EQ(cats.PathAtIndex(32), "Rest.html");
  EXPECT_TRUE(cats.ChIndex(32));
  EXPECT_FALSE(cats.ChangeDefaultFName(""));
  // Unlike category names, the search name's spaces become underscores and ": " shrinks to one.
  EXPECT_TRUE(cats.ChangeDefaultFName("My search: Harry"));
  EXPECT_EQ(cats.PathAtIndex(32), "My_search_Harry.html");
  EXPECT_EQ(cats.GetDescription(), "My search: Harry Results");
  Add("A", "a");
  EXPECT_TRUE(cats.ChangeDefaultFName("My search: Harry"));
  // The description says Default Results once ordinary categories exist.
  EXPECT_EQ(cats.GetDescription(), "My search: Harry Default Results");
  cats.SetUseDefault(false);
  // The path is hidden while the default is off but kept for when it returns.
  EXPECT_EQ(cats.PathAtIndex(32), "");
  cats.SetUseDefault(true);
  EXPECT_EQ(cats.PathAtIndex(32), "My_search_Harry.html");
}

TEST_F(Categories, NewCategoriesNeverShareAFile) {
  cats.SetName("Results");
  cats.SetUseDefault(true);  // "Results.html"
  const char* files[] = {"New Category.html", "New Category (2).html", "New Category (3).html"};
  for (unsigned i = 0; i < 3; ++i) {
    // Each repeat gets the next free number in brackets.
    ASSERT_TRUE(cats.AddNewCategory("New Category"));
    EXPECT_EQ(cats.PathAtIndex(i), files[i]);
    EXPECT_TRUE(cats.RelativePathAtIndex(i));
  }
  // The default category's file counts too; names stay as typed.
  ASSERT_TRUE(cats.AddNewCategory("Results"));
  // Results.html belongs to the default category, so the new category gets (2) though its name
  // stays.
  EXPECT_EQ(cats.PathAtIndex(3), "Results (2).html");
  EXPECT_EQ(cats.NameAtIndex(3), "Results");
  EXPECT_FALSE(cats.MakeFileDistinct(3));
  // Switched on, the default category's derived file keeps clear of them.
  vxCategories other;
  other.SetName("Rest");
  ASSERT_TRUE(other.AddNewCategory("Rest"));
  other.SetUseDefault(true);
  // The Rest category already holds Rest.html, so the default file switched on afterwards is
  // numbered.
  EXPECT_EQ(other.PathAtIndex(32), "Rest (2).html");
}

// Files compare as resolved paths: a relative and an absolute form of one
// file, or two spellings of one relative path, are one file.
TEST_F(Categories, FileTakenComparesResolvedPaths) {
  cats.SetBaseDir(TempPath());
  cats.SetName("Rest");
  cats.SetUseDefault(true);
  Add("A", "a");
  Add("B", "b");
  cats.SetFilePath(1, TempPath() + "/picked.html", false);
  const wxString base = TempPath();
  struct {
    unsigned self;
    const char* fname;
    bool relative;
    bool taken;
    unsigned owner;
  } cases[] = {
      {1, "A.html", true, true, 0},
      {1, "sub/../A.html", true, true, 0},
      {32, "picked.html", true, true, 1},
      {0, "./Rest.html", true, true, 32},
      {0, "A.html", true, false, 0},  // its own file
      {1, "a.html", true, false, 0},
      {1, "other/A.html", true, false, 0},
  };
  // Each case asks whether fname is used by a category other than self, and owner gets the
  // holder's index, 32 for the default. sub/../A.html resolves to A.html, a.html differs only in
  // case and is a separate file, and self's own file does not count.
  for (const auto& c : cases) {
    unsigned owner = 99;
    EXPECT_EQ(cats.FileTaken(c.self, c.fname, c.relative, &owner), c.taken) << c.fname;
    if (c.taken) {
      EXPECT_EQ(owner, c.owner) << c.fname;
    }
  }
  // An absolute form under the base directory matches the relative file, also through a ".." step.
  EXPECT_TRUE(cats.FileTaken(1, base + "/A.html", false));
  EXPECT_TRUE(cats.FileTaken(1, base + "/x/../Rest.html", false));
  // Without the default category its file counts for nothing.
  cats.SetUseDefault(false);
  EXPECT_FALSE(cats.FileTaken(0, "Rest.html", true));
}

// The search's name gives the default category's file only when that file
// is free and the name is not blank.
TEST_F(Categories, ChangeDefaultFNameRefusesBlanksAndClashes) {
  cats.SetBaseDir(TempPath());
  cats.SetName("Rest");
  cats.SetUseDefault(true);
  Add("Foo", "a");
  Add("Picked", "b");
  cats.SetFilePath(1, TempPath() + "/Bar.html", false);
  // Blank and all-space names are refused. So are Foo, whose file Foo.html belongs to category 0,
  // and Bar, whose file is category 1's absolute path under the base. The default's path stays as
  // it was.
  for (const char* name : {"", "   ", "Foo", "Bar"}) {
    EXPECT_FALSE(cats.ChangeDefaultFName(name)) << name;
    EXPECT_EQ(cats.PathAtIndex(32), "Rest.html") << name;
  }
  EXPECT_TRUE(cats.ChangeDefaultFName("Foo2"));
  EXPECT_EQ(cats.PathAtIndex(32), "Foo2.html");
}

// Searches saved with two categories on one file still load as saved.
TEST_F(Categories, ASavedClashStillLoads) {
  cats.SetName("Rest");
  cats.SetUseDefault(true);
  Add("A", "a");
  Add("B", "b");
  cats.SetFilePath(1, "A.html", true);
  cats.SetFilePath(32, "A.html", true);
  ASSERT_TRUE(vxtest::WriteRecord(cats, "cats.dat"));
  vxCategories back;
  back.SetLocalMapPtr(&local);
  wxString error;
  ASSERT_TRUE(vxtest::ReadRecord(back, "cats.dat", &error)) << error;
  // Loading keeps the three shared paths as saved instead of renumbering them.
  for (unsigned n : {0u, 1u, 32u}) EXPECT_EQ(back.PathAtIndex(n), "A.html") << n;
}

TEST_F(Categories, FullPaths) {
  Add("A", "a");
  Add("B", "b");
  cats.SetBaseDir(TempPath());
  cats.SetFilePath(0, "sub/../A.html", true);
  cats.SetFilePath(1, "../picked.htm", false);
  wxFileName expected(TempPath(), "A.html");
  expected.Normalize(wxPATH_NORM_ENV_VARS | wxPATH_NORM_DOTS | wxPATH_NORM_TILDE |
                 wxPATH_NORM_ABSOLUTE | wxPATH_NORM_LONG | wxPATH_NORM_SHORTCUT);
  // A relative path is joined to the base directory and normalized, so sub/.. vanishes.
  EXPECT_EQ(cats.GetFullPath(0), expected.GetFullPath());
  // A path stored as absolute comes back unchanged, even in relative form.
  EXPECT_EQ(cats.GetFullPath(1), "../picked.htm");
}

TEST_F(Categories, VerifyNamesNamesTheFailingCategory) {
  Add("A", "a");
  Add("B", "@Known@");
  Add("C", "x | @Missing@");
  size_t pos = 0;
  auto* known = new vxExpressionFilter();
  known->SetName("Known");
  known->SetFiltermapLink(&local);
  known->FromString("k");
  ASSERT_TRUE(local.AddFilter(known, pos));
  wxString error;
  EXPECT_FALSE(cats.VerifyNames(error));
  // The category number counts from 0, so #2 is C.
  EXPECT_EQ(error, "Error: Local referenced filter \"Missing\" is not found. in category #2");
  cats.DeleteAtIndex(2);
  EXPECT_TRUE(cats.VerifyNames(error));
  // With C gone the names check out; CopyLoad runs before sorting, as in the next test.
  EXPECT_TRUE(cats.CopyLoad());
  vxtest::TestItem item("t", "k");
  EXPECT_TRUE(cats.Sort(&item));
  // Only B, through Known's expression k, matches the description k, giving bit 1.
  EXPECT_EQ(item.marks.GetNum(), 0x2u);
}

// The item's words are split once for all its categories, also through a
// category that refers to another expression, and are not kept past the
// sort: a later sort of the changed item sees its new words.
TEST_F(Categories, SortSplitsWordsOnceAndForgetsThemAfter) {
  size_t pos = 0;
  auto* pairing = new vxExpressionFilter();
  pairing->SetName("Pairing");
  pairing->SetFiltermapLink(&local);
  ASSERT_TRUE(pairing->FromString("m;harry draco | m;draco harry"));
  ASSERT_TRUE(local.AddFilter(pairing, pos));
  Add("Drarry", "@Pairing@ & m;war");
  Add("Sequence", "m;harry draco");
  Add("Owl", "m;owl");
  wxString error;
  ASSERT_TRUE(cats.VerifyNames(error)) << error;
  ASSERT_TRUE(cats.CopyLoad());

  vxtest::TestItem item("Title", "Harry Draco and the war");
  EXPECT_TRUE(cats.Sort(&item));
  // Drarry matches through Pairing and war, Sequence matches directly and Owl does not, giving
  // bits 0 and 1.
  EXPECT_EQ(item.marks.GetNum(), 0x3u);
  EXPECT_FALSE(item.TokHeld());
  item.SetDescription("an owl at war");
  EXPECT_TRUE(cats.Sort(&item));
  // The new description has neither pairing but has owl, so only bit 2 is set.
  EXPECT_EQ(item.marks.GetNum(), 0x4u);
}

TEST_F(Categories, RecordRoundTrip) {
  cats.SetName("Rest");
  cats.SetUseDefault(true);
  cats.SetBaseDir(TempPath());
  Add("Harry/Draco", "m;harry & m;draco");
  Add("Other", "t;x");
  // An absolute path containing a semicolon survives the round trip together with its flag.
  cats.SetFilePath(1, "/picked/other;1.htm", false);
  ASSERT_TRUE(vxtest::WriteRecord(cats, "cats.dat"));
  vxCategories back;
  back.SetLocalMapPtr(&local);
  wxString error;
  ASSERT_TRUE(vxtest::ReadRecord(back, "cats.dat", &error)) << error;
  EXPECT_EQ(back.GetCount(), 2u);
  EXPECT_TRUE(back.UsesDefault());
  EXPECT_EQ(back.PathAtIndex(32), "Rest.html");
  EXPECT_EQ(back.GetBaseDir(), wxString(TempPath()));
  EXPECT_EQ(back.NameAtIndex(0), "Harry/Draco");
  EXPECT_EQ(back.PathAtIndex(0), "Harry_Draco.html");
  EXPECT_EQ(back.PathAtIndex(1), "/picked/other;1.htm");
  EXPECT_FALSE(back.RelativePathAtIndex(1));
  EXPECT_EQ(back.GetAtIndex(0)->ToString(), "m;harry & m;draco");
}

// A saved base directory that is gone falls back to the settings' "Search
// Results" directory; one that exists is kept.
TEST_F(Categories, BaseDirectoryThatIsGoneFallsBackToTheResultsDir) {
  struct Dirs {
    // The third entry is the results directory used as fallback; the destructor clears the list
    // even when an assertion ends the test early.
    Dirs() {
      globalsettings::globaldirs.reset(new wxArrayString());
      for (const char* dir : {"/docs", "/docs/searches", "/docs/results"}) {
        globalsettings::globaldirs->Add(dir);
      }
    }
    ~Dirs() {
      globalsettings::globaldirs.reset();
    }
  } dirs;
  const struct {
    std::string bod;
    std::string expected;
  } cases[] = {
      {TempPath(), TempPath()},
      {TempPath() + "/gone", "/docs/results"},
      {"", "/docs/results"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(vxtest::WriteFileBytes(
        "bod.dat", "###vxCategories;0;true\nC;\n0\nfalse;;false\n;BOD;" + c.bod + "\n###\n"));
    vxCategories back;
    // The base directory is replaced in every case, so the ;BOD; line always sets it.
    back.SetBaseDir("/before");
    vxFileReader reader("bod.dat");
    ASSERT_TRUE(reader.OpenFile());
    EXPECT_TRUE(back.GetFromFile(&reader)) << reader.errortext;
    EXPECT_EQ(back.GetBaseDir(), wxString(c.expected)) << c.bod;
  }
}

TEST_F(Categories, ReadsOlderAndDamagedRecords) {
  // No ";BOD;" line: the base directory stays as it was.
  const std::string older =
      "###vxCategories;0;true\nCats;\n1\nfalse;;false\nfav.htm;true\n"
      "###ExprFilter;0;true\nFav;\n1\nharry\n###\n###\n";
  ASSERT_TRUE(vxtest::WriteFileBytes("older.dat", older));
  vxCategories back;
  back.SetBaseDir("/kept");
  vxFileReader reader("older.dat");
  ASSERT_TRUE(reader.OpenFile());
  ASSERT_TRUE(back.GetFromFile(&reader)) << reader.errortext;
  EXPECT_EQ(back.GetCount(), 1u);
  EXPECT_FALSE(back.UsesDefault());
  EXPECT_EQ(back.GetBaseDir(), "/kept");
  // Each category has a file;relative line followed by its own filter record.
  EXPECT_EQ(back.PathAtIndex(0), "fav.htm");

  struct {
    const char* text;
    const char* error;
  } damaged[] = {
      {"###vxCategories;0;true\nC;\n0\nyes;;false\n###\n", "The first field is not a truth value!"},
      {"###vxCategories;0;true\nC;\n0\ntrue;d.html;x\n###\n",
       "The relative field is not a truth value!"},
      {"###vxCategories;0;true\nC;\n1\nfalse;;false\n;BOD;/x\nf.html;maybe\n###\n",
       "This field is not a truth value!"},
      {"###vxCategories;0;true\nC;\n33\nfalse;;false\n###\n", "There are too many categories!"},
  };
  // Only the start of errortext is compared, since location text follows it; 33 exceeds the limit
  // of 32.
  for (const auto& d : damaged) {
    ASSERT_TRUE(vxtest::WriteFileBytes("bad.dat", d.text));
    vxCategories bad;
    vxFileReader badreader("bad.dat");
    ASSERT_TRUE(badreader.OpenFile());
    EXPECT_FALSE(bad.GetFromFile(&badreader));
    EXPECT_TRUE(badreader.errortext.StartsWith(d.error)) << badreader.errortext;
  }
}

}  // namespace
