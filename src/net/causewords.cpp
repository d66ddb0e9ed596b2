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
  wxFAIL_MSG("unknown fetch result");
  return wxString();
}

namespace {
// "403 Forbidden": the status with its standard reason phrase.
wxString StatusWords(long status) {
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

wxString HttpStatusText(long status) { return "HTTP " + StatusWords(status); }

wxString TriedCause(const wxString& cause, int tries, int rounds) {
  // A cause that says "after" itself takes its tries apart: it reads once.
  wxString text = cause + (cause.Contains(" after ") ? "; " : " after ");
  text += tries == 1 ? wxString("1 try") : wxString::Format("%d tries", tries);
  if (rounds > 1) text += wxString::Format(" in %d rounds", rounds);
  return text;
}

wxString SiteName(const wxString& sitename, const wxString& url) {
  if (!sitename.empty()) return sitename;
  const std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), curl_url_cleanup);
  char* host = nullptr;
  wxString name;
  if (parsed && curl_url_set(parsed.get(), CURLUPART_URL, url.utf8_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK &&
      curl_url_get(parsed.get(), CURLUPART_HOST, &host, 0) == CURLUE_OK && host)
    name = wxString::FromUTF8(host);
  curl_free(host);
  return name.empty() ? wxString("The site") : name;
}

wxString AnswerCause(FetchResult result, long status, const wxString& site) {
  const wxString http = HttpStatusText(status);
  switch (result) {
    case vxfr_MISSING:
      return site + " has no such page: " + http;
    case vxfr_REDIRECT:
      return site + " sent the page elsewhere: " + http;
    case vxfr_BUSY:
      return status == 429 ? site + " asked Vorlix to slow down: " + http
                           : site + " could not serve the page for now: " + http;
    case vxfr_REFUSED:
      return site + " refused the page: " + http;
    case vxfr_HTTPERROR:
      return status >= 500 ? site + " could not serve the page: " + http : site + " answered " + http;
    case vxfr_BROWSERONLY:
      return site + " only serves web browsers now: it answered with a browser check, which Vorlix cannot pass";
    default:
      // A page, or no answer: the transfer's own words say more.
      return wxString();
  }
}

namespace {
// A time limit as a reason says it: "15 s", "500 ms".
wxString LimitText() {
  const long limit = timings.transfer_ms;
  return limit % 1000 == 0 ? wxString::Format("%ld s", limit / 1000) : wxString::Format("%ld ms", limit);
}
}  // namespace

bool ProxysCause(Cause cause) {
  return cause == Cause::vxcs_PROXYREFUSEDSITE || cause == Cause::vxcs_PROXYUNREACHED ||
         cause == Cause::vxcs_PROXYHELD || cause == Cause::vxcs_PROXYCLOSED || cause == Cause::vxcs_PROXYBROKE ||
         EndsEverySiteBehind(cause);
}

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

wxString ProxyTlsHint() { return "the setting names an https:// proxy; one that speaks plain HTTP is set with http://"; }

wxString ProxyPortHint() { return "the port or the scheme of the setting may be wrong"; }

wxString CauseText(Cause cause, const wxString& site, const wxString& proxy, long status) {
  const wxString theproxy = proxy.empty() ? wxString("the proxy") : "the proxy " + proxy;
  const wxString leadproxy = "T" + theproxy.Mid(1);  // at the head of a reason
  // The proxy's own answer, where one came.
  const wxString said = status != 0 ? ": " + StatusWords(status) : wxString();
  switch (cause) {
    case Cause::vxcs_ANSWER:
    case Cause::vxcs_STOPPED:
      return wxString();
    case Cause::vxcs_NOADDRESS:
      return "No address was found for " + site;
    case Cause::vxcs_NOCONNECTION:
      return site + " refused the connection";
    case Cause::vxcs_NOTLS:
      return "No secure connection could be made with " + site;
    case Cause::vxcs_CLOSED:
      return site + " closed the connection without an answer";
    case Cause::vxcs_NOTTAKEN:
      return "No connection to " + site + " was made within " + LimitText();
    case Cause::vxcs_HELD:
      return site + " took the request but sent no answer within " + LimitText();
    case Cause::vxcs_STALLED:
      return "The page from " + site + " stalled after its answer began";
    case Cause::vxcs_BROKEBEFORE:
      return site + " broke the connection before it answered";
    case Cause::vxcs_BROKEOFF:
      return "The page from " + site + " broke off after its answer began";
    case Cause::vxcs_NOTHTTP:
      return site + " answered with something that is not HTTP";
    case Cause::vxcs_NOROOM:
      return "The page from " + site + " found no room in memory";
    case Cause::vxcs_ENCODING:
      return "The page from " + site + " came packed in a form Vorlix cannot unpack";
    case Cause::vxcs_TOOLARGE:
      return "The page from " + site + " is larger than the size limit";
    case Cause::vxcs_REDIRECTS:
      return site + " sent the page elsewhere";
    case Cause::vxcs_OWN:
      return "Vorlix could not ask " + site + " for the page";
    case Cause::vxcs_UNKNOWN:
      return "The transfer from " + site + " ended in a way this build of Vorlix does not know";
    case Cause::vxcs_PROXYLOGIN:
      return leadproxy + " did not take the login" + said;
    case Cause::vxcs_PROXYREFUSEDSITE:
      return leadproxy + " refused to connect to " + site + said;
    case Cause::vxcs_PROXYUNREACHED:
      return leadproxy + " could not reach " + site + said;
    case Cause::vxcs_PROXYNOADDRESS:
      return "No address was found for " + theproxy;
    case Cause::vxcs_PROXYNOCONNECTION:
      return leadproxy + " refused the connection";
    case Cause::vxcs_PROXYNOTTAKEN:
      return "No connection to " + theproxy + " was made within " + LimitText();
    case Cause::vxcs_PROXYNOTLS:
      return "No secure connection could be made with " + theproxy;
    case Cause::vxcs_PROXYHANDSHAKE:
      return "The handshake with " + theproxy + " failed";
    case Cause::vxcs_PROXYHELD:
      return leadproxy + " took the request for " + site + " but sent no answer within " + LimitText();
    case Cause::vxcs_PROXYCLOSED:
      return leadproxy + " closed the connection without an answer from " + site;
    case Cause::vxcs_PROXYBROKE:
      return leadproxy + " broke the connection before it passed the request to " + site;
    case Cause::vxcs_PROXYSYNTAX:
      return "The proxy setting " + proxy + " cannot be used: it does not read as a proxy's address";
    case Cause::vxcs_PROXYSCHEME:
      return "The proxy setting " + proxy + " cannot be used: its scheme is none of http, https, socks4 and socks5";
    case Cause::vxcs_PROXYLOGINFORM:
      return "The proxy setting " + proxy +
             " cannot be used: its login must be percent-encoded (an '@' as %40, a '/' as %2F, a '#' as %23)";
    case Cause::vxcs_PROXYHOST:
      return "The proxy setting " + proxy + " cannot be used: its host name cannot be read as a network name here";
    case Cause::vxcs_PROXYNOTHTTP:
      return leadproxy + " answered with something that is not HTTP";
    case Cause::vxcs_PROXYTLSUNANSWERED:
      return leadproxy + " took the connection but did not answer the TLS handshake within " + LimitText();
    case Cause::vxcs_PROXYSOCKSUNANSWERED:
      return leadproxy + " took the connection but did not answer the SOCKS handshake within " + LimitText();
  }
  return wxString();
}

}  // namespace vxDown
