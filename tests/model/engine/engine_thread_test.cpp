/*
 * Runs the site's download thread against a loopback server and checks the progress events it
 * posts, reduced to short words by Words. The tests also check the results, the requests the
 * server saw and the trouble carried by page-done events. SetUp points the site's base URL at the
 * server, records the progress and pause events, links one category plus the default, and ties the
 * parameters to the pauser and the progress recorder. Each test serves or scripts pages, calls
 * Start, then WaitExit, which blocks until the exit event and pumps the display. Two small thread
 * subclasses test the header probe and a category walk that has no page loop.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_testutil.h"
#include "net/pauser.h"
#include "support/loopback_server.h"
#include "support/quicktimings.h"

namespace engtest {
namespace {

// Runs the test site's thread against the loopback server and keeps the
// progress events it sends, in order, as short words.
class ThreadRun : public SiteTest {
 protected:
  void SetUp() override {
    SiteTest::SetUp();
    // The thread then asks the server for "/<source>/<page>.html", the paths Serve and the request
    // counts use.
    Search::base_url = server.BaseUrl();
    for (const auto& type : {vx_DOWNL_START_EVENT, vx_DOWNL_END_EVENT, vx_DOWNL_PSTART_EVENT,
                             vx_DOWNL_PEND_EVENT, vx_DOWNL_PHALT_EVENT, vx_DOWNL_PCOUNT_EVENT,
                             vx_DOWNL_CATSTART_EVENT, vx_DOWNL_CATEND_EVENT,
                             vx_DOWNL_EXITED_EVENT})
      progress.Record(type);
    progress.Record(vx_DOWNL_PAUSE_EVENT);
    progress.Record(vx_DOWNL_RESUME_EVENT);
    AddCategory("Love", "love");
    search.GetCategories()->SetUseDefault(true);
    Link();
    params.pauser = &pauser;
    params.target = &progress;
    params.noautopause = true;
  }

  // Each page holds two items: firstId with "love", which goes to Love, and firstId+1 with
  // "plain", which goes to the default category. Its pager states `pages`.
  void Serve(const std::string& source, unsigned page, unsigned pages, unsigned long firstId) {
    server.ServeBody("/" + source + "/" + std::to_string(page) + ".html",
                     ListingPage(pages, {{firstId, "T" + std::to_string(firstId), "love"},
                                         {firstId + 1, "U", "plain"}}));
  }
  void Start() {
    auto* thread = new Thread();
    ASSERT_TRUE(thread->SetParams(&params));
    ASSERT_TRUE(thread->SetResultsStore(&results));
    // Run starts the thread, and the test follows it only through its events.
    ASSERT_EQ(thread->Run(), wxTHREAD_NO_ERROR);
  }
  void WaitExit() {
    ASSERT_TRUE(progress.WaitForCount(vx_DOWNL_EXITED_EVENT, 1));
    // The display is pumped only after the exit event, so every page-done event has been queued by
    // then.
    display.Pump();
  }
  std::vector<std::string> Words() const {
    std::vector<std::string> out;
    for (const auto& e : progress.Events()) {
      const wxEventType t = e->GetEventType();
      const auto* te = dynamic_cast<const vxThreadEvent*>(e.get());
      // The words are indexed by the ResultAction value.
      static const char* actions[] = {"done", "halted", "skipped", "failed"};
      if (t == vx_DOWNL_START_EVENT) out.push_back("start");
      else if (t == vx_DOWNL_END_EVENT) out.push_back("end");
      else if (t == vx_DOWNL_EXITED_EVENT) out.push_back("exit");
      else if (t == vx_DOWNL_PHALT_EVENT) out.push_back("halt");
      else if (t == vx_DOWNL_PAUSE_EVENT) out.push_back("pause");
      else if (t == vx_DOWNL_RESUME_EVENT) out.push_back("resume");
      else if (t == vx_DOWNL_PCOUNT_EVENT) out.push_back("count " + std::to_string(te->GetInt1()));
      else if (t == vx_DOWNL_PSTART_EVENT)
        out.push_back("page " + std::to_string(te->GetInt1()) + "/" + std::to_string(te->GetInt2()));
      else if (t == vx_DOWNL_PEND_EVENT)
        out.push_back(actions[te->GetResultAction()]);
      else if (t == vx_DOWNL_CATSTART_EVENT)
        out.push_back("cat " + te->GetString1().ToStdString());
      else if (t == vx_DOWNL_CATEND_EVENT)
        out.push_back(std::string("catend ") + actions[te->GetResultAction()]);
    }
    return out;
  }
  // Returns the first page-end event with that action, or nullptr if there is none.
  const vxThreadEvent* FirstDone(vxDown::ResultAction action) const {
    for (const auto& e : progress.Events()) {
      const auto* te = dynamic_cast<const vxThreadEvent*>(e.get());
      if (te && e->GetEventType() == vx_DOWNL_PEND_EVENT && te->GetResultAction() == action)
        return te;
    }
    return nullptr;
  }

  vxtest::QuickFetchTimings quick;
  vxtest::LoopbackServer server;
  vxtest::EventRecorder progress;
  // The pauser posts its pause and resume events to the progress recorder.
  vxNewPauser pauser{&progress};
  vxDownloadParams params;
  ResColl results{&search};
  using V = std::vector<std::string>;
};

TEST_F(ThreadRun, OnePageSource) {
  Serve("Romance", 1, 1, 10);
  Start();
  WaitExit();
  // The thread counts 1 page before fetching, and the page's pager, which says 1, ends the loop
  // after the first page.
  EXPECT_EQ(Words(), (V{"start", "cat Romance", "count 1", "page 1/1", "done", "catend done",
                        "end", "exit"}));
  EXPECT_EQ(results.CollectionAt(0)->GetCount(), 2u);
  EXPECT_EQ(NewCatHeaders(), std::vector<wxString>{"<h2>Romance</h2>"});
  EXPECT_EQ(display.Count(vx_RESORG_PAGEDONE_EVENT), 1u);
}

TEST_F(ThreadRun, PageCountGrowsAndShrinks) {
  Serve("Romance", 1, 2, 10);
  Serve("Romance", 2, 4, 20);
  Serve("Romance", 3, 3, 30);
  Serve("Romance", 4, 4, 40);
  Start();
  WaitExit();
  // Page 1 says 2, page 2 says 4 and page 3 says 3. At "count 3" three pages are done, so the loop
  // ends and page 4 is never requested.
  EXPECT_EQ(Words(), (V{"start", "cat Romance", "count 1", "page 1/1", "done", "count 2",
                        "page 2/2", "done", "count 4", "page 3/4", "done", "count 3",
                        "catend done", "end", "exit"}));
  EXPECT_EQ(server.RequestCount("/Romance/4.html"), 0u);
}

TEST_F(ThreadRun, CountBelowTheCurrentPageEndsTheLoopWell) {
  Serve("Romance", 1, 3, 10);
  Serve("Romance", 2, 1, 20);
  Start();
  WaitExit();
  // Page 2 says 1, below the page just fetched. The loop still ends with the category done and
  // does not go back.
  EXPECT_EQ(Words(), (V{"start", "cat Romance", "count 1", "page 1/1", "done", "count 3",
                        "page 2/3", "done", "count 1", "catend done", "end", "exit"}));
}

TEST_F(ThreadRun, SkipOnFailGoesOnAndASkippedLastPageKeepsTheCategoryGood) {
  params.skiponfail = true;
  Serve("Romance", 1, 2, 10);
  server.ServeBody("/Romance/2.html", "<html><body>Retry later</body></html>");
  Start();
  WaitExit();
  // The non-listing page is skipped, and the category stays done because the skip was allowed.
  EXPECT_EQ(Words(), (V{"start", "cat Romance", "count 1", "page 1/1", "done", "count 2",
                        "page 2/2", "skipped", "catend done", "end", "exit"}));
  const vxThreadEvent* skipped = FirstDone(vxDown::vxra_SKIPPED);
  ASSERT_TRUE(skipped);
  // The short text names the kind of failure, and the second string holds the parser's own error.
  EXPECT_EQ(skipped->GetString1(), "Parsing Error (page was not as expected)!");
  EXPECT_TRUE(skipped->GetString2().StartsWith("PARSING ERROR : no page count"));
}

TEST_F(ThreadRun, MissingPagesSkippedOnlyWhenAsked) {
  struct {
    bool skipmissing;
    bool bycheck;  // the site's missing-page check instead of a 404
    std::vector<std::string> words;
  } cases[] = {
      {true, false, {"start", "cat Romance", "count 1", "page 1/1", "done", "count 2", "page 2/2",
                     "skipped", "catend done", "end", "exit"}},
      {true, true, {"start", "cat Romance", "count 1", "page 1/1", "done", "count 2", "page 2/2",
                    "skipped", "catend done", "end", "exit"}},
      {false, false, {"start", "cat Romance", "count 1", "page 1/1", "done", "count 2",
                      "page 2/2", "failed", "catend failed", "exit"}},
  };
  for (const auto& c : cases) {
    progress.Clear();
    results.DestroyAll();
    params.skipmissing = c.skipmissing;
    params.missingcheck = nullptr;
    Serve("Romance", 1, 2, 10);
    if (c.bycheck) {
      server.ServeBody("/Romance/2.html", "<html><p>Story Not Found</p></html>");
      // The check finds a missing page in the body of an answer that otherwise succeeded.
      params.missingcheck = [](const wxString& page) { return page.Contains("Story Not Found"); };
    } else {
      server.Script("/Romance/2.html", vxtest::LoopbackResponse::Status(404, "gone"));
    }
    Start();
    WaitExit();
    EXPECT_EQ(Words(), c.words);
    // Either way the fetch result is MISSING. Without skipmissing the page and the category fail,
    // and the run exits with no end event.
    const vxThreadEvent* ev = FirstDone(c.skipmissing ? vxDown::vxra_SKIPPED : vxDown::vxra_FAILED);
    ASSERT_TRUE(ev);
    EXPECT_EQ(ev->GetFetchResult(), vxDown::vxfr_MISSING);
  }
}

TEST_F(ThreadRun, RedirectedPageFailsWithItsTarget) {
  Serve("Romance", 1, 2, 10);
  server.Script("/Romance/2.html", vxtest::LoopbackResponse::Redirect("/login?next=2"));
  Start();
  WaitExit();
  EXPECT_EQ(Words(), (V{"start", "cat Romance", "count 1", "page 1/1", "done", "count 2",
                        "page 2/2", "failed", "catend failed", "exit"}));
  const vxThreadEvent* failed = FirstDone(vxDown::vxra_FAILED);
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->GetFetchResult(), vxDown::vxfr_REDIRECT);
  EXPECT_EQ(failed->GetString1(), "The page request was redirected!");
  // The second string holds the full target URL of the redirect.
  EXPECT_EQ(failed->GetString2(), wxString(server.Url("/login?next=2")));
  EXPECT_EQ(server.RequestCount("/Romance/2.html"), 1u);  // not retried
}

// A page's done event tells the panel why it failed or was skipped: the
// page's URL, what the site's HTTP status means or the transfer's error,
// and the tries; a good page carries nothing. A site that refuses the
// program or answers nothing fails the run even where failed pages are
// skipped.
TEST_F(ThreadRun, DoneEventsCarryWhatTheFetchMet) {
  struct Case {
    const char* name;
    bool skiponfail;
    vxtest::LoopbackResponse answer;
    vxDown::ResultAction action;
    const char* cause;
    int tries;
  };
  // A 403 fails after one try even when skiponfail is set. A dropped connection is tried 5 times
  // and then fails. A 500 is tried 5 times and then, with skiponfail, is skipped.
  const std::vector<Case> cases = {
      {"forbidden page", false, vxtest::LoopbackResponse::Status(403, "<html>We're sorry.</html>"),
       vxDown::vxra_FAILED, "127.0.0.1 refused the page: HTTP 403 Forbidden", 1},
      {"forbidden page, not skipped", true, vxtest::LoopbackResponse::Status(403, "<html>We're sorry.</html>"),
       vxDown::vxra_FAILED, "127.0.0.1 refused the page: HTTP 403 Forbidden", 1},
      {"dropped, not skipped", true, vxtest::LoopbackResponse::Dropped(), vxDown::vxra_FAILED,
       "127.0.0.1 closed the connection without an answer", 5},
      {"server error, skipped", true, vxtest::LoopbackResponse::Status(500, "<html>Oops</html>"),
       vxDown::vxra_SKIPPED, "127.0.0.1 could not serve the page: HTTP 500 Internal Server Error", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    progress.Clear();
    results.DestroyAll();
    params.skiponfail = c.skiponfail;
    Serve("Romance", 1, 2, 10);
    server.Script("/Romance/2.html", c.answer);
    Start();
    WaitExit();
    const vxThreadEvent* good = FirstDone(vxDown::vxra_DONE);
    ASSERT_TRUE(good);
    // A good page's trouble is not known.
    EXPECT_FALSE(good->GetTrouble().Known());
    const vxThreadEvent* ev = FirstDone(c.action);
    ASSERT_TRUE(ev);
    EXPECT_EQ(ev->GetTrouble().url, wxString(server.Url("/Romance/2.html")));
    EXPECT_EQ(ev->GetTrouble().cause.Text(), c.cause);
    EXPECT_EQ(ev->GetTrouble().tries, c.tries);
  }
}

// A 3xx answer without a Location header names no target: the page fails
// with a text that says so instead of an empty redirect.
TEST_F(ThreadRun, RedirectWithoutLocationFailsWithAClearText) {
  Serve("Romance", 1, 2, 10);
  // The 302 answer carries no Location header.
  server.Script("/Romance/2.html", vxtest::LoopbackResponse::Status(302));
  Start();
  WaitExit();
  const vxThreadEvent* failed = FirstDone(vxDown::vxra_FAILED);
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->GetFetchResult(), vxDown::vxfr_REDIRECT);
  EXPECT_EQ(failed->GetString2(), "The site answered with a redirect without a Location header!");
}

// Runs only the header probe on one URL and reports where it leads.
class ProbeThread : public Thread {
 public:
  explicit ProbeThread(const wxString& url) : start(url) {}
  ExitCode Entry() override {
    // The probe starts from the given URL and reports it, either moved or left as it was.
    currenturl = start;
    const bool moved = RedirectCheck();
    SendAction((moved ? "moved " : "stays ") + currenturl);
    return nullptr;
  }

 private:
  wxString start;
};

TEST_F(ThreadRun, HeaderProbeMovesTheCurrentUrlOnlyOnARedirect) {
  progress.Record(vx_DOWNL_PPROC_EVENT);
  server.Script("/old", vxtest::LoopbackResponse::Redirect("/new"));
  server.ServeBody("/here", "<html></html>");
  const struct {
    const char* path;
    std::string report;
  } cases[] = {{"/old", "moved " + server.Url("/new")}, {"/here", "stays " + server.Url("/here")}};
  for (const auto& c : cases) {
    progress.Clear();
    auto* thread = new ProbeThread(server.Url(c.path));
    ASSERT_TRUE(thread->SetParams(&params));
    ASSERT_EQ(thread->Run(), wxTHREAD_NO_ERROR);
    WaitExit();
    ASSERT_EQ(progress.Count(vx_DOWNL_PPROC_EVENT), 1u);
    // Progress was cleared, so the first recorded event is the report.
    const auto* report = dynamic_cast<const vxThreadEvent*>(progress.Events().front().get());
    ASSERT_TRUE(report);
    EXPECT_EQ(report->GetString1(), wxString(c.report));
  }
}

TEST_F(ThreadRun, PauseBetweenPagesThenResume) {
  Serve("Romance", 1, 2, 10);
  Serve("Romance", 2, 2, 20);
  // With the pauser paused before the run, the thread stops after page 1 has set the count to 2.
  ASSERT_TRUE(pauser.Pause());
  Start();
  ASSERT_TRUE(progress.WaitForCount(vx_DOWNL_PAUSE_EVENT, 1));
  // Page 2 is not fetched while the thread waits.
  EXPECT_EQ(server.RequestCount("/Romance/2.html"), 0u);
  ASSERT_TRUE(pauser.Resume());
  WaitExit();
  EXPECT_EQ(Words(), (V{"start", "cat Romance", "count 1", "page 1/1", "done", "count 2", "pause",
                        "resume", "page 2/2", "done", "catend done", "end", "exit"}));
}

TEST_F(ThreadRun, StopBetweenPagesSendsOneHaltAndNoCategoryEnd) {
  Serve("Romance", 1, 2, 10);
  Serve("Romance", 2, 2, 20);
  ASSERT_TRUE(pauser.Pause());
  Start();
  ASSERT_TRUE(progress.WaitForCount(vx_DOWNL_PAUSE_EVENT, 1));
  // Stopping a paused thread posts one halt and exits, with no category end and no run end.
  ASSERT_TRUE(pauser.Stop());
  WaitExit();
  EXPECT_EQ(Words(), (V{"start", "cat Romance", "count 1", "page 1/1", "done", "count 2", "pause",
                        "halt", "exit"}));
}

// Stop while a page is being fetched (here: between the attempts at a
// dropped connection): the page and its category end halted, and no halt
// event comes, as that belongs to the checks between pages.
TEST_F(ThreadRun, StopDuringAFetchHaltsThePageAndItsCategoryWithoutAHaltEvent) {
  Serve("Romance", 1, 2, 10);
  server.Script("/Romance/2.html", vxtest::LoopbackResponse::Dropped());
  progress.Record(vx_DOWNL_RETRY_EVENT);
  // A second between attempts: the stop comes long before the attempts run out.
  vxDown::timings.sleep_min_ms = 1000;
  vxDown::timings.sleep_span_ms = 1;
  Start();
  ASSERT_TRUE(progress.WaitForCount(vx_DOWNL_RETRY_EVENT, 1));
  ASSERT_TRUE(pauser.Stop());
  WaitExit();
  EXPECT_EQ(Words(), (V{"start", "cat Romance", "count 1", "page 1/1", "done", "count 2", "page 2/2",
                        "halted", "catend halted", "exit"}));
  const vxThreadEvent* halted = FirstDone(vxDown::vxra_HALTED);
  ASSERT_TRUE(halted);
  // The halted page records the user's stop as its fetch result.
  EXPECT_EQ(halted->GetFetchResult(), vxDown::vxfr_USERSTOP);
}

TEST_F(ThreadRun, StopAfterEndsTheRunWhenTheCategoryEnds) {
  search.sources.Add("Humor");
  search.sources.Add("Drama");
  Serve("Romance", 1, 1, 10);
  Serve("Humor", 1, 1, 20);
  // SpecialStop lets the current category finish and then halts. Humor is never requested.
  ASSERT_TRUE(pauser.SpecialStop());
  Start();
  WaitExit();
  EXPECT_EQ(Words(), (V{"start", "cat Romance", "count 1", "page 1/1", "done", "catend done",
                        "halt", "exit"}));
  EXPECT_EQ(server.RequestCount("/Humor/1.html"), 0u);
}

TEST_F(ThreadRun, EachCategoryStartsWithAFreshOutcome) {
  // The first category's last page is skipped; the second is judged on its own.
  params.skiponfail = true;
  search.sources.Add("Humor");
  Serve("Romance", 1, 2, 10);
  // Romance's last page is skipped.
  server.ServeBody("/Romance/2.html", "<html>not a listing</html>");
  Serve("Humor", 1, 1, 20);
  Start();
  WaitExit();
  EXPECT_EQ(Words(), (V{"start", "cat Romance", "count 1", "page 1/1", "done", "count 2",
                        "page 2/2", "skipped", "catend done", "cat Humor", "count 1", "page 1/1",
                        "done", "catend done", "end", "exit"}));
  // One header is sent per category, in the order of the sources.
  EXPECT_EQ(NewCatHeaders(), (std::vector<wxString>{"<h2>Romance</h2>", "<h2>Humor</h2>"}));
}

// A category walk without the page loop: one fetch per category.
class OneFetchWalk : public vxMultiThreadNoLoop {
 public:
  explicit OneFetchWalk(const wxString& base) : base_(base) {}
  ExitCode Entry() override {
    threadname = "OneFetchWalk";
    // The walk sends its own start, category and end events, and the halt between categories.
    SendStart();
    const char* names[] = {"Gone", "Humor"};
    cattotal = 2;
    for (int i = 0; i < cattotal; ++i) {
      StartCategory(names[i], i + 1, cattotal);
      // "Gone" is not served, so its fetch fails.
      const bool ok = GetUrl(base_ + "/" + names[i] + "/1.html");
      DropPage();
      PostCatSend(ok, true);  // a missing category is skipped
      // Between categories a stop ends the walk with its halt, as the walks do.
      if (i + 1 < cattotal && StopsBetween()) {
        SendHalt();
        return nullptr;
      }
    }
    SendEnd();
    return nullptr;
  }
  // An empty SendDone leaves no page-end words, so only the category events appear.
  void SendDone(vxDown::ResultAction) override {}

 private:
  wxString base_;
};

TEST_F(ThreadRun, CategoryWalkWithoutThePageLoop) {
  // Only Humor is served.
  Serve("Humor", 1, 1, 10);
  auto* thread = new OneFetchWalk(server.BaseUrl());
  ASSERT_TRUE(thread->SetParams(&params));
  ASSERT_EQ(thread->Run(), wxTHREAD_NO_ERROR);
  WaitExit();
  // Gone's failed fetch is skipped and does not end the walk, and Humor is done.
  EXPECT_EQ(Words(), (V{"start", "cat Gone", "catend skipped", "cat Humor", "catend done", "end",
                        "exit"}));
}

}  // namespace
}  // namespace engtest
