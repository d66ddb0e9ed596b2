// The FFN category picker on a small catalogue, in a host frame: section,
// category, crossover section, holder and pair checks, the pick list's
// Delete, the two expressions and switching to another search's selection.
#include <gtest/gtest.h>

#include <wx/checklst.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/log.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <memory>
#include <vector>

#include "filters/ui/exprbox.h"
#include "filters/simpleexpr.h"
#include "sites/ffn/ffncatholder.h"
#include "sites/ffn/ffncatselect.h"
#include "sites/ffn/ui/ffncatpicker.h"
#include "support/entitytable.h"
#include "support/ffncatpages.h"
#include "support/guiwait.h"
#include "support/msgrecorder.h"
#include "support/recordfile.h"
#include "support/tempdir.h"

namespace {

// Copies each row's text in display order, so a whole list can be checked against an expected
// vector in one EXPECT_EQ; an empty list gives an empty vector.
std::vector<wxString> Rows(const wxItemContainerImmutable* list) {
  std::vector<wxString> rows;
  for (unsigned k = 0; k < list->GetCount(); ++k) rows.push_back(list->GetString(k));
  return rows;
}

// The unique_ptr deletes the array GetListing returns once its lines are copied. Each line has the
// form "section ; category", or "crossover section ; holder ; pair", with "*" standing for a whole
// level.
std::vector<wxString> Listing(const vxFFN_CatP_SelCat& selection) {
  std::unique_ptr<wxArrayString> list(selection.GetListing());
  return std::vector<wxString>(list->begin(), list->end());
}

// One flag per row, in row order, so the check states of a list can be compared all at once.
std::vector<bool> Checks(const wxCheckListBox* list) {
  std::vector<bool> checks;
  for (unsigned k = 0; k < list->GetCount(); ++k) checks.push_back(list->IsChecked(k));
  return checks;
}

// Each test gets a freshly built catalogue, an empty selection and a hidden host frame. The picker
// does not exist until Open runs, so a test that wants picks shown at start adds them to the
// selection before calling Open.
class FFNCatPicker : public ::testing::Test {
 protected:
  void SetUp() override {
    ffncattest::FFNSite();  // the FFN base of this process, before anything reads it
    // SetActiveTarget returns the target it replaces; TearDown puts that one back.
    previous_log = wxLog::SetActiveTarget(new wxLogStderr);
    catalogue = ffncattest::BuildCatalogue();
    host = new wxFrame(nullptr, wxID_ANY, "picker host", wxDefaultPosition, wxSize(1000, 600));
  }
  void TearDown() override {
    // A frame's Destroy takes effect later, once pending events are handled; the picker is its
    // child and goes with it. PumpEvents lets that happen while catalogue and selection are still
    // alive.
    host->Destroy();
    vxtest::PumpEvents();
    // What comes back here is the stderr target installed by SetUp, and it is deleted. When there
    // was no earlier target, a new stderr target is installed so that logging still has one.
    delete wxLog::SetActiveTarget(previous_log != nullptr ? previous_log : new wxLogStderr);
  }

  void Open() {
    // The picker keeps a raw catalogue pointer and the selection's address. Both are fixture
    // members, and TearDown destroys the picker's frame before the members themselves are
    // destroyed.
    picker = new vx_FFN_CatPicker(host, wxID_ANY, catalogue.get(), &selection, 7, "vx_FFN_CatPicker");
    host->Show();
    // Events queued while the window is built and shown are handled first, so the lists are filled
    // before a test reads them.
    vxtest::PumpEvents();
  }

