// Whole updates of a saved result file through the main frame, against the
// loopback FFN site: the load, the author check and new stories shown with
// their labels, the merge, HTML output, saving and reopening, closing and
// quitting during a run, and the limit of search slots.
#include <gtest/gtest.h>

#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/ui/vorlixframe.h"
#include "core/ficmark.h"
#include "core/globalsettings.h"
#include "core/skeleton.h"
#include "core/utils.h"
#include "ffnupdate/ffnbundle.h"
#include "ffnupdate/phasethreads.h"
#include "ffnupdate/ui/updatepanel.h"
#include "ffnupdate/ui/updatetab.h"
#include "fics/ui/downdialog.h"
#include "fics/ui/ficupdatetab.h"
#include "editors/ui/categoryeditors.h"
#include "filters/categories.h"
#include "filters/makefilter.h"
#include "updatetabtest.h"
#include "net/ui/progresspanels.h"
#include "search/ui/popupmenus.h"
#include "search/ui/resultdisplay.h"
#include "sites/ffn/ffncatholder.h"
#include "sites/ffn/ffncatmanager.h"
#include "sites/ffn/ffnfilters.h"
#include "sites/ffn/ffnhost.h"
#include "sites/ffn/ffnrescoll.h"
#include "sites/ffn/ffnsearch.h"
#include "sites/ffn/ui/ffnresultdisplay.h"
#include "support/ffnauthorpages.h"
#include "support/ffncatpages.h"
#include "support/entitytable.h"
#include "support/freshprocess.h"
#include "support/gtklog.h"
#include "support/layoutcheck.h"
#include "support/loopback_server.h"
#include "support/quicktimings.h"
#include "support/resultclicks.h"
#include "tabs/ui/ffnsearchtab.h"

namespace vxtest {
namespace {
using Ids = std::vector<unsigned long>;
const std::string kListing = "/anime/Naruto/?&srt=2&r=10&g1=0&len=0&lan=0&s=0&p=1";

// One row of an author page; updated 0: no "Updated:" date.
std::string AuthorRow(unsigned long id, long updated) { return vxtest::FFNAuthorRow(id, updated, "Naruto"); }

// Naruto's first listing page with two stories newer than the saved ones
// (2002, 2001), then the saved newest (1001) and two older ones.
std::string NewListing() {
  wxString page = ffncattest::FixtureW("listing_naruto_p1.html");
  const std::pair<const char*, const char*> ids[] = {
      {"/s/1001/", "/s/2002/"}, {"/s/1002/", "/s/2001/"}, {"/s/1003/", "/s/1001/"},
      {"/s/1004/", "/s/1000/"}, {"/s/1006/", "/s/999/"}};
  for (const auto& [from, to] : ids) page.Replace(from, to);
  return page.ToStdString(wxConvUTF8);
}

class UpdateRunTest : public UpdateTabTest {
 protected:
  void SetUp() override {
    UpdateTabTest::SetUp();
    // Names shown as text need the program's entity table.
    LoadEntityTable();
    // Before anything reads the FFN base: in a fresh process it is this site.
    site = &ffncattest::FFNSite();
    LoadCatalogue();
    // Result files need the global skeletons.
    mainskelc = std::make_unique<vxSkelCollection>();
    // The saved file, with its output folder here.
    saved = TempPath() + "/naruto.vsr";
    std::string bytes = ReadFileBytes(FixturePath("ffnupdate/naruto.vsr"));
    ASSERT_FALSE(bytes.empty());
    ASSERT_TRUE(WriteFileBytes(saved, bytes));
    previous_shower = vxHtmlResultCollection::SetPopupShower([this](wxWindow*, wxMenu* menu) { shown.push_back(menu); });
  }
  void TearDown() override {
    for (wxWindow* w : wxTopLevelWindows)
      if (dynamic_cast<vxDown_Dialog*>(w)) w->Destroy();
    vxHtmlResultCollection::SetPopupShower(previous_shower);
    UpdateTabTest::TearDown();
    mainskelc.reset();
  }
  // False when the FFN base was read before in this process.
  bool UseSite() {
    site->ClearRequests();
    return ffnsite::FFNBase() == wxString(site->BaseUrl());
  }
  void ServeUpdate() {
    // 1001 updated; 1002's author renamed; 1003's author gone; 1004 as it
    // was; 1006 no longer on its author's page.
    site->ServeBody("/u/501/Writer_One", FFNAuthorPage(501, "Writer One", AuthorRow(1001, 1800000000)));
    site->ServeBody("/u/502/Autor", FFNAuthorPage(502, "Autor Nuevo", AuthorRow(1002, 0)));
    // A later run asks for the page under the new name.
    site->ServeBody("/u/502/Autor_Nuevo", FFNAuthorPage(502, "Autor Nuevo", AuthorRow(1002, 0)));
    site->ServeBody("/u/503/Trek_Fan", "<html><hr size=1 noshade>User is no longer an active member.</html>");
    site->ServeBody("/u/504/Science_Writer", FFNAuthorPage(504, "Science Writer", AuthorRow(1004, 0)));
    site->ServeBody("/u/506/Ninja_Writer", FFNAuthorPage(506, "Ninja Writer", ""));
    site->ServeBody(kListing, NewListing());
  }
  static vxUpDMainpanel* Panel(vxUpdateTopLevel* tab) { return tab->GetDisplay()->GetControlPanel(); }
  static bool Status(vxUpdateTopLevel* tab, const wxString& text) { return Panel(tab)->GetStatusText() == text; }
  // Loaded, and Start on once the load's thread has exited.
  static bool Ready(vxUpdateTopLevel* tab) {
    return Status(tab, "READY TO START") && Panel(tab)->StartStopButton()->IsEnabled();
  }
  void Start(vxUpdateTopLevel* tab) {
    wxButton* button = Panel(tab)->StartStopButton();
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    Panel(tab)->GetEventHandler()->ProcessEvent(click);
  }
  // The row of the default page showing story id, or -1.
  static long RowOf(vxHtmlResultCollection* pages, unsigned long id) {
    vxHtmlResultViewer* viewer = pages->GetViewer(vxDI_DEFAULT);
    for (size_t row = 0; viewer && row < viewer->GetItemCount(); ++row)
      if (pages->GetURL(vxDI_DEFAULT, row).Contains(wxString::Format("/s/%lu/", id))) return long(row);
    return -1;
  }
  // The display HTML of the row showing story id on the default page.
  static wxString Row(vxHtmlResultCollection* pages, unsigned long id) {
    const long row = RowOf(pages, id);
    return row < 0 ? wxString() : pages->GetHTML(vxDI_DEFAULT, static_cast<unsigned long>(row));
  }
  // Right-clicks the row of story id and picks the popup's command.
  void Command(vxHtmlResultCollection* pages, unsigned long id, int command) {
    const long row = RowOf(pages, id);
    ASSERT_GE(row, 0) << id;
    shown.clear();
    ASSERT_TRUE(RightClickRow(pages, vxDI_DEFAULT, static_cast<unsigned long>(row)));
    ASSERT_TRUE(WaitFor([&] { return !shown.empty(); }));
    shown.back()->SendEvent(command);
    PumpEvents();
  }
  // The id label of the download dialog that opened, which then goes.
  wxString DialogIdLabel() {
    vxDown_Dialog* dialog = nullptr;
    const bool opened = WaitFor([&] {
      for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<vxDown_Dialog*>(w)) dialog = d;
      return dialog != nullptr;
    });
    if (!opened) return wxString();
    const wxString label = dialog->GetIdLabel()->GetLabel();
    dialog->Destroy();
    PumpEvents();
    return label;
  }
  // Opens the saved file, starts its update and waits for the update's
  // end; null when it did not get there.
  vxUpdateTopLevel* UpdateToTheEnd() {
    vxUpdateTopLevel* tab = OpenSaved(saved);
    if (!tab || !WaitFor([&] { return Ready(tab); })) return nullptr;
    Start(tab);
    return WaitFor([&] { return !Panel(tab)->WorkLive(); }) ? tab : nullptr;
  }
  static bool HasLabel(wxWindow* pages, const wxString& text) {
    return wxWindow::FindWindowByLabel(text, pages) != nullptr;
  }
  std::string saved;
  LoopbackServer* site = nullptr;
  QuickFetchTimings quick;
  std::vector<wxMenu*> shown;
  vxHtmlResultCollection::PopupShower previous_shower;
};

TEST_F(UpdateRunTest, AnUpdateMarksOldRowsAddsNewOnesAndSavesTheMergedResults) {
  if (!UseSite()) {
    EXPECT_TRUE(RunAgainFresh("UpdateRunTest.AnUpdateMarksOldRowsAddsNewOnesAndSavesTheMergedResults",
                              {"VORLIX_FFN_BASE"}));
    return;
  }
  ServeUpdate();
  MakeFrame();
  vxUpdateTopLevel* tab = OpenSaved(saved);
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(frame->GetNotebook()->GetPageText(0), "Naruto Watch");
  EXPECT_EQ(frame->Tracker().GetType(0), vxt_FFNUPDATE);
  EXPECT_EQ(tab->GetSlot(), 0);
  // The small saved file may be loaded already while the open pumps its
  // events; the loading dialog itself is the panel tests' matter.
  if (Panel(tab)->GetDialog() != nullptr) {
    EXPECT_EQ(Panel(tab)->GetDialog()->GetTitle(), "Loading old results to the display...");
    EXPECT_EQ(Panel(tab)->GetStatusText(), "LOADING OLD RESULTS");
  }
  ASSERT_TRUE(WaitFor([&] { return Ready(tab); }));
  vxHtmlResultCollection_FFN* pages = tab->GetDisplay()->GetResultNotebook();
  EXPECT_EQ(ShownStoryIds(pages, vxDI_DEFAULT), (Ids{1001, 1002, 1003, 1004, 1006}));
  EXPECT_TRUE(HasLabel(pages, "No New Results"));
  EXPECT_FALSE(Enabled(vxID_WRITEALL));

  Start(tab);
  ASSERT_TRUE(WaitFor([&] { return Status(tab, "ALL DONE"); })) << Panel(tab)->GetStatusText();
  EXPECT_EQ(rec.Count(), 0u);
  // One fetch per author, none for page 2 of the listing.
  EXPECT_EQ(site->RequestCount("/u/501/Writer_One"), 1u);
  EXPECT_EQ(site->RequestCount("/anime/Naruto/"), 1u);
  const Ids rows = ShownStoryIds(pages, vxDI_DEFAULT);
  for (unsigned long id : {2002ul, 2001ul, 1001ul, 1002ul, 1003ul, 1004ul, 1006ul})
    EXPECT_EQ(std::count(rows.begin(), rows.end(), id), 1) << id;
  EXPECT_EQ(rows.size(), 7u);
  EXPECT_TRUE(Row(pages, 1001).Contains("[Updated!]")) << Row(pages, 1001);
  EXPECT_TRUE(Row(pages, 1002).Contains("[Author Name Change!]")) << Row(pages, 1002);
  EXPECT_TRUE(Row(pages, 1002).Contains("Autor Nuevo"));
  EXPECT_TRUE(Row(pages, 1003).Contains("[Missing!]"));
  EXPECT_TRUE(Row(pages, 1006).Contains("[Missing!]"));
  EXPECT_FALSE(Row(pages, 1004).Contains("!]"));
  EXPECT_TRUE(Row(pages, 2002).Contains("[New!]"));
  EXPECT_TRUE(HasLabel(pages, "2 New Results"));
  EXPECT_TRUE(HasLabel(pages, "1 Updated Items"));
  EXPECT_TRUE(HasLabel(pages, "2 Missing Items"));
  ASSERT_TRUE(WaitFor([&] { return Enabled(vxID_WRITEALL); }));
  EXPECT_TRUE(Enabled(vxID_SAVERESULTS));

  // Write results: the default category first, so an unwritable default
  // file stops the numbered ones.
  vxCategories* categories = tab->GetBundle()->GetSearch()->GetCategories();
  categories->SetBaseDir(wxString::FromUTF8(TempPath()));
  ASSERT_GE(categories->GetCount(), 1u);
  categories->SetFilePath(vxCategories::DEFCAT, wxString::FromUTF8(TempPath() + "/gone/default.html"), false);
  SendCommand(frame, vxID_WRITEALL);
  PumpEvents();
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Messages()[0].caption, "File Error!");
  EXPECT_FALSE(FileExists(categories->GetFullPath(0).ToStdString()));
  rec.Clear();
  categories->SetFilePath(vxCategories::DEFCAT, wxString::FromUTF8(TempPath() + "/default.html"), false);
  SendCommand(frame, vxID_WRITEALL);
  PumpEvents();
  EXPECT_EQ(rec.Count(), 0u) << (rec.Count() ? rec.Messages()[0].text : "");
  EXPECT_TRUE(FileExists(TempPath() + "/default.html"));
  EXPECT_TRUE(FileExists(categories->GetFullPath(0).ToStdString()));
  // One file written: the status bar names it whole.
  SendCommand(frame, vxID_WRITECURRENT);
  PumpEvents();
  wxStatusBar* bar = frame->GetStatusBar();
  const wxString written = bar->GetStatusText(0);
  EXPECT_TRUE(written.StartsWith("Results written to " + wxString::FromUTF8(TempPath()))) << written;
  wxRect field;
  ASSERT_TRUE(bar->GetFieldRect(0, field));
  EXPECT_LE(bar->GetTextExtent(written).GetWidth(), field.GetWidth()) << written;

