// The FIM group thread against the loopback server: one page per group id
// of the ranges, the mature cookie, and pages that are skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "net/pauser.h"
#include "net/threads.h"
#include "sites/fim/fimgrouplist.h"
#include "sites/fim/fimgroupsearch.h"
#include "sites/fim/fimgroupthread.h"
#include "sites/fim/fimhost.h"
#include "support/fimgrouppages.h"
#include "support/freshprocess.h"
#include "support/loopback_server.h"
#include "support/progresswords.h"
#include "support/quicktimings.h"
#include "support/resultdisplay.h"
#include "support/tempdir.h"

namespace {

using V = std::vector<std::string>;

std::string Target(unsigned long id) { return "/group/" + std::to_string(id) + "/"; }

TEST(FIMGroupThreadIds, RangesToIds) {
  vxFIMGroupSearch search;
  ASSERT_TRUE(search.SetLimits(true, 1, 2200));
  ASSERT_TRUE(search.SetLimits(false, 197100, 210000));
  vxFIMGroupThread thread;
  thread.SetRanges(search);
  EXPECT_EQ(thread.GroupId(1), 1u);
  EXPECT_EQ(thread.GroupId(2200), 2200u);
  EXPECT_EQ(thread.GroupId(2201), 197100u);
  EXPECT_EQ(thread.GroupId(15101), 210000u);
  EXPECT_EQ(thread.RangeMax(2200), 2200u);
  EXPECT_EQ(thread.RangeMax(2201), 210000u);
  const wxString hidden = fimgrouptest::Fixture("group_hidden.html");
  EXPECT_TRUE(FIMGroup_MissingCheck(&hidden));
  const wxString shown = fimgrouptest::GroupPage(3);
  EXPECT_FALSE(FIMGroup_MissingCheck(&shown));
}

class FIMGroupThread : public vxtest::TempDirTest {
 protected:
  bool Prepare() {
    setenv("VORLIX_FIM_BASE", server.BaseUrl().c_str(), 1);
    if (fimsite::FIMBase() != wxString(server.BaseUrl())) return false;
    vxtest::PrepareSearchForRun(search, display);
    results = std::make_unique<vxFIMGroupResColl>(&search);
    for (const auto& type : {vx_DOWNL_START_EVENT, vx_DOWNL_END_EVENT, vx_DOWNL_PSTART_EVENT, vx_DOWNL_PEND_EVENT,
                             vx_DOWNL_PCOUNT_EVENT, vx_DOWNL_LABELS_EVENT, vx_DOWNL_PHALT_EVENT,
                             vx_DOWNL_EXITED_EVENT})
      progress.Record(type);
    params.pauser = &pauser;
    params.target = &progress;
    params.noautopause = true;
    return true;
  }
  void Serve(unsigned long id, const wxString& body) { server.ServeBody(Target(id), body.ToStdString(wxConvUTF8)); }
  void RunThread() {
    auto* thread = new vxFIMGroupThread();
    ASSERT_TRUE(thread->SetParams(&params));
    ASSERT_TRUE(thread->SetResultsStore(results.get()));
    ASSERT_EQ(thread->Run(), wxTHREAD_NO_ERROR);
    ASSERT_TRUE(progress.WaitForCount(vx_DOWNL_EXITED_EVENT, 1));
    display.Pump();
  }
  V Targets() const {
    V out;
    for (const auto& r : server.Requests()) out.push_back(r.target);
    return out;
  }
  V Cookies() const {
    V out;
    for (const auto& r : server.Requests()) out.push_back(r.Header("Cookie"));
    return out;
  }

  vxtest::QuickFetchTimings quick;
  vxtest::LoopbackServer server;
  vxtest::EventRecorder progress;
  vxtest::ResultDisplay display;
  vxNewPauser pauser{&progress};
  vxDownloadParams params;
  vxFIMGroupSearch search;
  std::unique_ptr<vxFIMGroupResColl> results;
};

TEST_F(FIMGroupThread, TwoRangesHiddenAndUnparsableGroupsAreSkipped) {
  if (!Prepare()) {
    EXPECT_TRUE(vxtest::RunAgainFresh("FIMGroupThread.TwoRangesHiddenAndUnparsableGroupsAreSkipped", {"VORLIX_FIM_BASE"}));
    return;
  }
  ASSERT_TRUE(search.SetLimits(true, 3, 5));
  ASSERT_TRUE(search.SetLimits(false, 10, 11));
  // Group 3 does not parse, 4 is hidden, the rest are groups.
  Serve(3, "<html><!--Content--><p>gone</p><!--Footer--></html>");
  Serve(4, fimgrouptest::Fixture("group_hidden.html"));
  Serve(5, fimgrouptest::GroupPage(5));
  Serve(10, fimgrouptest::GroupPage(10));
  Serve(11, fimgrouptest::GroupPage(11));
  RunThread();
  EXPECT_EQ(Targets(), (V{Target(3), Target(4), Target(5), Target(10), Target(11)}));
  EXPECT_EQ(Cookies(), V(5, "view_mature=true"));
  EXPECT_EQ(vxtest::ProgressWords(progress),
            (V{"start", "count 5", "labels FIM Group", "page 3/5", "skipped", "page 4/5", "skipped", "page 5/5", "done",
               "page 10/11", "done", "page 11/11", "done", "end", "exit"}));
  ASSERT_EQ(results->GetCount(), 1u);
  EXPECT_EQ(results->CollectionAt(0)->GetCount(), 3u);
  EXPECT_EQ(results->CollectionAt(0)->IdAtIndex(0), 5u);
  EXPECT_EQ(display.Headers().size(), 1u);
  EXPECT_EQ(display.PageIds(), (std::vector<std::vector<unsigned long>>{{5}, {10}, {11}}));
}

TEST_F(FIMGroupThread, OneRangeOnly) {
  if (!Prepare()) {
    EXPECT_TRUE(vxtest::RunAgainFresh("FIMGroupThread.OneRangeOnly", {"VORLIX_FIM_BASE"}));
    return;
  }
  ASSERT_TRUE(search.SetLimits(true, 3, 5));
  ASSERT_TRUE(search.SetLimits(false, 0, 0));
  for (unsigned long id : {3, 4, 5}) Serve(id, fimgrouptest::GroupPage(id));
  RunThread();
  EXPECT_EQ(Targets(), (V{Target(3), Target(4), Target(5)}));
  EXPECT_EQ(results->CollectionAt(0)->GetCount(), 3u);
}

}  // namespace
