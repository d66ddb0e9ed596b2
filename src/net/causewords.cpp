/*
 * Turns what a fetch met into the sentences a run shows. A Because is a small value: each static
 * maker fills only the fields its words will use and leaves the rest at their defaults. Text then
 * builds the sentence from the kind and the place, using CauseWords for a try's cause and EndWords
 * for an item not asked, and reads the nested met_ reason for parts and ends. The free helpers
 * sort proxy causes, name a site from its URL and add try counts. Because operator== compares
 * every field, and nested reasons by value, two items that met the same cause with the same named
 * parts compare equal.
 */
#include "net/causewords.h"

#include <curl/curl.h>

#include <memory>
#include <utility>

#include "net/fetchtimings.h"

namespace vxDown {

wxString FetchResult2String(FetchResult result) {
  switch (result) {
    case vxfr_SUCCESS: return "Page fetched succesfully!";
    case vxfr_TIMEOUT: return "The page request timed out!";
    case vxfr_REDIRECT: return "The page request was redirected!";
    case vxfr_MISSING: return "The page is missing!";
    case vxfr_FAILED: return "Attempting to get the page just failed!";
    case vxfr_OTHER: return "Some other fetching error happened!";
    case vxfr_USERSTOP: return "User asked for download to stop!";
    case vxfr_PARSE: return "Parsing Error (page was not as expected)!";
    case vxfr_SSL: return "SSL related error!";
    case vxfr_TOOLARGE: return "The page is larger than the size limit!";
    case vxfr_REFUSED: return "The site did not send the page!";
    case vxfr_BROWSERONLY: return "The site only serves web browsers!";
    case vxfr_BUSY: return "The site was too busy to send the page!";
    case vxfr_HTTPERROR: return "The site answered with an error!";
  }
  // Reached only for a value outside the enum; a debug build reports it, and the caller gets an
  // empty string.
  wxFAIL_MSG("unknown fetch result");
  return wxString();
}

namespace {
// "403 Forbidden": the status with its standard reason phrase.
wxString StatusWords(long status) {
  // Searched in order on every call; a status with no entry keeps its number alone, so 403 gives
  // "403 Forbidden" and 418 gives "418".
  static const std::pair<long, const char*> phrases[] = {
      {300, "Multiple Choices"},
      {301, "Moved Permanently"},
      {302, "Found"},
      {303, "See Other"},
      {304, "Not Modified"},
      {305, "Use Proxy"},
      {307, "Temporary Redirect"},
      {308, "Permanent Redirect"},
      {400, "Bad Request"},
      {401, "Unauthorized"},
      {402, "Payment Required"},
      {403, "Forbidden"},
      {404, "Not Found"},
      {405, "Method Not Allowed"},
      {406, "Not Acceptable"},
      {407, "Proxy Authentication Required"},
      {408, "Request Timeout"},
      {409, "Conflict"},
      {410, "Gone"},
      {411, "Length Required"},
      {412, "Precondition Failed"},
      {413, "Content Too Large"},
      {414, "URI Too Long"},
      {415, "Unsupported Media Type"},
      {416, "Range Not Satisfiable"},
      {417, "Expectation Failed"},
      {421, "Misdirected Request"},
      {422, "Unprocessable Content"},
      {425, "Too Early"},
      {426, "Upgrade Required"},
      {428, "Precondition Required"},
      {429, "Too Many Requests"},
      {431, "Request Header Fields Too Large"},
      {451, "Unavailable For Legal Reasons"},
      {500, "Internal Server Error"},
      {501, "Not Implemented"},
      {502, "Bad Gateway"},
      {503, "Service Unavailable"},
      {504, "Gateway Timeout"},
      {505, "HTTP Version Not Supported"},
      {511, "Network Authentication Required"},
  };
  wxString text = wxString::Format("%ld", status);
  for (const auto& phrase : phrases)
    if (phrase.first == status) return text + " " + phrase.second;
  return text;
}
}  // namespace

// For example, 404 gives "HTTP 404 Not Found", and 0 gives "HTTP 0".
wxString HttpStatusText(long status) { return "HTTP " + StatusWords(status); }

// For example, a cause reading "No address was found for example.org" with 5 tries and 1 round
// gives "No address was found for example.org after 5 tries". A stalled cause with 25 tries and 5
// rounds gives "...stalled after its answer began; 25 tries in 5 rounds". A rounds value of 1 or
// less adds nothing, and 0 tries reads "0 tries".
wxString TriedCause(const Because& cause, int tries, int rounds, Place place) {
  // A cause that says "after" itself takes its tries apart: it reads once.
  wxString text = cause.Text(place) + (cause.SaysAfter() ? "; " : " after ");
  text += tries == 1 ? wxString("1 try") : wxString::Format("%d tries", tries);
  if (rounds > 1) text += wxString::Format(" in %d rounds", rounds);
  return text;
}

// A set sitename wins without parsing the URL. When the URL cannot be parsed or has no host, the
// result is "The site".
wxString SiteName(const wxString& sitename, const wxString& url) {
  if (!sitename.empty()) return sitename;
  // The deleter frees the handle on every return. CURLU_NON_SUPPORT_SCHEME lets a scheme this
  // libcurl build does not support still parse, so its host can be read. A null handle skips the
  // parse.
  const std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), curl_url_cleanup);
  char* host = nullptr;
  wxString name;
  if (parsed && curl_url_set(parsed.get(), CURLUPART_URL, url.utf8_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK &&
      curl_url_get(parsed.get(), CURLUPART_HOST, &host, 0) == CURLUE_OK && host)
    name = wxString::FromUTF8(host);
  // host stays null unless curl_url_get handed back a string, and curl_free does nothing with
  // null, so this runs on every path.
  curl_free(host);
  return name.empty() ? wxString("The site") : name;
}

