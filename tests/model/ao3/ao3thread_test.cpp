// The AO3 search thread against the loopback server standing in for the
// site: the listing requests with their exact URLs, the progress events
// and the works lists of the run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ao3works_support.h"
#include "net/pauser.h"
#include "net/runtally.h"
#include "net/threads.h"
#include "sites/ao3/ao3catdata.h"
#include "sites/ao3/ao3con.h"
#include "sites/ao3/ao3ficlist.h"
#include "sites/ao3/ao3search.h"
#include "sites/ao3/ao3thread.h"
#include "sites/catalog/genpickdata.h"
#include "support/ao3catpages.h"
#include "support/endlinecount.h"
#include "support/freshprocess.h"
#include "support/loopback_server.h"
#include "support/progresswords.h"
#include "support/quicktimings.h"
#include "support/resultdisplay.h"
#include "support/runtallywatch.h"
#include "support/tempdir.h"
#include "support/walkends.h"

namespace {

using V = std::vector<std::string>;

// Every listing request path starts with this query; Target adds the page, the sort column and the
// tag to it.
const std::string kQuery = "/works?utf8=%E2%9C%93&commit=Sort+and+Filter";

class AO3Thread : public vxtest::TempDirTest {
 protected:
  // The category manager is a global, so it is reset here; otherwise the next test would find this
  // test's catalogue still set.
  ~AO3Thread() override { ao3_catdata::ao3_catmanager.reset(); }