  // Save, close, reopen: the merged stories, newest first.
  const std::string merged = TempPath() + "/merged.vsr";
  AnswerFileDialog(merged);
  SendCommand(frame, vxID_SAVERESULTS);
  PumpEvents();
  ASSERT_TRUE(FileExists(merged));
  SendCommand(frame, vxID_CLOSETAB);
  PumpEvents();
  ASSERT_EQ(frame->GetNotebook()->GetPageCount(), 0u);
  EXPECT_EQ(ffn_catorganizer::main_manager->GetRegisteredCount(), 0u);
  vxUpdateTopLevel* again = OpenSaved(merged);
  ASSERT_NE(again, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Ready(again); }));
  pages = again->GetDisplay()->GetResultNotebook();
  EXPECT_EQ(ShownStoryIds(pages, vxDI_DEFAULT), (Ids{2002, 2001, 1001, 1002, 1003, 1004, 1006}));

  // A second update over the same pages finds nothing new.
  Start(again);
  ASSERT_TRUE(WaitFor([&] { return Status(again, "ALL DONE"); })) << Panel(again)->GetStatusText();
  EXPECT_EQ(ShownStoryIds(pages, vxDI_DEFAULT).size(), 7u);
  EXPECT_TRUE(HasLabel(pages, "No New Results"));
}

// Saved when the catalogue put Naruto before Bleach; it now puts Bleach
// first. The display gives Bleach's new story a block of its own ahead of
// Naruto while the merge goes by category: the row commands still act on
// the story the row shows.
TEST_F(UpdateRunTest, AfterAMergeInAnotherCatalogueOrderRowCommandsActOnTheStoryShown) {
  if (!UseSite()) {
    EXPECT_TRUE(RunAgainFresh("UpdateRunTest.AfterAMergeInAnotherCatalogueOrderRowCommandsActOnTheStoryShown",
                              {"VORLIX_FFN_BASE"}));
    return;
  }
  ServeUpdate();
  site->ServeBody("/u/509/Zanpaku_Writer", FFNAuthorPage(509, "Zanpaku Writer", FFNAuthorRow(900, 0, "Bleach")));
  // Bleach: 3001 is new, then the saved newest.
  wxString bleach = ffncattest::FixtureW("listing_naruto_p1.html");
  bleach.Replace("</span>Naruto<div", "</span>Bleach<div");
  bleach.Replace("/s/1001/", "/s/3001/");
  bleach.Replace("/s/1002/", "/s/900/");
  site->ServeBody("/anime/Bleach/" + kListing.substr(kListing.find('?')), bleach.ToStdString(wxConvUTF8));
  const std::string reordered = TempPath() + "/reordered.vsr";
  ASSERT_TRUE(WriteFileBytes(reordered, ReadFileBytes(FixturePath("ffnupdate/reordered.vsr"))));
  MakeFrame();
  vxUpdateTopLevel* tab = OpenSaved(reordered);
  ASSERT_NE(tab, nullptr) << (rec.Count() ? rec.Messages()[0].caption : std::string());
  ASSERT_TRUE(WaitFor([&] { return Ready(tab); }));
  Start(tab);
  ASSERT_TRUE(WaitFor([&] { return Status(tab, "ALL DONE") && Panel(tab)->RowsMatchResults(); }))
      << Panel(tab)->GetStatusText();
  EXPECT_EQ(rec.Count(), 0u);
  vxFFNResColl* results = tab->GetBundle()->GetResults();
  ASSERT_EQ(results->NumSCats(), 2u);
  EXPECT_EQ(results->GetItemID(0, 0), 2002u);
  EXPECT_EQ(results->GetItemID(1, 0), 3001u);
  EXPECT_EQ(results->GetItemID(1, 1), 900u);
  vxHtmlResultCollection_FFN* pages = tab->GetDisplay()->GetResultNotebook();
  const Ids rows = ShownStoryIds(pages, vxDI_DEFAULT);
  ASSERT_LT(RowOf(pages, 3001), RowOf(pages, 2002)) << "Bleach's new block stands first";

  // Marks land on the story of the row, new or saved, in either category.
  const std::pair<unsigned long, int> marks[] = {
      {3001, vxID_PM_MARKREAD}, {2001, vxID_PM_MARKINTEREST}, {900, vxID_PM_MARKIGNORE}, {1002, vxID_PM_MARKREAD}};
  for (const auto& [id, command] : marks) Command(pages, id, command);
  vxFicMarkStore* store = ficm::data->GetStore(0);
  EXPECT_EQ(store->GetValue(3001), vxfm_READ);
  EXPECT_EQ(store->GetValue(2001), vxfm_INTERESTING);
  EXPECT_EQ(store->GetValue(900), vxfm_IGNORE);
  EXPECT_EQ(store->GetValue(1002), vxfm_READ);
  for (unsigned long id : rows) {
    const bool marked = id == 3001 || id == 2001 || id == 900 || id == 1002;
    EXPECT_EQ(store->GetValue(id), marked ? store->GetValue(id) : vxfm_NONE) << id;
  }

  // Download opens the dialog on the story of the row.
  for (unsigned long id : {3001ul, 900ul, 1003ul}) {
    Command(pages, id, vxID_PM_DOWNLOAD);
    EXPECT_EQ(DialogIdLabel(), wxString::Format("Fic ID : %lu", id)) << id;
  }
}

namespace {
const char* const kAuthorPages[] = {"/u/501/Writer_One", "/u/502/Autor", "/u/503/Trek_Fan", "/u/504/Science_Writer",
                                    "/u/506/Ninja_Writer"};

size_t AuthorRequests(const LoopbackServer& server) {
  size_t n = 0;
  for (const std::string& line : server.RequestLines()) n += line.find(" /u/") != std::string::npos ? 1 : 0;
  return n;
}

// The line of a thread's item gauge that failed, for each thread that failed.
std::vector<wxString> FailedLines(vxUpDMainpanel* panel) {
  std::vector<wxString> lines;
  for (bool author : {true, false})
    if (panel->GetThreadStatus(author) == vxp_FAILED) lines.push_back(panel->GetBars(author)->ItemGauge()->GetLine());
  return lines;
}
}  // namespace

