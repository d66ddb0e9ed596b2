#include "ffnupdate/updatethreads.h"

#include "core/resultunit.h"
#include "ffnupdate/authorpages.h"
#include "ffnupdate/ffnbundle.h"
#include "ffnupdate/ffnnewres.h"
#include "net/pauser.h"
#include "search/searchthreads.h"
#include "sites/ffn/ffncategory.h"
#include "sites/ffn/ffnhost.h"
#include "sites/ffn/ffnitemcoll.h"
#include "sites/ffn/ffnrescoll.h"
#include "sites/ffn/ffnsearch.h"
#include "sites/ffn/ffnthread.h"

// ---- vxAuthThread ----

vxAuthThread::vxAuthThread() { option = true; }

bool vxAuthThread::SetBundle(vxFFN_UpdateBundle* bundle) {
  if (!bundle || !bundle->CheckSourceNNull()) return false;
  bundle_ = bundle;
  saved_ = bundle->GetResults();
  search_ = bundle->GetSearch();
  return true;
}

wxThread::ExitCode vxAuthThread::Entry() {
  threadname = "AUTH THREAD";
  if (params->pauser) params->pauser->SetOption(true);
  params->missingcheck = FFN_AuthorMissing;
  params->sitename = ffnsite::FFN_SITENAME;
  SendStart();
  const unsigned total = saved_->NumSCats();
  cattotal = static_cast<int>(total);
  SendCatCount();
  bundle_->SetAuthors(std::make_unique<vxAuthorCollection>());
  SendCatLabels("Old Results Category", "Updating");
  SendLabels("Story", "Checking");
  failedauthors_.clear();
  authorshad_ = 0;
  for (unsigned n = 0; n < total; ++n) {
    if (!HandleList(n, total) || !PostCatHaltCheck()) return 0;
  }
  if (authorshad_ == 0 && !failedauthors_.empty()) {
    SendRunFailure();
    return 0;
  }
  SendEnd();
  return 0;
}

void vxAuthThread::SendRunFailure() {
  FailRun(lastfailure_);
}

bool vxAuthThread::HandleList(unsigned n, unsigned total) {
  vxFFNSCategory* category = saved_->GetCat(n);
  StartCategory(category ? category->GetName() : wxString(), static_cast<int>(n + 1), static_cast<int>(total));
  saved_->ChangeLocked(n, [this](vxFFNItemCollectionCore* list) { storycount_ = list->GetCount(); });
  SendTotalCount(storycount_);
  search_->SendNextCat(category);
  for (unsigned i = 0; i < storycount_; ++i) {
    if (HandleStory(n, i)) continue;
    if (fetchresult == vxDown::vxfr_USERSTOP) {
      SendCatEnd(vxDown::vxra_HALTED);
      SendHalt();
    } else {
      SendCatEnd(vxDown::vxra_FAILED);
    }
    return false;
  }
  SendCatEnd(vxDown::vxra_DONE);
  return true;
}

bool vxAuthThread::HandleStory(unsigned n, unsigned i) {
  // Pause and stop act between stories too: an author whose page is at
  // hand needs no fetch, and a fetch checks the gate only when it retries.
  if (params->pauser && params->pauser->PauseHaltCheck()) {
    fetchresult = vxDown::vxfr_USERSTOP;
    return false;
  }
  unsigned long author_id = 0;
  unsigned long story_id = 0;
  wxString author, title;
  saved_->ChangeLocked(n, [&](vxFFNItemCollectionCore* list) {
    const vxFFNItem* item = list->ItemAt(i);
    author_id = item->GetAuthorID();
    story_id = item->GetID();
    author = item->GetAuthor();
    title = item->GetName();
  });
  SendNewItem(static_cast<int>(i + 1), static_cast<int>(storycount_), title + " by " + author);

  bool missing = false;
  if (!FetchAuthor(author_id, author, missing)) {
    // A site that refuses this page refuses the next one too.
    if (fetchresult == vxDown::vxfr_PARSE || SiteRefused()) {
      SendDone(vxDown::vxra_FAILED);
      return false;
    }
    if (fetchresult == vxDown::vxfr_USERSTOP) {
      SendDone(vxDown::vxra_HALTED);
      return false;
    }
    // Not checked: the story keeps its saved state and the run goes on.
    SendDone(vxDown::vxra_SKIPPED);
    return true;
  }
  const vxAuthorStories* page = missing ? nullptr : bundle_->GetAuthors()->GetAuthorStories(author_id);
  const vxFFNItemAuthor* row = page ? page->GetItemPtr(story_id) : nullptr;
  int outcome = vxao_UNCHANGED;
  std::unique_ptr<vxResultUnit> unit;
  saved_->ChangeLocked(n, [&](vxFFNItemCollectionCore* list) {
    vxFFNItem* item = list->ItemAt(i);
    if (!row) {
      item->SetMissing();
      outcome = vxao_MISSING;
    } else {
      item->UpdateWordcount(row);
      if (page->IsUpdated(item)) {
        item->UpdateFromObj(row);
        outcome = vxao_UPDATED;
      } else if (page->AuthnameChanged()) {
        item->ChangeAuthorname(page->GetNewAuthname());
        outcome = vxao_AUTHORNAME;
      }
    }
    unit = item->GetResultUnit();
  });
  search_->SendUpdatedFic(std::move(unit), outcome);
  SendDone(vxDown::vxra_DONE);
  return true;
}

