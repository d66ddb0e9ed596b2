/*
 * Drives FFN search tabs through the main frame's commands, and checks panels, saved searches, the
 * tab limit, update bundles and runs. FFNTabTest opens and closes tabs with frame commands, and
 * rec collects each message the tab raises for the checks. FFNRunTest adds a loopback FFN site
 * that serves listing fixtures, a popup shower that records menus, and helpers that tick
 * categories, add result categories, start runs and list the requested targets. A run test needs
 * the FFN base to match the loopback site; when the base was read earlier in the process, the test
 * runs itself again in a fresh process.
 */
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ui/vorlixframe.h"
#include "core/ficmark.h"
#include "core/globalsettings.h"
#include "core/recordio.h"
#include "core/utils.h"
#include "editors/ui/categoryeditors.h"
#include "editors/ui/exprpanels.h"
#include "editors/ui/rangetageditors.h"
#include "filters/ui/exprbox.h"
#include "support/ffncatpages.h"
#include "ffnupdate/ffnbundle.h"
#include "filters/categories.h"
#include "filters/filtermap.h"
#include "filters/makefilter.h"
#include "filters/simplefilters.h"
#include "filters/valuefilters.h"
#include "net/ui/progresspanels.h"
#include "search/ui/popupmenus.h"
#include "search/ui/resultdisplay.h"
#include "sites/ffn/ui/ffncatpicker.h"
#include "sites/ffn/ffncatholder.h"
#include "sites/ffn/ffncatmanager.h"
#include "sites/ffn/ffnfilters.h"
#include "sites/ffn/ffnhost.h"
#include "sites/ffn/ffnrescoll.h"
#include "sites/ffn/ffnsearch.h"
#include "support/freshprocess.h"
#include "support/globalgroups.h"
#include "support/guiwait.h"
#include "support/layoutcheck.h"
#include "support/loopback_server.h"
#include "support/quicktimings.h"
#include "support/resultclicks.h"
#include "support/startagain.h"
#include "support/msgrecorder.h"
#include "support/tempdir.h"
#include "ffnframetest.h"
#include "tabs/ui/ffnpanels.h"
#include "tabs/ui/ffnsearchtab.h"

namespace gs = globalsettings;

