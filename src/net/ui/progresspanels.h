#pragma once
// Progress panels: the target window of a run's events. They show a status
// word and labelled gauges, steer the run through its pause gate (made anew
// at every Start) and report the run's end to their parent window.
#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/panel.h>
#include <wx/stattext.h>

#include <memory>
#include <vector>

#include "net/heldback.h"
#include "net/runrelay.h"
#include "net/runtally.h"
#include "net/threadevent.h"
#include "net/ui/runstatus.h"

class vxNewPauser;
class vxStartRule;
class wxBoxSizer;

typedef int vx_MPP_Config;

// A run's end, sent by a panel to its parent as it ends (id = the panel's id):
// done with int 0, or 1 from the FFN-style panel when a halt followed Stop
// After; failed with int 1 when the user halted, 0 on failure.
wxDECLARE_EVENT(vx_PP_SRCHDONE_EVENT, wxCommandEvent);
wxDECLARE_EVENT(vx_PP_SRCHFAIL_EVENT, wxCommandEvent);

enum {
  vxID_PROGRESSPANEL = 6020,
  vxID_PP_PAUSE = 6039,
  vxID_PP_STOPAFTER = 6045,
  vxID_PP_STARTSTOP = 6046,
};

// Why an item is held up or failed, as its gauge line shows it: the line
// leads with the reason and ends with the page's URL; the detail (what the
// transfer's library said, a parser's text) is only in the line's tooltip.
// Made from what the item's fetch met, so that the texts cannot change
// places.
struct vxItemReason {
  explicit vxItemReason(const vxDown::FetchTrouble& trouble, const wxString& detailText = wxString())
      : reason(trouble.Reason()),
        where(trouble.url),
        detail(trouble.detail.empty() || detailText.empty() ? trouble.detail + detailText
                                                            : trouble.detail + "\n" + detailText) {}
  // While the fetch is asked again: the last attempt's reason and the tries
  // so far, the first one counted too.
  static vxItemReason Retrying(const vxDown::FetchTrouble& trouble);

  wxString reason;
  wxString where;
  wxString detail;
};

// A status line above a smooth horizontal bar.
class vxLabeledGauge : public wxPanel {
 public:
  vxLabeledGauge(wxWindow* parent, int barHeight, long style, const wxString& name);

  void SetToZero(unsigned total);
  bool SetCount(unsigned n);
  void SetNew(int index, int total, const wxString& itemName);
  void SetDone(const wxString& actionWord);
  bool SkipToDone(unsigned k, const wxString& actionWord, const wxString& itemName);
  void ChangeAction(const wxString& word);
  void ChangeTypestring(const wxString& typeWord, const wxString& defaultAction);
  // Puts the text on the line as it is.
  void ChangeLabel(const wxString& text);
  // Why the item in progress is held up, in a user's words. Gone with the
  // item.
  void ShowReason(const vxItemReason& why);
  // The run paused or ended: an item still in progress shows `word`
  // ("Paused at") instead of its action.
  void Hold(const wxString& word);
  // The run ended at the item shown, in progress or done: it shows `word`
  // ("Failed at") instead of its action.
  void EndAt(const wxString& word);
  // The run goes on: the held item shows its action again, without a reason.
  void Release();
  // The item failed: its line leads with the reason (`word` the item), and
  // a pause or stop leaves it.
  void FailItem(const vxItemReason& why, const wxString& word = "Failed at");
  // The item failed for a reason of no fetch: its line is `line` as it is.
  void FailItem(const wxString& line);
  // The item's total was never told (a guess stood for it): the item's
  // line names it without one, until the next item.
  void DropTotal();
  // A line under the bar that the items do not change (a run's notice),
  // hidden while empty; its tooltip holds it whole, with `detail`. True
  // when it was shown or hidden by this.
  bool SetNote(const wxString& text, const wxString& detail = wxString());
  wxString GetNote() const { return note_->IsShown() ? note_->GetLabelText() : wxString(); }
  wxString GetNoteTip() const;
  bool ChangeBarHeight(int height);
  bool ChangeFontSize(int points);
  bool ChangeSizes(int barHeight, int points);
  void RevertSizes();
  unsigned GetCount() const { return count; }
  wxString GetLine() const { return label->GetLabelText(); }
  // The whole line and its detail, for the pointer: the line itself is cut
  // at the gauge's width.
  wxString GetTip() const;
  wxStaticText* LineWindow() const { return label; }
  wxStaticText* NoteWindow() const { return note_; }
  int GetBarValue() const { return bar->GetValue(); }
  int GetBarRange() const { return bar->GetRange(); }

 private:
  void BuildMsg();
  // Shows the line; its tooltip holds it whole, with the detail.
  void SetLine(const wxString& line);
  // Forgets a hold and its reason (the item's action stays as it is).
  void DropHoldAndReason();

