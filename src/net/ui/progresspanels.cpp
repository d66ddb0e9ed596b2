/*
 * Shows the progress of download runs driven by worker-thread events. vxLabeledGauge holds a text
 * line, a bar and a note line that starts hidden, and builds its line from counters (started,
 * done, count) plus a held action word and a failure reason. vxItemLine sits on the item gauge and
 * remembers the current item's fetch trouble, so pauses, stops and failures can show why.
 * vxProgressPanelBase owns the Start and Pause buttons, the pauser handed to each run and the
 * relay that keeps old pausers. It turns thread events into gauge and status changes and reports
 * each run's end to its parent. The single, multi and FFN-style panels differ in layout and in
 * whether a failed item or a category end decides the run.
 */
#include "net/ui/progresspanels.h"

#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/tooltip.h>

#include <algorithm>
#include <limits>
#include <memory>

#include "core/tracelog.h"
#include "net/heldback.h"
#include "net/pauser.h"
#include "net/threads.h"
#include "net/ui/startrule.h"

// Sent to the parent by SendUp. For SRCHDONE the int is 0 on a normal finish and 1 when the
// FFN-style panel's Stop After ended the run. For SRCHFAIL the int is 1 when the run was halted
// and 0 when it failed.
wxDEFINE_EVENT(vx_PP_SRCHDONE_EVENT, wxCommandEvent);
wxDEFINE_EVENT(vx_PP_SRCHFAIL_EVENT, wxCommandEvent);

namespace {
// Sizes used by the ReduceSize methods: bar height 10 and font 8 meet the minimums that
// ChangeBarHeight (10) and ChangeFontSize (7) enforce.
constexpr int reduced_button_height = 24;
constexpr int reduced_bar_height = 10;
constexpr int reduced_font_size = 8;
}  // namespace

// ---- vxLabeledGauge ----

vxLabeledGauge::vxLabeledGauge(wxWindow* parent, int barHeight, long style, const wxString& name)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, style, name) {
  // A long line (a failure with its URL) is cut at the gauge's width
  // instead of widening the window that holds the panel: its reason comes
  // first, and the tooltip holds it whole.
  label = new wxStaticText(this, wxID_ANY, "Nothing started yet.", wxDefaultPosition, wxDefaultSize,
                           wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
  // The minimum width is pinned to the first text's width, so a later, longer line is cut off by
  // ellipsizing instead of widening the panel.
  label->SetMinSize(wxSize(label->GetBestSize().GetWidth(), -1));
  // Floored at 10, the same minimum ChangeBarHeight accepts, so RevertSizes can always restore it.
  startbarheight = barHeight < 10 ? 10 : barHeight;
  // A range of 1 is a placeholder until SetToZero or SetCount gives a real count.
  bar = new wxGauge(this, wxID_ANY, 1, wxDefaultPosition, wxSize(100, startbarheight),
                    wxGA_HORIZONTAL | wxGA_SMOOTH);
  bar->SetMinSize(wxSize(100, startbarheight));
  // Kept so RevertSizes can undo ChangeFontSize.
  startfontsize = label->GetFont().GetPointSize();
  note_ = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                           wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END, "Notice Line");
  // Given the label's width, so the note also ellipsizes instead of widening the panel.
  note_->SetMinSize(wxSize(label->GetMinSize().GetWidth(), -1));
  // Shown only once SetNote gets non-empty text.
  note_->Hide();
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(label, 0, wxEXPAND | wxALL, 2);
  sizer->Add(bar, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 2);
  sizer->Add(note_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 2);
  SetSizer(sizer);
}

// Builds the line from the counters. For example, action "Getting", type "page", index 3, total -1
// and name "x" give "Getting page 3 of an unknown number : x." With a reason set, the reason's
// sentence comes first and the line ends in ": where" or a period.
void vxLabeledGauge::BuildMsg() {
  wxString line;
  if (started == 0) {
    line = "Nothing started yet";
  } else {
    line = actionword + " " + typeword;
    // An index of -1, which SetToZero sets, leaves out the number. nototal_ (from DropTotal)
    // leaves out only the " of N" part.
    if (dindex >= 0) {
      line += wxString::Format(" %d", dindex);
      if (!nototal_) line += " of " + (dtotal == -1 ? wxString("an unknown number") : wxString::Format("%d", dtotal));
    }
    if (!itemname.empty()) line += " : " + itemname;
  }
  // Before any item starts, the line is "Nothing started yet" with a period, or with the reason in
  // front of it.
  if (reason_.empty())
    line += ".";
  else
    line = vxSentence(reason_) + " " + line + (where_.empty() ? wxString(".") : ": " + where_);
  SetLine(line);
  // Marks the label as built from the counters, so DropTotal only rebuilds then and never
  // overwrites free text from ChangeLabel or FailItem.
  built_ = true;
}

namespace {
// A line's tooltip: the whole line, then its detail.
wxString TipOf(const wxString& line, const wxString& detail) {
  // A blank line separates the shown line from its detail in the tooltip.
  return detail.empty() ? line : line + "\n\n" + detail;
}
}  // namespace

void vxLabeledGauge::SetLine(const wxString& line) {
  label->SetLabelText(line);
  // Uses the current detail_, so callers set or clear detail_ before the line is built.
  label->SetToolTip(TipOf(line, detail_));
}

