// The waiting helpers of guiwait.h that need no window: engine tests wait
// on queued events with them too.
#include <wx/app.h>

#include <chrono>
#include <thread>

#include "support/guiwait.h"

namespace vxtest {

void PumpEvents() {
  // The console application object: display-free test programs have no
  // wxApp, so wxTheApp (a cast to wxApp) must not be used here.
  wxAppConsole* app = wxAppConsole::GetInstance();
  if (!app) return;
  app->ProcessPendingEvents();
  app->Yield(true);
  app->ProcessPendingEvents();
}

bool WaitFor(const std::function<bool()>& cond, int timeout_ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (true) {
    PumpEvents();
    if (cond()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace vxtest
