#include "sites/catalog/ui/gencatdowndialog.h"

#include <wx/sizer.h>

#include "core/tracelog.h"
#include "net/pauser.h"
#include "net/threadevent.h"

vxGenCat_DownDialog::vxGenCat_DownDialog(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxFrame(parent, id, "General Category Data downloader", pos, size, wxDEFAULT_FRAME_STYLE,
              "vxGenCat_DownDialog") {
  wxASSERT(parent != nullptr);
  sizer = new wxBoxSizer(wxVERTICAL);
  progress = new vxProgressPanelSingle(this, "GenCat DownStatus Panel");
  sizer->Add(progress, 1, wxEXPAND | wxALL, 2);
  params = std::make_unique<vxDownloadParams>();
  params->target = progress;
  SetSizer(sizer);
  SetClientSize(750, sizer->ComputeFittingClientSize(this).GetHeight());
  Layout();
  Centre(wxBOTH);

  Bind(vx_PP_SRCHDONE_EVENT, &vxGenCat_DownDialog::OnSignal_End, this);
  Bind(vx_PP_SRCHFAIL_EVENT, &vxGenCat_DownDialog::OnSignal_Abort, this);
  Bind(wxEVT_BUTTON, &vxGenCat_DownDialog::StartButton, this, vxID_PP_STARTSTOP);
  Bind(wxEVT_CLOSE_WINDOW, &vxGenCat_DownDialog::OnClose, this);
  progress->Bind(vx_DOWNL_EXITED_EVENT, &vxGenCat_DownDialog::OnExited, this);
}

vxGenCat_DownDialog::~vxGenCat_DownDialog() = default;

void vxGenCat_DownDialog::StartButton(wxCommandEvent&) {
  const wxString fn = "vxGenCat_DownDialog::StartButton";
  vxXLogMessage(fn, 1);
  if (closing_ || !manager || !seclist) {
    progress->CancelStart();
    return;
  }
  // One download of a catalogue at a time: another window's run holds the
  // new catalogue until it ends.
  vxGen_CatHolderPtr holder = manager->StartNew();
  if (!holder) {
    vxXLogMessage(fn, 3, "another download is running");
    progress->CancelStart();
    return;
  }
  std::unique_ptr<vxGenCatThread> thread = MakeTypedThread();
  params->pauser = progress->GetPauser();
  vxXLogMessage(fn, 2);
  thread->SetParams(params.get());
  thread->SetStartData(holder, *seclist);
  if (thread->Run() != wxTHREAD_NO_ERROR) {
    manager->DiscardNew();
    progress->CancelStart();
    return;
  }
  thread.release();  // detached: it deletes itself after its exit notice
  run_live_ = true;
}

void vxGenCat_DownDialog::OnSignal_End(wxCommandEvent&) {
  if (closing_) {
    manager->DiscardNew();
    return;
  }
  manager->NewDone();
  PostAllDone();
}

void vxGenCat_DownDialog::OnSignal_Abort(wxCommandEvent&) { manager->DiscardNew(); }

void vxGenCat_DownDialog::PostAllDone() const {
  wxWindow* parent = GetParent();
  if (parent == nullptr) return;
  wxCommandEvent event(vx_GENCAT_SIGNAL_DONE, GetId());
  event.SetString(done_text);
  parent->GetEventHandler()->AddPendingEvent(event);
}

bool vxGenCat_DownDialog::StopForQuit(std::function<void(int)> on_exit) {
  if (!run_live_) return false;
  closing_ = true;
  exit_hook_ = std::move(on_exit);
  StopRun();
  return true;
}

void vxGenCat_DownDialog::OnClose(wxCloseEvent&) {
  if (!run_live_) {
    Destroy();
    return;
  }
  // The run's events still come to the panel: stop it and go once it has
  // exited, leaving the current catalogue as it was.
  closing_ = true;
  Hide();
  StopRun();
}

void vxGenCat_DownDialog::StopRun() {
  // Before the thread's start notice the panel has no run to stop yet; the
  // run's gate stops it all the same.
  if (!progress->OrderStop() && progress->GetPauser() != nullptr) progress->GetPauser()->Stop();
}

void vxGenCat_DownDialog::OnExited(vxThreadEvent& event) {
  event.Skip();  // the panel frees the run's pauser
  run_live_ = false;
  if (!closing_) return;
  manager->DiscardNew();
  if (exit_hook_) {
    std::function<void(int)> hook = std::move(exit_hook_);
    exit_hook_ = nullptr;
    hook(GetId());
  } else {
    Destroy();
  }
}
