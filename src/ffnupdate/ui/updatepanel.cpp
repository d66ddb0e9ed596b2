#include "ffnupdate/ui/updatepanel.h"

#include <wx/button.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

#include "core/msgbox.h"
#include "ffnupdate/ffnbundle.h"
#include "ffnupdate/ffnnewres.h"
#include "ffnupdate/phasethreads.h"
#include "ffnupdate/updaterun.h"
#include "net/pauser.h"
#include "net/rungate.h"
#include "net/runtally.h"
#include "net/threadevent.h"
#include "net/threads.h"
#include "net/ui/startrule.h"
#include "net/ui/statusline.h"
#include "sites/ffn/ffnsearch.h"

namespace {
// The status line's texts of the phases around the search.
const char* const ready_text = "READY TO START";
const char* const loading_text = "LOADING OLD RESULTS";
const char* const merging_text = "MERGING OLD AND NEW RESULTS";
const char* const preparing_text = "PREPARING FOR UPDATES";
const char* const alldone_text = "ALL DONE";

std::vector<wxString> PanelWords() {
  std::vector<wxString> words = vxBareStatusWords();
  words.insert(words.end(), {ready_text, loading_text, merging_text, preparing_text, alldone_text});
  return words;
}

vxUpDMainpanel::PhaseStarter& Starter() {
  static vxUpDMainpanel::PhaseStarter starter;
  return starter;
}

int Side(bool author) { return author ? 1 : 0; }
}  // namespace

// ---- vxUpDMainpanel ----

vxUpDMainpanel::PhaseStarter vxUpDMainpanel::SetPhaseStarter(PhaseStarter starter) {
  PhaseStarter previous = Starter();
  Starter() = std::move(starter);
  return previous;
}

