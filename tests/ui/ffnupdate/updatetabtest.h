#pragma once
// Update tabs driven through the main frame, as the FFN search tabs are, with
// Open Saved Results... answered with a path.
#include <string>

#include "ffnframetest.h"

class vxUpdateTopLevel;

namespace vxtest {

class UpdateTabTest : public FFNFrameTest {
 protected:
  // The update tab that Open Saved Results... added for the file, or null.
  vxUpdateTopLevel* OpenSaved(const std::string& path);
};

}  // namespace vxtest
