#pragma once
// The worker-thread family: the progress protocol (queued vxThreadEvents to
// one target), thread-tagged step logging, one-URL fetches with the
// download total reported to the main frame, the paged download loop with
// the hooks each site fills in, and the category layer for runs over
// several sources. A thread never touches a window.
//
// Lifetimes: every thread is detached and deletes itself after Entry. Its
// very last act (OnExit) is to queue vx_DOWNL_EXITED_EVENT on its target;
// whatever it was lent (parameters, pauser, search, result collection)
// may be freed or reused only once that notice has arrived. The thread
// library goes on running code in the thread after that (its per-thread
// clean-up, the thread's exit): a process ends only once LiveCount is zero.
#include <wx/event.h>
#include <wx/string.h>
#include <wx/thread.h>

#include <chrono>
#include <memory>

#include "net/downloadparams.h"
#include "net/pageretriever.h"
#include "net/pauser.h"
#include "net/threadevent.h"

// The worker's exit notice; option flag as sent by the thread.
wxDECLARE_EVENT(vx_DOWNL_EXITED_EVENT, vxThreadEvent);
// A line for the run's panel that stays until the next run (string1), and
// its whole story for the pointer (string2).
wxDECLARE_EVENT(vx_DOWNL_NOTICE_EVENT, vxThreadEvent);

class vxRunRelay;

class vxCoreThread : public wxThread {
 public:
  vxCoreThread();
  // A thread that never ran lets go of its relay here.
  ~vxCoreThread() override;

  // Workers the thread library is not yet done with: objects not yet
  // destroyed, and threads whose exit still runs library code. A process
  // ends (library clean-up, static destructors) only once this is zero.
  static int LiveCount();
  // Waits until LiveCount is zero, at most `limit`; false on time-out.
  static bool WaitUntilAllGone(std::chrono::milliseconds limit);

  void SendStart();
  void SendEnd();
  void SendReset();
  void SendHalt();
  // Capped at the largest int: the count becomes a gauge's range.
  void SendTotalCount(unsigned long count);
  void SendLabels(const wxString& typeWord, const wxString& actionWord);
  void SendNewItem(int index, int total, const wxString& name);
  void SendAction(const wxString& text);
  // Nothing for an empty text.
  void SendNotice(const wxString& text, const wxString& detail = wxString());
  virtual void SendDone(vxDown::ResultAction action) = 0;

  void TLog(const wxString& function, unsigned long step) const;
  void TLog(const wxString& function, unsigned long step, const wxString& text) const;
  void TLogB(const wxString& function, unsigned long step, bool value) const;
  void TLogI(const wxString& function, unsigned long step, int value) const;
  void TLogS(const wxString& function, unsigned long step, unsigned long value) const;
  void TLogChar(const wxString& function, unsigned long step, const char* text) const;
  void TAssertLog(bool condition, const wxString& function, const wxString& message) const;

  // `id` is the window id the events carry: the target window's own id.
  // A relay target is held until the exit notice.
  void SetTarget(wxEvtHandler* handler, int id = wxID_ANY);
  const wxString& GetThreadName() const { return threadname; }

 protected:
  // Posts the exit notice: the last act of the thread.
  void OnExit() final;
  // A new event for the target with the thread's option flag.
  vxThreadEvent MakeEvent(wxEventType type) const;
  void Post(const vxThreadEvent& event) const;

  wxEvtHandler* target = nullptr;
  int targetid = wxID_ANY;
  bool option = false;
  bool haltsent = false;
  wxString threadname;

 private:
  vxRunRelay* relay_ = nullptr;
};

class vxThreadWithDownload : public vxCoreThread {
 public:
  ~vxThreadWithDownload() override;

  bool SetParams(vxDownloadParams* params);
  // The item's end: the result, and on failure the fetch result with the
  // parse or redirect text.
  // One implementation for every thread that fetches.
  void SendDone(vxDown::ResultAction action) override;
  // One fetch of the URL; on success the thread holds the page text.
  bool GetUrl(const wxString& url);
  void SendDatacount();
  vxDown::FetchResult LastResult() const { return fetchresult; }
  // What the run does after the last item, by the run table (ActionFor)
  // with no round left: vxact_ENDSITE when the site refused the program or
  // gave no answer, or a proxy before it ended every site behind it (its
  // other items are not asked), vxact_STOP after the
  // user's stop, and vxact_FAILITEM for an item that failed on its own (a
  // page still busy after its last round included).
  vxDown::RunAction NextAction() const;

 protected:
  // What a fetch came to, kept to answer for a page that is not asked
  // again, or to end a run with.
  struct FetchOutcome {
    vxDown::FetchResult result = vxDown::vxfr_SUCCESS;
    vxDown::FetchTrouble trouble;
    wxString text;
    // Why, as a line leads with it: what the fetch met, else the thread's
    // own text.
    vxDown::FetchTrouble Why() const {
      vxDown::FetchTrouble why = trouble;
      if (!why.Known()) why.cause = vxDown::Because::Said(text);
      return why;
    }
  };
  FetchOutcome Outcome() const { return FetchOutcome{fetchresult, trouble_, errortext}; }
  // The item's end as SendDone sends it, for a thread that tells it later.
  vxThreadEvent DoneEvent(vxDown::ResultAction action) const;
  void Restore(const FetchOutcome& outcome) {
    fetchresult = outcome.result;
    trouble_ = outcome.trouble;
    errortext = outcome.text;
  }

  void DropPage();
  // How a reason names a page of the site that came whole but does not read.
  vxDown::Because UnreadablePage(const wxString& url) const;
  // The page came whole but does not read: `reason` leads the item's line,
  // the parser's own text (errortext) goes along as its detail.
  void FailRead(const vxDown::Because& reason);

