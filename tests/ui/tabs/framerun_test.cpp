// The main frame with search tabs whose runs are going on: Close current
// tab and Quit wait for the run's end and close the right tab; once Quit
// has begun no run starts, and a close that cannot be refused still waits
// a while.
#include <gtest/gtest.h>

#include <wx/eventfilter.h>
#include <wx/filefn.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/weakref.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "app/ui/vorlixframe.h"
#include "core/globalsettings.h"
#include "filters/categories.h"
#include "net/ui/progresspanels.h"
#include "support/guiwait.h"
#include "support/loopback_server.h"
#include "support/msgrecorder.h"
#include "support/quicktimings.h"
#include "support/tempdir.h"
#include "testsitetab.h"

namespace gs = globalsettings;

namespace vxtest {
namespace {

std::string Page() {
  return "<div id=\"pager\" data-pages=\"1\"></div><ol id=\"stories\"><li class=\"story\" "
         "data-id=\"1\"><a href=\"/s/1\">T1</a><p class=\"d\">love</p></li></ol>";
}

class FrameRunTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    gs::LoadAllSettings();
    engtest::Search::base_url = server.BaseUrl();
  }
  void TearDown() override {
    if (frame) {
      frame->Destroy();
      WaitFor([&] { return !frame; });
    }
    gs::globaldirs.reset();
    engtest::Search::page_work_ms = 0;
    TempDirTest::TearDown();
  }
  TestTab* AddTab(const std::string& source, const wxString& title) {
    auto search = std::make_unique<engtest::Search>();
    search->MakeEmpty();
    search->SetName("Engine");
    search->sources.Add(source);
    search->GetCategories()->SetUseDefault(true);
    search->GetCategories()->AddNewCategory("Love")->FromString("love");
    auto* tab = new TestTab(frame->GetNotebook(), std::move(search));
    EXPECT_TRUE(frame->PageLoad(tab, vxt_GOOGLE, title));
    return tab;
  }
  void Start(TestTab* tab) {
    vxProgressPanelBase* panel = tab->GetResultArea()->GetProgressPanel();
    SendCommand(panel->StartStopButton(), vxID_PP_STARTSTOP, wxEVT_BUTTON);
  }
  // Quit while a run waits `delay_ms` for its page: the frame goes once the
  // run has ended, and the data is saved.
  void QuitDuringARunAnsweredAfter(int delay_ms) {
    server.Script("/slow/1.html", LoopbackResponse::Delayed(delay_ms, Page()));
    frame = new VorlixFrame(nullptr, -1);
    frame->Show();
    TestTab* tab = AddTab("slow", "Slow");
    Start(tab);
    ASSERT_TRUE(tab->RunActive());
    wxQueueEvent(frame, new wxCommandEvent(wxEVT_MENU, wxID_EXIT));
    ASSERT_TRUE(WaitFor([&] { return !frame; }));
    EXPECT_TRUE(FileExists("globalvals.dat"));
  }

  LoopbackServer server;
  QuickFetchTimings timings;
  MessageRecorder rec{wxOK};
  wxWeakRef<VorlixFrame> frame;
};

// The close stops the run, which ends its held fetch at once: the tab can
// only go once the frame hears of that end, which it handles on this
// thread. So the tab is seen still there, and the user moves to the other
// tab, before any event is handled, however loaded the machine.
TEST_F(FrameRunTest, CloseDuringARunClosesThatTabAfterItsRunEnded) {
  vxDown::timings.transfer_ms = 30000;
  server.Script("/slow/1.html", LoopbackResponse::Held(Page()));
  server.ServeBody("/fast/1.html", Page());
  frame = new VorlixFrame(nullptr, -1);
  frame->Show();
  wxWeakRef<TestTab> slow = AddTab("slow", "Slow");
  TestTab* other = AddTab("fast", "Other");
  frame->GetNotebook()->SetSelection(0);
  PumpEvents();
  Start(slow);
  ASSERT_TRUE(slow->RunActive());
  PumpEvents();  // the started report
  EXPECT_FALSE(frame->GetMenuBar()->IsEnabled(vxID_SAVESEARCHAS));
  SendCommand(frame, vxID_CLOSETAB);
  // Still there while its run stops; the user moves to the other tab.
  ASSERT_TRUE(slow);
  EXPECT_TRUE(slow->RunActive());
  ASSERT_EQ(frame->GetNotebook()->GetPageCount(), 2u);
  frame->GetNotebook()->SetSelection(1);
  PumpEvents();
  server.Release();
  ASSERT_TRUE(WaitFor([&] { return !slow; }));
  ASSERT_EQ(frame->GetNotebook()->GetPageCount(), 1u);
  EXPECT_EQ(frame->GetNotebook()->GetPage(0), other);
  EXPECT_EQ(frame->Tracker().GetCount(), 1u);
}

