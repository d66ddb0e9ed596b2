#include "net/threads.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <thread>

#include "core/globalsettings.h"
#include "core/tracelog.h"
#include "core/utf8text.h"
#include "core/utils.h"
#include "net/pauser.h"
#include "net/runrelay.h"

wxDEFINE_EVENT(vx_DOWNL_EXITED_EVENT, vxThreadEvent);
wxDEFINE_EVENT(vx_DOWNL_NOTICE_EVENT, vxThreadEvent);

// ---- vxCoreThread ----

namespace {
std::atomic<int> live_threads{0};

// The exit guard. It rests on how wxWidgets 3.2 ends a detached thread on
// Unix, in wxThread::Exit() (src/unix/threadpsx.cpp): OnExit() runs, the
// thread object is deleted there, in its own thread, while wxThread::This()
// still names it, and pthread_exit() follows. Library code still runs in
// the thread after the delete: wx's per-thread clean-up (the thread data
// step logging made), which uses wx's static objects. The C++ runtime runs
// a thread's thread_local destructors once that is over, so the thread
// leaves the count from one of them. Another wx version or port that
// deletes the thread elsewhere breaks this: check it when wx changes.
struct vxLeaveCountAtThreadExit {
  ~vxLeaveCountAtThreadExit() { --live_threads; }
};
}  // namespace

vxCoreThread::vxCoreThread() : wxThread(wxTHREAD_DETACHED) { ++live_threads; }

vxCoreThread::~vxCoreThread() {
  if (wxThread::This() == this) {
    // Deleted by its own exit: its exit notice lets go of the relay.
    thread_local vxLeaveCountAtThreadExit leave;
    static_cast<void>(leave);
  } else {
    // Never ran: no exit notice and no exit of its own follow.
    if (relay_) relay_->Release();
    --live_threads;
  }
}

int vxCoreThread::LiveCount() { return live_threads.load(); }

