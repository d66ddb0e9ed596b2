#include "sites/google/googlethread.h"

#include <string_view>

#include "net/downloadparams.h"
#include "net/markupscan.h"
#include "net/pageretriever.h"
#include "sites/google/googlecollection.h"
#include "sites/google/googlesearch.h"

namespace {
// Pages announced before the first page tells how many there are.
constexpr unsigned long kFirstGuess = 10;
}  // namespace

bool GoogleNeedsJavaScript(const wxString& page) {
  return vxmarkup::AnyElement(std::wstring_view(page.wc_str(), page.length()), "noscript", [](std::wstring_view block) {
    return vxmarkup::Find(block, "/httpservice/retry/enablejs") != vxmarkup::npos &&
           vxmarkup::FindNoCase(block, "refresh") != vxmarkup::npos;
  });
}

wxThread::ExitCode vxGoogleThread::Entry() {
  threadname = "GOOGLE";
  TLog("vxGoogleThread::Entry", 1);
  SendStart();
  pagecount = kFirstGuess;
  SendLabels("Result Page", "Fetching");
  SendTotalCount(static_cast<unsigned>(pagecount));
  googleresults = static_cast<vxGoogleResColl*>(resultstore);
  params->sitename = "Google";
  params->scriptcheck = GoogleNeedsJavaScript;
  // Result pages give no range to check a page against: one that stops
  // before its own end is cut, and asked again.
  params->cutcheck = vxDown::CutShort;
  TLog("vxGoogleThread::Entry", 2);
  // The pages not searched are counted once a page has told how many.
  CountPages(pagecount, "page", "pages", false);
  FinishPages(LoopPages());
  return 0;
}

void vxGoogleThread::PreFetch1() {
  SendNewItem(static_cast<int>(pageindex), static_cast<int>(pagecount), wxString());
}

void vxGoogleThread::SetUrl() { currenturl = search->GetIndexUrl(pageindex); }

bool vxGoogleThread::ProcessPage() {
  wxCHECK_MSG(pagetext, false, "no page to process");
  wxString error;
  const bool ok = pageindex == 1 ? googleresults->CreateItemCollection(*pagetext, error)
                                 : googleresults->AddPage(*pagetext, error);
  if (!ok) errortext = error;
  return ok;
}

unsigned long vxGoogleThread::NewPagecount() const { return googleresults->PageTotal(); }

vxDown::Because vxGoogleThread::PageReason() const { return vxDown::Because::Words(vxGoogleNotResultPage()); }
