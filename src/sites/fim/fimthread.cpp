#include "sites/fim/fimthread.h"

#include "core/globalsettings.h"
#include "sites/fim/fimhost.h"
#include "sites/fim/fimsearch.h"

wxThread::ExitCode vxFIMDThread::Entry() {
  threadname = fimsite::FIM_SITENAME.Upper();
  TLog("vxFIMDThread::Entry", 1);
  SendStart();
  fimresults = static_cast<vxFIMResColl*>(resultstore);
  fimsearch = static_cast<vxFIMSearch*>(search);
  // Mature stories are shown only to a browser that asked for them.
  if (fimsearch->GetMature()) params->cookie = "view_mature=true";
  params->sitename = fimsite::FIM_SITENAME;
  params->cutcheck = FIMListingCut;
  pagecount = globalsettings::fimlimits[0];
  // How many compact pages there are is never told (the limit is no
  // count): a run that ends among them says where it ended.
  CountPages(pagecount, "compact page", "compact pages", false);
  if (!DoCompact()) {
    FinishPages(false);
    return 0;
  }

  compactpass = false;
  SendReset();
  SendTotalCount(static_cast<unsigned>(pagecount));
  SendLabels("Page", "Fetching");
  CountPages(pagecount, "page", "pages", false);
  FinishPages(LoopPages());
  return 0;
}

bool vxFIMDThread::DoCompact() {
  SendTotalCount(static_cast<unsigned>(pagecount));
  SendLabels("Compact Page", "Fetching");
  compact = std::make_unique<vxFIM_CompactParser>();
  const bool ok = LoopPages();
  if (ok) pagecount = compact->GetPageCount(50);
  compact.reset();
  return ok;
}

void vxFIMDThread::PreFetch1() {
  SendNewItem(static_cast<int>(pageindex), static_cast<int>(pagecount), wxString());
}

void vxFIMDThread::SetUrl() {
  currenturl = compactpass ? fimsearch->GetCompactUrl(pageindex) : fimsearch->GetIndexUrl(pageindex);
}

bool vxFIMDThread::ProcessPage() {
  wxCHECK_MSG(pagetext, false, "no page to process");
  if (compactpass) {
    if (compact->ParsePage(*pagetext)) return true;
    errortext = "Could not parse compact page!";
    return false;
  }
  wxString error;
  const bool ok = pageindex == 1 ? fimresults->CreateItemCollection(*pagetext, pagecount, error)
                                 : fimresults->AddPage(*pagetext, error);
  if (!ok) errortext = error;
  return ok;
}

void vxFIMDThread::PostPageAction() {
  // A compact page tells no page count; the pass ends at the one that would.
  if (!compactpass) vxSingleSearchThreadBase::PostPageAction();
}

unsigned long vxFIMDThread::NewPagecount() const {
  if (compactpass) return compact->GetLast() ? pageindex : pagecount;
  return fimresults->PageTotal();
}