vxUpDMainpanel::vxUpDMainpanel(wxWindow* parent, std::shared_ptr<vxFFN_UpdateBundle> given,
                               wxWindowID id, const wxString& name)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name),
      bundle(std::move(given)) {
  wxASSERT_MSG(bundle, "the panel updates a bundle");
  run_ = std::make_unique<vxUpdateRun>(bundle, this, GetId());
  newbars = new vxDualProgressBars(this, "Looking for New Fics", 20, wxID_ANY, "New Fics Bars");
  authbars = new vxDualProgressBars(this, "Updating Old Fics", 20, wxID_ANY, "Old Fics Bars");
  // A category's first listing page tells how many pages it has.
  newbars->Line().TotalToldByFirstItem();
  startstop = new wxButton(this, vxID_PP_STARTSTOP, "Start");
  pausebutton = new wxButton(this, vxID_PP_PAUSE, "Pause");
  stopafterbutton = new wxButton(this, vxID_PP_STOPAFTER, "Stop After");
  for (wxButton* button : {pausebutton, stopafterbutton}) button->Disable();
  status_ = std::make_unique<vxRunStatus>(this, pausebutton, PanelWords());
  startrule_ = std::make_unique<vxStartRule>(startstop);
  startrule_->Hold();  // until the saved results are shown
  LayoutNormal();

  Bind(vx_UPDATE_OLDUPLOADED_EVENT, &vxUpDMainpanel::OnPhaseDone, this);
  Bind(wxEVT_BUTTON, &vxUpDMainpanel::OnStartStop, this, vxID_PP_STARTSTOP);
  Bind(wxEVT_BUTTON, &vxUpDMainpanel::OnPause, this, vxID_PP_PAUSE);
  Bind(wxEVT_BUTTON, &vxUpDMainpanel::OnStopAfter, this, vxID_PP_STOPAFTER);
  Bind(vx_DOWNL_RPAUSE_EVENT, &vxUpDMainpanel::OnAutoPause, this);
  Bind(vx_DOWNL_RETRY_EVENT, &vxUpDMainpanel::OnRetry, this);
  Bind(vx_DOWNL_PAUSE_EVENT, &vxUpDMainpanel::OnPaused, this);
  Bind(vx_DOWNL_RESUME_EVENT, &vxUpDMainpanel::OnResumed, this);
  Bind(vx_DOWNL_START_EVENT, &vxUpDMainpanel::OnThreadStart, this);
  Bind(vx_DOWNL_END_EVENT, &vxUpDMainpanel::OnThreadEnd, this);
  Bind(vx_DOWNL_PHALT_EVENT, &vxUpDMainpanel::OnThreadHalt, this);
  Bind(vx_DOWNL_PEND_EVENT, &vxUpDMainpanel::OnItemEnd, this);
  Bind(vx_DOWNL_CATEND_EVENT, &vxUpDMainpanel::OnCatEnd, this);
  Bind(vx_DOWNL_CATCOUNT_EVENT, &vxUpDMainpanel::OnCatCount, this);
  Bind(vx_DOWNL_EXITED_EVENT, &vxUpDMainpanel::OnExited, this);
  Bind(vx_DOWNL_NOTICE_EVENT, &vxUpDMainpanel::OnNotice, this);
  Bind(vx_DOWNL_TALLY_EVENT, &vxUpDMainpanel::OnNotice, this);
  Bind(vx_DOWNL_PCOUNT_EVENT, [this](vxThreadEvent& e) {
    BarsOf(e)->ItemGauge()->SetCount(e.GetInt1() > 0 ? static_cast<unsigned>(e.GetInt1()) : 0);
  });
  Bind(vx_DOWNL_LABELS_EVENT,
       [this](vxThreadEvent& e) { BarsOf(e)->SetPageLabels(e.GetString1(), e.GetString2()); });
  Bind(vx_DOWNL_PSTART_EVENT,
       [this](vxThreadEvent& e) { BarsOf(e)->SetNew(e.GetInt1(), e.GetInt2(), e.GetString1()); });
  Bind(vx_DOWNL_PPROC_EVENT, [this](vxThreadEvent& e) { BarsOf(e)->ChangeAction(e.GetString1()); });
  Bind(vx_DOWNL_CATSTART_EVENT,
       [this](vxThreadEvent& e) { BarsOf(e)->NewCat(e.GetInt1(), e.GetInt2(), e.GetString1()); });
  Bind(vx_DOWNL_CATLABELS_EVENT,
       [this](vxThreadEvent& e) { BarsOf(e)->SetCatLabels(e.GetString1(), e.GetString2()); });
}

vxUpDMainpanel::~vxUpDMainpanel() {
  // The run stops what still runs and leaves the bundle with its threads.
  run_.reset();
  if (DialogShown()) dialog->Destroy();
}

bool vxUpDMainpanel::Apply(vxUpdateEvent event) {
  const vxUpdateState next = vxUpdateStateAfter(state_, event);
  if (next == state_) return false;
  state_ = next;
  Enter(next);
  return true;
}

