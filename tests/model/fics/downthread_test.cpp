// The fic download threads against one loopback server per site: the
// requests they send, the progress they report and the files they write.
#include "fics/downthread.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/globalsettings.h"
#include "core/skeleton.h"
#include "fics/fanfic.h"
#include "fics/ficdownparams.h"
#include "fics/ficextracts.h"
#include "fics_testsupport.h"
#include "net/pageretriever.h"
#include "net/pauser.h"
#include "net/runtally.h"
#include "sites/ao3/ao3con.h"
#include "sites/ao3/ao3ficextract.h"
#include "sites/ffn/ffnficextract.h"
#include "sites/ffn/ffnhost.h"
#include "sites/fim/fimhost.h"
#include "support/eventrecorder.h"
#include "support/filetree.h"
#include "support/progresswords.h"
#include "support/proxyenv.h"
#include "support/quicktimings.h"
#include "support/squidpages.h"
#include "support/tempdir.h"
#include "support/testlog.h"

using namespace fictest;

namespace {
using V = std::vector<std::string>;

vxSkeletonFicPart Skeleton() {
  vxSkeletonFicPart s;
  s.main_header = "<html><<#TEXT_FORM#>>";
  s.item = "<h2><<#FICPART_LABEL#>></h2><<#FICPART_TEXT#>>";
  s.main_footer = "</html>";
  return s;
}

V Lines(const vxtest::LoopbackServer& server) {
  V out;
  for (const auto& r : server.Requests()) out.push_back(r.method + " " + r.target);
  return out;
}

class FicDownload : public vxtest::TempDirTest {
 protected:
  void SetUp() override {
    vxtest::TempDirTest::SetUp();
    Servers().ClearRequests();
    for (const auto& type : {vx_DOWNL_START_EVENT, vx_DOWNL_END_EVENT, vx_DOWNL_PSTART_EVENT, vx_DOWNL_PEND_EVENT,
                             vx_DOWNL_PCOUNT_EVENT, vx_DOWNL_RESET_EVENT, vx_DOWNL_EXITED_EVENT})
      progress.Record(type);
    progress.Record(vx_FICDOWN_FICINFO);
    params.pauser = &pauser;
    params.target = &progress;
    params.noautopause = true;
  }
  // A run from a typed URL (extract null) or from a result's record.
  void Run(vx_FICTYPE type, const wxString& url, std::unique_ptr<vxFicExtract> extract = nullptr,
           const wxString& folder = wxString()) {
    Launch(type, url, std::move(extract), folder);
    ASSERT_TRUE(progress.WaitForCount(vx_DOWNL_EXITED_EVENT, exitsbefore + 1));
  }
  // Starts the run, with the ends so far noted.
  void Launch(vx_FICTYPE type, const wxString& url, std::unique_ptr<vxFicExtract> extract = nullptr,
              const wxString& folder = wxString()) {
    ficparams = std::make_unique<vxFicDownParams>("night", 500, skeleton);
    ficparams->indir = folder.empty() ? wxString(TempPath()) : folder;
    ficparams->fic_type = type;
    ficparams->first_url = url;
    vxDownThreadCore* thread = nullptr;
    if (extract) {
      ficparams->start_extract = std::move(extract);
      thread = new vxDownThread();
    } else {
      thread = new vxDownThread2();
    }
    ASSERT_TRUE(thread->SetParams(&params));
    thread->SetFicData(ficparams.get());
    ASSERT_EQ(thread->Create(), wxTHREAD_NO_ERROR);
    ASSERT_EQ(thread->Run(), wxTHREAD_NO_ERROR);
    exitsbefore = progress.Count(vx_DOWNL_EXITED_EVENT);
    endsbefore = progress.Count(vx_DOWNL_END_EVENT);
  }
  V Words() const { return vxtest::ProgressWords(progress); }
  // The last run posted its end event.
  bool Ended() const { return progress.Count(vx_DOWNL_END_EVENT) > endsbefore; }
  std::string File(const std::string& name) const { return vxtest::ReadFileBytes(TempPath() + "/" + name); }
  // The last page-end event; null when there is none.
  const vxThreadEvent* LastPageEnd() const {
    const vxThreadEvent* last = nullptr;
    for (const auto& e : progress.Events())
      if (e->GetEventType() == vx_DOWNL_PEND_EVENT) last = static_cast<const vxThreadEvent*>(e.get());
    return last;
  }

