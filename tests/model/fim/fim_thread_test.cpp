// The FIM search thread against the loopback server: the compact pass, the
// full pass, the mature cookie, the first FIM limit and what an early end
// counts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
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
#include "support/endlinecount.h"
#include "support/freshprocess.h"
#include "support/loopback_server.h"
#include "support/progresswords.h"
#include "support/quicktimings.h"
#include "support/runtallywatch.h"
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
// run's last tally; an end in the compact pass after its first page says
// where the search ended, one at a first page leaves that to its own line.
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
                            {"Stop after compact page 1", 1, false, false, 0, kWalkBetween,
                             "ended after compact page 1"},
                            {"compact page 2 fails", 0, false, false, 2, kPageFailed, "ended at compact page 2"},
                            {"Stop in listing page 1's fetch", 4, true, false, 0, kPageHalted, ""},
                            {"Stop after listing page 1", 4, false, false, 0, kWalkBetween,
                             "2 of 3 pages not searched"},
                            {"Stop in listing page 2's fetch", 5, true, false, 0, kPageHalted,
                             "2 of 3 pages not searched"},
                            {"listing page 2 fails: counted as failed, apart from the page after it", 0, false,
                             false, 5, kPageFailed, "1 of 3 pages failed; 1 of 3 pages not searched"},
                            {"Stop after the last listing page", 6, false, false, 0, vxtest::kWalkDone, ""},
                        },
                        [this](vxtest::EventRecorder& events) {
                          results = std::make_unique<vxFIMResColl>(&search);
                          RunThread(events);
                        });
}

// A run that page 2 ends counts what that page left. Once a listing page
// told how many there are, the page that failed is counted with its reason
// and the page after it as not searched, so that the pages searched, failed
// and not searched add up to the listing's count; a Stop while page 2 is
// asked leaves it not searched with the rest. In the compact pass, whose
// count is never told, the end says at which page the search ended, and
// why, and no listing page is asked.
TEST_F(FIMThread, AnEndAtPage2CountsWhatItLeft) {
  if (!Prepare()) {
    EXPECT_TRUE(vxtest::RunAgainFresh("FIMThread.AnEndAtPage2CountsWhatItLeft", {"VORLIX_FIM_BASE"}));
    return;
  }
  // 25 stories: three listing pages.
  const std::string full =
      fimtest::ReplaceOnce(fimtest::FixtureW("listing_p1.html"), "Found <b>1,234</b>", "Found <b>25</b>")
          .utf8_string();
  const vxtest::LoopbackResponse failing = vxtest::LoopbackResponse::Status(500, "<html>Oops</html>");
  const vxtest::LoopbackResponse dropped = vxtest::LoopbackResponse::Dropped();
  const vxtest::LoopbackResponse held = vxtest::LoopbackResponse::Held(std::string());
  const std::string url2 = server.Url(FullTarget(2));
  struct Case {
    const char* name;
    bool compact;  // page 2 of the compact pass, else of the listing
    vxtest::LoopbackResponse answer;
    int stopAt;  // the page announced, counted over both passes, whose fetch the Stop falls in; 0: none
    const char* counts;
    const char* line;
    std::string detail;  // how the detail begins
  };
  const std::vector<Case> cases = {
      {"listing page 2 fails", false, failing, 0, "1 of 3 pages failed; 1 of 3 pages not searched",
       "1 of 3 pages failed: Fimfiction could not serve the page: HTTP 500 Internal Server Error. 1 of 3 pages not "
       "searched: the search ended at the page that failed.",
       "Page 2: Fimfiction could not serve the page: HTTP 500 Internal Server Error after 5 tries: " + url2 +
           "\nNot searched: Page 3"},
      {"listing page 2 dropped", false, dropped, 0, "1 of 3 pages failed; 1 of 3 pages not searched",
       "1 of 3 pages failed: Fimfiction closed the connection without an answer. 1 of 3 pages not searched: "
       "Fimfiction gave no answer.",
       "Page 2: Fimfiction closed the connection without an answer after 5 tries"},
      {"a Stop while listing page 2 is asked", false, held, 3, "2 of 3 pages not searched",
       "2 of 3 pages not searched: the run was stopped.", "Not searched: Pages 2 to 3"},
      {"compact page 2 fails", true, failing, 0, "ended at compact page 2",
       "The search ended at compact page 2: Fimfiction could not serve the page: HTTP 500 Internal Server Error.",
       ""},
      {"compact page 2 dropped", true, dropped, 0, "ended at compact page 2",
       "The search ended at compact page 2: Fimfiction closed the connection without an answer.", ""},
      {"a Stop while compact page 2 is asked", true, held, 2, "ended at compact page 2",
       "The search ended at compact page 2: the run was stopped.", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.ClearRequests();
    ServeCompact(1, c.compact ? 60 : 5);
    for (int page = 1; page <= 3; ++page) server.Script(FullTarget(page), vxtest::LoopbackResponse::Page(full));
    server.Script(c.compact ? CompactTarget(2) : FullTarget(2), c.answer);
    vxtest::WatchedRun watched(params, c.stopAt, true);
    results = std::make_unique<vxFIMResColl>(&search);
    RunThread(watched.events);
    server.Release();  // the held answer's connection, left by the Stop
    const vxtest::TallyText text = vxtest::LastTallyText(watched.events);
    EXPECT_EQ(text.counts, c.counts);
    EXPECT_EQ(text.line, c.line);
    EXPECT_EQ(text.detail.rfind(c.detail, 0), 0u) << text.detail;
    // Nothing after page 2 was asked (a Stop may fall before page 2 is).
    using Pages = std::set<std::string>;
    const V targets = Targets();
    Pages asked(targets.begin(), targets.end());
    asked.erase(c.compact ? CompactTarget(2) : FullTarget(2));
    const Pages before = c.compact ? Pages{CompactTarget(1)} : Pages{CompactTarget(1), FullTarget(1)};
    EXPECT_EQ(asked, before);
    if (c.compact) {
      EXPECT_EQ(results->GetCount(), 0u);
      continue;
    }
    // Page 1's stories are kept; searched, failed and not searched add up.
    ASSERT_EQ(results->GetCount(), 1u);
    EXPECT_EQ(results->CollectionAt(0)->GetCount(), 10u);
    const vxTallyEvent* tally = vxtest::LastTally(watched.events);
    ASSERT_NE(tally, nullptr);
    EXPECT_EQ(tally->GetInt2(), 3);
    EXPECT_EQ(tally->GetInt1(), 2);
    EXPECT_EQ(vxtest::CountsInLine(tally->GetString1(), "page", "pages") + 1, 3);
  }
}

}  // namespace
