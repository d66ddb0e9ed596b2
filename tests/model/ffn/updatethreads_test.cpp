// The update's author check and new-story search against the loopback
// site, and the merge of their results into the saved results.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ffnitem_testsupport.h"
#include "ffnupdate/authorpages.h"
#include "ffnupdate/ffnbundle.h"
#include "ffnupdate/ffnnewres.h"
#include "ffnupdate/phasethreads.h"
#include "ffnupdate/updaterun.h"
#include "ffnupdate/updatethreads.h"
#include "net/pauser.h"
#include "net/runtally.h"
#include "net/threads.h"
#include "sites/ffn/ffncatholder.h"
#include "sites/ffn/ffncatselect.h"
#include "sites/ffn/ffncategory.h"
#include "sites/ffn/ffnhost.h"
#include "sites/ffn/ffnitemcoll.h"
#include "sites/ffn/ffnrescoll.h"
#include "sites/ffn/ffnsearch.h"
#include "support/ffnauthorpages.h"
#include "support/ffncatpages.h"
#include "support/endlinecount.h"
#include "support/freshprocess.h"
#include "support/loopback_server.h"
#include "support/progresswords.h"
#include "support/proxyenv.h"
#include "support/quicktimings.h"
#include "support/runtallywatch.h"
#include "support/tempdir.h"
#include "support/walkends.h"

namespace {

using V = std::vector<std::string>;

// A thread's notice, or its tally: its last line.
bool IsNotice(const wxEvent& event) {
  return event.GetEventType() == vx_DOWNL_NOTICE_EVENT || event.GetEventType() == vx_DOWNL_TALLY_EVENT;
}
const std::string kQuery = "?&srt=2&r=3&g1=2&len=0&lan=1&s=0&p=";

// A listing page of a category: the fixture's five stories (all published
// after 2000) under the given ids, in page order.
std::string ListingWithIds(const std::string& name, const std::vector<unsigned long>& given,
                           const std::string& header) {
  wxString text = ffncattest::FixtureW("listing_naruto_p1.html");
  text.Replace("</span>Naruto<div", "</span>" + name + "<div");
  const unsigned long ids[] = {1001, 1002, 1003, 1004, 1006};
  // Through ids no page uses, so a new id never meets an old one.
  for (unsigned i = 0; i < 5; ++i) text.Replace(wxString::Format("/s/%lu/", ids[i]), wxString::Format("/s/x%u/", i));
  for (unsigned i = 0; i < 5; ++i) text.Replace(wxString::Format("/s/x%u/", i), wxString::Format("/s/%lu/", given.at(i)));
  return ffnitemtest::WithHeader(text, header).ToStdString(wxConvUTF8);
}

// Story ids <first> - k, newest first.
std::string ListingPage(const std::string& name, unsigned long first, const std::string& header) {
  return ListingWithIds(name, {first, first - 1, first - 2, first - 3, first - 4}, header);
}

// One row of an author page; updated 0: no "Updated:" date.
using vxtest::FFNAuthorPage;

std::string AuthorRow(unsigned long id, long updated) { return vxtest::FFNAuthorRow(id, updated, "B Three"); }

// The events of a phase-1 or phase-3 dialog as short words.
V DialogWords(const vxtest::EventRecorder& dialog) {
  V words;
  for (const auto& e : dialog.Events()) {
    const wxEventType type = e->GetEventType();
    if (auto* t = dynamic_cast<const vxThreadEvent*>(e.get())) {
      if (type == vx_DOWNL_START_EVENT) words.push_back("start " + std::to_string(t->GetInt1()));
      if (type == vx_DOWNL_CATSTART_EVENT)
        words.push_back("cat " + std::to_string(t->GetInt1()) + " " + t->GetString1().ToStdString());
      if (type == vx_DOWNL_CATEND_EVENT) words.push_back("catend " + std::to_string(t->GetInt1()));
    } else if (auto* c = dynamic_cast<const wxCommandEvent*>(e.get())) {
      if (type == vx_OLDLOAD_BULKECATS_EVENT)
        words.push_back("bulk " + std::to_string(c->GetInt()) + " " + c->GetString().ToStdString());
      if (type == vx_UPDATE_AUXTHREAD_DONE) words.push_back("done");
    }
  }
  return words;
}

class UpdateThreads : public vxtest::TempDirTest {
 protected:
  bool Prepare() {
    setenv("VORLIX_FFN_BASE", server.BaseUrl().c_str(), 1);
    if (ffnsite::FFNBase() != wxString(server.BaseUrl())) return false;
    site = ffncattest::CatalogueSite();
    site["/book/"] = ffncattest::SectionPage(
        "Books", false, {{"/book/A-New/", "A New", "30"}, {"/book/B-Three/", "B Three", "60"}, {"/book/C-Grows/", "C Grows", "40"}});
    holder = std::make_shared<vxFFN_CatHolder>();
    EXPECT_TRUE(ffncattest::Download(*holder, site)) << holder->GetError();
    search = std::make_unique<vxFFNSearch>(holder, 0);
    ffnitemtest::PrepareSearch(*search, display);
    display.Record(vx_UPDATE_UPDATE_FIC);
    display.Record(vx_UPDATE_NEXTCAT_SIG);
    display.Record(vx_UPDATE_INSERT_SIG);
    display.Record(vx_RESLISTBOX_BULKECAT_EVENT);
    EXPECT_TRUE(search->SetSearchValues(5, 15, 0, 1, 0));
    for (const char* name : {"A New", "B Three", "C Grows"}) search->GetSelector()->AddCategory("book", name, true);
    wxString error;
    EXPECT_TRUE(search->ApplySelection(error)) << error;
    SaveFirstFound();

    for (const auto& type : {vx_DOWNL_START_EVENT, vx_DOWNL_END_EVENT, vx_DOWNL_PSTART_EVENT, vx_DOWNL_PEND_EVENT,
                             vx_DOWNL_PCOUNT_EVENT, vx_DOWNL_CATSTART_EVENT, vx_DOWNL_CATEND_EVENT,
                             vx_DOWNL_CATCOUNT_EVENT, vx_DOWNL_PHALT_EVENT, vx_DOWNL_EXITED_EVENT,
                             vx_DOWNL_NOTICE_EVENT})
      progress.Record(type);
    progress.Record(vx_DOWNL_TALLY_EVENT);
    progress.Record(vx_DOWNL_RETRY_EVENT);
    for (const auto& type : {vx_DOWNL_START_EVENT, vx_DOWNL_CATSTART_EVENT, vx_DOWNL_CATEND_EVENT}) dialog.Record(type);
    dialog.Record(vx_OLDLOAD_BULKECATS_EVENT);
    dialog.Record(vx_UPDATE_AUXTHREAD_DONE);
    for (const auto& type : {vx_DOWNL_START_EVENT, vx_DOWNL_END_EVENT, vx_DOWNL_PHALT_EVENT, vx_DOWNL_EXITED_EVENT,
                             vx_DOWNL_NOTICE_EVENT})
      panel.Record(type);
    panel.Record(vx_DOWNL_TALLY_EVENT);
    panel.Record(vx_DOWNL_PAUSE_EVENT);
    panel.Record(vx_DOWNL_RESUME_EVENT);
    params.pauser = &pauser;
    params.target = &progress;
    params.noautopause = true;
    return true;
  }
  // Saved: B Three (2105 ..) and C Grows (3105 ..), as a run found them.
  void SaveFirstFound() {
    wxString error;
    results = std::make_unique<vxFFNResColl>(search.get());
    search->ResetIndex();
    while (search->NextIndex()) {
      vxFFNSCategory* cat = search->GetCurrCat();
      if (cat->GetName() == "A New") continue;
      const unsigned long first = cat->GetName() == "B Three" ? 2105 : 3105;
      EXPECT_TRUE(results->CreateItemCollection(ListingPage(cat->GetName().ToStdString(), first, "60 | Page 1"), cat, error))
          << error;
    }
    display.Pump();
    display.Clear();
    bundle->Borrow(search.get(), results.get(), wxDateTime(1, wxDateTime::Jan, 2000));
  }
  template <class Thread>
  void Run(Thread* thread) {
    Run(thread, progress);
  }
  // A run whose events go to `events` (params.target), to its exit.
  template <class Thread>
  void Run(Thread* thread, vxtest::EventRecorder& events) {
    ASSERT_TRUE(thread->SetParams(&params));
    ASSERT_TRUE(thread->SetBundle(bundle.get()));
    ASSERT_EQ(thread->Run(), wxTHREAD_NO_ERROR);
    ASSERT_TRUE(events.WaitForCount(vx_DOWNL_EXITED_EVENT, 1));
    display.Pump();
  }
  // Phase 3 as the update tab runs it.
  void Merge() {
    vxUpdateRun run(bundle, &panel, 7);
    ASSERT_TRUE(run.StartPhase3(&dialog, 8));
    ASSERT_TRUE(panel.WaitUntil([&] { return run.LiveThreads() == 0; }));
  }
  // Every author page of the saved stories, and the listing pages of a
  // second run: A New is new, B Three has two new stories, C Grows none.
  void ServeSite() {
    server.ServeBody("/u/501/Writer_One", FFNAuthorPage(501, "Writer One", AuthorRow(2105, 1800000000)));
    server.ServeBody("/u/502/Autor", FFNAuthorPage(502, "Autor Nuevo", AuthorRow(2104, 0) + AuthorRow(3104, 0)));
    server.ServeBody("/u/503/Trek_Fan", "<html><hr size=1 noshade>User is no longer an active member.</html>");
    server.ServeBody("/u/504/Science_Writer", FFNAuthorPage(504, "Science Writer", AuthorRow(2102, 0) + AuthorRow(3102, 0)));
    server.ServeBody("/u/506/Ninja_Writer", FFNAuthorPage(506, "Ninja Writer", AuthorRow(2101, 0) + AuthorRow(3101, 0)));
    server.ServeBody("/book/A-New/" + kQuery + "1", ListingPage("A New", 1105, "30 | Page 1"));
    server.ServeBody("/book/A-New/" + kQuery + "2", ListingPage("A New", 1205, "30 | Page 2"));
    server.ServeBody("/book/B-Three/" + kQuery + "1", ListingPage("B Three", 2107, "60 | Page 1"));
    server.ServeBody("/book/C-Grows/" + kQuery + "1", ListingPage("C Grows", 3105, "60 | Page 1"));
  }
  // The listing pages ServeSite serves, in the new-story search's order:
  // A New's two, then B Three's and C Grows's first, which reach their
  // saved newest.
  static vxtest::WalkPages NewStoryPages() {
    const auto listing = [](const char* name, unsigned long first, const char* header) {
      return vxtest::LoopbackResponse::Page(ListingPage(name, first, header));
    };
    return {
        {"/book/A-New/" + kQuery + "1", listing("A New", 1105, "30 | Page 1")},
        {"/book/A-New/" + kQuery + "2", listing("A New", 1205, "30 | Page 2")},
        {"/book/B-Three/" + kQuery + "1", listing("B Three", 2107, "60 | Page 1")},
        {"/book/C-Grows/" + kQuery + "1", listing("C Grows", 3105, "60 | Page 1")},
    };
  }
  vxFFNSCategory* Category(const wxString& name) {
    search->ResetIndex();
    while (search->NextIndex())
      if (search->GetCurrCat()->GetName() == name) return search->GetCurrCat();
    return nullptr;
  }
  // A saved list of A New without stories (its new-story list stopped at
  // once, merged) inserted as list `at`.
  void AddEmptySaved(unsigned at) {
    vxFFN_NewResCollection found(search.get());
    vxFicLimit limit(wxDateTime(1, wxDateTime::Jan, 2000), 999999);
    wxString error;
    ASSERT_TRUE(found.MakeItemCollection(ListingPage("A New", 1105, "30 | Page 1"), Category("A New"), &limit, error))
        << error;
    results->SetCursor(at);
    results->InsertNewCollection(*found.GetCurrPointerT());
  }
  // The first author page and the first listing page are held until the
  // server's Release, so a pause or stop ordered before it finds both
  // threads at work, however loaded the machine.
  void HoldFirstPages() {
    server.Script("/u/501/Writer_One",
                  vxtest::LoopbackResponse::Held(FFNAuthorPage(501, "Writer One", AuthorRow(2105, 1800000000))));
    server.Script("/book/A-New/" + kQuery + "1",
                  vxtest::LoopbackResponse::Held(ListingPage("A New", 1105, "30 | Page 1")));
  }
  bool WaitForNoThread(const vxUpdateRun& run) {
    return panel.WaitUntil([&] { return run.LiveThreads() == 0; });
  }
  // The failed item ends a thread sent, in order.
  static std::vector<const vxThreadEvent*> Failed(const vxtest::EventRecorder& from) {
    std::vector<const vxThreadEvent*> out;
    for (const auto& e : from.Events())
      if (auto* t = dynamic_cast<const vxThreadEvent*>(e.get());
          t && e->GetEventType() == vx_DOWNL_PEND_EVENT && t->GetResultAction() == vxDown::vxra_FAILED)
        out.push_back(t);
    return out;
  }
  // The notices and tallies a thread sent: the line, then its detail.
  static std::vector<std::pair<wxString, wxString>> Notices(const vxtest::EventRecorder& from) {
    std::vector<std::pair<wxString, wxString>> out;
    for (const auto& e : from.Events())
      if (auto* t = dynamic_cast<const vxThreadEvent*>(e.get()); t && IsNotice(*e))
        out.emplace_back(t->GetString1(), t->GetString2());
    return out;
  }
  // The thread's last tally comes before its end (its end event, halt, or
  // the category end that stops or fails it), so that the panel tells that
  // end with the counts.
  static bool CountsBeforeEnd(const vxtest::EventRecorder& from) {
    bool tallied = false;
    for (const auto& e : from.Events()) {
      const wxEventType type = e->GetEventType();
      if (type == vx_DOWNL_TALLY_EVENT) tallied = true;
      auto* t = dynamic_cast<const vxThreadEvent*>(e.get());
      const bool catend = type == vx_DOWNL_CATEND_EVENT && t && t->GetResultAction() != vxDown::vxra_DONE;
      if ((type == vx_DOWNL_END_EVENT || type == vx_DOWNL_PHALT_EVENT || catend) && !tallied) return false;
    }
    return tallied;
  }
  // Whether every retry notice names the thread (author: true), and how many came.
  static size_t RetriesOf(const vxtest::EventRecorder& from, bool author) {
    size_t n = 0;
    for (const auto& e : from.Events()) {
      auto* c = dynamic_cast<const wxCommandEvent*>(e.get());
      if (!c || e->GetEventType() != vx_DOWNL_RETRY_EVENT) continue;
      EXPECT_EQ(vxNoticeOption(*c), author);
      ++n;
    }
    return n;
  }
  static bool Has(const V& words, const std::string& word) {
    return std::find(words.begin(), words.end(), word) != words.end();
  }
  static V Targets(const std::vector<vxtest::LoopbackRequest>& requests) {
    V out;
    for (const auto& r : requests) out.push_back(r.target);
    return out;
  }
  std::map<std::string, int> Fetches() const {
    std::map<std::string, int> out;
    for (const auto& r : server.Requests()) ++out[r.target];
    return out;
  }
  const vxFFNItem* Saved(unsigned n, unsigned i) const {
    return static_cast<const vxFFNItemCollectionCore*>(results->CollectionAt(n))->ItemAt(i);
  }
  std::vector<unsigned long> Ids(const vxFFNResColl& coll, unsigned n) const {
    std::vector<unsigned long> ids;
    const vxUrlItemCollection* list = coll.CollectionAt(n);
    for (unsigned i = 0; i < list->GetCount(); ++i) ids.push_back(list->IdAtIndex(i));
    return ids;
  }

