// The update control panel's phases and statuses, driven by the notices its
// threads would send: no thread runs here.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/weakref.h>

#include <memory>
#include <string>
#include <vector>

#include "ffnupdate/ffnbundle.h"
#include "ffnupdate/ui/updatepanel.h"
#include "filters/categories.h"
#include "net/rungate.h"
#include "net/runtally.h"
#include "net/threadevent.h"
#include "net/threads.h"
#include "net/ui/progresspanels.h"
#include "sites/ffn/ffnrescoll.h"
#include "sites/ffn/ffnsearch.h"
#include "support/entitytable.h"
#include "support/guiwait.h"
#include "support/layoutcheck.h"
#include "support/msgrecorder.h"
#include "support/tempdir.h"

namespace vxtest {
namespace {

constexpr bool kAuthor = true;
constexpr bool kNew = false;

class UpdatePanelTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    previous = vxUpDMainpanel::SetPhaseStarter([this](vxUpDMainpanel&, unsigned phase) {
      started.push_back(phase);
      return true;
    });
    search.MakeEmpty();
    search.GetCategories()->SetUseDefault(true);
    auto bundle = std::make_shared<vxFFN_UpdateBundle>();
    bundle->Borrow(&search, &results, wxDateTime::Today());
    frame = new wxFrame(nullptr, wxID_ANY, "host");
    auto* display = new wxPanel(frame);
    panel = new vxUpDMainpanel(display, bundle, wxID_ANY, "vxUpDMainpanel");
    frame->Bind(vx_UPDATE_ALLDONE_EVENT, [this](wxCommandEvent& e) { done.push_back(e.GetInt()); });
    frame->Bind(vx_MSG_SRCHNDONE_EVENT, [this](wxCommandEvent&) { ++runs_started; });
    frame->Show();
  }
  void TearDown() override {
    std::vector<wxWeakRef<wxWindow>> windows{wxWeakRef<wxWindow>(frame.get())};
    CloseAll(windows);
    vxUpDMainpanel::SetPhaseStarter(previous);
    TempDirTest::TearDown();
  }

  // Phase 1 up to "READY TO START".
  void Loaded() {
    ASSERT_TRUE(panel->LaunchPhase1());
    EXPECT_EQ(panel->GetStatusText(), "LOADING OLD RESULTS");
    ASSERT_NE(panel->GetDialog(), nullptr);
    EXPECT_EQ(panel->GetDialog()->GetTitle(), "Loading old results to the display...");
    FinishDialog();
    ASSERT_TRUE(WaitFor([this] { return panel->GetStatusText() == "READY TO START"; }));
    EXPECT_TRUE(panel->StartStopButton()->IsEnabled());
  }
  void FinishDialog() {
    wxCommandEvent over(vx_UPDATE_AUXTHREAD_DONE, panel->GetDialog()->GetId());
    panel->GetDialog()->GetEventHandler()->ProcessEvent(over);
  }
  void Click(wxButton* button) {
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    panel->GetEventHandler()->ProcessEvent(click);
  }
  // Start, both threads reporting their start.
  void Running() {
    Click(panel->StartStopButton());
    EXPECT_EQ(panel->GetTotalStatus(), vxp_STARTING);
    Thread(vx_DOWNL_START_EVENT, kAuthor);
    Thread(vx_DOWNL_START_EVENT, kNew);
    ASSERT_EQ(panel->GetTotalStatus(), vxp_WORKING);
  }
  // Start after a run's end: the saved results shown afresh at once first.
  void RunningAgain() {
    Click(panel->StartStopButton());
    ASSERT_TRUE(panel->IsRunning());
    Thread(vx_DOWNL_START_EVENT, kAuthor);
    Thread(vx_DOWNL_START_EVENT, kNew);
  }
  void Thread(wxEventType type, bool author, vxDown::ResultAction action = vxDown::vxra_DONE) {
    vxThreadEvent event(type, panel->GetId(), author);
    event.SetResAction(action);
    panel->GetEventHandler()->ProcessEvent(event);
  }
  // A pause gate's notice: int = the thread's option flag.
  void Gate(wxEventType type, bool author) {
    wxCommandEvent event(type, panel->GetId());
    event.SetInt(author ? 1 : 0);
    panel->GetEventHandler()->ProcessEvent(event);
  }
  // A fetcher's notice: `option` names its thread.
  void Notice(wxCommandEvent& event, bool author) {
    vxSetNoticeOption(event, author);
    panel->GetEventHandler()->ProcessEvent(event);
  }
  void Retry(bool author, const vxDown::FetchTrouble& trouble) {
    vxPayloadEvent<vxDown::FetchTrouble> retry(vx_DOWNL_RETRY_EVENT, panel->GetId(), trouble);
    retry.SetInt(trouble.tries);
    Notice(retry, author);
  }
  void Item(bool author, int index, const wxString& name) {
    vxThreadEvent start(vx_DOWNL_PSTART_EVENT, panel->GetId(), author);
    start.SetInts(index, 5);
    start.SetString1(name);
    panel->GetEventHandler()->ProcessEvent(start);
  }
  // A category of one, with the thread's words.
  void Category(bool author, const wxString& name) {
    vxThreadEvent words(vx_DOWNL_CATLABELS_EVENT, panel->GetId(), author);
    words.SetStrings(author ? "Old Results Category" : "Category", author ? "Updating" : "Searching");
    panel->GetEventHandler()->ProcessEvent(words);
    vxThreadEvent items(vx_DOWNL_LABELS_EVENT, panel->GetId(), author);
    items.SetStrings(author ? "Story" : "Page", author ? "Checking" : "Fetching");
    panel->GetEventHandler()->ProcessEvent(items);
    vxThreadEvent count(vx_DOWNL_CATCOUNT_EVENT, panel->GetId(), author);
    count.SetInt1(1);
    panel->GetEventHandler()->ProcessEvent(count);
    vxThreadEvent cat(vx_DOWNL_CATSTART_EVENT, panel->GetId(), author);
    cat.SetInts(1, 1);
    cat.SetString1(name);
    panel->GetEventHandler()->ProcessEvent(cat);
  }
  void ItemEnd(bool author, vxDown::ResultAction action, const vxDown::FetchTrouble& trouble) {
    vxThreadEvent end(vx_DOWNL_PEND_EVENT, panel->GetId(), author);
    end.SetResAction(action);
    if (action != vxDown::vxra_DONE) end.SetError(vxDown::vxfr_FAILED, trouble);
    panel->GetEventHandler()->ProcessEvent(end);
  }
  static vxDown::FetchTrouble Trouble(const char* url, const char* cause, int tries) {
    vxDown::FetchTrouble trouble;
    trouble.url = url;
    trouble.cause = vxDown::Because::Said(cause);
    trouble.tries = tries;
    return trouble;
  }
  std::vector<int> Done() {
    PumpEvents();
    return done;
  }