// A site that refuses the program ends the update failed in the thread that
// meets it, with the refusal leading that thread's line: no merge, no "ALL
// DONE", no counts that claim nothing changed, and at most one author page
// asked.
TEST_F(UpdateRunTest, ARefusingSiteEndsTheUpdateFailedWithItsReason) {
  if (!UseSite()) {
    EXPECT_TRUE(RunAgainFresh("UpdateRunTest.ARefusingSiteEndsTheUpdateFailedWithItsReason", {"VORLIX_FFN_BASE"}));
    return;
  }
  struct Case {
    const char* name;
    LoopbackResponse answer;
    const char* reason;
    size_t tries;  // one round
  };
  const Case cases[] = {
      {"browser check", LoopbackResponse::BrowserCheck(), "FanFiction.Net only serves web browsers now", 1},
      {"forbidden", LoopbackResponse::Status(403, "<html>Forbidden</html>"),
       "FanFiction.Net refused the page: HTTP 403 Forbidden", 1},
      {"down", LoopbackResponse::Dropped(), "FanFiction.Net closed the connection without an answer after 5 tries",
       5},
  };
  MakeFrame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* path : kAuthorPages) site->Script(path, c.answer);
    site->Script(kListing, c.answer);
    site->ClearRequests();
    wxWeakRef<vxUpdateTopLevel> tab = UpdateToTheEnd();
    ASSERT_TRUE(tab);
    // The end word leads; the counts of what was not done follow it.
    EXPECT_TRUE(Panel(tab)->GetStatusText().StartsWith("FAILED")) << Panel(tab)->GetStatusText();
    EXPECT_EQ(Panel(tab)->GetPhase(), 2u) << "no merge";
    // The thread that meets the refusal first stops the other; the first
    // author page is asked one round, the other authors not at all.
    EXPECT_LE(AuthorRequests(*site), c.tries);
    EXPECT_EQ(site->RequestCount("/u/502/Autor"), 0u);
    EXPECT_LE(site->RequestCount("/anime/Naruto/"), c.tries);
    EXPECT_GE(site->Requests().size(), 1u);
    const std::vector<wxString> lines = FailedLines(Panel(tab));
    ASSERT_FALSE(lines.empty());
    for (const wxString& line : lines) EXPECT_TRUE(line.StartsWith(c.reason)) << line;
    // The category line leads with the reason too.
    for (bool author : {true, false})
      if (Panel(tab)->GetThreadStatus(author) == vxp_FAILED) {
        const wxString line = Panel(tab)->GetBars(author)->CategoryGauge()->GetLine();
        EXPECT_TRUE(line.StartsWith(c.reason)) << line;
        EXPECT_TRUE(line.EndsWith(wxString(author ? ". Failed at Old Results Category" : ". Failed at Category") +
                                  " 1 of 1 : Naruto [1]."))
            << line;
      }
    // The author check's last line says that its stories were not checked:
    // it met the site's answer itself, or the other thread's failure
    // stopped it, which it names; nobody pressed Stop.
    // It counts by the cause; the tries are in the tooltip.
    wxString cause(c.reason);
    cause.Replace(" after 5 tries", "");
    const wxString end = Panel(tab)->GetBars(true)->ItemGauge()->GetNote();
    if (Panel(tab)->GetThreadStatus(true) == vxp_FAILED)
      EXPECT_TRUE(end.StartsWith("5 of 5 stories could not be checked: " + cause)) << end;
    else
      EXPECT_TRUE(end.Contains("the new-story check failed: " + wxString(c.reason))) << end;
    EXPECT_FALSE(end.Contains("the run was stopped")) << end;
    // Drawn as far as its reason goes at least; the tooltip holds it whole.
    const wxString drawn = ShownText(Panel(tab)->GetBars(true)->ItemGauge()->NoteWindow());
    EXPECT_TRUE(drawn == end || drawn.Contains(cause)) << drawn;
    vxHtmlResultCollection_FFN* pages = tab->GetDisplay()->GetResultNotebook();
    for (const char* claim : {"No New Results", "No Updated Items", "No Missing Items"})
      EXPECT_FALSE(HasLabel(pages, claim)) << claim;
    EXPECT_TRUE(HasLabel(pages, "Updated Items unknown") || HasLabel(pages, "New Results unknown"));
    SendCommand(frame, vxID_CLOSETAB);
    ASSERT_TRUE(WaitFor([&] { return !tab; }));
  }
}

// A busy site is asked again, then the update pauses and says why; Resume
// asks for the same author page, and the update goes on to its end.
TEST_F(UpdateRunTest, ABusySitePausesTheUpdateWhichResumesWithTheSamePage) {
  if (!UseSite()) {
    EXPECT_TRUE(
        RunAgainFresh("UpdateRunTest.ABusySitePausesTheUpdateWhichResumesWithTheSamePage", {"VORLIX_FFN_BASE"}));
    return;
  }
  ServeUpdate();
  vxDown::timings.cycle_pause_ms = 120000;  // a round's pause is taken, however slow the window
  // The first busy answer and the listing wait until both threads are at
  // work: the run asks for its pause while it runs, however loaded the
  // machine.
  for (int i = 0; i <= vxDown::minor_retries; ++i) {
    LoopbackResponse busy = LoopbackResponse::Status(429, "slow down");
    busy.held = i == 0;
    site->Queue("/u/501/Writer_One", busy);
  }
  site->Script(kListing, LoopbackResponse::Held(NewListing()));
  MakeFrame();
  vxUpdateTopLevel* tab = OpenSaved(saved);
  ASSERT_NE(tab, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Ready(tab); }));
  Start(tab);
  ASSERT_TRUE(WaitFor([&] { return Status(tab, "WORKING"); })) << Panel(tab)->GetStatusText();
  site->Release();
  ASSERT_TRUE(WaitFor([&] { return Status(tab, "AUTO PAUSED"); })) << Panel(tab)->GetStatusText();
  PumpEvents();
  EXPECT_EQ(ShownText(Panel(tab)->StatusWindow()), "AUTO PAUSED");
  EXPECT_EQ(site->RequestCount("/u/501/Writer_One"), 5u);
  const wxString line = Panel(tab)->GetBars(true)->ItemGauge()->GetLine();
  EXPECT_TRUE(line.StartsWith("FanFiction.Net asked Vorlix to slow down: HTTP 429 Too Many Requests")) << line;
  EXPECT_TRUE(line.Contains("Paused at")) << line;
  ASSERT_TRUE(Panel(tab)->PauseButton()->IsEnabled());
  wxCommandEvent click(wxEVT_BUTTON, vxID_PP_PAUSE);
  click.SetEventObject(Panel(tab)->PauseButton());
  Panel(tab)->GetEventHandler()->ProcessEvent(click);
  ASSERT_TRUE(WaitFor([&] { return Status(tab, "ALL DONE"); })) << Panel(tab)->GetStatusText();
  EXPECT_EQ(site->RequestCount("/u/501/Writer_One"), 6u);
  EXPECT_TRUE(Row(tab->GetDisplay()->GetResultNotebook(), 1001).Contains("[Updated!]"));
}

// A pause asks both threads; one whose last page needs no check ends on
// its way there and leaves the pause to the other, whichever thread that
// is: the run reads paused, Resume goes on, and the run ends merged. The
// server's answers force the order: the thread that pauses is let go
// first, the one that ends only once the other has paused.
TEST_F(UpdateRunTest, APauseIsTakenWhenOneThreadEndsOnItsWayThere) {
  if (!UseSite()) {
    EXPECT_TRUE(RunAgainFresh("UpdateRunTest.APauseIsTakenWhenOneThreadEndsOnItsWayThere", {"VORLIX_FFN_BASE"}));
    return;
  }
  struct Case {
    const char* name;
    bool authorpauses;  // else the new-story search pauses and the author check ends
    bool userpause;     // else the pausing thread's fetcher asks for the pause
    const char* word;
  };
  const Case cases[] = {
      {"Pause pressed; the new-story search ends while the author check pauses", true, true, "PAUSED"},
      {"a busy listing; the author check ends while the new-story search pauses", false, false, "AUTO PAUSED"},
  };
  vxDown::timings.cycle_pause_ms = 120000;  // a round's pause is taken, however slow the window
  vxDown::timings.transfer_ms = 120000;     // a held page is waited for
  // Held until the second Release.
  const auto second = [](LoopbackResponse answer) {
    answer.held = true;
    answer.releasesHeld = 2;
    return answer;
  };
  MakeFrame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ServeUpdate();
    std::string ending;  // the page after which the ending thread ends
    if (c.authorpauses) {
      // The first author page is checked, and the next story takes the pause.
      site->Script("/u/501/Writer_One",
                   LoopbackResponse::Held(FFNAuthorPage(501, "Writer One", AuthorRow(1001, 1800000000))));
      site->Script(kListing, second(LoopbackResponse::Page(NewListing())));
      ending = "/anime/Naruto/";
    } else {
      // The listing is busy through a round, then served; the author check
      // has asked for its last story's page by then.
      for (int i = 0; i <= vxDown::minor_retries; ++i) {
        LoopbackResponse busy = LoopbackResponse::Status(429, "slow down");
        busy.held = i == 0;
        site->Queue(kListing, busy);
      }
      site->Script("/u/506/Ninja_Writer", second(LoopbackResponse::Page(FFNAuthorPage(506, "Ninja Writer", ""))));
      ending = "/u/506/Ninja_Writer";
    }
    ASSERT_TRUE(WriteFileBytes(saved, ReadFileBytes(FixturePath("ffnupdate/naruto.vsr"))));
    site->ClearRequests();
    wxWeakRef<vxUpdateTopLevel> tab = OpenSaved(saved);
    ASSERT_TRUE(tab);
    ASSERT_TRUE(WaitFor([&] { return Ready(tab); }));
    vxUpDMainpanel* panel = Panel(tab);
    const auto press = [panel] {
      wxCommandEvent click(wxEVT_BUTTON, vxID_PP_PAUSE);
      click.SetEventObject(panel->PauseButton());
      panel->GetEventHandler()->ProcessEvent(click);
    };
    Start(tab);
    // Both threads wait for their held page.
    ASSERT_TRUE(WaitFor([&] {
      return site->RequestCount(ending) == 1 && site->RequestCount(c.authorpauses ? "/u/501/Writer_One" : "/anime/Naruto/") == 1;
    }));
    if (c.userpause) {
      press();
      EXPECT_EQ(panel->GetStatusText(), "PAUSING");
    }
    site->Release();  // the pausing thread's page
    ASSERT_TRUE(WaitFor([&] { return panel->GetThreadStatus(c.authorpauses) == vxp_PAUSED; }))
        << panel->GetStatusText();
    EXPECT_EQ(panel->GetThreadStatus(!c.authorpauses), vxp_PAUSING);
    site->Release();  // the ending thread's last page
    ASSERT_TRUE(WaitFor([&] { return panel->GetThreadStatus(!c.authorpauses) == vxp_DONE; }));
    EXPECT_TRUE(WaitFor([&] { return panel->GetStatusText() == c.word; })) << panel->GetStatusText();
    EXPECT_EQ(panel->PauseButton()->GetLabel(), "Resume");
    EXPECT_TRUE(panel->PauseButton()->IsEnabled());
    EXPECT_TRUE(panel->IsRunning());
    press();
    ASSERT_TRUE(WaitFor([&] { return !panel->WorkLive(); })) << panel->GetStatusText();
    EXPECT_EQ(panel->GetStatusText(), "ALL DONE");
    EXPECT_EQ(site->RequestCount("/u/501/Writer_One"), 1u);
    EXPECT_EQ(site->RequestCount("/anime/Naruto/"), c.authorpauses ? 1u : 6u);
    vxHtmlResultCollection_FFN* pages = tab->GetDisplay()->GetResultNotebook();
    EXPECT_TRUE(Row(pages, 1001).Contains("[Updated!]"));
    EXPECT_GE(RowOf(pages, 2002), 0);
    SendCommand(frame, vxID_CLOSETAB);
    ASSERT_TRUE(WaitFor([&] { return !tab; }));
  }
}

