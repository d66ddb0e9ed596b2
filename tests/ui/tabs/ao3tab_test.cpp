// The AO3 works search tab through the main frame: its panels and defaults,
// saving and opening, the catalogue slots, refusals, and the default
// filters it keeps.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/dir.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/ui/vorlixframe.h"
#include "core/ficmark.h"
#include "core/globalsettings.h"
#include "core/recordio.h"
#include "core/skeleton.h"
#include "core/ui/widgets.h"
#include "editors/ui/datecompleditors.h"
#include "editors/ui/exprpanels.h"
#include "editors/ui/rangetageditors.h"
#include "filters/basefilter.h"
#include "filters/categories.h"
#include "filters/filtermap.h"
#include "filters/makefilter.h"
#include "filters/simpleexpr.h"
#include "filters/simplefilters.h"
#include "filters/ui/exprbox.h"
#include "filters/valuefilters.h"
#include "frametabtest.h"
#include "net/ui/progresspanels.h"
#include "sites/ao3/ao3catdata.h"
#include "sites/ao3/ao3con.h"
#include "sites/ao3/ao3filters.h"
#include "sites/ao3/ao3search.h"
#include "sites/catalog/genpickdata.h"
#include "sites/catalog/ui/gencatpicker.h"
#include "fics/ui/downdialog.h"
#include "search/displayindex.h"
#include "search/ui/popupmenus.h"
#include "search/ui/resultdisplay.h"
#include "support/ao3catpages.h"
#include "support/freshprocess.h"
#include "support/guiwait.h"
#include "support/layoutcheck.h"
#include "support/loopback_server.h"
#include "support/quicktimings.h"
#include "support/resultclicks.h"
#include "support/startagain.h"
#include "support/tempdir.h"
#include "tabs/ui/ao3panels.h"
#include "tabs/ui/ao3searchtab.h"

namespace gs = globalsettings;

namespace vxtest {

// Shared with the run tests of the tab.
class AO3TabTest : public FrameTabTest {
 protected:
  // Registration comes before any tab exists, since tabs are made later through MakeFrame and
  // NewTab; each test starts with an empty mark store and a category manager that has read
  // nothing.
  void SetUp() override {
    FrameTabTest::SetUp();
    gs::LoadAllSettings();
    RegisterAO3FilterKinds();
    filterglobals::LoadStrings();
    RegisterAO3SearchKind();
    ao3con::SetupLists();
    ficm::data = std::make_unique<vxFicMarkGroupStore>();
    ao3_catdata::ao3_catmanager =
        std::make_shared<vxGenCatManager>(ao3_catdata::aname, ao3_catdata::holder_name);
  }
  // The frame goes first, before the catalogue manager, mark store and directory list it was built
  // over are released.
  void TearDown() override {
    DestroyFrame();
    ao3_catdata::ao3_catmanager.reset();
    ficm::data.reset();
    gs::globaldirs.reset();
    FrameTabTest::TearDown();
  }

