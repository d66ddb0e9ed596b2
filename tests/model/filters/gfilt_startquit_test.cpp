// Start-up reads the global filter groups and Quit writes them back.
#include <gtest/gtest.h>

#include "app/globalsettings.h"
#include "app/initend.h"
#include "basefilter_testfilter.h"
#include "core/filtermap.h"
#include "filters/makefilter.h"
#include "filters/mapoffiltermaps.h"
#include "support/msgrecorder.h"
#include "support/tempdir.h"

namespace {

class StartAndQuit : public vxtest::TempDirTest {
 protected:
  void SetUp() override {
    vxtest::TempDirTest::SetUp();
    // Settings with step logging off, so start-up leaves the log alone.
    std::string settings = "350;false\n2000;1;2200;197100;210000\n0;1\n";
    for (int i = 0; i < 8; ++i) settings += TempPath() + "\n";
    ASSERT_TRUE(vxtest::WriteFileBytes("globalvals.dat", settings));
    // The skeleton file a new user gets, so start-up has nothing to report.
    ASSERT_TRUE(vxtest::WriteFileBytes("htmlskel.dat",
                                       vxtest::ReadFileBytes(vxtest::DataPath("htmlskel.dat"))));
  }
  void TearDown() override {
    globalsettings::dologging = globalsettings::logchange = true;
    vxtest::TempDirTest::TearDown();
  }
  vxtest::WordFilterType testType;
};

TEST_F(StartAndQuit, GroupsAreLoadedAtStartAndSavedAtQuit) {
  {
    vxMapOfFiltermaps groups;
    auto* group = new vxFilterMap();
    group->SetName("Kept");
    size_t pos = 0;
    group->AddFilter(vxtest::NewWordFilter("f"), pos);
    groups.Maps()["Kept"] = group;
    ASSERT_TRUE(groups.WriteToFile("gfilt.dat"));
  }
  vxtest::MessageRecorder messages;
  ASSERT_TRUE(LoadAtStart());
  ASSERT_NE(filterglobals::global_filters, nullptr);
  ASSERT_NE(filterglobals::fclist[0], nullptr);
  EXPECT_TRUE(filterglobals::global_filters->NameExists("Kept"));
  auto* added = new vxFilterMap();
  added->SetName("Added");
  filterglobals::global_filters->Maps()["Added"] = added;

  ASSERT_TRUE(WriteAtFinish());
  EXPECT_EQ(filterglobals::global_filters, nullptr);
  EXPECT_EQ(filterglobals::fclist[0], nullptr);
  const std::string text = vxtest::ReadFileBytes("gfilt.dat");
  EXPECT_NE(text.find("\nAdded;\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nKept;\n"), std::string::npos) << text;
  EXPECT_EQ(messages.Count(), 0u);
}

}  // namespace
