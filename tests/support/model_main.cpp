// Test main of the display-free test programs.
#include <gtest/gtest.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "net/threads.h"
#include "support/testenv.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  vxtest::PrepareTestProcess();
  wxInitializer init;
  if (!init.IsOk()) return 2;
  vxtest::PrepareTestProcess();  // wx init replaces the assert handler
  int result = RUN_ALL_TESTS();
  // Worker threads are detached and delete themselves after posting their
  // exit notice, so one may still be unwinding when the last test returns;
  // wx clean-up and the exit checks of the sanitizers wait for them.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (vxCoreThread::LiveCount() > 0 && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  if (vxCoreThread::LiveCount() > 0) {
    std::fprintf(stderr, "%d worker thread(s) still live after the tests\n", vxCoreThread::LiveCount());
    result = 1;
  }
  return result;
}
