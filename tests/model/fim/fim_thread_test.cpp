// The FIM search thread against the loopback server: the compact pass, the
// full pass, the mature cookie and the first FIM limit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/globalsettings.h"
#include "fim_testsupport.h"
#include "net/pauser.h"
#include "net/threads.h"
#include "sites/fim/fimhost.h"
#include "sites/fim/fimlisting.h"
#include "sites/fim/fimsearch.h"
#include "sites/fim/fimthread.h"
#include "support/freshprocess.h"
#include "support/loopback_server.h"
#include "support/progresswords.h"
#include "support/quicktimings.h"
#include "support/tempdir.h"
#include "support/walkends.h"

namespace {

using V = std::vector<std::string>;

std::string CompactTarget(int page) {
  return "/stories?&view_mode=2&order=latest" + (page == 1 ? std::string() : "&page=" + std::to_string(page));
}
std::string FullTarget(int page) {
  return "/stories?&view_mode=0&order=latest" + (page == 1 ? std::string() : "&page=" + std::to_string(page));
}

class FIMThread : public vxtest::TempDirTest {
 protected:
  // False when the test must run again in a fresh process.
  bool Prepare() {
    setenv("VORLIX_FIM_BASE", server.BaseUrl().c_str(), 1);
    if (fimsite::FIMBase() != wxString(server.BaseUrl())) return false;
    fimtest::PrepareSearch(search, display);
    results = std::make_unique<vxFIMResColl>(&search);
    for (const auto& type : {vx_DOWNL_START_EVENT, vx_DOWNL_END_EVENT, vx_DOWNL_PSTART_EVENT, vx_DOWNL_PEND_EVENT,
                             vx_DOWNL_PCOUNT_EVENT, vx_DOWNL_RESET_EVENT, vx_DOWNL_LABELS_EVENT,
                             vx_DOWNL_PHALT_EVENT, vx_DOWNL_EXITED_EVENT})
      progress.Record(type);
    params.pauser = &pauser;
    params.target = &progress;
    params.noautopause = true;
    return true;
  }
  void TearDown() override {
    globalsettings::fimlimits[0] = 2000;
    vxtest::TempDirTest::TearDown();
  }
  void ServeFull(int page, const std::string& found) {
    const wxString text = fimtest::ReplaceOnce(fimtest::FixtureW("listing_p1.html"), "Found <b>1,234</b>",
                                               "Found <b>" + found + "</b>");
    server.ServeBody(FullTarget(page), text.ToStdString(wxConvUTF8));
  }
  void ServeCompact(int page, unsigned n) {
    server.ServeBody(CompactTarget(page),
                     fimtest::CompactPage(n, 5000 + 100 * page).ToStdString(wxConvUTF8));
  }
  void RunThread() { RunThread(progress); }
  // A run whose events go to `events` (params.target), to its exit.
  void RunThread(vxtest::EventRecorder& events) {
    auto* thread = new vxFIMDThread();
    ASSERT_TRUE(thread->SetParams(&params));
    ASSERT_TRUE(thread->SetResultsStore(results.get()));
    ASSERT_EQ(thread->Run(), wxTHREAD_NO_ERROR);
    ASSERT_TRUE(events.WaitForCount(vx_DOWNL_EXITED_EVENT, 1));
    display.Pump();
  }
  V Words() const { return vxtest::ProgressWords(progress); }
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
  std::string PageError() const {
    for (const auto& e : progress.Events())
      if (e->GetEventType() == vx_DOWNL_PEND_EVENT) {
        const auto* te = static_cast<const vxThreadEvent*>(e.get());
        if (te->GetResultAction() == vxDown::vxra_FAILED) return te->GetString2().ToStdString();
      }
    return std::string();
  }

