/*
 * Makes new hidden entries beside a target path and writes through file descriptors with errno
 * kept meaningful. vxMakeTempEntry builds each candidate from the path's folder, a fixed prefix,
 * six random letters and an optional tail. It hands the name to a caller's make callback. The file
 * and directory makers pass open with O_EXCL or mkdir and remove leftovers after a failure.
 * vxWriteAll and vxFlushAndClose then fill, flush and close the file.
 */
#include "core/filewrite.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The longest name of an entry most file systems take, in bytes.
constexpr size_t kLongestName = 255;
constexpr char kTempPrefix[] = ".vxtmp-";
constexpr size_t kRandomLetters = 6;
}  // namespace

// As mkstemp does, but leaving the mode to the caller's call and the umask.
bool vxMakeTempEntry(const std::string& path, const std::string& tail,
                     const std::function<int(const std::string& name)>& make,
                     const std::function<void(const std::string& name)>& unmake, std::string& temp) {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string end;
  if (!tail.empty()) {
    // Its last bytes, from the start of a character.
    const size_t room = kLongestName - (sizeof kTempPrefix - 1) - kRandomLetters - 1;
    size_t from = tail.size() > room ? tail.size() - room : 0;
    while (from < tail.size() && (static_cast<unsigned char>(tail[from]) & 0xC0) == 0x80) ++from;
    end = "-" + tail.substr(from);
  }
  // Only EEXIST retries. Any other error removes what make left and returns with that error in
  // errno.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = folder + kTempPrefix;
    // arc4random_uniform(62) picks a letter index without modulo bias.
    for (size_t i = 0; i < kRandomLetters; ++i) name += kLetters[::arc4random_uniform(sizeof kLetters - 1)];
    name += end;
    const int err = make(name);
    if (err == 0) {
      temp = name;
      return true;
    }
    if (err != EEXIST) {
      unmake(name);
      errno = err;
      return false;
    }
  }
  errno = EEXIST;
  return false;
}

namespace {
void RemoveLeftover(const std::string& name) { ::remove(name.c_str()); }
}  // namespace

int vxMakeTempBeside(const std::string& path, std::string& temp) {
  int fd = -1;
  const auto create = [&fd](const std::string& name) {
    fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // errno is read at once, and fd reaches the caller through the captured reference.
    return fd < 0 ? errno : 0;
  };
  return vxMakeTempEntry(path, std::string(), create, RemoveLeftover, temp) ? fd : -1;
}

bool vxMakeTempDirBeside(const std::string& path, std::string& temp) {
  return vxMakeTempEntry(
      path, std::string(), [](const std::string& name) { return ::mkdir(name.c_str(), 0777) == 0 ? 0 : errno; },
      RemoveLeftover, temp);
}

bool vxWriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    // An interrupted write is retried, and a write of zero bytes is reported as ENOSPC.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    data += n;
    size -= size_t(n);
  }
  return true;
}

bool vxFlushAndClose(int fd) {
  const bool ok = ::fsync(fd) == 0;
  // The fsync error is saved, because close may change errno. If close fails, its own errno is the
  // one reported.
  const int err = errno;
  if (::close(fd) != 0) return false;
  if (!ok) errno = err;
  return ok;
}
