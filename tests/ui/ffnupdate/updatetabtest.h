#pragma once
// Update tabs driven through the main frame: the FFN catalogue loaded, the
// FFN kinds registered, and Open Saved Results... answered with a path.
#include <string>

#include "frametabtest.h"

class vxUpdateTopLevel;

namespace vxtest {

class UpdateTabTest : public FrameTabTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  void LoadCatalogue();
  // The update tab that Open Saved Results... added for the file, or null.
  vxUpdateTopLevel* OpenSaved(const std::string& path);
  bool Enabled(int id);
};

}  // namespace vxtest
