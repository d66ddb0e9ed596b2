#include "net/pageretriever.h"

#include <curl/curl.h>
#include <wx/strconv.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <thread>
#include <utility>

#include "core/globalsettings.h"
#include "core/tracelog.h"
#include "core/utf8text.h"
#include "core/utils.h"
#include "net/downloadparams.h"
#include "net/envproxy.h"
#include "net/pauser.h"
#include "net/runsites.h"
#include "net/threadevent.h"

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
  spoke_ = false;
  nothttp_ = false;
  greeted_ = false;
  granted_ = false;
  sitetls_ = false;
  heardbefore_ = false;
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

size_t vxCurlPageRetriever::HeaderCallback(char* data, size_t size, size_t count, void* self) {
  const size_t bytes = size * count;
  auto* fetcher = static_cast<vxCurlPageRetriever*>(self);
  const std::string line(data, std::min<size_t>(bytes, 16));
  const bool status = line.compare(0, 5, "HTTP/") == 0;
  if (!fetcher->spoke_) {
    fetcher->spoke_ = true;
    fetcher->nothttp_ = !status;
  }
  // A final status is the proxy's first word, unless it may refuse the
  // login or the site, or be a web server's to a CONNECT (501): that
  // fetch's end tells the others.
  const size_t space = line.find(' ');
  const long code = status && space != std::string::npos ? std::strtol(line.c_str() + space + 1, nullptr, 10) : 0;
  if (fetcher->asksfirst_ && code >= 200 && (code < 400 || code > 499) && code != 501 && fetcher->params->sites)
    fetcher->params->sites->Heard(fetcher->route_.key, vxDown::Cause::vxcs_ANSWER);
  return bytes;
}

int vxCurlPageRetriever::DebugCallback(CURL*, curl_infotype type, char* data, size_t size, void* self) {
  auto* fetcher = static_cast<vxCurlPageRetriever*>(self);
  // Through a SOCKS proxy, only the site's TLS goes out: the tunnel is
  // open. Only a TLS backend that traces its records says so (OpenSSL
  // does, GnuTLS does not): the granted line below says it for all.
  if (type == CURLINFO_SSL_DATA_OUT) fetcher->sitetls_ = true;
  if (type != CURLINFO_TEXT || !data) return 0;
  // libcurl's SOCKS lines (7.x and 8.x, whatever its TLS): "SOCKS5 connect
  // to HOST:PORT" only once the proxy answered the greeting (SOCKS4 has
  // none: its one request carries the site), and "SOCKS5 request granted."
  // or "SOCKS4 request granted." once it opened the tunnel. A build that
  // words them otherwise leaves the run's memory of the proxy to decide.
  const std::string text(data, std::min<size_t>(size, 64));
  if (text.compare(0, 18, "SOCKS5 connect to ") == 0) fetcher->greeted_ = true;
  if (text.compare(0, 5, "SOCKS") == 0 && text.find(" request granted") != std::string::npos)
    fetcher->granted_ = true;
  return 0;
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
  // UTF-8: libcurl turns an international name from it.
  curl_easy_setopt(curl, CURLOPT_URL, static_cast<const char*>(url.utf8_str()));  // libcurl keeps its own copy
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
  if (route_.OverSocks()) {
    // How far a SOCKS proxy's handshake got libcurl tells only in its
    // trace: the greeting answered, the tunnel granted, TLS through it.
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, DebugCallback);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, this);
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
  }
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
  if (head_) curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteMemoryCallback);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, HeaderCallback);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
  if (!params->cookie.empty()) {
    const std::unique_ptr<char[]> cookie8(wxStringToCharString(params->cookie, false));
    curl_easy_setopt(curl, CURLOPT_COOKIE, cookie8.get());
  }
  // What the run knew of the proxy before this try: what the try itself
  // hears of it must not count as heard before.
  heardbefore_ = route_.Proxied() && params->sites && params->sites->HasHeard(route_.key);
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

