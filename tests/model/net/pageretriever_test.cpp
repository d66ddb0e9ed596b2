// The fetcher against the loopback server: outcomes, retry cycles, charset
// choice, the download counter and the header-only redirect probe.
#include <gtest/gtest.h>

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/globalsettings.h"
#include "net/downloadparams.h"
#include "net/heldback.h"
#include "net/pageretriever.h"
#include "net/pauser.h"
#include "net/runsites.h"
#include "net/threadevent.h"
#include "support/eventrecorder.h"
#include "support/loopback_server.h"
#include "support/proxyenv.h"
#include "support/quicktimings.h"
#include "support/tempdir.h"

using vxtest::LoopbackResponse;

namespace {

const std::string kPage = "<html><head><title>A page</title></head><body>Hello</body></html>";

std::string Fixture(const char* name) { return vxtest::ReadFileBytes(vxtest::FixturePath(name)); }

// Cloudflare's detection script, as the inline snippet of ordinary pages
// behind the service loads it, in every path form the service serves.
const char* const kDetectionPaths[] = {
    "/cdn-cgi/challenge-platform/scripts/jsd/main.js",
    "/cdn-cgi/challenge-platform/h/b/scripts/jsd/1b4ff1e4a4f5/main.js",
    "/cdn-cgi/challenge-platform/h/g/scripts/jsd/5d3c2f8e9a01/main.js",
    "../../cdn-cgi/challenge-platform/h/b/scripts/jsd/1b4ff1e4a4f5/main.js",
    "/cdn-cgi/challenge-platform/h/b/scripts/jsd/1b4ff1e4a4f5/main.js?v=2024.1.0&ray=8f0c1",
};
// The fixture page with the first script path of `paths` made `path`.
std::string WithScriptPath(const char* fixture, const char* const* paths, const std::string& path) {
  std::string page = Fixture(fixture);
  const std::string first = paths[0];
  page.replace(page.find(first), first.size(), path);
  return page;
}
// An ordinary page whose snippet loads the detection script from `path`.
std::string DetectionPage(const std::string& path) {
  return WithScriptPath("net/cf_detection.html", kDetectionPaths, path);
}
// The challenge's own scripts, as only check pages load them.
const char* const kChallengePaths[] = {
    "/cdn-cgi/challenge-platform/h/b/orchestrate/chl_page/v1?ray=0",
    "/cdn-cgi/challenge-platform/h/g/orchestrate/jsch/v1?ray=0",
    "/cdn-cgi/challenge-platform/h/b/orchestrate/managed/v1?ray=0",
    "/cdn-cgi/challenge-platform/h/g/orchestrate/captcha/v1?ray=0",
    "/cdn-cgi/challenge-platform/h/b/chl_page/v1?ray=0",
    "/cdn-cgi/challenge-platform/h/g/chl_api/v1?ray=0",
    "/cdn-cgi/challenge-platform/h/b/cdn-cgi/challenge-platform/h/b/orchestrate/chl_page/v1?ray=0",
};
// Paths under the platform whose segments only look like the challenge's:
// in a script of an ordinary page, they are no check.
const char* const kLookAlikePaths[] = {
    "/cdn-cgi/challenge-platform/h/b/chlorine",
    "/cdn-cgi/challenge-platform/h/b/chl",
    "/cdn-cgi/challenge-platform/h/b/chl_pages/v1?ray=0",
    "/cdn-cgi/challenge-platform/h/g/chlorine/api/v1?ray=0",
    "/cdn-cgi/challenge-platform/h/b/orchestrated/v1?ray=0",
    "/cdn-cgi/challenge-platform/h/b/cdn-cgi/challenge-platform/h/b/chlorine",
};
// A check page that loads the challenge's script from `path`.
std::string ChallengePage(const std::string& path) {
  return WithScriptPath("net/check_platform.html", kChallengePaths, path);
}

struct Outcome {
  bool ok = false;
  vxDown::FetchResult reason = vxDown::vxfr_SUCCESS;
  wxString page;
  wxString redirect;
  vxDown::FetchTrouble trouble;
};

class FetchTest : public vxtest::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    for (auto type : {vx_DOWNL_RETRY_EVENT, vx_DOWNL_RPAUSE_EVENT, vx_DOWNL_PAUSE_EVENT, vx_DOWNL_RESUME_EVENT})
      panel.Record(wxEventTypeTag<wxCommandEvent>(type));
    params.target = &panel;
    params.targetid = 6020;
    params.pauser = &pauser;
    globalsettings::SetCounterToday(wxDateTime(10, wxDateTime::May, 2026));
    wxMutexLocker lock(globalsettings::down_mutex);
    globalsettings::totaldown = 0;
    globalsettings::SetZeroDate(20);
  }
  void TearDown() override {
    globalsettings::SetCounterToday(wxInvalidDateTime);
    TempDirTest::TearDown();
  }

  Outcome FetchUrl(const wxString& url) {
    Outcome out;
    vxCurlPageRetriever retriever(&params, url);
    out.ok = retriever.DownloadPage();
    out.reason = retriever.GetFaliureReason();
    out.redirect = retriever.GetRedirect();
    out.trouble = retriever.GetTrouble();
    std::unique_ptr<wxString> page(retriever.GetResult());
    if (page) out.page = *page;
    EXPECT_EQ(out.ok, page != nullptr);
    panel.Pump();
    return out;
  }
  Outcome Fetch(const std::string& path) { return FetchUrl(server.Url(path)); }
  // A URL where nothing listens any more.
  static std::string ClosedUrl() {
    vxtest::LoopbackServer closed;
    return closed.Url("/x");
  }

  uint64_t Counted() {
    wxMutexLocker lock(globalsettings::down_mutex);
    return globalsettings::totaldown;
  }
  std::vector<int> Retries() { return panel.Ints(vx_DOWNL_RETRY_EVENT); }

  vxtest::QuickFetchTimings quick;
  vxtest::LoopbackServer server;
  vxtest::EventRecorder panel;
  vxNewPauser pauser{&panel};
  vxDownloadParams params;
};

}  // namespace

// The waits between attempts spread over their span, also within one
// second and in every thread.
TEST(FetchTimings, SleepBetweenAttemptsIsHalfToOneAndAHalfSeconds) {
  std::vector<std::set<int>> drawn(4);
  std::vector<std::thread> threads;
  for (std::set<int>& waits : drawn)
    threads.emplace_back([&waits] {
      for (int i = 0; i < 50; ++i) waits.insert(vxDown::SleepPause());
    });
  for (std::thread& thread : threads) thread.join();
  for (const std::set<int>& waits : drawn) {
    EXPECT_GE(*waits.begin(), 500);
    EXPECT_LE(*waits.rbegin(), 1499);
    EXPECT_GT(waits.size(), 10u);
  }
}

namespace {

// A try's end as the verdict table reads it, built by name.
struct Try {
  Try(int code, vxDown::Last last, vxDown::Reach reach = vxDown::Reach::vxrc_NONE) {
    end.curlcode = code;
    end.last = last;
    end.reach = reach;
  }
  // The answer's status.
  Try& Status(long status) {
    end.status = status;
    return *this;
  }
  // The answer is a browser check.
  Try& Check() {
    end.check = true;
    return *this;
  }
  // Who answered last, and the proxy's answer to the CONNECT.
  Try& Via(vxDown::Last last, long connectstatus = 0) {
    end.last = last;
    end.connectstatus = connectstatus;
    return *this;
  }
  // The proxy setting cannot be used.
  Try& Fault(vxDown::ProxyFault fault) {
    end.proxyfault = fault;
    return *this;
  }
  // The proxy took the connection and a request.
  Try& Took() {
    end.proxytook = true;
    return *this;
  }
  // A connection to the proxy was made.
  Try& Connected() {
    end.proxyconnected = true;
    return *this;
  }
  // Its first line was no HTTP.
  Try& NotHttp() {
    end.nothttp = true;
    return *this;
  }
  // The SOCKS handshake's word.
  Try& Socks(int proxycode) {
    end.proxycode = proxycode;
    return *this;
  }
  // The run heard the proxy answer before the try.
  Try& Heard() {
    end.proxyheard = true;
    return *this;
  }
  vxDown::TransferEnd end;
};

// What the table is to make of a try, built by name.
struct Expect {
  vxDown::Verdict verdict;
  vxDown::Cause cause;
  vxDown::FetchResult result;
  bool transient = true;
  bool endsall = false;  // every site behind the proxy, after the round
  bool tlshint = false;  // an https:// setting naming a plain proxy
  bool porthint = false;  // the setting's port or scheme is likely wrong
  bool held = false;     // counts toward the site's row of held items
  bool sites = false;    // the site's cause, not the proxy's
  bool named = true;     // the words name the proxy
  Expect& Once() {
    transient = false;
    return *this;
  }
  Expect& EndsAll() {
    endsall = true;
    return *this;
  }
  Expect& TlsHint() {
    tlshint = true;
    return *this;
  }
  Expect& PortHint() {
    porthint = true;
    return *this;
  }
  Expect& Held() {
    held = true;
    return *this;
  }
  // The site's, told with the proxy's name.
  Expect& Sites() {
    sites = true;
    return *this;
  }
  // The site's, in its own words.
  Expect& SiteAlone() {
    sites = true;
    named = false;
    return *this;
  }
};
Expect Silent(vxDown::Cause cause, vxDown::FetchResult result = vxDown::vxfr_FAILED) {
  return Expect{vxDown::Verdict::vxvd_SILENT, cause, result};
}
Expect PageFailed(vxDown::Cause cause, vxDown::FetchResult result = vxDown::vxfr_FAILED) {
  return Expect{vxDown::Verdict::vxvd_PAGEFAILED, cause, result};
}
// How far a try of the table's codes got: the code is the row's.
Try At(vxDown::Reach reach) { return Try(0, vxDown::Last::vxls_SITE, reach); }
Expect Judged(vxDown::Verdict verdict, vxDown::FetchResult result, vxDown::Cause cause = vxDown::Cause::vxcs_ANSWER) {
  return Expect{verdict, cause, result};
}
Expect Refused(vxDown::Cause cause) { return Expect{vxDown::Verdict::vxvd_REFUSED, cause, vxDown::vxfr_REFUSED}.Once(); }

}  // namespace