  // The crossover picker has the same two-list shape as the section picker. Holders are its
  // section list and the pairs of the shown holder are its category list.
  wxCheckListBox* Sections() { return picker->SectionPicker()->SectionList(); }
  wxCheckListBox* Categories() { return picker->SectionPicker()->CategoryList(); }
  wxCheckListBox* CrossSections() { return picker->CrossPicker()->CrossSectionList(); }
  wxCheckListBox* Holders() { return picker->CrossPicker()->CrossoverPicker()->SectionList(); }
  wxCheckListBox* Pairs() { return picker->CrossPicker()->CrossoverPicker()->CategoryList(); }
  wxListBox* Picks() { return picker->Display()->PickList(); }

  // Checking a row edits the selection. Selecting a row only changes which section or holder the
  // list beside it shows.
  static void Toggle(wxCheckListBox* list, unsigned row) { vxtest::ToggleCheck(list, row); }
  static void Select(wxCheckListBox* list, unsigned row) { vxtest::SelectRow(list, row); }
  // The match is exact and case-sensitive. A missing text records a non-fatal failure and falls
  // back to row 0, so the test goes on without using wxNOT_FOUND as an index.
  static unsigned RowOf(const wxCheckListBox* list, const wxString& text) {
    const int row = list->FindString(text, true);
    EXPECT_NE(row, wxNOT_FOUND) << text;
    return row == wxNOT_FOUND ? 0u : static_cast<unsigned>(row);
  }
  // A fatal assertion here leaves only this helper, so the calling test keeps running after a line
  // is not found.
  void Delete(const wxString& line) {
    const int row = Picks()->FindString(line, true);
    ASSERT_NE(row, wxNOT_FOUND) << line;
    Picks()->SetSelection(row);
    PressDelete();
  }
  // Delete acts on whatever the pick list has selected, which may be nothing. The pump lets the
  // updates it causes reach the lists.
  void PressDelete() {
    vxtest::SendCommand(picker->Display()->DeleteButton(), vxID_PICK_DELETE, wxEVT_BUTTON);
    vxtest::PumpEvents();
  }
  // Section 0 is anime; false asks for a regular section's categories, where true with a holder
  // index gives a crossover list.
  std::vector<wxString> AnimeCategories() const {
    std::unique_ptr<wxArrayString> names(catalogue->GetCatNames(0, false, 0));
    return std::vector<wxString>(names->begin(), names->end());
  }