  MessageRecorder rec{wxOK};
  vxUpDMainpanel::PhaseStarter previous;
  std::vector<unsigned> started;
  std::vector<int> done;
  int runs_started = 0;
  vxFFNSearch search;
  vxFFNResColl results{&search};
  wxWeakRef<wxFrame> frame;
  vxUpDMainpanel* panel = nullptr;
};

TEST_F(UpdatePanelTest, AGoodRunMergesAndEndsAllDoneAndCanStartAgain) {
  EXPECT_EQ(panel->GetStatusText(), "NOT STARTED");
  for (wxButton* b : {panel->StartStopButton(), panel->PauseButton(), panel->StopAfterButton()})
    EXPECT_FALSE(b->IsEnabled());
  Loaded();
  // Rows stand for saved stories until phase 2 inserts new ones, and again
  // once the merge took them in: the popup's item commands follow this.
  EXPECT_TRUE(panel->RowsMatchResults());
  Click(panel->StartStopButton());
  EXPECT_FALSE(panel->RowsMatchResults());
  EXPECT_EQ(panel->GetStatusText(), "PREPARING FOR UPDATES");
  EXPECT_TRUE(panel->IsRunning());
  EXPECT_EQ(runs_started, 0);
  PumpEvents();
  EXPECT_EQ(runs_started, 1);
  Thread(vx_DOWNL_START_EVENT, kAuthor);
  EXPECT_EQ(panel->GetTotalStatus(), vxp_STARTING);
  Thread(vx_DOWNL_START_EVENT, kNew);
  EXPECT_EQ(panel->GetStatusText(), "WORKING");
  EXPECT_EQ(panel->StartStopButton()->GetLabel(), "Stop");
  for (wxButton* b : {panel->StartStopButton(), panel->PauseButton(), panel->StopAfterButton()})
    EXPECT_TRUE(b->IsEnabled());

  Thread(vx_DOWNL_END_EVENT, kNew);
  EXPECT_EQ(panel->GetTotalStatus(), vxp_WORKING);
  Thread(vx_DOWNL_END_EVENT, kAuthor);
  EXPECT_EQ(panel->GetStatusText(), "MERGING OLD AND NEW RESULTS");
  EXPECT_FALSE(panel->IsRunning());
  EXPECT_EQ(panel->GetPhase(), 3u);
  ASSERT_NE(panel->GetDialog(), nullptr);
  EXPECT_EQ(panel->GetDialog()->GetTitle(), "Merging old and new results...");
  // A Start click while merging does nothing.
  Click(panel->StartStopButton());
  EXPECT_EQ(started, (std::vector<unsigned>{1, 2, 3}));
  EXPECT_FALSE(panel->RowsMatchResults());
  FinishDialog();
  ASSERT_TRUE(WaitFor([this] { return panel->GetStatusText() == "ALL DONE"; }));
  EXPECT_TRUE(panel->RowsMatchResults());
  EXPECT_EQ(Done(), (std::vector<int>{1}));
  EXPECT_TRUE(panel->StartStopButton()->IsEnabled());
  EXPECT_EQ(panel->StartStopButton()->GetLabel(), "Start");

  // Start again: a new run on the same bundle, the saved results (the
  // merged ones now) shown afresh at once, with no thread and no dialog.
  Click(panel->StartStopButton());
  EXPECT_EQ(started, (std::vector<unsigned>{1, 2, 3, 2}));
  EXPECT_EQ(panel->GetStatusText(), "PREPARING FOR UPDATES");
  EXPECT_TRUE(panel->IsRunning());
  EXPECT_TRUE(panel->WorkLive());
  EXPECT_FALSE(panel->RowsMatchResults());
  EXPECT_EQ(panel->GetTotalStatus(), vxp_STARTING);
  EXPECT_EQ(panel->GetThreadStatus(kAuthor), vxp_STARTING);
}

