/*
 * Counts the loosely compared entries, and how they were compared, for the end-of-run notice.
 */
#include "mirror/loosetally.h"

#include <wx/log.h>

#include <algorithm>

#include "mirror/targetprobe.h"

void vxLooseTally::Add(bool byname, bool bytime, const vxTargetVolume& on) {
  // An entry compared exactly on both counts is not counted.
  if (!byname && !bytime) return;
  ++entries_;
  if (byname) ++bynames_;
  if (bytime) ++bytimes_;
  const wxString cause = on.readonly ? wxString("the target is read-only")
                                     : "the target could not take a test file (" + wxSysErrorMsgStr(on.unprobed) + ")";
  // Causes are kept once each: two read-only devices give one cause.
  if (std::find(causes_.begin(), causes_.end(), cause) == causes_.end()) causes_.push_back(cause);
}

wxString vxLooseTally::Line() const {
  if (entries_ == 0) return wxString();
  wxString line = entries_ == 1 ? wxString("1 entry") : wxString::Format("%u entries", entries_);
  line += " compared loosely: ";
  for (size_t i = 0; i < causes_.size(); ++i) line += (i == 0 ? "" : " and ") + causes_[i];
  // For example, 2 entries on one read-only device give "2 entries compared loosely: the target is
  // read-only and what it holds does not show its rules".
  return line + " and what it holds does not show its rules";
}

wxString vxLooseTally::Detail() const {
  wxString detail;
  if (bynames_ > 0) detail = wxString::Format("%u by folded letter case", bynames_);
  if (bytimes_ > 0)
    detail += (detail.empty() ? "" : ", ") + wxString::Format("%u by times as FAT or exFAT would keep them", bytimes_);
  return detail;
}
