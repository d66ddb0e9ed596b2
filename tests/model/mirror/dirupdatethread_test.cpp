#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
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
                      vx_DOWNL_LABELS_EVENT, vx_DOWNL_EXITED_EVENT})
      recorder.Record(type);
  }
  // Runs a mirror to its exit notice.
  void RunMirror(const std::string& from, vxNewPauser* gate = nullptr) {
    auto* thread = new vxDirUpdate_Thread();
    ASSERT_TRUE(thread->SetDirectories(wxString::FromUTF8(from), wxString::FromUTF8(target),
                                       &recorder, 77, gate));
    ASSERT_EQ(thread->Run(), wxTHREAD_NO_ERROR);
    ASSERT_TRUE(recorder.WaitForCount(vx_DOWNL_EXITED_EVENT, 1, 30000));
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
      {"d/", "Copying Over"},
      {"d/f", "Copying Over"},
      {"g", "Copying Over"},
      {"old", "Deleting"}};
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

TEST_F(MirrorThreadTest, AStopEndsTheRunBeforeTheNextEntry) {
  vxtest::MakeTree(source, {"a", "b"});
  vxNewPauser gate(&recorder, 77);
  gate.Stop();
  RunMirror(source, &gate);
  EXPECT_EQ(Of(vx_DOWNL_PHALT_EVENT).size(), 1u);
  EXPECT_TRUE(Of(vx_DOWNL_END_EVENT).empty());
  EXPECT_EQ(Outcomes().size(), 3u);
  EXPECT_TRUE(vxtest::DescribeTree(target).empty());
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
