#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "mirror/dirupdater.h"
#include "stickimage.h"
#include "support/filetree.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;
using vxtest::StickImage;

namespace {

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What one run did: the plan's lines by action, the names left out, and
// the entry it failed at with the reason (empty when it did not fail).
struct Outcome {
  std::map<std::string, std::vector<std::string>> done;
  std::vector<std::string> refused;
  std::string failed;
  std::string reason;
  // Done: every step carried out and nothing left out.
  bool Done() const { return failed.empty() && reason.empty() && refused.empty(); }
};

// The entries the mirror makes for its own use, anywhere below `root`.
std::vector<std::string> Temporaries(const std::string& root) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.path().filename().string().compare(0, 7, ".vxtmp-") == 0) found.push_back(entry.path().string());
  return found;
}

// Plans and carries out one run, up to its first failure. However it
// ends, nothing it made for its own use stays on the stick.
Outcome Mirror(const std::string& source, const std::string& target) {
  Outcome outcome;
  vxDirectoryUpdater updater;
  EXPECT_TRUE(updater.LoadSource(wxString::FromUTF8(source)));
  EXPECT_TRUE(updater.LoadTarget(wxString::FromUTF8(target)));
  EXPECT_TRUE(updater.CompareSourceAndTarget());
  updater.ResetTargetIndex();
  while (updater.NextTarget()) {
    EXPECT_TRUE(updater.CurrentTargetOkay()) << updater.CurrentTargetPath();
    const std::string path = updater.CurrentTargetPath().utf8_string();
    if (!updater.DoCurrentTargetAction()) {
      outcome.failed = path;
      outcome.reason = updater.LastError().utf8_string();
      break;
    }
    outcome.done[updater.GetCurrentTargetAction().utf8_string()].push_back(path);
  }
  if (outcome.failed.empty()) {
    if (!updater.EndCheck()) {
      outcome.failed = target;
      outcome.reason = updater.LastError().utf8_string();
    }
    for (const wxString& refusal : updater.Refusals()) outcome.refused.push_back(refusal.utf8_string());
  }
  EXPECT_TRUE(updater.RemoveWhatItMade());
  EXPECT_EQ(Temporaries(target), std::vector<std::string>());
  return outcome;
}