wxString vxLabeledGauge::GetNoteTip() const {
  // A hidden note reports no tip, whatever it last held.
  const wxToolTip* tip = note_->IsShown() ? note_->GetToolTip() : nullptr;
  return tip ? tip->GetTip() : wxString();
}

wxString vxLabeledGauge::GetTip() const {
  const wxToolTip* tip = label->GetToolTip();
  return tip ? tip->GetTip() : wxString();
}

namespace {
// A gauge's range is an int: larger counts (or negative ints read as
// unsigned) stop at the largest int.
unsigned GaugeRange(unsigned n) { return std::min<unsigned>(n, static_cast<unsigned>(std::numeric_limits<int>::max())); }
}  // namespace

// A total of 0 means unknown: dtotal becomes -1 and the bar's old range stays, with its value at
// 0. A total of 5 gives dtotal 5 and range 5. Every hold and reason is cleared as well.
void vxLabeledGauge::SetToZero(unsigned total) {
  total = GaugeRange(total);
  DropHoldAndReason();
  itemname.clear();
  actionword.clear();
  started = done = 0;
  dindex = -1;
  dtotal = total == 0 ? -1 : static_cast<int>(total);
  count = total;
  bar->SetValue(0);
  // A range of 0 is never set on the wxGauge.
  if (total != 0) bar->SetRange(static_cast<int>(total));
  BuildMsg();
}

// Returns false and changes nothing when the new count is below the items already done. For
// example, with done 3, SetCount(2) fails. A count of 0 empties the bar but keeps its range.
bool vxLabeledGauge::SetCount(unsigned n) {
  n = GaugeRange(n);
  if (n == 0) {
    bar->SetValue(0);
  } else {
    if (n < done) return false;
    bar->SetRange(static_cast<int>(n));
    // The value is set again after the range so the bar shows done out of n.
    bar->SetValue(static_cast<int>(done));
  }
  count = n;
  BuildMsg();
  return true;
}

// started rises before BuildMsg, so the line leaves "Nothing started yet". The action word goes
// back to the default from ChangeTypestring. itemdone is cleared last, so ShowReason and Hold work
// on this item.
void vxLabeledGauge::SetNew(int index, int total, const wxString& name) {
  ++started;
  DropHoldAndReason();
  dindex = index;
  dtotal = total;
  itemname = name;
  actionword = defaultaction;
  BuildMsg();
  itemdone = false;
}

void vxLabeledGauge::SetDone(const wxString& word) {
  // Every started item counts as done. The bar value is capped at count, and an unknown count (0)
  // leaves the bar alone.
  done = started;
  DropHoldAndReason();
  actionword = word;
  BuildMsg();
  if (count > 0) bar->SetValue(static_cast<int>(std::min(done, count)));
  itemdone = true;
}

// Counts k items as both started and done at once. Returns false with nothing changed when k is 0.
bool vxLabeledGauge::SkipToDone(unsigned k, const wxString& word, const wxString& name) {
  if (k == 0) return false;
  wxASSERT_MSG(started + k <= count, "skipping past the count");
  started += k;
  done += k;
  DropHoldAndReason();
  // A known total grows by k; an unknown total (-1) stays unknown.
  if (dtotal >= 0) dtotal += static_cast<int>(k);
  actionword = word;
  itemname = name;
  BuildMsg();
  if (count > 0) bar->SetValue(static_cast<int>(std::min(done, count)));
  itemdone = true;
  return true;
}

void vxLabeledGauge::ChangeAction(const wxString& word) {
  actionword = word;
  BuildMsg();
}

// The default action is what the next SetNew shows.
void vxLabeledGauge::ChangeTypestring(const wxString& type, const wxString& defaultAction) {
  typeword = type;
  defaultaction = defaultAction;
  BuildMsg();
}

// Shows free text. built_ is cleared so DropTotal leaves the text alone; the next SetNew or
// SetToZero rebuilds the line.
void vxLabeledGauge::ChangeLabel(const wxString& text) {
  detail_.clear();
  SetLine(text);
  built_ = false;
}

// On the first try the reason becomes TriedCause(cause, 1, 1); on later tries the trouble's own
// reason stays.
vxItemReason vxItemReason::Retrying(const vxDown::FetchTrouble& trouble) {
  vxItemReason why(trouble);
  if (trouble.tries == 1) why.reason = vxDown::TriedCause(trouble.cause, 1, 1);
  return why;
}

void vxLabeledGauge::ShowReason(const vxItemReason& why) {
  // Ignored before any item starts and after SetDone or FailItem.
  if (itemdone || started == 0) return;  // nothing in progress
  reason_ = why.reason;
  where_ = why.where;
  detail_ = why.detail;
  BuildMsg();
}

void vxLabeledGauge::Hold(const wxString& word) {
  if (itemdone) return;  // nothing in progress
  EndAt(word);
}

// Saves the action word only on the first hold, so a later hold still restores the original. For
// example, with "Getting", EndAt("Paused at") saves "Getting", EndAt("Stopped at") keeps it, and
// Release brings back "Getting". Unlike Hold, this ignores itemdone, so it can mark an item that
// is already done.
void vxLabeledGauge::EndAt(const wxString& word) {
  if (started == 0) return;
  if (!held_) heldaction_ = actionword;
  held_ = true;
  actionword = word;
  BuildMsg();
}

