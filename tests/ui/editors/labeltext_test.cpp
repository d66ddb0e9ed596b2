// Names the user gave (filters, result categories) shown in box and page
// titles as they were typed: an '&' is a character, not a mnemonic marker.
#include <gtest/gtest.h>

#include <wx/notebook.h>
#include <wx/weakref.h>

#include "editorhost.h"
#include "editors/ui/basefiltereditor.h"
#include "editors/ui/categoryeditors.h"
#include "editors/ui/filtermapeditor.h"
#include "editortest.h"
#include "filters/categories.h"
#include "filters/exprfilter.h"
#include "filters/filtermap.h"
#include "support/guiwait.h"

namespace vxtest {
namespace {

// Each name puts '&' where a label would read it as a mnemonic: between words, doubled, or
// leading. "Plain" has none.
const char* const kNames[] = {"Tom & Jerry", "R&&D", "&Lead", "Plain"};

class LabelTextTest : public EditorTest {};

// The box name must equal the typed name, with no '&' removed or doubled.
TEST_F(LabelTextTest, AFilterEditorsBoxShowsTheFilterNameAsTyped) {
  for (const char* name : kNames) AddFilter("ExprFilter", name);
  OpenHost();
  for (const char* name : kNames) {
    Pick(name);
    ASSERT_NE(Shown(), nullptr) << name;
    EXPECT_EQ(Shown()->GetBoxName(), name);
  }
}

TEST_F(LabelTextTest, CategoryPagesAndBoxesShowTheCategoryNameAsTyped) {
  vxFilterMap local;
  vxCategories categories;
  categories.SetLocalMapPtr(&local);
  categories.SetName("Results");
  categories.SetBaseDir(TempPath());
  for (const char* name : kNames) ASSERT_NE(categories.AddNewCategory(name), nullptr) << name;
  // A weak reference, so the test can wait for the deferred Destroy to delete the host.
  wxWeakRef<EditorHost> host = new EditorHost(nullptr, nullptr, &categories);
  PumpEvents();
  vxCategoryEditorsNotebook* book = host->Categories()->GetNotebookEditor();
  for (unsigned long n = 0; n < 4; ++n) {
    // Names are read back by index from the categories, the same order the notebook pages follow.
    const wxString name = categories.NameAtIndex(static_cast<unsigned>(n));
    EXPECT_EQ(book->GetNotebook()->GetPageText(n), name);
    // The box reads "Category  " with two spaces, then the index, ": " and the name, e.g.
    // "Category  0: " followed by the first name.
    EXPECT_EQ(book->GetEditor(n)->GetBoxName(), "Category  " + wxString::Format("%lu", n) + ": " + name);
  }
  host->Destroy();
  WaitFor([&] { return !host; });
}

}  // namespace
}  // namespace vxtest
