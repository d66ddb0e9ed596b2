// The run's memory of its sites and proxies. A site that takes every
// request and answers none, or whose answers all stall, costs two items'
// rounds, not a round per item: the second fetch in a row of one site held
// without an answer, or stalled, through its round makes the site silent,
// in every thread that fetches. Anything else the site does in between
// starts the row again. A proxy is judged by what it said, and by what it
// did not say: a proxy that refused the login or could not be reached
// ends every site behind it for the run, shared by all of its threads.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/globalsettings.h"
#include "net/downloadparams.h"
#include "net/heldback.h"
#include "net/pauser.h"
#include "net/runsites.h"
#include "net/threadevent.h"
#include "net/threads.h"
#include "support/eventrecorder.h"
#include "support/fetcher.h"
#include "support/guiwait.h"
#include "support/loopback_server.h"
#include "support/proxyenv.h"
#include "support/quicktimings.h"
#include "support/scopedlocale.h"
#include "support/socks5stub.h"
#include "support/squidpages.h"
#include "support/tempdir.h"
#include "support/testlog.h"
#include "support/tinyproxy.h"

using vxtest::LoopbackResponse;
using vxtest::SquidPassedOn;
using vxtest::SquidsOwnPage;

namespace {

using vxtest::Fetcher;

using A = vxDown::RunAction;

// The step log written for one test, as a user who turned it on has it.
class StepLogOn {
 public:
  StepLogOn() { globalsettings::dologging = true; }
  ~StepLogOn() { globalsettings::dologging = was_; }
  StepLogOn(const StepLogOn&) = delete;
  StepLogOn& operator=(const StepLogOn&) = delete;

 private:
  const bool was_ = globalsettings::dologging;
};

// Every text a fetch's trouble shows: its reason with the URL, what it
// says where it ends its site, and libcurl's words.
std::string Texts(const vxDown::FetchTrouble& met) {
  return (met.Describe() + "\n" + vxNotAskedReason(met).Text() + "\n" + met.detail).utf8_string();
}

class HeldSite : public testing::Test {
 protected:
  void SetUp() override {
    params.noautopause = true;
    params.pauser = &pauser;
    server.Script("/held", LoopbackResponse::Unanswered());
    server.Script("/page", LoopbackResponse::Page("<html><body>A page</body></html>"));
    server.Script("/oops", LoopbackResponse::Status(500, "<html>Oops</html>"));
  }

  // One fetch of `path` as site `site`; what the run does next. Only the
  // limit ends a held request: it need only let the request go out. Every
  // other page keeps the limit in force, which its answer beats.
  A Fetch(Fetcher& fetcher, const std::string& site, const std::string& path) {
    const long limit = vxDown::timings.transfer_ms;
    if (path == "/held") vxDown::timings.transfer_ms = 500;
    params.sitename = site;
    fetcher.GetUrl(wxString::FromUTF8(server.Url(path)));
    vxDown::timings.transfer_ms = limit;
    return fetcher.NextAction();
  }

  // A fetching thread of a run of its own: nothing an earlier run met
  // counts.
  std::unique_ptr<Fetcher> NewRun() {
    params.sites = std::make_shared<vxRunSites>();
    auto fetcher = std::make_unique<Fetcher>();
    EXPECT_TRUE(fetcher->SetParams(&params));
    return fetcher;
  }

