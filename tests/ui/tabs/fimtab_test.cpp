// The FIM story search tab from the main frame: New FIM Search, its panels
// and defaults, a run against the loopback FIM site, marks, result files,
// Save Search As and Open, default filters that stop the Start, and what a
// run that ends early shows.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/ui/vorlixframe.h"
#include "core/ficmark.h"
#include "core/globalsettings.h"
#include "core/htmlparse.h"
#include "core/skeleton.h"
#include "core/ui/tagcategorizer.h"
#include "core/ui/widgets.h"
#include "editors/ui/basefiltereditor.h"
#include "editors/ui/exprpanels.h"
#include "editors/ui/filtermapeditor.h"
#include "editors/ui/fimeditors.h"
#include "editors/ui/rangetageditors.h"
#include "filters/basefilter.h"
#include "filters/categories.h"
#include "filters/filterlines.h"
#include "filters/filtermap.h"
#include "filters/makefilter.h"
#include "filters/ui/exprbox.h"
#include "net/ui/progresspanels.h"
#include "search/ui/resultdisplay.h"
#include "sites/fim/fimfilters.h"
#include "sites/fim/fimhost.h"
#include "sites/fim/fimlisting.h"
#include "sites/fim/fimsearch.h"
#include "support/endlinecount.h"
#include "support/freshprocess.h"
#include "support/guiwait.h"
#include "support/layoutcheck.h"
#include "support/loopback_server.h"
#include "support/msgrecorder.h"
#include "support/quicktimings.h"
#include "support/resultclicks.h"
#include "support/startagain.h"
#include "support/tempdir.h"
#include "tabs/ui/fimpanels.h"
#include "tabs/ui/fimsearchtab.h"
#include "frametabtest.h"

namespace gs = globalsettings;

namespace vxtest {
namespace {

const char kCompactTarget[] = "/stories?&view_mode=2&order=latest";
const char kFullTarget[] = "/stories?&view_mode=0&order=latest";

class FIMTabTest : public FrameTabTest {
 protected:
  void SetUp() override {
    FrameTabTest::SetUp();
    gs::LoadAllSettings();
    filterglobals::LoadStrings();
    RegisterFIMSearchKind();
    ficm::data = std::make_unique<vxFicMarkGroupStore>();
    ASSERT_TRUE(CopyDataFile("html_entities.dat"));
    ASSERT_TRUE(htmlparse::LoadEntities());
    // FIM results go under default directory 0.
    outdir = TempPath() + "/out0";
    ASSERT_TRUE(wxMkdir(wxString::FromUTF8(outdir)));
    (*gs::globaldirs)[0] = wxString::FromUTF8(outdir);
    previous_skeletons = std::move(mainskelc);
    mainskelc = std::make_unique<vxSkelCollection>();
    vxSkeletonSingle* single = mainskelc->AtIndexS(3);
    single->main_header = "[fim]";
    single->category_header = "<<#CAT_NAME#>> has <<#ITEM_RCOUNT#>>";
    single->item = "<<#ITEM_NAME#>>";
    single->item_separator = "|";
    single->category_footer = "";
    single->main_footer = "[end]";
    previous_shower = vxHtmlResultCollection::SetPopupShower(
        [this](wxWindow*, wxMenu* menu) { shown.push_back(menu); });
  }
  void TearDown() override {
    DestroyFrame();
    vxHtmlResultCollection::SetPopupShower(previous_shower);
    mainskelc = std::move(previous_skeletons);
    ficm::data.reset();
    gs::globaldirs.reset();
    FrameTabTest::TearDown();
  }

  vxFIMMain* CurrentTab() { return FrameTabTest::CurrentTab<vxFIMMain>(); }
  vxFIMMain* NewTab() { return NewTabBy<vxFIMMain>(vxID_NEWFIM); }
  static vxFIMPanel1* Panel(vxFIMMain* tab) { return tab->Grouping()->GetPanel1(); }
  static vxFIMSearch* Search(vxFIMMain* tab) { return tab->Grouping()->FIM(); }
  void ClickStart(vxFIMMain* tab) {
    vxProgressPanelBase* panel = tab->GetResultArea()->GetProgressPanel();
    SendCommand(panel->StartStopButton(), vxID_PP_STARTSTOP, wxEVT_BUTTON);
  }
  static std::string ResultLabel(vxFIMMain* tab) {
    for (wxWindow* child : tab->GetResultArea()->GetResultNotebook()->GetChildren())
      if (auto* label = dynamic_cast<wxStaticText*>(child)) return label->GetLabel().utf8_string();
    return std::string();
  }
  // The default filters as text, to compare before and after.
  static std::vector<std::string> DefaultFilters(vxFIMMain* tab) {
    std::vector<std::string> out;
    vxFilterMap* map = tab->GetSearchPointer()->GetDefaultMap();
    for (const wxString& name : {defexprname, fimdefaults::ThumbsName(), fimdefaults::PercentName(),
                                 fimdefaults::DualDescName()}) {
      auto* filter = dynamic_cast<vxTextFormFilter*>(map->GetItem(name));
      out.push_back(filter ? filter->ToString().utf8_string() : std::string("-"));
    }
    return out;
  }

