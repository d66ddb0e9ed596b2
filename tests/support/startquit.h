#pragma once
// Tests of what start-up loads and Quit saves: a settings file naming this
// test's directory with step logging off (so start-up keeps the test's log
// target), and the stores start-up builds freed again afterwards.
#include "support/tempdir.h"

namespace vxtest {

class StartQuitTest : public TempDirTest {
 protected:
  void SetUp() override;
  void TearDown() override;
};

}  // namespace vxtest
