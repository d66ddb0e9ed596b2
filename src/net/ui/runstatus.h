#pragma once
// A run panel's status and its Pause/Resume button, kept alike on every run
// panel: the status word on the panel's status line, the button through a
// pause and its resume, and the run's end told with the counts of what it
// left undone, whenever those counts come.
#include <wx/string.h>

#include <memory>
#include <vector>

#include "net/runtally.h"

class wxButton;
class wxStaticText;
class wxWindow;
class vxStatusLine;

enum vx_PPS {
  vxp_NOTSTARTED = 0,
  vxp_STARTING = 1,
  vxp_WORKING = 2,
  vxp_PAUSING = 3,
  vxp_PAUSED = 4,
  vxp_STOPPING = 5,
  vxp_HALTED = 6,
  vxp_DONE = 7,
  vxp_FAILED = 8,
};

// The word a status shows ("WORKING" for vxp_WORKING).
wxString vxStatusWord(vx_PPS value);
// Every word a run panel's status line shows bare: the statuses' and
// "RETRYING" and "AUTO PAUSED".
std::vector<wxString> vxBareStatusWords();
// The word of a run paused by its fetcher rather than the user.
wxString vxAutoPausedWord();
// The word of a run whose fetch is asked again.
wxString vxRetryingWord();
// A run's end as its status line says it: the end word, then what the run
// left undone ("DONE: 1 of 3 groups skipped"); the bare word for nothing.
wxString vxEndText(const wxString& word, const std::vector<vxEndCount>& counts);

class vxRunStatus {
 public:
  // The line on `panel` shows "NOT STARTED"; `words` are the bare texts the
  // panel shows (vxBareStatusWords and its own), which the line keeps room
  // for. `pause` is the panel's Pause/Resume button.
  vxRunStatus(wxWindow* panel, wxButton* pause, const std::vector<wxString>& words);
  ~vxRunStatus();
  vxRunStatus(const vxRunStatus&) = delete;
  vxRunStatus& operator=(const vxRunStatus&) = delete;

  vx_PPS Get() const { return status_; }
  // The status, its word on the line.
  void Set(vx_PPS value);
  // A text of the panel's own on the line ("READY TO START"); the status
  // stays as it is.
  void ShowText(const wxString& text);
  // Pause was pressed, or the run's fetcher asked for a pause (`byFetcher`):
  // PAUSING, the button off until the run has paused.
  void Pausing(bool byFetcher);
  // Resume was pressed: the button is Pause again, off until the run goes on.
  void Resuming();
  // The run has paused: PAUSED, or AUTO PAUSED when its fetcher asked (then
  // true); the button resumes it.
  bool Paused();
  // The run goes on: WORKING, the button pauses it.
  void Resumed();
  // A stop was ordered: STOPPING; a paused run's button is Pause again, off
  // unless a pause is under way (the stop releases it).
  void Stopping();
  // The run ended as `value`: the button off, and the line shows `word`
  // (the status's own when empty) with the run's counts, whole in its
  // tooltip.
  void Ended(vx_PPS value, const wxString& word = wxString());
  // What the run left undone, for its end; shown at once when the line
  // tells the end already (a tally that came after the end).
  void SetCounts(const std::vector<vxEndCount>& counts);
  const std::vector<vxEndCount>& Counts() const { return counts_; }
  // Nothing of a run: NOT STARTED, no counts.
  void Reset();

  vxStatusLine& Line() const { return *line_; }
  wxString GetText() const;
  wxStaticText* Window() const;

 private:
  void ShowEnd();

  std::unique_ptr<vxStatusLine> line_;
  wxButton* pause_;
  vx_PPS status_ = vxp_NOTSTARTED;
  bool byfetcher_ = false;  // the pause under way is the fetcher's
  bool endshown_ = false;   // the line tells the run's end
  wxString endword_;
  std::vector<vxEndCount> counts_;
};
