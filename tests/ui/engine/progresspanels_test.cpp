#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

#include <functional>
#include <limits>
#include <vector>

#include "net/pauser.h"
#include "net/runtally.h"
#include "net/threads.h"
#include "net/ui/progresspanels.h"
#include "support/guiwait.h"
#include "support/layoutcheck.h"

namespace {

// A frame standing in for the search tab: it keeps the Start clicks that
// reach it and the panel's reports.
class PanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = new wxFrame(nullptr, wxID_ANY, "Progress");
    frame->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
      if (e.GetId() == vxID_PP_STARTSTOP) ++startclicks;
    });
    frame->Bind(vx_PP_SRCHDONE_EVENT, [this](wxCommandEvent& e) { done.push_back(e.GetInt()); });
    frame->Bind(vx_PP_SRCHFAIL_EVENT, [this](wxCommandEvent& e) { failed.push_back(e.GetInt()); });
  }
  void TearDown() override {
    frame->Destroy();
    vxtest::PumpEvents();
  }
  void Show(wxWindow* panel) { ShowAt(panel, wxSize(900, 200)); }
  // The frame shown at `client` with the panel filling it, once GTK gave
  // the frame that size: a label read sooner may still have the old width.
  void ShowAt(wxWindow* panel, const wxSize& client) {
    frame->SetClientSize(client);
    panel->SetSize(frame->GetClientSize());
    frame->Show();
    EXPECT_TRUE(vxtest::SettlesAt(frame, client)) << frame->GetClientSize().x << "x" << frame->GetClientSize().y;
    EXPECT_EQ(panel->GetSize(), client);
  }
  // Queues a thread event on the panel, as a worker would, and handles it.
  void Post(wxWindow* panel, wxEventType type, const std::function<void(vxThreadEvent&)>& fill = {}) {
    vxThreadEvent event(type, panel->GetId());
    if (fill) fill(event);
    wxQueueEvent(panel, event.Clone());
    vxtest::PumpEvents();
  }
  void PostCommand(wxWindow* panel, wxEventType type) {
    wxQueueEvent(panel, new wxCommandEvent(type, panel->GetId()));
    vxtest::PumpEvents();
  }
  void Click(wxWindow* panel, int id) { vxtest::SendCommand(panel, id, wxEVT_BUTTON); }
  // The fetcher's retry notice with what the attempt met.
  void PostRetry(wxWindow* panel, int attempt, const vxDown::FetchTrouble& trouble) {
    auto* event = new vxPayloadEvent<vxDown::FetchTrouble>(vx_DOWNL_RETRY_EVENT, panel->GetId(), trouble);
    event->SetInt(attempt);
    wxQueueEvent(panel, event);
    vxtest::PumpEvents();
  }

  // Every kind of panel, made on the frame.
  struct Kind {
    const char* name;
    std::function<vxProgressPanelBase*()> make;
  };
  std::vector<Kind> Kinds() {
    return {
        {"single", [this] { return new vxProgressPanelSingle(frame, "Single Category Progress Panel"); }},
        {"multi", [this] { return new vxProgressPanelMulti(frame, 1, "Multi Category Progress Panel"); }},
        {"ffn style", [this] { return new vxProgressPanelFFNStyle(frame, 0, "FFN Progress Panel"); }},
    };
  }
  // The panel shown in the frame with room for it beside a bare word, not
  // for a long end.
  void ShowSnug(vxProgressPanelBase* panel) {
    ShowAt(panel, wxSize(panel->GetSizer()->CalcMin().GetWidth() + 40, 200));
  }

  wxFrame* frame = nullptr;
  int startclicks = 0;
  std::vector<int> done;
  std::vector<int> failed;
};

TEST_F(PanelTest, GaugeLinesFollowTheirParts) {
  auto* gauge = new vxLabeledGauge(frame, 10, 0, "g");
  EXPECT_EQ(gauge->GetLine(), "Nothing started yet.");
  gauge->ChangeTypestring("Page", "Fetching");
  gauge->SetNew(3, 25, "Romance");
  EXPECT_EQ(gauge->GetLine(), "Fetching Page 3 of 25 : Romance.");
  gauge->SetToZero(0);
  gauge->SetNew(1, -1, "");
  EXPECT_EQ(gauge->GetLine(), "Fetching Page 1 of an unknown number.");
  ASSERT_TRUE(gauge->SetCount(10));
  gauge->SetDone("Done with");
  EXPECT_EQ(gauge->GetBarValue(), 1);
  EXPECT_EQ(gauge->GetBarRange(), 10);
  EXPECT_EQ(gauge->GetLine(), "Done with Page 1 of an unknown number.");
  gauge->SetToZero(50);
  gauge->SetNew(1, 50, "");
  gauge->SetDone("Done with");
  EXPECT_FALSE(gauge->SkipToDone(0, "Skipped", "x"));
  EXPECT_TRUE(gauge->SkipToDone(5, "Skipped", "Drama"));
  EXPECT_EQ(gauge->GetBarValue(), 6);
  EXPECT_EQ(gauge->GetLine(), "Skipped Page 1 of 55 : Drama.");
  EXPECT_FALSE(gauge->SetCount(5));  // below the parts already done
  EXPECT_FALSE(gauge->ChangeBarHeight(9));
  EXPECT_FALSE(gauge->ChangeFontSize(6));
  EXPECT_FALSE(gauge->ChangeSizes(12, 3));
  EXPECT_TRUE(gauge->ChangeSizes(12, 0));
}