  // Two media sections with a few fandoms each.
  void LoadCatalogue() {
    // Each step is asserted, so a catalogue that fails to load ends the test here rather than in a
    // later picker check.
    vxGen_CatHolderPtr fresh = ao3_catdata::ao3_catmanager->StartNew();
    ASSERT_TRUE(fresh);
    // Section row 0 holds Naruto, Bleach and One Piece as category rows 0 to 2; row 1 holds Alien
    // and Star Trek; PickFandom's indexes follow this order, so (1, 1) picks Star Trek.
    std::unique_ptr<vxGenSection> anime =
        ao3cattest::SectionOf("Anime & Manga", {"Naruto", "Bleach", "One Piece"});
    std::unique_ptr<vxGenSection> movies = ao3cattest::SectionOf("Movies", {"Alien", "Star Trek"});
    ASSERT_TRUE(fresh->AddSection(anime));
    ASSERT_TRUE(fresh->AddSection(movies));
    ASSERT_TRUE(ao3_catdata::ao3_catmanager->NewDone());
  }
  vxAO3Main* CurrentTab() { return FrameTabTest::CurrentTab<vxAO3Main>(); }
  // Null when the frame refuses the new tab, as the slot and catalogue tests expect.
  vxAO3Main* NewTab() { return NewTabBy<vxAO3Main>(vxID_NEWAO3); }
  void CloseCurrent() {
    // Pumping lets the close finish before the caller counts pages or reuses the slot.
    SendCommand(frame, vxID_CLOSETAB);
    PumpEvents();
  }
  // Ticks a fandom in the tab's picker: section row, then category row.
  static void PickFandom(vxAO3Main* tab, unsigned section, unsigned category) {
    // The section row is selected first so the category list shows that section's fandoms before
    // one is ticked.
    vx_Gen_CatPicker* picker = tab->Grouping()->GetPanel1()->GetSearchPanel()->GetPicker();
    SelectRow(picker->Twin()->SectionList(), section);
    ToggleCheck(picker->Twin()->CategoryList(), category);
  }
  static std::vector<wxString> Picks(const vxAO3Main* tab) {
    // Copied into a std::vector so two tabs' picks compare with EXPECT_EQ.
    const wxArrayString listing = tab->Grouping()->AO3()->GetSelector()->GetListing();
    return std::vector<wxString>(listing.begin(), listing.end());
  }
  static vxAO3_DFE* DFE(vxAO3Main* tab) { return tab->Grouping()->GetPanel1()->GetDFE(); }
  static vxAO3_ESearchOptions* Options(vxAO3Main* tab) {
    return tab->Grouping()->GetPanel1()->GetSearchPanel()->GetOptions();
  }
  static vxProgressPanelBase* Progress(vxAO3Main* tab) {
    return tab->GetResultArea()->GetProgressPanel();
  }
  static void Start(vxAO3Main* tab) {
    // The event goes to the start/stop button itself, as a click would; pumping runs what it
    // queues before the caller's checks.
    SendCommand(Progress(tab)->StartStopButton(), vxID_PP_STARTSTOP, wxEVT_BUTTON);
    PumpEvents();
  }
};

namespace {

TEST_F(AO3TabTest, ANewTabShowsItsPanelsWithTheDefaults) {
  LoadCatalogue();
  MakeFrame();
  vxAO3Main* tab = NewTab();
  ASSERT_NE(tab, nullptr);
  // A new tab's title ends in its slot index, here 0 as the first tab.
  EXPECT_EQ(frame->GetNotebook()->GetPageText(0), "AO3 Search 0");
  EXPECT_EQ(tab->GetSCatIndex(), 0);
  // Each panel is looked up by window name below the tab, so a missing or renamed panel fails with
  // its name.
  for (const char* name : {"vxAO3SearchGrp", "vxAO3_Panel1", "vxAO3_SearchPanel", "vx_Gen_CatPicker",
                           "AO3_ESearchOptions"})
    EXPECT_NE(wxWindow::FindWindowByName(name, tab), nullptr) << name;
  wxNotebook* inner = tab->Grouping()->GetPanel1()->GetNotebook();
  ASSERT_EQ(inner->GetPageCount(), 2u);
  EXPECT_EQ(inner->GetPageText(0), "Search Parameters");
  EXPECT_EQ(inner->GetPageText(1), "Included Filters");
  EXPECT_EQ(tab->GetSearchPointer()->GetTypeID(), "AO3Search");
  // The catalogue's sections in the picker.
  vx_Gen_CatPicker* picker = tab->Grouping()->GetPanel1()->GetSearchPanel()->GetPicker();
  EXPECT_EQ(picker->Twin()->SectionList()->GetCount(), 2u);

  vxAO3_ESearchOptions* options = Options(tab);
  EXPECT_EQ(options->GetRating()->GetStringSelection(), "Any");
  EXPECT_EQ(options->GetOrientation()->GetStringSelection(), "Any");
  EXPECT_EQ(options->GetWarnings()->GetStringSelection(), "Any");
  EXPECT_EQ(options->GetOrder()->GetStringSelection(), "Date Posted");
  EXPECT_FALSE(options->GetCompleted()->GetValue());
  EXPECT_EQ(options->GetExtraTags()->GetValue(), "");
  vxAO3_DFE* dfe = DFE(tab);
  // The default filters start with every letter of their strings; the save-and-open test narrows
  // them to "TM" and "FS_".
  EXPECT_EQ(dfe->GetRatings()->GetStringValue(), "GTME_");
  EXPECT_EQ(dfe->GetOrientations()->GetStringValue(), "FGHMOS_");
  EXPECT_EQ(dfe->GetRatings()->GetBox(4)->GetLabel(), "Unspecified");
  EXPECT_EQ(dfe->GetOrientations()->GetBox(0)->GetLabel(), "Femslash");
  ASSERT_TRUE(gs::globaldirs && gs::globaldirs->size() > 2);
  // The directory picker starts at default directory 2, which must therefore exist in the loaded
  // settings.
  EXPECT_EQ(tab->Grouping()->GetDirPicker()->GetPath(), (*gs::globaldirs)[2]);
  EXPECT_TRUE(Enabled(vxID_SAVESEARCHAS));

  // A choice without selection leaves the search as it was.
  options->GetRating()->SetSelection(3);
  // The first save succeeds with rating 3; the order choice is then emptied, so the second save is
  // refused.
  ASSERT_TRUE(options->SaveToSearch(tab->Grouping()->AO3()));
  options->GetOrder()->SetSelection(wxNOT_FOUND);
  options->GetRating()->SetSelection(1);
  EXPECT_FALSE(options->SaveToSearch(tab->Grouping()->AO3()));
  // Value 0 still holds the 3 of the first save, not the 1 set after it: the refused save wrote
  // nothing.
  EXPECT_EQ(tab->Grouping()->AO3()->GetSearchValue(0), 3u);
}

TEST_F(AO3TabTest, SavedOptionsPicksAndDefaultFiltersComeBackWhenOpened) {
  LoadCatalogue();
  MakeFrame();
  vxAO3Main* tab = NewTab();
  ASSERT_NE(tab, nullptr);
  // Indexes are (section row, category row) as LoadCatalogue lays them out.
  PickFandom(tab, 0, 1);  // Bleach
  PickFandom(tab, 1, 1);  // Star Trek
  vxAO3_ESearchOptions* options = Options(tab);
  options->GetRating()->SetSelection(2);
  options->GetOrientation()->SetSelection(6);
  options->GetWarnings()->SetSelection(1);
  options->GetOrder()->SetSelection(4);
  options->GetCompleted()->SetValue(true);
  options->GetExtraTags()->SetValue("Fluff, Angst");
  vxAO3_DFE* dfe = DFE(tab);
  dfe->GetMainEditor()->GetTextBox()->SetValue("love");
  dfe->GetAuthor()->GetTextBox()->SetValue("smith");
  dfe->GetCharacters()->GetTextBox()->SetValue("kirk | spock");
  dfe->GetWordCount()->GetMinCtrl()->SetValue(1000);
  dfe->GetWordCount()->GetMaxCtrl()->SetValue(5000);
  dfe->GetKudos()->GetMinCtrl()->SetValue(50);
  dfe->GetCompleted()->GetBox()->SetValue(true);
  dfe->GetRatings()->SetFromString("TM");
  dfe->GetOrientations()->SetFromString("FS_");
  dfe->GetExtraTags()->GetTextBox()->SetValue("~crack");

  const std::string path = TempPath() + "/a.vss";
  // The file dialog that Save As raises is answered with this path instead of waiting for the
  // user.
  AnswerFileDialog(path);
  SendCommand(frame, vxID_SAVESEARCHAS);
  PumpEvents();
  ASSERT_TRUE(FileExists(path));
  // `rec` collects every message box; a clean save shows none.
  EXPECT_EQ(rec.Count(), 0u);
  vxFilterMap* defaults = tab->GetSearchPointer()->GetDefaultMap();
  // Nine default filters are kept after the save, among them the kudos and extra tag filters whose
  // type ids are checked below.
  EXPECT_EQ(defaults->GetCount(), 9u);
  // Checks the name string itself, not only lookups made through the constant.
  EXPECT_EQ(DEF_ao3kudof_name, "Default Archive Of Our Own Kudos Filter");
  EXPECT_EQ(defaults->GetItem(DEF_ao3rat_name)->ToString(), "TM");
  EXPECT_EQ(defaults->GetItem(DEF_ao3ori_name)->ToString(), "FS_");
  EXPECT_EQ(defaults->GetItem(DEF_ao3kudof_name)->GetTypeID(), "AO3KudoCountFilter");
  EXPECT_EQ(defaults->GetItem(DEF_ao3etf_name)->GetTypeID(), "ExtraTagFilter");
  const std::vector<wxString> picks = Picks(tab);
  ASSERT_EQ(picks.size(), 2u);

  // Closing the only tab empties the notebook and frees slot 0.
  CloseCurrent();
  EXPECT_EQ(frame->GetNotebook()->GetPageCount(), 0u);

  AnswerFileDialog(path);
  SendCommand(frame, vxID_OPEN);
  PumpEvents();
  vxAO3Main* opened = CurrentTab();
  ASSERT_NE(opened, nullptr);
  // An opened search is titled with its search name rather than with a slot number.
  EXPECT_EQ(frame->GetNotebook()->GetPageText(0), "Archive Of Our Own Search: " + opened->GetSearchName());
  EXPECT_EQ(opened->GetSCatIndex(), 0);  // the closed tab's slot, free again
  EXPECT_EQ(Picks(opened), picks);
  vxAO3_ESearchOptions* back = Options(opened);
  EXPECT_EQ(back->GetRating()->GetSelection(), 2);
  EXPECT_EQ(back->GetOrientation()->GetSelection(), 6);
  EXPECT_EQ(back->GetWarnings()->GetSelection(), 1);
  EXPECT_EQ(back->GetOrder()->GetSelection(), 4);
  EXPECT_TRUE(back->GetCompleted()->GetValue());
  EXPECT_EQ(back->GetExtraTags()->GetValue(), "Fluff, Angst");
  vxAO3_DFE* again = DFE(opened);
  EXPECT_EQ(again->GetMainEditor()->GetTextBox()->GetValue(), "love");
  EXPECT_EQ(again->GetAuthor()->GetTextBox()->GetValue(), "smith");
  EXPECT_EQ(again->GetCharacters()->GetTextBox()->GetValue(), "kirk | spock");
  EXPECT_EQ(again->GetWordCount()->GetMinCtrl()->GetValue(), 1000);
  EXPECT_EQ(again->GetWordCount()->GetMaxCtrl()->GetValue(), 5000);
  EXPECT_EQ(again->GetKudos()->GetMinCtrl()->GetValue(), 50);
  // The maximum kudos was never set and comes back as 0.
  EXPECT_EQ(again->GetKudos()->GetMaxCtrl()->GetValue(), 0);
  EXPECT_TRUE(again->GetCompleted()->GetBox()->GetValue());
  EXPECT_EQ(again->GetRatings()->GetStringValue(), "TM");
  EXPECT_EQ(again->GetOrientations()->GetStringValue(), "FS_");
  EXPECT_EQ(again->GetExtraTags()->GetTextBox()->GetValue(), "~crack");
  EXPECT_EQ(opened->GetSearchPointer()->GetDefaultMap()->GetCount(), 9u);
  EXPECT_EQ(rec.Count(), 0u);
}

TEST_F(AO3TabTest, SlotsAreGivenBackAndTheThirtyThirdTabIsRefused) {
  LoadCatalogue();
  MakeFrame();
  std::vector<vxAO3Main*> tabs;
  // Tabs made one after another take slots 0 to 31, so notebook page i holds slot i.
  for (int i = 0; i < 32; ++i) {
    vxAO3Main* tab = NewTab();
    ASSERT_NE(tab, nullptr) << i;
    EXPECT_EQ(tab->GetSCatIndex(), i);
    tabs.push_back(tab);
  }
  rec.Clear();
  // The 33rd request is refused with exactly one message and no new page.
  EXPECT_EQ(NewTab(), nullptr);
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Messages()[0].caption, "Too Many Searches!");
  EXPECT_EQ(frame->GetNotebook()->GetPageCount(), 32u);

