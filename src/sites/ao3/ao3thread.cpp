#include "sites/ao3/ao3thread.h"

#include "sites/ao3/ao3category.h"
#include "sites/ao3/ao3con.h"
#include "sites/ao3/ao3ficlist.h"
#include "sites/ao3/ao3search.h"

wxThread::ExitCode vxAO3Thread::Entry() {
  const wxString place = "vxAO3Thread::Entry";
  threadname = "AO3";
  TLog(place, 1);
  ao3search = static_cast<vxAO3Search*>(search);
  ao3results = static_cast<vxAO3ResColl*>(resultstore);
  params->sitename = ao3con::AO3_SITENAME;
  params->cutcheck = AO3ListingCut;
  SendStart();
  ao3search->ResetIndex();
  while (ao3search->NextIndex()) catnames_.Add(ao3search->GetCatName());
  ao3search->ResetIndex();
  TLog(place, 2);
  cattotal = static_cast<int>(ao3search->GetNumCats());
  SendCatCount();
  SendCatLabels("Category", "Searching");
  SendLabels("Page", "Fetching");
  TLogI(place, 3, cattotal);
  CountCategories();
  bool done = true;
  bool between = false;  // stopped between fandoms
  while (done && ao3search->NextIndex()) {
    TLog(place, 4);
    done = FetchCurrentCatgeory();
    TLogB(place, 5, done);
    // Between fandoms only pause and stop count.
    if (done && PauseHaltCheck()) {
      done = false;
      between = true;
    }
  }
  TLogB(place, 6, done);
  // Any page that fails ends the walk: a fandom is never skipped.
  FinishWalk(done ? CatEnd::kRead : between ? CatEnd::kHaltedBetween : CatEnd::kFailed);
  return 0;
}

bool vxAO3Thread::FetchCurrentCatgeory() {
  const wxString place = "vxAO3Thread::FetchCurrentCatgeory";
  TLog(place, 1);
  const bool last = ao3search->LastCat();
  StartCategory(ao3search->GetCatName(), catindex + 1, cattotal);
  // The stored works count until page 1 gives the listing's page count.
  pagecount = ao3search->GetCurrCat()->GetRCount();
  CountPages(pagecount, "page", "pages", false);
  SendTotalCount(pagecount);
  TLogB(place, 2, last);
  stoploop = false;
  const bool ok = LoopGet();
  if (ok) EndCategory(true);
  TLog(place, 3);
  return ok;
}

void vxAO3Thread::PreFetch1() { SendNewItem(static_cast<int>(pageindex), static_cast<int>(pagecount), wxString()); }

void vxAO3Thread::SetUrl() { currenturl = ao3search->GetIndexUrl(pageindex); }

bool vxAO3Thread::ProcessPage() {
  wxString error;
  const bool ok = pageindex == 1 ? ao3results->CreateItemCollection(*pagetext, ao3search->GetCurrCat(), error)
                                 : ao3results->AddPage(*pagetext, error);
  if (!ok) errortext = error;
  return ok;
}
