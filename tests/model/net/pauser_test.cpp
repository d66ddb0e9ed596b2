// The pauser's main side is driven from the test thread, its worker side
// from a second thread, as in a run.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "net/pauser.h"
#include "net/threadevent.h"
#include "support/eventrecorder.h"

namespace {

class PauserTest : public ::testing::Test {
 protected:
  PauserTest() : pauser(&panel) {
    panel.Record(vx_DOWNL_PAUSE_EVENT);
    panel.Record(vx_DOWNL_RESUME_EVENT);
  }
  // Runs one worker-side check on its own thread.
  void StartCheck() {
    done = false;
    worker = std::thread([this] {
      answer = pauser.PauseHaltCheck();
      done = true;
    });
  }
  bool FinishCheck() {
    worker.join();
    panel.Pump();
    return answer;
  }

  vxtest::EventRecorder panel;
  vxNewPauser pauser;
  std::thread worker;
  std::atomic<bool> done{false};
  std::atomic<bool> answer{false};
};

}  // namespace

TEST_F(PauserTest, ButtonsActOnlyFromTheirStates) {
  EXPECT_FALSE(pauser.Resume());  // nothing to resume
  EXPECT_TRUE(pauser.Pause());
  EXPECT_FALSE(pauser.Pause());   // the gate is not locked twice
  EXPECT_TRUE(pauser.Resume());   // pause requested, never taken
  EXPECT_TRUE(pauser.Pause());    // running again
  EXPECT_TRUE(pauser.Stop());
  EXPECT_FALSE(pauser.Stop());
  EXPECT_FALSE(pauser.SpecialStop());
  EXPECT_FALSE(pauser.Pause());
  EXPECT_TRUE(pauser.SetTarget(&panel));
  EXPECT_FALSE(pauser.SetTarget(nullptr));
}

TEST_F(PauserTest, RunningCheckLetsTheWorkerGoOn) {
  EXPECT_FALSE(pauser.PauseHaltCheck());
  panel.Pump();
  EXPECT_TRUE(panel.Events().empty());
}

TEST_F(PauserTest, StopDuringPauseRequestIsSeenAtOnceAndOnlyOnce) {
  ASSERT_TRUE(pauser.Pause());
  ASSERT_TRUE(pauser.Stop());  // releases the gate
  StartCheck();
  EXPECT_TRUE(FinishCheck());
  EXPECT_TRUE(panel.Events().empty());  // no pause, no resume
  EXPECT_FALSE(pauser.PauseHaltCheck());  // the stop was already taken
}

TEST_F(PauserTest, WorkerWaitsWhilePausedAndResumes) {
  pauser.SetOption(true);
  ASSERT_TRUE(pauser.Pause());
  StartCheck();
  ASSERT_TRUE(panel.WaitForCount(vx_DOWNL_PAUSE_EVENT, 1));
  EXPECT_FALSE(done);  // held at the gate
  EXPECT_EQ(panel.Ints(vx_DOWNL_PAUSE_EVENT), std::vector<int>{1});
  ASSERT_TRUE(pauser.Resume());
  EXPECT_FALSE(FinishCheck());
  ASSERT_TRUE(panel.WaitForCount(vx_DOWNL_RESUME_EVENT, 1));
  EXPECT_EQ(panel.Ints(vx_DOWNL_RESUME_EVENT), std::vector<int>{1});
  EXPECT_TRUE(pauser.Pause());  // back to running, so a new pause is taken
  EXPECT_TRUE(pauser.Resume());
}

TEST_F(PauserTest, StopWakesAPausedWorkerWithoutResumeEvent) {
  ASSERT_TRUE(pauser.Pause());
  StartCheck();
  ASSERT_TRUE(panel.WaitForCount(vx_DOWNL_PAUSE_EVENT, 1));
  ASSERT_TRUE(pauser.Stop());
  EXPECT_TRUE(FinishCheck());
  EXPECT_EQ(panel.Count(vx_DOWNL_RESUME_EVENT), 0u);
  EXPECT_EQ(panel.Ints(vx_DOWNL_PAUSE_EVENT), std::vector<int>{0});
}