// The one table from a transfer's end to its verdict: every code libcurl
// can end a transfer with, by number, by how far the transfer got, and the
// HTTP statuses of a whole answer, with the cause a reason names. Transient
// rows are asked again within their round.
TEST(FetchVerdict, EveryTransferEndFallsIntoItsVerdict) {
  using V = vxDown::Verdict;
  using R = vxDown::Reach;
  using C = vxDown::Cause;
  using F = vxDown::ProxyFault;
  using L = vxDown::Last;
  constexpr R kNone = R::vxrc_NONE;
  constexpr R kSent = R::vxrc_SENT;
  constexpr R kBegun = R::vxrc_BEGUN;
  using vxDown::vxfr_BROWSERONLY;
  using vxDown::vxfr_BUSY;
  using vxDown::vxfr_FAILED;
  using vxDown::vxfr_HTTPERROR;
  using vxDown::vxfr_MISSING;
  using vxDown::vxfr_OTHER;
  using vxDown::vxfr_REDIRECT;
  using vxDown::vxfr_REFUSED;
  using vxDown::vxfr_SSL;
  using vxDown::vxfr_SUCCESS;
  using vxDown::vxfr_TIMEOUT;
  using vxDown::vxfr_TOOLARGE;
  using vxDown::vxfr_USERSTOP;
  struct Row {
    std::vector<int> codes;
    Try met;
    Expect expect;
  };
  const std::vector<Row> table = {
      // A whole answer, judged by its status.
      {{0}, At(kBegun).Status(200), Judged(V::vxvd_PAGE, vxfr_SUCCESS).Once()},
      {{0}, At(kBegun).Status(204), Judged(V::vxvd_PAGE, vxfr_SUCCESS).Once()},
      {{0}, At(kBegun).Status(301), Judged(V::vxvd_PAGEFAILED, vxfr_REDIRECT).Once()},
      {{0}, At(kBegun).Status(400), Judged(V::vxvd_PAGEFAILED, vxfr_HTTPERROR).Once()},
      {{0, 22}, At(kBegun).Status(404), Judged(V::vxvd_PAGEFAILED, vxfr_MISSING).Once()},
      {{0}, At(kBegun).Status(410), Judged(V::vxvd_PAGEFAILED, vxfr_HTTPERROR).Once()},
      {{0}, At(kBegun).Status(408), Judged(V::vxvd_PAGEFAILED, vxfr_HTTPERROR)},
      {{0, 22}, At(kBegun).Status(500), Judged(V::vxvd_PAGEFAILED, vxfr_HTTPERROR)},
      {{0}, At(kBegun).Status(502), Judged(V::vxvd_PAGEFAILED, vxfr_HTTPERROR)},
      {{0}, At(kBegun).Status(504), Judged(V::vxvd_PAGEFAILED, vxfr_HTTPERROR)},
      {{0}, At(kBegun).Status(501), Judged(V::vxvd_PAGEFAILED, vxfr_HTTPERROR).Once()},
      {{0}, At(kBegun).Status(599), Judged(V::vxvd_PAGEFAILED, vxfr_HTTPERROR).Once()},
      {{0}, At(kBegun).Status(429), Judged(V::vxvd_BUSY, vxfr_BUSY)},
      {{0, 22}, At(kBegun).Status(503), Judged(V::vxvd_BUSY, vxfr_BUSY)},
      {{0}, At(kBegun).Status(401), Judged(V::vxvd_REFUSED, vxfr_REFUSED).Once()},
      {{0, 22}, At(kBegun).Status(403), Judged(V::vxvd_REFUSED, vxfr_REFUSED).Once()},
      {{0}, At(kBegun).Status(407), Judged(V::vxvd_REFUSED, vxfr_REFUSED).Once()},
      {{0}, At(kBegun).Status(451), Judged(V::vxvd_REFUSED, vxfr_REFUSED).Once()},
      // A browser check refuses whatever its status.
      {{0}, At(kBegun).Status(200).Check(), Judged(V::vxvd_REFUSED, vxfr_BROWSERONLY).Once()},
      {{0, 22}, At(kBegun).Status(403).Check(), Judged(V::vxvd_REFUSED, vxfr_BROWSERONLY).Once()},
      {{0}, At(kBegun).Status(503).Check(), Judged(V::vxvd_REFUSED, vxfr_BROWSERONLY).Once()},
      // No connection: no resolve, refused, a proxy or QUIC handshake that
      // failed, no TLS.
      {{5}, At(kNone), Judged(V::vxvd_SILENT, vxfr_FAILED, C::vxcs_PROXYNOADDRESS)},
      {{6}, At(kNone), Judged(V::vxvd_SILENT, vxfr_FAILED, C::vxcs_NOADDRESS)},
      {{7, 96}, At(kNone), Judged(V::vxvd_SILENT, vxfr_FAILED, C::vxcs_NOCONNECTION)},
      {{97}, At(kNone), Judged(V::vxvd_SILENT, vxfr_FAILED, C::vxcs_PROXYHANDSHAKE)},
      {{35, 53, 54, 58, 59, 60, 64, 66, 77, 82, 83, 90, 91, 98},
       At(kNone),
       Judged(V::vxvd_SILENT, vxfr_SSL, C::vxcs_NOTLS)},
      // A connection closed with nothing, or broken before any answer.
      {{52}, At(kSent), Judged(V::vxvd_SILENT, vxfr_FAILED, C::vxcs_CLOSED)},
      {{18, 55, 56, 80, 81}, At(kNone), Judged(V::vxvd_SILENT, vxfr_FAILED, C::vxcs_BROKEBEFORE)},
      {{18, 55, 56, 80, 81}, At(kSent), Judged(V::vxvd_SILENT, vxfr_FAILED, C::vxcs_BROKEBEFORE)},
      // The time limit: silence before a connection; a slow page on a
      // request the site took, or an answer that stalled.
      {{28}, At(kNone), Judged(V::vxvd_SILENT, vxfr_TIMEOUT, C::vxcs_NOTTAKEN)},
      {{28}, At(kSent), Judged(V::vxvd_PAGEFAILED, vxfr_TIMEOUT, C::vxcs_HELD)},
      {{28}, At(kBegun).Status(200), Judged(V::vxvd_PAGEFAILED, vxfr_TIMEOUT, C::vxcs_STALLED)},
      // Breaks of an answer that began, and of a connection that spoke:
      // HTTP/2 and HTTP/3 streams and framing, a reply that is no HTTP.
      {{16, 18, 55, 56, 80, 81, 92, 95},
       At(kBegun).Status(200),
       Judged(V::vxvd_PAGEFAILED, vxfr_FAILED, C::vxcs_BROKEOFF)},
      {{16, 92, 95}, At(kNone), Judged(V::vxvd_PAGEFAILED, vxfr_FAILED, C::vxcs_BROKEBEFORE)},
      {{16, 92, 95}, At(kSent), Judged(V::vxvd_PAGEFAILED, vxfr_FAILED, C::vxcs_BROKEBEFORE)},
      {{8}, At(kSent), Judged(V::vxvd_PAGEFAILED, vxfr_FAILED, C::vxcs_NOTHTTP)},
      {{23}, At(kBegun).Status(200), Judged(V::vxvd_PAGEFAILED, vxfr_FAILED, C::vxcs_NOROOM)},
      // An answer that would come the same again.
      {{61}, At(kBegun).Status(200), Judged(V::vxvd_PAGEFAILED, vxfr_FAILED, C::vxcs_ENCODING).Once()},
      {{63}, At(kBegun).Status(200), Judged(V::vxvd_PAGEFAILED, vxfr_TOOLARGE, C::vxcs_TOOLARGE).Once()},
      {{47}, At(kBegun).Status(302), Judged(V::vxvd_PAGEFAILED, vxfr_REDIRECT, C::vxcs_REDIRECTS).Once()},
      {{42}, At(kSent), Judged(V::vxvd_STOPPED, vxfr_USERSTOP, C::vxcs_STOPPED).Once()},
      // The URL or the program's set-up; uploads, ranges; other protocols;
      // numbers no longer used: the page fails once.
      {{1, 2, 3, 4, 27, 41, 43, 45, 48, 49, 65, 89, 93, 94, 99},
       At(kNone),
       Judged(V::vxvd_PAGEFAILED, vxfr_OTHER, C::vxcs_OWN).Once()},
      {{25, 26, 33, 34, 36}, At(kNone), Judged(V::vxvd_PAGEFAILED, vxfr_OTHER, C::vxcs_OWN).Once()},
      {{9,  10, 11, 12, 13, 14, 15, 17, 19, 21, 30, 31, 37, 38, 39,
        67, 68, 69, 70, 71, 72, 73, 74, 78, 79, 84, 85, 86, 87, 88},
       At(kNone),
       Judged(V::vxvd_PAGEFAILED, vxfr_OTHER, C::vxcs_OWN).Once()},
      {{20, 24, 29, 32, 40, 44, 46, 50, 51, 57, 62, 75, 76},
       At(kNone),
       Judged(V::vxvd_PAGEFAILED, vxfr_OTHER, C::vxcs_OWN).Once()},
      // Through a proxy. A CONNECT it does not take is its answer: a 401
      // or 407 refuses the run and another refusal the site, asked once;
      // a 405 or 501 refuses the site alike (it opens no tunnels); a
      // server error is its word that it could not reach the site, that
      // site's silence, asked again within the round. A tunnel it opened
      // is the site's, as without a proxy. A 407 to a plain request is a
      // proxy's refusal of the login; any other answer it passed on is the
      // site's, read alike over http and https.
      {{56, 7}, At(kNone).Via(L::vxls_PROXY, 407), Judged(V::vxvd_REFUSED, vxfr_REFUSED, C::vxcs_PROXYLOGIN).Once()},
      {{56}, At(kNone).Via(L::vxls_PROXY, 401), Judged(V::vxvd_REFUSED, vxfr_REFUSED, C::vxcs_PROXYLOGIN).Once()},
      {{56}, At(kNone).Via(L::vxls_PROXY, 403), Judged(V::vxvd_REFUSED, vxfr_REFUSED, C::vxcs_PROXYREFUSEDSITE).Once()},
      {{56}, At(kNone).Via(L::vxls_PROXY, 302), Judged(V::vxvd_REFUSED, vxfr_REFUSED, C::vxcs_PROXYREFUSEDSITE).Once()},
      {{56}, At(kNone).Via(L::vxls_PROXY, 502), Judged(V::vxvd_SILENT, vxfr_FAILED, C::vxcs_PROXYUNREACHED)},
      {{56}, At(kNone).Via(L::vxls_PROXY, 500), Judged(V::vxvd_SILENT, vxfr_FAILED, C::vxcs_PROXYUNREACHED)},
      {{56}, At(kNone).Via(L::vxls_PROXY, 503), Judged(V::vxvd_SILENT, vxfr_FAILED, C::vxcs_PROXYUNREACHED)},
      {{56}, At(kNone).Via(L::vxls_PROXY, 504), Judged(V::vxvd_SILENT, vxfr_FAILED, C::vxcs_PROXYUNREACHED)},
      {{56}, At(kNone).Via(L::vxls_PROXY, 501), Judged(V::vxvd_REFUSED, vxfr_REFUSED, C::vxcs_PROXYNOTUNNEL).Once()},
      {{56}, At(kNone).Via(L::vxls_PROXY, 405), Judged(V::vxvd_REFUSED, vxfr_REFUSED, C::vxcs_PROXYNOTUNNEL).Once()},
      {{28}, At(kNone).Via(L::vxls_SITE, 200), Judged(V::vxvd_SILENT, vxfr_TIMEOUT, C::vxcs_NOTTAKEN)},
      {{28}, At(kSent).Via(L::vxls_SITE, 200), Judged(V::vxvd_PAGEFAILED, vxfr_TIMEOUT, C::vxcs_HELD)},
      {{0}, At(kBegun).Status(200).Via(L::vxls_SITE, 200), Judged(V::vxvd_PAGE, vxfr_SUCCESS).Once()},
      {{0}, At(kBegun).Status(407).Via(L::vxls_SITE, 200), Judged(V::vxvd_REFUSED, vxfr_REFUSED).Once()},
      {{0, 22}, At(kBegun).Status(502).Via(L::vxls_SITE, 200), Judged(V::vxvd_PAGEFAILED, vxfr_HTTPERROR)},
      {{0}, At(kBegun).Status(503).Via(L::vxls_SITE, 200), Judged(V::vxvd_BUSY, vxfr_BUSY)},
      {{0},
       At(kBegun).Status(407).Via(L::vxls_PASSEDON),
       Judged(V::vxvd_REFUSED, vxfr_REFUSED, C::vxcs_PROXYLOGIN).Once()},
      {{0}, At(kBegun).Status(401).Via(L::vxls_PASSEDON), Judged(V::vxvd_REFUSED, vxfr_REFUSED).Once()},
      {{0}, At(kBegun).Status(403).Via(L::vxls_PASSEDON), Judged(V::vxvd_REFUSED, vxfr_REFUSED).Once()},
      {{0}, At(kBegun).Status(502).Via(L::vxls_PASSEDON), Judged(V::vxvd_PAGEFAILED, vxfr_HTTPERROR)},
      {{0}, At(kBegun).Status(500).Via(L::vxls_PASSEDON), Judged(V::vxvd_PAGEFAILED, vxfr_HTTPERROR)},
      {{0}, At(kBegun).Status(503).Via(L::vxls_PASSEDON), Judged(V::vxvd_BUSY, vxfr_BUSY)},
      // The proxy's own page to a plain request (its marks, not its words)
      // is its answer as a CONNECT's would be, but for its refusal, which
      // fails that page alone; a page it passed on is the site's.
      {{0, 22},
       At(kBegun).Status(403).Via(L::vxls_PROXY),
       Judged(V::vxvd_PAGEFAILED, vxfr_REFUSED, C::vxcs_PROXYREFUSEDPAGE).Once()},
      {{0},
       At(kBegun).Status(405).Via(L::vxls_PROXY),
       Judged(V::vxvd_PAGEFAILED, vxfr_REFUSED, C::vxcs_PROXYREFUSEDPAGE).Once()},
      {{0}, At(kBegun).Status(501).Via(L::vxls_PROXY), Judged(V::vxvd_SILENT, vxfr_FAILED, C::vxcs_PROXYUNREACHED)},
      {{0},
       At(kBegun).Status(407).Via(L::vxls_PROXY),
       Judged(V::vxvd_REFUSED, vxfr_REFUSED, C::vxcs_PROXYLOGIN).Once()},
      {{0, 22},
       At(kBegun).Status(401).Via(L::vxls_PROXY),
       Judged(V::vxvd_REFUSED, vxfr_REFUSED, C::vxcs_PROXYLOGIN).Once()},
      {{0}, At(kBegun).Status(500).Via(L::vxls_PROXY), Judged(V::vxvd_SILENT, vxfr_FAILED, C::vxcs_PROXYUNREACHED)},
      {{0}, At(kBegun).Status(502).Via(L::vxls_PROXY), Judged(V::vxvd_SILENT, vxfr_FAILED, C::vxcs_PROXYUNREACHED)},
      {{0}, At(kBegun).Status(503).Via(L::vxls_PROXY), Judged(V::vxvd_SILENT, vxfr_FAILED, C::vxcs_PROXYUNREACHED)},
      {{0, 22}, At(kBegun).Status(504).Via(L::vxls_PROXY), Judged(V::vxvd_SILENT, vxfr_FAILED, C::vxcs_PROXYUNREACHED)},
      {{0}, At(kBegun).Status(200).Via(L::vxls_PROXY), Judged(V::vxvd_PAGE, vxfr_SUCCESS).Once()},
      // The proxy broke the connection before the site's request went out:
      // its own break. After its tunnel opened, a break is the site's.
      {{56, 55}, At(kNone).Via(L::vxls_PROXY), Judged(V::vxvd_SILENT, vxfr_FAILED, C::vxcs_PROXYBROKE)},
      {{56}, At(kNone).Via(L::vxls_SITE, 200), Judged(V::vxvd_SILENT, vxfr_FAILED, C::vxcs_BROKEBEFORE)},
      // A stop is a stop, whatever the proxy answered the CONNECT.
      {{42}, At(kNone).Via(L::vxls_SITE, 200), Judged(V::vxvd_STOPPED, vxfr_USERSTOP, C::vxcs_STOPPED).Once()},
      {{42}, At(kNone).Via(L::vxls_PROXY, 407), Judged(V::vxvd_STOPPED, vxfr_USERSTOP, C::vxcs_STOPPED).Once()},
      {{42}, At(kNone).Via(L::vxls_PROXY, 403), Judged(V::vxvd_STOPPED, vxfr_USERSTOP, C::vxcs_STOPPED).Once()},
      {{42}, At(kNone).Via(L::vxls_PROXY, 502), Judged(V::vxvd_STOPPED, vxfr_USERSTOP, C::vxcs_STOPPED).Once()},
      {{42}, At(kBegun).Status(403).Via(L::vxls_PROXY), Judged(V::vxvd_STOPPED, vxfr_USERSTOP, C::vxcs_STOPPED).Once()},
      // A proxy setting libcurl cannot use refuses the run, whatever code
      // libcurl gave it (7.88: 5 for its syntax, 7 for its scheme); a stop
      // is still a stop.
      {{5, 7, 3, 1},
       At(kNone).Via(L::vxls_PROXY).Fault(F::vxpf_SYNTAX),
       Judged(V::vxvd_REFUSED, vxfr_REFUSED, C::vxcs_PROXYSYNTAX).Once()},
      {{7, 5, 1},
       At(kNone).Via(L::vxls_PROXY).Fault(F::vxpf_SCHEME),
       Judged(V::vxvd_REFUSED, vxfr_REFUSED, C::vxcs_PROXYSCHEME).Once()},
      {{42},
       At(kNone).Via(L::vxls_PROXY).Fault(F::vxpf_SYNTAX),
       Judged(V::vxvd_STOPPED, vxfr_USERSTOP, C::vxcs_STOPPED).Once()},
  };
  std::set<int> weighed;
  for (const Row& row : table) {
    for (int code : row.codes) {
      weighed.insert(code);
      vxDown::TransferEnd end = row.met.end;
      end.curlcode = code;
      SCOPED_TRACE(testing::Message() << "code " << code << ", reach " << static_cast<int>(end.reach) << ", status "
                                      << end.status << ", check " << end.check << ", last "
                                      << static_cast<int>(end.last) << ", CONNECT " << end.connectstatus
                                      << ", setting's fault " << static_cast<int>(end.proxyfault));
      const vxDown::Judgement judged = vxDown::JudgeFetch(end);
      EXPECT_EQ(judged.verdict, row.expect.verdict);
      EXPECT_EQ(judged.transient, row.expect.transient);
      EXPECT_EQ(judged.result, row.expect.result);
      EXPECT_EQ(judged.cause, row.expect.cause);
    }
  }
  // Every code the table was written for has its row here and in the table.
  for (int code = 0; code <= vxDown::kLastTableCode; ++code) {
    EXPECT_TRUE(weighed.count(code)) << "no row for code " << code;
    EXPECT_NE(vxDown::JudgeFetch({code, kNone}).cause, C::vxcs_UNKNOWN) << "the table lost code " << code;
  }
  // A newer libcurl's codes build without a word and meet the guard: named
  // here for whoever weighs them, no failure.
  for (int code = vxDown::kLastTableCode + 1; code < CURL_LAST; ++code)
    if (vxDown::JudgeFetch({code, kNone}).cause == C::vxcs_UNKNOWN)
      std::printf("libcurl %s has code %d (%s) with no row in the fetch table\n", LIBCURL_VERSION, code,
                  curl_easy_strerror(static_cast<CURLcode>(code)));
}