  wxLog* previous_log = nullptr;
  std::unique_ptr<vxFFN_CatHolder> catalogue;
  // This is the selection the picker edits until ChangeSelector hands it another one.
  vxFFN_CatP_SelCat selection;
  wxFrame* host = nullptr;
  vx_FFN_CatPicker* picker = nullptr;
};

TEST_F(FFNCatPicker, BuildsItsPagesListsAndLabels) {
  Open();
  EXPECT_EQ(picker->GetName(), "vx_FFN_CatPicker");
  ASSERT_EQ(picker->GetNotebook()->GetPageCount(), 2u);
  EXPECT_EQ(picker->GetNotebook()->GetPageText(0), "Regular Sections");
  EXPECT_EQ(picker->GetNotebook()->GetPageText(1), "Crossover Sections");
  EXPECT_EQ(picker->GetNotebook()->GetSelection(), 0);
  EXPECT_EQ(picker->SectionPicker()->GetName(), "vxSection_TPPicker");
  EXPECT_EQ(picker->CrossPicker()->GetName(), "vxCrossCatPicker");
  EXPECT_EQ(picker->Display()->GetName(), "vxCPickerDispl");
  EXPECT_EQ(picker->CrossPicker()->CrossoverPicker()->GetName(), "vxCrossover_TPPicker");
  EXPECT_EQ(picker->CrossPicker()->CrossoverPicker()->GetId(), 6241);
  EXPECT_EQ(Sections()->GetId(), 6239);
  EXPECT_EQ(Categories()->GetId(), 6240);
  EXPECT_EQ(CrossSections()->GetId(), 6241);
  EXPECT_EQ(picker->Display()->DeleteButton()->GetId(), 6243);
  EXPECT_EQ(picker->Display()->DeleteButton()->GetLabel(), "Delete");
  std::vector<wxString> labels;
  for (wxWindow* child : picker->GetChildren())
    if (auto* label = dynamic_cast<wxStaticText*>(child)) labels.push_back(label->GetLabel());
  EXPECT_EQ(labels, (std::vector<wxString>{"Catgeory must match       :", "Include if Category matches:"}));

  EXPECT_EQ(Rows(Sections()), (std::vector<wxString>{"anime", "book", "cartoon", "comic", "game", "misc", "movie",
                                                     "play", "tv"}));
  // At open, the first section and the first crossover section are selected, so the category list
  // shows anime and the holder list shows the anime crossover holders.
  EXPECT_EQ(Sections()->GetSelection(), 0);
  EXPECT_EQ(Rows(Categories()), AnimeCategories());
  std::unique_ptr<wxArrayString> csec(catalogue->GetCSecNames());
  EXPECT_EQ(Rows(CrossSections()), std::vector<wxString>(csec->begin(), csec->end()));
  EXPECT_EQ(CrossSections()->GetSelection(), 0);
  std::unique_ptr<wxArrayString> holders(catalogue->GetSecNames(0));
  EXPECT_EQ(Rows(Holders()), std::vector<wxString>(holders->begin(), holders->end()));
  EXPECT_EQ(Holders()->GetSelection(), 0);
  // Pairs are shown for holder 0 of crossover section 0, since both start selected.
  std::unique_ptr<wxArrayString> pairs(catalogue->GetCatNames(0, true, 0));
  EXPECT_EQ(Rows(Pairs()), std::vector<wxString>(pairs->begin(), pairs->end()));
  EXPECT_TRUE(Picks()->IsEmpty());
}

TEST_F(FFNCatPicker, SectionAndCategoryChecksEditTheSelection) {
  Open();
  // The whole anime section: every category follows and is locked.
  Toggle(Sections(), 0);
  // A section picked whole gives one line whose category is "*".
  EXPECT_EQ(Listing(selection), std::vector<wxString>{"anime ; *"});
  EXPECT_EQ(Rows(Picks()), std::vector<wxString>{"anime ; *"});
  EXPECT_EQ(Checks(Categories()), std::vector<bool>(Categories()->GetCount(), true));
  EXPECT_FALSE(Categories()->IsEnabled());
  Toggle(Sections(), 0);
  EXPECT_TRUE(Listing(selection).empty());
  EXPECT_TRUE(Picks()->IsEmpty());
  EXPECT_EQ(Checks(Categories()), std::vector<bool>(Categories()->GetCount(), false));
  EXPECT_TRUE(Categories()->IsEnabled());

  // A single category, then the whole section over it replaces it.
  Toggle(Categories(), RowOf(Categories(), "Cowboy Bebop"));
  // Pick lines appear in the order the rows were checked, not in row order.
  Toggle(Categories(), RowOf(Categories(), "Bleach"));
  EXPECT_EQ(Rows(Picks()), (std::vector<wxString>{"anime ; Cowboy Bebop", "anime ; Bleach"}));
  // Deleting a pick line also clears the check on its row, while the other pick keeps its check.
  Delete("anime ; Cowboy Bebop");
  EXPECT_FALSE(Categories()->IsChecked(RowOf(Categories(), "Cowboy Bebop")));
  EXPECT_TRUE(Categories()->IsChecked(RowOf(Categories(), "Bleach")));
  EXPECT_EQ(Listing(selection), std::vector<wxString>{"anime ; Bleach"});

  // Checking a section that is not shown leaves the anime list alone.
  Toggle(Sections(), RowOf(Sections(), "movie"));
  EXPECT_EQ(Rows(Picks()), (std::vector<wxString>{"anime ; Bleach", "movie ; *"}));
  EXPECT_TRUE(Categories()->IsEnabled());
  // Selecting the movie row, which is already checked, shows movie's categories. They are all
  // checked and locked because movie was picked whole.
  Select(Sections(), RowOf(Sections(), "movie"));
  // Index 6 is movie in the section order anime, book, cartoon, comic, game, misc, movie.
  std::unique_ptr<wxArrayString> movies(catalogue->GetCatNames(6, false, 0));
  EXPECT_EQ(Rows(Categories()), std::vector<wxString>(movies->begin(), movies->end()));
  EXPECT_EQ(Checks(Categories()), std::vector<bool>(Categories()->GetCount(), true));
  EXPECT_FALSE(Categories()->IsEnabled());
  // Deleting the whole-section line of the shown section unlocks it.
  Delete("movie ; *");
  EXPECT_FALSE(Sections()->IsChecked(RowOf(Sections(), "movie")));
  EXPECT_EQ(Checks(Categories()), std::vector<bool>(Categories()->GetCount(), false));
  EXPECT_TRUE(Categories()->IsEnabled());
  // Back on anime, Bleach's check is restored from the selection, which kept it throughout.
  Select(Sections(), 0);
  EXPECT_TRUE(Categories()->IsChecked(RowOf(Categories(), "Bleach")));

  // Delete with no line selected does nothing.
  Picks()->SetSelection(wxNOT_FOUND);
  PressDelete();
  EXPECT_EQ(Listing(selection), std::vector<wxString>{"anime ; Bleach"});
}

TEST_F(FFNCatPicker, CrossoverSectionsHoldersAndPairs) {
  Open();
  // This row's text opens every pick line of the first crossover section.
  const wxString anime_cross = CrossSections()->GetString(0);
  // The selected crossover section picked whole: holders and pairs locked.
  Toggle(CrossSections(), 0);
  // A crossover section picked whole gives both levels below it as "*".
  EXPECT_EQ(Rows(Picks()), std::vector<wxString>{anime_cross + " ; * ; *"});
  EXPECT_EQ(Checks(Holders()), std::vector<bool>(Holders()->GetCount(), true));
  EXPECT_EQ(Checks(Pairs()), std::vector<bool>(Pairs()->GetCount(), true));
  EXPECT_FALSE(Holders()->IsEnabled());
  EXPECT_FALSE(Pairs()->IsEnabled());
  Delete(anime_cross + " ; * ; *");
  EXPECT_FALSE(CrossSections()->IsChecked(0));
  EXPECT_EQ(Checks(Holders()), std::vector<bool>(Holders()->GetCount(), false));
  EXPECT_TRUE(Holders()->IsEnabled());
  EXPECT_TRUE(Listing(selection).empty());

  // One holder's whole list, then one pair of another holder.
  const wxString first_holder = Holders()->GetString(0);
  // Picking a holder whole locks the pair list while that holder is shown.
  Toggle(Holders(), 0);
  EXPECT_EQ(Listing(selection), std::vector<wxString>{anime_cross + " ; " + first_holder + " ; *"});
  EXPECT_FALSE(Pairs()->IsEnabled());
  const wxString second_holder = Holders()->GetString(1);
  // The second holder has not been picked whole, so its pairs can be checked one by one.
  Select(Holders(), 1);
  EXPECT_TRUE(Pairs()->IsEnabled());
  ASSERT_GT(Pairs()->GetCount(), 0u);
  const wxString pair = Pairs()->GetString(0);
  Toggle(Pairs(), 0);
  const wxString pair_line = anime_cross + " ; " + second_holder + " ; " + pair;
  EXPECT_EQ(Rows(Picks()), (std::vector<wxString>{anime_cross + " ; " + first_holder + " ; *", pair_line}));
  Delete(pair_line);
  EXPECT_FALSE(Pairs()->IsChecked(0));

  // Another crossover section: its own holders; the checks come back.
  const unsigned book = 1;
  // Index 1 is the book crossover section. Its holders show with no checks, because the picks
  // belong to section 0.
  Select(CrossSections(), book);
  std::unique_ptr<wxArrayString> book_holders(catalogue->GetSecNames(1));
  EXPECT_EQ(Rows(Holders()), std::vector<wxString>(book_holders->begin(), book_holders->end()));
  EXPECT_EQ(Checks(Holders()), std::vector<bool>(Holders()->GetCount(), false));
  Select(CrossSections(), 0);
  // Returning to section 0 shows its first holder checked again and its pairs locked, taken from
  // the picks.
  EXPECT_TRUE(Holders()->IsChecked(0));
  EXPECT_FALSE(Pairs()->IsEnabled());
  // Deleting the holder line while its section is shown unchecks it.
  Delete(anime_cross + " ; " + first_holder + " ; *");
  EXPECT_FALSE(Holders()->IsChecked(0));
  EXPECT_TRUE(Pairs()->IsEnabled());

  // A crossover section without holders shows two empty lists.
  const unsigned cartoon = 2;
  // Index 2 is cartoon; the catalogue has no holders there, so both lists below it must come up
  // empty.
  ASSERT_EQ(catalogue->CCSectionCount(cartoon), 0);
  Select(CrossSections(), cartoon);
  EXPECT_TRUE(Holders()->IsEmpty());
  EXPECT_TRUE(Pairs()->IsEmpty());
  // A crossover section without holders can still be picked whole.
  Toggle(CrossSections(), cartoon);
  EXPECT_EQ(Listing(selection), std::vector<wxString>{CrossSections()->GetString(cartoon) + " ; * ; *"});
  Select(CrossSections(), 0);
  Select(CrossSections(), cartoon);
  // Leaving the section and coming back keeps its check.
  EXPECT_TRUE(CrossSections()->IsChecked(cartoon));
}

TEST_F(FFNCatPicker, PicksTheCatalogueLacksStayListedWithoutChecks) {
  // These picks exist before Open, so the picker has to show them at construction. Only Cowboy
  // Bebop names a category the catalogue has.
  selection.AddCategory("anime", "Gone Fandom", false);
  selection.AddCategory("anime", "Cowboy Bebop", false);
  selection.AddCategory("anime", "Semi;colon", false);
  Open();
  EXPECT_EQ(Rows(Picks()),
            (std::vector<wxString>{"anime ; Gone Fandom", "anime ; Cowboy Bebop", "anime ; Semi;colon"}));
  // Only rows the catalogue has can be checked; picks without a row stay listed but mark nothing.
  std::vector<bool> want(Categories()->GetCount(), false);
  want[RowOf(Categories(), "Cowboy Bebop")] = true;
  EXPECT_EQ(Checks(Categories()), want);
  // A pick whose name holds ';' is removed by its line like any other.
  Delete("anime ; Semi;colon");
  // The line is matched whole, so the ';' inside the name does not split it. The list and the
  // selection each drop one entry.
  EXPECT_EQ(Picks()->GetCount(), 2u);
  EXPECT_EQ(selection.GetCount(), 2u);
  Delete("anime ; Gone Fandom");
  EXPECT_EQ(Rows(Picks()), (std::vector<wxString>{"anime ; Cowboy Bebop"}));
}

TEST_F(FFNCatPicker, SaveFiltersTakesValidExpressionsOnly) {
  struct Case {
    const char* and_text;
    const char* or_text;
    bool ok;
    const char* and_after;
    const char* or_after;
  };
  // Each case starts from AND "old" and OR "older". The two refused cases show that AND is taken
  // before OR is checked: a refused AND keeps both old filters, while a refused OR keeps the new
  // AND.
  const Case cases[] = {
      {"", "", true, "", ""},
      {"Naruto | Bleach", "m;harry", true, "Naruto | Bleach", "m;harry"},
      {"@A@", "Bleach", false, "old", "older"},     // AND refused: nothing taken
      {"Naruto", "q;English", false, "Naruto", "older"},  // AND taken, OR refused
  };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.and_text);
    selection.SetAndFilter(new vxSimpleExpr("old"));
    selection.SetOrFilter(new vxSimpleExpr("older"));
    // A recorder for each case, so the message count covers this case alone.
    vxtest::MessageRecorder messages;
    // ChangeValue sets the text without sending a text-change event, so only SaveFilters moves the
    // boxes into the selection.
    picker->AndEditor()->GetTextBox()->ChangeValue(c.and_text);
    picker->OrEditor()->GetTextBox()->ChangeValue(c.or_text);
    EXPECT_EQ(picker->SaveFilters(), c.ok);
    EXPECT_EQ(selection.GetAnd(), c.and_after);
    EXPECT_EQ(selection.GetOr(), c.or_after);
    if (c.ok) {
      EXPECT_EQ(messages.Count(), 0u);
    } else {
      ASSERT_EQ(messages.Count(), 1u);
      EXPECT_EQ(messages.Messages()[0].caption, "Expression Not Valid");
      EXPECT_FALSE(messages.Messages()[0].text.empty());
    }
  }
}

