#pragma once
// Small directory trees for the mirror tests, written from one line per
// entry and described back without following links; the check of what a
// mirror run may leave; and a tree reader that shows entries which cannot
// be looked at.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "mirror/dirupdater.h"

namespace vxtest {

// Each spec makes one entry below root (parents are made as needed):
//   "dir/"          a directory
//   "file"          a file holding its own path, modified at 1000000000
//   "file@N"        the same, modified at N (seconds)
//   "file=TEXT@N"   a file holding TEXT, modified at N
//   "link->target"  a symbolic link
void MakeTree(const std::string& root, const std::vector<std::string>& specs);
// One line per entry below root, sorted: "path/" for a directory,
// "path -> target" for a link, "path =content @mtime" for a file,
// "path (special)" for anything else.
std::vector<std::string> DescribeTree(const std::string& root);
// A fresh directory below the working directory.
std::string MakeDir(const std::string& name);

// Taken before a mirror run: afterwards the target must equal the source
// (a finished run) or, after a failure or a stop, still hold every entry it
// held before that the source holds too, as the same kind of entry in its
// old or its new form, and none of the mirror's temporaries. Nothing is
// lost that was not to be replaced, and nothing left that the run made.
class MirrorOutcome {
 public:
  MirrorOutcome(const std::string& source, const std::string& target);
  ::testing::AssertionResult Check(bool finished) const;

 private:
  std::string source_;
  std::string target_;
  std::map<std::string, std::string> before_;  // entry key -> described line
};

// While it lives, the mirror looks at the user's folders through it: the
// chosen entries cannot be looked at, as in a folder that can be read but
// not entered, whatever the tests' user may do; or the folders answer as
// a FAT stick mounted through FUSE does (names and links it refuses, a
// full stick), or a stick the kernel names, or a read-only one; or a
// source file grows while it is copied. statfs names every folder's file
// system as a FUSE mount's, which tells nothing of its rules, unless
// OnFileSystem names another.
class ScopedTreeReader : public vxTreeReader {
 public:
  ScopedTreeReader();
  ~ScopedTreeReader() override;
  // Every entry below `dir` (and "dir/.") fails lstat with EACCES.
  void CannotEnter(const std::string& dir);
  // Listing `dir` fails with EACCES.
  void CannotRead(const std::string& dir);
  // A name is found under any spelling of its letters' case, listed once
  // under the one it was made with, each spelling with an inode number of
  // its own (FAT through FUSE); with false, as the file system answers.
  void IgnoreCase(bool ignores) { ignorescase_ = ignores; }
  // The same only for the entries below `dir`.
  void IgnoreCaseBelow(const std::string& dir) { ignoringdirs_.push_back(dir); }
  // `dir` and everything below it are on the device `device` (a stick
  // mounted there); the deepest folder given for a path holds, and of one
  // folder given twice the later.
  void OnDevice(const std::string& dir, dev_t device) { devices_.emplace_back(dir, device); }
  // Modification times below `dir` are read back clamped to the seconds
  // from `earliest` to `latest` (exFAT: 1980 to 2107).
  void KeepTimesBetween(const std::string& dir, long long earliest, long long latest) {
    clampeddir_ = dir;
    earliest_ = earliest;
    latest_ = latest;
  }
  // A file renamed below `dir` gets the present as its times (FAT
  // through FUSE).
  void RestampOnRename(const std::string& dir) { restampdir_ = dir; }
  // Modification times of the entries below `dir` are read back cut to
  // whole steps of `ms` (0: as they are).
  void KeepTimesIn(const std::string& dir, long ms) {
    steppeddir_ = dir;
    timestep_ = ms;
  }
  // After the first read from the file at `path`, `more` is appended to it
  // and its time moves on, as a download still being written.
  void GrowWhileRead(const std::string& path, const std::string& more);
  // A name that `refused` answers true for cannot be made below `dir`
  // (renamed to, or made as a file, directory or link): the attempt fails
  // with `err` and makes nothing.
  void RefuseNames(const std::string& dir, std::function<bool(const std::string& name)> refused, int err) {
    refuseddir_ = dir;
    refused_ = std::move(refused);
    refusederr_ = err;
  }
  // No link can be made below `dir`: the attempt fails with `err`.
  void KeepNoLinks(const std::string& dir, int err) {
    linklessdir_ = dir;
    linkerr_ = err;
  }
  // Every write of a copy fails with ENOSPC while the entry at `path`
  // exists: a stick that the entry fills.
  void FullWhile(const std::string& path) { filler_ = path; }
  // The files below `dir` hold `bytes` at most: a write past that fails
  // with `err` (ENOSPC, or EPERM as fusefat answers), and with `names` so
  // does making an entry there while no byte is left. statfs tells the
  // bytes left.
  void LimitRoom(const std::string& dir, off_t bytes, int err, bool names) {
    roomdir_ = dir;
    room_ = bytes;
    roomerr_ = err;
    namesneedroom_ = names;
  }
  // Nothing below `dir` can be made, renamed or removed: EROFS. With `flagged` the
  // mount's flags (statfs) say read-only too; without, only the answers do.
  void ReadOnly(const std::string& dir, bool flagged) {
    readonlydir_ = dir;
    readonlyflagged_ = flagged;
  }
  // Removing an entry whose name `kept` answers true for fails with `err`:
  // a stick that will not let it go.
  void KeepOnRemoval(std::function<bool(const std::string& name)> kept, int err) {
    kept_ = std::move(kept);
    keptErr_ = err;
  }
  // A file below `dir` made open (for a copy) fails its first removal with
  // `err`, as fuse2fs on a nearly full stick does: FUSE hears of a close
  // only after it, and a file removed before then is hidden instead, for
  // which no room is left.
  void HearClosesLate(const std::string& dir, int err) {
    latedir_ = dir;
    lateErr_ = err;
  }
  // Every write of a copy waits until Release() or the reader's end: a
  // copy under way for as long as the test needs, however slow the machine.
  void HoldCopies();
  void Release();
  // Whether a write of a copy is waiting.
  bool CopyHeld() const;
  // statfs of `dir` and everything below it tells no room, used or free
  // (fusefat, whatever it holds).
  void NoFigures(const std::string& dir) { nofiguresdir_ = dir; }
  // statfs names the file system of `dir` and everything below it by its
  // magic number (0x4d44 FAT, 0xEF53 ext2 to ext4, ...).
  void OnFileSystem(const std::string& dir, unsigned long type) { filesystems_.emplace_back(dir, type); }

