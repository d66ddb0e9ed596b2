#include "net/pageretriever.h"

#include <curl/curl.h>
#include <wx/strconv.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <new>
#include <random>
#include <thread>
#include <utility>

#include "core/globalsettings.h"
#include "core/tracelog.h"
#include "core/utf8text.h"
#include "core/utils.h"
#include "net/downloadparams.h"
#include "net/envproxy.h"
#include "net/pauser.h"
#include "net/threadevent.h"

namespace vxDown {

FetchTimings timings;

int SleepPause() {
  // Each thread draws its own waits, seeded once.
  thread_local std::mt19937 draw{std::random_device{}()};
  return std::uniform_int_distribution<int>(0, std::max(1, timings.sleep_span_ms) - 1)(draw) + timings.sleep_min_ms;
}

int BusyWait(int attempt, long retryAfterMs) {
  const long long cap = std::max(0, timings.busy_wait_cap_ms);
  long long wait = std::max(0, timings.busy_wait_ms);
  for (int i = 0; i < attempt && wait < cap; ++i) wait *= 2;
  wait = std::max<long long>(wait, retryAfterMs);
  return static_cast<int>(std::min(wait, cap));
}

namespace {

Judgement Judged(Verdict verdict, bool transient, FetchResult result, Cause cause = Cause::vxcs_ANSWER) {
  return Judgement{verdict, transient, result, cause};
}

// A whole answer, by its status.
Judgement JudgeStatus(long status) {
  if (status >= 200 && status <= 299) return Judged(Verdict::vxvd_PAGE, false, vxfr_SUCCESS);
  if (status >= 300 && status <= 399) return Judged(Verdict::vxvd_PAGEFAILED, false, vxfr_REDIRECT);
  switch (status) {
    case 404:
      return Judged(Verdict::vxvd_PAGEFAILED, false, vxfr_MISSING);
    case 401:
    case 403:
    case 407:
    case 451:
      return Judged(Verdict::vxvd_REFUSED, false, vxfr_REFUSED);
    case 429:
    case 503:
      return Judged(Verdict::vxvd_BUSY, true, vxfr_BUSY);
    case 408:
    case 500:
    case 502:
    case 504:
      return Judged(Verdict::vxvd_PAGEFAILED, true, vxfr_HTTPERROR);
    default:
      return Judged(Verdict::vxvd_PAGEFAILED, false, vxfr_HTTPERROR);
  }
}

// A whole answer that came through a proxy: a 407 is the proxy's own
// refusal; a server error may be the proxy's own answer for a site it
// could not reach, so its reason names the proxy.
Judgement JudgeProxiedStatus(long status) {
  Judgement judged = JudgeStatus(status);
  if (status == 407) judged.cause = Cause::vxcs_PROXYREFUSED;
  else if (status >= 500 && status <= 599) judged.cause = Cause::vxcs_THROUGHPROXY;
  return judged;
}

// No connection the program can use: the site's silence, asked again.
Judgement NoConnection(FetchResult result, Cause cause) { return Judged(Verdict::vxvd_SILENT, true, result, cause); }
// A connection that broke: closed with nothing before any answer is the
// site's silence; after an answer began, a broken page. Asked again.
Judgement Broken(Reach reach) {
  return reach == Reach::vxrc_BEGUN ? Judged(Verdict::vxvd_PAGEFAILED, true, vxfr_FAILED, Cause::vxcs_BROKEOFF)
                                    : Judged(Verdict::vxvd_SILENT, true, vxfr_FAILED, Cause::vxcs_BROKEBEFORE);
}
// A page fails for good: the program's own trouble, or one that asking
// again cannot mend.
Judgement FailsForGood(FetchResult result, Cause cause) {
  return Judged(Verdict::vxvd_PAGEFAILED, false, result, cause);
}

// What the proxy answered itself, to a CONNECT or with its own page: asked
// once. A 407 refuses the run; a server error is its word that it could
// not reach the site, the site's silence; anything else refuses the site.
Judgement ProxysAnswer(long status) {
  if (status == 407) return Judged(Verdict::vxvd_REFUSED, false, vxfr_REFUSED, Cause::vxcs_PROXYREFUSED);
  if (status >= 500 && status <= 599)
    return Judged(Verdict::vxvd_SILENT, false, vxfr_FAILED, Cause::vxcs_PROXYUNREACHED);
  return Judged(Verdict::vxvd_REFUSED, false, vxfr_REFUSED, Cause::vxcs_PROXYREFUSEDSITE);
}

}  // namespace

Judgement JudgeFetch(const TransferEnd& end) {
  const int curlcode = end.curlcode;
  const Reach reach = end.reach;
  const long status = end.status;
  // Only a stop aborts, whatever the proxy answered before it.
  if (curlcode == CURLE_ABORTED_BY_CALLBACK)
    return Judged(Verdict::vxvd_STOPPED, false, vxfr_USERSTOP, Cause::vxcs_STOPPED);
  // A setting libcurl cannot read asks no proxy; libcurl's code for it
  // (7.88: couldn't resolve the proxy, couldn't connect) would blame one.
  if (end.proxyfault != ProxyFault::vxpf_NONE && curlcode != CURLE_OK)
    return Judged(Verdict::vxvd_REFUSED, false, vxfr_REFUSED,
                  end.proxyfault == ProxyFault::vxpf_SYNTAX ? Cause::vxcs_PROXYSYNTAX : Cause::vxcs_PROXYSCHEME);
  // The tunnel's CONNECT was not taken: the proxy's answer.
  if (end.connectstatus != 0 && (end.connectstatus < 200 || end.connectstatus > 299))
    return ProxysAnswer(end.connectstatus);
  // Switched on the number, not on the build's CURLcode, so that a newer
  // libcurl's codes build without a word and meet the guard below; the
  // table's test names every code it has no row for.
  switch (curlcode) {
    case CURLE_OK:
    case CURLE_HTTP_RETURNED_ERROR:  // a failed status told as an error: the status decides
      if (end.check) return Judged(Verdict::vxvd_REFUSED, false, vxfr_BROWSERONLY);
      // Through a tunnel the proxy opened, the answer is the site's own.
      if (!end.proxied || end.connectstatus != 0) return JudgeStatus(status);
      // A failed status on the proxy's own page is the proxy's answer.
      if (end.proxysown && (status < 200 || status > 299)) return ProxysAnswer(status);
      return JudgeProxiedStatus(status);

    // No connection could be made.
    case CURLE_COULDNT_RESOLVE_PROXY:
      return NoConnection(vxfr_FAILED, Cause::vxcs_NOPROXYADDRESS);
    case CURLE_COULDNT_RESOLVE_HOST:
      return NoConnection(vxfr_FAILED, Cause::vxcs_NOADDRESS);
    case CURLE_COULDNT_CONNECT:
    case CURLE_QUIC_CONNECT_ERROR:
      return NoConnection(vxfr_FAILED, Cause::vxcs_NOCONNECTION);
    case CURLE_PROXY:                // the proxy's handshake failed
      return NoConnection(vxfr_FAILED, Cause::vxcs_PROXYHANDSHAKE);
    // TLS could not be set up: no connection the program can take.
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CLIENTCERT:       // the site wants a certificate the program has not
      return NoConnection(vxfr_SSL, Cause::vxcs_NOTLS);
    // The connection was closed with nothing.
    case CURLE_GOT_NOTHING:
      return Judged(Verdict::vxvd_SILENT, true, vxfr_FAILED, Cause::vxcs_CLOSED);
    // The time limit: before a connection, the site's silence; on a request
    // the site took and held, or an answer that stalled, a slow page.
    case CURLE_OPERATION_TIMEDOUT:
      if (reach == Reach::vxrc_NONE) return Judged(Verdict::vxvd_SILENT, true, vxfr_TIMEOUT, Cause::vxcs_NOTTAKEN);
      return Judged(Verdict::vxvd_PAGEFAILED, true, vxfr_TIMEOUT,
                    reach == Reach::vxrc_SENT ? Cause::vxcs_HELD : Cause::vxcs_STALLED);
    // Breaks of a connection: with nothing come, silence; else a broken page.
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:         // the body ended short of its length
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_AGAIN:                // the socket would not take or give data
      // Before the site's request went out, a proxy's break is its own: it
      // never answered the CONNECT or never took the request.
      if (end.proxied && end.connectstatus == 0 && reach == Reach::vxrc_NONE)
        return Judged(Verdict::vxvd_SILENT, true, vxfr_FAILED, Cause::vxcs_PROXYBROKE);
      return Broken(reach);
    // Breaks on a connection that spoke: stream resets, framing errors, an
    // answer that is no HTTP. A page failure, asked again.
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_HTTP3:
      return Judged(Verdict::vxvd_PAGEFAILED, true, vxfr_FAILED,
                    reach == Reach::vxrc_BEGUN ? Cause::vxcs_BROKEOFF : Cause::vxcs_BROKEBEFORE);
    case CURLE_WEIRD_SERVER_REPLY:
      return Judged(Verdict::vxvd_PAGEFAILED, true, vxfr_FAILED, Cause::vxcs_NOTHTTP);
    case CURLE_WRITE_ERROR:          // the body found no room: asked again
      return Judged(Verdict::vxvd_PAGEFAILED, true, vxfr_FAILED, Cause::vxcs_NOROOM);

    // The answer itself is wrong: the same would come again.
    case CURLE_BAD_CONTENT_ENCODING:
      return FailsForGood(vxfr_FAILED, Cause::vxcs_ENCODING);
    case CURLE_FILESIZE_EXCEEDED:
      return FailsForGood(vxfr_TOOLARGE, Cause::vxcs_TOOLARGE);
    case CURLE_TOO_MANY_REDIRECTS:   // redirects are not followed
      return FailsForGood(vxfr_REDIRECT, Cause::vxcs_REDIRECTS);

    // The URL or the program's own set-up: no site was asked.
    case CURLE_UNSUPPORTED_PROTOCOL:  // not http or https
    case CURLE_URL_MALFORMAT:
    case CURLE_FAILED_INIT:
    case CURLE_NOT_BUILT_IN:
    case CURLE_OUT_OF_MEMORY:
    case CURLE_FUNCTION_NOT_FOUND:
    case CURLE_BAD_FUNCTION_ARGUMENT:
    case CURLE_INTERFACE_FAILED:
    case CURLE_UNKNOWN_OPTION:
    case CURLE_SETOPT_OPTION_SYNTAX:
    case CURLE_RECURSIVE_API_CALL:
    case CURLE_UNRECOVERABLE_POLL:
    case CURLE_NO_CONNECTION_AVAILABLE:  // a multi handle's limit: none is used
    case CURLE_AUTH_ERROR:               // no authentication is set
    case CURLE_SEND_FAIL_REWIND:         // a GET sends no body to rewind
    // Uploads, ranges and resumes: a plain GET asks for none.
    case CURLE_UPLOAD_FAILED:
    case CURLE_READ_ERROR:
    case CURLE_HTTP_POST_ERROR:
    case CURLE_RANGE_ERROR:
    case CURLE_BAD_DOWNLOAD_RESUME:
    // Other protocols' codes: only http and https are fetched.
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_WEIRD_PASS_REPLY:
    case CURLE_FTP_ACCEPT_TIMEOUT:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_FTP_COULDNT_SET_TYPE:
    case CURLE_FTP_COULDNT_RETR_FILE:
    case CURLE_QUOTE_ERROR:
    case CURLE_FTP_PORT_FAILED:
    case CURLE_FTP_COULDNT_USE_REST:
    case CURLE_FILE_COULDNT_READ_FILE:
    case CURLE_LDAP_CANNOT_BIND:
    case CURLE_LDAP_SEARCH_FAILED:
    case CURLE_LOGIN_DENIED:
    case CURLE_TFTP_NOTFOUND:
    case CURLE_TFTP_PERM:
    case CURLE_REMOTE_DISK_FULL:
    case CURLE_TFTP_ILLEGAL:
    case CURLE_TFTP_UNKNOWNID:
    case CURLE_REMOTE_FILE_EXISTS:
    case CURLE_TFTP_NOSUCHUSER:
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_SSH:
    case CURLE_FTP_PRET_FAILED:
    case CURLE_RTSP_CSEQ_ERROR:
    case CURLE_RTSP_SESSION_ERROR:
    case CURLE_FTP_BAD_FILE_LIST:
    case CURLE_CHUNK_FAILED:
    // Numbers the library no longer returns.
    case CURLE_OBSOLETE20:
    case CURLE_OBSOLETE24:
    case CURLE_OBSOLETE29:
    case CURLE_OBSOLETE32:
    case CURLE_OBSOLETE40:
    case CURLE_OBSOLETE44:
    case CURLE_OBSOLETE46:
    case CURLE_OBSOLETE50:
    case CURLE_OBSOLETE51:
    case CURLE_OBSOLETE57:
    case CURLE_OBSOLETE62:
    case CURLE_OBSOLETE75:
    case CURLE_OBSOLETE76:
      return FailsForGood(vxfr_OTHER, Cause::vxcs_OWN);
  }
  // A code the table was not written for (a newer libcurl's): the page
  // fails, not asked again, and the code is logged to be weighed.
  vxXLogMessageI("vxDown::JudgeFetch", 1, curlcode);
  return FailsForGood(vxfr_OTHER, Cause::vxcs_UNKNOWN);
}

RunAction ActionFor(Verdict verdict, Pausing pausing, bool roundLeft) {
  switch (verdict) {
    case Verdict::vxvd_PAGE:
      return RunAction::vxact_GOON;
    case Verdict::vxvd_PAGEFAILED:
      return roundLeft && pausing == Pausing::vxps_FAILED ? RunAction::vxact_PAUSE : RunAction::vxact_FAILITEM;
    case Verdict::vxvd_BUSY:
      // A page still busy after its last round fails its item.
      return roundLeft && pausing != Pausing::vxps_NEVER ? RunAction::vxact_PAUSE : RunAction::vxact_FAILITEM;
    case Verdict::vxvd_REFUSED:
    case Verdict::vxvd_SILENT:
      return RunAction::vxact_ENDSITE;
    case Verdict::vxvd_STOPPED:
      return RunAction::vxact_STOP;
  }
  return RunAction::vxact_FAILITEM;
}

}  // namespace vxDown

