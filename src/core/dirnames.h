#pragma once
// Reading a directory's names, for the listings that walk the user's
// folders (the mirror, the downloaded-fics updater).
#include <dirent.h>

#include <string>
#include <vector>

// Appends every name in the open directory but "." and ".."; 0, or the
// error number when the directory could not be read to its end (the
// names read before stay appended). A failed readdir is no end.
int vxReadDirNames(DIR* handle, std::vector<std::string>& names);