  // Closing the tab of slot 5 frees it; the next tab takes the lowest free.
  frame->GetNotebook()->SetSelection(5);
  PumpEvents();
  // Page 5 holds slot 5 because the tabs were added in slot order.
  ASSERT_EQ(CurrentTab()->GetSCatIndex(), 5);
  CloseCurrent();
  EXPECT_EQ(frame->GetNotebook()->GetPageCount(), 31u);
  vxAO3Main* reused = NewTab();
  ASSERT_NE(reused, nullptr);
  // With slot 5 the only free one, the new tab takes it.
  EXPECT_EQ(reused->GetSCatIndex(), 5);
}

TEST_F(AO3TabTest, WithoutCatalogueNewAndOpenExplainAndAddNoTab) {
  LoadCatalogue();
  MakeFrame();
  vxAO3Main* tab = NewTab();
  ASSERT_NE(tab, nullptr);
  const std::string path = TempPath() + "/a.vss";
  AnswerFileDialog(path);
  SendCommand(frame, vxID_SAVESEARCHAS);
  PumpEvents();
  ASSERT_TRUE(FileExists(path));
  // The saved file outlives the frame; the frame made next sees the new manager.
  DestroyFrame();

  // A fresh manager has read no catalogue, which is the case under test.
  ao3_catdata::ao3_catmanager =
      std::make_shared<vxGenCatManager>(ao3_catdata::aname, ao3_catdata::holder_name);  // nothing read
  MakeFrame();
  rec.Clear();
  EXPECT_EQ(NewTab(), nullptr);
  AnswerFileDialog(path);
  SendCommand(frame, vxID_OPEN);
  PumpEvents();
  EXPECT_EQ(frame->GetNotebook()->GetPageCount(), 0u);
  // One message from New and one from Open, both with the same caption and the download hint.
  ASSERT_EQ(rec.Count(), 2u);
  for (const auto& message : rec.Messages()) {
    EXPECT_EQ(message.caption, "No Category Data!");
    EXPECT_NE(message.text.find("must be downloaded first"), std::string::npos);
  }
}

TEST_F(AO3TabTest, AnExpressionThatDoesNotParseStopsTheStartAndKeepsTheStoredFilters) {
  LoadCatalogue();
  MakeFrame();
  vxAO3Main* tab = NewTab();
  ASSERT_NE(tab, nullptr);
  PickFandom(tab, 0, 0);
  vxAO3_DFE* dfe = DFE(tab);
  dfe->GetAuthor()->GetTextBox()->SetValue("smith");
  dfe->GetExtraTags()->GetTextBox()->SetValue("fluff");
  const std::string path = TempPath() + "/a.vss";
  AnswerFileDialog(path);
  SendCommand(frame, vxID_SAVESEARCHAS);
  PumpEvents();
  vxFilterMap* defaults = tab->GetSearchPointer()->GetDefaultMap();
  // Saving stored an author default, against which each refused start is measured.
  ASSERT_NE(defaults->GetItem(DEF_ao3author_name), nullptr);

  struct Case {
    vxSimpleExprEdit* box;
    const char* label;
  } cases[] = {{dfe->GetAuthor(), "Author Filter"},
               {dfe->GetCharacters(), "Character Filter"},
               {dfe->GetExtraTags(), "Extra Tags Filter"}};
  // Each case breaks one box with an unbalanced parenthesis and also changes the minimum word
  // count, then presses Start: the start must be refused before any filter is stored.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const wxString before = c.box->GetTextBox()->GetValue();
    c.box->GetTextBox()->SetValue("(smith");
    dfe->GetWordCount()->GetMinCtrl()->SetValue(700);  // not stored either
    rec.Clear();
    Start(tab);
    // Exactly one message, naming the broken box by its label.
    ASSERT_EQ(rec.Count(), 1u);
    EXPECT_EQ(rec.Messages()[0].caption, "Expression Not Valid");
    EXPECT_NE(rec.Messages()[0].text.find(c.label), std::string::npos);
    EXPECT_EQ(Progress(tab)->GetStatus(), vxp_NOTSTARTED);
    EXPECT_FALSE(tab->RunActive());
    // SaveFilters itself refuses while the box does not parse.
    EXPECT_FALSE(dfe->SaveFilters());
    // The stored author, extra tags and word count minimum are those of the earlier save, not the
    // new edits.
    EXPECT_EQ(defaults->GetItem(DEF_ao3author_name)->ToString(), "smith");
    EXPECT_EQ(defaults->GetItem(DEF_ao3etf_name)->ToString(), "fluff");
    EXPECT_FALSE(static_cast<vxWordCountFilter*>(defaults->GetItem(DEF_ao3wc_name))->GetMin() == 700u);
    // Restored so the next case has only its own box broken.
    c.box->GetTextBox()->SetValue(before);
    rec.Clear();
  }

