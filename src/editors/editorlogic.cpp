/*
 * Stateless helpers behind the filter editors: reference text for a filter, weighted column
 * widths, the selection after an insert, the first free numbered name and the name character
 * check.
 */
#include "editors/editorlogic.h"

#include <numeric>

#include "core/recordio.h"
#include "filters/filtermap.h"

const wxString badnamemsg =
    "Filter names may not contain '@' or '#', since no reference could name them.";

wxString FilterReference(const wxString& group, const wxString& name) {
  if (name.empty()) return wxString();
  wxString ref = "@";
  if (!group.empty()) ref += EscapeString(group, EXPR_DELIMS) + ";";
  return ref + EscapeString(name, EXPR_DELIMS) + "@";
}

std::vector<int> DistributeWidths(const std::vector<unsigned>& weights, int width) {
  std::vector<int> widths;
  unsigned long sum = std::accumulate(weights.begin(), weights.end(), 0UL);
  // A zero weight sum or a negative width gives all zeros, so nothing is ever divided by zero.
  if (sum == 0 || width < 0) return std::vector<int>(weights.size(), 0);
  // Each width is rounded down: weights 1,2,1 over 102 px give 25,51,25, leaving 1 px unused.
  for (unsigned w : weights) widths.push_back(int((unsigned long)w * (unsigned long)width / sum));
  return widths;
}

long SelectionAfterInsert(long selected, unsigned long inserted) {
  if (selected >= 0 && (unsigned long)selected >= inserted) return selected + 1;
  return selected;
}

wxString FirstFreeName(const vxFilterMap& map, const wxString& base) {
  for (unsigned long n = 1;; ++n) {
    wxString name = base + wxString::Format("%lu", n);
    if (!map.NameExists(name)) return name;
  }
}

bool IsUsableFilterName(const wxString& name) {
  return name.find('@') == wxString::npos && name.find('#') == wxString::npos;
}
