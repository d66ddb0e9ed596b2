// The category picking panels on a small catalogue, in a host frame: section
// and category checks, the pick list's Delete, the two expressions, and
// switching to another search's picks.
#include <gtest/gtest.h>

#include <wx/checklst.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/log.h>
#include <wx/textctrl.h>

#include "filters/ui/exprbox.h"
#include "sites/catalog/ui/gencatpicker.h"
#include "support/ao3catpages.h"
#include "support/guiwait.h"
#include "support/msgrecorder.h"

namespace {

// Copies the pick data's listing into a std::vector so EXPECT_EQ can compare it with a brace list;
// each entry reads "Section ; Category", or "Section ; *" when a whole section is picked.
std::vector<wxString> Listing(const vxGenCat_PickData& pick) {
  const wxArrayString list = pick.GetListing();
  return std::vector<wxString>(list.begin(), list.end());
}

// Each test gets a two-section catalogue, a pick data already holding Movies ; Alien, and a picker
// built on both inside a shown host frame; Anime & Manga holds the case twins Bleach and bleach
// and a name containing ';'.
class CatPicker : public ::testing::Test {
 protected:
  void SetUp() override {
    // Logging goes to stderr for the test; TearDown puts the previous target back, or a new stderr
    // one if there was none.
    previous_log = wxLog::SetActiveTarget(new wxLogStderr);
    std::unique_ptr<vxGenSection> anime =
        ao3cattest::SectionOf("Anime & Manga", {"Naruto", "Bleach", "bleach", "Ayashi; Semicolon"});
    std::unique_ptr<vxGenSection> movies = ao3cattest::SectionOf("Movies", {"Matrix", "Alien"});
    // The order of adding sets the section rows: row 0 is Anime & Manga and row 1 is Movies, as
    // the tests' Select and Toggle calls assume.
    ASSERT_TRUE(holder.AddSection(anime));
    ASSERT_TRUE(holder.AddSection(movies));
    // The pick is made before the picker exists, so the picker must draw it from the pick data
    // when built: BuiltOnTheCatalogue expects it in the pick list and Alien checked.
    pick.AddCategory("Movies", "Alien", false);
    host = new wxFrame(nullptr, wxID_ANY, "picker host", wxDefaultPosition, wxSize(900, 500));
    picker = new vx_Gen_CatPicker(host, wxID_ANY, &holder, &pick, 7, "vx_Gen_CatPicker");
    host->Show();
    // Lets pending events run before any test reads the controls.
    vxtest::PumpEvents();
  }
  void TearDown() override {
    // Destroy on a top-level window is deferred until idle, so the pump lets it finish before the
    // log target is swapped back.
    host->Destroy();
    vxtest::PumpEvents();
    // SetActiveTarget returns the target it replaces, here the wxLogStderr from SetUp, which is
    // deleted.
    delete wxLog::SetActiveTarget(previous_log != nullptr ? previous_log : new wxLogStderr);
  }

  wxCheckListBox* Sections() { return picker->Twin()->SectionList(); }
  wxCheckListBox* Categories() { return picker->Twin()->CategoryList(); }
  wxListBox* Picks() { return picker->Display()->PickList(); }

  // Checks and selections go through the vxtest helpers because the tests rely on the picker
  // reacting to them as it would to a click.
  static void Toggle(wxCheckListBox* list, unsigned row) { vxtest::ToggleCheck(list, row); }
  static void Select(wxCheckListBox* list, unsigned row) { vxtest::SelectRow(list, row); }
  std::vector<wxString> ShownPicks() {
    std::vector<wxString> rows;
    for (unsigned k = 0; k < Picks()->GetCount(); ++k) rows.push_back(Picks()->GetString(k));
    return rows;
  }
  // Selects the row and then sends the Delete button's command, as pressing the button would.
  void Delete(int row) {
    Picks()->SetSelection(row);
    vxtest::SendCommand(picker->Display()->FindWindow(vxID_PICK_DELETE), vxID_PICK_DELETE, wxEVT_BUTTON);
    vxtest::PumpEvents();
  }

