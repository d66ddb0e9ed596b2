#include "net/ui/downloadframe.h"

#include <wx/sizer.h>

#include "core/msgbox.h"
#include "core/tracelog.h"
#include "net/rungate.h"
#include "net/threads.h"
#include "net/ui/progresspanels.h"

vxDownloadFrame::vxDownloadFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                 const wxSize& size, const wxString& name)
    : wxFrame(parent, id, title, pos, size, wxDEFAULT_FRAME_STYLE, name), vxRunWindow(static_cast<wxWindow&>(*this)) {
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
  // Each Start is a run of its own: nothing the window's last run met of
  // its sites and proxies counts. No thread of this window lives now.
  if (!Closing() && runpanel_ != nullptr) params->NewRun();
  if (Closing() || runpanel_ == nullptr || !vxrungate::MayStart() || !BeginRun()) {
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
  if (Closing())
    DropNew();
  else
    KeepNew();
}

void vxDownloadFrame::RunFailed() { DropNew(); }

void vxDownloadFrame::OnClose(wxCloseEvent&) {
  // Stop the run and go once it has exited, leaving the current data as
  // it was. Shown again meanwhile, the window shows the run to its end,
  // which keeps or drops what it made.
  if (HideDuringRun()) runpanel_->StopRun();
}

void vxDownloadFrame::OnExited(vxThreadEvent& event) {
  event.Skip();  // the panel frees the run's pauser
  run_live_ = false;
  if (Closing()) DropNew();
  GoIfClosed();
}