TEST_F(FFNCatPicker, ChangeSelectorShowsTheOtherSelectionOnly) {
  selection.AddSection("book", false);
  selection.AddCrossoverSection(catalogue->CCSectionName(0), false);
  selection.SetAndFilter(new vxSimpleExpr("Naruto"));
  Open();
  EXPECT_TRUE(Sections()->IsChecked(RowOf(Sections(), "book")));
  EXPECT_TRUE(CrossSections()->IsChecked(0));
  // Crossover section 0 is picked whole, which locks its holders.
  EXPECT_FALSE(Holders()->IsEnabled());
  EXPECT_EQ(picker->AndEditor()->GetTextBox()->GetValue(), "Naruto");

  std::unique_ptr<wxArrayString> anime_holders(catalogue->GetSecNames(0));
  // The second anime crossover holder becomes a whole-holder pick in the other selection.
  const wxString holder = (*anime_holders)[1];
  vxFFN_CatP_SelCat other;
  other.AddCategory("anime", "Bleach", false);
  other.AddCrossoverGroup(catalogue->CCSectionName(0), holder, false);
  other.SetOrFilter(new vxSimpleExpr("m;bleach"));
  ASSERT_TRUE(picker->ChangeSelector(&other));
  // A null selection is refused, and the other selection stays shown, as the checks below confirm.
  EXPECT_FALSE(picker->ChangeSelector(nullptr));
  EXPECT_EQ(Checks(Sections()), std::vector<bool>(Sections()->GetCount(), false));
  EXPECT_EQ(Checks(CrossSections()), std::vector<bool>(CrossSections()->GetCount(), false));
  EXPECT_TRUE(Categories()->IsChecked(RowOf(Categories(), "Bleach")));
  EXPECT_TRUE(Holders()->IsEnabled());
  std::vector<bool> holders(Holders()->GetCount(), false);
  holders[1] = true;
  EXPECT_EQ(Checks(Holders()), holders);
  EXPECT_EQ(Rows(Picks()), (std::vector<wxString>{"anime ; Bleach", catalogue->CCSectionName(0) + " ; " + holder + " ; *"}));
  // The other selection has no AND filter, so the AND box is emptied rather than keeping "Naruto".
  EXPECT_EQ(picker->AndEditor()->GetTextBox()->GetValue(), "");
  EXPECT_EQ(picker->OrEditor()->GetTextBox()->GetValue(), "m;bleach");
  // Checks now edit the other selection.
  Toggle(Sections(), RowOf(Sections(), "tv"));
  // The tv pick goes to the other selection, giving 3 there, while the first one keeps its book
  // and crossover-section picks.
  EXPECT_EQ(other.GetCount(), 3u);
  EXPECT_EQ(selection.GetCount(), 2u);
}