  // A fandom expression that does not parse: its own box, and no run.
  vx_Gen_CatPicker* picker = tab->Grouping()->GetPanel1()->GetSearchPanel()->GetPicker();
  // A trailing '&' leaves the fandom expression incomplete; at least one message comes, and the
  // first is the same refusal.
  picker->AndEditor()->GetTextBox()->SetValue("naruto &");
  Start(tab);
  ASSERT_GE(rec.Count(), 1u);
  EXPECT_EQ(rec.Messages()[0].caption, "Expression Not Valid");
  EXPECT_EQ(Progress(tab)->GetStatus(), vxp_NOTSTARTED);
  EXPECT_FALSE(tab->RunActive());
}

TEST_F(AO3TabTest, StoredDefaultFiltersTheControlsRefuseLeaveThemAtTheirDefaults) {
  LoadCatalogue();
  MakeFrame();
  vxAO3Main* tab = NewTab();
  ASSERT_NE(tab, nullptr);
  vxAO3_DFE* dfe = DFE(tab);
  dfe->GetAuthor()->GetTextBox()->SetValue("smith");
  dfe->GetRatings()->SetFromString("G");
  dfe->GetKudos()->GetMinCtrl()->SetValue(10);
  // Valid defaults are stored first, so the damaged ones below replace real entries.
  ASSERT_TRUE(dfe->SaveFilters());

  // Damaged or mistyped filters under the default names.
  vxFilterMap* defaults = tab->GetSearchPointer()->GetDefaultMap();
  // Each replacement takes a default's name so ReplaceSame finds the entry stored under it.
  auto replace = [&](vxBaseFilter* filter, const wxString& name) {
    filter->SetName(name);
    size_t at = 0;
    ASSERT_TRUE(defaults->ReplaceSame(filter, at));
  };
  // An expression that does not parse, checked as such before it is wrapped in a filter.
  vxSimpleExpr broken("(smith");
  ASSERT_FALSE(broken.IsValid());
  replace(new vxAuthExprFilter(&broken), DEF_ao3author_name);
  // An orientation filter stored under the rating name: the wrong class for the rating control.
  replace(new vxAO3OrientationFilter("FS"), DEF_ao3rat_name);  // of another class
  replace(new vxAO3KudoFilter(), DEF_ao3kudof_name);            // never set: not valid
  // Reloading the panel reads the map back into the controls.
  ASSERT_TRUE(tab->Grouping()->ReloadPanel1());
  // Each refused filter leaves its control at the default: an empty author box, every rating
  // letter and 0 kudos, with no message shown.
  EXPECT_EQ(dfe->GetAuthor()->GetTextBox()->GetValue(), "");
  EXPECT_EQ(dfe->GetRatings()->GetStringValue(), "GTME_");
  EXPECT_EQ(dfe->GetKudos()->GetMinCtrl()->GetValue(), 0);
  EXPECT_EQ(rec.Count(), 0u);
}

