/*
 * Fills, writes and renames a name-to-state map: FromString clears it, then reads the escaped
 * name;state field line that ToString writes, and ReplaceTags renames pairs one by one through
 * ReplaceTag.
 */
#include "core/taglisting.h"

#include "core/recordio.h"

bool vxTagListing::FromArray(const wxString* names, size_t count) {
  if (count == 0 || !names) return false;
  for (size_t i = 0; i < count; ++i) {
    if (names[i].empty()) return false;
    (*this)[names[i]] = vxts_NONE;
  }
  return true;
}

bool vxTagListing::FromString(const wxString& text) {
  clear();
  vxLineParse fields(text);
  // An odd count means a name with no state after it, e.g. three fields.
  if (fields.Num() % 2 != 0) return false;
  for (size_t i = 0; i < fields.Num(); i += 2) {
    wxString name = fields.UnEscStr(i);
    unsigned long state;
    if (name.empty() || !fields.SIntVal(i + 1, state) || state > vxts_EXCLUDED) return false;
    (*this)[name] = static_cast<vxTAG_STATUS>(state);
  }
  return true;
}

wxString vxTagListing::ToString() const {
  // Names go through the record escape, so a '^' or a line break in a name
  // reads back as written.
  vxOutString out;
  for (const auto& entry : *this) out << entry.first << static_cast<unsigned long>(entry.second);
  return out;
}

bool vxTagListing::ReplaceTag(const wxString& oldname, const wxString& newname) {
  // Renaming to the same name counts as a failure, so ReplaceTags returns false for such a pair.
  if (oldname == newname) return false;
  auto it = find(oldname);
  if (it == end()) return false;
  vxTAG_STATUS state = it->second;
  // When newname already exists, its state is overwritten by the moved one.
  erase(it);
  (*this)[newname] = state;
  return true;
}

bool vxTagListing::ReplaceTags(const wxArrayString* pairs) {
  if (!pairs || pairs->IsEmpty() || pairs->GetCount() % 2 != 0) return false;
  bool all = true;
  // A failed pair does not stop the rest from being renamed.
  for (size_t i = 0; i < pairs->GetCount(); i += 2)
    if (!ReplaceTag((*pairs)[i], (*pairs)[i + 1])) all = false;
  return all;
}