  vxtest::QuickFetchTimings quick;
  vxtest::EventRecorder panel;
  vxtest::EventRecorder dialog;
  vxtest::LoopbackServer server;
  vxtest::EventRecorder progress;
  ffnitemtest::Display display;
  vxNewPauser pauser{&progress};
  vxDownloadParams params;
  ffncattest::PageMap site;
  vxFFN_CatHolderPtr holder;
  std::unique_ptr<vxFFNSearch> search;
  std::unique_ptr<vxFFNResColl> results;
  std::shared_ptr<vxFFN_UpdateBundle> bundle = std::make_shared<vxFFN_UpdateBundle>();
};

TEST_F(UpdateThreads, AuthorCheckOutcomesOneFetchPerAuthor) {
  if (!Prepare()) {
    EXPECT_TRUE(vxtest::RunAgainFresh("UpdateThreads.AuthorCheckOutcomesOneFetchPerAuthor", {"VORLIX_FFN_BASE"}));
    return;
  }
  // Stories 2105..2101 and 3105..3101 are by authors 501, 502, 503, 504, 506.
  server.ServeBody("/u/501/Writer_One", FFNAuthorPage(501, "Writer One", AuthorRow(2105, 1800000000)));
  server.ServeBody("/u/502/Autor", FFNAuthorPage(502, "Autor Nuevo", AuthorRow(2104, 0) + AuthorRow(3104, 0)));
  server.ServeBody("/u/503/Trek_Fan", "<html><hr size=1 noshade>User is no longer an active member.</html>");
  // A page that leads elsewhere leaves its stories unchecked; a refusal
  // would end the run.
  server.Script("/u/504/Science_Writer", vxtest::LoopbackResponse::Redirect("/elsewhere"));
  server.ServeBody("/u/506/Ninja_Writer", FFNAuthorPage(506, "Ninja Writer", AuthorRow(2101, 0) + AuthorRow(3101, 0)));
  Run(new vxAuthThread());

  auto fetches = Fetches();
  EXPECT_EQ(fetches["/u/501/Writer_One"], 1) << testing::PrintToString(fetches);
  EXPECT_EQ(fetches["/u/502/Autor"], 1);
  EXPECT_EQ(fetches["/u/503/Trek_Fan"], 1);
  EXPECT_EQ(fetches["/u/506/Ninja_Writer"], 1);
  // Saved list order: 2105 .. 2101, then 3105 .. 3101; 504 stays unchecked.
  EXPECT_EQ(display.Ints(vx_UPDATE_UPDATE_FIC), (std::vector<int>{0, 1, 2, 3, 2, 1, 2, 3}));
  EXPECT_EQ(Saved(0, 0)->GetUpdateStatus(), vxus_UPDATED);
  EXPECT_EQ(Saved(0, 0)->GetChapterCount(), 4u);
  EXPECT_EQ(Saved(0, 1)->GetAuthor(), "Autor Nuevo");
  EXPECT_EQ(Saved(0, 1)->GetWordcount(), 9999u);
  EXPECT_EQ(Saved(0, 2)->GetUpdateStatus(), vxus_MISSING);
  EXPECT_EQ(Saved(0, 3)->GetUpdateStatus(), vxus_NONE);
  EXPECT_EQ(Saved(0, 4)->GetUpdateStatus(), vxus_NONE);
  EXPECT_EQ(Saved(1, 0)->GetUpdateStatus(), vxus_MISSING);
  EXPECT_FALSE(bundle->GetAuthors()->MissingAuthor(504));
  EXPECT_TRUE(bundle->GetAuthors()->MissingAuthor(503));
  const V words = vxtest::ProgressWords(progress);
  ASSERT_GE(words.size(), 4u) << testing::PrintToString(words);
  EXPECT_EQ(words[0], "start");
  EXPECT_EQ(words[1], "cats 2");
  EXPECT_EQ(words[words.size() - 2], "end");
  EXPECT_TRUE(CountsBeforeEnd(progress));
  EXPECT_EQ(display.Types().front(), vx_UPDATE_NEXTCAT_SIG);
}

// One author page that fails (it does not read, or the site answers it
// with an error) fails that author's two stories with its reason; the page
// is asked once (a server error within one round), the other authors are
// checked and the check ends done, its last line counting the two.
TEST_F(UpdateThreads, AFailedAuthorPageFailsItsStoriesAndTheCheckGoesOn) {
  if (!Prepare()) {
    EXPECT_TRUE(vxtest::RunAgainFresh("UpdateThreads.AFailedAuthorPageFailsItsStoriesAndTheCheckGoesOn",
                                      {"VORLIX_FFN_BASE"}));
    return;
  }
  struct Case {
    const char* name;
    vxtest::LoopbackResponse answer;
    int fetches;
    const char* reason;
    const char* detail;  // the parser's, in the detail only
    long limitMs;        // the transfer limit; 0: the quick one
  };
  const Case cases[] = {
      {"unreadable", vxtest::LoopbackResponse::Page(FFNAuthorPage(777, "Writer One", AuthorRow(2105, 0))), 1,
       "FanFiction.Net sent a page that Vorlix cannot read", "Author id in page does not match", 0},
      {"server error", vxtest::LoopbackResponse::Status(500, "<html>Oops</html>"), 5,
       "FanFiction.Net could not serve the page: HTTP 500 Internal Server Error after 5 tries", "", 0},
      {"gone", vxtest::LoopbackResponse::Status(410, "<html>Gone</html>"), 1, "FanFiction.Net answered HTTP 410 Gone",
       "", 0},
      // The server holds the request for good: the limit need only let it go out.
      {"held without an answer", vxtest::LoopbackResponse::Unanswered(), 5,
       "FanFiction.Net took the request but sent no answer within 500 ms after 5 tries", "", 500},
  };
  const long quick_transfer = vxDown::timings.transfer_ms;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vxDown::timings.transfer_ms = c.limitMs != 0 ? c.limitMs : quick_transfer;
    // A run renames Autor, and the next asks the page under the new name,
    // which this site does not serve: each case starts from the saved results.
    SaveFirstFound();
    ServeSite();
    server.Script("/u/501/Writer_One", c.answer);
    server.ClearRequests();
    progress.Clear();
    Run(new vxAuthThread());
    const V words = vxtest::ProgressWords(progress);
    EXPECT_TRUE(Has(words, "end")) << testing::PrintToString(words);
    EXPECT_FALSE(Has(words, "catend failed")) << testing::PrintToString(words);
    auto fetches = Fetches();
    EXPECT_EQ(fetches["/u/501/Writer_One"], c.fetches);
    EXPECT_EQ(fetches["/u/506/Ninja_Writer"], 1);
    // 2105 and 3105 are Writer One's; the other stories are checked.
    const auto failed = Failed(progress);
    ASSERT_EQ(failed.size(), 2u);
    for (const vxThreadEvent* f : failed) {
      EXPECT_EQ(f->GetTrouble().Reason(), wxString(c.reason));
      EXPECT_TRUE(f->GetString2().Contains(c.detail)) << f->GetString2();
    }
    EXPECT_EQ(Saved(0, 0)->GetUpdateStatus(), vxus_NONE);
    EXPECT_EQ(Saved(0, 1)->GetAuthor(), "Autor Nuevo");
    const auto notices = Notices(progress);
    ASSERT_EQ(notices.size(), 1u);
    // Counted by the bare cause; the tries stay in the detail.
    wxString cause(c.reason);
    cause.Replace(" after 5 tries", "");
    EXPECT_EQ(notices[0].first, "2 of 10 stories could not be checked: " + cause + ".");
    // Its retry notices name the author thread.
    EXPECT_EQ(RetriesOf(progress, true), static_cast<size_t>(c.fetches == 1 ? 0 : c.fetches));
    EXPECT_TRUE(notices[0].second.Contains(c.detail)) << notices[0].second;
    // A reason with tries keeps them in the detail.
    EXPECT_TRUE(cause == c.reason || notices[0].second.Contains(c.reason)) << notices[0].second;
  }
}

