#include "mirror/targetprobe.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>

#include <algorithm>
#include <vector>

#include "mirror/fileinfo.h"
#include "mirror/madeentries.h"
#include "mirror/mirrornames.h"
#include "mirror/treereader.h"

namespace {

// The coarsest step file systems keep times in (FAT).
constexpr long kCoarsestTimeStep = 2000;
// exFAT's range, 1980 to 2107, as the kernel keeps it in UTC.
constexpr long long kExfatEarliest = 315532800000LL;
constexpr long long kExfatLatest = 4354819199000LL;

// The name with each ASCII letter in its other case; empty without one.
std::string OtherCase(const std::string& name) {
  std::string other = name;
  for (char& c : other)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
    else if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  return other == name ? std::string() : other;
}

// Looks up `other`, another spelling of an entry's name, in the directory
// `dir`: 1 found and not listed, so the entry's own (its lstat in `st`);
// 0 not found, or listed (an entry of its own); -1 the lookup or the
// listing failed.
int LookUpOtherSpelling(const std::string& dir, const std::string& other, struct stat& st) {
  const vxTreeReader& reader = vxTreeReader::Current();
  const int err = reader.LookAt(vxJoinPath(dir, other), st);
  if (err == ENOENT) return 0;
  std::vector<std::string> names;
  if (err != 0 || reader.ReadNames(dir, names) != 0) return -1;
  return std::find(names.begin(), names.end(), other) == names.end() ? 1 : 0;
}

// A new, empty, temporary file in a directory, never opened, removed with
// the object.
class ProbeFile {
 public:
  ProbeFile(const std::string& dir, vxMadeEntries& made) : dir_(dir), made_(made) {
    const vxTreeReader& reader = vxTreeReader::Current();
    std::string path;
    if (!made.MakeTemp(vxJoinPath(dir, "probe"), std::string(),
                       [&reader](const std::string& name) { return reader.MakeEmptyFile(name); }, path)) {
      error_ = errno;
      return;
    }
    name_ = path.substr(path.rfind('/') + 1);
  }
  ~ProbeFile() {
    if (Made()) made_.Remove(Path());
  }
  ProbeFile(const ProbeFile&) = delete;
  ProbeFile& operator=(const ProbeFile&) = delete;

  // 0, or why the file could not be made.
  int Error() const { return error_; }
  bool Made() const { return !name_.empty(); }
  const std::string& Name() const { return name_; }
  std::string Path() const { return vxJoinPath(dir_, name_); }
  // Sets both times of the file to `seconds` and reads its modification
  // time back (nanoseconds); false when either cannot be done.
  bool SetAndReadTime(long long seconds, long long& kept) const {
    struct stat st;
    st.st_mtim.tv_sec = static_cast<time_t>(seconds);
    st.st_mtim.tv_nsec = 0;
    st.st_atim = st.st_mtim;
    if (!vxSetEntryTimes(Path(), st) || vxTreeReader::Current().LookAt(Path(), st) != 0) return false;
    kept = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return true;
  }

 private:
  std::string dir_;
  vxMadeEntries& made_;
  std::string name_;
  int error_ = 0;
};

// The first moment of New Year's Day of `year` in local time, as FAT
// keeps local times (milliseconds).
long long LocalNewYear(int year) {
  struct tm day = {};
  day.tm_year = year - 1900;
  day.tm_mday = 1;
  day.tm_isdst = -1;
  return static_cast<long long>(::mktime(&day)) * 1000;
}

}  // namespace

namespace {

// The kinds of file system the kernel names (statfs), whose rules are
// known by that name.
enum class Kind { unnamed, fat, exfat, ntfs, ext };

Kind KindOf(unsigned long type) {
  switch (type) {
    case 0x4d44:  // vfat and msdos
      return Kind::fat;
    case 0x2011BAB0:
      return Kind::exfat;
    case 0x5346544e:  // ntfs3 and the older ntfs
      return Kind::ntfs;
    case 0xEF53:  // ext2, ext3 and ext4
      return Kind::ext;
    default:
      return Kind::unnamed;
  }
}

// FAT's range, 1980 to 2107 in local time, where no bound is known.
void KeepFatRange(vxTargetVolume& volume) {
  if (volume.earliest == std::numeric_limits<long long>::min()) volume.earliest = LocalNewYear(1980);
  if (volume.latest == std::numeric_limits<long long>::max()) volume.latest = LocalNewYear(2108) - volume.timestep;
}

// Whether the times `a` and `b` lie less than `step` apart, however far
// apart they are.
bool Within(long long a, long long b, long step) {
  const unsigned long long apart = a > b ? static_cast<unsigned long long>(a) - static_cast<unsigned long long>(b)
                                         : static_cast<unsigned long long>(b) - static_cast<unsigned long long>(a);
  return apart < static_cast<unsigned long long>(step);
}

// Whether a file given `wanted` shows as `kept` on a device that keeps
// times from `from` to `to` in steps of `step`.
bool Kept(long long wanted, long long kept, long long from, long long to, long step) {
  return Within(std::min(std::max(wanted, from), to), kept, step);
}

// What looking up the held entry at `path` under its other case tells:
// 1 the device folds case, 0 it keeps case apart, -1 nothing.
int FoldsCase(const std::string& path, const vxFileInfo& held) {
  const std::string other = OtherCase(vxOwnName(path));
  if (other.empty()) return -1;
  struct stat st;
  const int found = LookUpOtherSpelling(vxBarePath(vxFolderOf(path)), other, st);
  if (found != 1) return found;
  // Found as the same entry: of its kind, a file of its size and time.
  if (S_ISDIR(st.st_mode) != held.isdir || S_ISLNK(st.st_mode) != held.islink) return -1;
  if (held.isdir) return 1;
  const long long ms = static_cast<long long>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
  return st.st_size == held.size && ms == held.modtime.GetValue().GetValue() ? 1 : -1;
}

}  // namespace

