#pragma once
// A tool window with a run of its own. Closed during its run it is hidden,
// not gone: its menu command shows it again with that run (a paused run
// cannot go on by itself), and it goes once the run's thread has exited.
// Quit stops the run and waits for that exit.
#include <wx/window.h>

#include <functional>

#include "net/ui/quitstopper.h"

class vxProgressPanelBase;

class vxRunWindow : public vxQuitStopper {
 public:
  // From Start until the last run's thread has exited.
  virtual bool RunActive() const = 0;
  // Closed by the user while its run still lives: hidden, not yet gone.
  bool ClosedDuringRun() const { return closing_ && RunActive(); }
  // Shows the window and brings it to the front; a window closed during its
  // run is back for good. False when the window is on its way out: closed
  // and its run over, or stopped by Quit.
  bool ShowAgain();
  bool StopForQuit(std::function<void(int)> on_exit) override;

 protected:
  explicit vxRunWindow(wxWindow& window) : window_(window) {}

  // The panel that shows the run and stops it.
  virtual vxProgressPanelBase* RunPanel() const = 0;
  // The window's close: without a run it goes at once (false); during one
  // it is hidden until the run's thread has exited (true).
  bool HideDuringRun();
  // Closed, or stopped by Quit, while a run lived.
  bool Closing() const { return closing_; }
  // After a run's exit notice: a window closed meanwhile goes once no run
  // is left, or tells Quit, which waits for it, that its run has ended.
  void GoIfClosed();

 private:
  wxWindow& window_;
  bool closing_ = false;
};

// Shows again the window of this kind under `parent` that was closed while
// its run still lives; false when there is none, and the menu command opens
// a new window.
template <class Window>
bool ShowClosedDuringRun(wxWindow* parent) {
  for (wxWindow* child : parent->GetChildren())
    if (auto* window = dynamic_cast<Window*>(child); window != nullptr && window->ClosedDuringRun())
      return window->ShowAgain();
  return false;
}