namespace {
// A time limit as a reason says it: "15 s", "500 ms".
wxString LimitText(long limit) {
  // Whole seconds are shown in seconds and anything else in milliseconds: 15000 gives "15 s", 1500
  // gives "1500 ms" and 0 gives "0 s".
  return limit % 1000 == 0 ? wxString::Format("%ld s", limit / 1000) : wxString::Format("%ld ms", limit);
}

// Words that open a reason with a common word: a capital at the head of a
// line, none inside a sentence.
wxString Opening(Place place, const wxString& words) {
  // Only the first character changes and the rest keeps its case. Empty words stay empty.
  const wxString first = words.Left(1);
  return (place == Place::vxpl_HEAD ? first.Upper() : first.Lower()) + words.Mid(1);
}

// A result's own words open with a common word ("The page request timed
// out!"), lowered inside a sentence.
bool CommonLead(FetchResult result) {
  // Only these results change case with their place. Every other result's words are returned
  // exactly as written, in both places.
  switch (result) {
    case vxfr_TIMEOUT:
    case vxfr_REDIRECT:
    case vxfr_MISSING:
    case vxfr_TOOLARGE:
    case vxfr_REFUSED:
    case vxfr_BROWSERONLY:
    case vxfr_BUSY:
    case vxfr_HTTPERROR:
      return true;
    default:
      return false;
  }
}

// The cause names the status the proxy answered with. A cause that ends
// every site behind the proxy is the proxy's alone and names no site.
bool NamesStatus(Cause cause) {
  // Met keeps a status only for these causes, and CauseWords appends ": " and the status phrase
  // for them alone when that status is not 0.
  return cause == Cause::vxcs_PROXYLOGIN || cause == Cause::vxcs_PROXYREFUSEDSITE ||
         cause == Cause::vxcs_PROXYREFUSEDPAGE || cause == Cause::vxcs_PROXYUNREACHED ||
         cause == Cause::vxcs_PROXYNOTUNNEL;
}

// The site's cause through a SOCKS tunnel: the words name the proxy.
bool ThroughTunnel(Cause cause) {
  // These causes are not the proxy's own, but their words name it, so Met keeps the proxy for them
  // as well.
  return cause == Cause::vxcs_TUNNELSILENT || cause == Cause::vxcs_TUNNELNOTHTTP || cause == Cause::vxcs_TUNNELNOTLS;
}
}  // namespace

// Met keeps proxy_ for every cause here. The set covers both the per-site and the every-site
// endings, plus four causes that end neither.
bool ProxysCause(Cause cause) {
  return EndsTheSiteBehind(cause) || cause == Cause::vxcs_PROXYREFUSEDPAGE ||
         cause == Cause::vxcs_PROXYUNREACHED || cause == Cause::vxcs_PROXYHELD || cause == Cause::vxcs_PROXYCLOSED ||
         cause == Cause::vxcs_PROXYBROKE || EndsEverySiteBehind(cause);
}

