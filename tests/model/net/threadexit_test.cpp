// A worker counts as gone only once the thread library is done with it: a
// process that waits for the count and ends at once must not find a worker
// still in the library's per-thread clean-up (step logging gives every
// worker one) while the static destructors run.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "core/globalsettings.h"
#include "net/threads.h"
#include "support/freshprocess.h"

namespace {

// Logs one step, then ends once told to: the workers end together and
// queue for the library's clean-up.
class StepLogger : public vxCoreThread {
 public:
  explicit StepLogger(const std::atomic<bool>& go) : go_(go) {}
  ExitCode Entry() override {
    threadname = "EXIT TEST";
    TLog("StepLogger::Entry", 1);
    while (!go_) std::this_thread::yield();
    return nullptr;
  }
  void SendDone(vxDown::ResultAction) override {}

 private:
  const std::atomic<bool>& go_;
};

// Workers log a step and end; the test waits for the count as a process end
// does. Run in a fresh process with VORLIX_EXIT_AT_ZERO set, the process
// ends right there.
TEST(ThreadExit, WorkersLoggingAStepLeaveTheCount) {
  const bool logging = globalsettings::dologging;
  globalsettings::dologging = true;
  constexpr int kWorkers = 32;
  std::atomic<bool> go{false};
  for (int i = 0; i < kWorkers; ++i) EXPECT_EQ((new StepLogger(go))->Run(), wxTHREAD_NO_ERROR);
  go = true;
  EXPECT_TRUE(vxCoreThread::WaitUntilAllGone(std::chrono::seconds(30)));
  if (getenv("VORLIX_EXIT_AT_ZERO")) std::exit(0);
  EXPECT_EQ(vxCoreThread::LiveCount(), 0);
  globalsettings::dologging = logging;
}

// A worker never run leaves the count with its object.
TEST(ThreadExit, AWorkerNeverRunLeavesTheCountWithItsObject) {
  const int before = vxCoreThread::LiveCount();
  std::atomic<bool> go{true};
  auto* worker = new StepLogger(go);
  EXPECT_EQ(vxCoreThread::LiveCount(), before + 1);
  delete worker;
  EXPECT_EQ(vxCoreThread::LiveCount(), before);
}

// A crash there struck about one process in ten.
TEST(ThreadExit, AProcessEndingAtACountOfZeroEndsCleanly) {
  constexpr int kRuns = 25;
  int clean = 0;
  for (int run = 0; run < kRuns; ++run)
    if (vxtest::RunAgainFresh("ThreadExit.WorkersLoggingAStepLeaveTheCount", {}, {"VORLIX_EXIT_AT_ZERO=1"})) ++clean;
  EXPECT_EQ(clean, kRuns);
}

}  // namespace
