#include "core/filewrite.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Makes an entry under a new hidden name in the folder of `path` with
// `make` (0 or the error number), as mkstemp does, but leaving the mode to
// the caller's call and the umask.
template <typename Make>
bool MakeTempName(const std::string& path, std::string& temp, Make make) {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = folder + ".vxtmp-";
    for (int i = 0; i < 6; ++i) name += kLetters[::arc4random_uniform(sizeof kLetters - 1)];
    const int err = make(name);
    if (err == 0) {
      temp = name;
      return true;
    }
    if (err != EEXIST) {
      errno = err;
      return false;
    }
  }
  errno = EEXIST;
  return false;
}
}  // namespace

int vxMakeTempBeside(const std::string& path, std::string& temp) {
  int fd = -1;
  const auto create = [&fd](const std::string& name) {
    fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    return fd < 0 ? errno : 0;
  };
  return MakeTempName(path, temp, create) ? fd : -1;
}

bool vxMakeTempDirBeside(const std::string& path, std::string& temp) {
  return MakeTempName(path, temp, [](const std::string& name) { return ::mkdir(name.c_str(), 0777) == 0 ? 0 : errno; });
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