// Met drops the site for these causes. The same proxy failure met from two sites then gives equal
// reasons, which count as one.
bool EndsEverySiteBehind(Cause cause) {
  switch (cause) {
    case Cause::vxcs_PROXYLOGIN:
    case Cause::vxcs_PROXYSYNTAX:
    case Cause::vxcs_PROXYSCHEME:
    case Cause::vxcs_PROXYNOADDRESS:
    case Cause::vxcs_PROXYNOCONNECTION:
    case Cause::vxcs_PROXYNOTTAKEN:
    case Cause::vxcs_PROXYNOTLS:
    case Cause::vxcs_PROXYHANDSHAKE:
    case Cause::vxcs_PROXYLOGINFORM:
    case Cause::vxcs_PROXYHOST:
    case Cause::vxcs_PROXYNOTHTTP:
    case Cause::vxcs_PROXYTLSUNANSWERED:
    case Cause::vxcs_PROXYSOCKSUNANSWERED:
      return true;
    default:
      return false;
  }
}

bool EndsTheSiteBehind(Cause cause) {
  return cause == Cause::vxcs_PROXYREFUSEDSITE || cause == Cause::vxcs_PROXYNOTUNNEL;
}

// The three hints begin in lower case, so they can follow a reason inside a sentence.
wxString ProxyTlsHint() { return "the setting names an https:// proxy; one that speaks plain HTTP is set with http://"; }

wxString ProxyPortHint() { return "the port or the scheme of the setting may be wrong"; }

wxString ProxyWebServerHint() { return "the port may be a web server's, not a proxy's"; }

