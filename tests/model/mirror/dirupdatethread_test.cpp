#include <gtest/gtest.h>

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "mirror/dirupdatethread.h"
#include "net/pauser.h"
#include "net/threadevent.h"
#include "net/threads.h"
#include "support/eventrecorder.h"
#include "support/filetree.h"
#include "support/tempdir.h"

namespace {

class MirrorThreadTest : public vxtest::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    source = vxtest::MakeDir("source");
    target = vxtest::MakeDir("target");
    for (auto type : {vx_DOWNL_START_EVENT, vx_DOWNL_END_EVENT, vx_DOWNL_PHALT_EVENT,
                      vx_DOWNL_PCOUNT_EVENT, vx_DOWNL_PSTART_EVENT, vx_DOWNL_PEND_EVENT,
                      vx_DOWNL_LABELS_EVENT, vx_DOWNL_NOTICE_EVENT, vx_DOWNL_EXITED_EVENT})
      recorder.Record(type);
  }
  // Runs a mirror to its exit notice; it ends with the target like the
  // source or, when it did not finish, with nothing lost that was not to
  // be replaced.
  void RunMirror(const std::string& from, vxNewPauser* gate = nullptr, bool checkOutcome = true) {
    const vxtest::MirrorOutcome outcome(from, target);
    auto thread = std::make_unique<vxDirUpdate_Thread>();
    ASSERT_TRUE(thread->SetDirectories(wxString::FromUTF8(from), wxString::FromUTF8(target),
                                       &recorder, 77, gate));
    ASSERT_TRUE(thread->ClaimDirectories());
    ASSERT_EQ(thread->Run(), wxTHREAD_NO_ERROR);
    thread.release();  // deletes itself
    ASSERT_TRUE(recorder.WaitForCount(vx_DOWNL_EXITED_EVENT, 1));
    if (checkOutcome) {
      EXPECT_TRUE(outcome.Check(Of(vx_DOWNL_END_EVENT).size() == 1));
    }
  }
  std::vector<const vxThreadEvent*> Of(wxEventType type) const {
    std::vector<const vxThreadEvent*> found;
    for (const auto& e : recorder.Events())
      if (e->GetEventType() == type) found.push_back(static_cast<const vxThreadEvent*>(e.get()));
    return found;
  }
  std::vector<vxDown::ResultAction> Outcomes() const {
    std::vector<vxDown::ResultAction> outcomes;
    for (const auto* e : Of(vx_DOWNL_PEND_EVENT)) outcomes.push_back(e->GetResultAction());
    return outcomes;
  }

  std::string source;
  std::string target;
  vxtest::EventRecorder recorder;
};

TEST_F(MirrorThreadTest, ARunReportsThreePreparationsAndEveryEntry) {
  vxtest::MakeTree(source, {"d/", "d/f", "g"});
  vxtest::MakeTree(target, {"old"});
  RunMirror(source);
  EXPECT_EQ(vxtest::DescribeTree(target), vxtest::DescribeTree(source));
  EXPECT_EQ(Of(vx_DOWNL_START_EVENT).size(), 1u);
  EXPECT_EQ(Of(vx_DOWNL_END_EVENT).size(), 1u);
  ASSERT_EQ(Of(vx_DOWNL_PCOUNT_EVENT).size(), 2u);
  EXPECT_EQ(Of(vx_DOWNL_PCOUNT_EVENT)[0]->GetInt1(), 4);
  EXPECT_EQ(Of(vx_DOWNL_PCOUNT_EVENT)[1]->GetInt1(), 4 + 3);
  EXPECT_EQ(Outcomes(), std::vector<vxDown::ResultAction>(7, vxDown::vxra_DONE));
  const auto labels = Of(vx_DOWNL_LABELS_EVENT);
  ASSERT_EQ(labels.size(), 7u);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Source directory content info", "Loading"},
      {"Target directory content info", "Loading"},
      {"the directory contents", "Comparing"},
      {"old", "Deleting"},
      {"d/", "Copying Over"},
      {"d/f", "Copying Over"},
      {"g", "Copying Over"}};
  for (size_t i = 0; i < labels.size(); ++i) {
    EXPECT_EQ(labels[i]->GetString1().utf8_string(), expected[i].first);
    EXPECT_EQ(labels[i]->GetString2().utf8_string(), expected[i].second);
  }
  const auto items = Of(vx_DOWNL_PSTART_EVENT);
  ASSERT_EQ(items.size(), 7u);
  EXPECT_EQ(items[2]->GetInt1(), -1);
  EXPECT_EQ(items[3]->GetInt1(), 1);
  EXPECT_EQ(items[6]->GetInt1(), 4);
  EXPECT_EQ(items[6]->GetInt2(), 4);
  for (const auto& e : recorder.Events()) EXPECT_EQ(e->GetId(), 77);
  EXPECT_EQ(recorder.Types().back(), vx_DOWNL_EXITED_EVENT);
}