// An author page that comes whole over HTTP but holds only its first
// third (the server cut it short) is asked again within its round. Cut
// every time, it fails the author's stories as not checked and marks none
// of them missing: the saved results keep every story's status. Whole at
// the second try, its updates are taken.
TEST_F(UpdateThreads, ACutAuthorPageMarksNoStoryMissing) {
  if (!Prepare()) {
    EXPECT_TRUE(vxtest::RunAgainFresh("UpdateThreads.ACutAuthorPageMarksNoStoryMissing", {"VORLIX_FFN_BASE"}));
    return;
  }
  // Writer One's saved stories are 2105 and 3105; the page shows both
  // updated to 4 chapters, and two stories more.
  const std::string whole = FFNAuthorPage(
      501, "Writer One",
      AuthorRow(2105, 1800000000) + AuthorRow(3105, 1800000000) + AuthorRow(4105, 0) + AuthorRow(5105, 0));
  const std::string cut = whole.substr(0, whole.size() / 3);
  // The third holds the first row whole: read as it stands, it would
  // update 2105 and mark 3105 missing.
  ASSERT_NE(cut.find("/s/2105/"), std::string::npos);
  ASSERT_NE(cut.find("</div></div></div>"), std::string::npos);
  ASSERT_EQ(cut.find("/s/3105/"), std::string::npos);
  const auto writers = [this] {
    return std::vector<const vxFFNItem*>{Saved(0, 0), Saved(1, 0)};
  };
  struct Case {
    const char* name;
    bool whole_again;  // the second answer is the whole page
    int fetches;
    vx_FUpdateStatus status;
    unsigned long chapters;
    const char* line;
  };
  const unsigned long saved_chapters = Saved(0, 0)->GetChapterCount();
  const Case cases[] = {
      {"cut every time", false, 5, vxus_NEW, saved_chapters,
       "2 of 10 stories could not be checked: the page came incomplete."},
      {"cut, then whole", true, 2, vxus_UPDATED, 4, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SaveFirstFound();  // from the saved results: the last case renamed Autor
    // A status from an earlier update that the check must not lose.
    for (unsigned n : {0u, 1u})
      results->ChangeLocked(n, [](vxFFNItemCollectionCore* list) { list->ItemAt(0)->SetNew(true); });
    ServeSite();
    server.Script("/u/501/Writer_One", vxtest::LoopbackResponse::Page(c.whole_again ? whole : cut));
    if (c.whole_again) server.Queue("/u/501/Writer_One", vxtest::LoopbackResponse::Page(cut));
    server.ClearRequests();
    progress.Clear();
    Run(new vxAuthThread());
    EXPECT_EQ(Fetches()["/u/501/Writer_One"], c.fetches);
    const V words = vxtest::ProgressWords(progress);
    EXPECT_TRUE(Has(words, "end")) << testing::PrintToString(words);
    for (const vxFFNItem* story : writers()) {
      EXPECT_EQ(story->GetUpdateStatus(), c.status) << story->GetID();
      EXPECT_EQ(story->GetChapterCount(), c.chapters) << story->GetID();
    }
    EXPECT_FALSE(bundle->GetAuthors()->MissingAuthor(501));
    const auto failed = Failed(progress);
    ASSERT_EQ(failed.size(), c.whole_again ? 0u : 2u);
    for (const vxThreadEvent* f : failed)
      EXPECT_EQ(f->GetTrouble().Reason(), "The page came incomplete after 5 tries");
    const auto notices = Notices(progress);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].first, c.line);
  }
}