namespace vxtest {
namespace {

class FFNTabTest : public FFNFrameTest {
 protected:
  vxFFNMain* CurrentTab() { return FrameTabTest::CurrentTab<vxFFNMain>(); }
  // Returns null when the frame refuses the new tab, as the thirty-third tab test relies on.
  vxFFNMain* NewTab() { return NewTabBy<vxFFNMain>(vxID_NEWFFN); }
  void CloseCurrent() {
    SendCommand(frame, vxID_CLOSETAB);
    // Pumping lets the close be handled before the caller checks the notebook or the catalogue
    // manager.
    PumpEvents();
  }
};

TEST_F(FFNTabTest, ANewTabShowsItsPanelsWithTheDefaults) {
  // The catalogue is loaded before the frame and tab are made, as in every tab test here.
  LoadCatalogue();
  MakeFrame();
  vxFFNMain* tab = NewTab();
  ASSERT_NE(tab, nullptr);
  // A new tab's title carries its index, 0 for the first, unlike the title of an opened search.
  EXPECT_EQ(frame->GetNotebook()->GetPageText(0), "FFN Search 0");
  EXPECT_EQ(tab->GetSCatIndex(), 0);
  // Each panel is looked up by its window name under the tab, so renaming any of these windows
  // breaks these checks.
  EXPECT_NE(wxWindow::FindWindowByName("vxFFNSearchGrp", tab), nullptr);
  EXPECT_NE(wxWindow::FindWindowByName("vxFFN_Panel1", tab), nullptr);
  EXPECT_NE(wxWindow::FindWindowByName("vxFFN_SearchPanel", tab), nullptr);
  EXPECT_NE(wxWindow::FindWindowByName("vx_FFN_CatPicker", tab), nullptr);
  EXPECT_NE(wxWindow::FindWindowByName("FFN_ESearchOptions", tab), nullptr);
  EXPECT_NE(wxWindow::FindWindowByName("vxTagCategorizer", tab), nullptr);
  EXPECT_NE(wxWindow::FindWindowByName("FFN Progress Panel", tab), nullptr);
  vxFFN_Panel1* panel = tab->Grouping()->GetPanel1();
  wxNotebook* inner = panel->GetNotebook();
  ASSERT_EQ(inner->GetPageCount(), 2u);
  EXPECT_EQ(inner->GetPageText(0), "Search Parameters");
  EXPECT_EQ(inner->GetPageText(1), "Included Filters");

  // "Any" everywhere and the box undetermined; stored as 10, 0, 0, 0, 0.
  vxFFN_ESearchOptions* options = panel->GetSearchPanel()->GetOptions();
  for (wxChoice* choice : {options->GetRating(), options->GetGenre(), options->GetLength(),
                           options->GetLanguage()})
    EXPECT_EQ(choice->GetStringSelection(), "Any");
  EXPECT_EQ(options->GetCompleted()->Get3StateValue(), wxCHK_UNDETERMINED);
  vxFFNSearch* search = tab->Grouping()->FFN();
  // SaveToSearch writes the option controls into the tab's own search, and the stored values are
  // then read back from it.
  ASSERT_TRUE(options->SaveToSearch(search));
  // No category is picked yet, so the index URL is empty.
  EXPECT_EQ(search->GetIndexUrl(1), "");  // no category yet; the option part below
  EXPECT_EQ(search->GetSearchValue(0), 0);
  for (unsigned which = 1; which < 5; ++which) EXPECT_EQ(search->GetSearchValue(which), 0);

  // The completed box: ticked 2, unticked 1, undetermined 0, and back.
  const std::pair<wxCheckBoxState, int> states[] = {
      {wxCHK_CHECKED, 2}, {wxCHK_UNCHECKED, 1}, {wxCHK_UNDETERMINED, 0}};
  for (const auto& [state, stored] : states) {
    options->GetCompleted()->Set3StateValue(state);
    ASSERT_TRUE(options->SaveToSearch(search));
    EXPECT_EQ(search->GetSearchValue(4), stored);
    // Before the load the box is put in a different state (checked becomes unchecked, the rest
    // become checked), so the load is seen to restore the saved one.
    options->GetCompleted()->Set3StateValue(state == wxCHK_CHECKED ? wxCHK_UNCHECKED : wxCHK_CHECKED);
    ASSERT_TRUE(options->LoadFromSearch(search));
    EXPECT_EQ(options->GetCompleted()->Get3StateValue(), state);
  }
  // Heights 699 and 700 choose the category layouts through the frame.
  frame->SetSize(1000, 699);
  // At height 699 the frame still gives the categories editor its horizontal layout.
  EXPECT_FALSE(tab->Grouping()->GetCategoriesEditor()->IsVertical());
  frame->SetSize(1000, 750);
  PumpEvents();
  // After SetSize and the pumped events, WindowResized is called directly with height 700, so the
  // layout choice sees exactly the boundary value.
  tab->WindowResized(1000, 700);
  EXPECT_TRUE(tab->Grouping()->GetCategoriesEditor()->IsVertical());
}

TEST_F(FFNTabTest, SavedDefaultFiltersAndOptionsComeBackWhenOpened) {
  LoadCatalogue();
  MakeFrame();
  vxFFNMain* tab = NewTab();
  ASSERT_NE(tab, nullptr);
  vxFFN_Panel1* panel = tab->Grouping()->GetPanel1();
  vxFFN_ESearchOptions* options = panel->GetSearchPanel()->GetOptions();
  // Non-default selections and a ticked box, so a reload that only falls back to the defaults
  // cannot pass.
  options->GetRating()->SetSelection(6);
  options->GetGenre()->SetSelection(16);
  options->GetCompleted()->Set3StateValue(wxCHK_CHECKED);
  vxFFN_DFE* dfe = panel->GetDFE();
  dfe->GetAuthor()->GetTextBox()->SetValue("smith");
  dfe->GetLanguage()->GetTextBox()->SetValue("english");
  dfe->GetWordCount()->GetMinCtrl()->SetValue(1000);
  dfe->GetWordCount()->GetMaxCtrl()->SetValue(5000);
  dfe->GetMainEditor()->GetTextBox()->SetValue("love");

  const std::string path = TempPath() + "/x.vss";
  // The queued path answers the save dialog, so Save As writes there with no user input.
  AnswerFileDialog(path);
  SendCommand(frame, vxID_SAVESEARCHAS);
  PumpEvents();
  ASSERT_TRUE(FileExists(path));
  EXPECT_TRUE(tab->HasBeenSaved());
  // After Save As the tab counts as saved and plain Save becomes enabled.
  EXPECT_TRUE(Enabled(vxID_SAVESEARCH));
  vxFilterMap* defaults = tab->GetSearchPointer()->GetDefaultMap();
  // Saving fills the search's default map from the tab's filter editors; each of these eight names
  // must be present afterwards.
  for (const wxString& name : {DEF_genretag_name, DEF_ffnauthor_name, DEF_ffnchars_name,
                               DEF_ffnwc_name, DEF_ffncom_name, DEF_ffnlang_name,
                               DEF_ffnfavs_name, defexprname})
    EXPECT_NE(defaults->GetItem(name), nullptr) << name;
  EXPECT_EQ(DEF_ffnwc_name, "Default FanFiction.Net Word Count Filter");

  CloseCurrent();
  EXPECT_EQ(frame->GetNotebook()->GetPageCount(), 0u);
  // Closing the only tab empties the notebook and gives its registration back to the catalogue
  // manager.
  EXPECT_EQ(ffn_catorganizer::main_manager->GetRegisteredCount(), 0u);

  AnswerFileDialog(path);
  SendCommand(frame, vxID_OPEN);
  PumpEvents();
  vxFFNMain* opened = CurrentTab();
  ASSERT_NE(opened, nullptr);
  // An opened search is titled with its name, not with the index a new tab gets.
  EXPECT_EQ(frame->GetNotebook()->GetPageText(0), "FanFiction.Net Search: " + opened->GetSearchName());
  vxFFN_Panel1* again = opened->Grouping()->GetPanel1();
  vxFFN_ESearchOptions* back = again->GetSearchPanel()->GetOptions();
  EXPECT_EQ(back->GetRating()->GetSelection(), 6);
  EXPECT_EQ(back->GetGenre()->GetSelection(), 16);
  EXPECT_EQ(back->GetCompleted()->Get3StateValue(), wxCHK_CHECKED);
  EXPECT_EQ(again->GetDFE()->GetAuthor()->GetTextBox()->GetValue(), "smith");
  EXPECT_EQ(again->GetDFE()->GetLanguage()->GetTextBox()->GetValue(), "english");
  EXPECT_EQ(again->GetDFE()->GetWordCount()->GetMinCtrl()->GetValue(), 1000);
  EXPECT_EQ(again->GetDFE()->GetWordCount()->GetMaxCtrl()->GetValue(), 5000);
  EXPECT_EQ(again->GetDFE()->GetMainEditor()->GetTextBox()->GetValue(), "love");
  // The reopened search holds the same eight default filters that were saved.
  EXPECT_EQ(opened->GetSearchPointer()->GetDefaultMap()->GetCount(), 8u);
}

// The main expression names a global filter whose group was deleted: the
// site's default filters still load, the main expression shows invalid,
// and Start and Save are refused until it is fixed, the file untouched.
TEST_F(FFNTabTest, AMainFilterNamingAGoneGlobalFilterLoadsTheSiteFiltersAndStopsStartAndSave) {
  // groups gives this test its own global filter groups; group G gets an expression filter f.
  ScopedGlobalGroups groups;
  {
    std::unique_ptr<vxBaseFilter> global(MakeFilter("ExprFilter", "f"));
    ASSERT_TRUE(global->FromString("fluff"));
    size_t at = 0;
    // AddFilter takes the pointer only on success: release after the assert hands ownership to the
    // group, and a failed add returns early while the unique_ptr still deletes the filter.
    ASSERT_TRUE(groups.Group("G").AddFilter(global.get(), at));
    global.release();
  }
  LoadCatalogue();
  MakeFrame();
  vxFFNMain* tab = NewTab();
  ASSERT_NE(tab, nullptr);
  vxFFN_DFE* dfe = tab->Grouping()->GetPanel1()->GetDFE();
  dfe->GetAuthor()->GetTextBox()->SetValue("smith");
  dfe->GetCharacters()->GetTextBox()->SetValue("harry");
  dfe->GetLanguage()->GetTextBox()->SetValue("english");
  dfe->GetWordCount()->GetMinCtrl()->SetValue(1000);
  // The main expression refers to f in group G, which still exists at this save.
  dfe->GetMainEditor()->GetTextBox()->SetValue("love & @G;f@");
  const std::string path = TempPath() + "/g.vss";
  AnswerFileDialog(path);
  SendCommand(frame, vxID_SAVESEARCHAS);
  PumpEvents();
  // No message at this save, since the reference resolves while G exists.
  ASSERT_EQ(rec.Count(), 0u);
  ASSERT_TRUE(FileExists(path));
  // The saved bytes are kept so the refused save below can be shown to leave the file untouched.
  const std::string saved = ReadFileBytes(path);
  SendCommand(frame, vxID_CLOSETAB);
  PumpEvents();

  // Erasing G removes the filter that the saved main expression names.
  groups.Groups().Maps().erase("G");
  AnswerFileDialog(path);
  SendCommand(frame, vxID_OPEN);
  PumpEvents();
  vxFFNMain* opened = CurrentTab();
  ASSERT_NE(opened, nullptr);
  vxFFN_DFE* again = opened->Grouping()->GetPanel1()->GetDFE();
  // The site's own filters come back in full even though the main expression no longer resolves.
  EXPECT_EQ(again->GetAuthor()->GetTextBox()->GetValue(), "smith");
  EXPECT_EQ(again->GetCharacters()->GetTextBox()->GetValue(), "harry");
  EXPECT_EQ(again->GetLanguage()->GetTextBox()->GetValue(), "english");
  EXPECT_EQ(again->GetWordCount()->GetMinCtrl()->GetValue(), 1000);
  EXPECT_EQ(again->GetMainEditor()->GetTextBox()->GetValue(), "love & @G;f@");
  EXPECT_EQ(again->GetMainEditor()->GetStatus(), vxes_INVALID);

  // Cleared so Messages()[0] is the message the refused start raises.
  rec.Clear();
  vxProgressPanelBase* progress = opened->GetResultArea()->GetProgressPanel();
  // Start is pressed as a button event with the progress panel's start and stop id, the same way a
  // click reaches the panel.
  SendCommand(progress->StartStopButton(), vxID_PP_STARTSTOP, wxEVT_BUTTON);
  PumpEvents();
  ASSERT_GE(rec.Count(), 1u);
  EXPECT_EQ(rec.Messages()[0].caption, "Expression Not Valid");
  EXPECT_NE(rec.Messages()[0].text.find("Main Filter"), std::string::npos);
  EXPECT_FALSE(opened->RunActive());
  rec.Clear();
  AnswerFileDialog(path);
  SendCommand(frame, vxID_SAVESEARCHAS);
  PumpEvents();
  ASSERT_GE(rec.Count(), 1u);
  EXPECT_EQ(rec.Messages()[0].caption, "Expression Not Valid");
  // The refused save leaves the file byte for byte as the first save wrote it.
  EXPECT_EQ(ReadFileBytes(path), saved);
  vxFilterMap* defaults = opened->GetSearchPointer()->GetDefaultMap();
  // The default map still holds the author filter loaded from the file, since the refused save did
  // not rebuild it.
  EXPECT_EQ(defaults->GetItem(DEF_ffnauthor_name)->ToString(), "smith");

  // Fixed, the search saves again with every filter.
  again->GetMainEditor()->GetTextBox()->SetValue("love");
  rec.Clear();
  AnswerFileDialog(path);
  SendCommand(frame, vxID_SAVESEARCHAS);
  PumpEvents();
  EXPECT_EQ(rec.Count(), 0u);
  EXPECT_NE(ReadFileBytes(path), saved);
  // The defaults pointer taken before the fix still reads the author and characters filters after
  // the successful save.
  EXPECT_EQ(defaults->GetItem(DEF_ffnauthor_name)->ToString(), "smith");
  EXPECT_EQ(defaults->GetItem(DEF_ffnchars_name)->ToString(), "harry");
}

TEST_F(FFNTabTest, AnInvalidAuthorExpressionStopsTheStartAndIsNotStored) {
  LoadCatalogue();
  MakeFrame();
  vxFFNMain* tab = NewTab();
  ASSERT_NE(tab, nullptr);
  vxFFN_DFE* dfe = tab->Grouping()->GetPanel1()->GetDFE();
  // An opening parenthesis that is never closed makes the author expression invalid.
  dfe->GetAuthor()->GetTextBox()->SetValue("(smith");
  vxProgressPanelBase* panel = tab->GetResultArea()->GetProgressPanel();
  SendCommand(panel->StartStopButton(), vxID_PP_STARTSTOP, wxEVT_BUTTON);
  PumpEvents();
  ASSERT_GE(rec.Count(), 1u);
  EXPECT_EQ(rec.Messages()[0].caption, "Expression Not Valid");
  EXPECT_NE(rec.Messages()[0].text.find("Author Filter"), std::string::npos);
  // The panel never leaves NOTSTARTED, so no run began.
  EXPECT_EQ(panel->GetStatus(), vxp_NOTSTARTED);
  EXPECT_FALSE(tab->RunActive());
  // The invalid author text never reaches the default map.
  EXPECT_EQ(tab->GetSearchPointer()->GetDefaultMap()->GetItem(DEF_ffnauthor_name), nullptr);
}

TEST_F(FFNTabTest, SlotsAreGivenBackAndTheThirtyThirdTabIsRefused) {
  LoadCatalogue();
  MakeFrame();
  // Forty open and close rounds, more than the thirty-two slots, pass only if each close gives its
  // slot back.
  for (int i = 0; i < 40; ++i) {
    ASSERT_NE(NewTab(), nullptr) << i;
    CloseCurrent();
  }
  EXPECT_EQ(ffn_catorganizer::main_manager->GetRegisteredCount(), 0u);
  // Thirty-two tabs open at once, and the next one is refused with a single message while the page
  // count stays at 32.
  for (int i = 0; i < 32; ++i) ASSERT_NE(NewTab(), nullptr) << i;
  rec.Clear();
  EXPECT_EQ(NewTab(), nullptr);
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Messages()[0].caption, "Too Many Searches!");
  EXPECT_EQ(frame->GetNotebook()->GetPageCount(), 32u);
}

TEST_F(FFNTabTest, OpeningWithoutCatalogueExplainsAndAddsNoTab) {
  // The catalogue is loaded so the search can be built and saved; the manager is replaced with an
  // empty one only afterwards.
  LoadCatalogue();
  vxFFNSearch search;
  search.MakeEmpty();
  search.SetName("Saved");
  const std::string path = TempPath() + "/x.vss";
  ASSERT_TRUE(vxSaveTextFile(wxString::FromUTF8(path),
                             [&](wxTextFile* file) { return search.AddToFile(file); }));
  // catobtained is still true from LoadCatalogue, so only the replaced manager is empty when the
  // file is opened.
  ffn_catorganizer::main_manager = std::make_unique<vxFFN_CatManager>();  // nothing loaded
  MakeFrame();
  AnswerFileDialog(path);
  SendCommand(frame, vxID_OPEN);
  PumpEvents();
  // The refusal adds no page and raises exactly one message that says the categories must be
  // downloaded first.
  EXPECT_EQ(frame->GetNotebook()->GetPageCount(), 0u);
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Messages()[0].caption, "No Category Data!");
  EXPECT_NE(rec.Messages()[0].text.find("must be downloaded first"), std::string::npos);
}

