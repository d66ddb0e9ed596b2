#pragma once
// How the mirror looks at and writes into the user's folders: one seam,
// so that tests can show entries that cannot be looked at (which
// permissions do not show when the tests run as root), targets that
// ignore letter case, refuse names, fill up or are read-only, and sticks
// pulled out.
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/vfs.h>

#include <string>
#include <vector>

class vxTreeReader {
 public:
  virtual ~vxTreeReader() = default;
  // 0 with the entry's lstat(2), or the error number.
  virtual int LookAt(const std::string& path, struct stat& st) const;
  // 0 with every name in the directory but "." and "..", or the error number.
  virtual int ReadNames(const std::string& dir, std::vector<std::string>& names) const;
  // read(2) from the open source file at `path`, for a copy.
  virtual ssize_t ReadSome(int fd, const std::string& path, char* buffer, size_t size) const;
  // open(2) of a new file (O_CREAT | O_EXCL, 0666 less the umask) for
  // writing a copy: 0 with its descriptor in `fd`, or the error number.
  virtual int MakeFile(const std::string& path, int& fd) const;
  // mknod(2) of a new, empty file (0666 less the umask), never opened: a
  // FUSE file system hears of a close only after it (fuse2fs), and one
  // removed before it has heard hides the file instead, which fails on a
  // full stick and leaves it there. 0 or the error number.
  virtual int MakeEmptyFile(const std::string& path) const;
  // Writes every byte to the open copy at `path`: 0 or the error number.
  virtual int Write(int fd, const std::string& path, const char* data, size_t size) const;
  // rename(2) of a finished copy (or a probe) into its place: 0 or the
  // error number.
  virtual int Rename(const std::string& from, const std::string& to) const;
  // mkdir(2) with 0777 (less the umask): 0 or the error number.
  virtual int MakeDir(const std::string& path) const;
  // symlink(2) of a link holding `content` at `path`: 0 or the error number.
  virtual int MakeLink(const std::string& content, const std::string& path) const;
  // unlink(2) of a file or link: 0 or the error number.
  virtual int RemoveFile(const std::string& path) const;
  // rmdir(2) of an empty directory: 0 or the error number.
  virtual int RemoveDir(const std::string& path) const;
  // statfs(2) of the file system `path` is on (its kind, ST_RDONLY, its
  // room): 0 or the error number.
  virtual int LookAtFileSystem(const std::string& path, struct statfs& st) const;

  // The reader in use; Use(nullptr) puts the file system's own back.
  static const vxTreeReader& Current();
  static void Use(const vxTreeReader* reader);
};

// `name` in `dir` (either may be empty).
std::string vxJoinPath(const std::string& dir, const std::string& name);
// Gives `path` (a link stays unfollowed) the access and modification
// times of `st`; false with errno set.
bool vxSetEntryTimes(const std::string& path, const struct stat& st);