// Three saved stories by one author whose page leads elsewhere: the page
// is asked once, its stories stay unchecked, the others are checked.
TEST_F(UpdateRunTest, EachAuthorPageIsAskedOnceWhateverItsAnswer) {
  if (!UseSite()) {
    EXPECT_TRUE(RunAgainFresh("UpdateRunTest.EachAuthorPageIsAskedOnceWhateverItsAnswer", {"VORLIX_FFN_BASE"}));
    return;
  }
  ServeUpdate();
  std::string bytes = ReadFileBytes(saved);
  for (const std::string from : {";Autor;502;", ";Trek Fan;503;"}) {
    const size_t at = bytes.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    bytes.replace(at, from.size(), ";Writer One;501;");
  }
  ASSERT_TRUE(WriteFileBytes(saved, bytes));
  site->Script("/u/501/Writer_One", LoopbackResponse::Redirect("/elsewhere"));
  MakeFrame();
  vxUpdateTopLevel* tab = OpenSaved(saved);
  ASSERT_NE(tab, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Ready(tab); }));
  Start(tab);
  ASSERT_TRUE(WaitFor([&] { return Status(tab, "DONE: 3 of 5 stories not checked"); }))
      << Panel(tab)->GetStatusText();
  EXPECT_EQ(site->RequestCount("/u/501/Writer_One"), 1u);
  EXPECT_EQ(AuthorRequests(*site), 3u);
}

// An update none of whose pages came is not done: every author page
// leading elsewhere, or the search's only category missing.
TEST_F(UpdateRunTest, AnUpdateNoneOfWhosePagesCameIsNotDone) {
  if (!UseSite()) {
    EXPECT_TRUE(RunAgainFresh("UpdateRunTest.AnUpdateNoneOfWhosePagesCameIsNotDone", {"VORLIX_FFN_BASE"}));
    return;
  }
  struct Case {
    const char* name;
    bool authors;  // the author pages fail, else the listing
    LoopbackResponse answer;
    const char* reason;
    const char* detail;  // the parser's, in the tooltip only
  };
  const Case cases[] = {
      {"no author page", true, LoopbackResponse::Redirect("/elsewhere"),
       "FanFiction.Net sent the page elsewhere: HTTP 302 Found", ""},
      {"no author page reads", true, LoopbackResponse::Page(FFNAuthorPage(777, "Someone", "")),
       "FanFiction.Net sent a page that Vorlix cannot read", "Author id in page does not match"},
      {"no category", false, LoopbackResponse::Status(404, "<html>Not here</html>"),
       "FanFiction.Net has no such page: HTTP 404 Not Found", ""},
  };
  MakeFrame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ServeUpdate();
    if (c.authors) {
      for (const char* path : kAuthorPages) site->Script(path, c.answer);
    } else {
      site->Script(kListing, c.answer);
    }
    site->ClearRequests();
    wxWeakRef<vxUpdateTopLevel> tab = UpdateToTheEnd();
    ASSERT_TRUE(tab);
    // The end word leads; when no author page came, not one story was
    // checked. The failed category's own line names it.
    EXPECT_TRUE(Panel(tab)->GetStatusText().StartsWith("FAILED")) << Panel(tab)->GetStatusText();
    EXPECT_EQ(Panel(tab)->GetStatusText().Contains("5 of 5 stories not checked"), c.authors)
        << Panel(tab)->GetStatusText();
    EXPECT_EQ(Panel(tab)->GetThreadStatus(c.authors), vxp_FAILED);
    vxDualProgressBars* bars = Panel(tab)->GetBars(c.authors);
    const wxString line = bars->ItemGauge()->GetLine();
    EXPECT_TRUE(line.StartsWith(c.reason)) << line;
    EXPECT_TRUE(ShownText(bars->ItemGauge()->LineWindow()).StartsWith(c.reason));
    EXPECT_FALSE(line.Contains(c.detail) && *c.detail) << line;
    EXPECT_TRUE(ToolTipOf(bars->ItemGauge()->LineWindow()).Contains(c.detail));
    const wxString category = bars->CategoryGauge()->GetLine();
    EXPECT_TRUE(category.StartsWith(c.reason)) << category;
    EXPECT_TRUE(category.EndsWith(" 1 of 1 : Naruto [1].")) << category;
    if (c.authors) {
      EXPECT_EQ(AuthorRequests(*site), 5u);
      const wxString end = "5 of 5 stories could not be checked: " + wxString(c.reason) + ".";
      EXPECT_EQ(bars->ItemGauge()->GetNote(), end);
      EXPECT_EQ(ShownText(bars->ItemGauge()->NoteWindow()), end);
    }
    SendCommand(frame, vxID_CLOSETAB);
    ASSERT_TRUE(WaitFor([&] { return !tab; }));
  }
}

// One author page that fails, by an error answer or a page that does not
// read, fails that author's story; the update checks the other stories and
// merges, and the author check's last line counts the one it could not
// check, drawn whole.
TEST_F(UpdateRunTest, AnAuthorPageThatFailsFailsItsStoryAndTheUpdateGoesOn) {
  if (!UseSite()) {
    EXPECT_TRUE(RunAgainFresh("UpdateRunTest.AnAuthorPageThatFailsFailsItsStoryAndTheUpdateGoesOn", {"VORLIX_FFN_BASE"}));
    return;
  }
  struct Case {
    const char* name;
    LoopbackResponse answer;
    size_t asked;
    const char* reason;
    const char* detail;
  };
  const Case cases[] = {
      {"server error", LoopbackResponse::Status(500, "<html>Oops</html>"), 5,
       "FanFiction.Net could not serve the page: HTTP 500 Internal Server Error after 5 tries", ""},
      // Not the site's word that the author is gone: the story is not marked missing.
      {"no such page", LoopbackResponse::Status(404, "<html>Not here</html>"), 1,
       "FanFiction.Net has no such page: HTTP 404 Not Found", ""},
      {"unreadable", LoopbackResponse::Page(FFNAuthorPage(777, "Writer One", AuthorRow(1001, 1800000000))), 1,
       "FanFiction.Net sent a page that Vorlix cannot read", "Author id in page does not match"},
  };
  MakeFrame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ServeUpdate();
    site->Script("/u/501/Writer_One", c.answer);
    site->ClearRequests();
    wxWeakRef<vxUpdateTopLevel> tab = UpdateToTheEnd();
    ASSERT_TRUE(tab);
    EXPECT_EQ(ShownText(Panel(tab)->StatusWindow()), "DONE: 1 of 5 stories not checked");
    EXPECT_EQ(site->RequestCount("/u/501/Writer_One"), c.asked);
    EXPECT_EQ(AuthorRequests(*site), c.asked + 4);
    vxHtmlResultCollection_FFN* pages = tab->GetDisplay()->GetResultNotebook();
    EXPECT_FALSE(Row(pages, 1001).Contains("!]")) << Row(pages, 1001);
    EXPECT_TRUE(Row(pages, 1002).Contains("[Author Name Change!]"));
    EXPECT_TRUE(Row(pages, 2002).Contains("[New!]"));
    vxLabeledGauge* gauge = Panel(tab)->GetBars(true)->ItemGauge();
    // Counted by the cause; the tooltip keeps the tries.
    wxString cause(c.reason);
    cause.Replace(" after 5 tries", "");
    const wxString end = "1 of 5 stories could not be checked: " + cause + ".";
    EXPECT_EQ(gauge->GetNote(), end);
    // Drawn with its count and reason first; the tooltip holds it whole.
    const wxString drawn = ShownText(gauge->NoteWindow());
    EXPECT_TRUE(drawn == end || (drawn.EndsWith(wxString::FromUTF8("\xe2\x80\xa6")) &&
                                 drawn.Contains("1 of 5 stories could not be checked: FanFiction.Net")))
        << drawn;
    EXPECT_TRUE(gauge->GetNoteTip().StartsWith(end)) << gauge->GetNoteTip();
    EXPECT_TRUE(gauge->GetNoteTip().Contains(c.detail)) << gauge->GetNoteTip();
    EXPECT_TRUE(gauge->GetNoteTip().Contains(c.reason)) << gauge->GetNoteTip();
    SendCommand(frame, vxID_CLOSETAB);
    ASSERT_TRUE(WaitFor([&] { return !tab; }));
  }
}

// Three author pages failing three ways: the results found are merged, but
// the update does not end a bare ALL DONE; the status counts the stories
// not checked, and the author check's last line names every reason with
// its count.
TEST_F(UpdateRunTest, StoriesNotCheckedAreCountedAtTheEndByReason) {
  if (!UseSite()) {
    EXPECT_TRUE(RunAgainFresh("UpdateRunTest.StoriesNotCheckedAreCountedAtTheEndByReason", {"VORLIX_FFN_BASE"}));
    return;
  }
  ServeUpdate();
  site->Script("/u/501/Writer_One", LoopbackResponse::Status(500, "<html>Oops</html>"));
  site->Script("/u/502/Autor", LoopbackResponse::Status(410, "<html>Gone</html>"));
  site->Script("/u/504/Science_Writer", LoopbackResponse::Page(FFNAuthorPage(777, "Science Writer", AuthorRow(1004, 0))));
  MakeFrame();
  wxWeakRef<vxUpdateTopLevel> tab = UpdateToTheEnd();
  ASSERT_TRUE(tab);
  EXPECT_EQ(Panel(tab)->GetPhase(), 3u) << "merged";
  EXPECT_EQ(ShownText(Panel(tab)->StatusWindow()), "DONE: 3 of 5 stories not checked");
  EXPECT_TRUE(Row(tab->GetDisplay()->GetResultNotebook(), 2002).Contains("[New!]"));
  vxLabeledGauge* gauge = Panel(tab)->GetBars(true)->ItemGauge();
  const wxString end =
      "3 of 5 stories could not be checked: FanFiction.Net could not serve the page: HTTP 500 Internal Server Error "
      "(1); FanFiction.Net answered HTTP 410 Gone (1); FanFiction.Net sent a page that Vorlix cannot read (1).";
  EXPECT_EQ(gauge->GetNote(), end);
  EXPECT_TRUE(gauge->GetNoteTip().StartsWith(end)) << gauge->GetNoteTip();
  EXPECT_TRUE(gauge->GetNoteTip().Contains("Author id in page does not match")) << gauge->GetNoteTip();
  EXPECT_TRUE(gauge->GetNoteTip().Contains("HTTP 500 Internal Server Error after 5 tries")) << gauge->GetNoteTip();
  // The new-story search read its category: nothing of it is not done.
  EXPECT_EQ(Panel(tab)->GetBars(false)->ItemGauge()->GetNote(), "");
}

