/*
 * Checks the text of step-log lines and the logging switch, with the log going to trace0.txt
 * inside a temporary folder. The StepLog fixture saves the switch and detaches the active wx log
 * target in SetUp. TearDown deletes whatever target the test installed, clears logtarget0 and
 * restores both saved values. Each test sets the switch before calling InitMainLog, then reads the
 * file back through Lines.
 */
#include <gtest/gtest.h>

#include <wx/log.h>

#include "core/globalsettings.h"
#include "core/tracelog.h"
#include "support/tempdir.h"

namespace {

// Routes the step log into trace0.txt for one test and restores the
// previous log target and switch afterwards.
class StepLog : public vxtest::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    saved_switch_ = globalsettings::dologging;
    // SetActiveTarget returns the previous target, which is kept so TearDown can put it back.
    saved_target_ = wxLog::SetActiveTarget(nullptr);
  }
  void TearDown() override {
    // Restoring the saved target hands back the one installed during the test, which is deleted
    // here. logtarget0 is cleared as well so no later test sees a freed target.
    delete wxLog::SetActiveTarget(saved_target_);
    logtarget0 = nullptr;
    globalsettings::dologging = saved_switch_;
    TempDirTest::TearDown();
  }
  // The message part of every line (after the time stamp and ": ").
  std::vector<std::string> Lines() {
    // Flushing first makes buffered messages reach the file before it is read.
    wxLog::FlushActive();
    std::vector<std::string> out;
    std::string all = vxtest::ReadFileBytes("trace0.txt");
    size_t pos = 0;
    while (pos < all.size()) {
      size_t end = all.find('\n', pos);
      std::string line = all.substr(pos, end - pos);
      // Each line starts with the local time "HH:MM:SS: ".
      bool stamped = line.size() > 10 && line.compare(8, 2, ": ") == 0;
      for (size_t i = 0; stamped && i < 8; ++i)
        stamped = i % 3 == 2 ? line[i] == ':' : (line[i] >= '0' && line[i] <= '9');
      EXPECT_TRUE(stamped) << line;
      // The message starts at offset 10, just after the stamp.
      out.push_back(line.size() > 10 ? line.substr(10) : line);
      if (end == std::string::npos) break;
      pos = end + 1;
    }
    return out;
  }
  bool saved_switch_ = true;
  wxLog* saved_target_ = nullptr;
};

}  // namespace

TEST_F(StepLog, LineForms) {
  globalsettings::dologging = true;
  // The expected lines hold nothing of 'old run', so InitMainLog starts the file afresh.
  vxtest::WriteFileBytes("trace0.txt", "old run\n");
  InitMainLog();
  ASSERT_NE(logtarget0, nullptr);
  vxXLogMessage(L"vxFileReader::OpenFile", 1);
  vxXLogMessage(L"vxFileReader::OpenFile", 1, "x");
  // Step numbers get at least two digits: 1 gives 01, 0 gives 00 and 100 stays 100. Any extra
  // value follows ' : '.
  vxXLogMessage(L"f", 10);
  vxXLogMessage(L"f", 0);
  vxXLogMessage(L"f", 100, "50% done");
  vxXLogMessageB(L"g", 2, false);
  // 4000000000 needs the unsigned form, and the bool prints as the word 'false'.
  vxXLogMessageU(L"g", 3, 4000000000UL);
  vxXLogMessageS(L"g", 4, 7);
  vxXLogMessageI(L"g", 5, -9);
  vxXLogMessage2S(L"g", 6, 1, 2);
  // BLogCore returns the line prefix alone; with its flag true, the prefix ends in ' : ' ready for
  // a value.
  EXPECT_EQ(BLogCore("[worker] h", 7, true), "[worker] h 07 : ");
  std::vector<std::string> expected = {
      "vxFileReader::OpenFile 01", "vxFileReader::OpenFile 01 : x", "f 10", "f 00",
      "f 100 : 50% done",          "g 02 : false",                  "g 03 : 4000000000",
      "g 04 : 7",                  "g 05 : -9",                     "g 06 : 1 : 2"};
  EXPECT_EQ(Lines(), expected);
}

TEST_F(StepLog, SwitchOffWritesNothing) {
  // With the switch off the file stays empty, even for a plain string line.
  globalsettings::dologging = false;
  InitMainLog();
  vxXLogMessage(L"f", 1, "x");
  vxXLogString("line");
  wxLog::FlushActive();
  EXPECT_EQ(vxtest::ReadFileBytes("trace0.txt"), "");
}