TEST_F(PauserTest, StopAfterStaysSet) {
  EXPECT_FALSE(pauser.SpecialStopCheck());
  EXPECT_TRUE(pauser.SpecialStop());
  EXPECT_FALSE(pauser.SpecialStop());
  EXPECT_FALSE(pauser.PauseHaltCheck());  // a plain check ignores Stop After
  EXPECT_TRUE(pauser.SpecialStopCheck());
  EXPECT_TRUE(pauser.SpecialStopCheck());
  EXPECT_FALSE(pauser.Stop());  // already stopped
}

// Pause clicked between the worker's pause check and its Stop After check:
// the worker stops with the gate still held; Stop releases it although the
// run is already stopped, and the gate can be taken again by nobody else.
TEST_F(PauserTest, PauseBetweenTheWorkersChecksLeavesNoGateHeldAfterStop) {
  ASSERT_TRUE(pauser.SpecialStop());
  EXPECT_FALSE(pauser.PauseHaltCheck());  // worker: running
  ASSERT_TRUE(pauser.Pause());            // main: the click in between
  EXPECT_TRUE(pauser.GateHeld());
  EXPECT_TRUE(pauser.SpecialStopCheck());  // worker: Stop After taken
  EXPECT_FALSE(pauser.Resume());           // stopped: no resume
  EXPECT_TRUE(pauser.GateHeld());
  EXPECT_FALSE(pauser.Stop());  // already stopped, but the gate goes
  EXPECT_FALSE(pauser.GateHeld());
  EXPECT_FALSE(pauser.Stop());
  // Nothing waits on the gate any more: a late check passes straight on.
  StartCheck();
  EXPECT_FALSE(FinishCheck());
}

TEST(Pauser, GateHeldAtDestructionIsReleased) {
  auto pauser = std::make_unique<vxNewPauser>();
  ASSERT_TRUE(pauser->SpecialStop());
  ASSERT_TRUE(pauser->Pause());
  ASSERT_TRUE(pauser->SpecialStopCheck());
  ASSERT_TRUE(pauser->GateHeld());
  pauser.reset();  // would destroy a locked mutex
}

TEST(Pauser, WithoutTargetPausesSilently) {
  vxNewPauser pauser;
  ASSERT_TRUE(pauser.Pause());
  std::atomic<bool> answer{true};
  std::thread worker([&] { answer = pauser.PauseHaltCheck(); });
  std::this_thread::yield();
  pauser.Resume();
  worker.join();
  EXPECT_FALSE(answer);
}

// The worker's sleep between fetches ends as soon as a pause or a stop is
// ordered, before or during it; with neither it lasts its time.
TEST(Pauser, PauseAndStopEndTheWorkersSleepAtOnce) {
  using Clock = std::chrono::steady_clock;
  {
    vxNewPauser pauser;
    const auto start = Clock::now();
    EXPECT_FALSE(pauser.SleepUntil(start + std::chrono::milliseconds(50)));
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(50));
  }
  for (bool stop : {false, true}) {
    SCOPED_TRACE(stop ? "stop" : "pause");
    vxNewPauser pauser;
    std::atomic<bool> sleeping{false};
    std::atomic<bool> called{false};
    const auto start = Clock::now();
    std::thread worker([&] {
      sleeping = true;
      called = pauser.SleepUntil(start + std::chrono::minutes(5));
    });
    while (!sleeping) std::this_thread::yield();
    EXPECT_TRUE(stop ? pauser.Stop() : pauser.Pause());
    worker.join();
    EXPECT_TRUE(called);
    EXPECT_LT(Clock::now() - start, std::chrono::minutes(1));
    // Ordered before the sleep: it does not begin.
    EXPECT_TRUE(pauser.SleepUntil(Clock::now() + std::chrono::minutes(5)));
    pauser.Stop();
  }
}
