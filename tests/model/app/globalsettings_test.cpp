/*
 * Checks the global settings kept in globalvals.dat: three value lines followed by eight directory
 * lines. Loading falls back to defaults without a message when the file is missing or malformed.
 * It also repairs missing directories and zeroes a download total written before the current
 * counting period. Saving writes the same text back and reports a failed write. The SettingsTest
 * fixture supplies ExpectDefaults, MakeDirs, Join, TempPath and documents_, and SetCounterToday
 * fixes the day the counter logic treats as today, with an invalid date returning it to the real
 * clock.
 */
#include <gtest/gtest.h>

#include <wx/filename.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/globalsettings.h"
#include "core/utils.h"
#include "settingsfixture.h"
#include "support/msgrecorder.h"
#include "support/tempdir.h"

namespace gs = globalsettings;
namespace fs = std::filesystem;
using vxtest::Day;
using vxtest::SettingsTest;

namespace {

TEST_F(SettingsTest, MissingFileGivesDefaults) {
  // Values changed beforehand must be put back by the failed load, which returns false when the
  // file is absent.
  gs::ficsize_hint = 7;
  gs::totaldown = 99;
  EXPECT_FALSE(gs::LoadAllSettings());
  ExpectDefaults();
}

TEST_F(SettingsTest, MalformedFilesGiveDefaultsSilently) {
  std::vector<std::string> dirs = MakeDirs();
  auto file = [&](const std::string& l1, const std::string& l2, const std::string& l3) {
    std::vector<std::string> lines = {l1, l2, l3};
    lines.insert(lines.end(), dirs.begin(), dirs.end());
    return lines;
  };
  // These are valid lines with one directory too few and one too many, since the file must have
  // exactly 3 + 8 = 11 lines.
  std::vector<std::string> ten = file("350;true", "2000;1;2200;197100;210000", "5;3");
  ten.pop_back();
  std::vector<std::string> twelve = file("350;true", "2000;1;2200;197100;210000", "5;3");
  twelve.push_back(dirs[0]);
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty file", ""},
      {"10 lines", Join(ten)},
      {"12 lines", Join(twelve)},
      {"file-size guide 0", Join(file("0;true", "2000;1;2200;197100;210000", "5;3"))},
      {"bool not true/false", Join(file("350;True", "2000;1;2200;197100;210000", "5;3"))},
      {"line 1 with 3 fields", Join(file("350;true;1", "2000;1;2200;197100;210000", "5;3"))},
      {"line 2 with 4 fields", Join(file("350;false", "2000;1;2200;197100", "5;3"))},
      {"line 2 not a number", Join(file("350;false", "2000;1;22x;197100;210000", "5;3"))},
      {"negative limit", Join(file("350;false", "2000;-1;2200;197100;210000", "5;3"))},
      {"line 3 one field", Join(file("350;false", "2000;1;2200;197100;210000", "5"))},
      {"total not a number", Join(file("350;false", "2000;1;2200;197100;210000", "1.5K;3"))},
      {"file-size guide past 32 bits",
       Join(file("4294967296;true", "2000;1;2200;197100;210000", "5;3"))},
      {"total past 64 bits",
       Join(file("350;true", "2000;1;2200;197100;210000", "18446744073709551616;3"))},
      {"reset day 0", Join(file("350;false", "2000;1;2200;197100;210000", "5;0"))},
      {"reset day 32", Join(file("350;false", "2000;1;2200;197100;210000", "5;32"))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    vxtest::MessageRecorder messages;
    ASSERT_TRUE(vxtest::WriteFileBytes("globalvals.dat", c.text));
    // Every case must leave the defaults in place, show no message, and create no .bak file.
    EXPECT_FALSE(gs::LoadAllSettings());
    ExpectDefaults();
    EXPECT_EQ(messages.Count(), 0u);
    // Malformed settings are simply replaced at the next save: no .bak.
    EXPECT_FALSE(vxtest::FileExists("globalvals.dat.bak"));
  }
}

TEST_F(SettingsTest, ValidFileRoundTripsExactly) {
  gs::SetCounterToday(wxInvalidDateTime);  // the file is written now, in the current period
  std::vector<std::string> dirs = MakeDirs();
  // Directory lines are taken as they stand: no trimming, no unescaping.
  dirs[7] = "  /no/such\\;place ";
  // A total of 5000000000 does not fit in 32 bits, so it checks that the total is read as 64 bits.
  std::vector<std::string> lines = {"512;false", "10;2;3000;4;5", "5000000000;3"};
  lines.insert(lines.end(), dirs.begin(), dirs.end());
  const std::string text = Join(lines);
  ASSERT_TRUE(vxtest::WriteFileBytes("globalvals.dat", text));

  EXPECT_TRUE(gs::LoadAllSettings());
  EXPECT_EQ(gs::ficsize_hint, 512u);
  // Loading false sets both dologging and logchange, while saving writes logchange alone, as
  // SaveWritesTheStoredLoggingChoiceAndDefaults shows.
  EXPECT_FALSE(gs::dologging);
  EXPECT_FALSE(gs::logchange);
  const unsigned limits[5] = {10, 2, 3000, 4, 5};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(gs::fimlimits[i], limits[i]);
  EXPECT_EQ(gs::totaldown, 5000000000ull);
  EXPECT_EQ(gs::reset_day, 3u);
  ASSERT_EQ(gs::globaldirs->GetCount(), 8u);
  EXPECT_EQ((*gs::globaldirs)[7].utf8_string(), dirs[7]);

  // Spoiling the file first proves that SaveSettings writes from memory, and the byte match shows
  // every value, including the untrimmed directory, comes back unchanged.
  ASSERT_TRUE(vxtest::WriteFileBytes("globalvals.dat", "garbage"));
  EXPECT_TRUE(gs::SaveSettings());
  EXPECT_EQ(vxtest::ReadFileBytes("globalvals.dat"), text);
}

TEST_F(SettingsTest, MissingDirectoriesAreRepairedExceptTheLast) {
  std::vector<std::string> dirs = MakeDirs();
  dirs[0] = TempPath() + "/gone0";
  dirs[6] = TempPath() + "/gone6";
  dirs[7] = TempPath() + "/gone7";
  std::vector<std::string> lines = {"350;true", "2000;1;2200;197100;210000", "0;1"};
  lines.insert(lines.end(), dirs.begin(), dirs.end());
  ASSERT_TRUE(vxtest::WriteFileBytes("globalvals.dat", Join(lines)));

  EXPECT_TRUE(gs::LoadAllSettings());
  ASSERT_EQ(gs::globaldirs->GetCount(), 8u);
  // Missing directories among the first seven are replaced by the documents folder, while the
  // eighth is kept as written even though it does not exist.
  EXPECT_EQ((*gs::globaldirs)[0].utf8_string(), documents_);
  for (int i = 1; i < 6; ++i) EXPECT_EQ((*gs::globaldirs)[i].utf8_string(), dirs[i]);
  EXPECT_EQ((*gs::globaldirs)[6].utf8_string(), documents_);
  EXPECT_EQ((*gs::globaldirs)[7].utf8_string(), dirs[7]);
}

TEST_F(SettingsTest, TestGlobalDirsFillsAShortList) {
  gs::globaldirs.reset(new wxArrayString);
  gs::globaldirs->Add(TempPath());
  // TestGlobalDirs pads a one-entry list to eight with the documents folder and returns how many
  // entries it changed: 7 here, then 0 on a second call.
  EXPECT_EQ(gs::TestGlobalDirs(), 7u);
  ASSERT_EQ(gs::globaldirs->GetCount(), 8u);
  EXPECT_EQ((*gs::globaldirs)[0].utf8_string(), TempPath());
  EXPECT_EQ((*gs::globaldirs)[7].utf8_string(), documents_);
  EXPECT_EQ(gs::TestGlobalDirs(), 0u);
}

// A total stored in an earlier counting period does not carry over.
TEST_F(SettingsTest, StoredTotalOfAnEndedPeriodStartsAtZero) {
  // The total is kept when the file was modified on or after the most recent restart at or before
  // today, including times in the future, and is zeroed otherwise. With restart day 15 and today
  // the 20th, a file from the 10th belongs to the previous period. With today the 10th, the last
  // restart was the 15th of the month before.
  std::vector<std::string> dirs = MakeDirs();
  const struct {
    const char* what;
    wxDateTime today;
    unsigned day;
    wxDateTime modified;
    uint64_t expected;
  } cases[] = {
      {"written before this period", Day(20, wxDateTime::May, 2026), 15,
       Day(10, wxDateTime::May, 2026), 0},
      {"written in this period", Day(20, wxDateTime::May, 2026), 15,
       Day(16, wxDateTime::May, 2026), 777},
      {"written on the restart day", Day(20, wxDateTime::May, 2026), 15,
       Day(15, wxDateTime::May, 2026) + wxTimeSpan::Hours(1), 777},
      {"written in the future", Day(20, wxDateTime::May, 2026), 15,
       Day(1, wxDateTime::Jan, 2027), 777},
      {"restart last month", Day(10, wxDateTime::May, 2026), 15,
       Day(14, wxDateTime::Apr, 2026), 0},
      {"after last month's restart", Day(10, wxDateTime::May, 2026), 15,
       Day(16, wxDateTime::Apr, 2026), 777},
      // Day 31 in April restarts on 1 May; the last restart was 31 March.
      {"short month, before", Day(10, wxDateTime::Apr, 2026), 31,
       Day(30, wxDateTime::Mar, 2026), 0},
      {"short month, after", Day(10, wxDateTime::Apr, 2026), 31,
       Day(31, wxDateTime::Mar, 2026) + wxTimeSpan::Hours(5), 777},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    gs::SetCounterToday(c.today);
    std::vector<std::string> lines = {"350;true", "2000;1;2200;197100;210000",
                                      "777;" + std::to_string(c.day)};
    lines.insert(lines.end(), dirs.begin(), dirs.end());
    ASSERT_TRUE(vxtest::WriteFileBytes("globalvals.dat", Join(lines)));
    // The file's modification time, not anything in its text, decides which period the stored
    // total belongs to.
    ASSERT_TRUE(wxFileName("globalvals.dat").SetTimes(&c.modified, &c.modified, nullptr));
    EXPECT_TRUE(gs::LoadAllSettings());
    EXPECT_EQ(gs::totaldown, c.expected);
    // The reset day itself is kept whether or not the total is dropped.
    EXPECT_EQ(gs::reset_day, c.day);
  }
}

TEST_F(SettingsTest, SaveWritesTheStoredLoggingChoiceAndDefaults) {
  gs::SetToDefault(true);
  gs::dologging = true;
  gs::logchange = false;
  {
    wxMutexLocker lock(gs::down_mutex);
    gs::totaldown = 1048576;
    gs::SetZeroDate(11);
  }
  EXPECT_TRUE(gs::SaveSettings());
  std::string expected = "350;false\n2000;1;2200;197100;210000\n1048576;11\n";
  for (int i = 0; i < 8; ++i) expected += documents_ + "\n";
  EXPECT_EQ(vxtest::ReadFileBytes("globalvals.dat"), expected);
}

TEST_F(SettingsTest, FailedSaveIsReported) {
  gs::SetToDefault(true);
  fs::create_directories("globalvals.dat");  // nothing can be renamed over a directory
  vxtest::MessageRecorder messages;
  EXPECT_FALSE(gs::SaveSettings());
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Messages()[0].caption, "File Error!");
  EXPECT_NE(messages.Messages()[0].text.find("globalvals.dat"), std::string::npos);
  // The failed save leaves the directory in place and gives one "File Error!" message naming the
  // file.
  EXPECT_TRUE(fs::is_directory("globalvals.dat"));
}