  vxDown::FetchResult fetchresult = vxDown::vxfr_SUCCESS;
  // What went wrong with the current item, for the done event: what its
  // fetch met, or why its page could not be read.
  vxDown::FetchTrouble trouble_;
  std::unique_ptr<wxString> pagetext;
  wxString errortext;
  vxDownloadParams* params = nullptr;
};

class vxDownloadThread : public vxThreadWithDownload {
 public:

  virtual void PreFetch1() = 0;
  virtual void PreFetch2() = 0;
  virtual void SetUrl() = 0;
  virtual bool ProcessPage() = 0;
  virtual unsigned long NewPagecount() const = 0;
  virtual void PostPageAction() = 0;
  // A missing page that the run skips (skip-missing flag) instead of failing.
  virtual void MissingPageAction() {}

  bool LoopGet();
  bool HandlePage();
  // Pause and Stop at this point: waits out a pause; true when the run
  // stops here, its halt sent.
  bool PauseHaltCheck();
  bool RedirectCheck();
  // Why a fetched page could not be read, in a user's words; the parser's
  // own text goes along as the detail.
  virtual vxDown::Because PageReason() const;

 protected:
  // As PauseHaltCheck, for a run that tells its halt itself after its
  // counts: the halt is not sent.
  bool TakeStop();
  // The page loop's Pause and Stop between two pages.
  virtual bool StopBetweenPages() { return PauseHaltCheck(); }

  wxString currenturl;
  unsigned long pagecount = 1;
  unsigned long pageindex = 0;
  // Set by a page that completes the loop's work: no further page is asked.
  bool stoploop = false;
  bool skippage = false;
  // Set by a hook before the fetch (with fetchresult and errortext): the
  // page fails without being fetched (halts, after a stop the hook took).
  bool refusepage_ = false;
};

template <class T>
class vxMultiThreadMixin : public T {
 public:
  void SendNewCat(int index, int total) {
    vxThreadEvent event = this->MakeEvent(vx_DOWNL_CATSTART_EVENT);
    event.SetInts(index, total);
    event.SetString1(catname);
    this->Post(event);
  }
  void SendCatEnd(vxDown::ResultAction action) {
    vxThreadEvent event = this->MakeEvent(vx_DOWNL_CATEND_EVENT);
    event.SetResAction(action);
    // A category that did not end done carries why: what its item met.
    if (action != vxDown::vxra_DONE)
      event.SetError(this->fetchresult, this->fetchresult == vxDown::vxfr_SUCCESS ? vxDown::FetchTrouble()
                                                                                 : this->Outcome().Why());
    this->Post(event);
  }
  void SendCatCount() {
    vxThreadEvent event = this->MakeEvent(vx_DOWNL_CATCOUNT_EVENT);
    event.SetInt1(cattotal);
    this->Post(event);
  }
  void SendCatLabels(const wxString& typeWord, const wxString& actionWord) {
    vxThreadEvent event = this->MakeEvent(vx_DOWNL_CATLABELS_EVENT);
    event.SetStrings(typeWord, actionWord);
    this->Post(event);
  }
  // Starts a category: its name and index, a fresh outcome (nothing of the
  // previous category counts), and the category start event.
  void StartCategory(const wxString& name, int index, int total) {
    catname = name;
    catindex = index;
    this->fetchresult = vxDown::vxfr_SUCCESS;
    this->trouble_ = vxDown::FetchTrouble();
    SendNewCat(index, total);
  }
  // A category of the page loop (page-loop threads only): start it,
  // announce its `pages` (as far as they are known before its first page)
  // and run the loop; the result is the loop's, for PostCatSend.
  bool RunCategoryPages(const wxString& name, int index, int total, unsigned long pages = 1) {
    StartCategory(name, index, total);
    this->pagecount = pages;
    this->SendTotalCount(pages);
    this->stoploop = false;
    return this->LoopGet();
  }
  // End of a category, judged by the category's own result (the page
  // loop's, for page-loop threads): a good category is done even when its
  // last page was skipped. skipFailed: a failed category counts as skipped.
  void PostCatSend(bool categoryOk, bool skipFailed) {
    if (categoryOk) {
      SendCatEnd(vxDown::vxra_DONE);
    } else if (this->fetchresult == vxDown::vxfr_USERSTOP) {
      if (!this->haltsent) SendCatEnd(vxDown::vxra_HALTED);
    } else {
      SendCatEnd(skipFailed ? vxDown::vxra_SKIPPED : vxDown::vxra_FAILED);
    }
  }
  // The one way a thread fails its run after its loop: `why` is the run's
  // failed item and the category ends failed.
  void FailRun(const typename T::FetchOutcome& why) {
    this->Restore(why);
    this->SendDone(vxDown::vxra_FAILED);
    SendCatEnd(vxDown::vxra_FAILED);
  }
  // Between categories: waits out a pause; true when the run stops here
  // (Stop, or Stop After), its halt not sent yet.
  bool StopsBetween() {
    vxNewPauser* pauser = this->params ? this->params->pauser : nullptr;
    if (!pauser) return false;
    const bool halt = pauser->PauseHaltCheck();
    const bool after = pauser->SpecialStopCheck();
    if (!halt && !after) return false;
    this->fetchresult = vxDown::vxfr_USERSTOP;
    return true;
  }

 protected:
  wxString catname;
  int catindex = 0;
  int cattotal = 0;
};

class vxMultiDownloadThread : public vxMultiThreadMixin<vxDownloadThread> {};

// The category walk without the page loop (the saved-results updater's
// author thread derives from it).
typedef vxMultiThreadMixin<vxThreadWithDownload> vxMultiThreadNoLoop;
