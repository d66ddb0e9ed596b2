// The main frame with search tabs whose runs are going on: Close current
// tab and Quit wait for the run's end and close the right tab.
#include <gtest/gtest.h>

#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/weakref.h>

#include <memory>
#include <string>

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

  LoopbackServer server;
  QuickFetchTimings timings;
  MessageRecorder rec{wxOK};
  wxWeakRef<VorlixFrame> frame;
};

TEST_F(FrameRunTest, CloseDuringARunClosesThatTabAfterItsRunEnded) {
  server.Script("/slow/1.html", LoopbackResponse::Delayed(500, Page()));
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
  PumpEvents();
  // Still there while its run stops; the user moves to the other tab.
  EXPECT_TRUE(slow);
  frame->GetNotebook()->SetSelection(1);
  PumpEvents();
  ASSERT_TRUE(WaitFor([&] { return !slow; }));
  ASSERT_EQ(frame->GetNotebook()->GetPageCount(), 1u);
  EXPECT_EQ(frame->GetNotebook()->GetPage(0), other);
  EXPECT_EQ(frame->Tracker().GetCount(), 1u);
}

TEST_F(FrameRunTest, QuitDuringARunWaitsForItAndSaves) {
  server.Script("/slow/1.html", LoopbackResponse::Delayed(500, Page()));
  frame = new VorlixFrame(nullptr, -1);
  frame->Show();
  TestTab* tab = AddTab("slow", "Slow");
  Start(tab);
  ASSERT_TRUE(tab->RunActive());
  wxQueueEvent(frame, new wxCommandEvent(wxEVT_MENU, wxID_EXIT));
  ASSERT_TRUE(WaitFor([&] { return !frame; }));
  EXPECT_TRUE(FileExists("globalvals.dat"));
}

}  // namespace
}  // namespace vxtest