// A page count past an int (a count event's int read as unsigned, or a
// site's huge story count) never reaches the bar as a negative range.
TEST_F(PanelTest, GaugeRangesStopAtTheLargestInt) {
  auto* panel = new vxProgressPanelSingle(frame, "p");
  Show(panel);
  vxLabeledGauge* gauge = panel->ItemGauge();
  const int max = std::numeric_limits<int>::max();
  for (unsigned n : {unsigned(max) + 2u, std::numeric_limits<unsigned>::max()}) {
    gauge->SetToZero(n);
    EXPECT_EQ(gauge->GetBarRange(), max);
    ASSERT_TRUE(gauge->SetCount(n));
    EXPECT_EQ(gauge->GetBarRange(), max);
  }
  Post(panel, vx_DOWNL_PCOUNT_EVENT, [](vxThreadEvent& e) { e.SetInt1(-2147483647); });
  EXPECT_EQ(gauge->GetBarRange(), max);
}

TEST_F(PanelTest, FFNStyleScriptedRunShowsStatusWordsAndSteersTheButtons) {
  auto* panel = new vxProgressPanelFFNStyle(frame, 0, "FFN Progress Panel");
  Show(panel);
  EXPECT_EQ(panel->GetId(), vxID_PROGRESSPANEL);
  EXPECT_EQ(panel->GetStatusText(), "NOT STARTED");
  EXPECT_FALSE(panel->PauseButton()->IsEnabled());
  EXPECT_FALSE(panel->StopAfterButton()->IsEnabled());

  Click(panel, vxID_PP_STARTSTOP);
  ASSERT_TRUE(vxtest::WaitFor([&] { return startclicks == 1; }));
  EXPECT_EQ(panel->GetStatusText(), "STARTING");
  EXPECT_FALSE(panel->StartStopButton()->IsEnabled());
  vxNewPauser* pauser = panel->GetPauser();
  ASSERT_TRUE(pauser);

  Post(panel, vx_DOWNL_START_EVENT);
  EXPECT_EQ(panel->GetStatusText(), "WORKING");
  EXPECT_EQ(panel->StartStopButton()->GetLabel(), "Stop");
  EXPECT_TRUE(panel->StartStopButton()->IsEnabled());
  EXPECT_TRUE(panel->PauseButton()->IsEnabled());
  EXPECT_TRUE(panel->StopAfterButton()->IsEnabled());
  EXPECT_TRUE(panel->InProgress());

  Post(panel, vx_DOWNL_CATLABELS_EVENT, [](vxThreadEvent& e) { e.SetStrings("Category", "Searching"); });
  Post(panel, vx_DOWNL_CATCOUNT_EVENT, [](vxThreadEvent& e) { e.SetInt1(3); });
  Post(panel, vx_DOWNL_CATSTART_EVENT, [](vxThreadEvent& e) {
    e.SetInts(1, 3);
    e.SetString1("Romance");
  });
  EXPECT_EQ(panel->CategoryGauge()->GetLine(), "Searching Category 1 of 3 : Romance.");
  Post(panel, vx_DOWNL_LABELS_EVENT, [](vxThreadEvent& e) { e.SetStrings("Page", "Fetching"); });
  Post(panel, vx_DOWNL_PCOUNT_EVENT, [](vxThreadEvent& e) { e.SetInt1(25); });
  Post(panel, vx_DOWNL_PSTART_EVENT, [](vxThreadEvent& e) {
    e.SetInts(3, 25);
    e.SetString1("Romance");
  });
  EXPECT_EQ(panel->ItemGauge()->GetLine(), "Fetching Page 3 of 25 : Romance.");

  PostCommand(panel, vx_DOWNL_RETRY_EVENT);
  EXPECT_EQ(panel->GetStatusText(), "RETRYING");
  Post(panel, vx_DOWNL_PPROC_EVENT, [](vxThreadEvent& e) { e.SetString1("Processing"); });
  EXPECT_EQ(panel->ItemGauge()->GetLine(), "Processing Page 3 of 25 : Romance.");
  Post(panel, vx_DOWNL_PEND_EVENT, [](vxThreadEvent& e) { e.SetResAction(vxDown::vxra_DONE); });
  EXPECT_EQ(panel->GetStatusText(), "WORKING");
  EXPECT_EQ(panel->ItemGauge()->GetLine(), "Done with Page 3 of 25 : Romance.");

  // The fetcher asks for a pause; the worker then reports it paused.
  PostCommand(panel, vx_DOWNL_RPAUSE_EVENT);
  EXPECT_EQ(panel->GetStatusText(), "PAUSING");
  EXPECT_FALSE(panel->PauseButton()->IsEnabled());
  PostCommand(panel, vx_DOWNL_RPAUSE_EVENT);  // not working: ignored
  EXPECT_EQ(panel->GetStatusText(), "PAUSING");
  PostCommand(panel, vx_DOWNL_PAUSE_EVENT);
  EXPECT_EQ(panel->GetStatusText(), "AUTO PAUSED");
  EXPECT_EQ(panel->GetStatus(), vxp_PAUSED);
  EXPECT_EQ(panel->PauseButton()->GetLabel(), "Resume");
  EXPECT_TRUE(panel->PauseButton()->IsEnabled());
  Click(panel, vxID_PP_PAUSE);
  EXPECT_EQ(panel->PauseButton()->GetLabel(), "Pause");
  EXPECT_FALSE(panel->PauseButton()->IsEnabled());
  PostCommand(panel, vx_DOWNL_RESUME_EVENT);
  EXPECT_EQ(panel->GetStatusText(), "WORKING");
  EXPECT_TRUE(panel->PauseButton()->IsEnabled());

  // The user's own pause shows plain "PAUSED".
  Click(panel, vxID_PP_PAUSE);
  EXPECT_EQ(panel->GetStatusText(), "PAUSING");
  PostCommand(panel, vx_DOWNL_PAUSE_EVENT);
  EXPECT_EQ(panel->GetStatusText(), "PAUSED");
  Click(panel, vxID_PP_PAUSE);
  PostCommand(panel, vx_DOWNL_RESUME_EVENT);

  Click(panel, vxID_PP_STOPAFTER);
  EXPECT_FALSE(panel->StopAfterButton()->IsEnabled());
  EXPECT_TRUE(pauser->SpecialStopCheck());
  Post(panel, vx_DOWNL_CATEND_EVENT, [](vxThreadEvent& e) { e.SetResAction(vxDown::vxra_DONE); });
  EXPECT_EQ(panel->CategoryGauge()->GetLine(), "Finished Category 1 of 3 : Romance.");
  Post(panel, vx_DOWNL_PHALT_EVENT);
  EXPECT_EQ(panel->GetStatusText(), "HALTED");
  EXPECT_EQ(panel->StartStopButton()->GetLabel(), "Start");
  EXPECT_FALSE(panel->StartStopButton()->IsEnabled());  // until the worker has exited
  EXPECT_FALSE(panel->PauseButton()->IsEnabled());
  ASSERT_TRUE(vxtest::WaitFor([&] { return !done.empty(); }));
  EXPECT_EQ(done, std::vector<int>{1});  // Stop After counts as finished
  EXPECT_TRUE(failed.empty());
  Click(panel, vxID_PP_STARTSTOP);
  EXPECT_EQ(panel->GetStatusText(), "HALTED");
  EXPECT_EQ(startclicks, 1);

  // The next Start resets the panel and makes a new gate.
  Post(panel, vx_DOWNL_EXITED_EVENT);
  EXPECT_TRUE(panel->StartStopButton()->IsEnabled());
  Click(panel, vxID_PP_STARTSTOP);
  EXPECT_EQ(panel->GetStatusText(), "STARTING");
  EXPECT_EQ(panel->CategoryGauge()->GetLine(), "Nothing started yet.");
  EXPECT_NE(panel->GetPauser(), nullptr);
  EXPECT_TRUE(panel->CancelStart());
  EXPECT_EQ(panel->GetStatusText(), "NOT STARTED");
  EXPECT_TRUE(panel->StartStopButton()->IsEnabled());
  EXPECT_FALSE(panel->CancelStart());
}