TEST_F(FFNTabTest, UpdatableResultsNeedAResultAndReadBackAsABundle) {
  LoadCatalogue();
  MakeFrame();
  vxFFNMain* tab = NewTab();
  ASSERT_NE(tab, nullptr);
  // No run yet: nothing to write, and nothing is.
  const std::string path = TempPath() + "/y.vsr";
  // Before any run the tab has nothing to write: it raises one message and creates no file.
  EXPECT_FALSE(tab->WriteFFNBundle(wxString::FromUTF8(path)));
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Messages()[0].caption, "No Results!");
  EXPECT_FALSE(FileExists(path));

  // The bundle of a search and its (here empty) results, borrowed for the
  // write and read back against the catalogue.
  vxFFNSearch* search = tab->Grouping()->FFN();
  search->SetName("Saved");
  // An empty result collection for the tab's own search, enough to make a bundle.
  vxFFNResColl results(search);
  const wxDateTime ran(23, wxDateTime::Feb, 2026, 23, 59);
  {
    vxFFN_UpdateBundle bundle;
    bundle.Borrow(search, &results, ran);
    // The file is filled with "old" first, so the check below shows that the bundle write replaces
    // it and does not append.
    ASSERT_TRUE(WriteFileBytes(path, "old\n"));
    wxString error;
    ASSERT_TRUE(vxWriteBundle(bundle, wxString::FromUTF8(path), error)) << error;
  }  // the borrowed search and results stay the tab's
  EXPECT_EQ(tab->Grouping()->FFN()->GetName(), "Saved");
  std::string bytes = ReadFileBytes(path);
  // rfind from position 0 tests that the file starts with the bundle header line.
  ASSERT_EQ(bytes.rfind("###vxFFN_UpdateBundle;0;true\n", 0), 0u) << bytes;
  // The search date is written on its own line in month-day-year order with no time, just before
  // the search block.
  EXPECT_NE(bytes.find("\n02-23-2026\n###FFNSearch;"), std::string::npos) << bytes;
  EXPECT_EQ(bytes.find("old"), std::string::npos);

  vxFFN_UpdateBundle bundle;
  vxFFN_CatHolderPtr holder = ffn_catorganizer::main_manager->GetHolder();
  // The bundle is given the manager's catalogue before reading, which the orphan read below shows
  // it needs.
  bundle.SetCatalogue(holder);
  vxFileReader reader(wxString::FromUTF8(path));
  ASSERT_TRUE(reader.OpenFile());
  ASSERT_TRUE(bundle.GetFromFile(&reader)) << reader.errortext;
  ASSERT_TRUE(bundle.CheckSourceNNull());
  EXPECT_EQ(bundle.GetSearch()->GetName(), "Saved");
  // Only the day is read back, so the time of day given to Borrow is lost and the date compares
  // equal to midnight.
  EXPECT_EQ(bundle.GetSearchDate(), wxDateTime(23, wxDateTime::Feb, 2026));
  // The empty results read back with zero search categories.
  EXPECT_EQ(bundle.GetResults()->NumSCats(), 0u);

  // Without a catalogue the read fails with an error, never an assertion.
  vxFFN_UpdateBundle orphan;
  vxFileReader again(wxString::FromUTF8(path));
  ASSERT_TRUE(again.OpenFile());
  EXPECT_FALSE(orphan.GetFromFile(&again));
  EXPECT_FALSE(again.errortext.empty());

  // A folder that is gone: the write fails and says why.
  vxFFN_UpdateBundle lent;
  // The same search and results are lent again; only the target path differs.
  lent.Borrow(search, &results, ran);
  wxString error;
  // The folder in the path does not exist, so the write fails and fills error.
  EXPECT_FALSE(vxWriteBundle(lent, wxString::FromUTF8(TempPath() + "/gone/y.vsr"), error));
  EXPECT_FALSE(error.empty());
}

