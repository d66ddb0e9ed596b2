#pragma once
// The filter factory by type id, and the lists of type ids that each kind of
// search offers for new filters.
#include <wx/arrstr.h>
#include <wx/string.h>

#include <memory>

class vxBaseFilter;
class vxMapOfFiltermaps;

// A new filter of the class for the type id (compared exactly), named
// `name`; null for a type id without a class. The caller owns it.
vxBaseFilter* MakeFilter(const wxString& typeId, const wxString& name);

using vxFilterMaker = vxBaseFilter* (*)();

// A new filter of class T; tag filters (withAllIgnore) start as their
// all-ignore listing.
template <class T, bool withAllIgnore = false>
vxBaseFilter* NewFilterOf() {
  T* filter = new T();
  if constexpr (withAllIgnore) filter->SetToEmpty();
  return filter;
}

// Gives a type id of the table its class; sites register theirs at start-up
// so that this layer includes no site. False for an id outside the table.
bool RegisterFilterKind(const wxString& typeId, vxFilterMaker maker);

// Makes filters of types that only tests define; the program sets none.
// Asked only for type ids that have no class of their own.
using vxExtraFilterMaker = vxBaseFilter* (*)(const wxString& typeId);
vxExtraFilterMaker SetExtraFilterMaker(vxExtraFilterMaker maker);

// The comma lists of type ids behind filterglobals::fclist.
namespace filterstrd {
extern const wxString basepd_fc;
extern const wxString google_fc;
extern const wxString genfic_fc;
extern const wxString genfic2_fc;
extern const wxString ffnfic_fc;
extern const wxString newfimfils;
extern const wxString newao3fils;
extern const wxString fimgfils;
extern const wxString fimfic_fc;
extern const wxString ao3fic_fc;
extern const wxString fimgroup_fc;
extern const wxString all_filters;
}  // namespace filterstrd

namespace filterglobals {
// The global filter groups file.
extern const wxString fnamex;
// The global filter groups; null before LoadStrings and after Shutdown.
extern std::unique_ptr<vxMapOfFiltermaps> global_filters;

enum { FCLIST_COUNT = 9 };
// 0 all types, 1 base items, 2 Google, 3 generic fics, 4 generic fics with
// word count, 5 FFN, 6 FIM, 7 AO3, 8 FIM groups; null when released.
extern std::unique_ptr<wxArrayString> fclist[FCLIST_COUNT];

// Builds the type lists and reads the global filter groups (start-up).
void LoadStrings();
// Writes the global groups, telling the user when that fails.
void SaveGroups();
// Writes the global filter groups and releases them and the lists (Quit).
void Shutdown();
}  // namespace filterglobals