// The new-story search fails while the author check waits for its first
// page: the author check, halted by that failure, names it, not a stop.
TEST_F(UpdateRunTest, AThreadHaltedByTheOthersFailureNamesIt) {
  if (!UseSite()) {
    EXPECT_TRUE(RunAgainFresh("UpdateRunTest.AThreadHaltedByTheOthersFailureNamesIt", {"VORLIX_FFN_BASE"}));
    return;
  }
  ServeUpdate();
  // Its first page does not come before the stop that the failure orders.
  site->Script("/u/501/Writer_One",
               LoopbackResponse::Delayed(60000, FFNAuthorPage(501, "Writer One", AuthorRow(1001, 1800000000))));
  site->Script(kListing, LoopbackResponse::Status(403, "<html>Forbidden</html>"));
  MakeFrame();
  vxUpdateTopLevel* tab = OpenSaved(saved);
  ASSERT_NE(tab, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Ready(tab); }));
  Start(tab);
  ASSERT_TRUE(WaitFor([&] { return !Panel(tab)->WorkLive(); }));
  // The end word counts the category that failed and what the halted
  // thread left, whole in its tooltip.
  const wxString status = "FAILED: 1 of 1 category failed; 1 of 5 stories not checked; 4 of 5 stories not reached";
  EXPECT_EQ(Panel(tab)->GetStatusText(), status);
  EXPECT_EQ(ToolTipOf(Panel(tab)->StatusWindow()), status);
  EXPECT_EQ(Panel(tab)->GetThreadStatus(false), vxp_FAILED);
  EXPECT_EQ(Panel(tab)->GetThreadStatus(true), vxp_HALTED);
  // The story in progress was not checked, the others not reached: every
  // one of them for that failure.
  const wxString reason = "the new-story check failed: FanFiction.Net refused the page: HTTP 403 Forbidden";
  vxLabeledGauge* gauge = Panel(tab)->GetBars(true)->ItemGauge();
  const wxString end =
      "1 of 5 stories could not be checked: " + reason + ". 4 of 5 stories were not reached: " + reason + ".";
  EXPECT_EQ(gauge->GetNote(), end);
  EXPECT_TRUE(ShownText(gauge->NoteWindow()).StartsWith("1 of 5 stories could not be checked: the new-story"));
  EXPECT_EQ(gauge->GetNoteTip(), end);
  EXPECT_EQ(Panel(tab)->GetBars(false)->ItemGauge()->GetNote(),
            "1 of 1 category failed: FanFiction.Net refused the page: HTTP 403 Forbidden.");
}

// FFN titles, authors and category names are kept as their pages' HTML;
// the update's lines show them as text. While the update runs its counts
// say that they are only what was found so far.
TEST_F(UpdateRunTest, LinesShowNamesAsTextAndCountsSaySoFarDuringTheRun) {
  if (!UseSite()) {
    EXPECT_TRUE(RunAgainFresh("UpdateRunTest.LinesShowNamesAsTextAndCountsSaySoFarDuringTheRun", {"VORLIX_FFN_BASE"}));
    return;
  }
  ServeUpdate();
  site->Script("/u/502/Autor", LoopbackResponse::Held(FFNAuthorPage(502, "Autor Nuevo", AuthorRow(1002, 0))));
  MakeFrame();
  vxUpdateTopLevel* tab = OpenSaved(saved);
  ASSERT_NE(tab, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Ready(tab); }));
  Start(tab);
  vxLabeledGauge* gauge = Panel(tab)->GetBars(true)->ItemGauge();
  ASSERT_TRUE(WaitFor([&] { return gauge->GetLine().Contains("Story 2 of 5"); })) << gauge->GetLine();
  const wxString line = wxString::FromUTF8("Checking Story 2 of 5 : Sin G\xc3\xa9nero by Autor.");
  EXPECT_EQ(gauge->GetLine(), line);
  EXPECT_EQ(ShownText(gauge->LineWindow()), line);
  EXPECT_EQ(Panel(tab)->GetBars(true)->CategoryGauge()->GetLine(), "Updating Old Results Category 1 of 1 : Naruto [1].");
  vxHtmlResultCollection_FFN* pages = tab->GetDisplay()->GetResultNotebook();
  EXPECT_TRUE(HasLabel(pages, "1 Updated Items so far"));
  EXPECT_TRUE(HasLabel(pages, "No Missing Items so far"));
  for (const char* claim : {"No New Results", "No Updated Items", "No Missing Items", "1 Updated Items"})
    EXPECT_FALSE(HasLabel(pages, claim)) << claim;
  site->Release();
  ASSERT_TRUE(WaitFor([&] { return Status(tab, "ALL DONE"); })) << Panel(tab)->GetStatusText();
  EXPECT_TRUE(HasLabel(pages, "1 Updated Items"));
}

TEST_F(UpdateRunTest, ClosingTheTabDuringARunWaitsForItsThreads) {
  if (!UseSite()) {
    EXPECT_TRUE(RunAgainFresh("UpdateRunTest.ClosingTheTabDuringARunWaitsForItsThreads", {"VORLIX_FFN_BASE"}));
    return;
  }
  ServeUpdate();
  site->Script("/u/501/Writer_One", LoopbackResponse::Delayed(800, FFNAuthorPage(501, "Writer One", "")));
  MakeFrame();
  wxWeakRef<vxUpdateTopLevel> tab = OpenSaved(saved);
  ASSERT_TRUE(tab);
  ASSERT_TRUE(WaitFor([&] { return Ready(tab); }));
  Start(tab);
  ASSERT_TRUE(Panel(tab)->IsRunning());
  SendCommand(frame, vxID_CLOSETAB);
  PumpEvents();
  ASSERT_TRUE(WaitFor([&] { return !tab; }));
  EXPECT_EQ(frame->GetNotebook()->GetPageCount(), 0u);
  EXPECT_EQ(ffn_catorganizer::main_manager->GetRegisteredCount(), 0u);
}

TEST_F(UpdateRunTest, ClosingTheTabWhileItLoadsWaitsForTheLoad) {
  MakeFrame();
  wxWeakRef<vxUpdateTopLevel> tab = OpenSaved(saved);
  ASSERT_TRUE(tab);
  SendCommand(frame, vxID_CLOSETAB);
  PumpEvents();
  ASSERT_TRUE(WaitFor([&] { return !tab; }));
  EXPECT_EQ(frame->GetNotebook()->GetPageCount(), 0u);
}

TEST_F(UpdateRunTest, QuitDuringARunWaitsForItsThreadsAndSaves) {
  if (!UseSite()) {
    EXPECT_TRUE(RunAgainFresh("UpdateRunTest.QuitDuringARunWaitsForItsThreadsAndSaves", {"VORLIX_FFN_BASE"}));
    return;
  }
  ServeUpdate();
  site->Script("/u/501/Writer_One", LoopbackResponse::Delayed(800, FFNAuthorPage(501, "Writer One", "")));
  MakeFrame();
  vxUpdateTopLevel* tab = OpenSaved(saved);
  ASSERT_NE(tab, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Ready(tab); }));
  Start(tab);
  wxQueueEvent(frame, new wxCommandEvent(wxEVT_MENU, wxID_EXIT));
  ASSERT_TRUE(WaitFor([&] { return !frame; }));
  EXPECT_TRUE(FileExists("globalvals.dat"));
}

TEST_F(UpdateRunTest, WithAllSearchSlotsTakenTheOpenIsRefused) {
  MakeFrame();
  for (int i = 0; i < 32; ++i) ASSERT_NE(NewTabBy<vxFFNMain>(vxID_NEWFFN), nullptr) << i;
  rec.Clear();
  EXPECT_EQ(OpenSaved(saved), nullptr);
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Messages()[0].caption, "Too Many Searches!");
  EXPECT_EQ(frame->GetNotebook()->GetPageCount(), 32u);
  // One slot free again: it opens.
  SendCommand(frame, vxID_CLOSETAB);
  PumpEvents();
  vxUpdateTopLevel* tab = OpenSaved(saved);
  ASSERT_NE(tab, nullptr);
  EXPECT_GE(tab->GetSlot(), 0);
  // The frame goes down with the fixture, which doesn't wait for the load
  // as Close and Quit do.
  ASSERT_TRUE(WaitFor([&] { return Ready(tab); }));
}

TEST_F(UpdateRunTest, ASaveThatCannotBeWrittenSaysSo) {
  MakeFrame();
  vxUpdateTopLevel* tab = OpenSaved(saved);
  ASSERT_NE(tab, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Ready(tab); }));
  EXPECT_FALSE(tab->WriteFFNBundle(wxString::FromUTF8(TempPath() + "/gone/x.vsr")));
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Messages()[0].caption, "File Error!");
  // Saving over the file it came from keeps it readable.
  EXPECT_TRUE(tab->WriteFFNBundle(wxString::FromUTF8(saved)));
  EXPECT_EQ(ReadFileBytes(saved).rfind("###vxFFN_UpdateBundle;0;true\n", 0), 0u);
}

}  // namespace
}  // namespace vxtest