  wxStaticText* label;
  wxGauge* bar;
  wxString typeword = "Page";
  wxString actionword;
  wxString defaultaction;
  wxString itemname;
  unsigned started = 0;
  unsigned done = 0;
  int dindex = -1;
  int dtotal = -1;
  unsigned count = 0;
  bool itemdone = false;
  int startbarheight;
  int startfontsize;
  bool held_ = false;
  bool nototal_ = false;  // the item's total is not shown
  bool built_ = true;     // the line is the item's, not a text given whole
  wxString heldaction_;  // the action word a held item had
  wxString reason_;      // leads the line while set
  wxString where_;
  wxString detail_;      // tooltip only
  wxStaticText* note_;
};

// What one worker's item gauge shows of the run's notices: the item, why
// its fetch is asked again, and why it paused, stopped or failed. Every
// panel keeps one per worker, so that a line reads alike on all of them.
class vxItemLine {
 public:
  explicit vxItemLine(vxLabeledGauge* gauge) : gauge_(gauge) {}

  // The worker walks categories whose first item tells how many items
  // there are (a listing's first page counts its pages): until an item of
  // the category came, its total is a guess, and a line that ends at an
  // item names no total ("Failed at Page 1").
  void TotalToldByFirstItem() { firsttells_ = true; }
  // A new category: no item of it yet.
  void NewCategory();
  // A new item: nothing of the last item's fetch stands.
  void NewItem(int index, int total, const wxString& name);
  // A retry notice: the last attempt's reason and the tries so far.
  void Retry(const vxDown::FetchTrouble& trouble);
  // The worker paused at the item; `roundOver`: at its fetcher's request,
  // which ended the fetch's round of attempts.
  void Paused(bool roundOver);
  void Resumed();
  // The item's end event: what its last fetch met replaces what the retry
  // notices said. Then one of the three below shows it.
  void ItemEnd(const vxThreadEvent& event);
  void ShowDone(const wxString& actionWord);
  // The failed item: its line leads with the reason, the thread's text and
  // the parser's detail go to the tooltip and the step log.
  void ShowFailure(const vxThreadEvent& event);
  // The run ended at the item in progress: it shows `word` ("Stopped at"),
  // after why it was held up when `withReason` and that is known.
  void EndAt(const wxString& word, bool withReason = true);
  // Nothing of a run.
  void Reset();
  const vxDown::FetchTrouble& Trouble() const { return trouble_; }

 private:
  void Hold(const wxString& word, bool withReason);
  // An end at an item whose total no item of its category told.
  void DropUntoldTotal();

  vxLabeledGauge* gauge_;
  vxDown::FetchTrouble trouble_;
  bool roundpaused_ = false;
  bool firsttells_ = false;
  bool told_ = true;  // an item of the category came
};

class vxProgressPanelBase : public wxPanel {
 public:
  vxProgressPanelBase(wxWindow* parent, const wxString& name);
  ~vxProgressPanelBase() override;

  vxNewPauser* GetPauser() const { return pauser.get(); }
  // Where a run's workers, fetches and gate post their notices: the panel
  // gets them through it while it lives.
  wxEvtHandler* RunTarget() const { return relay_.get(); }
  bool InProgress() const { return inprogress; }
  // True from a worker's start event until its exit notice: what the run
  // was lent (parameters, pauser, results) must be kept until then, and
  // Start stays off after the run's end.
  bool WorkersRunning() const { return liveworkers > 0; }
  bool OrderStop();
  // Orders the run to stop, also before its start notice has come: its
  // gate then stops it at its first check.
  void StopRun();
  bool CancelStart();
  bool BaseReset();
  bool ChangeButtonHights(unsigned height, wxButton* extra);
  void SetStatus(vx_PPS value);
  vx_PPS GetStatus() const { return status_->Get(); }
  static bool IsStatusActive(const vx_PPS& value, bool stoppingInactive);

  wxString GetStatusText() const;
  wxStaticText* StatusWindow() const;
  vxLabeledGauge* ItemGauge() const { return itemgauge; }
  wxButton* StartStopButton() const { return startstop; }
  wxButton* PauseButton() const { return pausebutton; }

  virtual void Reset() = 0;
  virtual void HandleDone(vxThreadEvent& event) = 0;
  virtual void ReduceSize() = 0;
  virtual void UnReduceSize() = 0;
  virtual void SetupSizers() = 0;
  virtual void PostFinished() = 0;
  virtual void PostFaliure(bool halted) = 0;
  virtual void PostStopping() = 0;
  virtual void PostStarted() = 0;

 protected:
  void StopAction(vx_PPS finalStatus);
  // A halted or failed end of the run, reported to the parent once.
  void EndRun(vx_PPS finalStatus);
  // The lines say where the run ended: `word` ("Stopped at") replaces the
  // action of what was in progress.
  virtual void ShowEndAt(const wxString& word);
  // Done and skipped pages, alike on every panel.
  void ShowPageDone(vxThreadEvent& event);
  void ShowFailureLine(const vxThreadEvent& event);
  void SendUp(wxEventType type, int value);
  // The row of status text and buttons; extra is appended when given.
  wxBoxSizer* MakeButtonRow(wxButton* extra);
  void BaseReportFinished();
  void BaseReportFailure(bool halted);
  // A line before the worker's notice (what the run skipped or did not
  // search), with its detail for the tooltip; empty for none.
  void SetRunLead(const wxString& text, const wxString& detail);

