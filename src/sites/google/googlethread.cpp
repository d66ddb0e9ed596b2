#include "sites/google/googlethread.h"

#include "net/downloadparams.h"
#include "sites/google/googlecollection.h"
#include "sites/google/googlesearch.h"

namespace {
// Pages announced before the first page tells how many there are.
constexpr unsigned long kFirstGuess = 10;
}  // namespace

wxThread::ExitCode vxGoogleThread::Entry() {
  threadname = "GOOGLE";
  TLog("vxGoogleThread::Entry", 1);
  SendStart();
  pagecount = kFirstGuess;
  SendLabels("Result Page", "Fetching");
  SendTotalCount(static_cast<unsigned>(pagecount));
  googleresults = static_cast<vxGoogleResColl*>(resultstore);
  params->sitename = "Google";
  TLog("vxGoogleThread::Entry", 2);
  if (LoopGet()) SendEnd();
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

wxString vxGoogleThread::PageReason() const { return vxGoogleNotResultPage(); }