// Every value of a header the answer carries, joined as one list.
std::string HeaderValues(CURL* curl, const char* name) {
  std::string values;
  struct curl_header* header = nullptr;
  for (size_t index = 0; curl_easy_header(curl, name, index, CURLH_HEADER, -1, &header) == CURLHE_OK && header;
       ++index) {
    if (!values.empty()) values += ", ";
    if (header->value) values += header->value;
    if (index + 1 >= header->amount) break;
  }
  return values;
}

vxDown::ProxyMarks ProxyMarksOf(CURL* curl) {
  struct curl_header* header = nullptr;
  vxDown::ProxyMarks marks;
  marks.server = HeaderValue(curl, "Server");
  marks.via = HeaderValues(curl, "Via");
  marks.squiderror = curl_easy_header(curl, "X-Squid-Error", 0, CURLH_HEADER, -1, &header) == CURLHE_OK;
  return marks;
}

// libcurl's word for how a SOCKS proxy's handshake failed; 0 for none.
int ProxyCodeOf(CURL* curl) {
#if LIBCURL_VERSION_NUM >= 0x074900
  long code = 0;
  if (curl && curl_easy_getinfo(curl, CURLINFO_PROXY_ERROR, &code) == CURLE_OK) return static_cast<int>(code);
#endif
  static_cast<void>(curl);
  return 0;
}
}  // namespace

void vxCurlPageRetriever::Judge(const vxDown::Judgement& judged) {
  judged_ = judged;
  lastcause_ = judged.cause;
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
  long connects = 0;     // connections made: to the proxy, where one stands between
  if (curl && curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &responsecode) != CURLE_OK) responsecode = 0;
  if (curl && curl_easy_getinfo(curl, CURLINFO_REQUEST_SIZE, &sent) != CURLE_OK) sent = 0;
  if (curl && curl_easy_getinfo(curl, CURLINFO_HTTP_CONNECTCODE, &connectcode) != CURLE_OK) connectcode = 0;
  if (curl && curl_easy_getinfo(curl, CURLINFO_PRETRANSFER_TIME_T, &begun) != CURLE_OK) begun = 0;
  if (curl && curl_easy_getinfo(curl, CURLINFO_NUM_CONNECTS, &connects) != CURLE_OK) connects = 0;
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
  // Who answered last is settled here, once.
  vxDown::Hops hops;
  hops.connectstatus = connectcode;
  hops.status = responsecode;
  hops.proxysown = route_.Proxied() && connectcode == 0 && responsecode != 0 && curl &&
                   vxDown::IsProxysOwnAnswer(ProxyMarksOf(curl));
  // A SOCKS tunnel was granted: libcurl's trace says so, TLS went out
  // through it, or the site's own request did. (The connect time tells
  // nothing: libcurl documents it as the connect to the host or the
  // proxy.)
  hops.greeted = greeted_;
  hops.tunnel = granted_ || sitetls_ || reach_ != vxDown::Reach::vxrc_NONE;
  hops.connected = connects > 0;
  hops.heard = heardbefore_;
  end.last = vxDown::LastHeard(route_, hops);
  end.connectstatus = connectcode;
  end.proxyfault = route_.fault;
  end.proxytook = sent > 0;
  end.proxyconnected = connects > 0;
  end.nothttp = nothttp_;
  end.proxycode = ProxyCodeOf(curl);
  end.proxyheard = heardbefore_;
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
    NoteTrouble(vxDown::Because::Answered(reason, responsecode, site));
    if (reason != vxDown::vxfr_SUCCESS && reason != vxDown::vxfr_BROWSERONLY) trouble_.status = responsecode;
    return;
  }
  NoteTrouble(vxDown::Because::Met(judged_.cause, site, route_.name, connectcode != 0 ? connectcode : responsecode));
  if (vxDown::ProxysCause(judged_.cause)) trouble_.proxy = route_.name;
  trouble_.pagerefused = judged_.cause == vxDown::Cause::vxcs_PROXYREFUSEDPAGE;
  trouble_.pageclosed =
      judged_.cause == vxDown::Cause::vxcs_PROXYCLOSED && judged_.verdict == vxDown::Verdict::vxvd_PAGEFAILED;
  if (judged_.tlshint) trouble_.hint = vxDown::ProxyTlsHint();
  if (judged_.porthint)
    trouble_.hint = judged_.cause == vxDown::Cause::vxcs_PROXYNOTUNNEL ? vxDown::ProxyWebServerHint()
                                                                         : vxDown::ProxyPortHint();
}