TEST_F(FFNTabTest, BundleDateLineIsCheckedOnReading) {
  LoadCatalogue();
  const std::string path = TempPath() + "/bad.vsr";
  // A valid header followed by a date line that cannot be converted makes the read fail with that
  // reason in errortext.
  ASSERT_TRUE(WriteFileBytes(path, "###vxFFN_UpdateBundle;0;true\n;\n13-45-2020\n###\n"));
  vxFFN_UpdateBundle bundle;
  vxFFN_CatHolderPtr holder = ffn_catorganizer::main_manager->GetHolder();
  bundle.SetCatalogue(holder);
  vxFileReader reader(wxString::FromUTF8(path));
  ASSERT_TRUE(reader.OpenFile());
  EXPECT_FALSE(bundle.GetFromFile(&reader));
  EXPECT_NE(reader.errortext.Find("Unable to convert the search date!"), wxNOT_FOUND);
}


// Runs of the FFN tab against the loopback FFN site: the listing requests,
// the pages filled by result category, and marks.
class FFNRunTest : public FFNTabTest {
 protected:
  // The query that each listing request of a search with the tab's default options carries; p=1
  // comes last, so bebop_page can make page n by swapping the final character.
  const std::string kQuery = "?&srt=2&r=10&g1=0&len=0&lan=0&s=0&p=1";