// A code the table was not written for meets the guard: the page fails
// once, and its reason says so in Vorlix's words.
TEST(FetchVerdict, ACodeTheTableDoesNotKnowFailsThePageOnce) {
  for (int code : {vxDown::kLastTableCode + 1, vxDown::kLastTableCode + 2, 250, -1}) {
    SCOPED_TRACE(code);
    for (vxDown::Reach reach : {vxDown::Reach::vxrc_NONE, vxDown::Reach::vxrc_BEGUN}) {
      const vxDown::Judgement judged = vxDown::JudgeFetch({code, reach});
      EXPECT_EQ(judged.verdict, vxDown::Verdict::vxvd_PAGEFAILED);
      EXPECT_FALSE(judged.transient);
      EXPECT_EQ(judged.result, vxDown::vxfr_OTHER);
      EXPECT_EQ(judged.cause, vxDown::Cause::vxcs_UNKNOWN);
    }
  }
  EXPECT_EQ(vxDown::Because::Met(vxDown::Cause::vxcs_UNKNOWN, "FanFiction.Net").Text(),
            "The transfer from FanFiction.Net ended in a way this build of Vorlix does not know");
}

// A try through a proxy that ended before the proxy answered anything is
// the proxy's. One the proxy could not be reached by (its name, its
// connection, its TLS, its handshake) is its silence, asked again within
// the round, and ends every site behind it after that round; an https://
// setting that met no TLS says where it is likely wrong. One the proxy
// took and held or closed is told with its name and judged as the site's
// would be without it. A SOCKS proxy is judged by its handshake's word;
// what comes through its tunnel (silence, no HTTP, no TLS) is the site's,
// told with its name. Without a proxy the same codes are the site's.
TEST(FetchVerdict, WhatFailsBeforeTheProxyAnsweredIsTheProxys) {
  using C = vxDown::Cause;
  using L = vxDown::Last;
  using vxDown::vxfr_SSL;
  using vxDown::vxfr_TIMEOUT;
  constexpr vxDown::Reach kSent = vxDown::Reach::vxrc_SENT;
  struct Row {
    const char* name;
    Try met;
    Expect expect;
  };
  const std::vector<Row> table = {
      {"no address for the proxy", Try(CURLE_COULDNT_RESOLVE_PROXY, L::vxls_PROXY),
       Silent(C::vxcs_PROXYNOADDRESS).EndsAll()},
      {"no address for a SOCKS proxy (libcurl 7.88)", Try(CURLE_COULDNT_RESOLVE_HOST, L::vxls_SOCKS),
       Silent(C::vxcs_PROXYNOADDRESS).EndsAll()},
      {"the proxy refused the connection", Try(CURLE_COULDNT_CONNECT, L::vxls_PROXY),
       Silent(C::vxcs_PROXYNOCONNECTION).EndsAll()},
      {"no connection to the proxy in time", Try(CURLE_OPERATION_TIMEDOUT, L::vxls_PROXY),
       Silent(C::vxcs_PROXYNOTTAKEN, vxfr_TIMEOUT).EndsAll()},
      {"no connection to an https:// proxy in time", Try(CURLE_OPERATION_TIMEDOUT, L::vxls_TLSPROXY),
       Silent(C::vxcs_PROXYNOTTAKEN, vxfr_TIMEOUT).EndsAll()},
      {"an https:// proxy that never spoke TLS", Try(CURLE_OPERATION_TIMEDOUT, L::vxls_TLSPROXY).Connected(),
       Silent(C::vxcs_PROXYTLSUNANSWERED, vxfr_TIMEOUT).EndsAll().TlsHint()},
      {"a SOCKS proxy that never answered its handshake", Try(CURLE_OPERATION_TIMEDOUT, L::vxls_SOCKS).Connected(),
       Silent(C::vxcs_PROXYSOCKSUNANSWERED, vxfr_TIMEOUT).EndsAll().PortHint()},
      {"no connection to a SOCKS proxy in time", Try(CURLE_OPERATION_TIMEDOUT, L::vxls_SOCKS),
       Silent(C::vxcs_PROXYNOTTAKEN, vxfr_TIMEOUT).EndsAll()},
      // A port that answers as no HTTP proxy: a plain request answered
      // with no status line ("Received HTTP/0.9"), a CONNECT answered with
      // a banner and then closed.
      {"a plain request answered with no HTTP", Try(CURLE_UNSUPPORTED_PROTOCOL, L::vxls_PROXY, kSent).Took(),
       Silent(C::vxcs_PROXYNOTHTTP).EndsAll().PortHint()},
      {"a CONNECT answered with a banner", Try(CURLE_RECV_ERROR, L::vxls_PROXY).Took().NotHttp(),
       Silent(C::vxcs_PROXYNOTHTTP).EndsAll().PortHint()},
      {"a CONNECT answered with a weird reply", Try(CURLE_WEIRD_SERVER_REPLY, L::vxls_PROXY).Took(),
       Silent(C::vxcs_PROXYNOTHTTP).EndsAll().PortHint()},
      {"an https:// proxy that answered no TLS", Try(CURLE_SSL_CONNECT_ERROR, L::vxls_TLSPROXY),
       Silent(C::vxcs_PROXYNOTLS, vxfr_SSL).EndsAll().TlsHint()},
      {"an https:// proxy whose certificate fails", Try(CURLE_PEER_FAILED_VERIFICATION, L::vxls_TLSPROXY),
       Silent(C::vxcs_PROXYNOTLS, vxfr_SSL).EndsAll()},
      {"a CONNECT the proxy held", Try(CURLE_OPERATION_TIMEDOUT, L::vxls_PROXY).Took(),
       PageFailed(C::vxcs_PROXYHELD, vxfr_TIMEOUT).Held()},
      {"a plain request the proxy held", Try(CURLE_OPERATION_TIMEDOUT, L::vxls_PROXY, kSent).Took(),
       PageFailed(C::vxcs_PROXYHELD, vxfr_TIMEOUT).Held()},
      {"a plain request the proxy closed", Try(CURLE_GOT_NOTHING, L::vxls_PROXY, kSent).Took(),
       Silent(C::vxcs_PROXYCLOSED)},
      {"a plain request the proxy broke", Try(CURLE_RECV_ERROR, L::vxls_PROXY, kSent).Took(),
       Silent(C::vxcs_PROXYCLOSED)},
      // A proxy the run has heard that closes or resets a page's request
      // (a filter's reset): that page fails after its round; a CONNECT is
      // the site's still.
      {"a plain request a heard proxy closed", Try(CURLE_GOT_NOTHING, L::vxls_PROXY, kSent).Took().Heard(),
       PageFailed(C::vxcs_PROXYCLOSED)},
      {"a plain request a heard proxy reset", Try(CURLE_RECV_ERROR, L::vxls_PROXY, kSent).Took().Heard(),
       PageFailed(C::vxcs_PROXYCLOSED)},
      {"a plain request a heard https:// proxy reset", Try(CURLE_RECV_ERROR, L::vxls_TLSPROXY, kSent).Took().Heard(),
       PageFailed(C::vxcs_PROXYCLOSED)},
      {"a CONNECT a heard proxy reset", Try(CURLE_RECV_ERROR, L::vxls_PROXY).Took().Heard(),
       Silent(C::vxcs_PROXYBROKE)},
      // A CONNECT answered 405 or 501: the proxy opens no tunnel to that
      // site, asked once; while nothing came through it, the port may be a
      // web server's.
      {"a CONNECT answered 405, nothing heard", Try(CURLE_RECV_ERROR, L::vxls_PROXY).Via(L::vxls_PROXY, 405).Took(),
       Refused(C::vxcs_PROXYNOTUNNEL).PortHint()},
      {"a CONNECT answered 501, the proxy heard",
       Try(CURLE_RECV_ERROR, L::vxls_PROXY).Via(L::vxls_PROXY, 501).Took().Heard(), Refused(C::vxcs_PROXYNOTUNNEL)},
      {"a CONNECT the proxy closed", Try(CURLE_GOT_NOTHING, L::vxls_PROXY).Took(), Silent(C::vxcs_PROXYBROKE)},
      {"a CONNECT the proxy broke", Try(CURLE_SEND_ERROR, L::vxls_PROXY).Took(), Silent(C::vxcs_PROXYBROKE)},
      {"SOCKS: the login rejected", Try(CURLE_PROXY, L::vxls_SOCKS).Socks(CURLPX_USER_REJECTED),
       Refused(C::vxcs_PROXYLOGIN).EndsAll()},
      {"SOCKS: no login it takes", Try(CURLE_PROXY, L::vxls_SOCKS).Socks(CURLPX_NO_AUTH),
       Refused(C::vxcs_PROXYLOGIN).EndsAll()},
      {"SOCKS: the site not allowed", Try(CURLE_PROXY, L::vxls_SOCKS).Socks(CURLPX_REPLY_NOT_ALLOWED),
       Refused(C::vxcs_PROXYREFUSEDSITE)},
      {"SOCKS: the site unreachable", Try(CURLE_PROXY, L::vxls_SOCKS).Socks(CURLPX_REPLY_HOST_UNREACHABLE),
       Silent(C::vxcs_PROXYUNREACHED)},
      {"SOCKS: the site refused it", Try(CURLE_PROXY, L::vxls_SOCKS).Socks(CURLPX_REPLY_CONNECTION_REFUSED),
       Silent(C::vxcs_PROXYUNREACHED)},
      {"SOCKS: the site refused it, the proxy heard",
       Try(CURLE_PROXY, L::vxls_TUNNEL).Socks(CURLPX_REPLY_CONNECTION_REFUSED), Silent(C::vxcs_PROXYUNREACHED)},
      {"SOCKS: the site's name not found here", Try(CURLE_PROXY, L::vxls_SOCKS).Socks(CURLPX_RESOLVE_HOST),
       Silent(C::vxcs_NOADDRESS).SiteAlone()},
      {"SOCKS: the handshake failed", Try(CURLE_PROXY, L::vxls_SOCKS).Socks(CURLPX_BAD_VERSION).Connected(),
       Silent(C::vxcs_PROXYHANDSHAKE).EndsAll().PortHint()},
      {"SOCKS: the proxy closed the handshake", Try(CURLE_PROXY, L::vxls_SOCKS).Socks(CURLPX_CLOSED).Connected(),
       Silent(C::vxcs_PROXYHANDSHAKE).EndsAll().PortHint()},
      // Once it answered the greeting and was asked for the site, what the
      // proxy does instead of a reply is about that site: the connection
      // closed (OpenSSH's ssh -D) or reset, its reply held while it dials,
      // the site's name it could not find; and so where libcurl cannot
      // tell, for a proxy the run has heard.
      {"SOCKS: closed instead of the reply", Try(CURLE_PROXY, L::vxls_DIALING).Socks(CURLPX_CLOSED).Connected(),
       Silent(C::vxcs_PROXYUNREACHED)},
      {"SOCKS: reset instead of the reply", Try(CURLE_PROXY, L::vxls_DIALING).Socks(CURLPX_RECV_REQACK).Connected(),
       Silent(C::vxcs_PROXYUNREACHED)},
      {"SOCKS: a heard proxy closed", Try(CURLE_PROXY, L::vxls_TUNNEL).Socks(CURLPX_CLOSED).Connected(),
       Silent(C::vxcs_PROXYUNREACHED)},
      {"SOCKS4: a heard proxy reset", Try(CURLE_PROXY, L::vxls_TUNNEL).Socks(CURLPX_RECV_CONNECT).Connected(),
       Silent(C::vxcs_PROXYUNREACHED)},
      {"SOCKS: the reply held while it dials", Try(CURLE_OPERATION_TIMEDOUT, L::vxls_DIALING).Connected(),
       Silent(C::vxcs_TUNNELSILENT, vxfr_TIMEOUT).Sites()},
      {"SOCKS: the site's name not found here after the greeting",
       Try(CURLE_COULDNT_RESOLVE_HOST, L::vxls_DIALING).Connected(), Silent(C::vxcs_NOADDRESS).SiteAlone()},
      {"SOCKS: a reply that is no SOCKS", Try(CURLE_PROXY, L::vxls_DIALING).Socks(CURLPX_BAD_VERSION).Connected(),
       Silent(C::vxcs_PROXYHANDSHAKE).EndsAll().PortHint()},
      // Through the tunnel a SOCKS proxy granted: the site's.
      {"an https site silent through a SOCKS tunnel", Try(CURLE_OPERATION_TIMEDOUT, L::vxls_TUNNEL).Connected(),
       Silent(C::vxcs_TUNNELSILENT, vxfr_TIMEOUT).Sites()},
      {"an http site that held the request through a SOCKS tunnel",
       Try(CURLE_OPERATION_TIMEDOUT, L::vxls_TUNNEL, kSent).Connected(),
       PageFailed(C::vxcs_TUNNELSILENT, vxfr_TIMEOUT).Held().Sites()},
      {"a banner through a SOCKS tunnel", Try(CURLE_UNSUPPORTED_PROTOCOL, L::vxls_TUNNEL, kSent).Connected(),
       PageFailed(C::vxcs_TUNNELNOTHTTP).Sites()},
      {"a weird reply through a SOCKS tunnel", Try(CURLE_WEIRD_SERVER_REPLY, L::vxls_TUNNEL, kSent).Connected(),
       PageFailed(C::vxcs_TUNNELNOTHTTP).Sites()},
      {"TLS with the site through a SOCKS tunnel", Try(CURLE_SSL_CONNECT_ERROR, L::vxls_TUNNEL).Connected(),
       Silent(C::vxcs_TUNNELNOTLS, vxfr_SSL).Sites()},
      {"a site that closed through a SOCKS tunnel", Try(CURLE_GOT_NOTHING, L::vxls_TUNNEL, kSent).Connected(),
       Silent(C::vxcs_CLOSED).SiteAlone()},
      {"a stop is a stop", Try(CURLE_ABORTED_BY_CALLBACK, L::vxls_TLSPROXY).Took(),
       Expect{vxDown::Verdict::vxvd_STOPPED, C::vxcs_STOPPED, vxDown::vxfr_USERSTOP}.Once().SiteAlone()},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.name);
    const vxDown::Judgement judged = vxDown::JudgeFetch(row.met.end);
    EXPECT_EQ(judged.verdict, row.expect.verdict);
    EXPECT_EQ(judged.transient, row.expect.transient);
    EXPECT_EQ(judged.result, row.expect.result);
    EXPECT_EQ(judged.cause, row.expect.cause);
    EXPECT_EQ(vxDown::EndsEverySiteBehind(judged.cause), row.expect.endsall);
    EXPECT_EQ(judged.tlshint, row.expect.tlshint);
    EXPECT_EQ(judged.porthint, row.expect.porthint);
    EXPECT_EQ(judged.held, row.expect.held);
    // The proxy's causes are its own and name it; the site's through a
    // tunnel name it too.
    EXPECT_EQ(vxDown::ProxysCause(judged.cause), !row.expect.sites);
    const vxDown::Because why = vxDown::Because::Met(judged.cause, "Site A", "gate:3128");
    EXPECT_EQ(why.Text(vxDown::Place::vxpl_INSIDE).Contains("the proxy gate:3128"), row.expect.named) << why.Text();
    // Without a proxy the same end is the site's, but for the codes only
    // a proxy ends a transfer with.
    vxDown::TransferEnd direct = row.met.end;
    direct.last = L::vxls_SITE;
    const bool proxysonly = direct.curlcode == CURLE_PROXY || direct.curlcode == CURLE_COULDNT_RESOLVE_PROXY;
    EXPECT_TRUE(proxysonly || !vxDown::ProxysCause(vxDown::JudgeFetch(direct).cause));
  }
  // A setting that cannot be used refuses the run, whatever came before
  // the proxy answered.
  vxDown::TransferEnd unusable = Try(CURLE_OPERATION_TIMEDOUT, L::vxls_PROXY).end;
  for (const auto& fault : {std::make_pair(vxDown::ProxyFault::vxpf_SCHEME, C::vxcs_PROXYSCHEME),
                            std::make_pair(vxDown::ProxyFault::vxpf_SYNTAX, C::vxcs_PROXYSYNTAX),
                            std::make_pair(vxDown::ProxyFault::vxpf_LOGIN, C::vxcs_PROXYLOGINFORM),
                            std::make_pair(vxDown::ProxyFault::vxpf_HOST, C::vxcs_PROXYHOST)}) {
    unusable.proxyfault = fault.first;
    const vxDown::Judgement judged = vxDown::JudgeFetch(unusable);
    EXPECT_EQ(judged.cause, fault.second);
    EXPECT_EQ(judged.verdict, vxDown::Verdict::vxvd_REFUSED);
    EXPECT_TRUE(vxDown::EndsEverySiteBehind(judged.cause));
  }
  // A site whose answer is no HTTP: its page fails, asked again.
  vxDown::TransferEnd direct{CURLE_UNSUPPORTED_PROTOCOL, kSent};
  EXPECT_EQ(vxDown::JudgeFetch(direct).cause, C::vxcs_NOTHTTP);
  direct.reach = vxDown::Reach::vxrc_NONE;  // a scheme libcurl was not let fetch
  EXPECT_EQ(vxDown::JudgeFetch(direct).cause, C::vxcs_OWN);
}

