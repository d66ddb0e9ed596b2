// Once Quit has begun no run starts anywhere: the tool windows and the fic
// updater tab ask the one run gate at Start and stay idle while it is shut
// (the search tabs and the update phases have their own tests).
#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/notebook.h>
#include <wx/weakref.h>

#include <functional>
#include <string>
#include <vector>

#include "app/initend.h"
#include "app/ui/vorlixframe.h"
#include "core/ui/widgets.h"
#include "fics/ui/downdialog.h"
#include "fics/ui/ficupdatetab.h"
#include "mirror/ui/updatedirdialog.h"
#include "net/rungate.h"
#include "net/ui/downloadframe.h"
#include "net/ui/progresspanels.h"
#include "sites/ao3/ui/ao3catdowndialog.h"
#include "sites/ffn/ui/ffncatdownload.h"
#include "support/guiwait.h"
#include "support/msgrecorder.h"
#include "support/recordfile.h"
#include "support/startquit.h"

namespace {

class QuitGate : public vxtest::StartQuitTest {
 protected:
  // Two data files are copied before LoadAtStart, and the frame is made in SetUp because every
  // tool here is opened from it.
  void SetUp() override {
    StartQuitTest::SetUp();
    ASSERT_TRUE(vxtest::CopyDataFile("htmlskel.dat"));
    ASSERT_TRUE(vxtest::CopyDataFile("html_entities.dat"));
    ASSERT_TRUE(LoadAtStart());
    frame = new VorlixFrame(nullptr, -1);
    frame->Show();
  }
  void TearDown() override {
    // The gate is reopened first, so a test that fails while the gate is shut does not leave it
    // shut for the next test.
    vxrungate::Reopen();
    if (frame) {
      frame->Destroy();
      vxtest::WaitFor([&] { return !frame; });
    }
    // WriteAtFinish runs after the frame is gone, before the base TearDown.
    WriteAtFinish();
    StartQuitTest::TearDown();
  }

  // The child window of the frame of type W, opened by the command.
  template <class W>
  W* OpenTool(int command) {
    // Returns the first child of type W after the command, or nullptr if the command made none.
    vxtest::SendCommand(frame, command);
    for (wxWindow* child : frame->GetChildren())
      if (auto* window = dynamic_cast<W*>(child)) return window;
    return nullptr;
  }

  vxtest::MessageRecorder messages;
  wxWeakRef<VorlixFrame> frame;
};

TEST_F(QuitGate, NoToolStartsARunWhileTheGateIsShut) {
  // Each tool set up so that its Start would run.
  const std::string source = TempPath() + "/source", target = TempPath() + "/target";
  // Both directories must exist so the directory update has a real source and target.
  ASSERT_TRUE(wxFileName::Mkdir(source) && wxFileName::Mkdir(target));
  auto* fic = OpenTool<vxDown_Dialog2>(vxID_FICDOWNLOAD);
  ASSERT_NE(fic, nullptr);
  fic->GetUrlBox()->SetValue("https://www.fanfiction.net/s/1204/1/Night-Watch");
  auto* mirror = OpenTool<vxUpdateDirectory_Dialog>(vxID_DIRUPDATE);
  ASSERT_NE(mirror, nullptr);
  mirror->GetPickPanel()->GetBox(true)->SetValue(source);
  mirror->GetPickPanel()->GetBox(false)->SetValue(target);
  auto* ffncat = OpenTool<vxFFNCatDownloadStatus>(vxID_FFNCATEGORIES);
  ASSERT_NE(ffncat, nullptr);
  auto* ao3cat = OpenTool<vxAO3Cat_DownDialog>(vxID_AO3CATEGORIES);
  ASSERT_NE(ao3cat, nullptr);
  vxtest::SendCommand(frame, vxID_UPDATEFICS);
  wxNotebook* book = frame->GetNotebook();
  ASSERT_EQ(book->GetPageCount(), 1u);
  auto* updater = dynamic_cast<vxFic_UpdateDisplay*>(book->GetPage(0));
  ASSERT_NE(updater, nullptr);
  // SetPath must succeed so the updater tab has a directory to work on.
  ASSERT_TRUE(updater->GetDirPicker()->SetPath(target));

  // Each tool has a name for the trace, its progress panel, and a check of whether a run is
  // active.
  const struct {
    const char* what;
    vxProgressPanelBase* panel;
    std::function<bool()> running;
  } tools[] = {
      {"fic download", fic->GetProgressPanel(), [&] { return fic->RunActive(); }},
      {"directory update", mirror->GetProgressPanel(), [&] { return mirror->RunActive(); }},
      {"FFN catalogue", ffncat->GetPanel(), [&] { return ffncat->RunActive(); }},
      {"AO3 catalogue", ao3cat->GetPanel(), [&] { return ao3cat->RunActive(); }},
      {"fic update", updater->GetProgressPanel(), [&] { return updater->RunActive(); }},
  };
  // The gate is shut only after every tool is ready, so the sole thing that stops each Start is
  // the gate.
  vxrungate::CloseForQuit();
  for (const auto& tool : tools) {
    SCOPED_TRACE(tool.what);
    vxtest::SendCommand(tool.panel->StartStopButton(), vxID_PP_STARTSTOP, wxEVT_BUTTON);
    EXPECT_FALSE(tool.running());
    // The run stays not started, and the Start/Stop button is left enabled.
    EXPECT_EQ(tool.panel->GetStatus(), vxp_NOTSTARTED);
    EXPECT_TRUE(tool.panel->StartStopButton()->IsEnabled());
  }
  // A refused Start shows no message box.
  EXPECT_EQ(messages.Count(), 0u);
}

}  // namespace