// The loading dialog goes as its thread ends, but a window is deleted only
// once the program is idle: a Start before that starts the run all the same.
TEST_F(UpdatePanelTest, StartRightAfterLoadingStartsBeforeTheDialogIsDeleted) {
  ASSERT_TRUE(panel->LaunchPhase1());
  FinishDialog();
  // Queued notices only, no idle time: the dialog is still there.
  for (int i = 0; i < 100 && panel->GetStatusText() != "READY TO START"; ++i) wxTheApp->ProcessPendingEvents();
  ASSERT_EQ(panel->GetStatusText(), "READY TO START");
  ASSERT_TRUE(panel->StartStopButton()->IsEnabled());
  ASSERT_NE(panel->GetDialog(), nullptr);
  Click(panel->StartStopButton());
  EXPECT_EQ(panel->GetStatusText(), "PREPARING FOR UPDATES");
  EXPECT_TRUE(panel->IsRunning());
}

// A thread's notices that come after the run's end (a second halt, an end,
// its exit notice) leave the end as it was: one report, Start on.
TEST_F(UpdatePanelTest, ThreadNoticesAfterTheEndChangeNothing) {
  Loaded();
  Running();
  Click(panel->StartStopButton());
  Thread(vx_DOWNL_PHALT_EVENT, kAuthor);
  Thread(vx_DOWNL_PHALT_EVENT, kNew);
  ASSERT_EQ(panel->GetStatusText(), "HALTED");
  Thread(vx_DOWNL_PHALT_EVENT, kAuthor);
  Thread(vx_DOWNL_END_EVENT, kNew);
  Thread(vx_DOWNL_CATEND_EVENT, kAuthor, vxDown::vxra_FAILED);
  Thread(vx_DOWNL_EXITED_EVENT, kNew);
  Thread(vx_DOWNL_EXITED_EVENT, kAuthor);
  EXPECT_EQ(panel->GetStatusText(), "HALTED");
  EXPECT_EQ(panel->GetPhase(), 2u);
  EXPECT_EQ(Done(), (std::vector<int>{0}));
  EXPECT_EQ(started, (std::vector<unsigned>{1, 2}));
  EXPECT_TRUE(panel->StartStopButton()->IsEnabled());
  EXPECT_EQ(panel->StartStopButton()->GetLabel(), "Start");
  EXPECT_FALSE(panel->WorkLive());
}

TEST_F(UpdatePanelTest, PauseWithOneThreadEndedWaitsOnlyForTheOther) {
  Loaded();
  Running();
  Thread(vx_DOWNL_END_EVENT, kNew);
  Click(panel->PauseButton());
  EXPECT_EQ(panel->GetStatusText(), "PAUSING");
  EXPECT_FALSE(panel->PauseButton()->IsEnabled());
  EXPECT_EQ(panel->GetThreadStatus(kNew), vxp_DONE);
  Gate(vx_DOWNL_PAUSE_EVENT, kAuthor);
  EXPECT_EQ(panel->GetStatusText(), "PAUSED");
  EXPECT_EQ(panel->PauseButton()->GetLabel(), "Resume");
  EXPECT_TRUE(panel->PauseButton()->IsEnabled());
  Click(panel->PauseButton());
  EXPECT_EQ(panel->PauseButton()->GetLabel(), "Pause");
  EXPECT_FALSE(panel->PauseButton()->IsEnabled());
  Gate(vx_DOWNL_RESUME_EVENT, kAuthor);
  EXPECT_EQ(panel->GetStatusText(), "WORKING");
  EXPECT_TRUE(panel->PauseButton()->IsEnabled());
}