// Who a try heard from last is settled once, from the route and what
// libcurl told: an HTTP proxy's CONNECT answer or own page, a SOCKS
// proxy that answered the greeting and dials the site, a SOCKS tunnel
// libcurl saw open; where libcurl cannot tell, a SOCKS proxy the run has
// heard is taken to have opened its tunnel.
TEST(FetchVerdict, WhoAnsweredLastIsSettledOnce) {
  using L = vxDown::Last;
  struct Heard {
    Heard& Connect(long status) {
      hops.connectstatus = status;
      return *this;
    }
    Heard& Status(long status) {
      hops.status = status;
      return *this;
    }
    Heard& Own() {
      hops.proxysown = true;
      return *this;
    }
    Heard& Tunnel() {
      hops.tunnel = true;
      return *this;
    }
    Heard& Connected() {
      hops.connected = true;
      return *this;
    }
    Heard& Before() {
      hops.heard = true;
      return *this;
    }
    Heard& Greeted() {
      hops.greeted = true;
      return *this;
    }
    vxDown::Hops hops;
  };
  struct Row {
    const char* name;
    const char* setting;
    Heard heard;
    L last;
  };
  const std::vector<Row> table = {
      {"asked directly", "", Heard().Status(403), L::vxls_SITE},
      {"a CONNECT taken", "http://gate:3128", Heard().Connect(200).Status(404), L::vxls_SITE},
      {"a CONNECT refused", "http://gate:3128", Heard().Connect(403), L::vxls_PROXY},
      {"the proxy's own page", "http://gate:3128", Heard().Status(403).Own(), L::vxls_PROXY},
      {"a page the proxy passed on", "https://gate:3128", Heard().Status(403), L::vxls_PASSEDON},
      {"nothing from an http:// proxy", "http://gate:3128", Heard().Connected(), L::vxls_PROXY},
      {"nothing from an https:// proxy", "HTTPS://gate:3128", Heard().Connected(), L::vxls_TLSPROXY},
      {"a SOCKS proxy's connection, its tunnel not seen", "socks5h://gate:1080", Heard().Connected(), L::vxls_SOCKS},
      {"a SOCKS tunnel libcurl saw open", "socks5h://gate:1080", Heard().Connected().Tunnel(), L::vxls_TUNNEL},
      {"a heard SOCKS proxy's connection", "socks5://gate:1080", Heard().Connected().Before(), L::vxls_TUNNEL},
      {"a heard SOCKS proxy not reached", "socks4://gate:1080", Heard().Before(), L::vxls_SOCKS},
      {"a SOCKS proxy that answered the greeting", "socks5h://gate:1080", Heard().Connected().Greeted(),
       L::vxls_DIALING},
      {"a heard SOCKS proxy that answered the greeting", "socks5://gate:1080",
       Heard().Connected().Greeted().Before(), L::vxls_DIALING},
      {"a SOCKS tunnel granted", "socks5h://gate:1080", Heard().Connected().Greeted().Tunnel(), L::vxls_TUNNEL},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.name);
    vxDown::ProxyRoute route;
    route.setting = row.setting;
    EXPECT_EQ(vxDown::LastHeard(route, row.heard.hops), row.last);
  }
}

// Each cause of the proxy in the user's words: who failed, and the
// proxy's own answer where one came.
TEST(FetchVerdict, EveryProxyCauseNamesWhoFailed) {
  using C = vxDown::Cause;
  struct Row {
    C cause;
    long status;
    const char* text;
  };
  const std::vector<Row> table = {
      {C::vxcs_PROXYLOGIN, 407, "The proxy gate:3128 did not take the login: 407 Proxy Authentication Required"},
      {C::vxcs_PROXYLOGIN, 401, "The proxy gate:3128 did not take the login: 401 Unauthorized"},
      {C::vxcs_PROXYLOGIN, 0, "The proxy gate:3128 did not take the login"},
      {C::vxcs_PROXYREFUSEDSITE, 403, "The proxy gate:3128 refused to connect to Site A: 403 Forbidden"},
      {C::vxcs_PROXYREFUSEDPAGE, 403, "The proxy gate:3128 refused the page from Site A: 403 Forbidden"},
      {C::vxcs_PROXYNOTUNNEL, 501, "The proxy gate:3128 would not open a connection to Site A: 501 Not Implemented"},
      {C::vxcs_TUNNELSILENT, 0, "No answer came through the proxy gate:3128 from Site A within 15 s"},
      {C::vxcs_TUNNELNOTHTTP, 0, "Site A answered through the proxy gate:3128 with something that is not HTTP"},
      {C::vxcs_TUNNELNOTLS, 0, "No secure connection could be made with Site A through the proxy gate:3128"},
      {C::vxcs_PROXYUNREACHED, 504, "The proxy gate:3128 could not reach Site A: 504 Gateway Timeout"},
      {C::vxcs_PROXYUNREACHED, 0, "The proxy gate:3128 could not reach Site A"},
      {C::vxcs_PROXYNOADDRESS, 0, "No address was found for the proxy gate:3128"},
      {C::vxcs_PROXYNOCONNECTION, 0, "The proxy gate:3128 refused the connection"},
      {C::vxcs_PROXYNOTTAKEN, 0, "No connection to the proxy gate:3128 was made within 15 s"},
      {C::vxcs_PROXYNOTLS, 0, "No secure connection could be made with the proxy gate:3128"},
      {C::vxcs_PROXYHANDSHAKE, 0, "The handshake with the proxy gate:3128 failed"},
      {C::vxcs_PROXYHELD, 0, "The proxy gate:3128 took the request for Site A but sent no answer within 15 s"},
      {C::vxcs_PROXYCLOSED, 0, "The proxy gate:3128 closed the connection without an answer from Site A"},
      {C::vxcs_PROXYBROKE, 0, "The proxy gate:3128 broke the connection before it passed the request to Site A"},
      {C::vxcs_PROXYNOTHTTP, 0, "The proxy gate:3128 answered with something that is not HTTP"},
      {C::vxcs_PROXYTLSUNANSWERED, 0,
       "The proxy gate:3128 took the connection but did not answer the TLS handshake within 15 s"},
      {C::vxcs_PROXYSOCKSUNANSWERED, 0,
       "The proxy gate:3128 took the connection but did not answer the SOCKS handshake within 15 s"},
  };
  const vxDown::FetchTimings defaults;
  const vxDown::FetchTimings saved = vxDown::timings;
  vxDown::timings = defaults;
  for (const Row& row : table) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(vxDown::Because::Met(row.cause, "Site A", "gate:3128", row.status).Text(), row.text);
  }
  // The hint follows the tries.
  vxDown::FetchTrouble met;
  met.cause = vxDown::Because::Met(vxDown::Cause::vxcs_PROXYNOTTAKEN, "Site A", "gate:3128");
  vxDown::timings = saved;  // the reason keeps the limit it met
  met.tries = 5;
  met.rounds = 1;
  met.hint = vxDown::ProxyTlsHint();
  EXPECT_EQ(met.Reason(),
            "No connection to the proxy gate:3128 was made within 15 s after 5 tries (the setting names an https:// "
            "proxy; one that speaks plain HTTP is set with http://)");
}

// A reason names the site as set, else by the URL's host as libcurl's
// parser reads it: an IPv6 literal whole, so that two such sites are two.
TEST(FetchVerdict, ASiteIsNamedByItsHost) {
  struct Row {
    const char* sitename;
    const char* url;
    const char* name;
  };
  const std::vector<Row> table = {
      {"FanFiction.Net", "https://www.fanfiction.net/s/1/", "FanFiction.Net"},
      {"", "https://www.fanfiction.net/s/1/", "www.fanfiction.net"},
      {"", "http://user:pw@127.0.0.1:8080/a", "127.0.0.1"},
      {"", "http://[::1]:8/a", "[::1]"},
      {"", "http://[fd00::5]/a", "[fd00::5]"},
      {"", "http://b\xC3\xBC" "cher.example/a", "b\xC3\xBC" "cher.example"},
      {"", "not a web address", "The site"},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.url);
    EXPECT_EQ(vxDown::SiteName(wxString::FromUTF8(row.sitename), wxString::FromUTF8(row.url)),
              wxString::FromUTF8(row.name));
  }
}

// What every run does with a round's verdict: a pause only while a round
// is left, and only as the run's pausing allows.
TEST(FetchVerdict, EachVerdictHasItsRunAction) {
  using V = vxDown::Verdict;
  using A = vxDown::RunAction;
  using P = vxDown::Pausing;
  struct Row {
    V verdict;
    // Never, busy only, after any failure: no round left, a round left.
    A never, neverLeft, busy, busyLeft, failed, failedLeft;
  };
  const std::vector<Row> table = {
      {V::vxvd_PAGE, A::vxact_GOON, A::vxact_GOON, A::vxact_GOON, A::vxact_GOON, A::vxact_GOON, A::vxact_GOON},
      {V::vxvd_PAGEFAILED, A::vxact_FAILITEM, A::vxact_FAILITEM, A::vxact_FAILITEM, A::vxact_FAILITEM,
       A::vxact_FAILITEM, A::vxact_PAUSE},
      {V::vxvd_BUSY, A::vxact_FAILITEM, A::vxact_FAILITEM, A::vxact_FAILITEM, A::vxact_PAUSE, A::vxact_FAILITEM,
       A::vxact_PAUSE},
      {V::vxvd_REFUSED, A::vxact_ENDSITE, A::vxact_ENDSITE, A::vxact_ENDSITE, A::vxact_ENDSITE, A::vxact_ENDSITE,
       A::vxact_ENDSITE},
      {V::vxvd_SILENT, A::vxact_ENDSITE, A::vxact_ENDSITE, A::vxact_ENDSITE, A::vxact_ENDSITE, A::vxact_ENDSITE,
       A::vxact_ENDSITE},
      {V::vxvd_STOPPED, A::vxact_STOP, A::vxact_STOP, A::vxact_STOP, A::vxact_STOP, A::vxact_STOP, A::vxact_STOP},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(static_cast<int>(row.verdict));
    EXPECT_EQ(vxDown::ActionFor(row.verdict), row.never);
    EXPECT_EQ(vxDown::ActionFor(row.verdict, P::vxps_NEVER, false), row.never);
    EXPECT_EQ(vxDown::ActionFor(row.verdict, P::vxps_NEVER, true), row.neverLeft);
    EXPECT_EQ(vxDown::ActionFor(row.verdict, P::vxps_BUSY, false), row.busy);
    EXPECT_EQ(vxDown::ActionFor(row.verdict, P::vxps_BUSY, true), row.busyLeft);
    EXPECT_EQ(vxDown::ActionFor(row.verdict, P::vxps_FAILED, false), row.failed);
    EXPECT_EQ(vxDown::ActionFor(row.verdict, P::vxps_FAILED, true), row.failedLeft);
  }
}