  vxtest::QuickFetchTimings quick;
  vxtest::LoopbackServer server;
  vxtest::EventRecorder progress;
  fimtest::Display display;
  vxNewPauser pauser{&progress};
  vxDownloadParams params;
  vxFIMSearch search;
  std::unique_ptr<vxFIMResColl> results;
};

TEST_F(FIMThread, MatureRunCompactThenFullPassWithTheCookieOnEveryRequest) {
  if (!Prepare()) {
    EXPECT_TRUE(vxtest::RunAgainFresh("FIMThread.MatureRunCompactThenFullPassWithTheCookieOnEveryRequest",
                                      {"VORLIX_FIM_BASE"}));
    return;
  }
  search.SetMature(true);
  ServeCompact(1, 60);
  ServeCompact(2, 60);
  ServeCompact(3, 5);
  // 175 compact stories: 18 pages; the first full page says 25 stories.
  ServeFull(1, "25");
  ServeFull(2, "25");
  ServeFull(3, "25");
  RunThread();
  EXPECT_EQ(Targets(), (V{CompactTarget(1), CompactTarget(2), CompactTarget(3), FullTarget(1), FullTarget(2),
                          FullTarget(3)}));
  EXPECT_EQ(Cookies(), V(6, "view_mature=true"));
  EXPECT_EQ(Words(), (V{"start", "count 2000", "labels Compact Page", "page 1/2000", "done", "page 2/2000", "done",
                        "page 3/2000", "done", "count 3", "reset", "count 18", "labels Page", "page 1/18", "done",
                        "count 3", "page 2/3", "done", "page 3/3", "done", "end", "exit"}));
  ASSERT_EQ(results->GetCount(), 1u);
  EXPECT_EQ(results->CollectionAt(0)->GetCount(), 30u);
  EXPECT_EQ(display.PageIds().size(), 3u);
}

TEST_F(FIMThread, NoCookieWithoutMatureAndTheFirstLimitStopsTheCompactPass) {
  if (!Prepare()) {
    EXPECT_TRUE(vxtest::RunAgainFresh("FIMThread.NoCookieWithoutMatureAndTheFirstLimitStopsTheCompactPass",
                                      {"VORLIX_FIM_BASE"}));
    return;
  }
  globalsettings::fimlimits[0] = 3;
  for (int p = 1; p <= 4; ++p) ServeCompact(p, 60);
  ServeFull(1, "12");
  ServeFull(2, "12");
  RunThread();
  EXPECT_EQ(Targets(), (V{CompactTarget(1), CompactTarget(2), CompactTarget(3), FullTarget(1), FullTarget(2)}));
  EXPECT_EQ(Cookies(), V(5, ""));
  // (180 + 50) / 10 pages announced, then the listing's own 2.
  EXPECT_EQ(Words(), (V{"start", "count 3", "labels Compact Page", "page 1/3", "done", "page 2/3", "done", "page 3/3",
                        "done", "reset", "count 23", "labels Page", "page 1/23", "done", "count 2", "page 2/2", "done",
                        "end", "exit"}));
}

// A listing page cut inside a story's card is asked again until it comes
// whole.
TEST_F(FIMThread, ACutListingPageIsAskedAgain) {
  if (!Prepare()) {
    EXPECT_TRUE(vxtest::RunAgainFresh("FIMThread.ACutListingPageIsAskedAgain", {"VORLIX_FIM_BASE"}));
    return;
  }
  ServeCompact(1, 5);
  const wxString whole =
      fimtest::ReplaceOnce(fimtest::FixtureW("listing_p1.html"), "Found <b>1,234</b>", "Found <b>10</b>");
  const size_t last_card = whole.rfind("<article class=\"story_container\"");
  const wxString cut = whole.substr(0, whole.find("<div class=\"word_count\">", last_card));
  server.Queue(FullTarget(1), vxtest::LoopbackResponse::Page(cut.ToStdString(wxConvUTF8)));
  server.ServeBody(FullTarget(1), whole.ToStdString(wxConvUTF8));
  RunThread();
  EXPECT_EQ(Targets(), (V{CompactTarget(1), FullTarget(1), FullTarget(1)}));
  EXPECT_EQ(Words(), (V{"start", "count 2000", "labels Compact Page", "page 1/2000", "done", "count 1", "reset",
                        "count 6", "labels Page", "page 1/6", "done", "count 1", "end", "exit"}));
  ASSERT_EQ(results->GetCount(), 1u);
  EXPECT_EQ(results->CollectionAt(0)->GetCount(), 10u);
}

TEST_F(FIMThread, FailedPagesEndTheRun) {
  if (!Prepare()) {
    EXPECT_TRUE(vxtest::RunAgainFresh("FIMThread.FailedPagesEndTheRun", {"VORLIX_FIM_BASE"}));
    return;
  }
  // A browser check instead of the compact listing: named at the fetch,
  // never parsed, no full pass.
  server.ServeBody(CompactTarget(1), fimtest::Fixture("challenge.html"));
  RunThread();
  EXPECT_EQ(Targets(), V{CompactTarget(1)});
  EXPECT_EQ(Words(), (V{"start", "count 2000", "labels Compact Page", "page 1/2000", "failed", "exit"}));
  EXPECT_EQ(PageError(), "");
  for (const auto& e : progress.Events()) {
    if (e->GetEventType() != vx_DOWNL_PEND_EVENT) continue;
    const wxString cause = static_cast<const vxThreadEvent*>(e.get())->GetTrouble().cause.Text();
    EXPECT_TRUE(cause.StartsWith("Fimfiction only serves web browsers now")) << cause;
  }
  EXPECT_EQ(results->GetCount(), 0u);

  // A compact page that does not parse: no full pass.
  progress.Clear();
  server.ClearRequests();
  const std::string notListing = "<html><body><p>Please enable cookies. Retry later.</p></body></html>";
  server.ServeBody(CompactTarget(1), notListing);
  RunThread();
  EXPECT_EQ(Words(), (V{"start", "count 2000", "labels Compact Page", "page 1/2000", "failed", "exit"}));
  EXPECT_EQ(PageError(), "Could not parse compact page!");

  // A full page that is no listing ends the run with the list's error.
  progress.Clear();
  server.ClearRequests();
  ServeCompact(1, 7);
  server.ServeBody(FullTarget(1), notListing);
  RunThread();
  EXPECT_EQ(Targets(), (V{CompactTarget(1), FullTarget(1)}));
  EXPECT_EQ(Words(), (V{"start", "count 2000", "labels Compact Page", "page 1/2000", "done", "count 1", "reset",
                        "count 6", "labels Page", "page 1/6", "failed", "exit"}));
  EXPECT_NE(PageError().find("Cannot find string used to skip initial FIM list page gunk!"), std::string::npos)
      << PageError();
  EXPECT_EQ(results->GetCount(), 0u);
}

// Every end of the compact pass and of the listing pass is told after the
// run's last tally; the compact pass, whose pages are not the listing's,
// counts none.
TEST_F(FIMThread, EveryEndIsToldAfterTheLastTally) {
  if (!Prepare()) {
    EXPECT_TRUE(vxtest::RunAgainFresh("FIMThread.EveryEndIsToldAfterTheLastTally", {"VORLIX_FIM_BASE"}));
    return;
  }
  const auto compact = [](int page, unsigned n) {
    return vxtest::LoopbackResponse::Page(fimtest::CompactPage(n, 5000 + 100 * page).utf8_string());
  };
  // 25 stories: three listing pages.
  const vxtest::LoopbackResponse full = vxtest::LoopbackResponse::Page(
      fimtest::ReplaceOnce(fimtest::FixtureW("listing_p1.html"), "Found <b>1,234</b>", "Found <b>25</b>")
          .utf8_string());
  const vxtest::WalkPages pages = {
      {CompactTarget(1), compact(1, 60)}, {CompactTarget(2), compact(2, 60)}, {CompactTarget(3), compact(3, 5)},
      {FullTarget(1), full},              {FullTarget(2), full},              {FullTarget(3), full},
  };
  using vxtest::kPageFailed;
  using vxtest::kPageHalted;
  using vxtest::kWalkBetween;
  vxtest::CheckWalkEnds(server, params, pages, vxtest::LoopbackResponse::Status(410, "<html>Gone</html>"),
                        {
                            {"no stop", 0, false, false, 0, vxtest::kWalkDone, ""},
                            {"Stop in compact page 1's fetch", 1, true, false, 0, kPageHalted, ""},
                            {"Stop after compact page 1", 1, false, false, 0, kWalkBetween, ""},
                            {"compact page 2 fails", 0, false, false, 2, kPageFailed, ""},
                            {"Stop in listing page 1's fetch", 4, true, false, 0, kPageHalted, ""},
                            {"Stop after listing page 1", 4, false, false, 0, kWalkBetween,
                             "2 of 3 pages not searched"},
                            {"Stop in listing page 2's fetch", 5, true, false, 0, kPageHalted,
                             "2 of 3 pages not searched"},
                            {"listing page 2 fails: counted as a stop there counts it", 0, false, false, 5,
                             kPageFailed, "2 of 3 pages not searched"},
                            {"Stop after the last listing page", 6, false, false, 0, vxtest::kWalkDone, ""},
                        },
                        [this](vxtest::EventRecorder& events) {
                          results = std::make_unique<vxFIMResColl>(&search);
                          RunThread(events);
                        });
}

}  // namespace