TEST_F(PanelTest, StopFromThePanelAndAFailedCategory) {
  auto* panel = new vxProgressPanelMulti(frame, 1, "Multi Category Progress Panel");
  Show(panel);
  Click(panel, vxID_PP_STARTSTOP);
  Post(panel, vx_DOWNL_START_EVENT);
  // A failed page on a multi panel only shows its text.
  Post(panel, vx_DOWNL_PEND_EVENT, [](vxThreadEvent& e) {
    e.SetResAction(vxDown::vxra_FAILED);
    e.SetError(vxDown::vxfr_MISSING);
    e.SetString2("detail");
  });
  EXPECT_EQ(panel->ItemGauge()->GetLine(), "The page is missing! :detail");
  EXPECT_EQ(panel->GetStatusText(), "WORKING");
  Post(panel, vx_DOWNL_CATEND_EVENT, [](vxThreadEvent& e) { e.SetResAction(vxDown::vxra_FAILED); });
  EXPECT_EQ(panel->GetStatusText(), "FAILED");
  ASSERT_TRUE(vxtest::WaitFor([&] { return failed.size() == 1; }));
  EXPECT_EQ(failed[0], 0);

  Post(panel, vx_DOWNL_EXITED_EVENT);
  Click(panel, vxID_PP_STARTSTOP);
  Post(panel, vx_DOWNL_START_EVENT);
  Click(panel, vxID_PP_STARTSTOP);  // Stop
  EXPECT_EQ(panel->GetStatusText(), "STOPPING");
  EXPECT_FALSE(panel->StartStopButton()->IsEnabled());
  EXPECT_FALSE(panel->PauseButton()->IsEnabled());
  EXPECT_TRUE(panel->GetPauser()->PauseHaltCheck());  // the worker sees the stop
  EXPECT_FALSE(panel->OrderStop());                   // already stopping
  Post(panel, vx_DOWNL_PHALT_EVENT);
  EXPECT_EQ(panel->GetStatusText(), "HALTED");
  ASSERT_TRUE(vxtest::WaitFor([&] { return failed.size() == 2; }));
  EXPECT_EQ(failed[1], 1);
  EXPECT_EQ(startclicks, 2);  // Stop clicks stay in the panel
}