  vxLabeledGauge* itemgauge;
  wxButton* startstop;
  wxButton* pausebutton;
  std::unique_ptr<vxRunStatus> status_;
  vxRunRelayPtr relay_;  // before the pauser, which posts to it
  std::unique_ptr<vxNewPauser> pauser;
  bool inprogress = false;
  int buttonheight;
  int liveworkers = 0;
  // Start comes back after the run's end once no worker is left.
  std::unique_ptr<vxStartRule> startrule_;
  // The item gauge's line, from the fetcher's retry notices and the
  // thread's done events.
  std::unique_ptr<vxItemLine> itemline_;

 private:
  void OnStartStop(wxCommandEvent& event);
  void OnPause(wxCommandEvent& event);
  void OnStart(vxThreadEvent& event);
  void OnEnd(vxThreadEvent& event);
  void OnHalt(vxThreadEvent& event);
  void OnRetry(wxCommandEvent& event);
  void OnAutoPause(wxCommandEvent& event);
  void OnPaused(wxCommandEvent& event);
  void OnResumed(wxCommandEvent& event);
  void OnExited(vxThreadEvent& event);
  // The run's tally: its line leads the notice, and its counts follow the
  // end word, also when the tally comes after the end event.
  void OnTally(vxTallyEvent& event);
  // A worker's notice stays under the item gauge until the next run, after
  // the panel's own lead.
  void ShowNotice(const wxString& text, const wxString& detail = wxString());
  void ShowNote();
  void OnNewItem(vxThreadEvent& event);
  void OnItemEnd(vxThreadEvent& event);
  // Frees the pausers of finished runs once no worker can hold them.
  void FreeRetired();
  unsigned LiveWorkers() const { return static_cast<unsigned>(liveworkers); }

  std::vector<std::unique_ptr<vxNewPauser>> retired;
  wxString notice_, noticedetail_;
  wxString lead_, leaddetail_;
};

class vxProgressPanelSingle : public vxProgressPanelBase {
 public:
  vxProgressPanelSingle(wxWindow* parent, const wxString& name);
  void Reset() override;
  void HandleDone(vxThreadEvent& event) override;
  void ReduceSize() override;
  void UnReduceSize() override;
  void SetupSizers() override;
  void PostFinished() override;
  void PostFaliure(bool halted) override;
  void PostStopping() override {}
  void PostStarted() override {}
};

class vxProgressPanelMultiBase : public vxProgressPanelBase {
 public:
  vxProgressPanelMultiBase(wxWindow* parent, vx_MPP_Config config, const wxString& name);
  void HandleDone(vxThreadEvent& event) override;
  bool ReduceSizeInt(wxButton* extra);
  bool UnReduceSizeInt(wxButton* extra);
  vxLabeledGauge* CategoryGauge() const { return catgauge; }
  // A category that ends skipped on a failure shows its reason on its line
  // (on unless the panel's owner names its items itself); the run's tally
  // names and counts it.
  void CountSkippedCategories(bool on) { countskips_ = on; }

 protected:
  // Nothing of a run's categories.
  void ResetCategories();
  // The category in progress too.
  void ShowEndAt(const wxString& word) override;
  // Lays the panel out for its config; extra joins the button row.
  void LayoutMulti(wxButton* extra);

  vx_MPP_Config config;
  vxLabeledGauge* catgauge;

 private:
  void OnCatStart(vxThreadEvent& event);
  void OnCatEnd(vxThreadEvent& event);
  void OnCatCount(vxThreadEvent& event);
  void OnCatLabels(vxThreadEvent& event);
  void CategorySkipped(const vxThreadEvent& event);

  bool countskips_ = true;
};

class vxProgressPanelMulti : public vxProgressPanelMultiBase {
 public:
  vxProgressPanelMulti(wxWindow* parent, vx_MPP_Config config, const wxString& name);
  void Reset() override;
  void ReduceSize() override { ReduceSizeInt(nullptr); }
  void UnReduceSize() override { UnReduceSizeInt(nullptr); }
  void SetupSizers() override { LayoutMulti(nullptr); }
  void PostFinished() override { BaseReportFinished(); }
  void PostFaliure(bool halted) override { BaseReportFailure(halted); }
  void PostStopping() override {}
  void PostStarted() override {}
};

class vxProgressPanelFFNStyle : public vxProgressPanelMultiBase {
 public:
  vxProgressPanelFFNStyle(wxWindow* parent, vx_MPP_Config config, const wxString& name);
  void Reset() override;
  void ReduceSize() override { ReduceSizeInt(stopafter); }
  void UnReduceSize() override { UnReduceSizeInt(stopafter); }
  void SetupSizers() override { LayoutMulti(stopafter); }
  void PostFinished() override;
  void PostFaliure(bool halted) override;
  void PostStopping() override { stopafter->Disable(); }
  void PostStarted() override { stopafter->Enable(); }
  wxButton* StopAfterButton() const { return stopafter; }

 private:
  void OnStopAfter(wxCommandEvent& event);

  wxButton* stopafter;
  bool stopafterused = false;
};