TEST_F(MirrorThreadTest, AMissingRootFailsThePreparationWithoutAnEnd) {
  RunMirror(source + "/missing");
  EXPECT_EQ(Outcomes(), std::vector<vxDown::ResultAction>{vxDown::vxra_FAILED});
  EXPECT_TRUE(Of(vx_DOWNL_END_EVENT).empty());
}

TEST_F(MirrorThreadTest, AnEntryTheFileSystemRefusesEndsTheRunFailed) {
  vxtest::MakeTree(source, {"a", "b/"});
  ASSERT_EQ(mkfifo((source + "/c").c_str(), 0600), 0);
  vxtest::MakeTree(source, {"d"});
  RunMirror(source);
  const std::vector<vxDown::ResultAction> outcomes = {
      vxDown::vxra_DONE, vxDown::vxra_DONE, vxDown::vxra_DONE, vxDown::vxra_DONE,
      vxDown::vxra_DONE, vxDown::vxra_FAILED};
  EXPECT_EQ(Outcomes(), outcomes);
  EXPECT_TRUE(Of(vx_DOWNL_END_EVENT).empty());
  const vxThreadEvent* failure = Of(vx_DOWNL_PEND_EVENT).back();
  EXPECT_EQ(failure->GetString1(), "c");
  EXPECT_NE(failure->GetString2().Find("Not a regular file"), wxNOT_FOUND);
  // Entries before it are carried out, later ones are not.
  EXPECT_EQ(vxtest::DescribeTree(target),
            (std::vector<std::string>{"a =a @1000000000.0", "b/"}));
}

// A source folder that can be read but not entered: the run fails at the
// listing, naming the entry, and the target keeps all it had.
TEST_F(MirrorThreadTest, AFolderThatCannotBeEnteredFailsTheRunBeforeAnythingIsDeleted) {
  vxtest::MakeTree(source, {"Album/", "Album/a.jpg", "Album/b.jpg", "index.html"});
  vxtest::MakeTree(target, {"Album/", "Album/a.jpg", "Album/b.jpg", "Album/c.jpg", "index.html@5",
                            "old.html", "notes/"});
  const auto before = vxtest::DescribeTree(target);
  vxtest::ScopedTreeReader reader;
  reader.CannotEnter(source + "/Album");
  RunMirror(source);
  EXPECT_EQ(vxtest::DescribeTree(target), before);
  EXPECT_EQ(Outcomes(), std::vector<vxDown::ResultAction>{vxDown::vxra_FAILED});
  EXPECT_TRUE(Of(vx_DOWNL_END_EVENT).empty());
  const vxThreadEvent* failure = Of(vx_DOWNL_PEND_EVENT).back();
  EXPECT_EQ(failure->GetString1(), "Source directory content info");
  EXPECT_NE(failure->GetString2().Find(wxString::FromUTF8("Cannot look at '" + source + "/Album/")),
            wxNOT_FOUND)
      << failure->GetString2();
}

