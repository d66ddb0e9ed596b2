// Test main of the display-free test programs.
#include <gtest/gtest.h>
#include <wx/init.h>

#include "support/testenv.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  vxtest::PrepareTestProcess();
  wxInitializer init;
  if (!init.IsOk()) return 2;
  vxtest::PrepareTestProcess();  // wx init replaces the assert handler
  int result = RUN_ALL_TESTS();
  // Worker threads are detached and end after posting their exit notice,
  // so one may still be in its exit when the last test returns.
  if (!vxtest::WorkersGoneAfterTests()) result = 1;
  return result;
}
