#pragma once
// Shared handles on an FFN catalogue. Whatever refers to a catalogue (a
// search, a run's results, a result list, a display block) holds one, so a
// catalogue a download has replaced stays valid until the last of them
// lets go.
#include <memory>

class vxFFN_CatHolder;
class vxFFNSCategory;

using vxFFN_CatHolderPtr = std::shared_ptr<vxFFN_CatHolder>;

// A category that keeps its whole catalogue alive: it shares the holder's
// ownership and points at the entry (an aliasing shared pointer).
using vxFFNSCategoryRef = std::shared_ptr<const vxFFNSCategory>;

inline vxFFNSCategoryRef MakeCategoryRef(const vxFFN_CatHolderPtr& catalogue, const vxFFNSCategory* category) {
  return vxFFNSCategoryRef(catalogue, category);
}