// What a state does as it is entered. A phase that cannot start applies
// its failure from here.
void vxUpDMainpanel::Enter(vxUpdateState state) {
  switch (state) {
    case vxUpdateState::kIdle:
      return;
    case vxUpdateState::kLoading:
      startrule_->Hold();
      ShowPhase(1);
      return;
    case vxUpdateState::kReloading:
      // The display still shows the last run (its marks, its place in each
      // list): the saved results as they now are are shown afresh at once,
      // behind what the last run sent it (Start came back only once no
      // thread was left to change the saved lists), and phase 2 follows.
      if (showsaved_) {
        showsaved_(false);
        vxReplaySaved(*bundle, nullptr);
      }
      Apply(vxUpdateEvent::kNoThreadLeft);
      return;
    case vxUpdateState::kLoadFailed:
      // Nothing to show the saved results with: Start stays off.
      report_ = false;
      return;
    case vxUpdateState::kReady:
      status_->ShowText(ready_text);
      startrule_->Ended(run_->LiveThreads());
      return;
    case vxUpdateState::kRunning:
      DoPhase2();
      return;
    case vxUpdateState::kStoppingAfter:
      for (bool author : {true, false})
        if (vxNewPauser* pauser = PauserOf(author)) pauser->SpecialStop();
      stopafterbutton->Disable();
      return;
    case vxUpdateState::kStopping:
      status_->Stopping();
      startrule_->Stopping();
      stopafterbutton->Disable();
      for (bool author : {true, false}) {
        vx_PPS& mine = StatusOf(author);
        if (!vxProgressPanelBase::IsStatusActive(mine, true)) continue;
        if (vxNewPauser* pauser = PauserOf(author)) pauser->Stop();
        mine = vxp_STOPPING;
      }
      return;
    case vxUpdateState::kMergeDue:
    case vxUpdateState::kEndDue:
      startrule_->Hold();
      return;
    case vxUpdateState::kMerging:
      ShowPhase(3);
      return;
    case vxUpdateState::kMerged:
      ShowEnd(vxp_DONE);
      report_ = true;
      startrule_->Ended(run_->LiveThreads());
      return;
    case vxUpdateState::kEnded:
      Unlist();
      report_ = false;
      startrule_->Ended(run_->LiveThreads());
      return;
    case vxUpdateState::kClosing:
      // Start never comes back: the tab goes.
      startrule_->Stopping();
      run_->StopAll();
      return;
    case vxUpdateState::kClosed:
      // The tab closes on this one signal; a halted phase 1 or 3 left its
      // dialog waiting.
      if (DialogShown()) dialog->Destroy();
      PostDone(report_.value_or(false));
      report_.reset();
      return;
  }
}

bool vxUpDMainpanel::StartThreads(unsigned forPhase) {
  if (!vxrungate::MayStart()) return false;  // Quit has begun
  if (Starter()) return Starter()(*this, forPhase);
  switch (forPhase) {
    case 1:
      return dialog && run_->StartPhase1(dialog, dialog->GetId());
    case 2:
      return run_->StartPhase2();
    case 3:
      return dialog && run_->StartPhase3(dialog, dialog->GetId());
    default:
      return false;
  }
}

bool vxUpDMainpanel::RowsMatchResults() const {
  return state_ == vxUpdateState::kIdle || GetPhase() == 1 || state_ == vxUpdateState::kMerged ||
         state_ == vxUpdateState::kEnded;
}

bool vxUpDMainpanel::WorkLive() const {
  return run_->LiveThreads() > 0 || vxUpdateBusy(state_) || report_.has_value();
}

// A dialog that went is hidden at once but deleted only once the program is
// idle: until then it no longer counts.
bool vxUpDMainpanel::DialogShown() const { return dialog && !dialog->IsBeingDeleted() && dialog->IsShown(); }

vxNewPauser* vxUpDMainpanel::PauserOf(bool author) const { return run_->GetPauser(author); }

vxDualProgressBars* vxUpDMainpanel::BarsOf(const vxThreadEvent& event) const {
  return event.GetOption() ? authbars : newbars;
}

void vxUpDMainpanel::ClearRun() {
  autopauser_.reset();
  newstatus = authstatus = vxp_NOTSTARTED;
  status_->Reset();
  newbars->Reset();
  authbars->Reset();
}

bool vxUpDMainpanel::StartDialogPhase(unsigned forPhase) {
  const bool load = forPhase == 1;
  dialog = new vxLoadOldDialog(this, load, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                               load ? "Loading Dialog" : "Merging Dialog");
  dialog->Show();
  if (StartThreads(forPhase)) return true;
  dialog->Destroy();
  return false;
}

void vxUpDMainpanel::ShowPhase(unsigned forPhase) {
  status_->ShowText(forPhase == 1 ? loading_text : merging_text);
  if (StartDialogPhase(forPhase)) return;
  SetStatus(vxp_FAILED);
  Apply(vxUpdateEvent::kPhaseFailed);
  FinishWhenExited();
}

