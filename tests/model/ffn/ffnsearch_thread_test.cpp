// The FFN search thread against the loopback server: listing requests in
// order with their exact URLs, progress events and the result lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "support/ffncatpages.h"
#include "ffnitem_testsupport.h"
#include "net/pauser.h"
#include "net/runtally.h"
#include "net/threads.h"
#include "sites/ffn/ffncatholder.h"
#include "sites/ffn/ffncatmanager.h"
#include "sites/ffn/ffncatselect.h"
#include "sites/ffn/ffnhost.h"
#include "sites/ffn/ffnitemcoll.h"
#include "sites/ffn/ffnrescoll.h"
#include "sites/ffn/ffnsearch.h"
#include "sites/ffn/ffnthread.h"
#include "support/freshprocess.h"
#include "support/loopback_server.h"
#include "support/progresswords.h"
#include "support/quicktimings.h"
#include "support/recordfile.h"
#include "support/runtallywatch.h"
#include "support/tempdir.h"
#include "support/walkends.h"

namespace {

using V = std::vector<std::string>;

const std::string kQuery = "?&srt=2&r=3&g1=2&len=0&lan=1&s=0&p=";

// A listing page of a category: the fixture's stories with ids
// <cat><page>0k, and the given count header.
std::string ListingPage(const std::string& name, int cat, int page, const std::string& header) {
  wxString text = ffncattest::FixtureW("listing_naruto_p1.html");
  text.Replace("</span>Naruto<div", "</span>" + name + "<div");
  text.Replace("/s/100", wxString::Format("/s/%d%d0", cat, page));
  return ffnitemtest::WithHeader(text, header).ToStdString(wxConvUTF8);
}

class FFNThread : public vxtest::TempDirTest {
 protected:
  // False when the test must run again in a fresh process.
  bool Prepare() {
    setenv("VORLIX_FFN_BASE", server.BaseUrl().c_str(), 1);
    if (ffnsite::FFNBase() != wxString(server.BaseUrl())) return false;

    site = ffncattest::CatalogueSite();
    site["/book/"] = ffncattest::SectionPage(
        "Books", false, {{"/book/A-Missing/", "A Missing", "30"}, {"/book/B-Three/", "B Three", "60"},
                         {"/book/C-Grows/", "C Grows", "40"}, {"/book/D-Empty/", "D Empty", "0"},
                         {"/book/E-F/", "E &amp; F", "10"}});
    holder = std::make_shared<vxFFN_CatHolder>();
    EXPECT_TRUE(ffncattest::Download(*holder, site)) << holder->GetError();
    search = std::make_unique<vxFFNSearch>(holder, 0);
    ffnitemtest::PrepareSearch(*search, display);
    EXPECT_TRUE(search->SetSearchValues(5, 15, 0, 1, 0));
    for (const char* name : {"A Missing", "B Three", "C Grows"}) search->GetSelector()->AddCategory("book", name, true);
    wxString apply_error;
    EXPECT_TRUE(search->ApplySelection(apply_error)) << apply_error;
    results = std::make_unique<vxFFNResColl>(search.get());

    for (const auto& type : {vx_DOWNL_START_EVENT, vx_DOWNL_END_EVENT, vx_DOWNL_PSTART_EVENT, vx_DOWNL_PEND_EVENT,
                             vx_DOWNL_PCOUNT_EVENT, vx_DOWNL_CATSTART_EVENT, vx_DOWNL_CATEND_EVENT,
                             vx_DOWNL_CATCOUNT_EVENT, vx_DOWNL_PHALT_EVENT, vx_DOWNL_EXITED_EVENT})
      progress.Record(type);
    params.pauser = &pauser;
    params.target = &progress;
    params.noautopause = true;
    return true;
  }
  void Serve(const std::string& slug, int page, const std::string& body) {
    server.ServeBody("/book/" + slug + "/" + kQuery + std::to_string(page), body);
  }
  void RunThread() { RunThread(progress); }
  // A run whose events go to `events` (params.target), to its exit.
  void RunThread(vxtest::EventRecorder& events) {
    auto* thread = new vxFFNThread();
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
  std::vector<unsigned long> Ids(unsigned n) const {
    std::vector<unsigned long> ids;
    const vxUrlItemCollection* list = results->CollectionAt(n);
    for (unsigned i = 0; i < list->GetCount(); ++i) ids.push_back(list->IdAtIndex(i));
    return ids;
  }
  // The ids a category's pages give, in order.
  static std::vector<unsigned long> PageIds(int cat, int pages) {
    std::vector<unsigned long> ids;
    for (int p = 1; p <= pages; ++p)
      for (int k : {1, 2, 3, 4, 6}) ids.push_back(cat * 1000 + p * 100 + k);
    return ids;
  }

  vxtest::QuickFetchTimings quick;
  vxtest::LoopbackServer server;
  vxtest::EventRecorder progress;
  ffnitemtest::Display display;
  vxNewPauser pauser{&progress};
  vxDownloadParams params;
  ffncattest::PageMap site;
  vxFFN_CatHolderPtr holder;
  std::unique_ptr<vxFFNSearch> search;
  std::unique_ptr<vxFFNResColl> results;
};

TEST_F(FFNThread, MissingCategoryThreePagesAndAGrowingPageCount) {
  if (!Prepare()) {
    EXPECT_TRUE(vxtest::RunAgainFresh("FFNThread.MissingCategoryThreePagesAndAGrowingPageCount", {"VORLIX_FFN_BASE"}));
    return;
  }
  server.Script("/book/A-Missing/" + kQuery + "1", vxtest::LoopbackResponse::Status(404, "Not here"));
  for (int p = 1; p <= 3; ++p) Serve("B-Three", p, ListingPage("B Three", 2, p, "60 | Page " + std::to_string(p)));
  for (int p = 1; p <= 4; ++p) Serve("C-Grows", p, ListingPage("C Grows", 3, p, "80 | Page " + std::to_string(p)));
  RunThread();

  V expected_targets;
  expected_targets.push_back("/book/A-Missing/" + kQuery + "1");
  for (int p = 1; p <= 3; ++p) expected_targets.push_back("/book/B-Three/" + kQuery + std::to_string(p));
  for (int p = 1; p <= 4; ++p) expected_targets.push_back("/book/C-Grows/" + kQuery + std::to_string(p));
  EXPECT_EQ(Targets(), expected_targets);
  EXPECT_EQ(Words(), (V{"start",    "cats 3",   "cat A Missing", "count 2",  "page 1/2", "failed",   "catend skipped",
                        "cat B Three", "count 3", "page 1/3",  "done",     "page 2/3", "done",     "page 3/3",
                        "done",     "catend done", "cat C Grows", "count 2", "page 1/2", "done",     "count 4",
                        "page 2/4", "done",     "page 3/4",    "done",     "page 4/4", "done",     "catend done",
                        "end",      "exit"}));
  ASSERT_EQ(results->NumSCats(), 2u);
  EXPECT_EQ(results->GetCat(0)->GetName(), "B Three");
  EXPECT_EQ(results->GetCat(1)->GetName(), "C Grows");
  EXPECT_EQ(Ids(0), PageIds(2, 3));
  EXPECT_EQ(Ids(1), PageIds(3, 4));
  EXPECT_EQ(results->CollectionAt(1)->PageTotal(), 4u);
  // The display: a header per listed category, a row block per page.
  const auto headers = display.Headers();
  ASSERT_EQ(headers.size(), 2u);
  EXPECT_TRUE(headers[0].Contains(server.BaseUrl() + "/book/B-Three/" + kQuery + "1"));
  EXPECT_EQ(display.PageIds().size(), 7u);
}

// A category whose count drops while it is read (stories removed): its
// third page says two pages after three were read. The run goes on without
// an assertion, and its end counts what it read.
TEST_F(FFNThread, ACategoryWhoseTotalDropsAfterItsPagesWereReadEndsTrue) {
  if (!Prepare()) {
    EXPECT_TRUE(vxtest::RunAgainFresh("FFNThread.ACategoryWhoseTotalDropsAfterItsPagesWereReadEndsTrue",
                                      {"VORLIX_FFN_BASE"}));
    return;
  }
  server.Script("/book/A-Missing/" + kQuery + "1", vxtest::LoopbackResponse::Status(404, "Not here"));
  for (int p = 1; p <= 2; ++p) Serve("B-Three", p, ListingPage("B Three", 2, p, "60 | Page " + std::to_string(p)));
  Serve("B-Three", 3, ListingPage("B Three", 2, 3, "40 | Page 3"));
  Serve("C-Grows", 1, ListingPage("C Grows", 3, 1, "20 | Page 1"));
  progress.Record(vx_DOWNL_TALLY_EVENT);
  RunThread();
  EXPECT_EQ(Words(), (V{"start",       "cats 3",  "cat A Missing", "count 2", "page 1/2", "failed", "catend skipped",
                        "cat B Three", "count 3", "page 1/3",      "done",    "page 2/3", "done",   "page 3/3",
                        "done",        "count 2", "catend done",   "cat C Grows", "count 2", "page 1/2", "done",
                        "count 1",     "catend done", "end",       "exit"}));
  EXPECT_EQ(Ids(0), PageIds(2, 3));
  const vxTallyEvent* tally = vxtest::LastTally(progress);
  ASSERT_NE(tally, nullptr);
  EXPECT_EQ(vxJoinCounts(tally->GetCounts()), "1 of 3 categories skipped");
  EXPECT_EQ(tally->GetString1(), "1 of 3 categories skipped: FanFiction.Net has no such page: HTTP 404 Not Found.");
  EXPECT_EQ(tally->GetInt1(), 1);
  EXPECT_EQ(tally->GetInt2(), 3);
}

// The line names the category as text; the results keep the name as the
// site gave it, for their HTML.
TEST_F(FFNThread, TheCategoryLineShowsTheNameAsText) {
  if (!Prepare()) {
    EXPECT_TRUE(vxtest::RunAgainFresh("FFNThread.TheCategoryLineShowsTheNameAsText", {"VORLIX_FFN_BASE"}));
    return;
  }
  for (const char* name : {"A Missing", "B Three", "C Grows"}) search->GetSelector()->RemoveCategory("book", name);
  search->GetSelector()->AddCategory("book", "E &amp; F", true);
  wxString apply_error;
  ASSERT_TRUE(search->ApplySelection(apply_error)) << apply_error;
  results = std::make_unique<vxFFNResColl>(search.get());
  Serve("E-F", 1, ListingPage("E &amp; F", 5, 1, "10 | Page 1"));
  RunThread();
  EXPECT_EQ(Words(), (V{"start", "cats 1", "cat E & F", "count 1", "page 1/1", "done", "catend done", "end", "exit"}));
  ASSERT_EQ(results->NumSCats(), 1u);
  EXPECT_EQ(results->GetCat(0)->GetName(), "E &amp; F");
}

// Failed categories are skipped while another may still come, but a run
// whose every category failed fails at the last one instead of ending.
TEST_F(FFNThread, ARunWhoseEveryCategoryFailedFailsAtTheLast) {
  if (!Prepare()) {
    EXPECT_TRUE(vxtest::RunAgainFresh("FFNThread.ARunWhoseEveryCategoryFailedFailsAtTheLast", {"VORLIX_FFN_BASE"}));
    return;
  }
  for (const char* slug : {"A-Missing", "B-Three", "C-Grows"})
    server.Script("/book/" + std::string(slug) + "/" + kQuery + "1", vxtest::LoopbackResponse::Status(404, "Not here"));
  RunThread();
  EXPECT_EQ(Targets(), (V{"/book/A-Missing/" + kQuery + "1", "/book/B-Three/" + kQuery + "1",
                          "/book/C-Grows/" + kQuery + "1"}));
  EXPECT_EQ(Words(), (V{"start", "cats 3", "cat A Missing", "count 2", "page 1/2", "failed", "catend skipped",
                        "cat B Three", "count 3", "page 1/3", "failed", "catend skipped", "cat C Grows", "count 2",
                        "page 1/2", "failed", "catend failed", "exit"}));
}

// A category whose first page the site refuses ends the run: the site
// would refuse every other category too.
TEST_F(FFNThread, ARefusedFirstPageEndsTheRunInsteadOfSkippingTheCategory) {
  if (!Prepare()) {
    EXPECT_TRUE(
        vxtest::RunAgainFresh("FFNThread.ARefusedFirstPageEndsTheRunInsteadOfSkippingTheCategory", {"VORLIX_FFN_BASE"}));
    return;
  }
  server.Script("/book/A-Missing/" + kQuery + "1",
                vxtest::LoopbackResponse::Status(403, vxtest::ReadFileBytes(vxtest::FixturePath("net/check_title.html"))));
  for (int p = 1; p <= 3; ++p) Serve("B-Three", p, ListingPage("B Three", 2, p, "60 | Page " + std::to_string(p)));
  RunThread();
  EXPECT_EQ(Targets(), V{"/book/A-Missing/" + kQuery + "1"});
  EXPECT_EQ(Words(), (V{"start", "cats 3", "cat A Missing", "count 2", "page 1/2", "failed", "catend failed", "exit"}));
}

// A category whose first page fails is counted, skipped while others may
// come, or failed where the run ends; with those read and not searched the
// counts add up to the categories, and the detail names the one failed.
TEST_F(FFNThread, ACategoryWhoseFirstPageFailsIsCounted) {
  if (!Prepare()) {
    EXPECT_TRUE(vxtest::RunAgainFresh("FFNThread.ACategoryWhoseFirstPageFailsIsCounted", {"VORLIX_FFN_BASE"}));
    return;
  }
  const auto page = [](const char* name, int cat, int p, const char* stories) {
    return vxtest::LoopbackResponse::Page(ListingPage(name, cat, p, stories + (" | Page " + std::to_string(p))));
  };
  const std::string a1 = "/book/A-Missing/" + kQuery + "1", b1 = "/book/B-Three/" + kQuery + "1",
                    c1 = "/book/C-Grows/" + kQuery + "1";
  const vxtest::WalkPages pages = {
      {a1, page("A Missing", 1, 1, "30")},
      {"/book/A-Missing/" + kQuery + "2", page("A Missing", 1, 2, "30")},
      {b1, page("B Three", 2, 1, "25")},
      {c1, page("C Grows", 3, 1, "25")},
  };
  const vxtest::LoopbackResponse missing = vxtest::LoopbackResponse::Status(404, "<html>Not here</html>");
  const vxtest::LoopbackResponse refused = vxtest::LoopbackResponse::Status(403, "<html>No</html>");
  vxtest::CheckFirstPageEnds(
      server, params, pages, 3,
      {
          {"the second refused", {{b1, refused}}, 1, "B Three",
           "1 of 3 categories failed; 1 of 3 categories not searched",
           "1 of 3 categories failed: FanFiction.Net refused the page: HTTP 403 Forbidden. 1 of 3 categories not "
           "searched: FanFiction.Net refused Vorlix."},
          {"the first refused", {{a1, refused}}, 0, "A Missing",
           "1 of 3 categories failed; 2 of 3 categories not searched",
           "1 of 3 categories failed: FanFiction.Net refused the page: HTTP 403 Forbidden. 2 of 3 categories not "
           "searched: FanFiction.Net refused Vorlix."},
          {"the first without an answer", {{a1, vxtest::LoopbackResponse::Dropped()}}, 0, "A Missing",
           "1 of 3 categories failed; 2 of 3 categories not searched",
           "1 of 3 categories failed: FanFiction.Net closed the connection without an answer. 2 of 3 categories "
           "not searched: FanFiction.Net gave no answer."},
          {"every one missing", {{a1, missing}, {b1, missing}, {c1, missing}}, 0, "C Grows",
           "2 of 3 categories skipped; 1 of 3 categories failed",
           "2 of 3 categories skipped: FanFiction.Net has no such page: HTTP 404 Not Found. 1 of 3 categories "
           "failed: FanFiction.Net has no such page: HTTP 404 Not Found."},
          {"the second missing, the third refused", {{b1, missing}, {c1, refused}}, 1, "C Grows",
           "1 of 3 categories skipped; 1 of 3 categories failed",
           "1 of 3 categories skipped: FanFiction.Net has no such page: HTTP 404 Not Found. 1 of 3 categories "
           "failed: FanFiction.Net refused the page: HTTP 403 Forbidden."},
          {"the second missing", {{b1, missing}}, 2, nullptr, "1 of 3 categories skipped",
           "1 of 3 categories skipped: FanFiction.Net has no such page: HTTP 404 Not Found."},
      },
      [this](vxtest::EventRecorder& events) {
        results = std::make_unique<vxFFNResColl>(search.get());
        RunThread(events);
      });
}

// A site that closes every connection is asked one round of tries for the
// first category, with no pause, and the run ends there: the search over
// several categories asks it nothing more.
TEST_F(FFNThread, ASiteThatGivesNoAnswerIsAskedOneRoundForTheWholeRun) {
  if (!Prepare()) {
    EXPECT_TRUE(vxtest::RunAgainFresh("FFNThread.ASiteThatGivesNoAnswerIsAskedOneRoundForTheWholeRun", {"VORLIX_FFN_BASE"}));
    return;
  }
  params.noautopause = false;  // as a search runs
  progress.Record(vx_DOWNL_RPAUSE_EVENT);
  for (const char* slug : {"A-Missing", "B-Three", "C-Grows"})
    server.Script("/book/" + std::string(slug) + "/" + kQuery + "1", vxtest::LoopbackResponse::Dropped());
  RunThread();
  EXPECT_EQ(Targets(), V(vxDown::minor_retries + 1, "/book/A-Missing/" + kQuery + "1"));
  EXPECT_EQ(progress.Count(vx_DOWNL_RPAUSE_EVENT), 0u);
  EXPECT_EQ(Words(), (V{"start", "cats 3", "cat A Missing", "count 2", "page 1/2", "failed", "catend failed", "exit"}));
}

TEST_F(FFNThread, LaterPageFailureEndsTheRunCutPagesAreRetriedMissingOnesNot) {
  if (!Prepare()) {
    EXPECT_TRUE(vxtest::RunAgainFresh("FFNThread.LaterPageFailureEndsTheRunCutPagesAreRetriedMissingOnesNot", {"VORLIX_FFN_BASE"}));
    return;
  }
  // The site's own missing page, answered 200: one request, skipped.
  Serve("A-Missing", 1, ffncattest::Fixture("listing_missing.html"));
  // A page cut short before its footer is fetched again.
  const std::string full = ListingPage("B Three", 2, 1, "60 | Page 1");
  server.Queue("/book/B-Three/" + kQuery + "1", vxtest::LoopbackResponse::Page(full.substr(0, full.find("<div id=p_footer "))));
  Serve("B-Three", 1, full);
  Serve("B-Three", 2, ListingPage("Another", 2, 2, "60 | Page 2"));
  progress.Record(vx_DOWNL_TALLY_EVENT);
  RunThread();
  EXPECT_EQ(Targets(), (V{"/book/A-Missing/" + kQuery + "1", "/book/B-Three/" + kQuery + "1",
                          "/book/B-Three/" + kQuery + "1", "/book/B-Three/" + kQuery + "2"}));
  EXPECT_EQ(Words(), (V{"start", "cats 3", "cat A Missing", "count 2", "page 1/2", "failed", "catend skipped",
                        "cat B Three", "count 3", "page 1/3", "done", "page 2/3", "failed", "catend failed",
                        "exit"}));
  ASSERT_EQ(results->NumSCats(), 1u);
  EXPECT_EQ(Ids(0), PageIds(2, 1));
  // The end counts the skipped category, the one it failed in after a
  // page, and the one never searched.
  const vxTallyEvent* tally = vxtest::LastTally(progress);
  ASSERT_NE(tally, nullptr);
  EXPECT_EQ(vxJoinCounts(tally->GetCounts()),
            "1 of 3 categories skipped; 1 of 3 categories stopped after 1 of 3 pages; 1 of 3 categories not searched");
  EXPECT_TRUE(tally->GetString1().EndsWith(
      ". 1 of 3 categories not searched: the search ended at the category that failed."))
      << tally->GetString1();
  EXPECT_TRUE(tally->GetString2().EndsWith("\nNot searched: C Grows")) << tally->GetString2();

  EXPECT_TRUE(FFNPageCheck("<html>cut short"));
  EXPECT_FALSE(FFNPageCheck(ffncattest::FixtureW("listing_naruto_p1.html")));
  EXPECT_TRUE(FFNPageCheckMissing("<span class='gui_normal'>" + ffnsite::FFN_SITENAME + " Error Type 2"));
  EXPECT_FALSE(FFNPageCheckMissing(ffncattest::FixtureW("listing_naruto_p1.html")));
}

// A download replaces the catalogue while a run walks it: the run goes on
// over the old one, its results are written, and the old catalogue goes
// only when the search, the results and the display have all let go.
TEST_F(FFNThread, CatalogueReplacedDuringARunStaysUntilTheLastHolderLetsGo) {
  if (!Prepare()) {
    EXPECT_TRUE(vxtest::RunAgainFresh("FFNThread.CatalogueReplacedDuringARunStaysUntilTheLastHolderLetsGo", {"VORLIX_FFN_BASE"}));
    return;
  }
  vxFFN_CatManager manager;
  auto fill = [&] {
    vxFFN_CatHolderPtr fresh = manager.GetNewHolder();
    ASSERT_TRUE(fresh);
    ASSERT_TRUE(ffncattest::Download(*fresh, site)) << fresh->GetError();
    ASSERT_TRUE(manager.NewDone());
  };
  fill();
  ASSERT_TRUE(search->SetData(manager.GetHolder(), 0));
  wxString error;
  ASSERT_TRUE(search->ApplySelection(error)) << error;
  holder.reset();
  std::weak_ptr<vxFFN_CatHolder> old = manager.GetHolder();

  for (int p = 1; p <= 2; ++p) Serve("A-Missing", p, ListingPage("A Missing", 1, p, "30 | Page " + std::to_string(p)));
  for (int p = 1; p <= 3; ++p) Serve("B-Three", p, ListingPage("B Three", 2, p, "60 | Page " + std::to_string(p)));
  for (int p = 1; p <= 2; ++p) Serve("C-Grows", p, ListingPage("C Grows", 3, p, "40 | Page " + std::to_string(p)));
  progress.Record(vx_DOWNL_PAUSE_EVENT);
  ASSERT_TRUE(pauser.Pause());
  auto* thread = new vxFFNThread();
  ASSERT_TRUE(thread->SetParams(&params));
  ASSERT_TRUE(thread->SetResultsStore(results.get()));
  ASSERT_EQ(thread->Run(), wxTHREAD_NO_ERROR);
  ASSERT_TRUE(progress.WaitForCount(vx_DOWNL_PAUSE_EVENT, 1));
  fill();  // the new catalogue is swapped in mid-run
  EXPECT_NE(manager.GetHolder(), old.lock());
  EXPECT_FALSE(old.expired());
  ASSERT_TRUE(pauser.Resume());
  ASSERT_TRUE(progress.WaitForCount(vx_DOWNL_EXITED_EVENT, 1));
  display.Pump();
  EXPECT_EQ(progress.Count(vx_DOWNL_END_EVENT), 1u);
  ASSERT_EQ(results->NumSCats(), 3u);
  EXPECT_EQ(results->GetCat(2)->GetName(), "C Grows");
  EXPECT_EQ(Ids(1), PageIds(2, 3));
  ASSERT_TRUE(vxtest::WriteRecord(*results, "r.txt"));
  EXPECT_NE(vxtest::ReadFileBytes("r.txt").find("B Three"), std::string::npos);

  ASSERT_TRUE(search->SetData(manager.GetHolder(), 0));  // the tab binds the new one
  EXPECT_FALSE(old.expired());                             // the results still link it
  results.reset();
  EXPECT_FALSE(old.expired());  // the display's blocks still show it
  display.Clear();
  EXPECT_TRUE(old.expired());
}

TEST_F(FFNThread, StopAfterEndsTheRunAfterTheCurrentCategory) {
  if (!Prepare()) {
    EXPECT_TRUE(vxtest::RunAgainFresh("FFNThread.StopAfterEndsTheRunAfterTheCurrentCategory", {"VORLIX_FFN_BASE"}));
    return;
  }
  Serve("A-Missing", 1, ListingPage("A Missing", 1, 1, "30 | Page 1"));
  Serve("A-Missing", 2, ListingPage("A Missing", 1, 2, "30 | Page 2"));
  ASSERT_TRUE(pauser.SpecialStop());
  RunThread();
  EXPECT_EQ(Targets(), (V{"/book/A-Missing/" + kQuery + "1", "/book/A-Missing/" + kQuery + "2"}));
  EXPECT_EQ(Words(), (V{"start", "cats 3", "cat A Missing", "count 2", "page 1/2", "done", "page 2/2", "done",
                        "catend done", "halt", "exit"}));
  ASSERT_EQ(results->NumSCats(), 1u);
  EXPECT_EQ(Ids(0), PageIds(1, 2));
}

// What a run's last tally and category ends say became of each category.
struct CategoryFates {
  std::vector<std::string> done, skipped, stopped, notsearched, ended;
  std::string counts, line;
  int notdone = -1, total = -1;
};

CategoryFates FatesOf(const vxtest::EventRecorder& events) {
  CategoryFates fates;
  std::string current;
  for (const auto& e : events.Events()) {
    const auto* te = dynamic_cast<const vxThreadEvent*>(e.get());
    if (!te) continue;
    if (e->GetEventType() == vx_DOWNL_CATSTART_EVENT) current = te->GetString1().ToStdString();
    if (e->GetEventType() == vx_DOWNL_CATEND_EVENT && te->GetResultAction() == vxDown::vxra_DONE)
      fates.done.push_back(current);
    if (e->GetEventType() == vx_DOWNL_CATEND_EVENT && te->GetResultAction() == vxDown::vxra_FAILED)
      fates.ended.push_back(current);
  }
  const vxTallyEvent* last = vxtest::LastTally(events);
  if (!last) return fates;
  fates.counts = vxJoinCounts(last->GetCounts()).ToStdString();
  fates.line = last->GetString1().ToStdString();
  fates.notdone = last->GetInt1();
  fates.total = last->GetInt2();
  for (const wxString& line : wxSplit(last->GetString2(), '\n', '\0')) {
    if (line.StartsWith("Not searched: ")) {
      for (const wxString& name : wxSplit(line.Mid(14), ',', '\0'))
        fates.notsearched.push_back(name.Strip(wxString::both).ToStdString());
    } else if (line.StartsWith("Stopped after ")) {
      fates.stopped.push_back(line.AfterFirst(':').Strip(wxString::both).ToStdString());
    } else if (!line.empty()) {
      fates.skipped.push_back(line.BeforeFirst(':').ToStdString());
    }
  }
  return fates;
}

// Stop pressed at every request of a search in turn, before its answer and
// after it: every run counts each category once, as done, skipped, stopped
// after the pages it read, or not searched, and the counts sum to the
// categories.
TEST_F(FFNThread, AStopAtEveryRequestCountsEachCategoryOnce) {
  if (!Prepare()) {
    EXPECT_TRUE(vxtest::RunAgainFresh("FFNThread.AStopAtEveryRequestCountsEachCategoryOnce", {"VORLIX_FFN_BASE"}));
    return;
  }
  // A's first page is missing (skipped); B has three pages, C two.
  const std::string a1 = "/book/A-Missing/" + kQuery + "1";
  std::vector<std::pair<std::string, std::string>> pages;  // path, body, in request order
  for (int p = 1; p <= 3; ++p)
    pages.emplace_back("/book/B-Three/" + kQuery + std::to_string(p),
                       ListingPage("B Three", 2, p, "60 | Page " + std::to_string(p)));
  for (int p = 1; p <= 2; ++p)
    pages.emplace_back("/book/C-Grows/" + kQuery + std::to_string(p),
                       ListingPage("C Grows", 3, p, "40 | Page " + std::to_string(p)));
  pages.insert(pages.begin(), {a1, std::string()});
  const auto serve_all = [&] {
    server.Script(a1, vxtest::LoopbackResponse::Status(404, "Not here"));
    for (size_t k = 1; k < pages.size(); ++k) server.ServeBody(pages[k].first, pages[k].second);
  };
  using Names = std::vector<std::string>;
  struct Row {
    int at;  // the request, from 1; 0: no stop
    bool before;
    Names done, skipped, stopped, notsearched;
    const char* stoppedafter;  // the stopped category's count, "" for none
  };
  const Names none;
  const Row rows[] = {
      {0, false, {"B Three", "C Grows"}, {"A Missing"}, none, none, ""},
      {1, true, none, none, none, {"A Missing", "B Three", "C Grows"}, ""},
      {1, false, none, {"A Missing"}, none, {"B Three", "C Grows"}, ""},
      {2, true, none, {"A Missing"}, none, {"B Three", "C Grows"}, ""},
      {2, false, none, {"A Missing"}, {"B Three"}, {"C Grows"}, "1 of 3 categories stopped after 1 of 3 pages"},
      {3, true, none, {"A Missing"}, {"B Three"}, {"C Grows"}, "1 of 3 categories stopped after 1 of 3 pages"},
      {3, false, none, {"A Missing"}, {"B Three"}, {"C Grows"}, "1 of 3 categories stopped after 2 of 3 pages"},
      {4, true, none, {"A Missing"}, {"B Three"}, {"C Grows"}, "1 of 3 categories stopped after 2 of 3 pages"},
      {4, false, {"B Three"}, {"A Missing"}, none, {"C Grows"}, ""},
      {5, true, {"B Three"}, {"A Missing"}, none, {"C Grows"}, ""},
      {5, false, {"B Three"}, {"A Missing"}, {"C Grows"}, none, "1 of 3 categories stopped after 1 of 2 pages"},
      {6, true, {"B Three"}, {"A Missing"}, {"C Grows"}, none, "1 of 3 categories stopped after 1 of 2 pages"},
      {6, false, {"B Three", "C Grows"}, {"A Missing"}, none, none, ""},
  };
  const Names all = {"A Missing", "B Three", "C Grows"};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.before ? "before" : "after") + " request " + std::to_string(row.at));
    serve_all();
    // A request the stop falls before is held: only the stop ends it.
    if (row.before) server.Script(pages[row.at - 1].first, vxtest::LoopbackResponse::Held(pages[row.at - 1].second));
    vxtest::WatchedRun run(params, row.at, row.before);
    vxtest::EventRecorder& events = run.events;
    for (const auto& type : {vx_DOWNL_CATSTART_EVENT, vx_DOWNL_CATEND_EVENT, vx_DOWNL_END_EVENT}) events.Record(type);
    results = std::make_unique<vxFFNResColl>(search.get());
    RunThread(events);

