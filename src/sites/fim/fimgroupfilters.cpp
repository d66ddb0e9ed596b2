/*
 * Gives the type descriptions of the two group count filters and registers both with the filter
 * factory. Each is registered under the same id as its VX_FILTER_LEAF_NAMES, which is the id that
 * saved filters carry.
 */
#include "sites/fim/fimgroupfilters.h"

#include "filters/makefilter.h"
#include "sites/fim/fimhost.h"

wxString vxFIMGroupSCFilter::TypeDescription() {
  return "For " + fimsite::FIM_SITENAME +
         " Groups, this filter passes if the number of Stories is between min and max, inclusive.";
}

wxString vxFIMGroupMCFilter::TypeDescription() {
  return "For " + fimsite::FIM_SITENAME +
         " Groups, this filter passes if the number of members is between min and max, inclusive.";
}

void RegisterFIMGroupFilterKinds() {
  RegisterFilterKind("FIMGroupSCFilter", &NewFilterOf<vxFIMGroupSCFilter>);
  RegisterFilterKind("FIMGroupMCFilter", &NewFilterOf<vxFIMGroupMCFilter>);
}