// Orders a stop when the walk reads the directory `at` or looks at the
// entry `at` for the `nth` time.
struct StoppingReader : vxtest::ScopedTreeReader {
  StoppingReader(vxNewPauser& stopgate, std::string path, int nth) : gate(stopgate), at(std::move(path)), left(nth) {}
  int ReadNames(const std::string& dir, std::vector<std::string>& names) const override {
    Count(dir);
    return ScopedTreeReader::ReadNames(dir, names);
  }
  int LookAt(const std::string& path, struct stat& st) const override {
    Count(path);
    return ScopedTreeReader::LookAt(path, st);
  }
  void Count(const std::string& path) const {
    if (path == at && --left == 0) gate.Stop();
  }
  vxNewPauser& gate;
  std::string at;
  mutable std::atomic<int> left;
};

TEST_F(MirrorThreadTest, AStopDuringTheListingEndsTheRunHalted) {
  vxtest::MakeTree(source, {"a", "b"});
  vxtest::MakeTree(target, {"old"});
  const auto before = vxtest::DescribeTree(target);
  vxNewPauser gate(&recorder, 77);
  StoppingReader stopping(gate, source, 1);
  RunMirror(source, &gate);
  EXPECT_EQ(Of(vx_DOWNL_PHALT_EVENT).size(), 1u);
  EXPECT_TRUE(Outcomes().empty());
  EXPECT_EQ(vxtest::DescribeTree(target), before);
}

// Two source names that are one name on the target: each says why it is
// not copied in its line, and the run is not done.
TEST_F(MirrorThreadTest, NamesTheTargetCannotTellApartFailTheRunNamingBoth) {
  vxtest::MakeTree(source, {"TWIN.txt=upper", "twin.txt=lower", "z"});
  vxtest::ScopedTreeReader reader;
  reader.IgnoreCase(true);
  RunMirror(source, nullptr, false);
  const wxString refusal = "'TWIN.txt' and 'twin.txt' are one name on the target: neither is copied";
  const auto items = Of(vx_DOWNL_PSTART_EVENT);
  ASSERT_EQ(items.size(), 6u);
  EXPECT_EQ(items[3]->GetString1(), "not copied: " + refusal);
  EXPECT_EQ(items[4]->GetString1(), "not copied: " + refusal);
  EXPECT_EQ(items[5]->GetString1(), "");
  EXPECT_TRUE(Of(vx_DOWNL_END_EVENT).empty());
  EXPECT_EQ(Outcomes(), (std::vector<vxDown::ResultAction>{vxDown::vxra_DONE, vxDown::vxra_DONE, vxDown::vxra_DONE,
                                                            vxDown::vxra_DONE, vxDown::vxra_DONE, vxDown::vxra_DONE,
                                                            vxDown::vxra_FAILED}));
  EXPECT_EQ(Of(vx_DOWNL_PEND_EVENT).back()->GetString2(), " " + refusal);
  EXPECT_EQ(vxtest::DescribeTree(target), (std::vector<std::string>{"z =z @1000000000.0"}));
}

// A name the stick cannot hold, between two good ones: both good ones are
// mirrored, the refused one says why in its line, and the run fails
// naming it.
TEST_F(MirrorThreadTest, ANameTheTargetCannotHoldFailsTheRunNamingIt) {
  vxtest::MakeTree(source, {"a", "what?.txt", "z"});
  vxtest::ScopedTreeReader reader;
  reader.IgnoreCase(true);
  reader.RefuseNames(target, [](const std::string& name) { return name.find('?') != std::string::npos; }, ENOENT);
  RunMirror(source, nullptr, false);
  const wxString refusal = "'what?.txt' is a name the target cannot hold: it is not copied";
  const auto items = Of(vx_DOWNL_PSTART_EVENT);
  ASSERT_EQ(items.size(), 6u);
  EXPECT_EQ(items[4]->GetString1(), "not copied: " + refusal);
  EXPECT_TRUE(Of(vx_DOWNL_END_EVENT).empty());
  ASSERT_FALSE(Outcomes().empty());
  EXPECT_EQ(Outcomes().back(), vxDown::vxra_FAILED);
  EXPECT_EQ(Of(vx_DOWNL_PEND_EVENT).back()->GetString1(), wxString::FromUTF8(target));
  EXPECT_EQ(Of(vx_DOWNL_PEND_EVENT).back()->GetString2(), " " + refusal);
  EXPECT_EQ(vxtest::DescribeTree(target), (std::vector<std::string>{"a =a @1000000000.0", "z =z @1000000000.0"}));
}