TEST_F(PanelTest, SinglePanelEndsOnAFailedPageOrTheEnd) {
  auto* panel = new vxProgressPanelSingle(frame, "Single Category Progress Panel");
  Show(panel);
  Click(panel, vxID_PP_STARTSTOP);
  Post(panel, vx_DOWNL_START_EVENT);
  Post(panel, vx_DOWNL_PEND_EVENT, [](vxThreadEvent& e) {
    e.SetResAction(vxDown::vxra_FAILED);
    e.SetError(vxDown::vxfr_PARSE);
    e.SetString2("PARSING ERROR : no list");
  });
  EXPECT_EQ(panel->GetStatusText(), "FAILED");
  EXPECT_EQ(panel->ItemGauge()->GetLine(),
            "Parsing Error (page was not as expected)! :PARSING ERROR : no list");
  ASSERT_TRUE(vxtest::WaitFor([&] { return failed.size() == 1; }));
  EXPECT_EQ(failed[0], 0);

  Post(panel, vx_DOWNL_EXITED_EVENT);
  Click(panel, vxID_PP_STARTSTOP);
  Post(panel, vx_DOWNL_START_EVENT);
  Post(panel, vx_DOWNL_END_EVENT);
  EXPECT_EQ(panel->GetStatusText(), "DONE");
  ASSERT_TRUE(vxtest::WaitFor([&] { return done.size() == 1; }));
  EXPECT_EQ(done[0], 0);
  panel->ReduceSize();
  panel->UnReduceSize();
  EXPECT_FALSE(panel->ChangeButtonHights(4, nullptr));
  EXPECT_FALSE(vxProgressPanelBase::IsStatusActive(vxp_STOPPING, true));
  EXPECT_TRUE(vxProgressPanelBase::IsStatusActive(vxp_STOPPING, false));
  EXPECT_TRUE(vxProgressPanelBase::IsStatusActive(vxp_PAUSED, true));
}