    const CategoryFates fates = FatesOf(events);
    EXPECT_EQ(fates.done, row.done);
    EXPECT_EQ(fates.skipped, row.skipped);
    EXPECT_EQ(fates.stopped, row.stopped);
    EXPECT_EQ(fates.notsearched, row.notsearched);
    // The end word counts a category stopped inside with its pages read.
    EXPECT_NE(fates.counts.find(*row.stoppedafter ? row.stoppedafter : "categories"), std::string::npos)
        << fates.counts;
    if (!*row.stoppedafter) {
      EXPECT_EQ(fates.counts.find("stopped after"), std::string::npos) << fates.counts;
    }
    EXPECT_TRUE(fates.ended.empty()) << fates.ended.front();
    EXPECT_EQ(fates.total, 3);
    EXPECT_EQ(fates.notdone, 3 - static_cast<int>(row.done.size()));
    // Each category in one count, and every one counted.
    Names counted = fates.done;
    for (const Names* more : {&fates.skipped, &fates.stopped, &fates.notsearched})
      counted.insert(counted.end(), more->begin(), more->end());
    std::sort(counted.begin(), counted.end());
    EXPECT_EQ(counted, all);
    // A stopped run ends halted; a run without a stop, or one stopped
    // after its last page was read, done.
    const bool through = row.at == 0 || (!row.before && row.at == static_cast<int>(pages.size()));
    EXPECT_EQ(events.Count(vx_DOWNL_END_EVENT), through ? 1u : 0u);
    if (row.at == 2 && !row.before) {
      EXPECT_EQ(fates.line, "1 of 3 categories skipped: FanFiction.Net has no such page: HTTP 404 Not Found. "
                            "1 of 3 categories stopped after 1 of 3 pages: the run was stopped. "
                            "1 of 3 categories not searched: the run was stopped.");
    }
  }
}