// Gives the entry at `path` the time `seconds` and `nanos` as its
// modification and access time.
void SetTime(const std::string& path, long long seconds, long nanos) {
  struct timespec times[2] = {{static_cast<time_t>(seconds), nanos}, {static_cast<time_t>(seconds), nanos}};
  EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// Files as a user's are, with times in odd seconds and their fractions,
// which FAT keeps in 2-second steps and exFAT in hundredths; and times
// before and after FAT's range.
void MakeUsersFiles(const std::string& root) {
  vxtest::MakeTree(root, {"Mixed.TXT=mixed", "new.txt=new", "old.txt=old", "sub/", "sub/odd.txt=odd",
                          "early=e@157766400", "late=l@4418409600"});
  long long second = 1700000001;
  for (const char* name : {"Mixed.TXT", "new.txt", "old.txt", "sub/odd.txt"}) {
    SetTime(root + "/" + name, second, 370000000);
    second += 2;
  }
}

// Every line of the plan but "Skipping" ones.
std::vector<std::string> Changes(const Outcome& outcome) {
  std::vector<std::string> changes;
  for (const auto& action : outcome.done)
    if (action.first != "Skipping")
      for (const std::string& path : action.second) changes.push_back(action.first + " " + path);
  return changes;
}

// The probes' findings for the folder.
vxTargetVolume VolumeOf(const std::string& dir) {
  struct stat st;
  EXPECT_EQ(::lstat(dir.c_str(), &st), 0);
  vxMadeEntries made;
  const vxTargetVolume volume = vxTargetVolume::Probe(dir, st.st_dev, made);
  EXPECT_TRUE(made.RemoveLeftovers());
  return volume;
}

// Writes into `path` until the stick takes not one byte more; the file
// gets the time MakeTree gives. Its size.
size_t Fill(const std::string& path) {
  const int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  EXPECT_GE(out, 0);
  const std::string block(65536, 'f');
  for (const size_t size : {block.size(), size_t(4096), size_t(1)})
    while (::write(out, block.data(), size) > 0) {
    }
  ::close(out);
  struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
  EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  return static_cast<size_t>(fs::file_size(path));
}

// Each entry below `root` with its size, lighter than DescribeTree for a
// stick full of data.
std::vector<std::string> Sizes(const std::string& root) {
  std::vector<std::string> sizes;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    sizes.push_back(fs::relative(entry.path(), root).string() + " " +
                    (entry.is_regular_file() ? std::to_string(entry.file_size()) : std::string("/")));
  std::sort(sizes.begin(), sizes.end());
  return sizes;
}

enum class Stick { named, ext4, ext4fuse, exfat, fat32 };

std::string StickName(const ::testing::TestParamInfo<Stick>& info) {
  switch (info.param) {
    case Stick::named:
      return "Named";
    case Stick::ext4:
      return "Ext4";
    case Stick::ext4fuse:
      return "Ext4ThroughFuse2fs";
    case Stick::exfat:
      return "ExfatThroughFuse";
    case Stick::fat32:
      return "Fat32ThroughFusefat";
  }
  return "";
}

// A run onto a real stick: a small image of ext4 (mounted by the kernel or
// through fuse2fs), of exFAT through FUSE or of FAT32 through fusefat made
// for the test where this machine can
// make and mount one, or the writable folder on a stick that
// VORLIX_TEST_STICK names.
class MirrorOnAStick : public vxtest::TempDirTest, public ::testing::WithParamInterface<Stick> {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    source = vxtest::MakeDir("source");
    if (GetParam() == Stick::named) {
      const char* named = ::getenv("VORLIX_TEST_STICK");
      if (!named || !*named) GTEST_SKIP() << "VORLIX_TEST_STICK names no stick";
      stick = named;
    } else {
      std::string missing;
      const StickImage::Kind kind = GetParam() == Stick::ext4       ? StickImage::Kind::ext4
                                    : GetParam() == Stick::ext4fuse ? StickImage::Kind::ext4fuse
                                    : GetParam() == Stick::exfat    ? StickImage::Kind::exfat
                                                                    : StickImage::Kind::fat32;
      image = StickImage::Make(kind, missing);
      if (!image) GTEST_SKIP() << "no stick of this kind can be made here without " << missing;
      stick = image->Path();
    }
    target = stick + "/vxmirror-test-" + std::to_string(::getpid());
    ASSERT_TRUE(fs::create_directory(target));
  }
  void TearDown() override {
    // The test's own stick goes whole.
    std::error_code ec;
    if (!image && !target.empty()) fs::remove_all(target, ec);
    image.reset();
    TempDirTest::TearDown();
  }
  // The room the stick tells, in bytes; the test is skipped where it tells
  // none (fusefat) or too much to fill.
  unsigned long long Room() {
    struct statvfs space;
    EXPECT_EQ(::statvfs(stick.c_str(), &space), 0);
    if (space.f_blocks == 0) return 0;
    const unsigned long long room = static_cast<unsigned long long>(space.f_bavail) * space.f_frsize;
    return room > (256ULL << 20) ? 0 : room;
  }

  // Fills the stick: its room with one file, the target folder's room for
  // names with empty ones, and gives the source the same files with the
  // same times; then mounts it again, showing what it kept.
  void FillUp() {
    const size_t size = Fill(target + "/fill.bin");
    vxtest::MakeTree(source, {"fill.bin=" + std::string(size, 'f')});
    std::vector<std::string> filled = {"fill.bin"};
    for (int i = 0; i < 5000; ++i) {
      const std::string name = "pad-" + std::to_string(i);
      const int fd = ::open((target + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
      if (fd < 0) break;
      ::close(fd);
      vxtest::MakeTree(source, {name + "="});
      filled.push_back(name);
    }
    long long second = 1600000001;
    for (const std::string& name : filled) {
      SetTime(source + "/" + name, second, 250000000);
      SetTime(target + "/" + name, second, 250000000);
      second += 2;
    }
    ASSERT_TRUE(image->Remount(false));
  }

  std::unique_ptr<StickImage> image;
  std::string stick;
  std::string source;
  std::string target;
};

TEST_P(MirrorOnAStick, CopiesMatchTheSourceAndASecondRunPlansNothing) {
  const std::string sigma = "\xce\xa1\xce\x9f\xce\x94\xce\x9f\xce\xa3/";      // ΡΟΔΟΣ/
  const std::string finalsigma = "\xcf\x81\xce\xbf\xce\xb4\xce\xbf\xcf\x82/";  // ροδος/
  vxtest::MakeTree(source, {"Story.html=story@1000000001", "Album/", "Album/a.jpg=a@1000000003", "deep/", "deep/f=f"});
  vxtest::MakeTree(target, {"story.html=old", "album/", "album/a.jpg=a@1000000002", "gone"});
  const vxTargetVolume volume = VolumeOf(target);
  // Where the stick minds case, the files spelled otherwise are others.
  std::map<std::string, std::string> copies = {{"deep/f", "deep/f"}};
  std::vector<std::string> deleted = {"gone"};
  if (volume.ignorescase) {
    copies["Story.html"] = "story.html";
    copies["Album/a.jpg"] = "album/a.jpg";
  } else {
    copies["Story.html"] = "Story.html";
    copies["Album/a.jpg"] = "Album/a.jpg";
    deleted = {"album/", "gone", "story.html"};
  }
  // A time before 1980 where the stick keeps none before it: the copy
  // gets 1980 and compares by it, also after a remount.
  if (volume.earliest != std::numeric_limits<long long>::min()) {
    vxtest::MakeTree(source, {"early=early@100000000"});
    copies["early"] = "early";
  }
  // Greek names where the stick folds them (FAT through fusefat takes
  // none).
  std::error_code greek;
  if (volume.ignorescase && fs::create_directory(target + "/" + finalsigma, greek)) {
    vxtest::MakeTree(source, {sigma, sigma + "x=x"});
    vxtest::MakeTree(target, {finalsigma + "x=x"});
    copies[sigma + "x"] = finalsigma + "x";
  }
  // A name and a link the stick may not hold: left out and named, while
  // everything around them is mirrored.
  vxtest::MakeTree(source, {"what?.txt=what", "link->Story.html"});
  std::vector<std::string> expected;
  if (!volume.keepslinks) expected.push_back("'link' is a link and the target keeps none: it is not copied");
  if (volume.fatnames)
    expected.push_back("'what?.txt' is a name the target cannot hold: it is not copied");
  else
    copies["what?.txt"] = "what?.txt";
  const Outcome first = Mirror(source, target);
  EXPECT_EQ(first.failed + first.reason, "");
  EXPECT_EQ(first.refused, expected);
  EXPECT_EQ(volume.keepslinks, fs::is_symlink(target + "/link"));
  ASSERT_EQ(first.done.count("Deleting"), 1u);
  EXPECT_EQ(first.done.at("Deleting"), deleted);
  // Every copy is byte-equal, under the stick's own spelling.
  for (const auto& copy : copies)
    EXPECT_EQ(Bytes(target + "/" + copy.second), Bytes(source + "/" + copy.first)) << copy.first;
  // Also once the stick has been mounted again.
  if (image) {
    ASSERT_TRUE(image->Remount(false));
  }
  const Outcome second = Mirror(source, target);
  EXPECT_EQ(second.refused, expected);
  EXPECT_EQ(Changes(second), std::vector<std::string>());
  // Rewritten within the stick's time step, longer: copied again.
  vxtest::MakeTree(source, {"Album/a.jpg=a, rewritten@1000000003"});
  const Outcome third = Mirror(source, target);
  EXPECT_EQ(Changes(third), std::vector<std::string>{"Updating " + copies["Album/a.jpg"]});
  EXPECT_EQ(Bytes(target + "/" + copies["Album/a.jpg"]), "a, rewritten");
}

// A stick all but full: the copy sorted before the deletion that makes
// room for it lands all the same.
TEST_P(MirrorOnAStick, AFullStickFinishesWhenItsDeletionsMakeRoom) {
  const unsigned long long room = Room();
  if (room == 0) GTEST_SKIP() << "the stick tells no room it has, or too much to fill";
  // Room left for the names and the probes, not for the copy.
  {
    std::ofstream filler(target + "/filler", std::ios::binary);
    const std::string block(65536, 'f');
    for (unsigned long long left = room > (512ULL << 10) ? room - (512ULL << 10) : 0; left > 0 && filler;) {
      const size_t now = static_cast<size_t>(std::min<unsigned long long>(left, block.size()));
      filler.write(block.data(), static_cast<std::streamsize>(now));
      left -= now;
    }
  }
  std::string big;
  for (int i = 0; big.size() < (1u << 20); ++i) big += std::to_string(i) + ",";
  vxtest::MakeTree(source, {"big.bin=" + big});
  const Outcome done = Mirror(source, target);
  EXPECT_TRUE(done.Done()) << done.failed << ": " << done.reason;
  EXPECT_EQ(Changes(done), (std::vector<std::string>{"Copying Over big.bin", "Deleting filler"}));
  EXPECT_TRUE(Bytes(target + "/big.bin") == big);
}

// A file that shrinks from three quarters of the stick to a little makes
// room for a new one of half the stick, sorted before it.
TEST_P(MirrorOnAStick, AFileThatShrinksMakesRoomForANewOne) {
  const unsigned long long room = Room();
  if (room == 0) GTEST_SKIP() << "the stick tells no room it has, or too much to fill";
  const std::string big(static_cast<size_t>(room / 4 * 3), 'z');
  const std::string shrunk(65536, 's');
  const std::string fresh(static_cast<size_t>(room / 2), 'a');
  vxtest::MakeTree(target, {"z-big.bin=" + big});
  vxtest::MakeTree(source, {"a-new.bin=" + fresh, "z-big.bin=" + shrunk});
  const Outcome done = Mirror(source, target);
  EXPECT_TRUE(done.Done()) << done.failed << ": " << done.reason;
  EXPECT_TRUE(Bytes(target + "/z-big.bin") == shrunk);
  EXPECT_TRUE(Bytes(target + "/a-new.bin") == fresh);
}

// A stick mounted read-only that the mirror filled, with names and times
// a FAT stick keeps otherwise than the source: the run is done with
// nothing to do. With a change, it fails at the changed file naming
// "read-only", and the stick keeps all it had.
TEST_P(MirrorOnAStick, AReadOnlyStickIsDoneWhenEqualAndFailsNamingItOtherwise) {
  if (!image) GTEST_SKIP() << "the stick is not the test's own to mount read-only";
  const vxTargetVolume volume = VolumeOf(target);
  MakeUsersFiles(source);
  vxtest::MakeTree(source, {"Story.html=s", "d/", "d/f=f"});
  if (!volume.ignorescase) vxtest::MakeTree(source, {"Case.txt=C", "case.txt=c"});
  ASSERT_TRUE(Mirror(source, target).Done());
  ASSERT_TRUE(Mirror(source, target).Done());
  ASSERT_TRUE(image->Remount(true));
  const auto before = vxtest::DescribeTree(target);
  const Outcome same = Mirror(source, target);
  EXPECT_TRUE(same.Done()) << same.failed << ": " << same.reason;
  EXPECT_EQ(Changes(same), std::vector<std::string>());
  vxtest::MakeTree(source, {"d/f=changed", "new=n"});
  const Outcome changed = Mirror(source, target);
  EXPECT_EQ(changed.failed, "d/f");
  EXPECT_EQ(changed.reason, "Cannot change '" + target + "/d/f': the target is read-only");
  EXPECT_TRUE(changed.refused.empty());
  EXPECT_EQ(vxtest::DescribeTree(target), before);
}

// A stick mounted read-only holding plain.txt, with Plain.txt in the
// source: whether it folds case is read without writing, by looking
// plain.txt up as PLAIN.TXT. One that keeps case apart (ext4, through FUSE
// too, where no file system is named) takes Plain.txt for a new name: the
// run plans it and fails naming "read-only". One that folds case (exFAT
// through FUSE, FAT32 through fusefat) holds it already: the run is done
// with nothing to do. Neither compares anything loosely.
TEST_P(MirrorOnAStick, AReadOnlyStickIsReadForWhetherItFoldsCase) {
  if (!image) GTEST_SKIP() << "the stick is not the test's own to mount read-only";
  vxtest::MakeTree(target, {"plain.txt=plain"});
  vxtest::MakeTree(source, {"Plain.txt=plain"});
  ASSERT_TRUE(image->Remount(true));
  const bool folds = GetParam() == Stick::exfat || GetParam() == Stick::fat32;
  vxDirectoryUpdater updater;
  ASSERT_TRUE(updater.LoadSource(wxString::FromUTF8(source)));
  ASSERT_TRUE(updater.LoadTarget(wxString::FromUTF8(target)));
  ASSERT_TRUE(updater.CompareSourceAndTarget());
  EXPECT_TRUE(updater.Volumes()[0].readonly);
  EXPECT_EQ(updater.Volumes()[0].ignorescase, folds);
  std::vector<std::string> plan;
  updater.ResetTargetIndex();
  while (updater.NextTarget())
    plan.push_back(updater.GetCurrentTargetAction().utf8_string() + " " + updater.CurrentTargetPath().utf8_string());
  EXPECT_EQ(plan, (folds ? std::vector<std::string>{"Skipping plain.txt"}
                         : std::vector<std::string>{"Deleting plain.txt", "Copying Over Plain.txt"}));
  EXPECT_EQ(updater.Loose().Entries(), 0u);
  const Outcome run = Mirror(source, target);
  if (folds) {
    EXPECT_TRUE(run.Done()) << run.failed << ": " << run.reason;
    EXPECT_EQ(Changes(run), std::vector<std::string>());
  } else {
    EXPECT_EQ(run.failed, "plain.txt");
    EXPECT_EQ(run.reason, "Cannot change '" + target + "/plain.txt': the target is read-only");
  }
  EXPECT_EQ(vxtest::DescribeTree(target), (std::vector<std::string>{"plain.txt =plain @1000000000.0"}));
}

// A full stick: its new folders and files fail for want of room, not as
// names it refuses, and it keeps all it had. Room is named only where the
// stick tells its figures (fusefat tells none, and answers both with
// EPERM).
TEST_P(MirrorOnAStick, AFullSticksNewNamesFailForNoRoom) {
  if (!image) GTEST_SKIP() << "the stick is not the test's own to fill";
  vxtest::MakeTree(target, {"keep=k"});
  // The source holds the filler too: it is not deleted to make room.
  vxtest::MakeTree(source, {"keep=k", "b-new.html=b", "filler=" + std::string(Fill(target + "/filler"), 'f')});
  struct statvfs space;
  ASSERT_EQ(::statvfs(target.c_str(), &space), 0);
  const auto before = Sizes(target);
  for (const std::string first : {"a-new/", "b-new.html"}) {
    SCOPED_TRACE(first);
    if (first == "a-new/") vxtest::MakeTree(source, {"a-new/", "a-new/x=x"});
    const Outcome full = Mirror(source, target);
    EXPECT_TRUE(full.refused.empty()) << ::testing::PrintToString(full.refused);
    EXPECT_EQ(full.failed, first);
    if (space.f_blocks > 0)
      EXPECT_TRUE(full.reason.find("No space left on device") != std::string::npos ||
                  full.reason.find("no room is left on the target") != std::string::npos)
          << full.reason;
    else
      EXPECT_EQ(full.reason.substr(full.reason.rfind("': ")), "': Operation not permitted") << full.reason;
    EXPECT_EQ(Sizes(target), before);
    fs::remove_all(source + "/a-new");
  }
}

// A full stick whose probes cannot run (no room for a name in the target
// folder), whose source has lost one file: the run deletes it and ends,
// rewriting nothing that the stick holds as its source does.
TEST_P(MirrorOnAStick, AFullStickWhoseSourceLostAFileOnlyDeletesIt) {
  if (!image) GTEST_SKIP() << "the stick is not the test's own to fill";
  MakeUsersFiles(source);
  vxtest::MakeTree(source, {"big.bin=" + std::string(256 << 10, 'b')});
  ASSERT_TRUE(Mirror(source, target).Done());
  FillUp();
  fs::remove(source + "/big.bin");
  const auto before = Sizes(target);
  const Outcome run = Mirror(source, target);
  EXPECT_TRUE(run.Done()) << run.failed << ": " << run.reason;
  EXPECT_EQ(Changes(run), std::vector<std::string>{"Deleting big.bin"});
  auto after = before;
  after.erase(std::find(after.begin(), after.end(), "big.bin " + std::to_string(256 << 10)));
  EXPECT_EQ(Sizes(target), after);
}

// Two names that are one name on the stick, where its probes cannot run
// (a reader that refuses their file, or a full stick): the name it holds,
// looked up in its other case, tells that it folds case, so the twins are
// refused before anything is written, and the run never ends done.
TEST_P(MirrorOnAStick, TwinsWhereTheProbeCannotRunNeverEndDone) {
  if (!image) GTEST_SKIP() << "the stick is not the test's own to fill";
  if (!VolumeOf(target).ignorescase) GTEST_SKIP() << "the stick tells letter case apart";
  // The probe file is the one temporary file named after nothing.
  struct NoProbe : vxTreeReader {
    NoProbe() { vxTreeReader::Use(this); }
    ~NoProbe() override { vxTreeReader::Use(nullptr); }
    int MakeEmptyFile(const std::string& path) const override {
      if (path.size() - path.rfind('/') - 1 == std::string(".vxtmp-XXXXXX").size()) return EPERM;
      return vxTreeReader::MakeEmptyFile(path);
    }
  };
  vxtest::MakeTree(source, {"keep2.txt=k"});
  ASSERT_TRUE(Mirror(source, target).Done());
  vxtest::MakeTree(source, {"Keep2.txt=K, another"});
  {
    const NoProbe noprobe;
    EXPECT_NE(VolumeOf(target).unprobed, 0);
    const Outcome twins = Mirror(source, target);
    EXPECT_FALSE(twins.Done());
    EXPECT_EQ(twins.refused,
              std::vector<std::string>{"'Keep2.txt' and 'keep2.txt' are one name on the target: neither is copied"});
    EXPECT_EQ(Bytes(target + "/keep2.txt"), "k");
  }
  fs::remove(source + "/Keep2.txt");
  ASSERT_TRUE(Mirror(source, target).Done());
  FillUp();
  vxtest::MakeTree(source, {"Keep2.txt=K, another"});
  const Outcome full = Mirror(source, target);
  EXPECT_FALSE(full.Done()) << ::testing::PrintToString(Changes(full));
}

// A write-protected card through fusefat answers every write with EPERM
// and tells no room: the run fails at the one file that changed, and
// never names room.
TEST_P(MirrorOnAStick, AWriteProtectedStickNeverSaysNoRoom) {
  if (GetParam() != Stick::fat32) GTEST_SKIP() << "only fusefat mounts a write-protected device writable";
  MakeUsersFiles(source);
  ASSERT_TRUE(Mirror(source, target).Done());
  if (!image->RemountWriteProtected()) GTEST_SKIP() << "no read-only loop device can be made here";
  EXPECT_TRUE(Mirror(source, target).Done());
  vxtest::MakeTree(source, {"sub/odd.txt=odd, changed"});
  const Outcome changed = Mirror(source, target);
  EXPECT_EQ(changed.failed, "sub/odd.txt");
  EXPECT_EQ(changed.reason, "Cannot write into the directory of '" + target + "/sub/odd.txt': Operation not permitted");
  EXPECT_EQ(Bytes(target + "/sub/odd.txt"), "odd");
}

// A name the stick refuses when it is made (an accented one on FAT
// through fusefat, at the start of a long name too) is refused before its
// data is read or written; where the stick holds it, it is copied.
TEST_P(MirrorOnAStick, ANameRefusedAtItsMakingWritesNoData) {
  // Longer than a temporary name keeps of it, and short.
  const std::vector<std::string> names = {"\xc3\xa9" + std::string(248, 'l'), "vid\xc3\xa9o.bin"};
  struct Counting : vxTreeReader {
    explicit Counting(const std::vector<std::string>& watched) : names(watched) { vxTreeReader::Use(this); }
    ~Counting() override { vxTreeReader::Use(nullptr); }
    ssize_t ReadSome(int fd, const std::string& path, char* buffer, size_t size) const override {
      Note(path);
      return vxTreeReader::ReadSome(fd, path, buffer, size);
    }
    int Write(int fd, const std::string& path, const char* data, size_t size) const override {
      Note(path);
      return vxTreeReader::Write(fd, path, data, size);
    }
    void Note(const std::string& path) const {
      for (const std::string& name : names)
        if (path.size() >= name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0) ++touched;
    }
    const std::vector<std::string> names;
    mutable int touched = 0;
  };
  vxtest::MakeTree(source, {"a=a", "z=z"});
  for (const std::string& name : names) vxtest::MakeTree(source, {name + "=" + std::string(1 << 20, 'v')});
  const Counting counting(names);
  const Outcome run = Mirror(source, target);
  EXPECT_EQ(run.failed + run.reason, "");
  EXPECT_EQ(Bytes(target + "/a"), "a");
  EXPECT_EQ(Bytes(target + "/z"), "z");
  if (run.refused.empty()) {
    for (const std::string& name : names) EXPECT_TRUE(Bytes(target + "/" + name) == Bytes(source + "/" + name));
    return;
  }
  std::vector<std::string> refused;
  for (const std::string& name : names)
    refused.push_back("'" + name + "' is a name the target refuses (Operation not permitted): it is not copied");
  EXPECT_EQ(run.refused, (std::vector<std::string>{refused[1], refused[0]}));
  EXPECT_EQ(counting.touched, 0);
  for (const std::string& name : names) EXPECT_FALSE(fs::exists(target + "/" + name));
}

// An immutable file on ext4 that the source has changed: the run fails
// naming what the stick answered, not a name it refuses.
TEST_P(MirrorOnAStick, AFileThatCannotBeReplacedIsNamedWithTheRealReason) {
  if (GetParam() != Stick::ext4) GTEST_SKIP() << "only ext4 keeps files immutable";
  vxtest::MakeTree(target, {"locked=old"});
  vxtest::MakeTree(source, {"locked=rewritten"});
  const std::string locked = target + "/locked";
  if (std::system(("chattr +i '" + locked + "' 2>/dev/null").c_str()) != 0) GTEST_SKIP() << "chattr is missing";
  const Outcome run = Mirror(source, target);
  std::system(("chattr -i '" + locked + "'").c_str());
  EXPECT_TRUE(run.refused.empty()) << ::testing::PrintToString(run.refused);
  EXPECT_EQ(run.failed, "locked");
  EXPECT_EQ(run.reason, "Cannot replace '" + locked + "': Operation not permitted");
  EXPECT_EQ(Bytes(locked), "old");
}

// A stick unmounted lazily (umount -l) while a copy is written: the copy
// goes on into its temporary on the stick, while the target's path leads
// to the empty mount point on the computer's own disk. The run fails
// saying the target is gone and names the whole temporary copy the stick
// keeps, never looking for it at the old path; mounted again, the next
// run removes it.
TEST_P(MirrorOnAStick, AStickUnmountedMidCopyNamesWhatStaysOnItAndTheNextRunRemovesIt) {
  if (!image) GTEST_SKIP() << "the stick is not the test's own to unmount";
  // Holds the copy at its first write until the stick is unmounted.
  struct Unmounting : vxTreeReader {
    Unmounting(StickImage& stick, std::string copied) : image(stick), at(std::move(copied)) {
      vxTreeReader::Use(this);
    }
    ~Unmounting() override { vxTreeReader::Use(nullptr); }
    int Write(int fd, const std::string& path, const char* data, size_t size) const override {
      if (path == at && !tried) {
        tried = true;
        unmounted = image.UnmountLazily();
      }
      return vxTreeReader::Write(fd, path, data, size);
    }
    StickImage& image;
    const std::string at;
    mutable bool tried = false;
    mutable bool unmounted = false;
  };
  const std::string big(4 << 20, 'b');
  vxtest::MakeTree(source, {"a=a", "big.bin=" + big});
  vxDirectoryUpdater updater;
  ASSERT_TRUE(updater.LoadSource(wxString::FromUTF8(source)));
  ASSERT_TRUE(updater.LoadTarget(wxString::FromUTF8(target)));
  ASSERT_TRUE(updater.CompareSourceAndTarget());
  std::vector<std::string> steps;
  std::string reason;
  {
    const Unmounting unmounting(*image, target + "/big.bin");
    updater.ResetTargetIndex();
    while (updater.NextTarget()) {
      steps.push_back(updater.CurrentTargetPath().utf8_string());
      if (updater.DoCurrentTargetAction()) continue;
      reason = updater.LastError().utf8_string();
      break;
    }
    ASSERT_TRUE(unmounting.unmounted);
  }
  EXPECT_EQ(steps, (std::vector<std::string>{"a", "big.bin"}));
  EXPECT_EQ(reason, "The target folder is no longer the one the run started on");
  EXPECT_FALSE(fs::exists(target));
  EXPECT_FALSE(updater.RemoveWhatItMade());
  ASSERT_EQ(updater.LeftBehind().size(), 1u);
  const std::string left = updater.LeftBehind()[0].utf8_string();
  const std::string start = "'" + target + "/.vxtmp-";
  const std::string end =
      "-big.bin', made by the mirror, stays on the target's drive, which is no longer there: the next run onto this "
      "target removes it";
  ASSERT_EQ(left.compare(0, start.size(), start), 0) << left;
  ASSERT_GT(left.size(), end.size());
  EXPECT_EQ(left.substr(left.size() - end.size()), end);
  const std::string temp = left.substr(1, left.find("', made by") - 1);

  ASSERT_TRUE(image->Remount(false));
  EXPECT_EQ(Temporaries(target), std::vector<std::string>{temp});
  EXPECT_EQ(fs::file_size(temp), big.size());
  const Outcome next = Mirror(source, target);
  EXPECT_TRUE(next.Done()) << next.failed << ": " << next.reason;
  EXPECT_EQ(Changes(next),
            (std::vector<std::string>{"Copying Over big.bin", "Deleting " + temp.substr(target.size() + 1)}));
  EXPECT_TRUE(Bytes(target + "/big.bin") == big);
}

INSTANTIATE_TEST_SUITE_P(Sticks, MirrorOnAStick,
                         ::testing::Values(Stick::named, Stick::ext4, Stick::ext4fuse, Stick::exfat, Stick::fat32),
                         StickName);

}  // namespace
