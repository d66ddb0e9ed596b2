#pragma once
// The editor factory: the editor panel of a filter, chosen by its type id.
#include <wx/string.h>

class wxWindow;
class vxBaseFilter;
class vxBaseFilterEditor;
class vxFilterMap;

// A new editor (a child of parent) for the filter. Null for an unknown
// type id. `global` reaches the expression filter
// editor only: its "Pick Filter" then offers global filters only.
vxBaseFilterEditor* MakeFilterEditor(const wxString& typeId, wxWindow* parent,
                                     vxFilterMap* containingMap, vxBaseFilter* inputFilter,
                                     bool global);

// Whether MakeFilterEditor has an editor for the type id.
bool HasFilterEditor(const wxString& typeId);
