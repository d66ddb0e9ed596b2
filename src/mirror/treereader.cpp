#include "mirror/treereader.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <wx/log.h>

#include <atomic>

#include "core/dirnames.h"
#include "core/filewrite.h"
#include "mirror/mirrornames.h"

namespace {
class FileSystemReader : public vxTreeReader {};

const FileSystemReader kFileSystem;
std::atomic<const vxTreeReader*> reader_in_use{&kFileSystem};
}  // namespace

int vxTreeReader::LookAt(const std::string& path, struct stat& st) const {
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
  fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  return fd < 0 ? errno : 0;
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
  return dir.empty() || dir.back() == '/' ? dir + name : dir + "/" + name;
}

void vxRemoveMadeEntry(const std::string& path, bool isdir) {
  const vxTreeReader& reader = vxTreeReader::Current();
  const int err = isdir ? reader.RemoveDir(path) : reader.RemoveFile(path);
  if (err != 0 && err != ENOENT)
    wxLogMessage("%s", "Cannot remove '" + vxShownName(path) + "', made by the mirror: " + wxSysErrorMsgStr(err));
}

bool vxMakeMirrorTemp(const std::string& path, const std::string& tail,
                      const std::function<int(const std::string& name)>& make, std::string& temp) {
  const auto unmake = [](const std::string& name) {
    // Mostly nothing is there; a read-only target answers the removal of
    // nothing with EROFS.
    struct stat st;
    if (vxTreeReader::Current().LookAt(name, st) == 0) vxRemoveMadeEntry(name, S_ISDIR(st.st_mode));
  };
  return vxMakeTempEntry(path, tail, make, unmake, temp);
}

// Both times: a FUSE exFAT stick told to leave the access time alone
// stamps the present as the modification time.
bool vxSetEntryTimes(const std::string& path, const struct stat& st) {
  struct timespec times[2];
  times[0] = st.st_atim;
  times[1] = st.st_mtim;
  return ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}