// Rebuilds only if a hold or a reason was on show. Clearing also drops nototal_, so the total
// comes back.
void vxLabeledGauge::Release() {
  if (held_) actionword = heldaction_;
  const bool shown = held_ || !reason_.empty();
  DropHoldAndReason();
  if (shown) BuildMsg();
}

// When no item has started, the line is just the reason sentence plus where, and it is marked as
// not built. Otherwise the reason goes on the current item, which is held with the given word.
void vxLabeledGauge::FailItem(const vxItemReason& why, const wxString& word) {
  if (started == 0) {
    DropHoldAndReason();
    detail_ = why.detail;
    itemdone = true;
    SetLine(vxSentence(why.reason) + (why.where.empty() ? wxString() : " " + why.where));
    built_ = false;
    return;
  }
  // Cleared for a moment because ShowReason and Hold ignore finished items; it is set again
  // afterwards.
  itemdone = false;  // the failed item is the one shown
  ShowReason(why);
  Hold(word);
  itemdone = true;
}

void vxLabeledGauge::FailItem(const wxString& line) {
  DropHoldAndReason();
  itemdone = true;
  SetLine(line);
  built_ = false;
}

// Returns true only when the note's visibility changes, which is when the caller must redo layout.
// A new text on a note that is already shown returns false.
bool vxLabeledGauge::SetNote(const wxString& text, const wxString& detail) {
  note_->SetLabelText(text);
  if (text.empty())
    note_->UnsetToolTip();
  else
    note_->SetToolTip(TipOf(text, detail));
  if (note_->IsShown() == !text.empty()) return false;
  note_->Show(!text.empty());
  // Drops the cached best size so the parent's sizer recomputes the height with or without the
  // note.
  InvalidateBestSize();
  return true;
}

void vxLabeledGauge::DropTotal() {
  // Lasts until the next DropHoldAndReason, which SetNew, SetDone, SkipToDone, SetToZero and
  // Release all call.
  nototal_ = true;
  if (built_) BuildMsg();
}

void vxLabeledGauge::DropHoldAndReason() {
  // Clearing nototal_ here means each new item, done item or release shows the total again.
  nototal_ = false;
  held_ = false;
  heldaction_.clear();
  reason_.clear();
  where_.clear();
  detail_.clear();
}

bool vxLabeledGauge::ChangeBarHeight(int height) {
  // Heights below 10 are refused; the width stays at 100.
  if (height < 10) return false;
  bar->SetMinSize(wxSize(100, height));
  Layout();
  return true;
}

bool vxLabeledGauge::ChangeFontSize(int points) {
  // Sizes below 7 points are refused. The note shares the label's font.
  if (points < 7) return false;
  wxFont font = label->GetFont();
  font.SetPointSize(points);
  label->SetFont(font);
  note_->SetFont(font);
  // The label's height follows the font, so its cached best size must be dropped.
  label->InvalidateBestSize();  // the height follows the font
  note_->InvalidateBestSize();
  Layout();
  return true;
}

bool vxLabeledGauge::ChangeSizes(int barHeight, int points) {
  // A point size of 0 keeps the font. Sizes 1 to 6 are refused before anything changes.
  if (points >= 1 && points <= 6) return false;
  if (!ChangeBarHeight(barHeight)) return false;
  return points == 0 || ChangeFontSize(points);
}

// Restores the constructor's sizes; the bar height always passes because it was floored at 10.
void vxLabeledGauge::RevertSizes() {
  ChangeBarHeight(startbarheight);
  ChangeFontSize(startfontsize);
}

// ---- vxItemLine ----

void vxItemLine::NewCategory() {
  // When the first item tells the total (TotalToldByFirstItem), the total is not trusted until an
  // item ends done. The gauge restarts with an unknown count.
  told_ = !firsttells_;
  gauge_->SetToZero(0);
}

void vxItemLine::NewItem(int index, int total, const wxString& name) {
  // A fresh trouble for each item, so the last item's retries never show on this one.
  trouble_ = vxDown::FetchTrouble();
  gauge_->SetNew(index, total, name);
}

void vxItemLine::Retry(const vxDown::FetchTrouble& trouble) {
  trouble_ = trouble;
  // Only a known trouble puts a reason on the line.
  if (trouble_.Known()) gauge_->ShowReason(vxItemReason::Retrying(trouble_));
}

void vxItemLine::Paused(bool roundOver) {
  // roundOver marks a pause that ended a round of attempts; Resumed then forgets that round's
  // trouble. The pause shows its reason.
  roundpaused_ = roundOver;
  Hold("Paused at", true);
}

void vxItemLine::Resumed() {
  // A pause the fetcher asked for ended its round of attempts: what that
  // round met is no news of the next, and a Stop or Pause from now on shows
  // only what the next meets. A pause of the user's leaves the round going.
  if (roundpaused_) trouble_ = vxDown::FetchTrouble();
  roundpaused_ = false;
  gauge_->Release();
}

// Keeps the end event's trouble for ShowFailure. An item that ends done sets told_, so later stops
// keep the total.
void vxItemLine::ItemEnd(const vxThreadEvent& event) {
  trouble_ = event.GetTrouble();
  if (event.GetResultAction() == vxDown::vxra_DONE) told_ = true;
}