TEST_F(UpdatePanelTest, BothThreadsPausedOnAFetchersRequestShowAutoPaused) {
  Loaded();
  Running();
  Gate(vx_DOWNL_RPAUSE_EVENT, kNew);
  EXPECT_EQ(panel->GetTotalStatus(), vxp_PAUSING);
  Gate(vx_DOWNL_PAUSE_EVENT, kNew);
  EXPECT_EQ(panel->GetStatusText(), "PAUSING");  // the author thread is still active
  Gate(vx_DOWNL_PAUSE_EVENT, kAuthor);
  EXPECT_EQ(panel->GetTotalStatus(), vxp_PAUSED);
  EXPECT_EQ(panel->GetStatusText(), "AUTO PAUSED");
}

// A fetcher may ask for a pause before the other thread has reported its
// start, and a thread may end before the other starts: the run pauses all
// the same, and it is WORKING once no thread is still starting.
TEST_F(UpdatePanelTest, AFetchersPauseRequestIsTakenWhileTheOtherThreadStillStarts) {
  Loaded();
  Click(panel->StartStopButton());
  Thread(vx_DOWNL_START_EVENT, kAuthor);
  ASSERT_EQ(panel->GetTotalStatus(), vxp_STARTING);
  wxCommandEvent request(vx_DOWNL_RPAUSE_EVENT, panel->GetId());
  Notice(request, kAuthor);
  EXPECT_EQ(panel->GetTotalStatus(), vxp_PAUSING);
  Thread(vx_DOWNL_START_EVENT, kNew);
  Gate(vx_DOWNL_PAUSE_EVENT, kAuthor);
  Gate(vx_DOWNL_PAUSE_EVENT, kNew);
  EXPECT_EQ(panel->GetStatusText(), "AUTO PAUSED");
}

TEST_F(UpdatePanelTest, AThreadThatEndsBeforeTheOthersStartLeavesTheRunWorking) {
  Loaded();
  Click(panel->StartStopButton());
  Thread(vx_DOWNL_START_EVENT, kNew);
  Thread(vx_DOWNL_END_EVENT, kNew);
  ASSERT_EQ(panel->GetTotalStatus(), vxp_STARTING);
  Thread(vx_DOWNL_START_EVENT, kAuthor);
  EXPECT_EQ(panel->GetTotalStatus(), vxp_WORKING);
  wxCommandEvent request(vx_DOWNL_RPAUSE_EVENT, panel->GetId());
  Notice(request, kAuthor);
  Gate(vx_DOWNL_PAUSE_EVENT, kAuthor);
  EXPECT_EQ(panel->GetStatusText(), "AUTO PAUSED");
}

// The compact layout's status column has room for every bare word.
TEST_F(UpdatePanelTest, TheStatusLineShowsAutoPausedWholeInTheCompactLayout) {
  frame->SetClientSize(900, 300);
  panel->GetParent()->SetSize(frame->GetClientSize());
  panel->SetSize(panel->GetParent()->GetClientSize());
  Loaded();
  ASSERT_TRUE(panel->ChangeMode(true));
  Running();
  wxCommandEvent request(vx_DOWNL_RPAUSE_EVENT, panel->GetId());
  Notice(request, kNew);
  Gate(vx_DOWNL_PAUSE_EVENT, kNew);
  Gate(vx_DOWNL_PAUSE_EVENT, kAuthor);
  ASSERT_EQ(panel->GetStatusText(), "AUTO PAUSED");
  PumpEvents();
  EXPECT_EQ(ShownText(panel->StatusWindow()), "AUTO PAUSED");
  const wxRect status = panel->StatusWindow()->GetRect();
  EXPECT_LE(status.GetRight(), panel->GetCompactNotebook()->GetRect().GetLeft());
}

// A long end (a halted run's counts of both threads) is cut beside the
// buttons in either layout and is whole in its tooltip: every button stays
// in the panel and nothing lies over the line. A GTK warning fails the test.
TEST_F(UpdatePanelTest, ALongEndIsCutBesideTheButtonsInEitherLayout) {
  frame->SetClientSize(900, 300);
  panel->GetParent()->SetSize(frame->GetClientSize());
  panel->SetSize(panel->GetParent()->GetClientSize());
  Loaded();
  const wxString end =
      "HALTED: 1 of 3 categories stopped after 1 of 3 pages; 1 of 3 categories not searched; 3 of 5 stories not "
      "checked";
  for (const bool compact : {false, true}) {
    SCOPED_TRACE(compact ? "compact" : "normal");
    panel->ChangeMode(compact);
    ASSERT_NO_FATAL_FAILURE(compact ? RunningAgain() : Running());
    vxTallyEvent searched(vxThreadEvent(vx_DOWNL_TALLY_EVENT, panel->GetId(), kNew));
    searched.SetCounts({{1, 3, "category", "categories", "stopped after 1 of 3 pages"},
                        {1, 3, "category", "categories", "not searched"}});
    panel->GetEventHandler()->ProcessEvent(searched);
    vxTallyEvent checked(vxThreadEvent(vx_DOWNL_TALLY_EVENT, panel->GetId(), kAuthor));
    checked.SetCounts({{3, 5, "story", "stories", "not checked"}});
    panel->GetEventHandler()->ProcessEvent(checked);
    Click(panel->StartStopButton());
    Thread(vx_DOWNL_PHALT_EVENT, kNew);
    Thread(vx_DOWNL_PHALT_EVENT, kAuthor);
    ASSERT_EQ(panel->GetStatusText(), end);
    PumpEvents();
    wxStaticText* line = panel->StatusWindow();
    EXPECT_NE(ShownText(line), end);
    EXPECT_TRUE(ShowsStartOf(line, end)) << ShownText(line);
    EXPECT_EQ(ToolTipOf(line), end);
    // Nor does the panel ask the window around it for more room.
    EXPECT_LE(panel->GetSizer()->CalcMin().GetWidth(), panel->GetClientSize().GetWidth());
    const wxRect inside(panel->GetClientSize());
    for (wxButton* button : {panel->StartStopButton(), panel->PauseButton(), panel->StopAfterButton()})
      EXPECT_TRUE(inside.Contains(button->GetRect())) << button->GetLabel();
    for (wxWindow* other : panel->GetChildren()) {
      if (other == line || !other->IsShown()) continue;
      EXPECT_FALSE(line->GetRect().Intersects(other->GetRect())) << other->GetName();
    }
  }
}