  std::string outdir;
  std::vector<wxMenu*> shown;
  std::unique_ptr<vxSkelCollection> previous_skeletons;
  vxHtmlResultCollection::PopupShower previous_shower;
};

TEST_F(FIMTabTest, ANewTabShowsItsPanelsWithTheDefaults) {
  MakeFrame();
  EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(vxID_NEWFIM));
  vxFIMMain* tab = NewTab();
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(frame->GetNotebook()->GetPageText(0), "FIM Search 0");
  EXPECT_EQ(frame->Tracker().GetType(0), vxt_FIM);
  for (const char* name : {"vxFIMSearchGrp", "vxFIMPanel1", "vxFIMThumbsPanel",
                           "Single Category Progress Panel"})
    EXPECT_NE(wxWindow::FindWindowByName(name, tab), nullptr) << name;
  vxFIMPanel1* panel = Panel(tab);
  wxNotebook* inner = panel->GetNotebook();
  ASSERT_EQ(inner->GetPageCount(), 2u);
  EXPECT_EQ(inner->GetPageText(0), "Search Parameters");
  EXPECT_EQ(inner->GetPageText(1), "Included Filters");

  EXPECT_EQ(panel->GetPhrase()->GetValue(), "");
  EXPECT_EQ(panel->GetRating()->GetStringSelection(), "All");
  EXPECT_EQ(panel->GetRating()->GetCount(), 4u);
  EXPECT_EQ(panel->GetOrder()->GetSelection(), 0);
  EXPECT_EQ(panel->GetOrder()->GetCount(), 7u);
  EXPECT_FALSE(panel->GetCompleted()->GetValue());
  EXPECT_FALSE(panel->GetMature()->GetValue());
  EXPECT_EQ(panel->GetSex()->Get3StateValue(), wxCHK_UNCHECKED);
  EXPECT_EQ(panel->GetGore()->Get3StateValue(), wxCHK_UNCHECKED);
  EXPECT_EQ(panel->GetWordRange()->GetMinCtrl()->GetValue(), 0);
  EXPECT_EQ(panel->GetWordRange()->GetMaxCtrl()->GetValue(), 0);
  EXPECT_EQ(panel->GetGenres()->GetMainList()->GetCount(), 19u);
  EXPECT_EQ(panel->GetCharacters()->GetMainList()->GetCount(), 209u);
  // Without the list for alternate tags.
  EXPECT_EQ(panel->GetGenres()->GetStatusList(vxts_ALTERNATE), nullptr);
  vxFIM_DFE* dfe = panel->GetDFE();
  EXPECT_EQ(dfe->GetThumbs()->GetMinCtrl()->GetValue(), -99999);
  EXPECT_EQ(dfe->GetThumbs()->GetMaxCtrl()->GetValue(), 99999);
  EXPECT_EQ(dfe->GetPercent()->GetValue(), 85u);
  EXPECT_EQ(Search(tab)->GetCategories()->GetBaseDir(), wxString::FromUTF8(outdir));

  // The controls into the search, and the listing URL they give.
  ASSERT_TRUE(panel->LoadToObj());
  const wxString base = fimsite::FIMBase();
  EXPECT_EQ(Search(tab)->GetIndexUrl(1), base + kFullTarget);
  EXPECT_EQ(DefaultFilters(tab), (std::vector<std::string>{"", "-99999;99999", "85", ""}));

