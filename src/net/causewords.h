#pragma once
// What a fetch met, in Vorlix's words: the kind of its outcome and the
// cause of a failed try, the same words for every page a cause hits.
#include <wx/string.h>

#include <memory>

namespace vxDown {

// The kind of a fetch's outcome, as events, tallies and panels store and
// show it; JudgeFetch gives it with the verdict.
enum FetchResult {
  vxfr_SUCCESS = 0,
  vxfr_TIMEOUT = 1,
  vxfr_REDIRECT = 2,
  vxfr_MISSING = 3,
  vxfr_FAILED = 4,
  vxfr_OTHER = 5,
  vxfr_USERSTOP = 6,
  vxfr_PARSE = 7,
  vxfr_SSL = 8,
  vxfr_TOOLARGE = 9,  // the body passed max_body_bytes
  vxfr_REFUSED = 10,  // the site refuses the program: 401, 403, 407, 451
  vxfr_BROWSERONLY = 11,  // a browser check or a page that needs JavaScript
  vxfr_BUSY = 12,       // the site stayed busy (429, 503) through a round
  vxfr_HTTPERROR = 13,  // any other failed status: that page fails, the site may serve others
};

wxString FetchResult2String(FetchResult result);
// "HTTP 403 Forbidden": the status with its standard reason phrase, or the
// number alone for a status without one.
wxString HttpStatusText(long status);

// What a try met, as a reason names it (Because::Met); the same cause gives
// the same words for every page, so tallies count it as one reason.
enum class Cause {
  vxcs_ANSWER,          // the answer's status or check says (Because::Answered)
  vxcs_STOPPED,         // the user stopped the transfer
  vxcs_NOADDRESS,       // no address was found for the site
  vxcs_NOCONNECTION,    // the connection was refused
  vxcs_NOTLS,           // no secure connection could be made
  vxcs_CLOSED,          // the connection was closed with nothing
  vxcs_NOTTAKEN,        // the time limit came before a connection
  vxcs_HELD,            // the time limit came on a request taken and never answered
  vxcs_STALLED,         // the time limit came on an answer that began
  vxcs_BROKEBEFORE,     // the connection broke before any answer
  vxcs_BROKEOFF,        // the answer broke off after it began
  vxcs_NOTHTTP,         // the site answered with something that is not HTTP
  vxcs_NOROOM,          // the body found no room
  vxcs_ENCODING,        // the body's compression could not be undone
  vxcs_TOOLARGE,        // the body passed the size limit
  vxcs_REDIRECTS,       // the site sent the page elsewhere
  vxcs_OWN,             // the URL or the program's own set-up: no site was asked
  vxcs_UNKNOWN,         // a code the table was not written for (the guard)
  // The proxy's own, each named with it:
  vxcs_PROXYLOGIN,      // it did not take the login (its own 401 or 407): it refuses the run
  vxcs_PROXYREFUSEDSITE,  // it refused this site: a CONNECT 4xx, a SOCKS refusal
  vxcs_PROXYREFUSEDPAGE,  // it refused this page: its own refusal page (403) to a plain request
  vxcs_PROXYUNREACHED,  // it could not reach the site: its CONNECT 5xx, its own 5xx page, its SOCKS
                        // reply, or the connection closed instead of that reply
  vxcs_PROXYNOADDRESS,  // no address was found for it
  vxcs_PROXYNOCONNECTION,  // it refused the connection
  vxcs_PROXYNOTTAKEN,   // the time limit came before a connection with it
  vxcs_PROXYNOTLS,      // no secure connection could be made with an https:// proxy
  vxcs_PROXYHANDSHAKE,  // its SOCKS handshake failed
  vxcs_PROXYHELD,       // it took the request and sent no answer within the limit
  vxcs_PROXYCLOSED,     // it took the page's own request and closed the connection without an answer:
                        // the site's silence, or that page's where the run heard the proxy
  vxcs_PROXYBROKE,      // it broke the connection before the site's request went out
  vxcs_PROXYSYNTAX,     // the proxy setting reads as no proxy's address: it refuses the run
  vxcs_PROXYSCHEME,     // the proxy setting names a kind of proxy libcurl has not: it refuses the run
  vxcs_PROXYLOGINFORM,  // the proxy setting's login holds a raw '@', '/', '#' or blank: it refuses the run
  vxcs_PROXYHOST,       // libcurl cannot take the proxy setting's host name: it refuses the run
  vxcs_PROXYNOTHTTP,    // its port answered with something that is not HTTP: no proxy of the setting's kind
  vxcs_PROXYTLSUNANSWERED,    // it took the connection and never answered the TLS handshake
  vxcs_PROXYSOCKSUNANSWERED,  // it took the connection and never answered the SOCKS handshake
  vxcs_PROXYNOTUNNEL,   // it would not open a connection to this site: a CONNECT answered 405 or 501
  // The site's through a SOCKS tunnel, each named with the proxy:
  vxcs_TUNNELSILENT,    // the time limit came before an answer through the tunnel
  vxcs_TUNNELNOTHTTP,   // the site answered with something that is not HTTP
  vxcs_TUNNELNOTLS,     // no secure connection could be made with the site
};

// Where a reason is said: at the head of a line (or of a sentence), or
// inside a sentence ("could not be checked: ..."). A reason's first word
// takes the case of its place when it is a common word; a name keeps its.
enum class Place { vxpl_HEAD, vxpl_INSIDE };

// How a site or the proxy before it ended the run's other items: an item
// not asked for it names the end.
enum class SiteEnd {
  vxse_PROXY,            // the proxy's cause ended every site behind it
  vxse_REFUSED,          // the site refused the program
  vxse_SILENT,           // the site gave no answer
  vxse_HELD,             // it held two requests in a row without an answer
  vxse_STALLED,          // its answers stalled
  vxse_STALLEDTHENHELD,  // a row of an answer that stalled, then a request held
  vxse_HELDTHENSTALLED,  // a row of a request held, then an answer that stalled
  vxse_PAGESREFUSED,     // the proxy refused two of its pages in a row
  vxse_PAGESCLOSED,      // the proxy closed the connection on two of its pages in a row
};

// A reason as it is carried until it is shown: its cause and the parts its
// words name (site, proxy, status, time limit), or the program's own words for
// reasons that are no fetch's, made into a sentence by Text where it is
// shown. The same cause gives equal parts for every item it hits, so
// tallies count it as one reason.
class Because {
 public:
  Because() = default;  // no reason

