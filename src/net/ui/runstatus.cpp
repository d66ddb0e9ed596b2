/*
 * Maps each run status to its word and keeps a panel's status line and Pause/Resume button in step
 * through a run. Set and ShowText both clear endshown_, so only Ended and a later SetCounts redraw
 * the end text. Counts kept by SetCounts survive Ended and are dropped only by Reset. Paused reads
 * and clears the fetcher flag that Pausing stored, so Pausing must come before Paused.
 */
#include "net/ui/runstatus.h"

#include <wx/button.h>

#include <iterator>

#include "net/ui/statusline.h"

namespace {
// Indexed by vx_PPS, so the order must match the enum's values 0 to 8.
const char* const status_words[] = {"NOT STARTED", "STARTING", "WORKING", "PAUSING", "PAUSED",
                                    "STOPPING",    "HALTED",   "DONE",    "FAILED"};
// Words the status line shows beside the statuses'.
const char* const retrying_word = "RETRYING";
const char* const autopaused_word = "AUTO PAUSED";
}  // namespace

wxString vxStatusWord(vx_PPS value) { return status_words[value]; }

std::vector<wxString> vxBareStatusWords() {
  std::vector<wxString> words(std::begin(status_words), std::end(status_words));
  words.insert(words.end(), {retrying_word, autopaused_word});
  return words;
}

wxString vxAutoPausedWord() { return autopaused_word; }

wxString vxRetryingWord() { return retrying_word; }

// When the joined counts are empty, the bare word is returned, so no trailing colon shows.
wxString vxEndText(const wxString& word, const std::vector<vxEndCount>& counts) {
  const wxString joined = vxJoinCounts(counts);
  return joined.empty() ? word : word + ": " + joined;
}

// ---- vxRunStatus ----

vxRunStatus::vxRunStatus(wxWindow* panel, wxButton* pause, const std::vector<wxString>& words)
    : line_(std::make_unique<vxStatusLine>(panel, vxStatusWord(vxp_NOTSTARTED), words)), pause_(pause) {}

vxRunStatus::~vxRunStatus() = default;

wxString vxRunStatus::GetText() const { return line_->GetText(); }

wxStaticText* vxRunStatus::Window() const { return line_->Window(); }

void vxRunStatus::Set(vx_PPS value) {
  status_ = value;
  ShowText(vxStatusWord(value));
}

void vxRunStatus::ShowText(const wxString& text) {
  endshown_ = false;
  line_->ShowText(text);
}

void vxRunStatus::Pausing(bool byFetcher) {
  pause_->Disable();
  byfetcher_ = byFetcher;
  Set(vxp_PAUSING);
}

void vxRunStatus::Resuming() {
  pause_->SetLabel("Pause");
  pause_->Disable();
}

bool vxRunStatus::Paused() {
  pause_->SetLabel("Resume");
  Set(vxp_PAUSED);
  const bool byFetcher = byfetcher_;
  if (byFetcher) ShowText(autopaused_word);
  byfetcher_ = false;
  pause_->Enable();
  return byFetcher;
}

void vxRunStatus::Resumed() {
  Set(vxp_WORKING);
  pause_->Enable();
}

void vxRunStatus::Stopping() {
  // A pausing run's button stays as Pausing left it. A paused one, whose label reads Resume, goes
  // back to Pause.
  if (status_ != vxp_PAUSING) pause_->Disable();
  if (status_ == vxp_PAUSED) pause_->SetLabel("Pause");
  Set(vxp_STOPPING);
}

void vxRunStatus::Ended(vx_PPS value, const wxString& word) {
  pause_->Disable();
  pause_->SetLabel("Pause");
  byfetcher_ = false;
  status_ = value;
  endword_ = word.empty() ? vxStatusWord(value) : word;
  ShowEnd();
}

// A tally that comes after Ended redraws the end text at once. A tally that comes before it waits
// for Ended.
void vxRunStatus::SetCounts(const std::vector<vxEndCount>& counts) {
  counts_ = counts;
  if (endshown_) ShowEnd();
}

void vxRunStatus::Reset() {
  counts_.clear();
  byfetcher_ = false;
  Set(vxp_NOTSTARTED);
}

void vxRunStatus::ShowEnd() {
  line_->ShowText(vxEndText(endword_, counts_), !counts_.empty());
  endshown_ = true;
}
