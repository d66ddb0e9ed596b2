#include <gtest/gtest.h>

#include <wx/arrstr.h>
#include <wx/filename.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "mirror/dirupdater.h"
#include "support/filetree.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;
using vxtest::DescribeTree;
using vxtest::MakeDir;
using vxtest::MakeTree;

namespace {

typedef std::vector<std::pair<std::string, std::string>> Plan;

Plan PlanOf(const vxDirectoryUpdater& updater) {
  Plan plan;
  for (const auto& entry : updater.TargetList())
    plan.emplace_back(entry->relpath.utf8_string(), UpdateToString(entry->action).utf8_string());
  return plan;
}

class MirrorTest : public vxtest::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    source = MakeDir("source");
    target = MakeDir("target");
  }
  // Both trees anew from their specs.
  void Remake(const std::vector<std::string>& from, const std::vector<std::string>& to) {
    fs::remove_all(source);
    fs::remove_all(target);
    fs::create_directories(source);
    fs::create_directories(target);
    MakeTree(source, from);
    MakeTree(target, to);
  }
  // Lists both trees and plans.
  bool Plan(vxDirectoryUpdater& updater) {
    return updater.LoadSource(wxString::FromUTF8(source)) &&
           updater.LoadTarget(wxString::FromUTF8(target)) && updater.CompareSourceAndTarget();
  }
  // Carries the plan out; the path and reason of the first failure, or
  // empty texts.
  std::pair<std::string, std::string> Run(vxDirectoryUpdater& updater) {
    updater.ResetTargetIndex();
    while (updater.NextTarget()) {
      if (!updater.CurrentTargetOkay())
        return {updater.CurrentTargetPath().utf8_string(), "unreadable"};
      if (!updater.DoCurrentTargetAction())
        return {updater.CurrentTargetPath().utf8_string(), updater.LastError().utf8_string()};
    }
    return {};
  }
  std::string source;
  std::string target;
};

TEST(MirrorTexts, ActionWords) {
  EXPECT_EQ(UpdateToString(vxua_NOTCHECKED), "NOTCHECKED ERROR");
  EXPECT_EQ(UpdateToString(vxua_SKIP), "Skipping");
  EXPECT_EQ(UpdateToString(vxua_COPYOVER), "Copying Over");
  EXPECT_EQ(UpdateToString(vxua_UPDATE), "Updating");
  EXPECT_EQ(UpdateToString(vxua_DELETE), "Deleting");
}

