#include "net/pageretriever.h"

#include <curl/curl.h>
#include <wx/strconv.h>
#include <wx/uri.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <new>
#include <thread>
#include <utility>

#include "core/globalsettings.h"
#include "core/tracelog.h"
#include "core/utf8text.h"
#include "core/utils.h"
#include "net/downloadparams.h"
#include "net/pauser.h"
#include "net/threadevent.h"

namespace vxDown {

FetchTimings timings;

int SleepPause() {
  srand(static_cast<unsigned>(time(nullptr)));
  return rand() % timings.sleep_span_ms + timings.sleep_min_ms;
}

int BusyWait(int attempt, long retryAfterMs) {
  const long long cap = std::max(0, timings.busy_wait_cap_ms);
  long long wait = std::max(0, timings.busy_wait_ms);
  for (int i = 0; i < attempt && wait < cap; ++i) wait *= 2;
  wait = std::max<long long>(wait, retryAfterMs);
  return static_cast<int>(std::min(wait, cap));
}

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

wxString HttpStatusText(long status) {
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
  wxString text = wxString::Format("HTTP %ld", status);
  for (const auto& phrase : phrases)
    if (phrase.first == status) return text + " " + phrase.second;
  return text;
}

wxString FetchTrouble::Reason() const {
  wxString text = cause;
  if (rounds > 1)
    text += wxString::Format(" after %d tries in %d rounds", tries, rounds);
  else if (tries > 1)
    text += wxString::Format(" after %d tries", tries);
  return text;
}

wxString FetchTrouble::Describe() const {
  wxString text = Reason();
  if (!url.empty()) text += ": " + url;
  return text;
}

wxString SiteName(const wxString& sitename, const wxString& url) {
  if (!sitename.empty()) return sitename;
  const wxString host = wxURI(url).GetServer();
  return host.empty() ? wxString("The site") : host;
}

wxString AnswerCause(Answer answer, long status, const wxString& site) {
  const wxString http = HttpStatusText(status);
  switch (answer) {
    case Answer::vxan_PAGE:
      return wxString();
    case Answer::vxan_MISSING:
      return site + " has no such page: " + http;
    case Answer::vxan_REDIRECT:
      return site + " sent the page elsewhere: " + http;
    case Answer::vxan_BUSY:
      return status == 429 ? site + " asked Vorlix to slow down: " + http
                           : site + " could not serve the page for now: " + http;
    case Answer::vxan_REFUSED:
      return site + " refused the page: " + http;
    case Answer::vxan_FAILED:
      return status >= 500 ? site + " could not serve the page: " + http : site + " answered " + http;
    case Answer::vxan_BROWSERCHECK:
      return site + " only serves web browsers now: it answered with a browser check, which Vorlix cannot pass";
    case Answer::vxan_JAVASCRIPT:
      return site +
             " only serves web browsers now: it answered with a page that needs JavaScript, a check Vorlix "
             "cannot pass";
  }
  return wxString();
}

namespace {

Judgement Judged(Verdict verdict, bool transient, FetchResult result) { return Judgement{verdict, transient, result}; }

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

}  // namespace

Answer JudgeAnswer(long status, const std::string& body, const std::string& cfMitigated) {
  wxString mitigated = wxString::FromUTF8(cfMitigated);
  if (mitigated.Trim(true).Trim(false).Lower() == "challenge" || HoldsBrowserCheck(body))
    return Answer::vxan_BROWSERCHECK;
  // The status's kind is the verdict table's: one table for every answer.
  switch (JudgeStatus(status).result) {
    case vxfr_SUCCESS:
      return Answer::vxan_PAGE;
    case vxfr_MISSING:
      return Answer::vxan_MISSING;
    case vxfr_REDIRECT:
      return Answer::vxan_REDIRECT;
    case vxfr_BUSY:
      return Answer::vxan_BUSY;
    case vxfr_REFUSED:
      return Answer::vxan_REFUSED;
    default:
      return Answer::vxan_FAILED;
  }
}

Judgement JudgeFetch(int curlcode, long status, bool check) {
  // Whether an answer began: a slow or broken body fails its page; nothing
  // at all is the site's silence.
  const Verdict broken = status != 0 ? Verdict::vxvd_PAGEFAILED : Verdict::vxvd_SILENT;
  switch (curlcode) {
    case CURLE_OK:
      return check ? Judged(Verdict::vxvd_REFUSED, false, vxfr_BROWSERONLY) : JudgeStatus(status);
    case CURLE_ABORTED_BY_CALLBACK:  // only a stop aborts
      return Judged(Verdict::vxvd_STOPPED, false, vxfr_USERSTOP);
    case CURLE_OPERATION_TIMEDOUT:
      return Judged(broken, true, vxfr_TIMEOUT);
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_WRITE_ERROR:  // no room for the body
      return Judged(broken, true, vxfr_FAILED);
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
      return Judged(Verdict::vxvd_SILENT, true, vxfr_FAILED);
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_OBSOLETE51:  // peer verification failure in older libcurl
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSH:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
      // No connection the program can take: as good as no answer.
      return Judged(Verdict::vxvd_SILENT, true, vxfr_SSL);
    case CURLE_TOO_MANY_REDIRECTS:
      return Judged(Verdict::vxvd_PAGEFAILED, false, vxfr_REDIRECT);
    case CURLE_BAD_CONTENT_ENCODING:
      return Judged(Verdict::vxvd_PAGEFAILED, false, vxfr_FAILED);
    default:
      return Judged(Verdict::vxvd_PAGEFAILED, false, vxfr_OTHER);
  }
}

RunAction ActionFor(Verdict verdict) {
  switch (verdict) {
    case Verdict::vxvd_PAGE:
      return RunAction::vxact_GOON;
    case Verdict::vxvd_PAGEFAILED:
      return RunAction::vxact_FAILITEM;
    case Verdict::vxvd_BUSY:
      return RunAction::vxact_PAUSE;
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
    printf("not enough memory (realloc returned NULL)\n");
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
}  // namespace

void vxCurlPageRetriever::Judge(const vxDown::Judgement& judged) {
  judged_ = judged;
  reason = judged.result;
  trouble_.verdict = judged.verdict;
}

vxDown::Answer vxCurlPageRetriever::JudgeTransfer(const vxCurlEasy* easy) {
  CURL* curl = easy ? easy->Get() : nullptr;
  static_assert(sizeof(errorbuffer_) >= CURL_ERROR_SIZE, "libcurl's error buffer size");
  responsecode = 0;
  if (curl && curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &responsecode) != CURLE_OK) responsecode = 0;
  const wxString site = Site();
  vxDown::Answer answer = vxDown::Answer::vxan_PAGE;
  if (curlcode == CURLE_OK && curl) answer = vxDown::JudgeAnswer(responsecode, raw, HeaderValue(curl, "cf-mitigated"));
  Judge(vxDown::JudgeFetch(curlcode, responsecode, answer == vxDown::Answer::vxan_BROWSERCHECK));
  stopped_ = judged_.verdict == vxDown::Verdict::vxvd_STOPPED;
  if (stopped_) return answer;  // the user's stop is no trouble of the page
  if (toolarge_) {
    // Not asked again: the same body would come.
    Judge(vxDown::Judgement{vxDown::Verdict::vxvd_PAGEFAILED, false, vxDown::vxfr_TOOLARGE});
    NoteTrouble("The page from " + site + " is larger than the size limit");
  } else if (curlcode != CURLE_OK) {
    wxString words = wxString(errorbuffer_, wxConvISO8859_1).Trim();
    if (words.empty()) words = curl_easy_strerror(static_cast<CURLcode>(curlcode));
    NoteTrouble(judged_.verdict == vxDown::Verdict::vxvd_SILENT ? "No page came from " + site + ": " + words
                                                               : "The page from " + site + " broke off: " + words);
  } else {
    NoteTrouble(vxDown::AnswerCause(answer, responsecode, site));
    if (answer != vxDown::Answer::vxan_PAGE && answer != vxDown::Answer::vxan_BROWSERCHECK)
      trouble_.status = responsecode;
  }
  return answer;
}

bool vxCurlPageRetriever::CheckResultCodes() {
  const vxDown::Answer answer = JudgeTransfer(handle.get());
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
  if (judged_.verdict == vxDown::Verdict::vxvd_BUSY && answer != vxDown::Answer::vxan_BROWSERCHECK) {
    busy_ = true;
    curl_off_t seconds = 0;
    if (curl_easy_getinfo(handle->Get(), CURLINFO_RETRY_AFTER, &seconds) == CURLE_OK && seconds > 0)
      retryafter_ms_ = static_cast<long>(std::min<curl_off_t>(seconds, 24 * 3600)) * 1000;
  }
  vxXLogMessage("vxCurlPageRetriever::CheckResultCodes", 2, curl_easy_strerror(static_cast<CURLcode>(curlcode)));
  vxXLogMessage("vxCurlPageRetriever::CheckResultCodes", 3, vxDown::FetchResult2String(reason));
  vxXLogMessageI("vxCurlPageRetriever::CheckResultCodes", 4, static_cast<int>(responsecode));
  vxXLogMessageU("vxCurlPageRetriever::CheckResultCodes", 5, static_cast<unsigned long>(raw.size()));
  if (trouble_.Known()) vxXLogMessage("vxCurlPageRetriever::CheckResultCodes", 6, trouble_.Describe());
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
    NoteTrouble(vxDown::AnswerCause(vxDown::Answer::vxan_JAVASCRIPT, responsecode, Site()));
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
    bool answered = false;  // some attempt of the round got an answer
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
    // No pause is asked for a round that no other round follows, nor for a
    // site that gave no answer: it is not asked again in this run.
    if (cycle == vxDown::major_retries || trouble_.verdict == vxDown::Verdict::vxvd_SILENT) break;
    const bool busycycle = trouble_.verdict == vxDown::Verdict::vxvd_BUSY;
    if (params->noautopause && !(busycycle && params->pauseonbusy)) return false;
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