void vxUpDMainpanel::Unlist() {
  vxFFN_NewResCollection* found = bundle->GetNewData();
  if (!found || !found->HoldsStories() || !showsaved_) return;
  // No thread is left to change the saved lists: they go to the display at
  // once, behind what the run's threads sent it.
  showsaved_(true);
  vxReplaySaved(*bundle, nullptr);
}

bool vxUpDMainpanel::LaunchPhase1() { return Apply(vxUpdateEvent::kLoad); }

void vxUpDMainpanel::OnPhaseDone(wxCommandEvent&) {
  Apply(vxUpdateEvent::kPhaseOver);
  FinishWhenExited();
}

void vxUpDMainpanel::OnStartStop(wxCommandEvent&) {
  if (IsRunning()) {
    OrderStop();
    return;
  }
  // Loading and merging are not interrupted by a new run.
  if (!startstop->IsEnabled() || vxUpdateStateAfter(state_, vxUpdateEvent::kStart) == state_) return;
  if (GetTotalStatus() != vxp_NOTSTARTED) ClearRun();
  startrule_->Hold();
  SetStatus(vxp_STARTING);
  vxFFNSearch* search = bundle->GetSearch();
  wxString message;
  if (!search->VerifyNames(message)) {
    vxmsg::Show(message, "Name Verification Failed!", wxOK | wxICON_ERROR);
    startrule_->Ended(run_->LiveThreads());
    SetStatus(vxp_NOTSTARTED);
    return;
  }
  search->CopyLoad();
  newstatus = authstatus = vxp_STARTING;
  Apply(vxUpdateEvent::kStart);
}

void vxUpDMainpanel::DoPhase2() {
  wxBusyCursor busy;
  status_->ShowText(preparing_text);
  for (std::vector<vxEndCount>& counts : counts_) counts.clear();
  tallied_[0] = tallied_[1] = false;
  // The frame takes the results as not ready until the update ends.
  if (wxWindow* parent = GetParent(); parent && parent->GetParent()) {
    wxCommandEvent started(vx_MSG_SRCHNDONE_EVENT, GetId());
    wxQueueEvent(parent->GetParent(), started.Clone());
  }
  // Running from here on: Stop and Pause act at once, also on a thread that
  // has not reported its start yet.
  startrule_->Running();
  for (wxButton* button : {pausebutton, stopafterbutton}) button->Enable();
  if (!StartThreads(2)) {
    newstatus = authstatus = vxp_FAILED;
    EndActions();
  }
}

void vxUpDMainpanel::OnThreadStart(vxThreadEvent& event) {
  vx_PPS& mine = StatusOf(event.GetOption());
  if (mine == vxp_STARTING) mine = vxp_WORKING;
  // A thread may have ended before the other reported its start.
  if (GetTotalStatus() == vxp_STARTING && authstatus != vxp_STARTING && newstatus != vxp_STARTING)
    SetStatus(vxp_WORKING);
}

void vxUpDMainpanel::PauseActive(std::optional<bool> asker) {
  status_->Pausing(asker.has_value());
  for (bool author : {true, false}) {
    vx_PPS& mine = StatusOf(author);
    if (!vxProgressPanelBase::IsStatusActive(mine, true)) continue;
    mine = vxp_PAUSING;
    if (vxNewPauser* pauser = PauserOf(author)) pauser->Pause();
  }
  autopauser_ = asker;
}

void vxUpDMainpanel::OnPause(wxCommandEvent&) {
  if (!IsRunning() || !pausebutton->IsEnabled()) return;
  if (GetTotalStatus() == vxp_WORKING || GetTotalStatus() == vxp_STARTING) {
    PauseActive(std::nullopt);
  } else if (GetTotalStatus() == vxp_PAUSED) {
    status_->Resuming();
    for (bool author : {true, false}) {
      if (!vxProgressPanelBase::IsStatusActive(StatusOf(author), true)) continue;
      if (vxNewPauser* pauser = PauserOf(author)) pauser->Resume();
    }
  }
}