// An author page the site answers 404 or 410, or 500 through its round,
// fails that author's stories as not checked, with the reason the other
// failed pages get: each keeps its saved status and the update an earlier
// run took, none is marked missing, and the end counts them. Only the
// site's vanished-author page marks them missing.
TEST_F(UpdateThreads, OnlyTheVanishedAuthorPageMarksItsStoriesMissing) {
  if (!Prepare()) {
    EXPECT_TRUE(vxtest::RunAgainFresh("UpdateThreads.OnlyTheVanishedAuthorPageMarksItsStoriesMissing",
                                      {"VORLIX_FFN_BASE"}));
    return;
  }
  struct Case {
    const char* name;
    vxtest::LoopbackResponse answer;
    int fetches;
    const char* reason;  // nullptr: the author is gone
  };
  const Case cases[] = {
      {"404", vxtest::LoopbackResponse::Status(404, "<html>Not here</html>"), 1,
       "FanFiction.Net has no such page: HTTP 404 Not Found"},
      {"410", vxtest::LoopbackResponse::Status(410, "<html>Gone</html>"), 1, "FanFiction.Net answered HTTP 410 Gone"},
      {"500 through its round", vxtest::LoopbackResponse::Status(500, "<html>Oops</html>"), 5,
       "FanFiction.Net could not serve the page: HTTP 500 Internal Server Error after 5 tries"},
      {"vanished-author page",
       vxtest::LoopbackResponse::Page("<html><hr size=1 noshade>User is no longer an active member.</html>"), 1,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SaveFirstFound();
    // Trek Fan's saved stories: 2103 took a 4-chapter update in an earlier
    // run, 3103 came new.
    results->ChangeLocked(0, [](vxFFNItemCollectionCore* list) {
      vxFFNItem* story = list->ItemAt(2);
      const vxFFNItemAuthor row(vxtest::FFNAuthorRow(2103, 1800000000, "B Three"),
                                vxAuthorInfo(503, story->GetAuthor()));
      ASSERT_TRUE(row.IsValid()) << row.GetParseError();
      ASSERT_TRUE(story->UpdateFromObj(&row));
    });
    results->ChangeLocked(1, [](vxFFNItemCollectionCore* list) { list->ItemAt(2)->SetNew(true); });
    ASSERT_EQ(Saved(0, 2)->GetID(), 2103u);
    ASSERT_EQ(Saved(1, 2)->GetID(), 3103u);
    ASSERT_EQ(Saved(0, 2)->GetChapterCount(), 4u);
    ServeSite();
    // Writer One's page lists both its stories: no other story goes missing.
    server.ServeBody("/u/501/Writer_One", FFNAuthorPage(501, "Writer One", AuthorRow(2105, 0) + AuthorRow(3105, 0)));
    server.Script("/u/503/Trek_Fan", c.answer);
    server.ClearRequests();
    progress.Clear();
    Run(new vxAuthThread());

    const bool gone = c.reason == nullptr;
    EXPECT_EQ(Fetches()["/u/503/Trek_Fan"], c.fetches);
    EXPECT_EQ(bundle->GetAuthors()->MissingAuthor(503), gone);
    EXPECT_EQ(Saved(0, 2)->GetUpdateStatus(), gone ? vxus_MISSING : vxus_UPDATED);
    EXPECT_EQ(Saved(0, 2)->GetChapterCount(), 4u);
    EXPECT_EQ(Saved(1, 2)->GetUpdateStatus(), gone ? vxus_MISSING : vxus_NEW);
    // Only a story checked goes to the display: the eight of the other
    // authors, and Trek Fan's two when the author is gone.
    const std::vector<int> outcomes = display.Ints(vx_UPDATE_UPDATE_FIC);
    EXPECT_EQ(outcomes.size(), gone ? 10u : 8u);
    EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), int(vxao_MISSING)), gone ? 2 : 0)
        << testing::PrintToString(outcomes);
    const auto failed = Failed(progress);
    ASSERT_EQ(failed.size(), gone ? 0u : 2u);
    for (const vxThreadEvent* f : failed) EXPECT_EQ(f->GetTrouble().Reason(), wxString(c.reason));
    // The end follows a line that counts the two, by the bare cause.
    EXPECT_EQ(vxtest::EndWords(progress), (V{"tally", "end", "exit"}));
    const auto notices = Notices(progress);
    ASSERT_EQ(notices.size(), 1u);
    wxString cause(gone ? "" : c.reason);
    cause.Replace(" after 5 tries", "");
    EXPECT_EQ(notices[0].first, gone ? wxString() : "2 of 10 stories could not be checked: " + cause + ".");
  }
}

// A site that takes every request and answers none fails the stories of
// two authors in a row, and is then taken for silent: the check asks it
// nothing more, counts the other stories as not asked with its reason, and
// fails with it.
TEST_F(UpdateThreads, ASiteHoldingEveryRequestFailsTwoAuthorsAndIsAskedNothingMore) {
  if (!Prepare()) {
    EXPECT_TRUE(vxtest::RunAgainFresh("UpdateThreads.ASiteHoldingEveryRequestFailsTwoAuthorsAndIsAskedNothingMore",
                                      {"VORLIX_FFN_BASE"}));
    return;
  }
  vxDown::timings.transfer_ms = 500;  // the server holds every request for good
  for (const char* path :
       {"/u/501/Writer_One", "/u/502/Autor", "/u/503/Trek_Fan", "/u/504/Science_Writer", "/u/506/Ninja_Writer"})
    server.Script(path, vxtest::LoopbackResponse::Unanswered());
  Run(new vxAuthThread());
  auto fetches = Fetches();
  EXPECT_EQ(fetches.size(), 2u);
  for (const auto& fetch : fetches) EXPECT_EQ(fetch.second, 5) << fetch.first;
  const V words = vxtest::ProgressWords(progress);
  EXPECT_TRUE(Has(words, "catend failed")) << testing::PrintToString(words);
  EXPECT_FALSE(Has(words, "end")) << testing::PrintToString(words);
  const wxString met = "FanFiction.Net took the request but sent no answer within 500 ms";
  ASSERT_FALSE(Failed(progress).empty());
  EXPECT_EQ(Failed(progress).back()->GetTrouble().Reason(), met + " after 5 tries");
  const auto notices = Notices(progress);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].first, "10 of 10 stories could not be checked: " + met + " (2); " +
                                  "not asked because FanFiction.Net held two requests in a row without an answer (8).");
}

// Three author pages failing three ways: the last line names every reason
// with its count, the parser's words in its detail, and its ints count the
// stories not checked of all.
TEST_F(UpdateThreads, TheLastLineNamesEveryReasonWithItsCount) {
  if (!Prepare()) {
    EXPECT_TRUE(vxtest::RunAgainFresh("UpdateThreads.TheLastLineNamesEveryReasonWithItsCount", {"VORLIX_FFN_BASE"}));
    return;
  }
  ServeSite();
  server.Script("/u/501/Writer_One", vxtest::LoopbackResponse::Status(500, "<html>Oops</html>"));
  server.Script("/u/502/Autor", vxtest::LoopbackResponse::Status(410, "<html>Gone</html>"));
  server.Script("/u/504/Science_Writer",
                vxtest::LoopbackResponse::Page(FFNAuthorPage(777, "Science Writer", AuthorRow(2102, 0))));
  Run(new vxAuthThread());
  const V words = vxtest::ProgressWords(progress);
  EXPECT_TRUE(Has(words, "end")) << testing::PrintToString(words);
  std::vector<const vxThreadEvent*> notices;
  for (const auto& e : progress.Events())
    if (auto* t = dynamic_cast<const vxThreadEvent*>(e.get()); t && IsNotice(*e))
      notices.push_back(t);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0]->GetString1(),
            "6 of 10 stories could not be checked: FanFiction.Net could not serve the page: HTTP 500 Internal Server "
            "Error (2); FanFiction.Net answered HTTP 410 Gone (2); FanFiction.Net sent a page that Vorlix cannot "
            "read (2).");
  EXPECT_TRUE(notices[0]->GetString2().Contains("Author id in page does not match")) << notices[0]->GetString2();
  EXPECT_TRUE(notices[0]->GetString2().Contains("HTTP 500 Internal Server Error after 5 tries"))
      << notices[0]->GetString2();
  EXPECT_EQ(notices[0]->GetInt1(), 6);
  EXPECT_EQ(notices[0]->GetInt2(), 10);
}

// A site that refuses the program, or gives no answer through a round of
// tries, is asked nothing more: each thread fails with it as its reason,
// and the author check's last line counts every story as not checked, the
// others than the first as not asked for the site's reason.
TEST_F(UpdateThreads, ASiteThatIsDownOrRefusesIsAskedNothingMore) {
  if (!Prepare()) {
    EXPECT_TRUE(vxtest::RunAgainFresh("UpdateThreads.ASiteThatIsDownOrRefusesIsAskedNothingMore", {"VORLIX_FFN_BASE"}));
    return;
  }
  struct Case {
    const char* name;
    vxtest::LoopbackResponse answer;
    int fetches;  // of the first page: one round
    const char* reason;
    const char* cause;     // the first story's, as the line counts it
    const char* notasked;  // the other stories'
  };
  const Case cases[] = {
      {"down", vxtest::LoopbackResponse::Dropped(), 5,
       "FanFiction.Net closed the connection without an answer after 5 tries",
       "FanFiction.Net closed the connection without an answer",
       "Not asked because the site gave no answer: FanFiction.Net closed the connection without an answer"},
      {"refusing", vxtest::LoopbackResponse::Status(403, "<html>No</html>"), 1,
       "FanFiction.Net refused the page: HTTP 403 Forbidden", "FanFiction.Net refused the page: HTTP 403 Forbidden",
       "Not asked because the site refused Vorlix: FanFiction.Net refused the page: HTTP 403 Forbidden"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* path : {"/u/501/Writer_One", "/u/502/Autor", "/u/503/Trek_Fan", "/u/504/Science_Writer",
                             "/u/506/Ninja_Writer"})
      server.Script(path, c.answer);
    for (const char* cat : {"/book/A-New/", "/book/B-Three/", "/book/C-Grows/"}) server.Script(cat + kQuery + "1", c.answer);

    server.ClearRequests();
    progress.Clear();
    Run(new vxAuthThread());
    EXPECT_EQ(Fetches(), (std::map<std::string, int>{{"/u/501/Writer_One", c.fetches}}));
    V words = vxtest::ProgressWords(progress);
    EXPECT_EQ(words, (V{"start", "cats 2", "cat B Three", "count 5", "page 1/5", "failed", "catend failed", "exit"}));
    ASSERT_FALSE(Failed(progress).empty());
    EXPECT_EQ(Failed(progress).back()->GetTrouble().Reason(), wxString(c.reason));
    const auto notices = Notices(progress);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].first,
              wxString("10 of 10 stories could not be checked: ") + c.cause + " (1); n" + (c.notasked + 1) + " (9).");
    EXPECT_TRUE(CountsBeforeEnd(progress));

    server.ClearRequests();
    progress.Clear();
    Run(new vxFFNUpdateNewThread());
    EXPECT_EQ(Fetches(), (std::map<std::string, int>{{"/book/A-New/" + kQuery + "1", c.fetches}}));
    words = vxtest::ProgressWords(progress);
    EXPECT_TRUE(Has(words, "catend failed")) << testing::PrintToString(words);
    EXPECT_FALSE(Has(words, "end")) << testing::PrintToString(words);
    EXPECT_EQ(RetriesOf(progress, false), static_cast<size_t>(c.fetches == 1 ? 0 : c.fetches));
    ASSERT_FALSE(Failed(progress).empty());
    EXPECT_EQ(Failed(progress).back()->GetTrouble().Reason(), wxString(c.reason));
  }
}

