/*
 * Writes the settings file that start-up reads into each test's fresh directory, and frees the
 * stores start-up builds once the test ends.
 */
#include "support/startquit.h"

#include "core/ficmark.h"
#include "core/globalsettings.h"
#include "core/skeleton.h"

namespace vxtest {

void StartQuitTest::SetUp() {
  TempDirTest::SetUp();
  std::string settings = "350;false\n2000;1;2200;197100;210000\n0;1\n";
  // Eight lines, each naming the test's own directory, which is removed after the test.
  for (int i = 0; i < 8; ++i) settings += TempPath() + "\n";
  ASSERT_TRUE(WriteFileBytes("globalvals.dat", settings));
}

void StartQuitTest::TearDown() {
  mainskelc.reset();
  ficm::data.reset();
  globalsettings::globaldirs.reset();
  globalsettings::dologging = globalsettings::logchange = true;
  TempDirTest::TearDown();
}

}  // namespace vxtest