// Each thread's tally may come after its end: every end (done, Stop After,
// Stop, failed) is told again with the counts of both threads, whole in
// the status line's tooltip, also when the merge came in between.
TEST_F(UpdatePanelTest, EveryEndIsToldWithTheCountsThatComeAfterIt) {
  enum class End { kDone, kStopAfter, kStop, kFailed };
  struct Case {
    const char* name;
    End end;
    std::vector<vxEndCount> author, found;
    const char* status;
  };
  const std::vector<Case> cases = {
      {"done", End::kDone, {{1, 5, "story", "stories", "not checked"}}, {}, "DONE: 1 of 5 stories not checked"},
      {"stop after", End::kStopAfter, {}, {{1, 3, "category", "categories", "not searched"}},
       "DONE: 1 of 3 categories not searched"},
      {"stop", End::kStop, {{1, 5, "story", "stories", "not checked"}, {2, 5, "story", "stories", "not reached"}},
       {{1, 3, "category", "categories", "stopped after 1 of 3 pages"}},
       "HALTED: 1 of 3 categories stopped after 1 of 3 pages; 1 of 5 stories not checked; 2 of 5 stories not "
       "reached"},
      {"failed", End::kFailed, {{5, 5, "story", "stories", "not checked"}}, {{3, 3, "category", "categories", "not searched"}},
       "FAILED: 3 of 3 categories not searched; 5 of 5 stories not checked"},
  };
  Loaded();
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(first ? Running() : RunningAgain());
    first = false;
    switch (c.end) {
      case End::kDone:
        Thread(vx_DOWNL_END_EVENT, kNew);
        Thread(vx_DOWNL_END_EVENT, kAuthor);
        break;
      case End::kStopAfter:
        Click(panel->StopAfterButton());
        Thread(vx_DOWNL_PHALT_EVENT, kNew);
        Thread(vx_DOWNL_PHALT_EVENT, kAuthor);
        break;
      case End::kStop:
        Click(panel->StartStopButton());
        Thread(vx_DOWNL_CATEND_EVENT, kAuthor, vxDown::vxra_HALTED);
        Thread(vx_DOWNL_PHALT_EVENT, kAuthor);
        Thread(vx_DOWNL_PHALT_EVENT, kNew);
        break;
      case End::kFailed:
        Thread(vx_DOWNL_CATEND_EVENT, kAuthor, vxDown::vxra_FAILED);
        Thread(vx_DOWNL_CATEND_EVENT, kNew, vxDown::vxra_HALTED);
        Thread(vx_DOWNL_PHALT_EVENT, kNew);
        break;
    }
    for (bool author : {kAuthor, kNew}) {
      vxTallyEvent tally(vxThreadEvent(vx_DOWNL_TALLY_EVENT, panel->GetId(), author));
      tally.SetCounts(author ? c.author : c.found);
      panel->GetEventHandler()->ProcessEvent(tally);
    }
    if (panel->GetPhase() == 3) FinishDialog();
    ASSERT_TRUE(WaitFor([this] { return !panel->WorkLive(); }));
    EXPECT_EQ(panel->GetStatusText(), c.status);
    EXPECT_EQ(ToolTipOf(panel->StatusWindow()), c.status);
    EXPECT_TRUE(panel->StartStopButton()->IsEnabled());
  }
}

