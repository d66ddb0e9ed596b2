// The program's start: settings and data files loaded, then the main frame
// built, shown and made the top window, with the catalogue of "ffnscat.dat"
// when it held one.
#include <gtest/gtest.h>

#include <wx/menu.h>
#include <wx/weakref.h>

#include <memory>

#include "app/initend.h"
#include "app/ui/startup.h"
#include "app/ui/vorlixframe.h"
#include "core/globalsettings.h"
#include "sites/ffn/ffncatholder.h"
#include "sites/ffn/ffncatmanager.h"
#include "support/ffncatpages.h"
#include "support/guiwait.h"
#include "support/msgrecorder.h"
#include "support/recordfile.h"
#include "support/startquit.h"

namespace {

// Each test starts and quits the whole program through the fixture base; SetUp copies the HTML
// skeleton and entity data files in before any start.
class StartUp : public vxtest::StartQuitTest {
 protected:
  void SetUp() override {
    StartQuitTest::SetUp();
    ASSERT_TRUE(vxtest::CopyDataFile("htmlskel.dat"));
    ASSERT_TRUE(vxtest::CopyDataFile("html_entities.dat"));
  }
  // A test that stopped midway can leave the frame up and the catalogue manager set, so TearDown
  // destroys the frame, waits for the weak reference to clear, and writes the end state only while
  // a manager exists.
  void TearDown() override {
    if (frame) {
      frame->Destroy();
      vxtest::WaitFor([&] { return !frame; });
    }
    if (ffn_catorganizer::main_manager) WriteAtFinish();
    StartQuitTest::TearDown();
  }

  // wxWeakRef turns null once the frame is destroyed, which is what the waits poll.
  wxWeakRef<VorlixFrame> frame;
  // Records each message box shown; a clean start must show none.
  vxtest::MessageRecorder messages;
};

TEST_F(StartUp, FrameIsShownAsTopWindowWithTheCatalogueRead) {
  // Two full start and finish passes, first without and then with a written catalogue;
  // WriteAtFinish ends each pass before the next start.
  for (bool with_catalogue : {false, true}) {
    SCOPED_TRACE(with_catalogue);
    if (with_catalogue) {
      ASSERT_TRUE(vxtest::WriteRecord(*ffncattest::BuildCatalogue(), "ffnscat.dat"));
    }
    frame = StartVorlix();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(globalsettings::topwindow, frame.get());
    EXPECT_EQ(globalsettings::topwindowid, frame->GetId());
    EXPECT_EQ(globalsettings::catobtained, with_catalogue);
    EXPECT_EQ(static_cast<bool>(ffn_catorganizer::main_manager->GetHolder()), with_catalogue);
    EXPECT_EQ(messages.Count(), 0u);
    frame->Destroy();
    ASSERT_TRUE(vxtest::WaitFor([&] { return !frame; }));
    EXPECT_EQ(globalsettings::topwindow, nullptr);
    WriteAtFinish();
  }
}

}  // namespace
