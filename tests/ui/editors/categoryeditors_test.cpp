/*
 * Drives the categories editor page as a user would and checks both the widgets and the stored
 * vxCategories. The fixture binds the categories to a local filter map, names them "Results" and
 * bases their files in the temp directory, then opens them in an EditorHost. Questions are
 * answered from text queued on the MessageRecorder, and messages are counted there. Tests cover
 * adding up to the cap, deleting and renumbering, saving editor by editor, read-only modes, layout
 * switches, the default category's derived path and Pick Path's refusal of a file already in use.
 */
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include "core/ui/widgets.h"
#include "editorhost.h"
#include "editors/ui/categoryeditors.h"
#include "editors/ui/exprpanels.h"
#include "filters/categories.h"
#include "filters/exprfilter.h"
#include "filters/filtermap.h"
#include "support/guiwait.h"
#include "support/msgrecorder.h"
#include "support/tempdir.h"

namespace vxtest {
namespace {

// The categories must be named and based before Open, since the editors are built from them when
// the host is created.
class CategoriesEditorTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    categories_.SetLocalMapPtr(&map_);
    categories_.SetName("Results");
    categories_.SetBaseDir(TempPath());
  }
  void TearDown() override {
    if (host_) {
      host_->Destroy();
      // Destroy on a frame is deferred, so the test waits until the weak reference clears before
      // the temp directory is removed.
      WaitFor([&] { return !host_; });
    }
    TempDirTest::TearDown();
  }
  vxMainCategoriesEditor* Open() {
    host_ = new EditorHost(nullptr, nullptr, &categories_);
    PumpEvents();
    return host_->Categories();
  }
  // ASSERT works here because the helper returns void. An empty expression leaves the new
  // category's filter as AddNewCategory made it.
  void AddCategory(const wxString& name, const wxString& expression = wxString()) {
    vxExpressionFilter* filter = categories_.AddNewCategory(name);
    ASSERT_NE(filter, nullptr);
    if (!expression.empty()) filter->FromString(expression);
  }
  // Returns null past the last editor, as the delete test checks.
  vxCategoryEditor* EditorOf(unsigned long n) {
    return host_->Categories()->GetNotebookEditor()->GetEditor(n);
  }
  wxNotebook* Book() { return host_->Categories()->GetNotebookEditor()->GetNotebook(); }

  vxFilterMap map_;
  vxCategories categories_;
  MessageRecorder rec_;
  wxWeakRef<EditorHost> host_;
};

// Add asks for a name through the recorder. The answer becomes the page text, the box name
// "Category  0: New Category" with two spaces before the index, and the relative path "New
// Category.html".
TEST_F(CategoriesEditorTest, AddCategoryOnAnEmptySearch) {
  vxMainCategoriesEditor* page = Open();
  EXPECT_EQ(Book()->GetPageCount(), 0u);
  rec_.QueueText("New Category");
  ClickId(page, vxID_CAT_ADD);
  ASSERT_EQ(rec_.Questions().size(), 1u);
  EXPECT_EQ(rec_.Questions()[0].caption, "Catalog Name Entry");
  EXPECT_EQ(rec_.Questions()[0].text, "Please enter a non-blank name for the Category");
  ASSERT_EQ(categories_.GetCount(), 1u);
  ASSERT_EQ(Book()->GetPageCount(), 1u);
  EXPECT_EQ(Book()->GetPageText(0), "New Category");
  EXPECT_EQ(EditorOf(0)->GetBoxName(), "Category  0: New Category");
  EXPECT_EQ(categories_.PathAtIndex(0), "New Category.html");
  EXPECT_TRUE(categories_.RelativePathAtIndex(0));
  EXPECT_EQ(EditorOf(0)->GetFilePicker()->GetPathLabel()->GetLabel(), "New Category.html");

  // A second "New Category" writes into a file of its own; Cancel adds none.
  rec_.QueueText("New Category");
  ClickId(page, vxID_CAT_ADD);
  // The second click finds no queued answer, and the count stays at two.
  ClickId(page, vxID_CAT_ADD);
  ASSERT_EQ(categories_.GetCount(), 2u);
  EXPECT_EQ(categories_.NameAtIndex(1), "New Category");
  EXPECT_NE(categories_.PathAtIndex(1), categories_.PathAtIndex(0));
}