// Runs of the tab against the loopback AO3 site.
class AO3RunTest : public AO3TabTest {
 protected:
  // Every request target the tests expect begins with this path and query; the search options and
  // the fandom's tag_id follow it.
  const std::string kStart = "/works?utf8=%E2%9C%93&commit=Sort+and+Filter";

  static LoopbackServer& Site() { return ao3cattest::AO3Site(); }
  // Skeleton slot 4 of a fresh collection gets short markers so written results stay small; the
  // old collection and popup shower are kept for TearDown, and the new shower collects menus in
  // `shown` instead of showing them.
  void SetUp() override {
    AO3TabTest::SetUp();
    ao3cattest::LoadEntities();
    previous_skeletons = std::move(mainskelc);
    mainskelc = std::make_unique<vxSkelCollection>();
    vxSkeletonMultiple* multi = mainskelc->AtIndexM(4);
    multi->main_header = "[ao3]";
    multi->category_header = "<<#CAT_NAME#>>";
    multi->item = "<<#ITEM_NAME#>>";
    multi->item_separator = "|";
    multi->category_footer = "";
    multi->main_footer = "[end]";
    previous_shower = vxHtmlResultCollection::SetPopupShower(
        [this](wxWindow*, wxMenu* menu) { shown.push_back(menu); });
  }
  void TearDown() override {
    // Download dialogs opened from the results are top-level windows and are destroyed before the
    // frame goes.
    for (wxWindow* w : wxTopLevelWindows)
      if (dynamic_cast<vxDown_Dialog*>(w)) w->Destroy();
    AO3TabTest::TearDown();
    // Restored in the reverse of SetUp's order.
    vxHtmlResultCollection::SetPopupShower(previous_shower);
    mainskelc = std::move(previous_skeletons);
  }
  // False when the AO3 base was read before in this process.
  bool UseSite() {
    // The request log is cleared so Targets counts only this test's fetches.
    Site().ClearRequests();
    // When the base differs, callers rerun the test in a fresh process with VORLIX_AO3_BASE set
    // and return.
    return ao3con::AO3Base() == wxString(Site().BaseUrl());
  }
  // The 20-work listing fixture as one page, its work ids moved to start
  // at `first` (1001 as it stands).
  static std::string Listing(unsigned long first) {
    std::string page;
    std::ifstream in(FixturePath("ao3/works_p1.html"), std::ios::binary);
    page.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const std::string heading = "21 - 40 of 1,234 Works in";
    // The fixture must hold this heading; replacing it makes the page the only page of its
    // listing.
    page.replace(page.find(heading), heading.size(), "1 - 20 of 20 Works in");
    if (first != 1001) {
      // For first 2001, "/works/10" becomes "/works/20", so work 1001 becomes 2001 and 1020
      // becomes 2020; the last two digits of each id stay.
      const std::string from = "/works/10", to = "/works/" + std::to_string(first / 100);
      // The search resumes past the inserted text, so a replacement is never matched again.
      for (size_t at = page.find(from); at != std::string::npos; at = page.find(from, at + to.size()))
        page.replace(at, from.size(), to);
    }
    return page;
  }
  std::vector<std::string> Targets() const {
    std::vector<std::string> out;
    for (const auto& r : Site().Requests()) out.push_back(r.target);
    // Sorted, so the order in which fetches went out does not matter.
    std::sort(out.begin(), out.end());
    return out;
  }
  static unsigned long RowId(vxHtmlResultCollection* pages, unsigned long rcat, size_t row) {
    const wxString url = pages->GetURL(rcat, row);
    const size_t at = url.find("/works/");
    unsigned long id = 0;
    // A URL such as ".../works/1003?..." gives 1003; rows whose URL has no "/works/", such as
    // category headers, give 0.
    if (at != wxString::npos) url.Mid(at + 7).BeforeFirst('?').ToULong(&id);
    return id;
  }

