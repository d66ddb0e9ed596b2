// Start-up reads the global filter groups and Quit writes them back.
#include <gtest/gtest.h>

#include "app/initend.h"
#include "basefilter_testfilter.h"
#include "filters/filtermap.h"
#include "filters/makefilter.h"
#include "filters/mapoffiltermaps.h"
#include "support/msgrecorder.h"
#include "support/startquit.h"

namespace {

// Fixture for start-up and quit; testType lives as long as each test.
class StartAndQuit : public vxtest::StartQuitTest {
 protected:
  void SetUp() override {
    // The base SetUp runs first, so the skeleton file is copied after the base setup has run.
    vxtest::StartQuitTest::SetUp();
    // The skeleton file a new user gets, so start-up has nothing to report.
    ASSERT_TRUE(vxtest::CopyDataFile("htmlskel.dat"));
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
    groups.Maps()["Kept"].reset(group);
    ASSERT_TRUE(groups.WriteToFile("gfilt.dat"));
  }
  vxtest::MessageRecorder messages;
  // LoadAtStart fills global_filters from gfilt.dat and sets fclist[0].
  ASSERT_TRUE(LoadAtStart());
  ASSERT_NE(filterglobals::global_filters, nullptr);
  ASSERT_NE(filterglobals::fclist[0], nullptr);
  EXPECT_TRUE(filterglobals::global_filters->NameExists("Kept"));
  // A group added to the global map after start-up must appear in the file WriteAtFinish writes,
  // which then clears global_filters and fclist[0].
  auto* added = new vxFilterMap();
  added->SetName("Added");
  filterglobals::global_filters->Maps()["Added"].reset(added);

  ASSERT_TRUE(WriteAtFinish());
  EXPECT_EQ(filterglobals::global_filters, nullptr);
  EXPECT_EQ(filterglobals::fclist[0], nullptr);
  const std::string text = vxtest::ReadFileBytes("gfilt.dat");
  EXPECT_NE(text.find("\nAdded;\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nKept;\n"), std::string::npos) << text;
  EXPECT_EQ(messages.Count(), 0u);
}

}  // namespace