TEST_F(UpdateThreads, NewStoriesStopAtTheSavedLimitAndMergeByCategory) {
  if (!Prepare()) {
    EXPECT_TRUE(vxtest::RunAgainFresh("UpdateThreads.NewStoriesStopAtTheSavedLimitAndMergeByCategory", {"VORLIX_FFN_BASE"}));
    return;
  }
  // A New is not in the saved results: both its pages are new.
  server.ServeBody("/book/A-New/" + kQuery + "1", ListingPage("A New", 1105, "30 | Page 1"));
  server.ServeBody("/book/A-New/" + kQuery + "2", ListingPage("A New", 1205, "30 | Page 2"));
  // B Three: two new stories, then the saved newest (2105).
  server.ServeBody("/book/B-Three/" + kQuery + "1", ListingPage("B Three", 2107, "60 | Page 1"));
  // C Grows: nothing new.
  server.ServeBody("/book/C-Grows/" + kQuery + "1", ListingPage("C Grows", 3105, "60 | Page 1"));
  Run(new vxFFNUpdateNewThread());

  const auto fetches = Fetches();
  EXPECT_EQ(fetches.size(), 4u);
  EXPECT_EQ(fetches.count("/book/B-Three/" + kQuery + "2"), 0u);
  vxFFN_NewResCollection* found = bundle->GetNewData();
  ASSERT_TRUE(found);
  ASSERT_EQ(found->NumSCats(), 3u);
  EXPECT_EQ(Ids(*found, 0).size(), 10u);
  EXPECT_EQ(Ids(*found, 1), (std::vector<unsigned long>{2107, 2106}));
  EXPECT_TRUE(Ids(*found, 2).empty());

  Merge();
  ASSERT_EQ(results->NumSCats(), 3u);
  EXPECT_EQ(results->GetCat(0)->GetName(), "A New");
  EXPECT_EQ(Ids(*results, 0).size(), 10u);
  EXPECT_EQ(Ids(*results, 1), (std::vector<unsigned long>{2107, 2106, 2105, 2104, 2103, 2102, 2101}));
  EXPECT_EQ(results->GetLimit(1), 2107u);
  EXPECT_EQ(results->GetLimit(2), 3105u);
  EXPECT_EQ(Ids(*results, 2).size(), 5u);

  // A second run over unchanged pages adds nothing.
  server.ClearRequests();
  progress.Clear();
  server.ServeBody("/book/A-New/" + kQuery + "1", ListingPage("A New", 1105, "30 | Page 1"));
  Run(new vxFFNUpdateNewThread());
  Merge();
  EXPECT_EQ(Ids(*results, 0).size(), 10u);
  EXPECT_EQ(Ids(*results, 1).size(), 7u);
  EXPECT_EQ(Ids(*results, 2).size(), 5u);
}

// The site lists by update date: the saved newest (the high id, 2105)
// stood before 2110, published on the search day. A later run finds 2110
// above the high id and after the search date, new by both tests; the
// merge keeps it once.
TEST_F(UpdateThreads, TheMergeNeverTakesAnIdTheSavedListHolds) {
  if (!Prepare()) {
    EXPECT_TRUE(vxtest::RunAgainFresh("UpdateThreads.TheMergeNeverTakesAnIdTheSavedListHolds", {"VORLIX_FFN_BASE"}));
    return;
  }
  wxString error;
  results = std::make_unique<vxFFNResColl>(search.get());
  ASSERT_TRUE(results->CreateItemCollection(ListingWithIds("B Three", {2105, 2110, 2104, 2103, 2102}, "60 | Page 1"),
                                            Category("B Three"), error))
      << error;
  display.Pump();
  bundle->Borrow(search.get(), results.get(), wxDateTime(1, wxDateTime::Jan, 2000));
  ASSERT_EQ(bundle->GetIDLimit(0), 2105u);
  vxFFN_NewResCollection found(search.get());
  vxFicLimit limit(bundle->GetSearchDate(), bundle->GetIDLimit(0));
  ASSERT_TRUE(found.MakeItemCollection(ListingWithIds("B Three", {2111, 2110, 2105, 2104, 2103}, "60 | Page 1"),
                                       Category("B Three"), &limit, error))
      << error;
  ASSERT_EQ(Ids(found, 0), (std::vector<unsigned long>{2111, 2110}));
  EXPECT_EQ(vxMergeNewList(*bundle, *found.GetCurrPointerT(), 0), 1u);
  EXPECT_EQ(Ids(*results, 0), (std::vector<unsigned long>{2111, 2105, 2110, 2104, 2103, 2102}));
  EXPECT_EQ(results->GetLimit(0), 2111u);
}

// A story the site lists on two pages while it moves up comes twice in
// one new list: the merge takes it once, where it stood first, into a
// saved list and into a new one alike.
TEST_F(UpdateThreads, TheMergeTakesAnIdOnceWhenTheNewListHoldsItTwice) {
  if (!Prepare()) {
    EXPECT_TRUE(vxtest::RunAgainFresh("UpdateThreads.TheMergeTakesAnIdOnceWhenTheNewListHoldsItTwice",
                                      {"VORLIX_FFN_BASE"}));
    return;
  }
  wxString error;
  results = std::make_unique<vxFFNResColl>(search.get());
  ASSERT_TRUE(results->CreateItemCollection(ListingPage("B Three", 2105, "60 | Page 1"), Category("B Three"), error))
      << error;
  display.Pump();
  bundle->Borrow(search.get(), results.get(), wxDateTime(1, wxDateTime::Jan, 2000));
  vxFFN_NewResCollection found(search.get());
  vxFicLimit limit(bundle->GetSearchDate(), bundle->GetIDLimit(0));
  ASSERT_TRUE(found.MakeItemCollection(ListingWithIds("B Three", {2112, 2111, 2112, 2105, 2104}, "60 | Page 1"),
                                       Category("B Three"), &limit, error))
      << error;
  ASSERT_EQ(Ids(found, 0), (std::vector<unsigned long>{2112, 2111, 2112}));
  EXPECT_EQ(vxMergeNewList(*bundle, *found.GetCurrPointerT(), 0), 1u);
  EXPECT_EQ(Ids(*results, 0), (std::vector<unsigned long>{2112, 2111, 2105, 2104, 2103, 2102, 2101}));

  vxFFN_NewResCollection other(search.get());
  vxFicLimit none(bundle->GetSearchDate(), 0);
  ASSERT_TRUE(other.MakeItemCollection(ListingWithIds("C Grows", {3005, 3004, 3005, 3003, 3004}, "60 | Page 1"),
                                       Category("C Grows"), &none, error))
      << error;
  ASSERT_EQ(Ids(other, 0).size(), 5u);
  EXPECT_EQ(vxMergeNewList(*bundle, *other.GetCurrPointerT(), 1), 2u);
  ASSERT_EQ(results->NumSCats(), 2u);
  EXPECT_EQ(Ids(*results, 1), (std::vector<unsigned long>{3005, 3004, 3003}));
}

// Phase 1: lists with stories go to the display one by one, empty ones in
// batches of at most ten; then the display switches to inserting.
TEST_F(UpdateThreads, ReplayBatchesEmptyListsAroundTheFullOnes) {
  if (!Prepare()) {
    EXPECT_TRUE(vxtest::RunAgainFresh("UpdateThreads.ReplayBatchesEmptyListsAroundTheFullOnes", {"VORLIX_FFN_BASE"}));
    return;
  }
  // Saved: two empty lists, B Three, C Grows, eleven empty lists.
  for (int i = 0; i < 11; ++i) AddEmptySaved(results->NumSCats());
  for (int i = 0; i < 2; ++i) AddEmptySaved(0);
  ASSERT_EQ(results->NumSCats(), 15u);
  display.Pump();
  display.Clear();

  vxUpdateRun run(bundle, &panel, 7);
  ASSERT_TRUE(run.StartPhase1(&dialog, 8));
  EXPECT_FALSE(run.StartPhase1(&dialog, 8)) << "one thread at a time";
  EXPECT_EQ(run.LiveThreads(), 1u);
  ASSERT_TRUE(WaitForNoThread(run));
  EXPECT_EQ(DialogWords(dialog),
            (V{"start 15", "bulk 2 A New", "cat 3 B Three", "catend 3", "cat 4 C Grows", "catend 4",
               "bulk 10 A New", "bulk 1 A New", "done"}));
  EXPECT_EQ(panel.Count(vx_DOWNL_EXITED_EVENT), 1u);
  EXPECT_EQ(display.PageIds(), (std::vector<std::vector<unsigned long>>{{2105, 2104, 2103, 2102, 2101},
                                                                       {3105, 3104, 3103, 3102, 3101}}));
  EXPECT_EQ(display.Count(vx_RESLISTBOX_BULKECAT_EVENT), 3u);
  EXPECT_EQ(display.Types().back(), vx_UPDATE_INSERT_SIG);
}