// A catalogue keeping names as the site sends them, as HTML: every row and
// pick line shows text, while the picks, and the search file that records
// them, hold the names as the catalogue keeps them.
class FFNCatPickerText : public FFNCatPicker {
 protected:
  // The catalogue from the base SetUp is replaced by one downloaded from the entity-named pages,
  // with the entity table loaded first. The temp directory lives until after the picker is gone.
  void SetUp() override {
    FFNCatPicker::SetUp();
    dir = std::make_unique<vxtest::ScopedTempDir>();
    vxtest::LoadEntityTable();
    catalogue = std::make_unique<vxFFN_CatHolder>();
    // On failure, the catalogue's own error text shows the reason.
    ASSERT_TRUE(ffncattest::Download(*catalogue, ffncattest::EntityNamesSite())) << catalogue->GetError();
  }
  void TearDown() override {
    // The base TearDown destroys the picker before the directory is released.
    FFNCatPicker::TearDown();
    dir.reset();
  }

  // Shows Books & Co's holder Tom & Jerry on the crossover page.
  void ShowTomAndJerrysPairs() {
    Select(CrossSections(), kBookCross);
    Select(Holders(), RowOf(Holders(), "Tom & Jerry"));
  }

  // Index 1 is the "Books & Co" crossover section of this catalogue.
  static constexpr unsigned kBookCross = 1;
  std::unique_ptr<vxtest::ScopedTempDir> dir;
};

