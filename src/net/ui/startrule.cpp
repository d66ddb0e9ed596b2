/*
 * Each state method sets the Start/Stop button's label and whether it is on, and `ended_` lets a
 * thread's exit notice turn Start back on only after `Ended`, once no thread is left.
 */
#include "net/ui/startrule.h"

#include <wx/button.h>

void vxStartRule::Hold() {
  ended_ = false;
  button_->SetLabel("Start");
  button_->Disable();
}

void vxStartRule::Running() {
  ended_ = false;
  button_->SetLabel("Stop");
  button_->Enable();
}

void vxStartRule::Stopping() {
  ended_ = false;
  button_->Disable();
}

void vxStartRule::Ended(unsigned liveThreads) {
  ended_ = true;
  button_->SetLabel("Start");
  Exited(liveThreads);
}

void vxStartRule::Exited(unsigned liveThreads) {
  if (ended_) button_->Enable(liveThreads == 0);
}