void vxItemLine::ShowDone(const wxString& actionWord) { gauge_->SetDone(actionWord); }

void vxItemLine::ShowFailure(const vxThreadEvent& event) {
  // What the program calls the failure and the parser's text: detail, after
  // the reason. A reason that names the proxy gets no words that blame the
  // site.
  wxString detail = trouble_.proxy.empty() ? event.GetString1() : wxString();
  if (!event.GetString2().empty()) detail += " :" + event.GetString2();
  vxXLogMessage("vxItemLine::ShowFailure", 1, trouble_.Describe() + " | " + detail);
  // A known trouble gives a reason line with this text as its tooltip detail. Otherwise the text
  // itself becomes the line.
  if (trouble_.Known())
    gauge_->FailItem(vxItemReason(trouble_, detail));
  else
    gauge_->FailItem(detail);
  DropUntoldTotal();
}

void vxItemLine::EndAt(const wxString& word, bool withReason) {
  Hold(word, withReason);
  DropUntoldTotal();
}

void vxItemLine::DropUntoldTotal() {
  if (!told_) gauge_->DropTotal();
}

// Without a reason, any shown reason is released first. With one, the reason is shown before Hold,
// because Hold saves the action word that a later release restores.
void vxItemLine::Hold(const wxString& word, bool withReason) {
  if (!withReason) gauge_->Release();
  if (withReason && trouble_.Known()) gauge_->ShowReason(vxItemReason(trouble_));
  gauge_->Hold(word);
}

void vxItemLine::Reset() {
  trouble_ = vxDown::FetchTrouble();
  roundpaused_ = false;
}

// ---- vxProgressPanelBase ----

vxProgressPanelBase::vxProgressPanelBase(wxWindow* parent, const wxString& name)
    : wxPanel(parent, vxID_PROGRESSPANEL, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name),
      relay_(new vxRunRelay(this)) {
  // Bar height 10, the minimum.
  itemgauge = new vxLabeledGauge(this, 10, 0, "Item Gauge");
  itemline_ = std::make_unique<vxItemLine>(itemgauge);
  startstop = new wxButton(this, vxID_PP_STARTSTOP, "Start");
  startrule_ = std::make_unique<vxStartRule>(startstop);
  pausebutton = new wxButton(this, vxID_PP_PAUSE, "Pause");
  pausebutton->Disable();
  status_ = std::make_unique<vxRunStatus>(this, pausebutton, vxBareStatusWords());
  // Saved so UnReduceSize can restore the height.
  buttonheight = startstop->GetBestSize().GetHeight();
  Bind(wxEVT_BUTTON, &vxProgressPanelBase::OnStartStop, this, vxID_PP_STARTSTOP);
  Bind(wxEVT_BUTTON, &vxProgressPanelBase::OnPause, this, vxID_PP_PAUSE);
  Bind(vx_DOWNL_START_EVENT, &vxProgressPanelBase::OnStart, this);
  Bind(vx_DOWNL_END_EVENT, &vxProgressPanelBase::OnEnd, this);
  Bind(vx_DOWNL_PHALT_EVENT, &vxProgressPanelBase::OnHalt, this);
  Bind(vx_DOWNL_PSTART_EVENT, &vxProgressPanelBase::OnNewItem, this);
  // The thread's action, count, labels and reset events go straight to the item gauge.
  Bind(vx_DOWNL_PPROC_EVENT, [this](vxThreadEvent& e) { itemgauge->ChangeAction(e.GetString1()); });
  Bind(vx_DOWNL_PCOUNT_EVENT,
       [this](vxThreadEvent& e) { itemgauge->SetCount(static_cast<unsigned>(e.GetInt1())); });
  Bind(vx_DOWNL_LABELS_EVENT, [this](vxThreadEvent& e) {
    itemgauge->ChangeTypestring(e.GetString1(), e.GetString2());
  });
  Bind(vx_DOWNL_RESET_EVENT, [this](vxThreadEvent&) { itemgauge->SetToZero(0); });
  Bind(vx_DOWNL_RETRY_EVENT, &vxProgressPanelBase::OnRetry, this);
  Bind(vx_DOWNL_RPAUSE_EVENT, &vxProgressPanelBase::OnAutoPause, this);
  Bind(vx_DOWNL_PAUSE_EVENT, &vxProgressPanelBase::OnPaused, this);
  Bind(vx_DOWNL_RESUME_EVENT, &vxProgressPanelBase::OnResumed, this);
  Bind(vx_DOWNL_PEND_EVENT, &vxProgressPanelBase::OnItemEnd, this);
  Bind(vx_DOWNL_EXITED_EVENT, &vxProgressPanelBase::OnExited, this);
  Bind(vx_DOWNL_NOTICE_EVENT, [this](vxThreadEvent& e) { ShowNotice(e.GetString1(), e.GetString2()); });
  Bind(vx_DOWNL_TALLY_EVENT, &vxProgressPanelBase::OnTally, this);
}