// The update as its tab runs it, over a bundle read back from its file:
// the replay, the author check and new-story search, the merge; then the
// merged results saved and reopened, and a second update that finds the
// pages unchanged and adds nothing.
TEST_F(UpdateThreads, ThreePhasesOverABundleReadFromItsFile) {
  if (!Prepare()) {
    EXPECT_TRUE(vxtest::RunAgainFresh("UpdateThreads.ThreePhasesOverABundleReadFromItsFile", {"VORLIX_FFN_BASE"}));
    return;
  }
  ServeSite();
  const wxString path = wxString::FromUTF8(TempPath() + "/saved.vsr");
  vxmsg::FileErrorTitle caption{};
  wxString error;
  ASSERT_TRUE(vxWriteBundle(*bundle, path, error)) << error;
  std::shared_ptr<vxFFN_UpdateBundle> opened = vxReadBundle(path, holder, caption, error);
  ASSERT_TRUE(opened) << vxmsg::TitleText(caption) << ": " << error;
  vxFFNSearch* reread = opened->GetSearch();
  reread->SetResultHandler(&display, true, 0);
  ASSERT_TRUE(reread->Check());
  vxFFNResColl* saved = opened->GetResults();
  auto status = [&](unsigned n, unsigned i) {
    return static_cast<const vxFFNItemCollectionCore*>(saved->CollectionAt(n))->ItemAt(i)->GetUpdateStatus();
  };

  vxUpdateRun run(opened, &panel, 7);
  ASSERT_TRUE(run.StartPhase1(&dialog, 8));
  ASSERT_TRUE(WaitForNoThread(run));
  EXPECT_EQ(DialogWords(dialog), (V{"start 2", "cat 1 B Three", "catend 1", "cat 2 C Grows", "catend 2", "done"}));
  display.Clear();
  dialog.Clear();

  ASSERT_TRUE(run.StartPhase2());
  ASSERT_TRUE(run.GetPauser(true) && run.GetPauser(false));
  ASSERT_TRUE(WaitForNoThread(run));
  EXPECT_EQ(panel.Count(vx_DOWNL_END_EVENT), 2u);
  EXPECT_EQ(panel.Count(vx_DOWNL_PHALT_EVENT), 0u);
  // One fetch per author; the vanished one is not tried again.
  for (const char* author : {"/u/501/Writer_One", "/u/502/Autor", "/u/503/Trek_Fan", "/u/504/Science_Writer",
                             "/u/506/Ninja_Writer"})
    EXPECT_EQ(Fetches()[author], 1) << author;
  // 2105 updated, 2104 renamed, 2103 missing (author gone), 2102 and 2101
  // unchanged; 3105 missing (not on its author's page), 3104 renamed, ...
  EXPECT_EQ(display.Ints(vx_UPDATE_UPDATE_FIC), (std::vector<int>{0, 1, 2, 3, 3, 2, 1, 2, 3, 3}));
  EXPECT_EQ(status(0, 0), vxus_UPDATED);
  EXPECT_EQ(status(0, 1), vxus_AUTHORCHANGE);
  EXPECT_EQ(status(0, 2), vxus_MISSING);
  EXPECT_EQ(status(0, 3), vxus_NONE);

  ASSERT_TRUE(run.StartPhase3(&dialog, 8));
  ASSERT_TRUE(WaitForNoThread(run));
  EXPECT_EQ(DialogWords(dialog),
            (V{"start 3", "cat 1 A New", "catend 1", "cat 2 B Three", "catend 2", "cat 3 C Grows", "catend 3", "done"}));
  // A New, which the saved results lacked, goes in before B Three; B Three's
  // new stories go first and are marked new.
  ASSERT_EQ(saved->NumSCats(), 3u);
  EXPECT_EQ(saved->GetCat(0)->GetName(), "A New");
  EXPECT_EQ(Ids(*saved, 0).size(), 10u);
  EXPECT_EQ(Ids(*saved, 1), (std::vector<unsigned long>{2107, 2106, 2105, 2104, 2103, 2102, 2101}));
  EXPECT_EQ(status(1, 0), vxus_NEW);
  EXPECT_EQ(Ids(*saved, 2).size(), 5u);
  EXPECT_EQ(saved->GetLimit(1), 2107u);

  // Saved and reopened: the merged stories, and the date of the first run.
  ASSERT_TRUE(vxWriteBundle(*opened, path, error)) << error;
  std::shared_ptr<vxFFN_UpdateBundle> again = vxReadBundle(path, holder, caption, error);
  ASSERT_TRUE(again) << error;
  EXPECT_EQ(again->GetSearchDate(), wxDateTime(1, wxDateTime::Jan, 2000));
  ASSERT_EQ(again->GetResults()->NumSCats(), 3u);
  EXPECT_EQ(Ids(*again->GetResults(), 1).size(), 7u);
  EXPECT_EQ(again->GetResults()->GetLimit(1), 2107u);

  // A second update of the reopened bundle over unchanged pages adds nothing.
  again->GetSearch()->SetResultHandler(&display, true, 0);
  vxUpdateRun second(again, &panel, 7);
  ASSERT_TRUE(second.StartPhase2());
  ASSERT_TRUE(WaitForNoThread(second));
  ASSERT_TRUE(second.StartPhase3(&dialog, 8));
  ASSERT_TRUE(WaitForNoThread(second));
  EXPECT_EQ(Ids(*again->GetResults(), 0).size(), 10u);
  EXPECT_EQ(Ids(*again->GetResults(), 1).size(), 7u);
  EXPECT_EQ(Ids(*again->GetResults(), 2).size(), 5u);
}

// Stop After: each phase-2 thread ends after its first category, and the
// merge still takes what was found.
TEST_F(UpdateThreads, StopAfterStillMerges) {
  if (!Prepare()) {
    EXPECT_TRUE(vxtest::RunAgainFresh("UpdateThreads.StopAfterStillMerges", {"VORLIX_FFN_BASE"}));
    return;
  }
  ServeSite();
  HoldFirstPages();
  vxUpdateRun run(bundle, &panel, 7);
  ASSERT_TRUE(run.StartPhase2());
  run.GetPauser(true)->SpecialStop();
  run.GetPauser(false)->SpecialStop();
  server.Release();
  ASSERT_TRUE(WaitForNoThread(run));
  display.Pump();
  EXPECT_EQ(panel.Count(vx_DOWNL_PHALT_EVENT), 2u);
  // The author check did B Three only, and its last line says so; the
  // search A New only.
  // Each thread's last line counts what it did not reach.
  const auto notices = Notices(panel);
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_NE(std::find(notices.begin(), notices.end(),
                      std::make_pair(wxString("5 of 10 stories were not reached: the run was stopped."), wxString())),
            notices.end());
  EXPECT_NE(std::find(notices.begin(), notices.end(),
                      std::make_pair(wxString("2 of 3 categories not searched: the run was stopped."),
                                     wxString("Not searched: B Three, C Grows"))),
            notices.end());
  EXPECT_EQ(display.Ints(vx_UPDATE_UPDATE_FIC).size(), 5u);
  EXPECT_EQ(Saved(1, 0)->GetUpdateStatus(), vxus_NONE);
  ASSERT_TRUE(run.StartPhase3(&dialog, 8));
  ASSERT_TRUE(WaitForNoThread(run));
  ASSERT_EQ(results->NumSCats(), 3u);
  EXPECT_EQ(results->GetCat(0)->GetName(), "A New");
  EXPECT_EQ(Ids(*results, 1).size(), 5u);
  EXPECT_EQ(results->GetLimit(1), 2105u);
}

// A Stop that comes once the author check's last story has ended, an
// empty saved list after it, finds the check through: it ends done.
TEST_F(UpdateThreads, AStopAfterTheLastStoryEndsTheAuthorCheckDone) {
  if (!Prepare()) {
    EXPECT_TRUE(vxtest::RunAgainFresh("UpdateThreads.AStopAfterTheLastStoryEndsTheAuthorCheckDone", {"VORLIX_FFN_BASE"}));
    return;
  }
  ServeSite();
  SaveFirstFound();
  AddEmptySaved(results->NumSCats());
  size_t stories = 0;
  for (unsigned n = 0; n < results->NumSCats(); ++n) stories += Ids(*results, n).size();
  ASSERT_GT(stories, 0u);
  vxNewPauser gate(&progress);
  params.pauser = &gate;
  size_t ended = 0;
  progress.SetPostHook([&gate, &ended, stories](const wxEvent& event) {
    if (event.GetEventType() == vx_DOWNL_PEND_EVENT && ++ended == stories) gate.Stop();
  });
  Run(new vxAuthThread());
  progress.SetPostHook(nullptr);
  params.pauser = &pauser;
  const V words = vxtest::ProgressWords(progress);
  EXPECT_TRUE(Has(words, "end")) << testing::PrintToString(words);
  EXPECT_FALSE(Has(words, "halt")) << testing::PrintToString(words);
}

// Closing the tab in any phase: every thread stops at its next check and
// its exit notice still comes; a halted replay or merge sends no end.
TEST_F(UpdateThreads, StopAllEndsEveryPhase) {
  if (!Prepare()) {
    EXPECT_TRUE(vxtest::RunAgainFresh("UpdateThreads.StopAllEndsEveryPhase", {"VORLIX_FFN_BASE"}));
    return;
  }
  ServeSite();
  vxUpdateRun run(bundle, &panel, 7);
  EXPECT_FALSE(run.StopAll()) << "nothing runs";
  EXPECT_FALSE(run.StartPhase3(&dialog, 8)) << "no new stories yet";

  ASSERT_TRUE(run.StartPhase1(&dialog, 8));
  EXPECT_TRUE(run.StopAll());
  ASSERT_TRUE(WaitForNoThread(run));
  EXPECT_EQ(dialog.Count(vx_UPDATE_AUXTHREAD_DONE), 0u);
  EXPECT_EQ(panel.Count(vx_DOWNL_EXITED_EVENT), 1u);

  // Stopped before either thread reported its start.
  HoldFirstPages();
  ASSERT_TRUE(run.StartPhase2());
  EXPECT_TRUE(run.StopAll());
  server.Release();
  ASSERT_TRUE(WaitForNoThread(run));
  EXPECT_EQ(panel.Count(vx_DOWNL_EXITED_EVENT), 3u);
  EXPECT_EQ(panel.Count(vx_DOWNL_END_EVENT), 0u);
  // A thread that sees the stop between pages sends the halt event; one
  // whose fetch the stop ended reports a halted page instead.
  EXPECT_GE(panel.Count(vx_DOWNL_PHALT_EVENT), 1u);
  EXPECT_LE(panel.Count(vx_DOWNL_PHALT_EVENT), 2u);
  EXPECT_LE(server.Requests().size(), 2u) << testing::PrintToString(Fetches());

  ASSERT_TRUE(run.StartPhase3(&dialog, 8));
  EXPECT_TRUE(run.StopAll());
  ASSERT_TRUE(WaitForNoThread(run));
  EXPECT_EQ(dialog.Count(vx_UPDATE_AUXTHREAD_DONE), 0u);
  EXPECT_EQ(panel.Count(vx_DOWNL_EXITED_EVENT), 4u);
}

