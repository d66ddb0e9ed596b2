#include "net/ui/runwindow.h"

#include <wx/window.h>

#include <utility>

#include "net/rungate.h"
#include "net/ui/progresspanels.h"

bool vxRunWindow::ShowAgain() {
  if (closing_ && (!RunActive() || !vxrungate::MayStart())) return false;
  closing_ = false;
  window_.Show();
  window_.Raise();
  return true;
}

bool vxRunWindow::StopForQuit(std::function<void(int)> on_exit) {
  if (!RunActive()) return false;
  closing_ = true;
  KeepExitHook(std::move(on_exit));
  RunPanel()->StopRun();
  return true;
}

bool vxRunWindow::HideDuringRun() {
  if (!RunActive()) {
    window_.Destroy();
    return false;
  }
  closing_ = true;
  window_.Hide();
  return true;
}

void vxRunWindow::GoIfClosed() {
  if (!closing_ || RunActive()) return;
  if (!RunExitHook(window_.GetId())) window_.Destroy();
}