// 31 preloaded categories plus one added make 32, which disables Add; deleting any one enables it
// again.
TEST_F(CategoriesEditorTest, ThirtyTwoCategoriesDisableAddUntilOneIsDeleted) {
  for (int i = 0; i < 31; ++i) AddCategory(wxString::Format("c%d", i));
  vxMainCategoriesEditor* page = Open();
  EXPECT_TRUE(page->GetAddButton()->IsEnabled());
  rec_.QueueText("last");
  ClickId(page, vxID_CAT_ADD);
  EXPECT_EQ(categories_.GetCount(), 32u);
  EXPECT_FALSE(page->GetAddButton()->IsEnabled());
  Click(EditorOf(5)->GetDeleteButton());
  EXPECT_EQ(categories_.GetCount(), 31u);
  EXPECT_TRUE(page->GetAddButton()->IsEnabled());
}

// Deleting category 1 moves "two" down. The same editor object gets index 1, a new box name, a
// picker index of 1 and the page text "two".
TEST_F(CategoriesEditorTest, DeletingCategoryOneRenumbersTheRest) {
  AddCategory("zero");
  AddCategory("one");
  AddCategory("two");
  categories_.SetFilePath(2, "two-out.html", true);
  Open();
  // A weak reference lets the test see the clicked editor go, since it outlives its own click
  // handler.
  wxWeakRef<vxCategoryEditor> deleted = EditorOf(1);
  vxCategoryEditor* last = EditorOf(2);
  Click(EditorOf(1)->GetDeleteButton());
  ASSERT_EQ(categories_.GetCount(), 2u);
  EXPECT_EQ(categories_.NameAtIndex(1), "two");
  EXPECT_EQ(EditorOf(1), last);
  EXPECT_EQ(EditorOf(2), nullptr);
  EXPECT_EQ(last->GetIndex(), 1u);
  EXPECT_EQ(last->GetBoxName(), "Category  1: two");
  EXPECT_EQ(last->GetFilePicker()->GetIndex(), 1u);
  EXPECT_EQ(Book()->GetPageCount(), 2u);
  EXPECT_EQ(Book()->GetPageText(1), "two");
  // The clicked editor goes once its click has been handled.
  EXPECT_TRUE(WaitFor([&] { return !deleted; }));
  // The renumbered file picker works on index 1.
  Tick(last->GetFilePicker()->GetAbsoluteBox(), true);
  // Ticking absolute changes category 1's path, so the picker works on its new index. The path
  // keeps the chosen "two-out.html".
  EXPECT_FALSE(categories_.RelativePathAtIndex(1));
  EXPECT_TRUE(wxString(categories_.PathAtIndex(1)).EndsWith("two-out.html"));
}

// Saving goes editor by editor. Editor 0's expression and name are stored, editor 1's parse error
// stops the save with one message, and editor 2's "peace" is not stored.
TEST_F(CategoriesEditorTest, BadExpressionStopsTheSaveAfterTheEditorsBeforeIt) {
  AddCategory("a", "love");
  AddCategory("b", "hate");
  AddCategory("c", "war");
  vxMainCategoriesEditor* page = Open();
  Type(EditorOf(0)->GetExprEditor()->GetTextBox(), "love | peace");
  Type(EditorOf(0)->GetNameDesc()->GetNameBox(), "a2");
  Type(EditorOf(1)->GetExprEditor()->GetTextBox(), "(hate");
  Type(EditorOf(2)->GetExprEditor()->GetTextBox(), "peace");
  EXPECT_FALSE(page->SaveCategories());
  ASSERT_EQ(rec_.Count(), 1u);
  EXPECT_EQ(rec_.Messages()[0].caption, "Expression Error!");
  // rfind with position 0 is a starts-with test on the message, which begins with the failing
  // editor's box name.
  EXPECT_EQ(rec_.Messages()[0].text.rfind("Error in Category  1: b:\n", 0), 0u);
  EXPECT_EQ(categories_.GetAtIndex(0)->ToString(), "love | peace");
  EXPECT_EQ(categories_.NameAtIndex(0), "a2");
  EXPECT_EQ(categories_.GetAtIndex(1)->ToString(), "hate");
  EXPECT_EQ(categories_.GetAtIndex(2)->ToString(), "war");
}