  // What a try met: `cause` in Vorlix's words for `site`; `proxy` names the
  // proxy that stood between, `status` the answer that came (the proxy's
  // own for its causes). None for vxcs_ANSWER and vxcs_STOPPED. For a
  // setting that cannot be used, `proxy` is the setting as ProxyRoute
  // names it. A site or status the words do not name is not kept.
  static Because Met(Cause cause, const wxString& site, const wxString& proxy = wxString(), long status = 0);
  // An answer that is not a page, by its kind (JudgeFetch's result) and
  // status; none for a page or no answer.
  static Because Answered(FetchResult result, long status, const wxString& site);
  // A fetch that met nothing more than its kind.
  static Because Result(FetchResult result);
  // Words kept as written: they lead with a name ("FanFiction.Net sent a
  // page that Vorlix cannot read"), or are a thread's or parser's text.
  static Because Said(const wxString& text);
  // The program's words led by a common word ("the run was stopped"),
  // which takes the case of the place.
  static Because Words(const wxString& text);
  // What the item's `part` ("chapter 2 of 5") met.
  static Because InPart(const wxString& part, const Because& met);
  // An item not asked because its site `name`, or the proxy before it,
  // ended as `end` when another item met `met`. Parts the end's words do
  // not name are not kept.
  static Because NotAsked(SiteEnd end, const wxString& name, const Because& met);

  bool Empty() const { return kind_ == Kind::vxbk_NONE; }
  // The reason as its place says it: "No address was found for
  // example.org" at the head, "no address was found for example.org"
  // inside a sentence.
  wxString Text(Place place = Place::vxpl_HEAD) const;
  // How the site or proxy ended, as a run names it inside a sentence:
  // "FanFiction.Net gave no answer", "the proxy 127.0.0.1:3128 did not
  // take the login: 407 Proxy Authentication Required". For an item not
  // asked; any other reason says itself.
  wxString Gone() const;
  // The words say "after" themselves: tries follow them after "; ".
  bool SaysAfter() const;

  bool operator==(const Because& other) const;
  bool operator!=(const Because& other) const { return !(*this == other); }

 private:
  enum class Kind { vxbk_NONE, vxbk_CAUSE, vxbk_ANSWER, vxbk_RESULT, vxbk_SAID, vxbk_WORDS, vxbk_PART, vxbk_NOTASKED };

  wxString CauseWords(Place place) const;
  wxString EndWords() const;

  Kind kind_ = Kind::vxbk_NONE;
  Cause cause_ = Cause::vxcs_ANSWER;
  FetchResult result_ = vxfr_OTHER;
  SiteEnd end_ = SiteEnd::vxse_SILENT;
  long status_ = 0;
  long limit_ms_ = 0;  // the transfer limit when the try met the cause
  wxString site_;      // the site's name; the site's that ended, for an item not asked
  wxString proxy_;
  wxString text_;                       // the words, or the part
  std::shared_ptr<const Because> met_;  // what the part met, or the site's cause
};

// `cause` with the tries that met it: "... after 5 tries", "... after 25
// tries in 5 rounds"; a cause that says "after" itself takes "; 5 tries".
wxString TriedCause(const Because& cause, int tries, int rounds, Place place = Place::vxpl_HEAD);

// The name a reason gives the site: `sitename` when set, else the URL's
// host as libcurl's parser reads it ("[::1]" for an IPv6 literal).
wxString SiteName(const wxString& sitename, const wxString& url);

// Where the setting of an https:// proxy that never spoke TLS is likely
// wrong, as a reason adds it.
wxString ProxyTlsHint();
// Where the setting of a proxy whose port answered as no proxy of its kind
// is likely wrong, as a reason adds it.
wxString ProxyPortHint();
// What may stand on the port of a proxy that opens no tunnel while
// nothing came through it, as a reason adds it.
wxString ProxyWebServerHint();
// The cause is the proxy's own, whatever site was asked through it.
bool ProxysCause(Cause cause);
// The cause ends every site behind the proxy setting for the rest of the
// run: a refused login or a setting that cannot be used, after one
// request; a proxy that could not be reached or answers as no proxy of
// its kind, after its round.
bool EndsEverySiteBehind(Cause cause);
// The cause ends that one site behind the proxy setting for the rest of
// the run, after one request: the proxy refused its CONNECT, or would not
// open a tunnel to it.
bool EndsTheSiteBehind(Cause cause);

}  // namespace vxDown