// One libcurl easy handle, cleaned up with its holder.
class vxCurlEasy {
 public:
  vxCurlEasy() : curl(curl_easy_init()) {}
  ~vxCurlEasy() {
    if (curl) curl_easy_cleanup(curl);
  }
  vxCurlEasy(const vxCurlEasy&) = delete;
  vxCurlEasy& operator=(const vxCurlEasy&) = delete;

  CURL* Get() const { return curl; }

 private:
  CURL* const curl;
};

namespace {

const char* const kUserAgent = "vorlix-agent/1.0";


size_t DiscardCallback(char*, size_t size, size_t count, void*) { return size * count; }

// Text of a charset= parameter in a Content-Type value, without quotes.
wxString CharsetFromContentType(const wxString& contentType) {
  int at = contentType.Lower().Find("charset=");
  if (at == wxNOT_FOUND) return wxString();
  wxString value = contentType.Mid(at + 8);
  value.Trim(true).Trim(false);
  if (value.StartsWith("\"")) value.Remove(0, 1);
  if (value.EndsWith("\"")) value.RemoveLast();
  return value;
}

// Empty when the bytes do not fit the charset or the charset is unknown.
wxString Decode(const std::string& bytes, const wxString& charset) {
  wxString name = charset.Lower();
  // The common charsets go through wx's own converters, much faster than iconv.
  if (name == "utf-8" || name == "utf8") {
    wxString text;
    vxDecodeUTF8(bytes.data(), bytes.size(), text);
    return text;
  }
  if (name == "iso-8859-1" || name == "iso8859-1" || name == "latin1")
    return wxString(bytes.data(), wxConvISO8859_1, bytes.size());
  wxCSConv conv(charset);
  if (!conv.IsOk()) return wxString();
  return wxString(bytes.data(), conv, bytes.size());
}

}  // namespace