bool vxCoreThread::WaitUntilAllGone(std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (live_threads.load() > 0) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void vxCoreThread::SetTarget(wxEvtHandler* handler, int id) {
  if (relay_) relay_->Release();
  relay_ = dynamic_cast<vxRunRelay*>(handler);
  if (relay_) relay_->Hold();
  target = handler;
  targetid = id;
}

vxThreadEvent vxCoreThread::MakeEvent(wxEventType type) const {
  return vxThreadEvent(type, targetid, option);
}

void vxCoreThread::Post(const vxThreadEvent& event) const {
  if (target) wxQueueEvent(target, event.Clone());
}

void vxCoreThread::OnExit() { Post(MakeEvent(vx_DOWNL_EXITED_EVENT)); }

void vxCoreThread::SendStart() { Post(MakeEvent(vx_DOWNL_START_EVENT)); }
void vxCoreThread::SendEnd() { Post(MakeEvent(vx_DOWNL_END_EVENT)); }
void vxCoreThread::SendReset() { Post(MakeEvent(vx_DOWNL_RESET_EVENT)); }

void vxCoreThread::SendHalt() {
  TAssertLog(!haltsent, "vxCoreThread::SendHalt", "a second halt");
  haltsent = true;
  Post(MakeEvent(vx_DOWNL_PHALT_EVENT));
}

void vxCoreThread::SendTotalCount(unsigned long count) {
  vxThreadEvent event = MakeEvent(vx_DOWNL_PCOUNT_EVENT);
  event.SetInt1(static_cast<int>(std::min<unsigned long>(count, std::numeric_limits<int>::max())));
  Post(event);
}

void vxCoreThread::SendLabels(const wxString& typeWord, const wxString& actionWord) {
  vxThreadEvent event = MakeEvent(vx_DOWNL_LABELS_EVENT);
  event.SetStrings(typeWord, actionWord);
  Post(event);
}

void vxCoreThread::SendNewItem(int index, int total, const wxString& name) {
  vxThreadEvent event = MakeEvent(vx_DOWNL_PSTART_EVENT);
  event.SetInts(index, total);
  event.SetString1(name);
  Post(event);
}

void vxCoreThread::SendAction(const wxString& text) {
  vxThreadEvent event = MakeEvent(vx_DOWNL_PPROC_EVENT);
  event.SetString1(text);
  Post(event);
}

void vxCoreThread::SendNotice(const wxString& text, const wxString& detail) {
  if (text.empty()) return;
  vxThreadEvent event = MakeEvent(vx_DOWNL_NOTICE_EVENT);
  event.SetStrings(text, detail);
  Post(event);
}

void vxCoreThread::TLog(const wxString& function, unsigned long step) const {
  vxXLogString("[" + threadname + "] " + BLogCore(function, step, false));
}
void vxCoreThread::TLog(const wxString& function, unsigned long step, const wxString& text) const {
  vxXLogString("[" + threadname + "] " + BLogCore(function, step, true) + text);
}
void vxCoreThread::TLogB(const wxString& function, unsigned long step, bool value) const {
  TLog(function, step, Bool2Str(value));
}
void vxCoreThread::TLogI(const wxString& function, unsigned long step, int value) const {
  TLog(function, step, IInt2Str(value));
}
void vxCoreThread::TLogS(const wxString& function, unsigned long step, unsigned long value) const {
  TLog(function, step, SInt2Str(value));
}
void vxCoreThread::TLogChar(const wxString& function, unsigned long step, const char* text) const {
  TLog(function, step, wxString(text ? text : "", wxConvISO8859_1));
}
void vxCoreThread::TAssertLog(bool condition, const wxString& function,
                              const wxString& message) const {
  vxXAssertLog(condition, "[" + threadname + "] " + function, message);
}

// ---- vxThreadWithDownload ----

vxThreadWithDownload::~vxThreadWithDownload() = default;

void vxThreadWithDownload::DropPage() {
  // The page's room serves the thread's next page.
  if (pagetext) vxGiveSpare(*pagetext);
  pagetext.reset();
}

bool vxThreadWithDownload::SetParams(vxDownloadParams* newparams) {
  if (!newparams) return false;
  params = newparams;
  // The fetches' notices name the thread as its own events do.
  params->option_ = option;
  SetTarget(newparams->target, newparams->targetid);
  return true;
}

bool vxThreadWithDownload::GetUrl(const wxString& url) {
  DropPage();
  vxCurlPageRetriever fetcher(params, url);
  const bool ok = fetcher.DownloadPage();
  trouble_ = fetcher.GetTrouble();
  errortext.clear();
  if (ok) {
    fetchresult = vxDown::vxfr_SUCCESS;
    pagetext.reset(fetcher.GetResult());
  } else {
    fetchresult = fetcher.GetFaliureReason();
    if (fetchresult == vxDown::vxfr_REDIRECT) {
      errortext = fetcher.GetRedirect();
      if (errortext.empty()) errortext = "The site answered with a redirect without a Location header!";
    }
  }
  // A site whose pages are held, stall, or are refused or closed on by the
  // proxy in a row is the run's to end; a stop tells nothing of the site.
  if (fetchresult != vxDown::vxfr_USERSTOP && params->sites && params->sites->CountRow(trouble_))
    TLog("vxThreadWithDownload::GetUrl", 1, trouble_.Describe());
  SendDatacount();
  return ok && pagetext != nullptr;
}

void vxThreadWithDownload::SendDatacount() {
  wxEvtHandler* top = globalsettings::topwindow;
  if (!top) return;
  wxString total;
  {
    wxMutexLocker lock(globalsettings::down_mutex);
    total = ByteToSize(globalsettings::totaldown, false);
  }
  wxCommandEvent event(vx_DOWNL_DATATOTAL_EVENT, globalsettings::topwindowid);
  event.SetString(total);
  wxQueueEvent(top, event.Clone());
}

void vxThreadWithDownload::SendDone(vxDown::ResultAction action) { Post(DoneEvent(action)); }

vxThreadEvent vxThreadWithDownload::DoneEvent(vxDown::ResultAction action) const {
  vxThreadEvent event = MakeEvent(vx_DOWNL_PEND_EVENT);
  event.SetResAction(action);
  if (action != vxDown::vxra_DONE) {
    // The reason leads what the panel shows: what the fetch met, else the
    // thread's own text; the text goes along as the detail.
    event.SetError(fetchresult, Outcome().Why());
    if (!errortext.empty()) event.SetString2(errortext);
  }
  return event;
}

vxDown::Because vxThreadWithDownload::UnreadablePage(const wxString& url) const {
  return vxDown::Because::Said(vxDown::SiteName(params ? params->sitename : wxString(), url) +
                               " sent a page that Vorlix cannot read");
}

void vxThreadWithDownload::FailRead(const vxDown::Because& reason) {
  fetchresult = vxDown::vxfr_PARSE;
  trouble_.cause = reason;
  trouble_.tries = 0;  // the page came; its tries are no part of the reason
  trouble_.rounds = 0;
  trouble_.verdict = vxDown::Verdict::vxvd_PAGEFAILED;
  TLog("vxThreadWithDownload::FailRead", 1, trouble_.Describe() + " | " + errortext);
}

vxDown::RunAction vxThreadWithDownload::NextAction() const {
  if (fetchresult == vxDown::vxfr_USERSTOP) return vxDown::RunAction::vxact_STOP;
  if (fetchresult == vxDown::vxfr_SUCCESS) return vxDown::RunAction::vxact_GOON;
  // An item that failed while its fetch met no verdict of the site (a page
  // that does not read, a write) failed on its own.
  const vxDown::Verdict verdict =
      trouble_.verdict == vxDown::Verdict::vxvd_PAGE ? vxDown::Verdict::vxvd_PAGEFAILED : trouble_.verdict;
  return vxDown::ActionFor(verdict);
}

// ---- vxDownloadThread ----

vxDown::Because vxDownloadThread::PageReason() const { return UnreadablePage(currenturl); }

bool vxDownloadThread::LoopGet() {
  for (pageindex = 1; pageindex <= pagecount; ++pageindex) {
    if (!HandlePage()) return false;
    // A page that completed the work ends the loop before a stop is taken:
    // the work is done, not stopped.
    if (stoploop) return true;
    if (pageindex != pagecount && StopBetweenPages()) return false;
  }
  return true;
}

bool vxDownloadThread::HandlePage() {
  // Nothing of the last page counts: a page refused before its fetch met none.
  trouble_ = vxDown::FetchTrouble();
  errortext.clear();
  refusepage_ = false;
  PreFetch1();
  SetUrl();
  PreFetch2();
  if (refusepage_) {
    SendDone(fetchresult == vxDown::vxfr_USERSTOP ? vxDown::vxra_HALTED : vxDown::vxra_FAILED);
    return false;
  }
  if (skippage) {
    SendDone(vxDown::vxra_SKIPPED);
    return true;
  }
  if (GetUrl(currenturl)) {
    SendAction("Processing");
    const bool parsed = ProcessPage();
    DropPage();
    if (parsed) {
      const unsigned long n = NewPagecount();
      SendDone(vxDown::vxra_DONE);
      if (n != pagecount) {
        SendTotalCount(n);
        pagecount = n;
      }
      PostPageAction();
      return true;
    }
    FailRead(PageReason());
    if (params->skiponfail) {
      SendDone(vxDown::vxra_SKIPPED);
      return true;
    }
    SendDone(vxDown::vxra_FAILED);
    return false;
  }
  if (fetchresult == vxDown::vxfr_USERSTOP) {
    SendDone(vxDown::vxra_HALTED);
    return false;
  }
  // A site that turned the program away fails the next page too: never skipped.
  if ((params->skiponfail && NextAction() == vxDown::RunAction::vxact_FAILITEM) ||
      (params->skipmissing && fetchresult == vxDown::vxfr_MISSING)) {
    if (fetchresult == vxDown::vxfr_MISSING) MissingPageAction();
    SendDone(vxDown::vxra_SKIPPED);
    return true;
  }
  SendDone(vxDown::vxra_FAILED);
  return false;
}

bool vxDownloadThread::PauseHaltCheck() {
  if (!TakeStop()) return false;
  SendHalt();
  return true;
}

bool vxDownloadThread::TakeStop() {
  if (!params || !params->pauser || !params->pauser->PauseHaltCheck()) return false;
  fetchresult = vxDown::vxfr_USERSTOP;
  return true;
}

bool vxDownloadThread::RedirectCheck() {
  vxCurlPageRetriever fetcher(params, currenturl);
  if (!fetcher.CheckForRedirection()) return false;
  const wxString location = fetcher.GetRedirect();
  if (location.empty() || location == currenturl) return false;
  currenturl = location;
  return true;
}
