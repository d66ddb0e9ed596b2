#pragma once
// Fetching one web page for a worker thread: one GET through libcurl,
// retried in cycles, classified into a FetchResult, decoded by its charset
// and counted into the period's download total.
#include <wx/object.h>
#include <wx/string.h>
#include <wx/thread.h>

#include <chrono>
#include <memory>
#include <string>

#include "net/causewords.h"
#include "net/envproxy.h"
#include "net/pagejudge.h"

namespace vxDown {


// How an item ended, as its done event carries it; a failed item's fetch
// verdict says why.
enum ResultAction {
  vxra_DONE = 0,
  vxra_HALTED = 1,
  vxra_SKIPPED = 2,
  vxra_FAILED = 3,
};

constexpr long timeout = 15;       // seconds for a whole transfer
constexpr int major_retries = 4;   // last cycle index: 5 cycles
constexpr int minor_retries = 4;   // last attempt index: 5 attempts per cycle

// The waits of the retry policy, in milliseconds. Tests shorten them.
struct FetchTimings {
  long transfer_ms = timeout * 1000;  // whole-transfer time-out
  int sleep_min_ms = 500;             // sleep between attempts: min ..
  int sleep_span_ms = 1000;           //   .. min + span - 1
  int cycle_pause_ms = 10000;         // longest wait for the pause a failed cycle requests
  // After a busy answer (429, 503) the wait doubles from busy_wait_ms
  // at every attempt of a cycle; a longer Retry-After of the site is
  // honoured. No wait passes busy_wait_cap_ms.
  int busy_wait_ms = 2000;
  int busy_wait_cap_ms = 60000;
  size_t max_body_bytes = size_t(32) << 20;  // a larger body fails the page
};
extern FetchTimings timings;

// Milliseconds to sleep between two attempts (500 to 1499 by default).
int SleepPause();
// Milliseconds to wait after a busy answer at `attempt` of a cycle (0 for
// the first): busy_wait_ms doubled per attempt, or the site's Retry-After
// when longer, never more than busy_wait_cap_ms.
int BusyWait(int attempt, long retryAfterMs);

// How far a try got before its transfer ended: the table tells "no
// answer" from a slow or broken page by it.
enum class Reach {
  vxrc_NONE,   // no connection: the request never went out
  vxrc_SENT,   // the site took the connection and the request; no status line came
  vxrc_BEGUN,  // an answer began: its status line came
};

// What one fetch came to, for the page and for its site. The user's stop is
// no verdict of the site: it only ends the fetch.
//
// How the enums relate, from a transfer to a run: the one table (JudgeFetch)
// turns how a try ended into a Judgement: its Verdict, whether it is asked
// again within its round, and its FetchResult, the kind of outcome events,
// tallies and panels store and show. ActionFor turns a round's Verdict
// into what the run does (RunAction). ResultAction is an item's end as a
// done event carries it.
enum class Verdict {
  vxvd_PAGE,        // the page came
  vxvd_PAGEFAILED,  // the page failed on its own answer: 400, 404, 410, a
                    // server error after its round, a slow, cut or broken
                    // answer, a request the site took and never answered,
                    // a page that does not read
  vxvd_BUSY,        // the site is busy: 429 or 503 through the round
  vxvd_REFUSED,     // the site refuses the program: 401, 403, 407, 451, a
                    // browser check, a page that needs JavaScript
  vxvd_SILENT,      // the site gave no answer through a round: no connection,
                    // no resolve, no TLS, a connect time-out, a connection
                    // closed with nothing; or a second item in a row whose
                    // taken request got no answer (vxThreadWithDownload)
  vxvd_STOPPED,     // the user stopped the fetch
};


// One request's answer, judged: its verdict, whether it is asked again
// within the round, the outcome a done event names and its cause.
struct Judgement {
  Verdict verdict = Verdict::vxvd_PAGE;
  bool transient = false;
  FetchResult result = vxfr_SUCCESS;
  Cause cause = Cause::vxcs_ANSWER;
};

// The newest libcurl code the table was written for
// (CURLE_UNRECOVERABLE_POLL); a newer library's codes meet its guard.
constexpr int kLastTableCode = 99;

// How a transfer ended, as the verdict table reads it.
struct TransferEnd {
  int curlcode = 0;                // how libcurl ended it (a CURLcode)
  Reach reach = Reach::vxrc_NONE;  // how far the site's own request got
  long status = 0;                 // the answer's HTTP status; 0 when none came
  bool check = false;              // the answer is a browser check (IsBrowserCheck)
  bool proxied = false;            // a proxy stood between
  long connectstatus = 0;          // the proxy's answer to the tunnel's CONNECT; 0 when none came
  bool proxysown = false;          // the answer to a plain request is the proxy's own (IsProxysOwnAnswer)
  ProxyFault proxyfault = ProxyFault::vxpf_NONE;  // the proxy setting cannot be used (ProxyRoute)
};

// The one table from a transfer's end to its verdict, for every request
// method and every code libcurl can end a transfer with. Transient rows
// are asked again within their round: a time-out, HTTP 408, 429, 500, 502,
// 503, 504, no connection, and every break of a transfer (HTTP/2 and
// HTTP/3 streams included). The proxy is judged by what it said itself:
// its CONNECT answer or its own page to a plain request. A 407 refuses the
// run; any other refusal refuses that site; a server error is its word that
// it could not reach the site. Each is asked once. A proxy setting libcurl
// cannot use refuses the run, whatever code it ended with. A stop is a
// stop, whatever the proxy said.
Judgement JudgeFetch(const TransferEnd& end);

// What a run does with a verdict.
enum class RunAction {
  vxact_GOON,      // the page came: the item goes on
  vxact_FAILITEM,  // the item fails; the run goes on with its next item
  vxact_PAUSE,     // the run pauses and asks the page again at Resume
  vxact_ENDSITE,   // the run asks the site nothing more: its other items are
                   // counted with this reason
  vxact_STOP,      // the user stopped the run
};
// When a run pauses after a failed round of tries, to ask the page again
// at Resume.
enum class Pausing {
  vxps_NEVER,   // never: every page gets one round
  vxps_BUSY,    // after a busy round only (the updaters): a failed page
                // fails its item at once
  vxps_FAILED,  // after any failed round (searches, downloads)
};
// The one table of what a run does when a fetch's round of tries ended in
// `verdict`. The fetch's round loop asks it after every round (`roundLeft`:
// another round may follow); the run asks it once the fetch is over
// (vxThreadWithDownload::NextAction), when no round is left. A site that
// gave no answer gets one round; one that refuses the program, one try
// (JudgeFetch: not transient).
RunAction ActionFor(Verdict verdict, Pausing pausing = Pausing::vxps_NEVER, bool roundLeft = false);

// What went wrong with a page, for the run's panel to say why it paused,
// failed or stopped: the page's URL, the reason in a user's words (what the
// site answered, the transfer's own error, or what was wrong with the page)
// and the attempts made. No cause: nothing went wrong.
struct FetchTrouble {
  wxString url;
  wxString cause;
  int tries = 0;   // every attempt of every round
  int rounds = 0;  // the rounds of tries (each after a pause)
  // What the fetch came to: the last round's verdict.
  Verdict verdict = Verdict::vxvd_PAGE;
  // The HTTP status that failed the page (404, 403, 500, a redirect not
  // followed); 0 when none did: no answer, a page, a browser check.
  long status = 0;
  // No try of the last round got an answer, and one at least was a request
  // the site took and held past the transfer limit.
  bool held = false;
  // Every try of the last round stalled after its answer began.
  bool stalled = false;
  // The name reasons give the site.
  wxString site;
  // The proxy the cause is of ("127.0.0.1:3128"); empty when the cause is
  // the site's.
  wxString proxy;
  // The proxy wants a login (407), or its setting cannot be used: it
  // refused the run, for every site behind it. Any other refusal of the
  // proxy's ends its site only.
  bool runrefused = false;
  // Where a row of two items of a site ended it: what the item before the
  // last met, held (a request taken and never answered) or stalled (an
  // answer that began and stopped). The last item's are held and stalled.
  bool heldbefore = false;
  bool stalledbefore = false;
  // libcurl's own words for the last try, with its figures: for the
  // tooltip and the step log, never in the reason.
  wxString detail;