  vxtest::QuickFetchTimings quick;
  vxtest::EventRecorder panel;
  vxNewPauser pauser{&panel};
  vxDownloadParams params;
  vxtest::LoopbackServer server;
};

TEST_F(HeldSite, ASecondItemInARowHeldWithoutAnAnswerMakesTheSiteSilent) {
  struct Step {
    const char* site;
    const char* path;
    A next;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const std::vector<Case> cases = {
      {"two in a row", {{"Site A", "/held", A::vxact_FAILITEM}, {"Site A", "/held", A::vxact_ENDSITE}}},
      {"a page between",
       {{"Site A", "/held", A::vxact_FAILITEM}, {"Site A", "/page", A::vxact_GOON},
        {"Site A", "/held", A::vxact_FAILITEM}}},
      {"a server error between",
       {{"Site A", "/held", A::vxact_FAILITEM}, {"Site A", "/oops", A::vxact_FAILITEM},
        {"Site A", "/held", A::vxact_FAILITEM}}},
      // Each site has its own row.
      {"another site between",
       {{"Site A", "/held", A::vxact_FAILITEM}, {"Site B", "/held", A::vxact_FAILITEM},
        {"Site A", "/held", A::vxact_ENDSITE}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<Fetcher> fetcher = NewRun();
    for (const Step& step : c.steps) {
      SCOPED_TRACE(std::string(step.site) + " " + step.path);
      EXPECT_EQ(Fetch(*fetcher, step.site, step.path), step.next);
    }
    // The silent site's other items are counted with its reason.
    const vxDown::FetchTrouble& met = fetcher->Trouble();
    EXPECT_EQ(met.verdict == vxDown::Verdict::vxvd_SILENT, c.steps.back().next == A::vxact_ENDSITE);
    if (met.verdict == vxDown::Verdict::vxvd_SILENT) {
      const std::string held = std::string(c.steps.back().site) + " took the request but sent no answer within 500 ms";
      EXPECT_EQ(met.Reason(), held + " after 5 tries");
      EXPECT_EQ(vxNotAskedReason(met).Text(),
                "Not asked because " + std::string(c.steps.back().site) + " held two requests in a row without an answer");
    }
  }
}

// A site that closes every connection with nothing is silent after one
// item's round, as before; a held round is no silence of its own.
TEST_F(HeldSite, AnEmptyReplyIsSilentAtTheFirstItem) {
  server.Script("/dropped", LoopbackResponse::Dropped());
  const std::unique_ptr<Fetcher> fetcher = NewRun();
  EXPECT_EQ(Fetch(*fetcher, "Site A", "/dropped"), A::vxact_ENDSITE);
  EXPECT_EQ(server.RequestCount("/dropped"), static_cast<size_t>(vxDown::minor_retries + 1));
  EXPECT_EQ(fetcher->Trouble().Reason(), "Site A closed the connection without an answer after 5 tries");
  EXPECT_EQ(vxNotAskedReason(fetcher->Trouble()).Text(),
            "Not asked because the site gave no answer: Site A closed the connection without an answer");
}

// A site whose every answer stalls after it began is gone after two items
// in a row, as one that holds every request: its other items are counted
// with that cause.
TEST_F(HeldSite, ASecondItemInARowWhoseAnswersStalledMakesTheSiteGone) {
  // Far above what an answer's head takes to come; only the limit ends a
  // stalled answer.
  vxDown::timings.transfer_ms = 1500;
  server.Script("/stalls", LoopbackResponse::Hung("<html><body>" + std::string(3000, 'x'), 200000));
  const std::unique_ptr<Fetcher> fetcher = NewRun();
  EXPECT_EQ(Fetch(*fetcher, "Site A", "/stalls"), A::vxact_FAILITEM);
  EXPECT_EQ(Fetch(*fetcher, "Site A", "/stalls"), A::vxact_ENDSITE);
  const vxDown::FetchTrouble& met = fetcher->Trouble();
  EXPECT_TRUE(met.stalled);
  EXPECT_EQ(met.Reason(), "The page from Site A stalled after its answer began; 5 tries");
  EXPECT_EQ(vxSiteGone(met), "Site A's answers stalled");
  EXPECT_EQ(vxNotAskedReason(met).Text(),
            "Not asked because Site A's answers stalled: the page from Site A stalled after its answer began");
}

// A round whose tries were held and stalled by turns costs as much as a
// held one: it counts toward the site's run, as the answers' stall.
TEST_F(HeldSite, ARoundOfHeldAndStalledTriesCountsTowardTheSitesRun) {
  vxDown::timings.transfer_ms = 1500;
  server.Script("/mixed", LoopbackResponse::Hung("<html><body>" + std::string(3000, 'x'), 200000));
  const std::unique_ptr<Fetcher> fetcher = NewRun();
  server.Queue("/mixed", LoopbackResponse::Unanswered());
  EXPECT_EQ(Fetch(*fetcher, "Site A", "/mixed"), A::vxact_FAILITEM);
  server.Queue("/mixed", LoopbackResponse::Unanswered());
  EXPECT_EQ(Fetch(*fetcher, "Site A", "/mixed"), A::vxact_ENDSITE);
  EXPECT_TRUE(fetcher->Trouble().stalled);
  EXPECT_EQ(vxSiteGone(fetcher->Trouble()), "Site A's answers stalled");
}

// A row of two items, one stalled and one held, in either order, ends the
// site with what each met.
TEST_F(HeldSite, ARowOfAStalledAndAHeldItemSaysBoth) {
  vxDown::timings.transfer_ms = 1500;
  server.Script("/stalls", LoopbackResponse::Hung("<html><body>" + std::string(3000, 'x'), 200000));
  struct Case {
    const char* first;
    const char* second;
    std::string gone;
    std::string notasked;
  };
  const std::vector<Case> cases = {
      {"/stalls", "/held", "Site A stalled after its answer began, then held a request without an answer",
       "Not asked because Site A stalled after its answer began, then held a request without an answer"},
      {"/held", "/stalls", "Site A held a request without an answer, then its answer stalled",
       "Not asked because Site A held a request without an answer, then its answer stalled"},
      {"/held", "/held", "Site A held two requests in a row without an answer",
       "Not asked because Site A held two requests in a row without an answer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " then " + c.second);
    const std::unique_ptr<Fetcher> fetcher = NewRun();
    EXPECT_EQ(Fetch(*fetcher, "Site A", c.first), A::vxact_FAILITEM);
    EXPECT_EQ(Fetch(*fetcher, "Site A", c.second), A::vxact_ENDSITE);
    EXPECT_EQ(vxSiteGone(fetcher->Trouble()), c.gone);
    EXPECT_EQ(vxNotAskedReason(fetcher->Trouble()).Text(), c.notasked);
  }
}

// A proxy is judged by what it said. Its refusal of one destination (a
// CONNECT 403) ends that site, named as the proxy's, asked once; its own
// 403 page fails that page, named as the proxy's refusal of the page. Its own word that it could not reach a site (its own 5xx
// page, a CONNECT 5xx), over http as over https, is that site's silence:
// asked again within the round, then the site ends with the proxy named;
// a connection the site dropped behind squid is fetched on the retry. An
// answer it passed on is the site's, squid's mark on a page of the site's
// own squid included. The next site behind the proxy is asked.
TEST_F(HeldSite, AProxyIsJudgedByWhatItSaid) {
  vxtest::LoopbackServer proxy;
  const std::string name = "127.0.0.1:" + std::to_string(proxy.Port());
  LoopbackResponse tinyFiltered = LoopbackResponse::Status(403, "<html>Filtered</html>");
  tinyFiltered.headers.push_back({"Server", "tinyproxy/1.11.1"});
  LoopbackResponse passedOn = LoopbackResponse::Status(403, "<html>Filtered by the site</html>");
  passedOn.headers.push_back({"Server", "tinyproxy/1.11.1"});
  passedOn.headers.push_back({"Via", "1.1 gate (tinyproxy/1.11.1)"});
  LoopbackResponse denied = LoopbackResponse::Status(403, "<html>Access violation</html>");
  denied.headers.push_back({"Server", "tinyproxy/1.11.1"});
  const int port = proxy.Port();
  const LoopbackResponse page = SquidPassedOn(LoopbackResponse::Page("<html><body>Site A</body></html>"), port);
  struct Case {
    const char* name;
    std::string url;     // of Site A
    std::string target;  // what the proxy is asked for it
    std::vector<LoopbackResponse> answers;  // the last one stands
    A next;
    std::string cause;  // empty: the page came
    int tries;          // times the proxy was asked for Site A
  };
  const std::string unreachable = "The proxy " + name + " could not reach Site A: ";
  const std::vector<Case> cases = {
      {"CONNECT 403", "https://127.0.0.1:1/a", "127.0.0.1:1", {denied}, A::vxact_ENDSITE,
       "The proxy " + name + " refused to connect to Site A: 403 Forbidden", 1},
      {"its own 403 page", "http://127.0.0.1:2/a", "http://127.0.0.1:2/a", {tinyFiltered}, A::vxact_FAILITEM,
       "The proxy " + name + " refused the page from Site A: 403 Forbidden", 1},
      {"a 403 it passed on", "http://127.0.0.1:3/a", "http://127.0.0.1:3/a", {passedOn}, A::vxact_ENDSITE,
       "Site A refused the page: HTTP 403 Forbidden", 1},
      // squid 5.7's own pages, as it sends them: to a plain request with
      // its Via, to a CONNECT without.
      {"squid's 403 page", "http://127.0.0.1:4/a", "http://127.0.0.1:4/a",
       {SquidsOwnPage(403, "ERR_ACCESS_DENIED 0", port)}, A::vxact_FAILITEM,
       "The proxy " + name + " refused the page from Site A: 403 Forbidden", 1},
      {"squid's CONNECT 403", "https://127.0.0.1:5/a", "127.0.0.1:5", {SquidsOwnPage(403, "ERR_ACCESS_DENIED 0")},
       A::vxact_ENDSITE, "The proxy " + name + " refused to connect to Site A: 403 Forbidden", 1},
      {"unreachable, over http", "http://127.0.0.1:6/a", "http://127.0.0.1:6/a",
       {SquidsOwnPage(503, "ERR_CONNECT_FAIL 111", port)}, A::vxact_ENDSITE, unreachable + "503 Service Unavailable",
       5},
      {"unreachable, over https", "https://127.0.0.1:7/a", "127.0.0.1:7", {SquidsOwnPage(503, "ERR_CONNECT_FAIL 111")},
       A::vxact_ENDSITE, unreachable + "503 Service Unavailable", 5},
      {"no address, over http", "http://127.0.0.1:8/a", "http://127.0.0.1:8/a",
       {SquidsOwnPage(502, "ERR_READ_ERROR 0", port)}, A::vxact_ENDSITE, unreachable + "502 Bad Gateway", 5},
      {"no address, over https", "https://127.0.0.1:10/a", "127.0.0.1:10", {SquidsOwnPage(500, "ERR_CANNOT_FORWARD 0")},
       A::vxact_ENDSITE, unreachable + "500 Internal Server Error", 5},
      {"a 403 squid passed on", "http://127.0.0.1:11/a", "http://127.0.0.1:11/a",
       {SquidPassedOn(LoopbackResponse::Status(403, "<html>No</html>"), port)}, A::vxact_ENDSITE,
       "Site A refused the page: HTTP 403 Forbidden", 1},
      // A site that dropped the connection: squid's own 502; the retry
      // fetches the page.
      {"a dropped connection, then the page", "http://127.0.0.1:12/a", "http://127.0.0.1:12/a",
       {SquidsOwnPage(502, "ERR_ZERO_SIZE_OBJECT 0", port), page}, A::vxact_GOON, "", 2},
      {"a dropped connection at every try", "http://127.0.0.1:13/a", "http://127.0.0.1:13/a",
       {SquidsOwnPage(502, "ERR_ZERO_SIZE_OBJECT 0", port)}, A::vxact_ENDSITE, unreachable + "502 Bad Gateway", 5},
      // A page slower than squid's read time-out, and a CONNECT it could
      // not open once: asked again within the round.
      {"a read time-out, then the page", "http://127.0.0.1:14/a", "http://127.0.0.1:14/a",
       {SquidsOwnPage(504, "ERR_READ_TIMEOUT 0", port), SquidsOwnPage(504, "ERR_READ_TIMEOUT 0", port), page},
       A::vxact_GOON, "", 3},
      {"a read time-out at every try", "http://127.0.0.1:15/a", "http://127.0.0.1:15/a",
       {SquidsOwnPage(504, "ERR_READ_TIMEOUT 0", port)}, A::vxact_ENDSITE, unreachable + "504 Gateway Timeout", 5},
      // The page of a site's own squid, passed on by the proxy's squid:
      // two in its Via, the site's answer.
      {"a site's own squid page passed on", "http://127.0.0.1:16/a", "http://127.0.0.1:16/a",
       {SquidPassedOn(SquidsOwnPage(502, "ERR_ZERO_SIZE_OBJECT 0", 8080), port)}, A::vxact_FAILITEM,
       "Site A could not serve the page: HTTP 502 Bad Gateway", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (size_t i = 0; i + 1 < c.answers.size(); ++i) proxy.Queue(c.target, c.answers[i]);
    proxy.Script(c.target, c.answers.back());
    proxy.Script("http://127.0.0.1:9/b", SquidPassedOn(LoopbackResponse::Page("<html><body>Site B</body></html>"), port));
    proxy.ClearRequests();
    const std::unique_ptr<Fetcher> fetcher = NewRun();
    const vxtest::ProxyEnvironment https("https_proxy", "http://" + name, "", &params);
    const vxtest::ProxyEnvironment http("http_proxy", "http://" + name, "", &params);
    params.sitename = "Site A";
    EXPECT_EQ(fetcher->GetUrl(wxString::FromUTF8(c.url)), c.cause.empty());
    EXPECT_EQ(fetcher->NextAction(), c.next);
    const vxDown::FetchTrouble& met = fetcher->Trouble();
    EXPECT_EQ(met.cause.Text(), wxString(c.cause));
    const bool proxys = c.cause.rfind("The proxy", 0) == 0;
    EXPECT_EQ(met.proxy, proxys ? wxString(name) : wxString());
    if (!c.cause.empty()) {
      EXPECT_EQ(met.tries, c.tries);
      EXPECT_EQ(vxNotAskedReason(met).Text().StartsWith("Not asked because t" + c.cause.substr(1)), proxys);
    }
    EXPECT_EQ(proxy.RequestCount(c.target), static_cast<size_t>(c.tries));
    // The next site behind the same proxy is asked, and its page comes.
    params.sitename = "Site B";
    EXPECT_TRUE(fetcher->GetUrl("http://127.0.0.1:9/b"));
    EXPECT_EQ(fetcher->NextAction(), A::vxact_GOON);
    EXPECT_EQ(proxy.RequestCount("http://127.0.0.1:9/b"), 1u);
  }
  EXPECT_EQ(server.Requests().size(), 0u);
}

// A proxy setting libcurl cannot use refuses the run: the site is asked
// once, named by the setting as set (never its password), and every other
// site behind the same setting is asked nothing more; a site no_proxy
// leaves out is fetched. The password shows in no text, whatever its
// letters and the locale: the setting is read as bytes, never blamed on the
// site because the locale cannot read it.
TEST_F(HeldSite, AProxySettingThatCannotBeUsedRefusesTheRun) {
  struct Case {
    const char* variable;
    const char* value;
    const char* scheme;  // of the sites behind it
    std::string reason;
  };
  const std::string unread = "cannot be used: it does not read as a proxy's address";
  const std::string unknown = "cannot be used: its scheme is none of http, https, socks4 and socks5";
  const std::vector<Case> cases = {
      {"http_proxy", "http://[::1", "http", "The proxy setting 'http://[::1' (http_proxy) " + unread},
      {"https_proxy", "htp://127.0.0.1:3128", "https",
       "The proxy setting 'htp://127.0.0.1:3128' (https_proxy) " + unknown},
      {"http_proxy", "127.0.0.1:notaport", "http", "The proxy setting '127.0.0.1:notaport' (http_proxy) " + unread},
      {"http_proxy", "http://127.0.0.1:0", "http", "The proxy setting 'http://127.0.0.1:0' (http_proxy) " + unread},
      {"https_proxy", "http://127.0.0.1:70000", "https",
       "The proxy setting 'http://127.0.0.1:70000' (https_proxy) " + unread},
      {"http_proxy", "http://us er:pw@127.0.0.1:3128", "http",
       "The proxy setting 'http://127.0.0.1:3128' (http_proxy) cannot be used: its login must be percent-encoded (an "
       "'@' as %40, a '/' as %2F, a '#' as %23, a blank as %20)"},
      {"all_proxy", "ftp://host", "http", "The proxy setting 'ftp://host' (all_proxy) " + unknown},
      {"https_proxy", "http://me:secret@[::1", "https", "The proxy setting 'http://[::1' (https_proxy) " + unread},
      {"https_proxy", "htp://user:p\xC3\xA4ssword@gate:3128", "https",
       "The proxy setting 'htp://gate:3128' (https_proxy) " + unknown},
      {"http_proxy", "http://user:p\xC3\xA4ssword@[::1", "http", "The proxy setting 'http://[::1' (http_proxy) " + unread},
      {"http_proxy", "htp://user:p\xE4ssword@gate:3128", "http",  // Latin-1 bytes
       "The proxy setting 'htp://gate:3128' (http_proxy) " + unknown},
  };
  const StepLogOn steplog;
  for (const char* shown : {"C.UTF-8", "C"}) {
    const vxtest::ScopedLocale locale(shown);
    ASSERT_TRUE(locale.Ok());
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(shown) + ": " + c.variable + "=" + c.value);
      server.ClearRequests();
      const std::unique_ptr<Fetcher> fetcher = NewRun();
      const vxtest::ProxyEnvironment environment(c.variable, c.value, "127.0.0.1", &params);
      params.sitename = "Site A";
      EXPECT_FALSE(fetcher->GetUrl(std::string(c.scheme) + "://site-a.invalid/a"));
      EXPECT_EQ(fetcher->NextAction(), A::vxact_ENDSITE);
      EXPECT_EQ(fetcher->Trouble().Reason(), c.reason);
      EXPECT_EQ(fetcher->Trouble().tries, 1);
      EXPECT_FALSE(fetcher->Trouble().proxy.empty());
      EXPECT_TRUE(vxtest::LogContains(c.reason)) << "the step log has the reason";
      std::vector<wxString> texts = {fetcher->Trouble().Describe(), fetcher->Trouble().detail,
                                     fetcher->Trouble().proxy, vxNotAskedReason(fetcher->Trouble()).Text(),
                                     vxSiteGone(fetcher->Trouble())};
      const std::string notAsked = "Not asked because t" + c.reason.substr(1);
      EXPECT_EQ(vxNotAskedReason(fetcher->Trouble()).Text(), notAsked);
      params.sitename = "Site B";
      EXPECT_FALSE(fetcher->CheckHeader(std::string(c.scheme) + "://site-b.invalid/b"));
      EXPECT_FALSE(fetcher->GetUrl(std::string(c.scheme) + "://site-b.invalid/b"));
      EXPECT_EQ(fetcher->NextAction(), A::vxact_ENDSITE);
      EXPECT_EQ(fetcher->Trouble().Reason(), notAsked);
      EXPECT_EQ(vxNotAskedReason(fetcher->Trouble()).Text(), notAsked);
      EXPECT_EQ(fetcher->Trouble().tries, 0);
      texts.push_back(fetcher->Trouble().Describe());
      texts.push_back(fetcher->Trouble().detail);
      EXPECT_EQ(Fetch(*fetcher, "Site C", "/page"), A::vxact_GOON);
      EXPECT_EQ(server.Requests().size(), 1u);
      for (const vxtest::LoggedLine& line : vxtest::LoggedLines()) texts.push_back(wxString::FromUTF8(line.text));
      for (const wxString& text : texts) {
        EXPECT_EQ(text.Find("secret"), wxNOT_FOUND) << text;
        EXPECT_EQ(text.Find("ssword"), wxNOT_FOUND) << text;
      }
    }
  }
}

// A site no_proxy sends past the proxy is judged as direct: its refused
// connection names the site, and the proxy is asked nothing.
TEST_F(HeldSite, ASiteNoProxySendsDirectIsJudgedAsDirect) {
  vxtest::LoopbackServer proxy;
  const std::string name = "127.0.0.1:" + std::to_string(proxy.Port());
  const std::unique_ptr<Fetcher> fetcher = NewRun();
  const vxtest::ProxyEnvironment environment("http_proxy", "http://" + name, "localhost, 127.0.0.1", &params);
  params.sitename = "Site A";
  // Port 1 on the loopback takes no connection.
  EXPECT_FALSE(fetcher->GetUrl("http://127.0.0.1:1/a"));
  EXPECT_EQ(fetcher->NextAction(), A::vxact_ENDSITE);
  EXPECT_EQ(fetcher->Trouble().Reason(), "Site A refused the connection after 5 tries");
  EXPECT_TRUE(fetcher->Trouble().proxy.empty());
  EXPECT_EQ(vxNotAskedReason(fetcher->Trouble()).Text(),
            "Not asked because the site gave no answer: Site A refused the connection");
  EXPECT_EQ(proxy.Requests().size(), 0u);
}

// A proxy that refuses the login refuses the run: it is asked once, and
// every site behind it is asked nothing more, for the proxy's reason.
TEST_F(HeldSite, AProxyThatRefusesTheLoginEndsEverySiteBehindIt) {
  vxtest::LoopbackServer proxy;
  const std::string name = "127.0.0.1:" + std::to_string(proxy.Port());
  proxy.Script("127.0.0.1:1", LoopbackResponse::Status(407, "<html>Who are you?</html>"));
  const std::unique_ptr<Fetcher> fetcher = NewRun();
  const std::string refused = "The proxy " + name + " did not take the login: 407 Proxy Authentication Required";
  {
    const vxtest::ProxyEnvironment environment("https_proxy", "http://" + name, "", &params);
    params.sitename = "Site A";
    fetcher->GetUrl("https://127.0.0.1:1/a");
    EXPECT_EQ(fetcher->NextAction(), A::vxact_ENDSITE);
    EXPECT_EQ(fetcher->Trouble().Reason(), refused);
    params.sitename = "Site B";
    fetcher->GetUrl("https://127.0.0.1:2/b");
    EXPECT_EQ(fetcher->NextAction(), A::vxact_ENDSITE);
    EXPECT_EQ(fetcher->Trouble().Reason(), "Not asked because t" + refused.substr(1));
    EXPECT_EQ(vxNotAskedReason(fetcher->Trouble()).Text(), "Not asked because t" + refused.substr(1));
  }
  EXPECT_EQ(proxy.RequestLines(), std::vector<std::string>{"CONNECT 127.0.0.1:1 HTTP/1.1"});
  // A site the proxy does not stand before is asked as ever.
  EXPECT_EQ(Fetch(*fetcher, "Site C", "/page"), A::vxact_GOON);
}

// The run's record of a proxy that wants a login holds while no_proxy is
// set, for the sites it does not leave out, and a 407 met by the header
// check before a page is the run's record as one met by a page is.
TEST_F(HeldSite, AProxysLoginIsAskedOnceOnAHeaderCheckAndWithNoProxySet) {
  vxtest::LoopbackServer proxy;
  const std::string name = "127.0.0.1:" + std::to_string(proxy.Port());
  LoopbackResponse login = LoopbackResponse::Status(407);
  login.headers.push_back({"Proxy-Authenticate", "Basic realm=\"proxy\""});
  proxy.Script("http://127.0.0.1:1/a", login);
  const std::string refused = "The proxy " + name + " did not take the login: 407 Proxy Authentication Required";
  const std::string notAsked = "Not asked because t" + refused.substr(1);
  const std::unique_ptr<Fetcher> fetcher = NewRun();
  {
    const vxtest::ProxyEnvironment environment("http_proxy", "http://" + name, "localhost,.example.org", &params);
    params.sitename = "Site A";
    EXPECT_FALSE(fetcher->CheckHeader("http://127.0.0.1:1/a"));
    EXPECT_EQ(fetcher->NextAction(), A::vxact_ENDSITE);
    EXPECT_EQ(fetcher->Trouble().Reason(), refused);
    for (const char* url : {"http://127.0.0.1:2/b", "http://127.0.0.1:3/c"}) {
      params.sitename = "Site B";
      EXPECT_FALSE(fetcher->CheckHeader(url));
      EXPECT_EQ(fetcher->Trouble().Reason(), notAsked);
      EXPECT_FALSE(fetcher->GetUrl(url));
      EXPECT_EQ(fetcher->NextAction(), A::vxact_ENDSITE);
      EXPECT_EQ(fetcher->Trouble().Reason(), notAsked);
      EXPECT_EQ(fetcher->Trouble().tries, 0);
    }
  }
  EXPECT_EQ(proxy.RequestLines(), std::vector<std::string>{"HEAD http://127.0.0.1:1/a HTTP/1.1"});
}

// A proxy that cannot be reached is one fault for every site behind it:
// the first site is asked its round, the proxy named, and after it every
// site behind the proxy, its header checks too, is not asked, in every
// thread of the run; a site no_proxy leaves out is fetched, and another
// run asks the proxy again.
TEST_F(HeldSite, AProxyThatCannotBeReachedEndsEverySiteBehindItAfterItsRound) {
  int closed = 0;
  {
    const vxtest::LoopbackServer gone;
    closed = gone.Port();
  }
  const std::string name = "127.0.0.1:" + std::to_string(closed);
  const std::string refused = "The proxy " + name + " refused the connection";
  const vxtest::ProxyEnvironment http("http_proxy", "http://" + name, "127.0.0.1", &params);
  const vxtest::ProxyEnvironment https("https_proxy", "http://" + name, "127.0.0.1", &params);
  const std::unique_ptr<Fetcher> fetcher = NewRun();
  // The saved-results update's second thread: its own parameters, the
  // same run.
  vxDownloadParams other;
  other.noautopause = true;
  other.sites = params.sites;
  const std::unique_ptr<Fetcher> second = std::make_unique<Fetcher>();
  ASSERT_TRUE(second->SetParams(&other));
  params.sitename = "Site A";
  EXPECT_FALSE(fetcher->GetUrl("http://site-a.invalid/a"));
  EXPECT_EQ(fetcher->NextAction(), A::vxact_ENDSITE);
  EXPECT_EQ(fetcher->Trouble().Reason(), refused + " after 5 tries");
  EXPECT_EQ(fetcher->Trouble().proxy, wxString(name));
  EXPECT_TRUE(fetcher->Trouble().detail.StartsWith("Failed to connect to 127.0.0.1 port ")) << fetcher->Trouble().detail;
  const std::string notAsked = "Not asked because t" + refused.substr(1);
  EXPECT_EQ(vxNotAskedReason(fetcher->Trouble()).Text(), notAsked);
  struct Next {
    Fetcher* fetcher;
    const char* url;
    bool header;
  };
  for (const Next& next : {Next{fetcher.get(), "https://site-b.invalid/b", false},
                           Next{fetcher.get(), "http://site-c.invalid/c", true},
                           Next{second.get(), "http://site-a.invalid/d", false},
                           Next{second.get(), "https://site-b.invalid/e", true}}) {
    SCOPED_TRACE(next.url);
    EXPECT_FALSE(next.header ? next.fetcher->CheckHeader(next.url) : next.fetcher->GetUrl(next.url));
    EXPECT_EQ(next.fetcher->Trouble().Reason(), notAsked);
    EXPECT_EQ(next.fetcher->Trouble().tries, 0);
    EXPECT_EQ(next.fetcher->NextAction(), A::vxact_ENDSITE);
  }
  EXPECT_EQ(Fetch(*fetcher, "Site C", "/page"), A::vxact_GOON);
  // Another run asks the proxy again: its own round.
  const std::unique_ptr<Fetcher> again = NewRun();
  EXPECT_FALSE(again->GetUrl("http://site-b.invalid/b"));
  EXPECT_EQ(again->Trouble().tries, 5);
}

// The proxy's refusal of the login is the run's, in every thread of it:
// the saved-results update's two threads ask it once between them; a
// run of its own asks it once more.
TEST_F(HeldSite, AProxysRefusalIsAskedOncePerRunWhateverThreadMeetsItFirst) {
  vxtest::LoopbackServer proxy;
  const std::string name = "127.0.0.1:" + std::to_string(proxy.Port());
  LoopbackResponse login = LoopbackResponse::Status(407);
  login.headers.push_back({"Proxy-Authenticate", "Basic realm=\"proxy\""});
  for (const char* url : {"http://127.0.0.1:1/a", "http://127.0.0.1:2/b"}) proxy.Script(url, login);
  const vxtest::ProxyEnvironment http("http_proxy", "http://" + name, "", &params);
  vxDownloadParams other;
  other.noautopause = true;
  for (bool secondFirst : {false, true}) {
    SCOPED_TRACE(secondFirst ? "the second thread first" : "the first thread first");
    proxy.ClearRequests();
    const std::unique_ptr<Fetcher> first = NewRun();
    other.sites = params.sites;
    const std::unique_ptr<Fetcher> second = std::make_unique<Fetcher>();
    ASSERT_TRUE(second->SetParams(&other));
    Fetcher& asks = secondFirst ? *second : *first;
    Fetcher& follows = secondFirst ? *first : *second;
    EXPECT_FALSE(asks.GetUrl("http://127.0.0.1:1/a"));
    EXPECT_EQ(asks.Trouble().tries, 1);
    EXPECT_FALSE(follows.GetUrl("http://127.0.0.1:2/b"));
    EXPECT_EQ(follows.Trouble().tries, 0);
    EXPECT_EQ(follows.NextAction(), A::vxact_ENDSITE);
    EXPECT_EQ(proxy.Requests().size(), 1u);
  }
}

// A proxy the run has not heard answer yet is asked by one fetch at a
// time: while the first request through it is on its way, another
// thread's fetch waits, asking nothing (its stop ends the wait), and once
// the proxy refused the login that fetch is not asked.
TEST_F(HeldSite, AProxyTheRunHasNotHeardIsAskedByOneFetchAtATime) {
  vxtest::LoopbackServer proxy;
  const std::string name = "127.0.0.1:" + std::to_string(proxy.Port());
  LoopbackResponse login = LoopbackResponse::Status(407);
  login.headers.push_back({"Proxy-Authenticate", "Basic realm=\"proxy\""});
  login.held = true;
  for (const char* url : {"http://127.0.0.1:1/a", "http://127.0.0.1:2/b"}) proxy.Script(url, login);
  const vxtest::ProxyEnvironment http("http_proxy", "http://" + name, "", &params);
  const std::unique_ptr<Fetcher> first = NewRun();
  std::thread asking([&first] { first->GetUrl("http://127.0.0.1:1/a"); });
  ASSERT_TRUE(proxy.WaitForRequests(1));
  // The saved-results update's second thread, with its own gate.
  vxNewPauser gate(&panel);
  vxDownloadParams other;
  other.noautopause = true;
  other.pauser = &gate;
  other.sites = params.sites;
  const std::unique_ptr<Fetcher> second = std::make_unique<Fetcher>();
  ASSERT_TRUE(second->SetParams(&other));
  std::thread stopped([&second] { second->GetUrl("http://127.0.0.1:2/b"); });
  ASSERT_TRUE(gate.Stop());
  stopped.join();
  EXPECT_EQ(second->LastResult(), vxDown::vxfr_USERSTOP);
  EXPECT_FALSE(second->Trouble().Known());
  std::thread waiting([&second] { second->GetUrl("http://127.0.0.1:2/b"); });
  proxy.Release();
  asking.join();
  waiting.join();
  EXPECT_EQ(first->Trouble().tries, 1);
  EXPECT_EQ(second->Trouble().Reason(),
            "Not asked because the proxy " + name + " did not take the login: 407 Proxy Authentication Required");
  EXPECT_EQ(proxy.RequestLines(), std::vector<std::string>{"GET http://127.0.0.1:1/a HTTP/1.1"});
}

// Behind a real proxy (Debian's tinyproxy, started here with its own
// rules): its refusal of a CONNECT ends that site with the proxy named,
// asked once; a site it cannot reach (a closed port) is asked for its
// round, then ends with the proxy named; and between them the site it
// lets through is asked and fetched, its page forwarded.
TEST_F(HeldSite, ARealProxyIsJudgedByWhatItSaid) {
  if (vxtest::TinyProxy::Program().empty()) GTEST_SKIP() << "tinyproxy is not installed (Debian's tinyproxy-bin)";
  const vxtest::ScopedTempDir dir;
  vxtest::LoopbackServer refusedSite;
  const std::string refusedPort = std::to_string(refusedSite.Port());
  // Port 1 takes no connection on the loopback: the proxy cannot reach it.
  const vxtest::TinyProxy proxy(dir.Path(), {}, {server.Port(), 1});
  ASSERT_TRUE(proxy.Running()) << proxy.Error();
  const std::string name = proxy.Name();
  struct Case {
    const char* name;
    std::string url;
    std::string cause;
    int tries;
  };
  const std::vector<Case> cases = {
      {"a CONNECT to a port it refuses", "https://127.0.0.1:" + refusedPort + "/a",
       "The proxy " + name + " refused to connect to Site A: 403 Forbidden", 1},
      {"unreachable over http", "http://127.0.0.1:1/a",
       "The proxy " + name + " could not reach Site A: 500 Internal Server Error", 5},
      {"unreachable over https", "https://127.0.0.1:1/a",
       "The proxy " + name + " could not reach Site A: 500 Internal Server Error", 5},
  };
  const vxtest::ProxyEnvironment https("https_proxy", "http://" + name, "", &params);
  const vxtest::ProxyEnvironment http("http_proxy", "http://" + name, "", &params);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.ClearRequests();
    const std::unique_ptr<Fetcher> fetcher = NewRun();
    const size_t before = proxy.Connections();
    params.sitename = "Site A";
    EXPECT_FALSE(fetcher->GetUrl(wxString::FromUTF8(c.url)));
    EXPECT_EQ(fetcher->NextAction(), A::vxact_ENDSITE);
    EXPECT_EQ(fetcher->Trouble().cause.Text(), wxString(c.cause));
    EXPECT_EQ(fetcher->Trouble().proxy, wxString(name));
    EXPECT_EQ(fetcher->Trouble().tries, c.tries);
    EXPECT_EQ(proxy.Connections() - before, static_cast<size_t>(c.tries));
    params.sitename = "Site B";
    EXPECT_TRUE(fetcher->GetUrl(wxString::FromUTF8(server.Url("/page"))));
    EXPECT_EQ(fetcher->NextAction(), A::vxact_GOON);
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_NE(server.Requests()[0].Header("Via").find("tinyproxy"), std::string::npos);
  }
  EXPECT_EQ(refusedSite.Requests().size(), 0u);
}

// tinyproxy answers a wrong password with its own 401 and no password with
// its 407: the proxy did not take the login, and every site behind it,
// over http and https, page and header check alike, is ended after that
// one request, the password shown nowhere. With the right login the page
// comes through it.
TEST_F(HeldSite, ARealProxyThatRefusesTheLoginEndsEverySiteAfterOneRequest) {
  if (vxtest::TinyProxy::Program().empty()) GTEST_SKIP() << "tinyproxy is not installed (Debian's tinyproxy-bin)";
  const vxtest::ScopedTempDir dir;
  const vxtest::TinyProxy proxy(dir.Path(), {}, {}, "vorlix s3cret-pw");
  ASSERT_TRUE(proxy.Running()) << proxy.Error();
  const std::string name = proxy.Name();
  struct Case {
    const char* name;
    std::string login;  // before the proxy's address in the setting
    std::string said;
  };
  const std::vector<Case> cases = {
      {"a wrong password", "vorlix:wr0ng-pw@", "401 Unauthorized"},
      {"no login", "", "407 Proxy Authentication Required"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const vxtest::ProxyEnvironment http("http_proxy", "http://" + c.login + name, "", &params);
    const vxtest::ProxyEnvironment https("https_proxy", "http://" + c.login + name, "", &params);
    const std::unique_ptr<Fetcher> fetcher = NewRun();
    const size_t before = proxy.Connections();
    params.sitename = "Site A";
    EXPECT_FALSE(fetcher->GetUrl(wxString::FromUTF8(server.Url("/page"))));
    const std::string refused = "The proxy " + name + " did not take the login: " + c.said;
    EXPECT_EQ(fetcher->Trouble().Reason(), refused);
    EXPECT_EQ(fetcher->Trouble().proxy, wxString(name));
    EXPECT_EQ(fetcher->NextAction(), A::vxact_ENDSITE);
    std::string shown = Texts(fetcher->Trouble());
    params.sitename = "Site B";
    for (const char* url : {"https://127.0.0.1:1/b", "http://127.0.0.1:2/b"}) {
      EXPECT_FALSE(fetcher->GetUrl(wxString::FromUTF8(url)));
      EXPECT_EQ(fetcher->Trouble().Reason(), "Not asked because t" + refused.substr(1));
      EXPECT_EQ(fetcher->NextAction(), A::vxact_ENDSITE);
      EXPECT_FALSE(fetcher->CheckHeader(wxString::FromUTF8(url)));
      shown += Texts(fetcher->Trouble());
    }
    EXPECT_EQ(proxy.Connections() - before, 1u);
    EXPECT_EQ(shown.find("pw"), std::string::npos) << shown;
  }
  EXPECT_TRUE(server.Requests().empty());
  const vxtest::ProxyEnvironment http("http_proxy", "http://vorlix:s3cret-pw@" + name, "", &params);
  const std::unique_ptr<Fetcher> fetcher = NewRun();
  EXPECT_TRUE(fetcher->GetUrl(wxString::FromUTF8(server.Url("/page"))));
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_NE(server.Requests()[0].Header("Via").find("tinyproxy"), std::string::npos);
}

// An https:// setting that names a proxy speaking plain HTTP (tinyproxy):
// the TLS it waits for never comes. The proxy is named, with where its
// setting is likely wrong, after its round; a second site behind it is
// not asked.
TEST_F(HeldSite, AnHttpsSettingNamingAPlainProxyNamesTheProxy) {
  if (vxtest::TinyProxy::Program().empty()) GTEST_SKIP() << "tinyproxy is not installed (Debian's tinyproxy-bin)";
  const vxtest::ScopedTempDir dir;
  vxtest::TinyProxy proxy(dir.Path(), {}, {});
  ASSERT_TRUE(proxy.Running()) << proxy.Error();
  const std::string name = proxy.Name();
  // tinyproxy waits for a request line TLS never sends: only the limit
  // ends a try that no answer ends first.
  vxDown::timings.transfer_ms = 300;
  const vxtest::ProxyEnvironment https("https_proxy", "https://" + name, "", &params);
  const vxtest::ProxyEnvironment http("http_proxy", "https://" + name, "", &params);
  const std::unique_ptr<Fetcher> fetcher = NewRun();
  params.sitename = "Site A";
  EXPECT_FALSE(fetcher->GetUrl(wxString::FromUTF8("https://127.0.0.1:" + std::to_string(server.Port()) + "/a")));
  EXPECT_EQ(fetcher->NextAction(), A::vxact_ENDSITE);
  const vxDown::FetchTrouble met = fetcher->Trouble();
  EXPECT_EQ(met.proxy, wxString(name));
  EXPECT_EQ(met.tries, 5);
  // No TLS came back: the time limit on the connection the proxy took, or
  // a plain answer TLS cannot read.
  const wxString unanswered =
      "The proxy " + name + " took the connection but did not answer the TLS handshake within 300 ms";
  const wxString noTls = "No secure connection could be made with the proxy " + name;
  EXPECT_TRUE(met.cause.Text() == unanswered || met.cause.Text() == noTls) << met.cause.Text();
  EXPECT_EQ(met.Reason(), met.cause.Text() + " after 5 tries (" + vxDown::ProxyTlsHint() + ")");
  EXPECT_TRUE(proxy.WaitForConnections(5));
  EXPECT_EQ(proxy.Connections(), 5u);
  params.sitename = "Site B";
  EXPECT_FALSE(fetcher->GetUrl(wxString::FromUTF8(server.Url("/b"))));
  EXPECT_EQ(fetcher->Trouble().Reason(), "Not asked because " + met.cause.Text(vxDown::Place::vxpl_INSIDE));
  EXPECT_EQ(fetcher->Trouble().tries, 0);
  EXPECT_EQ(proxy.Connections(), 5u);
  EXPECT_TRUE(server.Requests().empty());
}

}  // namespace

namespace {

// Two threads of one run, as the saved-results update has: each with its
// own params and gate, one memory of sites and proxies.
struct TwoThreads {
  explicit TwoThreads(vxDownloadParams& run, vxtest::EventRecorder& panel) : gate(&panel) {
    other.noautopause = true;
    other.pauser = &gate;
    other.sitename = run.sitename;
    other.JoinRun(run);
    EXPECT_TRUE(second.SetParams(&other));
  }
  vxNewPauser gate;
  vxDownloadParams other;
  Fetcher second;
};

}  // namespace

// Each proxy setting is a proxy of its own to the run, though texts name
// host and port alone: an https:// setting that fails its round and a
// refused login of one setting leave the sites of another setting on the
// same host and port fetched, while the failed setting's next site is not
// asked.
TEST_F(HeldSite, EachProxySettingIsJudgedOnItsOwn) {
  if (vxtest::TinyProxy::Program().empty()) GTEST_SKIP() << "tinyproxy is not installed (Debian's tinyproxy-bin)";
  const vxtest::ScopedTempDir dir;
  const vxtest::TinyProxy proxy(dir.Path(), {}, {}, "vorlix s3cret-pw");
  ASSERT_TRUE(proxy.Running()) << proxy.Error();
  const std::string name = proxy.Name();
  const std::string login = "vorlix:s3cret-pw@";
  // tinyproxy waits for a request line TLS never sends: only the limit
  // ends those tries.
  vxDown::timings.transfer_ms = 500;
  struct Case {
    const char* name;
    std::string https;  // https_proxy: the setting that fails
    std::string http;   // http_proxy: the one that serves
    int tries;          // of the failed setting's site
  };
  const std::vector<Case> cases = {
      {"TLS spoken to a plain proxy", "https://" + login + name, "http://" + login + name, 5},
      {"no login beside the right one", "http://" + name, "http://" + login + name, 1},
      {"a wrong login beside the right one", "http://vorlix:wr0ng@" + name, "http://" + login + name, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.ClearRequests();
    const vxtest::ProxyEnvironment https("https_proxy", c.https, "", &params);
    const vxtest::ProxyEnvironment http("http_proxy", c.http, "", &params);
    const std::unique_ptr<Fetcher> fetcher = NewRun();
    params.sitename = "Site A";
    EXPECT_FALSE(fetcher->GetUrl("https://127.0.0.1:1/a"));
    EXPECT_EQ(fetcher->NextAction(), A::vxact_ENDSITE);
    EXPECT_EQ(fetcher->Trouble().proxy, wxString(name));
    EXPECT_EQ(fetcher->Trouble().tries, c.tries);
    const wxString notAsked = vxNotAskedReason(fetcher->Trouble()).Text();
    params.sitename = "Site B";
    EXPECT_TRUE(fetcher->GetUrl(wxString::FromUTF8(server.Url("/page"))));
    EXPECT_EQ(fetcher->NextAction(), A::vxact_GOON);
    EXPECT_EQ(server.Requests().size(), 1u);
    // The failed setting's next site is not asked.
    EXPECT_FALSE(fetcher->GetUrl("https://127.0.0.1:2/b"));
    EXPECT_EQ(fetcher->Trouble().tries, 0);
    EXPECT_EQ(fetcher->Trouble().Reason(), notAsked);
  }
}

// A proxy port that answers what is no HTTP (a mistyped port meeting an
// SSH server) is the setting's fault, named as the proxy's with the hint
// that port or scheme may be wrong, to a plain request and to a CONNECT:
// after its round no site behind it is asked.
TEST_F(HeldSite, APortThatAnswersNoHttpIsNamedAsTheProxy) {
  vxtest::LoopbackServer banner;
  const std::string name = "127.0.0.1:" + std::to_string(banner.Port());
  for (const char* target : {"http://127.0.0.1:1/a", "127.0.0.1:2", "http://127.0.0.1:3/c", "127.0.0.1:4"})
    banner.Script(target, LoopbackResponse::Banner());
  const vxtest::ProxyEnvironment http("http_proxy", "http://" + name, "", &params);
  const vxtest::ProxyEnvironment https("https_proxy", "http://" + name, "", &params);
  for (const char* first : {"http://127.0.0.1:1/a", "https://127.0.0.1:2/b"}) {
    SCOPED_TRACE(first);
    banner.ClearRequests();
    const std::unique_ptr<Fetcher> fetcher = NewRun();
    params.sitename = "Site A";
    EXPECT_FALSE(fetcher->GetUrl(first));
    EXPECT_EQ(fetcher->NextAction(), A::vxact_ENDSITE);
    const std::string cause = "The proxy " + name + " answered with something that is not HTTP";
    EXPECT_EQ(fetcher->Trouble().Reason(),
              cause + " after 5 tries (" + vxDown::ProxyPortHint().utf8_string() + ")");
    EXPECT_EQ(fetcher->Trouble().proxy, wxString(name));
    params.sitename = "Site B";
    for (const char* next : {"http://127.0.0.1:3/c", "https://127.0.0.1:4/d"}) {
      EXPECT_FALSE(fetcher->GetUrl(next));
      EXPECT_EQ(fetcher->Trouble().Reason(), "Not asked because t" + cause.substr(1));
      EXPECT_EQ(fetcher->Trouble().tries, 0);
    }
    EXPECT_EQ(banner.Requests().size(), 5u);
  }
}

// A proxy host libcurl cannot take (a non-ASCII name under LC_ALL=C) is
// refused once by name: its setting named as set, no site asked, and the
// next site not tried.
TEST_F(HeldSite, AProxyHostLibcurlCannotTakeIsRefusedOnceByName) {
  const vxtest::ScopedLocale plain("C");
  ASSERT_TRUE(plain.Ok());
  const vxtest::ProxyEnvironment http("http_proxy", "http://g\xC3\xA4te.invalid:3128", "", &params);
  const std::unique_ptr<Fetcher> fetcher = NewRun();
  params.sitename = "Site A";
  EXPECT_FALSE(fetcher->GetUrl(wxString::FromUTF8(server.Url("/page"))));
  EXPECT_EQ(fetcher->NextAction(), A::vxact_ENDSITE);
  const std::string refused = "The proxy setting 'http://g\xC3\xA4te.invalid:3128' (http_proxy) cannot be used: its "
                              "host name cannot be read as a network name here";
  EXPECT_EQ(fetcher->Trouble().Reason().utf8_string(), refused);
  params.sitename = "Site B";
  EXPECT_FALSE(fetcher->GetUrl(wxString::FromUTF8(server.Url("/b"))));
  EXPECT_EQ(fetcher->Trouble().Reason().utf8_string(), "Not asked because the p" + refused.substr(5));
  EXPECT_EQ(fetcher->Trouble().tries, 0);
  EXPECT_TRUE(server.Requests().empty());
}

// The run's other fetches through a proxy it has not heard yet wait for
// its first word, not for the first page: behind tinyproxy, while the
// first page's body is held back, the other thread's page comes.
TEST_F(HeldSite, TheOtherThreadsWaitForTheProxysFirstWordNotTheFirstPage) {
  if (vxtest::TinyProxy::Program().empty()) GTEST_SKIP() << "tinyproxy is not installed (Debian's tinyproxy-bin)";
  const vxtest::ScopedTempDir dir;
  const vxtest::TinyProxy proxy(dir.Path(), {}, {});
  ASSERT_TRUE(proxy.Running()) << proxy.Error();
  server.Script("/slow", LoopbackResponse::SlowBody("<html><body>A slow page</body></html>"));
  const vxtest::ProxyEnvironment http("http_proxy", "http://" + proxy.Name(), "", &params);
  // The first fetch's try ending (tinyproxy's own time-out) would let the
  // others go too: it tells of it before its next try.
  std::atomic<bool> firstRetried{false};
  params.target = &panel;
  panel.SetPostHook([&firstRetried](const wxEvent& event) {
    if (event.GetEventType() == vx_DOWNL_RETRY_EVENT) firstRetried = true;
  });
  const std::unique_ptr<Fetcher> first = NewRun();
  TwoThreads run(params, panel);
  bool slowCame = false;
  std::thread asking([&] { slowCame = first->GetUrl(wxString::FromUTF8(server.Url("/slow"))); });
  ASSERT_TRUE(server.WaitForRequests(1));
  std::atomic<bool> secondDone{false};
  bool secondCame = false;
  bool duringTheFirstTry = false;
  std::thread waiting([&] {
    secondCame = run.second.GetUrl(wxString::FromUTF8(server.Url("/page")));
    duringTheFirstTry = !firstRetried;
    secondDone = true;
  });
  // The second page comes while the first page's body is still held.
  const bool beforeTheBody = vxtest::WaitFor([&] { return secondDone.load(); });
  server.Release();
  asking.join();
  waiting.join();
  panel.SetPostHook(nullptr);
  EXPECT_TRUE(beforeTheBody);
  EXPECT_TRUE(duringTheFirstTry);
  EXPECT_TRUE(secondCame);
  EXPECT_TRUE(slowCame);
}

// A site the proxy refuses is the run's: two threads asking it at once
// through tinyproxy, which takes no CONNECT to its port, cost one request
// between them; the other reads that it was not asked.
TEST_F(HeldSite, ASiteTheProxyRefusesIsAskedOnceAcrossTheRunsThreads) {
  if (vxtest::TinyProxy::Program().empty()) GTEST_SKIP() << "tinyproxy is not installed (Debian's tinyproxy-bin)";
  const vxtest::ScopedTempDir dir;
  vxtest::LoopbackServer refusedSite;
  const std::string port = std::to_string(refusedSite.Port());
  const vxtest::TinyProxy proxy(dir.Path(), {}, {server.Port()});
  ASSERT_TRUE(proxy.Running()) << proxy.Error();
  const vxtest::ProxyEnvironment https("https_proxy", "http://" + proxy.Name(), "", &params);
  params.sitename = "Site A";
  const std::unique_ptr<Fetcher> first = NewRun();
  TwoThreads run(params, panel);
  std::thread one([&] { first->GetUrl(wxString::FromUTF8("https://127.0.0.1:" + port + "/a")); });
  std::thread two([&] { run.second.GetUrl(wxString::FromUTF8("https://127.0.0.1:" + port + "/b")); });
  one.join();
  two.join();
  EXPECT_EQ(first->Trouble().tries + run.second.Trouble().tries, 1);
  EXPECT_EQ(proxy.Connections(), 1u);
  const std::string refused = "he proxy " + proxy.Name() + " refused to connect to Site A: 403 Forbidden";
  for (Fetcher* fetcher : {first.get(), &run.second}) {
    EXPECT_EQ(fetcher->NextAction(), A::vxact_ENDSITE);
    EXPECT_NE(fetcher->Trouble().Reason().utf8_string().find(refused), std::string::npos) << fetcher->Trouble().Reason();
  }
  // A thread's next item of the site is not asked either.
  EXPECT_FALSE(run.second.GetUrl(wxString::FromUTF8("https://127.0.0.1:" + port + "/c")));
  EXPECT_EQ(run.second.Trouble().tries, 0);
  EXPECT_EQ(proxy.Connections(), 1u);
  EXPECT_TRUE(refusedSite.Requests().empty());
}

// Behind a filter that refuses addresses by their path, as school and
// office filters do (tinyproxy's FilterURLs): its "Filtered" page fails
// that page alone, named as the proxy's refusal of the page, and the
// site's next page is fetched; the same page refused again is no second
// page, but another page of the site refused right after ends the site.
TEST_F(HeldSite, AFilteredPageFailsAloneAndTwoInARowEndTheSite) {
  if (vxtest::TinyProxy::Program().empty()) GTEST_SKIP() << "tinyproxy is not installed (Debian's tinyproxy-bin)";
  const vxtest::ScopedTempDir dir;
  const vxtest::TinyProxy proxy(dir.Path(), {"/blocked"}, {});
  ASSERT_TRUE(proxy.Running()) << proxy.Error();
  const std::string name = proxy.Name();
  const vxtest::ProxyEnvironment http("http_proxy", "http://" + name, "", &params);
  const std::unique_ptr<Fetcher> fetcher = NewRun();
  const std::string refused = "The proxy " + name + " refused the page from Site A: 403 Forbidden";
  struct Step {
    const char* path;
    A next;
    std::string reason;  // empty: the page came
  };
  const std::vector<Step> steps = {
      {"/blocked/1", A::vxact_FAILITEM, refused},
      {"/page", A::vxact_GOON, ""},
      {"/blocked/1", A::vxact_FAILITEM, refused},
      {"/blocked/1", A::vxact_FAILITEM, refused},
      {"/blocked/2", A::vxact_ENDSITE, refused},
  };
  params.sitename = "Site A";
  for (const Step& step : steps) {
    SCOPED_TRACE(step.path);
    EXPECT_EQ(fetcher->GetUrl(wxString::FromUTF8(server.Url(step.path))), step.reason.empty());
    EXPECT_EQ(fetcher->NextAction(), step.next);
    EXPECT_EQ(fetcher->Trouble().Reason(), wxString(step.reason));
    EXPECT_EQ(fetcher->Trouble().tries, 1);
  }
  EXPECT_EQ(vxNotAskedReason(fetcher->Trouble()).Text(),
            "Not asked because the proxy " + name + " refused two pages of Site A in a row");
  EXPECT_EQ(proxy.Connections(), steps.size());
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].target, "/page");
}

// A filter that refuses a page by closing or resetting its connection
// (squid's deny_info TCP_RESET, many firewalls), behind a proxy the run
// has heard: that page fails after its round, named with the proxy, and
// the site's next page is fetched; the same page again is no second page,
// but another page of the site so right after ends the site. Before the
// run heard the proxy, the same is the site's silence.
TEST_F(HeldSite, APageTheProxyResetsFailsAloneAndTwoInARowEndTheSite) {
  vxtest::LoopbackServer filter;
  const std::string name = "127.0.0.1:" + std::to_string(filter.Port());
  const vxtest::ProxyEnvironment http("http_proxy", "http://" + name, "", &params);
  const std::string site = "http://127.0.0.1:7";
  filter.Script(site + "/page", LoopbackResponse::Page("<html><body>A page</body></html>"));
  const std::string closed = "The proxy " + name + " closed the connection without an answer from Site A after 5 tries";
  struct Step {
    const char* path;
    A next;
    bool fails;
  };
  const std::vector<Step> steps = {
      {"/page", A::vxact_GOON, false},     {"/turned/1", A::vxact_FAILITEM, true},
      {"/page", A::vxact_GOON, false},     {"/turned/1", A::vxact_FAILITEM, true},
      {"/turned/1", A::vxact_FAILITEM, true}, {"/turned/2", A::vxact_ENDSITE, true},
  };
  for (const auto& how : {std::make_pair("reset", LoopbackResponse::Reset()),
                          std::make_pair("closed", LoopbackResponse::Dropped())}) {
    SCOPED_TRACE(how.first);
    for (const char* path : {"/turned/1", "/turned/2"}) filter.Script(site + path, how.second);
    const std::unique_ptr<Fetcher> fetcher = NewRun();
    params.sitename = "Site A";
    for (const Step& step : steps) {
      SCOPED_TRACE(step.path);
      EXPECT_EQ(fetcher->GetUrl(wxString::FromUTF8(site + step.path)), !step.fails);
      EXPECT_EQ(fetcher->NextAction(), step.next);
      EXPECT_EQ(fetcher->Trouble().Reason(), step.fails ? wxString::FromUTF8(closed) : wxString());
    }
    EXPECT_EQ(vxNotAskedReason(fetcher->Trouble()).Text(),
              "Not asked because the proxy " + name + " closed the connection on two pages of Site A in a row");
    // The run's first page: nothing came through the proxy yet.
    const std::unique_ptr<Fetcher> first = NewRun();
    EXPECT_FALSE(first->GetUrl(wxString::FromUTF8(site + "/turned/1")));
    EXPECT_EQ(first->NextAction(), A::vxact_ENDSITE);
    EXPECT_EQ(first->Trouble().Reason(), wxString::FromUTF8(closed));
  }
}

// A proxy that opens no tunnels (a CONNECT answered 501 Not Implemented
// or 405 Method Not Allowed, as squid told to refuse CONNECT, or a web
// server on the port, answers) refuses that secure site after one
// request, named with the proxy, and its next page is not asked; the
// plain pages it passes are fetched, and another secure site is asked
// once. While nothing came through the proxy, the words hint that the
// port may be a web server's.
TEST_F(HeldSite, AProxyThatOpensNoTunnelsRefusesTheSecureSitesAlone) {
  vxtest::LoopbackServer web;
  const std::string name = "127.0.0.1:" + std::to_string(web.Port());
  const vxtest::ProxyEnvironment https("https_proxy", "http://" + name, "", &params);
  const vxtest::ProxyEnvironment http("http_proxy", "http://" + name, "", &params);
  web.Script("http://127.0.0.1:3/plain", LoopbackResponse::Page("<html><body>Plain</body></html>"));
  for (const auto& row : {std::make_pair(501, "501 Not Implemented"), std::make_pair(405, "405 Method Not Allowed")}) {
    SCOPED_TRACE(row.second);
    for (const char* target : {"127.0.0.1:1", "127.0.0.1:2", "127.0.0.1:4"})
      web.Script(target, LoopbackResponse::Status(row.first, "<html>No such method</html>"));
    web.ClearRequests();
    const std::unique_ptr<Fetcher> fetcher = NewRun();
    const auto refused = [&](const std::string& site) {
      return "The proxy " + name + " would not open a connection to " + site + ": " + row.second;
    };
    params.sitename = "Site A";
    EXPECT_FALSE(fetcher->GetUrl("https://127.0.0.1:1/a"));
    EXPECT_EQ(fetcher->NextAction(), A::vxact_ENDSITE);
    EXPECT_EQ(fetcher->Trouble().Reason(), refused("Site A") + " (the port may be a web server's, not a proxy's)");
    EXPECT_EQ(fetcher->Trouble().proxy, wxString(name));
    EXPECT_EQ(fetcher->Trouble().tries, 1);
    EXPECT_FALSE(fetcher->GetUrl("https://127.0.0.1:1/b"));
    EXPECT_EQ(fetcher->Trouble().Reason(), "Not asked because t" + refused("Site A").substr(1));
    EXPECT_EQ(fetcher->Trouble().tries, 0);
    // A refused tunnel is no word that something came through.
    params.sitename = "Site B";
    EXPECT_FALSE(fetcher->GetUrl("https://127.0.0.1:2/b"));
    EXPECT_EQ(fetcher->NextAction(), A::vxact_ENDSITE);
    EXPECT_EQ(fetcher->Trouble().Reason(), refused("Site B") + " (the port may be a web server's, not a proxy's)");
    EXPECT_EQ(fetcher->Trouble().tries, 1);
    params.sitename = "Site C";
    EXPECT_TRUE(fetcher->GetUrl("http://127.0.0.1:3/plain"));
    EXPECT_EQ(fetcher->NextAction(), A::vxact_GOON);
    params.sitename = "Site D";
    EXPECT_FALSE(fetcher->GetUrl("https://127.0.0.1:4/d"));
    EXPECT_EQ(fetcher->NextAction(), A::vxact_ENDSITE);
    EXPECT_EQ(fetcher->Trouble().Reason(), refused("Site D"));
    EXPECT_EQ(fetcher->Trouble().tries, 1);
    EXPECT_EQ(web.Requests().size(), 4u);
  }
}

// Behind a SOCKS5 proxy that grants every CONNECT (a local Tor, an ssh -D
// tunnel), what comes through the tunnel is the site's: a site that takes
// the connection and never answers, over https (its TLS) or http (its
// request), or answers an SSH banner, fails alone after its round, told
// with the proxy's name, and the next site behind the proxy is fetched.
// The proxy is at fault for none of them, whether a site was fetched
// through it before or not.
TEST_F(HeldSite, WhatComesThroughASocksTunnelIsTheSites) {
  vxtest::Socks5Stub socks;
  const std::string name = socks.Name();
  vxtest::LoopbackServer silent;
  silent.Script("/s", LoopbackResponse::Unanswered());
  vxtest::LoopbackServer banner;
  banner.Script("/b", LoopbackResponse::Banner());
  const std::string silentHttps = "https://127.0.0.1:" + std::to_string(silent.Port()) + "/s";
  vxDown::timings.transfer_ms = 500;
  struct Case {
    const char* name;
    bool fetchedBefore;  // a site was fetched through the proxy first
    std::string url;     // of Site B
    A next;
    std::string reason;
  };
  const std::string noAnswer = "No answer came through the proxy " + name + " from Site B within 500 ms after 5 tries";
  const std::vector<Case> cases = {
      {"a silent https site after a fetched site", true, silentHttps, A::vxact_ENDSITE, noAnswer},
      {"a silent https site asked first", false, silentHttps, A::vxact_ENDSITE, noAnswer},
      {"a silent http site", true, silent.Url("/s"), A::vxact_FAILITEM, noAnswer},
      {"a banner", true, banner.Url("/b"), A::vxact_FAILITEM,
       "Site B answered through the proxy " + name + " with something that is not HTTP after 5 tries"},
  };
  const vxtest::ProxyEnvironment environment("all_proxy", "socks5h://" + name, "", &params);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.ClearRequests();
    const std::unique_ptr<Fetcher> fetcher = NewRun();
    if (c.fetchedBefore) {
      EXPECT_EQ(Fetch(*fetcher, "Site A", "/page"), A::vxact_GOON);
    }
    params.sitename = "Site B";
    EXPECT_FALSE(fetcher->GetUrl(wxString::FromUTF8(c.url)));
    EXPECT_EQ(fetcher->NextAction(), c.next);
    EXPECT_EQ(fetcher->Trouble().Reason(), wxString(c.reason));
    EXPECT_TRUE(fetcher->Trouble().proxy.empty());
    EXPECT_EQ(Fetch(*fetcher, "Site C", "/page"), A::vxact_GOON);
    EXPECT_EQ(server.Requests().size(), c.fetchedBefore ? 2u : 1u);
  }
  EXPECT_GE(socks.Granted(), 4u * 5u);
  // A proxy heard before that stops answering its handshake: libcurl
  // cannot tell it from a silent site, and a time limit never ends a
  // setting the run has heard: each site has its own round.
  const std::unique_ptr<Fetcher> fetcher = NewRun();
  EXPECT_EQ(Fetch(*fetcher, "Site A", "/page"), A::vxact_GOON);
  socks.Mute();
  for (const std::string site : {"Site B", "Site C"}) {
    SCOPED_TRACE(site);
    params.sitename = site;
    EXPECT_FALSE(fetcher->GetUrl(wxString::FromUTF8(server.Url("/page"))));
    EXPECT_EQ(fetcher->NextAction(), A::vxact_ENDSITE);
    EXPECT_EQ(fetcher->Trouble().Reason(),
              "No answer came through the proxy " + name + " from " + site + " within 500 ms after 5 tries");
  }
}