// Owners wait for their run's exit notice before they destroy the panel. A
// panel that goes sooner stops the run; the gates the workers may still hold
// stay with the relay until their exit notices.
vxProgressPanelBase::~vxProgressPanelBase() {
  // Stops the run only while the relay is held. The pauser and the retired ones move to the relay,
  // because worker threads may still be using them.
  if (relay_->Held() && pauser) pauser->Stop();
  if (pauser) relay_->Keep(std::move(pauser));
  for (auto& old : retired) relay_->Keep(std::move(old));
  retired.clear();
  relay_.reset();
}

void vxProgressPanelBase::SetStatus(vx_PPS value) { status_->Set(value); }

wxString vxProgressPanelBase::GetStatusText() const { return status_->GetText(); }

wxStaticText* vxProgressPanelBase::StatusWindow() const { return status_->Window(); }

// With stoppingInactive set, STOPPING counts as ended. Every status not listed counts as active.
bool vxProgressPanelBase::IsStatusActive(const vx_PPS& value, bool stoppingInactive) {
  switch (value) {
    case vxp_NOTSTARTED:
    case vxp_HALTED:
    case vxp_DONE:
    case vxp_FAILED:
      return false;
    case vxp_STOPPING:
      return !stoppingInactive;
    default:
      return true;
  }
}

// Refuses when no run is in progress or a stop is already under way. Otherwise it updates the
// status, the start rule and the pauser, then calls the PostStopping hook.
bool vxProgressPanelBase::OrderStop() {
  const wxString fname = "vxProgressPanelBase::OrderStop";
  vxXLogMessage(fname, 1);
  if (!inprogress) return false;
  vxXLogMessage(fname, 2);
  if (GetStatus() == vxp_STOPPING) return false;
  vxXLogMessage(fname, 3);
  status_->Stopping();
  vxXLogMessage(fname, 4);
  startrule_->Stopping();
  vxXLogMessage(fname, 5);
  if (pauser) pauser->Stop();
  vxXLogMessage(fname, 6);
  PostStopping();
  return true;
}

void vxProgressPanelBase::StopRun() {
  // When OrderStop refuses, the pauser is still told to stop, which reaches a run whose start
  // event has not come yet.
  if (!OrderStop() && pauser) pauser->Stop();
}

// Only a run still STARTING can be cancelled, for example when the parent could not begin the
// thread. The start rule then gets the number of live workers.
bool vxProgressPanelBase::CancelStart() {
  if (GetStatus() != vxp_STARTING) return false;
  SetStatus(vxp_NOTSTARTED);
  startrule_->Ended(LiveWorkers());
  return true;
}

bool vxProgressPanelBase::BaseReset() {
  // Refused during a run.
  if (inprogress) return false;
  status_->Reset();
  itemgauge->SetToZero(0);
  lead_.clear();
  leaddetail_.clear();
  ShowNotice(wxString());
  itemline_->Reset();
  return true;
}

bool vxProgressPanelBase::ChangeButtonHights(unsigned height, wxButton* extra) {
  // Heights below 5 are refused. A null extra button is skipped, and the widths are kept.
  if (height < 5) return false;
  for (wxButton* b : {startstop, pausebutton, extra}) {
    if (!b) continue;
    b->SetMinSize(wxSize(b->GetMinSize().GetWidth(), static_cast<int>(height)));
  }
  Layout();
  return true;
}

void vxProgressPanelBase::StopAction(vx_PPS finalStatus) {
  // The inprogress guard makes a second end of the same run do nothing.
  if (!inprogress) return;
  startrule_->Ended(LiveWorkers());
  inprogress = false;
  status_->Ended(finalStatus);
}

void vxProgressPanelBase::ShowPageDone(vxThreadEvent& event) {
  // Setting the current status again clears the "RETRYING" text from OnRetry.
  SetStatus(GetStatus());  // clears "RETRYING"
  itemline_->ShowDone(event.GetResultAction() == vxDown::vxra_DONE ? "Done with" : "Skipping");
}

void vxProgressPanelBase::ShowFailureLine(const vxThreadEvent& event) { itemline_->ShowFailure(event); }

// The event carries the panel's id and is handled at once by the parent's handler; without a
// parent, nothing is sent.
void vxProgressPanelBase::SendUp(wxEventType type, int value) {
  wxWindow* parent = GetParent();
  if (!parent) return;
  wxCommandEvent event(type, GetId());
  event.SetInt(value);
  // Handled at once: the owner knows how the run ended before the worker's
  // exit notice lets Start come back.
  parent->GetEventHandler()->ProcessEvent(event);
}

void vxProgressPanelBase::BaseReportFinished() { SendUp(vx_PP_SRCHDONE_EVENT, 0); }
void vxProgressPanelBase::BaseReportFailure(bool halted) {
  SendUp(vx_PP_SRCHFAIL_EVENT, halted ? 1 : 0);
}

wxBoxSizer* vxProgressPanelBase::MakeButtonRow(wxButton* extra) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(status_->Window(), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
  row->Add(6, 6);
  row->Add(startstop, 0, wxALL, 3);
  row->Add(pausebutton, 0, wxALL, 3);
  if (extra) row->Add(extra, 0, wxALL, 3);
  return row;
}

void vxProgressPanelBase::FreeRetired() {
  // A worker still alive may hold a retired pauser, so they are freed only when none is left.
  if (liveworkers > 0) return;
  retired.clear();
}