bool vxCurlPageRetriever::CheckResultCodes() {
  JudgeTransfer(handle.get());
  if (reason == vxDown::vxfr_SUCCESS && raw.empty() && !head_) {
    // An empty answer is no page; ask again.
    Judge(vxDown::Judgement{vxDown::Verdict::vxvd_PAGEFAILED, true, vxDown::vxfr_FAILED});
    NoteTrouble(vxDown::Because::Said(Site() + " sent an empty page"));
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
    NoteTrouble(vxDown::Because::Words("the page from " + Site() + " could not be read as text"));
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
    NoteTrouble(vxDown::Because::Said(
        Site() + " only serves web browsers now: it answered with a page that needs JavaScript, a check Vorlix "
                 "cannot pass"));
  } else if (params->missingcheck && params->missingcheck(*page)) {
    Judge(vxDown::Judgement{vxDown::Verdict::vxvd_PAGEFAILED, false, vxDown::vxfr_MISSING});
    NoteTrouble(vxDown::Because::Words("the page says it is missing"));
    trouble_.saysmissing = true;
  } else if ((params->cutcheck && params->cutcheck(*page)) ||
             (params->badcheck && params->badcheck(*page) && vxDown::CutShort(*page))) {
    Judge(vxDown::Judgement{vxDown::Verdict::vxvd_PAGEFAILED, true, vxDown::vxfr_FAILED});
    NoteTrouble(vxDown::Because::Words("the page came incomplete"));
  } else {
    return true;
  }
  page.reset();  // a rejected page is never handed out
  return false;
}

bool vxCurlPageRetriever::FetchPage() {
  const vxDown::FetchTrouble before = trouble_;
  ++trouble_.tries;
  trouble_.cause = vxDown::Because();
  trouble_.status = 0;
  trouble_.proxy.clear();
  trouble_.hint.clear();
  trouble_.detail.clear();
  trouble_.pagerefused = false;
  trouble_.pageclosed = false;
  trouble_.saysmissing = false;
  Connect();
  if (!CheckResultCodes()) {
    // A transfer the user stopped tells nothing new about the page.
    if (stopped_) trouble_ = before;
    return false;
  }
  wxString charset = head_ ? wxString() : GetCharset();
  handle.reset();
  connected = false;
  if (head_) return true;  // the header came: there is no page to read
  if (charset.empty()) charset = "utf-8";
  if (!RawToString(charset)) return false;
  return CheckResultData();
}

void vxCurlPageRetriever::NoteTrouble(const vxDown::Because& cause) {
  // The first cause found stands: what the site answered says more than
  // what the program then finds wrong with the page it sent.
  if (!trouble_.Known()) trouble_.cause = cause;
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
  head_ = false;
  return Ask();
}

bool vxCurlPageRetriever::CheckForRedirection() {
  head_ = true;
  Ask();
  const bool moved = !redirect.empty() && redirect != url;
  if (!moved) redirect.clear();  // a page that leads to itself leads nowhere
  vxXLogMessageI("vxCurlPageRetriever::CheckForRedirection", 7, static_cast<int>(responsecode));
  vxXLogMessageB("vxCurlPageRetriever::CheckForRedirection", 8, moved);
  return moved;
}