// The shown form of the catalogue's "Sin G&eacute;nero", built from UTF-8 so the comparison does
// not depend on the locale.
const wxString kSinGenero = wxString::FromUTF8("Sin G\xc3\xa9nero");

TEST_F(FFNCatPickerText, RowsAndPickLinesShowTheNamesAsText) {
  Open();
  Select(Sections(), RowOf(Sections(), "book"));
  // Category rows show decoded text, although the catalogue keeps the HTML forms.
  EXPECT_EQ(Rows(Categories()), (std::vector<wxString>{"Say \"Hi\"", kSinGenero, "Tom & Jerry"}));
  EXPECT_EQ(CrossSections()->GetString(kBookCross), "Books & Co");
  ShowTomAndJerrysPairs();
  EXPECT_EQ(Rows(Holders()), (std::vector<wxString>{"Harry Potter", "Tom & Jerry"}));
  EXPECT_EQ(Rows(Pairs()), (std::vector<wxString>{"Tom & Jerry and Say \"Hi\" Crossovers",
                                                  "Tom & Jerry and " + kSinGenero + " Crossovers"}));

  // Each row picks the name the catalogue keeps.
  Toggle(Categories(), RowOf(Categories(), "Tom & Jerry"));
  Toggle(Pairs(), RowOf(Pairs(), "Tom & Jerry and " + kSinGenero + " Crossovers"));
  Toggle(Holders(), RowOf(Holders(), "Harry Potter"));
  // The selection stores the catalogue's HTML names, while the pick list below shows the same
  // picks decoded.
  EXPECT_EQ(Listing(selection),
            (std::vector<wxString>{"book ; Tom &amp; Jerry",
                                   "Books &amp; Co ; Tom &amp; Jerry ; Tom &amp; Jerry and Sin G&eacute;nero "
                                   "Crossovers",
                                   "Books &amp; Co ; Harry Potter ; *"}));
  EXPECT_EQ(Rows(Picks()), (std::vector<wxString>{"book ; Tom & Jerry",
                                                  "Books & Co ; Tom & Jerry ; Tom & Jerry and " + kSinGenero +
                                                      " Crossovers",
                                                  "Books & Co ; Harry Potter ; *"}));
  // The whole crossover section, by its shown row.
  Toggle(CrossSections(), kBookCross);
  EXPECT_EQ(Listing(selection), (std::vector<wxString>{"book ; Tom &amp; Jerry", "Books &amp; Co ; * ; *"}));
  EXPECT_EQ(Rows(Picks()), (std::vector<wxString>{"book ; Tom & Jerry", "Books & Co ; * ; *"}));
  EXPECT_FALSE(Holders()->IsEnabled());
  // Both pair rows of the shown holder come up checked, because the whole section is picked.
  EXPECT_EQ(Checks(Pairs()), (std::vector<bool>{true, true}));
}

