/*
 * Frame handling for tab tests: MakeFrame shows a frame and waits for it, and TearDown destroys it
 * before restoring the saved path asker.
 */
#include "frametabtest.h"

namespace vxtest {

void FrameTabTest::TearDown() {
  DestroyFrame();
  VorlixFrame::SetPathAsker(previous_asker);
  TempDirTest::TearDown();
}

VorlixFrame* FrameTabTest::MakeFrame() {
  frame = new VorlixFrame(nullptr, -1);
  frame->Show();
  WaitFor([&] { return frame->IsShown(); });
  return frame.get();
}

void FrameTabTest::DestroyFrame() {
  if (!frame) return;
  frame->Destroy();
  WaitFor([&] { return !frame; });
}

}  // namespace vxtest
