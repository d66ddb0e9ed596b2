/*
 * Sets up the test process before any test runs. Proxies are removed from the environment, the
 * locale and time zone are fixed where unset, wx assertions become test failures, the wx log is
 * collected in memory, and the site filter kinds are registered. After the tests, a bounded wait
 * checks that every worker thread has ended.
 */
#include "support/testenv.h"

#include <gtest/gtest.h>
#include <wx/debug.h>
#include <wx/string.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <cstdio>

#include "net/threads.h"

#include "sites/ao3/ao3filters.h"
#include "sites/ffn/ffnfilters.h"
#include "sites/fim/fimfilters.h"
#include "support/testlog.h"

namespace vxtest {
namespace {
void AssertToFailure(const wxString& file, int line, const wxString& func, const wxString& cond,
                     const wxString& msg) {
  // Reports at wx's own file and line; the test goes on and is marked failed.
  ADD_FAILURE_AT(file.utf8_string().c_str(), line)
      << "wx assertion in " << func.utf8_string() << ": " << cond.utf8_string() << " "
      << msg.utf8_string();
}
}  // namespace

void PrepareTestProcess() {
  for (const char* var : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
    unsetenv(var);
  // A no_proxy of "*" leaves every host out of any proxy that is set elsewhere.
  setenv("no_proxy", "*", 1);
  if (!getenv("LC_ALL") || !*getenv("LC_ALL")) setenv("LC_ALL", "C.UTF-8", 1);
  if (!getenv("TZ") || !*getenv("TZ")) setenv("TZ", "UTC", 1);
  // Makes the C library read TZ now, with the value set above.
  tzset();
  wxSetAssertHandler(AssertToFailure);
  InstallTestLog();
  // Site filter kinds, as start-up registers them.
  RegisterFFNFilterKinds();
  RegisterFIMFilterKinds();
  RegisterAO3FilterKinds();
}

bool WorkersGoneAfterTests() {
  if (vxCoreThread::WaitUntilAllGone(std::chrono::seconds(30))) return true;
  std::fprintf(stderr, "%d worker thread(s) still live after the tests\n", vxCoreThread::LiveCount());
  return false;
}

}  // namespace vxtest
