#pragma once
// What the downloaded-fic updater says about its fics: the result code of
// each fic with the line the updater tab shows for it, and the run's tally,
// which counts what became of every fic of the folder once it was handled.
// The thread decides the run's end from its tally and sends it; the tab
// shows the tally's end line.
#include <wx/string.h>

#include <vector>

#include "net/heldback.h"
#include "net/pageretriever.h"
#include "net/runtally.h"

// Result codes of one fic.
enum vx_FICUPDATECODE {
  vxfu_NOTUPDATED = 0,
  vxfu_UPDATED = 1,  // rewritten: every file was written
  vxfu_MISSING = 2,  // the story's own page is gone
  vxfu_PARSEERROR = 3,  // its first page, or the stored block's file name, was refused
  vxfu_FAILED = 4,      // its first page could not be had
  vxfu_NOTCHECKED = 5,  // not asked (its site refused the program or gave no answer), or stopped
  vxfu_UPDATEFAILED = 6,  // found updated, but a later page could not be had
  vxfu_NOTWRITTEN = 7,    // found updated and fetched, but its files could not be written
};

// A fic of this code was checked and nothing held it back: its stored
// record was compared (and any update written), or the site said it is
// gone. A fic whose update could not be had or written, a stop between its
// chapters included, is counted under that alone.
inline bool vxFicChecked(int code) {
  return code == vxfu_NOTUPDATED || code == vxfu_UPDATED || code == vxfu_MISSING;
}

// What the updater tab is told of one fic held back: why, and the detail
// behind it (the parser's words, another story's id), for the tooltip.
struct vxFicReport {
  vxDown::FetchTrouble why;
  wxString detail;
};

// The fic's line: "The Fic ", the fic ("<title> ( by <author> )"), the
// code's ending and the reason, when there is one. Code 0 has no line
// (empty).
wxString vxFicUpdateLine(int code, const wxString& fic, const vxDown::FetchTrouble& why);

// The run's tally: the shared tally over the folder's fics, worded for
// fics, with what only this updater counts: the updated fics, the complete
// ones left alone, and a stop while the folder was read.
class vxFicUpdateTally {
 public:
  // What kept a fic from being checked, updated or written; in the order
  // the end line names them.
  enum Kind { vxfk_NOTCHECKED = 0, vxfk_NOTUPDATED, vxfk_NOTWRITTEN, vxfk_KINDS };
  enum End { vxfe_DONE, vxfe_FAILED, vxfe_HALTED };
  // A reason of one kind and how many fics it held back; the first one
  // keeps what its fic met.
  using Reason = vxHeldBack::Reason;

  // A run over `fics` fics.
  explicit vxFicUpdateTally(unsigned long fics = 0);

  // A fic handled with `code`; a fic held back is counted under its
  // reason's cause. A fic past the run's count is refused: an assertion
  // and a logged error (a fic counted twice).
  void Add(int code, vxDown::FetchResult result, const vxDown::FetchTrouble& why, const wxString& detail);
  // A complete fic left alone ("Check Completed Stories" off): handled too.
  void AddSkipped();
  // Where notes of an updated fic could not be read ("<title>, chapter 4,
  // end notes"): the end line says so.
  void AddUnreadNotes(const std::vector<wxString>& places);
  // The user stopped the run after its last fic handled: the fics not
  // handled (nor skipped) were not reached. The fic in progress at the stop
  // was handled: it is counted under its own code (not checked, or not
  // updated, "the run was stopped").
  void SetStopped();
  // The user stopped the run while the folder was read: `read` of `files`
  // HTML files were read, holding `fics` fics; no file was listed yet when
  // `files` is 0. Fics are known only once every file is read (a fic may
  // span several files): the line counts files.
  void SetStoppedReading(unsigned long read, unsigned long files, unsigned long fics);

  unsigned long Checked() const { return fics_.DoneCount() - skipped_; }
  unsigned long Updated() const { return updated_; }
  unsigned long Skipped() const { return skipped_; }
  unsigned long Count(Kind kind) const { return fics_.HeldBack(kind).Count(); }
  unsigned long NotReached() const { return fics_.NotReached(); }
  // In the order met.
  const std::vector<Reason>& Reasons(Kind kind) const { return fics_.HeldBack(kind).Reasons(); }
  // Done only when every fic was checked (or skipped) and every update
  // written; halted after a stop.
  End RunEnd() const;
  // The first reason of the first kind held back (null when none was): a
  // run with one fails.
  const Reason* FirstReason() const;
  // What the run did to every fic, each counted once, e.g. "Check Done. 3
  // Fics checked. 1 updated." or "1 of 12 Fics could not be checked: the
  // run was stopped. 11 of 12 Fics were not reached: the run was stopped."
  // Fics not checked or not updated are counted by cause; fics not written
  // only counted; the updated ones are among the checked. A run stopped
  // while its folder was read counts its files.
  wxString Line() const;

 private:
  wxString ReadingLine() const;

  vxTally fics_;  // a fic skipped is done, as a checked one
  unsigned long updated_ = 0;
  unsigned long skipped_ = 0;
  bool stopped_ = false;
  // A stop while the folder was read: what was read of it.
  struct Reading {
    bool stopped = false;
    unsigned long read = 0, files = 0, fics = 0;
  } reading_;
  std::vector<wxString> unreadnotes_;
};
