/*
 * Keeps three parallel vectors (window id, ready flag and kind) with one entry per tab, in the
 * order added. AddPage appends to all three and RemovePage erases the same index from all three,
 * so an index names the same tab in each. Lookups by window id take the first match, and every
 * kind predicate reads the kind through GetType.
 */
#include "app/pagetracker.h"

#include <wx/debug.h>

#include <algorithm>

bool vxPageTracker::HasKind(vx_tlPageType kind) const {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

bool vxPageTracker::AddPage(int window_id, vx_tlPageType kind) {
  // Only the two global editors are limited to one tab each; any other kind, and any repeated
  // window id, is accepted.
  if ((kind == vxt_GLOBFILTER || kind == vxt_GLOBSKEL) && HasKind(kind)) return false;
  window_ids.push_back(window_id);
  ready.push_back(false);
  kinds.push_back(kind);
  return true;
}

bool vxPageTracker::RemovePage(unsigned index) {
  if (index >= GetCount()) return false;
  window_ids.erase(window_ids.begin() + index);
  ready.erase(ready.begin() + index);
  kinds.erase(kinds.begin() + index);
  return true;
}

vx_tlPageType vxPageTracker::GetType(unsigned index) const {
  wxASSERT(index < GetCount());
  return kinds[index];
}

int vxPageTracker::GetWindowIndex(int window_id) const {
  auto it = std::find(window_ids.begin(), window_ids.end(), window_id);
  // Example: ids {10, 20, 20} give 1 for 20, the first match, and -1 for 30.
  return it == window_ids.end() ? -1 : static_cast<int>(it - window_ids.begin());
}

bool vxPageTracker::SetHtmlReady(int window_id, bool flag) {
  int index = GetWindowIndex(window_id);
  if (index < 0) return false;
  ready[index] = flag;
  return true;
}

bool vxPageTracker::FromMSG(unsigned index) const {
  // The two updater kinds are not counted here, though IsFFNSearch counts vxt_FFNUPDATE.
  switch (GetType(index)) {
    case vxt_GOOGLE:
    case vxt_FFN:
    case vxt_FIM:
    case vxt_AO3:
    case vxt_FIMGROUP:
      return true;
    default:
      return false;
  }
}

bool vxPageTracker::IsFFNSearch(unsigned index) const {
  vx_tlPageType kind = GetType(index);
  return kind == vxt_FFN || kind == vxt_FFNUPDATE;
}

bool vxPageTracker::IsUpdater(unsigned index) const { return GetType(index) == vxt_FFNUPDATE; }

bool vxPageTracker::IsFicUpdate(unsigned index) const { return GetType(index) == vxt_FICUPDATE; }

bool vxPageTracker::NotHtml(unsigned index) const {
  vx_tlPageType kind = GetType(index);
  return kind == vxt_GLOBFILTER || kind == vxt_GLOBSKEL || kind == vxt_FICUPDATE;
}

bool vxPageTracker::IsGlobEdit(unsigned index) const { return GetType(index) == vxt_GLOBFILTER; }

bool vxPageTracker::IsGlobSkel(unsigned index) const { return GetType(index) == vxt_GLOBSKEL; }

bool vxPageTracker::IsHtmlReady(unsigned index) const {
  wxASSERT(index < GetCount());
  return ready[index];
}