vxTargetVolume vxTargetVolume::Probe(const std::string& dir, dev_t device, vxMadeEntries& made) {
  vxTargetVolume volume;
  volume.path = dir;
  volume.device = device;
  struct statfs fs;
  Kind kind = Kind::unnamed;
  if (vxTreeReader::Current().LookAtFileSystem(dir, fs) == 0) {
    kind = KindOf(static_cast<unsigned long>(fs.f_type));
    volume.readonly = (fs.f_flags & ST_RDONLY) != 0;
  }
  if (kind == Kind::fat || kind == Kind::exfat) {
    volume.ignorescase = true;
    volume.fatnames = true;
    volume.keepslinks = false;
    if (kind == Kind::fat) {
      volume.timestep = kCoarsestTimeStep;
      KeepFatRange(volume);
    } else {
      // Hundredths, the kernel keeping the range in UTC.
      volume.timestep = 10;
      volume.earliest = kExfatEarliest;
      volume.latest = kExfatLatest;
    }
  }
  if (!volume.readonly) {
    // A target that cannot take a probe file tells nothing by it.
    const int err = ProbeFile(dir, made).Error();
    volume.readonly = err == EROFS;
    if (err != EROFS) volume.unprobed = err;
  }
  if (kind == Kind::unnamed && (volume.readonly || volume.unprobed != 0)) {
    volume.known = volume.caseknown = volume.stepknown = volume.rangeknown = false;
    volume.restamps = true;
  }
  if (volume.readonly || volume.unprobed != 0 || (kind != Kind::unnamed && kind != Kind::ext)) return volume;
  // ext2 to ext4 keep whole seconds up to 2038 or nanoseconds up to 2446,
  // as the size of their inodes decides.
  volume.timestep = TimeStep(dir, made);
  TimeRange(dir, volume.earliest, volume.latest, made);
  if (kind == Kind::ext) return volume;
  volume.ignorescase = IgnoresCase(dir, made);
  // FAT or exFAT through FUSE shows the time a file was given until the
  // stick is mounted again, and only then the one it stored.
  if (volume.ignorescase && (volume.timestep == 1000 || volume.timestep == 2000)) KeepFatRange(volume);
  volume.restamps = RestampsOnRename(dir, made);
  volume.fatnames = RefusesFatNames(dir, made);
  volume.keepslinks = KeepsLinks(dir, made);
  return volume;
}

void vxTargetVolume::Learn(const std::string& root, const std::vector<const vxFileInfo*>& held) {
  for (const vxFileInfo* entry : held) {
    if (caseknown) break;
    const int folds = FoldsCase(vxJoinPath(root, vxBarePath(entry->name)), *entry);
    caseknown = folds >= 0;
    ignorescase = folds == 1;
  }
  if (stepknown && rangeknown) return;
  long step = kCoarsestTimeStep;
  bool outside = false;
  vxTargetVolume fat;
  KeepFatRange(fat);
  const long long first = std::min(fat.earliest, kExfatEarliest);
  const long long last = std::max(fat.latest, kExfatLatest);
  for (const vxFileInfo* entry : held) {
    if (entry->isdir || entry->islink) continue;
    const long long ms = entry->modtime.GetValue().GetValue();
    for (const long finer : {1000L, 100L, 10L, 1L})
      if (ms % step != 0) step = finer;
    outside = outside || ms < first || ms > last;
  }
  if (!stepknown && step < kCoarsestTimeStep) {
    stepknown = true;
    timestep = step;
  }
  rangeknown = rangeknown || outside;
}

bool vxTargetVolume::SameTime(long long wanted, long long kept) const {
  const long step = stepknown ? timestep : kCoarsestTimeStep;
  if (rangeknown) return Kept(wanted, kept, earliest, latest, step);
  vxTargetVolume fat;
  fat.timestep = kCoarsestTimeStep;
  KeepFatRange(fat);
  return Within(wanted, kept, step) || Kept(wanted, kept, fat.earliest, fat.latest, step) ||
         Kept(wanted, kept, kExfatEarliest, kExfatLatest, step);
}

bool vxTargetVolume::KnownSameTime(long long wanted, long long kept) const {
  const long step = stepknown ? timestep : 1;
  return rangeknown ? Kept(wanted, kept, earliest, latest, step) : Within(wanted, kept, step);
}

