#pragma once
// The verdict table: how one try of a fetch ended, judged for the page, its
// site and the proxy between; and what a run does with a round's verdict.
#include "net/causewords.h"
#include "net/envproxy.h"

namespace vxDown {

// How an item ended, as its done event carries it; a failed item's fetch
// verdict says why.
enum ResultAction {
  vxra_DONE = 0,
  vxra_HALTED = 1,
  vxra_SKIPPED = 2,
  vxra_FAILED = 3,
};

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
                    // a page that does not read, the proxy's refusal page,
                    // a page's request a heard proxy took and closed on
  vxvd_BUSY,        // the site is busy: 429 or 503 through the round
  vxvd_REFUSED,     // the site refuses the program: 401, 403, 407, 451, a
                    // browser check, a page that needs JavaScript; or the
                    // proxy refused the site (its CONNECT, a tunnel it does
                    // not open, two of its pages in a row) or the login
  vxvd_SILENT,      // the site gave no answer through a round: no connection,
                    // no resolve, no TLS, a connect time-out, a connection
                    // closed with nothing, the proxy's word that it could not
                    // reach the site (its 5xx, its SOCKS reply, the tunnel
                    // closed instead), a proxy that could not be reached; or a
                    // second item in a row whose taken request got no answer
                    // (the run's memory of its sites)
  vxvd_STOPPED,     // the user stopped the fetch
};

// One request's answer, judged: its verdict, whether it is asked again
// within the round, the outcome a done event names and its cause.
struct Judgement {
  Verdict verdict = Verdict::vxvd_PAGE;
  bool transient = false;
  FetchResult result = vxfr_SUCCESS;
  Cause cause = Cause::vxcs_ANSWER;
  // The proxy setting is likely wrong: an https:// proxy that never spoke
  // TLS; the reason says so.
  bool tlshint = false;
  // The setting's port or scheme is likely wrong: what answers there is no
  // proxy of its kind; the reason says so.
  bool porthint = false;
  // A request was taken and held without an answer to the time limit (by
  // the site, the proxy or through a tunnel): it counts toward the site's
  // row of held items.
  bool held = false;
};

// The newest libcurl code the table was written for
// (CURLE_UNRECOVERABLE_POLL); a newer library's codes meet its guard.
constexpr int kLastTableCode = 99;

// Who a try heard from last, or waited on when it ended: settled once by
// the fetcher (LastHeard) from what libcurl reports, and read by the table
// as one of its columns.
enum class Last {
  vxls_SITE,      // the site: asked directly, or through a tunnel an HTTP proxy opened
  vxls_PASSEDON,  // the site, whose answer an HTTP proxy passed on to a plain request
  vxls_PROXY,     // an http:// proxy that said nothing yet, or any HTTP proxy that answered
                  // itself (a CONNECT it did not take, its own page)
  vxls_TLSPROXY,  // an https:// proxy that said nothing yet, its TLS included
  vxls_SOCKS,     // a SOCKS proxy that did not answer the greeting, as far as libcurl tells
  vxls_DIALING,   // a SOCKS proxy that answered the greeting and was asked for the site: its
                  // reply (or its silence while it dials) is about that site
  vxls_TUNNEL,    // the site through a SOCKS tunnel: granted, or of a proxy the run has
                  // heard where libcurl cannot tell
};

// What the fetcher knows of a try through a proxy when it ended, for
// LastHeard.
struct Hops {
  long connectstatus = 0;  // the proxy's answer to the tunnel's CONNECT; 0 when none came
  long status = 0;         // the status line that came to the page's own request; 0 when none
  bool proxysown = false;  // that answer is the proxy's own (IsProxysOwnAnswer)
  // A SOCKS proxy answered the greeting and libcurl asked it for the site.
  bool greeted = false;
  // A SOCKS proxy granted the tunnel to the site: libcurl said so, the
  // connection was made, or TLS with the site began.
  bool tunnel = false;
  bool connected = false;  // a connection to the proxy was made
  bool heard = false;      // the run heard the proxy answer before
};

// Who a try through `route` heard from last.
Last LastHeard(const ProxyRoute& route, const Hops& hops);

// How a transfer ended, as the verdict table reads it.
struct TransferEnd {
  int curlcode = 0;                // how libcurl ended it (a CURLcode)
  Reach reach = Reach::vxrc_NONE;  // how far the site's own request got
  long status = 0;                 // the answer's HTTP status; 0 when none came
  bool check = false;              // the answer is a browser check (IsBrowserCheck)
  Last last = Last::vxls_SITE;     // who the try heard from last (LastHeard)
  long connectstatus = 0;          // the proxy's answer to the tunnel's CONNECT; 0 when none came
  ProxyFault proxyfault = ProxyFault::vxpf_NONE;  // the proxy setting cannot be used (ProxyRoute)
  bool proxytook = false;  // the proxy took the connection and a request: the CONNECT or the page's own
  bool proxyconnected = false;  // a connection to the proxy was made
  bool nothttp = false;    // the first line that came back was no HTTP status line
  int proxycode = 0;       // how a SOCKS proxy's handshake ended (a CURLproxycode); 0 when none failed
  bool proxyheard = false;  // the run heard the proxy answer before this try
};

// The one table from a transfer's end to its verdict, for every request
// method and every code libcurl can end a transfer with, read by who
// answered last. Transient rows are asked again within their round: a
// time-out, HTTP 408, 429, 500, 502, 503, 504, no connection, and every
// break of a transfer (HTTP/2 and HTTP/3 streams included). The proxy is
// judged by what it said itself: its CONNECT answer or its own page to a
// plain request. Its refusal of the login (401, 407) refuses the run; its
// refusal of a CONNECT refuses that site, asked once, and so does a CONNECT
// answered 405 or 501 (a proxy that opens no tunnels, or a web server on
// its port); its refusal page for a plain request fails that page; its
// server error is its word that it could not reach the site, that site's
// silence, asked again. A try that failed before the proxy answered
// anything is the proxy's: one it could not be reached by (no address, no
// connection, no TLS, a failed or unanswered handshake) or that answered
// as no proxy of its kind (no HTTP, no SOCKS) is its silence, asked again
// within the round, and the run's memory ends every site behind it after
// that round; one it took and held or closed is the site's silence or
// held request, told with the proxy's name; but a page's request that a
// proxy the run has heard took and then closed on is that page's failure.
// Once a SOCKS proxy answered the greeting, its reply (a refusal, the
// connection closed instead, a reply held while it dials) and what comes
// through its tunnel are the site's, told with the proxy's name. A proxy
// setting libcurl cannot use refuses the run, whatever code it ended
// with. A stop is a stop, whatever the proxy said.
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

}  // namespace vxDown