vxCurlPageRetriever::vxCurlPageRetriever(vxDownloadParams* newparams, const wxString& newurl) {
  SetStartData(newparams, newurl);
}

vxCurlPageRetriever::~vxCurlPageRetriever() { ClearThings(); }

bool vxCurlPageRetriever::SetStartData(vxDownloadParams* newparams, const wxString& newurl) {
  ClearThings();
  urlset = false;
  if (!newparams || newurl.empty()) return false;
  params = newparams;
  url = newurl;
  urlset = true;
  // The proxy the transfer is handed is the one the judge names.
  route_ = params->proxies->For(url);
  proxied_ = route_.Proxied();
  proxyname_ = route_.name;
  trouble_ = vxDown::FetchTrouble();
  trouble_.url = url;
  // The body goes into the room the thread's last page had.
  vxTakeSpare(raw);
  return true;
}

void vxCurlPageRetriever::ClearThings() {
  handle.reset();
  connected = false;
  responsecode = 0;
  vxGiveSpare(raw);
  judged_ = vxDown::Judgement();
  toolarge_ = false;
  busy_ = false;
  retryafter_ms_ = 0;
  stopped_ = false;
  redirect.clear();
  page.reset();
}

wxString* vxCurlPageRetriever::GetResult() { return page.release(); }

