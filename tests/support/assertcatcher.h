#pragma once
// Records wx assertions instead of failing the test, while it is installed
// (for tests of paths that are programming errors and must still clean up).
#include <wx/debug.h>

#include <string>
#include <vector>

namespace vxtest {

class AssertCatcher {
 public:
  AssertCatcher();
  ~AssertCatcher();
  AssertCatcher(const AssertCatcher&) = delete;
  AssertCatcher& operator=(const AssertCatcher&) = delete;
  // The messages of the assertions seen since this catcher was installed.
  std::vector<std::string> Messages() const;

 private:
  wxAssertHandler_t previous_;
};

}  // namespace vxtest