  vxtest::QuickFetchTimings quick;
  vxtest::EventRecorder progress;
  vxNewPauser pauser{&progress};
  vxDownloadParams params;
  const vxSkeletonFicPart skeleton = Skeleton();
  std::unique_ptr<vxFicDownParams> ficparams;
  size_t exitsbefore = 0;
  size_t endsbefore = 0;
};
}  // namespace

TEST_F(FicDownload, OnePartFFNFicByUrl) {
  vxtest::LoopbackServer& ffn = Servers().ffn;
  ffn.ServeBody("/s/1204/1/", Bytes(FFNChapter(1, 1)));
  Run(vxft_FFN, ffnsite::FFNBase() + "/s/1204/1/");
  EXPECT_EQ(Lines(ffn), (V{"GET /s/1204/1/"}));
  EXPECT_EQ(Words(), (V{"start", "count 2", "page 1/-1", "done", "count 1", "reset", "count 3", "page -1/-1",
                        "count 3", "done", "page 1/1", "done", "page -1/-1", "done", "end", "exit"}));
  EXPECT_EQ(progress.Count(vx_FICDOWN_FICINFO), 1u);
  ASSERT_TRUE(ficparams->extract_data);
  EXPECT_EQ(ficparams->extract_data->fic_id, 1204u);
  const std::string file = File("night.html");
  EXPECT_NE(file.find("<h2>Part1</h2><p>Text of chapter 1"), std::string::npos);
  EXPECT_NE(file.find("FICTYPE;FFN;FIC_TITLE;Night Watch &amp\\; Co;AUTHOR_NAME;kestrel;"), std::string::npos);
}

TEST_F(FicDownload, IndexSiteFromAResultGetsEveryCurrentPart) {
  vxtest::LoopbackServer& hpf = Servers().hpf;
  hpf.ServeBody("/viewstory.php?psid=1204", Bytes(HPFIndex(3)));
  for (unsigned i = 1; i <= 3; ++i)
    hpf.ServeBody("/viewstory.php?chapterid=" + std::to_string(50 + i), Bytes(HPFChapter(i, 3)));
  // The search result knew two parts; the site has three now.
  auto known = std::make_unique<vxFicExtract_HPF>();
  known->fic_id = 1204;
  known->part_count = 2;
  known->fic_title = "Night Watch";
  Run(vxft_HPF, wxString(), std::move(known));
  EXPECT_EQ(Lines(hpf), (V{"GET /viewstory.php?psid=1204", "GET /viewstory.php?chapterid=51",
                           "GET /viewstory.php?chapterid=52", "GET /viewstory.php?chapterid=53"}));
  EXPECT_EQ(Words(), (V{"start", "count 3", "page -1/-1", "done", "count 4", "page 1/3", "done", "page 2/3", "done",
                        "page 3/3", "done", "reset", "count 3", "page -1/-1", "count 3", "done", "page 1/1", "done",
                        "page -1/-1", "done", "end", "exit"}));
  EXPECT_NE(File("night.html").find("<h2>Part3</h2>"), std::string::npos);
}