size_t vxCurlPageRetriever::WriteMemoryCallback(char* data, size_t size, size_t count, void* self) {
  size_t bytes = size * count;
  auto* fetcher = static_cast<vxCurlPageRetriever*>(self);
  if (bytes > vxDown::timings.max_body_bytes - std::min(fetcher->raw.size(), vxDown::timings.max_body_bytes)) {
    fetcher->toolarge_ = true;
    return 0;  // libcurl ends the transfer with a write error
  }
  try {
    fetcher->raw.append(data, bytes);
  } catch (const std::bad_alloc&) {
    vxXLogMessage("vxCurlPageRetriever::WriteMemoryCallback", 1, "no memory for the page's body");
    return 0;  // libcurl ends the transfer with a write error
  }
  return bytes;
}

namespace {
// Non-zero ends the transfer at once (CURLE_ABORTED_BY_CALLBACK).
int TransferCallback(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const vxCurlPageRetriever*>(self)->StopOrdered() ? 1 : 0;
}
}  // namespace

std::unique_ptr<vxCurlEasy> vxCurlPageRetriever::NewHandle() {
  auto easy = std::make_unique<vxCurlEasy>();
  CURL* curl = easy->Get();
  if (!curl) return nullptr;
  const std::unique_ptr<char[]> url8(wxStringToCharString(url, false));
  curl_easy_setopt(curl, CURLOPT_URL, url8.get());  // libcurl keeps its own copy
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, vxDown::timings.transfer_ms);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
  // Vorlix chose the proxy ("": none); libcurl reads no proxy variable.
  curl_easy_setopt(curl, CURLOPT_PROXY, route_.setting.c_str());
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "");
  errorbuffer_[0] = '\0';
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorbuffer_);
  // libcurl calls back at least once a second, also while nothing arrives.
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, TransferCallback);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  return easy;
}

