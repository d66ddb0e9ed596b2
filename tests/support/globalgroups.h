#pragma once
// Installs an empty set of global filter groups for one test, with the type
// lists a real start loads, and puts back what was there before.
#include <wx/string.h>

#include <memory>

#include "filters/filtermap.h"
#include "filters/mapoffiltermaps.h"

namespace vxtest {

class ScopedGlobalGroups {
 public:
  ScopedGlobalGroups();
  ~ScopedGlobalGroups();
  ScopedGlobalGroups(const ScopedGlobalGroups&) = delete;
  ScopedGlobalGroups& operator=(const ScopedGlobalGroups&) = delete;

  // A new empty group under its own name.
  vxFilterMap& Group(const wxString& name);
  vxMapOfFiltermaps& Groups();

 private:
  std::unique_ptr<vxMapOfFiltermaps> previous_;
};

}  // namespace vxtest