// A run held up by a fetch says why on every kind of panel, the reason
// first in a user's words, then the page and its URL: while it retries
// (with the tries so far), paused, stopped and failed. What is drawn starts
// with the reason; the parser's text is only in the tooltip, which holds
// the whole line. No fetch shows as going on once the run paused or ended.
TEST_F(PanelTest, APausedStoppedOrFailedRunSaysWhy) {
  const std::vector<Kind> kinds = Kinds();
  const wxString url = "http://127.0.0.1:1/search?q=a";
  vxDown::FetchTrouble refused;
  refused.url = url;
  refused.cause = vxDown::Because::Met(vxDown::Cause::vxcs_NOCONNECTION, "127.0.0.1");
  refused.detail = "Failed to connect to 127.0.0.1 port 1 after 0 ms: Couldn't connect to server";
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    vxProgressPanelBase* panel = kind.make();
    Show(panel);
    vxLabeledGauge* gauge = panel->ItemGauge();
    auto line = [gauge] { return gauge->GetLine(); };
    // What the user sees of the line, and what the pointer reaches.
    auto drawn = [gauge] { return vxtest::ShownText(gauge->LineWindow()); };
    auto tip = [gauge] { return vxtest::ToolTipOf(gauge->LineWindow()); };
    auto startPage = [&] {
      Click(panel, vxID_PP_STARTSTOP);
      Post(panel, vx_DOWNL_START_EVENT);
      Post(panel, vx_DOWNL_LABELS_EVENT, [](vxThreadEvent& e) { e.SetStrings("Result Page", "Fetching"); });
      Post(panel, vx_DOWNL_PSTART_EVENT, [](vxThreadEvent& e) { e.SetInts(1, 10); });
    };
    // The page's done event, then its category end (multi panels end there).
    auto endPage = [&](vxDown::ResultAction action, vxDown::FetchResult result, const vxDown::FetchTrouble& why,
                       const wxString& detail) {
      Post(panel, vx_DOWNL_PEND_EVENT, [&](vxThreadEvent& e) {
        e.SetResAction(action);
        e.SetError(result, why);
        e.SetString2(detail);
      });
      Post(panel, vx_DOWNL_CATEND_EVENT, [&](vxThreadEvent& e) { e.SetResAction(action); });
    };
    startPage();
    refused.tries = 1;
    PostRetry(panel, 1, refused);
    EXPECT_EQ(panel->GetStatusText(), "RETRYING");
    EXPECT_EQ(line(), "127.0.0.1 refused the connection after 1 try. Fetching Result Page 1 "
                      "of 10: " + url);
    for (int attempt = 2; attempt <= 5; ++attempt) {
      refused.tries = attempt;
      PostRetry(panel, attempt, refused);
    }
    EXPECT_EQ(line(), "127.0.0.1 refused the connection after 5 tries. Fetching Result Page "
                      "1 of 10: " + url);
    EXPECT_TRUE(drawn().StartsWith("127.0.0.1 refused the connection")) << drawn();
    // libcurl's own words, with their figures, only in the tooltip.
    EXPECT_EQ(tip(), line() + "\n\n" + refused.detail);

    // The fetcher's pause request, then the worker paused.
    PostCommand(panel, vx_DOWNL_RPAUSE_EVENT);
    PostCommand(panel, vx_DOWNL_PAUSE_EVENT);
    EXPECT_EQ(panel->GetStatusText(), "AUTO PAUSED");
    EXPECT_EQ(line(), "127.0.0.1 refused the connection after 5 tries. Paused at Result Page "
                      "1 of 10: " + url);
    EXPECT_TRUE(drawn().StartsWith("127.0.0.1 refused the connection")) << drawn();
    Click(panel, vxID_PP_PAUSE);
    PostCommand(panel, vx_DOWNL_RESUME_EVENT);
    EXPECT_EQ(line(), "Fetching Result Page 1 of 10.");
    EXPECT_EQ(tip(), line());

    // Stop during the next retries: the fetch ends halted.
    refused.tries = 6;
    PostRetry(panel, 1, refused);
    Click(panel, vxID_PP_STARTSTOP);
    EXPECT_EQ(panel->GetStatusText(), "STOPPING");
    endPage(vxDown::vxra_HALTED, vxDown::vxfr_USERSTOP, refused, wxString());
    EXPECT_EQ(panel->GetStatusText(), "HALTED");
    EXPECT_EQ(line(), "127.0.0.1 refused the connection after 6 tries. Stopped at Result Page "
                      "1 of 10: " + url);

    // A page that is not what the site should send: the reason leads, the
    // parser's text with its code names is only in the tooltip.
    Post(panel, vx_DOWNL_EXITED_EVENT);
    startPage();
    vxDown::FetchTrouble unreadable;
    unreadable.url = url;
    unreadable.cause = vxDown::Because::Words("the page is not a Google result page");
    const wxString detail = "PARSING ERROR : no count in vxGoogleCollection::ProcessPage";
    endPage(vxDown::vxra_FAILED, vxDown::vxfr_PARSE, unreadable, detail);
    EXPECT_EQ(panel->GetStatusText(), "FAILED");
    EXPECT_EQ(line(), "The page is not a Google result page. Failed at Result Page 1 of 10: " + url);
    EXPECT_TRUE(drawn().StartsWith("The page is not a Google result page")) << drawn();
    EXPECT_EQ(tip(), line() + "\n\nParsing Error (page was not as expected)! :" + detail);

    // A site that refuses the program: its HTTP status is the reason.
    Post(panel, vx_DOWNL_EXITED_EVENT);
    startPage();
    vxDown::FetchTrouble forbidden;
    forbidden.url = url;
    forbidden.cause = vxDown::Because::Answered(vxDown::vxfr_REFUSED, 403, "Google");
    forbidden.tries = 1;
    endPage(vxDown::vxra_FAILED, vxDown::vxfr_REFUSED, forbidden, wxString());
    EXPECT_EQ(line(), "Google refused the page: HTTP 403 Forbidden. Failed at Result Page 1 of 10: " + url);
    EXPECT_TRUE(drawn().StartsWith("Google refused the page: HTTP 403 Forbidden")) << drawn();

    // Stopped while a page was being fetched with nothing wrong yet: the
    // page shows as stopped, without a reason.
    Post(panel, vx_DOWNL_EXITED_EVENT);
    startPage();
    Click(panel, vxID_PP_STARTSTOP);
    Post(panel, vx_DOWNL_PHALT_EVENT);
    EXPECT_EQ(panel->GetStatusText(), "HALTED");
    EXPECT_EQ(line(), "Stopped at Result Page 1 of 10.");
    Post(panel, vx_DOWNL_EXITED_EVENT);
    panel->Destroy();
    vxtest::PumpEvents();
  }
}