  QuickFetchTimings quick;
  std::unique_ptr<vxSkelCollection> previous_skeletons;
  // Menus handed to the recording shower, in the order they were asked for.
  std::vector<wxMenu*> shown;
  vxHtmlResultCollection::PopupShower previous_shower;
};

// Start after every end (done, failed on a refusal, halted by Stop) comes
// back once the run's thread has exited and starts a new run that
// completes.
TEST_F(AO3RunTest, StartAfterEveryEndStartsANewRun) {
  if (!UseSite()) {
    // The fresh process's result stands for this test here.
    EXPECT_TRUE(RunAgainFresh("AO3RunTest.StartAfterEveryEndStartsANewRun", {"VORLIX_AO3_BASE"}));
    return;
  }
  LoadCatalogue();
  const std::string listing = Listing(1001);
  Site().ServeBody("/works", listing);
  MakeFrame();
  vxAO3Main* tab = NewTab();
  ASSERT_NE(tab, nullptr);
  vx_Gen_CatPicker* picker = tab->Grouping()->GetPanel1()->GetSearchPanel()->GetPicker();
  SelectRow(picker->Twin()->SectionList(), 0);
  ToggleCheck(picker->Twin()->CategoryList(), 0);
  // The helper gets the listing served at "/works" and the tab's progress panel, and reads whether
  // a run lives through RunActive.
  ExpectStartAfterEveryEnd(Site(), "/works", listing, tab->GetResultArea()->GetProgressPanel(),
                           [tab] { return tab->RunActive(); });
}