TEST_F(FicDownload, AO3HeaderCheckAndRedirects) {
  vxtest::LoopbackServer& ao3 = Servers().ao3;
  ao3.Script("/works/5501", vxtest::LoopbackResponse::Redirect(ao3.Url("/works/5501/moved"), 301));
  ao3.ServeBody("/works/5501/moved", Bytes(AO3Work(1)));
  Run(vxft_AO3, ao3con::AO3Base() + "/works/5501?view_adult=true");
  EXPECT_TRUE(Ended());
  EXPECT_EQ(Lines(ao3), (V{"HEAD /works/5501?view_adult=true", "GET /works/5501/moved?view_adult=true"}))
      << "a HEAD before the page; the redirect followed with the adult flag";

  // A work redirected to the front page fails without a GET.
  Servers().ClearRequests();
  ao3.Script("/works/77", vxtest::LoopbackResponse::Redirect(ao3.Url("/"), 302));
  Run(vxft_AO3, ao3con::AO3Base() + "/works/77?view_adult=true");
  EXPECT_FALSE(Ended());
  EXPECT_EQ(Lines(ao3), (V{"HEAD /works/77?view_adult=true"}));
  EXPECT_EQ(Words().back(), "exit");
  EXPECT_EQ(Words()[Words().size() - 2], "failed");
  // The site's root under the other scheme, with or without its slash, is
  // the front page too, and the failure says so.
  for (const std::string& root : {"https://" + ao3.Url("/").substr(7), "https://" + ao3.BaseUrl().substr(7)}) {
    SCOPED_TRACE(root);
    Servers().ClearRequests();
    ao3.Script("/works/78", vxtest::LoopbackResponse::Redirect(root, 302));
    Run(vxft_AO3, ao3con::AO3Base() + "/works/78?view_adult=true");
    EXPECT_FALSE(Ended());
    EXPECT_EQ(Lines(ao3), (V{"HEAD /works/78?view_adult=true"}));
    const auto& events = progress.Events();
    const auto* failed = dynamic_cast<const vxThreadEvent*>(events[events.size() - 2].get());
    ASSERT_TRUE(failed);
    EXPECT_TRUE(failed->GetString2().Contains("The work is gone or hidden")) << failed->GetString2();
  }

  // A redirect with a query of its own gets the flag joined with '&', once;
  // a relative Location is taken against the page's URL.
  Servers().ClearRequests();
  ao3.Script("/works/5502", vxtest::LoopbackResponse::Redirect("/works/5501/moved?style=1", 301));
  Run(vxft_AO3, ao3con::AO3Base() + "/works/5502?view_adult=true");
  EXPECT_TRUE(Ended());
  EXPECT_EQ(Lines(ao3), (V{"HEAD /works/5502?view_adult=true", "GET /works/5501/moved?style=1&view_adult=true"}));
  Servers().ClearRequests();
  ao3.Script("/works/5503", vxtest::LoopbackResponse::Redirect("/works/5501/moved?view_adult=true", 301));
  Run(vxft_AO3, ao3con::AO3Base() + "/works/5503?view_adult=true");
  EXPECT_EQ(Lines(ao3), (V{"HEAD /works/5503?view_adult=true", "GET /works/5501/moved?view_adult=true"}));

  // A redirect off the site is not followed.
  Servers().ClearRequests();
  ao3.Script("/works/5504", vxtest::LoopbackResponse::Redirect(Servers().ffn.Url("/s/1/1/"), 302));
  Run(vxft_AO3, ao3con::AO3Base() + "/works/5504?view_adult=true");
  EXPECT_FALSE(Ended());
  EXPECT_EQ(Lines(ao3), (V{"HEAD /works/5504?view_adult=true"}));
  EXPECT_TRUE(Servers().ffn.Requests().empty());
}

// The header request before an AO3 page answers for the page: a refusal,
// a browser check or a missing work fails the page without a GET, named as
// the page's own request would name it. A busy site is left to the page's
// request, which waits and asks again.
TEST_F(FicDownload, AO3HeaderRefusalsAndMissingWorksAreNotFollowedByAGet) {
  vxtest::LoopbackServer& ao3 = Servers().ao3;
  vxtest::LoopbackResponse check = vxtest::LoopbackResponse::Status(200);
  check.headers.push_back({"cf-mitigated", "challenge"});
  const struct {
    const char* name;
    vxtest::LoopbackResponse head;
    vxDown::FetchResult result;  // vxfr_SUCCESS: downloaded
    const char* cause;
    long status;  // the status the failed page's trouble keeps
  } cases[] = {
      {"403", vxtest::LoopbackResponse::Status(403), vxDown::vxfr_REFUSED,
       "Archive of Our Own refused the page: HTTP 403 Forbidden", 403},
      {"451", vxtest::LoopbackResponse::Status(451), vxDown::vxfr_REFUSED,
       "Archive of Our Own refused the page: HTTP 451 Unavailable For Legal Reasons", 451},
      {"a browser check's header", check, vxDown::vxfr_BROWSERONLY, "Archive of Our Own only serves web browsers now", 0},
      {"404", vxtest::LoopbackResponse::Status(404), vxDown::vxfr_MISSING,
       "Archive of Our Own has no such page: HTTP 404 Not Found", 404},
      // Other answers to a header request say nothing of the page: its
      // own request follows.
      {"503", vxtest::LoopbackResponse::Status(503), vxDown::vxfr_SUCCESS, "", 0},
      {"405, no header requests here", vxtest::LoopbackResponse::Status(405), vxDown::vxfr_SUCCESS, "", 0},
      {"500", vxtest::LoopbackResponse::Status(500), vxDown::vxfr_SUCCESS, "", 0},
      {"200 without a check", vxtest::LoopbackResponse::Status(200), vxDown::vxfr_SUCCESS, "", 0},
  };
  unsigned id = 5600;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Servers().ClearRequests();
    progress.Clear();
    const std::string work = std::to_string(++id);
    wxString page = AO3Work(1);
    page.Replace("5501", work);
    ao3.ServeBody("/works/" + work, Bytes(page));
    ao3.Queue("/works/" + work, c.head);
    // Each work is written to a folder of its own.
    Run(vxft_AO3, ao3con::AO3Base() + "/works/" + work + "?view_adult=true", nullptr,
        vxtest::MakeDir("head" + work));
    const std::string head = "HEAD /works/" + work + "?view_adult=true";
    if (c.result == vxDown::vxfr_SUCCESS) {
      EXPECT_TRUE(Ended());
      EXPECT_EQ(Lines(ao3), (V{head, "GET /works/" + work + "?view_adult=true"}));
      continue;
    }
    EXPECT_FALSE(Ended());
    EXPECT_EQ(Lines(ao3), V{head});
    const vxThreadEvent* failed = LastPageEnd();
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->GetResultAction(), vxDown::vxra_FAILED);
    EXPECT_EQ(failed->GetFetchResult(), c.result);
    EXPECT_TRUE(failed->GetTrouble().cause.Text().StartsWith(c.cause)) << failed->GetTrouble().cause.Text();
    EXPECT_EQ(failed->GetTrouble().status, c.status);
  }
}

