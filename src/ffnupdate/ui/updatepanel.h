#pragma once
// The control panel under the update tab's results: it runs the three
// phases of an update over the tab's bundle. Phase 1 (the saved results
// into the display at the first load's pace; at once for a later Start)
// and phase 3 (the merge) show their progress in a small
// dialog; phase 2 runs the author check and the new-story search at once,
// each on its own pair of gauges, with one status per thread and one for
// the whole run. A progress event's option flag names its thread: true the
// author thread, false the new-story thread; a fetcher's retry notice and
// pause request name their thread alike. A thread's item line leads with
// why its page is asked again, paused or failed, as on every progress
// panel (vxItemLine); a thread's last line (its notice) stays under it.
// The run's status word and Pause button go as on every run panel
// (vxRunStatus): its end is told with both threads' counts, also when a
// thread's tally comes after its end.
//
// The run's state is one value (updatestate.h); each event moves it by one
// table, and each state does its work as it is entered. A run that ends
// without a merge leaves the display as the save keeps it: new stories it
// listed are taken out by showing the saved results again.
//
// Lifetimes: the threads of every phase borrow the bundle until their exit
// notices. The panel starts phase 3 and reports a run's end only once no
// thread is left, so the tab that receives the report may close at once.
#include <wx/panel.h>
#include <wx/weakref.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "ffnupdate/ui/updatebars.h"
#include "ffnupdate/ui/updatestate.h"
#include "net/runtally.h"
#include "net/ui/runstatus.h"

class wxButton;
class wxNotebook;
class wxStaticText;
class vxFFN_UpdateBundle;
class vxNewPauser;
class vxStartRule;
class vxThreadEvent;
class vxUpdateRun;

class vxUpDMainpanel : public wxPanel {
 public:
  vxUpDMainpanel(wxWindow* parent, std::shared_ptr<vxFFN_UpdateBundle> bundle, wxWindowID id,
                 const wxString& name);
  // A panel never goes while threads run (the tab waits for their end); if
  // it must, they are stopped and keep what they borrowed.
  ~vxUpDMainpanel() override;
  vxUpDMainpanel(const vxUpDMainpanel&) = delete;
  vxUpDMainpanel& operator=(const vxUpDMainpanel&) = delete;

  // Starts the threads of a phase (1 to 3); false when they could not be
  // started. Tests start none and play the threads' notices instead.
  // Returns the previous starter; an empty one restores the update's own.
  using PhaseStarter = std::function<bool(vxUpDMainpanel& panel, unsigned phase)>;
  static PhaseStarter SetPhaseStarter(PhaseStarter starter);

  // Shows the saved results (phase 1); false while a run is under way.
  bool LaunchPhase1();
  // How the display shows the saved results afresh (empty pages that the
  // saved lists fill): a Start after an earlier run does so before its
  // phase 2 (`unmerged` false), and a run that ended without a merge after
  // its threads (`unmerged` true: the run's counts of the author check
  // stay, its new stories are named as not kept). The display empties its
  // pages after what it was sent before, ahead of the saved lists.
  void SetSavedShower(std::function<void(bool unmerged)> shower) { showsaved_ = std::move(shower); }
  // Stops a running phase 2; true when it ordered a stop.
  bool OrderStop();
  // Orders whatever runs to stop; true when the panel will still send its
  // done signal (the tab closes on it).
  bool StopForClose();
  // Threads of any phase are still at work, or the end of a run waits for
  // their exit notices.
  bool WorkLive() const;
  bool ChangeMode(bool compact);
  bool ChangeBHeight(int height);
  void SetStatus(vx_PPS value) { status_->Set(value); }

  unsigned GetPhase() const { return vxUpdatePhase(state_); }
  vx_PPS GetTotalStatus() const { return status_->Get(); }
  // Status of a thread: true the author thread, false the new-story thread.
  vx_PPS GetThreadStatus(bool author) const { return author ? authstatus : newstatus; }
  bool IsRunning() const { return vxUpdateRunning(state_); }
  // The thread of the last run did all its items: it ended done, or its
  // last line counts none left (a Stop After past its last item).
  bool ThreadFinished(bool author) const;
  // The display's rows stand for the saved lists' stories: before phase 2
  // inserts new ones, and again once the merge has taken them in or a run
  // without a merge has shown the saved results again.
  bool RowsMatchResults() const;
  bool IsCompact() const { return ssize_config; }
  vxFFN_UpdateBundle* GetBundle() const { return bundle.get(); }
  // The dialog of phase 1 or 3 while it is shown.
  vxLoadOldDialog* GetDialog() const { return dialog; }
  wxString GetStatusText() const { return status_->GetText(); }
  wxStaticText* StatusWindow() const { return status_->Window(); }
  vxDualProgressBars* GetBars(bool author) const { return author ? authbars : newbars; }
  wxButton* StartStopButton() const { return startstop; }
  wxButton* PauseButton() const { return pausebutton; }
  wxButton* StopAfterButton() const { return stopafterbutton; }
  wxNotebook* GetCompactNotebook() const { return notebook; }

