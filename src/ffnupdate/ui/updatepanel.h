#pragma once
// The control panel under the update tab's results: it runs the three
// phases of an update over the tab's bundle. Phase 1 (the saved results
// into the display) and phase 3 (the merge) show their progress in a small
// dialog; phase 2 runs the author check and the new-story search at once,
// each on its own pair of gauges, with one status per thread and one for
// the whole run. A progress event's option flag names its thread: true the
// author thread, false the new-story thread; a fetcher's retry notice and
// pause request name their thread alike. A thread's item line leads with
// why its page is asked again, paused or failed, as on every progress
// panel (vxItemLine); a thread's last line (its notice) stays under it.
//
// The run's state is one value (updatestate.h); each event moves it by one
// table, and each state does its work as it is entered.
//
// Lifetimes: the threads of every phase borrow the bundle until their exit
// notices. The panel starts phase 3 and reports a run's end only once no
// thread is left, so the tab that receives the report may close at once.
#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/weakref.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "ffnupdate/ui/updatestate.h"
#include "net/runtally.h"
#include "net/ui/progresspanels.h"

class wxBoxSizer;
class wxButton;
class wxNotebook;
class wxStaticBoxSizer;
class wxStaticText;
class vxFFN_UpdateBundle;
class vxNewPauser;
class vxStartRule;
class vxStatusLine;
class vxThreadEvent;
class vxUpdateRun;

// The gauges of one phase-2 thread: categories above items, boxed under
// the thread's label, or bare (the compact layout shows them on a tab).
// The names they show (FFN titles, authors, categories) come in their
// pages' HTML form and are shown as text.
class vxDualProgressBars : public wxPanel {
 public:
  vxDualProgressBars(wxWindow* parent, const wxString& label, int barHeight, wxWindowID id,
                     const wxString& name);

  void ChangeSizes(int barHeight, int fontSize);
  // False when already in that layout.
  bool ChangeMode(bool boxed);
  void SetCatLabels(const wxString& type, const wxString& action);
  void SetPageLabels(const wxString& type, const wxString& action);
  void SetCatTotal(unsigned total);
  // False, showing nothing, once more categories started than announced.
  bool NewCat(int index, int total, const wxString& name);
  void CatDone(const wxString& action);
  // The category was skipped: its line leads with why.
  void CatSkipped(vxDown::FetchTrouble why);
  // The category failed: its line leads with why its item failed.
  void CatFailed();
  void SetNew(int index, int total, const wxString& name);
  void ChangeAction(const wxString& action);
  // The thread's notice under the item gauge; true when it changed the
  // bars' height.
  bool ShowNote(const wxString& text, const wxString& detail);
  // Back to nothing started, for a new run.
  void Reset();
  // The item gauge's line, as every progress panel keeps it.
  vxItemLine& Line() const { return *line_; }

  bool IsBoxed() const { return boxed; }
  const wxString& GetLabelText() const { return labeltext; }
  vxLabeledGauge* CategoryGauge() const { return catgauge; }
  vxLabeledGauge* ItemGauge() const { return itemgauge; }

 private:
  vxLabeledGauge* catgauge;
  vxLabeledGauge* itemgauge;
  std::unique_ptr<vxItemLine> line_;
  wxStaticBoxSizer* box;
  wxBoxSizer* plain;
  bool boxed = true;
  wxString labeltext;
  unsigned cattotal = 0;
  unsigned catstarted = 0;
};

// Progress of phase 1 ("Loading") or phase 3 ("Merging"). When the phase's
// thread says it is done the dialog tells its parent and goes.
class vxLoadOldDialog : public wxDialog {
 public:
  vxLoadOldDialog(wxWindow* parent, bool load, wxWindowID id = wxID_ANY,
                  const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                  const wxString& name = "vxLoadOldDialog");

  bool IsLoad() const { return load; }
  vxLabeledGauge* GetGauge() const { return gauge; }

 private:
  void OnStart(wxEvent& event);
  void OnCatStart(wxEvent& event);
  void OnCatEnd(wxEvent& event);
  void OnBulk(wxCommandEvent& event);
  void OnDone(wxCommandEvent& event);

  vxLabeledGauge* gauge;
  wxBoxSizer* sizer;
  bool load;
  unsigned total = 0;
};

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
  // How the display shows the saved results afresh (empty pages that phase
  // 1 fills): a Start after an earlier run does so before its phase 2.
  void SetSavedShower(std::function<void()> shower) { showsaved_ = std::move(shower); }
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
  void SetStatus(vx_PPS value);

  unsigned GetPhase() const { return vxUpdatePhase(state_); }
  vx_PPS GetTotalStatus() const { return total_status; }
  // Status of a thread: true the author thread, false the new-story thread.
  vx_PPS GetThreadStatus(bool author) const { return author ? authstatus : newstatus; }
  bool IsRunning() const { return vxUpdateRunning(state_); }
  // The thread of the last run did all its items: it ended done, or its
  // last line counts none left (a Stop After past its last item).
  bool ThreadFinished(bool author) const;
  // The display's rows stand for the saved lists' stories: before phase 2
  // inserts new ones, and again once the merge has taken them in.
  bool RowsMatchResults() const;
  bool IsCompact() const { return ssize_config; }
  vxFFN_UpdateBundle* GetBundle() const { return bundle.get(); }
  // The dialog of phase 1 or 3 while it is shown.
  vxLoadOldDialog* GetDialog() const { return dialog; }
  wxString GetStatusText() const;
  wxStaticText* StatusWindow() const;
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
  // Phase 1 or 3, with its dialog shown; its thread reports to it.
  void StartDialogPhase(unsigned forPhase);
  void DoPhase2();
  // Nothing of the last run shows.
  void ClearRun();
  // After each thread's end; false while the other thread is still active.
  bool EndActions();
  void ShowFailureFirst();
  // The status of a run's end with what it left undone, as a search's end
  // counts it: "HALTED: 1 of 3 categories stopped after 1 of 3 pages; 1 of
  // 3 categories not searched", "DONE: 3 of 5 stories not checked". A
  // merged run that left nothing is "ALL DONE".
  wxString EndText(vx_PPS value) const;
  // The run ended as `value`: the status shows it with its counts.
  void ShowEnd(vx_PPS value);
  void PostDone(bool flag);
  // What waits for the threads' exit notices (phase 2 after a replay, the
  // merge, the end report, Start, the close), once no thread is left.
  void FinishWhenExited();
  void LayoutNormal();
  void LayoutCompact();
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
  vx_PPS total_status = vxp_NOTSTARTED;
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
  // Its least width keeps room for every bare text the panel shows.
  std::unique_ptr<vxStatusLine> statusline_;
  wxButton* startstop;
  wxButton* pausebutton;
  wxButton* stopafterbutton;
  std::unique_ptr<vxStartRule> startrule_;
  bool ssize_config = false;
  // The ends of the last run's items by its threads' last lines: the
  // new-story search's categories as its tally counts them, the author
  // check's stories not checked.
  std::vector<vxEndCount> newcounts_;
  std::vector<vxEndCount> authcounts_;
  bool tallied_[2] = {false, false};  // [author]: its last line came
  wxNotebook* notebook = nullptr;
  wxWeakRef<vxLoadOldDialog> dialog;
  std::function<void()> showsaved_;
};