  void SetUp() override {
    FFNTabTest::SetUp();
    // The previous shower is kept, and menus that would pop up are recorded in shown instead.
    previous_shower = vxHtmlResultCollection::SetPopupShower(
        [this](wxWindow*, wxMenu* menu) { shown.push_back(menu); });
  }
  void TearDown() override {
    FFNTabTest::TearDown();
    // The base fixture is torn down first, and only then is the saved shower put back.
    vxHtmlResultCollection::SetPopupShower(previous_shower);
  }
  // False when the FFN base was read before in this process: the test must
  // run again in a fresh one.
  bool UseSite() {
    // site points at the shared loopback FFN site, and its request log is cleared so Targets sees
    // only this test's requests.
    site = &ffncattest::FFNSite();
    site->ClearRequests();
    return ffnsite::FFNBase() == wxString(site->BaseUrl());
  }
  // A listing fixture as one page (no count header); Naruto's names the
  // category `name` (its link `link`) when given.
  // With a `header` ("50 | Page 1 of 2") the page keeps its count line.
  static std::string OnePageListing(const std::string& fixture, const wxString& name = wxString(),
                                    const wxString& link = wxString(), const wxString& header = wxString()) {
    wxString page = ffncattest::FixtureW(fixture);
    if (!name.empty()) {
      // Renaming Naruto's title, header and link lets one fixture stand in for other categories.
      page.Replace("</span>Naruto<div", "</span>" + name + "<div");
      page.Replace("<title>Naruto ", "<title>" + name + " ");
      page.Replace("/anime/Naruto/", "/anime/" + link + "/");
    }
    if (!header.empty()) {
      // With a header, the count line is swapped for it and kept, so the page claims the page
      // count the header gives.
      page.Replace("1,234 | Page 1 of 50", header);
      return page.ToStdString(wxConvUTF8);
    }
    const wxString open = "<center style='margin-top:5px;margin-bottom:5px;'>";
    // With no header, each centered block is erased from its opening tag through its closing tag,
    // whose nine characters the +9 covers; the next search starts again at the erase point.
    for (size_t at = page.find(open); at != wxString::npos; at = page.find(open, at))
      page.erase(at, page.find("</center>", at) + 9 - at);
    return page.ToStdString(wxConvUTF8);
  }
  void ServeListing(const std::string& path, const std::string& fixture) {
    site->ServeBody(path, OnePageListing(fixture));
  }
  // Ticks each named row of the section's category list in a new tab; a missing name is reported,
  // and the tab is returned anyway.
  vxFFNMain* TabWithPicks(const std::vector<wxString>& categories) {
    LoadCatalogue();
    MakeFrame();
    vxFFNMain* tab = NewTab();
    if (!tab) return nullptr;
    wxCheckListBox* list =
        tab->Grouping()->GetPanel1()->GetSearchPanel()->GetPicker()->SectionPicker()->CategoryList();
    for (const wxString& name : categories) {
      // FindString with true matches case-sensitively, so names must match the list's labels
      // exactly, such as "Naruto [1]".
      const int row = list->FindString(name, true);
      EXPECT_NE(row, wxNOT_FOUND) << name << " among " << list->GetCount() << ": " << wxJoin(list->GetStrings(), '|');
      if (row != wxNOT_FOUND) ToggleCheck(list, static_cast<unsigned>(row));
    }
    return tab;
  }
  void AddCategory(vxFFNMain* tab, const wxString& name, const wxString& expression) {
    vxMainCategoriesEditor* editor = tab->Grouping()->GetCategoriesEditor();
    // The queued text answers the name prompt that the Add button raises.
    rec.QueueText(name);
    SendCommand(editor->GetAddButton(), vxID_CAT_ADD, wxEVT_BUTTON);
    const unsigned long n = tab->GetSearchPointer()->GetCategories()->GetCount();
    ASSERT_GT(n, 0u);
    // The new category is the last one, so its editor is at index n - 1 and gets the expression.
    editor->GetNotebookEditor()->GetEditor(n - 1)->GetExprEditor()->GetTextBox()->SetValue(expression);
  }
  bool RunToTheEnd(vxFFNMain* tab) {
    vxProgressPanelBase* panel = tab->GetResultArea()->GetProgressPanel();
    SendCommand(panel->StartStopButton(), vxID_PP_STARTSTOP, wxEVT_BUTTON);
    // True only when the run ends with status DONE; a failed or halted end makes WaitFor time out
    // and return false.
    return WaitFor([&] { return !tab->RunActive() && panel->GetStatus() == vxp_DONE; });
  }
  std::vector<std::string> Targets() const {
    std::vector<std::string> out;
    // Targets in the order the site received them, so tests can check the order of the picks.
    for (const auto& r : site->Requests()) out.push_back(r.target);
    return out;
  }

  vxtest::LoopbackServer* site = nullptr;
  QuickFetchTimings quick;
  std::vector<wxMenu*> shown;
  vxHtmlResultCollection::PopupShower previous_shower;
};

TEST_F(FFNRunTest, ARunFetchesEachPickedCategoryAndFillsThePagesByCategory) {
  // When the base was read before, the test runs again by full name in a fresh process and passes
  // or fails with that run.
  if (!UseSite()) {
    EXPECT_TRUE(RunAgainFresh("FFNRunTest.ARunFetchesEachPickedCategoryAndFillsThePagesByCategory",
                              {"VORLIX_FFN_BASE"}));
    return;
  }
  ServeListing("/anime/Naruto/" + kQuery, "listing_naruto_p1.html");
  ServeListing("/anime/Bleach/" + kQuery, "listing_bleach.html");
  // Bleach is requested before Naruto, as the expected targets show, although Naruto is ticked
  // first.
  vxFFNMain* tab = TabWithPicks({"Naruto [1]", "Bleach"});
  ASSERT_NE(tab, nullptr);
  // The result category "Lab" becomes page 0, which holds only the story that matches its
  // expression.
  AddCategory(tab, "Lab", "experiments");
  ASSERT_TRUE(RunToTheEnd(tab));
  EXPECT_EQ(rec.Count(), 0u);
  // The picks in catalogue order, each with the tab's default options.
  EXPECT_EQ(Targets(), (std::vector<std::string>{"/anime/Bleach/" + kQuery, "/anime/Naruto/" + kQuery}));

  vxHtmlResultCollection* pages = tab->GetResultArea()->GetResultNotebook();
  ASSERT_NE(pages->GetViewer(0), nullptr);
  // Page 0 shows one story and the default page shows the rest, one id appearing twice there.
  EXPECT_EQ(ShownStoryIds(pages, 0), (std::vector<unsigned long>{1004}));
  EXPECT_EQ(ShownStoryIds(pages, vxDI_DEFAULT), (std::vector<unsigned long>{1003, 1001, 1002, 1003, 1006}));
  // Rows of the "Lab" page: Naruto's header, then its story.
  EXPECT_NE(pages->GetHTML(0, 0).Find("Naruto"), wxNOT_FOUND);

  // Marking the story from its row recolours it and stores the mark.
  ASSERT_TRUE(RightClickRow(pages, 0, 1));
  ASSERT_TRUE(WaitFor([&] { return !shown.empty(); }));
  // The recorded menu must be the tab's own popup menu.
  ASSERT_EQ(shown.back(), tab->GetPopupMenu());
  shown.back()->SendEvent(vxID_PM_MARKREAD);
  EXPECT_NE(pages->GetHTML(0, 1).Find("bgcolor=\"#E0FFE0"), wxNOT_FOUND);
  // The stored mark is waited for, so it may arrive after the event returns.
  EXPECT_TRUE(WaitFor([&] { return ficm::data->GetStore(0)->GetValue(1004) == vxfm_READ; }));
}