void vxProgressPanelBase::OnStartStop(wxCommandEvent& event) {
  // During a run the button means Stop.
  if (inprogress) {
    OrderStop();
    return;
  }
  // Ignored while the start rule keeps the button disabled.
  if (!startstop->IsEnabled()) return;
  if (GetStatus() != vxp_NOTSTARTED) Reset();
  // The old pauser is retired, not destroyed, because its thread may not have exited yet. Each run
  // gets a new pauser tied to the relay.
  if (pauser) retired.push_back(std::move(pauser));
  FreeRetired();
  pauser = std::make_unique<vxNewPauser>(relay_.get(), GetId());
  startrule_->Hold();
  SetStatus(vxp_STARTING);
  event.Skip();  // the parent starts the thread
}

void vxProgressPanelBase::OnPause(wxCommandEvent&) {
  if (!pausebutton->IsEnabled() || !pauser) return;
  if (GetStatus() == vxp_WORKING) {
    status_->Pausing(false);
    pauser->Pause();
  } else if (GetStatus() == vxp_PAUSED) {
    status_->Resuming();
    pauser->Resume();
  }
}

// Each start event counts a live worker; OnExited removes it again.
void vxProgressPanelBase::OnStart(vxThreadEvent&) {
  ++liveworkers;
  SetStatus(vxp_WORKING);
  inprogress = true;
  startrule_->Running();
  pausebutton->Enable();
  PostStarted();
}

void vxProgressPanelBase::OnEnd(vxThreadEvent&) {
  if (!inprogress) return;
  StopAction(vxp_DONE);
  PostFinished();
}

// A tally is dropped while the run is STARTING or NOT STARTED.
void vxProgressPanelBase::OnTally(vxTallyEvent& event) {
  // A tally of the last run that comes after a new Start is none of the new
  // run's: that one's first tally follows its start.
  if (GetStatus() == vxp_STARTING || GetStatus() == vxp_NOTSTARTED) return;
  status_->SetCounts(event.GetCounts());
  SetRunLead(event.GetString1(), event.GetString2());
}

void vxProgressPanelBase::OnHalt(vxThreadEvent&) { EndRun(vxp_HALTED); }

// Ends the run once. For example, a failed item on the single panel calls ShowFailureLine, then
// EndRun(FAILED) marks "Failed at" and reports failure with halted false.
void vxProgressPanelBase::EndRun(vx_PPS finalStatus) {
  if (!inprogress) return;
  StopAction(finalStatus);
  ShowEndAt(finalStatus == vxp_HALTED ? "Stopped at" : "Failed at");
  PostFaliure(finalStatus == vxp_HALTED);
}

void vxProgressPanelBase::ShowEndAt(const wxString& word) { itemline_->EndAt(word); }

// The last attempt's reason and the tries so far show while the fetch is
// asked again.
void vxProgressPanelBase::OnRetry(wxCommandEvent& event) {
  // The status shows the retrying word even when the event carries no trouble payload.
  status_->ShowText(vxRetryingWord());
  if (const vxDown::FetchTrouble* trouble = vxPayloadOf<vxDown::FetchTrouble>(event)) itemline_->Retry(*trouble);
}

// A pause asked for by the thread applies only while WORKING. The status is told true, which sets
// it apart from a user pause in OnPause.
void vxProgressPanelBase::OnAutoPause(wxCommandEvent&) {
  if (GetStatus() != vxp_WORKING || !pauser) return;
  status_->Pausing(true);
  pauser->Pause();
}

void vxProgressPanelBase::OnPaused(wxCommandEvent&) {
  // Acts only on a pause that was asked for.
  if (GetStatus() != vxp_PAUSING) return;
  itemline_->Paused(status_->Paused());
}

void vxProgressPanelBase::OnResumed(wxCommandEvent&) {
  // A resume that arrives after a stop order is ignored, so the stopping status stays.
  if (!inprogress || GetStatus() == vxp_STOPPING) return;
  status_->Resumed();
  itemline_->Resumed();
}

void vxProgressPanelBase::SetRunLead(const wxString& text, const wxString& detail) {
  lead_ = text;
  leaddetail_ = detail;
  ShowNote();
}

void vxProgressPanelBase::ShowNotice(const wxString& text, const wxString& detail) {
  notice_ = text;
  noticedetail_ = detail;
  ShowNote();
}

// Joins the run lead and the notice, skipping an empty side. Lead "A" with an empty notice shows
// "A". Layout is redone only when the note's visibility changes and a sizer exists.
void vxProgressPanelBase::ShowNote() {
  const auto join = [](const wxString& a, const wxString& b, const char* between) {
    return a.empty() ? b : b.empty() ? a : a + between + b;
  };
  if (!itemgauge->SetNote(join(lead_, notice_, " "), join(leaddetail_, noticedetail_, "\n")) || !GetSizer()) return;
  // The panel's height follows its lines; the window around it makes room.
  SetMinClientSize(GetSizer()->ComputeFittingClientSize(this));
  if (GetParent()) GetParent()->Layout();
  Layout();
}

void vxProgressPanelBase::OnNewItem(vxThreadEvent& event) {
  itemline_->NewItem(event.GetInt1(), event.GetInt2(), event.GetString1());
}

