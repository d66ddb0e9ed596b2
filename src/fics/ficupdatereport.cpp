#include "fics/ficupdatereport.h"

#include <wx/debug.h>
#include <wx/wxcrt.h>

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
constexpr int last_code = vxfu_NOTWRITTEN;

// What the end line says a kind of fic could not be.
const char* const kind_verbs[] = {"checked", "updated", "written"};

wxString FicWord(unsigned long n) { return n == 1 ? "Fic" : "Fics"; }
wxString FileWord(unsigned long n) { return n == 1 ? "HTML file" : "HTML files"; }
wxString WasOrWere(unsigned long n) { return n == 1 ? "was" : "were"; }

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
  wxString line = "The Fic " + fic + code_endings[code];
  if (!why.Known()) return line;
  wxString reason = vxSentence(why.Reason());
  // After an ending that closes a sentence the reason opens the next.
  if (line.Last() != ':') reason[0] = wxToupper(reason[0]);
  return line + " " + reason;
}

void vxFicUpdateTally::Add(int code, vxDown::FetchResult result, const vxDown::FetchTrouble& why,
                           const wxString& detail) {
  wxCHECK_RET(code >= vxfu_NOTUPDATED && code <= last_code, "no such result code");
  if (!Room()) return;
  ++handled_;
  if (vxFicChecked(code)) ++checked_;
  if (code == vxfu_UPDATED) ++updated_;
  const Kind kind = KindOf(code);
  if (kind != vxfk_KINDS) reasons_[kind].Add(result, why, detail);
}

void vxFicUpdateTally::AddSkipped() {
  if (!Room()) return;
  ++skipped_;
  ++handled_;
}

void vxFicUpdateTally::AddUnreadNotes(const std::vector<wxString>& places) {
  unreadnotes_.insert(unreadnotes_.end(), places.begin(), places.end());
}

bool vxFicUpdateTally::Room() const {
  const bool room = handled_ < fics_;
  vxXAssertLog(room, "vxFicUpdateTally", wxString::Format("a fic counted past the %lu of the run", fics_));
  return room;
}

void vxFicUpdateTally::SetStoppedReading(unsigned long read, unsigned long files, unsigned long fics) {
  // A stop after the last file falls before the first fic: the fics are known.
  vxXAssertLog(files == 0 || read < files, "vxFicUpdateTally::SetStoppedReading",
               wxString::Format("%lu of %lu files read", read, files));
  reading_ = Reading{true, std::min(read, files), files, fics};
}

unsigned long vxFicUpdateTally::Count(Kind kind) const { return reasons_[kind].Count(); }

unsigned long vxFicUpdateTally::NotReached() const { return stopped_ && fics_ > handled_ ? fics_ - handled_ : 0; }

vxFicUpdateTally::End vxFicUpdateTally::RunEnd() const {
  if (stopped_ || reading_.stopped) return vxfe_HALTED;
  return FirstReason() ? vxfe_FAILED : vxfe_DONE;
}

const vxFicUpdateTally::Reason* vxFicUpdateTally::FirstReason() const {
  for (const vxHeldBack& reasons : reasons_)
    if (!reasons.Empty()) return &reasons.Reasons().front();
  return nullptr;
}

wxString vxFicUpdateTally::ReadingLine() const {
  if (reading_.files == 0) return "The run was stopped before the fics were counted.";
  const unsigned long files = reading_.files;
  wxString line;
  if (reading_.read > 0)
    line = wxString::Format("%lu of %lu %s %s read, holding %lu %s. ", reading_.read, files, FileWord(files),
                            WasOrWere(reading_.read), reading_.fics, FicWord(reading_.fics));
  const unsigned long left = files - reading_.read;
  return line + wxString::Format("%lu of %lu %s %s not reached: the run was stopped.", left, files,
                                 FileWord(files), WasOrWere(left));
}

wxString vxFicUpdateTally::Line() const {
  if (reading_.stopped) return ReadingLine();
  wxString line = RunEnd() == vxfe_DONE ? "Check Done." : "";
  const auto add = [&line](const wxString& sentence) {
    if (sentence.empty()) return;
    if (!line.empty()) line += " ";
    line += sentence;
  };
  // A write names its file: each fic's line says which and why.
  for (int kind = 0; kind < vxfk_KINDS; ++kind)
    add(reasons_[kind].Sentence(fics_, FicWord(fics_), wxString("could not be ") + kind_verbs[kind],
                                kind != vxfk_NOTWRITTEN));
  if (const unsigned long n = NotReached())
    add(wxString::Format("%lu of %lu %s %s not reached: the run was stopped.", n, fics_, FicWord(fics_), WasOrWere(n)));
  // Fics held back are counted above alone; the updated ones are among
  // the checked.
  if (checked_ > 0) {
    add(wxString::Format("%lu %s checked.", checked_, FicWord(checked_)));
    add((updated_ == 0 ? wxString("None") : wxString::Format("%lu", updated_)) + " updated.");
  }
  if (skipped_ > 0)
    add(wxString::Format("%lu complete %s %s skipped.", skipped_, FicWord(skipped_), WasOrWere(skipped_)));
  if (!unreadnotes_.empty()) add(vxUnreadNotesLine(unreadnotes_) + ".");
  return line;
}