// A read-only stick that holds the source, with names and times a FAT
// stick could not: the run is done with nothing to do. With a change, it
// fails at the first entry to write, naming "read-only", and the stick
// keeps all it had.
TEST_F(MirrorThreadTest, AReadOnlyTargetIsDoneWhenEqualAndFailsNamingItOtherwise) {
  const std::vector<std::string> tree = {"Case.txt", "case.txt", "early@157766400", "late@4418409600"};
  vxtest::MakeTree(source, tree);
  vxtest::MakeTree(target, tree);
  vxtest::ScopedTreeReader reader;
  reader.ReadOnly(target, true);
  RunMirror(source);
  EXPECT_EQ(Of(vx_DOWNL_END_EVENT).size(), 1u);
  EXPECT_EQ(Outcomes(), std::vector<vxDown::ResultAction>(7, vxDown::vxra_DONE));
  for (const auto* label : Of(vx_DOWNL_LABELS_EVENT)) EXPECT_NE(label->GetString2(), "Copying Over");

  recorder.Clear();
  vxtest::MakeTree(source, {"case.txt=changed"});
  const auto before = vxtest::DescribeTree(target);
  RunMirror(source);
  EXPECT_TRUE(Of(vx_DOWNL_END_EVENT).empty());
  ASSERT_FALSE(Outcomes().empty());
  EXPECT_EQ(Outcomes().back(), vxDown::vxra_FAILED);
  const vxThreadEvent* failure = Of(vx_DOWNL_PEND_EVENT).back();
  EXPECT_EQ(failure->GetString1(), "case.txt");
  EXPECT_EQ(failure->GetString2(), " Cannot change '" + wxString::FromUTF8(target) + "/case.txt': the target is read-only");
  EXPECT_EQ(vxtest::DescribeTree(target), before);
}

// A read-only target whose names and times tell nothing of its rules (no
// ASCII letter, even seconds): the run's last notice, before its end,
// counts the entries compared loosely and says why, whether the run is
// done or fails; a run that compared nothing loosely has none.
TEST_F(MirrorThreadTest, EntriesComparedLooselyAreCountedWithWhyAtTheEnd) {
  const std::string E = "\xc3\x89", e = "\xc3\xa9";  // É é
  const std::string loosely = "2 entries compared loosely: the target is read-only and what it holds does not show its rules";
  const struct {
    const char* name;
    bool readonly;
    std::vector<std::string> more;  // in the source
    wxEventType end;
    std::string notice;
  } cases[] = {
      {"done", true, {}, vx_DOWNL_END_EVENT, loosely},
      {"failed", true, {"2=new"}, vx_DOWNL_PEND_EVENT, loosely},
      {"nothing loosely", false, {}, vx_DOWNL_END_EVENT, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    recorder.Clear();
    std::filesystem::remove_all(source);
    std::filesystem::remove_all(target);
    vxtest::MakeTree(source, {E + "=p", "1=x@1000000001"});
    vxtest::MakeTree(source, c.more);
    vxtest::MakeTree(target, {e + "=p", "1=x@1000000000"});
    vxtest::ScopedTreeReader reader;
    if (c.readonly) reader.ReadOnly(target, true);
    RunMirror(source, nullptr, false);
    EXPECT_EQ(Of(vx_DOWNL_END_EVENT).size(), c.end == vx_DOWNL_END_EVENT ? 1u : 0u);
    if (c.end != vx_DOWNL_END_EVENT) {
      EXPECT_EQ(Outcomes().back(), vxDown::vxra_FAILED);
      EXPECT_EQ(Of(vx_DOWNL_PEND_EVENT).back()->GetString2(),
                " Cannot change '" + wxString::FromUTF8(target) + "/2': the target is read-only");
    }
    const auto notices = Of(vx_DOWNL_NOTICE_EVENT);
    if (c.notice.empty()) {
      EXPECT_TRUE(notices.empty());
      continue;
    }
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0]->GetString1().utf8_string(), c.notice);
    EXPECT_EQ(notices[0]->GetString2(), "1 by folded letter case, 1 by times as FAT or exFAT would keep them");
    // Right before the run's end.
    const auto types = recorder.Types();
    const auto last = std::find(types.rbegin(), types.rend(), c.end);
    ASSERT_NE(last, types.rend());
    EXPECT_EQ(*std::next(last), vx_DOWNL_NOTICE_EVENT);
  }
}

