/*
 * Holds the run's shared retry timings and turns them into randomised sleeps between tries and
 * capped waits after busy answers.
 */
#include "net/fetchtimings.h"

#include <algorithm>
#include <random>

namespace vxDown {

FetchTimings timings;

int SleepPause() {
  // Each thread draws its own waits, seeded once.
  thread_local std::mt19937 draw{std::random_device{}()};
  return std::uniform_int_distribution<int>(0, std::max(1, timings.sleep_span_ms) - 1)(draw) + timings.sleep_min_ms;
}

int BusyWait(int attempt, long retryAfterMs) {
  const long long cap = std::max(0, timings.busy_wait_cap_ms);
  long long wait = std::max(0, timings.busy_wait_ms);
  // Doubling stops once the cap is reached: with the defaults, attempt 2 gives 2000 then 8000, and
  // a Retry-After of 10000 would then win.
  for (int i = 0; i < attempt && wait < cap; ++i) wait *= 2;
  wait = std::max<long long>(wait, retryAfterMs);
  return static_cast<int>(std::min(wait, cap));
}

}  // namespace vxDown
