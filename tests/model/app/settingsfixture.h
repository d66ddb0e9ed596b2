/*
 * Gives settings tests a fixture that makes the temporary directory HOME, creates Documents in it
 * and pins the download counter's day. Its helpers build settings-file text and check the
 * defaults. DefaultFile and ExpectDefaults describe the same default state, one as file bytes and
 * one as globals.
 */
#pragma once
// Settings tests run in a temporary working directory that is also HOME,
// with Documents/ in it, and with the download counter's "today" fixed at
// 20 May 2026.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdlib.h>
#include <string>
#include <vector>

#include "core/globalsettings.h"
#include "support/tempdir.h"

namespace vxtest {

inline wxDateTime Day(int d, wxDateTime::Month m, int y) {
  // The cast matches the day type that wxDateTime's constructor takes.
  return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(d), m, y);
}

class SettingsTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    const char* home = getenv("HOME");
    old_home_ = home ? home : "";
    // With HOME here, the default directories resolve to documents_, which DefaultFile repeats
    // eight times.
    setenv("HOME", TempPath().c_str(), 1);
    documents_ = TempPath() + "/Documents";
    std::filesystem::create_directories(documents_);
    globalsettings::SetCounterToday(Day(20, wxDateTime::May, 2026));
  }
  void TearDown() override {
    // Undoes the pinned day and drops any directory list start-up built, so no state reaches the
    // next test.
    globalsettings::SetCounterToday(wxInvalidDateTime);
    globalsettings::globaldirs.reset();
    setenv("HOME", old_home_.c_str(), 1);
    TempDirTest::TearDown();
  }

  // Eight existing directories for lines 4 to 11.
  std::vector<std::string> MakeDirs() {
    std::vector<std::string> dirs;
    for (int i = 0; i < 8; ++i) {
      dirs.push_back(TempPath() + "/dir" + std::to_string(i));
      std::filesystem::create_directories(dirs.back());
    }
    return dirs;
  }

  static std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    // Each line, the last included, ends in a newline, as in DefaultFile.
    for (const std::string& line : lines) text += line + "\n";
    return text;
  }

  // The settings file as written for the defaults of 20 May 2026.
  std::string DefaultFile() const {
    std::string text = "350;true\n2000;1;2200;197100;210000\n0;20\n";
    for (int i = 0; i < 8; ++i) text += documents_ + "\n";
    return text;
  }

  void ExpectDefaults() {
    namespace gs = globalsettings;
    EXPECT_EQ(gs::ficsize_hint, 350u);
    EXPECT_TRUE(gs::dologging);
    EXPECT_TRUE(gs::logchange);
    const unsigned limits[5] = {2000, 1, 2200, 197100, 210000};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(gs::fimlimits[i], limits[i]) << i;
    EXPECT_EQ(gs::totaldown, 0u);
    EXPECT_EQ(gs::reset_day, 20u);
    // Both follow from the pinned day: reset_day is its day of month, and month_later is one month
    // on.
    EXPECT_EQ(gs::month_later, Day(20, wxDateTime::Jun, 2026));
    ASSERT_NE(gs::globaldirs, nullptr);
    ASSERT_EQ(gs::globaldirs->GetCount(), 8u);
    for (const wxString& dir : *gs::globaldirs) EXPECT_EQ(dir.utf8_string(), documents_);
  }

  std::string old_home_;
  std::string documents_;
};

}  // namespace vxtest