  int LookAt(const std::string& path, struct stat& st) const override;
  int ReadNames(const std::string& dir, std::vector<std::string>& names) const override;
  ssize_t ReadSome(int fd, const std::string& path, char* buffer, size_t size) const override;
  int Rename(const std::string& from, const std::string& to) const override;
  int Write(int fd, const std::string& path, const char* data, size_t size) const override;
  int MakeDir(const std::string& path) const override;
  int MakeLink(const std::string& content, const std::string& path) const override;
  int MakeFile(const std::string& path, int& fd) const override;
  int MakeEmptyFile(const std::string& path) const override;
  int LookAtFileSystem(const std::string& path, struct statfs& st) const override;
  int RemoveFile(const std::string& path) const override;
  int RemoveDir(const std::string& path) const override;

 private:
  // The error making or renaming to `path` fails with; 0 when it may.
  int Refusal(const std::string& path) const;
  // The bytes the files below the limited folder hold.
  off_t Used() const;
  // Waits while copies are held.
  void HoldWrite() const;

  std::vector<std::string> unenterable_;
  std::vector<std::string> unreadable_;
  bool ignorescase_ = false;
  std::vector<std::string> ignoringdirs_;
  std::vector<std::pair<std::string, dev_t>> devices_;
  std::string clampeddir_;
  long long earliest_ = 0;
  long long latest_ = 0;
  std::string restampdir_;
  std::string steppeddir_;
  long timestep_ = 0;
  std::string growing_;
  std::string more_;
  mutable bool grown_ = false;
  std::string refuseddir_;
  std::function<bool(const std::string&)> refused_;
  int refusederr_ = 0;
  std::string linklessdir_;
  int linkerr_ = 0;
  std::string filler_;
  std::string roomdir_;
  off_t room_ = 0;
  int roomerr_ = 0;
  bool namesneedroom_ = false;
  std::string readonlydir_;
  bool readonlyflagged_ = false;
  std::vector<std::pair<std::string, unsigned long>> filesystems_;
  std::function<bool(const std::string&)> kept_;
  int keptErr_ = 0;
  std::string latedir_;
  int lateErr_ = 0;
  // Files made open below `latedir_`, not yet removed or renamed.
  mutable std::set<std::string> open_;
  std::string nofiguresdir_;
  mutable std::mutex holdmutex_;
  mutable std::condition_variable released_;
  bool holding_ = false;
  mutable int heldwrites_ = 0;
};

}  // namespace vxtest
