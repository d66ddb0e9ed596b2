// Result categories never share an output file, whatever change brings two
// files together: a new category, the default category switched back on,
// the search renamed, a path picked, the base folder moved.
#include <gtest/gtest.h>

#include <wx/string.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "filters/categories.h"
#include "filters/filtermap.h"
#include "support/tempdir.h"

namespace {

// Each table row gets freshly built categories linked to the fixture's filter map. That map itself
// is shared by all rows.
class CategoryFiles : public vxtest::TempDirTest {
 public:
  // Categories named "Search" whose relative files lie in folder "a".
  void Fresh() {
    // A new object each time keeps one row's categories and files from leaking into the next.
    cats = std::make_unique<vxCategories>();
    cats->SetLocalMapPtr(&local);
    cats->SetBaseDir(Dir("a"));
    cats->SetName("Search");
  }

  // Dir builds absolute paths under the temporary directory, so Dir("a") is the temp path followed
  // by "/a".
  wxString Dir(const char* sub) const { return wxString::FromUTF8(TempPath()) + "/" + sub; }

  // Every category in use, the default one included, writes its own file.
  ::testing::AssertionResult FilesAreDistinct() const {
    // owners maps each full path to the first category index that claimed it.
    std::map<wxString, unsigned> owners;
    auto check = [&](unsigned n) -> ::testing::AssertionResult {
      // emplace refuses a path that is already present. `at` then points at the earlier owner, so
      // the failure message can name both categories.
      const auto [at, fresh] = owners.emplace(cats->GetFullPath(n), n);
      if (fresh) return ::testing::AssertionSuccess();
      return ::testing::AssertionFailure() << "categories " << at->second << " and " << n
                                           << " both write " << at->first.utf8_string();
    };
    for (unsigned n = 0; n < cats->GetCount(); ++n)
      if (auto result = check(n); !result) return result;
    // DEFCAT is checked only while the default category is in use, after all the numbered
    // categories.
    if (cats->UsesDefault()) return check(vxCategories::DEFCAT);
    return ::testing::AssertionSuccess();
  }

  vxFilterMap local;
  std::unique_ptr<vxCategories> cats;
};

// One row per way two files could come together. `change` returns whether
// the categories took the change as asked; afterwards category `slot`
// writes `file`, relative or not, and no two categories share a file.
TEST_F(CategoryFiles, EveryChangeKeepsOneFilePerCategory) {
  struct Case {
    const char* what;
    std::function<void(CategoryFiles&)> before;
    std::function<bool(CategoryFiles&)> change;
    bool taken;
    unsigned slot;
    std::string file;  // relative files as stored; absolute under the temp dir
    bool relative;
  };
  auto default_on = [](CategoryFiles& t) {
    t.cats->SetUseDefault(true);
    return t.cats->UsesDefault();
  };
  // The rows read SetBaseDir's result as true when the move forced a rename, and false when no
  // file met another.
  auto move_to_b = [](CategoryFiles& t) { return t.cats->SetBaseDir(t.Dir("b")); };
  const Case cases[] = {
      {"a category named after the default category's file",
       [](CategoryFiles& t) { t.cats->SetUseDefault(true); },
       [](CategoryFiles& t) { return t.cats->AddNewCategory("Search") != nullptr; }, true, 0,
       "Search (2).html", true},
      {"the default category back on after a category took its old file",
       [](CategoryFiles& t) {
         // Switching the default off frees "Search.html" for the new category. Switching it back
         // on must then move the default itself to "Search (2).html".
         t.cats->SetUseDefault(true);
         t.cats->SetUseDefault(false);
         t.cats->AddNewCategory("Search");
       },
       default_on,
       true, vxCategories::DEFCAT, "Search (2).html", true},
      {"the default category back on with a file picked for it before",
       [](CategoryFiles& t) {
         t.cats->SetUseDefault(true);
         t.cats->SetFilePath(vxCategories::DEFCAT, t.Dir("a/Love.html"), false);
         t.cats->SetUseDefault(false);
         t.cats->AddNewCategory("Love");
       },
       default_on,
       true, vxCategories::DEFCAT, "a/Love (2).html", false},
      {"the search renamed onto a category's file",
       [](CategoryFiles& t) {
         t.cats->SetUseDefault(true);
         t.cats->AddNewCategory("Love");
       },
       [](CategoryFiles& t) { return t.cats->ChangeDefaultFName("Love"); }, false,
       vxCategories::DEFCAT, "Search.html", true},
      {"a picked path that is another category's file",
       [](CategoryFiles& t) {
         t.cats->AddNewCategory("Love");
         t.cats->AddNewCategory("Hate");
       },
       [](CategoryFiles& t) { return !t.cats->FileTaken(1, t.Dir("a/x/../Love.html"), false); },
       false, 1, "Hate.html", true},
      {"the base folder moved onto a category's absolute file",
       [](CategoryFiles& t) {
         t.cats->AddNewCategory("Love");
         t.cats->AddNewCategory("Hate");
         // Once the base folder is b, Hate's absolute b/Love.html meets Love's relative Love.html,
         // so Love in slot 0 becomes "Love (2).html".
         t.cats->SetFilePath(1, t.Dir("b/Love.html"), false);
       },
       move_to_b, true, 0,
       "Love (2).html", true},
      {"the base folder moved onto the default category's absolute file",
       [](CategoryFiles& t) {
         t.cats->SetUseDefault(true);
         t.cats->SetFilePath(vxCategories::DEFCAT, t.Dir("b/Love.html"), false);
         t.cats->AddNewCategory("Love");
       },
       move_to_b, true, 0,
       "Love (2).html", true},
      {"the base folder moved with the relative default meeting an absolute file",
       [](CategoryFiles& t) {
         t.cats->AddNewCategory("Love");
         t.cats->SetFilePath(0, t.Dir("b/Search.html"), false);
         t.cats->SetUseDefault(true);
       },
       [](CategoryFiles& t) { return t.cats->SetBaseDir(t.Dir("b/c/..")); }, true,
       vxCategories::DEFCAT, "Search (2).html", true},
      {"the base folder moved where no file meets another",
       [](CategoryFiles& t) {
         t.cats->SetUseDefault(true);
         t.cats->AddNewCategory("Love");
         t.cats->SetFilePath(0, t.Dir("a/Love.html"), false);
       },
       [](CategoryFiles& t) { return !t.cats->SetBaseDir(t.Dir("b")); }, true,
       vxCategories::DEFCAT, "Search.html", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    c.before(*this);
    // Each row's setup must already keep the files distinct, so any clash found afterwards comes
    // from the change itself.
    ASSERT_TRUE(FilesAreDistinct());
    EXPECT_EQ(c.change(*this), c.taken);
    EXPECT_TRUE(FilesAreDistinct());
    const wxString file =
        c.relative ? wxString::FromUTF8(c.file) : wxString::FromUTF8(TempPath() + "/" + c.file);
    EXPECT_EQ(cats->PathAtIndex(c.slot), file);
    EXPECT_EQ(cats->RelativePathAtIndex(c.slot), c.relative);
  }
}

}  // namespace
