#include "support/globalgroups.h"

#include "filters/makefilter.h"
#include "support/tempdir.h"

namespace vxtest {

ScopedGlobalGroups::ScopedGlobalGroups() : previous_(std::move(filterglobals::global_filters)) {
  // Loading the type lists also reads "gfilt.dat" of the working directory,
  // so they are loaded where there is none.
  {
    ScopedTempDir empty;
    filterglobals::LoadStrings();
  }
  filterglobals::global_filters = std::make_unique<vxMapOfFiltermaps>();
}

ScopedGlobalGroups::~ScopedGlobalGroups() {
  filterglobals::global_filters = std::move(previous_);
}

vxFilterMap& ScopedGlobalGroups::Group(const wxString& name) {
  auto map = std::make_unique<vxFilterMap>();
  map->SetName(name);
  vxFilterMap& added = *map;
  Groups().Maps()[name] = std::move(map);
  return added;
}

vxMapOfFiltermaps& ScopedGlobalGroups::Groups() { return *filterglobals::global_filters; }

}  // namespace vxtest