void vxUpDMainpanel::OnAutoPause(wxCommandEvent& event) {
  // As a click does: a thread may ask before the other reported its start.
  if (!IsRunning() || (GetTotalStatus() != vxp_WORKING && GetTotalStatus() != vxp_STARTING)) return;
  PauseActive(vxNoticeOption(event));
}

// A page asked again: its thread's line leads with why, until the page ends.
void vxUpDMainpanel::OnRetry(wxCommandEvent& event) {
  const vxDown::FetchTrouble* trouble = vxPayloadOf<vxDown::FetchTrouble>(event);
  if (IsRunning() && trouble) GetBars(vxNoticeOption(event))->Line().Retry(*trouble);
}

void vxUpDMainpanel::OnPaused(wxCommandEvent& event) {
  if (GetTotalStatus() != vxp_PAUSING) return;
  const bool author = event.GetInt() != 0;
  StatusOf(author) = vxp_PAUSED;
  GetBars(author)->Line().Paused(autopauser_ == author);
  CompletePause();
}

void vxUpDMainpanel::CompletePause() {
  if (GetTotalStatus() != vxp_PAUSING) return;
  bool paused = false;
  for (bool author : {true, false}) {
    const vx_PPS mine = StatusOf(author);
    if (mine == vxp_PAUSED)
      paused = true;
    else if (vxProgressPanelBase::IsStatusActive(mine, false))
      return;  // still on its way to the pause
  }
  // Both threads ended: the run's end is told instead.
  if (!paused) return;
  status_->Paused();
  autopauser_.reset();
}

void vxUpDMainpanel::OnResumed(wxCommandEvent& event) {
  if (!IsRunning() || GetTotalStatus() == vxp_STOPPING) return;
  const bool author = event.GetInt() != 0;
  StatusOf(author) = vxp_WORKING;
  GetBars(author)->Line().Resumed();
  const vx_PPS other = StatusOf(!author);
  if (vxProgressPanelBase::IsStatusActive(other, false) && other != vxp_WORKING) return;
  status_->Resumed();
}

void vxUpDMainpanel::OnStopAfter(wxCommandEvent&) {
  if (stopafterbutton->IsEnabled()) Apply(vxUpdateEvent::kStopAfter);
}

bool vxUpDMainpanel::OrderStop() { return Apply(vxUpdateEvent::kStop); }

bool vxUpDMainpanel::StopForClose() {
  if (!WorkLive()) return false;
  OrderStop();
  Apply(vxUpdateEvent::kClose);
  FinishWhenExited();
  return true;
}

void vxUpDMainpanel::OnThreadEnd(vxThreadEvent& event) {
  StatusOf(event.GetOption()) = vxp_DONE;
  EndActions();
}

void vxUpDMainpanel::OnThreadHalt(vxThreadEvent& event) {
  vx_PPS& mine = StatusOf(event.GetOption());
  if (mine != vxp_FAILED) mine = vxp_HALTED;
  EndActions();
}

void vxUpDMainpanel::OnItemEnd(vxThreadEvent& event) {
  vxItemLine& line = BarsOf(event)->Line();
  line.ItemEnd(event);
  switch (event.GetResultAction()) {
    case vxDown::vxra_DONE:
      line.ShowDone("Done with");
      break;
    case vxDown::vxra_SKIPPED:
      line.ShowDone("Skipped");
      break;
    case vxDown::vxra_FAILED:
      line.ShowFailure(event);
      break;
    case vxDown::vxra_HALTED:
      line.EndAt("Stopped at");
      break;
  }
}

bool vxUpDMainpanel::ThreadFinished(bool author) const {
  const vx_PPS status = GetThreadStatus(author);
  if (status == vxp_NOTSTARTED || status == vxp_DONE) return true;
  return status == vxp_HALTED && tallied_[Side(author)] && counts_[Side(author)].empty();
}

