#include "fics/ficupdatereport.h"

#include <wx/debug.h>

#include <algorithm>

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
wxString WasOrWere(unsigned long n) { return n == 1 ? "was" : "were"; }

// A reason ended like a sentence.
wxString Sentence(wxString text) {
  text.Trim();
  if (!text.empty() && !wxString(".!?").Contains(text.Last())) text += ".";
  return text;
}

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
  if (why.Known()) line += " " + Sentence(why.Reason());
  return line;
}

void vxFicUpdateTally::Add(int code, vxDown::FetchResult result, const vxDown::FetchTrouble& why,
                           const wxString& detail) {
  wxCHECK_RET(code >= vxfu_NOTUPDATED && code <= last_code, "no such result code");
  ++handled_;
  if (vxFicChecked(code)) ++checked_;
  if (code == vxfu_UPDATED) ++updated_;
  const Kind kind = KindOf(code);
  if (kind == vxfk_KINDS) return;
  // Fics held back for one cause count together, whatever their tries.
  std::vector<Reason>& reasons = reasons_[kind];
  auto same = std::find_if(reasons.begin(), reasons.end(),
                           [&why](const Reason& known) { return known.why.cause == why.cause; });
  if (same == reasons.end())
    reasons.push_back(Reason{result, why, detail, 1});
  else
    ++same->count;
}

unsigned long vxFicUpdateTally::Count(Kind kind) const {
  unsigned long n = 0;
  for (const Reason& reason : reasons_[kind]) n += reason.count;
  return n;
}

unsigned long vxFicUpdateTally::NotReached() const { return stopped_ && fics_ > handled_ ? fics_ - handled_ : 0; }

vxFicUpdateTally::End vxFicUpdateTally::RunEnd() const {
  if (stopped_) return vxfe_HALTED;
  return FirstReason() ? vxfe_FAILED : vxfe_DONE;
}

const vxFicUpdateTally::Reason* vxFicUpdateTally::FirstReason() const {
  for (const std::vector<Reason>& reasons : reasons_)
    if (!reasons.empty()) return &reasons.front();
  return nullptr;
}

wxString vxFicUpdateTally::Line() const {
  wxString line = RunEnd() == vxfe_DONE ? "Check Done." : "";
  const auto add = [&line](const wxString& sentence) {
    if (!line.empty()) line += " ";
    line += sentence;
  };
  for (int kind = 0; kind < vxfk_KINDS; ++kind) {
    const std::vector<Reason>& reasons = reasons_[kind];
    if (reasons.empty()) continue;
    wxString sentence = wxString::Format("%lu of %lu %s could not be %s", Count(static_cast<Kind>(kind)), fics_,
                                         FicWord(fics_), kind_verbs[kind]);
    // A write names its file: each fic's line says which and why.
    if (kind == vxfk_NOTWRITTEN) {
      add(sentence + ".");
      continue;
    }
    for (size_t n = 0; n < reasons.size(); ++n) {
      sentence += n == 0 ? ": " : "; ";
      sentence += reasons[n].why.cause;
      if (reasons.size() > 1) sentence += wxString::Format(" (%lu)", reasons[n].count);
    }
    add(Sentence(sentence));
  }
  if (const unsigned long n = NotReached())
    add(wxString::Format("%lu of %lu %s %s not reached: the run was stopped.", n, fics_, FicWord(fics_), WasOrWere(n)));
  // Fics that were not checked were not updated either: only checked ones
  // are counted as such.
  if (checked_ > 0) {
    add(wxString::Format("%lu %s checked.", checked_, FicWord(checked_)));
    add((updated_ == 0 ? wxString("None") : wxString::Format("%lu", updated_)) + " updated.");
  }
  if (skipped_ > 0)
    add(wxString::Format("%lu complete %s %s skipped.", skipped_, FicWord(skipped_), WasOrWere(skipped_)));
  return line;
}
