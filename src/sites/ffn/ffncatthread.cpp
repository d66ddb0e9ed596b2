/*
 * Runs the FFN catalogue download on a worker thread in three phases. Phase 1 fetches the 9
 * section pages and phase 2 the 9 crossover section pages into the new catalogue. Phase 3 fetches
 * each crossover section's holder lists, copying unchanged lists from the old catalogue instead of
 * fetching them. The base download loop calls PreFetch1, SetUrl, PreFetch2, ProcessPage and
 * MissingPageAction per page, and phase and catindex steer those hooks. The end is signalled only
 * when every phase succeeded and the catalogue is complete.
 */
#include "sites/ffn/ffncatthread.h"

#include "core/htmlparse.h"
#include "sites/ffn/ffncategory.h"
#include "sites/ffn/ffnhost.h"

// True means the page is bad: it has no footer and so was cut short.
bool FFNCatPageCheck(const wxString& page) { return page.Find("<div id=p_footer ") == wxNOT_FOUND; }

bool FFNCat_MissingCheck(const wxString& page) {
  return page.Find("No Crossovers<hr size=1 noshade>There are currently no crossovers submitted") != wxNOT_FOUND;
}

vxFFNCategoryThread::vxFFNCategoryThread() = default;

void vxFFNCategoryThread::SetStartData(vxFFN_CatHolderPtr new_catalogue, vxFFN_CatHolderPtr old_catalogue) {
  rdata = std::move(new_catalogue);
  oldcat = std::move(old_catalogue);
}

wxThread::ExitCode vxFFNCategoryThread::Entry() {
  const wxString fn = "vxFFNCategoryThread::Entry";
  threadname = "FFN CAT DOWN";
  TLog(fn, 1);
  TAssertLog(rdata != nullptr && params != nullptr, fn, "no catalogue to fill");
  if (rdata == nullptr || params == nullptr) return nullptr;
  SendStart();
  // 1 + 1 + 9: the sections list, the crossover indexes, and one category for each crossover
  // section in phase 3.
  cattotal = 11;  // the sections list, the crossover indexes, the 9 crossover sections
  SendCatCount();
  params->badcheck = FFNCatPageCheck;
  params->missingcheck = FFNCat_MissingCheck;
  params->sitename = ffnsite::FFN_SITENAME;
  phase = 1;
  catindex = 1;
  bool ok = GetSections(false);
  if (ok) {
    phase = 2;
    catindex = 2;
    ok = GetSections(true);
  }
  if (ok) {
    // Done between phases 2 and 3, once both indexes are in, so DoUpdateAtIndex can tell which
    // lists must be fetched again.
    if (oldcat) rdata->CheckForUpdating(oldcat.get());
    phase = 3;
    // A holder whose list page shows "No Crossovers" gets an empty list.
    params->skipmissing = true;
    ok = GetCrossovers();
  }
  if (ok && CheckComplete()) SendEnd();
  TLogB(fn, 2, ok);
  return nullptr;
}

bool vxFFNCategoryThread::GetSections(bool crossovers) {
  // The catalogue's page index is reset only before phase 1, so phase 2 continues from where the
  // section pages ended.
  if (!crossovers) rdata->ResetIndex();
  SendCatLabels(crossovers ? "Crossover Indexes" : "Sections List", "Handling the");
  OpenCategory(wxString(), -1, -1);
  SendLabels(crossovers ? "Crossover Section" : "Section", "Fetching");
  pagecount = FFN_SECCOUNT;
  SendTotalCount(FFN_SECCOUNT);
  const bool ok = LoopGet();
  PostCatSend(ok, false);
  return ok;
}

void vxFFNCategoryThread::OpenCategory(const wxString& name, int shown_index, int shown_total) {
  catname = name;
  fetchresult = vxDown::vxfr_SUCCESS;
  SendNewCat(shown_index, shown_total);
}

