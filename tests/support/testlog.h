#pragma once
// The wx log of a test program goes into memory instead of standard error:
// a test that expects errors reads them here, and a failing test prints what
// it logged, so a passing run stays quiet.
#include <wx/log.h>

#include <string>
#include <vector>

namespace vxtest {

struct LoggedLine {
  wxLogLevel level;
  std::string text;
};

// Makes the collecting log the active target (once per process) and has
// every test start with an empty log.
void InstallTestLog();
// What the current test has logged so far (queued lines of other threads
// included).
std::vector<LoggedLine> LoggedLines();
// True when a logged line contains `part`.
bool LogContains(const std::string& part);

}  // namespace vxtest
