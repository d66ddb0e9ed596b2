#pragma once
// What a window hands a run: shared by the worker thread and its fetches,
// made and kept by the window that starts the run.
#include <wx/event.h>
#include <wx/object.h>
#include <wx/string.h>

#include <functional>
#include <memory>

#include "net/envproxy.h"
#include "net/runsites.h"

class vxNewPauser;

// Takes the decoded page text; true when its condition holds.
using vxPageCheck = std::function<bool(const wxString& page)>;

class vxDownloadParams : public wxObject {
 public:
  vxNewPauser* pauser = nullptr;    // the run's pause and stop gate
  wxEvtHandler* target = nullptr;   // receives the run's events
  int targetid = wxID_ANY;          // the target window's id, carried by the events
  wxString cookie;                  // sent with every GET when not empty
  wxString sitename;                // how the run's reasons name the site; empty: the URL's host
  // The proxy of every fetch of the run, read from the environment when
  // the run begins (made, or NewRun); a run with several params shares
  // one. Never null.
  std::shared_ptr<const vxDown::ProxyChoice> proxies = vxDown::ProxyChoice::FromEnvironment();
  bool skiponfail = false;          // skip a page that cannot be fetched or parsed
  bool skipmissing = false;         // skip a missing page
  bool noautopause = false;         // give up after the first cycle of attempts
  bool pauseonbusy = false;         // with noautopause: a busy site still pauses the run
  bool option_ = false;             // the option flag of the thread the fetches serve:
                                    // their notices name it as its own events do
  vxPageCheck scriptcheck;          // page only works with JavaScript: the site
                                    // serves browsers only, not asked again
  vxPageCheck missingcheck;         // page says it is missing: not retried
  // Page lacks what it should hold. Asked again only when it is cut short
  // (it never reaches its closing </html>); a whole page goes on to the
  // parser, which says it is not the page asked for.
  vxPageCheck badcheck;
  // The site's own reading finds the page cut short (its list of rows never
  // closes): asked again, </html> or not. A whole page is never cut, however
  // few rows it holds.
  vxPageCheck cutcheck;
  // The run's memory of its sites and proxies: every fetch of the run asks
  // it first and tells it what it met. A run of several threads shares one.
  std::shared_ptr<vxRunSites> sites = std::make_shared<vxRunSites>();

  // A new run with these params (every Start): its own memory and the
  // proxy settings read again; nothing an earlier run met counts. Only
  // while no thread uses them.
  void NewRun() {
    sites = std::make_shared<vxRunSites>();
    proxies = vxDown::ProxyChoice::FromEnvironment();
  }
  // One more thread of `run`'s run: its memory and proxy choice.
  void JoinRun(const vxDownloadParams& run) {
    sites = run.sites;
    proxies = run.proxies;
  }
};
