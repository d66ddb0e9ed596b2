#pragma once
// A directory that cannot be read to its end, as a failing disk or a
// network folder gives: while a DirReadFault lives, reading the directory
// at `path` in the test program gives `names` entries ("." and ".."
// included), then fails with EIO.
#include <string>

namespace vxtest {

class DirReadFault {
 public:
  DirReadFault(const std::string& path, int names);
  ~DirReadFault();
  DirReadFault(const DirReadFault&) = delete;
  DirReadFault& operator=(const DirReadFault&) = delete;
};

}  // namespace vxtest