  panel->GetPhrase()->SetValue("a b");
  panel->GetOrder()->SetStringSelection("Hot");
  panel->GetRating()->SetStringSelection("Teen");
  panel->GetSex()->Set3StateValue(wxCHK_UNDETERMINED);
  panel->GetGore()->Set3StateValue(wxCHK_CHECKED);
  panel->GetMature()->SetValue(true);
  panel->GetCompleted()->SetValue(true);
  panel->GetWordRange()->GetMinCtrl()->SetValue(100);
  panel->GetWordRange()->GetMaxCtrl()->SetValue(500);
  ASSERT_TRUE(panel->GetGenres()->GetStatusList(vxts_REQUIRED)->MoveInto(wxArrayString(1, "Comedy")));
  ASSERT_TRUE(panel->LoadToObj());
  vxFIMSearch* search = Search(tab);
  EXPECT_EQ(search->GetOrder(), 6u);
  EXPECT_EQ(search->GetRating(), L'T');
  EXPECT_EQ(search->GetSex(), 2u);
  EXPECT_EQ(search->GetGore(), 1u);
  EXPECT_TRUE(search->GetMature());
  EXPECT_TRUE(search->GetCompleted());
  EXPECT_EQ(search->GetMinWC(), 100u);
  EXPECT_EQ(search->GetMaxWC(), 500u);
  EXPECT_EQ((*search->GetGenres())["Comedy"], vxts_REQUIRED);
  const wxString url = search->GetIndexUrl(1);
  for (const char* part : {"&order=heat", "&tags%5B%5D=r%3Ateen", "&tags%5B%5D=-t%3Asex",
                           "&tags%5B%5D=t%3Agore", "&q=a+b"})
    EXPECT_NE(url.find(part), wxString::npos) << part << " in " << url;

  // A range the panel refuses: its message, and no word range any more.
  rec.Clear();
  panel->GetWordRange()->GetMinCtrl()->SetValue(500);
  panel->GetWordRange()->GetMaxCtrl()->SetValue(100);
  ASSERT_TRUE(panel->LoadToObj());
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Messages()[0].caption, "Problem with values");
  EXPECT_EQ(search->GetMinWC(), 0u);
  EXPECT_EQ(search->GetMaxWC(), 0u);

  // Reloading the panel for the same search hands the tag editors the
  // search's own listings again: they stay the search's and keep their tags.
  ASSERT_TRUE(tab->GetSearchGroup()->ReloadPanel1());
  EXPECT_EQ(panel->GetGenres()->GetList(), search->GetGenres());
  EXPECT_EQ(panel->GetCharacters()->GetList(), search->GetCharacters());
  EXPECT_EQ((*search->GetGenres())["Comedy"], vxts_REQUIRED);
  EXPECT_EQ(panel->GetGenres()->GetStatusList(vxts_REQUIRED)->GetListBox()->GetCount(), 1u);
  EXPECT_EQ(panel->GetGenres()->GetMainList()->GetCount(), 18u);
  ASSERT_TRUE(panel->GetCharacters()->GetStatusList(vxts_EXCLUDED)->MoveInto(wxArrayString(1, "Rarity")));
  EXPECT_EQ((*search->GetCharacters())["Rarity"], vxts_EXCLUDED);

  // A second tab is numbered after the first.
  ASSERT_NE(NewTab(), nullptr);
  EXPECT_EQ(frame->GetNotebook()->GetPageText(1), "FIM Search 1");
}

