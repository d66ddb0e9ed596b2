#include "ffnupdate/updaterun.h"

#include <memory>
#include <utility>

#include "ffnupdate/ffnbundle.h"
#include "ffnupdate/phasethreads.h"
#include "ffnupdate/updatethreads.h"
#include "net/downloadparams.h"
#include "net/pauser.h"
#include "net/threadevent.h"
#include "net/threads.h"

// Between a relay and the window of a phase: counts the exit notices and
// hands them to the panel, everything else to the phase's window.
class vxUpdateRun::Forward : public wxEvtHandler {
 public:
  Forward(vxUpdateRun& run, wxEvtHandler* shown) : run_(run), shown_(shown) {}

  bool ProcessEvent(wxEvent& event) override {
    const wxEventType type = event.GetEventType();
    if (type == vx_DOWNL_EXITED_EVENT) {
      if (run_.live_ > 0) --run_.live_;
      return run_.panel_ && run_.panel_->ProcessEvent(event);
    }
    wxEvtHandler* shown = shown_;
    // A phase dialog may go once it has its end.
    if (type == vx_UPDATE_AUXTHREAD_DONE) shown_ = nullptr;
    return shown && shown->ProcessEvent(event);
  }

 private:
  vxUpdateRun& run_;
  wxEvtHandler* shown_;
};

vxUpdateRun::vxUpdateRun(std::shared_ptr<vxFFN_UpdateBundle> bundle, wxEvtHandler* panel, int panelId)
    : bundle_(std::move(bundle)),
      panel_(panel),
      panelid_(panelId),
      authparams_(std::make_shared<vxDownloadParams>()),
      newparams_(std::make_shared<vxDownloadParams>()),
      forward2_(std::make_unique<Forward>(*this, panel)),
      relay2_(new vxRunRelay(forward2_.get())) {
  for (vxDownloadParams* params : {authparams_.get(), newparams_.get()}) {
    params->target = relay2_.get();
    params->targetid = panelId;
    // One round of tries per page: a page that then fails is that page's
    // (or that site's) failure; only a busy site pauses the run.
    params->noautopause = true;
    params->pauseonbusy = true;
  }
}

vxUpdateRun::~vxUpdateRun() {
  StopAll();
  // Whatever a live thread still uses goes with its relay, after its exit notice.
  if (relay2_->Held()) {
    relay2_->Keep(bundle_);
    relay2_->Keep(authpauser_);
    relay2_->Keep(newpauser_);
    relay2_->Keep(authparams_);
    relay2_->Keep(newparams_);
  }
  if (relay13_ && relay13_->Held()) relay13_->Keep(bundle_);
  relay13_.reset();
  relay2_.reset();
}

bool vxUpdateRun::StartPhase1(wxEvtHandler* dialog, int dialogId) {
  return RunPhase13(std::make_unique<vxLOR_Thread>(), dialog, dialogId);
}

bool vxUpdateRun::StartPhase3(wxEvtHandler* dialog, int dialogId) {
  if (!bundle_ || !bundle_->GetNewData()) return false;
  return RunPhase13(std::make_unique<vxUCombine_Thread>(), dialog, dialogId);
}

bool vxUpdateRun::RunPhase13(std::unique_ptr<vxPhase13_Thread> thread, wxEvtHandler* dialog, int dialogId) {
  if (live_ > 0 || !dialog || !bundle_ || !bundle_->CheckSourceNNull()) return false;
  // The previous phase's relay is free (no thread lives) and goes at once.
  relay13_.reset();
  forward13_ = std::make_unique<Forward>(*this, dialog);
  relay13_.reset(new vxRunRelay(forward13_.get()));
  halt13_ = std::make_shared<std::atomic<bool>>(false);
  if (!thread->SetData(bundle_.get(), relay13_.get(), dialogId)) return false;
  thread->SetHaltFlag(halt13_);
  if (thread->Run() != wxTHREAD_NO_ERROR) return false;
  // Detached: it deletes itself after its exit notice.
  static_cast<void>(thread.release());
  ++live_;
  return true;
}

bool vxUpdateRun::StartPhase2() {
  if (live_ > 0 || !bundle_ || !bundle_->CheckSourceNNull()) return false;
  // No thread holds the previous gates any more.
  authpauser_ = std::make_shared<vxNewPauser>(relay2_.get(), panelid_);
  authpauser_->SetOption(true);
  newpauser_ = std::make_shared<vxNewPauser>(relay2_.get(), panelid_);
  newpauser_->SetOption(false);
  authparams_->pauser = authpauser_.get();
  newparams_->pauser = newpauser_.get();
  // Both threads are one new run: what one learns of the site and the
  // proxy the other knows.
  authparams_->NewRun();
  newparams_->JoinRun(*authparams_);

  auto author = std::make_unique<vxAuthThread>();
  auto fresh = std::make_unique<vxFFNUpdateNewThread>();
  // Each thread names the other's failure when that halts it.
  auto ends = std::make_shared<vxPhase2Ends>();
  author->SetEnds(ends);
  fresh->SetEnds(ends);
  if (!author->SetParams(authparams_.get()) || !author->SetBundle(bundle_.get())) return false;
  if (!fresh->SetParams(newparams_.get()) || !fresh->SetBundle(bundle_.get())) return false;
  if (author->Run() != wxTHREAD_NO_ERROR) return false;
  static_cast<void>(author.release());
  ++live_;
  if (fresh->Run() != wxTHREAD_NO_ERROR) {
    // Half a phase 2 is none: the author thread goes again.
    authpauser_->Stop();
    return false;
  }
  static_cast<void>(fresh.release());
  ++live_;
  return true;
}

vxNewPauser* vxUpdateRun::GetPauser(bool author) const {
  return author ? authpauser_.get() : newpauser_.get();
}

bool vxUpdateRun::StopAll() {
  if (live_ == 0) return false;
  if (halt13_) *halt13_ = true;
  if (authpauser_) authpauser_->Stop();
  if (newpauser_) newpauser_->Stop();
  return true;
}
