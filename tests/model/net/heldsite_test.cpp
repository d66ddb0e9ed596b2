// A site that takes every request and answers none, or whose answers all
// stall, costs two items' rounds, not a round per item: the second fetch
// in a row of one site held without an answer, or stalled, through its
// round makes the site silent, in every thread that fetches. Anything else
// the site does in between starts the row again.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/globalsettings.h"
#include "net/downloadparams.h"
#include "net/heldback.h"
#include "net/pauser.h"
#include "net/threads.h"
#include "support/eventrecorder.h"
#include "support/loopback_server.h"
#include "support/proxyenv.h"
#include "support/quicktimings.h"
#include "support/scopedlocale.h"
#include "support/tempdir.h"
#include "support/testlog.h"
#include "support/tinyproxy.h"

using vxtest::LoopbackResponse;

namespace {

// A fetching thread that is never run: the test fetches through it.
class Fetcher : public vxThreadWithDownload {
 public:
  ExitCode Entry() override { return nullptr; }
  const vxDown::FetchTrouble& Trouble() const { return trouble_; }
  // A header check before an item's page, as Fic Download makes for AO3:
  // true when the page may be asked.
  bool CheckHeader(const wxString& url) {
    if (RefusedByProxy(url)) return false;
    vxCurlPageRetriever probe(params, url);
    probe.CheckForRedirection();
    NoteProxyRefusal(probe.GetTrouble());
    trouble_ = probe.GetTrouble();
    fetchresult = probe.GetFaliureReason();
    return trouble_.verdict != vxDown::Verdict::vxvd_REFUSED;
  }
};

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

// squid 5.7's own error page, with the headers it sends ("vm" its host
// name): to a plain request (`port` its port) it adds its cache headers
// and Via; to a CONNECT (port 0) none of them.
LoopbackResponse SquidsOwnPage(int status, const std::string& error, int port = 0) {
  LoopbackResponse page = LoopbackResponse::Status(status, "<html><body>squid's page</body></html>");
  page.headers = {{"Server", "squid/5.7"},
                  {"Mime-Version", "1.0"},
                  {"Date", "Tue, 15 Dec 2026 04:18:09 GMT"},
                  {"Content-Type", "text/html;charset=utf-8"},
                  {"X-Squid-Error", error},
                  {"Vary", "Accept-Language"},
                  {"Content-Language", "en"}};
  if (port == 0) return page;
  page.headers.push_back({"X-Cache", "MISS from vm"});
  page.headers.push_back({"X-Cache-Lookup", "NONE from vm:" + std::to_string(port)});
  page.headers.push_back({"Via", "1.1 vm (squid/5.7)"});
  return page;
}

// A site's answer as squid 5.7 passes it on: the site's headers, then its
// cache headers and Via.
LoopbackResponse SquidPassedOn(LoopbackResponse answer, int port) {
  answer.headers.push_back({"X-Cache", "MISS from vm"});
  answer.headers.push_back({"X-Cache-Lookup", "MISS from vm:" + std::to_string(port)});
  answer.headers.push_back({"Via", "1.1 vm (squid/5.7)"});
  return answer;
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
    const std::unique_ptr<Fetcher> fetcher = std::make_unique<Fetcher>();
    ASSERT_TRUE(fetcher->SetParams(&params));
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
      EXPECT_EQ(vxNotAskedReason(met),
                "Not asked because " + std::string(c.steps.back().site) + " held two requests in a row without an answer");
    }
  }
}