// What a user sees at the frame's size: every page of the tab, its default
// filter editor and the editor of each filter kind (the tag editors among
// them) within their bounds, and the tag lists' ">" / "<" buttons as large
// as their labels need. GTK messages while they show fail the test too.
TEST_F(FIMTabTest, EveryPageAndFilterEditorFitsTheFrameAndShowsItsButtons) {
  MakeFrame();
  ASSERT_EQ(frame->GetSize(), wxSize(1000, 750));
  vxFIMMain* tab = NewTab();
  ASSERT_NE(tab, nullptr);
  EXPECT_THAT(CrampedWindows(frame), ::testing::IsEmpty());

  const std::vector<wxButton*> arrows = LabelledButtons(tab, {">", "<"});
  EXPECT_EQ(arrows.size(), 2u * 2 * 2);  // genres and characters, two lists each
  for (wxButton* button : arrows) EXPECT_TRUE(FitsItsLabel(button)) << button->GetLabel();

  const char* const kinds[] = {
      "UrlFilter", "ExprFilter", "AuthorFilter", "CharacterFilter", "CategoryFilter",
      "WordCountFilter", "FFNTagFilter", "CompletedFilter", "LanguageFilter", "FFNRatingFilter",
      "UpdatedDateFilter", "PublishedDateFilter", "FimThumbsFilter", "FIMGenreFilter",
      "FIMCharacterFilter", "FimRatingFilter", "FFNFavsFilter", "FimThumbPercentFilter",
      "FIMShortDescFilter", "FIMDualDescFilter", "PairFilterSingle", "PairFilterList",
      "PairFilterMultiple", "AO3RatingFilter", "AO3OrientationFilter", "AO3WarnFilter",
      "AO3FandomFilter", "AO3PairFilter", "ExtraTagFilter", "AO3KudoCountFilter"};
  vxFilterMap* map = Search(tab)->GetLocalMap();
  for (const char* kind : kinds) {
    vxBaseFilter* filter = MakeFilter(kind, kind);
    ASSERT_NE(filter, nullptr) << kind;
    size_t at = 0;
    ASSERT_TRUE(map->AddFilter(filter, at)) << kind;
  }
  vxFilterMapEditor* editor = tab->Grouping()->GetFilterMapEditor();
  ASSERT_TRUE(editor->ChangeMap(map));
  wxNotebook* pages = tab->Grouping()->GetNotebook();
  pages->SetSelection(static_cast<size_t>(pages->FindPage(editor->GetParent())));
  for (unsigned long i = 0; i < map->GetCount(); ++i) {
    ASSERT_TRUE(editor->ChangeFilter(i));
    const std::string kind = typeid(*editor->GetEditor()).name();
    EXPECT_THAT(CrampedWindows(frame), ::testing::IsEmpty()) << "filter " << i << " " << kind;
    for (wxButton* button : LabelledButtons(editor->GetEditor(), {">", "<"}))
      EXPECT_TRUE(FitsItsLabel(button)) << "filter " << i << " " << kind;
  }
}

// At the frame's size every control of the Main page, on each of its inner
// pages, lies within what the page shows: none needs sideways scrolling
// (GTK's overlay scrollbars stay hidden until hovered).
TEST_F(FIMTabTest, EveryControlOfTheMainPageIsInViewWithoutSidewaysScrolling) {
  MakeFrame();
  ASSERT_EQ(frame->GetSize(), wxSize(1000, 750));
  vxFIMMain* tab = NewTab();
  ASSERT_NE(tab, nullptr);
  wxNotebook* pages = tab->Grouping()->GetNotebook();
  ASSERT_EQ(pages->GetPageText(0), "Main");
  pages->SetSelection(0);
  EXPECT_THAT(BeyondVisibleWidth(pages->GetPage(0)), ::testing::IsEmpty());
}