// The header request before an AO3 page asks again what may be the
// archive's silence, for one round: a header dropped once comes on the
// retry and the page follows; an archive that gives no answer through the
// round, or a proxy that cannot reach it, fails the page without a GET,
// named as the page's own request would name it.
TEST_F(FicDownload, AO3HeaderOfASilentArchiveIsAskedItsRoundAndNoGetFollows) {
  vxtest::LoopbackServer& ao3 = Servers().ao3;
  vxtest::LoopbackServer proxy;
  const std::string name = "127.0.0.1:" + std::to_string(proxy.Port());
  const struct {
    const char* name;
    bool proxied;  // the header goes through the proxy, which answers it
    vxtest::LoopbackResponse head;
    bool once;     // the header's answer once; then the archive's page
    size_t asked;  // header requests
    std::string reason;  // empty: downloaded
  } cases[] = {
      {"a header dropped once", false, vxtest::LoopbackResponse::Dropped(), true, 2, ""},
      {"no answer through the round", false, vxtest::LoopbackResponse::Dropped(), false, 5,
       "Archive of Our Own closed the connection without an answer after 5 tries"},
      {"a proxy that cannot reach the archive", true,
       vxtest::SquidsOwnPage(503, "ERR_CONNECT_FAIL 111", proxy.Port()), false, 5,
       "The proxy " + name + " could not reach Archive of Our Own: 503 Service Unavailable after 5 tries"},
  };
  unsigned id = 5700;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Servers().ClearRequests();
    proxy.ClearRequests();
    progress.Clear();
    const std::string work = std::to_string(++id);
    const std::string url = ao3con::AO3Base().utf8_string() + "/works/" + work;
    wxString page = AO3Work(1);
    page.Replace("5501", work);
    vxtest::LoopbackServer& asked = c.proxied ? proxy : ao3;
    const std::string target = c.proxied ? url : "/works/" + work;
    if (c.once) {
      asked.Queue(target, c.head);
      ao3.ServeBody(target, Bytes(page));
    } else {
      asked.Script(target, c.head);
    }
    {
      const vxtest::ProxyEnvironment environment("http_proxy", c.proxied ? "http://" + name : "", "", &params);
      Run(vxft_AO3, url + "?view_adult=true", nullptr, vxtest::MakeDir("silent" + work));
    }
    V lines(c.asked, "HEAD " + target + "?view_adult=true");
    if (c.reason.empty()) {
      EXPECT_TRUE(Ended());
      lines.push_back("GET " + target + "?view_adult=true");
      EXPECT_EQ(Lines(asked), lines);
      continue;
    }
    EXPECT_FALSE(Ended());
    EXPECT_EQ(Lines(asked), lines);
    EXPECT_EQ(Servers().ao3.Requests().size(), c.proxied ? 0u : c.asked);
    const vxThreadEvent* failed = LastPageEnd();
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->GetResultAction(), vxDown::vxra_FAILED);
    EXPECT_EQ(failed->GetTrouble().Reason(), wxString::FromUTF8(c.reason));
  }
}

