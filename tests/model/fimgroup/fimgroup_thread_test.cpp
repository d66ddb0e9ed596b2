// The FIM group thread against the loopback server: one page per group id
// of the ranges, the mature cookie, pages that are skipped, and a site that
// refuses the program ending the run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "net/pauser.h"
#include "net/runtally.h"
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
#include "support/runtallywatch.h"
#include "support/tempdir.h"

namespace {

using V = std::vector<std::string>;

// Builds the path the loopback server keys each group page by. For example, id 10 gives
// "/group/10/", and Targets() compares the logged requests against these paths.
std::string Target(unsigned long id) { return "/group/" + std::to_string(id) + "/"; }

// The two ranges are numbered end to end. Indices 1 to 2200 map straight to ids 1 to 2200, and the
// second range starts at index 2201 with id 197100. It holds 12901 ids, so index 2200+12901 =
// 15101 maps to 197100+12900 = 210000. RangeMax gives the upper limit of whichever range the index
// falls in.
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
  // The hidden-group fixture must be reported as missing and an ordinary group page must not. This
  // check is how a hidden group counts as skipped rather than failed.
  const wxString hidden = fimgrouptest::Fixture("group_hidden.html");
  EXPECT_TRUE(FIMGroup_MissingCheck(&hidden));
  const wxString shown = fimgrouptest::GroupPage(3);
  EXPECT_FALSE(FIMGroup_MissingCheck(&shown));
}

class FIMGroupThread : public vxtest::TempDirTest {
 protected:
  bool Prepare() {
    // The site base comes from the environment. If FIMBase still reports another address after
    // setenv, Prepare returns false, and each test then reruns itself in a fresh process with
    // VORLIX_FIM_BASE passed along.
    setenv("VORLIX_FIM_BASE", server.BaseUrl().c_str(), 1);
    if (fimsite::FIMBase() != wxString(server.BaseUrl())) return false;
    vxtest::PrepareSearchForRun(search, display);
    results = std::make_unique<vxFIMGroupResColl>(&search);
    // Each progress event kind the thread sends is recorded, so ProgressWords and WaitForCount can
    // see it.
    for (const auto& type : {vx_DOWNL_START_EVENT, vx_DOWNL_END_EVENT, vx_DOWNL_PSTART_EVENT, vx_DOWNL_PEND_EVENT,
                             vx_DOWNL_PCOUNT_EVENT, vx_DOWNL_LABELS_EVENT, vx_DOWNL_PHALT_EVENT,
                             vx_DOWNL_EXITED_EVENT})
      progress.Record(type);
    // The params carry the pauser and the recorder that receives the run's events. Prepare must
    // fill them before any RunThread.
    params.pauser = &pauser;
    params.target = &progress;
    params.noautopause = true;
    return true;
  }
  // The body is stored as UTF-8 bytes at the group's path.
  void Serve(unsigned long id, const wxString& body) { server.ServeBody(Target(id), body.ToStdString(wxConvUTF8)); }
  void RunThread() { RunThread(progress); }
  // A run whose events go to `events` (params.target), to its exit.
  void RunThread(vxtest::EventRecorder& events) {
    auto* thread = new vxFIMGroupThread();
    ASSERT_TRUE(thread->SetParams(&params));
    ASSERT_TRUE(thread->SetResultsStore(results.get()));
    ASSERT_EQ(thread->Run(), wxTHREAD_NO_ERROR);
    ASSERT_TRUE(events.WaitForCount(vx_DOWNL_EXITED_EVENT, 1));
    display.Pump();
  }
  // Request paths come back in the order the server received them, so a test checks both which
  // groups were fetched and their order.
  V Targets() const {
    V out;
    for (const auto& r : server.Requests()) out.push_back(r.target);
    return out;
  }
  // The Cookie header of each request, in request order, with one entry per request.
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

// Ranges 3..5 and 10..11 give 5 groups, so the count word is "count 5". Each "page i/n" uses the
// upper limit of its own range as n. An unparsable group and a hidden group are both skipped, and
// the run goes on to the next.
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
  // Every request, skipped groups included, carries the mature-view cookie.
  EXPECT_EQ(Cookies(), V(5, "view_mature=true"));
  EXPECT_EQ(vxtest::ProgressWords(progress),
            (V{"start", "count 5", "labels FIM Group", "page 3/5", "skipped", "page 4/5", "skipped", "page 5/5", "done",
               "page 10/11", "done", "page 11/11", "done", "end", "exit"}));
  // All three groups found land in one collection. The first id it holds is 5, because 3 and 4
  // added nothing, and the display got one page per found group in order.
  ASSERT_EQ(results->GetCount(), 1u);
  EXPECT_EQ(results->CollectionAt(0)->GetCount(), 3u);
  EXPECT_EQ(results->CollectionAt(0)->IdAtIndex(0), 5u);
  EXPECT_EQ(display.Headers().size(), 1u);
  EXPECT_EQ(display.PageIds(), (std::vector<std::vector<unsigned long>>{{5}, {10}, {11}}));
}

