#include "sites/ffn/ffnthread.h"

#include "core/htmlparse.h"
#include "sites/ffn/ffncategory.h"
#include "sites/ffn/ffnhost.h"
#include "sites/ffn/ffnrescoll.h"
#include "sites/ffn/ffnsearch.h"

namespace {
constexpr unsigned long kStoriesPerPage = 25;
}  // namespace

bool FFNPageCheck(const wxString& page) { return !page.Contains("<div id=p_footer "); }

bool FFNPageCheckMissing(const wxString& page) {
  return page.Contains("Link Error<hr size=1 noshade>The page you are looking for does not exist.") ||
         page.Contains("<span class='gui_normal'>" + ffnsite::FFN_SITENAME + " Error Type 2");
}

wxThread::ExitCode vxFFNThread::Entry() {
  threadname = "FFN";
  SendStart();
  ffnsearch = static_cast<vxFFNSearch*>(search);
  ffnresults = static_cast<vxFFNResColl*>(resultstore);
  params->missingcheck = FFNPageCheckMissing;
  params->badcheck = FFNPageCheck;
  params->sitename = ffnsite::FFN_SITENAME;

  ffnsearch->ResetIndex();
  cattotal = static_cast<int>(ffnsearch->GetNumCats());
  SendCatCount();
  SendCatLabels("Source Category", "Searching");
  while (ffnsearch->NextIndex()) {
    // A failed later page or a stop ends the run without the end event.
    if (!FetchCurrentCatgeory() || !PostCatHaltCheck()) return 0;
  }
  SendEnd();
  return 0;
}

bool vxFFNThread::FetchCurrentCatgeory() {
  ++catcounter;
  // The catalogue keeps a name as the site gives it; the line shows text.
  StartCategory(htmlparse::SiteText(ffnsearch->GetCatName()), catcounter, cattotal);
  SendLabels("Page", "Fetching");
  const unsigned long stories = ffnsearch->GetCurrCat()->GetCCount();
  pagecount = stories / kStoriesPerPage + (stories % kStoriesPerPage != 0 ? 1 : 0);
  SendTotalCount(pagecount);
  stoploop = false;
  const bool ok = LoopGet();
  // A category whose first page fails is skipped, unless the site turned
  // the program away (it would fail every other category too), or it is the
  // last and none before it was done: a run whose every category failed
  // fails.
  const bool none_done = catcounter >= cattotal && NoCategoryDone();
  const bool on_first_page =
      !ok && pageindex == 1 && NextAction() != vxDown::RunAction::vxact_ENDSITE && !none_done;
  TLogB("vxFFNThread::FetchCurrentCatgeory", 1, ok);
  PostCatSend(ok, on_first_page);
  return ok || (on_first_page && fetchresult != vxDown::vxfr_USERSTOP);
}

void vxFFNThread::PreFetch1() { SendNewItem(static_cast<int>(pageindex), static_cast<int>(pagecount), wxString()); }

void vxFFNThread::SetUrl() { currenturl = ffnsearch->GetIndexUrl(pageindex); }

bool vxFFNThread::ProcessPage() {
  wxString error;
  const bool ok = pageindex == 1
                      ? ffnresults->CreateItemCollection(*pagetext, ffnsearch->GetCurrCat(), error)
                      : ffnresults->AddPage(*pagetext, error);
  if (!ok) errortext = error;
  return ok;
}
