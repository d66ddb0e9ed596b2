#include "mirror/loosetally.h"

#include <wx/log.h>

#include <algorithm>

#include "mirror/targetprobe.h"

namespace {
const char kByName[] = "by folded letter case";
const char kByTime[] = "by times as FAT or exFAT would keep them";
}  // namespace

void vxLooseTally::Add(bool byname, bool bytime, const vxTargetVolume& on) {
  if (!byname && !bytime) return;
  ++entries_;
  if (byname) ++bynames_;
  if (bytime) ++bytimes_;
  const wxString cause = on.readonly ? wxString("the target is read-only")
                                     : "the target could not take a test file (" + wxSysErrorMsgStr(on.unprobed) + ")";
  if (std::find(causes_.begin(), causes_.end(), cause) == causes_.end()) causes_.push_back(cause);
}

wxString vxLooseTally::Line() const {
  if (entries_ == 0) return wxString();
  wxString line = entries_ == 1 ? wxString("1 entry") : wxString::Format("%u entries", entries_);
  line += " compared loosely";
  if (bynames_ > 0 && bytimes_ > 0)
    line += wxString::Format(" (%u ", bynames_) + kByName + wxString::Format(", %u ", bytimes_) + kByTime + ")";
  else
    line += wxString(", ") + (bynames_ > 0 ? kByName : kByTime);
  line += ": ";
  for (size_t i = 0; i < causes_.size(); ++i) line += (i == 0 ? "" : " and ") + causes_[i];
  const wxString kept = bynames_ == 0 ? "times" : bytimes_ == 0 ? "names" : "names and times";
  return line + ", and what it holds does not tell how it keeps " + kept;
}
