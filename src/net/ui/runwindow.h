#pragma once
// A tool window with a run of its own. Closed during its run it is hidden,
// not gone: its menu command shows it again with that run (a paused run
// cannot go on by itself), and it goes once the run's thread has exited.
// Quit stops the run and waits for that exit.
#include <wx/window.h>

#include <functional>

#include "net/ui/quitstopper.h"

class vxProgressPanelBase;
class wxActivateEvent;
class wxIdleEvent;
class wxKeyEvent;

class vxRunWindow : public vxQuitStopper {
 public:
  ~vxRunWindow() override;

  // From Start until the last run's thread has exited.
  virtual bool RunActive() const = 0;
  // Closed by the user while its run still lives: hidden, not yet gone.
  bool ClosedDuringRun() const { return closing_ && RunActive(); }
  // Hidden before `other` was (the last hide of each counts).
  bool HiddenBefore(const vxRunWindow& other) const { return hiddenat_ < other.hiddenat_; }
  // Shows the window and brings it to the front; a window closed during its
  // run is back for good. False when the window is on its way out: closed
  // and its run over, or stopped by Quit.
  bool ShowAgain();
  bool StopForQuit(std::function<void(int)> on_exit) override;

 protected:
  explicit vxRunWindow(wxWindow& window);

  // The panel that shows the run and stops it.
  virtual vxProgressPanelBase* RunPanel() const = 0;
  // Escape closes the window as its close box does, whichever control has
  // the focus.
  void CloseOnEscape();
  // The window's close: without a run it goes at once (false); during one
  // it is hidden until the run's thread has exited (true).
  bool HideDuringRun();
  // Closed, or stopped by Quit, while a run lived.
  bool Closing() const { return closing_; }
  // After a run's exit notice: a window closed meanwhile goes once no run
  // is left, or tells Quit, which waits for it, that its run has ended.
  void GoIfClosed();

 private:
  void OnIdle(wxIdleEvent& event);
  void OnActivate(wxActivateEvent& event);
  void OnCharHook(wxKeyEvent& event);
  // Gives the focus back to a control of the active window that has none.
  void KeepFocus();
  // The labels of the run's buttons and whether each is on.
  wxString ButtonStates() const;
  bool IsRunButton(const wxWindow* window) const;
  // The control that takes the focus back: `focus` when it is usable, else
  // Start (Stop), Pause (Resume), else the first control that takes it;
  // null when none does.
  wxWindow* FocusTaker(wxWindow* focus) const;

  wxWindow& window_;
  bool closing_ = false;
  bool escapes_ = false;
  bool refocus_ = false;  // a focus on a run button is given again
  wxString buttons_;      // ButtonStates when last looked at
  unsigned long hiddenat_ = 0;  // this window's place among the hides
};

// Shows again the window of this kind under `parent` hidden longest while
// its run lives, so that every use reaches the next hidden run, and one
// hidden again waits behind the others. False when there is none, and the
// menu command opens a new window.
template <class Window>
bool ShowClosedDuringRun(wxWindow* parent) {
  Window* longest = nullptr;
  for (wxWindow* child : parent->GetChildren())
    if (auto* window = dynamic_cast<Window*>(child);
        window != nullptr && window->ClosedDuringRun() && (longest == nullptr || window->HiddenBefore(*longest)))
      longest = window;
  return longest != nullptr && longest->ShowAgain();
}
