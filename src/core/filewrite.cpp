#include "core/filewrite.h"

#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Read once before any thread starts: umask(2) can only be read by
// setting it.
const mode_t process_umask = [] {
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}();
}  // namespace

int vxMakeTempBeside(const std::string& path, std::string& temp) {
  const size_t slash = path.rfind('/');
  std::string pattern = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + ".vxtmp-XXXXXX";
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return -1;
  // mkstemp makes 0600; a target that keeps no modes refuses to change it.
  if (::fchmod(fd, 0666 & ~process_umask) != 0 && errno != ENOSYS && errno != ENOTSUP && errno != EPERM) {
    const int err = errno;
    ::close(fd);
    ::unlink(pattern.c_str());
    errno = err;
    return -1;
  }
  temp = pattern;
  return fd;
}

bool vxWriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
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
  const int err = errno;
  if (::close(fd) != 0) return false;
  if (!ok) errno = err;
  return ok;
}