TEST_F(FetchTest, SingleAnswersAndTheirOutcomes) {
  struct Case {
    const char* path;
    LoopbackResponse answer;
    bool ok;
    vxDown::FetchResult reason;
    bool counted;
  };
  const std::vector<Case> cases = {
      {"/ok", LoopbackResponse::Page(kPage), true, vxDown::vxfr_SUCCESS, true},
      {"/gone", LoopbackResponse::Status(404, "<html>No such story</html>"), false, vxDown::vxfr_MISSING, false},
      {"/moved", LoopbackResponse::Redirect("/elsewhere?p=2"), false, vxDown::vxfr_REDIRECT, false},
      {"/gone410", LoopbackResponse::Status(410, "<html>Gone</html>"), false, vxDown::vxfr_HTTPERROR, false},
      {"/bad", LoopbackResponse::Status(400, "<html>Bad request</html>"), false, vxDown::vxfr_HTTPERROR, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    server.Script(c.path, c.answer);
    uint64_t before = Counted();
    Outcome out = Fetch(c.path);
    EXPECT_EQ(out.ok, c.ok);
    EXPECT_EQ(out.reason, c.reason);
    EXPECT_EQ(server.RequestCount(c.path), 1u);
    EXPECT_TRUE(Retries().empty());
    EXPECT_EQ(Counted() - before, c.counted ? c.answer.body.size() : 0u);
    if (c.ok) {
      EXPECT_EQ(out.page, wxString::FromUTF8(c.answer.body));
    }
  }
  EXPECT_EQ(Fetch("/moved").redirect, server.Url("/elsewhere?p=2"));
  EXPECT_EQ(vxDown::FetchResult2String(Fetch("/moved").reason), "The page request was redirected!");
}

// What the last attempt met, for the run's panel, in a user's words and
// naming the site (its host when the run gives no name): the transfer's own
// error, else what the site's HTTP status means, else what was wrong with
// the page; nothing for a good answer.
TEST_F(FetchTest, TroubleSaysWhatTheLastAttemptMet) {
  const std::string closedUrl = ClosedUrl();
  params.noautopause = true;
  params.missingcheck = [](const wxString& page) { return page.Contains("Story Not Found"); };
  server.Script("/ok", LoopbackResponse::Page(kPage));
  server.Script("/refused", LoopbackResponse::Status(403, "<html>We're sorry.</html>"));
  server.Script("/refusednothing", LoopbackResponse::Status(403));
  server.Script("/gone", LoopbackResponse::Status(404, "<html>No such story</html>"));
  server.Script("/moved", LoopbackResponse::Redirect("/elsewhere"));
  server.Script("/busy", LoopbackResponse::Status(429, "<html>Slow down</html>"));
  server.Script("/odd", LoopbackResponse::Status(599, "<html>?</html>"));
  server.Script("/empty", LoopbackResponse::Page(""));
  server.Script("/dropped", LoopbackResponse::Dropped());
  server.Script("/missing", LoopbackResponse::Page("<html><body>Story Not Found</body></html>"));
  struct Case {
    std::string url;
    bool ok;
    std::string cause;  // the same for every page it hits: no figures of the transfer
    int tries;
    vxDown::Verdict verdict;
  };
  using V = vxDown::Verdict;
  const std::vector<Case> cases = {
      {server.Url("/ok"), true, "", 1, V::vxvd_PAGE},
      {server.Url("/refused"), false, "127.0.0.1 refused the page: HTTP 403 Forbidden", 1, V::vxvd_REFUSED},
      {server.Url("/refusednothing"), false, "127.0.0.1 refused the page: HTTP 403 Forbidden", 1, V::vxvd_REFUSED},
      {server.Url("/gone"), false, "127.0.0.1 has no such page: HTTP 404 Not Found", 1, V::vxvd_PAGEFAILED},
      {server.Url("/moved"), false, "127.0.0.1 sent the page elsewhere: HTTP 302 Found", 1, V::vxvd_PAGEFAILED},
      {server.Url("/busy"), false, "127.0.0.1 asked Vorlix to slow down: HTTP 429 Too Many Requests", 5,
       V::vxvd_BUSY},
      {server.Url("/odd"), false, "127.0.0.1 could not serve the page: HTTP 599", 1, V::vxvd_PAGEFAILED},
      {server.Url("/empty"), false, "127.0.0.1 sent an empty page", 5, V::vxvd_PAGEFAILED},
      {server.Url("/dropped"), false, "127.0.0.1 closed the connection without an answer", 5, V::vxvd_SILENT},
      {server.Url("/missing"), false, "The page says it is missing", 1, V::vxvd_PAGEFAILED},
      {closedUrl, false, "127.0.0.1 refused the connection", 5, V::vxvd_SILENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    Outcome out = FetchUrl(c.url);
    EXPECT_EQ(out.ok, c.ok);
    EXPECT_EQ(out.trouble.url, wxString(c.url));
    EXPECT_EQ(out.trouble.cause.Text(), wxString::FromUTF8(c.cause));
    EXPECT_EQ(out.trouble.Known(), !c.cause.empty());
    // libcurl's own words go to the detail only, with their figures.
    EXPECT_EQ(out.trouble.detail.StartsWith("Failed to connect to 127.0.0.1 port "), c.url == closedUrl)
        << out.trouble.detail;
    EXPECT_EQ(out.trouble.tries, c.tries);
    EXPECT_EQ(out.trouble.verdict, c.verdict);
  }
  vxDown::FetchTrouble trouble;
  trouble.url = "http://a.example.org/p";
  trouble.cause = vxDown::Because::Answered(vxDown::vxfr_REFUSED, 403, "a.example.org");
  trouble.tries = 1;
  EXPECT_EQ(trouble.Describe(), "a.example.org refused the page: HTTP 403 Forbidden: http://a.example.org/p");
  trouble.tries = 7;
  EXPECT_EQ(trouble.Reason(), "a.example.org refused the page: HTTP 403 Forbidden after 7 tries");
  EXPECT_EQ(trouble.Describe(),
            "a.example.org refused the page: HTTP 403 Forbidden after 7 tries: http://a.example.org/p");
  trouble.tries = 25;
  trouble.rounds = 5;
  EXPECT_EQ(trouble.Reason(), "a.example.org refused the page: HTTP 403 Forbidden after 25 tries in 5 rounds");
}

// A site's answer is judged before any parser sees it: its status, and a
// browser check known by the check page's own frame (its header, its exact
// title, its scripts). Pages that quote the check's title in their text,
// under any status, are pages.
TEST(FetchAnswer, StatusHeaderAndTheCheckFrameDecideWhatAnAnswerIs) {
  const std::string plain = "<html><body>A story list</body></html>";
  const std::string checkTitle = Fixture("net/check_title.html");
  std::string titleInBody = checkTitle;
  titleInBody.replace(titleInBody.find("<title>"), 7, "<body><title>");
  struct Case {
    const char* name;
    long status;
    std::string body;
    std::string cfMitigated;
    vxDown::FetchResult result;  // what the table makes of the answer
  };
  std::vector<Case> cases = {
      {"page", 200, plain, "", vxDown::vxfr_SUCCESS},
      {"no content", 204, "", "", vxDown::vxfr_SUCCESS},
      {"missing", 404, plain, "", vxDown::vxfr_MISSING},
      {"moved", 301, "", "", vxDown::vxfr_REDIRECT},
      {"too many requests", 429, plain, "", vxDown::vxfr_BUSY},
      {"bad gateway", 502, plain, "", vxDown::vxfr_HTTPERROR},
      {"unavailable", 503, plain, "", vxDown::vxfr_BUSY},
      {"gateway time-out", 504, plain, "", vxDown::vxfr_HTTPERROR},
      {"unauthorized", 401, plain, "", vxDown::vxfr_REFUSED},
      {"forbidden", 403, plain, "", vxDown::vxfr_REFUSED},
      {"proxy authentication", 407, plain, "", vxDown::vxfr_REFUSED},
      {"unavailable for legal reasons", 451, plain, "", vxDown::vxfr_REFUSED},
      // Other failed answers fail the page, not the site.
      {"bad request", 400, plain, "", vxDown::vxfr_HTTPERROR},
      {"gone", 410, plain, "", vxDown::vxfr_HTTPERROR},
      {"server error", 500, plain, "", vxDown::vxfr_HTTPERROR},
      {"odd status", 599, plain, "", vxDown::vxfr_HTTPERROR},
      // Every form of the check stays a check, whatever the status.
      {"check title, 403", 403, checkTitle, "", vxDown::vxfr_BROWSERONLY},
      {"check title, 200", 200, checkTitle, "", vxDown::vxfr_BROWSERONLY},
      {"check title with an ellipsis, 403", 403, Fixture("net/check_ellipsis.html"), "", vxDown::vxfr_BROWSERONLY},
      {"check title in capitals and blanks", 403, "<HTML><HEAD><TITLE>\n  Just a moment...\n</TITLE></HEAD></HTML>", "",
       vxDown::vxfr_BROWSERONLY},
      {"check settings script, 503", 503, Fixture("net/check_script.html"), "", vxDown::vxfr_BROWSERONLY},
      {"check platform script, 403", 403, Fixture("net/check_platform.html"), "", vxDown::vxfr_BROWSERONLY},
      {"check header alone", 403, plain, "challenge", vxDown::vxfr_BROWSERONLY},
      {"check header, other case", 200, plain, " Challenge", vxDown::vxfr_BROWSERONLY},
      {"other mitigation", 200, plain, "block", vxDown::vxfr_SUCCESS},
      // Pages that quote the title, in both forms, are pages.
      {"chapter quoting the title", 200, Fixture("net/quote_chapter.html"), "", vxDown::vxfr_SUCCESS},
      {"AO3 listing quoting it in a summary", 200, Fixture("net/quote_ao3_listing.html"), "", vxDown::vxfr_SUCCESS},
      {"FFN listing quoting it", 200, Fixture("net/quote_ffn_listing.html"), "", vxDown::vxfr_SUCCESS},
      {"a 404 page quoting it", 404, Fixture("net/quote_chapter.html"), "", vxDown::vxfr_MISSING},
      {"a title that only starts like it", 200,
       "<html><head><title>Just a moment... Chapter 1, a book fanfic</title></head><body></body></html>", "",
       vxDown::vxfr_SUCCESS},
      {"the title's words in the body's own title element", 200, titleInBody, "", vxDown::vxfr_SUCCESS},
      {"the check's names in the text, not in a script", 200,
       "<html><body><p>window._cf_chl_opt and /cdn-cgi/challenge-platform/ explained</p></body></html>", "",
       vxDown::vxfr_SUCCESS},
      {"the site's detection script of an ordinary page", 200, Fixture("net/cf_detection.html"), "",
       vxDown::vxfr_SUCCESS},
      {"the detection script loaded by a script element of its own", 200,
       "<html><head><script defer src=\"/cdn-cgi/challenge-platform/h/b/scripts/jsd/1b4ff1e4a4f5/main.js\">"
       "</script></head><body>A story list</body></html>",
       "", vxDown::vxfr_SUCCESS},
      {"a Turnstile widget on a log-in form", 200, Fixture("net/turnstile_login.html"), "", vxDown::vxfr_SUCCESS},
      {"a Turnstile widget on a log-in form, 401", 401, Fixture("net/turnstile_login.html"), "", vxDown::vxfr_REFUSED},
      {"a JavaScript notice is no concern of every site", 200, Fixture("net/google_enablejs.html"), "",
       vxDown::vxfr_SUCCESS},
  };
  // The detection snippet in every path form is a page, whatever status
  // it comes with; the challenge's own scripts are checks; look-alikes go
  // by their status.
  for (const char* path : kDetectionPaths) {
    cases.push_back({path, 200, DetectionPage(path), "", vxDown::vxfr_SUCCESS});
    cases.push_back({path, 404, DetectionPage(path), "", vxDown::vxfr_MISSING});
  }
  for (const char* path : kChallengePaths) {
    cases.push_back({path, 200, ChallengePage(path), "", vxDown::vxfr_BROWSERONLY});
    cases.push_back({path, 403, ChallengePage(path), "", vxDown::vxfr_BROWSERONLY});
  }
  for (const char* path : kLookAlikePaths) {
    cases.push_back({path, 200, ChallengePage(path), "", vxDown::vxfr_SUCCESS});
    cases.push_back({path, 403, ChallengePage(path), "", vxDown::vxfr_REFUSED});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.body.empty() && c.status != 204 && c.status != 301);
    const bool check = vxDown::IsBrowserCheck(c.body, c.cfMitigated);
    EXPECT_EQ(vxDown::JudgeFetch({CURLE_OK, vxDown::Reach::vxrc_BEGUN, c.status, check}).result, c.result);
  }
  EXPECT_EQ(vxDown::Because::Answered(vxDown::vxfr_BROWSERONLY, 403, "FanFiction.Net").Text(),
            "FanFiction.Net only serves web browsers now: it answered with a browser check, which Vorlix "
            "cannot pass");
}

TEST(FetchTimings, BusyWaitsGrowAndHonourRetryAfterUpToTheCap) {
  const vxDown::FetchTimings defaults;
  struct Case {
    int attempt;
    long retryAfterMs;
    int wait;
  };
  const std::vector<Case> cases = {
      {0, 0, 2000}, {1, 0, 4000}, {3, 0, 16000}, {5, 0, 60000}, {40, 0, 60000},
      {0, 30000, 30000}, {3, 1000, 16000}, {0, 3600000, 60000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attempt);
    EXPECT_EQ(vxDown::BusyWait(c.attempt, c.retryAfterMs), c.wait);
  }
  EXPECT_EQ(defaults.busy_wait_ms, 2000);
  EXPECT_EQ(defaults.busy_wait_cap_ms, 60000);
}

// Each retry notice carries what its attempt met, with the tries so far.
TEST_F(FetchTest, RetryNoticesCarryTheTrouble) {
  params.noautopause = true;
  server.Script("/drop", LoopbackResponse::Dropped());
  Fetch("/drop");
  ASSERT_EQ(Retries(), (std::vector<int>{1, 2, 3, 4, 5}));
  int tries = 0;
  for (const auto& event : panel.Events()) {
    const vxDown::FetchTrouble* trouble = vxPayloadOf<vxDown::FetchTrouble>(*event);
    ASSERT_NE(trouble, nullptr);
    EXPECT_EQ(trouble->tries, ++tries);
    EXPECT_EQ(trouble->cause.Text(), "127.0.0.1 closed the connection without an answer");
    EXPECT_EQ(trouble->detail, "Empty reply from server");
    EXPECT_EQ(trouble->url, wxString(server.Url("/drop")));
  }
}

TEST_F(FetchTest, SendsUserAgentCookieAndPlainGet) {
  params.cookie = "session=abc";
  server.ServeBody("/ok", kPage);
  ASSERT_TRUE(Fetch("/ok?x=1").ok);
  ASSERT_EQ(server.Requests().size(), 1u);
  const vxtest::LoopbackRequest request = server.Requests()[0];
  EXPECT_EQ(request.requestLine, "GET /ok?x=1 HTTP/1.1");
  EXPECT_EQ(request.Header("User-Agent"), "vorlix-agent/1.0");
  EXPECT_EQ(request.Header("Cookie"), "session=abc");
}

TEST_F(FetchTest, OnlyWebUrlsAreFetched) {
  for (const char* url : {"ftp://127.0.0.1/file", "file:///etc/hostname", "", "127.0.0.1 nonsense"}) {
    SCOPED_TRACE(url);
    Outcome out = FetchUrl(url);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.reason, vxDown::vxfr_OTHER);
  }
  EXPECT_TRUE(Retries().empty());
  EXPECT_EQ(Counted(), 0u);
}