// A site that answers with another story's pages fails the download at
// that page, naming both stories: the fic's file stays as it was.
TEST_F(FicDownload, AnFFNPageOfAnotherStoryIsNeverWritten) {
  vxtest::LoopbackServer& ffn = Servers().ffn;
  for (unsigned c = 1; c <= 2; ++c)
    ffn.ServeBody("/s/3024/" + std::to_string(c) + "/", Bytes(FFNChapterOf(3024, c, 2)));
  Run(vxft_FFN, ffnsite::FFNBase() + "/s/3024/1/");
  ASSERT_TRUE(Ended());
  const std::string before = File("night.html");
  ASSERT_NE(before.find("Text of chapter 2"), std::string::npos);

  const struct {
    const char* what;
    std::string path;  // answered with a page of story 8508883
    unsigned chapter;
    const char* error;
  } cases[] = {
      {"chapter 2", "/s/3024/2/", 2, "The page is not of story 3024 asked for: its own id is 8508883!"},
      {"chapter 1", "/s/3024/1/", 1, "The page is not of story 3024 asked for: its own id is 8508883!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ffn.ServeBody(c.path, Bytes(FFNChapterOf(8508883, c.chapter, 2)));
    // From a result's record, as the updater starts from its stored one.
    auto known = std::make_unique<vxFicExtract_FFN>();
    known->fic_id = 3024;
    known->part_count = 2;
    known->fic_title = "Night Watch";
    Run(vxft_FFN, wxString(), std::move(known));
    EXPECT_FALSE(Ended());
    const vxThreadEvent* failed = LastPageEnd();
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->GetFetchResult(), vxDown::vxfr_PARSE);
    EXPECT_EQ(failed->GetTrouble().cause.Text(), "FanFiction.Net sent a page that Vorlix cannot read");
    EXPECT_EQ(failed->GetString2(), c.error);
    EXPECT_EQ(File("night.html"), before);
    ffn.ServeBody(c.path, Bytes(FFNChapterOf(3024, c.chapter, 2)));
  }
}

// Today's pages: a typed work downloads every chapter; its id comes from
// the work's own links and must be the one asked for.
TEST_F(FicDownload, AO3TodaysPages) {
  vxtest::LoopbackServer& ao3 = Servers().ao3;
  ao3.ServeBody("/works/6601", Bytes(AO3WorkToday(1, 3)));
  for (unsigned i = 2; i <= 3; ++i)
    ao3.ServeBody("/works/6601/chapters/" + std::to_string(70 + i), Bytes(AO3WorkToday(i, 3)));
  Run(vxft_AO3, ao3con::AO3Base() + "/works/6601?view_adult=true");
  EXPECT_TRUE(Ended());
  EXPECT_EQ(Lines(ao3),
            (V{"HEAD /works/6601?view_adult=true", "GET /works/6601?view_adult=true",
               "HEAD /works/6601/chapters/72?view_adult=true", "GET /works/6601/chapters/72?view_adult=true",
               "HEAD /works/6601/chapters/73?view_adult=true", "GET /works/6601/chapters/73?view_adult=true"}));
  ASSERT_TRUE(ficparams->extract_data);
  EXPECT_EQ(ficparams->extract_data->fic_id, 6601u);
  EXPECT_NE(File("night.html").find("<h2>Part3</h2><p>Text of chapter 3.</p>"), std::string::npos);

  // A search result's one-chapter work whose page links no work of its id.
  Servers().ClearRequests();
  ao3.ServeBody("/works/6609", Bytes(AO3WorkToday(1, 1)));
  auto known = std::make_unique<vxFicExtract_AO3>();
  known->fic_id = 6609;
  known->part_count = 1;
  known->fic_title = "Lantern Row";
  Run(vxft_AO3, wxString(), std::move(known));
  EXPECT_FALSE(Ended());
  EXPECT_EQ(Lines(ao3), (V{"HEAD /works/6609?view_adult=true", "GET /works/6609?view_adult=true"}));
  const auto& events = progress.Events();
  const auto* failed = dynamic_cast<const vxThreadEvent*>(events[events.size() - 2].get());
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->GetString2(), "The page is not of work 6609 asked for: its own links name work 6601!");
}