bool vxCurlPageRetriever::Connect() {
  vxXLogMessage("vxCurlPageRetriever::Connect", 1, url);
  handle = NewHandle();
  connected = true;
  if (!handle) {
    curlcode = CURLE_FAILED_INIT;
    return true;
  }
  CURL* curl = handle->Get();
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteMemoryCallback);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
  if (!params->cookie.empty()) {
    const std::unique_ptr<char[]> cookie8(wxStringToCharString(params->cookie, false));
    curl_easy_setopt(curl, CURLOPT_COOKIE, cookie8.get());
  }
  curlcode = curl_easy_perform(curl);
  return true;
}

namespace {
std::string HeaderValue(CURL* curl, const char* name) {
  struct curl_header* header = nullptr;
  if (curl_easy_header(curl, name, 0, CURLH_HEADER, -1, &header) != CURLHE_OK || !header || !header->value)
    return std::string();
  return header->value;
}

vxDown::ProxyMarks ProxyMarksOf(CURL* curl) {
  struct curl_header* header = nullptr;
  vxDown::ProxyMarks marks;
  marks.server = HeaderValue(curl, "Server");
  marks.via = HeaderValue(curl, "Via");
  marks.squiderror = curl_easy_header(curl, "X-Squid-Error", 0, CURLH_HEADER, -1, &header) == CURLHE_OK;
  return marks;
}
}  // namespace

void vxCurlPageRetriever::Judge(const vxDown::Judgement& judged) {
  judged_ = judged;
  reason = judged.result;
  trouble_.verdict = judged.verdict;
}

void vxCurlPageRetriever::JudgeTransfer(const vxCurlEasy* easy) {
  CURL* curl = easy ? easy->Get() : nullptr;
  static_assert(sizeof(errorbuffer_) >= CURL_ERROR_SIZE, "libcurl's error buffer size");
  responsecode = 0;
  long sent = 0;         // bytes of requests that went out, a proxy's CONNECT included
  long connectcode = 0;  // the proxy's answer to the tunnel's CONNECT
  curl_off_t begun = 0;  // when the site's own request was about to go out; 0: never
  if (curl && curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &responsecode) != CURLE_OK) responsecode = 0;
  if (curl && curl_easy_getinfo(curl, CURLINFO_REQUEST_SIZE, &sent) != CURLE_OK) sent = 0;
  if (curl && curl_easy_getinfo(curl, CURLINFO_HTTP_CONNECTCODE, &connectcode) != CURLE_OK) connectcode = 0;
  if (curl && curl_easy_getinfo(curl, CURLINFO_PRETRANSFER_TIME_T, &begun) != CURLE_OK) begun = 0;
  // How far the site's own request got: a CONNECT to a proxy is none of it.
  reach_ = responsecode != 0        ? vxDown::Reach::vxrc_BEGUN
           : sent > 0 && begun > 0 ? vxDown::Reach::vxrc_SENT
                                    : vxDown::Reach::vxrc_NONE;
  const wxString site = Site();
  trouble_.site = site;
  vxDown::TransferEnd end;
  end.curlcode = curlcode;
  end.reach = reach_;
  end.status = responsecode;
  end.check = curlcode == CURLE_OK && curl && vxDown::IsBrowserCheck(raw, HeaderValue(curl, "cf-mitigated"));
  end.proxied = proxied_;
  end.connectstatus = connectcode;
  end.proxyfault = route_.fault;
  end.proxysown = proxied_ && connectcode == 0 && responsecode != 0 && curl && vxDown::IsProxysOwnAnswer(ProxyMarksOf(curl));
  Judge(vxDown::JudgeFetch(end));
  stopped_ = judged_.verdict == vxDown::Verdict::vxvd_STOPPED;
  if (stopped_) return;  // the user's stop is no trouble of the page
  if (curlcode != CURLE_OK) {
    // libcurl's words, with their figures, are the detail: the reason says
    // the cause alike for every page it hits.
    trouble_.detail = route_.Words(errorbuffer_).Trim();
    if (trouble_.detail.empty()) trouble_.detail = curl_easy_strerror(static_cast<CURLcode>(curlcode));
  }
  if (toolarge_) {
    // Not asked again: the same body would come.
    Judge(vxDown::Judgement{vxDown::Verdict::vxvd_PAGEFAILED, false, vxDown::vxfr_TOOLARGE,
                            vxDown::Cause::vxcs_TOOLARGE});
  }
  if (judged_.cause == vxDown::Cause::vxcs_ANSWER) {
    NoteTrouble(vxDown::AnswerCause(reason, responsecode, site));
    if (reason != vxDown::vxfr_SUCCESS && reason != vxDown::vxfr_BROWSERONLY) trouble_.status = responsecode;
    return;
  }
  // A refused connection is the proxy's when it was to go to the proxy;
  // one no_proxy sent direct is the site's.
  NoteTrouble(vxDown::CauseText(judged_.cause, site, proxyname_, connectcode != 0 ? connectcode : responsecode));
  if (vxDown::ProxysCause(judged_.cause) || (judged_.cause == vxDown::Cause::vxcs_NOCONNECTION && proxied_))
    trouble_.proxy = proxyname_;
  trouble_.runrefused = vxDown::RefusesTheRun(judged_.cause);
  if (judged_.cause == vxDown::Cause::vxcs_THROUGHPROXY) trouble_.status = responsecode;
}