TEST_F(FetchTest, EmptyOrTruncatedBodiesAreRetried) {
  params.noautopause = true;
  server.Queue("/p", LoopbackResponse::Truncated(kPage.substr(0, 20), 5000));
  server.Queue("/p", LoopbackResponse::Page(""));
  server.ServeBody("/p", kPage);
  Outcome out = Fetch("/p");
  EXPECT_TRUE(out.ok);
  EXPECT_EQ(Retries(), (std::vector<int>{1, 2}));
  EXPECT_EQ(Counted(), kPage.size());  // only the page that was accepted

  panel.Clear();
  server.ServeBody("/empty", "");
  out = Fetch("/empty");
  EXPECT_FALSE(out.ok);
  EXPECT_EQ(vxDown::FetchResult2String(out.reason), "Attempting to get the page just failed!");
  EXPECT_EQ(server.RequestCount("/empty"), 5u);
  EXPECT_EQ(Retries(), (std::vector<int>{1, 2, 3, 4, 5}));
}

// A site that answers nothing is asked one round, with no pause after it,
// in every run; a page that answers and fails runs all its rounds with a
// pause request between them.
TEST_F(FetchTest, SilentSiteGetsOneRoundFailingPageAllRoundsWithPausesBetween) {
  server.Script("/drop", LoopbackResponse::Dropped());
  server.Script("/oops", LoopbackResponse::Status(500, "<html>Oops</html>"));
  const std::vector<wxEventType> retries(5, vx_DOWNL_RETRY_EVENT);
  Outcome out = Fetch("/drop");
  EXPECT_FALSE(out.ok);
  EXPECT_EQ(out.reason, vxDown::vxfr_FAILED);
  EXPECT_EQ(out.trouble.verdict, vxDown::Verdict::vxvd_SILENT);
  EXPECT_EQ(server.RequestCount("/drop"), 5u);
  EXPECT_EQ(panel.Types(), retries);
  EXPECT_EQ(out.trouble.Reason(), "127.0.0.1 closed the connection without an answer after 5 tries");

  panel.Clear();
  out = Fetch("/oops");
  EXPECT_EQ(out.trouble.verdict, vxDown::Verdict::vxvd_PAGEFAILED);
  EXPECT_EQ(server.RequestCount("/oops"), 25u);
  std::vector<wxEventType> expected;
  for (int i = 0; i < 5; ++i) {
    expected.insert(expected.end(), retries.begin(), retries.end());
    expected.push_back(vx_DOWNL_RPAUSE_EVENT);
  }
  // The last round asks for no pause: no round follows it.
  expected.pop_back();
  EXPECT_EQ(panel.Types(), expected);
  std::vector<int> numbers = Retries();
  for (size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], static_cast<int>(i % 5) + 1);
  EXPECT_EQ(out.trouble.Reason(), "127.0.0.1 could not serve the page: HTTP 500 Internal Server Error after 25 tries in 5 rounds");
  // Every notice carries the target window's id it was given.
  for (const auto& event : panel.Events()) EXPECT_EQ(event->GetId(), 6020);
}

TEST_F(FetchTest, RefusedConnectionWithoutAutopauseGivesUpAfterOneCycle) {
  params.noautopause = true;
  Outcome out = FetchUrl(ClosedUrl());
  EXPECT_FALSE(out.ok);
  EXPECT_EQ(out.reason, vxDown::vxfr_FAILED);
  EXPECT_EQ(Retries(), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(panel.Count(vx_DOWNL_RPAUSE_EVENT), 0u);
}

// A request the site took and never answered, and an answer that began and
// then stalled or broke off, fail the page, asked again in its round; the
// reason says which. The server holds each for good, so only the limit ends
// the transfer: the held request's limit need only let it go out, the
// stalled answer's is far above what its head takes to come.
TEST_F(FetchTest, SlowAnswersAreJudgedByWhetherTheyBegan) {
  params.noautopause = true;
  const std::string body = "<html><body>" + std::string(3000, 'x');
  server.Script("/held", LoopbackResponse::Unanswered());
  server.Script("/stalled", LoopbackResponse::Hung(body, 200000));
  server.Script("/cut", LoopbackResponse::Truncated(body, 200000));
  struct Case {
    const char* path;
    long limitMs;
    vxDown::FetchResult reason;
    const char* cause;
    bool held;
    bool stalled;
    const char* detail;  // how libcurl's words start
  };
  const std::vector<Case> cases = {
      {"/held", 500, vxDown::vxfr_TIMEOUT, "127.0.0.1 took the request but sent no answer within 500 ms", true, false,
       "Operation timed out after "},
      {"/stalled", 3000, vxDown::vxfr_TIMEOUT, "The page from 127.0.0.1 stalled after its answer began", false, true,
       "Operation timed out after "},
      {"/cut", 60000, vxDown::vxfr_FAILED, "The page from 127.0.0.1 broke off after its answer began", false, false,
       "transfer closed with "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    panel.Clear();
    vxDown::timings.transfer_ms = c.limitMs;
    const size_t before = server.Requests().size();
    Outcome out = Fetch(c.path);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.reason, c.reason);
    EXPECT_EQ(out.trouble.verdict, vxDown::Verdict::vxvd_PAGEFAILED);
    EXPECT_EQ(out.trouble.held, c.held);
    EXPECT_EQ(out.trouble.stalled, c.stalled);
    EXPECT_EQ(out.trouble.cause.Text(), c.cause);
    EXPECT_TRUE(out.trouble.detail.StartsWith(c.detail)) << out.trouble.detail;
    // The fetch may give up on the last request before the server has read it.
    EXPECT_TRUE(server.WaitForRequests(before + 5));
    EXPECT_EQ(server.RequestCount(c.path), 5u);
    EXPECT_EQ(Retries().size(), 5u);
  }
}

// Only a round in which nothing answered makes the site silent: attempts
// that met an answer (a body that broke off, a server error) among silent
// ones leave a page failure, in whatever order they came.
TEST_F(FetchTest, ARoundIsSilentOnlyWhenNoAttemptGotAnAnswer) {
  params.noautopause = true;
  const std::string body = "<html><body>" + std::string(3000, 'x');
  const LoopbackResponse dropped = LoopbackResponse::Dropped();
  const LoopbackResponse cut = LoopbackResponse::Truncated(body, 200000);
  const LoopbackResponse error = LoopbackResponse::Status(500, "<html>Oops</html>");
  struct Case {
    const char* path;
    std::vector<LoopbackResponse> answers;  // the last one answers from then on
    vxDown::Verdict verdict;
  };
  using V = vxDown::Verdict;
  const std::vector<Case> cases = {
      {"/silent", {dropped}, V::vxvd_SILENT},
      {"/silent-then-cut", {dropped, dropped, dropped, dropped, cut}, V::vxvd_PAGEFAILED},
      {"/cut-then-silent", {cut, dropped}, V::vxvd_PAGEFAILED},
      {"/error-then-silent", {error, dropped}, V::vxvd_PAGEFAILED},
      {"/silent-then-error", {dropped, error}, V::vxvd_PAGEFAILED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    panel.Clear();
    for (size_t i = 0; i + 1 < c.answers.size(); ++i) server.Queue(c.path, c.answers[i]);
    server.Script(c.path, c.answers.back());
    const size_t before = server.Requests().size();
    Outcome out = Fetch(c.path);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.trouble.verdict, c.verdict);
    // One round of tries, with no pause after it.
    EXPECT_TRUE(server.WaitForRequests(before + 5));
    EXPECT_EQ(server.RequestCount(c.path), 5u);
    EXPECT_EQ(panel.Count(vx_DOWNL_RPAUSE_EVENT), 0u);
    EXPECT_FALSE(out.trouble.held);
  }
}

// The header probe is judged by the same table as a page's request. It
// asks again only what may be the site's silence, for one round, as a
// page's request would before the site ends; any other failure is left to
// the page's own request.
TEST_F(FetchTest, HeadAndGetMeetTheSameVerdicts) {
  params.noautopause = true;
  struct Case {
    const char* path;
    LoopbackResponse answer;
    vxDown::Verdict verdict;
    vxDown::FetchResult reason;
  };
  using V = vxDown::Verdict;
  const std::vector<Case> cases = {
      {"/ok", LoopbackResponse::Page(kPage), V::vxvd_PAGE, vxDown::vxfr_SUCCESS},
      {"/gone", LoopbackResponse::Status(404, "<html>No</html>"), V::vxvd_PAGEFAILED, vxDown::vxfr_MISSING},
      {"/gone410", LoopbackResponse::Status(410, "<html>Gone</html>"), V::vxvd_PAGEFAILED, vxDown::vxfr_HTTPERROR},
      {"/oops", LoopbackResponse::Status(500, "<html>Oops</html>"), V::vxvd_PAGEFAILED, vxDown::vxfr_HTTPERROR},
      {"/refused", LoopbackResponse::Status(403, "<html>No</html>"), V::vxvd_REFUSED, vxDown::vxfr_REFUSED},
      {"/check", LoopbackResponse::BrowserCheck(), V::vxvd_REFUSED, vxDown::vxfr_BROWSERONLY},
      {"/busy", LoopbackResponse::Status(503, "<html>Later</html>"), V::vxvd_BUSY, vxDown::vxfr_BUSY},
      {"/drop", LoopbackResponse::Dropped(), V::vxvd_SILENT, vxDown::vxfr_FAILED},
  };
  vxDown::timings.busy_wait_ms = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    server.Script(c.path, c.answer);
    const Outcome got = Fetch(c.path);
    vxCurlPageRetriever probe(&params, server.Url(c.path));
    probe.CheckForRedirection();
    EXPECT_EQ(got.trouble.verdict, c.verdict);
    EXPECT_EQ(got.reason, c.reason);
    EXPECT_EQ(probe.GetTrouble().verdict, c.verdict);
    EXPECT_EQ(probe.GetFaliureReason(), c.reason);
    EXPECT_EQ(probe.GetTrouble().tries, c.verdict == V::vxvd_SILENT ? vxDown::minor_retries + 1 : 1);
  }
  // A header the site dropped once comes on the retry.
  server.Queue("/dropped-once", LoopbackResponse::Dropped());
  server.Script("/dropped-once", LoopbackResponse::Page(kPage));
  vxCurlPageRetriever retried(&params, server.Url("/dropped-once"));
  EXPECT_FALSE(retried.CheckForRedirection());
  EXPECT_EQ(retried.GetFaliureReason(), vxDown::vxfr_SUCCESS);
  EXPECT_EQ(server.RequestCount("/dropped-once"), 2u);
}

TEST_F(FetchTest, StopDuringRetrySleepHalts) {
  vxDown::timings.sleep_min_ms = 1000;  // the stop comes well inside this
  vxDown::timings.sleep_span_ms = 1;
  server.Script("/drop", LoopbackResponse::Dropped());
  Outcome out;
  std::thread worker([&] {
    vxCurlPageRetriever retriever(&params, server.Url("/drop"));
    out.ok = retriever.DownloadPage();
    out.reason = retriever.GetFaliureReason();
  });
  ASSERT_TRUE(panel.WaitForCount(vx_DOWNL_RETRY_EVENT, 1));
  pauser.Stop();
  worker.join();
  EXPECT_FALSE(out.ok);
  EXPECT_EQ(vxDown::FetchResult2String(out.reason), "User asked for download to stop!");
  // The stop is seen after the sleep that follows the last retry, with no
  // attempt after it (on a busy machine the stop may land one sleep later).
  panel.Pump();
  EXPECT_EQ(server.RequestCount("/drop"), Retries().size());
  EXPECT_LT(Retries().size(), 5u);
}

// After a failed cycle the fetch pauses as soon as the panel takes its
// request, not after the wait that gives the panel time for it, and goes on
// at Resume; Stop ends it while paused.
TEST_F(FetchTest, PauseRequestedAfterACycleIsTakenAtOnceAndHoldsTheFetchUntilResumed) {
  vxDown::timings.cycle_pause_ms = 120000;  // far beyond the waits below
  struct Case {
    const char* name;
    bool resume;
    bool ok;
    size_t requests;
  };
  const std::vector<Case> cases = {{"resumed", true, true, 6}, {"stopped", false, false, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vxNewPauser gate(&panel);
    params.pauser = &gate;
    panel.Clear();
    const std::string path = std::string("/") + c.name;
    for (int i = 0; i < 5; ++i) server.Queue(path, LoopbackResponse::Status(500, "<html>Oops</html>"));
    server.ServeBody(path, kPage);
    std::atomic<bool> ok{false};
    std::atomic<bool> ended{false};
    vxDown::FetchTrouble trouble;
    std::thread worker([&] {
      vxCurlPageRetriever retriever(&params, server.Url(path));
      ok = retriever.DownloadPage();
      trouble = retriever.GetTrouble();
      delete retriever.GetResult();
      ended = true;
    });
    ASSERT_TRUE(panel.WaitForCount(vx_DOWNL_RPAUSE_EVENT, 1));
    const auto asked = std::chrono::steady_clock::now();
    ASSERT_TRUE(gate.Pause());  // what the progress panel does on the request
    ASSERT_TRUE(panel.WaitForCount(vx_DOWNL_PAUSE_EVENT, 1));
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(30));
    EXPECT_EQ(server.RequestCount(path), 5u);
    EXPECT_FALSE(ended);
    ASSERT_TRUE(c.resume ? gate.Resume() : gate.Stop());
    worker.join();
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(server.RequestCount(path), c.requests);
    // A stop in the pause tells what the round before it met.
    EXPECT_EQ(trouble.Known(), !c.ok);
  }
  params.pauser = &pauser;
}

