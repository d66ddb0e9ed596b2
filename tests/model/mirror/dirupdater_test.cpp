#include <gtest/gtest.h>

#include <wx/filename.h>

#include <errno.h>
#include <locale.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/utils.h"
#include "mirror/dirupdater.h"
#include "mirror/mirrornames.h"
#include "support/filetree.h"
#include "support/syncwatch.h"
#include "support/tempdir.h"
#include "support/testlog.h"

namespace fs = std::filesystem;
using vxtest::DescribeTree;
using vxtest::MakeDir;
using vxtest::MakeTree;

namespace {

typedef std::vector<std::pair<std::string, std::string>> Plan;

Plan PlanOf(const vxDirectoryUpdater& updater) {
  Plan plan;
  for (const auto& entry : updater.TargetList())
    plan.emplace_back(entry->name, UpdateToString(entry->action).utf8_string());
  return plan;
}

std::vector<std::string> RefusalsOf(const vxDirectoryUpdater& updater) {
  std::vector<std::string> refusals;
  for (const wxString& refusal : updater.Refusals()) refusals.push_back(refusal.utf8_string());
  return refusals;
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
  // Every run ends with the target like the source or, on failure, with
  // nothing lost that was not to be replaced; and with nothing it made
  // for its own use.
  std::pair<std::string, std::string> Run(vxDirectoryUpdater& updater) {
    const vxtest::MirrorOutcome outcome(source, target);
    const auto failure = Steps(updater);
    EXPECT_TRUE(updater.RemoveWhatItMade());
    EXPECT_TRUE(outcome.Check(failure.first.empty() && failure.second.empty()));
    return failure;
  }
  // A run that carries out every step ends with the end check (failing
  // with the path "").
  std::pair<std::string, std::string> Steps(vxDirectoryUpdater& updater) {
    updater.ResetTargetIndex();
    while (updater.NextTarget()) {
      if (!updater.CurrentTargetOkay())
        return {updater.CurrentTargetPath().utf8_string(), "unreadable"};
      if (!updater.DoCurrentTargetAction())
        return {updater.CurrentTargetPath().utf8_string(), updater.LastError().utf8_string()};
    }
    if (!updater.EndCheck()) return {"", updater.LastError().utf8_string()};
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
      {"a target-only directory is one deletion, and deletions come first",
       {"k"},
       {"k", "old/", "old/f", "old/sub/", "old/sub/g", "p"},
       {{"old/", "Deleting"}, {"old/f", "Skipping"}, {"old/sub/", "Skipping"}, {"old/sub/g", "Skipping"},
        {"p", "Deleting"}, {"k", "Skipping"}},
       true},
      {"a time difference either way updates",
       {"newer@2000000000", "older@900000000"},
       {"newer@1000000000", "older@1000000000"},
       {{"newer", "Updating"}, {"older", "Updating"}},
       true},
      {"hidden entries take part",
       {".h", ".hd/", ".hd/f"},
       {".gone", ".hd/", ".hd/.g"},
       {{".gone", "Deleting"}, {".hd/.g", "Deleting"}, {".h", "Copying Over"}, {".hd/", "Skipping"},
        {".hd/f", "Copying Over"}},
       true},
      {"a source file where the target has a directory: the copy replaces it",
       {"a", "a-b"},
       {"a/", "a/x", "a-b"},
       {{"a", "Copying Over"}, {"a/", "Skipping"}, {"a/x", "Skipping"}, {"a-b", "Skipping"}},
       true},
      {"a source directory where the target has a file: the directory replaces it",
       {"b/", "b/y"},
       {"b"},
       {{"b", "Skipping"}, {"b/", "Copying Over"}, {"b/y", "Copying Over"}},
       true},
      {"case differences: one copy and one deletion",
       {"Readme"},
       {"readme"},
       {{"readme", "Deleting"}, {"Readme", "Copying Over"}},
       true},
      {"case differences ignored: one entry, under the target's spelling",
       {"Readme"},
       {"readme"},
       {{"readme", "Skipping"}},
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
                                      {"real", "Skipping"},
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
      {"a source link that became a file before its copy",
       {"l->elsewhere"},
       {},
       [](const std::string& s, const std::string&) {
         fs::remove(s + "/l");
         MakeTree(s, {"l=now a file"});
       },
       "l",
       "The source file changed while it was copied"},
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

  vxFileInfoList list;
  list.push_back(std::make_unique<vxFileInfo>(false, "kept"));
  wxString error;
  EXPECT_FALSE(GetDirectoryTreeList(wxString::FromUTF8(source + "/missing"), list, error));
  EXPECT_EQ(list.size(), 1u);
  EXPECT_NE(error.Find("Cannot read the directory"), wxNOT_FOUND) << error;
}

// A folder that can be read but not entered (mode 0644) lists names whose
// type and time cannot be read: planned, such a name could be taken for a
// file and the target's folder of that name deleted.
TEST_F(MirrorTest, AnEntryThatCannotBeSeenCompletelyFailsTheListing) {
  const struct {
    const char* name;
    bool source;  // which tree is spoilt
    std::string shut;
    bool enterable;  // readable but not enterable, or not readable at all
    std::string reason;
  } cases[] = {
      {"a source folder that cannot be entered", true, "Album", false,
       "Cannot look at '" + source + "/Album/"},
      {"a source root that cannot be entered", true, "", false, "Cannot look at '" + source + "/"},
      {"a source folder that cannot be read", true, "Album", true,
       "Cannot read the directory '" + source + "/Album'"},
      {"a target folder that cannot be entered", false, "Album", false,
       "Cannot look at '" + target + "/Album/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Remake({"Album/", "Album/a.jpg", "Album/b.jpg", "index.html"},
           {"Album/", "Album/a.jpg", "Album/c.jpg", "index.html", "old.html"});
    const std::string root = c.source ? source : target;
    const std::string shut = c.shut.empty() ? root : root + "/" + c.shut;
    vxtest::ScopedTreeReader reader;
    if (c.enterable)
      reader.CannotRead(shut);
    else
      reader.CannotEnter(shut);
    vxDirectoryUpdater updater;
    const wxString from = wxString::FromUTF8(source);
    const wxString to = wxString::FromUTF8(target);
    if (c.source) {
      EXPECT_FALSE(updater.LoadSource(from));
    } else {
      ASSERT_TRUE(updater.LoadSource(from));
      EXPECT_FALSE(updater.LoadTarget(to));
    }
    EXPECT_TRUE(updater.LastError().StartsWith(wxString::FromUTF8(c.reason))) << updater.LastError();
    EXPECT_FALSE(updater.CompareSourceAndTarget());
    EXPECT_EQ(updater.TargetCount(), 0u);
  }
  // With the file system's own permissions, where they hold.
  if (geteuid() != 0) {
    Remake({"open/", "open/a", "shut/", "shut/b"}, {"shut/", "shut/b"});
    fs::permissions(source + "/shut", fs::perms::owner_read | fs::perms::owner_write);
    vxDirectoryUpdater updater;
    EXPECT_FALSE(updater.LoadSource(wxString::FromUTF8(source)));
    fs::permissions(source + "/shut", fs::perms::owner_all);
    EXPECT_TRUE(updater.LoadSource(wxString::FromUTF8(source)));
  }
}

TEST_F(MirrorTest, AListingCanBeStoppedBetweenEntries) {
  MakeTree(source, {"a", "b", "c/", "c/d"});
  int asked = 0;
  vxDirectoryUpdater updater;
  EXPECT_FALSE(updater.LoadSource(wxString::FromUTF8(source), [&] { return ++asked == 2; }));
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(updater.LastError().empty());
  EXPECT_FALSE(updater.CompareSourceAndTarget());
}

// A file name that is no UTF-8 is listed, compared, copied and deleted by
// its bytes, and shown with the bytes it cannot show as "\xNN".
TEST_F(MirrorTest, NamesThatAreNoUtf8AreMirroredByTheirBytes) {
  MakeTree(source, {"caf\xe9.html=latin", "caf\xc3\xa9.html=utf8", "d\xff/", "d\xff/x\xfe"});
  MakeTree(target, {"old\xff.html", "caf\xc3\xa9.html=utf8"});
  vxDirectoryUpdater updater;
  ASSERT_TRUE(Plan(updater));
  EXPECT_EQ(PlanOf(updater), (::Plan{{"old\xff.html", "Deleting"},
                                      {"caf\xc3\xa9.html", "Skipping"},
                                      {"caf\xe9.html", "Copying Over"},
                                      {"d\xff/", "Copying Over"},
                                      {"d\xff/x\xfe", "Copying Over"}}));
  EXPECT_EQ(updater.TargetList()[2]->relpath, "caf\\xE9.html");
  EXPECT_EQ(updater.TargetList()[1]->relpath, wxString::FromUTF8("caf\xc3\xa9.html"));
  EXPECT_EQ(Run(updater), (std::pair<std::string, std::string>()));
  EXPECT_EQ(DescribeTree(target), DescribeTree(source));
}

// A file in the place of a directory, or the reverse: the replacement is
// made under a temporary name, and what it replaces goes only once it is
// whole.
TEST_F(MirrorTest, AReplacementLandsBeforeWhatItReplacesGoes) {
  Remake({"a", "b/", "b/y"}, {"a/", "a/x", "b"});
  {
    vxDirectoryUpdater updater;
    ASSERT_TRUE(Plan(updater));
    std::vector<std::string> notes;
    for (const auto& entry : updater.TargetList()) notes.push_back(entry->note.utf8_string());
    EXPECT_EQ(notes, (std::vector<std::string>{"", "replaced by the file a", "", "replaced by the directory b/",
                                               "", ""}));
    EXPECT_EQ(Run(updater), (std::pair<std::string, std::string>()));
    EXPECT_EQ(DescribeTree(target), DescribeTree(source));
    // No temporary entry is left behind.
    EXPECT_EQ(DescribeTree(target).size(), 3u);
  }
  // The source file cannot be copied: the directory it was to replace stays.
  Remake({"a"}, {"a/", "a/x"});
  vxDirectoryUpdater updater;
  ASSERT_TRUE(Plan(updater));
  fs::remove(source + "/a");
  ASSERT_EQ(mkfifo((source + "/a").c_str(), 0600), 0);
  const auto failure = Run(updater);
  EXPECT_EQ(failure.first, "a");
  EXPECT_NE(failure.second.find("Not a regular file"), std::string::npos) << failure.second;
  EXPECT_EQ(DescribeTree(target), (std::vector<std::string>{"a/", "a/x =a/x @1000000000.0"}));
}

// On a target that ignores letter case (a FAT stick) "story.html" is the
// copy of "Story.html" and "album/" the folder "Album/": they pair, and
// deleting either would delete the copy. Two source names that are one
// name there are both refused.
TEST_F(MirrorTest, OnATargetThatIgnoresCaseNamesPairAsTheTargetMatchesThem) {
  typedef std::vector<std::tuple<std::string, std::string, std::string>> Lines;
  const std::string twins = "not copied: 'TWIN.txt' and 'twin.txt' are one name on the target: neither is copied";
  const std::string sigma = "\xce\xa1\xce\x9f\xce\x94\xce\x9f\xce\xa3/";  // ΡΟΔΟΣ/
  const std::string finalsigma = "\xcf\x81\xce\xbf\xce\xb4\xce\xbf\xcf\x82/";  // ροδος/ with ς
  const struct {
    const char* name;
    bool ignorescase;
    std::vector<std::string> source;
    std::vector<std::string> target;
    Lines plan;
    std::vector<std::string> refusals;
  } cases[] = {
      {"a file spelled otherwise is the same file",
       true,
       {"Story.html", "new@5"},
       {"story.html"},
       {{"new", "Copying Over", ""}, {"story.html", "Skipping", ""}},
       {}},
      {"a changed file spelled otherwise is updated in its place",
       true,
       {"Story.html=longer text"},
       {"story.html"},
       {{"story.html", "Updating", ""}},
       {}},
      {"a folder spelled otherwise is copied into, never over",
       true,
       {"Album/", "Album/a", "Album/b"},
       {"album/", "album/a", "album/old", "gone/", "gone/x"},
       {{"album/old", "Deleting", ""},
        {"gone/", "Deleting", ""},
        {"gone/x", "Skipping", ""},
        {"album/", "Skipping", ""},
        {"album/a", "Skipping", ""},
        {"album/b", "Copying Over", ""}},
       {}},
      {"final sigma is sigma",
       true,
       {sigma, sigma + "x"},
       {finalsigma, finalsigma + "x"},
       {{finalsigma, "Skipping", ""}, {finalsigma + "x", "Skipping", ""}},
       {}},
      {"two source names that are one name: neither overwrites the other",
       true,
       {"TWIN.txt=upper", "twin.txt=lower", "z"},
       {"twin.txt=old"},
       {{"TWIN.txt", "Skipping", twins}, {"twin.txt", "Skipping", twins}, {"twin.txt", "Skipping", ""},
        {"z", "Copying Over", ""}},
       {twins.substr(std::string("not copied: ").size())}},
      {"a target that minds case: a copy and a deletion",
       false,
       {"Story.html"},
       {"story.html"},
       {{"story.html", "Deleting", ""}, {"Story.html", "Copying Over", ""}},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Remake(c.source, c.target);
    vxtest::ScopedTreeReader reader;
    reader.IgnoreCase(c.ignorescase);
    vxDirectoryUpdater updater;
    ASSERT_TRUE(Plan(updater));
    Lines plan;
    updater.ResetTargetIndex();
    while (updater.NextTarget())
      plan.emplace_back(updater.CurrentTargetPath().utf8_string(),
                        updater.GetCurrentTargetAction().utf8_string(),
                        updater.CurrentTargetNote().utf8_string());
    EXPECT_EQ(plan, c.plan);
    EXPECT_EQ(RefusalsOf(updater), c.refusals);
    const auto before = DescribeTree(target);
    EXPECT_EQ(Steps(updater), (std::pair<std::string, std::string>()));
    if (!c.refusals.empty()) {
      // The stick's file stays as it was; the rest is mirrored.
      EXPECT_EQ(DescribeTree(target), (std::vector<std::string>{"twin.txt =old @1000000000.0", "z =z @1000000000.0"}));
      continue;
    }
    vxDirectoryUpdater second;
    ASSERT_TRUE(Plan(second));
    for (const auto& row : PlanOf(second)) EXPECT_EQ(row.second, "Skipping") << row.first;
  }
}

TEST_F(MirrorTest, TheCaseProbeFindsThisTargetMindsCaseAndLeavesNothingBehind) {
  MakeTree(target, {"a"});
  vxMadeEntries made;
  EXPECT_FALSE(vxTargetVolume::IgnoresCase(target, made));
  EXPECT_EQ(DescribeTree(target), (std::vector<std::string>{"a =a @1000000000.0"}));
  // A folder that cannot take the probe counts as ignoring case.
  EXPECT_TRUE(vxTargetVolume::IgnoresCase(target + "/missing", made));
  EXPECT_TRUE(made.RemoveLeftovers());
}

// FAT or exFAT through FUSE: each spelling of a name has its own inode
// number, yet it is one file; and times are kept in 2-second steps.
TEST_F(MirrorTest, TheProbesSeeAFuseFatTargetAsItIs) {
  MakeTree(target, {"a"});
  vxMadeEntries made;
  const struct {
    const char* name;
    bool fat;
    long step;  // the step the reader keeps times in, 0 for the file system's own
    bool ignorescase;
    long found;
  } cases[] = {
      {"FAT through FUSE", true, 2000, true, 2000},
      {"exFAT through FUSE, whole seconds", true, 1000, true, 1000},
      {"a target keeping hundredths", false, 10, false, 10},
      {"this machine's file system", false, 0, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vxtest::ScopedTreeReader reader;
    reader.IgnoreCase(c.fat);
    reader.KeepTimesIn(target, c.step);
    EXPECT_EQ(vxTargetVolume::IgnoresCase(target, made), c.ignorescase);
    EXPECT_EQ(vxTargetVolume::TimeStep(target, made), c.found);
    EXPECT_EQ(DescribeTree(target), (std::vector<std::string>{"a =a @1000000000.0"}));
  }
  // A folder that cannot take the probes: the safe answers.
  EXPECT_TRUE(vxTargetVolume::IgnoresCase(target + "/missing", made));
  EXPECT_EQ(vxTargetVolume::TimeStep(target + "/missing", made), 2000);
  EXPECT_TRUE(vxTargetVolume::RestampsOnRename(target + "/missing", made));
  EXPECT_TRUE(made.RemoveLeftovers());
}

// Times a target cannot store and times it stamps on a rename are found
// by probes that leave nothing behind.
TEST_F(MirrorTest, TheTimeProbesFindTheRangeAndTheRestampOnRename) {
  MakeTree(target, {"a"});
  vxMadeEntries made;
  const long long none_before = std::numeric_limits<long long>::min();
  const long long none_after = std::numeric_limits<long long>::max();
  const struct {
    const char* name;
    bool clamps;
    bool restamps;
    long long earliest;
    long long latest;
  } cases[] = {
      {"exFAT through FUSE", true, false, 315532800000LL, 4354819198000LL},
      {"FAT through FUSE", true, true, 315532800000LL, 4354819198000LL},
      {"this machine's file system", false, false, none_before, none_after},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vxtest::ScopedTreeReader reader;
    if (c.clamps) reader.KeepTimesBetween(target, 315532800, 4354819198);
    if (c.restamps) reader.RestampOnRename(target);
    long long earliest = none_before;
    long long latest = none_after;
    vxTargetVolume::TimeRange(target, earliest, latest, made);
    EXPECT_EQ(earliest, c.earliest);
    EXPECT_EQ(latest, c.latest);
    EXPECT_EQ(vxTargetVolume::RestampsOnRename(target, made), c.restamps);
    EXPECT_EQ(DescribeTree(target), (std::vector<std::string>{"a =a @1000000000.0"}));
  }
}

// The stick of the report: "story.html" and "album/" written before as
// the copies of "Story.html" and "Album/" are those copies; then a second
// run over files whose times the stick cut to 2 seconds copies nothing.
TEST_F(MirrorTest, AFuseFatStickKeepsItsCopiesAndASecondRunCopiesNothing) {
  MakeTree(source, {"Story.html@1000000001", "Album/", "Album/a.txt@1000000003", "new.html@1000000005"});
  MakeTree(target, {"story.html@1000000000", "album/", "album/a.txt@1000000002", "gone.html"});
  vxtest::ScopedTreeReader reader;
  reader.IgnoreCase(true);
  reader.KeepTimesIn(target, 2000);
  vxDirectoryUpdater updater;
  ASSERT_TRUE(Plan(updater));
  EXPECT_EQ(PlanOf(updater), (::Plan{{"gone.html", "Deleting"},
                                      {"album/", "Skipping"},
                                      {"album/a.txt", "Skipping"},
                                      {"new.html", "Copying Over"},
                                      {"story.html", "Skipping"}}));
  // Copied by a run, the files come back with their times cut: unchanged.
  Remake({"Story.html@1000000001", "Album/", "Album/a.txt@1000000003", "b@1000000004"},
         {"b@1000000000"});
  vxDirectoryUpdater first;
  ASSERT_TRUE(Plan(first));
  EXPECT_EQ(Steps(first), (std::pair<std::string, std::string>()));
  vxDirectoryUpdater second;
  ASSERT_TRUE(Plan(second));
  EXPECT_EQ(PlanOf(second), (::Plan{{"Album/", "Skipping"},
                                     {"Album/a.txt", "Skipping"},
                                     {"b", "Skipping"},
                                     {"Story.html", "Skipping"}}));
}

// Files of one size with times closer than the target's step are the
// same file; times further apart differ either way, and so do sizes.
TEST_F(MirrorTest, TimesAreComparedAtTheTargetsStep) {
  const struct {
    long step;
    const char* source;
    const char* target;
    const char* action;
  } cases[] = {
      {2000, "f@1000000001", "f@1000000000", "Skipping"},
      {2000, "f@1000000004", "f@1000000000", "Updating"},
      {2000, "f@999999996", "f@1000000000", "Updating"},
      {1000, "f@1000000001", "f@1000000000", "Updating"},
      {0, "f@1000000001", "f@1000000000", "Updating"},
      {0, "f@1000000000", "f@1000000000", "Skipping"},
      // A size that differs is a change, whatever the time.
      {2000, "f=longer@1000000001", "f=short@1000000000", "Updating"},
      {0, "f=longer@1000000000", "f=short@1000000000", "Updating"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " over " + c.target);
    Remake({c.source}, {c.target});
    vxtest::ScopedTreeReader reader;
    reader.KeepTimesIn(target, c.step);
    vxDirectoryUpdater updater;
    ASSERT_TRUE(Plan(updater));
    EXPECT_EQ(PlanOf(updater), (::Plan{{"f", c.action}}));
  }
}

// Whatever the user's locale, letters fold by the rules the filters use:
// under C a stick that folds É/é pairs É.html with the stick's é.html.
TEST_F(MirrorTest, LettersFoldByFixedRulesUnderAnyLocale) {
  const std::string upper = "\xc3\x89.html";                // É.html
  const std::string lower = "\xc3\xa9.html";                // é.html
  const std::string dir = "\xc5\x81\xc3\xb3" "d\xc5\xba/";  // Łódź/
  const std::string lowdir = "\xc5\x82\xc3\xb3" "d\xc5\xba/";
  Remake({upper + "=e", dir, dir + "x=x"}, {lower + "=e", lowdir, lowdir + "x=x"});
  const ::Plan paired = {{lower, "Skipping"}, {lowdir, "Skipping"}, {lowdir + "x", "Skipping"}};
  const std::string was = setlocale(LC_ALL, nullptr);
  setlocale(LC_ALL, "C");
  ::Plan onstick;
  {
    vxtest::ScopedTreeReader reader;
    reader.IgnoreCase(true);
    vxDirectoryUpdater updater;
    if (Plan(updater)) onstick = PlanOf(updater);
  }
  // Names compared without case: one entry each.
  vxDirectoryUpdater insensitive(false);
  const bool planned = Plan(insensitive);
  setlocale(LC_ALL, was.c_str());
  EXPECT_EQ(onstick, paired);
  ASSERT_TRUE(planned);
  EXPECT_EQ(PlanOf(insensitive), paired);
}

// A download still being written while it is copied: the copy is thrown
// away, the item fails naming the file, and the next run copies it.
TEST_F(MirrorTest, ASourceFileThatChangesWhileCopiedFailsItsItem) {
  MakeTree(source, {"a", "dl.html=part one"});
  MakeTree(target, {"dl.html=old@5"});
  {
    vxtest::ScopedTreeReader reader;
    reader.GrowWhileRead(source + "/dl.html", " and part two");
    vxDirectoryUpdater updater;
    ASSERT_TRUE(Plan(updater));
    const auto failure = Run(updater);
    EXPECT_EQ(failure.first, "dl.html");
    EXPECT_NE(failure.second.find("changed while it was copied: '" + source + "/dl.html'"), std::string::npos)
        << failure.second;
    EXPECT_EQ(DescribeTree(target), (std::vector<std::string>{"a =a @1000000000.0", "dl.html =old @5.0"}));
  }
  vxDirectoryUpdater next;
  ASSERT_TRUE(Plan(next));
  EXPECT_EQ(PlanOf(next), (::Plan{{"a", "Skipping"}, {"dl.html", "Updating"}}));
  EXPECT_EQ(Run(next), (std::pair<std::string, std::string>()));
  EXPECT_EQ(DescribeTree(target), DescribeTree(source));
}

// A copy is on the disk before it takes its place, as the safe file
// writer's files are.
TEST_F(MirrorTest, CopiesAreFlushedBeforeTheyAreRenamedIntoPlace) {
  MakeTree(source, {"f", "d/", "d/g"});
  vxDirectoryUpdater updater;
  ASSERT_TRUE(Plan(updater));
  const vxtest::SyncWatch watch;
  EXPECT_EQ(Run(updater), (std::pair<std::string, std::string>()));
  std::vector<std::string> dirs;
  for (const std::string& path : watch.Paths())
    if (path.find("/.vxtmp-") != std::string::npos) dirs.push_back(path.substr(0, path.rfind('/')));
  EXPECT_EQ(dirs, (std::vector<std::string>{target + "/d", target})) << ::testing::PrintToString(watch.Paths());
}

// The sticks of the report, each through the tree reader: after a run
// every copy is byte-equal to its source, every file the stick held is
// there still or was replaced by its source, and a second run over the
// unchanged source plans nothing.
TEST_F(MirrorTest, EachStickEndsLikeItsSourceAndASecondRunPlansNothing) {
  const std::string sigma = "\xce\xa1\xce\x9f\xce\x94\xce\x9f\xce\xa3/";      // ΡΟΔΟΣ/
  const std::string finalsigma = "\xcf\x81\xce\xbf\xce\xb4\xce\xbf\xcf\x82/";  // ροδος/
  const struct {
    const char* name;
    std::function<void(vxtest::ScopedTreeReader&, const std::string& target)> stick;
    std::vector<std::string> source;
    std::vector<std::string> target;
    // Source path -> the stick's path of its copy.
    std::map<std::string, std::string> copies;
  } cases[] = {
      {"a change inside the time step",
       [](vxtest::ScopedTreeReader& r, const std::string& t) { r.KeepTimesIn(t, 2000); },
       {"f=rewritten, longer@1000000001", "g@1000000001"},
       {"f=first@1000000000", "g@1000000000"},
       {{"f", "f"}, {"g", "g"}}},
      {"a stick that stamps the present on a rename",
       [](vxtest::ScopedTreeReader& r, const std::string& t) {
         r.IgnoreCase(true);
         r.KeepTimesIn(t, 2000);
         r.RestampOnRename(t);
       },
       {"a@1000000000", "d/", "d/b=new@1200000000"},
       {"d/", "d/b=old@1100000000"},
       {{"a", "a"}, {"d/b", "d/b"}}},
      {"times outside what exFAT stores",
       [](vxtest::ScopedTreeReader& r, const std::string& t) {
         r.IgnoreCase(true);
         r.KeepTimesBetween(t, 315532800, 4354819198);
       },
       {"early@100000000", "late@5000000000", "fine@1000000000"},
       {},
       {{"early", "early"}, {"late", "late"}, {"fine", "fine"}}},
      {"final sigma on an exFAT stick",
       [](vxtest::ScopedTreeReader& r, const std::string&) { r.IgnoreCase(true); },
       {sigma, sigma + "x=x", sigma + "new"},
       {finalsigma, finalsigma + "x=x"},
       {{sigma + "x", finalsigma + "x"}, {sigma + "new", finalsigma + "new"}}},
      {"a folder spelled otherwise",
       [](vxtest::ScopedTreeReader& r, const std::string&) { r.IgnoreCase(true); },
       {"Album/", "Album/a=a", "Album/b=b@1100000000"},
       {"album/", "album/a=a", "album/b=old"},
       {{"Album/a", "album/a"}, {"Album/b", "album/b"}}},
      {"an exFAT stick mounted inside a target that minds case",
       [](vxtest::ScopedTreeReader& r, const std::string& t) {
         r.OnDevice(t + "/stick", 4711);
         r.IgnoreCaseBelow(t + "/stick");
         r.KeepTimesIn(t + "/stick", 2000);
       },
       {"Story.html", "stick/", "stick/Story.html=s@1000000001", "stick/Album/", "stick/Album/a=a"},
       {"story.html", "stick/", "stick/story.html=s@1000000000", "stick/album/", "stick/album/a=a"},
       {{"Story.html", "Story.html"}, {"stick/Story.html", "stick/story.html"}, {"stick/Album/a", "stick/album/a"}}},
  };
  const auto bytes = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Remake(c.source, c.target);
    std::map<std::string, std::string> held;
    for (const auto& entry : fs::recursive_directory_iterator(target))
      if (entry.is_regular_file()) held[entry.path().string()] = bytes(entry.path().string());
    vxtest::ScopedTreeReader reader;
    c.stick(reader, target);
    vxDirectoryUpdater first;
    ASSERT_TRUE(Plan(first));
    EXPECT_EQ(Steps(first), (std::pair<std::string, std::string>()));
    EXPECT_TRUE(first.TargetUnchanged());
    EXPECT_TRUE(first.Refusals().empty());
    for (const auto& copy : c.copies)
      EXPECT_EQ(bytes(target + "/" + copy.second), bytes(source + "/" + copy.first)) << copy.first;
    for (const auto& old : held) {
      EXPECT_TRUE(fs::exists(old.first) || old.first == target + "/story.html") << old.first;
      if (!fs::exists(old.first)) continue;
      bool replaced = false;
      for (const auto& copy : c.copies) replaced |= old.first == target + "/" + copy.second;
      EXPECT_TRUE(replaced || bytes(old.first) == old.second) << old.first;
    }
    vxDirectoryUpdater second;
    ASSERT_TRUE(Plan(second));
    for (const auto& row : PlanOf(second)) EXPECT_EQ(row.second, "Skipping") << row.first;
  }
}

// A stick mounted inside the target answers the probes for itself: its
// names pair as it matches them, the target's own as the target does.
TEST_F(MirrorTest, AFolderOnAnotherDeviceIsProbedOnItsOwn) {
  MakeTree(source, {"Story.html", "stick/", "stick/Story.html@1000000001", "stick/Album/", "stick/Album/a"});
  MakeTree(target, {"story.html", "stick/", "stick/story.html@1000000000", "stick/album/", "stick/album/a"});
  vxtest::ScopedTreeReader reader;
  reader.OnDevice(target + "/stick", 4711);
  reader.IgnoreCaseBelow(target + "/stick");
  reader.KeepTimesIn(target + "/stick", 2000);
  vxDirectoryUpdater updater;
  ASSERT_TRUE(Plan(updater));
  EXPECT_EQ(PlanOf(updater), (::Plan{{"story.html", "Deleting"},
                                      {"Story.html", "Copying Over"},
                                      {"stick/", "Skipping"},
                                      {"stick/album/", "Skipping"},
                                      {"stick/album/a", "Skipping"},
                                      {"stick/story.html", "Skipping"}}));
  ASSERT_EQ(updater.Volumes().size(), 2u);
  EXPECT_FALSE(updater.Volumes()[0].ignorescase);
  EXPECT_EQ(updater.Volumes()[0].timestep, 1);
  EXPECT_EQ(updater.Volumes()[1].path, target + "/stick");
  EXPECT_EQ(updater.Volumes()[1].device, dev_t(4711));
  EXPECT_TRUE(updater.Volumes()[1].ignorescase);
  EXPECT_EQ(updater.Volumes()[1].timestep, 2000);
}

// A stick pulled out, or its folder gone, between two entries: nothing
// more is written or deleted, and the run is not done.
TEST_F(MirrorTest, ATargetThatIsNoLongerTheOneListedStopsTheRun) {
  const std::string gone = "The target folder is no longer the one the run started on";
  const struct {
    const char* name;
    std::function<void(vxtest::ScopedTreeReader&, const std::string& target)> pull;
    std::string failed;  // the first entry refused
  } cases[] = {
      {"another device at the root", [](vxtest::ScopedTreeReader& r, const std::string& t) { r.OnDevice(t, 4242); },
       "old"},
      {"the root gone", [](vxtest::ScopedTreeReader&, const std::string& t) { fs::rename(t, t + "-gone"); }, "old"},
      // The root's entries go on; the stick's are refused.
      {"a stick inside the target pulled",
       [](vxtest::ScopedTreeReader& r, const std::string& t) { r.OnDevice(t + "/stick", 4243); }, "stick/gone"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(target + "-gone");
    Remake({"a", "stick/", "stick/new"}, {"old", "stick/", "stick/gone"});
    vxtest::ScopedTreeReader reader;
    reader.OnDevice(target + "/stick", 4711);
    vxDirectoryUpdater updater;
    ASSERT_TRUE(Plan(updater));
    const auto before = DescribeTree(target);
    c.pull(reader, target);
    updater.ResetTargetIndex();
    std::string failed;
    while (failed.empty() && updater.NextTarget())
      if (!updater.DoCurrentTargetAction()) failed = updater.CurrentTargetPath().utf8_string();
    EXPECT_EQ(failed, c.failed);
    EXPECT_EQ(updater.LastError(), gone);
    EXPECT_FALSE(updater.TargetUnchanged());
    EXPECT_FALSE(fs::exists(target + "/stick/new"));
    if (fs::exists(target + "-gone"))
      EXPECT_FALSE(fs::exists(target));
    else if (c.failed == "old")
      EXPECT_EQ(DescribeTree(target), before);
    else
      EXPECT_TRUE(fs::exists(target + "/stick/gone"));
  }
}

// What a FAT or exFAT stick refuses to make: its characters, control
// characters, a trailing dot or blank.
bool FatRefuses(const std::string& name) {
  if (name.empty() || name.back() == '.' || name.back() == ' ') return true;
  for (const char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || std::string("\"*:<>?\\|").find(c) != std::string::npos) return true;
  return false;
}

bool NotAscii(const std::string& name) {
  for (const char c : name)
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

// Every path below root, a directory's with '/', sorted.
std::vector<std::string> Paths(const std::string& root) {
  std::vector<std::string> paths;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    paths.push_back(fs::relative(entry.path(), root).string() + (entry.is_directory() ? "/" : ""));
  std::sort(paths.begin(), paths.end());
  return paths;
}

// A name the target cannot hold is left out, named in the refusals, and
// the entries around it are mirrored: by the stick's rules before
// anything is written, or by its answer when the entry is made.
TEST_F(MirrorTest, NamesTheTargetCannotHoldAreRefusedAndTheRestIsMirrored) {
  const std::string e = "\xc3\xa9";  // é
  const struct {
    const char* name;
    std::function<void(vxtest::ScopedTreeReader&, const std::string& target)> stick;
    std::vector<std::string> source;
    ::Plan plan;
    std::vector<std::string> refusals;
    std::vector<std::string> held;
  } cases[] = {
      {"a name a FAT stick refuses, between two good ones",
       [](vxtest::ScopedTreeReader& r, const std::string& t) {
         r.IgnoreCase(true);
         r.RefuseNames(t, FatRefuses, ENOENT);
       },
       {"a", "what?.txt", "z"},
       {{"a", "Copying Over"}, {"what?.txt", "Skipping"}, {"z", "Copying Over"}},
       {"'what?.txt' is a name the target cannot hold: it is not copied"},
       {"a", "z"}},
      {"each of FAT's rules; a refused folder takes its contents along",
       [](vxtest::ScopedTreeReader& r, const std::string& t) { r.RefuseNames(t, FatRefuses, EINVAL); },
       {"bad<>|/", "bad<>|/inner", "dot.", "ok", "space ", "star*", "tab\t"},
       {{"bad<>|/", "Skipping"}, {"dot.", "Skipping"}, {"ok", "Copying Over"}, {"space ", "Skipping"},
        {"star*", "Skipping"}, {"tab\t", "Skipping"}},
       {"'bad<>|/' is a name the target cannot hold: it is not copied",
        "'dot.' is a name the target cannot hold: it is not copied",
        "'space ' is a name the target cannot hold: it is not copied",
        "'star*' is a name the target cannot hold: it is not copied",
        "'tab\t' is a name the target cannot hold: it is not copied"},
       {"ok"}},
      {"a link on a stick that keeps none",
       [](vxtest::ScopedTreeReader& r, const std::string& t) { r.KeepNoLinks(t, ENOSYS); },
       {"a", "lnk->a", "z"},
       {{"a", "Copying Over"}, {"lnk", "Skipping"}, {"z", "Copying Over"}},
       {"'lnk' is a link and the target keeps none: it is not copied"},
       {"a", "z"}},
      {"accented names refused only when made (FAT through fusefat)",
       [](vxtest::ScopedTreeReader& r, const std::string& t) { r.RefuseNames(t, NotAscii, EPERM); },
       {"a", e + ".txt", e + "/", e + "/x", "z"},
       {{"a", "Copying Over"}, {"z", "Copying Over"}, {e + "/", "Copying Over"}, {e + "/x", "Copying Over"},
        {e + ".txt", "Copying Over"}},
       {"'" + e + "/' is a name the target refuses (Operation not permitted): it is not copied",
        "'" + e + ".txt' is a name the target refuses (Operation not permitted): it is not copied"},
       {"a", "z"}},
      {"a name answered with ENOENT by a stick that is still there",
       [](vxtest::ScopedTreeReader& r, const std::string& t) { r.RefuseNames(t, NotAscii, ENOENT); },
       {"a", e, "z"},
       {{"a", "Copying Over"}, {"z", "Copying Over"}, {e, "Copying Over"}},
       {"'" + e + "' is a name the target refuses (No such file or directory): it is not copied"},
       {"a", "z"}},
      // Like the refused ones, yet a FAT stick holds them all.
      {"names a FAT stick holds",
       [](vxtest::ScopedTreeReader& r, const std::string& t) {
         r.IgnoreCase(true);
         r.RefuseNames(t, FatRefuses, ENOENT);
       },
       {" lead", "a.b c.txt", "caf" + e + ".txt", "x-(1)&[2]'", ".hidden"},
       {{" lead", "Copying Over"}, {".hidden", "Copying Over"}, {"a.b c.txt", "Copying Over"},
        {"caf" + e + ".txt", "Copying Over"}, {"x-(1)&[2]'", "Copying Over"}},
       {},
       {" lead", ".hidden", "a.b c.txt", "caf" + e + ".txt", "x-(1)&[2]'"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Remake(c.source, {});
    vxtest::ScopedTreeReader reader;
    c.stick(reader, target);
    vxDirectoryUpdater updater;
    ASSERT_TRUE(Plan(updater));
    EXPECT_EQ(PlanOf(updater), c.plan);
    EXPECT_EQ(Steps(updater), (std::pair<std::string, std::string>()));
    EXPECT_EQ(RefusalsOf(updater), c.refusals);
    // Each says in its line why it is not copied.
    for (const auto& entry : updater.TargetList()) {
      if (entry->action == vxua_SKIP) {
        EXPECT_TRUE(entry->note.StartsWith("not copied: '")) << entry->name;
      }
    }
    EXPECT_EQ(Paths(target), c.held);
  }
}

// A nearly full stick: the copy sorted before the deletion that makes
// room for it lands all the same.
TEST_F(MirrorTest, DeletionsComeFirstAndMakeRoomForTheCopies) {
  Remake({"a=new", "keep"}, {"big=fills the stick", "keep"});
  vxtest::ScopedTreeReader reader;
  reader.FullWhile(target + "/big");
  vxDirectoryUpdater updater;
  ASSERT_TRUE(Plan(updater));
  EXPECT_EQ(PlanOf(updater), (::Plan{{"big", "Deleting"}, {"a", "Copying Over"}, {"keep", "Skipping"}}));
  EXPECT_EQ(Run(updater), (std::pair<std::string, std::string>()));
  EXPECT_EQ(DescribeTree(target), DescribeTree(source));
  // Where nothing goes, the stick stays full.
  Remake({"a=new", "big=fills the stick"}, {"big=fills the stick"});
  vxDirectoryUpdater full;
  ASSERT_TRUE(Plan(full));
  const auto failure = Run(full);
  EXPECT_EQ(failure.first, "a");
  EXPECT_EQ(failure.second, "Cannot write '" + target + "/a': No space left on device");
}

// Twins where the stick's rules are unknown (no name it holds has an ASCII
// letter to look up in its other case) are both written; a stick
// that lists one name for the two (as one that ignores letter case does)
// fails the run's end check naming them, and so does a name gone. One
// that lists both is done.
TEST_F(MirrorTest, TheEndCheckFindsEveryNameItWroteUnderItsOwnSpelling) {
  // Lists one spelling of each name, and not the `hidden` one.
  struct Listing : vxtest::ScopedTreeReader {
    int ReadNames(const std::string& dir, std::vector<std::string>& names) const override {
      const int err = ScopedTreeReader::ReadNames(dir, names);
      std::sort(names.begin(), names.end());
      std::vector<std::string> shown;
      for (const std::string& name : names)
        if (name != hidden && (!merging || shown.empty() ||
                               FoldCase(wxString::FromUTF8(shown.back())) != FoldCase(wxString::FromUTF8(name))))
          shown.push_back(name);
      names = shown;
      return err;
    }
    bool merging = false;
    std::string hidden;
  };
  const std::string A = "\xc3\x84", a = "\xc3\xa4", n = "\xc3\xb1";  // Ä ä ñ
  const std::string probe = ".vxtmp-XXXXXX";
  const auto isProbe = [probe](const std::string& name) { return name.size() == probe.size(); };
  const struct {
    const char* name;
    bool merging;
    std::string hidden;
    std::string failure;
  } cases[] = {
      {"one name for the two", true, "", "'" + A + "2' and '" + a + "2' are one name on the target: only one of them is there"},
      {"a name gone", false, n, "'" + n + "' is no longer on the target"},
      {"both listed", false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Remake({A + "2=K", a + "2=k", n + "=n"}, {a + "2=k"});
    Listing reader;
    reader.RefuseNames(target, isProbe, ENOSPC);
    vxDirectoryUpdater updater;
    ASSERT_TRUE(Plan(updater));
    EXPECT_FALSE(updater.Volumes()[0].caseknown);
    EXPECT_EQ(PlanOf(updater), (::Plan{{A + "2", "Copying Over"}, {a + "2", "Skipping"}, {n, "Copying Over"}}));
    reader.merging = c.merging;
    reader.hidden = c.hidden;
    EXPECT_EQ(Steps(updater), (std::pair<std::string, std::string>("", c.failure)));
    EXPECT_TRUE(updater.Refusals().empty());
  }
}

// A stick too full for a probe file keeps rules nobody knows until its
// deletions make room: then it is probed again, and its copies are made
// by what the probes find.
TEST_F(MirrorTest, AStickTooFullForTheProbesIsProbedAgainOnceThereIsRoom) {
  Remake({"a=new"}, {"big=0123456789"});
  vxtest::ScopedTreeReader reader;
  reader.LimitRoom(target, 10, ENOSPC, true);
  reader.KeepTimesIn(target, 2000);
  vxDirectoryUpdater updater;
  ASSERT_TRUE(Plan(updater));
  EXPECT_FALSE(updater.Volumes()[0].known);
  EXPECT_EQ(updater.Volumes()[0].unprobed, ENOSPC);
  EXPECT_EQ(PlanOf(updater), (::Plan{{"big", "Deleting"}, {"a", "Copying Over"}}));
  EXPECT_EQ(Run(updater), (std::pair<std::string, std::string>()));
  EXPECT_TRUE(updater.Volumes()[0].known);
  EXPECT_EQ(updater.Volumes()[0].unprobed, 0);
  EXPECT_EQ(updater.Volumes()[0].timestep, 2000);
}

// A shrinking file frees its room before the copies and the growing
// files sorted before it: on a stick of 40 bytes holding a file of 30
// that shrinks to 1, a new file of 20 fits.
TEST_F(MirrorTest, FilesThatShrinkMakeRoomBeforeTheCopies) {
  const std::string twenty(20, 'n');
  Remake({"a-new=" + twenty, "m-grows=longer", "z-big=1"}, {"gone", "m-grows=m", "z-big=" + std::string(30, 'z')});
  vxtest::ScopedTreeReader reader;
  reader.LimitRoom(target, 40, ENOSPC, false);
  vxDirectoryUpdater updater;
  ASSERT_TRUE(Plan(updater));
  EXPECT_EQ(PlanOf(updater), (::Plan{{"gone", "Deleting"},
                                      {"z-big", "Updating"},
                                      {"a-new", "Copying Over"},
                                      {"m-grows", "Updating"}}));
  EXPECT_EQ(Run(updater), (std::pair<std::string, std::string>()));
  EXPECT_EQ(DescribeTree(target), DescribeTree(source));
}

bool AnyName(const std::string&) { return true; }

// A target that cannot take a probe file (read-only by its mount's flags
// or by the probe's own answer, full, not ours), whose kernel names no file
// system and whose names and times tell nothing of its rules (no name with
// an ASCII letter, only even seconds between 1980 and 2107): what it holds
// counts as equal where it would be on any stick it could be (FAT's 2
// seconds and range, names paired by their own spelling, then by folded
// case), and the entries so compared are counted with why. A run with
// nothing to write is done; one with something to write fails at the first
// entry that differs, with the cause.
TEST_F(MirrorTest, ATargetWhoseRulesAreUnknownHoldsWhatItWouldHoldAsAnyStick) {
  const std::string d = "\xce\xb4/";  // δ/
  const std::string E = "\xc3\x89", e = "\xc3\xa9", U = "\xc3\x9c", u = "\xc3\xbc";  // É é Ü ü
  // Twins a FAT stick cannot hold, times outside FAT's range.
  const std::vector<std::string> from = {d,           d + E + "=s@1000000001", d + U + "=C",
                                         d + u + "=c", d + "1975=e@157766400",   d + "2140=l@4418409600",
                                         d + "0=f"};
  // The same as a FAT stick shows it.
  const std::vector<std::string> onto = {d,           d + e + "=s@1000000000", d + U + "=C",
                                         d + u + "=c", d + "1975=e@315532800",   d + "2140=l@4354819198",
                                         d + "0=f"};
  const std::string loosely = "3 entries compared loosely: ";
  const std::string unread = " and what it holds does not show its rules";
  const struct {
    const char* name;
    std::function<void(vxtest::ScopedTreeReader&, const std::string& target)> stick;
    unsigned volume;  // the one that takes no probe
    bool readonly;
    int unprobed;
    std::string why;      // of the loose comparisons
    std::string failure;  // of a run with a change
  } cases[] = {
      {"mounted read-only", [](vxtest::ScopedTreeReader& r, const std::string& t) { r.ReadOnly(t, true); }, 0, true,
       0, "the target is read-only", "Cannot change '" + target + "/" + d + "0': the target is read-only"},
      {"read-only by the probe's answer",
       [](vxtest::ScopedTreeReader& r, const std::string& t) { r.ReadOnly(t, false); }, 0, true, 0,
       "the target is read-only", "Cannot change '" + target + "/" + d + "0': the target is read-only"},
      {"a read-only stick mounted inside the target",
       [d](vxtest::ScopedTreeReader& r, const std::string& t) {
         r.OnDevice(t + "/" + vxBarePath(d), 4711);
         r.ReadOnly(t + "/" + vxBarePath(d), true);
       },
       1, true, 0, "the target is read-only", "Cannot change '" + target + "/" + d + "0': the target is read-only"},
      {"full", [](vxtest::ScopedTreeReader& r, const std::string& t) { r.RefuseNames(t, AnyName, ENOSPC); }, 0, false,
       ENOSPC, "the target could not take a test file (No space left on device)",
       "Cannot write into the directory of '" + target + "/" + d + "0': No space left on device"},
      {"not ours to write", [](vxtest::ScopedTreeReader& r, const std::string& t) { r.RefuseNames(t, AnyName, EACCES); },
       0, false, EACCES, "the target could not take a test file (Permission denied)",
       "Cannot write into the directory of '" + target + "/" + d + "0': Permission denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Remake(from, onto);
    vxtest::ScopedTreeReader reader;
    c.stick(reader, target);
    vxDirectoryUpdater same;
    ASSERT_TRUE(Plan(same));
    ASSERT_EQ(same.Volumes().size(), c.volume + 1);
    const vxTargetVolume& volume = same.Volumes()[c.volume];
    EXPECT_FALSE(volume.known);
    EXPECT_FALSE(volume.caseknown || volume.stepknown || volume.rangeknown);
    EXPECT_EQ(volume.readonly, c.readonly);
    EXPECT_EQ(volume.unprobed, c.unprobed);
    for (const auto& row : PlanOf(same)) EXPECT_EQ(row.second, "Skipping") << row.first;
    EXPECT_EQ(same.Loose().Line().utf8_string(), loosely + c.why + unread);
    EXPECT_EQ(same.Loose().Detail(), "1 by folded letter case, 3 by times as FAT or exFAT would keep them");
    const auto kept = DescribeTree(target);
    EXPECT_EQ(Steps(same), (std::pair<std::string, std::string>()));
    EXPECT_TRUE(same.Refusals().empty());
    EXPECT_EQ(DescribeTree(target), kept);
    // Changes: a time 2 seconds off differs on any stick; the first entry
    // to write fails with the cause.
    MakeTree(source, {d + "0=changed", d + "9", d + E + "=s@1000000002"});
    vxDirectoryUpdater changed;
    ASSERT_TRUE(Plan(changed));
    EXPECT_EQ(PlanOf(changed), (::Plan{{d, "Skipping"},
                                       {d + "0", "Updating"},
                                       {d + "1975", "Skipping"},
                                       {d + "2140", "Skipping"},
                                       {d + "9", "Copying Over"},
                                       {d + e, "Updating"},
                                       {d + U, "Skipping"},
                                       {d + u, "Skipping"}}));
    EXPECT_EQ(changed.Loose().Entries(), 3u);
    const vxtest::MirrorOutcome outcome(source, target);
    EXPECT_EQ(Steps(changed), (std::pair<std::string, std::string>(d + "0", c.failure)));
    EXPECT_TRUE(outcome.Check(false));
    EXPECT_TRUE(changed.Refusals().empty());
    EXPECT_EQ(DescribeTree(target), kept);
  }
}

// What a target that takes no probe file holds tells what it can of its
// rules, read without writing: a name looked up in its other case (not
// found: case kept apart; found as the same entry: folded), a time of odd
// seconds or with a fraction (no 2-second steps), a time before 1980 (no
// FAT range); a folder on another device tells for itself. The plan
// follows what was learned, and only what stays unknown is compared
// loosely and counted.
TEST_F(MirrorTest, ATargetThatTakesNoProbeIsReadForItsRules) {
  // The modification time of `path` with a fraction of a second.
  const auto fraction = [](const std::string& path, long long seconds, long nanos) {
    struct timespec times[2] = {{static_cast<time_t>(seconds), nanos}, {static_cast<time_t>(seconds), nanos}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
  };
  // The rules learned of each volume.
  const auto rules = [](const vxDirectoryUpdater& updater) {
    std::vector<std::string> found;
    for (const vxTargetVolume& v : updater.Volumes())
      found.push_back((!v.caseknown ? "case ?" : v.ignorescase ? "folds" : "minds") +
                      (v.stepknown ? " step " + std::to_string(v.timestep) : std::string(" step ?")) +
                      (v.rangeknown ? "" : " range ?"));
    return found;
  };
  const auto readonly = [](vxtest::ScopedTreeReader& r, const std::string& t) { r.ReadOnly(t, true); };
  const auto full = [](vxtest::ScopedTreeReader& r, const std::string& t) { r.RefuseNames(t, AnyName, ENOSPC); };
  const std::string e = "\xc3\xa9", E = "\xc3\x89";  // é É
  const struct {
    const char* name;
    std::function<void(vxtest::ScopedTreeReader&, const std::string& target)> stick;
    bool folding;  // how the stick's lookups answer
    std::vector<std::string> from;
    std::vector<std::string> onto;
    ::Plan plan;
    std::vector<std::string> rules;
    std::string loose;  // how many entries were compared loosely, and how
  } cases[] = {
      {"read-only, case kept apart", readonly, false, {"Plain.txt=p"}, {"plain.txt=p"},
       {{"plain.txt", "Deleting"}, {"Plain.txt", "Copying Over"}}, {"minds step ? range ?"}, ""},
      {"read-only, case folded", readonly, true, {"Plain.txt=p"}, {"plain.txt=p"}, {{"plain.txt", "Skipping"}},
       {"folds step ? range ?"}, ""},
      {"full, case kept apart", full, false, {"Plain.txt=p"}, {"plain.txt=p"},
       {{"plain.txt", "Deleting"}, {"Plain.txt", "Copying Over"}}, {"minds step ? range ?"}, ""},
      {"full, twins where case is folded", full, true, {"Plain.txt=P", "plain.txt=p"}, {"plain.txt=p"},
       {{"Plain.txt", "Skipping"}, {"plain.txt", "Skipping"}, {"plain.txt", "Skipping"}}, {"folds step ? range ?"},
       ""},
      {"a name without a letter tells nothing, the next one does", readonly, false, {"1=1", "Plain.txt=p"},
       {"1=1", "plain.txt=p"}, {{"plain.txt", "Deleting"}, {"1", "Skipping"}, {"Plain.txt", "Copying Over"}},
       {"minds step ? range ?"}, ""},
      {"no name with a letter", readonly, false, {E + "=p", "1=1"}, {e + "=p", "1=1"},
       {{"1", "Skipping"}, {e, "Skipping"}}, {"case ? step ? range ?"},
       "1 entry compared loosely: the target is read-only and what it holds does not show its rules | 1 by folded "
       "letter case"},
      {"even seconds only", readonly, false, {"f=f@1000000001", "g=g"}, {"f=f@1000000000", "g=g"},
       {{"f", "Skipping"}, {"g", "Skipping"}}, {"minds step ? range ?"},
       "1 entry compared loosely: the target is read-only and what it holds does not show its rules | 1 by times as "
       "FAT or exFAT would keep them"},
      {"odd seconds", readonly, false, {"f=f@1000000001", "g=g@1000000001"}, {"f=f@1000000000", "g=g@1000000001"},
       {{"f", "Updating"}, {"g", "Skipping"}}, {"minds step 1000 range ?"}, ""},
      {"a fraction", full, false, {"f=f@1000000000", "g=g@1000000000"}, {"f=f@1000000000", "g=g@1000000000"},
       {{"f", "Updating"}, {"g", "Skipping"}}, {"minds step 10 range ?"}, ""},
      {"a time before 1980", readonly, false, {"early=e@157766400", "late=l@4418409600"},
       {"early=e@157766400", "late=l@4354819198"}, {{"early", "Skipping"}, {"late", "Updating"}},
       {"minds step ?"}, ""},
      {"a stick inside the target", readonly, false, {"Plain.txt=p", "stick/", "stick/Inner.txt=i"},
       {"plain.txt=p", "stick/", "stick/inner.txt=i"},
       {{"plain.txt", "Deleting"}, {"Plain.txt", "Copying Over"}, {"stick/", "Skipping"},
        {"stick/inner.txt", "Skipping"}},
       {"minds step ? range ?", "folds step ? range ?"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Remake(c.from, c.onto);
    if (std::string(c.name) == "a fraction") {
      // Kept in hundredths: the source's file 15 ms off differs.
      fraction(source + "/f", 1000000000, 385000000);
      fraction(target + "/f", 1000000000, 370000000);
      fraction(target + "/g", 1000000000, 370000000);
      fraction(source + "/g", 1000000000, 370000000);
    }
    vxtest::ScopedTreeReader reader;
    c.stick(reader, target);
    if (std::string(c.name) == "a stick inside the target") {
      reader.OnDevice(target + "/stick", 4711);
      reader.IgnoreCaseBelow(target + "/stick");
    } else {
      reader.IgnoreCase(c.folding);
    }
    vxDirectoryUpdater updater;
    ASSERT_TRUE(Plan(updater));
    EXPECT_EQ(PlanOf(updater), c.plan);
    EXPECT_EQ(rules(updater), c.rules);
    const vxLooseTally& loose = updater.Loose();
    EXPECT_EQ(loose.Entries() == 0 ? "" : (loose.Line() + " | " + loose.Detail()).utf8_string(), c.loose);
  }
}

// Times as far apart as times can be compare without overflow, on a
// device whose rules are known and on one whose rules are not.
TEST(TargetTimes, TimesFarApartCompareWithoutOverflow) {
  const long long lo = std::numeric_limits<long long>::min();
  const long long hi = std::numeric_limits<long long>::max();
  vxTargetVolume known;
  vxTargetVolume unknown;
  unknown.known = unknown.caseknown = unknown.stepknown = unknown.rangeknown = false;
  const long long fatlatest = 4354819198000LL;  // 2107 as FAT keeps it, in UTC
  const struct {
    long long wanted;
    long long kept;
    bool same;       // on the known device
    bool loosely;    // on the unknown one
  } cases[] = {
      {lo, hi, false, false}, {hi, lo, false, false}, {lo, lo, true, true}, {hi, hi, true, true},
      {hi, hi - 1, false, true}, {lo, lo + 1999, false, true}, {lo + 2000, lo, false, false},
      {hi, fatlatest, false, true}, {0, hi, false, false}, {lo, 0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.wanted) + " kept as " + std::to_string(c.kept));
    EXPECT_EQ(known.SameTime(c.wanted, c.kept), c.same);
    EXPECT_EQ(known.KnownSameTime(c.wanted, c.kept), c.same);
    EXPECT_EQ(unknown.SameTime(c.wanted, c.kept), c.loosely);
    EXPECT_EQ(unknown.KnownSameTime(c.wanted, c.kept), c.wanted == c.kept);
  }
}

// Where the kernel names the file system its rules come from the name,
// also where nothing can be written to find them; probes decide only
// where it names none (FUSE), and for ext2 to ext4 the times alone.
TEST_F(MirrorTest, TheKernelsNameForTheFileSystemGivesItsRules) {
  const long long none_before = std::numeric_limits<long long>::min();
  const long long none_after = std::numeric_limits<long long>::max();
  const struct {
    const char* name;
    unsigned long type;
    bool ignorescase;
    bool fatnames;
    bool keepslinks;
    long step;
    long long earliest;
    long long latest;
  } cases[] = {
      {"FAT", 0x4d44, true, true, false, 2000, 315532800000LL, 4354819198000LL},
      {"exFAT", 0x2011BAB0, true, true, false, 10, 315532800000LL, 4354819199000LL},
      {"NTFS", 0x5346544e, false, false, true, 1, none_before, none_after},
      // The probes find the times: here, the reader's whole seconds.
      {"ext4", 0xEF53, false, false, true, 1000, none_before, none_after},
  };
  for (const auto& c : cases) {
    for (const bool readonly : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (readonly ? ", read-only" : ""));
      // Spellings and times the stick kept of the source's.
      Remake({"Story.html=s", "d/", "d/f=f@1000000001"}, {"story.html=s", "d/", "d/f=f@1000000000"});
      vxtest::ScopedTreeReader reader;
      reader.OnFileSystem(target, c.type);
      // What probes would find otherwise.
      reader.IgnoreCase(!c.ignorescase);
      reader.KeepTimesIn(target, 1000);
      if (readonly) reader.ReadOnly(target, true);
      vxDirectoryUpdater updater;
      ASSERT_TRUE(Plan(updater));
      const vxTargetVolume& volume = updater.Volumes()[0];
      EXPECT_EQ(volume.ignorescase, c.ignorescase);
      EXPECT_EQ(volume.fatnames, c.fatnames);
      EXPECT_EQ(volume.keepslinks, c.keepslinks);
      // Read-only ext4 keeps times to the millisecond as far as is known.
      EXPECT_EQ(volume.timestep, readonly && c.type == 0xEF53 ? 1 : c.step);
      EXPECT_EQ(volume.earliest, c.earliest);
      EXPECT_EQ(volume.latest, c.latest);
      EXPECT_FALSE(volume.restamps);
      EXPECT_EQ(volume.readonly, readonly);
      // On a FAT stick the spelling and the 2-second step pair the files.
      if (c.type == 0x4d44) {
        EXPECT_EQ(PlanOf(updater), (::Plan{{"d/", "Skipping"}, {"d/f", "Skipping"}, {"story.html", "Skipping"}}));
      }
    }
  }
}

// EPERM and EACCES answer a name the stick refuses as they answer a
// folder that takes no new name at all: a refused name only where the
// folder takes an ordinary one as long, else the cause is the folder or
// the stick. An entry already there that cannot be replaced (immutable)
// is named with the stick's answer.
TEST_F(MirrorTest, ANameIsRefusedOnlyWhereTheFolderTakesAnOrdinaryOne) {
  const std::string e = "\xc3\xa9";  // é
  const struct {
    const char* name;
    std::function<void(vxtest::ScopedTreeReader&, const std::string& target)> stick;
    std::vector<std::string> source;
    std::pair<std::string, std::string> failure;
    std::vector<std::string> refusals;
  } cases[] = {
      {"a full FAT stick through fusefat, new names refused",
       [](vxtest::ScopedTreeReader& r, const std::string& t) { r.LimitRoom(t, 6, EPERM, true); },
       {"filler=filler", "a=a"},
       {"a", "Cannot write into the directory of '" + target + "/a': Operation not permitted (no room is left on the "
             "target)"},
       {}},
      {"a full FAT stick through fusefat, writes refused",
       [](vxtest::ScopedTreeReader& r, const std::string& t) { r.LimitRoom(t, 6, EPERM, false); },
       {"filler=filler", "a=a"},
       {"a", "Cannot write '" + target + "/a': Operation not permitted (no room is left on the target)"},
       {}},
      // fusefat tells 0 bytes free whatever it holds: room is not named,
      // also where it is the cause.
      {"a full stick that tells no figures",
       [](vxtest::ScopedTreeReader& r, const std::string& t) {
         r.LimitRoom(t, 6, EPERM, true);
         r.NoFigures(t);
       },
       {"filler=filler", "a=a"},
       {"a", "Cannot write into the directory of '" + target + "/a': Operation not permitted"},
       {}},
      {"a folder not ours to write",
       [](vxtest::ScopedTreeReader& r, const std::string& t) { r.RefuseNames(t + "/shut", AnyName, EACCES); },
       {"filler=filler", "shut/", "shut/a=a"},
       {"shut/a", "Cannot write into the directory of '" + target + "/shut/a': Permission denied"},
       {}},
      {"an immutable file in the copy's place",
       [](vxtest::ScopedTreeReader& r, const std::string& t) {
         r.RefuseNames(t, [](const std::string& name) { return name == "filler"; }, EPERM);
       },
       {"filler=changed"},
       {"filler", "Cannot replace '" + target + "/filler': Operation not permitted"},
       {}},
      {"a new name refused only as the copy takes it",
       [&e](vxtest::ScopedTreeReader& r, const std::string& t) {
         r.RefuseNames(t, [&e](const std::string& name) { return name == e; }, EPERM);
       },
       {"filler=filler", e + "=e", "z=z"},
       {},
       {"'" + e + "' is a name the target refuses (Operation not permitted): it is not copied"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Remake(c.source, {"filler=filler"});
    vxtest::ScopedTreeReader reader;
    c.stick(reader, target);
    vxDirectoryUpdater updater;
    ASSERT_TRUE(Plan(updater));
    const vxtest::MirrorOutcome outcome(source, target);
    EXPECT_EQ(Steps(updater), c.failure);
    EXPECT_TRUE(outcome.Check(false));
    EXPECT_EQ(RefusalsOf(updater), c.refusals);
  }
}

// A name the stick refuses when it is made is refused before its data is
// read or written, in a file or a folder; the entries around it are
// mirrored.
TEST_F(MirrorTest, ANameRefusedAtItsMakingCostsNoCopy) {
  // The files read and written, in turn.
  struct Counting : vxtest::ScopedTreeReader {
    ssize_t ReadSome(int fd, const std::string& path, char* buffer, size_t size) const override {
      Note(read, path);
      return ScopedTreeReader::ReadSome(fd, path, buffer, size);
    }
    int Write(int fd, const std::string& path, const char* data, size_t size) const override {
      Note(written, path);
      return ScopedTreeReader::Write(fd, path, data, size);
    }
    static void Note(std::vector<std::string>& paths, const std::string& path) {
      if (paths.empty() || paths.back() != path) paths.push_back(path);
    }
    mutable std::vector<std::string> read;
    mutable std::vector<std::string> written;
  };
  const std::string video = "vid\xc3\xa9o.bin";
  const std::string folder = "\xc3\xa9t\xc3\xa9/";
  // Longer than a temporary name keeps of it, refused by its first letter.
  const std::string longname = "\xc3\xa9" + std::string(248, 'l');
  Remake({"a=a", video + "=" + std::string(200000, 'v'), longname + "=" + std::string(200000, 'l'), folder,
          folder + "x=x", "z=z"},
         {});
  Counting reader;
  reader.RefuseNames(target, NotAscii, EPERM);
  vxDirectoryUpdater updater;
  ASSERT_TRUE(Plan(updater));
  EXPECT_EQ(Steps(updater), (std::pair<std::string, std::string>()));
  EXPECT_EQ(RefusalsOf(updater),
            (std::vector<std::string>{
                "'" + video + "' is a name the target refuses (Operation not permitted): it is not copied",
                "'" + longname + "' is a name the target refuses (Operation not permitted): it is not copied",
                "'" + folder + "' is a name the target refuses (Operation not permitted): it is not copied"}));
  EXPECT_EQ(reader.read, (std::vector<std::string>{source + "/a", source + "/z"}));
  EXPECT_EQ(reader.written, (std::vector<std::string>{target + "/a", target + "/z"}));
  EXPECT_EQ(Paths(target), (std::vector<std::string>{"a", "z"}));
}

// A test entry (the ordinary name a refused one is weighed against) that
// cannot be removed stays on the stick: it is logged.
TEST_F(MirrorTest, ATestEntryThatCannotBeRemovedIsLogged) {
  struct Sticking : vxtest::ScopedTreeReader {
    int RemoveFile(const std::string& path) const override {
      if (path.find("-xxxxx") != std::string::npos) return EBUSY;
      return ScopedTreeReader::RemoveFile(path);
    }
  };
  const std::string video = "vid\xc3\xa9o.bin";
  Remake({video + "=v"}, {});
  Sticking reader;
  reader.RefuseNames(target, NotAscii, EPERM);
  vxDirectoryUpdater updater;
  ASSERT_TRUE(Plan(updater));
  EXPECT_EQ(Steps(updater), (std::pair<std::string, std::string>()));
  EXPECT_EQ(RefusalsOf(updater).size(), 1u);
  EXPECT_TRUE(vxtest::LogContains("Cannot remove '" + target + "/.vxtmp-"));
  EXPECT_TRUE(vxtest::LogContains("-xxxxxxxxx', made by the mirror: Device or resource busy"));
}

// A test entry the stick will not let go stays there after the run too:
// the run's last look names it.
TEST_F(MirrorTest, AnEntryTheStickWillNotLetGoIsNamedAtTheEnd) {
  Remake({"a=a"}, {});
  vxtest::ScopedTreeReader reader;
  reader.KeepOnRemoval([](const std::string& name) { return wxString(name).EndsWith("-link"); }, EBUSY);
  vxDirectoryUpdater updater;
  ASSERT_TRUE(Plan(updater));
  EXPECT_EQ(Steps(updater), (std::pair<std::string, std::string>()));
  EXPECT_FALSE(updater.RemoveWhatItMade());
  ASSERT_EQ(updater.LeftBehind().size(), 1u);
  const wxString left = updater.LeftBehind()[0];
  EXPECT_TRUE(left.StartsWith("Cannot remove '" + wxString::FromUTF8(target) + "/.vxtmp-")) << left;
  EXPECT_TRUE(left.EndsWith("-link', made by the mirror: Device or resource busy")) << left;
  EXPECT_EQ(Paths(target).size(), 2u);
  // Let go at last, it is gone at the next look.
  reader.KeepOnRemoval({}, 0);
  EXPECT_TRUE(updater.RemoveWhatItMade());
  EXPECT_TRUE(updater.LeftBehind().empty());
  EXPECT_EQ(Paths(target), std::vector<std::string>{"a"});
}

// An entry a stick will not let go with EPERM (fusefat, full or write-
// protected) is named with the state the stick's figures show, as every
// other answer of the target is; without figures nothing is guessed.
TEST_F(MirrorTest, AnEntryLeftBehindIsNamedWithTheTargetsState) {
  const struct {
    const char* name;
    std::function<void(vxtest::ScopedTreeReader&, const std::string& target)> stick;
    const char* ending;
  } cases[] = {
      {"room left", [](vxtest::ScopedTreeReader&, const std::string&) {}, "Operation not permitted"},
      {"no room left", [](vxtest::ScopedTreeReader& r, const std::string& t) { r.LimitRoom(t, 0, EPERM, false); },
       "Operation not permitted (no room is left on the target)"},
      {"a full stick that tells no figures",
       [](vxtest::ScopedTreeReader& r, const std::string& t) {
         r.LimitRoom(t, 0, EPERM, false);
         r.NoFigures(t);
       },
       "Operation not permitted"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Remake({"a=a"}, {});
    vxtest::ScopedTreeReader reader;
    reader.KeepOnRemoval([](const std::string& name) { return wxString(name).EndsWith("-link"); }, EPERM);
    vxDirectoryUpdater updater;
    ASSERT_TRUE(Plan(updater));
    c.stick(reader, target);
    EXPECT_FALSE(updater.RemoveWhatItMade());
    ASSERT_EQ(updater.LeftBehind().size(), 1u);
    const wxString left = updater.LeftBehind()[0];
    EXPECT_TRUE(left.EndsWith(wxString("-link', made by the mirror: ") + c.ending)) << left;
  }
}

// A nearly full stick through fuse2fs hears of a close only after it, and
// hiding a file removed before then fails for want of room; renaming a
// probe file fails so too. The probe files, and the file a link's copy
// is made in place of, are never opened; a copy's temporary that its first
// removal could not take is removed at the end: whether the run is done
// or fails, nothing it made stays.
TEST_F(MirrorTest, ANearlyFullFuseStickKeepsNothingTheRunMade) {
  struct NearlyFull : vxtest::ScopedTreeReader {
    int Rename(const std::string& from, const std::string& to) const override {
      if (vxOwnName(to).compare(0, 7, ".vxtmp-") == 0) return ENOSPC;
      return ScopedTreeReader::Rename(from, to);
    }
  };
  const struct {
    const char* name;
    std::vector<std::string> from;
    off_t room;  // 0: no limit
    std::pair<std::string, std::string> failure;
    bool removedlate;  // a removal failed before the end's took it
  } cases[] = {
      {"done", {"a=a", "d/", "d/b=b", "l->a"}, 0, {}, false},
      {"a copy with no room", {"big=0123456789"}, 5,
       {"big", "Cannot write '" + target + "/big': No space left on device"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t logged = vxtest::LoggedLines().size();
    Remake(c.from, {"old=o"});
    NearlyFull reader;
    reader.HearClosesLate(target, ENOSPC);
    if (c.room) reader.LimitRoom(target, c.room, ENOSPC, false);
    vxDirectoryUpdater updater;
    ASSERT_TRUE(Plan(updater));
    EXPECT_EQ(Run(updater), c.failure);
    EXPECT_TRUE(updater.LeftBehind().empty());
    const auto lines = vxtest::LoggedLines();
    EXPECT_EQ(std::any_of(lines.begin() + static_cast<std::ptrdiff_t>(logged), lines.end(),
                          [this](const vxtest::LoggedLine& line) {
                            return line.text.find("Cannot remove '" + target + "/.vxtmp-") != std::string::npos;
                          }),
              c.removedlate);
  }
}

// A file system that fails halfway (fusefat when full) leaves behind the
// entry it answered it could not make: the probe file, a copy's file, the
// directory that is to take a file's place. Each is removed through the
// tree reader, as every removal of the mirror's is.
TEST_F(MirrorTest, WhatAFailedMakingLeftIsRemovedThroughTheReader) {
  struct HalfMaking : vxtest::ScopedTreeReader {
    int MakeFile(const std::string& path, int& fd) const override {
      const int err = ScopedTreeReader::MakeFile(path, fd);
      if (err != 0 || !Temporary(path)) return err;
      ::close(fd);
      fd = -1;
      return ENOSPC;
    }
    int MakeEmptyFile(const std::string& path) const override {
      const int err = ScopedTreeReader::MakeEmptyFile(path);
      return err == 0 && Temporary(path) ? ENOSPC : err;
    }
    int MakeDir(const std::string& path) const override {
      const int err = ScopedTreeReader::MakeDir(path);
      return err == 0 && Temporary(path) ? ENOSPC : err;
    }
    int RemoveFile(const std::string& path) const override {
      removed.push_back(vxOwnName(path));
      return ScopedTreeReader::RemoveFile(path);
    }
    int RemoveDir(const std::string& path) const override {
      removed.push_back(vxOwnName(path) + "/");
      return ScopedTreeReader::RemoveDir(path);
    }
    static bool Temporary(const std::string& path) { return vxOwnName(path).compare(0, 7, ".vxtmp-") == 0; }
    mutable std::vector<std::string> removed;
  };
  const struct {
    const char* name;
    std::vector<std::string> from;
    std::vector<std::string> onto;
    std::pair<std::string, std::string> failure;
    std::vector<std::string> removed;  // each name's end after the temporary name's letters
  } cases[] = {
      {"a file", {"a=a"}, {}, {"a", "Cannot write into the directory of '" + target + "/a': No space left on device"},
       {"", "-a"}},
      {"a directory in a file's place", {"d/"}, {"d=x"},
       {"d/", "Cannot make the directory '" + target + "/d': No space left on device"}, {"", "/"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Remake(c.from, c.onto);
    const auto before = DescribeTree(target);
    HalfMaking reader;
    vxDirectoryUpdater updater;
    ASSERT_TRUE(Plan(updater));
    EXPECT_EQ(updater.Volumes()[0].unprobed, ENOSPC);
    EXPECT_EQ(Steps(updater), c.failure);
    EXPECT_EQ(DescribeTree(target), before);
    std::vector<std::string> ends;
    for (const std::string& name : reader.removed) {
      EXPECT_EQ(name.compare(0, 7, ".vxtmp-"), 0) << name;
      ends.push_back(name.substr(std::min<size_t>(name.size(), 13)));
    }
    EXPECT_EQ(ends, c.removed);
  }
}

// Where names stop short of 255 bytes (143 in an encrypted home), a name
// the target holds is copied, though its temporary name with the copy's
// own is too long; one it does not hold costs no copy.
TEST_F(MirrorTest, ANameTheTargetHoldsIsNotLostToItsTemporaryName) {
  struct Counting : vxtest::ScopedTreeReader {
    int Write(int fd, const std::string& path, const char* data, size_t size) const override {
      written.push_back(path.substr(path.rfind('/') + 1).size());
      return ScopedTreeReader::Write(fd, path, data, size);
    }
    mutable std::vector<size_t> written;  // the length of the name of each copy written into
  };
  const std::string held = std::string(130, 'h') + ".md";
  const std::string dir = std::string(133, 'd');
  const std::string toolong = std::string(150, 't');
  ASSERT_EQ(held.size(), 133u);
  Remake({held + "=held", dir + "/", dir + "/" + held + "=inside", toolong + "=long"}, {});
  Counting reader;
  reader.RefuseNames(target, [](const std::string& name) { return name.size() > 143; }, ENAMETOOLONG);
  vxDirectoryUpdater updater;
  ASSERT_TRUE(Plan(updater));
  EXPECT_EQ(Steps(updater), (std::pair<std::string, std::string>()));
  EXPECT_EQ(RefusalsOf(updater),
            (std::vector<std::string>{"'" + toolong +
                                      "' is a name the target refuses (File name too long): it is not copied"}));
  EXPECT_EQ(Paths(target), (std::vector<std::string>{dir + "/", dir + "/" + held, held}));
  EXPECT_EQ(DescribeTree(target + "/" + dir), DescribeTree(source + "/" + dir));
  // Each copy written once; nothing of the name the target does not hold.
  EXPECT_EQ(reader.written, (std::vector<size_t>{133, 133}));
  vxDirectoryUpdater again;
  ASSERT_TRUE(Plan(again));
  for (const auto& row : PlanOf(again))
    EXPECT_EQ(row.second, row.first == toolong ? "Copying Over" : "Skipping") << row.first;
}

// A name as long as a name may be is tried under a temporary name cut to
// fit, and copied.
TEST_F(MirrorTest, ALongestNameIsCopied) {
  const std::string longest = std::string(200, 'n') + "\xc3\xa9" + std::string(53, 'x');
  ASSERT_EQ(longest.size(), 255u);
  Remake({longest + "=long"}, {});
  vxDirectoryUpdater updater;
  ASSERT_TRUE(Plan(updater));
  EXPECT_EQ(Run(updater), (std::pair<std::string, std::string>()));
  EXPECT_EQ(DescribeTree(target), DescribeTree(source));
}

// FAT or exFAT through FUSE shows the time a file was given until it is
// mounted again: the range probe finds no bound, yet the stick keeps only
// 1980 to 2107 (local time). Copies get the time the stick keeps, and
// compare by it before and after a remount.
TEST_F(MirrorTest, AFatStickWithoutAFoundRangeKeeps1980To2107) {
  const long long none_before = std::numeric_limits<long long>::min();
  const long long none_after = std::numeric_limits<long long>::max();
  const struct {
    const char* name;
    bool ignorescase;
    long step;
    const char* tz;
    long long earliest;
    long long latest;
  } cases[] = {
      {"FAT", true, 2000, "UTC", 315532800000LL, 4354819198000LL},
      {"exFAT in whole seconds", true, 1000, "UTC", 315532800000LL, 4354819199000LL},
      {"FAT an hour east of UTC", true, 2000, "CET-1", 315529200000LL, 4354815598000LL},
      {"a target that minds case", false, 2000, "UTC", none_before, none_after},
      {"a target keeping hundredths", true, 10, "UTC", none_before, none_after},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ::setenv("TZ", c.tz, 1);
    Remake({}, {});
    vxtest::ScopedTreeReader reader;
    reader.IgnoreCase(c.ignorescase);
    reader.KeepTimesIn(target, c.step);
    vxDirectoryUpdater updater;
    const bool planned = Plan(updater);
    ::setenv("TZ", "UTC", 1);
    ASSERT_TRUE(planned);
    EXPECT_EQ(updater.Volumes()[0].earliest, c.earliest);
    EXPECT_EQ(updater.Volumes()[0].latest, c.latest);
  }
  Remake({"early@100000000", "late@5000000000", "fine@1000000000"}, {});
  vxtest::ScopedTreeReader reader;
  reader.IgnoreCase(true);
  reader.KeepTimesIn(target, 2000);
  vxDirectoryUpdater first;
  ASSERT_TRUE(Plan(first));
  EXPECT_EQ(Steps(first), (std::pair<std::string, std::string>()));
  EXPECT_EQ(DescribeTree(target), (std::vector<std::string>{"early =early @315532800.0", "fine =fine @1000000000.0",
                                                            "late =late @4354819198.0"}));
  vxDirectoryUpdater second;
  ASSERT_TRUE(Plan(second));
  for (const auto& row : PlanOf(second)) EXPECT_EQ(row.second, "Skipping") << row.first;
}

// A stick pulled out while a step works on it: whatever the step was
// doing then, the run says the target is gone, and an ENOENT from it is
// no refused name.
TEST_F(MirrorTest, AStickPulledMidStepEndsAsGone) {
  struct Pulling : vxtest::ScopedTreeReader {
    int Write(int fd, const std::string& path, const char* data, size_t size) const override {
      if (armed && atwrite) Pull();
      return ScopedTreeReader::Write(fd, path, data, size);
    }
    int Rename(const std::string& from, const std::string& to) const override {
      if (!armed || atwrite) return ScopedTreeReader::Rename(from, to);
      Pull();
      return ENOENT;
    }
    void Pull() const {
      if (!pulled) fs::rename(top, top + "-gone");
      pulled = true;
    }
    std::string top;
    bool atwrite = false;
    bool armed = false;
    mutable bool pulled = false;
  };
  for (const bool atwrite : {true, false}) {
    SCOPED_TRACE(atwrite ? "while the copy is written" : "as the copy is renamed into place");
    fs::remove_all(target + "-gone");
    Remake({"a", "b"}, {});
    Pulling reader;
    reader.top = target;
    reader.atwrite = atwrite;
    vxDirectoryUpdater updater;
    ASSERT_TRUE(Plan(updater));
    reader.armed = true;
    EXPECT_EQ(Steps(updater),
              (std::pair<std::string, std::string>("a", "The target folder is no longer the one the run started on")));
    EXPECT_TRUE(updater.Refusals().empty());
  }
}

TEST_F(MirrorTest, SourceFileNamesAreNotExpanded) {
  MakeTree(source, {"$HOME", "~x"});
  vxDirectoryUpdater updater;
  ASSERT_TRUE(Plan(updater));
  EXPECT_EQ(Run(updater), (std::pair<std::string, std::string>()));
  EXPECT_EQ(DescribeTree(target), DescribeTree(source));
}

// A run's claim keeps other runs out of both its trees, and out of
// whatever holds or lies inside them, until it is released.
TEST_F(MirrorTest, ARunningMirrorKeepsOtherRunsOutOfItsTrees) {
  const std::string other = MakeDir("other");
  const std::string other2 = MakeDir("other2");
  MakeTree(source, {"inner/"});
  fs::create_symlink(source, TempPath() + "/alias");
  const auto claim = [](const std::string& a, const std::string& b) {
    return vxMirrorClaim::Take(wxString::FromUTF8(a), wxString::FromUTF8(b));
  };
  auto running = claim(source, target);
  ASSERT_NE(running, nullptr);
  const struct {
    std::string a;
    std::string b;
    bool refused;
  } cases[] = {
      {source, other, true},
      {other, source, true},
      {other, target, true},
      {target + "/", other, true},
      {source + "/inner", other, true},
      {other, TempPath(), true},
      {TempPath() + "/alias", other, true},
      {other, source + "/missing", true},
      {other, other2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a + " | " + c.b);
    EXPECT_EQ(claim(c.a, c.b) == nullptr, c.refused);
  }
  running.reset();
  EXPECT_NE(claim(source, other), nullptr);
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