// Site and proxy names lead their sentences unchanged, and only the common-word openings follow
// the place. For example, PROXYREFUSEDSITE with site "example.org", no proxy name and status 403
// gives "the proxy refused to connect to example.org: 403 Forbidden" inside a sentence, and the
// same with "The proxy" at the head.
wxString Because::CauseWords(Place place) const {
  const wxString& site = site_;
  const wxString& proxy = proxy_;
  const wxString theproxy = proxy.empty() ? wxString("the proxy") : "the proxy " + proxy;
  const wxString leadproxy = Opening(place, theproxy);
  // The proxy's own answer, where one came.
  const wxString said = status_ != 0 ? ": " + StatusWords(status_) : wxString();
  // Built for every cause, but only the causes that hit a time limit put it in their words.
  const wxString limit = LimitText(limit_ms_);
  switch (cause_) {
    case Cause::vxcs_ANSWER:
    case Cause::vxcs_STOPPED:
      // Met never gives kind CAUSE to these two, so this case only keeps the switch complete.
      return wxString();
    case Cause::vxcs_NOADDRESS:
      return Opening(place, "no address was found for ") + site;
    case Cause::vxcs_NOCONNECTION:
      return site + " refused the connection";
    case Cause::vxcs_NOTLS:
      return Opening(place, "no secure connection could be made with ") + site;
    case Cause::vxcs_CLOSED:
      return site + " closed the connection without an answer";
    case Cause::vxcs_NOTTAKEN:
      return Opening(place, "no connection to ") + site + " was made within " + limit;
    case Cause::vxcs_HELD:
      return site + " took the request but sent no answer within " + limit;
    case Cause::vxcs_STALLED:
      return Opening(place, "the page from ") + site + " stalled after its answer began";
    case Cause::vxcs_BROKEBEFORE:
      return site + " broke the connection before it answered";
    case Cause::vxcs_BROKEOFF:
      return Opening(place, "the page from ") + site + " broke off after its answer began";
    case Cause::vxcs_NOTHTTP:
      return site + " answered with something that is not HTTP";
    case Cause::vxcs_NOROOM:
      return Opening(place, "the page from ") + site + " found no room in memory";
    case Cause::vxcs_ENCODING:
      return Opening(place, "the page from ") + site + " came packed in a form Vorlix cannot unpack";
    case Cause::vxcs_TOOLARGE:
      return Opening(place, "the page from ") + site + " is larger than the size limit";
    case Cause::vxcs_REDIRECTS:
      return site + " sent the page elsewhere";
    case Cause::vxcs_OWN:
      return "Vorlix could not ask " + site + " for the page";
    case Cause::vxcs_UNKNOWN:
      return Opening(place, "the transfer from ") + site + " ended in a way this build of Vorlix does not know";
    case Cause::vxcs_PROXYLOGIN:
      return leadproxy + " did not take the login" + said;
    case Cause::vxcs_PROXYREFUSEDSITE:
      return leadproxy + " refused to connect to " + site + said;
    case Cause::vxcs_PROXYREFUSEDPAGE:
      return leadproxy + " refused the page from " + site + said;
    case Cause::vxcs_PROXYUNREACHED:
      return leadproxy + " could not reach " + site + said;
    case Cause::vxcs_PROXYNOADDRESS:
      return Opening(place, "no address was found for ") + theproxy;
    case Cause::vxcs_PROXYNOCONNECTION:
      return leadproxy + " refused the connection";
    case Cause::vxcs_PROXYNOTTAKEN:
      return Opening(place, "no connection to ") + theproxy + " was made within " + limit;
    case Cause::vxcs_PROXYNOTLS:
      return Opening(place, "no secure connection could be made with ") + theproxy;
    case Cause::vxcs_PROXYHANDSHAKE:
      return Opening(place, "the handshake with ") + theproxy + " failed";
    case Cause::vxcs_PROXYHELD:
      return leadproxy + " took the request for " + site + " but sent no answer within " + limit;
    case Cause::vxcs_PROXYCLOSED:
      return leadproxy + " closed the connection without an answer from " + site;
    case Cause::vxcs_PROXYBROKE:
      return leadproxy + " broke the connection before it passed the request to " + site;
    case Cause::vxcs_PROXYSYNTAX:
      // The setting itself is shown bare, not as "the proxy ...", because it is the text that
      // could not be used.
      return Opening(place, "the proxy setting ") + proxy + " cannot be used: it does not read as a proxy's address";
    case Cause::vxcs_PROXYSCHEME:
      return Opening(place, "the proxy setting ") + proxy + " cannot be used: its scheme is none of http, https, socks4 and socks5";
    case Cause::vxcs_PROXYLOGINFORM:
      return Opening(place, "the proxy setting ") + proxy +
             " cannot be used: its login must be percent-encoded (an '@' as %40, a '/' as %2F, a '#' as %23, a "
             "blank as %20)";
    case Cause::vxcs_PROXYHOST:
      return Opening(place, "the proxy setting ") + proxy + " cannot be used: its host name cannot be read as a network name here";
    case Cause::vxcs_PROXYNOTHTTP:
      return leadproxy + " answered with something that is not HTTP";
    case Cause::vxcs_PROXYTLSUNANSWERED:
      return leadproxy + " took the connection but did not answer the TLS handshake within " + limit;
    case Cause::vxcs_PROXYSOCKSUNANSWERED:
      return leadproxy + " took the connection but did not answer the SOCKS handshake within " + limit;
    case Cause::vxcs_PROXYNOTUNNEL:
      return leadproxy + " would not open a connection to " + site + said;
    case Cause::vxcs_TUNNELSILENT:
      return Opening(place, "no answer came through ") + theproxy + " from " + site + " within " + limit;
    case Cause::vxcs_TUNNELNOTHTTP:
      return site + " answered through " + theproxy + " with something that is not HTTP";
    case Cause::vxcs_TUNNELNOTLS:
      return Opening(place, "no secure connection could be made with ") + site + " through " + theproxy;
  }
  // Reached only for a value outside the enum.
  return wxString();
}


// For example, Met(PROXYLOGIN, "example.org", "p:3128", 407) keeps the proxy and 407 and drops the
// site. Met(NOADDRESS, "example.org", "p:3128", 404) keeps only the site. Dropping the parts a
// cause's words do not name makes equal causes compare equal across items.
Because Because::Met(Cause cause, const wxString& site, const wxString& proxy, long status) {
  Because why;
  // Returns a reason of kind NONE, which is Empty and reads as an empty string.
  if (cause == Cause::vxcs_ANSWER || cause == Cause::vxcs_STOPPED) return why;
  why.kind_ = Kind::vxbk_CAUSE;
  why.cause_ = cause;
  if (!EndsEverySiteBehind(cause)) why.site_ = site;
  if (ProxysCause(cause) || ThroughTunnel(cause)) why.proxy_ = proxy;
  if (NamesStatus(cause)) why.status_ = status;
  // limit_ms_ is a copy taken when Met runs, so a later change to the limit leaves this reason as
  // it was. A reason made under another limit compares unequal.
  why.limit_ms_ = timings.transfer_ms;  // the limit in force when the try met it
  return why;
}