// The thread's done event tells how the item's last fetch went: it replaces
// what the retry notices said.
void vxProgressPanelBase::OnItemEnd(vxThreadEvent& event) {
  itemline_->ItemEnd(event);
  HandleDone(event);
}

// Never goes below zero. Frees retired pausers once no worker is left, then tells the start rule
// how many are still alive.
void vxProgressPanelBase::OnExited(vxThreadEvent&) {
  if (liveworkers > 0) --liveworkers;
  FreeRetired();
  startrule_->Exited(LiveWorkers());
}

// ---- vxProgressPanelSingle ----

vxProgressPanelSingle::vxProgressPanelSingle(wxWindow* parent, const wxString& name)
    : vxProgressPanelBase(parent, name) {
  SetupSizers();
}

void vxProgressPanelSingle::SetupSizers() {
  // A single horizontal row: status, item gauge (stretching), then the buttons.
  auto* box = new wxStaticBoxSizer(wxHORIZONTAL, this, "Status Information");
  box->Add(status_->Window(), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
  box->Add(itemgauge, 1, wxEXPAND | wxALL, 3);
  box->Add(6, 6);
  box->Add(startstop, 0, wxALL, 3);
  box->Add(pausebutton, 0, wxALL, 3);
  SetSizerAndFit(box);
}

void vxProgressPanelSingle::Reset() { BaseReset(); }

// On this panel a failed item ends the run. Once no run is in progress, a failure is ignored.
void vxProgressPanelSingle::HandleDone(vxThreadEvent& event) {
  switch (event.GetResultAction()) {
    case vxDown::vxra_DONE:
    case vxDown::vxra_SKIPPED:
      ShowPageDone(event);
      break;
    case vxDown::vxra_HALTED:
      EndRun(vxp_HALTED);
      break;
    case vxDown::vxra_FAILED:
      if (!inprogress) return;
      ShowFailureLine(event);
      EndRun(vxp_FAILED);
      break;
  }
}

void vxProgressPanelSingle::ReduceSize() {
  ChangeButtonHights(reduced_button_height, nullptr);
  itemgauge->ChangeSizes(reduced_bar_height, reduced_font_size);
  Layout();
}

void vxProgressPanelSingle::UnReduceSize() {
  ChangeButtonHights(static_cast<unsigned>(buttonheight), nullptr);
  itemgauge->RevertSizes();
  Layout();
}

void vxProgressPanelSingle::PostFinished() { BaseReportFinished(); }
void vxProgressPanelSingle::PostFaliure(bool halted) { BaseReportFailure(halted); }

// ---- multi-category panels ----

vxProgressPanelMultiBase::vxProgressPanelMultiBase(wxWindow* parent, vx_MPP_Config cfg,
                                                   const wxString& name)
    : vxProgressPanelBase(parent, name), config(cfg) {
  // The category gauge's bar is 20 high, taller than the item bar.
  catgauge = new vxLabeledGauge(this, 20, 0, "Category Gauge");
  Bind(vx_DOWNL_CATSTART_EVENT, &vxProgressPanelMultiBase::OnCatStart, this);
  Bind(vx_DOWNL_CATEND_EVENT, &vxProgressPanelMultiBase::OnCatEnd, this);
  Bind(vx_DOWNL_CATCOUNT_EVENT, &vxProgressPanelMultiBase::OnCatCount, this);
  Bind(vx_DOWNL_CATLABELS_EVENT, &vxProgressPanelMultiBase::OnCatLabels, this);
}

// Here a failed item only shows its line, and a halted item does nothing; the category end decides
// the run.
void vxProgressPanelMultiBase::HandleDone(vxThreadEvent& event) {
  switch (event.GetResultAction()) {
    case vxDown::vxra_DONE:
    case vxDown::vxra_SKIPPED:
      ShowPageDone(event);
      break;
    case vxDown::vxra_FAILED:
      ShowFailureLine(event);  // the category end decides the run
      break;
    case vxDown::vxra_HALTED:
      break;
  }
}

// Each new category restarts the item gauge with an unknown count.
void vxProgressPanelMultiBase::OnCatStart(vxThreadEvent& event) {
  catgauge->SetNew(event.GetInt1(), event.GetInt2(), event.GetString1());
  itemline_->NewCategory();
}

void vxProgressPanelMultiBase::OnCatEnd(vxThreadEvent& event) {
  switch (event.GetResultAction()) {
    case vxDown::vxra_DONE:
      catgauge->SetDone("Finished");
      break;
    case vxDown::vxra_SKIPPED:
      catgauge->SetDone("Skipping");
      CategorySkipped(event);
      break;
    // The category line says where the run ended, as the item line does
    // (ShowEndAt).
    case vxDown::vxra_HALTED:
      EndRun(vxp_HALTED);
      break;
    // A run judged failed after its last category fails there, done or not.
    case vxDown::vxra_FAILED:
      // EndAt, not Hold, so a category already marked done still shows "Failed at".
      catgauge->EndAt("Failed at");
      EndRun(vxp_FAILED);
      break;
  }
}

void vxProgressPanelMultiBase::CategorySkipped(const vxThreadEvent& event) {
  // A category left alone on purpose (a complete fic) has nothing to say.
  if (!countskips_ || event.GetFetchResult() == vxDown::vxfr_SUCCESS) return;
  vxDown::FetchTrouble why = event.GetTrouble();
  why.url.clear();  // the line names the category, the tally's detail the page
  // An unknown trouble takes its cause from the event's text.
  if (!why.Known()) why.cause = vxDown::Because::Said(event.GetString1());
  catgauge->FailItem(vxItemReason(why), "Skipping");
}

void vxProgressPanelMultiBase::ResetCategories() { catgauge->SetToZero(0); }

void vxProgressPanelMultiBase::ShowEndAt(const wxString& word) {
  vxProgressPanelBase::ShowEndAt(word);
  // The category line is held too, unless that category is already done.
  catgauge->Hold(word);
}

void vxProgressPanelMultiBase::OnCatCount(vxThreadEvent& event) {
  catgauge->SetCount(static_cast<unsigned>(event.GetInt1()));
}

void vxProgressPanelMultiBase::OnCatLabels(vxThreadEvent& event) {
  catgauge->ChangeTypestring(event.GetString1(), event.GetString2());
}

bool vxProgressPanelMultiBase::ReduceSizeInt(wxButton* extra) {
  ChangeButtonHights(reduced_button_height, extra);
  itemgauge->ChangeSizes(reduced_bar_height, reduced_font_size);
  catgauge->ChangeSizes(reduced_bar_height, reduced_font_size);
  Layout();
  return true;
}

bool vxProgressPanelMultiBase::UnReduceSizeInt(wxButton* extra) {
  ChangeButtonHights(static_cast<unsigned>(buttonheight), extra);
  itemgauge->RevertSizes();
  catgauge->RevertSizes();
  Layout();
  return true;
}

void vxProgressPanelMultiBase::LayoutMulti(wxButton* extra) {
  auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Status Information");
  // Config 1 puts the status and buttons in a left column beside both gauges. Config 2 puts the
  // buttons to the right of the category gauge. Any other config stacks both gauges above a
  // right-aligned button row.
  if (config == 1) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(status_->Window(), 0, wxALIGN_CENTER | wxALL, 3);
    left->Add(3, 3);
    left->Add(startstop, 0, wxALIGN_CENTER | wxALL, 3);
    left->Add(pausebutton, 0, wxALIGN_CENTER | wxALL, 3);
    if (extra) left->Add(extra, 0, wxALIGN_CENTER | wxALL, 3);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(catgauge, 0, wxEXPAND | wxALL, 3);
    right->Add(itemgauge, 0, wxEXPAND | wxALL, 3);
    row->Add(left, 0, wxALL, 3);
    row->Add(right, 1, wxEXPAND | wxALL, 3);
    box->Add(row, 1, wxEXPAND);
  } else if (config == 2) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(catgauge, 1, wxEXPAND | wxALL, 3);
    row->Add(MakeButtonRow(extra), 0, wxALL, 3);
    box->Add(row, 0, wxEXPAND);
    box->Add(itemgauge, 0, wxEXPAND | wxALL, 3);
  } else {
    box->Add(catgauge, 0, wxEXPAND | wxALL, 3);
    box->Add(itemgauge, 0, wxEXPAND | wxALL, 3);
    box->Add(MakeButtonRow(extra), 0, wxALIGN_RIGHT | wxALL, 3);
  }
  SetSizerAndFit(box);
}