// In an FFN search a category's first page tells how many pages it has;
// the count shown before it (the catalogue guesses one from its story
// count) is no total. A run that ends at a page before any page of its
// category came names the page without one; once a page came, the line
// names the total it told. Other panels keep the totals they were given.
TEST_F(PanelTest, ALineEndingAtAPageNoPageToldNamesNoTotal) {
  const wxString url = "http://127.0.0.1:1/anime/Naruto/?p=1";
  vxDown::FetchTrouble refused;
  refused.url = url;
  refused.cause = vxDown::Because::Met(vxDown::Cause::vxcs_PROXYREFUSEDSITE, "FanFiction.Net", "127.0.0.1:3128", 403);
  refused.tries = 1;
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    const bool walk = std::string(kind.name) == "ffn style";
    vxProgressPanelBase* panel = kind.make();
    Show(panel);
    const auto line = [panel] { return panel->ItemGauge()->GetLine(); };
    // A category of 500 pages by the catalogue's guess; `read` pages come.
    const auto start = [&](int read) {
      Click(panel, vxID_PP_STARTSTOP);
      Post(panel, vx_DOWNL_START_EVENT);
      Post(panel, vx_DOWNL_CATSTART_EVENT, [](vxThreadEvent& e) { e.SetInts(1, 2); });
      Post(panel, vx_DOWNL_LABELS_EVENT, [](vxThreadEvent& e) { e.SetStrings("Page", "Fetching"); });
      Post(panel, vx_DOWNL_PCOUNT_EVENT, [](vxThreadEvent& e) { e.SetInt1(500); });
      for (int page = 1; page <= read; ++page) {
        Post(panel, vx_DOWNL_PSTART_EVENT, [page](vxThreadEvent& e) { e.SetInts(page, page == 1 ? 500 : 7); });
        Post(panel, vx_DOWNL_PEND_EVENT, [](vxThreadEvent& e) { e.SetResAction(vxDown::vxra_DONE); });
        if (page == 1) Post(panel, vx_DOWNL_PCOUNT_EVENT, [](vxThreadEvent& e) { e.SetInt1(7); });
      }
      Post(panel, vx_DOWNL_PSTART_EVENT, [read](vxThreadEvent& e) { e.SetInts(read + 1, read == 0 ? 500 : 7); });
    };
    const auto fail = [&] {
      Post(panel, vx_DOWNL_PEND_EVENT, [&](vxThreadEvent& e) {
        e.SetResAction(vxDown::vxra_FAILED);
        e.SetError(vxDown::vxfr_REFUSED, refused);
      });
      Post(panel, vx_DOWNL_CATEND_EVENT, [](vxThreadEvent& e) { e.SetResAction(vxDown::vxra_FAILED); });
    };
    start(0);
    EXPECT_EQ(line(), "Fetching Page 1 of 500.");
    fail();
    EXPECT_EQ(panel->GetStatus(), vxp_FAILED);
    EXPECT_EQ(line(), refused.cause.Text() + (walk ? ". Failed at Page 1: " : ". Failed at Page 1 of 500: ") + url);
    Post(panel, vx_DOWNL_EXITED_EVENT);

    start(0);
    Click(panel, vxID_PP_STARTSTOP);
    Post(panel, vx_DOWNL_PHALT_EVENT);
    EXPECT_EQ(line(), walk ? "Stopped at Page 1." : "Stopped at Page 1 of 500.");
    Post(panel, vx_DOWNL_EXITED_EVENT);

    start(1);
    fail();
    EXPECT_EQ(line(), refused.cause.Text() + ". Failed at Page 2 of 7: " + url);
    Post(panel, vx_DOWNL_EXITED_EVENT);
    panel->Destroy();
    vxtest::PumpEvents();
  }
}

// A run's tally leads its notice while the run goes on; at the end its
// counts follow the end word, whether the tally comes before the end or
// after it (a page loop's failure ends the run before the thread's last
// tally). A late tally of a run before a new Start is not the new run's.
TEST_F(PanelTest, TheTallyLeadsTheNoticeAndItsCountsFollowTheEndWord) {
  const wxString skipped = "1 of 3 groups skipped: The site answered HTTP 410 Gone.";
  const wxString both = skipped + " 1 of 3 groups not searched: the run was stopped.";
  const vxEndCount skip{1, 3, "group", "groups", "skipped"};
  const vxEndCount rest{1, 3, "group", "groups", "not searched"};
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    vxProgressPanelBase* panel = kind.make();
    Show(panel);
    auto tally = [&](const wxString& line, const std::vector<vxEndCount>& counts) {
      vxTallyEvent event(vxThreadEvent(vx_DOWNL_TALLY_EVENT, panel->GetId()));
      event.SetStrings(line, "Group 2: The site answered HTTP 410 Gone");
      event.SetCounts(counts);
      wxQueueEvent(panel, event.Clone());
      vxtest::PumpEvents();
    };
    const auto status = [&] { return vxtest::ShownText(panel->StatusWindow()); };
    Click(panel, vxID_PP_STARTSTOP);
    Post(panel, vx_DOWNL_START_EVENT);
    tally(skipped, {skip});
    Post(panel, vx_DOWNL_NOTICE_EVENT, [](vxThreadEvent& e) { e.SetString1("2 rows left out."); });
    EXPECT_EQ(panel->ItemGauge()->GetNote(), skipped + " 2 rows left out.");
    EXPECT_EQ(status(), "WORKING");
    Post(panel, vx_DOWNL_END_EVENT);
    EXPECT_EQ(status(), "DONE: 1 of 3 groups skipped");
    EXPECT_TRUE(panel->ItemGauge()->GetNoteTip().Contains("\nGroup 2: ")) << panel->ItemGauge()->GetNoteTip();
    Post(panel, vx_DOWNL_EXITED_EVENT);

    // The end first, then the last tally.
    Click(panel, vxID_PP_STARTSTOP);
    EXPECT_EQ(panel->ItemGauge()->GetNote(), "");
    Post(panel, vx_DOWNL_START_EVENT);
    Post(panel, vx_DOWNL_PHALT_EVENT);
    EXPECT_EQ(status(), "HALTED");
    tally(both, {skip, rest});
    EXPECT_EQ(status(), "HALTED: 1 of 3 groups skipped; 1 of 3 groups not searched");
    EXPECT_EQ(panel->ItemGauge()->GetNote(), both);

    // A new Start once the run's worker has gone: a late tally of the run
    // before changes nothing.
    Post(panel, vx_DOWNL_EXITED_EVENT);
    Click(panel, vxID_PP_STARTSTOP);
    tally(both, {skip, rest});
    EXPECT_EQ(status(), "STARTING");
    EXPECT_EQ(panel->ItemGauge()->GetNote(), "");
    panel->Destroy();
  }
}