// Every end of the walk is told after its last tally, wherever it falls:
// a stop in a page's fetch or between two pages ends the category halted,
// then the run; a stop or Stop After between categories (after the last
// one too) halts the run; a failed later page fails the category.
TEST_F(FFNThread, EveryEndIsToldAfterTheLastTally) {
  if (!Prepare()) {
    EXPECT_TRUE(vxtest::RunAgainFresh("FFNThread.EveryEndIsToldAfterTheLastTally", {"VORLIX_FFN_BASE"}));
    return;
  }
  // A Missing's first page is missing (skipped), B Three has three pages,
  // C Grows two.
  vxtest::WalkPages pages = {{"/book/A-Missing/" + kQuery + "1", vxtest::LoopbackResponse::Status(404, "Not here")}};
  for (int p = 1; p <= 3; ++p)
    pages.emplace_back("/book/B-Three/" + kQuery + std::to_string(p),
                       vxtest::LoopbackResponse::Page(ListingPage("B Three", 2, p, "60 | Page " + std::to_string(p))));
  for (int p = 1; p <= 2; ++p)
    pages.emplace_back("/book/C-Grows/" + kQuery + std::to_string(p),
                       vxtest::LoopbackResponse::Page(ListingPage("C Grows", 3, p, "40 | Page " + std::to_string(p))));
  using vxtest::kWalkBetween;
  using vxtest::kWalkInside;
  vxtest::CheckWalkEnds(server, params, pages, vxtest::LoopbackResponse::Status(404, "Not here"),
                        {
                            {"no stop", 0, false, false, 0, vxtest::kWalkDone, nullptr},
                            {"Stop after A Missing was skipped", 1, false, false, 0, kWalkBetween, nullptr},
                            {"Stop in B Three's first fetch", 2, true, false, 0, kWalkInside, nullptr},
                            {"Stop after B Three's page 1", 2, false, false, 0, kWalkInside, nullptr},
                            {"Stop in B Three's last fetch", 4, true, false, 0, kWalkInside, nullptr},
                            {"Stop after B Three's last page", 4, false, false, 0, kWalkBetween, nullptr},
                            {"Stop After in B Three", 2, false, true, 0, kWalkBetween, nullptr},
                            {"Stop After in C Grows, the last", 5, false, true, 0, vxtest::kWalkDone,
                             "1 of 3 categories skipped"},
                            {"Stop after C Grows's last page", 6, false, false, 0, vxtest::kWalkDone,
                             "1 of 3 categories skipped"},
                            {"B Three's page 2 fails", 0, false, false, 3, vxtest::kWalkFailed, nullptr},
                        },
                        [this](vxtest::EventRecorder& events) {
                          results = std::make_unique<vxFFNResColl>(search.get());
                          RunThread(events);
                        });
}