void vxUpDMainpanel::ShowEnd(vx_PPS value) {
  const bool merged = value == vxp_DONE && state_ == vxUpdateState::kMerged;
  status_->Ended(value, merged && status_->Counts().empty() ? wxString(alldone_text) : wxString());
}

void vxUpDMainpanel::OnNotice(vxThreadEvent& event) {
  // A thread's tally, its last line, counts its items not done; the end
  // shown before it came is shown again with them.
  if (auto* tally = dynamic_cast<const vxTallyEvent*>(&event)) {
    const int side = Side(event.GetOption());
    tallied_[side] = true;
    counts_[side] = tally->GetCounts();
    std::vector<vxEndCount> both = counts_[Side(false)];
    both.insert(both.end(), counts_[Side(true)].begin(), counts_[Side(true)].end());
    status_->SetCounts(both);
  }
  if (!BarsOf(event)->ShowNote(event.GetString1(), event.GetString2())) return;
  // The panel's height follows its lines; the window around it makes room.
  InvalidateBestSize();
  Layout();
  if (GetParent()) GetParent()->Layout();
}

void vxUpDMainpanel::OnCatEnd(vxThreadEvent& event) {
  switch (event.GetResultAction()) {
    case vxDown::vxra_DONE:
      BarsOf(event)->CatDone("Done with");
      return;
    case vxDown::vxra_SKIPPED:
      BarsOf(event)->CatSkipped(event.GetTrouble());
      return;
    case vxDown::vxra_HALTED:
      StatusOf(event.GetOption()) = vxp_HALTED;
      BarsOf(event)->CategoryGauge()->Hold("Stopped at");
      break;
    case vxDown::vxra_FAILED:
      StatusOf(event.GetOption()) = vxp_FAILED;
      BarsOf(event)->CatFailed();
      break;
  }
  if (!EndActions() && vxProgressPanelBase::IsStatusActive(StatusOf(!event.GetOption()), false))
    OrderStop();
}

void vxUpDMainpanel::OnCatCount(vxThreadEvent& event) {
  if (GetPhase() == 2 && event.GetInt1() > 0) BarsOf(event)->SetCatTotal(static_cast<unsigned>(event.GetInt1()));
}

bool vxUpDMainpanel::EndActions() {
  if (!IsRunning()) return false;
  if (vxProgressPanelBase::IsStatusActive(authstatus, false) ||
      vxProgressPanelBase::IsStatusActive(newstatus, false)) {
    // A thread that ended without taking the pause leaves it to the other.
    CompletePause();
    return false;
  }
  stopafterbutton->Disable();
  const bool failed = authstatus == vxp_FAILED || newstatus == vxp_FAILED;
  const bool done = authstatus == vxp_DONE && newstatus == vxp_DONE;
  ShowEnd(failed ? vxp_FAILED : done ? vxp_DONE : vxp_HALTED);
  if (failed) ShowFailureFirst();
  Apply(failed ? vxUpdateEvent::kRunFailed : done ? vxUpdateEvent::kRunDone : vxUpdateEvent::kRunHalted);
  FinishWhenExited();
  return true;
}

// A failed run leads with its failure: a thread it stopped says only where
// it stopped; what held that thread up is no part of why the run failed.
void vxUpDMainpanel::ShowFailureFirst() {
  for (bool author : {true, false})
    if (StatusOf(author) == vxp_HALTED) GetBars(author)->Line().EndAt("Stopped at", false);
}

void vxUpDMainpanel::OnExited(vxThreadEvent& event) {
  // A phase-2 thread that ends without its end or halt notice failed.
  if (IsRunning() && vxProgressPanelBase::IsStatusActive(StatusOf(event.GetOption()), false)) {
    StatusOf(event.GetOption()) = vxp_FAILED;
    if (!EndActions() && vxProgressPanelBase::IsStatusActive(StatusOf(!event.GetOption()), false))
      OrderStop();
  }
  FinishWhenExited();
}