TEST_F(FIMTabTest, SaveSearchAsAndOpenGiveTheSameOptionsListingsAndDefaultFilters) {
  MakeFrame();
  vxFIMMain* tab = NewTab();
  ASSERT_NE(tab, nullptr);
  vxFIMPanel1* panel = Panel(tab);
  panel->GetPhrase()->SetValue("sunset; road");
  panel->GetOrder()->SetSelection(3);
  panel->GetRating()->SetStringSelection("Mature");
  panel->GetSex()->Set3StateValue(wxCHK_CHECKED);
  panel->GetGore()->Set3StateValue(wxCHK_UNDETERMINED);
  panel->GetMature()->SetValue(true);
  panel->GetWordRange()->GetMinCtrl()->SetValue(1000);
  panel->GetWordRange()->GetMaxCtrl()->SetValue(5000);
  ASSERT_TRUE(panel->GetGenres()->GetStatusList(vxts_EXCLUDED)->MoveInto(wxArrayString(1, "Sad")));
  ASSERT_TRUE(panel->GetCharacters()->GetStatusList(vxts_REQUIRED)->MoveInto(wxArrayString(1, "Applejack")));
  vxFIM_DFE* dfe = panel->GetDFE();
  dfe->GetThumbs()->GetMinCtrl()->SetValue(-5);
  dfe->GetThumbs()->GetMaxCtrl()->SetValue(50);
  dfe->GetPercent()->SetValue(60);
  dfe->GetDescExpr()->GetTextBox()->SetValue("dragon");
  dfe->GetMainEditor()->GetTextBox()->SetValue("pony");

  const std::string path = TempPath() + "/x.vss";
  AnswerFileDialog(path);
  SendCommand(frame, vxID_SAVESEARCHAS);
  PumpEvents();
  ASSERT_TRUE(FileExists(path));
  EXPECT_TRUE(tab->HasBeenSaved());
  const std::vector<std::string> saved = DefaultFilters(tab);
  EXPECT_EQ(saved, (std::vector<std::string>{"pony", "-5;50", "60", "dragon"}));
  EXPECT_EQ(fimdefaults::ThumbsName(), "Default Fimfiction Thumbs Up/Down Filter");
  EXPECT_EQ(fimdefaults::PercentName(), "Default Fimfiction Percent Thumbs Up/Down Filter");
  EXPECT_EQ(fimdefaults::DualDescName(), "Default Fimfiction Both Descriptions Expression Filter");
  EXPECT_NE(ReadFileBytes(path).find("###FIMSearch;"), std::string::npos);
  const wxString name = tab->GetSearchName();

  SendCommand(frame, vxID_CLOSETAB);
  PumpEvents();
  ASSERT_EQ(frame->GetNotebook()->GetPageCount(), 0u);

  AnswerFileDialog(path);
  SendCommand(frame, vxID_OPEN);
  PumpEvents();
  vxFIMMain* opened = CurrentTab();
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(frame->GetNotebook()->GetPageText(0), "Fimfiction Search: " + name);
  EXPECT_EQ(frame->Tracker().GetType(0), vxt_FIM);
  vxFIMPanel1* back = Panel(opened);
  EXPECT_EQ(back->GetPhrase()->GetValue(), "sunset; road");
  EXPECT_EQ(back->GetOrder()->GetSelection(), 3);
  EXPECT_EQ(back->GetRating()->GetStringSelection(), "Mature");
  EXPECT_EQ(back->GetSex()->Get3StateValue(), wxCHK_CHECKED);
  EXPECT_EQ(back->GetGore()->Get3StateValue(), wxCHK_UNDETERMINED);
  EXPECT_TRUE(back->GetMature()->GetValue());
  EXPECT_FALSE(back->GetCompleted()->GetValue());
  EXPECT_EQ(back->GetWordRange()->GetMinCtrl()->GetValue(), 1000);
  EXPECT_EQ(back->GetWordRange()->GetMaxCtrl()->GetValue(), 5000);
  wxListBox* sad = back->GetGenres()->GetStatusList(vxts_EXCLUDED)->GetListBox();
  ASSERT_EQ(sad->GetCount(), 1u);
  EXPECT_EQ(sad->GetString(0), "Sad");
  wxListBox* applejack = back->GetCharacters()->GetStatusList(vxts_REQUIRED)->GetListBox();
  ASSERT_EQ(applejack->GetCount(), 1u);
  EXPECT_EQ(applejack->GetString(0), "Applejack");
  EXPECT_EQ(back->GetDFE()->GetThumbs()->GetMinCtrl()->GetValue(), -5);
  EXPECT_EQ(back->GetDFE()->GetThumbs()->GetMaxCtrl()->GetValue(), 50);
  EXPECT_EQ(back->GetDFE()->GetPercent()->GetValue(), 60u);
  EXPECT_EQ(back->GetDFE()->GetDescExpr()->GetTextBox()->GetValue(), "dragon");
  EXPECT_EQ(back->GetDFE()->GetMainEditor()->GetTextBox()->GetValue(), "pony");
  EXPECT_EQ(DefaultFilters(opened), saved);
  EXPECT_EQ(opened->GetSearchPointer()->GetDefaultMap()->GetCount(), 4u);
  EXPECT_EQ(back->GetGenres()->GetList(), Search(opened)->GetGenres());
}

