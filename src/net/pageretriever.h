#pragma once
// Fetching one web page for a worker thread: one GET through libcurl,
// retried in cycles, classified into a FetchResult, decoded by its charset
// and counted into the period's download total.
#include <wx/object.h>
#include <wx/string.h>
#include <wx/thread.h>

namespace vxDown {

enum FetchResult {
  vxfr_SUCCESS = 0,
  vxfr_TIMEOUT = 1,
  vxfr_REDIRECT = 2,
  vxfr_MISSING = 3,
  vxfr_FAILED = 4,
  vxfr_OTHER = 5,
  vxfr_USERSTOP = 6,
  vxfr_PARSE = 7,
  vxfr_SSL = 8,
};

enum ResultAction {
  vxra_DONE = 0,
  vxra_HALTED = 1,
  vxra_SKIPPED = 2,
  vxra_FAILED = 3,
};

constexpr long timeout = 15;       // seconds for a whole transfer
constexpr int major_retries = 4;   // last cycle index: 5 cycles
constexpr int minor_retries = 4;   // last attempt index: 5 attempts per cycle

// The waits of the retry policy, in milliseconds. Tests shorten them.
struct FetchTimings {
  long transfer_ms = timeout * 1000;  // whole-transfer time-out
  int sleep_min_ms = 500;             // sleep between attempts: min ..
  int sleep_span_ms = 1000;           //   .. min + span - 1
  int cycle_pause_ms = 10000;         // wait after the pause request of a failed cycle
};
extern FetchTimings timings;

// Milliseconds to sleep between two attempts (500 to 1499 by default).
int SleepPause();
wxString FetchResult2String(FetchResult result);

}  // namespace vxDown
