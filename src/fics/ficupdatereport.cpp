/*
 * Turns each fic's result code into the line the updater tab shows, and keeps the run's tally.
 * vxFicUpdateLine picks an ending from a table indexed by the code and adds the reason, worded
 * either as a new sentence or as the end of the open clause. The tally passes every held-back code
 * to the shared vxTally under one of three kinds and counts the other codes as done. It also keeps
 * its own counts of updated and skipped fics. The two stop setters decide whether Line reports
 * fics or, after a stop while the folder was read, files.
 */
#include "fics/ficupdatereport.h"

#include <wx/debug.h>

#include <algorithm>

#include "core/tracelog.h"
#include "fics/fanfic.h"

namespace {
// The line's ending by result code; a reason follows it.
const char* const code_endings[] = {" has not been updated.",
                                    " has been updated!",
                                    " is missing!",
                                    " has failed due to a parse error!",
                                    " has failed!",
                                    " was not checked!",
                                    " could not be updated:",
                                    " has an update that could not be written!"};
// The highest code with an entry in the ending table; both range checks below use it, so a new
// code needs a new ending in the table as well.
constexpr int last_code = vxfu_NOTWRITTEN;

// A word mid-sentence is lower case; the checked count keeps the status
// label's own "Fic".
wxString FicWord(unsigned long n) { return n == 1 ? "fic" : "fics"; }
wxString CheckedFicWord(unsigned long n) { return n == 1 ? "Fic" : "Fics"; }
wxString FileWord(unsigned long n) { return n == 1 ? "HTML file" : "HTML files"; }
wxString WasOrWere(unsigned long n) { return n == 1 ? "was" : "were"; }

// Maps a code to the kind it is held back under. Codes 0 to 2 (not updated, updated, missing) give
// vxfk_KINDS, which means the fic was checked and nothing held it back.
vxFicUpdateTally::Kind KindOf(int code) {
  switch (code) {
    case vxfu_PARSEERROR:
    case vxfu_FAILED:
    case vxfu_NOTCHECKED:
      return vxFicUpdateTally::vxfk_NOTCHECKED;
    case vxfu_UPDATEFAILED:
      return vxFicUpdateTally::vxfk_NOTUPDATED;
    case vxfu_NOTWRITTEN:
      return vxFicUpdateTally::vxfk_NOTWRITTEN;
    default:
      return vxFicUpdateTally::vxfk_KINDS;
  }
}
}  // namespace

wxString vxFicUpdateLine(int code, const wxString& fic, const vxDown::FetchTrouble& why) {
  wxCHECK_MSG(code >= vxfu_NOTUPDATED && code <= last_code, wxString(), "no such result code");
  if (code == vxfu_NOTUPDATED) return wxString();
  // E.g. code 1 with the fic "T ( by A )" gives "The Fic T ( by A ) has been updated!".
  wxString line = "The Fic " + fic + code_endings[code];
  if (!why.Known()) return line;
  // After an ending that closes a sentence the reason opens the next.
  const vxDown::Place place = line.Last() == ':' ? vxDown::Place::vxpl_INSIDE : vxDown::Place::vxpl_HEAD;
  return line + " " + vxSentence(why.Reason(place));
}

namespace {
// One held-back label per Kind, in the enum's order, since Add hands the kind straight to the
// tally.
vxTallyWords FicWords() {
  return vxTallyWords::Check("fic", "fics",
                             {{"could not be checked", true, "not checked"},
                              {"could not be updated", true, "not updated"},
                              {"could not be written", false, "not written"}});
}
}  // namespace

vxFicUpdateTally::vxFicUpdateTally(unsigned long fics) : fics_(fics, FicWords()) {}

void vxFicUpdateTally::Add(int code, vxDown::FetchResult result, const vxDown::FetchTrouble& why,
                           const wxString& detail) {
  wxCHECK_RET(code >= vxfu_NOTUPDATED && code <= last_code, "no such result code");
  const Kind kind = KindOf(code);
  if (kind != vxfk_KINDS) {
    fics_.Held(kind, result, why, detail);
    return;
  }
  // Done is called for every code that is not held back, and it refuses a fic past the run's
  // count. Only an accepted fic with code 1 raises the updated count, which Line reports among the
  // checked fics.
  if (fics_.Done() && code == vxfu_UPDATED) ++updated_;
}