  wxLog* previous_log = nullptr;
  vxGen_CatHolder holder;
  vxGenCat_PickData pick;
  wxFrame* host = nullptr;
  vx_Gen_CatPicker* picker = nullptr;
};

TEST_F(CatPicker, BuiltOnTheCatalogue) {
  EXPECT_EQ(picker->Twin()->GetName(), "vxTwinPanelGCPicker");
  EXPECT_EQ(picker->Display()->GetName(), "vxGCPickerDispl");
  EXPECT_EQ(Sections()->GetId(), 6239);
  EXPECT_EQ(Categories()->GetId(), 6240);
  ASSERT_EQ(Sections()->GetCount(), 2u);
  EXPECT_EQ(Sections()->GetSelection(), 0);
  // Case twins are told apart by the shown names only.
  EXPECT_EQ(Categories()->GetString(1), "Bleach [1]");
  EXPECT_EQ(Categories()->GetString(2), "bleach [2]");
  EXPECT_EQ(ShownPicks(), (std::vector<wxString>{"Movies ; Alien"}));
  Select(Sections(), 1);
  EXPECT_EQ(Categories()->GetCount(), 2u);
  EXPECT_TRUE(Categories()->IsChecked(0));  // Alien
  EXPECT_FALSE(Categories()->IsChecked(1));
  // Labels are matched exactly as the picker draws them.
  EXPECT_NE(picker->FindWindowByLabel("Catgeory must match       :"), nullptr);
  EXPECT_NE(picker->FindWindowByLabel("Include if Category matches:"), nullptr);
}

TEST_F(CatPicker, SectionCheckPicksTheWholeSectionAndLocksItsList) {
  Select(Sections(), 1);
  Toggle(Sections(), 1);
  EXPECT_EQ(Listing(pick), (std::vector<wxString>{"Movies ; *"}));
  EXPECT_EQ(ShownPicks(), (std::vector<wxString>{"Movies ; *"}));
  // A whole-section pick replaces the section's single picks: Alien's entry is gone and only
  // "Movies ; *" is listed.
  EXPECT_FALSE(Categories()->IsEnabled());
  EXPECT_TRUE(Categories()->IsChecked(0) && Categories()->IsChecked(1));
  // Unchecking the section leaves no pick in it at all, not even the Alien pick that came before
  // the section check.
  Toggle(Sections(), 1);
  EXPECT_TRUE(pick.GetListing().IsEmpty());
  EXPECT_TRUE(ShownPicks().empty());
  EXPECT_TRUE(Categories()->IsEnabled());
  EXPECT_FALSE(Categories()->IsChecked(0) || Categories()->IsChecked(1));
  // A section checked while another is shown leaves the shown list alone.
  Toggle(Sections(), 0);
  EXPECT_TRUE(Categories()->IsEnabled());
  Select(Sections(), 0);
  EXPECT_FALSE(Categories()->IsEnabled());
}

TEST_F(CatPicker, CategoryChecksPickSiteNamesAndDeleteClearsTheBox) {
  Toggle(Categories(), 2);  // shown "bleach [2]"
  Toggle(Categories(), 0);  // "Ayashi; Semicolon"
  // Entries are listed in the order picked, after the Alien pick from SetUp.
  EXPECT_EQ(Listing(pick), (std::vector<wxString>{"Movies ; Alien", "Anime & Manga ; bleach",
                                                  "Anime & Manga ; Ayashi; Semicolon"}));
  EXPECT_EQ(ShownPicks(), Listing(pick));

  Delete(2);  // a fandom name with ';'
  EXPECT_EQ(Listing(pick), (std::vector<wxString>{"Movies ; Alien", "Anime & Manga ; bleach"}));
  EXPECT_EQ(ShownPicks(), Listing(pick));
  EXPECT_FALSE(Categories()->IsChecked(0));
  // Only the deleted entry's row loses its check; bleach keeps its own.
  EXPECT_TRUE(Categories()->IsChecked(2));
  Delete(1);
  EXPECT_FALSE(Categories()->IsChecked(2));
  // Nothing selected: Delete does nothing.
  Picks()->SetSelection(wxNOT_FOUND);
  vxtest::SendCommand(picker->Display()->FindWindow(vxID_PICK_DELETE), vxID_PICK_DELETE, wxEVT_BUTTON);
  EXPECT_EQ(pick.Count(), 1u);
  // A whole-section pick deleted while another section is shown clears that section's box.
  Toggle(Sections(), 1);
  ASSERT_EQ(ShownPicks(), (std::vector<wxString>{"Movies ; *"}));
  Delete(0);
  EXPECT_FALSE(Sections()->IsChecked(1));
  EXPECT_EQ(pick.Count(), 0u);
}

TEST_F(CatPicker, ExpressionsAreCheckedOnSave) {
  vxtest::MessageRecorder messages;
  // The boxes are the simple-expression editors: typing marks them edited,
  // a check colours them.
  vxSimpleExprEdit* both[] = {picker->AndEditor(), picker->OrEditor()};
  for (vxSimpleExprEdit* editor : both) EXPECT_EQ(editor->GetStatus(), vxes_VALID);
  picker->AndEditor()->GetTextBox()->SetValue("(Naruto");
  picker->OrEditor()->GetTextBox()->SetValue("Bleach");
  for (vxSimpleExprEdit* editor : both) EXPECT_EQ(editor->GetStatus(), vxes_EDITED);
  // Saving fails on the invalid AND box, and the valid OR box is not saved either, so GetOr stays
  // empty.
  EXPECT_FALSE(picker->SaveFilters());
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Messages()[0].caption, "Expression Not Valid");
  EXPECT_EQ(picker->AndEditor()->GetStatus(), vxes_INVALID);
  EXPECT_EQ(pick.GetOr(), "");
  // The AND box's own Check button reports the same error again, adding a second message.
  vxtest::SendCommand(picker->AndEditor()->FindWindow(vxID_EXPR_CHECK), vxID_EXPR_CHECK, wxEVT_BUTTON);
  ASSERT_EQ(messages.Count(), 2u);
  EXPECT_EQ(messages.Messages()[1].caption, "Expression Not Valid");
  // An empty AND box counts as valid, so the next save succeeds.
  picker->AndEditor()->GetTextBox()->SetValue("");
  EXPECT_TRUE(picker->SaveFilters());
  for (vxSimpleExprEdit* editor : both) EXPECT_EQ(editor->GetStatus(), vxes_VALID);
  EXPECT_EQ(pick.GetAnd(), "");
  EXPECT_EQ(pick.GetOr(), "Bleach");
  EXPECT_FALSE(pick.EvalOrExpr("Naruto"));
  EXPECT_TRUE(pick.EvalAndExpr("Naruto"));  // an empty AND drops nothing
  EXPECT_EQ(messages.Count(), 2u);
}

