#pragma once
// Small directory trees for the mirror tests, written from one line per
// entry and described back without following links.
#include <string>
#include <vector>

namespace vxtest {

// Each spec makes one entry below root (parents are made as needed):
//   "dir/"          a directory
//   "file"          a file holding its own path, modified at 1000000000
//   "file@N"        the same, modified at N (seconds)
//   "file=TEXT@N"   a file holding TEXT, modified at N
//   "link->target"  a symbolic link
void MakeTree(const std::string& root, const std::vector<std::string>& specs);
// One line per entry below root, sorted: "path/" for a directory,
// "path -> target" for a link, "path =content @mtime" for a file.
std::vector<std::string> DescribeTree(const std::string& root);
// A fresh directory below the working directory.
std::string MakeDir(const std::string& name);

}  // namespace vxtest
