#pragma once
// Fetch waits short enough for runs against the loopback server: a long
// transfer time-out, but almost no sleep between attempts and cycles, and
// short waits after a busy answer. A test that needs a slow page has the
// server hold it (LoopbackResponse::Unanswered, Hung) and may shorten the
// limit then. The timings in force before come back when the object goes away.
#include "net/fetchtimings.h"

namespace vxtest {

class QuickFetchTimings {
 public:
  QuickFetchTimings() : saved_(vxDown::timings) {
    vxDown::timings.transfer_ms = 60000;  // far above what any loopback answer takes to begin
    vxDown::timings.sleep_min_ms = 1;
    vxDown::timings.sleep_span_ms = 2;
    vxDown::timings.cycle_pause_ms = 5;
    vxDown::timings.busy_wait_ms = 5;
    vxDown::timings.busy_wait_cap_ms = 1500;  // a Retry-After of 1 s is still honoured
  }
  ~QuickFetchTimings() { vxDown::timings = saved_; }
  QuickFetchTimings(const QuickFetchTimings&) = delete;
  QuickFetchTimings& operator=(const QuickFetchTimings&) = delete;

 private:
  vxDown::FetchTimings saved_;
};

}  // namespace vxtest