  bool Known() const { return !cause.empty(); }
  // "No page came from example.org: Couldn't connect to server after 5
  // tries"; over several rounds "after 25 tries in 5 rounds"; a cause
  // that says "after" itself takes "; 5 tries".
  wxString Reason() const;
  // The reason, then ": " and the URL.
  wxString Describe() const;
};

}  // namespace vxDown

class vxDownloadParams;
class vxCurlEasy;

// Fetches one URL for a worker thread; made per URL, used once, deleted.
// Runs entirely in the worker thread: retries and pause requests reach the
// run's window as queued events.
class vxCurlPageRetriever : public wxObject {
 public:
  vxCurlPageRetriever(vxDownloadParams* params, const wxString& url);
  ~vxCurlPageRetriever() override;
  vxCurlPageRetriever(const vxCurlPageRetriever&) = delete;
  vxCurlPageRetriever& operator=(const vxCurlPageRetriever&) = delete;

  // False (nothing fetched later) for missing parameters or an empty URL.
  bool SetStartData(vxDownloadParams* params, const wxString& url);
  // The retry loop: true when a page was fetched, decoded and passed the checks.
  bool DownloadPage();
  // The decoded page; the caller takes it over (null when there is none).
  wxString* GetResult();
  vxDown::FetchResult GetFaliureReason() const { return reason; }
  // What the last attempt met; no cause when the page came.
  const vxDown::FetchTrouble& GetTrouble() const { return trouble_; }
  // Where a redirected fetch or the header probe pointed.
  const wxString& GetRedirect() const { return redirect; }
  // Header-only request: true when the URL redirects to a different URL.
  // The answer is judged as a GET's is (GetTrouble, GetFaliureReason), in
  // one try: no round follows.
  bool CheckForRedirection();
  void ClearThings();
  // Whether the run's user ordered a stop, without taking it: a transfer
  // in progress and the waits between attempts end on it.
  bool StopOrdered() const;