// Only these six results make a reason. BROWSERONLY keeps no status because its words name none.
Because Because::Answered(FetchResult result, long status, const wxString& site) {
  Because why;
  switch (result) {
    case vxfr_MISSING:
    case vxfr_REDIRECT:
    case vxfr_BUSY:
    case vxfr_REFUSED:
    case vxfr_HTTPERROR:
      why.status_ = status;
      break;
    case vxfr_BROWSERONLY:
      break;
    default:
      // A page, or no answer: the transfer's own words say more.
      return why;
  }
  why.kind_ = Kind::vxbk_ANSWER;
  why.result_ = result;
  why.site_ = site;
  return why;
}

// Kept whatever the result, vxfr_SUCCESS included. Text gives that result's words.
Because Because::Result(FetchResult result) {
  Because why;
  why.kind_ = Kind::vxbk_RESULT;
  why.result_ = result;
  return why;
}

// Empty text gives no reason at all. Words builds on this, so both follow the same rule.
Because Because::Said(const wxString& text) {
  Because why;
  if (text.empty()) return why;
  why.kind_ = Kind::vxbk_SAID;
  why.text_ = text;
  return why;
}

Because Because::Words(const wxString& text) {
  Because why = Said(text);
  if (!why.Empty()) why.kind_ = Kind::vxbk_WORDS;
  return why;
}

// met is copied into a shared const object, so copies of this reason share it and never change it.
// The part text is not checked.
Because Because::InPart(const wxString& part, const Because& met) {
  Because why;
  why.kind_ = Kind::vxbk_PART;
  why.text_ = part;
  why.met_ = std::make_shared<const Because>(met);
  return why;
}

// A PROXY end drops the name because the kept met reason names the proxy. The held ends drop met
// because their words say it all, so met_ stays null for them; SaysAfter checks for that. Every
// other end keeps met, which EndWords or Text reads.
Because Because::NotAsked(SiteEnd end, const wxString& name, const Because& met) {
  Because why;
  why.kind_ = Kind::vxbk_NOTASKED;
  why.end_ = end;
  // The proxy's cause names it; a row of held requests says it all.
  if (end != SiteEnd::vxse_PROXY) why.site_ = name;
  const bool held =
      end == SiteEnd::vxse_HELD || end == SiteEnd::vxse_STALLEDTHENHELD || end == SiteEnd::vxse_HELDTHENSTALLED;
  if (!held) why.met_ = std::make_shared<const Because>(met);
  return why;
}

// For example, SILENT with site "example.org" gives "example.org gave no answer". The PAGES ends
// take the proxy's name from the met reason, which Met filled for proxy causes.
wxString Because::EndWords() const {
  switch (end_) {
    case SiteEnd::vxse_PROXY:
      return met_->Text(Place::vxpl_INSIDE);
    case SiteEnd::vxse_REFUSED:
      return site_ + " refused Vorlix";
    case SiteEnd::vxse_SILENT:
      return site_ + " gave no answer";
    case SiteEnd::vxse_HELD:
      return site_ + " held two requests in a row without an answer";
    case SiteEnd::vxse_STALLED:
      return site_ + "'s answers stalled";
    case SiteEnd::vxse_STALLEDTHENHELD:
      return site_ + " stalled after its answer began, then held a request without an answer";
    case SiteEnd::vxse_HELDTHENSTALLED:
      return site_ + " held a request without an answer, then its answer stalled";
    case SiteEnd::vxse_PAGESREFUSED:
      return "the proxy " + met_->proxy_ + " refused two pages of " + site_ + " in a row";
    case SiteEnd::vxse_PAGESCLOSED:
      return "the proxy " + met_->proxy_ + " closed the connection on two pages of " + site_ + " in a row";
  }
  return wxString();
}

// Only an item not asked gives its end's words; any other reason gives its own text inside a
// sentence.
wxString Because::Gone() const { return kind_ == Kind::vxbk_NOTASKED ? EndWords() : Text(Place::vxpl_INSIDE); }

