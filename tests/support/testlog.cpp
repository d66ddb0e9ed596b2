#include "support/testlog.h"

#include <gtest/gtest.h>
#include <wx/thread.h>

#include <iostream>
#include <mutex>

namespace vxtest {
namespace {

// The lines live apart from the log object: a test may replace and delete
// the active target (start-up makes "trace0.txt" the target).
std::mutex lines_lock;
std::vector<LoggedLine>& Lines() {
  static std::vector<LoggedLine> lines;
  return lines;
}

void ClearLines() {
  std::lock_guard<std::mutex> hold(lines_lock);
  Lines().clear();
}

class CollectingLog : public wxLog {
 protected:
  void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&) override {
    std::lock_guard<std::mutex> hold(lines_lock);
    Lines().push_back({level, message.utf8_string()});
  }
};

class LogListener : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    wxLog::FlushActive();
    ClearLines();
  }
  void OnTestEnd(const ::testing::TestInfo& info) override {
    if (!info.result()->Failed()) return;
    for (const LoggedLine& line : LoggedLines()) std::cerr << "  log: " << line.text << "\n";
  }
};

}  // namespace

void InstallTestLog() {
  // wx start-up may have put a target of its own in place meanwhile.
  wxLog* previous = wxLog::SetActiveTarget(nullptr);
  if (dynamic_cast<CollectingLog*>(previous)) {
    wxLog::SetActiveTarget(previous);
    return;
  }
  delete previous;
  wxLog::SetActiveTarget(new CollectingLog);
  static bool listening = false;
  if (listening) return;
  listening = true;
  ::testing::UnitTest::GetInstance()->listeners().Append(new LogListener);
}

std::vector<LoggedLine> LoggedLines() {
  if (wxThread::IsMain()) wxLog::FlushActive();
  std::lock_guard<std::mutex> hold(lines_lock);
  return Lines();
}

bool LogContains(const std::string& part) {
  for (const LoggedLine& line : LoggedLines())
    if (line.text.find(part) != std::string::npos) return true;
  return false;
}

}  // namespace vxtest
