#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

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

// Plans and carries out one run; the plan's lines by action.
std::map<std::string, std::vector<std::string>> Mirror(const std::string& source, const std::string& target) {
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
  // A time before 1980 where the stick stores it as 1980 (a stick that
  // wraps it round, or shows it unchanged until remounted, keeps none).
  long long earliest = std::numeric_limits<long long>::min();
  long long latest = std::numeric_limits<long long>::max();
  vxTreeReader::Current().TimeRange(target, earliest, latest);
  if (earliest != std::numeric_limits<long long>::min()) {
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
  const auto first = Mirror(source, target);
  EXPECT_EQ(first.count("Deleting"), 1u);
  EXPECT_EQ(first.at("Deleting"), std::vector<std::string>{"gone"});
  // Every copy is byte-equal, under the stick's own spelling.
  for (const auto& copy : copies)
    EXPECT_EQ(Bytes(target + "/" + copy.second), Bytes(source + "/" + copy.first)) << copy.first;
  const auto second = Mirror(source, target);
  for (const auto& action : second)
    if (action.first != "Skipping") ADD_FAILURE() << action.first << ": " << ::testing::PrintToString(action.second);
  // Rewritten within the stick's time step, longer: copied again.
  vxtest::MakeTree(source, {"Album/a.jpg=a, rewritten@1000000003"});
  const auto third = Mirror(source, target);
  EXPECT_EQ(third.count("Updating"), 1u);
  EXPECT_EQ(Bytes(target + "/album/a.jpg"), "a, rewritten");
  fs::remove_all(target);
}

}  // namespace