// A retry notice goes to the thread it names, whatever page it is about;
// a run that auto-paused with a busy site on one thread and failed on the
// other leads with the failure: the stopped thread's line no longer leads
// with the busy site, and the failed thread's category line leads with its
// reason.
TEST_F(UpdatePanelTest, AFailedRunLeadsWithItsFailureNotWithTheOtherThreadsPause) {
  LoadEntityTable();
  Loaded();
  ASSERT_TRUE(panel->ChangeMode(true));
  Running();
  Category(kNew, "Naruto [1]");
  Category(kAuthor, "Naruto &amp; Co");
  Item(kNew, 1, "");
  Item(kAuthor, 1, "Tom &amp; Jerry&#39;s Day by Writer One");
  vxLabeledGauge* newline = panel->GetBars(kNew)->ItemGauge();
  vxLabeledGauge* authline = panel->GetBars(kAuthor)->ItemGauge();
  EXPECT_EQ(authline->GetLine(), "Checking Story 1 of 5 : Tom & Jerry's Day by Writer One.");
  EXPECT_EQ(panel->GetBars(kAuthor)->CategoryGauge()->GetLine(), "Updating Old Results Category 1 of 1 : Naruto & Co.");
  const wxString busy = "FanFiction.Net asked Vorlix to slow down: HTTP 429 Too Many Requests";
  // An author page's retry, sent by the new-story thread's fetcher.
  Retry(kNew, Trouble("http://127.0.0.1/u/501/Writer_One", busy.c_str(), 5));
  EXPECT_TRUE(newline->GetLine().StartsWith(busy)) << newline->GetLine();
  EXPECT_FALSE(authline->GetLine().StartsWith(busy)) << authline->GetLine();
  wxCommandEvent request(vx_DOWNL_RPAUSE_EVENT, panel->GetId());
  Notice(request, kNew);
  Gate(vx_DOWNL_PAUSE_EVENT, kNew);
  EXPECT_TRUE(newline->GetLine().Contains("Paused at")) << newline->GetLine();
  // The author thread's page is refused before it pauses.
  const auto refused = Trouble("http://127.0.0.1/u/501/Writer_One", "FanFiction.Net refused the page: HTTP 403 Forbidden", 1);
  ItemEnd(kAuthor, vxDown::vxra_FAILED, refused);
  Thread(vx_DOWNL_CATEND_EVENT, kAuthor, vxDown::vxra_FAILED);
  EXPECT_EQ(panel->GetThreadStatus(kNew), vxp_STOPPING);
  ItemEnd(kNew, vxDown::vxra_HALTED, Trouble("http://127.0.0.1/anime/Naruto/", busy.c_str(), 5));
  Thread(vx_DOWNL_CATEND_EVENT, kNew, vxDown::vxra_HALTED);
  Thread(vx_DOWNL_PHALT_EVENT, kNew);
  ASSERT_EQ(panel->GetStatusText(), "FAILED");
  EXPECT_TRUE(authline->GetLine().StartsWith("FanFiction.Net refused the page: HTTP 403 Forbidden. Failed at Story 1 of 5"))
      << authline->GetLine();
  EXPECT_EQ(panel->GetBars(kAuthor)->CategoryGauge()->GetLine(),
            "FanFiction.Net refused the page: HTTP 403 Forbidden. Failed at Old Results Category 1 of 1 : Naruto & Co.");
  // No page of the category came to tell how many there are.
  EXPECT_EQ(newline->GetLine(), "Stopped at Page 1.");
}

TEST_F(UpdatePanelTest, StopWhilePausingEndsHaltedAndANewRunCanStart) {
  Loaded();
  Running();
  Click(panel->PauseButton());
  ASSERT_EQ(panel->GetTotalStatus(), vxp_PAUSING);
  Click(panel->StartStopButton());
  EXPECT_EQ(panel->GetStatusText(), "STOPPING");
  EXPECT_FALSE(panel->PauseButton()->IsEnabled());
  EXPECT_FALSE(panel->StartStopButton()->IsEnabled());
  // A late pause notice changes nothing.
  Gate(vx_DOWNL_PAUSE_EVENT, kAuthor);
  EXPECT_EQ(panel->GetStatusText(), "STOPPING");
  EXPECT_FALSE(panel->PauseButton()->IsEnabled());
  Thread(vx_DOWNL_PHALT_EVENT, kAuthor);
  EXPECT_TRUE(panel->IsRunning());
  Thread(vx_DOWNL_PHALT_EVENT, kNew);
  EXPECT_EQ(panel->GetStatusText(), "HALTED");
  EXPECT_FALSE(panel->IsRunning());
  EXPECT_EQ(Done(), (std::vector<int>{0}));
  // No thread is left: Start is on, and starts a new run from the saved
  // results shown afresh.
  EXPECT_TRUE(panel->StartStopButton()->IsEnabled());
  Click(panel->StartStopButton());
  EXPECT_TRUE(panel->IsRunning());
  EXPECT_EQ(started, (std::vector<unsigned>{1, 2, 2}));
}