// Every word of the status line is drawn whole, clear of the gauges and
// the buttons beside it, on every kind of panel, also when the panel was
// laid out last around a shorter word: a word the run changes is laid out
// at once, not drawn over its neighbours until the next resize.
TEST_F(PanelTest, TheStatusWordIsDrawnWholeBesideTheGauges) {
  std::vector<Kind> kinds = Kinds();
  kinds.push_back({"multi, buttons below", [this] { return new vxProgressPanelMulti(frame, 0, "Fic Update Panel"); }});
  vxDown::FetchTrouble held;
  held.url = "http://127.0.0.1:1/s/1601/1/";
  held.cause = vxDown::Because::Met(vxDown::Cause::vxcs_HELD, "FanFiction.Net");
  held.tries = 5;
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    vxProgressPanelBase* panel = kind.make();
    ShowSnug(panel);
    const auto expectWordClear = [&](const wxString& word) {
      EXPECT_EQ(vxtest::ShownText(panel->StatusWindow()), word);
      const wxRect status = panel->StatusWindow()->GetRect();
      for (wxWindow* other : panel->GetChildren()) {
        if (other == panel->StatusWindow() || dynamic_cast<wxStaticBox*>(other) || !other->IsShown()) continue;
        EXPECT_FALSE(status.Intersects(other->GetRect()))
            << word << " at " << status.x << "," << status.y << " " << status.width << "x" << status.height << "; "
            << other->GetName() << " at " << other->GetRect().x << "," << other->GetRect().y;
      }
    };
    // A run that ends DONE, and the panel laid out around that short word
    // (a resize of its window).
    Click(panel, vxID_PP_STARTSTOP);
    Post(panel, vx_DOWNL_START_EVENT);
    Post(panel, vx_DOWNL_END_EVENT);
    Post(panel, vx_DOWNL_EXITED_EVENT);
    panel->SetSize(frame->GetClientSize() + wxSize(20, 0));
    panel->SetSize(frame->GetClientSize());
    vxtest::PumpEvents();
    expectWordClear("DONE");
    Click(panel, vxID_PP_STARTSTOP);
    Post(panel, vx_DOWNL_START_EVENT);
    Post(panel, vx_DOWNL_PSTART_EVENT, [](vxThreadEvent& e) { e.SetInts(1, 1); });
    expectWordClear("WORKING");
    PostRetry(panel, 5, held);
    expectWordClear("RETRYING");
    PostCommand(panel, vx_DOWNL_RPAUSE_EVENT);
    expectWordClear("PAUSING");
    PostCommand(panel, vx_DOWNL_PAUSE_EVENT);
    expectWordClear("AUTO PAUSED");
    // The item's line is cut at the gauge; its tooltip holds it whole.
    const wxString line = panel->ItemGauge()->GetLine();
    EXPECT_TRUE(line.StartsWith(held.cause.Text() + " after 5 tries. Paused at")) << line;
    EXPECT_TRUE(vxtest::ShowsStartOf(panel->ItemGauge()->LineWindow(), line));
    EXPECT_EQ(vxtest::ToolTipOf(panel->ItemGauge()->LineWindow()), line);
    Click(panel, vxID_PP_STARTSTOP);
    expectWordClear("STOPPING");
    Post(panel, vx_DOWNL_PHALT_EVENT);
    expectWordClear("HALTED");
    Post(panel, vx_DOWNL_EXITED_EVENT);
    panel->Destroy();
    vxtest::PumpEvents();
  }
}