// A run torn down while its thread works stops it; the bundle stays with
// the thread until its exit notice.
TEST_F(UpdateThreads, ARunGoneWhileItsThreadWorksKeepsTheBundleToTheEnd) {
  if (!Prepare()) {
    EXPECT_TRUE(vxtest::RunAgainFresh("UpdateThreads.ARunGoneWhileItsThreadWorksKeepsTheBundleToTheEnd",
                                      {"VORLIX_FFN_BASE"}));
    return;
  }
  std::weak_ptr<vxFFN_UpdateBundle> watch = bundle;
  {
    auto run = std::make_unique<vxUpdateRun>(bundle, &panel, 7);
    ASSERT_TRUE(run->StartPhase1(&dialog, 8));
    bundle.reset();
  }
  EXPECT_FALSE(watch.expired());
  EXPECT_TRUE(panel.WaitUntil([&] { return watch.expired(); }));
  // Gone with the run: nothing reaches the panel or the dialog after it.
  EXPECT_EQ(panel.Count(vx_DOWNL_EXITED_EVENT), 0u);
  EXPECT_EQ(dialog.Count(vx_UPDATE_AUXTHREAD_DONE), 0u);
}

// A saved-results file that cannot be used: the opener gets the caption and
// the reader's error, and no bundle.
TEST_F(UpdateThreads, ReadBundleReportsTheReadersError) {
  if (!Prepare()) {
    EXPECT_TRUE(vxtest::RunAgainFresh("UpdateThreads.ReadBundleReportsTheReadersError", {"VORLIX_FFN_BASE"}));
    return;
  }
  const wxString path = wxString::FromUTF8(TempPath() + "/saved.vsr");
  vxmsg::FileErrorTitle caption{};
  wxString error;
  ASSERT_TRUE(vxWriteBundle(*bundle, path, error)) << error;
  EXPECT_FALSE(vxReadBundle(wxString::FromUTF8(TempPath() + "/none.vsr"), holder, caption, error));
  EXPECT_EQ(caption, vxmsg::FileErrorTitle::FileError);
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(vxReadBundle(path, nullptr, caption, error));
  EXPECT_EQ(caption, vxmsg::FileErrorTitle::ReadingFailed);
  EXPECT_TRUE(error.Contains("catalogue")) << error;
  EXPECT_TRUE(error.Contains("saved.vsr")) << error;
  EXPECT_TRUE(vxReadBundle(path, holder, caption, error)) << error;
}

// Pause and resume reach both phase-2 threads through their own gates, and
// their notices carry the thread's flag (author true).
TEST_F(UpdateThreads, BothThreadsPauseAndResumeThroughTheirGates) {
  if (!Prepare()) {
    EXPECT_TRUE(vxtest::RunAgainFresh("UpdateThreads.BothThreadsPauseAndResumeThroughTheirGates", {"VORLIX_FFN_BASE"}));
    return;
  }
  ServeSite();
  HoldFirstPages();
  vxUpdateRun run(bundle, &panel, 7);
  ASSERT_TRUE(run.StartPhase2());
  ASSERT_TRUE(run.GetPauser(true)->Pause());
  ASSERT_TRUE(run.GetPauser(false)->Pause());
  server.Release();
  ASSERT_TRUE(panel.WaitForCount(vx_DOWNL_PAUSE_EVENT, 2));
  std::vector<int> flags = panel.Ints(vx_DOWNL_PAUSE_EVENT);
  std::sort(flags.begin(), flags.end());
  EXPECT_EQ(flags, (std::vector<int>{0, 1}));
  EXPECT_EQ(run.LiveThreads(), 2u);
  EXPECT_TRUE(run.GetPauser(true)->Resume());
  EXPECT_TRUE(run.GetPauser(false)->Resume());
  ASSERT_TRUE(WaitForNoThread(run));
  EXPECT_EQ(panel.Count(vx_DOWNL_END_EVENT), 2u);
}

// The new-story search tells every end after its last tally, so that the
// update's panel has its counts when it shows the end: a stop in a page's
// fetch or between two pages ends the category halted, then the thread; a
// stop or Stop After between categories (after the last one too) halts
// it; a failed later page fails the category. A New has two pages, B
// Three's and C Grows's first page reach the saved newest: a stop right
// after that page finds the category complete, and halts the walk between
// categories.
TEST_F(UpdateThreads, TheNewStorySearchTellsEveryEndAfterItsLastTally) {
  if (!Prepare()) {
    EXPECT_TRUE(vxtest::RunAgainFresh("UpdateThreads.TheNewStorySearchTellsEveryEndAfterItsLastTally",
                                      {"VORLIX_FFN_BASE"}));
    return;
  }
  const vxtest::WalkPages pages = NewStoryPages();
  using vxtest::kWalkBetween;
  using vxtest::kWalkInside;
  vxtest::CheckWalkEnds(server, params, pages, vxtest::LoopbackResponse::Status(404, "Not here"),
                        {
                            {"no stop", 0, false, false, 0, vxtest::kWalkDone, ""},
                            {"Stop in A New's first fetch", 1, true, false, 0, kWalkInside, nullptr},
                            {"Stop after A New's page 1", 1, false, false, 0, kWalkInside, nullptr},
                            {"Stop in A New's last fetch", 2, true, false, 0, kWalkInside, nullptr},
                            {"Stop after A New's last page", 2, false, false, 0, kWalkBetween, nullptr},
                            {"Stop in B Three's fetch", 3, true, false, 0, kWalkInside, nullptr},
                            {"Stop after B Three's page 1, its saved newest", 3, false, false, 0, kWalkBetween,
                             "1 of 3 categories not searched"},
                            {"Stop after C Grows's page 1, the last", 4, false, false, 0, vxtest::kWalkDone, ""},
                            {"Stop After in A New", 1, false, true, 0, kWalkBetween, nullptr},
                            {"Stop After in B Three", 3, false, true, 0, kWalkBetween, nullptr},
                            {"Stop After in C Grows, the last", 4, false, true, 0, vxtest::kWalkDone, ""},
                            {"A New's page 2 fails", 0, false, false, 2, vxtest::kWalkFailed, nullptr},
                        },
                        [this](vxtest::EventRecorder& events) { Run(new vxFFNUpdateNewThread(), events); });
}

// The new-story search counts a category whose first page fails as a
// search does: skipped while others may come, failed where the run ends,
// and the counts add up to the categories.
TEST_F(UpdateThreads, TheNewStorySearchCountsACategoryWhoseFirstPageFails) {
  if (!Prepare()) {
    EXPECT_TRUE(vxtest::RunAgainFresh("UpdateThreads.TheNewStorySearchCountsACategoryWhoseFirstPageFails",
                                      {"VORLIX_FFN_BASE"}));
    return;
  }
  const vxtest::WalkPages pages = NewStoryPages();
  const std::string& a1 = pages[0].first;
  const std::string& b1 = pages[2].first;
  const std::string& c1 = pages[3].first;
  const vxtest::LoopbackResponse missing = vxtest::LoopbackResponse::Status(404, "<html>Not here</html>");
  const vxtest::LoopbackResponse refused = vxtest::LoopbackResponse::Status(403, "<html>No</html>");
  vxtest::CheckFirstPageEnds(
      server, params, pages, 3,
      {
          {"the first refused", {{a1, refused}}, 0, "A New", "1 of 3 categories failed; 2 of 3 categories not searched",
           "1 of 3 categories failed: FanFiction.Net refused the page: HTTP 403 Forbidden. 2 of 3 categories not "
           "searched: FanFiction.Net refused Vorlix."},
          {"the second refused", {{b1, refused}}, 1, "B Three",
           "1 of 3 categories failed; 1 of 3 categories not searched",
           "1 of 3 categories failed: FanFiction.Net refused the page: HTTP 403 Forbidden. 1 of 3 categories not "
           "searched: FanFiction.Net refused Vorlix."},
          {"the second missing", {{b1, missing}}, 2, nullptr, "1 of 3 categories skipped",
           "1 of 3 categories skipped: FanFiction.Net has no such page: HTTP 404 Not Found."},
          {"every one missing", {{a1, missing}, {b1, missing}, {c1, missing}}, 0, "C Grows",
           "2 of 3 categories skipped; 1 of 3 categories failed",
           "2 of 3 categories skipped: FanFiction.Net has no such page: HTTP 404 Not Found. 1 of 3 categories "
           "failed: FanFiction.Net has no such page: HTTP 404 Not Found."},
      },
      [this](vxtest::EventRecorder& events) { Run(new vxFFNUpdateNewThread(), events); });
}

// A saved search whose categories cannot be had (it is bound to no
// catalogue) fails the new-story search before its walk: it asks nothing,
// and its end comes after its tally, which counts no category.
TEST_F(UpdateThreads, TheNewStorySearchThatCannotBeginTellsItsFailureAfterItsTally) {
  if (!Prepare()) {
    EXPECT_TRUE(vxtest::RunAgainFresh("UpdateThreads.TheNewStorySearchThatCannotBeginTellsItsFailureAfterItsTally",
                                      {"VORLIX_FFN_BASE"}));
    return;
  }
  ServeSite();
  vxFFNSearch unbound;
  bundle->Borrow(&unbound, results.get(), wxDateTime(1, wxDateTime::Jan, 2000));
  auto ends = std::make_shared<vxPhase2Ends>();
  auto* thread = new vxFFNUpdateNewThread();
  thread->SetEnds(ends);
  Run(thread);
  EXPECT_TRUE(server.Requests().empty());
  EXPECT_EQ(vxtest::EndWords(progress), (V{"tally", "failed", "catend failed", "exit"}));
  EXPECT_EQ(vxtest::LastTallyText(progress), vxtest::TallyText());
  const auto failed = Failed(progress);
  ASSERT_EQ(failed.size(), 1u);
  const wxString why = "The search is not bound to an FFN category catalogue!";
  EXPECT_EQ(failed[0]->GetTrouble().Reason(), why);
  // The author check hears of it.
  EXPECT_EQ(ends->StopReason(true), "the new-story check failed: " + why);
}