TEST_F(UpdatePanelTest, OneThreadFailingStopsTheOtherAndTheRunFails) {
  Loaded();
  Running();
  Thread(vx_DOWNL_CATEND_EVENT, kAuthor, vxDown::vxra_FAILED);
  EXPECT_EQ(panel->GetThreadStatus(kAuthor), vxp_FAILED);
  EXPECT_EQ(panel->GetThreadStatus(kNew), vxp_STOPPING);
  EXPECT_EQ(panel->GetStatusText(), "STOPPING");
  EXPECT_TRUE(Done().empty());
  Thread(vx_DOWNL_CATEND_EVENT, kNew, vxDown::vxra_HALTED);
  Thread(vx_DOWNL_PHALT_EVENT, kNew);
  EXPECT_EQ(panel->GetStatusText(), "FAILED");
  EXPECT_EQ(Done(), (std::vector<int>{0}));
  EXPECT_EQ(started, (std::vector<unsigned>{1, 2}));
  // No merge, and no new story listed: the rows are the saved lists'.
  EXPECT_TRUE(panel->RowsMatchResults());
  // The failure stopped the other thread; once both ended a new run can start.
  EXPECT_TRUE(panel->StartStopButton()->IsEnabled());
}

TEST_F(UpdatePanelTest, AThreadThatExitsWithoutItsEndCountsAsFailed) {
  Loaded();
  Running();
  Thread(vx_DOWNL_END_EVENT, kAuthor);
  Thread(vx_DOWNL_EXITED_EVENT, kNew);
  EXPECT_EQ(panel->GetStatusText(), "FAILED");
  EXPECT_EQ(Done(), (std::vector<int>{0}));
}

TEST_F(UpdatePanelTest, StopAfterEndsHaltedButStillMerges) {
  Loaded();
  Running();
  Click(panel->StopAfterButton());
  EXPECT_FALSE(panel->StopAfterButton()->IsEnabled());
  Thread(vx_DOWNL_PHALT_EVENT, kNew);
  Thread(vx_DOWNL_PHALT_EVENT, kAuthor);
  EXPECT_EQ(panel->GetPhase(), 3u);
  FinishDialog();
  ASSERT_TRUE(WaitFor([this] { return panel->GetStatusText() == "ALL DONE"; }));
  EXPECT_EQ(Done(), (std::vector<int>{1}));
  EXPECT_TRUE(WaitFor([this] { return panel->StartStopButton()->IsEnabled(); }));
}

TEST_F(UpdatePanelTest, StopAndPauseActBeforeTheThreadsReportTheirStart) {
  Loaded();
  Click(panel->StartStopButton());
  ASSERT_EQ(panel->GetTotalStatus(), vxp_STARTING);
  EXPECT_TRUE(panel->PauseButton()->IsEnabled());
  Click(panel->PauseButton());
  EXPECT_EQ(panel->GetTotalStatus(), vxp_PAUSING);
  Thread(vx_DOWNL_START_EVENT, kAuthor);
  EXPECT_EQ(panel->GetThreadStatus(kAuthor), vxp_PAUSING);
  Gate(vx_DOWNL_PAUSE_EVENT, kAuthor);
  Gate(vx_DOWNL_PAUSE_EVENT, kNew);
  EXPECT_EQ(panel->GetTotalStatus(), vxp_PAUSED);
  // Closing the tab now stops the run, and the tab hears of its end.
  EXPECT_TRUE(panel->StopForClose());
  EXPECT_EQ(panel->GetStatusText(), "STOPPING");
  Thread(vx_DOWNL_PHALT_EVENT, kAuthor);
  Thread(vx_DOWNL_PHALT_EVENT, kNew);
  EXPECT_EQ(Done(), (std::vector<int>{0}));
}

TEST_F(UpdatePanelTest, ClosingWhileLoadingReportsOneEndAndNoReadiness) {
  ASSERT_TRUE(panel->LaunchPhase1());
  // No thread lives here, so the end is reported at once.
  EXPECT_TRUE(panel->StopForClose());
  EXPECT_EQ(Done(), (std::vector<int>{0}));
  EXPECT_TRUE(WaitFor([this] { return panel->GetDialog() == nullptr; }));
  EXPECT_NE(panel->GetStatusText(), "READY TO START");
  EXPECT_FALSE(panel->StopForClose());
  EXPECT_EQ(Done(), (std::vector<int>{0}));
}

