/*
 * Fills in the AO3 steps of the shared fandom walk. Entry binds the search and result store to
 * their AO3 types and starts Walk; for each page, SetUrl builds the listing URL and ProcessPage
 * parses it.
 */
#include "sites/ao3/ao3thread.h"

#include "sites/ao3/ao3category.h"
#include "sites/ao3/ao3con.h"
#include "sites/ao3/ao3ficlist.h"
#include "sites/ao3/ao3search.h"

wxThread::ExitCode vxAO3Thread::Entry() {
  threadname = "AO3";
  TLog("vxAO3Thread::Entry", 1);
  ao3search = static_cast<vxAO3Search*>(search);
  ao3results = static_cast<vxAO3ResColl*>(resultstore);
  params->sitename = ao3con::AO3_SITENAME;
  params->cutcheck = AO3ListingCut;
  SendStart();
  Walk("Category", *ao3search);
  return 0;
}

// The stored works count until page 1 gives the listing's page count.
vxAO3Thread::FirstPages vxAO3Thread::BeginCategory() { return FirstPages{ao3search->GetCurrCat()->GetRCount(), false}; }

void vxAO3Thread::PreFetch1() { SendNewItem(static_cast<int>(pageindex), static_cast<int>(pagecount), wxString()); }

void vxAO3Thread::SetUrl() { currenturl = ao3search->GetIndexUrl(pageindex); }

bool vxAO3Thread::ProcessPage() {
  // Page 1 starts the fandom's item collection from its current category, and later pages add to
  // that collection. On failure, the parser's message is kept.
  wxString error;
  const bool ok = pageindex == 1 ? ao3results->CreateItemCollection(*pagetext, ao3search->GetCurrCat(), error)
                                 : ao3results->AddPage(*pagetext, error);
  if (!ok) errortext = error;
  return ok;
}