TEST_F(FIMTabTest, RefusedDefaultFiltersStopTheStartAndLeaveTheFiltersAsTheyWere) {
  MakeFrame();
  vxFIMMain* tab = NewTab();
  ASSERT_NE(tab, nullptr);
  vxFIM_DFE* dfe = Panel(tab)->GetDFE();
  dfe->GetThumbs()->GetMinCtrl()->SetValue(1);
  dfe->GetThumbs()->GetMaxCtrl()->SetValue(9);
  dfe->GetDescExpr()->GetTextBox()->SetValue("dragon");
  dfe->GetMainEditor()->GetTextBox()->SetValue("pony");
  ASSERT_TRUE(Panel(tab)->LoadToObj());
  const std::vector<std::string> before = DefaultFilters(tab);
  ASSERT_EQ(before, (std::vector<std::string>{"pony", "1;9", "85", "dragon"}));
  vxProgressPanelBase* progress = tab->GetResultArea()->GetProgressPanel();

  struct Case {
    const char* what;
    int min, max;
    const char* desc;
    const char* caption;
    const char* text;
  } cases[] = {
      {"thumbs maximum below minimum", 10, 5, "dragon", "Problem with thumbs count",
       "The maximum count is smaller than the minimum."},
      {"description expression that does not parse", 1, 9, "(dragon", "Expression Not Valid",
       "Expression Filter matching either short or long descriptions :"},
  };
  for (const Case& c : cases) {
    rec.Clear();
    dfe->GetThumbs()->GetMinCtrl()->SetValue(c.min);
    dfe->GetThumbs()->GetMaxCtrl()->SetValue(c.max);
    dfe->GetDescExpr()->GetTextBox()->SetValue(c.desc);
    dfe->GetMainEditor()->GetTextBox()->SetValue("unicorn");
    dfe->GetPercent()->SetValue(20);
    ClickStart(tab);
    PumpEvents();
    ASSERT_EQ(rec.Count(), 1u) << c.what;
    EXPECT_EQ(rec.Messages()[0].caption, c.caption) << c.what;
    EXPECT_NE(rec.Messages()[0].text.find(c.text), std::string::npos) << rec.Messages()[0].text;
    EXPECT_EQ(progress->GetStatus(), vxp_NOTSTARTED) << c.what;
    EXPECT_FALSE(tab->RunActive()) << c.what;
    EXPECT_EQ(DefaultFilters(tab), before) << c.what;
  }
}

// The run needs the FIM base on this test's server: it runs again in a
// fresh process when the base was read before.
class FIMTabRunTest : public FIMTabTest {
 protected:
  bool Prepare() {
    setenv("VORLIX_FIM_BASE", server.BaseUrl().c_str(), 1);
    return fimsite::FIMBase() == wxString(server.BaseUrl());
  }
  std::string FullPage(const std::string& found) {
    std::string page = ReadFileBytes(FixturePath("fim/listing_p1.html"));
    const std::string from = "Found <b>1,234</b>";
    const size_t at = page.find(from);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos) page.replace(at, from.size(), "Found <b>" + found + "</b>");
    return page;
  }
  LoopbackServer server;
  QuickFetchTimings timings;
};

// Start after every end (done, failed on a refusal, halted by Stop) comes
// back once the run's thread has exited and starts a new run that
// completes.
TEST_F(FIMTabRunTest, StartAfterEveryEndStartsANewRun) {
  if (!Prepare()) {
    EXPECT_TRUE(RunAgainFresh("FIMTabRunTest.StartAfterEveryEndStartsANewRun", {"VORLIX_FIM_BASE"}));
    return;
  }
  const std::string page = ReadFileBytes(FixturePath("fim/compact_59.html"));
  server.ServeBody(kCompactTarget, page);
  server.ServeBody(kFullTarget, FullPage("10"));
  MakeFrame();
  vxFIMMain* tab = NewTab();
  ASSERT_NE(tab, nullptr);
  ExpectStartAfterEveryEnd(server, kCompactTarget, page, tab->GetResultArea()->GetProgressPanel(),
                           [tab] { return tab->RunActive(); });
}