vxProgressPanelMulti::vxProgressPanelMulti(wxWindow* parent, vx_MPP_Config cfg,
                                           const wxString& name)
    : vxProgressPanelMultiBase(parent, cfg, name) {
  SetupSizers();
}

void vxProgressPanelMulti::Reset() {
  BaseReset();
  ResetCategories();
}

vxProgressPanelFFNStyle::vxProgressPanelFFNStyle(wxWindow* parent, vx_MPP_Config cfg,
                                                 const wxString& name)
    : vxProgressPanelMultiBase(parent, cfg, name) {
  stopafter = new wxButton(this, vxID_PP_STOPAFTER, "Stop After");
  stopafter->Disable();
  // A category's first listing page tells how many pages it has; the
  // catalogue's story count only guesses it.
  itemline_->TotalToldByFirstItem();
  // Stop After starts disabled.
  Bind(wxEVT_BUTTON, &vxProgressPanelFFNStyle::OnStopAfter, this, vxID_PP_STOPAFTER);
  SetupSizers();
}

void vxProgressPanelFFNStyle::Reset() {
  ResetCategories();
  stopafterused = false;
  stopafter->Disable();
  BaseReset();
}

void vxProgressPanelFFNStyle::OnStopAfter(wxCommandEvent&) {
  // Uses SpecialStop and marks the run, then disables the button so it acts once.
  if (!stopafter->IsEnabled() || !pauser) return;
  pauser->SpecialStop();
  stopafterused = true;
  stopafter->Disable();
}

void vxProgressPanelFFNStyle::PostFinished() {
  stopafter->Disable();
  BaseReportFinished();
}

void vxProgressPanelFFNStyle::PostFaliure(bool halted) {
  stopafter->Disable();
  // A run ended by Stop After counts as finished.
  if (halted && stopafterused)
    SendUp(vx_PP_SRCHDONE_EVENT, 1);
  else
    BaseReportFailure(halted);
}
