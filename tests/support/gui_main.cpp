// Test main of the window tests: a wx application object without a frame;
// the tests create and drive their windows themselves.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <filesystem>
#include <stdlib.h>

#include "support/testenv.h"

namespace {
class GuiTestApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};
}  // namespace

wxIMPLEMENT_APP_NO_MAIN(GuiTestApp);

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  vxtest::PrepareTestProcess();
  // A home of our own, with Documents/ for the default directories.
  std::string templ = (std::filesystem::temp_directory_path() / "vorlix-home-XXXXXX").string();
  if (!mkdtemp(templ.data())) return 2;
  std::filesystem::create_directories(templ + "/Documents");
  setenv("HOME", templ.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (templ + "/.config").c_str(), 1);
  setenv("GTK_A11Y", "none", 1);
  setenv("NO_AT_BRIDGE", "1", 1);

  wxApp::SetInstance(new GuiTestApp);
  if (!wxEntryStart(argc, argv)) return 2;
  if (!wxTheApp->CallOnInit()) return 2;
  vxtest::PrepareTestProcess();
  int result = RUN_ALL_TESTS();
  wxTheApp->OnExit();
  wxEntryCleanup();
  std::error_code ec;
  std::filesystem::remove_all(templ, ec);
  return result;
}
