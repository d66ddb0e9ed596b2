#pragma once
// Tag name -> state, ordered by name (character codes). Text form: the
// field line  name;state;name;state...  (names escaped like record fields).
// Indexing an absent name adds it with state vxts_NONE.
#include <wx/arrstr.h>
#include <wx/string.h>
#include <map>

enum vxTAG_STATUS {
  vxts_NONE = 0,       // ignore
  vxts_REQUIRED = 1,   // every such tag must match
  vxts_ALTERNATE = 2,  // one such tag must match
  vxts_EXCLUDED = 3,   // no such tag may match
};

class vxTagListing : public std::map<wxString, vxTAG_STATUS> {
 public:
  // Adds each name with state vxts_NONE; false for no names or an empty
  // name (the names before it stay added).
  bool FromArray(const wxString* names, size_t count);
  // Replaces the listing; false for an odd field count, an empty tag or a
  // state that is not 0 to 3 (pairs before it stay).
  bool FromString(const wxString& text);
  wxString ToString() const;
  bool ReplaceTag(const wxString& oldname, const wxString& newname);
  // pairs: old, new, old, new...; true only when every pair was renamed.
  bool ReplaceTags(const wxArrayString* pairs);
};