  // False when the test must run again in a fresh process.
  bool Prepare(const std::vector<wxString>& picks) {
    // The base URL is taken from the environment. If the process already holds a different base,
    // AO3Base will not match the server, and the caller reruns the test in a fresh process with
    // this variable set.
    setenv("VORLIX_AO3_BASE", server.BaseUrl().c_str(), 1);
    if (ao3con::AO3Base() != wxString(server.BaseUrl())) return false;
    // Bleach 45 works, Empty none, Naruto 25.
    ao3cattest::LoadEntities();
    ao3_catdata::RegisterSectionTypes();
    ao3_catdata::ao3_catmanager = std::make_shared<vxGenCatManager>(ao3_catdata::aname, ao3_catdata::holder_name);
    vxGen_CatHolderPtr holder = ao3_catdata::ao3_catmanager->StartNew();
    auto section = std::make_unique<vxAO3Section>("Anime & Manga");
    wxString page = ao3cattest::PageOf({"Bleach", "Empty", "Naruto"});
    // PageOf lists every fandom with "(5)". These replacements set the work counts that the walk
    // reports as each category's first count.
    page.Replace("Bleach</a> (5)", "Bleach</a> (45)");
    page.Replace("Empty</a> (5)", "Empty</a> (0)");
    page.Replace("Naruto</a> (5)", "Naruto</a> (25)");
    EXPECT_TRUE(section->ParsePage(page)) << section->GetErr();
    // The section is handed over as a pointer to its base class, because AddSection takes a
    // std::unique_ptr<vxGenSection>.
    std::unique_ptr<vxGenSection> added(section.release());
    EXPECT_TRUE(holder->AddSection(added));
    EXPECT_TRUE(ao3_catdata::ao3_catmanager->NewDone());

    EXPECT_TRUE(search.SetData(ao3_catdata::ao3_catmanager->GetData(), 0));
    vxtest::PrepareSearchForRun(search, display);
    for (const wxString& name : picks) search.GetSelector()->AddCategory("Anime & Manga", name, false);
    search.ApplySelection();
    // The results collector is made only after ApplySelection, bound to the search whose picks it
    // will hold.
    results = std::make_unique<vxAO3ResColl>(&search);

    // The recorder keeps only the event types named to it. Tests that look at pause or notice
    // events add those types themselves.
    for (const auto& type : {vx_DOWNL_START_EVENT, vx_DOWNL_END_EVENT, vx_DOWNL_PSTART_EVENT, vx_DOWNL_PEND_EVENT,
                             vx_DOWNL_PCOUNT_EVENT, vx_DOWNL_CATSTART_EVENT, vx_DOWNL_CATEND_EVENT,
                             vx_DOWNL_CATCOUNT_EVENT, vx_DOWNL_PHALT_EVENT, vx_DOWNL_EXITED_EVENT})
      progress.Record(type);
    // With noautopause set, a run makes no pauses of its own; one test clears it to run the way a
    // search does.
    params.pauser = &pauser;
    params.target = &progress;
    params.noautopause = true;
    return true;
  }
  // Page 1 carries no page parameter; for example, Target("Bleach", 2) is kQuery +
  // "&page=2&work_search[sort_column]=created_at&tag_id=Bleach". The path has to match what the
  // search builds at order 0 with no filters, or the server would not find its body.
  static std::string Target(const std::string& fandom, int page) {
    return kQuery + (page > 1 ? "&page=" + std::to_string(page) : std::string()) +
           "&work_search[sort_column]=created_at&tag_id=" + fandom;
  }
  void Serve(const std::string& fandom, int page, const wxString& body) {
    server.ServeBody(Target(fandom, page), body.utf8_string());
  }
  // Progress events go to the fixture's own recorder.
  void RunThread() { RunThread(progress); }
  // A run whose events go to `events` (params.target), to its exit.
  void RunThread(vxtest::EventRecorder& events) {
    // The test does not join the thread; it waits for the exit event. The display is pumped after
    // that, so whatever the run posted to it is handled before the checks.
    auto* thread = new vxAO3Thread();
    ASSERT_TRUE(thread->SetParams(&params));
    ASSERT_TRUE(thread->SetResultsStore(results.get()));
    ASSERT_EQ(thread->Run(), wxTHREAD_NO_ERROR);
    ASSERT_TRUE(events.WaitForCount(vx_DOWNL_EXITED_EVENT, 1));
    display.Pump();
  }
  V Words() const { return vxtest::ProgressWords(progress); }
  // Index and total of each category start.
  V CategoryStarts() const {
    V out;
    for (const auto& event : progress.Events())
      if (event->GetEventType() == vx_DOWNL_CATSTART_EVENT) {
        // This cast relies on category-start events being vxThreadEvent objects, which carry the
        // two ints.
        const auto* start = static_cast<const vxThreadEvent*>(event.get());
        out.push_back(std::to_string(start->GetInt1()) + "/" + std::to_string(start->GetInt2()));
      }
    return out;
  }
  // Targets lists the request targets in the order they arrived, with every retry included.
  V Targets() const {
    V out;
    for (const auto& r : server.Requests()) out.push_back(r.target);
    return out;
  }
  // The line and the detail of each notice of the run.
  std::vector<std::pair<wxString, wxString>> Notices() const {
    std::vector<std::pair<wxString, wxString>> notices;
    for (const auto& event : progress.Events())
      if (event->GetEventType() == vx_DOWNL_NOTICE_EVENT) {
        // The same cast is used for notices, whose first string is the summary line and whose
        // second is the detail.
        const auto* notice = static_cast<const vxThreadEvent*>(event.get());
        notices.emplace_back(notice->GetString1(), notice->GetString2());
      }
    return notices;
  }