// Start after every end (done, failed on a refusal, halted by Stop) comes
// back once the run's thread has exited and starts a new run that
// completes.
TEST_F(FFNRunTest, StartAfterEveryEndStartsANewRun) {
  if (!UseSite()) {
    EXPECT_TRUE(RunAgainFresh("FFNRunTest.StartAfterEveryEndStartsANewRun", {"VORLIX_FFN_BASE"}));
    return;
  }
  const std::string listing = ffncattest::Fixture("listing_bleach.html");
  // This listing is served at the bare category path, with no query.
  site->ServeBody("/anime/Bleach/", listing);
  vxFFNMain* tab = TabWithPicks({"Bleach"});
  ASSERT_NE(tab, nullptr);
  // The shared helper ends the run in each way and checks that Start begins a new run after each
  // end.
  ExpectStartAfterEveryEnd(*site, "/anime/Bleach/", listing, tab->GetResultArea()->GetProgressPanel(),
                           [tab] { return tab->RunActive(); });
}

// A run that read no category is no finished run: when every picked
// category answers 404 it fails at the last one, the site's answer leading
// the drawn line; a whole page that is not a listing fails at once as one
// Vorlix cannot read, its parser's words in the tooltip, and is not asked
// again.
TEST_F(FFNRunTest, ARunThatReadNoCategoryEndsFailedWithTheReason) {
  if (!UseSite()) {
    EXPECT_TRUE(RunAgainFresh("FFNRunTest.ARunThatReadNoCategoryEndsFailedWithTheReason", {"VORLIX_FFN_BASE"}));
    return;
  }
  struct Case {
    const char* name;
    LoopbackResponse answer;
    std::string drawn;  // how the drawn line starts
    const char* tipHas;
  };
  const std::vector<Case> cases = {
      {"every category missing", LoopbackResponse::Status(404, "<html><body>Not here</body></html>"),
       "FanFiction.Net has no such page: HTTP 404 Not Found. Failed at Page 1", "HTTP 404"},
      {"whole pages that are no listing",
       LoopbackResponse::Page("<html><head><title>FanFiction</title></head><body><p>Back soon.</p></body></html>"),
       "FanFiction.Net sent a page that Vorlix cannot read. Failed at Page 1", "Parsing Error"},
  };
  vxFFNMain* tab = TabWithPicks({"Naruto [1]", "Bleach"});
  ASSERT_NE(tab, nullptr);
  vxProgressPanelBase* panel = tab->GetResultArea()->GetProgressPanel();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both picks get the same scripted answer in each case, so no category can be read.
    site->Script("/anime/Naruto/" + kQuery, c.answer);
    site->Script("/anime/Bleach/" + kQuery, c.answer);
    SendCommand(panel->StartStopButton(), vxID_PP_STARTSTOP, wxEVT_BUTTON);
    ASSERT_TRUE(WaitFor([&] { return !tab->RunActive() && !panel->InProgress(); }));
    EXPECT_EQ(panel->GetStatus(), vxp_FAILED);
    // Each case asks both categories once, Bleach first, with no retry of a page that is not a
    // listing.
    EXPECT_EQ(Targets(), (std::vector<std::string>{"/anime/Bleach/" + kQuery, "/anime/Naruto/" + kQuery}));
    const wxString drawn = ShownText(panel->ItemGauge()->LineWindow());
    EXPECT_TRUE(drawn.StartsWith(wxString::FromUTF8(c.drawn))) << drawn;
    const wxString tip = ToolTipOf(panel->ItemGauge()->LineWindow());
    EXPECT_TRUE(tip.Contains(c.tipHas)) << tip;
    EXPECT_FALSE(tip.Contains("incomplete")) << tip;
    // The tooltip names the reason with no dangling colon and no mention of "incomplete".
    EXPECT_FALSE(tip.EndsWith(":")) << tip;
    // The end names the category skipped before the last one too.
    const wxString note = ToolTipOf(panel->ItemGauge()->NoteWindow());
    // Bleach, skipped first, is named on the note; the failure itself falls on Naruto, the last
    // one.
    EXPECT_TRUE(note.StartsWith("1 of 2 categories skipped: ")) << note;
    EXPECT_TRUE(note.Contains("\nBleach: ")) << note;
    // Cleared so the next case's Targets holds only its own requests.
    site->ClearRequests();
  }
}

// A category whose first page fails is skipped and the search goes on; the
// skip is named on the run's notice line with its reason from then on, and
// the run's end counts it: not a bare DONE, and the notice's tooltip names
// the category.
TEST_F(FFNRunTest, ASkippedCategoryIsNamedAndCountedAtTheEnd) {
  if (!UseSite()) {
    EXPECT_TRUE(RunAgainFresh("FFNRunTest.ASkippedCategoryIsNamedAndCountedAtTheEnd", {"VORLIX_FFN_BASE"}));
    return;
  }
  // Bleach answers 410, so it is the category that gets skipped.
  site->Script("/anime/Bleach/" + kQuery, LoopbackResponse::Status(410, "<html><body>Gone</body></html>"));
  vxFFNMain* tab = TabWithPicks({"Bleach", "Cowboy Bebop"});
  ASSERT_NE(tab, nullptr);
  vxProgressPanelMultiBase* panel = dynamic_cast<vxProgressPanelMultiBase*>(tab->GetResultArea()->GetProgressPanel());
  ASSERT_NE(panel, nullptr);
  // The next category's page waits until the notice has been looked at.
  site->Script("/anime/Cowboy-Bebop/" + kQuery,
               LoopbackResponse::Held(OnePageListing("listing_naruto_p1.html", "Cowboy Bebop", "Cowboy-Bebop")));
  SendCommand(panel->StartStopButton(), vxID_PP_STARTSTOP, wxEVT_BUTTON);
  // A request for Cowboy Bebop means Bleach has already been skipped.
  ASSERT_TRUE(WaitFor([&] { return site->RequestCount("/anime/Cowboy-Bebop/") == 1; }));
  // Pumping lets the notice reach the window before it is read.
  PumpEvents();
  // While the search goes on, its notice says what it skipped and why.
  const wxString note = "1 of 2 categories skipped: FanFiction.Net answered HTTP 410 Gone.";
  EXPECT_EQ(ShownText(panel->ItemGauge()->NoteWindow()), note);
  EXPECT_TRUE(ToolTipOf(panel->ItemGauge()->NoteWindow()).Contains("\nBleach: FanFiction.Net answered HTTP 410 Gone"));
  site->Release();
  ASSERT_TRUE(WaitFor([&] { return !tab->RunActive() && !panel->InProgress(); }));
  // A skip does not fail the run: it ends DONE, and the status line counts the skip.
  EXPECT_EQ(panel->GetStatus(), vxp_DONE) << panel->ItemGauge()->GetTip();
  EXPECT_EQ(ShownText(panel->StatusWindow()), "DONE: 1 of 2 categories skipped");
  EXPECT_EQ(panel->ItemGauge()->GetNote(), note);
  EXPECT_EQ(ShownText(panel->ItemGauge()->NoteWindow()), note);
  const wxString tip = ToolTipOf(panel->ItemGauge()->NoteWindow());
  EXPECT_TRUE(tip.Contains("\nBleach: FanFiction.Net answered HTTP 410 Gone: ")) << tip;
  // Cowboy Bebop, which was read, does not appear in the skip tooltip.
  EXPECT_FALSE(tip.Contains("Cowboy")) << tip;
  // Five stories come from Cowboy Bebop's single page, the one category that was read.
  EXPECT_EQ(ShownStoryIds(tab->GetResultArea()->GetResultNotebook(), vxDI_DEFAULT).size(), 5u);
}