TEST_F(CatPicker, ChangeSelectorShowsAnotherSearchsPicks) {
  vxGenCat_PickData other;
  other.AddSection("Anime & Manga", false);
  ASSERT_TRUE(other.SetOrFilter(std::make_unique<vxSimpleExpr>("Matrix")));
  // A null pick data is refused and the picker keeps its current picks.
  EXPECT_FALSE(picker->ChangeSelector(nullptr));
  // Switching draws the other search's picks: its whole-section pick checks row 0 and locks the
  // category list, and its OR filter fills the OR box.
  ASSERT_TRUE(picker->ChangeSelector(&other));
  EXPECT_TRUE(Sections()->IsChecked(0));
  EXPECT_FALSE(Sections()->IsChecked(1));
  EXPECT_FALSE(Categories()->IsEnabled());
  EXPECT_EQ(ShownPicks(), (std::vector<wxString>{"Anime & Manga ; *"}));
  EXPECT_EQ(picker->OrEditor()->GetTextBox()->GetValue(), "Matrix");
  EXPECT_EQ(picker->OrEditor()->GetStatus(), vxes_VALID);
  // Unchecking now edits only the pick data switched to.
  Toggle(Sections(), 0);
  EXPECT_EQ(other.Count(), 0u);
  EXPECT_EQ(pick.Count(), 1u);  // the first search's picks are untouched
}

// Runs without the fixture: an empty catalogue and pick data, with the same log target handling
// done inline.
TEST(CatPickerEmpty, ACatalogueWithoutSectionsLeavesBothListsEmpty) {
  wxLog* previous_log = wxLog::SetActiveTarget(new wxLogStderr);
  vxGen_CatHolder holder;
  vxGenCat_PickData pick;
  auto* host = new wxFrame(nullptr, wxID_ANY, "empty host");
  auto* picker = new vx_Gen_CatPicker(host, wxID_ANY, &holder, &pick, 5, "vx_Gen_CatPicker");
  host->Show();
  EXPECT_EQ(picker->Twin()->SectionList()->GetCount(), 0u);
  EXPECT_EQ(picker->Twin()->CategoryList()->GetCount(), 0u);
  host->Destroy();
  vxtest::PumpEvents();
  delete wxLog::SetActiveTarget(previous_log != nullptr ? previous_log : new wxLogStderr);
}

}  // namespace