// A pause or a stop ordered during the wait after a busy answer is taken at
// once, not when the wait is over; after Resume the rest of the wait the
// site asked for follows.
TEST_F(FetchTest, PauseAndStopEndTheWaitAfterABusyAnswerAtOnce) {
  vxDown::timings.busy_wait_ms = 120000;
  vxDown::timings.busy_wait_cap_ms = 120000;
  struct Case {
    const char* name;
    bool stop;
  };
  for (const Case& c : {Case{"pause, then stop", false}, Case{"stop", true}}) {
    SCOPED_TRACE(c.name);
    vxNewPauser gate(&panel);
    params.pauser = &gate;
    panel.Clear();
    const std::string path = c.stop ? "/busy-stop" : "/busy-pause";
    server.Script(path, LoopbackResponse::Status(429, "<html>Slow down</html>"));
    std::atomic<bool> ok{true};
    vxDown::FetchResult reason = vxDown::vxfr_SUCCESS;
    std::thread worker([&] {
      vxCurlPageRetriever retriever(&params, server.Url(path));
      ok = retriever.DownloadPage();
      reason = retriever.GetFaliureReason();
    });
    ASSERT_TRUE(panel.WaitForCount(vx_DOWNL_RETRY_EVENT, 1));
    const auto asked = std::chrono::steady_clock::now();
    if (!c.stop) {
      ASSERT_TRUE(gate.Pause());
      ASSERT_TRUE(panel.WaitForCount(vx_DOWNL_PAUSE_EVENT, 1));
      EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(30));
      EXPECT_TRUE(gate.Resume());
      ASSERT_TRUE(panel.WaitForCount(vx_DOWNL_RESUME_EVENT, 1));
      EXPECT_EQ(server.RequestCount(path), 1u);  // the rest of the wait goes on
    }
    gate.Stop();
    worker.join();
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(60));
    EXPECT_FALSE(ok);
    EXPECT_EQ(reason, vxDown::vxfr_USERSTOP);
    EXPECT_EQ(server.RequestCount(path), 1u);
  }
  params.pauser = &pauser;
}

