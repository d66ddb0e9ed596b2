#pragma once
// Filters on the counts of a FIM group. RegisterFIMGroupFilterKinds makes
// them known to MakeFilter.
#include "filters/basefilter.h"
#include "filters/valuefilters.h"
#include "sites/fim/fimgroup.h"

// The group's story count within min..max.
class vxFIMGroupSCFilter : public vxFilterLeaf<vxFIMGroupSCFilter, vxMinMaxUFilter, vxFIMGroup> {
  VX_FILTER_LEAF_NAMES("FIMGroupSCFilter")
  using vxFilterLeaf::vxFilterLeaf;
  bool Test(const vxFIMGroup& group) const { return TestMatch(group.GetFicCount()); }
};

// The group's member count within min..max.
class vxFIMGroupMCFilter : public vxFilterLeaf<vxFIMGroupMCFilter, vxMinMaxUFilter, vxFIMGroup> {
  VX_FILTER_LEAF_NAMES("FIMGroupMCFilter")
  using vxFilterLeaf::vxFilterLeaf;
  bool Test(const vxFIMGroup& group) const { return TestMatch(group.GetMemCount()); }
};

// Registers both type ids with the filter factory (start-up).
void RegisterFIMGroupFilterKinds();
