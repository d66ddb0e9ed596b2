#pragma once
// What a target folder's file system keeps: letter case, times, names and
// links. Where the kernel names the file system (FAT, exFAT, NTFS, ext2 to
// ext4) its rules come from that name; elsewhere (FUSE mounts) probes find
// them. Each probe works with an empty temporary file in the folder, never
// opened, looked at through the tree reader in use, and removes it again;
// the run's end removes whatever stays. A target that
// cannot take a probe file (read-only, full) tells nothing by it: what it
// holds tells what it can (Learn), and the rest compares as it would on
// any file system it could be.
#include <sys/types.h>

#include <limits>
#include <string>
#include <vector>

class vxFileInfo;
class vxMadeEntries;

// What is known of one device of the target.
struct vxTargetVolume {
  std::string path;  // its topmost folder
  dev_t device = 0;
  bool ignorescase = false;
  long timestep = 1;  // milliseconds
  long long earliest = std::numeric_limits<long long>::min();
  long long latest = std::numeric_limits<long long>::max();
  bool restamps = false;
  // Names follow the rules of FAT and exFAT (see HoldsName).
  bool fatnames = false;
  bool keepslinks = true;
  // Mounted read-only, or the probe file answered so.
  bool readonly = false;
  // Why no probe file could be made on a writable target (no room, not
  // allowed); 0 when one could.
  int unprobed = 0;
  // Whether the rules come from the kernel's name for the file system or
  // from the probes. Unknown, a renamed copy gets its times again, and
  // whatever Learn cannot read is not known either:
  bool known = true;
  // whether it folds letter case (unknown: names are paired by their own
  // spelling first, then by folded case);
  bool caseknown = true;
  // its time step (unknown: 2 seconds);
  bool stepknown = true;
  // and its range of times (unknown: none, FAT's or exFAT's).
  bool rangeknown = true;

  // Looks at `dir`, the topmost folder of a device. A FAT-family device
  // found by the probes (ignoring case, times in steps of 1 or 2 seconds)
  // whose range they cannot find stores 1980 to 2107 in local time all
  // the same. The probes' entries are made and removed through `made`,
  // here and in the probes below.
  static vxTargetVolume Probe(const std::string& dir, dev_t device, vxMadeEntries& made);
  // Reads what it can of the rules of a device whose probes could not run
  // from the entries it holds (`held`, below `root`, each in a folder on
  // this device), writing nothing. A name with an ASCII letter is looked up
  // with each such letter in its other case: not found, the device keeps
  // case apart; found as the same entry (not listed under that spelling,
  // of the same kind, a file of the same size and time), it folds case.
  // Only ASCII letters: any device that folds case folds theirs, not every
  // one folds others. A name without one, or a lookup that fails
  // otherwise, tells nothing. The step is the coarsest of
  // 1 second, a tenth, a hundredth and a millisecond that every file's time
  // is a whole number of, once one time (odd seconds, a fraction) rules out
  // 2 seconds; a time outside 1980 to 2107 rules out FAT's and exFAT's
  // range.
  void Learn(const std::string& root, const std::vector<const vxFileInfo*>& held);

  // Whether a file given the modification time `wanted` is one this device
  // shows as `kept` (milliseconds): a time it cannot store is stored as the
  // nearest one it can. Where the step or the range is unknown, whether it
  // would be on any device it could be: within FAT's 2 seconds, FAT's or
  // exFAT's range or none.
  bool SameTime(long long wanted, long long kept) const;
  // The same by what is known alone: an unknown step counts as a
  // millisecond, an unknown range as none. Where SameTime answers true
  // and this false, the times are the same only loosely.
  bool KnownSameTime(long long wanted, long long kept) const;

  // Whether a name of an entry (without '/') can be made on this device.
  // Under FAT's rules none holds '"', '*', ':', '<', '>', '?', '\\', '|' or a
  // control character, nor ends with a dot or a blank: such a name is
  // refused, or (a trailing dot) silently cut, which makes it another name.
  bool HoldsName(const std::string& name) const;

  // Whether the directory treats names that differ only in letter case as
  // one name: the file is found under its upper-case spelling and not
  // listed twice. Inode numbers tell nothing (FAT through FUSE gives each
  // spelling its own). A directory that cannot take the probe counts as
  // ignoring case. (Probe runs this and the probes below only where a
  // probe file can be made: such answers serve a probe cut short.)
  static bool IgnoresCase(const std::string& dir, vxMadeEntries& made);
  // The step, in milliseconds, in which the directory keeps modification
  // times (FAT: 2000): a time of odd seconds and a fraction is set and
  // read back. A directory that cannot take the probe counts as the
  // coarsest, 2000.
  static long TimeStep(const std::string& dir, vxMadeEntries& made);
  // The earliest and latest modification times (milliseconds) the
  // directory stores, where it stores an earlier or later time as that
  // one (exFAT: 1980 to 2107). A bound that is not found stays as given.
  static void TimeRange(const std::string& dir, long long& earliest, long long& latest, vxMadeEntries& made);
  // Whether a file renamed in the directory gets the present as its
  // modification time (FAT through FUSE). A directory that cannot take
  // the probe counts as restamping.
  static bool RestampsOnRename(const std::string& dir, vxMadeEntries& made);
  // Whether the directory refuses a name FAT refuses. A directory that
  // cannot take the probe counts as refusing.
  static bool RefusesFatNames(const std::string& dir, vxMadeEntries& made);
  // Whether a symbolic link can be made in the directory. A directory that
  // cannot take the probe counts as keeping none.
  static bool KeepsLinks(const std::string& dir, vxMadeEntries& made);
};