 private:
  bool Connect();
  // Judges the transfer just ended by the verdict table and notes its
  // cause.
  void JudgeTransfer(const vxCurlEasy* easy);
  void Judge(const vxDown::Judgement& judged);
  bool CheckResultCodes();
  wxString GetCharset();
  bool RawToString(const wxString& charset);
  bool CheckResultData();
  bool FetchPage();
  bool AccumulateCheck();
  // Notes why the attempt going on went wrong, unless a cause is known already.
  void NoteTrouble(const wxString& cause);
  void SendRetry(int attempt);
  void RequestPause();
  // Takes a stop the user ordered (blocks while the run is paused).
  bool StopAsked();
  // Sleeps `ms`; a pause ordered meanwhile is taken at once, and the rest
  // of the sleep follows the Resume. True when a stop ended it.
  bool Wait(int ms);
  // Sleeps until `until`; true, at once, when a pause or a stop is ordered
  // before.
  bool AwaitCall(std::chrono::steady_clock::time_point until) const;
  wxString Site() const;
  // An easy handle set up for the URL; null when libcurl could not make one.
  std::unique_ptr<vxCurlEasy> NewHandle();
  static size_t WriteMemoryCallback(char* data, size_t size, size_t count, void* self);

  vxDownloadParams* params = nullptr;
  wxString url;
  bool urlset = false;
  std::unique_ptr<vxCurlEasy> handle;  // open only during one transfer
  int curlcode = 0;
  bool connected = false;
  vxDown::Reach reach_ = vxDown::Reach::vxrc_NONE;  // how far the last try got
  vxDown::ProxyRoute route_;  // the proxy the run chose for the URL
  bool proxied_ = false;  // a proxy stood between the last try and its site
  wxString proxyname_;    // the proxy the run chose for the URL
  long responsecode = 0;
  std::string raw;  // body bytes as received
  bool gotdata = false;
  vxDown::Judgement judged_;  // the last attempt's
  bool toolarge_ = false;  // the transfer was cut at max_body_bytes
  bool busy_ = false;      // the site was busy: the next attempt waits longer
  long retryafter_ms_ = 0;  // the busy site's Retry-After
  bool stopped_ = false;   // the transfer was ended by a stop
  char errorbuffer_[256] = {};  // libcurl's words for a failed transfer
  wxMutex decodemutex;
  std::unique_ptr<wxString> page;
  wxString redirect;
  vxDown::FetchResult reason = vxDown::vxfr_SUCCESS;
  vxDown::FetchTrouble trouble_;
};