// A run that page 2 ends shows what it left where the user looks. Once the
// listing told its three pages, the status counts the page that failed and
// the page not searched beside its end word, so that they add up with the
// page searched, and the notice gives each its reason (the page's own, then
// why the rest was not searched), its tooltip naming the pages; a Stop
// while page 2 is asked leaves both not searched. A run that compact page 2
// ends, before any count was told, says at which page the search ended.
TEST_F(FIMTabRunTest, AnEndAtPage2ShowsWhatTheSearchLeft) {
  if (!Prepare()) {
    EXPECT_TRUE(RunAgainFresh("FIMTabRunTest.AnEndAtPage2ShowsWhatTheSearchLeft", {"VORLIX_FIM_BASE"}));
    return;
  }
  const std::string compact2 = std::string(kCompactTarget) + "&page=2";
  const auto listing = [](int page) { return std::string(kFullTarget) + "&page=" + std::to_string(page); };
  const LoopbackResponse gone = LoopbackResponse::Status(410, "<html><body>Gone</body></html>");
  const LoopbackResponse dropped = LoopbackResponse::Dropped();
  const LoopbackResponse held = LoopbackResponse::Held(std::string());
  const std::string url2 = server.Url(listing(2));
  struct Case {
    const char* name;
    bool compact;  // page 2 of the compact pass, else of the listing
    LoopbackResponse answer;
    bool stop;  // the user stops the run while page 2 is asked
    vx_PPS end;
    const char* status;
    const char* note;
    std::string tipHas;
  };
  const std::vector<Case> cases = {
      {"listing page 2 gone", false, gone, false, vxp_FAILED, "FAILED: 1 of 3 pages failed; 1 of 3 pages not searched",
       "1 of 3 pages failed: Fimfiction answered HTTP 410 Gone. 1 of 3 pages not searched: the search ended at the "
       "page that failed.",
       "\nPage 2: Fimfiction answered HTTP 410 Gone: " + url2 + "\nNot searched: Page 3"},
      {"listing page 2 dropped", false, dropped, false, vxp_FAILED,
       "FAILED: 1 of 3 pages failed; 1 of 3 pages not searched",
       "1 of 3 pages failed: Fimfiction closed the connection without an answer. 1 of 3 pages not searched: "
       "Fimfiction gave no answer.",
       "\nPage 2: Fimfiction closed the connection without an answer after 5 tries"},
      {"a Stop while listing page 2 is asked", false, held, true, vxp_HALTED, "HALTED: 2 of 3 pages not searched",
       "2 of 3 pages not searched: the run was stopped.", "\nNot searched: Pages 2 to 3"},
      {"compact page 2 gone", true, gone, false, vxp_FAILED, "FAILED: ended at compact page 2",
       "The search ended at compact page 2: Fimfiction answered HTTP 410 Gone.", ""},
      {"compact page 2 dropped", true, dropped, false, vxp_FAILED, "FAILED: ended at compact page 2",
       "The search ended at compact page 2: Fimfiction closed the connection without an answer.", ""},
      {"a Stop while compact page 2 is asked", true, held, true, vxp_HALTED, "HALTED: ended at compact page 2",
       "The search ended at compact page 2: the run was stopped.", ""},
  };
  vxDown::timings.transfer_ms = 120000;  // a held page is asked until the stop
  MakeFrame();
  vxFIMMain* tab = NewTab();
  ASSERT_NE(tab, nullptr);
  Panel(tab)->GetDFE()->GetPercent()->SetValue(0);  // every story passes
  vxProgressPanelBase* panel = tab->GetResultArea()->GetProgressPanel();
  vxHtmlResultCollection* display = tab->GetResultArea()->GetResultNotebook();
  const auto asked = [&](const std::string& target) {
    size_t n = 0;
    for (const auto& request : server.Requests()) n += request.target == target ? 1 : 0;
    return n;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.ClearRequests();
    // Compact page 1 is full only where a compact page 2 is asked.
    const char* const compact1 = c.compact ? "fim/compact_60.html" : "fim/compact_59.html";
    server.ServeBody(kCompactTarget, ReadFileBytes(FixturePath(compact1)));
    server.ServeBody(kFullTarget, FullPage("25"));  // 25 stories: three listing pages
    for (int page = 2; page <= 3; ++page) server.ServeBody(listing(page), FullPage("25"));
    const std::string page2 = c.compact ? compact2 : listing(2);
    server.Script(page2, c.answer);
    ClickStart(tab);
    if (c.stop) {
      ASSERT_TRUE(WaitFor([&] { return asked(page2) == 1; }));
      ClickStart(tab);  // Start is Stop while the run lives
    }
    ASSERT_TRUE(WaitFor([&] { return !tab->RunActive() && !panel->InProgress() && !panel->WorkersRunning(); }));
    if (c.stop) server.Release();  // the held answer's connection, left by the stop
    PumpEvents();
    EXPECT_EQ(panel->GetStatus(), c.end) << panel->ItemGauge()->GetTip();
    // A long end is cut where the window is narrow; its tooltip holds it whole.
    EXPECT_TRUE(ShowsStartOf(panel->StatusWindow(), c.status)) << ShownText(panel->StatusWindow());
    EXPECT_EQ(ToolTipOf(panel->StatusWindow()), c.status);
    EXPECT_TRUE(ShowsStartOf(panel->ItemGauge()->NoteWindow(), c.note))
        << ShownText(panel->ItemGauge()->NoteWindow());
    const wxString tip = ToolTipOf(panel->ItemGauge()->NoteWindow());
    EXPECT_TRUE(tip.StartsWith(c.note)) << tip;
    EXPECT_TRUE(tip.Contains(wxString::FromUTF8(c.tipHas))) << tip;
    // Nothing after page 2 was asked.
    EXPECT_EQ(asked(c.compact ? kFullTarget : listing(3)), 0u);
    if (c.compact) continue;
    // Page 1's ten stories stay shown; the pages searched, failed and not
    // searched add up to the listing's three.
    ASSERT_NE(display->GetViewer(vxCategories::DEFCAT), nullptr);
    EXPECT_TRUE(WaitFor([&] { return display->GetViewer(vxCategories::DEFCAT)->GetItemCount() == 10; }));
    EXPECT_EQ(CountsInLine(c.note, "page", "pages") + 1, 3);
  }
}