// Only a group that is really missing is skipped: a site that refuses the
// program, busy past its retries or with a browser check, ends the run
// with the reason instead of being asked for every other group.
TEST_F(FIMGroupThread, ARefusingOrSilentSiteEndsTheRunAndFailedGroupsAreSkipped) {
  // Only group 3 misbehaves in each case, while 4 and 5 serve normal pages.
  if (!Prepare()) {
    EXPECT_TRUE(vxtest::RunAgainFresh("FIMGroupThread.ARefusingOrSilentSiteEndsTheRunAndFailedGroupsAreSkipped",
                                      {"VORLIX_FIM_BASE"}));
    return;
  }
  ASSERT_TRUE(search.SetLimits(true, 3, 5));
  // A second range of 0..0 adds no ids, so the run covers groups 3 to 5 only.
  ASSERT_TRUE(search.SetLimits(false, 0, 0));
  const std::string check = vxtest::ReadFileBytes(vxtest::FixturePath("net/check_title.html"));
  struct Case {
    const char* name;
    vxtest::LoopbackResponse answer;  // for group 3
    size_t requests;
    V words;
    std::string cause;  // how the failed page's reason starts
  };
  // A failed run stops after group 3 with no "end". A skipped run carries on through 4 and 5.
  const V failedRun = {"start", "count 3", "labels FIM Group", "page 3/5", "failed", "exit"};
  const V skippedRun = {"start",    "count 3", "labels FIM Group", "page 3/5", "skipped", "page 4/5",
                        "done",     "page 5/5", "done",            "end",      "exit"};
  // The request counts show the retries. A refusal or check page ends after 1 request, and a
  // dropped connection after 5. A 429 or 503 makes 7 requests, which is 5 for group 3 plus one
  // each for 4 and 5. A 404 makes 3, one per group.
  const std::vector<Case> cases = {
      {"403", vxtest::LoopbackResponse::Status(403, "<html>No.</html>"), 1, failedRun,
       "Fimfiction refused the page: HTTP 403 Forbidden"},
      {"403 check page", vxtest::LoopbackResponse::Status(403, check), 1, failedRun,
       "Fimfiction only serves web browsers now"},
      {"200 check page", vxtest::LoopbackResponse::Page(check), 1, failedRun, "Fimfiction only serves web browsers now"},
      {"no answer", vxtest::LoopbackResponse::Dropped(), 5, failedRun,
       "Fimfiction closed the connection without an answer"},
      // A page still busy after its rounds fails that group alone.
      {"429 every time", vxtest::LoopbackResponse::Status(429, "<html>Slow</html>"), 7, skippedRun,
       "Fimfiction asked Vorlix to slow down: HTTP 429 Too Many Requests"},
      {"503 every time", vxtest::LoopbackResponse::Status(503, "<html>Later</html>"), 7, skippedRun,
       "Fimfiction could not serve the page for now: HTTP 503 Service Unavailable"},
      {"404", vxtest::LoopbackResponse::Status(404, "<html>No such group</html>"), 3, skippedRun,
       "Fimfiction has no such page: HTTP 404 Not Found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Events, the request log and results are reset on each pass, so every case's counts and words
    // cover its own run only.
    progress.Clear();
    server.ClearRequests();
    results = std::make_unique<vxFIMGroupResColl>(&search);
    server.Script(Target(3), c.answer);
    Serve(4, fimgrouptest::GroupPage(4));
    Serve(5, fimgrouptest::GroupPage(5));
    RunThread();
    EXPECT_EQ(server.Requests().size(), c.requests);
    EXPECT_EQ(vxtest::ProgressWords(progress), c.words);
    // The first page-end event belongs to group 3. Its trouble must carry the case's cause and
    // group 3's full URL.
    const vxThreadEvent* first = nullptr;
    for (const auto& e : progress.Events())
      if (!first && e->GetEventType() == vx_DOWNL_PEND_EVENT) first = static_cast<const vxThreadEvent*>(e.get());
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->GetTrouble().cause.Text().StartsWith(wxString::FromUTF8(c.cause))) << first->GetTrouble().cause.Text();
    EXPECT_EQ(first->GetTrouble().url, wxString(server.Url(Target(3))));
  }
}