bool vxFFNCategoryThread::GetCrossovers() {
  const wxString fn = "vxFFNCategoryThread::GetCrossovers";
  const bool sections_in = rdata->TestHcrossDone();
  TAssertLog(sections_in, fn, "crossover sections missing");
  if (!sections_in) return false;
  SendCatLabels("Crossover Listing", "Handling");
  for (unsigned i = 0; i < FFN_SECCOUNT; ++i) {
    // catindex is 2 after phase 2, so the first crossover section runs with catindex 3, which
    // NewPagecount turns into section 0.
    ++catindex;
    // The catalogue keeps a name as the site gives it; the line shows text.
    OpenCategory(htmlparse::SiteText(rdata->CCSectionName(i)), static_cast<int>(i) + 1, FFN_SECCOUNT);
    SendLabels("Category Crossover List", "Fetching");
    // Phase 3 page count is that section's holder count; e.g. catindex 5 asks CCSectionCount(2).
    pagecount = NewPagecount();
    // The panel's page gauge starts from nothing with every category.
    SendTotalCount(pagecount);
    // The empty crossover structure is made once, just before the first list page is fetched.
    if (i == 0) rdata->MakeEmptyCrossCat();
    const bool ok = LoopGet();
    PostCatSend(ok, false);
    if (!ok) return false;
    // A pause or halt is honoured between sections, never after the last.
    if (i + 1 < FFN_SECCOUNT && PauseHaltCheck()) return false;
  }
  return true;
}

bool vxFFNCategoryThread::CheckComplete() {
  if (rdata->CrossIsComplete()) return true;
  TLog("vxFFNCategoryThread::CheckComplete", 1, "incomplete catalogue");
  fetchresult = vxDown::vxfr_PARSE;
  errortext = "The downloaded category data is incomplete!";
  SendDone(vxDown::vxra_FAILED);
  SendCatEnd(vxDown::vxra_FAILED);
  return false;
}

void vxFFNCategoryThread::PreFetch1() {
  const bool more = rdata->NextIndex();
  TAssertLog(more, "vxFFNCategoryThread::PreFetch1", "no next catalogue page");
}

void vxFFNCategoryThread::SetUrl() { currenturl = rdata->GetUrl_atIndex(); }

void vxFFNCategoryThread::PreFetch2() {
  const wxString name = rdata->NameForIndex();
  // Shown as text; the list taken over is found by the name as kept.
  SendNewItem(static_cast<int>(pageindex), static_cast<int>(pagecount), htmlparse::SiteText(name));
  skippage = false;
  // Only phase 3 lists are taken over, and only when an old catalogue exists and this holder needs
  // no update.
  if (phase != 3 || !oldcat || rdata->DoUpdateAtIndex()) return;
  vxFFNCatCollection* copy = oldcat->CopyCrossover(static_cast<unsigned>(rdata->GetSectionIndex()), name);
  // A list the current catalogue cannot give is fetched after all.
  if (copy == nullptr) {
    TLog("vxFFNCategoryThread::PreFetch2", 1, "no list to take over for " + name);
    return;
  }
  rdata->InsertCollection_atIndex(copy);
  // The loop skips fetching this page because its list is already inserted.
  skippage = true;
}

bool vxFFNCategoryThread::ProcessPage() {
  const bool ok = rdata->MakeCollection_atIndex(*pagetext);
  if (ok)
    errortext.clear();
  else
    errortext = rdata->GetError();
  return ok;
}

unsigned long vxFFNCategoryThread::NewPagecount() const {
  if (phase != 3) return FFN_SECCOUNT;
  const long count = rdata->CCSectionCount(static_cast<unsigned>(catindex - 3));
  // A zero or negative count gives no pages.
  return count > 0 ? static_cast<unsigned long>(count) : 0;
}

void vxFFNCategoryThread::MissingPageAction() {
  // Only in phase 3 does a missing page mean a holder with no crossovers, stored as an empty list.
  if (phase == 3) rdata->MakeEmptyList_atIndex();
}