// A work whose last chapter holds the work's end notes with a quote that
// never closes downloads whole; the run's tally and the step log name that
// note, and the file says it could not be read in its place.
TEST_F(FicDownload, AO3NoteThatCannotBeReadIsNamed) {
  progress.Record(vx_DOWNL_TALLY_EVENT);
  vxtest::LoopbackServer& ao3 = Servers().ao3;
  ao3.ServeBody("/works/6601", Bytes(AO3WorkToday(1, 3)));
  ao3.ServeBody("/works/6601/chapters/72", Bytes(AO3WorkToday(2, 3)));
  wxString last = AO3WorkToday(3, 3);
  ASSERT_TRUE(last.Replace("<p>Goodnight.</p>", "<p>Goodnight.</p><blockquote><p>Open.</p>"));
  ao3.ServeBody("/works/6601/chapters/73", Bytes(last));
  globalsettings::dologging = true;
  Run(vxft_AO3, ao3con::AO3Base() + "/works/6601?view_adult=true");
  globalsettings::dologging = false;
  EXPECT_TRUE(Ended());
  EXPECT_TRUE(vxtest::LogContains("[FIC DOWN 2] vxDownThreadCore::ReportUnreadNotes 01 : 1 note could not be read: "
                                  "the work's end notes"));
  const vxTallyEvent* tally = nullptr;
  for (const auto& e : progress.Events())
    if (e->GetEventType() == vx_DOWNL_TALLY_EVENT) tally = dynamic_cast<const vxTallyEvent*>(e.get());
  ASSERT_TRUE(tally);
  EXPECT_EQ(tally->GetString1(), "1 note could not be read: the work's end notes.");
  EXPECT_EQ(vxJoinCounts(tally->GetCounts()), "1 of 3 notes could not be read");
  const std::string file = File("night.html");
  EXPECT_NE(file.find("<p>Text of chapter 3.</p>\n<hr>\n<div style=\"font-style:italic\"><p>A note could not be read: "
                      "its markup on the page is broken.</p></div>"),
            std::string::npos)
      << file;
  EXPECT_EQ(file.find("Open."), std::string::npos) << file;
}

// A work open to logged-in users only leads to the log-in page: it fails at
// once with the reason, instead of being fetched again as a cut-short page.
TEST_F(FicDownload, AO3RestrictedWorkFailsWithItsReason) {
  vxtest::LoopbackServer& ao3 = Servers().ao3;
  ao3.Script("/works/6605", vxtest::LoopbackResponse::Redirect(
                                ao3.Url("/users/login?restricted=true&return_to=%2Fworks%2F6605"), 302));
  ao3.ServeBody("/users/login", Bytes(AO3LoginToday()));
  Run(vxft_AO3, ao3con::AO3Base() + "/works/6605?view_adult=true");
  EXPECT_FALSE(Ended());
  EXPECT_EQ(Lines(ao3), (V{"HEAD /works/6605?view_adult=true",
                           "GET /users/login?restricted=true&return_to=%2Fworks%2F6605&view_adult=true"}));
  EXPECT_EQ(Words()[Words().size() - 2], "failed");
  const auto& events = progress.Events();
  const auto* failed = dynamic_cast<const vxThreadEvent*>(events[events.size() - 2].get());
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->GetString1(), vxDown::FetchResult2String(vxDown::vxfr_PARSE));
  EXPECT_EQ(failed->GetString2(), "The work is open to logged-in users of the Archive only!");
}

TEST_F(FicDownload, FIMCookieAndMissingStory) {
  vxtest::LoopbackServer& fim = Servers().fim;
  fim.ServeBody("/story/1042/", Bytes(FIMIndex()));
  for (unsigned i = 1; i <= 2; ++i) fim.ServeBody("/story/1042/" + std::to_string(i) + "/", Bytes(FIMChapter(i, 2)));
  Run(vxft_FIM, fimsite::FIMBase() + "/story/1042/");
  EXPECT_TRUE(Ended());
  ASSERT_EQ(fim.Requests().size(), 3u);
  for (const auto& r : fim.Requests()) EXPECT_EQ(r.Header("Cookie"), "view_mature=true");

  // A password-protected story is missing at once: one request, no retry.
  Servers().ClearRequests();
  fim.ServeBody("/story/66/", "<html><body><form method=\"post\" action=\"\" id=\"password_form\"></form></body></html>");
  Run(vxft_FIM, fimsite::FIMBase() + "/story/66/");
  EXPECT_FALSE(Ended());
  EXPECT_EQ(Lines(fim), (V{"GET /story/66/"}));

  // The next fic of another site sends no cookie: the set-up is made afresh.
  vxtest::LoopbackServer& ffn = Servers().ffn;
  ffn.ServeBody("/s/1204/1/", Bytes(FFNChapter(1, 1)));
  Run(vxft_FFN, ffnsite::FFNBase() + "/s/1204/1/");
  ASSERT_EQ(ffn.Requests().size(), 1u);
  EXPECT_EQ(ffn.Requests()[0].Header("Cookie"), "");
}

TEST_F(FicDownload, TruncatedPageIsFetchedAgain) {
  vxtest::LoopbackServer& ffn = Servers().ffn;
  wxString cut = FFNChapterOf(1300, 1, 1);
  cut.Truncate(cut.Find("<div id=review>"));
  ffn.Queue("/s/1300/1/", vxtest::LoopbackResponse::Page(Bytes(cut)));
  ffn.ServeBody("/s/1300/1/", Bytes(FFNChapterOf(1300, 1, 1)));
  Run(vxft_FFN, ffnsite::FFNBase() + "/s/1300/1/");
  EXPECT_TRUE(Ended());
  EXPECT_EQ(Lines(ffn), (V{"GET /s/1300/1/", "GET /s/1300/1/"}));
}

