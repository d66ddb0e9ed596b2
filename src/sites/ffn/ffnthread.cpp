/*
 * The FFN worker's part in a search run. Entry casts the run's search and result store to their
 * FFN types, installs the two page checks and the site name in the shared fetch parameters, then
 * hands control to Walk. BeginCategory sizes each category from the catalogue, SetUrl asks the
 * search for the page's listing URL, and ProcessPage builds the category's result list from page 1
 * and adds each later page to it.
 */
#include "sites/ffn/ffnthread.h"

#include "sites/ffn/ffncategory.h"
#include "sites/ffn/ffnhost.h"
#include "sites/ffn/ffnrescoll.h"
#include "sites/ffn/ffnsearch.h"

namespace {
// The listing's page size, used to turn a story count into a page count.
constexpr unsigned long kStoriesPerPage = 25;
}  // namespace

// True when the footer marker is absent, which is the case counted as a cut-short page.
bool FFNPageCheck(const wxString& page) { return !page.Contains("<div id=p_footer "); }

bool FFNPageCheckMissing(const wxString& page) {
  return page.Contains("Link Error<hr size=1 noshade>The page you are looking for does not exist.") ||
         page.Contains("<span class='gui_normal'>" + ffnsite::FFN_SITENAME + " Error Type 2");
}

wxThread::ExitCode vxFFNThread::Entry() {
  threadname = "FFN";
  SendStart();
  // These casts hold only for a run set up with an FFN search and an FFN result store.
  ffnsearch = static_cast<vxFFNSearch*>(search);
  ffnresults = static_cast<vxFFNResColl*>(resultstore);
  params->missingcheck = FFNPageCheckMissing;
  params->badcheck = FFNPageCheck;
  params->sitename = ffnsite::FFN_SITENAME;
  Walk("Source Category", *ffnsearch);
  return 0;
}

vxFFNThread::FirstPages vxFFNThread::BeginCategory() {
  // The catalogue's count of stories tells the pages until page 1 does.
  const unsigned long stories = ffnsearch->GetCurrCat()->GetCCount();
  // Rounds up: 60 stories give 2 + 1 = 3 pages, 50 give exactly 2, and an empty category gives 0.
  return FirstPages{stories / kStoriesPerPage + (stories % kStoriesPerPage != 0 ? 1 : 0), true};
}

void vxFFNThread::PreFetch1() { SendNewItem(static_cast<int>(pageindex), static_cast<int>(pagecount), wxString()); }

void vxFFNThread::SetUrl() { currenturl = ffnsearch->GetIndexUrl(pageindex); }

bool vxFFNThread::ProcessPage() {
  wxString error;
  // Page 1 creates the collection for the current category and later pages append to it, so page 1
  // must be processed first in each category.
  const bool ok = pageindex == 1
                      ? ffnresults->CreateItemCollection(*pagetext, ffnsearch->GetCurrCat(), error)
                      : ffnresults->AddPage(*pagetext, error);
  if (!ok) errortext = error;
  return ok;
}