 private:
  // The state after the event, entered with what it does; false when the
  // event left the state as it was.
  bool Apply(vxUpdateEvent event);
  void Enter(vxUpdateState state);
  bool StartThreads(unsigned forPhase);
  // Phase 1 or 3, with its dialog shown; its thread reports to it. False,
  // the dialog gone, when it could not start.
  bool StartDialogPhase(unsigned forPhase);
  // Phase 1 or 3 as its state is entered: "LOADING OLD RESULTS" or
  // "MERGING OLD AND NEW RESULTS", FAILED when it cannot start.
  void ShowPhase(unsigned forPhase);
  // The saved results shown again after a run without a merge, at once,
  // its end left on the status line; none when the run listed no new
  // story.
  void Unlist();
  void DoPhase2();
  // Nothing of the last run shows.
  void ClearRun();
  // After each thread's end; false while the other thread is still active
  // (a pause that waited for the ended one is then whole).
  bool EndActions();
  // A pause under way is whole once every thread still active has paused,
  // whichever ended on its way there.
  void CompletePause();
  void ShowFailureFirst();
  // The run's end as its status line tells it, with what both threads
  // left undone, as a search's end counts it: "HALTED: 1 of 3 categories
  // stopped after 1 of 3 pages; 1 of 3 categories not searched", "DONE: 3
  // of 5 stories not checked". A merged run that left nothing is "ALL
  // DONE".
  void ShowEnd(vx_PPS value);
  void PostDone(bool flag);
  // What waits for the threads' exit notices (the merge, the display as
  // saved, the end report, Start, the close), once no thread is left.
  void FinishWhenExited();
  void LayoutNormal();
  void LayoutCompact();
  // The panel laid out once its parent has made room for its new layout.
  void LayOutInPlace();
  vx_PPS& StatusOf(bool author) { return author ? authstatus : newstatus; }
  vxNewPauser* PauserOf(bool author) const;
  vxDualProgressBars* BarsOf(const vxThreadEvent& event) const;
  // The pause branch of a click or of a fetcher's request (the thread of
  // that fetcher: author true).
  void PauseActive(std::optional<bool> asker);
  // The dialog is there and not on its way out.
  bool DialogShown() const;

  void OnPhaseDone(wxCommandEvent& event);
  void OnStartStop(wxCommandEvent& event);
  void OnPause(wxCommandEvent& event);
  void OnStopAfter(wxCommandEvent& event);
  void OnAutoPause(wxCommandEvent& event);
  void OnRetry(wxCommandEvent& event);
  void OnPaused(wxCommandEvent& event);
  void OnResumed(wxCommandEvent& event);
  void OnThreadStart(vxThreadEvent& event);
  void OnThreadEnd(vxThreadEvent& event);
  void OnThreadHalt(vxThreadEvent& event);
  void OnItemEnd(vxThreadEvent& event);
  void OnCatEnd(vxThreadEvent& event);
  void OnCatCount(vxThreadEvent& event);
  void OnExited(vxThreadEvent& event);
  void OnNotice(vxThreadEvent& event);

  std::shared_ptr<vxFFN_UpdateBundle> bundle;  // the tab's, lent to the threads
  vx_PPS newstatus = vxp_NOTSTARTED;
  vx_PPS authstatus = vxp_NOTSTARTED;
  vxUpdateState state_ = vxUpdateState::kIdle;
  // The thread whose fetcher asked for the pause under way (author: true):
  // its round of attempts is over. None for the user's pause.
  std::optional<bool> autopauser_;
  // The end report owed to the tab (true: merged), sent once no thread is left.
  std::optional<bool> report_;
  // The threads of every phase, their gates and parameters.
  std::unique_ptr<vxUpdateRun> run_;
  vxDualProgressBars* newbars;
  vxDualProgressBars* authbars;
  wxButton* startstop;
  wxButton* pausebutton;
  wxButton* stopafterbutton;
  // The run's status, on a line whose least width keeps room for every
  // bare text the panel shows.
  std::unique_ptr<vxRunStatus> status_;
  std::unique_ptr<vxStartRule> startrule_;
  bool ssize_config = false;
  // The counts of each thread's last line (its tally), [author]: the
  // new-story search's categories and the author check's stories.
  std::vector<vxEndCount> counts_[2];
  bool tallied_[2] = {false, false};  // [author]: its last line came
  wxNotebook* notebook = nullptr;
  wxWeakRef<vxLoadOldDialog> dialog;
  std::function<void(bool)> showsaved_;
};