void vxFicUpdateTally::AddSkipped() {
  // A skipped fic is done in the shared tally too. Checked subtracts skipped_ back out, so a skip
  // the tally refused must not be counted here either.
  if (fics_.Done()) ++skipped_;
}

void vxFicUpdateTally::AddUnreadNotes(const std::vector<wxString>& places) {
  unreadnotes_.insert(unreadnotes_.end(), places.begin(), places.end());
}

void vxFicUpdateTally::SetStopped() {
  stopped_ = true;
  // Every fic the tally has not yet seen becomes not reached; fics already held back or done keep
  // their counts.
  fics_.RestNotReached("the run was stopped");
}

void vxFicUpdateTally::SetStoppedReading(unsigned long read, unsigned long files, unsigned long fics) {
  // A stop after the last file falls before the first fic: the fics are known.
  vxXAssertLog(files == 0 || read < files, "vxFicUpdateTally::SetStoppedReading",
               wxString::Format("%lu of %lu files read", read, files));
  // Clamping keeps a read count above the file count from claiming more files than were listed.
  reading_ = Reading{true, std::min(read, files), files, fics};
}

vxFicUpdateTally::End vxFicUpdateTally::RunEnd() const {
  // A stop outranks any failure: a stopped run is halted even when fics were held back.
  if (stopped_ || reading_.stopped) return vxfe_HALTED;
  return FirstReason() ? vxfe_FAILED : vxfe_DONE;
}

const vxFicUpdateTally::Reason* vxFicUpdateTally::FirstReason() const {
  // Kinds are scanned in enum order, so a not-checked reason is returned before any not-updated or
  // not-written one.
  for (int kind = 0; kind < vxfk_KINDS; ++kind)
    if (!fics_.HeldBack(kind).Empty()) return &fics_.HeldBack(kind).Reasons().front();
  return nullptr;
}

wxString vxFicUpdateTally::ReadingLine() const {
  if (reading_.files == 0) return "The run was stopped before the fics were counted.";
  vxTally files(reading_.files, vxTallyWords::Check("HTML file", "HTML files", {}));
  wxString line;
  // E.g. read 3, files 12 and fics 5 give "3 of 12 HTML files were read, holding 5 fics. "; when
  // no file was read this sentence is left out.
  if (reading_.read > 0)
    line = wxString::Format("%lu of %lu %s %s read, holding %lu %s. ", reading_.read, reading_.files,
                            FileWord(reading_.files), WasOrWere(reading_.read), reading_.fics, FicWord(reading_.fics));
  // The files that were read are marked done one by one, so the file tally can word the rest as
  // not reached.
  for (unsigned long n = 0; n < reading_.read; ++n) files.Done();
  files.RestNotReached("the run was stopped");
  return line + files.Line();
}

wxString vxFicUpdateTally::Line() const {
  if (reading_.stopped) return ReadingLine();
  // "Check Done." opens the line only when RunEnd is done, never after a failure or a stop.
  wxString line = RunEnd() == vxfe_DONE ? "Check Done." : "";
  // Joins the non-empty sentences with one space between them.
  const auto add = [&line](const wxString& sentence) {
    if (sentence.empty()) return;
    if (!line.empty()) line += " ";
    line += sentence;
  };
  // Fics held back are counted by the tally alone (a write names its file:
  // each fic's line says which and why); the updated ones are among the
  // checked.
  add(fics_.Line());
  const unsigned long checked = Checked();
  if (checked > 0) {
    add(wxString::Format("%lu %s checked.", checked, CheckedFicWord(checked)));
    // E.g. 3 fics checked and none updated gives "3 Fics checked. None updated.".
    add((updated_ == 0 ? wxString("None") : wxString::Format("%lu", updated_)) + " updated.");
  }
  if (skipped_ > 0)
    add(wxString::Format("%lu complete %s %s skipped.", skipped_, FicWord(skipped_), WasOrWere(skipped_)));
  if (!unreadnotes_.empty()) add(vxUnreadNotesLine(unreadnotes_) + ".");
  return line;
}
