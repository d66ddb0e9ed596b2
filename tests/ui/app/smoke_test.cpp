/*
 * Shows and destroys a bare wxFrame to check that the headless display the GUI tests use works.
 */
#include <gtest/gtest.h>
#include <wx/frame.h>

#include "support/guiwait.h"

TEST(GuiHarness, FrameShowsUnderXvfb) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "probe");
  frame->Show();
  EXPECT_TRUE(vxtest::WaitFor([&] { return frame->IsShown(); }));
  frame->Destroy();
  vxtest::PumpEvents();
}
