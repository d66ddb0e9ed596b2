/*
 * Builds small test trees from one-line specs, describes them back as sorted lines, checks what a
 * mirror run left in its target, and wraps vxTreeReader so a test can make the mirror's file
 * operations fail or answer as odd file systems do. MakeTree and DescribeTree share the line
 * format that Entries produces. MirrorOutcome takes Entries of the target when made and compares
 * it with the source and the target after the run. ScopedTreeReader installs itself through
 * vxTreeReader::Use for its lifetime; each override checks the settings made beforehand, then
 * answers an error itself or passes to the base reader and adjusts its answer. A write can be
 * parked in HoldWrite until Release or destruction, guarded by holdmutex_ and released_.
 */
#include "support/filetree.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "core/utils.h"
#include "mirror/mirrornames.h"

namespace fs = std::filesystem;

namespace vxtest {

namespace {
// Sets access and modification time both to `seconds` with no fraction, on a link itself rather
// than its target, so the described mtime reads e.g. "@1000000000.0".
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
    // Links are tested first, so a link spec takes neither '@' nor '=': everything after "->" is
    // the target, written as given.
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
    // The last '@' splits off the time, so "a=x@y@5" holds "x@y" modified at 5; std::stol throws
    // if no number follows it.
    const size_t at = name.rfind('@');
    if (at != std::string::npos) {
      seconds = std::stol(name.substr(at + 1));
      name.resize(at);
    }
    std::string content = name;
    // The first '=' splits name from content, so content may itself hold '='; without one the file
    // holds its own relative path, e.g. "d/f@5" holds "d/f".
    const size_t eq = name.find('=');
    if (eq != std::string::npos) {
      content = name.substr(eq + 1);
      name.resize(eq);
    }
    const std::string path = root + "/" + name;
    fs::create_directories(fs::path(path).parent_path());
    // Truncates, so a repeated path is rewritten; the time is set after writing because the write
    // itself would move it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    SetTime(path, seconds);
  }
}

namespace {
// Each entry below root by its key (the relative path, a directory's with
// '/') with its describing line.
std::map<std::string, std::string> Entries(const std::string& root) {
  std::map<std::string, std::string> entries;
  // A missing root gives no entries, so it describes as an empty tree rather than failing.
  if (!fs::is_directory(root)) return entries;
  // The iterator does not follow links to directories, so such a link is one link line with
  // nothing listed below it.
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    const std::string rel = fs::relative(it->path(), root).string();
    if (it->is_symlink()) {
      entries[rel] = rel + " -> " + fs::read_symlink(it->path()).string();
    } else if (it->is_directory()) {
      // Directory keys end in '/', so a directory and a file of the same name are different keys.
      entries[rel + "/"] = rel + "/";
    } else if (!it->is_regular_file()) {
      entries[rel] = rel + " (special)";  // a fifo is not opened: that would wait for a writer
    } else {
      std::ifstream in(it->path(), std::ios::binary);
      std::stringstream content;
      content << in.rdbuf();
      struct stat st;
      lstat(it->path().c_str(), &st);
      // Content and the mtime to the nanosecond, so a file rewritten with equal bytes but a new
      // time still describes differently.
      entries[rel] = rel + " =" + content.str() + " @" + std::to_string(st.st_mtim.tv_sec) + "." +
                     std::to_string(st.st_mtim.tv_nsec);
    }
  }
  return entries;
}

bool IsLinkLine(const std::string& key, const std::string& line) {
  // True when the text right after the key is " -> ", as Entries writes for links; a directory's
  // line ends at its key, so it is false there.
  return line.compare(key.size(), 4, " -> ") == 0;
}

bool Below(const std::string& path, const std::string& dir) {
  // Strictly below: "/a/b" is below "/a", but "/a" itself and "/ab" are not.
  return path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 && path[dir.size()] == '/';
}
}  // namespace

std::vector<std::string> DescribeTree(const std::string& root) {
  std::vector<std::string> lines;
  for (const auto& entry : Entries(root)) lines.push_back(entry.second);
  // Sorted by the line text, so two equal trees give equal vectors.
  std::sort(lines.begin(), lines.end());
  return lines;
}

MirrorOutcome::MirrorOutcome(const std::string& source, const std::string& target)
    : source_(source), target_(target), before_(Entries(target)) {}