// An AO3 page cut short is fetched again, even when its text quotes the
// log-in page; the anonymous work it holds links no account.
TEST_F(FicDownload, AO3CutPageQuotingTheLogInPageIsFetchedAgain) {
  vxtest::LoopbackServer& ao3 = Servers().ao3;
  wxString whole = AO3WorkToday(1, 1, true);
  ASSERT_TRUE(whole.Replace("The lamps were lit.", "This work is only available to registered users of the Archive."));
  const wxString cut = whole.Left(whole.Find("<!-- END work -->"));
  // The page's HEAD takes the first answer.
  for (int i = 0; i < 2; ++i) ao3.Queue("/works/6601", vxtest::LoopbackResponse::Page(Bytes(cut)));
  ao3.ServeBody("/works/6601", Bytes(whole));
  Run(vxft_AO3, ao3con::AO3Base() + "/works/6601?view_adult=true");
  EXPECT_TRUE(Ended());
  EXPECT_EQ(Lines(ao3), (V{"HEAD /works/6601?view_adult=true", "GET /works/6601?view_adult=true",
                           "GET /works/6601?view_adult=true"}));
  ASSERT_TRUE(ficparams->extract_data);
  EXPECT_EQ(ficparams->extract_data->author_name, "Anonymous");
  EXPECT_EQ(ficparams->extract_data->MakeAuthlink(), "");
}

TEST_F(FicDownload, UnwritableFolderFailsWithoutAFile) {
  vxtest::LoopbackServer& ffn = Servers().ffn;
  ffn.ServeBody("/s/1204/1/", Bytes(FFNChapter(1, 1)));
  // A folder under a plain file cannot be written, not even by root.
  ASSERT_TRUE(vxtest::WriteFileBytes(TempPath() + "/plain", "x"));
  Run(vxft_FFN, ffnsite::FFNBase() + "/s/1204/1/", nullptr, TempPath() + "/plain/sub");
  EXPECT_FALSE(Ended());
  EXPECT_EQ(Words()[Words().size() - 2], "failed");
  EXPECT_FALSE(vxtest::FileExists(TempPath() + "/plain/sub/night.html"));
  // The reason travels with the failure.
  const auto& events = progress.Events();
  const auto* failed = dynamic_cast<const vxThreadEvent*>(events[events.size() - 2].get());
  ASSERT_TRUE(failed);
  EXPECT_TRUE(failed->GetString2().Contains("plain")) << failed->GetString2();
}

// A site that refuses the program or answers with a browser check fails the
// download at its first answer, named as such: the check page is not taken
// for a page cut short and fetched again, and nothing is written. A busy
// site is asked again.
// A site that refuses the program fails the download at its first answer;
// one that gives no answer, after one round of tries, with no pause.
TEST_F(FicDownload, RefusalsAndBrowserChecksFailTheDownloadAtOnce) {
  vxtest::LoopbackServer& ffn = Servers().ffn;
  params.noautopause = false;  // as a download runs
  progress.Record(vx_DOWNL_RPAUSE_EVENT);
  const std::string check = vxtest::ReadFileBytes(vxtest::FixturePath("net/check_title.html"));
  struct Case {
    const char* name;
    std::vector<vxtest::LoopbackResponse> answers;  // the last one stands
    bool ended;
    vxDown::FetchResult result;
    size_t requests;
    const char* cause;  // how the failure's reason starts
  };
  const std::vector<Case> cases = {
      {"403", {vxtest::LoopbackResponse::Status(403, "<html>Sorry</html>")}, false, vxDown::vxfr_REFUSED, 1,
       "FanFiction.Net refused the page: HTTP 403 Forbidden"},
      {"403 check page", {vxtest::LoopbackResponse::Status(403, check)}, false, vxDown::vxfr_BROWSERONLY, 1,
       "FanFiction.Net only serves web browsers now"},
      {"200 check page", {vxtest::LoopbackResponse::Page(check)}, false, vxDown::vxfr_BROWSERONLY, 1,
       "FanFiction.Net only serves web browsers now"},
      {"503, then the chapter",
       {vxtest::LoopbackResponse::Status(503, "<html>Later</html>"),
        vxtest::LoopbackResponse::Page(Bytes(FFNChapterOf(1704, 1, 1)))},
       true, vxDown::vxfr_SUCCESS, 2, ""},
      {"no answer", {vxtest::LoopbackResponse::Dropped()}, false, vxDown::vxfr_FAILED, 5,
       "FanFiction.Net closed the connection without an answer"},
  };
  unsigned id = 1700;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ffn.ClearRequests();
    progress.Clear();
    const std::string path = "/s/" + std::to_string(++id) + "/1/";
    for (size_t i = 0; i + 1 < c.answers.size(); ++i) ffn.Queue(path, c.answers[i]);
    ffn.Script(path, c.answers.back());
    const std::string folder = vxtest::MakeDir("fic" + std::to_string(id));
    Run(vxft_FFN, ffnsite::FFNBase() + wxString::FromUTF8(path), nullptr, wxString::FromUTF8(folder));
    EXPECT_EQ(Ended(), c.ended);
    EXPECT_EQ(ffn.RequestCount(path), c.requests);
    EXPECT_EQ(progress.Count(vx_DOWNL_RPAUSE_EVENT), 0u);
    EXPECT_EQ(vxtest::DescribeTree(folder).empty(), !c.ended);
    if (c.ended) continue;
    const vxThreadEvent* failed = nullptr;
    for (const auto& e : progress.Events())
      if (e->GetEventType() == vx_DOWNL_PEND_EVENT) failed = static_cast<const vxThreadEvent*>(e.get());
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->GetResultAction(), vxDown::vxra_FAILED);
    EXPECT_EQ(failed->GetFetchResult(), c.result);
    EXPECT_TRUE(failed->GetTrouble().cause.Text().StartsWith(c.cause)) << failed->GetTrouble().cause.Text();
    EXPECT_FALSE(failed->GetTrouble().cause.Text().Contains("incomplete"));
  }
}

