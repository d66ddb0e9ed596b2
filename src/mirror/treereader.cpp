/*
 * Provides the default reader: each virtual method of vxTreeReader makes the matching POSIX call
 * and returns 0 or errno. A process-wide atomic pointer picks the reader Current() hands out, so a
 * test reader set with Use replaces every look and write at once. Paths are joined and entry times
 * set here too.
 */
#include "mirror/treereader.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

#include "core/dirnames.h"
#include "core/filewrite.h"

namespace {
// Adds nothing: the base's own methods are the plain system calls.
class FileSystemReader : public vxTreeReader {};

const FileSystemReader kFileSystem;
// Atomic so threads calling Current see a reader swapped by Use; it starts at the file-system
// reader, and Use(nullptr) puts it back.
std::atomic<const vxTreeReader*> reader_in_use{&kFileSystem};
}  // namespace

int vxTreeReader::LookAt(const std::string& path, struct stat& st) const {
  // lstat, so a link is looked at itself, not its target.
  return ::lstat(path.c_str(), &st) == 0 ? 0 : errno;
}

int vxTreeReader::ReadNames(const std::string& dir, std::vector<std::string>& names) const {
  DIR* handle = ::opendir(dir.c_str());
  if (!handle) return errno;
  const int err = vxReadDirNames(handle, names);
  ::closedir(handle);
  return err;
}

ssize_t vxTreeReader::ReadSome(int fd, const std::string&, char* buffer, size_t size) const {
  return ::read(fd, buffer, size);
}

int vxTreeReader::MakeFile(const std::string& path, int& fd) const {
  // O_EXCL fails with EEXIST on any existing entry, so a copy never writes into one left there.
  fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  return fd < 0 ? errno : 0;
}

int vxTreeReader::MakeEmptyFile(const std::string& path) const {
  return ::mknod(path.c_str(), S_IFREG | 0666, 0) == 0 ? 0 : errno;
}

int vxTreeReader::Write(int fd, const std::string&, const char* data, size_t size) const {
  return vxWriteAll(fd, data, size) ? 0 : errno;
}

int vxTreeReader::Rename(const std::string& from, const std::string& to) const {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int vxTreeReader::MakeDir(const std::string& path) const { return ::mkdir(path.c_str(), 0777) == 0 ? 0 : errno; }

int vxTreeReader::MakeLink(const std::string& content, const std::string& path) const {
  return ::symlink(content.c_str(), path.c_str()) == 0 ? 0 : errno;
}

int vxTreeReader::RemoveFile(const std::string& path) const {
  return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

int vxTreeReader::RemoveDir(const std::string& path) const { return ::rmdir(path.c_str()) == 0 ? 0 : errno; }

int vxTreeReader::LookAtFileSystem(const std::string& path, struct statfs& st) const {
  return ::statfs(path.c_str(), &st) == 0 ? 0 : errno;
}

const vxTreeReader& vxTreeReader::Current() { return *reader_in_use.load(); }

void vxTreeReader::Use(const vxTreeReader* reader) { reader_in_use.store(reader ? reader : &kFileSystem); }

std::string vxJoinPath(const std::string& dir, const std::string& name) {
  // "a" and "b" give "a/b", "a/" gives "a/b", and an empty dir gives "b".
  return dir.empty() || dir.back() == '/' ? dir + name : dir + "/" + name;
}

// Both times: a FUSE exFAT stick told to leave the access time alone
// stamps the present as the modification time.
bool vxSetEntryTimes(const std::string& path, const struct stat& st) {
  struct timespec times[2];
  times[0] = st.st_atim;
  times[1] = st.st_mtim;
  return ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}
