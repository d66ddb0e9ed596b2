#pragma once
// Fetching one web page for a worker thread: one GET through libcurl,
// retried in cycles, classified into a FetchResult, decoded by its charset
// and counted into the period's download total.
#include <wx/object.h>
#include <wx/string.h>
#include <wx/thread.h>

#include <curl/curl.h>

#include <chrono>
#include <memory>
#include <string>

#include "net/causewords.h"
#include "net/envproxy.h"
#include "net/fetchtimings.h"
#include "net/fetchtrouble.h"
#include "net/fetchverdict.h"
#include "net/pagejudge.h"

class vxDownloadParams;
class vxCurlEasy;

// Fetches one URL for a worker thread; made per URL, used once, deleted.
// Runs entirely in the worker thread: retries and pause requests reach the
// run's window as queued events. Every fetch asks the run's memory first
// (vxDownloadParams::sites): behind a proxy that ended every site behind
// it no request goes out, and a proxy the run has not heard answer yet is
// asked by one fetch at a time; and tells it what it met.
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
  // The answer is judged as a GET's is (GetTrouble, GetFaliureReason).
  // What may be the site's silence is asked again within one round, which
  // then ends the site as a GET's would; any other failure is not asked
  // again: the page's own request says more.
  bool CheckForRedirection();
  void ClearThings();
  // Whether the run's user ordered a stop, without taking it: a transfer
  // in progress and the waits between attempts end on it.
  bool StopOrdered() const;

 private:
  // One fetch of the URL, a page or its header: the run's memory first,
  // then the rounds of tries; what they met goes to the run's memory.
  bool Ask();
  // The rounds of tries; true when the page (or the header) came.
  bool Rounds();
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
  void NoteTrouble(const vxDown::Because& cause);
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
  // Each header line of an answer, the proxy's CONNECT answer too: its
  // first word lets the run's other fetches through the proxy go.
  static size_t HeaderCallback(char* data, size_t size, size_t count, void* self);
  // What libcurl tells of a transfer through a SOCKS proxy: the greeting
  // answered, the tunnel granted, TLS that went out to the site.
  static int DebugCallback(CURL* curl, curl_infotype type, char* data, size_t size, void* self);

  vxDownloadParams* params = nullptr;
  wxString url;
  bool urlset = false;
  std::unique_ptr<vxCurlEasy> handle;  // open only during one transfer
  int curlcode = 0;
  bool connected = false;
  vxDown::Reach reach_ = vxDown::Reach::vxrc_NONE;  // how far the last try got
  vxDown::ProxyRoute route_;  // the proxy the run chose for the URL
  long responsecode = 0;
  std::string raw;  // body bytes as received
  vxDown::Judgement judged_;  // the last attempt's
  vxDown::Cause lastcause_ = vxDown::Cause::vxcs_ANSWER;  // the last judged, kept between attempts
  bool head_ = false;      // a header check: no body is asked for
  bool asksfirst_ = false;  // this fetch asks the run's proxy first: the others wait for its word
  bool spoke_ = false;      // the try got a first line back
  bool nothttp_ = false;    // that line was no HTTP status line
  bool greeted_ = false;    // a SOCKS proxy answered the greeting and was asked for the site
  bool granted_ = false;    // a SOCKS proxy granted the tunnel to the site
  bool sitetls_ = false;    // TLS went out through a SOCKS proxy: its tunnel to the site opened
  bool heardbefore_ = false;  // the run had heard the proxy answer when the try began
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