// In the un-editable mode, delete, expressions, Add and the default's use box are disabled, while
// names and file pickers stay enabled. IsThisEnabled reads each window's own flag, not its
// parents'.
TEST_F(CategoriesEditorTest, UnEditableLeavesOnlyNamesAndFilesEnabled) {
  AddCategory("a");
  AddCategory("b");
  categories_.SetUseDefault(true);
  vxMainCategoriesEditor* page = Open();
  page->SetUnEditable(true);
  EXPECT_FALSE(page->GetDefaultEditor()->GetUseBox()->IsEnabled());
  EXPECT_FALSE(page->GetAddButton()->IsEnabled());
  for (unsigned long n = 0; n < 2; ++n) {
    vxCategoryEditor* editor = EditorOf(n);
    EXPECT_FALSE(editor->GetDeleteButton()->IsThisEnabled());
    EXPECT_FALSE(editor->GetExprEditor()->IsThisEnabled());
    EXPECT_TRUE(editor->GetNameDesc()->GetNameBox()->IsEnabled());
    EXPECT_TRUE(editor->GetFilePicker()->IsEnabled());
  }
  EXPECT_TRUE(page->GetDefaultEditor()->GetNameDesc()->IsEnabled());
  EXPECT_TRUE(page->GetDefaultEditor()->GetFilePicker()->IsEnabled());
  page->SetUnEditable(false);
  EXPECT_TRUE(page->GetAddButton()->IsEnabled());
  EXPECT_TRUE(EditorOf(0)->GetExprEditor()->IsThisEnabled());

  // Read-only as a whole: the names and files too.
  page->DisableContents(true);
  // DisableContents also disables the name boxes and file pickers, including the default's.
  EXPECT_FALSE(EditorOf(0)->GetNameDesc()->GetNameBox()->IsThisEnabled());
  EXPECT_FALSE(EditorOf(0)->GetFilePicker()->IsThisEnabled());
  EXPECT_FALSE(page->GetDefaultEditor()->GetFilePicker()->IsThisEnabled());
}

// The page starts vertical, so ChangeToVertical reports no change. Going horizontal adds the
// default editor as page 0, "Default", ahead of the category pages. Typed values stay in the
// widgets but are not stored until SaveCategories.
TEST_F(CategoriesEditorTest, LayoutSwitchesKeepOneDefaultEditorAndItsTypedValues) {
  AddCategory("a");
  categories_.SetUseDefault(true);
  vxMainCategoriesEditor* page = Open();
  Type(page->GetDefaultEditor()->GetNameDesc()->GetNameBox(), "Leftovers");
  Type(page->GetDefaultEditor()->GetNameDesc()->GetDescBox(), "the rest");
  EXPECT_FALSE(page->ChangeToVertical());
  ASSERT_TRUE(page->ChangeToHorizontal());
  EXPECT_FALSE(page->ChangeToHorizontal());
  EXPECT_EQ(Book()->GetPageCount(), 2u);
  EXPECT_EQ(Book()->GetPageText(0), "Default");
  EXPECT_EQ(Book()->GetPage(0), page->GetDefaultEditor());
  EXPECT_EQ(page->GetDefaultEditor()->GetNameDesc()->GetNameBox()->GetValue(), "Leftovers");
  EXPECT_EQ(categories_.GetName(), "Results");  // typed, not stored

  // A category deleted while the default page shows removes its own page.
  AddCategory("b");
  // The category was added to the model directly, so the notebook editor is told in order to make
  // its page.
  page->GetNotebookEditor()->CategoryAdded();
  Click(EditorOf(0)->GetDeleteButton());
  // Deleting "a" removes only its page, leaving "Default" and "b".
  EXPECT_EQ(Book()->GetPageCount(), 2u);
  EXPECT_EQ(Book()->GetPageText(1), "b");

  // Back to vertical, the same default editor returns to the page with its typed values. The
  // children count checks that the switches made no second one.
  ASSERT_TRUE(page->ChangeToVertical());
  EXPECT_EQ(Book()->GetPageCount(), 1u);
  EXPECT_EQ(page->GetDefaultEditor()->GetParent(), page);
  EXPECT_EQ(page->GetDefaultEditor()->GetNameDesc()->GetDescBox()->GetValue(), "the rest");
  int defaults = 0;
  for (wxWindow* child : page->GetChildren())
    if (dynamic_cast<vxDefaultCategoryEditor*>(child)) ++defaults;
  EXPECT_EQ(defaults, 1);
  // Only the save copies the typed default name and description into the categories.
  EXPECT_TRUE(page->SaveCategories());
  EXPECT_EQ(categories_.GetName(), "Leftovers");
  EXPECT_EQ(categories_.GetDescription(), "the rest");
}

