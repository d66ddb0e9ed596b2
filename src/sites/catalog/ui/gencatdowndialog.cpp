/*
 * Runs the download of a new general catalogue in a frame that holds one progress panel. BeginRun
 * asks the manager for a new catalogue holder, gives it and the section list to a detached thread,
 * and returns that holder if the thread cannot start. The panel's done and fail events lead to the
 * frame's RunFinished and RunFailed. KeepNew and DropNew then either commit the new catalogue and
 * notify the parent, or discard it.
 */
#include "sites/catalog/ui/gencatdowndialog.h"

#include "core/tracelog.h"
#include "net/threadevent.h"

vxGenCat_DownDialog::vxGenCat_DownDialog(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : vxDownloadFrame(parent, id, "General Category Data downloader", pos, size, "vxGenCat_DownDialog") {
  progress = new vxProgressPanelSingle(this, "GenCat DownStatus Panel");
  PlacePanel(progress);
  Bind(vx_PP_SRCHDONE_EVENT, [this](wxCommandEvent&) { RunFinished(); });
  Bind(vx_PP_SRCHFAIL_EVENT, [this](wxCommandEvent&) { RunFailed(); });
}

vxGenCat_DownDialog::~vxGenCat_DownDialog() = default;

bool vxGenCat_DownDialog::BeginRun() {
  const wxString fn = "vxGenCat_DownDialog::BeginRun";
  // Initialize must have set both the manager and the section list; without them no run starts.
  if (!manager || !seclist) return false;
  // One download of a catalogue at a time: another window's run holds the
  // new catalogue until it ends.
  vxGen_CatHolderPtr holder = manager->StartNew();
  if (!holder) {
    vxXLogMessage(fn, 1, "another download is running");
    ReportEarlierRun();
    return false;
  }
  std::unique_ptr<vxGenCatThread> thread = MakeTypedThread();
  // The pauser goes into the params before the thread takes them, so the panel's pause control
  // reaches the running thread.
  params->pauser = progress->GetPauser();
  thread->SetParams(params.get());
  thread->SetStartData(holder, *seclist);
  if (thread->Run() != wxTHREAD_NO_ERROR) {
    // The thread never ran, so the holder StartNew handed out is given back and a later run can
    // begin.
    manager->DiscardNew();
    return false;
  }
  thread.release();  // detached: it deletes itself after its exit notice
  vxXLogMessage(fn, 2);
  return true;
}

void vxGenCat_DownDialog::KeepNew() {
  // The manager takes the catalogue before the parent is signalled, so the parent's handler finds
  // it already in place.
  manager->NewDone();
  PostAllDone();
}

void vxGenCat_DownDialog::DropNew() {
  if (manager) manager->DiscardNew();
}

void vxGenCat_DownDialog::PostAllDone() const {
  wxWindow* parent = GetParent();
  if (parent == nullptr) return;
  wxCommandEvent event(vx_GENCAT_SIGNAL_DONE, GetId());
  event.SetString(done_text);
  // The event is queued rather than sent, so the parent handles it after the current handler
  // returns.
  parent->GetEventHandler()->AddPendingEvent(event);
}
