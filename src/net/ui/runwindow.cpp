#include "net/ui/runwindow.h"

#include <wx/button.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <utility>

#include "net/rungate.h"
#include "net/ui/progresspanels.h"

namespace {
unsigned long hides = 0;  // hides of run windows so far

// The first shown, enabled control under `root` that takes the focus.
wxWindow* FirstTakingFocus(const wxWindow* root) {
  for (wxWindow* child : root->GetChildren()) {
    if (child->IsTopLevel() || !child->IsShown() || !child->IsEnabled()) continue;
    if (child->AcceptsFocus()) return child;
    if (wxWindow* inner = FirstTakingFocus(child)) return inner;
  }
  return nullptr;
}
}  // namespace

vxRunWindow::vxRunWindow(wxWindow& window) : window_(window) {
  window_.Bind(wxEVT_IDLE, &vxRunWindow::OnIdle, this);
  window_.Bind(wxEVT_ACTIVATE, &vxRunWindow::OnActivate, this);
}

vxRunWindow::~vxRunWindow() {
  window_.Unbind(wxEVT_IDLE, &vxRunWindow::OnIdle, this);
  window_.Unbind(wxEVT_ACTIVATE, &vxRunWindow::OnActivate, this);
  if (escapes_) window_.Unbind(wxEVT_CHAR_HOOK, &vxRunWindow::OnCharHook, this);
}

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

void vxRunWindow::CloseOnEscape() {
  if (escapes_) return;
  escapes_ = true;
  window_.Bind(wxEVT_CHAR_HOOK, &vxRunWindow::OnCharHook, this);
}

bool vxRunWindow::HideDuringRun() {
  if (!RunActive()) {
    window_.Destroy();
    return false;
  }
  closing_ = true;
  hiddenat_ = ++hides;
  window_.Hide();
  return true;
}

void vxRunWindow::GoIfClosed() {
  if (!closing_ || RunActive()) return;
  if (!RunExitHook(window_.GetId())) window_.Destroy();
}

// A dialog turns Escape into a click on its Cancel button; a run window
// has none.
void vxRunWindow::OnCharHook(wxKeyEvent& event) {
  if (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers()) {
    window_.Close();
    return;
  }
  event.Skip();
}

void vxRunWindow::OnIdle(wxIdleEvent& event) {
  event.Skip();
  KeepFocus();
}

// GTK gives the window back the focus it had, if any: once that is done it
// is looked at.
void vxRunWindow::OnActivate(wxActivateEvent& event) {
  event.Skip();
  if (!event.GetActive()) return;
  refocus_ = true;
  window_.CallAfter([this] { KeepFocus(); });
}

// A control disabled while it has the focus (Pause while the pause is
// taken, Start until the run has begun, Stop while the run stops, the
// boxes a run disables) leaves its window without one, and GTK hands a
// window without a focus no keys: Escape would do nothing until a control
// is clicked. wx may still name the disabled control as the focus, also
// once it is enabled again, so after every change of the run's buttons a
// focus on one of them is given again; a focus the user gave another
// usable control stays.
void vxRunWindow::KeepFocus() {
  const wxString buttons = ButtonStates();
  if (buttons != buttons_) {
    buttons_ = buttons;
    refocus_ = true;
  }
  auto* toplevel = dynamic_cast<wxTopLevelWindow*>(&window_);
  if (toplevel == nullptr || !toplevel->IsShown() || !toplevel->IsActive()) return;
  wxWindow* focus = wxWindow::FindFocus();
  const bool usable = focus != nullptr && focus != &window_ && window_.IsDescendant(focus) && focus->IsEnabled();
  if (usable && !(refocus_ && IsRunButton(focus))) {
    refocus_ = false;
    return;
  }
  // Start is off until the run's start notice turns it into Stop.
  const vxProgressPanelBase* panel = RunPanel();
  if (!usable && panel != nullptr && panel->GetStatus() == vxp_STARTING) return;
  refocus_ = false;
  if (wxWindow* taker = FocusTaker(usable ? focus : nullptr)) taker->SetFocus();
}

wxString vxRunWindow::ButtonStates() const {
  wxString states;
  if (const vxProgressPanelBase* panel = RunPanel())
    for (const wxButton* button : {panel->StartStopButton(), panel->PauseButton()})
      states << button->GetLabel() << (button->IsEnabled() ? "+" : "-");
  return states;
}

bool vxRunWindow::IsRunButton(const wxWindow* window) const {
  const vxProgressPanelBase* panel = RunPanel();
  return window != nullptr && panel != nullptr && (window == panel->StartStopButton() || window == panel->PauseButton());
}

wxWindow* vxRunWindow::FocusTaker(wxWindow* focus) const {
  if (focus != nullptr) return focus;
  if (const vxProgressPanelBase* panel = RunPanel()) {
    for (wxButton* button : {panel->StartStopButton(), panel->PauseButton()})
      if (button->IsShownOnScreen() && button->IsEnabled()) return button;
  }
  return FirstTakingFocus(&window_);
}