bool vxCurlPageRetriever::CheckResultCodes() {
  JudgeTransfer(handle.get());
  if (reason == vxDown::vxfr_SUCCESS && raw.empty()) {
    // An empty answer is no page; ask again.
    Judge(vxDown::Judgement{vxDown::Verdict::vxvd_PAGEFAILED, true, vxDown::vxfr_FAILED});
    NoteTrouble(Site() + " sent an empty page");
  }
  char* location = nullptr;
  // Redirects are not followed: the caller decides what to do with the target.
  if (reason == vxDown::vxfr_REDIRECT && curl_easy_getinfo(handle->Get(), CURLINFO_REDIRECT_URL, &location) == CURLE_OK &&
      location)
    redirect = wxString(location, wxConvISO8859_1);
  if (judged_.verdict == vxDown::Verdict::vxvd_BUSY) {
    busy_ = true;
    curl_off_t seconds = 0;
    if (curl_easy_getinfo(handle->Get(), CURLINFO_RETRY_AFTER, &seconds) == CURLE_OK && seconds > 0)
      retryafter_ms_ = static_cast<long>(std::min<curl_off_t>(seconds, 24 * 3600)) * 1000;
  }
  vxXLogMessage("vxCurlPageRetriever::CheckResultCodes", 2, curl_easy_strerror(static_cast<CURLcode>(curlcode)));
  vxXLogMessage("vxCurlPageRetriever::CheckResultCodes", 3, vxDown::FetchResult2String(reason));
  vxXLogMessageI("vxCurlPageRetriever::CheckResultCodes", 4, static_cast<int>(responsecode));
  vxXLogMessageU("vxCurlPageRetriever::CheckResultCodes", 5, static_cast<unsigned long>(raw.size()));
  if (trouble_.Known())
    vxXLogMessage("vxCurlPageRetriever::CheckResultCodes", 6,
                  trouble_.Describe() + (trouble_.detail.empty() ? wxString() : " | " + trouble_.detail));
  if (reason != vxDown::vxfr_SUCCESS) vxGiveSpare(raw);  // failures count no bytes
  return reason == vxDown::vxfr_SUCCESS;
}