::testing::AssertionResult MirrorOutcome::Check(bool finished) const {
  if (finished) {
    // A finished run must leave the target describing exactly as the source, times included.
    if (DescribeTree(target_) == DescribeTree(source_)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "a finished run left the target unlike the source";
  }
  const auto source = Entries(source_);
  const auto after = Entries(target_);
  ::testing::AssertionResult result = ::testing::AssertionSuccess();
  for (const auto& now : after) {
    // Any new entry whose name, taken through vxBarePath, starts with ".vxtmp-" fails the check at
    // once; one present before the run is allowed.
    const std::string own = fs::path(vxBarePath(now.first)).filename().string();
    if (own.compare(0, 7, ".vxtmp-") == 0 && before_.count(now.first) == 0)
      return ::testing::AssertionFailure() << "left behind by the run: " << now.first;
  }
  bool lost = false;
  for (const auto& old : before_) {
    const auto wanted = source.find(old.first);
    // Not in the source as such (a link is no file): it was to go or be replaced.
    if (wanted == source.end() ||
        IsLinkLine(old.first, wanted->second) != IsLinkLine(old.first, old.second))
      continue;
    // An entry kept as it was or already matching the source passes: with "a =old @5.0" before and
    // "a =new @9.0" in the source, the target may hold either line, but not lack a or hold a third
    // content.
    const auto now = after.find(old.first);
    if (now != after.end() && (now->second == old.second || now->second == wanted->second)) continue;
    // The first loss starts the failure message; each later one appends its old line.
    if (!lost) result = ::testing::AssertionFailure() << "lost by a failed run:";
    lost = true;
    result << " [" << old.second << "]";
  }
  return result;
}

// Installs this reader at once; the destructor installs none again.
ScopedTreeReader::ScopedTreeReader() { vxTreeReader::Use(this); }

// A write still held is let go and leaves the hold before the reader goes.
ScopedTreeReader::~ScopedTreeReader() {
  {
    std::unique_lock<std::mutex> lock(holdmutex_);
    // Letting go first lets any parked write finish; waiting for heldwrites_ to reach 0 keeps
    // HoldWrite from touching this object after it is gone, and only then is the reader
    // uninstalled.
    holding_ = false;
    released_.notify_all();
    released_.wait(lock, [this] { return heldwrites_ == 0; });
  }
  vxTreeReader::Use(nullptr);
}

void ScopedTreeReader::HoldCopies() {
  std::lock_guard<std::mutex> lock(holdmutex_);
  // Affects only writes reaching HoldWrite after this.
  holding_ = true;
}

void ScopedTreeReader::Release() {
  {
    std::lock_guard<std::mutex> lock(holdmutex_);
    holding_ = false;
  }
  // Notified after unlocking; parked writes recheck holding_ under the lock.
  released_.notify_all();
}

bool ScopedTreeReader::CopyHeld() const {
  std::lock_guard<std::mutex> lock(holdmutex_);
  // True while some write is parked in HoldWrite, so a test can wait until a copy is under way.
  return heldwrites_ > 0;
}

void ScopedTreeReader::CannotEnter(const std::string& dir) { unenterable_.push_back(dir); }

void ScopedTreeReader::CannotRead(const std::string& dir) { unreadable_.push_back(dir); }

void ScopedTreeReader::GrowWhileRead(const std::string& path, const std::string& more) {
  growing_ = path;
  more_ = more;
  grown_ = false;
}

int ScopedTreeReader::LookAt(const std::string& path, struct stat& st) const {
  // Checked before the real lstat, so the entry answers EACCES even when it exists.
  for (const std::string& dir : unenterable_)
    if (Below(path, dir)) return EACCES;
  int err = vxTreeReader::LookAt(path, st);
  const size_t slash = path.rfind('/');
  const auto ignoring = [&] {
    for (const std::string& dir : ignoringdirs_)
      if (Below(path, dir)) return true;
    return ignorescase_;
  };
  // Only a name the real lookup did not find is retried: the parent is listed by the base reader
  // and the first name whose FoldCase equals the wanted one's is looked at instead.
  if (err == ENOENT && slash != std::string::npos && ignoring()) {
    const std::string dir = path.substr(0, slash);
    const wxString wanted = FoldCase(wxString::FromUTF8(path.substr(slash + 1)));
    std::vector<std::string> names;
    if (vxTreeReader::ReadNames(dir, names) == 0)
      for (const std::string& name : names)
        if (FoldCase(wxString::FromUTF8(name)) == wanted && vxTreeReader::LookAt(dir + "/" + name, st) == 0) {
          st.st_ino += 1000003;  // this spelling's own number
          err = 0;
          break;
        }
  }
  // Cuts the time down to whole steps: with 1500 ms the step is 1500000000 ns, and 10.7 s becomes
  // 10.5 s, i.e. tv_sec 10, tv_nsec 500000000.
  if (err == 0 && timestep_ > 0 && Below(path, steppeddir_)) {
    const long long step = timestep_ * 1000000LL;
    const long long nanos = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    const long long kept = nanos - nanos % step;
    st.st_mtim.tv_sec = static_cast<time_t>(kept / 1000000000LL);
    st.st_mtim.tv_nsec = static_cast<long>(kept % 1000000000LL);
  }
  if (err == 0 && !clampeddir_.empty() && Below(path, clampeddir_)) {
    // Applied after stepping; a clamped time loses its nanoseconds, e.g. 5.3 s with earliest 100
    // reads 100.0.
    if (st.st_mtim.tv_sec < earliest_) st.st_mtim = {static_cast<time_t>(earliest_), 0};
    if (st.st_mtim.tv_sec > latest_) st.st_mtim = {static_cast<time_t>(latest_), 0};
  }
  size_t deepest = 0;
  for (const auto& device : devices_)
    if (err == 0 && (path == device.first || Below(path, device.first)) && device.first.size() >= deepest) {
      deepest = device.first.size();
      st.st_dev = device.second;
    }
  return err;
}

int ScopedTreeReader::Refusal(const std::string& path) const {
  // Checked in order: read-only, then lack of room (only when LimitRoom asked names to need room),
  // then a refused name.
  if (!readonlydir_.empty() && Below(path, readonlydir_)) return EROFS;
  // Used() >= room_ means no byte left: room 100 with 100 used refuses, 99 used lets the entry be
  // made.
  if (namesneedroom_ && Below(path, roomdir_) && Used() >= room_) return roomerr_;
  if (!refused_ || !Below(path, refuseddir_)) return 0;
  // Only the last path component is passed to refused_.
  return refused_(path.substr(path.rfind('/') + 1)) ? refusederr_ : 0;
}

off_t ScopedTreeReader::Used() const {
  off_t used = 0;
  for (const auto& entry : fs::recursive_directory_iterator(roomdir_))
    if (entry.is_regular_file() && !entry.is_symlink()) used += static_cast<off_t>(entry.file_size());
  return used;
}

int ScopedTreeReader::MakeFile(const std::string& path, int& fd) const {
  if (const int refusal = Refusal(path)) return refusal;
  const int err = vxTreeReader::MakeFile(path, fd);
  // Only files made successfully below latedir_ are remembered, for RemoveFile's one late failure.
  if (err == 0 && !latedir_.empty() && Below(path, latedir_)) open_.insert(path);
  return err;
}

int ScopedTreeReader::MakeEmptyFile(const std::string& path) const {
  if (const int refusal = Refusal(path)) return refusal;
  return vxTreeReader::MakeEmptyFile(path);
}

int ScopedTreeReader::LookAtFileSystem(const std::string& path, struct statfs& st) const {
  const int err = vxTreeReader::LookAtFileSystem(path, st);
  if (err != 0) return err;
  std::string bare = path;
  while (bare.size() > 1 && bare.back() == '/') bare.pop_back();
  const auto within = [&bare](const std::string& dir) { return !dir.empty() && (bare == dir || Below(bare, dir)); };
  st.f_type = 0x65735546;  // FUSE
  size_t deepest = 0;
  // Deepest named folder wins, a later one on equal length; otherwise the FUSE type stays.
  for (const auto& named : filesystems_)
    if (within(named.first) && named.first.size() >= deepest) {
      deepest = named.first.size();
      st.f_type = static_cast<decltype(st.f_type)>(named.second);
    }
  if (readonlyflagged_ && within(readonlydir_)) st.f_flags |= ST_RDONLY;
  if (within(roomdir_)) {
    // Free blocks are the bytes left rounded down, never negative: room 20000 with 3616 used
    // leaves 16384, i.e. 4 blocks of 4096.
    const off_t left = std::max<off_t>(room_ - Used(), 0);
    st.f_bavail = st.f_bfree = static_cast<fsblkcnt_t>(left / st.f_bsize);
  }
  // Applied last, so it overrides the room figures with zeros.
  if (within(nofiguresdir_)) st.f_blocks = st.f_bfree = st.f_bavail = 0;
  return 0;
}

int ScopedTreeReader::RemoveFile(const std::string& path) const {
  if (!readonlydir_.empty() && Below(path, readonlydir_)) return EROFS;
  // kept_ sees only the last path component; read-only is checked before it.
  if (kept_ && kept_(path.substr(path.rfind('/') + 1))) return keptErr_;
  // Only the first removal of a file still open fails: erasing it here lets the next attempt
  // through to the base reader.
  if (open_.erase(path) > 0) return lateErr_;
  return vxTreeReader::RemoveFile(path);
}

int ScopedTreeReader::RemoveDir(const std::string& path) const {
  if (!readonlydir_.empty() && Below(path, readonlydir_)) return EROFS;
  if (kept_ && kept_(path.substr(path.rfind('/') + 1))) return keptErr_;
  return vxTreeReader::RemoveDir(path);
}

int ScopedTreeReader::Rename(const std::string& from, const std::string& to) const {
  if (const int refusal = Refusal(to)) return refusal;
  const int err = vxTreeReader::Rename(from, to);
  // A renamed file leaves the open set, so a later removal goes through normally.
  if (err == 0) open_.erase(from);
  if (err == 0 && !restampdir_.empty() && Below(to, restampdir_)) {
    // UTIME_NOW sets both times to the present, on a link itself if it is one.
    struct timespec now[2] = {{0, UTIME_NOW}, {0, UTIME_NOW}};
    utimensat(AT_FDCWD, to.c_str(), now, AT_SYMLINK_NOFOLLOW);
  }
  return err;
}

ssize_t ScopedTreeReader::ReadSome(int fd, const std::string& path, char* buffer, size_t size) const {
  const ssize_t got = vxTreeReader::ReadSome(fd, path, buffer, size);
  // The read already happened, so the first chunk holds the old content; growth happens once per
  // GrowWhileRead.
  if (path == growing_ && !grown_) {
    grown_ = true;
    std::ofstream(path, std::ios::binary | std::ios::app) << more_;
    struct stat st;
    // Moves mtime 7 seconds past its current seconds, nanoseconds dropped, so the copy sees the
    // source changed.
    if (::stat(path.c_str(), &st) == 0) SetTime(path, st.st_mtim.tv_sec + 7);
  }
  return got;
}

int ScopedTreeReader::Write(int fd, const std::string& path, const char* data, size_t size) const {
  struct stat st;
  int result = 0;
  // lstat, so the filler counts even as a dangling link; it goes before the room limit, where room
  // 100, Used 90 and a 20-byte write fail with roomerr_.
  if (!filler_.empty() && ::lstat(filler_.c_str(), &st) == 0)
    result = ENOSPC;
  else if (!roomdir_.empty() && Below(path, roomdir_) && Used() + static_cast<off_t>(size) > room_)
    result = roomerr_;
  else
    result = vxTreeReader::Write(fd, path, data, size);
  // Every write is parked here after its work, failed ones too.
  HoldWrite();
  return result;
}

// Last in a write: once let go, it touches nothing of a reader that may go.
void ScopedTreeReader::HoldWrite() const {
  std::unique_lock<std::mutex> lock(holdmutex_);
  // Counted before waiting so CopyHeld sees it; notifying after the decrement wakes the
  // destructor's wait for zero.
  ++heldwrites_;
  released_.wait(lock, [this] { return !holding_; });
  --heldwrites_;
  released_.notify_all();
}

int ScopedTreeReader::MakeDir(const std::string& path) const {
  if (const int refusal = Refusal(path)) return refusal;
  return vxTreeReader::MakeDir(path);
}

int ScopedTreeReader::MakeLink(const std::string& content, const std::string& path) const {
  // Checked before Refusal, so it answers its own error even in a read-only folder.
  if (!linklessdir_.empty() && Below(path, linklessdir_)) return linkerr_;
  if (const int refusal = Refusal(path)) return refusal;
  return vxTreeReader::MakeLink(content, path);
}

int ScopedTreeReader::ReadNames(const std::string& dir, std::vector<std::string>& names) const {
  // Only an exact path matches: a folder below an unreadable one lists normally.
  for (const std::string& shut : unreadable_)
    if (dir == shut) return EACCES;
  return vxTreeReader::ReadNames(dir, names);
}

std::string MakeDir(const std::string& name) {
  // Relative to the working directory at call time; an existing folder is kept with its contents.
  const std::string path = (fs::current_path() / name).string();
  fs::create_directories(path);
  return path;
}

}  // namespace vxtest
