#pragma once
// FFN tabs driven through the main frame: the FFN kinds registered, an empty
// catalogue manager and story marks, and a catalogue downloaded from the
// test site when a test asks for it.
#include "frametabtest.h"

namespace vxtest {

class FFNFrameTest : public FrameTabTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  void LoadCatalogue();
};

}  // namespace vxtest