// A site that closes every connection with nothing is silent after one
// item's round, as before; a held round is no silence of its own.
TEST_F(HeldSite, AnEmptyReplyIsSilentAtTheFirstItem) {
  server.Script("/dropped", LoopbackResponse::Dropped());
  const std::unique_ptr<Fetcher> fetcher = std::make_unique<Fetcher>();
  ASSERT_TRUE(fetcher->SetParams(&params));
  EXPECT_EQ(Fetch(*fetcher, "Site A", "/dropped"), A::vxact_ENDSITE);
  EXPECT_EQ(server.RequestCount("/dropped"), static_cast<size_t>(vxDown::minor_retries + 1));
  EXPECT_EQ(fetcher->Trouble().Reason(), "Site A closed the connection without an answer after 5 tries");
  EXPECT_EQ(vxNotAskedReason(fetcher->Trouble()),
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
  const std::unique_ptr<Fetcher> fetcher = std::make_unique<Fetcher>();
  ASSERT_TRUE(fetcher->SetParams(&params));
  EXPECT_EQ(Fetch(*fetcher, "Site A", "/stalls"), A::vxact_FAILITEM);
  EXPECT_EQ(Fetch(*fetcher, "Site A", "/stalls"), A::vxact_ENDSITE);
  const vxDown::FetchTrouble& met = fetcher->Trouble();
  EXPECT_TRUE(met.stalled);
  EXPECT_EQ(met.Reason(), "The page from Site A stalled after its answer began; 5 tries");
  EXPECT_EQ(vxSiteGone(met), "Site A's answers stalled");
  EXPECT_EQ(vxNotAskedReason(met),
            "Not asked because Site A's answers stalled: the page from Site A stalled after its answer began");
}

// A round whose tries were held and stalled by turns costs as much as a
// held one: it counts toward the site's run, as the answers' stall.
TEST_F(HeldSite, ARoundOfHeldAndStalledTriesCountsTowardTheSitesRun) {
  vxDown::timings.transfer_ms = 1500;
  server.Script("/mixed", LoopbackResponse::Hung("<html><body>" + std::string(3000, 'x'), 200000));
  const std::unique_ptr<Fetcher> fetcher = std::make_unique<Fetcher>();
  ASSERT_TRUE(fetcher->SetParams(&params));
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
    const std::unique_ptr<Fetcher> fetcher = std::make_unique<Fetcher>();
    ASSERT_TRUE(fetcher->SetParams(&params));
    EXPECT_EQ(Fetch(*fetcher, "Site A", c.first), A::vxact_FAILITEM);
    EXPECT_EQ(Fetch(*fetcher, "Site A", c.second), A::vxact_ENDSITE);
    EXPECT_EQ(vxSiteGone(fetcher->Trouble()), c.gone);
    EXPECT_EQ(vxNotAskedReason(fetcher->Trouble()), c.notasked);
  }
}