bool vxAuthThread::FetchAuthor(unsigned long author_id, const wxString& author_name, bool& missing) {
  vxAuthorCollection* authors = bundle_->GetAuthors();
  missing = authors->MissingAuthor(author_id);
  if (missing || authors->GetAuthorStories(author_id)) return true;
  if (const auto failed = failedauthors_.find(author_id); failed != failedauthors_.end()) {
    Restore(failed->second);
    return false;
  }
  const vxAuthorInfo info(author_id, author_name);
  if (!GetUrl(info.GetUrl())) {
    // Only the site's vanished-author page says the author is gone.
    if (fetchresult != vxDown::vxfr_MISSING) {
      // A stop ended the fetch: the page was not answered.
      if (fetchresult != vxDown::vxfr_USERSTOP) {
        lastfailure_ = Outcome();
        failedauthors_[author_id] = lastfailure_;
      }
      return false;
    }
    authors->AddMissing(author_id);
    ++authorshad_;
    missing = true;
    return true;
  }
  const bool parsed = authors->AddAuthor(*pagetext, std::make_unique<vxAuthorInfo>(author_id, author_name));
  DropPage();
  if (parsed) {
    ++authorshad_;
    return true;
  }
  fetchresult = vxDown::vxfr_PARSE;
  errortext = authors->GetParseErr();
  return false;
}

// ---- vxFFNUpdateNewThread ----

vxFFNUpdateNewThread::vxFFNUpdateNewThread() { option = false; }
vxFFNUpdateNewThread::~vxFFNUpdateNewThread() = default;

bool vxFFNUpdateNewThread::SetBundle(vxFFN_UpdateBundle* bundle) {
  if (!bundle || !bundle->CheckSourceNNull()) return false;
  bundle_ = bundle;
  search_ = bundle->GetSearch();
  return true;
}

wxThread::ExitCode vxFFNUpdateNewThread::Entry() {
  threadname = "NEW FFN";
  params->missingcheck = FFNPageCheckMissing;
  params->sitename = ffnsite::FFN_SITENAME;
  params->badcheck = FFNPageCheck;
  if (params->pauser) params->pauser->SetOption(false);
  SendStart();
  wxString error;
  if (!search_->ApplySelection(error)) {
    errortext = error;
    fetchresult = vxDown::vxfr_OTHER;
    SendEnd();
    return 0;
  }
  search_->ResetIndex();
  cattotal = static_cast<int>(search_->GetNumCats());
  SendCatCount();
  bundle_->SetNewData(std::make_unique<vxFFN_NewResCollection>(search_));
  limit_ = std::make_unique<vxFicLimit>(bundle_->GetSearchDate(), 0);
  SendCatLabels("Category", "Searching");
  SendLabels("Page", "Fetching");
  catsread_ = 0;
  int index = 0;
  while (search_->NextIndex()) {
    if (!HandleCategory(++index) || !PostCatHaltCheck()) return 0;
  }
  SendEnd();
  return 0;
}

bool vxFFNUpdateNewThread::HandleCategory(int index) {
  StartCategory(search_->GetCatName(), index, cattotal);
  stoploop = false;
  const int saved = bundle_->FindSaved(search_->GetCurrCat());
  samecat_ = saved >= 0;
  if (samecat_)
    limit_->ChangeLimit(bundle_->GetIDLimit(static_cast<unsigned>(saved)), false);
  else
    limit_->ChangeLimit(0, true);
  pagecount = 1;
  SendTotalCount(1);
  const bool ok = LoopGet();
  if (ok) ++catsread_;
  // A category whose first page failed is skipped, unless the site refused
  // the program (it refuses the next category too) or it is the last of a
  // run none of whose categories could be read.
  const bool last = index >= cattotal;
  const bool skip = !ok && pageindex == 1 && !SiteRefused() && !(last && catsread_ == 0);
  PostCatSend(ok, skip);
  return ok || (skip && fetchresult != vxDown::vxfr_USERSTOP);
}

void vxFFNUpdateNewThread::PreFetch1() {
  SendNewItem(static_cast<int>(pageindex), static_cast<int>(pagecount), wxString());
}

void vxFFNUpdateNewThread::SetUrl() { currenturl = search_->GetIndexUrl(pageindex); }

bool vxFFNUpdateNewThread::ProcessPage() {
  wxString error;
  vxFFN_NewResCollection* found = bundle_->GetNewData();
  const bool ok = pageindex == 1 ? found->MakeItemCollection(*pagetext, search_->GetCurrCat(), limit_.get(), error)
                                 : found->AddPage(*pagetext, error);
  if (!ok) errortext = error;
  return ok;
}

unsigned long vxFFNUpdateNewThread::NewPagecount() const { return bundle_->GetNewData()->PageTotal(); }

void vxFFNUpdateNewThread::PostPageAction() {
  vxFFN_NewResCollection* found = bundle_->GetNewData();
  vxSendLeftOut(*this, *found);
  stoploop = found->LimitReached(found->SCatIndex());
}
