#include "support/filetree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace vxtest {

namespace {
void SetTime(const std::string& path, long seconds) {
  struct timespec times[2];
  times[0].tv_sec = seconds;
  times[0].tv_nsec = 0;
  times[1] = times[0];
  utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}
}  // namespace

void MakeTree(const std::string& root, const std::vector<std::string>& specs) {
  for (const std::string& spec : specs) {
    const size_t arrow = spec.find("->");
    if (arrow != std::string::npos) {
      const std::string path = root + "/" + spec.substr(0, arrow);
      fs::create_directories(fs::path(path).parent_path());
      fs::create_symlink(spec.substr(arrow + 2), path);
      continue;
    }
    if (!spec.empty() && spec.back() == '/') {
      fs::create_directories(root + "/" + spec);
      continue;
    }
    std::string name = spec;
    long seconds = 1000000000;
    const size_t at = name.rfind('@');
    if (at != std::string::npos) {
      seconds = std::stol(name.substr(at + 1));
      name.resize(at);
    }
    std::string content = name;
    const size_t eq = name.find('=');
    if (eq != std::string::npos) {
      content = name.substr(eq + 1);
      name.resize(eq);
    }
    const std::string path = root + "/" + name;
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    SetTime(path, seconds);
  }
}

std::vector<std::string> DescribeTree(const std::string& root) {
  std::vector<std::string> lines;
  if (!fs::is_directory(root)) return lines;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    const std::string rel = fs::relative(it->path(), root).string();
    if (it->is_symlink()) {
      lines.push_back(rel + " -> " + fs::read_symlink(it->path()).string());
    } else if (it->is_directory()) {
      lines.push_back(rel + "/");
    } else {
      std::ifstream in(it->path(), std::ios::binary);
      std::stringstream content;
      content << in.rdbuf();
      struct stat st;
      lstat(it->path().c_str(), &st);
      lines.push_back(rel + " =" + content.str() + " @" + std::to_string(st.st_mtim.tv_sec) + "." +
                      std::to_string(st.st_mtim.tv_nsec));
    }
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

std::string MakeDir(const std::string& name) {
  const std::string path = (fs::current_path() / name).string();
  fs::create_directories(path);
  return path;
}

}  // namespace vxtest
