/*
 * Runs the start-up load and quit-time save of global settings in a temporary home, once with no
 * settings file and once with a hand-written one. LoadAtStart comes first and may open a
 * trace0.txt log when logging is on. WriteAtFinish writes the file back and frees global state.
 */
#include <gtest/gtest.h>

#include <wx/log.h>

#include <string>
#include <vector>

#include "app/initend.h"
#include "core/globalsettings.h"
#include "core/tracelog.h"
#include "sites/fim/fimdescstore.h"
#include "settingsfixture.h"
#include "support/tempdir.h"

namespace gs = globalsettings;

namespace {

// Start-up may make trace0.txt the log target; each test gets the previous
// target back.
class StartAndFinish : public vxtest::SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    saved_target_ = wxLog::SetActiveTarget(nullptr);
  }
  void TearDown() override {
    // Deletes start-up's log target, if any, as the saved one returns; logtarget0 pointed at it,
    // and the second test turns dologging off.
    delete wxLog::SetActiveTarget(saved_target_);
    logtarget0 = nullptr;
    gs::dologging = true;
    SettingsTest::TearDown();
  }
  wxLog* saved_target_ = nullptr;
};

TEST_F(StartAndFinish, FirstStartUsesDefaultsLogsAndQuitWritesThem) {
  EXPECT_TRUE(LoadAtStart());
  ExpectDefaults();
  EXPECT_TRUE(vxtest::FileExists("trace0.txt"));
  FIMDescStoreMake()->Set(1, "short");
  EXPECT_TRUE(WriteAtFinish());
  EXPECT_EQ(gs::globaldirs, nullptr);
  // Quit frees the store of FIM short descriptions.
  EXPECT_EQ(FIMDescStoreGet(), nullptr);
  EXPECT_EQ(vxtest::ReadFileBytes("globalvals.dat"), DefaultFile());
}

TEST_F(StartAndFinish, StoredSettingsSurviveARunWithoutLogging) {
  // Line one gives ficsize_hint and logging off, and line three gives the download total and the
  // reset day.
  std::vector<std::string> lines = {"400;false", "1;2;3;4;5", "123456;20"};
  for (const std::string& dir : MakeDirs()) lines.push_back(dir);
  const std::string text = Join(lines);
  ASSERT_TRUE(vxtest::WriteFileBytes("globalvals.dat", text));
  gs::totaldown = 99;  // left from nothing: start-up counts from the file

  EXPECT_TRUE(LoadAtStart());
  EXPECT_FALSE(gs::dologging);
  EXPECT_EQ(gs::ficsize_hint, 400u);
  EXPECT_EQ(gs::totaldown, 123456u);
  EXPECT_FALSE(vxtest::FileExists("trace0.txt"));
  EXPECT_TRUE(WriteAtFinish());
  EXPECT_EQ(vxtest::ReadFileBytes("globalvals.dat"), text);
}

}  // namespace
