/*
 * Appends the directory's entry names except "." and ".."; clearing errno before each readdir
 * tells the end from a failure.
 */
#include "core/dirnames.h"

#include <errno.h>

int vxReadDirNames(DIR* handle, std::vector<std::string>& names) {
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(handle);
    if (!entry) return errno;
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
}