TEST_F(SettingsTest, SetZeroDateComputesTheNextRestart) {
  const struct {
    wxDateTime today;
    unsigned day;
    wxDateTime expected;
  } cases[] = {
      {Day(31, wxDateTime::Jan, 2026), 31, Day(1, wxDateTime::Mar, 2026)},
      {Day(15, wxDateTime::May, 2026), 15, Day(15, wxDateTime::Jun, 2026)},
      {Day(10, wxDateTime::Apr, 2026), 31, Day(1, wxDateTime::May, 2026)},
      {Day(29, wxDateTime::Jan, 2027), 29, Day(1, wxDateTime::Mar, 2027)},
      {Day(29, wxDateTime::Jan, 2028), 29, Day(29, wxDateTime::Feb, 2028)},  // leap year
      {Day(1, wxDateTime::Dec, 2026), 1, Day(1, wxDateTime::Jan, 2027)},
      {Day(10, wxDateTime::May, 2026), 20, Day(20, wxDateTime::May, 2026)},
      {Day(25, wxDateTime::Dec, 2026), 20, Day(20, wxDateTime::Jan, 2027)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.today.FormatISODate().utf8_string() + " day " + std::to_string(c.day));
    gs::SetCounterToday(c.today);
    EXPECT_TRUE(gs::SetZeroDate(c.day));
    EXPECT_EQ(gs::reset_day, c.day);
    EXPECT_EQ(gs::month_later, c.expected);
  }
  gs::SetCounterToday(Day(3, wxDateTime::Jul, 2026));
  // SetZeroNow takes today's day of the month as the restart day.
  EXPECT_TRUE(gs::SetZeroNow());
  EXPECT_EQ(gs::reset_day, 3u);
  EXPECT_EQ(gs::month_later, Day(3, wxDateTime::Aug, 2026));
  // Days 0 and 32 are refused and leave the earlier restart untouched.
  for (unsigned bad : {0u, 32u}) {
    EXPECT_FALSE(gs::SetZeroDate(bad));
    EXPECT_EQ(gs::reset_day, 3u);
    EXPECT_EQ(gs::month_later, Day(3, wxDateTime::Aug, 2026));
  }
}