// Once pulled, everything below `top` is on another device.
struct PulledReader : vxtest::ScopedTreeReader {
  explicit PulledReader(std::string root) : top(std::move(root)) {}
  int LookAt(const std::string& path, struct stat& st) const override {
    const int err = ScopedTreeReader::LookAt(path, st);
    if (err == 0 && pulled && path.compare(0, top.size(), top) == 0) st.st_dev += 1;
    return err;
  }
  std::string top;
  mutable std::atomic<bool> pulled{false};
};

// The stick is pulled as the last copy lands: the run is not done.
struct PullingReader : PulledReader {
  PullingReader(std::string root, std::string last) : PulledReader(std::move(root)), at(std::move(last)) {}
  int Rename(const std::string& from, const std::string& to) const override {
    const int err = ScopedTreeReader::Rename(from, to);
    if (to == at) pulled = true;
    return err;
  }
  std::string at;
};

TEST_F(MirrorThreadTest, ATargetPulledAtTheLastEntryIsNoDone) {
  vxtest::MakeTree(source, {"a", "b"});
  PullingReader reader(target, target + "/b");
  RunMirror(source);
  EXPECT_TRUE(Of(vx_DOWNL_END_EVENT).empty());
  EXPECT_EQ(Outcomes(), (std::vector<vxDown::ResultAction>{vxDown::vxra_DONE, vxDown::vxra_DONE, vxDown::vxra_DONE,
                                                            vxDown::vxra_DONE, vxDown::vxra_DONE,
                                                            vxDown::vxra_FAILED}));
  const vxThreadEvent* failure = Of(vx_DOWNL_PEND_EVENT).back();
  EXPECT_EQ(failure->GetString1(), wxString::FromUTF8(target));
  EXPECT_EQ(failure->GetString2(), " The target folder is no longer the one the run started on");
}

// The stick is unmounted lazily while a copy is written: the copy goes on
// into its temporary on the stick, while the target's path is an empty
// folder on another device.
struct UnmountingReader : PulledReader {
  UnmountingReader(std::string root, std::string copied) : PulledReader(std::move(root)), at(std::move(copied)) {}
  int Write(int fd, const std::string& path, const char* data, size_t size) const override {
    if (path == at && !pulled) {
      std::filesystem::rename(top, top + "-stick");
      std::filesystem::create_directory(top);
      pulled = true;
    }
    return ScopedTreeReader::Write(fd, path, data, size);
  }
  std::string at;
};

// Its end says the target is gone and names the temporary the stick
// keeps, looked for where it is, not at its old path; the next run onto
// the stick removes it.
TEST_F(MirrorThreadTest, AStickUnmountedMidCopyNamesWhatStaysOnItAndTheNextRunRemovesIt) {
  vxtest::MakeTree(source, {"a", "b=" + std::string(1 << 20, 'b')});
  {
    UnmountingReader reader(target, target + "/b");
    RunMirror(source, nullptr, false);
    ASSERT_TRUE(reader.pulled);
  }
  EXPECT_TRUE(Of(vx_DOWNL_END_EVENT).empty());
  ASSERT_EQ(Outcomes().back(), vxDown::vxra_FAILED);
  const auto left = vxtest::DescribeTree(target + "-stick");
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0].rfind(".vxtmp-", 0), 0u) << left[0];
  const std::string temp = left[0].substr(0, left[0].find(' '));
  EXPECT_EQ(temp.substr(temp.size() - 2), "-b");
  EXPECT_EQ(left[1], "a =a @1000000000.0");
  EXPECT_EQ(std::filesystem::file_size(target + "-stick/" + temp), 1u << 20);
  const vxThreadEvent* failure = Of(vx_DOWNL_PEND_EVENT).back();
  EXPECT_EQ(failure->GetString1().utf8_string(), "b");
  EXPECT_EQ(failure->GetString2().utf8_string(),
            " The target folder is no longer the one the run started on; '" + target + "/" + temp +
                "', made by the mirror, stays on the target's drive, which is no longer there: the next run onto "
                "this target removes it");
  EXPECT_TRUE(vxtest::DescribeTree(target).empty());

  // Mounted again.
  std::filesystem::remove(target);
  std::filesystem::rename(target + "-stick", target);
  recorder.Clear();
  RunMirror(source);
  EXPECT_EQ(Of(vx_DOWNL_END_EVENT).size(), 1u);
  EXPECT_EQ(vxtest::DescribeTree(target), vxtest::DescribeTree(source));
}