// A search that ends early names and counts the categories it never
// searched, with why, on its status line and its notice; the notice's
// tooltip names them. A category it ended in after some of its pages is
// begun: counted apart with its pages read, its results kept, whether a
// stop or a refusal ended it. Each row is a run over Bleach, Cowboy Bebop
// (three pages) and Kino's Journey, in that order.
TEST_F(FFNRunTest, ASearchThatEndsEarlyCountsTheCategoriesItNeverSearched) {
  if (!UseSite()) {
    EXPECT_TRUE(
        RunAgainFresh("FFNRunTest.ASearchThatEndsEarlyCountsTheCategoriesItNeverSearched", {"VORLIX_FFN_BASE"}));
    return;
  }
  const std::string bleach = "/anime/Bleach/" + kQuery;
  const std::string bebop = "/anime/Cowboy-Bebop/" + kQuery;
  // Drops the final "1" of the query and appends n; this holds only for single-digit page numbers.
  const auto bebop_page = [&](int n) { return bebop.substr(0, bebop.size() - 1) + std::to_string(n); };
  const std::string bebop2 = bebop_page(2);
  const std::string bebop3 = bebop_page(3);
  const std::string kino = "/anime/Kino-s-Journey/" + kQuery;
  const auto bebop_listing = [&](int n) {
    // The kept count header makes the run fetch all three of Cowboy Bebop's pages.
    return OnePageListing("listing_naruto_p1.html", "Cowboy Bebop", "Cowboy-Bebop",
                          "75 | Page " + std::to_string(n) + " of 3");
  };
  const LoopbackResponse gone = LoopbackResponse::Status(410, "<html><body>Gone</body></html>");
  const LoopbackResponse refused = LoopbackResponse::Status(403, "<html><body>No</body></html>");
  const LoopbackResponse failing = LoopbackResponse::Status(500, "<html><body>Oops</body></html>");
  // The tooltip text shared by both cases that end inside Cowboy Bebop after two of its three
  // pages.
  const char* const inside_bebop = "\nStopped after 2 of 3 pages: Cowboy Bebop\nNot searched: Kino's Journey";
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, LoopbackResponse>> answers;
    bool stopAtPause;        // the user stops the run while it is paused
    int stopAsked;           // the user stops the run while this page of Cowboy Bebop is asked (0: none)
    vx_PPS end;
    const char* status;
    const char* note;
    const char* tipHas;
    const char* catline;  // where the run stopped or failed
  };
  const std::vector<Case> cases = {
      {"a site that gives no answer, from the first category on",
       {{bleach, LoopbackResponse::Dropped()},
        {bebop, LoopbackResponse::Dropped()},
        {kino, LoopbackResponse::Dropped()}},
       false, 0, vxp_FAILED, "FAILED: 1 of 3 categories failed; 2 of 3 categories not searched",
       "1 of 3 categories failed: FanFiction.Net closed the connection without an answer. "
       "2 of 3 categories not searched: FanFiction.Net gave no answer.",
       "\nNot searched: Cowboy Bebop, Kino's Journey", "Failed at Source Category 1 of 3 : Bleach."},
      {"a refusal of the second's first page", {{bebop, refused}}, false, 0, vxp_FAILED,
       "FAILED: 1 of 3 categories failed; 1 of 3 categories not searched",
       "1 of 3 categories failed: FanFiction.Net refused the page: HTTP 403 Forbidden. "
       "1 of 3 categories not searched: FanFiction.Net refused Vorlix.",
       "\nCowboy Bebop: FanFiction.Net refused the page: HTTP 403 Forbidden", "Failed at Source Category 2 of 3 : Cowboy Bebop."},
      {"a stop while the second's page 3 is asked", {{bebop3, LoopbackResponse::Held(bebop_listing(3))}}, false,
       3, vxp_HALTED, "HALTED: 1 of 3 categories stopped after 2 of 3 pages; 1 of 3 categories not searched",
       "1 of 3 categories stopped after 2 of 3 pages: the run was stopped. "
       "1 of 3 categories not searched: the run was stopped.",
       inside_bebop, "Stopped at Source Category 2 of 3 : Cowboy Bebop."},
      {"a refusal of the second's page 3", {{bebop3, refused}}, false, 0, vxp_FAILED,
       "FAILED: 1 of 3 categories stopped after 2 of 3 pages; 1 of 3 categories not searched",
       "1 of 3 categories stopped after 2 of 3 pages: FanFiction.Net refused the page: HTTP 403 Forbidden. "
       "1 of 3 categories not searched: FanFiction.Net refused Vorlix.",
       inside_bebop, "Failed at Source Category 2 of 3 : Cowboy Bebop."},
      {"a skipped category, then a refusal of the second's page 2",
       {{bleach, gone}, {bebop2, refused}}, false, 0, vxp_FAILED,
       "FAILED: 1 of 3 categories skipped; 1 of 3 categories stopped after 1 of 3 pages; 1 of 3 categories not "
       "searched",
       "1 of 3 categories skipped: FanFiction.Net answered HTTP 410 Gone. "
       "1 of 3 categories stopped after 1 of 3 pages: FanFiction.Net refused the page: HTTP 403 Forbidden. "
       "1 of 3 categories not searched: FanFiction.Net refused Vorlix.",
       "\nBleach: FanFiction.Net answered HTTP 410 Gone: ", "Failed at Source Category 2 of 3 : Cowboy Bebop."},
      {"a skipped category, then a stop while the next one's page keeps failing",
       {{bleach, gone}, {bebop, failing}}, true, 0, vxp_HALTED,
       "HALTED: 1 of 3 categories skipped; 2 of 3 categories not searched",
       "1 of 3 categories skipped: FanFiction.Net answered HTTP 410 Gone. "
       "2 of 3 categories not searched: the run was stopped.",
       "\nNot searched: Cowboy Bebop, Kino's Journey", "Stopped at Source Category 2 of 3 : Cowboy Bebop."},
  };
  vxDown::timings.cycle_pause_ms = 120000;  // a round's pause is taken, however slow the window
  vxDown::timings.transfer_ms = 120000;     // a held page is asked until the stop
  vxFFNMain* tab = TabWithPicks({"Bleach", "Cowboy Bebop", "Kino's Journey"});
  ASSERT_NE(tab, nullptr);
  vxProgressPanelBase* panel = tab->GetResultArea()->GetProgressPanel();
  vxHtmlResultCollection* pages = tab->GetResultArea()->GetResultNotebook();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case scripts every page as a good listing first, and its own answers then override some
    // paths, so no answer carries over from the case before.
    site->Script(bleach, LoopbackResponse::Page(OnePageListing("listing_naruto_p1.html", "Bleach", "Bleach")));
    for (int n = 1; n <= 3; ++n) site->Script(bebop_page(n), LoopbackResponse::Page(bebop_listing(n)));
    site->Script(kino,
                 LoopbackResponse::Page(OnePageListing("listing_naruto_p1.html", "Kino's Journey", "Kino-s-Journey")));
    for (const auto& [path, answer] : c.answers) site->Script(path, answer);
    SendCommand(panel->StartStopButton(), vxID_PP_STARTSTOP, wxEVT_BUTTON);
    // The stop is sent only once the panel shows PAUSED, so it lands during the pause between
    // retries of the failing page.
    if (c.stopAtPause) {
      ASSERT_TRUE(WaitFor([&] { return panel->GetStatus() == vxp_PAUSED; })) << panel->ItemGauge()->GetTip();
      SendCommand(panel->StartStopButton(), vxID_PP_STARTSTOP, wxEVT_BUTTON);
    }
    if (c.stopAsked > 0) {
      // The count of Cowboy Bebop requests tells which page is being asked; the stop is sent while
      // that page is held.
      ASSERT_TRUE(WaitFor([&] { return site->RequestCount("/anime/Cowboy-Bebop/") == size_t(c.stopAsked); }));
      SendCommand(panel->StartStopButton(), vxID_PP_STARTSTOP, wxEVT_BUTTON);
    }
    // Ends only when the workers have also finished, so the next case starts from a quiet tab.
    ASSERT_TRUE(WaitFor([&] { return !tab->RunActive() && !panel->InProgress() && !panel->WorkersRunning(); }));
    if (c.stopAsked > 0) site->Release();  // the held answer's connection, left by the stop
    // Pumping lets the final status and note reach their windows before they are read.
    PumpEvents();
    EXPECT_EQ(panel->GetStatus(), c.end) << panel->ItemGauge()->GetTip();
    // A long end is cut where the window is narrow; its tooltip holds it whole.
    EXPECT_TRUE(ShowsStartOf(panel->StatusWindow(), c.status)) << ShownText(panel->StatusWindow());
    EXPECT_EQ(ToolTipOf(panel->StatusWindow()), c.status);
    EXPECT_TRUE(ShowsStartOf(panel->ItemGauge()->NoteWindow(), wxString::FromUTF8(c.note)))
        << ShownText(panel->ItemGauge()->NoteWindow());
    const wxString tip = ToolTipOf(panel->ItemGauge()->NoteWindow());
    EXPECT_TRUE(tip.StartsWith(wxString::FromUTF8(c.note))) << tip;
    EXPECT_TRUE(tip.Contains(wxString::FromUTF8(c.tipHas))) << tip;
    auto* multi = dynamic_cast<vxProgressPanelMultiBase*>(panel);
    ASSERT_NE(multi, nullptr);
    EXPECT_EQ(multi->CategoryGauge()->GetLine(), c.catline);
    // The pages read of a category stopped inside keep their results.
    if (wxString(c.tipHas).Contains("Stopped after")) {
      // Fifteen stories: Bleach's page and the two Cowboy Bebop pages read, five each, so pages
      // read before the stop or refusal keep their results.
      EXPECT_EQ(ShownStoryIds(pages, vxDI_DEFAULT).size(), 15u);
    }
    // Kino's Journey, never reached, was never asked.
    EXPECT_EQ(site->RequestCount("/anime/Kino-s-Journey/"), 0u);
    // Cleared so the next case counts only its own requests.
    site->ClearRequests();
  }
}