wxString Because::Text(Place place) const {
  // Built for every kind but used only by ANSWER, so the "HTTP 0" it gives for other kinds is
  // never shown.
  const wxString http = HttpStatusText(status_);
  switch (kind_) {
    case Kind::vxbk_NONE:
      return wxString();
    case Kind::vxbk_CAUSE:
      return CauseWords(place);
    case Kind::vxbk_ANSWER:
      switch (result_) {
        case vxfr_MISSING:
          return site_ + " has no such page: " + http;
        case vxfr_REDIRECT:
          return site_ + " sent the page elsewhere: " + http;
        case vxfr_BUSY:
          // 429 is the site asking for fewer requests. Any other busy status, such as 503, reads
          // as a passing failure.
          return status_ == 429 ? site_ + " asked Vorlix to slow down: " + http
                                : site_ + " could not serve the page for now: " + http;
        case vxfr_REFUSED:
          return site_ + " refused the page: " + http;
        case vxfr_HTTPERROR:
          // A 5xx reads as the site's own failure. Anything lower gives the plain status: 418
          // gives "example.org answered HTTP 418".
          return status_ >= 500 ? site_ + " could not serve the page: " + http : site_ + " answered " + http;
        default:
          // Only BROWSERONLY reaches here, since Answered keeps no other result outside the five
          // above.
          return site_ + " only serves web browsers now: it answered with a browser check, which Vorlix cannot pass";
      }
    case Kind::vxbk_RESULT: {
      const wxString words = FetchResult2String(result_);
      return CommonLead(result_) ? Opening(place, words) : words;
    }
    case Kind::vxbk_SAID:
      return text_;
    case Kind::vxbk_WORDS:
      return Opening(place, text_);
    case Kind::vxbk_PART:
      // What the part met opens a sentence of its own after the colon.
      return Opening(place, text_) + ": " + met_->Text(Place::vxpl_HEAD);
    case Kind::vxbk_NOTASKED: {
      // SILENT and REFUSED say "the site" and leave the naming to met's words. For example, with
      // met being NOTTAKEN for example.org under a 15 s limit, inside a sentence this gives "not
      // asked because the site gave no answer: no connection to example.org was made within 15 s".
      const wxString lead = Opening(place, "not asked because ");
      switch (end_) {
        case SiteEnd::vxse_SILENT:
          return lead + "the site gave no answer: " + met_->Text(Place::vxpl_INSIDE);
        case SiteEnd::vxse_REFUSED:
          return lead + "the site refused Vorlix: " + met_->Text(Place::vxpl_INSIDE);
        case SiteEnd::vxse_STALLED:
          // The answers stalled: what the pages met goes on.
          return lead + EndWords() + ": " + met_->Text(Place::vxpl_INSIDE);
        default:
          return lead + EndWords();
      }
    }
  }
  return wxString();
}

// STALLED and BROKEOFF contain "after its answer began", and the STALLEDTHENHELD end words contain
// "after". HELDTHENSTALLED words do not, and its met_ is null, so the null check reports false for
// it.
bool Because::SaysAfter() const {
  switch (kind_) {
    case Kind::vxbk_CAUSE:
      return cause_ == Cause::vxcs_STALLED || cause_ == Cause::vxcs_BROKEOFF;
    case Kind::vxbk_PART:
      return met_->SaysAfter();
    case Kind::vxbk_NOTASKED:
      return end_ == SiteEnd::vxse_STALLEDTHENHELD || (met_ && met_->SaysAfter());
    default:
      return false;
  }
}

bool Because::operator==(const Because& other) const {
  // Nested reasons are compared by value when both exist. Otherwise the pointers match only when
  // both are null.
  const bool samemet = met_ && other.met_ ? *met_ == *other.met_ : met_ == other.met_;
  // limit_ms_ is compared as well, so the same cause met under two different transfer limits
  // counts as two reasons.
  return kind_ == other.kind_ && cause_ == other.cause_ && result_ == other.result_ && end_ == other.end_ &&
         status_ == other.status_ && limit_ms_ == other.limit_ms_ && site_ == other.site_ &&
         proxy_ == other.proxy_ && text_ == other.text_ && samemet;
}

}  // namespace vxDown
