#include <gtest/gtest.h>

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
#include <system_error>
#include <string>
#include <vector>

#include "mirror/dirupdater.h"
#include "support/filetree.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;

namespace {

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Plans and carries out one run; the plan's lines by action, and the
// names left out in `refused`.
std::map<std::string, std::vector<std::string>> Mirror(const std::string& source, const std::string& target,
                                                       std::vector<std::string>* refused = nullptr) {
  std::map<std::string, std::vector<std::string>> done;
  vxDirectoryUpdater updater;
  EXPECT_TRUE(updater.LoadSource(wxString::FromUTF8(source)));
  EXPECT_TRUE(updater.LoadTarget(wxString::FromUTF8(target)));
  EXPECT_TRUE(updater.CompareSourceAndTarget());
  updater.ResetTargetIndex();
  while (updater.NextTarget()) {
    EXPECT_TRUE(updater.CurrentTargetOkay()) << updater.CurrentTargetPath();
    EXPECT_TRUE(updater.DoCurrentTargetAction()) << updater.LastError();
    done[updater.GetCurrentTargetAction().utf8_string()].push_back(updater.CurrentTargetPath().utf8_string());
  }
  EXPECT_TRUE(updater.TargetUnchanged());
  for (const wxString& refusal : updater.Refusals())
    if (refused) refused->push_back(refusal.utf8_string());
  return done;
}

// A run onto a real stick: VORLIX_TEST_STICK names a writable folder on one
// (a FAT or exFAT image mounted through FUSE); without it there is none to
// run on.
class MirrorOnAStick : public vxtest::TempDirTest {};

TEST_F(MirrorOnAStick, CopiesMatchTheSourceAndASecondRunPlansNothing) {
  const char* stick = ::getenv("VORLIX_TEST_STICK");
  if (!stick || !*stick) GTEST_SKIP() << "VORLIX_TEST_STICK names no stick";
  const std::string source = vxtest::MakeDir("source");
  const std::string target = std::string(stick) + "/vxmirror-test-" + std::to_string(::getpid());
  ASSERT_TRUE(fs::create_directory(target));
  const std::string sigma = "\xce\xa1\xce\x9f\xce\x94\xce\x9f\xce\xa3/";      // ΡΟΔΟΣ/
  const std::string finalsigma = "\xcf\x81\xce\xbf\xce\xb4\xce\xbf\xcf\x82/";  // ροδος/
  vxtest::MakeTree(source, {"Story.html=story@1000000001", "Album/", "Album/a.jpg=a@1000000003", "deep/", "deep/f=f"});
  vxtest::MakeTree(target, {"story.html=old", "album/", "album/a.jpg=a@1000000002", "gone"});
  std::map<std::string, std::string> copies = {
      {"Story.html", "story.html"}, {"Album/a.jpg", "album/a.jpg"}, {"deep/f", "deep/f"}};
  // A time before 1980 where the stick keeps none before it: the copy
  // gets 1980 and compares by it, also after a remount.
  struct stat st;
  ASSERT_EQ(::lstat(target.c_str(), &st), 0);
  const vxTargetVolume volume = vxTargetVolume::Probe(target, st.st_dev);
  if (volume.earliest != std::numeric_limits<long long>::min()) {
    vxtest::MakeTree(source, {"early=early@100000000"});
    copies["early"] = "early";
  }
  // Greek names where the stick takes them (FAT through fusefat does not).
  std::error_code greek;
  fs::create_directory(target + "/" + finalsigma, greek);
  if (!greek) {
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
  std::vector<std::string> refused;
  const auto first = Mirror(source, target, &refused);
  EXPECT_EQ(refused, expected);
  EXPECT_EQ(volume.keepslinks, fs::is_symlink(target + "/link"));
  EXPECT_EQ(first.count("Deleting"), 1u);
  EXPECT_EQ(first.at("Deleting"), std::vector<std::string>{"gone"});
  // Every copy is byte-equal, under the stick's own spelling.
  for (const auto& copy : copies)
    EXPECT_EQ(Bytes(target + "/" + copy.second), Bytes(source + "/" + copy.first)) << copy.first;
  refused.clear();
  const auto second = Mirror(source, target, &refused);
  EXPECT_EQ(refused, expected);
  for (const auto& action : second)
    if (action.first != "Skipping") ADD_FAILURE() << action.first << ": " << ::testing::PrintToString(action.second);
  // Rewritten within the stick's time step, longer: copied again.
  vxtest::MakeTree(source, {"Album/a.jpg=a, rewritten@1000000003"});
  const auto third = Mirror(source, target);
  EXPECT_EQ(third.count("Updating"), 1u);
  EXPECT_EQ(Bytes(target + "/album/a.jpg"), "a, rewritten");
  fs::remove_all(target);
}

// A stick all but full: the copy sorted before the deletion that makes
// room for it lands all the same.
TEST_F(MirrorOnAStick, AFullStickFinishesWhenItsDeletionsMakeRoom) {
  const char* stick = ::getenv("VORLIX_TEST_STICK");
  if (!stick || !*stick) GTEST_SKIP() << "VORLIX_TEST_STICK names no stick";
  struct statvfs space;
  ASSERT_EQ(::statvfs(stick, &space), 0);
  const unsigned long long room = static_cast<unsigned long long>(space.f_bavail) * space.f_frsize;
  if (room > (256ULL << 20)) GTEST_SKIP() << "the stick has too much room to fill: " << room << " bytes";
  const std::string source = vxtest::MakeDir("source");
  const std::string target = std::string(stick) + "/vxmirror-full-" + std::to_string(::getpid());
  ASSERT_TRUE(fs::create_directory(target));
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
  const auto done = Mirror(source, target);
  EXPECT_EQ(done.count("Deleting") ? done.at("Deleting") : std::vector<std::string>(),
            std::vector<std::string>{"filler"});
  EXPECT_TRUE(Bytes(target + "/big.bin") == big);
  fs::remove_all(target);
}

}  // namespace