// A chapter whose site takes the request and never answers is a failed
// page, not the site's silence: the download pauses after the chapter's
// round as for any failed page, asks it again at Resume, and the next
// chapter is asked and served.
TEST_F(FicDownload, AChapterHeldWithoutAnAnswerIsAskedAgainAfterItsRound) {
  vxtest::LoopbackServer& ffn = Servers().ffn;
  params.noautopause = false;  // as a download runs
  const long quick_transfer = vxDown::timings.transfer_ms;
  vxDown::timings.cycle_pause_ms = 120000;  // the pause the round asks for is taken below
  progress.Record(vx_DOWNL_RPAUSE_EVENT);
  progress.Record(vx_DOWNL_PAUSE_EVENT);
  for (unsigned c = 1; c <= 3; ++c)
    ffn.ServeBody("/s/1800/" + std::to_string(c) + "/", Bytes(FFNChapterOf(1800, c, 3)));
  // The first chapter is asked under the quick limit and held until the
  // short one is set for the second's tries.
  ffn.Queue("/s/1800/1/", vxtest::LoopbackResponse::Held(Bytes(FFNChapterOf(1800, 1, 3))));
  for (int i = 0; i <= vxDown::minor_retries; ++i) ffn.Queue("/s/1800/2/", vxtest::LoopbackResponse::Unanswered());
  Launch(vxft_FFN, ffnsite::FFNBase() + "/s/1800/1/");
  ASSERT_TRUE(ffn.WaitForRequests(1));
  vxDown::timings.transfer_ms = 500;  // the server holds the chapter's requests for good
  ffn.Release();
  ASSERT_TRUE(progress.WaitForCount(vx_DOWNL_RPAUSE_EVENT, 1));
  EXPECT_EQ(ffn.RequestCount("/s/1800/2/"), static_cast<size_t>(vxDown::minor_retries + 1));
  EXPECT_EQ(ffn.RequestCount("/s/1800/3/"), 0u);
  // The run waits for the pause: the pages asked after it are answered.
  vxDown::timings.transfer_ms = quick_transfer;
  ASSERT_TRUE(pauser.Pause());  // what the progress panel does on the request
  ASSERT_TRUE(progress.WaitForCount(vx_DOWNL_PAUSE_EVENT, 1));
  ASSERT_TRUE(pauser.Resume());
  ASSERT_TRUE(progress.WaitForCount(vx_DOWNL_EXITED_EVENT, exitsbefore + 1));
  EXPECT_TRUE(Ended());
  EXPECT_EQ(ffn.RequestCount("/s/1800/2/"), static_cast<size_t>(vxDown::minor_retries + 2));
  EXPECT_EQ(ffn.RequestCount("/s/1800/3/"), 1u);
  EXPECT_NE(File("night.html").find("Text of chapter 3"), std::string::npos);
}
