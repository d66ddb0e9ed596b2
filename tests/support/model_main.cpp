// Test main of the display-free test programs.
#include <gtest/gtest.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>

#include "support/testenv.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  vxtest::PrepareTestProcess();
  wxInitializer init;
  if (!init.IsOk()) return 2;
  vxtest::PrepareTestProcess();  // wx init replaces the assert handler
  const int result = RUN_ALL_TESTS();
  // Worker threads are detached and delete themselves after posting their
  // exit notice, so one may still be unwinding when the last test returns;
  // end the process without running wx clean-up and static destructors
  // under it.
  std::fflush(nullptr);
  std::_Exit(result);
}
