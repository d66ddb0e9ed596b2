/*
 * Runs a real worker thread against a loopback server through an FFN-style progress panel and
 * checks each run from start to finish. PageWalk walks two categories of numbered pages and learns
 * each category's page count from the page text. The fixture's button handler builds download
 * parameters from the panel's pauser, run target and id, then starts a PageWalk on each Start
 * click that reaches the frame. Done reports and failure reports from the panel go into `reports`,
 * and `exits` counts the worker exit notices the panel receives. The tests cover a full run
 * followed by a restart, Pause, Resume and Stop After through the buttons, a panel destroyed
 * mid-run, and a relay whose thread never ran.
 */
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/weakref.h>

#include <memory>
#include <string>

#include "net/pauser.h"
#include "net/runrelay.h"
#include "net/threads.h"
#include "net/ui/progresspanels.h"
#include "support/guiwait.h"
#include "support/loopback_server.h"

namespace {

// A download over two categories of numbered pages; each page says how many
// pages its category has ("pages=N").
class PageWalk : public vxMultiDownloadThread {
 public:
  explicit PageWalk(const std::string& base) : base_(base) {}
  ExitCode Entry() override {
    threadname = "PageWalk";
    SendStart();
    SendLabels("Page", "Fetching");
    SendCatLabels("Category", "Walking");
    cattotal = 2;
    SendCatCount();
    const char* names[] = {"Romance", "Humor"};
    for (int i = 0; i < cattotal; ++i) {
      const bool ok = RunCategoryPages(names[i], i + 1, cattotal);
      PostCatSend(ok, false);
      if (!ok) return nullptr;
      // Between categories a stop ends the walk with its halt, as the walks do.
      if (i + 1 < cattotal && StopsBetween()) {
        SendHalt();
        return nullptr;
      }
    }
    SendEnd();
    return nullptr;
  }
  // Announces each page before it is fetched; the unsigned page index and count are cast to int
  // for the event.
  void PreFetch1() override { SendNewItem(static_cast<int>(pageindex), static_cast<int>(pagecount), catname); }
  void PreFetch2() override {}
  void SetUrl() override {
    // Builds base/category/page, e.g. base + "/Romance/2" for page 2 of Romance, which matches the
    // paths served in SetUp.
    currenturl = wxString::FromUTF8(base_) + "/" + catname + "/" + wxString::Format("%lu", pageindex);
  }
  bool ProcessPage() override {
    const int at = pagetext->Find("pages=");
    unsigned long n = 0;
    // The offset 6 skips "pages=" and only one character is read, so "pages=2" gives 2; a missing
    // marker or a non-digit fails the page.
    if (at == wxNOT_FOUND || !pagetext->Mid(at + 6, 1).ToULong(&n)) return false;
    found = n;
    return true;
  }
  unsigned long NewPagecount() const override { return found; }
  void PostPageAction() override {}

 private:
  std::string base_;
  // Returned by NewPagecount; it keeps the last count parsed, starting at 1.
  unsigned long found = 1;
};

class PanelRun : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = new wxFrame(nullptr, wxID_ANY, "Run");
    panel = new vxProgressPanelFFNStyle(frame, 0, "FFN Progress Panel");
    // The tab's part: start the run when the Start click reaches it.
    frame->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
      // Other button ids are ignored; only Start clicks the panel passes up arrive here.
      if (e.GetId() != vxID_PP_STARTSTOP) return;
      // The thread gets a raw pointer, so the fixture owns the parameters and replaces them on
      // each start.
      params.reset(new vxDownloadParams());
      params->pauser = panel->GetPauser();
      params->target = panel->RunTarget();
      params->targetid = panel->GetId();
      auto* thread = new PageWalk(server.BaseUrl());
      thread->SetParams(params.get());
      // If the thread cannot start, CancelStart returns the panel from STARTING to NOT STARTED.
      if (thread->Run() != wxTHREAD_NO_ERROR) panel->CancelStart();
    });
    frame->Bind(vx_PP_SRCHDONE_EVENT, [this](wxCommandEvent& e) { reports.push_back(e.GetInt()); });
    // Failures are stored as 10 plus the int, so a failure with 0 (10) differs from a done with 0.
    frame->Bind(vx_PP_SRCHFAIL_EVENT, [this](wxCommandEvent& e) { reports.push_back(10 + e.GetInt()); });
    panel->Bind(vx_DOWNL_EXITED_EVENT, [this](vxThreadEvent& e) {
      ++exits;
      // Skip lets the panel's own exit handling run after the count.
      e.Skip();
    });
    frame->Show();
    // Romance has two pages and Humor one, so a full run requests three pages.
    server.ServeBody("/Romance/1", "<p>pages=2</p>");
    server.ServeBody("/Romance/2", "<p>pages=2</p>");
    server.ServeBody("/Humor/1", "<p>pages=1</p>");
  }
  void TearDown() override {
    // Waits until a worker has exited, the panel is gone or the panel is idle, so the frame is not
    // destroyed during a run.
    vxtest::WaitFor([&] { return exits > 0 || !panel || !panel->InProgress(); });
    frame->Destroy();
    vxtest::PumpEvents();
  }

  vxtest::LoopbackServer server;
  wxFrame* frame = nullptr;
  // A weak reference that becomes null when the panel is destroyed; the third test waits on this.
  wxWeakRef<vxProgressPanelFFNStyle> panel;
  std::unique_ptr<vxDownloadParams> params;
  std::vector<int> reports;
  int exits = 0;
};

