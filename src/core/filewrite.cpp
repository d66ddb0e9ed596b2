#include "core/filewrite.h"

#include <errno.h>
#include <unistd.h>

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