TEST_F(AO3RunTest, ARunFetchesThePickedFandomsWithTheOptionsAndFillsTheResults) {
  if (!UseSite()) {
    EXPECT_TRUE(RunAgainFresh("AO3RunTest.ARunFetchesThePickedFandomsWithTheOptionsAndFillsTheResults",
                              {"VORLIX_AO3_BASE"}));
    return;
  }
  // Rating choice 2, order 4 and the completed box below must show up as these three query parts.
  const std::string options =
      "&work_search[sort_column]=word_count&work_search[rating_ids][]=11&work_search[complete]=1";
  const std::string naruto = kStart + options + "&tag_id=Naruto";
  const std::string bleach = kStart + options + "&tag_id=Bleach";
  // Naruto's answer is held until Release so the run is still going during the read-only checks;
  // Bleach's comes at once.
  Site().Script(naruto, LoopbackResponse::Held(Listing(1001)));
  Site().ServeBody(bleach, Listing(2001));
  // The held answer waits for the checks below however slow the machine.
  vxDown::timings.transfer_ms = 120000;
  LoadCatalogue();
  MakeFrame();
  vxAO3Main* tab = NewTab();
  ASSERT_NE(tab, nullptr);
  PickFandom(tab, 0, 0);  // Naruto
  PickFandom(tab, 0, 1);  // Bleach
  vxAO3_ESearchOptions* opts = Options(tab);
  opts->GetRating()->SetSelection(2);
  opts->GetOrder()->SetSelection(4);
  opts->GetCompleted()->SetValue(true);
  Start(tab);

  // While the run goes on its definition is read-only and not saved.
  ASSERT_TRUE(WaitFor([&] { return tab->RunActive(); }));
  // While running, the definition notebook and both save commands are disabled.
  EXPECT_FALSE(tab->Grouping()->GetNotebook()->IsEnabled());
  EXPECT_FALSE(Enabled(vxID_SAVESEARCHAS));
  EXPECT_FALSE(Enabled(vxID_SAVESEARCH));
  Site().Release();
  // Release lets the held answer go; the run must then end DONE with no message.
  ASSERT_TRUE(WaitFor([&] { return !tab->RunActive() && Progress(tab)->GetStatus() == vxp_DONE; }));
  EXPECT_TRUE(tab->Grouping()->GetNotebook()->IsEnabled());
  EXPECT_TRUE(Enabled(vxID_SAVESEARCHAS));
  EXPECT_EQ(rec.Count(), 0u);
  std::vector<std::string> want = {bleach, naruto};
  std::sort(want.begin(), want.end());
  // Each picked fandom is fetched exactly once.
  EXPECT_EQ(Targets(), want);

  // Both fandoms' works under the default category, each after its header.
  vxHtmlResultCollection* pages = tab->GetResultArea()->GetResultNotebook();
  ASSERT_NE(pages->GetViewer(vxDI_DEFAULT), nullptr);
  std::vector<unsigned long> ids;
  for (size_t row = 0; row < pages->GetViewer(vxDI_DEFAULT)->GetItemCount(); ++row)
    if (unsigned long id = RowId(pages, vxDI_DEFAULT, row)) ids.push_back(id);
  // Ids above 2000 come from Bleach's listing (2001 to 2020), those below from Naruto's (1001 to
  // 1020); both must be there.
  EXPECT_GT(std::count_if(ids.begin(), ids.end(), [](unsigned long id) { return id > 2000; }), 0);
  EXPECT_GT(std::count_if(ids.begin(), ids.end(), [](unsigned long id) { return id < 2000; }), 0);
  // Row 0 is the header row.
  EXPECT_NE(pages->GetHTML(vxDI_DEFAULT, 0).Find("Category"), wxNOT_FOUND);

  // A mark from a work's row recolours it and goes to the AO3 store.
  size_t row = 0;
  while (row < ids.size() + 2 && RowId(pages, vxDI_DEFAULT, row) == 0) ++row;
  const unsigned long work = RowId(pages, vxDI_DEFAULT, row);
  ASSERT_NE(work, 0u);
  ASSERT_TRUE(RightClickRow(pages, vxDI_DEFAULT, row));
  ASSERT_TRUE(WaitFor([&] { return !shown.empty(); }));
  // The menu shown must be the tab's own popup menu.
  ASSERT_EQ(shown.back(), tab->GetPopupMenu());
  shown.back()->SendEvent(vxID_PM_MARKREAD);
  // The colour is checked right after the event; the store write is waited for.
  EXPECT_NE(pages->GetHTML(vxDI_DEFAULT, row).Find("bgcolor=\"#E0FFE0"), wxNOT_FOUND);
  EXPECT_TRUE(WaitFor([&] { return ficm::data->GetStore(1)->GetValue(work) == vxfm_READ; }));

  // "Download the fic..." opens the download dialog on that work.
  ASSERT_TRUE(RightClickRow(pages, vxDI_DEFAULT, row));
  shown.back()->SendEvent(vxID_PM_DOWNLOAD);
  vxDown_Dialog* dialog = nullptr;
  // The dialog is a top-level window; the last one found is taken.
  ASSERT_TRUE(WaitFor([&] {
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* d = dynamic_cast<vxDown_Dialog*>(w)) dialog = d;
    return dialog != nullptr;
  }));
  // The dialog's id label names the work that was right-clicked.
  EXPECT_EQ(dialog->GetIdLabel()->GetLabel(), wxString::Format("Fic ID : %lu", work));

  // Write results writes the category files.
  SendCommand(frame, vxID_WRITEALL);
  PumpEvents();
  EXPECT_EQ(rec.Count(), 0u) << rec.Messages()[0].caption << ": " << rec.Messages()[0].text;
  wxArrayString written;
  // Written files are looked for under the categories' base directory.
  wxDir::GetAllFiles(tab->GetSearchPointer()->GetCategories()->GetBaseDir(), &written, "*.htm*");
  EXPECT_FALSE(written.IsEmpty());
}