bool vxTargetVolume::HoldsName(const std::string& name) const {
  if (!fatnames) return true;
  if (name.empty() || name.back() == '.' || name.back() == ' ') return false;
  for (const char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || std::string("\"*:<>?\\|").find(c) != std::string::npos) return false;
  return true;
}

bool vxTargetVolume::IgnoresCase(const std::string& dir, vxMadeEntries& made) {
  const ProbeFile probe(dir, made);
  struct stat st;
  return !probe.Made() || LookUpOtherSpelling(dir, OtherCase(probe.Name()), st) != 0;
}

long vxTargetVolume::TimeStep(const std::string& dir, vxMadeEntries& made) {
  const ProbeFile probe(dir, made);
  if (!probe.Made()) return kCoarsestTimeStep;
  // Odd seconds and a fraction no coarser step keeps.
  struct stat st;
  st.st_mtim.tv_sec = 1000000001;
  st.st_mtim.tv_nsec = 987654321;
  st.st_atim = st.st_mtim;
  const struct timespec set_at = st.st_mtim;
  if (!vxSetEntryTimes(probe.Path(), st) || vxTreeReader::Current().LookAt(probe.Path(), st) != 0)
    return kCoarsestTimeStep;
  const long long second = 1000000000;
  const long long set = set_at.tv_sec * second + set_at.tv_nsec;
  const long long kept = static_cast<long long>(st.st_mtim.tv_sec) * second + st.st_mtim.tv_nsec;
  const long long off = kept > set ? kept - set : set - kept;
  // The coarsest step the time read back is a whole number of, truncated
  // or rounded to it; a finer time than milliseconds is kept exactly.
  for (const long step : {kCoarsestTimeStep, 1000L, 100L, 10L}) {
    const long long nanos = step * 1000000LL;
    if (kept % nanos == 0 && off < nanos) return step;
  }
  return off < 1000000 ? 1 : kCoarsestTimeStep;
}

void vxTargetVolume::TimeRange(const std::string& dir, long long& earliest, long long& latest,
                               vxMadeEntries& made) {
  const ProbeFile probe(dir, made);
  if (!probe.Made()) return;
  // A bound is where two times beyond it are both stored: 1970 and 1971,
  // 2170 and 2200. A file system that wraps such times round instead
  // (FAT through fusefat) stores them apart and gives no bound.
  const auto bound = [&](long long outer, long long inner, long long& found) {
    long long first = 0;
    long long second = 0;
    if (probe.SetAndReadTime(outer, first) && probe.SetAndReadTime(inner, second) && first == second &&
        first != inner * 1000000000LL)
      found = first / 1000000;
  };
  bound(2, 31536000, earliest);
  bound(7258118400LL, 6311433600LL, latest);
}

bool vxTargetVolume::RestampsOnRename(const std::string& dir, vxMadeEntries& made) {
  const vxTreeReader& reader = vxTreeReader::Current();
  const ProbeFile probe(dir, made);
  const ProbeFile renamed(dir, made);
  const long long set = 1000000000LL;  // whole, even seconds every step keeps
  long long kept = 0;
  if (!probe.Made() || !renamed.Made() || !probe.SetAndReadTime(set, kept) ||
      reader.Rename(probe.Path(), renamed.Path()) != 0)
    return true;
  // The file now has the second probe's name and goes with it. A FUSE
  // mount shows the times it held before the rename until they lapse;
  // setting the access time alone fetches them anew.
  struct timespec touch[2] = {{static_cast<time_t>(set), 0}, {0, UTIME_OMIT}};
  ::utimensat(AT_FDCWD, renamed.Path().c_str(), touch, AT_SYMLINK_NOFOLLOW);
  struct stat st;
  if (reader.LookAt(renamed.Path(), st) != 0) return true;
  kept = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  const long long off = kept > set * 1000000000LL ? kept - set * 1000000000LL : set * 1000000000LL - kept;
  return off >= kCoarsestTimeStep * 1000000LL;
}

bool vxTargetVolume::RefusesFatNames(const std::string& dir, vxMadeEntries& made) {
  const vxTreeReader& reader = vxTreeReader::Current();
  const ProbeFile probe(dir, made);
  if (!probe.Made()) return true;
  // exFAT through FUSE answers such a rename with ENOENT, fusefat with
  // EPERM, the kernel's drivers with EINVAL: any refusal counts.
  const std::string odd = vxJoinPath(dir, probe.Name() + "\"*:<>?\\|");
  if (reader.Rename(probe.Path(), odd) != 0) return true;
  struct stat st;
  const bool taken = reader.LookAt(odd, st) == 0;
  made.Remove(odd);
  return !taken;
}

bool vxTargetVolume::KeepsLinks(const std::string& dir, vxMadeEntries& made) {
  const ProbeFile probe(dir, made);
  if (!probe.Made()) return false;
  // Named after the probe, so the name is as free as the probe's was.
  const std::string link = probe.Path() + "-link";
  made.Note(link);
  const bool kept = vxTreeReader::Current().MakeLink(probe.Name(), link) == 0;
  made.Remove(link);
  return kept;
}