TEST_F(MirrorThreadTest, ARunKeepsItsTreesFromOtherRunsUntilItsEnd) {
  vxtest::MakeTree(source, {"a"});
  vxDirUpdate_Thread second;
  ASSERT_TRUE(second.SetDirectories(wxString::FromUTF8(target + "/"), wxString::FromUTF8(vxtest::MakeDir("other")),
                                    &recorder, 78, nullptr));
  {
    vxDirUpdate_Thread first;
    ASSERT_TRUE(first.SetDirectories(wxString::FromUTF8(source), wxString::FromUTF8(target), &recorder,
                                     77, nullptr));
    ASSERT_TRUE(first.ClaimDirectories());
    EXPECT_FALSE(second.ClaimDirectories());
  }
  // A run lets go of its trees when it ends.
  RunMirror(source);
  EXPECT_TRUE(second.ClaimDirectories());
}

// The panel enables Start again at the event that ends a run: by then the
// run has let go of its trees, however it ended.
TEST_F(MirrorThreadTest, TheTreesAreFreeWhenTheEndIsPosted) {
  const auto failed = [this] {
    const auto outcomes = Outcomes();
    return !outcomes.empty() && outcomes.back() == vxDown::vxra_FAILED;
  };
  const auto ended = [this](wxEventType type) { return [this, type] { return !Of(type).empty(); }; };
  vxNewPauser gate(&recorder, 77);
  const struct {
    const char* name;
    std::function<bool()> end;
    std::function<void(vxtest::ScopedTreeReader&)> spoil;
    int stopAt;  // the listing of the source stops the run
  } cases[] = {
      {"done", ended(vx_DOWNL_END_EVENT), {}, 0},
      {"failed listing", failed, [this](vxtest::ScopedTreeReader& r) { r.CannotRead(target); }, 0},
      {"failed entry", failed, [this](vxtest::ScopedTreeReader&) { ASSERT_EQ(mkfifo((source + "/p").c_str(), 0600), 0); },
       0},
      {"halted", ended(vx_DOWNL_PHALT_EVENT), {}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    recorder.Clear();
    vxtest::MakeTree(source, {"a"});
    StoppingReader reader(gate, source, c.stopAt);
    if (c.spoil) c.spoil(reader);
    auto thread = std::make_unique<vxDirUpdate_Thread>();
    ASSERT_TRUE(thread->SetDirectories(wxString::FromUTF8(source), wxString::FromUTF8(target), &recorder, 77,
                                       c.stopAt ? &gate : nullptr));
    ASSERT_TRUE(thread->ClaimDirectories());
    ASSERT_EQ(thread->Run(), wxTHREAD_NO_ERROR);
    thread.release();  // deletes itself
    ASSERT_TRUE(recorder.WaitUntil(c.end));
    EXPECT_NE(vxMirrorClaim::Take(wxString::FromUTF8(source), wxString::FromUTF8(target)), nullptr);
    ASSERT_TRUE(recorder.WaitForCount(vx_DOWNL_EXITED_EVENT, 1));
    ::unlink((source + "/p").c_str());
  }
}

TEST_F(MirrorThreadTest, AStopEndsTheRunBeforeTheNextEntry) {
  vxtest::MakeTree(source, {"a", "b"});
  vxNewPauser gate(&recorder, 77);
  // Looked at in the listing, then before its copy: stopped during the copy.
  StoppingReader stopping(gate, source + "/a", 2);
  RunMirror(source, &gate);
  EXPECT_EQ(Of(vx_DOWNL_PHALT_EVENT).size(), 1u);
  EXPECT_TRUE(Of(vx_DOWNL_END_EVENT).empty());
  EXPECT_EQ(Outcomes(), std::vector<vxDown::ResultAction>(4, vxDown::vxra_DONE));
  EXPECT_EQ(vxtest::DescribeTree(target), (std::vector<std::string>{"a =a @1000000000.0"}));
}

// A probe's entry the stick will not let go: however the run ends, its
// end names the entry, and a run that did its work is not done.
TEST_F(MirrorThreadTest, AnEntryTheStickKeepsIsNamedAtTheEndAndTheRunIsNotDone) {
  const wxString kept = "-link', made by the mirror: Device or resource busy";
  const wxString cannot = "Cannot remove '" + wxString::FromUTF8(target) + "/.vxtmp-";
  const struct {
    const char* name;
    bool fifo;   // a source entry that fails the run
    int stopAt;  // looks at "a" before the stop: during its copy, before "b"
    wxEventType end;
    std::string path;   // the failed line's entry
    std::string begin;  // its reason's, before the entry kept
  } cases[] = {
      {"done", false, 0, vx_DOWNL_PEND_EVENT, target, " "},
      {"failed", true, 0, vx_DOWNL_PEND_EVENT, "c", " Not a regular file, directory or link: '" + source + "/c'; "},
      {"halted", false, 2, vx_DOWNL_PHALT_EVENT, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    recorder.Clear();
    std::filesystem::remove_all(source);
    std::filesystem::remove_all(target);
    vxtest::MakeTree(source, {"a", "b"});
    std::filesystem::create_directory(target);
    if (c.fifo) {
      ASSERT_EQ(mkfifo((source + "/c").c_str(), 0600), 0);
    }
    vxNewPauser gate(&recorder, 77);
    StoppingReader reader(gate, source + "/a", c.stopAt);
    reader.KeepOnRemoval([](const std::string& name) { return wxString(name).EndsWith("-link"); }, EBUSY);
    RunMirror(source, c.stopAt ? &gate : nullptr, false);
    EXPECT_TRUE(Of(vx_DOWNL_END_EVENT).empty());
    ASSERT_FALSE(Of(c.end).empty());
    wxString named;
    if (c.end == vx_DOWNL_PHALT_EVENT) {
      const auto notices = Of(vx_DOWNL_NOTICE_EVENT);
      ASSERT_EQ(notices.size(), 1u);
      named = notices[0]->GetString1();
    } else {
      EXPECT_EQ(Outcomes().back(), vxDown::vxra_FAILED);
      const vxThreadEvent* failure = Of(vx_DOWNL_PEND_EVENT).back();
      EXPECT_EQ(failure->GetString1(), wxString::FromUTF8(c.path));
      named = failure->GetString2();
    }
    EXPECT_TRUE(named.StartsWith(wxString::FromUTF8(c.begin) + cannot)) << named;
    EXPECT_TRUE(named.EndsWith(kept)) << named;
  }
}

TEST(MirrorThread, DirectoriesNeedATargetAndTwoPaths) {
  vxDirUpdate_Thread thread;
  vxtest::EventRecorder recorder;
  EXPECT_FALSE(thread.SetDirectories("/a", "/b", nullptr, 1, nullptr));
  EXPECT_FALSE(thread.SetDirectories("", "/b", &recorder, 1, nullptr));
  EXPECT_FALSE(thread.SetDirectories("/a", "", &recorder, 1, nullptr));
  EXPECT_TRUE(thread.SetDirectories("/a", "/b", &recorder, 1, nullptr));
  EXPECT_EQ(thread.GetThreadName(), "DIR UPDATE");
}

}  // namespace