wxString vxCurlPageRetriever::GetCharset() {
  wxString charset = ExtractCharset(raw.data(), raw.size());
  if (charset.empty()) {
    char* contentType = nullptr;
    if (curl_easy_getinfo(handle->Get(), CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK && contentType)
      charset = CharsetFromContentType(wxString(contentType, wxConvISO8859_1));
  }
  vxXLogMessage("vxCurlPageRetriever::GetCharset", 6, charset);
  return charset;
}

bool vxCurlPageRetriever::AccumulateCheck() {
  wxMutexLocker lock(globalsettings::down_mutex);
  bool restart = !globalsettings::month_later.IsValid() ||
                 globalsettings::CounterToday() >= globalsettings::month_later;
  if (restart) {
    globalsettings::totaldown = 0;
    globalsettings::SetZeroDate(globalsettings::reset_day);
  }
  globalsettings::totaldown += raw.size();
  return restart;
}

bool vxCurlPageRetriever::RawToString(const wxString& charset) {
  wxMutexLocker lock(decodemutex);
  if (raw.empty()) return false;
  AccumulateCheck();
  wxString decoded = Decode(raw, charset);
  if (decoded.empty()) decoded = Decode(raw, "iso8859-1");
  vxGiveSpare(raw);  // one copy of the page at a time
  if (decoded.empty()) {
    // Nothing readable came of the bytes: asked again, like an empty body.
    Judge(vxDown::Judgement{vxDown::Verdict::vxvd_PAGEFAILED, true, vxDown::vxfr_FAILED});
    NoteTrouble("The page from " + Site() + " could not be read as text");
    return false;
  }
  // Whatever loads must be savable: UTF-8 cannot hold surrogates or code
  // points past U+10FFFF.
  ReplaceUnencodable(decoded);
  page = std::make_unique<wxString>(std::move(decoded));
  return true;
}

bool vxCurlPageRetriever::CheckResultData() {
  if (params->scriptcheck && params->scriptcheck(*page)) {
    Judge(vxDown::Judgement{vxDown::Verdict::vxvd_REFUSED, false, vxDown::vxfr_BROWSERONLY});
    NoteTrouble(Site() +
                " only serves web browsers now: it answered with a page that needs JavaScript, a check Vorlix "
                "cannot pass");
  } else if (params->missingcheck && params->missingcheck(*page)) {
    Judge(vxDown::Judgement{vxDown::Verdict::vxvd_PAGEFAILED, false, vxDown::vxfr_MISSING});
    NoteTrouble("The page says it is missing");
  } else if ((params->cutcheck && params->cutcheck(*page)) ||
             (params->badcheck && params->badcheck(*page) && vxDown::CutShort(*page))) {
    Judge(vxDown::Judgement{vxDown::Verdict::vxvd_PAGEFAILED, true, vxDown::vxfr_FAILED});
    NoteTrouble("The page came incomplete");
  } else {
    return true;
  }
  page.reset();  // a rejected page is never handed out
  return false;
}

bool vxCurlPageRetriever::FetchPage() {
  const vxDown::FetchTrouble before = trouble_;
  ++trouble_.tries;
  trouble_.cause.clear();
  trouble_.status = 0;
  trouble_.proxy.clear();
  trouble_.runrefused = false;
  trouble_.detail.clear();
  Connect();
  if (!CheckResultCodes()) {
    // A transfer the user stopped tells nothing new about the page.
    if (stopped_) trouble_ = before;
    return false;
  }
  wxString charset = GetCharset();
  handle.reset();
  connected = false;
  if (charset.empty()) charset = "utf-8";
  if (!RawToString(charset)) return false;
  return CheckResultData();
}

void vxCurlPageRetriever::NoteTrouble(const wxString& cause) {
  // The first cause found stands: what the site answered says more than
  // what the program then finds wrong with the page it sent.
  if (trouble_.cause.empty()) trouble_.cause = cause;
}

wxString vxCurlPageRetriever::Site() const { return vxDown::SiteName(params ? params->sitename : wxString(), url); }

void vxCurlPageRetriever::SendRetry(int attempt) {
  if (!params->target) return;
  // The attempt's trouble goes along: the panel shows it while it retries
  // and when the run pauses or stops here.
  vxPayloadEvent<vxDown::FetchTrouble> event(vx_DOWNL_RETRY_EVENT, params->targetid, trouble_);
  event.SetInt(attempt);
  vxSetNoticeOption(event, params->option_);
  wxQueueEvent(params->target, event.Clone());
}

void vxCurlPageRetriever::RequestPause() {
  if (!params->target) return;
  wxCommandEvent event(vx_DOWNL_RPAUSE_EVENT, params->targetid);
  vxSetNoticeOption(event, params->option_);
  wxQueueEvent(params->target, event.Clone());
}

bool vxCurlPageRetriever::StopAsked() {
  if (!params->pauser || !params->pauser->PauseHaltCheck()) return false;
  reason = vxDown::vxfr_USERSTOP;
  return true;
}

bool vxCurlPageRetriever::StopOrdered() const { return params && params->pauser && params->pauser->StopOrdered(); }

bool vxCurlPageRetriever::AwaitCall(std::chrono::steady_clock::time_point until) const {
  if (!params->pauser) {
    std::this_thread::sleep_until(until);
    return false;
  }
  return params->pauser->SleepUntil(until);
}

bool vxCurlPageRetriever::Wait(int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, ms));
  // A pause is taken at once; what is left of the wait (the site asked
  // for it) follows the Resume.
  while (AwaitCall(until)) {
    if (StopAsked()) return true;
  }
  return false;
}