TEST_F(FFNThread, CategoryWithoutStoriesIsPassedWithoutARequest) {
  if (!Prepare()) {
    EXPECT_TRUE(vxtest::RunAgainFresh("FFNThread.CategoryWithoutStoriesIsPassedWithoutARequest", {"VORLIX_FFN_BASE"}));
    return;
  }
  search->GetSelector()->AddCategory("book", "D Empty", true);
  {
    wxString apply_error;
    ASSERT_TRUE(search->ApplySelection(apply_error)) << apply_error;
  }
  Serve("A-Missing", 1, ListingPage("A Missing", 1, 1, "30 | Page 1"));
  Serve("A-Missing", 2, ListingPage("A Missing", 1, 2, "30 | Page 2"));
  // B and C answer 404: skipped.
  RunThread();
  EXPECT_EQ(Targets(), (V{"/book/A-Missing/" + kQuery + "1", "/book/A-Missing/" + kQuery + "2",
                          "/book/B-Three/" + kQuery + "1", "/book/C-Grows/" + kQuery + "1"}));
  EXPECT_EQ(Words(), (V{"start", "cats 4", "cat A Missing", "count 2", "page 1/2", "done", "page 2/2", "done",
                        "catend done", "cat B Three", "count 3", "page 1/3", "failed", "catend skipped",
                        "cat C Grows", "count 2", "page 1/2", "failed", "catend skipped", "cat D Empty", "count 0",
                        "catend done", "end", "exit"}));
  ASSERT_EQ(results->NumSCats(), 1u);
  EXPECT_EQ(Ids(0), PageIds(1, 2));
}

}  // namespace