TEST_F(SettingsTest, CounterTodayIsMidnightAndFollowsTheRealClockByDefault) {
  gs::SetCounterToday(Day(7, wxDateTime::Sep, 2026) + wxTimeSpan::Hours(15));
  // CounterToday drops the time of day, and an invalid date hands it back to the real clock.
  EXPECT_EQ(gs::CounterToday(), Day(7, wxDateTime::Sep, 2026));
  gs::SetCounterToday(wxInvalidDateTime);
  EXPECT_EQ(gs::CounterToday(), wxDateTime::Today());
}

TEST_F(SettingsTest, SaveDirectoryDependsOnTheTabKind) {
  gs::globaldirs.reset(new wxArrayString);
  for (int i = 0; i < 8; ++i) gs::globaldirs->Add(wxString::Format("d%d", i));
  // True gives slot 1 and false gives slot 3, which LabelsAndFileName names Google Save Files and
  // Save Files.
  EXPECT_EQ(gs::GSaveDir(true), "d1");
  EXPECT_EQ(gs::GSaveDir(false), "d3");
}

TEST(SettingsNames, LabelsAndFileName) {
  EXPECT_EQ(gs::gfilename, "globalvals.dat");
  const char* labels[8] = {"Google Results",         "Google Save Files",
                           "Search Results",         "Save Files",
                           "Downloaded Fanfics",     "Default Open Directory",
                           "Default Source for syc", "Default Destination for sync"};
  for (unsigned i = 0; i < gs::GV_NUMVALS; ++i) EXPECT_EQ(gs::gv_dirlabels[i], labels[i]);
}

}  // namespace