bool vxCurlPageRetriever::Ask() {
  reason = vxDown::vxfr_SUCCESS;
  if (!urlset || connected) {
    reason = vxDown::vxfr_OTHER;  // nothing to fetch
    return false;
  }
  vxXLogMessage("vxCurlPageRetriever::Ask", 1, url);
  trouble_ = vxDown::FetchTrouble();
  trouble_.url = url;
  asksfirst_ = false;
  if (!params->sites) return Rounds();
  // A proxy setting that ended every site behind it, or refused this
  // site, is asked nothing more; one the run has not heard answer yet is
  // asked by one fetch at a time.
  std::optional<vxRunSites::FirstAsk> first;
  switch (params->sites->Enter(route_, url, Site(), [this] { return StopOrdered(); }, reason, trouble_)) {
    case vxRunSites::Turn::vxtn_ENDED:
      vxXLogMessage("vxCurlPageRetriever::Ask", 2, trouble_.Describe());
      return false;
    case vxRunSites::Turn::vxtn_STOPPED:
      StopAsked();
      reason = vxDown::vxfr_USERSTOP;
      return false;
    case vxRunSites::Turn::vxtn_FIRST:
      first.emplace(*params->sites, route_.key);
      asksfirst_ = true;
      break;
    case vxRunSites::Turn::vxtn_ASK:
      break;
  }
  const bool fetched = Rounds();
  asksfirst_ = false;
  // What ended every site behind the proxy, or this site, is the run's; a
  // stop tells nothing of it.
  if (reason != vxDown::vxfr_USERSTOP) params->sites->NoteEnd(route_.key, lastcause_, reason, trouble_);
  return fetched;
}

bool vxCurlPageRetriever::Rounds() {
  for (int cycle = 0; cycle <= vxDown::major_retries; ++cycle) {
    vxXLogMessageI("vxCurlPageRetriever::Rounds", 2, cycle);
    ++trouble_.rounds;
    bool answered = false;  // some try of the round reached more than silence
    bool began = false;     // some try of the round got an answer
    bool held = false;      // some try's request was taken and held to the limit
    bool slow = true;       // every try so far was held or stalled after its answer began
    for (int attempt = 0; attempt <= vxDown::minor_retries; ++attempt) {
      vxXLogMessageI("vxCurlPageRetriever::Rounds", 3, attempt);
      const bool fetched = FetchPage();
      // What the proxy said lets the run's other fetches through it go.
      if (asksfirst_ && params->sites) params->sites->Heard(route_.key, lastcause_);
      if (fetched) return true;
      if (stopped_) {
        StopAsked();
        reason = vxDown::vxfr_USERSTOP;
        // Stopped at a round's first attempt, after a Resume: the rounds
        // before were shown and passed over; no reason of theirs ends it.
        if (attempt == 0) trouble_.cause = vxDown::Because();
        return false;
      }
      const bool heldnow = judged_.held;
      answered = answered || judged_.verdict != vxDown::Verdict::vxvd_SILENT;
      began = began || reach_ == vxDown::Reach::vxrc_BEGUN;
      held = held || heldnow;
      trouble_.held = held && !began;
      slow = slow && (heldnow || judged_.cause == vxDown::Cause::vxcs_STALLED);
      // A round of held tries and stalled answers costs the time of a held
      // one; an answer that began makes it the answers' stall.
      trouble_.stalled = slow && began;
      // A header check asks again only what may be the site's silence: any
      // other failure leaves the page to its own request.
      if (!judged_.transient || (head_ && judged_.verdict != vxDown::Verdict::vxvd_SILENT)) return false;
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
    // asks the page again, after the Resume. A header check has one round.
    const vxDown::Pausing pausing = head_                  ? vxDown::Pausing::vxps_NEVER
                                    : !params->noautopause ? vxDown::Pausing::vxps_FAILED
                                    : params->pauseonbusy  ? vxDown::Pausing::vxps_BUSY
                                                           : vxDown::Pausing::vxps_NEVER;
    if (vxDown::ActionFor(trouble_.verdict, pausing, cycle < vxDown::major_retries) != vxDown::RunAction::vxact_PAUSE)
      break;
    // The panel pauses the run on this request, and the run waits paused
    // until the user resumes or stops it. The wait only gives the panel
    // time to take the request: it ends when the pause comes.
    RequestPause();
    vxXLogMessage("vxCurlPageRetriever::Rounds", 6);
    AwaitCall(std::chrono::steady_clock::now() + std::chrono::milliseconds(vxDown::timings.cycle_pause_ms));
    if (StopAsked()) return false;
  }
  return false;
}