TEST_F(UpdatePanelTest, CompactLayoutAndBackLeavesBothBarPanelsBoxed) {
  Loaded();
  vxDualProgressBars* bars[] = {panel->GetBars(kNew), panel->GetBars(kAuthor)};
  EXPECT_FALSE(panel->ChangeMode(false));
  ASSERT_TRUE(panel->ChangeMode(true));
  EXPECT_TRUE(panel->IsCompact());
  wxNotebook* book = panel->GetCompactNotebook();
  ASSERT_NE(book, nullptr);
  ASSERT_EQ(book->GetPageCount(), 2u);
  EXPECT_EQ(book->GetPageText(0), "Looking for New Fics");
  EXPECT_EQ(book->GetPageText(1), "Updating Old Fics");
  for (vxDualProgressBars* b : bars) EXPECT_FALSE(b->IsBoxed());
  EXPECT_FALSE(panel->ChangeMode(true));
  ASSERT_TRUE(panel->ChangeMode(false));
  EXPECT_EQ(book->GetPageCount(), 0u);
  EXPECT_FALSE(book->IsShown());
  for (vxDualProgressBars* b : bars) {
    EXPECT_TRUE(b->IsBoxed());
    EXPECT_EQ(b->GetParent(), panel);
    EXPECT_TRUE(b->IsShown());
  }
  // The bars keep working in either layout.
  Running();
  vxThreadEvent count(vx_DOWNL_CATCOUNT_EVENT, panel->GetId(), kAuthor);
  count.SetInt1(2);
  panel->GetEventHandler()->ProcessEvent(count);
  vxThreadEvent cat(vx_DOWNL_CATSTART_EVENT, panel->GetId(), kAuthor);
  cat.SetInts(1, 2);
  cat.SetString1("Naruto");
  panel->GetEventHandler()->ProcessEvent(cat);
  EXPECT_NE(bars[1]->CategoryGauge()->GetLine().find("Naruto"), wxString::npos);
  EXPECT_FALSE(panel->ChangeBHeight(9));
  EXPECT_TRUE(panel->ChangeBHeight(10));
}

TEST_F(UpdatePanelTest, ASecondRunStartsItsCategoryGaugesAfresh) {
  Loaded();
  for (int run = 0; run < 2; ++run) {
    ASSERT_NO_FATAL_FAILURE(run > 0 ? RunningAgain() : Running());
    vxThreadEvent count(vx_DOWNL_CATCOUNT_EVENT, panel->GetId(), kNew);
    count.SetInt1(1);
    panel->GetEventHandler()->ProcessEvent(count);
    vxThreadEvent cat(vx_DOWNL_CATSTART_EVENT, panel->GetId(), kNew);
    cat.SetInts(1, 1);
    cat.SetString1(run == 0 ? "First" : "Second");
    panel->GetEventHandler()->ProcessEvent(cat);
    EXPECT_NE(panel->GetBars(kNew)->CategoryGauge()->GetLine().find(run == 0 ? "First" : "Second"),
              wxString::npos)
        << run;
    Thread(vx_DOWNL_END_EVENT, kNew);
    Thread(vx_DOWNL_END_EVENT, kAuthor);
    FinishDialog();
    ASSERT_TRUE(WaitFor([this] { return panel->GetStatusText() == "ALL DONE"; }));
  }
}

TEST_F(UpdatePanelTest, TheLoadDialogCountsListsAndBatches) {
  ASSERT_TRUE(panel->LaunchPhase1());
  vxLoadOldDialog* dialog = panel->GetDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->GetClientSize(), wxSize(400, 70));
  vxThreadEvent start(vx_DOWNL_START_EVENT, dialog->GetId());
  start.SetInt1(12);
  dialog->GetEventHandler()->ProcessEvent(start);
  vxThreadEvent cat(vx_DOWNL_CATSTART_EVENT, dialog->GetId());
  cat.SetInt1(1);
  cat.SetString1("Naruto");
  dialog->GetEventHandler()->ProcessEvent(cat);
  EXPECT_EQ(dialog->GetGauge()->GetLine(), "Loading Category 1 of 12 : Naruto.");
  vxThreadEvent end(vx_DOWNL_CATEND_EVENT, dialog->GetId());
  dialog->GetEventHandler()->ProcessEvent(end);
  EXPECT_EQ(dialog->GetGauge()->GetLine(), "Done with Category 1 of 12 : Naruto.");
  wxCommandEvent bulk(vx_OLDLOAD_BULKECATS_EVENT, dialog->GetId());
  bulk.SetInt(10);
  bulk.SetString("Bleach");
  dialog->GetEventHandler()->ProcessEvent(bulk);
  EXPECT_EQ(dialog->GetGauge()->GetBarValue(), 11);
  EXPECT_NE(dialog->GetGauge()->GetLine().find("Bleach"), wxString::npos);
}

// Once Quit has begun no phase starts: Start after loading, and the
// loading of saved results, fail at once without a thread.
TEST_F(UpdatePanelTest, NoPhaseStartsOnceQuitHasBegun) {
  Loaded();
  vxrungate::CloseForQuit();
  Click(panel->StartStopButton());
  EXPECT_FALSE(panel->IsRunning());
  EXPECT_EQ(panel->GetStatusText(), "FAILED");
  EXPECT_TRUE(panel->LaunchPhase1());
  EXPECT_EQ(panel->GetStatusText(), "FAILED");
  vxrungate::Reopen();
  EXPECT_EQ(started, (std::vector<unsigned>{1}));
}

}  // namespace
}  // namespace vxtest
