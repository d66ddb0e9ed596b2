#pragma once
// The bookkeeping behind the filter and category editors, kept apart from
// their windows: reference texts, column widths, list index shifts and free
// names.
#include <wx/string.h>

#include <vector>

class vxFilterMap;

// The expression reference to a filter: "@name@" for a local filter,
// "@group;name@" for a filter of a global group; both names escaped
// against the expression delimiters. An empty name gives "".
wxString FilterReference(const wxString& group, const wxString& name);

// Column k of a list `width` pixels wide gets floor(weight_k / sum x width).
std::vector<int> DistributeWidths(const std::vector<unsigned>& weights, int width);

// The selected line after a line was inserted at `inserted`: a selection at
// or after it moves down by one; -1 (none) stays.
long SelectionAfterInsert(long selected, unsigned long inserted);

// base + n with the smallest n from 1 for which the map has no such name.
wxString FirstFreeName(const vxFilterMap& map, const wxString& base);

// A filter name may not hold '@' or '#': no reference could name it.
bool IsUsableFilterName(const wxString& name);
extern const wxString badnamemsg;