TEST_F(MirrorTest, PlanTable) {
  const struct {
    const char* name;
    std::vector<std::string> source;
    std::vector<std::string> target;
    ::Plan plan;
    bool casesensitive;
  } cases[] = {
      {"identical trees",
       {"a", "d/", "d/b@5", "d/e/", "d/e/c"},
       {"a", "d/", "d/b@5", "d/e/", "d/e/c"},
       {{"a", "Skipping"}, {"d/", "Skipping"}, {"d/b", "Skipping"}, {"d/e/", "Skipping"},
        {"d/e/c", "Skipping"}},
       true},
      {"a source-only directory comes before its files",
       {"n/", "n/x", "n/y/", "n/y/z"},
       {},
       {{"n/", "Copying Over"}, {"n/x", "Copying Over"}, {"n/y/", "Copying Over"},
        {"n/y/z", "Copying Over"}},
       true},
      {"a target-only directory is one deletion",
       {"k"},
       {"k", "old/", "old/f", "old/sub/", "old/sub/g", "p"},
       {{"k", "Skipping"}, {"old/", "Deleting"}, {"old/f", "Skipping"}, {"old/sub/", "Skipping"},
        {"old/sub/g", "Skipping"}, {"p", "Deleting"}},
       true},
      {"a time difference either way updates",
       {"newer@2000000000", "older@900000000"},
       {"newer@1000000000", "older@1000000000"},
       {{"newer", "Updating"}, {"older", "Updating"}},
       true},
      {"hidden entries take part",
       {".h", ".hd/", ".hd/f"},
       {".gone", ".hd/", ".hd/.g"},
       {{".gone", "Deleting"}, {".h", "Copying Over"}, {".hd/", "Skipping"}, {".hd/.g", "Deleting"},
        {".hd/f", "Copying Over"}},
       true},
      {"a source file where the target has a directory: deletion first",
       {"a", "a-b"},
       {"a/", "a/x", "a-b"},
       {{"a/", "Deleting"}, {"a/x", "Skipping"}, {"a", "Copying Over"}, {"a-b", "Skipping"}},
       true},
      {"a source directory where the target has a file: deletion first",
       {"b/", "b/y"},
       {"b"},
       {{"b", "Deleting"}, {"b/", "Copying Over"}, {"b/y", "Copying Over"}},
       true},
      {"case differences: one copy and one deletion",
       {"Readme"},
       {"readme"},
       {{"Readme", "Copying Over"}, {"readme", "Deleting"}},
       true},
      {"case differences ignored: one entry",
       {"Readme"},
       {"readme"},
       {{"Readme", "Skipping"}},
       false},
      {"an empty source deletes the target",
       {},
       {"t/", "t/u", "v"},
       {{"t/", "Deleting"}, {"t/u", "Skipping"}, {"v", "Deleting"}},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Remake(c.source, c.target);
    vxDirectoryUpdater updater(c.casesensitive);
    ASSERT_TRUE(Plan(updater));
    EXPECT_EQ(PlanOf(updater), c.plan);
  }
}

TEST_F(MirrorTest, RunMakesTheTreesEqualAndASecondRunSkipsAll) {
  MakeTree(source, {"a@1500000000", "d/", "d/b=new@1600000000", "d/e/", "d/e/c", ".hidden",
                    "link->d/b", "clash", "only/", "only/x"});
  MakeTree(target, {"a@1400000000", "d/", "d/b=old@1700000000", "d/gone", "old/", "old/deep/",
                    "old/deep/f", "clash/", "clash/inner", "only"});
  vxDirectoryUpdater first;
  ASSERT_TRUE(Plan(first));
  EXPECT_EQ(Run(first), (std::pair<std::string, std::string>()));
  EXPECT_EQ(DescribeTree(target), DescribeTree(source));

  vxDirectoryUpdater second;
  ASSERT_TRUE(Plan(second));
  ASSERT_EQ(second.TargetCount(), first.SourceList().size());
  for (const auto& row : PlanOf(second)) EXPECT_EQ(row.second, "Skipping") << row.first;
}

TEST_F(MirrorTest, LinksAreNeverFollowed) {
  const std::string outside = MakeDir("outside");
  MakeTree(outside, {"keep", "sub/", "sub/keep2"});
  // Source: a link to a directory outside, listed as one entry.
  MakeTree(source, {"tosub->" + outside + "/sub", "real/", "real/f"});
  // Target: a link to outside where the source has nothing, and a link
  // where the source has a directory.
  MakeTree(target, {"escape->" + outside, "real->" + outside + "/sub"});
  vxDirectoryUpdater updater;
  ASSERT_TRUE(Plan(updater));
  EXPECT_EQ(PlanOf(updater), (::Plan{{"escape", "Deleting"},
                                      {"real", "Deleting"},
                                      {"real/", "Copying Over"},
                                      {"real/f", "Copying Over"},
                                      {"tosub", "Copying Over"}}));
  EXPECT_EQ(Run(updater), (std::pair<std::string, std::string>()));
  EXPECT_EQ(DescribeTree(outside), (std::vector<std::string>{
                                       "keep =keep @1000000000.0", "sub/", "sub/keep2 =sub/keep2 @1000000000.0"}));
  EXPECT_EQ(DescribeTree(target), DescribeTree(source));
  EXPECT_TRUE(fs::is_symlink(target + "/tosub"));
}

TEST_F(MirrorTest, DeletingATreeRemovesALinkInsideAsALink) {
  const std::string outside = MakeDir("outside");
  MakeTree(outside, {"keep"});
  MakeTree(target, {"old/", "old/f", "old/out->" + outside});
  vxDirectoryUpdater updater;
  ASSERT_TRUE(Plan(updater));
  EXPECT_EQ(PlanOf(updater), (::Plan{{"old/", "Deleting"}, {"old/f", "Skipping"}, {"old/out", "Skipping"}}));
  EXPECT_EQ(Run(updater), (std::pair<std::string, std::string>()));
  EXPECT_TRUE(DescribeTree(target).empty());
  EXPECT_TRUE(fs::exists(outside + "/keep"));
}

// Failures made after planning, so that they hold for root too.
TEST_F(MirrorTest, TheFirstFailureStopsTheRunWithPathAndReason) {
  const struct {
    const char* name;
    std::vector<std::string> source;
    std::vector<std::string> target;
    std::function<void(const std::string& source, const std::string& target)> spoil;
    std::string failing;
    std::string reason;
  } cases[] = {
      {"directory creation",
       {"made/"},
       {},
       [](const std::string&, const std::string& t) { MakeTree(t, {"made"}); },
       "made/",
       "Cannot make the directory"},
      {"copy",
       {"d/", "d/f"},
       {"d/"},
       [](const std::string&, const std::string& t) {
         fs::remove_all(t + "/d");
         MakeTree(t, {"d"});
       },
       "d/f",
       "Cannot write into the directory of"},
      {"removal",
       {"e/"},
       {"e/", "e/g"},
       [](const std::string&, const std::string& t) {
         fs::remove_all(t + "/e");
         MakeTree(t, {"e"});
       },
       "e/g",
       "Cannot remove"},
      {"a source file gone before its copy",
       {"s"},
       {},
       [](const std::string& s, const std::string&) { fs::remove(s + "/s"); },
       "s",
       "unreadable"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Remake(c.source, c.target);
    vxDirectoryUpdater updater;
    ASSERT_TRUE(Plan(updater));
    c.spoil(source, target);
    const auto failure = Run(updater);
    EXPECT_EQ(failure.first, c.failing);
    EXPECT_NE(failure.second.find(c.reason), std::string::npos) << failure.second;
  }
}

TEST_F(MirrorTest, LoadingAndComparingNeedExistingRoots) {
  vxDirectoryUpdater updater;
  EXPECT_FALSE(updater.CompareSourceAndTarget());
  EXPECT_FALSE(updater.LoadSource(wxString::FromUTF8(source + "/missing")));
  EXPECT_TRUE(updater.LoadTarget(wxString::FromUTF8(target)));
  EXPECT_FALSE(updater.CompareSourceAndTarget());
  // A root written with a trailing separator lists the same entries.
  MakeTree(source, {"x", "y/"});
  EXPECT_TRUE(updater.LoadSource(wxString::FromUTF8(source + "/")));
  ASSERT_EQ(updater.SourceList().size(), 2u);
  EXPECT_EQ(updater.SourceList()[0]->relpath, "x");
  EXPECT_EQ(updater.SourceList()[1]->relpath, "y/");
  // No cursor yet: no path, no action, nothing to do.
  EXPECT_EQ(updater.CurrentTargetPath(), "");
  EXPECT_EQ(updater.GetCurrentTargetAction(), "");
  EXPECT_FALSE(updater.CurrentTargetOkay());
  EXPECT_FALSE(updater.DoCurrentTargetAction());

  wxArrayString list;
  list.Add("kept");
  EXPECT_FALSE(GetDirectoryTreeList(wxString::FromUTF8(source + "/missing"), list));
  EXPECT_EQ(list.size(), 1u);
}

TEST_F(MirrorTest, AnUnreadableDirectoryFailsTheListing) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not hold for root";
  MakeTree(source, {"open/", "open/a", "shut/", "shut/b"});
  MakeTree(target, {"shut/", "shut/b"});
  fs::permissions(source + "/shut", fs::perms::none);
  vxDirectoryUpdater updater;
  EXPECT_FALSE(updater.LoadSource(wxString::FromUTF8(source)));
  fs::permissions(source + "/shut", fs::perms::owner_all);
  EXPECT_TRUE(updater.LoadSource(wxString::FromUTF8(source)));
}

TEST_F(MirrorTest, SourceFileNamesAreNotExpanded) {
  MakeTree(source, {"$HOME", "~x"});
  vxDirectoryUpdater updater;
  ASSERT_TRUE(Plan(updater));
  EXPECT_EQ(Run(updater), (std::pair<std::string, std::string>()));
  EXPECT_EQ(DescribeTree(target), DescribeTree(source));
}

TEST_F(MirrorTest, RootsOverlap) {
  const std::string sibling = MakeDir("source2");
  MakeTree(source, {"inner/", "up->.."});
  fs::create_symlink(source, TempPath() + "/alias");
  const struct {
    std::string a;
    std::string b;
    bool overlap;
  } cases[] = {
      {source, target, false},
      {source, sibling, false},
      {source, source, true},
      {source, source + "/", true},
      {source, source + "/inner", true},
      {source + "/inner", source, true},
      {TempPath() + "/alias", source + "/inner", true},
      {target, source + "/up/target", true},
      {source, TempPath() + "/missing", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RootsOverlap(wxString::FromUTF8(c.a), wxString::FromUTF8(c.b)), c.overlap)
        << c.a << " | " << c.b;
}

}  // namespace