// A long end (three counts) never pushes the buttons out of a narrow
// panel: the status line shows its start, cut, and its tooltip the whole;
// a wider panel shows it whole, and the next run's word has no tooltip.
TEST_F(PanelTest, ALongEndIsCutBesideTheButtonsAndWholeInItsTooltip) {
  const std::vector<vxEndCount> counts = {{1, 3, "category", "categories", "skipped"},
                                          {1, 3, "category", "categories", "stopped after 2 of 3 pages"},
                                          {1, 3, "category", "categories", "not searched"}};
  const wxString end = "HALTED: " + vxJoinCounts(counts);
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    vxProgressPanelBase* panel = kind.make();
    ShowSnug(panel);
    Click(panel, vxID_PP_STARTSTOP);
    Post(panel, vx_DOWNL_START_EVENT);
    Post(panel, vx_DOWNL_PHALT_EVENT);
    vxTallyEvent tally(vxThreadEvent(vx_DOWNL_TALLY_EVENT, panel->GetId()));
    tally.SetCounts(counts);
    wxQueueEvent(panel, tally.Clone());
    vxtest::PumpEvents();
    EXPECT_NE(vxtest::ShownText(panel->StatusWindow()), end);
    EXPECT_TRUE(vxtest::ShowsStartOf(panel->StatusWindow(), end)) << vxtest::ShownText(panel->StatusWindow());
    EXPECT_EQ(vxtest::ToolTipOf(panel->StatusWindow()), end);
    EXPECT_TRUE(vxtest::FitsItsLabel(panel->StartStopButton()));
    EXPECT_LE(panel->GetSizer()->CalcMin().GetWidth(), panel->GetClientSize().GetWidth());

    ShowAt(panel, wxSize(1400, 200));
    EXPECT_EQ(vxtest::ShownText(panel->StatusWindow()), end);

    Post(panel, vx_DOWNL_EXITED_EVENT);
    Click(panel, vxID_PP_STARTSTOP);
    EXPECT_EQ(vxtest::ShownText(panel->StatusWindow()), "STARTING");
    EXPECT_EQ(vxtest::ToolTipOf(panel->StatusWindow()), "");
    panel->Destroy();
    vxtest::PumpEvents();
  }
}

}  // namespace

// A worker's notice stays under the item gauge, in the panel's room, through
// the later pages and categories of the run on every kind of panel; a later
// notice replaces it, and the next Start clears it.
TEST_F(PanelTest, ANoticeStaysUnderTheGaugesUntilTheNextRun) {
  const std::vector<Kind> kinds = Kinds();
  const wxString first = "2 works on 1 page could not be read; first reason: Could not get author!";
  const wxString later = "3 works on 2 pages could not be read; first reason: Could not get author!";
  const wxString pages = "Naruto, page 1: 2 works: Could not get author!\nBleach, page 2: 1 work: Rating unrecognized!";
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    vxProgressPanelBase* panel = kind.make();
    Show(panel);
    auto* line = dynamic_cast<wxStaticText*>(wxWindow::FindWindowByName("Notice Line", panel));
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->IsShownOnScreen());
    auto notice = [&](const wxString& text, const wxString& detail) {
      Post(panel, vx_DOWNL_NOTICE_EVENT, [&](vxThreadEvent& e) { e.SetStrings(text, detail); });
    };
    auto page = [&](int n) {
      Post(panel, vx_DOWNL_PSTART_EVENT, [n](vxThreadEvent& e) { e.SetInts(n, 3); });
      Post(panel, vx_DOWNL_PEND_EVENT, [](vxThreadEvent& e) { e.SetResAction(vxDown::vxra_DONE); });
    };
    Click(panel, vxID_PP_STARTSTOP);
    Post(panel, vx_DOWNL_START_EVENT);
    page(1);
    notice(first, wxString());
    EXPECT_TRUE(line->IsShownOnScreen());
    // The pointer shows the line whole, which the panel may cut.
    EXPECT_EQ(line->GetToolTipText(), first);
    EXPECT_EQ(line->GetLabelText(), first);
    EXPECT_EQ(panel->ItemGauge()->GetNote(), first);
    EXPECT_GT(line->GetSize().GetHeight(), 0);
    EXPECT_TRUE(panel->GetScreenRect().Contains(line->GetScreenRect()));
    Post(panel, vx_DOWNL_CATSTART_EVENT, [](vxThreadEvent& e) { e.SetInts(2, 2); });
    page(2);
    EXPECT_EQ(line->GetLabelText(), first);
    notice(later, pages);
    Post(panel, vx_DOWNL_END_EVENT);
    EXPECT_EQ(panel->GetStatusText(), "DONE");
    EXPECT_TRUE(line->IsShownOnScreen());
    EXPECT_EQ(line->GetLabelText(), later);
    // Each page with its reason, under the line.
    EXPECT_EQ(line->GetToolTipText(), later + "\n\n" + pages);
    EXPECT_EQ(panel->ItemGauge()->GetNoteTip(), later + "\n\n" + pages);
    Post(panel, vx_DOWNL_EXITED_EVENT);
    Click(panel, vxID_PP_STARTSTOP);
    EXPECT_FALSE(line->IsShownOnScreen());
    EXPECT_EQ(panel->ItemGauge()->GetNote(), "");
    EXPECT_EQ(line->GetToolTipText(), "");
    panel->Destroy();
  }
}