namespace vxtest {
namespace {
// How a saved-results update is brought to an end for the Start test.
enum class Ending {
  kDone,                  // every page came
  kNewRefusedAuthorBusy,  // the new-story check refused while the author check waits for its page
  kNewSilentAuthorBusy,   // the same with a site that gives no answer
  kNewRefusedAuthorDone,  // the new-story check refused after the author check ended
  kAuthorRefusedNewBusy,  // the author check refused while the new-story check waits
  kStopped,               // the user's Stop while both threads wait
};
}  // namespace

// Start is on after every end of an update, once every thread of the run
// has ended, whichever thread failed and whatever the other was doing; and
// it starts a new run, which ends ALL DONE on a site that serves it.
TEST_F(UpdateRunTest, StartIsOnAfterEveryEndOnceEveryThreadHasEnded) {
  if (!UseSite()) {
    EXPECT_TRUE(RunAgainFresh("UpdateRunTest.StartIsOnAfterEveryEndOnceEveryThreadHasEnded", {"VORLIX_FFN_BASE"}));
    return;
  }
  struct Case {
    const char* name;
    Ending ending;
    const char* status;
  };
  const Case cases[] = {
      {"done", Ending::kDone, "ALL DONE"},
      {"new-story check refused, author check busy", Ending::kNewRefusedAuthorBusy, "FAILED"},
      {"new-story check silent, author check busy", Ending::kNewSilentAuthorBusy, "FAILED"},
      {"new-story check refused after the author check", Ending::kNewRefusedAuthorDone, "FAILED"},
      {"author check refused, new-story check busy", Ending::kAuthorRefusedNewBusy, "FAILED"},
      {"stopped", Ending::kStopped, "HALTED"},
  };
  // A page held back far longer than any run here takes; a stop ends it.
  const auto held = [](const std::string& body) { return LoopbackResponse::Delayed(600000, body); };
  const std::string writerOne = FFNAuthorPage(501, "Writer One", AuthorRow(1001, 1800000000));
  MakeFrame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ServeUpdate();
    switch (c.ending) {
      case Ending::kDone:
        break;
      case Ending::kNewRefusedAuthorBusy:
        site->Script("/u/501/Writer_One", held(writerOne));
        site->Script(kListing, LoopbackResponse::Status(403, "<html>Forbidden</html>"));
        break;
      case Ending::kNewSilentAuthorBusy:
        site->Script("/u/501/Writer_One", held(writerOne));
        site->Script(kListing, LoopbackResponse::Dropped());
        break;
      case Ending::kNewRefusedAuthorDone: {
        // Answered once the author check has ended (the server's one release).
        LoopbackResponse refusal = LoopbackResponse::Status(403, "<html>Forbidden</html>");
        refusal.held = true;
        site->Script(kListing, refusal);
        break;
      }
      case Ending::kAuthorRefusedNewBusy:
        for (const char* path : kAuthorPages) site->Script(path, LoopbackResponse::Status(403, "<html>No</html>"));
        site->Script(kListing, held(NewListing()));
        break;
      case Ending::kStopped:
        site->Script("/u/501/Writer_One", held(writerOne));
        site->Script(kListing, held(NewListing()));
        break;
    }
    site->ClearRequests();
    wxWeakRef<vxUpdateTopLevel> tab = OpenSaved(saved);
    ASSERT_TRUE(tab);
    ASSERT_TRUE(WaitFor([&] { return Ready(tab); }));
    Start(tab);
    vxUpDMainpanel* panel = Panel(tab);
    if (c.ending == Ending::kNewRefusedAuthorDone) {
      ASSERT_TRUE(WaitFor([&] { return panel->GetThreadStatus(true) == vxp_DONE; }))
          << panel->GetBars(true)->ItemGauge()->GetLine();
      site->Release();
    } else if (c.ending == Ending::kStopped) {
      ASSERT_TRUE(site->WaitForRequests(2));
      Start(tab);  // the Start/Stop button, labelled Stop
    }
    ASSERT_TRUE(WaitFor([&] { return !panel->WorkLive(); }));
    // The end word, then the counts of what the run left undone.
    EXPECT_TRUE(panel->GetStatusText().StartsWith(c.status)) << panel->GetStatusText();
    EXPECT_TRUE(panel->StartStopButton()->IsEnabled());
    EXPECT_EQ(panel->StartStopButton()->GetLabel(), "Start");
    // A new run on a site that serves every page.
    SCOPED_TRACE("the new run");
    ServeUpdate();
    Start(tab);
    ASSERT_TRUE(WaitFor([&] { return !panel->WorkLive(); }));
    EXPECT_EQ(panel->GetStatusText(), "ALL DONE");
    EXPECT_TRUE(panel->StartStopButton()->IsEnabled());
    // The display shows each story once: the last run's rows went with it.
    vxHtmlResultCollection_FFN* pages = tab->GetDisplay()->GetResultNotebook();
    vxHtmlResultViewer* viewer = pages->GetViewer(vxDI_DEFAULT);
    ASSERT_NE(viewer, nullptr);
    for (unsigned long id : {1001ul, 2002ul}) {
      size_t rows = 0;
      for (size_t row = 0; row < viewer->GetItemCount(); ++row)
        rows += pages->GetURL(vxDI_DEFAULT, row).Contains(wxString::Format("/s/%lu/", id));
      EXPECT_EQ(rows, 1u) << id;
    }
    SendCommand(frame, vxID_CLOSETAB);
    ASSERT_TRUE(WaitFor([&] { return !tab; }));
  }
}

}  // namespace vxtest

namespace vxtest {
namespace {
// The header row of the default page's first block, or empty.
wxString BlockHeader(vxHtmlResultCollection* pages) {
  vxHtmlResultViewer* viewer = pages->GetViewer(vxDI_DEFAULT);
  for (size_t row = 0; viewer && row < viewer->GetItemCount(); ++row) {
    const wxString html = pages->GetHTML(vxDI_DEFAULT, row);
    if (html.Contains("items out of")) return html;
  }
  return wxString();
}

// A listing page of a category of three pages: the fixture's stories as
// ids first, first - 1, ...
std::string BebopPage(int page, unsigned long first) {
  wxString text = ffncattest::FixtureW("listing_naruto_p1.html");
  text.Replace("</span>Naruto<div", "</span>Cowboy Bebop<div");
  text.Replace("/anime/Naruto/", "/anime/Cowboy-Bebop/");
  text.Replace("1,234 | Page 1 of 50", wxString::Format("75 | Page %d of 3", page));
  const unsigned long ids[] = {1001, 1002, 1003, 1004, 1006};
  for (unsigned i = 0; i < 5; ++i) text.Replace(wxString::Format("/s/%lu/", ids[i]), wxString::Format("/s/x%u/", i));
  for (unsigned i = 0; i < 5; ++i) text.Replace(wxString::Format("/s/x%u/", i), wxString::Format("/s/%lu/", first - i));
  return text.ToStdString(wxConvUTF8);
}
}  // namespace

// A saved search over Bleach (its stories saved), Cowboy Bebop (three
// pages) and Kino's Journey, stopped while Cowboy Bebop's page 2 is asked:
// the new-story search counts and words its end as a search does, and the
// status carries the counts with the tooltip holding them whole.
TEST_F(UpdateRunTest, AStopInsideTheSecondCategoryIsCountedAsASearchCountsIt) {
  if (!UseSite()) {
    EXPECT_TRUE(RunAgainFresh("UpdateRunTest.AStopInsideTheSecondCategoryIsCountedAsASearchCountsIt",
                              {"VORLIX_FFN_BASE"}));
    return;
  }
  ServeUpdate();
  // The saved file's list is Bleach's; its search picks three categories.
  wxString bytes = wxString::FromUTF8(ReadFileBytes(saved));
  ASSERT_TRUE(bytes.Replace("1\n\n\nanime ; Naruto [1]\n",
                            "3\n\n\nanime ; Bleach\nanime ; Cowboy Bebop\nanime ; Kino's Journey\n") == 1);
  bytes.Replace("Naruto [1];", "Bleach;");
  bytes.Replace("/anime/Naruto/", "/anime/Bleach/");
  bytes.Replace("false;Anime/Manga;Naruto [1]", "false;Anime/Manga;Bleach");
  ASSERT_TRUE(WriteFileBytes(saved, bytes.ToStdString(wxConvUTF8)));
  const std::string query = kListing.substr(kListing.find('?'));
  wxString bleach = wxString::FromUTF8(NewListing());
  bleach.Replace("</span>Naruto<div", "</span>Bleach<div");
  bleach.Replace("/anime/Naruto/", "/anime/Bleach/");
  site->ServeBody("/anime/Bleach/" + query, bleach.ToStdString(wxConvUTF8));
  vxDown::timings.transfer_ms = 120000;  // the held page is asked until the stop
  site->ServeBody("/anime/Cowboy-Bebop/" + query, BebopPage(1, 3005));
  site->Script("/anime/Cowboy-Bebop/" + query.substr(0, query.size() - 1) + "2",
               LoopbackResponse::Held(BebopPage(2, 3105)));
  MakeFrame();
  vxUpdateTopLevel* tab = OpenSaved(saved);
  ASSERT_NE(tab, nullptr) << (rec.Count() ? rec.Messages()[0].text : std::string());
  ASSERT_TRUE(WaitFor([&] { return Ready(tab); }));
  Start(tab);
  vxUpDMainpanel* panel = Panel(tab);
  ASSERT_TRUE(WaitFor([&] {
    return site->RequestCount("/anime/Cowboy-Bebop/") == 2 && panel->GetThreadStatus(true) == vxp_DONE;
  }))
      << panel->GetBars(false)->ItemGauge()->GetLine();
  Start(tab);  // the Start/Stop button, labelled Stop
  ASSERT_TRUE(WaitFor([&] { return !panel->WorkLive(); }));
  site->Release();  // the held answer's connection, left by the stop
  PumpEvents();
  const wxString status = "HALTED: 1 of 3 categories stopped after 1 of 3 pages; 1 of 3 categories not searched";
  EXPECT_EQ(panel->GetStatusText(), status);
  EXPECT_EQ(ToolTipOf(panel->StatusWindow()), status);
  vxLabeledGauge* gauge = panel->GetBars(false)->ItemGauge();
  const wxString end =
      "1 of 3 categories stopped after 1 of 3 pages: the run was stopped. "
      "1 of 3 categories not searched: the run was stopped.";
  EXPECT_EQ(gauge->GetNote(), end);
  EXPECT_TRUE(gauge->GetNoteTip().StartsWith(end)) << gauge->GetNoteTip();
  EXPECT_TRUE(gauge->GetNoteTip().Contains("\nStopped after 1 of 3 pages: Cowboy Bebop\nNot searched: Kino's Journey"))
      << gauge->GetNoteTip();
  EXPECT_EQ(site->RequestCount("/anime/Kino-s-Journey/"), 0u);
  // No merge follows a Stop: the tab lists what its save keeps, the saved
  // stories, and says that the new ones the run read are not kept.
  vxHtmlResultCollection_FFN* pages = tab->GetDisplay()->GetResultNotebook();
  EXPECT_EQ(ShownStoryIds(pages, vxDI_DEFAULT), (Ids{1001, 1002, 1003, 1004, 1006}));
  EXPECT_TRUE(HasLabel(pages, "5 Results"));
  EXPECT_TRUE(HasLabel(pages, "7 New Results not kept"));
  // The status keeps the run's end through that.
  EXPECT_EQ(panel->GetStatusText(), status);
  EXPECT_EQ(rec.Count(), 0u);
}

// A run to ALL DONE merges two new stories (2002, 2001). A second run
// lists a third (2003) and is stopped while it asks the third author page:
// its end counts the stories it did not check and those it did not reach,
// whole in the tooltip. No merge follows a Stop, so the tab lists what the
// saved lists keep and says the new story is not kept: the label, the
// block's header and Save updatable results agree, and the file reopens
// with the stories listed.
TEST_F(UpdateRunTest, AStoppedLaterRunListsWhatItsSaveKeeps) {
  if (!UseSite()) {
    EXPECT_TRUE(RunAgainFresh("UpdateRunTest.AStoppedLaterRunListsWhatItsSaveKeeps", {"VORLIX_FFN_BASE"}));
    return;
  }
  ServeUpdate();
  MakeFrame();
  vxUpdateTopLevel* tab = UpdateToTheEnd();
  ASSERT_NE(tab, nullptr);
  vxUpDMainpanel* panel = Panel(tab);
  ASSERT_EQ(panel->GetStatusText(), "ALL DONE");
  vxHtmlResultCollection_FFN* pages = tab->GetDisplay()->GetResultNotebook();
  const Ids merged{2002, 2001, 1001, 1002, 1003, 1004, 1006};
  ASSERT_EQ(ShownStoryIds(pages, vxDI_DEFAULT), merged);
  EXPECT_TRUE(HasLabel(pages, "7 Results"));
  EXPECT_TRUE(HasLabel(pages, "2 New Results"));
  EXPECT_TRUE(BlockHeader(pages).Contains("7 items out of ")) << BlockHeader(pages);
  ASSERT_TRUE(WaitFor([&] { return Enabled(vxID_SAVERESULTS); }));

  // The second run: 2003 is new; the third author page is held.
  wxString listing = ffncattest::FixtureW("listing_naruto_p1.html");
  const std::pair<const char*, const char*> ids[] = {
      {"/s/1001/", "/s/2003/"}, {"/s/1002/", "/s/x2/"}, {"/s/1003/", "/s/x1/"}, {"/s/1004/", "/s/x0/"},
      {"/s/1006/", "/s/1000/"}, {"/s/x2/", "/s/2002/"}, {"/s/x1/", "/s/2001/"}, {"/s/x0/", "/s/1001/"}};
  for (const auto& [from, to] : ids) listing.Replace(from, to);
  site->ServeBody(kListing, listing.ToStdString(wxConvUTF8));
  site->Script("/u/503/Trek_Fan", LoopbackResponse::Held("<html>Not yet</html>"));
  site->ClearRequests();
  Start(tab);
  ASSERT_TRUE(WaitFor([&] {
    return site->RequestCount("/u/503/Trek_Fan") == 1 && panel->GetThreadStatus(false) == vxp_DONE;
  })) << panel->GetBars(true)->ItemGauge()->GetLine();
  EXPECT_GE(RowOf(pages, 2003), 0) << "listed while the run goes on";
  EXPECT_FALSE(Enabled(vxID_SAVERESULTS));
  Start(tab);  // Stop
  ASSERT_TRUE(WaitFor([&] { return !panel->WorkLive(); }));
  site->Release();  // the held answer's connection, left by the stop
  PumpEvents();
  const wxString status = "HALTED: 1 of 7 stories not checked; 2 of 7 stories not reached";
  EXPECT_EQ(panel->GetStatusText(), status);
  EXPECT_EQ(ToolTipOf(panel->StatusWindow()), status);
  EXPECT_EQ(panel->GetBars(true)->ItemGauge()->GetNote(),
            "1 of 7 stories could not be checked: the run was stopped. 2 of 7 stories were not reached: the run was "
            "stopped.");

  ASSERT_TRUE(WaitFor([&] { return Enabled(vxID_SAVERESULTS); }));
  EXPECT_EQ(ShownStoryIds(pages, vxDI_DEFAULT), merged);
  EXPECT_TRUE(HasLabel(pages, "7 Results"));
  EXPECT_TRUE(HasLabel(pages, "1 New Results not kept"));
  EXPECT_TRUE(BlockHeader(pages).Contains("7 items out of ")) << BlockHeader(pages);
  // What the author check did before the stop is in the saved stories.
  EXPECT_TRUE(Row(pages, 1001).Contains("[Updated!]")) << Row(pages, 1001);

  const std::string kept = TempPath() + "/kept.vsr";
  AnswerFileDialog(kept);
  SendCommand(frame, vxID_SAVERESULTS);
  PumpEvents();
  ASSERT_TRUE(FileExists(kept));
  EXPECT_EQ(rec.Count(), 0u) << (rec.Count() ? rec.Messages()[0].text : "");
  vxUpdateTopLevel* again = OpenSaved(kept);
  ASSERT_NE(again, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Ready(again); }));
  EXPECT_EQ(ShownStoryIds(again->GetDisplay()->GetResultNotebook(), vxDI_DEFAULT), merged);
}

