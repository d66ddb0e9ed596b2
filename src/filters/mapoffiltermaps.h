#pragma once
// The global filter groups: named filter maps that every search can refer
// to, kept in "gfilt.dat".
#include <wx/arrstr.h>
#include <wx/object.h>
#include <wx/string.h>

#include <map>
#include <memory>

#include "filters/filtermap.h"

class vxBaseFilter;
class vxMapOfFiltermaps;

// Plain character-code order, case-sensitive.
struct ltstr {
  bool operator()(const wxString& a, const wxString& b) const { return a.compare(b) < 0; }
};

typedef std::map<wxString, std::unique_ptr<vxFilterMap>, ltstr> stl_MapOfFiltermaps;

// Where a global filter lives. Points to, owns nothing.
class vxFilterPointer : public wxObject {
 public:
  vxFilterPointer(vxBaseFilter* pointed, vxFilterMap* holder, vxMapOfFiltermaps* holdergroups)
      : filter(pointed), map(holder), groups(holdergroups) {}
  vxBaseFilter* filter;
  vxFilterMap* map;
  vxMapOfFiltermaps* groups;
};

class vxMapOfFiltermaps {
 public:
  vxMapOfFiltermaps() = default;
  ~vxMapOfFiltermaps();
  vxMapOfFiltermaps(const vxMapOfFiltermaps&) = delete;
  vxMapOfFiltermaps& operator=(const vxMapOfFiltermaps&) = delete;

  // Releases every group; returns how many there were.
  unsigned EmptyMaps();
  // False for a missing or empty file (groups untouched) and for a damaged
  // one: the groups before the damaged record stay, the user is told, and
  // the file is kept as <name>.bak.
  bool ReadFromFile(const wxString& fileName);
  // Writes every group in name order; false when the file cannot be written.
  bool WriteToFile(const wxString& fileName) const;
  // A new pointer owned by the caller, or null when there is no such filter.
  vxFilterPointer* GetPointer(const wxString& group, const wxString& name);
  bool NameExists(const wxString& group) const;
  // A new array of group names owned by the caller; null with no groups.
  wxArrayString* GetMapNames() const;
  bool FindMapIndex(const wxString& group, size_t& index) const;
  bool RenameMap(const wxString& oldName, const wxString& newName, size_t& index);

  // The global filter editor adds groups here directly, keyed by the
  // group's own name.
  stl_MapOfFiltermaps& Maps() { return maps; }

 private:
  stl_MapOfFiltermaps maps;
};