TEST_F(FFNRunTest, ASearchWithOnlyTheDefaultCategoryShowsItsResults) {
  if (!UseSite()) {
    EXPECT_TRUE(RunAgainFresh("FFNRunTest.ASearchWithOnlyTheDefaultCategoryShowsItsResults",
                              {"VORLIX_FFN_BASE"}));
    return;
  }
  ServeListing("/anime/Naruto/" + kQuery, "listing_naruto_p1.html");
  // No result category is added, so the default page is the only one the run creates.
  vxFFNMain* tab = TabWithPicks({"Naruto [1]"});
  ASSERT_NE(tab, nullptr);
  // The only page is empty when it is made and shown: it must not hang.
  ASSERT_TRUE(RunToTheEnd(tab));
  vxHtmlResultCollection* pages = tab->GetResultArea()->GetResultNotebook();
  ASSERT_NE(pages->GetViewer(vxDI_DEFAULT), nullptr);
  // No page 0 exists, since no result category was added.
  EXPECT_EQ(pages->GetViewer(0), nullptr);
  // The default page shows the stories in the listing's own order.
  EXPECT_EQ(ShownStoryIds(pages, vxDI_DEFAULT), (std::vector<unsigned long>{1001, 1002, 1003, 1004, 1006}));
  EXPECT_EQ(rec.Count(), 0u);
}

}  // namespace
}  // namespace vxtest