// A proxy is judged by what it said. Its refusal of one destination (a
// CONNECT 403, its own 403 page) ends that site, named as the proxy's,
// while the next site behind it is asked and fetched; its own word that it
// could not reach a site, over http as over https, ends that site after
// one item, the proxy named. A 403 it passed on is the site's.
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
  struct Case {
    const char* name;
    std::string url;     // of Site A
    std::string target;  // what the proxy is asked for it
    LoopbackResponse answer;
    A next;
    std::string reason;
    size_t asked;  // times the proxy was asked for Site A
  };
  const std::vector<Case> cases = {
      {"CONNECT 403", "https://127.0.0.1:1/a", "127.0.0.1:1", denied, A::vxact_ENDSITE,
       "The proxy " + name + " refused to connect to Site A: 403 Forbidden", 1},
      {"its own 403 page", "http://127.0.0.1:2/a", "http://127.0.0.1:2/a", tinyFiltered, A::vxact_ENDSITE,
       "The proxy " + name + " refused to connect to Site A: 403 Forbidden", 1},
      {"a 403 it passed on", "http://127.0.0.1:3/a", "http://127.0.0.1:3/a", passedOn, A::vxact_ENDSITE,
       "Site A refused the page: HTTP 403 Forbidden", 1},
      // squid 5.7's own pages, as it sends them: to a plain request with
      // its Via, to a CONNECT without.
      {"squid's 403 page", "http://127.0.0.1:4/a", "http://127.0.0.1:4/a",
       SquidsOwnPage(403, "ERR_ACCESS_DENIED 0", port), A::vxact_ENDSITE,
       "The proxy " + name + " refused to connect to Site A: 403 Forbidden", 1},
      {"squid's CONNECT 403", "https://127.0.0.1:5/a", "127.0.0.1:5", SquidsOwnPage(403, "ERR_ACCESS_DENIED 0"),
       A::vxact_ENDSITE, "The proxy " + name + " refused to connect to Site A: 403 Forbidden", 1},
      {"unreachable, over http", "http://127.0.0.1:6/a", "http://127.0.0.1:6/a",
       SquidsOwnPage(503, "ERR_CONNECT_FAIL 111", port), A::vxact_ENDSITE,
       "The proxy " + name + " could not reach Site A: 503 Service Unavailable", 1},
      {"unreachable, over https", "https://127.0.0.1:7/a", "127.0.0.1:7", SquidsOwnPage(503, "ERR_CONNECT_FAIL 111"),
       A::vxact_ENDSITE, "The proxy " + name + " could not reach Site A: 503 Service Unavailable", 1},
      {"no address, over http", "http://127.0.0.1:8/a", "http://127.0.0.1:8/a",
       SquidsOwnPage(502, "ERR_READ_ERROR 0", port), A::vxact_ENDSITE,
       "The proxy " + name + " could not reach Site A: 502 Bad Gateway", 1},
      {"no address, over https", "https://127.0.0.1:10/a", "127.0.0.1:10",
       SquidsOwnPage(500, "ERR_CANNOT_FORWARD 0"), A::vxact_ENDSITE,
       "The proxy " + name + " could not reach Site A: 500 Internal Server Error", 1},
      {"a 403 squid passed on", "http://127.0.0.1:11/a", "http://127.0.0.1:11/a",
       SquidPassedOn(LoopbackResponse::Status(403, "<html>No</html>"), port), A::vxact_ENDSITE,
       "Site A refused the page: HTTP 403 Forbidden", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    proxy.Script(c.target, c.answer);
    proxy.Script("http://127.0.0.1:9/b", SquidPassedOn(LoopbackResponse::Page("<html><body>Site B</body></html>"), port));
    proxy.ClearRequests();
    const std::unique_ptr<Fetcher> fetcher = std::make_unique<Fetcher>();
    ASSERT_TRUE(fetcher->SetParams(&params));
    const vxtest::ProxyEnvironment https("https_proxy", "http://" + name, "", &params);
    const vxtest::ProxyEnvironment http("http_proxy", "http://" + name, "", &params);
    params.sitename = "Site A";
    EXPECT_FALSE(fetcher->GetUrl(wxString::FromUTF8(c.url)));
    EXPECT_EQ(fetcher->NextAction(), c.next);
    EXPECT_EQ(fetcher->Trouble().Reason(), c.reason);
    const bool proxys = c.reason.rfind("The proxy", 0) == 0;
    EXPECT_EQ(fetcher->Trouble().proxy, proxys ? wxString(name) : wxString());
    if (proxys) {
      EXPECT_EQ(vxNotAskedReason(fetcher->Trouble()), "Not asked because t" + c.reason.substr(1));
    }
    EXPECT_EQ(proxy.RequestCount(c.target), c.asked);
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
      const std::unique_ptr<Fetcher> fetcher = std::make_unique<Fetcher>();
      ASSERT_TRUE(fetcher->SetParams(&params));
      const vxtest::ProxyEnvironment environment(c.variable, c.value, "127.0.0.1", &params);
      params.sitename = "Site A";
      EXPECT_FALSE(fetcher->GetUrl(std::string(c.scheme) + "://site-a.invalid/a"));
      EXPECT_EQ(fetcher->NextAction(), A::vxact_ENDSITE);
      EXPECT_EQ(fetcher->Trouble().Reason(), c.reason);
      EXPECT_EQ(fetcher->Trouble().tries, 1);
      EXPECT_FALSE(fetcher->Trouble().proxy.empty());
      EXPECT_TRUE(vxtest::LogContains(c.reason)) << "the step log has the reason";
      std::vector<wxString> texts = {fetcher->Trouble().Describe(), fetcher->Trouble().detail,
                                     fetcher->Trouble().proxy, vxNotAskedReason(fetcher->Trouble()),
                                     vxSiteGone(fetcher->Trouble())};
      EXPECT_EQ(vxNotAskedReason(fetcher->Trouble()), "Not asked because t" + c.reason.substr(1));
      params.sitename = "Site B";
      EXPECT_FALSE(fetcher->CheckHeader(std::string(c.scheme) + "://site-b.invalid/b"));
      EXPECT_FALSE(fetcher->GetUrl(std::string(c.scheme) + "://site-b.invalid/b"));
      EXPECT_EQ(fetcher->NextAction(), A::vxact_ENDSITE);
      EXPECT_EQ(fetcher->Trouble().Reason(), c.reason);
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
  const std::unique_ptr<Fetcher> fetcher = std::make_unique<Fetcher>();
  ASSERT_TRUE(fetcher->SetParams(&params));
  const vxtest::ProxyEnvironment environment("http_proxy", "http://" + name, "localhost, 127.0.0.1", &params);
  params.sitename = "Site A";
  // Port 1 on the loopback takes no connection.
  EXPECT_FALSE(fetcher->GetUrl("http://127.0.0.1:1/a"));
  EXPECT_EQ(fetcher->NextAction(), A::vxact_ENDSITE);
  EXPECT_EQ(fetcher->Trouble().Reason(), "Site A refused the connection after 5 tries");
  EXPECT_TRUE(fetcher->Trouble().proxy.empty());
  EXPECT_EQ(vxNotAskedReason(fetcher->Trouble()),
            "Not asked because the site gave no answer: Site A refused the connection");
  EXPECT_EQ(proxy.Requests().size(), 0u);
}

// A proxy that refuses the run is asked once: every site behind it is
// asked nothing more, for the proxy's reason.
TEST_F(HeldSite, AProxyThatRefusesEndsEverySiteBehindIt) {
  vxtest::LoopbackServer proxy;
  const std::string name = "127.0.0.1:" + std::to_string(proxy.Port());
  proxy.Script("127.0.0.1:1", LoopbackResponse::Status(407, "<html>Who are you?</html>"));
  const std::unique_ptr<Fetcher> fetcher = std::make_unique<Fetcher>();
  ASSERT_TRUE(fetcher->SetParams(&params));
  const std::string refused = "The proxy " + name + " refused: 407 Proxy Authentication Required";
  {
    const vxtest::ProxyEnvironment environment("https_proxy", "http://" + name, "", &params);
    params.sitename = "Site A";
    fetcher->GetUrl("https://127.0.0.1:1/a");
    EXPECT_EQ(fetcher->NextAction(), A::vxact_ENDSITE);
    EXPECT_EQ(fetcher->Trouble().Reason(), refused);
    params.sitename = "Site B";
    fetcher->GetUrl("https://127.0.0.1:2/b");
    EXPECT_EQ(fetcher->NextAction(), A::vxact_ENDSITE);
    EXPECT_EQ(fetcher->Trouble().Reason(), refused);
    EXPECT_EQ(vxNotAskedReason(fetcher->Trouble()), "Not asked because t" + refused.substr(1));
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
  const std::string refused = "The proxy " + name + " refused: 407 Proxy Authentication Required";
  const std::unique_ptr<Fetcher> fetcher = std::make_unique<Fetcher>();
  ASSERT_TRUE(fetcher->SetParams(&params));
  {
    const vxtest::ProxyEnvironment environment("http_proxy", "http://" + name, "localhost,.example.org", &params);
    params.sitename = "Site A";
    EXPECT_FALSE(fetcher->CheckHeader("http://127.0.0.1:1/a"));
    EXPECT_EQ(fetcher->NextAction(), A::vxact_ENDSITE);
    EXPECT_EQ(fetcher->Trouble().Reason(), refused);
    for (const char* url : {"http://127.0.0.1:2/b", "http://127.0.0.1:3/c"}) {
      params.sitename = "Site B";
      EXPECT_FALSE(fetcher->CheckHeader(url));
      EXPECT_EQ(fetcher->Trouble().Reason(), refused);
      EXPECT_FALSE(fetcher->GetUrl(url));
      EXPECT_EQ(fetcher->NextAction(), A::vxact_ENDSITE);
      EXPECT_EQ(fetcher->Trouble().Reason(), refused);
      EXPECT_EQ(fetcher->Trouble().tries, 0);
    }
  }
  EXPECT_EQ(proxy.RequestLines(), std::vector<std::string>{"HEAD http://127.0.0.1:1/a HTTP/1.1"});
}

// Behind a real proxy (Debian's tinyproxy, started here with its own
// rules): its refusal of one destination, over http (its "Filtered" page)
// and https (its CONNECT answer), ends that site with the proxy named; a
// site it cannot reach ends after one item, the proxy named; and between
// them the site it lets through is asked and fetched, its page forwarded.
TEST_F(HeldSite, ARealProxyIsJudgedByWhatItSaid) {
  if (vxtest::TinyProxy::Program().empty()) GTEST_SKIP() << "tinyproxy is not installed (Debian's tinyproxy-bin)";
  const vxtest::ScopedTempDir dir;
  vxtest::LoopbackServer refusedSite;
  const std::string refusedPort = std::to_string(refusedSite.Port());
  // Port 1 takes no connection on the loopback: the proxy cannot reach it.
  const vxtest::TinyProxy proxy(dir.Path(), {":" + refusedPort + "/"}, {server.Port(), 1});
  ASSERT_TRUE(proxy.Running()) << proxy.Error();
  const std::string name = proxy.Name();
  struct Case {
    const char* name;
    std::string url;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"filtered over http", "http://127.0.0.1:" + refusedPort + "/a",
       "The proxy " + name + " refused to connect to Site A: 403 Forbidden"},
      {"a CONNECT to a port it refuses", "https://127.0.0.1:" + refusedPort + "/a",
       "The proxy " + name + " refused to connect to Site A: 403 Forbidden"},
      {"unreachable over http", "http://127.0.0.1:1/a",
       "The proxy " + name + " could not reach Site A: 500 Internal Server Error"},
      {"unreachable over https", "https://127.0.0.1:1/a",
       "The proxy " + name + " could not reach Site A: 500 Internal Server Error"},
  };
  const vxtest::ProxyEnvironment https("https_proxy", "http://" + name, "", &params);
  const vxtest::ProxyEnvironment http("http_proxy", "http://" + name, "", &params);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.ClearRequests();
    const std::unique_ptr<Fetcher> fetcher = std::make_unique<Fetcher>();
    ASSERT_TRUE(fetcher->SetParams(&params));
    params.sitename = "Site A";
    EXPECT_FALSE(fetcher->GetUrl(wxString::FromUTF8(c.url)));
    EXPECT_EQ(fetcher->NextAction(), A::vxact_ENDSITE);
    EXPECT_EQ(fetcher->Trouble().Reason(), c.reason);
    EXPECT_EQ(fetcher->Trouble().proxy, wxString(name));
    EXPECT_EQ(fetcher->Trouble().tries, 1);
    params.sitename = "Site B";
    EXPECT_TRUE(fetcher->GetUrl(wxString::FromUTF8(server.Url("/page"))));
    EXPECT_EQ(fetcher->NextAction(), A::vxact_GOON);
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_NE(server.Requests()[0].Header("Via").find("tinyproxy"), std::string::npos);
  }
  EXPECT_EQ(refusedSite.Requests().size(), 0u);
}

}  // namespace
