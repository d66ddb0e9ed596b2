#include "net/ui/downloadframe.h"

#include <wx/sizer.h>

#include "core/msgbox.h"
#include "core/tracelog.h"
#include "net/rungate.h"
#include "net/threads.h"
#include "net/ui/progresspanels.h"

vxDownloadFrame::vxDownloadFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                 const wxSize& size, const wxString& name)
    : wxFrame(parent, id, title, pos, size, wxDEFAULT_FRAME_STYLE, name) {
  wxASSERT(parent != nullptr);
  sizer = new wxBoxSizer(wxVERTICAL);
  params = std::make_unique<vxDownloadParams>();
  Bind(wxEVT_BUTTON, &vxDownloadFrame::StartButton, this, vxID_PP_STARTSTOP);
  Bind(wxEVT_CLOSE_WINDOW, &vxDownloadFrame::OnClose, this);
}

vxDownloadFrame::~vxDownloadFrame() = default;

void vxDownloadFrame::PlacePanel(vxProgressPanelBase* panel) {
  runpanel_ = panel;
  sizer->Add(panel, 1, wxEXPAND | wxALL, 2);
  params->target = panel->RunTarget();
  SetSizer(sizer);
  SetClientSize(750, sizer->ComputeFittingClientSize(this).GetHeight());
  Layout();
  Centre(wxBOTH);
  panel->Bind(vx_DOWNL_EXITED_EVENT, &vxDownloadFrame::OnExited, this);
}

void vxDownloadFrame::StartButton(wxCommandEvent&) {
  vxXLogMessage("vxDownloadFrame::StartButton", 1);
  if (closing_ || runpanel_ == nullptr || !vxrungate::MayStart() || !BeginRun()) {
    if (runpanel_ != nullptr) runpanel_->CancelStart();
    return;
  }
  run_live_ = true;
}

void vxDownloadFrame::ReportEarlierRun() {
  vxmsg::Show("Another download of this data is still running or stopping. Start again once it has ended.",
              "Please Wait", wxOK | wxICON_INFORMATION);
}

void vxDownloadFrame::RunFinished() {
  if (closing_)
    DropNew();
  else
    KeepNew();
}

void vxDownloadFrame::RunFailed() { DropNew(); }

bool vxDownloadFrame::StopForQuit(std::function<void(int)> on_exit) {
  if (!run_live_) return false;
  closing_ = true;
  KeepExitHook(std::move(on_exit));
  runpanel_->StopRun();
  return true;
}

bool vxDownloadFrame::ShowAgain() {
  if (closing_ && (!run_live_ || !vxrungate::MayStart())) return false;
  // The run goes on to its end in view; what it makes is kept or dropped
  // by that end, as the window then shows.
  closing_ = false;
  Show();
  Raise();
  return true;
}

void vxDownloadFrame::OnClose(wxCloseEvent&) {
  if (!run_live_) {
    Destroy();
    return;
  }
  // Stop the run and go once it has exited, leaving the current data as
  // it was.
  closing_ = true;
  Hide();
  runpanel_->StopRun();
}

void vxDownloadFrame::OnExited(vxThreadEvent& event) {
  event.Skip();  // the panel frees the run's pauser
  run_live_ = false;
  if (!closing_) return;
  DropNew();
  if (!RunExitHook(GetId())) Destroy();
}