namespace {
// The first load's pace in force before, back when the object goes away.
class LoadPace {
 public:
  LoadPace(unsigned long listMs, unsigned long storyMs) : saved_(vxload_pace) { Set(listMs, storyMs); }
  ~LoadPace() { vxload_pace = saved_; }
  LoadPace(const LoadPace&) = delete;
  LoadPace& operator=(const LoadPace&) = delete;
  static void Set(unsigned long listMs, unsigned long storyMs) {
    vxload_pace.list_ms = listMs;
    vxload_pace.story_ms = storyMs;
  }

 private:
  vxLoadPace saved_;
};

// The saved file with `extra` more stories in its list (ids 500 on, by
// Science Writer), after those it holds.
bool AddSavedStories(const std::string& path, unsigned extra) {
  wxString bytes = wxString::FromUTF8(ReadFileBytes(path));
  if (bytes.Replace("Naruto [1];\n5\n", wxString::Format("Naruto [1];\n%u\n", 5 + extra)) != 1) return false;
  const int item = bytes.Find("###FFNItem;1004;true");
  if (item == wxNOT_FOUND) return false;
  wxString block = bytes.Mid(static_cast<size_t>(item));
  block = block.Left(block.find("\n###\n", 1) + 5);  // the item's block with its end line
  wxString more;
  for (unsigned n = 0; n < extra; ++n) {
    wxString copy = block;
    copy.Replace("1004", wxString::Format("%u", 500 + n));
    more += copy;
  }
  const size_t end = bytes.rfind("###\n###\n###\n");
  if (end == wxString::npos) return false;
  bytes.insert(end, more);
  return WriteFileBytes(path, bytes.ToStdString(wxConvUTF8));
}
}  // namespace

// A run over a few hundred saved stories stopped in its author check: the
// tab lists the saved stories again at once, and its end word, Start and
// its save are there, with the first load's pace now far longer than the
// wait; Start shows them afresh as quickly and its run reaches the author
// check; the file saved reopens with the stories listed.
TEST_F(UpdateRunTest, AStoppedRunOverManySavedStoriesIsUsableAtOnce) {
  if (!UseSite()) {
    EXPECT_TRUE(RunAgainFresh("UpdateRunTest.AStoppedRunOverManySavedStoriesIsUsableAtOnce", {"VORLIX_FFN_BASE"}));
    return;
  }
  constexpr unsigned kExtra = 300;
  ASSERT_TRUE(AddSavedStories(saved, kExtra));
  ServeUpdate();
  site->Script("/u/501/Writer_One", LoopbackResponse::Held("<html>Not yet</html>"));
  LoadPace pace(0, 0);
  MakeFrame();
  vxUpdateTopLevel* tab = OpenSaved(saved);
  ASSERT_NE(tab, nullptr) << (rec.Count() ? rec.Messages()[0].text : std::string());
  ASSERT_TRUE(WaitFor([&] { return Ready(tab); }));
  vxHtmlResultCollection_FFN* pages = tab->GetDisplay()->GetResultNotebook();
  const Ids listed = ShownStoryIds(pages, vxDI_DEFAULT);
  ASSERT_EQ(listed.size(), 5 + kExtra);
  // Ten minutes a story from here on: a load at that pace would not end
  // within any wait of this test.
  LoadPace::Set(0, 600000);
  Start(tab);
  vxUpDMainpanel* panel = Panel(tab);
  ASSERT_TRUE(WaitFor([&] {
    return site->RequestCount("/u/501/Writer_One") == 1 && panel->GetThreadStatus(false) == vxp_DONE;
  })) << panel->GetBars(false)->ItemGauge()->GetLine();
  EXPECT_GE(RowOf(pages, 2002), 0) << "listed while the run goes on";
  Start(tab);  // Stop
  ASSERT_TRUE(WaitFor([&] { return !panel->WorkLive(); }));
  site->Release();  // the held answer's connection, left by the stop
  PumpEvents();
  EXPECT_EQ(panel->GetDialog(), nullptr);
  EXPECT_TRUE(panel->GetStatusText().StartsWith("HALTED")) << panel->GetStatusText();
  EXPECT_TRUE(panel->StartStopButton()->IsEnabled());
  EXPECT_EQ(panel->StartStopButton()->GetLabel(), "Start");
  EXPECT_EQ(ShownStoryIds(pages, vxDI_DEFAULT), listed);
  EXPECT_TRUE(HasLabel(pages, wxString::Format("%u Results", 5 + kExtra)));
  EXPECT_TRUE(HasLabel(pages, "2 New Results not kept"));
  site->Script("/u/501/Writer_One", LoopbackResponse::Held("<html>Not yet</html>"));
  Start(tab);
  ASSERT_TRUE(WaitFor([&] { return site->RequestCount("/u/501/Writer_One") == 2; }))
      << panel->GetStatusText();
  EXPECT_EQ(panel->GetDialog(), nullptr);
  Start(tab);  // Stop
  ASSERT_TRUE(WaitFor([&] { return !panel->WorkLive(); }));
  site->Release();
  PumpEvents();
  EXPECT_TRUE(panel->GetStatusText().StartsWith("HALTED")) << panel->GetStatusText();
  EXPECT_EQ(ShownStoryIds(pages, vxDI_DEFAULT), listed);
  // The tab saves what it lists.
  const std::string kept = TempPath() + "/kept.vsr";
  ASSERT_TRUE(tab->WriteFFNBundle(kept));
  EXPECT_EQ(rec.Count(), 0u) << (rec.Count() ? rec.Messages()[0].text : "");
  LoadPace::Set(0, 0);
  vxUpdateTopLevel* again = OpenSaved(kept);
  ASSERT_NE(again, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Ready(again); }));
  EXPECT_EQ(ShownStoryIds(again->GetDisplay()->GetResultNotebook(), vxDI_DEFAULT), listed);
}

