#pragma once
// The waits of a fetch's retry policy: its transfer limit, the sleeps
// between tries and the waits after a busy answer.
#include <cstddef>

namespace vxDown {

constexpr long timeout = 15;       // seconds for a whole transfer
constexpr int major_retries = 4;   // last cycle index: 5 cycles
constexpr int minor_retries = 4;   // last attempt index: 5 attempts per cycle

// The waits of the retry policy, in milliseconds. Tests shorten them.
struct FetchTimings {
  long transfer_ms = timeout * 1000;  // whole-transfer time-out
  int sleep_min_ms = 500;             // sleep between attempts: min ..
  int sleep_span_ms = 1000;           //   .. min + span - 1
  int cycle_pause_ms = 10000;         // longest wait for the pause a failed cycle requests
  // After a busy answer (429, 503) the wait doubles from busy_wait_ms
  // at every attempt of a cycle; a longer Retry-After of the site is
  // honoured. No wait passes busy_wait_cap_ms.
  int busy_wait_ms = 2000;
  int busy_wait_cap_ms = 60000;
  size_t max_body_bytes = size_t(32) << 20;  // a larger body fails the page
};
extern FetchTimings timings;

// Milliseconds to sleep between two attempts (500 to 1499 by default).
int SleepPause();
// Milliseconds to wait after a busy answer at `attempt` of a cycle (0 for
// the first): busy_wait_ms doubled per attempt, or the site's Retry-After
// when longer, never more than busy_wait_cap_ms.
int BusyWait(int attempt, long retryAfterMs);

}  // namespace vxDown