  vxtest::QuickFetchTimings quick;
  vxtest::LoopbackServer server;
  vxtest::EventRecorder progress;
  vxtest::ResultDisplay display;
  // The pauser is built from the recorder, which is declared above it and so is already
  // constructed at that point.
  vxNewPauser pauser{&progress};
  vxDownloadParams params;
  vxAO3Search search;
  std::unique_ptr<vxAO3ResColl> results;
};

// Empty was picked first, yet the walk reaches it second. Its count of 0 leads to no request and
// no collection, so the run ends with a single collection, for Bleach.
TEST_F(AO3Thread, PagesFollowTheListingAndAnEmptyFandomFetchesNothing) {
  if (!Prepare({"Empty", "Bleach"})) {
    EXPECT_TRUE(vxtest::RunAgainFresh("AO3Thread.PagesFollowTheListingAndAnEmptyFandomFetchesNothing",
                                      {"VORLIX_AO3_BASE"}));
    return;
  }
  // Bleach's 45 works at 20 per page give three pages, whose first work ids are 5001, 5021 and
  // 5041.
  Serve("Bleach", 1, ao3worktest::ListingPage("1 - 20 of 45 Works in", 5001));
  Serve("Bleach", 2, ao3worktest::ListingPage("21 - 40 of 45 Works in", 5021));
  Serve("Bleach", 3, ao3worktest::ListingPage("41 - 45 of 45 Works in", 5041));
  RunThread();

  EXPECT_EQ(Targets(), (V{Target("Bleach", 1), Target("Bleach", 2), Target("Bleach", 3)}));
  // "page 1/45" is reported while only the catalogue's count of 45 is known. After page 1's
  // heading is read, "count 3" gives the real page total, and later pages read "2/3" and "3/3".
  EXPECT_EQ(Words(), (V{"start", "cats 2", "cat Bleach", "count 45", "page 1/45", "done", "count 3", "page 2/3",
                        "done", "page 3/3", "done", "catend done", "cat Empty", "count 0", "catend done", "end",
                        "exit"}));
  EXPECT_EQ(CategoryStarts(), (V{"1/2", "2/2"}));
  ASSERT_EQ(results->GetCount(), 1u);
  // ListingPage builds twenty rows however its heading reads, so the three pages give 60 works.
  EXPECT_EQ(results->CollectionAt(0)->GetCount(), 60u);
  EXPECT_EQ(results->CollectionAt(0)->GetName(), "Bleach");
  EXPECT_EQ(display.PageIds().size(), 3u);
  EXPECT_EQ(display.Headers(), std::vector<wxString>{"Bleach"});
}

// When page 2 cannot be read, the Bleach category fails and Naruto is never requested. The run
// exits without an "end" event, and Bleach keeps only page 1's 20 works.
TEST_F(AO3Thread, UnparsablePageEndsTheFandomFailedAndTheRunWithoutItsEnd) {
  if (!Prepare({"Bleach", "Naruto"})) {
    EXPECT_TRUE(vxtest::RunAgainFresh("AO3Thread.UnparsablePageEndsTheFandomFailedAndTheRunWithoutItsEnd",
                                      {"VORLIX_AO3_BASE"}));
    return;
  }
  Serve("Bleach", 1, ao3worktest::ListingPage("1 - 20 of 45 Works in", 5001));
  Serve("Bleach", 2, "<html><head><title>Retry later</title></head><body>Retry later</body></html>");
  Serve("Naruto", 1, ao3worktest::ListingPage("1 - 20 of 25 Works in", 6001));
  RunThread();

  EXPECT_EQ(Targets(), (V{Target("Bleach", 1), Target("Bleach", 2)}));
  EXPECT_EQ(Words(), (V{"start", "cats 2", "cat Bleach", "count 45", "page 1/45", "done", "count 3", "page 2/3",
                        "failed", "catend failed", "exit"}));
  ASSERT_EQ(results->GetCount(), 1u);
  EXPECT_EQ(results->CollectionAt(0)->GetCount(), 20u);
}

// A site that gives no answer is asked one round for the first fandom,
// with no pause, and the run ends there.
TEST_F(AO3Thread, ASiteThatGivesNoAnswerIsAskedOneRoundForTheWholeRun) {
  if (!Prepare({"Bleach", "Naruto"})) {
    EXPECT_TRUE(vxtest::RunAgainFresh("AO3Thread.ASiteThatGivesNoAnswerIsAskedOneRoundForTheWholeRun",
                                      {"VORLIX_AO3_BASE"}));
    return;
  }
  params.noautopause = false;  // as a search runs
  progress.Record(vx_DOWNL_RPAUSE_EVENT);
  server.Script(Target("Bleach", 1), vxtest::LoopbackResponse::Dropped());
  server.Script(Target("Naruto", 1), vxtest::LoopbackResponse::Dropped());
  RunThread();
  // The first request and each of the minor_retries retries go to Bleach's page 1. No pause event
  // is sent, and Naruto is never asked.
  EXPECT_EQ(Targets(), V(vxDown::minor_retries + 1, Target("Bleach", 1)));
  EXPECT_EQ(progress.Count(vx_DOWNL_RPAUSE_EVENT), 0u);
  EXPECT_EQ(Words(), (V{"start", "cats 2", "cat Bleach", "count 45", "page 1/45", "failed", "catend failed", "exit"}));
}

// A listing page cut short is asked again until it comes whole: cut inside
// its list, then cut in its header, then whole.
TEST_F(AO3Thread, ACutListingPageIsAskedAgain) {
  if (!Prepare({"Bleach"})) {
    EXPECT_TRUE(vxtest::RunAgainFresh("AO3Thread.ACutListingPageIsAskedAgain", {"VORLIX_AO3_BASE"}));
    return;
  }
  const wxString whole = ao3worktest::ListingPage("21 - 40 of 45 Works in", 5021);
  // This cut stops just before the stats block that follows work 5030's link, so the page ends
  // inside its list.
  const wxString cut = whole.substr(0, whole.find("<dl class=\"stats\">", whole.find("/works/5030")));
  const wxString cut_header = whole.substr(0, whole.find("<!-- END header -->"));
  Serve("Bleach", 1, ao3worktest::ListingPage("1 - 20 of 45 Works in", 5001));
  // Queued answers are served first and in order: the cut list, then the cut header. The body from
  // Serve comes on the third request for the page.
  server.Queue(Target("Bleach", 2), vxtest::LoopbackResponse::Page(cut.utf8_string()));
  server.Queue(Target("Bleach", 2), vxtest::LoopbackResponse::Page(cut_header.utf8_string()));
  Serve("Bleach", 2, whole);
  Serve("Bleach", 3, ao3worktest::ListingPage("41 - 45 of 45 Works in", 5041));
  RunThread();

  EXPECT_EQ(Targets(), (V{Target("Bleach", 1), Target("Bleach", 2), Target("Bleach", 2), Target("Bleach", 2),
                          Target("Bleach", 3)}));
  EXPECT_EQ(Words(), (V{"start", "cats 1", "cat Bleach", "count 45", "page 1/45", "done", "count 3", "page 2/3",
                        "done", "page 3/3", "done", "catend done", "end", "exit"}));
  ASSERT_EQ(results->GetCount(), 1u);
  EXPECT_EQ(results->CollectionAt(0)->GetCount(), 60u);
}

// Whole listing pages are asked once: rows of another form are left out
// and counted, the others kept; a page short of its heading's works is
// read, and the notice says so.
TEST_F(AO3Thread, WholeListingsKeepTheirReadableRowsAfterOneRequest) {
  if (!Prepare({"Bleach"})) {
    EXPECT_TRUE(
        vxtest::RunAgainFresh("AO3Thread.WholeListingsKeepTheirReadableRowsAfterOneRequest", {"VORLIX_AO3_BASE"}));
    return;
  }
  progress.Record(vx_DOWNL_NOTICE_EVENT);
  // Page 1: a row of another form before the fourth work, and every row
  // without its title comment.
  wxString odd = ao3worktest::ReplaceOnce(
      ao3worktest::ListingPage("1 - 20 of 45 Works in", 5001),
      "<li class=\"work blurb group\" id=\"work_1004\" role=\"article\">",
      "<li class=\"mystery work blurb group\" id=\"work_9\" role=\"article\">"
      "<div class=\"mystery header module\"><h4 class=\"heading\">Mystery Work</h4></div></li>\n"
      "<li class=\"work blurb group\" id=\"work_1004\" role=\"article\">");
  // Every title comment is removed, so the rows must still read without it.
  odd.Replace("<!--title, author, fandom-->", "");
  // Page 2: its list closes after 19 of its 20 works.
  const wxString whole = ao3worktest::ListingPage("21 - 40 of 45 Works in", 5021);
  // Everything from work_1020's item up to the list's closing tag is dropped, leaving 19 rows
  // under a heading that counts 20.
  const size_t last = whole.find("<li class=\"work blurb group\" id=\"work_1020\"");
  const wxString short_list = whole.substr(0, last) + whole.substr(whole.find("</ol>", last));
  Serve("Bleach", 1, odd);
  Serve("Bleach", 2, short_list);
  Serve("Bleach", 3, ao3worktest::ListingPage("41 - 45 of 45 Works in", 5041));
  RunThread();

  EXPECT_EQ(Targets(), (V{Target("Bleach", 1), Target("Bleach", 2), Target("Bleach", 3)}));
  EXPECT_EQ(Words(), (V{"start", "cats 1", "cat Bleach", "count 45", "page 1/45", "done", "count 3", "page 2/3",
                        "done", "page 3/3", "done", "catend done", "end", "exit"}));
  ASSERT_EQ(results->GetCount(), 1u);
  // Page 1 keeps its twenty real rows despite the extra one, page 2 keeps 19 and page 3 keeps 20.
  EXPECT_EQ(results->CollectionAt(0)->GetCount(), 20u + 19u + 20u);
  const std::vector<std::pair<wxString, wxString>> notices = Notices();
  // A notice follows each page that left works out, and it counts from the start of the run. Page
  // 1 gives 1 work on 1 page, page 2 raises that to 2 works on 2 pages, and the whole page 3 adds
  // none.
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_TRUE(notices[0].first.StartsWith("1 work on 1 page could not be read; first reason: ")) << notices[0].first;
  EXPECT_EQ(notices[1].first.BeforeFirst(';'), "2 works on 2 pages could not be read");
  EXPECT_TRUE(notices[1].second.EndsWith("\nBleach, page 2: 1 work: the page holds 19 of the 20 works its heading counts"))
      << notices[1].second;
}

// A heading whose range no page can hold fails the page at once, naming
// the range: asking again would bring the same page.
TEST_F(AO3Thread, AnImpossibleRangeFailsOnce) {
  if (!Prepare({"Bleach"})) {
    EXPECT_TRUE(vxtest::RunAgainFresh("AO3Thread.AnImpossibleRangeFailsOnce", {"VORLIX_AO3_BASE"}));
    return;
  }
  // One heading's range is larger than any page can hold, and the other starts at 0; either fails
  // after a single request.
  for (const char* heading : {"1 - 99,999 of 100,000 Works in", "0 - 20 of 100 Works in"}) {
    SCOPED_TRACE(heading);
    // Both loop rounds share the fixture, so the recorded events and requests are cleared before
    // each run.
    progress.Clear();
    server.ClearRequests();
    Serve("Bleach", 1, ao3worktest::ListingPage(heading, 5001));
    RunThread();
    EXPECT_EQ(Targets(), (V{Target("Bleach", 1)}));
    EXPECT_EQ(Words(), (V{"start", "cats 1", "cat Bleach", "count 45", "page 1/45", "failed", "catend failed", "exit"}));
    wxString detail;
    for (const auto& event : progress.Events())
      if (event->GetEventType() == vx_DOWNL_PEND_EVENT) detail = static_cast<const vxThreadEvent*>(event.get())->GetString2();
    // Cutting twice at the last space drops "Works in". For example, "1 - 99,999 of 100,000 Works
    // in" becomes "1 - 99,999 of 100,000".
    const wxString range = wxString(heading).BeforeLast(' ').BeforeLast(' ');
    EXPECT_NE(detail.Find("The heading's range cannot be a page's: " + range + "!"), wxNOT_FOUND) << detail;
  }
}

// The run's notice counts every page that left works out, over its
// fandoms: the line gives the totals and the first reason, the detail
// each page with its fandom, count and reason.
TEST_F(AO3Thread, TheNoticeCountsTheWholeRun) {
  if (!Prepare({"Bleach", "Naruto"})) {
    EXPECT_TRUE(vxtest::RunAgainFresh("AO3Thread.TheNoticeCountsTheWholeRun", {"VORLIX_AO3_BASE"}));
    return;
  }
  progress.Record(vx_DOWNL_NOTICE_EVENT);
  const wxString rating = "<span class=\"rating-explicit rating\"";
  const wxString bad_rating = "<span class=\"rating-adult rating\"";
  wxString bleach1 = ao3worktest::ListingPage("1 - 20 of 25 Works in", 5001);
  // Only the first matching span is replaced, so a single Bleach row gets a rating that is not
  // recognised.
  bleach1.Replace(rating, bad_rating, false);
  wxString naruto1 = ao3worktest::ListingPage("1 - 20 of 20 Works in", 6001);
  naruto1.Replace("<dd class=\"chapters\">3/?</dd>", "<dd class=\"chapters\">3/many</dd>", false);
  // Naruto's detail counts 2 works, so the chapter change and the rating change fall on two
  // different rows. The detail gives the page's first reason.
  naruto1.Replace(rating, bad_rating, false);
  Serve("Bleach", 1, bleach1);
  // Page 2 of Bleach reads whole: the notice stays as it was.
  Serve("Bleach", 2, ao3worktest::ListingPage("21 - 25 of 25 Works in", 5021));
  Serve("Naruto", 1, naruto1);
  RunThread();

  const std::vector<std::pair<wxString, wxString>> notices = Notices();
  ASSERT_EQ(notices.size(), 2u);
  // The first notice follows Bleach's page 1. The whole page 2 sends no notice. The second notice,
  // after Naruto's page 1, gives the run's totals and still the run's first reason.
  EXPECT_EQ(notices[0].first, "1 work on 1 page could not be read; first reason: Rating unrecognized!");
  EXPECT_EQ(notices[0].second, "Bleach, page 1: 1 work: Rating unrecognized!");
  EXPECT_EQ(notices[1].first, "3 works on 2 pages could not be read; first reason: Rating unrecognized!");
  EXPECT_EQ(notices[1].second,
            "Bleach, page 1: 1 work: Rating unrecognized!\n"
            "Naruto, page 1: 2 works: Estimated part count is not a number!");
  ASSERT_EQ(results->GetCount(), 2u);
  // The kept works are 19 from Bleach's page 1, 20 from its page 2 and 18 from Naruto's page 1.
  EXPECT_EQ(results->CollectionAt(0)->GetCount() + results->CollectionAt(1)->GetCount(), 19u + 20u + 18u);
}

// With no picks, the run sends no request and reports "cats 0" straight followed by its end and
// exit.
TEST_F(AO3Thread, NoPickedFandomStartsAndEnds) {
  if (!Prepare({})) {
    EXPECT_TRUE(vxtest::RunAgainFresh("AO3Thread.NoPickedFandomStartsAndEnds", {"VORLIX_AO3_BASE"}));
    return;
  }
  RunThread();
  EXPECT_TRUE(Targets().empty());
  EXPECT_EQ(Words(), (V{"start", "cats 0", "end", "exit"}));
  EXPECT_EQ(results->GetCount(), 0u);
}

// A run that ends early counts, with why, the pages of the fandom it ended
// in (once its listing told how many there are) and the fandoms it never
// searched. Bleach has three pages, Naruto two.
TEST_F(AO3Thread, AnEarlyEndCountsThePagesAndFandomsNotSearched) {
  if (!Prepare({"Bleach", "Naruto"})) {
    EXPECT_TRUE(
        vxtest::RunAgainFresh("AO3Thread.AnEarlyEndCountsThePagesAndFandomsNotSearched", {"VORLIX_AO3_BASE"}));
    return;
  }
  const auto listing = [](const char* range, unsigned long first) {
    return vxtest::LoopbackResponse::Page(ao3worktest::ListingPage(range, first).utf8_string());
  };
  const std::vector<std::pair<std::string, vxtest::LoopbackResponse>> whole = {
      {Target("Bleach", 1), listing("1 - 20 of 45 Works in", 5001)},
      {Target("Bleach", 2), listing("21 - 40 of 45 Works in", 5021)},
      {Target("Bleach", 3), listing("41 - 45 of 45 Works in", 5041)},
      {Target("Naruto", 1), listing("1 - 20 of 25 Works in", 6001)},
      {Target("Naruto", 2), listing("21 - 25 of 25 Works in", 6021)},
  };
  // stopAt counts page requests over the whole run, so Naruto's page 2 is request 5. The last
  // three fields are the tally's counts, summary line and detail, which are empty when every page
  // is read.
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, vxtest::LoopbackResponse>> answers;  // in place of the whole pages
    int stopAt;                                                          // the page request, from 1; 0: none
    bool before;                                                         // the stop falls before its answer
    const char* counts;
    const char* line;
    std::string detail;
  };
  // A failure's detail names the full URL of the first page, with the server's base included.
  const auto url = [this](const char* fandom) { return server.BaseUrl() + Target(fandom, 1); };
  const std::string cut_page = ao3worktest::ListingPage("21 - 40 of 45 Works in", 5021).utf8_string();
  const std::vector<Case> cases = {
      {"every page", {}, 0, false, "", "", ""},
      {"a page that does not read at Bleach's page 2",
       {{Target("Bleach", 2), vxtest::LoopbackResponse::Page("<html><head><title>Retry later</title></head></html>")}},
       0, false, "1 of 2 categories stopped after 1 of 3 pages; 1 of 2 categories not searched",
       "1 of 2 categories stopped after 1 of 3 pages: Archive of Our Own sent a page that Vorlix cannot read. "
       "1 of 2 categories not searched: the search ended at the category that failed.",
       "Stopped after 1 of 3 pages: Bleach\nNot searched: Naruto"},
      // A reason inside the sentence takes the inside case.
      {"a page cut short at Bleach's page 2",
       {{Target("Bleach", 2), vxtest::LoopbackResponse::Page(cut_page.substr(0, cut_page.size() / 2))}}, 0, false,
       "1 of 2 categories stopped after 1 of 3 pages; 1 of 2 categories not searched",
       "1 of 2 categories stopped after 1 of 3 pages: the page came incomplete. "
       "1 of 2 categories not searched: the search ended at the category that failed.",
       "Stopped after 1 of 3 pages: Bleach\nNot searched: Naruto"},
      {"a refusal at Naruto's page 2", {{Target("Naruto", 2), vxtest::LoopbackResponse::Status(403, "No")}}, 0,
       false, "1 of 2 categories stopped after 1 of 2 pages",
       "1 of 2 categories stopped after 1 of 2 pages: Archive of Our Own refused the page: HTTP 403 Forbidden.",
       "Stopped after 1 of 2 pages: Naruto"},
      {"a stop while Naruto's page 2 is asked", {{Target("Naruto", 2), vxtest::LoopbackResponse::Held("")}}, 5, true,
       "1 of 2 categories stopped after 1 of 2 pages",
       "1 of 2 categories stopped after 1 of 2 pages: the run was stopped.", "Stopped after 1 of 2 pages: Naruto"},
      // A fandom whose first page fails is counted as failed, named.
      {"no answer at Bleach's page 1", {{Target("Bleach", 1), vxtest::LoopbackResponse::Dropped()}}, 0, false,
       "1 of 2 categories failed; 1 of 2 categories not searched",
       "1 of 2 categories failed: Archive of Our Own closed the connection without an answer. 1 of 2 categories not "
       "searched: Archive of Our Own gave no answer.",
       "Bleach: Archive of Our Own closed the connection without an answer after 5 tries (Empty reply from server): " +
           url("Bleach") + "\nNot searched: Naruto"},
      {"a refusal at Bleach's page 1", {{Target("Bleach", 1), vxtest::LoopbackResponse::Status(403, "No")}}, 0,
       false, "1 of 2 categories failed; 1 of 2 categories not searched",
       "1 of 2 categories failed: Archive of Our Own refused the page: HTTP 403 Forbidden. 1 of 2 categories not "
       "searched: Archive of Our Own refused Vorlix.",
       "Bleach: Archive of Our Own refused the page: HTTP 403 Forbidden: " + url("Bleach") + "\nNot searched: Naruto"},
      {"Naruto's page 1 missing", {{Target("Naruto", 1), vxtest::LoopbackResponse::Status(404, "Gone")}}, 0, false,
       "1 of 2 categories failed", "1 of 2 categories failed: Archive of Our Own has no such page: HTTP 404 Not Found.",
       "Naruto: Archive of Our Own has no such page: HTTP 404 Not Found: " + url("Naruto")},
      {"a stop before Bleach's page 1 is answered", {{Target("Bleach", 1), vxtest::LoopbackResponse::Held("")}}, 1,
       true, "2 of 2 categories not searched", "2 of 2 categories not searched: the run was stopped.",
       "Not searched: Bleach, Naruto"},
      {"a stop after Bleach's page 1", {}, 1, false,
       "1 of 2 categories stopped after 1 of 3 pages; 1 of 2 categories not searched",
       "1 of 2 categories stopped after 1 of 3 pages: the run was stopped. "
       "1 of 2 categories not searched: the run was stopped.",
       "Stopped after 1 of 3 pages: Bleach\nNot searched: Naruto"},
      {"a stop after Bleach's last page", {}, 3, false, "1 of 2 categories not searched",
       "1 of 2 categories not searched: the run was stopped.", "Not searched: Naruto"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The whole pages are scripted for every case, then the case's own answers for the targets
    // they replace, so each case changes only the pages it names.
    for (const auto& [target, answer] : whole) server.Script(target, answer);
    for (const auto& [target, answer] : c.answers) server.Script(target, answer);
    // The watched run stops at the given request, either before or after its answer, and collects
    // that run's events separately.
    vxtest::WatchedRun run(params, c.stopAt, c.before);
    results = std::make_unique<vxAO3ResColl>(&search);
    RunThread(run.events);
    // Every run ends with a tally, even when all pages are read and its texts are empty.
    ASSERT_NE(vxtest::LastTally(run.events), nullptr);
    EXPECT_EQ(vxtest::LastTallyText(run.events), (vxtest::TallyText{c.counts, c.line, c.detail}));
    // The tally's second int is the run's category count. Its first int must equal the number of
    // categories that the summary line says were not done.
    EXPECT_EQ(vxtest::LastTally(run.events)->GetInt2(), 2);
    // The line counts every fandom not done.
    EXPECT_EQ(vxtest::CountsInLine(c.line, "category", "categories"), vxtest::LastTally(run.events)->GetInt1());
  }
}

// Every end of the walk is told after its last tally, and a stop inside a
// fandom (in a page's fetch or between two pages) ends that fandom halted,
// counted as stopped, never as failed. Bleach has three pages, Naruto two.
TEST_F(AO3Thread, EveryEndIsToldAfterTheLastTallyAndAStopInsideIsAStop) {
  if (!Prepare({"Bleach", "Naruto"})) {
    EXPECT_TRUE(vxtest::RunAgainFresh("AO3Thread.EveryEndIsToldAfterTheLastTallyAndAStopInsideIsAStop",
                                      {"VORLIX_AO3_BASE"}));
    return;
  }
  const auto listing = [](const char* range, unsigned long first) {
    return vxtest::LoopbackResponse::Page(ao3worktest::ListingPage(range, first).utf8_string());
  };
  const vxtest::WalkPages pages = {
      {Target("Bleach", 1), listing("1 - 20 of 45 Works in", 5001)},
      {Target("Bleach", 2), listing("21 - 40 of 45 Works in", 5021)},
      {Target("Bleach", 3), listing("41 - 45 of 45 Works in", 5041)},
      {Target("Naruto", 1), listing("1 - 20 of 25 Works in", 6001)},
      {Target("Naruto", 2), listing("21 - 25 of 25 Works in", 6021)},
  };
  using vxtest::kWalkInside;
  // Both the stop after Bleach's page 1 and the unreadable page 2 leave Bleach stopped after one
  // of its three pages, with Naruto not searched.
  const char* stopped_in_bleach = "1 of 2 categories stopped after 1 of 3 pages; 1 of 2 categories not searched";
  // Each row gives a stop request and whether the stop falls before its answer. A fifth field, 2
  // in the last row, is where the unreadable page goes in. The expected end of the walk and the
  // tally's counts follow. A stop after Naruto's last page ends the walk as done, with no counts.
  vxtest::CheckWalkEnds(
      server, params, pages, vxtest::LoopbackResponse::Page("<html><head><title>Retry later</title></head></html>"),
      {
          {"no stop", 0, false, false, 0, vxtest::kWalkDone, ""},
          {"Stop in Bleach's first fetch", 1, true, false, 0, kWalkInside, "2 of 2 categories not searched"},
          {"Stop after Bleach's page 1", 1, false, false, 0, kWalkInside, stopped_in_bleach},
          {"Stop in Naruto's last fetch", 5, true, false, 0, kWalkInside, "1 of 2 categories stopped after 1 of 2 pages"},
          {"Stop after Bleach's last page", 3, false, false, 0, vxtest::kWalkBetween, "1 of 2 categories not searched"},
          {"Stop after Naruto's last page", 5, false, false, 0, vxtest::kWalkDone, ""},
          {"Bleach's page 2 does not read", 0, false, false, 2, vxtest::kWalkFailed, stopped_in_bleach},
      },
      [this](vxtest::EventRecorder& events) {
        // Each walk gets a fresh collector, so works from an earlier run are not counted.
        results = std::make_unique<vxAO3ResColl>(&search);
        RunThread(events);
      });
}

}  // namespace
