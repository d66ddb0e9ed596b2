// The Google thread against the loopback server: pages until the count the
// pages report, and a page that is no result page ends the run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "net/pauser.h"
#include "net/runtally.h"
#include "net/threads.h"
#include "sites/google/googlecollection.h"
#include "sites/google/googlehost.h"
#include "sites/google/googlesearch.h"
#include "sites/google/googlethread.h"
#include "support/freshprocess.h"
#include "support/googlepages.h"
#include "support/loopback_server.h"
#include "support/progresswords.h"
#include "support/quicktimings.h"
#include "support/resultdisplay.h"
#include "support/runtallywatch.h"
#include "support/tempdir.h"
#include "support/walkends.h"

namespace {

using V = std::vector<std::string>;

// Builds the request target the thread is expected to ask for a given result page: page 1 has no
// start parameter, and page n adds start=(n-1)*100, so page 2 gives &start=100 and page 3 gives
// &start=200.
std::string Target(int page) {
  std::string target =
      "/search?hl=en&as_q=a+b&as_epq=&as_oq=&as_eq=&num=100&lr=&as_filetype=&ft=i&as_sitesearch=&as_qdr=all"
      "&as_rights=&as_occt=any&cr=&as_nlo=&as_nhi=&safe=images";
  if (page > 1) target += "&start=" + std::to_string((page - 1) * 100);
  return target;
}

// Fixture for runs of the Google thread against a loopback server, with a recorder for the
// thread's events and a display the results are shown in.
class GoogleThread : public vxtest::TempDirTest {
 protected:
  // Returns false when googlesite::GoogleBase() does not report the loopback server's base after
  // the setenv; each test then asks RunAgainFresh to run it again in a new process, passing the
  // variable's name, and returns.
  bool Prepare() {
    setenv("VORLIX_GOOGLE_BASE", server.BaseUrl().c_str(), 1);
    if (googlesite::GoogleBase() != wxString(server.BaseUrl())) return false;
    // The query "a b" is the as_q=a+b that Target expects in every request.
    search.SetSearchStrings("a b", "", "");
    vxtest::PrepareSearchForRun(search, display);
    results = std::make_unique<vxGoogleResColl>(&search);
    // The pause event is not in this list; the no-answer test adds it itself so it can count
    // pauses.
    for (const auto& type : {vx_DOWNL_START_EVENT, vx_DOWNL_END_EVENT, vx_DOWNL_PSTART_EVENT, vx_DOWNL_PEND_EVENT,
                             vx_DOWNL_PCOUNT_EVENT, vx_DOWNL_LABELS_EVENT, vx_DOWNL_PHALT_EVENT,
                             vx_DOWNL_EXITED_EVENT})
      progress.Record(type);
    params.pauser = &pauser;
    params.target = &progress;
    // Most tests run with this set; the JavaScript-page and no-answer tests turn it off before
    // their run.
    params.noautopause = true;
    return true;
  }
  // Registers a page body under the target of the given page number, converted to UTF-8 for the
  // server.
  void Serve(int page, const wxString& body) { server.ServeBody(Target(page), body.ToStdString(wxConvUTF8)); }
  void RunThread() { RunThread(progress); }
  // A run whose events go to `events` (params.target), to its exit.
  void RunThread(vxtest::EventRecorder& events) {
    auto* thread = new vxGoogleThread();
    ASSERT_TRUE(thread->SetParams(&params));
    ASSERT_TRUE(thread->SetResultsStore(results.get()));
    // These ASSERTs, failing, end only this helper, not the calling test, which then goes on to
    // its own checks.
    ASSERT_EQ(thread->Run(), wxTHREAD_NO_ERROR);
    // The run counts as finished only once its exit event reached the recorder its events go to;
    // the display is pumped after that, before any test reads the shown pages or headers.
    ASSERT_TRUE(events.WaitForCount(vx_DOWNL_EXITED_EVENT, 1));
    display.Pump();
  }
  V Targets() const {
    V out;
    // The targets in the order the server received them, so tests can check both which pages were
    // asked and how often.
    for (const auto& r : server.Requests()) out.push_back(r.target);
    return out;
  }
  // Returns the second text of the first page-end event whose action is a failure, or an empty
  // string when no page failed.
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
  vxtest::ResultDisplay display;
  vxNewPauser pauser{&progress};
  vxDownloadParams params;
  vxGoogleSearch search;
  // Handed to each thread by raw pointer; tests replace it only between runs, after RunThread has
  // seen the exit event.
  std::unique_ptr<vxGoogleResColl> results;
};

// 250 results at 100 per page make three pages: 100, 100 and 50 rows.
TEST_F(GoogleThread, TwoHundredFiftyResultsAreThreePages) {
  if (!Prepare()) {
    EXPECT_TRUE(vxtest::RunAgainFresh("GoogleThread.TwoHundredFiftyResultsAreThreePages", {"VORLIX_GOOGLE_BASE"}));
    return;
  }
  Serve(1, googletest::ResultPage("About 250 results", 0, 100));
  Serve(2, googletest::ResultPage("Page 2 of about 250 results", 100, 100));
  Serve(3, googletest::ResultPage("Page 3 of about 250 results", 200, 50));
  RunThread();
  EXPECT_EQ(Targets(), (V{Target(1), Target(2), Target(3)}));
  // The page count changes to 3 only after page 1 reports about 250 results: 250 at 100 per page
  // rounds up to 3.
  EXPECT_EQ(vxtest::ProgressWords(progress),
            (V{"start", "labels Result Page", "count 10", "page 1/10", "done", "count 3", "page 2/3", "done",
               "page 3/3", "done", "end", "exit"}));
  // All three pages land in one collection: 100 + 100 + 50 = 250 results, shown as 250 rows under
  // one header.
  ASSERT_EQ(results->GetCount(), 1u);
  EXPECT_EQ(results->CollectionAt(0)->GetCount(), 250u);
  EXPECT_EQ(display.PageHtml().size(), 250u);
  EXPECT_EQ(display.Headers().size(), 1u);
}

// Google's page that only asks to enable JavaScript ends the run at its
// first answer, named as the site serving web browsers only.
TEST_F(GoogleThread, AJavaScriptOnlyPageEndsTheRunAtOnce) {
  if (!Prepare()) {
    EXPECT_TRUE(vxtest::RunAgainFresh("GoogleThread.AJavaScriptOnlyPageEndsTheRunAtOnce", {"VORLIX_GOOGLE_BASE"}));
    return;
  }
  params.noautopause = false;
  // The enable-JavaScript fixture is the only answer the server has for page 1.
  server.Script(Target(1), vxtest::LoopbackResponse::Page(vxtest::ReadFileBytes(vxtest::FixturePath("net/google_enablejs.html"))));
  RunThread();
  EXPECT_EQ(Targets(), V{Target(1)});
  EXPECT_EQ(vxtest::ProgressWords(progress), (V{"start", "labels Result Page", "count 10", "page 1/10", "failed", "exit"}));
  const vxThreadEvent* failed = nullptr;
  for (const auto& e : progress.Events())
    if (e->GetEventType() == vx_DOWNL_PEND_EVENT) failed = static_cast<const vxThreadEvent*>(e.get());
  ASSERT_NE(failed, nullptr);
  EXPECT_EQ(failed->GetFetchResult(), vxDown::vxfr_BROWSERONLY);
  EXPECT_TRUE(failed->GetTrouble().cause.Text().StartsWith("Google only serves web browsers now")) << failed->GetTrouble().cause.Text();
  // The notice is not retried: one try, and nothing is stored.
  EXPECT_EQ(failed->GetTrouble().tries, 1);
  EXPECT_EQ(results->GetCount(), 0u);
}

// A site that gives no answer is asked one round, with no pause, and the
// run ends there.
TEST_F(GoogleThread, ASiteThatGivesNoAnswerIsAskedOneRound) {
  if (!Prepare()) {
    EXPECT_TRUE(vxtest::RunAgainFresh("GoogleThread.ASiteThatGivesNoAnswerIsAskedOneRound", {"VORLIX_GOOGLE_BASE"}));
    return;
  }
  params.noautopause = false;  // as a search runs
  progress.Record(vx_DOWNL_RPAUSE_EVENT);
  server.Script(Target(1), vxtest::LoopbackResponse::Dropped());
  RunThread();
  // The first request plus one per minor retry, all for page 1, with no pause event between them.
  EXPECT_EQ(Targets(), V(vxDown::minor_retries + 1, Target(1)));
  EXPECT_EQ(progress.Count(vx_DOWNL_RPAUSE_EVENT), 0u);
  EXPECT_EQ(vxtest::ProgressWords(progress), (V{"start", "labels Result Page", "count 10", "page 1/10", "failed", "exit"}));
}

// A result page that stops before its end is asked again, and read whole
// the second time; a whole page is asked once.
TEST_F(GoogleThread, APageCutShortIsAskedAgain) {
  if (!Prepare()) {
    EXPECT_TRUE(vxtest::RunAgainFresh("GoogleThread.APageCutShortIsAskedAgain", {"VORLIX_GOOGLE_BASE"}));
    return;
  }
  // The page is built once as text so its first answer can be cut from it.
  const std::string whole = googletest::ResultPage("About 3 results", 0, 3).ToStdString(wxConvUTF8);
  ASSERT_NE(whole.rfind("</html>"), std::string::npos);
  // Cut just before the last </ol>, this answer is queued ahead of the whole page that Serve
  // registers next, so the thread gets the short page first and the whole one on its retry.
  server.Queue(Target(1), vxtest::LoopbackResponse::Page(whole.substr(0, whole.rfind("</ol>"))));
  Serve(1, googletest::ResultPage("About 3 results", 0, 3));
  RunThread();
  // Two requests for page 1: the short one and the retry; the three results come from the retry.
  EXPECT_EQ(Targets(), (V{Target(1), Target(1)}));
  ASSERT_EQ(results->GetCount(), 1u);
  EXPECT_EQ(results->CollectionAt(0)->GetCount(), 3u);
}

// Google's JavaScript notice is a <noscript> block that refreshes to it;
// the notice's address in the text, or a <noscript> without it, is no such
// page, and neither is one that opens <noscript> many times without closing.
TEST(GoogleJavaScriptPage, KnownByItsNoscriptRefresh) {
  const auto fixture = [](const char* name) {
    return wxString::FromUTF8(vxtest::ReadFileBytes(vxtest::FixturePath(name)));
  };
  wxString unclosed;
  // 2000 <noscript> openings with no closing tag; used with a refresh after them and without one.
  for (int i = 0; i < 2000; ++i) unclosed += "<noscript><p>Turn scripts on.</p>";
  struct Case {
    const char* name;
    wxString page;
    bool needs;
  };
  const std::vector<Case> cases = {
      {"Google's notice", fixture("net/google_enablejs.html"), true},
      {"the notice's address in capitals is another address", fixture("net/google_enablejs.html").Upper(), false},
      {"refresh named in other case",
       "<html><body><NOSCRIPT><META content=\"0;url=/httpservice/retry/enablejs\" http-equiv=\"Refresh\"></NOSCRIPT>"
       "</body></html>",
       true},
      {"the notice's address outside <noscript>", fixture("net/mentions_enablejs.html"), false},
      {"a <noscript> that never closes, notice after many openings",
       unclosed + "<meta content=\"0;url=/httpservice/retry/enablejs\" http-equiv=\"refresh\">", true},
      {"many unclosed openings, no notice", unclosed, false},
      {"notice after the block closed", "<noscript>refresh</noscript><p>/httpservice/retry/enablejs</p>", false},
      {"an element that only starts alike", "<noscripts>refresh /httpservice/retry/enablejs</noscripts>", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SCOPED_TRACE puts the case's name in each failure message, so the failing row can be told
    // apart.
    EXPECT_EQ(GoogleNeedsJavaScript(c.page), c.needs);
  }
}

TEST_F(GoogleThread, AConsentPageFailsTheRun) {
  if (!Prepare()) {
    EXPECT_TRUE(vxtest::RunAgainFresh("GoogleThread.AConsentPageFailsTheRun", {"VORLIX_GOOGLE_BASE"}));
    return;
  }
  Serve(1, googletest::Fixture("consent.html"));
  RunThread();
  EXPECT_EQ(Targets(), V{Target(1)});
  EXPECT_EQ(vxtest::ProgressWords(progress), (V{"start", "labels Result Page", "count 10", "page 1/10", "failed", "exit"}));
  // The consent page fails page 1 itself, so no count of pages is known and nothing is stored.
  EXPECT_NE(PageError().find("The page is not a Google result page"), std::string::npos) << PageError();
  EXPECT_EQ(results->GetCount(), 0u);

  // A later page that is no result page ends the run too.
  progress.Clear();
  server.ClearRequests();
  results = std::make_unique<vxGoogleResColl>(&search);
  Serve(1, googletest::ResultPage("About 250 results", 0, 100));
  Serve(2, googletest::Fixture("consent.html"));
  RunThread();
  EXPECT_EQ(Targets(), (V{Target(1), Target(2)}));
  // Page 1's 100 results stay in the collection though page 2 ended the run.
  EXPECT_EQ(results->CollectionAt(0)->GetCount(), 100u);
  EXPECT_FALSE(PageError().empty());
}

// A run that ends early counts the result page it failed at and those it
// never searched, with why, once a page has told how many there are;
// before that its first page's own line tells the end.
TEST_F(GoogleThread, AnEndBeforeTheLastPageCountsThePagesNotSearched) {
  if (!Prepare()) {
    EXPECT_TRUE(
        vxtest::RunAgainFresh("GoogleThread.AnEndBeforeTheLastPageCountsThePagesNotSearched", {"VORLIX_GOOGLE_BASE"}));
    return;
  }
  const vxtest::LoopbackResponse page1 =
      vxtest::LoopbackResponse::Page(googletest::ResultPage("About 250 results", 0, 100).utf8_string());
  const vxtest::LoopbackResponse page2 =
      vxtest::LoopbackResponse::Page(googletest::ResultPage("Page 2 of about 250 results", 100, 100).utf8_string());
  const vxtest::LoopbackResponse page3 =
      vxtest::LoopbackResponse::Page(googletest::ResultPage("Page 3 of about 250 results", 200, 50).utf8_string());
  struct Case {
    const char* name;
    std::vector<vxtest::LoopbackResponse> pages;
    int stopAt;  // stop after this page's end; 0: no stop
    const char* counts;
    const char* line;
    std::string detail;
  };
  // One page failed and one was never searched: page 2 of 3 failed, and page 3 was not asked.
  const char* const failed_one_left = "1 of 3 pages failed; 1 of 3 pages not searched";
  // The detail line's ending: the loopback URL of page 2's target, then the page that was not
  // searched.
  const std::string url2 = ": " + server.Url(Target(2)) + "\nNot searched: Page 3";
  const std::vector<Case> cases = {
      {"every page", {page1, page2, page3}, 0, "", "", ""},
      {"a refusal at page 2", {page1, vxtest::LoopbackResponse::Status(403, "<html>No</html>"), page3}, 0,
       failed_one_left,
       "1 of 3 pages failed: Google refused the page: HTTP 403 Forbidden. 1 of 3 pages not searched: Google refused "
       "Vorlix.",
       "Page 2: Google refused the page: HTTP 403 Forbidden" + url2},
      {"no answer at page 2", {page1, vxtest::LoopbackResponse::Dropped(), page3}, 0, failed_one_left,
       "1 of 3 pages failed: Google closed the connection without an answer. 1 of 3 pages not searched: Google gave "
       "no answer.",
       "Page 2: Google closed the connection without an answer after 5 tries (Empty reply from server)" + url2},
      {"page 2 gone", {page1, vxtest::LoopbackResponse::Status(410, "<html>Gone</html>"), page3}, 0, failed_one_left,
       "1 of 3 pages failed: Google answered HTTP 410 Gone. 1 of 3 pages not searched: the search ended at the page "
       "that failed.",
       "Page 2: Google answered HTTP 410 Gone" + url2},
      {"a stop after page 1", {page1, page2, page3}, 1, "2 of 3 pages not searched",
       "2 of 3 pages not searched: the run was stopped.", "Not searched: Pages 2 to 3"},
      {"a refusal at page 1: the count is not known", {vxtest::LoopbackResponse::Status(403, "<html>No</html>")}, 0,
       "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case scripts its answers in page order, so response p answers the target of page p+1.
    for (size_t p = 0; p < c.pages.size(); ++p) server.Script(Target(static_cast<int>(p) + 1), c.pages[p]);
    vxtest::WatchedRun run(params, c.stopAt, false);
    // A fresh collection per case, so results from an earlier case cannot count toward this one.
    results = std::make_unique<vxGoogleResColl>(&search);
    RunThread(run.events);
    // Compares the last tally the run reported, as its counts, its line and its detail, with the
    // case's three texts.
    EXPECT_EQ(vxtest::LastTallyText(run.events), (vxtest::TallyText{c.counts, c.line, c.detail}));
  }
}

// A run over one source tells every end after its last tally, so that its
// panel has the counts when it shows the end: a stop in a page's fetch, a
// stop between pages, a failed page, and a run that went through (a stop
// after the last page finds it through).
TEST_F(GoogleThread, EveryEndIsToldAfterTheLastTally) {
  if (!Prepare()) {
    EXPECT_TRUE(vxtest::RunAgainFresh("GoogleThread.EveryEndIsToldAfterTheLastTally", {"VORLIX_GOOGLE_BASE"}));
    return;
  }
  const auto page = [](const char* count, int first, int rows) {
    return vxtest::LoopbackResponse::Page(googletest::ResultPage(count, first, rows).utf8_string());
  };
  const vxtest::WalkPages pages = {
      {Target(1), page("About 250 results", 0, 100)},
      {Target(2), page("Page 2 of about 250 results", 100, 100)},
      {Target(3), page("Page 3 of about 250 results", 200, 50)},
  };
  using vxtest::kPageFailed;
  using vxtest::kPageHalted;
  using vxtest::kWalkBetween;
  using vxtest::kWalkDone;
  const char* const two_left = "2 of 3 pages not searched";
  // The 410 answer is the response used for a failing page. In each row, as the names show, the
  // first number is the page a stop comes at (0: none), the first flag puts the stop inside that
  // page's fetch instead of after it, and the last number is the page that gets the failing
  // response.
  vxtest::CheckWalkEnds(server, params, pages, vxtest::LoopbackResponse::Status(410, "<html>Gone</html>"),
                        {
                            {"no stop", 0, false, false, 0, kWalkDone, ""},
                            {"Stop in page 1's fetch: the count is not known", 1, true, false, 0, kPageHalted, ""},
                            {"Stop after page 1", 1, false, false, 0, kWalkBetween, two_left},
                            {"Stop in page 2's fetch", 2, true, false, 0, kPageHalted, two_left},
                            {"Stop after page 2", 2, false, false, 0, kWalkBetween, "1 of 3 pages not searched"},
                            {"Stop in the last page's fetch", 3, true, false, 0, kPageHalted,
                             "1 of 3 pages not searched"},
                            {"Stop after the last page", 3, false, false, 0, kWalkDone, ""},
                            {"page 1 fails", 0, false, false, 1, kPageFailed, ""},
                            {"page 2 fails", 0, false, false, 2, kPageFailed,
                             "1 of 3 pages failed; 1 of 3 pages not searched"},
                        },
                        [this](vxtest::EventRecorder& events) {
                          // Each row's run starts from an empty results collection and sends its
                          // events to the recorder the row supplies.
                          results = std::make_unique<vxGoogleResColl>(&search);
                          RunThread(events);
                        });
}

}  // namespace