TEST_F(FIMTabRunTest, StartFillsOneListAndMarksAndResultFilesFollow) {
  if (!Prepare()) {
    EXPECT_TRUE(RunAgainFresh("FIMTabRunTest.StartFillsOneListAndMarksAndResultFilesFollow",
                              {"VORLIX_FIM_BASE"}));
    return;
  }
  server.ServeBody(kCompactTarget, ReadFileBytes(FixturePath("fim/compact_59.html")));
  server.ServeBody(kFullTarget, FullPage("10"));
  MakeFrame();
  vxFIMMain* tab = NewTab();
  ASSERT_NE(tab, nullptr);
  Panel(tab)->GetMature()->SetValue(true);
  Panel(tab)->GetDFE()->GetPercent()->SetValue(0);  // every story passes
  ClickStart(tab);
  vxProgressPanelBase* progress = tab->GetResultArea()->GetProgressPanel();
  ASSERT_TRUE(WaitFor([&] { return !tab->RunActive(); }));
  ASSERT_EQ(progress->GetStatus(), vxp_DONE);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].target, kCompactTarget);
  EXPECT_EQ(requests[1].target, kFullTarget);
  for (const auto& r : requests) EXPECT_EQ(r.Header("Cookie"), "view_mature=true");

  // One result list: the ten stories of the page.
  vxHtmlResultCollection* display = tab->GetResultArea()->GetResultNotebook();
  ASSERT_NE(display->GetViewer(vxCategories::DEFCAT), nullptr);
  ASSERT_TRUE(WaitFor([&] { return display->GetViewer(vxCategories::DEFCAT)->GetItemCount() == 10; }));
  EXPECT_EQ(ResultLabel(tab), "10 Results");
  EXPECT_NE(display->GetURL(vxCategories::DEFCAT, 0).find("/story/1001/"), wxString::npos);

  // A mark recolours the row and goes to the FIM store under the story id.
  ASSERT_TRUE(RightClickRow(display, vxCategories::DEFCAT, 0));
  ASSERT_TRUE(WaitFor([&] { return !shown.empty(); }));
  ASSERT_EQ(shown.back(), tab->GetPopupMenu());
  shown.back()->SendEvent(vxID_PM_MARKREAD);
  EXPECT_NE(display->GetHTML(vxCategories::DEFCAT, 0).Find("bgcolor=\"#E0FFE0"), wxNOT_FOUND);
  ASSERT_TRUE(WaitFor([&] { return ficm::data->GetStore(2)->GetValue(1001) == vxfm_READ; }));
  EXPECT_EQ(ficm::data->GetStore(0)->GetValue(1001), vxfm_NONE);

  // Write results: the default category's file under default directory 0.
  EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(vxID_WRITEALL));
  SendCommand(frame, vxID_WRITEALL);
  PumpEvents();
  const wxString file = Search(tab)->GetCategories()->GetFullPath(vxCategories::DEFCAT);
  EXPECT_TRUE(file.StartsWith(wxString::FromUTF8(outdir))) << file;
  EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "Results written to " + file);
  const std::string html = ReadFileBytes(file.utf8_string());
  EXPECT_EQ(html.rfind("[fim]\nFIM has 10\nSunset Road\n|\n", 0), 0u) << html;

  // Quit saves the mark.
  wxQueueEvent(frame, new wxCommandEvent(wxEVT_MENU, wxID_EXIT));
  ASSERT_TRUE(WaitFor([&] { return !frame; }));
  EXPECT_NE(ReadFileBytes("ficmark.dat").find("\n1001;1\n"), std::string::npos)
      << ReadFileBytes("ficmark.dat");
}

}  // namespace
}  // namespace vxtest
