/*
 * The catalogue download window and its progress panel. BeginRun asks the manager for a fresh
 * holder and starts a detached category thread that fills it, with the manager's current holder
 * also passed in. When the run ends, the panel sends a done or abort event straight to the window,
 * whose bound handlers call RunFinished or RunFailed. KeepNew has the manager complete the swap
 * and then tells the parent; DropNew discards the new holder.
 */
#include "sites/ffn/ui/ffncatdownload.h"

#include <memory>

#include "core/tracelog.h"
#include "net/threadevent.h"
#include "sites/ffn/ffncatmanager.h"
#include "sites/ffn/ffncatthread.h"
#include "sites/ffn/ffnhost.h"

// ---- vxFFN_ProgressPanel ----

vxFFN_ProgressPanel::vxFFN_ProgressPanel(wxWindow* parent, wxEvtHandler* download_window, const wxString& name)
    : vxProgressPanelMultiBase(parent, 0, name), target(download_window) {
  SetupSizers();
  Layout();
}

void vxFFN_ProgressPanel::Reset() {
  // A reset during a run is refused, so the gauges keep showing the live counts.
  if (inprogress) return;
  catgauge->SetToZero(0);
  BaseReset();
}

void vxFFN_ProgressPanel::PostToWindow(wxEventType type) {
  if (target == nullptr) return;
  // The event carries the panel's id.
  wxCommandEvent event(type, GetId());
  // Handled at once: the window keeps or drops the new catalogue before the
  // thread's exit notice lets Start come back.
  target->ProcessEvent(event);
}

void vxFFN_ProgressPanel::PostFinished() { PostToWindow(vx_FFNCDS_DONE_EVENT); }

// The halted flag is ignored, so a stop and a failure reach the window as the same abort event.
void vxFFN_ProgressPanel::PostFaliure(bool) { PostToWindow(vx_FFNCDS_ABORT_EVENT); }

// ---- vxFFNCatDownloadStatus ----

vxFFNCatDownloadStatus::vxFFNCatDownloadStatus(wxWindow* parent, wxWindowID id, vxFFN_CatManager* manager_,
                                               const wxPoint& pos, const wxSize& size)
    : vxDownloadFrame(parent, id, ffnsite::FFN_SITENAME + " Category Data downloader", pos, size,
                      "vxFFNCatDownloadStatus"),
      manager(manager_) {
  wxASSERT(manager != nullptr);
  progress = new vxFFN_ProgressPanel(this, this, "vxMultiProgressPanel");
  PlacePanel(progress);
  Bind(vx_FFNCDS_DONE_EVENT, [this](wxCommandEvent&) { RunFinished(); });
  Bind(vx_FFNCDS_ABORT_EVENT, [this](wxCommandEvent&) { RunFailed(); });
}

bool vxFFNCatDownloadStatus::BeginRun() {
  const wxString fn = "vxFFNCatDownloadStatus::BeginRun";
  wxASSERT(!progress->InProgress());
  if (manager == nullptr) return false;
  vxFFN_CatHolderPtr fresh = manager->GetNewHolder();
  // An empty pointer means an earlier new catalogue is still held, so this run cannot begin.
  if (!fresh) {
    vxXLogMessage(fn, 1, "a new catalogue is still pending");
    ReportEarlierRun();
    return false;
  }
  auto thread = std::make_unique<vxFFNCategoryThread>();
  params->pauser = progress->GetPauser();
  // The last run may have left them set for its crossover lists.
  params->skipmissing = false;
  params->skiponfail = false;
  thread->SetParams(params.get());
  thread->SetStartData(fresh, manager->GetHolder());
  if (thread->Run() != wxTHREAD_NO_ERROR) {
    vxXLogMessage(fn, 2, "no thread");
    // The fresh holder is given back, so a later BeginRun can get one again.
    manager->DiscardNew();
    return false;
  }
  thread.release();  // detached: it deletes itself after its exit notice
  return true;
}

void vxFFNCatDownloadStatus::KeepNew() {
  if (!manager->NewDone()) return;  // an incomplete catalogue is dropped there
  PostAllDone();
}

void vxFFNCatDownloadStatus::DropNew() { manager->DiscardNew(); }

void vxFFNCatDownloadStatus::PostAllDone() const {
  wxWindow* parent = GetParent();
  if (parent == nullptr) return;
  wxCommandEvent event(vx_FFNCDS_SIGNAL_DONE, GetId());
  // Queued rather than processed, so the main frame handles it from its own event loop after this
  // call returns.
  parent->GetEventHandler()->AddPendingEvent(event);
}