// Both threads of the update are one run: a proxy that refuses the login
// is asked once between them, whichever asks first; every other item of
// either is not asked, for the proxy's reason, and both fail.
TEST_F(UpdateThreads, BothThreadsAskAProxyThatRefusesTheLoginOnceBetweenThem) {
  if (!Prepare()) {
    EXPECT_TRUE(vxtest::RunAgainFresh("UpdateThreads.BothThreadsAskAProxyThatRefusesTheLoginOnceBetweenThem",
                                      {"VORLIX_FFN_BASE"}));
    return;
  }
  ServeSite();
  vxtest::LoopbackServer proxy;
  const std::string name = "127.0.0.1:" + std::to_string(proxy.Port());
  vxtest::LoopbackResponse login = vxtest::LoopbackResponse::Status(407);
  login.headers.push_back({"Proxy-Authenticate", "Basic realm=\"proxy\""});
  // Each thread's first page: the first author's, the first listing.
  proxy.Script(server.Url("/u/501/Writer_One"), login);
  proxy.Script(server.Url("/book/A-New/"), login);
  panel.Record(vx_DOWNL_PEND_EVENT);
  {
    const vxtest::ProxyEnvironment environment("http_proxy", "http://" + name);
    vxUpdateRun run(bundle, &panel, 7);
    ASSERT_TRUE(run.StartPhase2());
    ASSERT_TRUE(WaitForNoThread(run));
  }
  EXPECT_EQ(proxy.Requests().size(), 1u);
  EXPECT_TRUE(server.Requests().empty());
  EXPECT_EQ(panel.Count(vx_DOWNL_END_EVENT), 0u);
  const wxString refused = "The proxy " + name + " did not take the login: 407 Proxy Authentication Required";
  const wxString notAsked = "Not asked because t" + refused.Mid(1);
  const std::vector<const vxThreadEvent*> failed = Failed(panel);
  ASSERT_EQ(failed.size(), 2u);
  size_t asked = 0;
  for (const vxThreadEvent* end : failed) {
    const vxDown::FetchTrouble& why = end->GetTrouble();
    EXPECT_TRUE(why.cause.Text() == refused || why.cause.Text() == notAsked) << why.cause.Text();
    if (why.cause.Text() == refused) ++asked;
  }
  EXPECT_EQ(asked, 1u);
  // The author check's line: the stories not asked, apart from the one
  // that asked when it did.
  const wxString alone = "10 of 10 stories could not be checked: not asked because the proxy " + name +
                         " did not take the login: 407 Proxy Authentication Required.";
  const wxString first = "10 of 10 stories could not be checked: the proxy " + name +
                         " did not take the login: 407 Proxy Authentication Required (1); not asked because the "
                         "proxy " + name + " did not take the login: 407 Proxy Authentication Required (9).";
  bool counted = false;
  for (const auto& notice : Notices(panel)) {
    if (!notice.first.Contains("stories")) continue;
    EXPECT_TRUE(notice.first == alone || notice.first == first) << notice.first;
    counted = true;
  }
  EXPECT_TRUE(counted);
}

// The merge changes a saved list only while no one else holds it: the
// display reads under the same lock.
TEST_F(UpdateThreads, TheMergeWaitsForAReadOfTheSavedList) {
  if (!Prepare()) {
    EXPECT_TRUE(vxtest::RunAgainFresh("UpdateThreads.TheMergeWaitsForAReadOfTheSavedList", {"VORLIX_FFN_BASE"}));
    return;
  }
  ServeSite();
  Run(new vxFFNUpdateNewThread());
  vxUpdateRun run(bundle, &panel, 7);
  results->ChangeLocked(0, [&](vxFFNItemCollectionCore* list) {
    ASSERT_TRUE(run.StartPhase3(&dialog, 8));
    // The merge has begun its first list: its next step needs the lists.
    EXPECT_TRUE(dialog.WaitForCount(vx_DOWNL_CATSTART_EVENT, 1));
    EXPECT_EQ(list->GetCount(), 5u);
  });
  ASSERT_TRUE(WaitForNoThread(run));
  EXPECT_EQ(Ids(*results, 1).size(), 7u);
}

}  // namespace

// Stop at every request of each thread in turn, while it is on its way
// (the site holds its answer) and right after its answer (ordered on the
// thread as it next reports), and Stop After there too: every run ends
// halted, and its last line counts each item once, those checked or
// searched being the others; the author check sends it before its end.
TEST_F(UpdateThreads, StopAtEveryRequestOfEachThreadCountsEveryItemOnce) {
  if (!Prepare()) {
    EXPECT_TRUE(vxtest::RunAgainFresh("UpdateThreads.StopAtEveryRequestOfEachThreadCountsEveryItemOnce",
                                      {"VORLIX_FFN_BASE"}));
    return;
  }
  enum class Stop { kOnItsWay, kAnswered, kAfterAnswered };
  ServeSite();
  // One author page fails through its round, among the others.
  server.Script("/u/504/Science_Writer", vxtest::LoopbackResponse::Status(500, "<html>Oops</html>"));
  for (bool author : {true, false}) {
    SCOPED_TRACE(author ? "author check" : "new-story check");
    // Each run starts from the same saved results, so that it asks what the
    // first run asked: a run renames an author, whose page is then asked
    // under the new name.
    const auto start = [&] {
      SaveFirstFound();
      if (author) {
        Run(new vxAuthThread());
      } else {
        Run(new vxFFNUpdateNewThread());
      }
    };
    server.ClearRequests();
    progress.Clear();
    start();
    const std::vector<vxtest::LoopbackRequest> requests = server.Requests();
    ASSERT_GE(requests.size(), author ? 9u : 4u);
    const unsigned long total = author ? 10 : 3;
    for (size_t k = 1; k <= requests.size(); ++k) {
      const std::string path = requests[k - 1].target;
      for (Stop stop : {Stop::kOnItsWay, Stop::kAnswered, Stop::kAfterAnswered}) {
        SCOPED_TRACE("request " + std::to_string(k) + " " + path +
                     (stop == Stop::kOnItsWay ? ", on its way" : stop == Stop::kAnswered ? ", answered" : ", Stop After"));
        vxNewPauser gate(&progress);
        params.pauser = &gate;
        if (stop == Stop::kOnItsWay) {
          for (size_t j = 1; j < k; ++j)
            if (requests[j - 1].target == path)
              server.Queue(path, vxtest::LoopbackResponse::Status(500, "<html>Oops</html>"));
          server.Queue(path, vxtest::LoopbackResponse::Delayed(600000, std::string()));
        } else {
          progress.SetPostHook([&gate, k, stop, this](const wxEvent&) {
            if (server.Requests().size() < k) return;
            if (stop == Stop::kAnswered)
              gate.Stop();
            else
              gate.SpecialStop();
          });
        }
        server.ClearRequests();
        progress.Clear();
        if (stop == Stop::kOnItsWay) {
          std::thread stopper([&gate, k, this] {
            if (server.WaitForRequests(k)) gate.Stop();
          });
          start();
          stopper.join();
        } else {
          start();
        }
        progress.SetPostHook(nullptr);
        params.pauser = &pauser;
        const V words = vxtest::ProgressWords(progress);
        // A stop after the last request was answered may find nothing
        // left to do: the run went through.
        const bool through = Has(words, "end") && stop == Stop::kAnswered && k == requests.size();
        // The new-story search's last request is its last page; the author
        // check may have stories after its last request, their authors at hand.
        if (!author) {
          EXPECT_EQ(through, stop == Stop::kAnswered && k == requests.size()) << testing::PrintToString(words);
        }
        EXPECT_TRUE(Has(words, "halt") || stop == Stop::kAfterAnswered || through) << testing::PrintToString(words);
        EXPECT_FALSE(Has(words, "end") && stop != Stop::kAfterAnswered && !through) << testing::PrintToString(words);
        // The run asks what the first run asked, in order: up to request k
        // when stopped there, no more than all of them with Stop After.
        const V asked = Targets(server.Requests());
        V first = Targets(requests);
        first.resize(stop == Stop::kAfterAnswered ? std::min(asked.size(), first.size()) : k);
        EXPECT_EQ(asked, first);
        // The last line: its counts are the items not done, of all.
        std::vector<const vxThreadEvent*> notices;
        size_t done = 0;
        for (const auto& e : progress.Events()) {
          auto* t = dynamic_cast<const vxThreadEvent*>(e.get());
          if (!t) continue;
          if (e->GetEventType() == vx_DOWNL_TALLY_EVENT) notices.push_back(t);
          // A story checked ends done; a category searched ends done.
          const wxEventType counted = author ? vx_DOWNL_PEND_EVENT : vx_DOWNL_CATEND_EVENT;
          if (e->GetEventType() == counted && t->GetResultAction() == vxDown::vxra_DONE) ++done;
        }
        ASSERT_EQ(notices.size(), 1u);
        const vxThreadEvent& last = *notices[0];
        EXPECT_EQ(last.GetInt2(), static_cast<int>(total));
        EXPECT_EQ(done + static_cast<size_t>(last.GetInt1()), total) << last.GetString1();
        EXPECT_EQ(vxtest::CountsInLine(last.GetString1(), author ? "story" : "category",
                                       author ? "stories" : "categories"),
                  last.GetInt1())
            << last.GetString1();
        // The author check's end follows its counts, a stop among its
        // stories or between its lists alike.
        EXPECT_TRUE(!author || CountsBeforeEnd(progress)) << testing::PrintToString(words);
      }
    }
  }
}
