// No <dirent.h> here: with 64-bit file offsets its readdir is readdir64
// under another name, and both are taken in place of the C library's.
#include "support/dirfault.h"

#include <dlfcn.h>
#include <errno.h>
#include <limits.h>
#include <unistd.h>

#include <mutex>

extern "C" int dirfd(void* handle);

namespace {
std::mutex fault_lock;
std::string faulty;
int left = 0;

std::string PathOf(int fd) {
  char buffer[PATH_MAX];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t length = ::readlink(link.c_str(), buffer, sizeof buffer);
  return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
}

using Readdir = void* (*)(void*);

void* ReadOrFail(const char* name, void* handle) {
  const Readdir real = reinterpret_cast<Readdir>(::dlsym(RTLD_NEXT, name));
  {
    std::lock_guard<std::mutex> hold(fault_lock);
    if (!faulty.empty() && PathOf(dirfd(handle)) == faulty && left-- <= 0) {
      errno = EIO;
      return nullptr;
    }
  }
  return real(handle);
}
}  // namespace

extern "C" void* readdir(void* handle) { return ReadOrFail("readdir", handle); }
extern "C" void* readdir64(void* handle) { return ReadOrFail("readdir64", handle); }

namespace vxtest {

DirReadFault::DirReadFault(const std::string& path, int names) {
  std::lock_guard<std::mutex> hold(fault_lock);
  faulty = path;
  left = names;
}

DirReadFault::~DirReadFault() {
  std::lock_guard<std::mutex> hold(fault_lock);
  faulty.clear();
}

}  // namespace vxtest