bool vxCurlPageRetriever::DownloadPage() {
  reason = vxDown::vxfr_SUCCESS;
  if (!urlset || connected) {
    reason = vxDown::vxfr_OTHER;  // nothing to fetch
    return false;
  }
  vxXLogMessage("vxCurlPageRetriever::DownloadPage", 1);
  trouble_ = vxDown::FetchTrouble();
  trouble_.url = url;
  for (int cycle = 0; cycle <= vxDown::major_retries; ++cycle) {
    vxXLogMessageI("vxCurlPageRetriever::DownloadPage", 2, cycle);
    ++trouble_.rounds;
    bool answered = false;  // some try of the round reached more than silence
    bool began = false;     // some try of the round got an answer
    bool held = false;      // some try's request was taken and held to the limit
    bool slow = true;       // every try so far was held or stalled after its answer began
    for (int attempt = 0; attempt <= vxDown::minor_retries; ++attempt) {
      vxXLogMessageI("vxCurlPageRetriever::DownloadPage", 3, attempt);
      if (FetchPage()) return true;
      if (stopped_) {
        StopAsked();
        reason = vxDown::vxfr_USERSTOP;
        // Stopped at a round's first attempt, after a Resume: the rounds
        // before were shown and passed over; no reason of theirs ends it.
        if (attempt == 0) trouble_.cause.clear();
        return false;
      }
      answered = answered || judged_.verdict != vxDown::Verdict::vxvd_SILENT;
      began = began || reach_ == vxDown::Reach::vxrc_BEGUN;
      held = held || judged_.cause == vxDown::Cause::vxcs_HELD;
      trouble_.held = held && !began;
      slow = slow && (judged_.cause == vxDown::Cause::vxcs_HELD || judged_.cause == vxDown::Cause::vxcs_STALLED);
      // A round of held tries and stalled answers costs the time of a held
      // one; an answer that began makes it the answers' stall.
      trouble_.stalled = slow && began;
      if (!judged_.transient) return false;
      // Only a round in which nothing answered makes the site silent.
      if (answered && trouble_.verdict == vxDown::Verdict::vxvd_SILENT)
        trouble_.verdict = vxDown::Verdict::vxvd_PAGEFAILED;
      SendRetry(attempt + 1);
      const int wait = busy_ ? vxDown::BusyWait(attempt, retryafter_ms_) : vxDown::SleepPause();
      ClearThings();
      if (attempt < vxDown::minor_retries && Wait(wait)) return false;
      if (StopAsked()) return false;
    }
    // What the run does with the round is the run table's: only a pause
    // asks the page again, after the Resume.
    const vxDown::Pausing pausing = !params->noautopause ? vxDown::Pausing::vxps_FAILED
                                    : params->pauseonbusy ? vxDown::Pausing::vxps_BUSY
                                                          : vxDown::Pausing::vxps_NEVER;
    if (vxDown::ActionFor(trouble_.verdict, pausing, cycle < vxDown::major_retries) != vxDown::RunAction::vxact_PAUSE)
      break;
    // The panel pauses the run on this request, and the run waits paused
    // until the user resumes or stops it. The wait only gives the panel
    // time to take the request: it ends when the pause comes.
    RequestPause();
    vxXLogMessage("vxCurlPageRetriever::DownloadPage", 6);
    AwaitCall(std::chrono::steady_clock::now() + std::chrono::milliseconds(vxDown::timings.cycle_pause_ms));
    if (StopAsked()) return false;
  }
  return false;
}

bool vxCurlPageRetriever::CheckForRedirection() {
  if (!urlset || connected) return false;
  trouble_ = vxDown::FetchTrouble();
  trouble_.url = url;
  trouble_.tries = 1;
  trouble_.rounds = 1;
  const std::unique_ptr<vxCurlEasy> easy = NewHandle();
  if (!easy) return false;
  CURL* curl = easy->Get();
  curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, DiscardCallback);
  curlcode = curl_easy_perform(curl);
  // The header's answer is judged as a page's would be.
  JudgeTransfer(easy.get());
  bool moved = false;
  char* location = nullptr;
  if (curlcode == CURLE_OK && curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location) {
    wxString target(location, wxConvISO8859_1);
    if (!target.empty() && target != url) {
      redirect = target;
      moved = true;
    }
  }
  vxXLogMessageI("vxCurlPageRetriever::CheckForRedirection", 7, static_cast<int>(responsecode));
  vxXLogMessageB("vxCurlPageRetriever::CheckForRedirection", 8, moved);
  return moved;
}
