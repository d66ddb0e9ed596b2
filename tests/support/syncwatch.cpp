/*
 * Replaces fsync for the whole test program. Each call goes on to the C library's own, found once
 * with dlsym(RTLD_NEXT). While a SyncWatch lives, the path of the call's file, read from
 * /proc/self/fd, is added under one lock to the list the watch returns.
 */
#include "support/syncwatch.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <mutex>

namespace {
std::mutex watch_lock;
bool watching = false;
std::vector<std::string> flushed;

std::string PathOf(int fd) {
  char buffer[PATH_MAX];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t length = ::readlink(link.c_str(), buffer, sizeof buffer);
  // An unreadable link notes an empty path, so the call is still counted.
  return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
}
}  // namespace

// Taken in place of the C library's for the whole test program.
extern "C" int fsync(int fd) {
  using Fsync = int (*)(int);
  static const Fsync real = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
  {
    std::lock_guard<std::mutex> hold(watch_lock);
    if (watching) flushed.push_back(PathOf(fd));
  }
  return real(fd);
}

namespace vxtest {

SyncWatch::SyncWatch() {
  std::lock_guard<std::mutex> hold(watch_lock);
  watching = true;
  // A new watch starts an empty list; ending a watch stops the noting but keeps the list.
  flushed.clear();
}

SyncWatch::~SyncWatch() {
  std::lock_guard<std::mutex> hold(watch_lock);
  watching = false;
}

std::vector<std::string> SyncWatch::Paths() const {
  std::lock_guard<std::mutex> hold(watch_lock);
  return flushed;
}

}  // namespace vxtest