TEST_F(FrameRunTest, QuitDuringARunWaitsForItAndSaves) { QuitDuringARunAnsweredAfter(500); }

// Calls `act` once, as the quit notice shows: Quit has begun, and the runs
// it waits for are still going, however soon they end after that.
class AtQuitNotice : public wxEventFilter {
 public:
  explicit AtQuitNotice(std::function<void()> act) : act_(std::move(act)) { wxEvtHandler::AddFilter(this); }
  ~AtQuitNotice() override { wxEvtHandler::RemoveFilter(this); }
  AtQuitNotice(const AtQuitNotice&) = delete;
  AtQuitNotice& operator=(const AtQuitNotice&) = delete;

  int FilterEvent(wxEvent& event) override {
    const auto* window = dynamic_cast<const wxWindow*>(event.GetEventObject());
    if (act_ && event.GetEventType() == wxEVT_SHOW && window && window->GetName() == "TextStatusDialog") {
      const std::function<void()> act = std::move(act_);
      act_ = nullptr;
      act();
    }
    return Event_Skip;
  }

 private:
  std::function<void()> act_;
};

// Once Quit has begun no run starts: a Start in another tab while Quit
// waits for the slow run, by its button or straight to the tab, starts
// nothing, and the frame goes without an assertion once the slow run ended.
TEST_F(FrameRunTest, NoNewRunStartsWhileQuitWaits) {
  vxDown::timings.transfer_ms = 30000;
  server.Script("/slow/1.html", LoopbackResponse::Held(Page()));
  server.ServeBody("/fast/1.html", Page());
  frame = new VorlixFrame(nullptr, -1);
  frame->Show();
  TestTab* slow = AddTab("slow", "Slow");
  TestTab* other = AddTab("fast", "Other");
  Start(slow);
  ASSERT_TRUE(slow->RunActive());
  bool tried = false;
  AtQuitNotice notice([&] {
    tried = true;
    EXPECT_TRUE(slow->RunActive());
    Start(other);
    EXPECT_FALSE(other->RunActive());
    SendCommand(other, vxID_PP_STARTSTOP, wxEVT_BUTTON);
    EXPECT_FALSE(other->RunActive());
    EXPECT_EQ(other->GetResultArea()->GetProgressPanel()->GetStatus(), vxp_NOTSTARTED);
    server.Release();
  });
  wxQueueEvent(frame, new wxCommandEvent(wxEVT_MENU, wxID_EXIT));
  ASSERT_TRUE(WaitFor([&] { return !frame; }));
  EXPECT_TRUE(tried);
  EXPECT_EQ(server.RequestCount("/fast/1.html"), 0u);
  EXPECT_TRUE(FileExists("globalvals.dat"));
}

// A run that ends while Quit lets its notice paint: Quit finishes after its
// first step, not inside it.
TEST_F(FrameRunTest, ARunEndingAsQuitBeginsLetsQuitEndCleanly) { QuitDuringARunAnsweredAfter(150); }

// The close that cannot be refused (the session ends) waits a while for
// the runs it stopped; runs still live after that keep what they use: the
// data is saved, nothing is freed, and the program ends at once.
TEST_F(FrameRunTest, ACloseThatCannotBeRefusedWaitsForTheRunsAWhile) {
  server.Script("/slow/1.html", LoopbackResponse::Delayed(800, Page()));
  frame = new VorlixFrame(nullptr, -1);
  frame->Show();
  TestTab* tab = AddTab("slow", "Slow");
  Start(tab);
  ASSERT_TRUE(tab->RunActive());
  frame->Close(true);
  ASSERT_TRUE(WaitFor([&] { return !frame; }));
  EXPECT_TRUE(FileExists("globalvals.dat"));
  EXPECT_EQ(gs::globaldirs, nullptr);
  gs::LoadAllSettings();

  // A run busy past the wait where no Stop reaches it (a fetch ends at once
  // on Stop).
  engtest::Search::page_work_ms = VorlixFrame::kForcedCloseWaitMs + 2000;
  server.ServeBody("/slow/1.html", Page());
  ASSERT_TRUE(wxRemoveFile("globalvals.dat"));
  bool ended = false;
  VorlixFrame::ProcessEnder previous = VorlixFrame::SetProcessEnder([&] { ended = true; });
  frame = new VorlixFrame(nullptr, -1);
  frame->Show();
  tab = AddTab("slow", "Slow");
  Start(tab);
  ASSERT_TRUE(tab->RunActive());
  frame->Close(true);
  VorlixFrame::SetProcessEnder(previous);
  EXPECT_TRUE(ended);
  EXPECT_TRUE(FileExists("globalvals.dat"));
  EXPECT_NE(gs::globaldirs, nullptr);
  ASSERT_TRUE(frame);
  EXPECT_TRUE(tab->RunActive());
  ASSERT_TRUE(WaitFor([&] { return !tab->RunActive(); }));
}

}  // namespace
}  // namespace vxtest