// The tab in a small window, at 700x760 and at 560x640, beside the Update
// Fics tab: loaded, updated to its end with a line under each thread,
// updated again and stopped in the author check (the saved results shown
// again, their counts unfinished), every page shown; its count labels and
// every other label that does not fit are cut with their whole text in the
// tooltip, clear of each other. Then the window grows past the heights of
// the taller layouts, to full size (a window manager tells the frame's size
// before its windows have their size), and shrinks back. GTK says nothing
// about any of it.
// A suite of its own: scripts/wm_startup_test.sh runs it once more under a
// window manager, which tells a window's new size before GTK lays it out.
class UpdateTabLayoutTest : public UpdateRunTest {
 protected:
  // The labels under the pages, left to right.
  static std::vector<wxStaticText*> CountLabels(vxHtmlResultCollection_FFN* pages) {
    std::vector<wxStaticText*> labels;
    for (wxWindow* child : pages->GetChildren())
      if (auto* label = dynamic_cast<wxStaticText*>(child)) labels.push_back(label);
    std::sort(labels.begin(), labels.end(),
              [](wxStaticText* a, wxStaticText* b) { return a->GetPosition().x < b->GetPosition().x; });
    return labels;
  }
  // Each label shows its text or a start of it cut with "...", a blank's
  // width or more before the next.
  static void ExpectApart(const std::vector<wxStaticText*>& labels) {
    for (size_t i = 0; i < labels.size(); ++i) {
      wxStaticText* label = labels[i];
      EXPECT_TRUE(ShowsStartOf(label, label->GetLabelText())) << ShownText(label);
      if (i + 1 == labels.size()) continue;
      const int textend = label->GetPosition().x + label->GetTextExtent(ShownText(label)).GetWidth();
      EXPECT_GE(labels[i + 1]->GetPosition().x - textend, label->GetTextExtent(" ").GetWidth())
          << label->GetLabelText() << " | " << labels[i + 1]->GetLabelText();
    }
  }
};

TEST_F(UpdateTabLayoutTest, TheTabLaysOutInASmallWindowWithoutAWordFromGtk) {
  if (!UseSite()) {
    EXPECT_TRUE(
        RunAgainFresh("UpdateTabLayoutTest.TheTabLaysOutInASmallWindowWithoutAWordFromGtk", {"VORLIX_FFN_BASE"}));
    return;
  }
  MakeFrame();
  const wxSize full = wxGetClientDisplayRect().GetSize();
  for (const wxSize size : {wxSize(700, 760), wxSize(560, 640)}) {
    SCOPED_TRACE(testing::PrintToString(size.x) + "x" + testing::PrintToString(size.y));
    ToolkitLogRecorder gtk;
    ServeUpdate();
    site->Script("/u/502/Autor", LoopbackResponse::Status(410, "<html>Gone</html>"));
    frame->SetSize(size);
    PumpEvents();
    ASSERT_TRUE(WriteFileBytes(saved, ReadFileBytes(FixturePath("ffnupdate/naruto.vsr"))));
    wxWeakRef<vxUpdateTopLevel> tab = UpdateToTheEnd();
    ASSERT_TRUE(tab);
    EXPECT_EQ(Panel(tab)->GetStatusText(), "DONE: 1 of 5 stories not checked");
    wxWeakRef<vxFic_UpdateDisplay> fics = NewTabBy<vxFic_UpdateDisplay>(vxID_UPDATEFICS);
    ASSERT_TRUE(fics);
    frame->GetNotebook()->SetSelection(frame->GetNotebook()->FindPage(tab));
    site->Script("/u/503/Trek_Fan", LoopbackResponse::Held("<html>Not yet</html>"));
    site->ClearRequests();
    Start(tab);
    ASSERT_TRUE(WaitFor([&] { return site->RequestCount("/u/503/Trek_Fan") == 1; }));
    Start(tab);  // Stop
    ASSERT_TRUE(WaitFor([&] { return !Panel(tab)->WorkLive(); }));
    site->Release();
    EXPECT_TRUE(Panel(tab)->GetStatusText().StartsWith("HALTED: ")) << Panel(tab)->GetStatusText();
    // Every page shown in turn: the Update Fics tab's too fits the window.
    EXPECT_EQ(CrampedWindows(frame->GetNotebook()), std::vector<std::string>());
    ASSERT_TRUE(Panel(tab)->IsCompact());
    // The whole texts, whatever the labels show.
    vxHtmlResultCollection_FFN* pages = tab->GetDisplay()->GetResultNotebook();
    EXPECT_TRUE(WaitFor([&] { return HasLabel(pages, "Updated Items unknown"); }));
    EXPECT_TRUE(HasLabel(pages, "1 Missing Items so far"));
    // GTK lays the labels out once it gave the frame its size.
    wxWindow* book = frame->GetNotebook();
    ASSERT_TRUE(WaitFor([&] { return wxWindowDC(book).GetSize().x == book->GetSize().x; }));
    ExpectApart(CountLabels(pages));
    EXPECT_EQ(CutLabelsWithoutTip(frame), std::vector<std::string>());

    // A window manager gives the windows their size after the frame's.
    vxMainCategoriesEditor* categories = tab->GetCategoriesPage();
    ASSERT_NE(categories, nullptr);
    // Its layout changes with the frame's height, before the page has it.
    SqueezeWatch squeezes(categories);
    for (const wxSize grown : {wxSize(1100, 1000), wxSize(1280, 1000), full}) {
      SCOPED_TRACE("grown to " + testing::PrintToString(grown.x) + "x" + testing::PrintToString(grown.y));
      frame->SetSize(grown);
      EXPECT_TRUE(WaitFor([&] { return !Panel(tab)->IsCompact(); }));
      // The categories page, shown.
      tab->GetNotebook()->SetSelection(tab->GetNotebook()->FindPage(categories->GetParent()));
      EXPECT_TRUE(WaitFor([&] { return categories->IsVertical() == (frame->GetSize().y > 999); }));
      CrampedWindows(frame);
      frame->SetSize(size);
      EXPECT_TRUE(WaitFor([&] { return Panel(tab)->IsCompact() && !categories->IsVertical(); }));
      CrampedWindows(frame);
    }
    EXPECT_EQ(squeezes.Squeezed(), std::vector<std::string>());
    EXPECT_EQ(gtk.Messages(), std::vector<std::string>());
    for (const wxWeakRef<wxWindow>& closed : {wxWeakRef<wxWindow>(fics.get()), wxWeakRef<wxWindow>(tab.get())}) {
      frame->GetNotebook()->SetSelection(frame->GetNotebook()->FindPage(closed));
      SendCommand(frame, vxID_CLOSETAB);
      ASSERT_TRUE(WaitFor([&] { return !closed; }));
    }
  }
}

// A Start after an earlier run shows the saved results afresh in the
// pages on screen, which stay as they are, the one the user looks at
// too: GTK has nothing to say about it, in the panel's normal layout and
// in its compact one.
TEST_F(UpdateTabLayoutTest, ASecondStartIsQuiet) {
  if (!UseSite()) {
    EXPECT_TRUE(RunAgainFresh("UpdateTabLayoutTest.ASecondStartIsQuiet", {"VORLIX_FFN_BASE"}));
    return;
  }
  MakeFrame();
  for (const wxSize size : {wxSize(1280, 1000), wxSize(700, 760)}) {
    SCOPED_TRACE(testing::PrintToString(size.x) + "x" + testing::PrintToString(size.y));
    ServeUpdate();
    frame->SetSize(size);
    ASSERT_TRUE(WriteFileBytes(saved, ReadFileBytes(FixturePath("ffnupdate/naruto.vsr"))));
    wxWeakRef<vxUpdateTopLevel> tab = UpdateToTheEnd();
    ASSERT_TRUE(tab);
    EXPECT_EQ(Panel(tab)->GetStatusText(), "ALL DONE");
    EXPECT_EQ(Panel(tab)->IsCompact(), size.y < 950);
    vxHtmlResultCollection_FFN* pages = tab->GetDisplay()->GetResultNotebook();
    wxNotebook* book = nullptr;
    for (wxWindow* child : pages->GetChildren()) {
      if (auto* notebook = dynamic_cast<wxNotebook*>(child)) book = notebook;
    }
    ASSERT_NE(book, nullptr);
    ASSERT_EQ(book->GetPageCount(), 2u);
    book->SetSelection(1);  // the category's page
    const std::vector<wxWindow*> before = {book->GetPage(0), book->GetPage(1)};
    PumpEvents();
    frame->Update();
    ToolkitLogRecorder gtk;
    Start(tab);
    ASSERT_TRUE(WaitFor([&] { return !Panel(tab)->WorkLive(); }));
    EXPECT_EQ(Panel(tab)->GetStatusText(), "ALL DONE");
    // The pages drawn as they now are.
    PumpEvents();
    frame->Update();
    EXPECT_EQ(gtk.Messages(), std::vector<std::string>());
    ASSERT_EQ(book->GetPageCount(), 2u);
    EXPECT_EQ((std::vector<wxWindow*>{book->GetPage(0), book->GetPage(1)}), before);
    EXPECT_EQ(book->GetSelection(), 1);
    EXPECT_EQ(ShownStoryIds(pages, vxDI_DEFAULT), (Ids{2002, 2001, 1001, 1002, 1003, 1004, 1006}));
    EXPECT_TRUE(HasLabel(pages, "7 Results"));
    SendCommand(frame, vxID_CLOSETAB);
    ASSERT_TRUE(WaitFor([&] { return !tab; }));
  }
}

}  // namespace vxtest