// The bad-page check asks again only for a page cut short, one that never
// reaches its closing </html>; a whole page it rejects goes on to the
// parser, whose verdict counts. The missing-page check ends the fetch, and
// so does the run's JavaScript check, as a site that serves browsers only.
TEST_F(FetchTest, PageChecksTellMissingCutAndScriptOnlyPages) {
  params.noautopause = true;
  params.sitename = "Example Site";
  params.missingcheck = [](const wxString& page) { return page.Contains("Story Not Found"); };
  params.badcheck = [](const wxString& page) { return !page.Contains("<footer>"); };
  params.scriptcheck = [](const wxString& page) { return page.Contains("enable-scripts"); };
  const std::string whole = "<html><body>Stories<footer>end</footer></body></html>";
  struct Case {
    const char* name;
    std::vector<std::string> answers;  // the last one stands
    bool ok;
    vxDown::FetchResult reason;
    size_t requests;
    const char* cause;
  };
  const std::vector<Case> cases = {
      {"missing", {"<html><body>Story Not Found</body></html>"}, false, vxDown::vxfr_MISSING, 1,
       "The page says it is missing"},
      {"cut, then whole", {"<html><body>Stories, first half", whole}, true, vxDown::vxfr_SUCCESS, 2, ""},
      {"cut every time", {"<html><body>Stories, first half"}, false, vxDown::vxfr_FAILED, 5,
       "The page came incomplete"},
      {"whole but not the page asked for", {"<html><body>Log in first</body></html>\n<!-- 0.1 s -->\n"}, true,
       vxDown::vxfr_SUCCESS, 1, ""},
      {"whole, closing tag in capitals", {"<HTML><BODY>Elsewhere</BODY></HTML>"}, true, vxDown::vxfr_SUCCESS, 1, ""},
      {"cut after quoting the closing tag in a script",
       {"<html><body><script>document.write('</html>');</script>" + std::string(5000, 'x'), whole}, true,
       vxDown::vxfr_SUCCESS, 2, ""},
      {"holds what it should, yet stops early", {"<html><body>Stories<footer>end</footer>"}, true,
       vxDown::vxfr_SUCCESS, 1, ""},
      {"needs JavaScript, cut or not", {"<html><body><noscript>enable-scripts"}, false, vxDown::vxfr_BROWSERONLY, 1,
       "Example Site only serves web browsers now: it answered with a page that needs JavaScript, a check Vorlix "
       "cannot pass"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    panel.Clear();
    const std::string path = "/c" + std::to_string(&c - cases.data());
    for (size_t i = 0; i + 1 < c.answers.size(); ++i) server.Queue(path, LoopbackResponse::Page(c.answers[i]));
    server.ServeBody(path, c.answers.back());
    const Outcome out = Fetch(path);
    EXPECT_EQ(out.ok, c.ok);
    EXPECT_EQ(out.reason, c.reason);
    EXPECT_EQ(server.RequestCount(path), c.requests);
    EXPECT_TRUE(out.trouble.cause.Text().StartsWith(c.cause)) << out.trouble.cause.Text();
    EXPECT_EQ(out.ok, out.trouble.cause.Text().empty());
  }
}

TEST_F(FetchTest, CharsetFromMarkupThenHeaderThenUtf8ThenLatin1) {
  const std::string latin1 = "<html><body>Caf\xe9 cr\xe8me</body></html>";
  const std::string utf8 = "<html><body>Caf\xc3\xa9 cr\xc3\xa8me</body></html>";
  const std::string utf8Marked =
      "<html><head><meta charset=\"utf-8\"></head><body>Caf\xc3\xa9 cr\xc3\xa8me</body></html>";
  // KOI8-R, not Latin-1: a wrong choice of charset changes the text.
  const std::string koi8 = "<html><body>\xf0\xd2\xc9\xd7\xc5\xd4</body></html>";
  const wxString cafe = wxString::FromUTF8("Caf\xc3\xa9 cr\xc3\xa8me");
  const wxString privet = wxString::FromUTF8("\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82");
  struct Case {
    const char* name;
    std::string body;
    std::string contentType;
    wxString expected;
  };
  const std::vector<Case> cases = {
      {"markup wins over header", vxtest::ReadFileBytes(vxtest::FixturePath("net/latin1_meta.html")),
       "text/html; charset=UTF-8", wxString::FromUTF8("caf\xc3\xa9 tr\xc3\xa8s cr\xc3\xa9me")},
      {"koi8-r markup wins over header", vxtest::ReadFileBytes(vxtest::FixturePath("net/koi8r_meta.html")),
       "text/html; charset=UTF-8", privet + ", " + wxString::FromUTF8("\xd0\xbc\xd0\xb8\xd1\x80")},
      {"markup utf-8 over header latin-1", utf8Marked, "text/html; charset=ISO-8859-1", cafe},
      {"header with quotes", latin1, "text/html; charset=\"ISO-8859-1\"", cafe},
      {"koi8-r header with quotes", koi8, "text/html; charset=\"KOI8-R\"", privet},
      {"no charset: utf-8", utf8, "text/html", cafe},
      {"no charset, not utf-8: latin-1", latin1, "text/html", cafe},
      {"unknown charset: latin-1", latin1, "text/html; charset=x-nonesuch", cafe},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.Script("/c", LoopbackResponse::Page(c.body, c.contentType));
    Outcome out = Fetch("/c");
    ASSERT_TRUE(out.ok);
    EXPECT_TRUE(out.page.Contains(c.expected)) << out.page.utf8_string();
  }
}

TEST_F(FetchTest, BodyPastTheSizeLimitFailsThePage) {
  vxDown::timings.max_body_bytes = 4096;
  const std::string small(4096, 'a');
  const std::string large(4097, 'a');
  server.Script("/small", LoopbackResponse::Page(small));
  server.Script("/large", LoopbackResponse::Page(large));
  EXPECT_TRUE(Fetch("/small").ok);
  const uint64_t before = Counted();
  Outcome out = Fetch("/large");
  EXPECT_FALSE(out.ok);
  EXPECT_EQ(out.reason, vxDown::vxfr_TOOLARGE);
  EXPECT_EQ(vxDown::FetchResult2String(out.reason), "The page is larger than the size limit!");
  EXPECT_EQ(server.RequestCount("/large"), 1u);
  EXPECT_TRUE(Retries().empty());
  EXPECT_EQ(Counted(), before);
  EXPECT_EQ(vxDown::FetchTimings().max_body_bytes, size_t(32) << 20);
}

// A page's text can always be saved: what UTF-8 cannot encode becomes
// U+FFFD.
TEST_F(FetchTest, UnencodableCharactersOfAPageBecomeReplacementCharacters) {
  server.Script("/odd", LoopbackResponse::Page("<html>a\xED\xA0\x80" "b\xF4\x90\x80\x80" "c</html>",
                                               "text/html; charset=UTF-8"));
  Outcome out = Fetch("/odd");
  ASSERT_TRUE(out.ok);
  EXPECT_EQ(out.page, wxString(L"<html>a\uFFFDb\uFFFDc</html>"));
  EXPECT_FALSE(out.page.utf8_string().empty());
}

TEST_F(FetchTest, CounterAddsRawBytesAndRestartsOnTheResetDay) {
  const std::string latin1 = "<html><body>Caf\xe9</body></html>";  // one byte more once decoded to UTF-8
  server.Script("/c", LoopbackResponse::Page(latin1, "text/html; charset=ISO-8859-1"));
  {
    wxMutexLocker lock(globalsettings::down_mutex);
    globalsettings::totaldown = 5000;
  }
  ASSERT_TRUE(Fetch("/c").ok);
  EXPECT_EQ(Counted(), 5000 + latin1.size());

  globalsettings::SetCounterToday(wxDateTime(20, wxDateTime::May, 2026));  // the reset day
  ASSERT_TRUE(Fetch("/c").ok);
  EXPECT_EQ(Counted(), latin1.size());
  {
    wxMutexLocker lock(globalsettings::down_mutex);
    EXPECT_EQ(globalsettings::month_later, wxDateTime(20, wxDateTime::Jun, 2026));
  }
  ASSERT_TRUE(Fetch("/c").ok);
  EXPECT_EQ(Counted(), 2 * latin1.size());
}

TEST_F(FetchTest, HeaderProbeFindsRedirects) {
  server.Script("/old", LoopbackResponse::Redirect("/new", 301));
  server.Script("/self", LoopbackResponse::Redirect(server.Url("/self")));
  server.ServeBody("/plain", kPage);
  struct Case {
    const char* path;
    bool redirects;
    std::string target;
  };
  for (const Case& c : std::vector<Case>{{"/old", true, server.Url("/new")}, {"/self", false, ""},
                                          {"/plain", false, ""}}) {
    SCOPED_TRACE(c.path);
    vxCurlPageRetriever retriever(&params, server.Url(c.path));
    EXPECT_EQ(retriever.CheckForRedirection(), c.redirects);
    EXPECT_EQ(retriever.GetRedirect(), wxString(c.target));
  }
  for (const std::string& line : server.RequestLines()) EXPECT_EQ(line.substr(0, 5), "HEAD ");
  EXPECT_EQ(Counted(), 0u);
  panel.Pump();
  EXPECT_TRUE(panel.Events().empty());
}

// A site that refuses the program or answers with a browser check is asked
// once; a busy site is asked again after a wait. A check page is never
// taken for an incomplete one, whatever the page check says.
TEST_F(FetchTest, RefusalsAndBrowserChecksEndTheFetchAndBusySitesAreAskedAgain) {
  params.noautopause = true;
  params.sitename = "Example Site";
  params.badcheck = [](const wxString& page) { return !page.Contains("</footer>"); };
  const std::string page = "<html><body>Stories<footer>end</footer></body></html>";
  LoopbackResponse busy = LoopbackResponse::Status(429, "<html>Slow down</html>");
  busy.headers.push_back({"Retry-After", "1"});
  LoopbackResponse challenged = LoopbackResponse::Status(403, "<html>Blocked</html>");
  challenged.headers.push_back({"cf-mitigated", "challenge"});
  struct Case {
    const char* name;
    std::vector<LoopbackResponse> answers;  // the last one stands
    bool ok;
    vxDown::FetchResult reason;
    size_t requests;
    std::string cause;  // how the last cause starts
  };
  std::vector<Case> cases = {
      {"403", {LoopbackResponse::Status(403, "<html>We're sorry.</html>")}, false, vxDown::vxfr_REFUSED, 1,
       "Example Site refused the page: HTTP 403 Forbidden"},
      {"403 check page", {LoopbackResponse::Status(403, Fixture("net/check_title.html"))}, false,
       vxDown::vxfr_BROWSERONLY, 1, "Example Site only serves web browsers now"},
      {"403 check header", {challenged}, false, vxDown::vxfr_BROWSERONLY, 1, "Example Site only serves web browsers now"},
      {"503 check page", {LoopbackResponse::Status(503, Fixture("net/check_script.html"))}, false,
       vxDown::vxfr_BROWSERONLY, 1, "Example Site only serves web browsers now"},
      {"200 check page", {LoopbackResponse::Page(Fixture("net/check_ellipsis.html"))}, false,
       vxDown::vxfr_BROWSERONLY, 1, "Example Site only serves web browsers now"},
      {"page quoting the check's title", {LoopbackResponse::Page(Fixture("net/quote_chapter.html"))}, true,
       vxDown::vxfr_SUCCESS, 1, ""},
      {"401", {LoopbackResponse::Status(401, "<html>Log in</html>")}, false, vxDown::vxfr_REFUSED, 1,
       "Example Site refused the page: HTTP 401 Unauthorized"},
      {"410", {LoopbackResponse::Status(410, "<html>Gone</html>")}, false, vxDown::vxfr_HTTPERROR, 1,
       "Example Site answered HTTP 410 Gone"},
      {"500 every time", {LoopbackResponse::Status(500, "<html>Oops</html>")}, false, vxDown::vxfr_HTTPERROR, 5,
       "Example Site could not serve the page: HTTP 500 Internal Server Error"},
      {"500 then the page", {LoopbackResponse::Status(500, "<html>Oops</html>"), LoopbackResponse::Page(page)}, true,
       vxDown::vxfr_SUCCESS, 2, ""},
      {"502 every time", {LoopbackResponse::Status(502, "<html>Bad gateway</html>")}, false, vxDown::vxfr_HTTPERROR, 5,
       "Example Site could not serve the page: HTTP 502 Bad Gateway"},
      {"503 then the page", {LoopbackResponse::Status(503, "<html>Later</html>"), LoopbackResponse::Page(page)}, true,
       vxDown::vxfr_SUCCESS, 2, ""},
      {"429 with Retry-After then the page", {busy, LoopbackResponse::Page(page)}, true, vxDown::vxfr_SUCCESS, 2, ""},
      {"log-in page with a Turnstile widget", {LoopbackResponse::Page(Fixture("net/turnstile_login.html"))}, true,
       vxDown::vxfr_SUCCESS, 1, ""},
  };
  // An ordinary page behind Cloudflare, whatever path its snippet loads
  // the detection script from, is fetched once and handed out; a page
  // loading the challenge's own script is a check.
  for (const char* path : kDetectionPaths)
    cases.push_back({path, {LoopbackResponse::Page(DetectionPage(path))}, true, vxDown::vxfr_SUCCESS, 1, ""});
  for (const char* path : kChallengePaths)
    cases.push_back({path, {LoopbackResponse::Page(ChallengePage(path))}, false, vxDown::vxfr_BROWSERONLY, 1,
                     "Example Site only serves web browsers now"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    panel.Clear();
    const std::string path = "/p" + std::to_string(&c - cases.data());
    for (size_t i = 0; i + 1 < c.answers.size(); ++i) server.Queue(path, c.answers[i]);
    server.Script(path, c.answers.back());
    Outcome out = Fetch(path);
    EXPECT_EQ(out.ok, c.ok);
    EXPECT_EQ(out.reason, c.reason);
    EXPECT_EQ(server.RequestCount(path), c.requests);
    EXPECT_EQ(Retries().size(), c.ok ? c.requests - 1 : (c.requests > 1 ? c.requests : 0u));
    EXPECT_EQ(panel.Count(vx_DOWNL_RPAUSE_EVENT), 0u);
    EXPECT_TRUE(out.trouble.cause.Text().StartsWith(wxString::FromUTF8(c.cause))) << out.trouble.cause.Text();
    EXPECT_EQ(out.trouble.Known(), !c.cause.empty());
    EXPECT_FALSE(out.trouble.cause.Text().Contains("incomplete"));
  }
}

// The wait after a busy answer is the site's Retry-After when that is
// longer, but never past the cap.
TEST_F(FetchTest, RetryAfterIsHonouredUpToTheCap) {
  vxDown::timings.busy_wait_ms = 5;
  vxDown::timings.busy_wait_cap_ms = 1500;
  const std::string page = "<html><body>Stories</body></html>";
  struct Case {
    const char* retryAfter;
    long minimumMs;
  };
  for (const Case& c : std::vector<Case>{{"1", 900}, {"3600", 1400}}) {
    SCOPED_TRACE(c.retryAfter);
    LoopbackResponse busy = LoopbackResponse::Status(429, "<html>Slow down</html>");
    busy.headers.push_back({"Retry-After", c.retryAfter});
    const std::string path = std::string("/wait") + c.retryAfter;
    server.Queue(path, busy);
    server.Script(path, LoopbackResponse::Page(page));
    const auto start = std::chrono::steady_clock::now();
    Outcome out = Fetch(path);
    const long tookMs = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    EXPECT_TRUE(out.ok);
    EXPECT_EQ(server.RequestCount(path), 2u);
    EXPECT_GE(tookMs, c.minimumMs);
    EXPECT_LT(tookMs, 60000);  // an hour's Retry-After waits only the cap
  }
}

// Stop ends a transfer the server never answers, long before its time-out,
// and the stopped attempt tells nothing about the page.
TEST_F(FetchTest, StopEndsATransferInProgress) {
  vxDown::timings.transfer_ms = 120000;
  server.Script("/hung", LoopbackResponse::Held(kPage));
  Outcome out;
  const auto start = std::chrono::steady_clock::now();
  std::thread worker([&] {
    vxCurlPageRetriever retriever(&params, server.Url("/hung"));
    out.ok = retriever.DownloadPage();
    out.reason = retriever.GetFaliureReason();
    out.trouble = retriever.GetTrouble();
  });
  ASSERT_TRUE(server.WaitForRequests(1));
  pauser.Stop();
  worker.join();
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(out.ok);
  EXPECT_EQ(out.reason, vxDown::vxfr_USERSTOP);
  EXPECT_FALSE(out.trouble.Known());
  EXPECT_LT(took, std::chrono::seconds(60));
  EXPECT_EQ(server.RequestCount("/hung"), 1u);
  panel.Pump();
  EXPECT_TRUE(Retries().empty());
  EXPECT_FALSE(pauser.PauseHaltCheck());  // the fetch took the stop
}

// Three pages of one site that stall after their answers began give one
// reason, the same words for each: no figure of the transfer in it, and
// libcurl's words with their figures in the detail only.
TEST_F(FetchTest, PagesThatStallGiveOneReasonWithoutFigures) {
  params.noautopause = true;
  params.target = nullptr;  // the fetches run side by side: no notices
  params.pauser = nullptr;
  // Far above what an answer's head takes to come; only the limit ends a
  // stalled answer.
  vxDown::timings.transfer_ms = 2000;
  const std::string body = "<html><body>" + std::string(3000, 'x');
  std::vector<vxDown::FetchTrouble> met(3);
  std::vector<std::thread> fetches;
  for (size_t i = 0; i < met.size(); ++i) {
    const std::string path = "/stalls" + std::to_string(i);
    server.Script(path, LoopbackResponse::Hung(body, 200000 + static_cast<long long>(i) * 1000));
    fetches.emplace_back([this, &met, i, path] {
      vxCurlPageRetriever retriever(&params, server.Url(path));
      EXPECT_FALSE(retriever.DownloadPage());
      met[i] = retriever.GetTrouble();
    });
  }
  for (std::thread& fetch : fetches) fetch.join();
  vxHeldBack tally;
  for (const vxDown::FetchTrouble& why : met) {
    EXPECT_TRUE(why.stalled);
    EXPECT_TRUE(why.detail.StartsWith("Operation timed out after ")) << why.detail;
    tally.Add(vxDown::vxfr_TIMEOUT, why, wxString());
  }
  ASSERT_EQ(tally.Reasons().size(), 1u);
  EXPECT_EQ(tally.Reasons()[0].count, 3u);
  EXPECT_EQ(tally.Sentence(4, "Pages", "could not be read"),
            "3 of 4 Pages could not be read: the page from 127.0.0.1 stalled after its answer began.");
  EXPECT_TRUE(tally.Details().Contains("Operation timed out after ")) << tally.Details();
}

// A proxy is named as the proxy. One that refuses the login (its CONNECT
// answer, or a 407 to a plain request) is asked once; one that could not
// reach the site says so with its CONNECT answer, asked again within the
// round as the site's silence. A server error it passed on (no mark of its
// own) is the site's, as over https. A tunnel to a site that never speaks
// is that site's silence, as without a proxy; a request the proxy closed
// or held without an answer is the proxy's, judged as the site's would be.
TEST_F(FetchTest, AProxyIsNamedAsTheProxy) {
  params.noautopause = true;
  const long quick_transfer = vxDown::timings.transfer_ms;
  vxtest::LoopbackServer proxy;
  const std::string name = "127.0.0.1:" + std::to_string(proxy.Port());
  const std::string proxyUrl = "http://" + name;
  LoopbackResponse authRequired = LoopbackResponse::Status(407, "<html>Who are you?</html>");
  authRequired.headers.push_back({"Proxy-Authenticate", "Basic realm=\"proxy\""});
  using V = vxDown::Verdict;
  struct Case {
    const char* name;
    const char* variable;
    std::string url;     // the site behind the proxy is never reached
    std::string target;  // what the proxy is asked: a CONNECT's host and port, or the URL
    LoopbackResponse answer;
    V verdict;
    std::string cause;
    int tries;
    bool proxys;         // the cause is the proxy's own
    std::string detail;  // how libcurl's words start
    long limitMs = 0;    // the transfer limit; 0: the quick one, which every answer beats
  };
  const std::vector<Case> cases = {
      {"CONNECT answered 407", "https_proxy", "https://127.0.0.1:1/s/1", "127.0.0.1:1", authRequired,
       V::vxvd_REFUSED, "The proxy " + name + " did not take the login: 407 Proxy Authentication Required", 1, true,
       "CONNECT tunnel failed, response 407"},
      {"a plain request answered 407", "http_proxy", "http://127.0.0.1:2/s/1", "http://127.0.0.1:2/s/1",
       authRequired, V::vxvd_REFUSED, "The proxy " + name + " did not take the login: 407 Proxy Authentication Required",
       1, true, ""},
      {"CONNECT answered 502", "https_proxy", "https://127.0.0.1:3/s/1", "127.0.0.1:3",
       LoopbackResponse::Status(502, "<html>No such host</html>"), V::vxvd_SILENT,
       "The proxy " + name + " could not reach 127.0.0.1: 502 Bad Gateway", 5, true,
       "CONNECT tunnel failed, response 502"},
      {"a plain request answered 500", "http_proxy", "http://127.0.0.1:4/s/1", "http://127.0.0.1:4/s/1",
       LoopbackResponse::Status(500, "<html>Unable to resolve</html>"), V::vxvd_PAGEFAILED,
       "127.0.0.1 could not serve the page: HTTP 500 Internal Server Error", 5, false, ""},
      // Bad input from the proxy: a 407 without a body, a proxy that closes
      // mid-CONNECT.
      {"CONNECT answered 407 without a body", "https_proxy", "https://127.0.0.1:6/s/1", "127.0.0.1:6",
       LoopbackResponse::Status(407), V::vxvd_REFUSED,
       "The proxy " + name + " did not take the login: 407 Proxy Authentication Required", 1, true,
       "CONNECT tunnel failed, response 407"},
      {"a plain request answered 407 without a body", "http_proxy", "http://127.0.0.1:7/s/1",
       "http://127.0.0.1:7/s/1", LoopbackResponse::Status(407), V::vxvd_REFUSED,
       "The proxy " + name + " did not take the login: 407 Proxy Authentication Required", 1, true, ""},
      {"a proxy that closes mid-CONNECT", "https_proxy", "https://127.0.0.1:8/s/1", "127.0.0.1:8",
       LoopbackResponse::Dropped(), V::vxvd_SILENT,
       "The proxy " + name + " broke the connection before it passed the request to 127.0.0.1", 5, true, ""},
      {"a tunnel to a site that never speaks", "https_proxy", "https://127.0.0.1:5/s/1", "127.0.0.1:5",
       LoopbackResponse::Tunnel(), V::vxvd_SILENT, "No connection to 127.0.0.1 was made within 1 s", 5, false,
       "Connection timed out after ", 1000},
      // Before the proxy answered anything: it closed or held the page's
      // own request, or held the CONNECT. Named as the proxy's, judged as
      // the site's silence or held request would be.
      {"a plain request the proxy closes", "http_proxy", "http://127.0.0.1:9/s/1", "http://127.0.0.1:9/s/1",
       LoopbackResponse::Dropped(), V::vxvd_SILENT,
       "The proxy " + name + " closed the connection without an answer from 127.0.0.1", 5, true,
       "Empty reply from server"},
      {"a plain request the proxy holds", "http_proxy", "http://127.0.0.1:10/s/1", "http://127.0.0.1:10/s/1",
       LoopbackResponse::Unanswered(), V::vxvd_PAGEFAILED,
       "The proxy " + name + " took the request for 127.0.0.1 but sent no answer within 500 ms", 5, true,
       "Operation timed out after ", 500},
      {"a CONNECT the proxy holds", "https_proxy", "https://127.0.0.1:11/s/1", "127.0.0.1:11",
       LoopbackResponse::Unanswered(), V::vxvd_PAGEFAILED,
       "The proxy " + name + " took the request for 127.0.0.1 but sent no answer within 500 ms", 5, true,
       "Connection timed out after ", 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    panel.Clear();
    vxDown::timings.transfer_ms = c.limitMs != 0 ? c.limitMs : quick_transfer;
    proxy.Script(c.target, c.answer);
    params.sites = std::make_shared<vxRunSites>();  // each case a run of its own
    const size_t asked = proxy.Requests().size();
    Outcome out;
    {
      const vxtest::ProxyEnvironment environment(c.variable, proxyUrl, "", &params);
      out = FetchUrl(c.url);
    }
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.trouble.verdict, c.verdict);
    EXPECT_EQ(out.trouble.cause.Text(), wxString(c.cause));
    EXPECT_EQ(out.trouble.proxy, c.proxys ? wxString(name) : wxString());
    EXPECT_EQ(out.trouble.tries, c.tries);
    EXPECT_TRUE(out.trouble.detail.StartsWith(c.detail)) << out.trouble.detail;
    // The fetch may give up on the last request before the proxy has read it.
    EXPECT_TRUE(proxy.WaitForRequests(asked + static_cast<size_t>(c.tries)));
    EXPECT_EQ(proxy.RequestCount(c.target), static_cast<size_t>(c.tries));
    // A proxy that refused or gave no answer ends the site: its other
    // items are not asked, for the proxy's reason.
    if (c.proxys && c.verdict != V::vxvd_PAGEFAILED) {
      EXPECT_EQ(vxDown::ActionFor(out.trouble.verdict), vxDown::RunAction::vxact_ENDSITE);
      EXPECT_EQ(vxNotAskedReason(out.trouble).Text(), "Not asked because t" + out.trouble.cause.Text().Mid(1));
    }
  }
  EXPECT_EQ(server.Requests().size(), 0u);  // no site was asked past the proxy

  // The same silent site without a proxy: the same reason.
  vxDown::timings.transfer_ms = 1000;
  Outcome direct = FetchUrl("https://127.0.0.1:" + std::to_string(server.Port()) + "/s/1");
  EXPECT_EQ(direct.trouble.verdict, V::vxvd_SILENT);
  EXPECT_EQ(direct.trouble.cause.Text(), "No connection to 127.0.0.1 was made within 1 s");
}