// The default's picker stays disabled until its use box is ticked. The tests read the default's
// path at index 32, one past the 32-category cap. ChangeSearchName returns false while no default
// category is in use.
TEST_F(CategoriesEditorTest, DefaultCategorySwitchAndSearchName) {
  AddCategory("a");
  vxMainCategoriesEditor* page = Open();
  vxDefaultCategoryEditor* def = page->GetDefaultEditor();
  EXPECT_FALSE(def->GetFilePicker()->IsThisEnabled());
  EXPECT_FALSE(page->ChangeSearchName("My Search"));  // no default category
  Tick(def->GetUseBox(), true);
  EXPECT_TRUE(categories_.UsesDefault());
  EXPECT_TRUE(def->GetFilePicker()->IsThisEnabled());
  EXPECT_EQ(categories_.PathAtIndex(32), "Results.html");
  EXPECT_EQ(def->GetFilePicker()->GetPathLabel()->GetLabel(), "Results.html");

  // A derived name follows the search name, over several renames.
  EXPECT_TRUE(page->ChangeSearchName("My Search"));
  EXPECT_EQ(categories_.PathAtIndex(32), "My_Search.html");
  EXPECT_TRUE(page->ChangeSearchName("Other"));
  EXPECT_EQ(categories_.PathAtIndex(32), "Other.html");
  EXPECT_EQ(def->GetFilePicker()->GetPathLabel()->GetLabel(), "Other.html");

  // A path the user chose stays (here: made absolute).
  Tick(def->GetFilePicker()->GetAbsoluteBox(), true);
  const wxString chosen = categories_.PathAtIndex(32);
  EXPECT_FALSE(categories_.RelativePathAtIndex(32));
  EXPECT_TRUE(chosen.EndsWith("/Other.html"));
  // Once the user has changed the path, ChangeSearchName returns false and the path stays as
  // chosen.
  EXPECT_FALSE(page->ChangeSearchName("Third"));
  EXPECT_EQ(categories_.PathAtIndex(32), chosen);
  // Back to relative: the same file under the base directory.
  Tick(def->GetFilePicker()->GetAbsoluteBox(), false);
  EXPECT_EQ(categories_.PathAtIndex(32), "Other.html");
  EXPECT_TRUE(categories_.RelativePathAtIndex(32));

  Tick(def->GetUseBox(), false);
  EXPECT_FALSE(categories_.UsesDefault());
  EXPECT_FALSE(def->GetFilePicker()->IsThisEnabled());
}

// Pick Path refuses a file another category writes (resolved paths
// compare) and names that category; a free file is taken.
TEST_F(CategoriesEditorTest, PickPathRefusesAnotherCategorysFile) {
  AddCategory("Love");
  AddCategory("Hate");
  categories_.SetUseDefault(true);
  Open();
  // This is the picker of "Hate", category 1, whose own file is "Hate.html".
  vxRelativeFilePicker* picker = EditorOf(1)->GetFilePicker();
  const wxString base = wxString::FromUTF8(TempPath());
  // The path the file dialog gives back.
  auto pick = [&](const wxString& path) {
    rec_.Clear();
    return picker->TakePickedPath(path);
  };
  struct {
    wxString path;
    const char* names;
  } cases[] = {
      {base + "/Love.html", "the category \"Love\""},
      {base + "/x/../Results.html", "the default category \"Results\""},
  };
  // The first case names Love's file directly. The second reaches the default's "Results.html"
  // through "x/..", so only a comparison of resolved paths refuses it. A refused pick leaves both
  // the stored path and the label at "Hate.html".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.utf8_string());
    EXPECT_FALSE(pick(c.path));
    ASSERT_EQ(rec_.Count(), 1u);
    EXPECT_EQ(rec_.Messages()[0].caption, "File already in use");
    EXPECT_NE(rec_.Messages()[0].text.find(c.names), std::string::npos) << rec_.Messages()[0].text;
    EXPECT_EQ(categories_.PathAtIndex(1), "Hate.html");
    EXPECT_EQ(picker->GetPathLabel()->GetLabel(), "Hate.html");
  }
  // A free file under the base directory is taken and stored relative, as "Other.html".
  EXPECT_TRUE(pick(base + "/Other.html"));
  EXPECT_EQ(rec_.Count(), 0u);
  EXPECT_EQ(categories_.PathAtIndex(1), "Other.html");
  EXPECT_TRUE(categories_.RelativePathAtIndex(1));
}

}  // namespace
}  // namespace vxtest