TEST_F(FFNCatPickerText, ASavedSearchKeepsItsPicksAndFindsTheirRows) {
  Open();
  Select(Sections(), RowOf(Sections(), "book"));
  Toggle(Categories(), RowOf(Categories(), "Tom & Jerry"));
  Toggle(Categories(), RowOf(Categories(), "Say \"Hi\""));
  ShowTomAndJerrysPairs();
  Toggle(Pairs(), RowOf(Pairs(), "Tom & Jerry and " + kSinGenero + " Crossovers"));

  // The search file's pick lines are the ones picks of these names always
  // made: the catalogue's names, ';' escaped.
  ASSERT_TRUE(vxtest::WriteRecord(selection, "picks.dat"));
  // The record file is split into lines so that the pick lines can be found among its other lines.
  const wxArrayString lines = wxSplit(wxString::FromUTF8(vxtest::ReadFileBytes("picks.dat")), '\n');
  const int first = lines.Index("book ; Tom &amp\\; Jerry");
  ASSERT_NE(first, wxNOT_FOUND);
  ASSERT_GE(lines.size(), static_cast<size_t>(first) + 3);
  // Inside names, the ';' that ends each entity is escaped with a backslash. The " ; " separators
  // between levels are not escaped.
  EXPECT_EQ(std::vector<wxString>(lines.begin() + first, lines.begin() + first + 3),
            (std::vector<wxString>{"book ; Tom &amp\\; Jerry", "book ; Say &quot\\;Hi&quot\\;",
                                   "Books &amp\\; Co ; Tom &amp\\; Jerry ; Tom &amp\\; Jerry and Sin "
                                   "G&eacute\\;nero Crossovers"}));

  // Read back, in a picker that showed no picks, it checks the same rows.
  vxFFN_CatP_SelCat loaded, none;
  ASSERT_TRUE(vxtest::ReadRecord(loaded, "picks.dat"));
  EXPECT_EQ(Listing(loaded), Listing(selection));
  // Switching to an empty selection first clears every check, so the checks that follow can only
  // come from the loaded picks.
  ASSERT_TRUE(picker->ChangeSelector(&none));
  EXPECT_EQ(Checks(Pairs()), (std::vector<bool>{false, false}));
  ASSERT_TRUE(picker->ChangeSelector(&loaded));
  EXPECT_EQ(Checks(Pairs()), (std::vector<bool>{false, true}));
  Select(Sections(), RowOf(Sections(), "book"));
  // Book's rows are Say "Hi", Sin Género and Tom & Jerry, so rows 0 and 2 are the two picked
  // categories.
  EXPECT_EQ(Checks(Categories()), (std::vector<bool>{true, false, true}));

  // Deleting a line by what it shows removes its pick and clears its row.
  Delete("book ; Tom & Jerry");
  EXPECT_EQ(Checks(Categories()), (std::vector<bool>{true, false, false}));
  Delete("Books & Co ; Tom & Jerry ; Tom & Jerry and " + kSinGenero + " Crossovers");
  EXPECT_EQ(Checks(Pairs()), (std::vector<bool>{false, false}));
  // The deletes edited the loaded selection, the one now shown, leaving a single pick.
  EXPECT_EQ(Listing(loaded), std::vector<wxString>{"book ; Say &quot;Hi&quot;"});
  EXPECT_EQ(Rows(Picks()), std::vector<wxString>{"book ; Say \"Hi\""});
  EXPECT_EQ(selection.GetCount(), 3u);  // the first search's picks stay
}

}  // namespace