// A 0..0 second range means only 3, 4 and 5 are requested, and all three are kept.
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

// The run's last tally names each skipped group with its reason, the group
// it failed at with its own, and the groups it never searched, across both
// ranges, with why.
TEST_F(FIMGroupThread, TheEndNamesTheSkippedGroupsAndThoseNotSearched) {
  if (!Prepare()) {
    EXPECT_TRUE(
        vxtest::RunAgainFresh("FIMGroupThread.TheEndNamesTheSkippedGroupsAndThoseNotSearched", {"VORLIX_FIM_BASE"}));
    return;
  }
  // Ranges 1..3 and 10..12 make 6 groups, which is the total the tally reports in GetInt2.
  ASSERT_TRUE(search.SetLimits(true, 1, 3));
  ASSERT_TRUE(search.SetLimits(false, 10, 12));
  const std::string gone2 = "Group 2: Fimfiction answered HTTP 410 Gone: " + server.Url(Target(2));
  struct Case {
    const char* name;
    unsigned long refusedAt;  // 0: none
    int stopAfter;            // the page whose end the stop follows; 0: none
    const char* counts;
    const char* line;
    std::string detail;
  };
  // In the stop-after-1 case, the groups not searched are 2, 3, 10, 11 and 12, which makes 5.
  // Stopping after 2 leaves 3, 10, 11 and 12 unsearched, which makes 4. A refusal at 11 fails that
  // group and leaves only 12 unsearched, while group 2's 410 counts as skipped in every case.
  const std::vector<Case> cases = {
      {"every group", 0, 0, "1 of 6 groups skipped", "1 of 6 groups skipped: Fimfiction answered HTTP 410 Gone.",
       gone2},
      {"a stop after group 1", 0, 1, "5 of 6 groups not searched", "5 of 6 groups not searched: the run was stopped.",
       "Not searched: Groups 2 to 3, 10 to 12"},
      {"a stop after the skipped group 2", 0, 2, "1 of 6 groups skipped; 4 of 6 groups not searched",
       "1 of 6 groups skipped: Fimfiction answered HTTP 410 Gone. 4 of 6 groups not searched: the run was stopped.",
       gone2 + "\nNot searched: Groups 3, 10 to 12"},
      {"a refusal at group 11: counted as failed, apart from the group after it", 11, 0,
       "1 of 6 groups skipped; 1 of 6 groups failed; 1 of 6 groups not searched",
       "1 of 6 groups skipped: Fimfiction answered HTTP 410 Gone. 1 of 6 groups failed: Fimfiction refused the page: "
       "HTTP 403 Forbidden. 1 of 6 groups not searched: Fimfiction refused Vorlix.",
       gone2 + "\nGroup 11: Fimfiction refused the page: HTTP 403 Forbidden: " + server.Url(Target(11)) +
           "\nNot searched: Group 12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The pages are served again on each pass before group 2's 410 and any refused group are
    // scripted.
    for (unsigned long id : {1, 3, 10, 11, 12}) Serve(id, fimgrouptest::GroupPage(id));
    server.Script(Target(2), vxtest::LoopbackResponse::Status(410, "<html>Gone</html>"));
    if (c.refusedAt) server.Script(Target(c.refusedAt), vxtest::LoopbackResponse::Status(403, "<html>No</html>"));
    // The run's events go to run.events, so RunThread waits on that recorder and not on progress.
    vxtest::WatchedRun run(params, c.stopAfter, false);
    results = std::make_unique<vxFIMGroupResColl>(&search);
    RunThread(run.events);
    ASSERT_NE(vxtest::LastTally(run.events), nullptr);
    EXPECT_EQ(vxtest::LastTallyText(run.events), (vxtest::TallyText{c.counts, c.line, c.detail}));
    EXPECT_EQ(vxtest::LastTally(run.events)->GetInt2(), 6);
  }
}

}  // namespace