void vxUpDMainpanel::PostDone(bool flag) {
  wxWindow* parent = GetParent();
  wxWindow* target = parent ? parent->GetParent() : nullptr;
  if (!target) return;
  wxCommandEvent done(vx_UPDATE_ALLDONE_EVENT, wxID_ANY);
  done.SetInt(flag ? 1 : 0);
  wxQueueEvent(target, done.Clone());
}

void vxUpDMainpanel::FinishWhenExited() {
  if (run_->LiveThreads() > 0) return;
  // The merge after phase 2 (it starts a thread of its own), the display
  // as saved, or the close.
  Apply(vxUpdateEvent::kNoThreadLeft);
  if (run_->LiveThreads() > 0) return;
  if (report_) {
    PostDone(*report_);
    report_.reset();
  }
  // Every end of a run (done, failed, halted, one thread failed while the
  // other ran) can be run again now.
  startrule_->Exited(0);
}

bool vxUpDMainpanel::ChangeBHeight(int height) {
  if (height < 10) return false;
  newbars->ChangeSizes(height, 0);
  authbars->ChangeSizes(height, 0);
  Layout();
  return true;
}

namespace {
// The status text and the three buttons, in a row or a column.
wxBoxSizer* MakeButtons(wxWindow* text, std::initializer_list<wxButton*> buttons, int orient) {
  auto* sizer = new wxBoxSizer(orient);
  const bool row = orient == wxHORIZONTAL;
  sizer->Add(text, row ? 1 : 0, (row ? wxALIGN_CENTER_VERTICAL : wxALIGN_CENTER_HORIZONTAL) | wxALL, 3);
  sizer->Add(6, 6);
  for (wxButton* button : buttons) sizer->Add(button, 0, wxALL, 3);
  return sizer;
}
}  // namespace

void vxUpDMainpanel::LayoutNormal() {
  auto* main = new wxBoxSizer(wxVERTICAL);
  main->Add(newbars, 0, wxEXPAND | wxALL, 2);
  main->Add(authbars, 0, wxEXPAND | wxALL, 2);
  main->Add(MakeButtons(status_->Window(), {startstop, pausebutton, stopafterbutton}, wxHORIZONTAL), 0,
            wxEXPAND | wxALL, 2);
  SetSizer(main, true);
  status_->Line().SetColumnWidth(0);
  LayOutInPlace();
}

void vxUpDMainpanel::LayoutCompact() {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(MakeButtons(status_->Window(), {startstop, pausebutton, stopafterbutton}, wxVERTICAL), 0,
           wxALL, 2);
  row->Add(notebook, 1, wxEXPAND | wxALL, 2);
  SetSizer(row, true);
  int column = 0;
  for (wxButton* button : {startstop, pausebutton, stopafterbutton})
    column = std::max(column, button->GetBestSize().GetWidth());
  status_->Line().SetColumnWidth(column);
  LayOutInPlace();
}

void vxUpDMainpanel::LayOutInPlace() {
  // A layout needs room of its own: laid out in the room the other one
  // had, it would squeeze its windows below what GTK can draw.
  InvalidateBestSize();
  if (GetParent()) GetParent()->Layout();
  Layout();
}

bool vxUpDMainpanel::ChangeMode(bool compact) {
  if (compact == ssize_config) return false;
  if (compact) {
    if (!notebook)
      notebook = new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "notebook");
    SetSizer(nullptr);  // the bars move into the notebook
    for (vxDualProgressBars* bars : {newbars, authbars}) {
      bars->Reparent(notebook);
      bars->ChangeMode(false);
      notebook->AddPage(bars, bars->GetLabelText(), false);
    }
    notebook->Show();
    LayoutCompact();
  } else {
    SetSizer(nullptr);
    while (notebook->GetPageCount() > 0) notebook->RemovePage(0);
    notebook->Hide();
    for (vxDualProgressBars* bars : {newbars, authbars}) {
      bars->Reparent(this);
      bars->ChangeMode(true);
      bars->Show();
    }
    LayoutNormal();
  }
  ssize_config = compact;
  return true;
}