// A listing page where one work does not read: the run keeps the others,
// and the run's panel says under its gauges how many works of which page
// were left out and why, until the next run; a page where no work reads
// ends the run failed.
TEST_F(AO3RunTest, AWorkThatDoesNotReadIsLeftOutAndThePanelSaysSo) {
  if (!UseSite()) {
    EXPECT_TRUE(RunAgainFresh("AO3RunTest.AWorkThatDoesNotReadIsLeftOutAndThePanelSaysSo", {"VORLIX_AO3_BASE"}));
    return;
  }
  const std::string naruto = kStart + "&work_search[sort_column]=word_count&work_search[rating_ids][]=11"
                                      "&work_search[complete]=1&tag_id=Naruto";
  std::string page = Listing(1001);
  const std::string rating = "<span class=\"rating-explicit rating\"";
  // One work's rating class becomes one the parser does not know; the results below expect work
  // 1003 to be the one left out.
  page.replace(page.find(rating), rating.size(), "<span class=\"rating-adult rating\"");
  // The fandom picked is either of the two; its listing is the page.
  const std::string bleach = kStart + "&work_search[sort_column]=word_count&work_search[rating_ids][]=11"
                                      "&work_search[complete]=1&tag_id=Bleach";
  for (const std::string& fandom : {naruto, bleach}) Site().ServeBody(fandom, page);
  LoadCatalogue();
  MakeFrame();
  vxAO3Main* tab = NewTab();
  ASSERT_NE(tab, nullptr);
  PickFandom(tab, 0, 0);
  vxAO3_ESearchOptions* opts = Options(tab);
  opts->GetRating()->SetSelection(2);
  opts->GetOrder()->SetSelection(4);
  opts->GetCompleted()->SetValue(true);
  vxProgressPanelBase* panel = Progress(tab);
  // The notice line is found by window name and is hidden before any run.
  auto* line = dynamic_cast<wxStaticText*>(wxWindow::FindWindowByName("Notice Line", panel));
  ASSERT_NE(line, nullptr);
  EXPECT_FALSE(line->IsShown());
  Start(tab);
  ASSERT_TRUE(WaitFor([&] { return !tab->RunActive() && panel->GetStatus() == vxp_DONE; }))
      << panel->GetStatusText() << ": " << panel->ItemGauge()->GetLine();
  PumpEvents();
  EXPECT_EQ(rec.Count(), 0u);
  // One fandom and one listing page make one request.
  ASSERT_EQ(Targets().size(), 1u);

  // The line the user sees on the run's panel, with room for it there.
  EXPECT_TRUE(line->IsShown());
  const wxString said = "1 work on 1 page could not be read; first reason: Rating unrecognized!";
  EXPECT_EQ(line->GetLabelText(), said);
  // The pointer names the page, its fandom and the reason.
  EXPECT_TRUE(line->GetToolTipText().StartsWith(said + "\n\n")) << line->GetToolTipText();
  EXPECT_TRUE(line->GetToolTipText().EndsWith(", page 1: 1 work: Rating unrecognized!")) << line->GetToolTipText();
  EXPECT_GT(line->GetSize().GetHeight(), 0);
  // The line must also have the room it needs in the panel.
  EXPECT_EQ(CrampedWindows(panel), std::vector<std::string>());

  // The other 19 works are in the results.
  vxHtmlResultCollection* pages = tab->GetResultArea()->GetResultNotebook();
  ASSERT_NE(pages->GetViewer(vxDI_DEFAULT), nullptr);
  std::vector<unsigned long> ids;
  for (size_t row = 0; row < pages->GetViewer(vxDI_DEFAULT)->GetItemCount(); ++row)
    if (unsigned long id = RowId(pages, vxDI_DEFAULT, row)) ids.push_back(id);
  std::sort(ids.begin(), ids.end());
  std::vector<unsigned long> want;
  // 1001 to 1020 without 1003: the 19 works that read.
  for (unsigned long id = 1001; id <= 1020; ++id)
    if (id != 1003) want.push_back(id);
  EXPECT_EQ(ids, want);

  // The next run starts without the line; a page where no work reads
  // fails it.
  std::string none = Listing(1001);
  const std::string words = "<dt class=\"words\">";
  // Every word count heading is renamed; the search resumes at the same place since the new text
  // holds none of the old.
  for (size_t at = none.find(words); at != std::string::npos; at = none.find(words, at))
    none.replace(at, words.size(), "<dt class=\"size\">");
  // Held until the line is seen gone at the start.
  for (const std::string& fandom : {naruto, bleach}) Site().Script(fandom, LoopbackResponse::Held(none));
  Start(tab);
  // The line is hidden as soon as Start is pressed, before the held page arrives.
  EXPECT_FALSE(line->IsShown());
  Site().Release();
  ASSERT_TRUE(WaitFor([&] { return !tab->RunActive() && panel->GetStatus() == vxp_FAILED; }));
  PumpEvents();
  // Its line counts the fandom that failed.
  EXPECT_TRUE(line->IsShown());
  // The run's only fandom failed, so the count is 1 of 1.
  EXPECT_EQ(line->GetLabelText(), "1 of 1 category failed: Archive of Our Own sent a page that Vorlix cannot read.");
  // The reason leads what is drawn; the parser's words are in the tooltip.
  EXPECT_TRUE(panel->ItemGauge()->GetLine().StartsWith("Archive of Our Own sent a page that Vorlix cannot read"))
      << panel->ItemGauge()->GetLine();
  // The parser's own reason is kept in the tooltip, not in the drawn line.
  EXPECT_NE(ToolTipOf(panel->ItemGauge()->LineWindow()).Find("Cannot find wordcount!"), wxNOT_FOUND) << ToolTipOf(panel->ItemGauge()->LineWindow());

  // A whole page whose list closes on 19 of the 20 works its heading
  // counts is asked once and read, and the line says so.
  std::string short_page = Listing(1001);
  const size_t last = short_page.find("<li class=\"work blurb group\" id=\"work_1020\"");
  ASSERT_NE(last, std::string::npos);
  // Erases the last work's item up to, not including, "</ol>", leaving 19 works under a heading
  // that counts 20.
  short_page.erase(last, short_page.find("</ol>", last) - last);
  for (const std::string& fandom : {naruto, bleach}) Site().ServeBody(fandom, short_page);
  Site().ClearRequests();
  Start(tab);
  ASSERT_TRUE(WaitFor([&] { return !tab->RunActive() && panel->GetStatus() == vxp_DONE; }))
      << panel->GetStatusText() << ": " << panel->ItemGauge()->GetLine();
  PumpEvents();
  // Still one request: the short page is not asked for again.
  EXPECT_EQ(Targets().size(), 1u);
  EXPECT_TRUE(line->IsShown());
  // The missing work is counted as one that could not be read, with the shortfall as its reason.
  EXPECT_EQ(line->GetLabelText(),
            "1 work on 1 page could not be read; first reason: the page holds 19 of the 20 works its heading counts");
  EXPECT_EQ(CrampedWindows(panel), std::vector<std::string>());
}

}  // namespace
}  // namespace vxtest