TEST_F(PanelRun, ARunEndsDoneAndTheNextStartReusesThePanel) {
  vxtest::SendCommand(panel, vxID_PP_STARTSTOP, wxEVT_BUTTON);
  ASSERT_TRUE(vxtest::WaitFor([&] { return exits == 1; }));
  EXPECT_FALSE(panel->WorkersRunning());
  EXPECT_EQ(panel->GetStatusText(), "DONE");
  EXPECT_EQ(panel->CategoryGauge()->GetLine(), "Finished Category 2 of 2 : Humor.");
  EXPECT_EQ(panel->ItemGauge()->GetLine(), "Done with Page 1 of 1 : Humor.");
  // A single done report with 0; a run ended by Stop After reports 1 instead.
  EXPECT_EQ(reports, std::vector<int>{0});
  EXPECT_FALSE(panel->StopAfterButton()->IsEnabled());

  vxtest::SendCommand(panel, vxID_PP_STARTSTOP, wxEVT_BUTTON);
  ASSERT_TRUE(vxtest::WaitFor([&] { return exits == 2; }));
  EXPECT_EQ(reports, (std::vector<int>{0, 0}));
}

TEST_F(PanelRun, PauseResumeAndStopAfterThroughTheButtons) {
  // The first page is held until the Pause click has landed while it is fetched.
  server.Script("/Romance/1", vxtest::LoopbackResponse::Held("<p>pages=2</p>"));
  vxtest::SendCommand(panel, vxID_PP_STARTSTOP, wxEVT_BUTTON);
  ASSERT_TRUE(vxtest::WaitFor([&] { return panel->GetStatus() == vxp_WORKING; }));
  vxtest::SendCommand(panel, vxID_PP_PAUSE, wxEVT_BUTTON);
  EXPECT_EQ(panel->GetStatusText(), "PAUSING");
  server.Release();
  ASSERT_TRUE(vxtest::WaitFor([&] { return panel->GetStatusText() == "PAUSED"; }));
  // The pause took effect after the first page, so page 2 was not yet requested.
  EXPECT_EQ(server.RequestCount("/Romance/2"), 0u);
  // Stop After is set while paused; after Resume, the walk finishes Romance/2 and then halts
  // between categories, so Humor/1 is never fetched.
  vxtest::SendCommand(panel, vxID_PP_STOPAFTER, wxEVT_BUTTON);
  vxtest::SendCommand(panel, vxID_PP_PAUSE, wxEVT_BUTTON);  // Resume
  ASSERT_TRUE(vxtest::WaitFor([&] { return exits == 1; }));
  EXPECT_EQ(panel->GetStatusText(), "HALTED");
  EXPECT_EQ(server.RequestCount("/Romance/2"), 1u);
  EXPECT_EQ(server.RequestCount("/Humor/1"), 0u);
  EXPECT_EQ(reports, std::vector<int>{1});  // ended by Stop After: finished
}

TEST_F(PanelRun, APanelGoneDuringARunStopsItAndKeepsWhatTheRunHoldsUntilItsExit) {
  server.Script("/Romance/1", vxtest::LoopbackResponse::Held("<p>pages=2</p>"));
  vxtest::SendCommand(panel, vxID_PP_STARTSTOP, wxEVT_BUTTON);
  ASSERT_TRUE(vxtest::WaitFor([&] { return panel->GetStatus() == vxp_WORKING; }));
  // Paused: the worker waits in the gate the panel made.
  vxtest::SendCommand(panel, vxID_PP_PAUSE, wxEVT_BUTTON);
  server.Release();
  ASSERT_TRUE(vxtest::WaitFor([&] { return panel->GetStatusText() == "PAUSED"; }));
  auto* relay = dynamic_cast<vxRunRelay*>(panel->RunTarget());
  ASSERT_NE(relay, nullptr);
  ASSERT_TRUE(relay->Held());
  auto probe = std::make_shared<int>(0);
  std::weak_ptr<int> watch = probe;
  // Keep ties the probe's lifetime to the relay; `watch` expiring shows that the relay released
  // what it kept.
  relay->Keep(std::move(probe));

  panel->Destroy();
  ASSERT_TRUE(vxtest::WaitFor([&] { return !panel; }));
  // The run stops, its exit notice frees what was kept, and the relay goes.
  ASSERT_TRUE(vxtest::WaitFor([&] { return watch.expired(); }));
  EXPECT_EQ(server.RequestCount("/Romance/2"), 0u);
  EXPECT_TRUE(reports.empty());
}

TEST(RunRelay, AThreadThatNeverRanLetsGoAndADetachedRelayWithoutWorkersGoesAtOnce) {
  auto* sink = new wxEvtHandler;
  vxRunRelayPtr relay(new vxRunRelay(sink));
  {
    auto* thread = new PageWalk("http://127.0.0.1:1");
    thread->SetTarget(relay.get());
    EXPECT_TRUE(relay->Held());
    // No exit notice will come, so deleting the thread must itself drop the relay's hold, as the
    // next check shows.
    delete thread;  // never ran: no exit notice will come
  }
  EXPECT_FALSE(relay->Held());
  auto probe = std::make_shared<int>(0);
  std::weak_ptr<int> watch = probe;
  relay->Keep(std::move(probe));
  // With no workers held, the relay goes as soon as the last pointer is released, which frees the
  // probe.
  relay.reset();
  ASSERT_TRUE(vxtest::WaitFor([&] { return watch.expired(); }));
  delete sink;
}

}  // namespace
