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
  tally_ = Tally();
  for (unsigned n = 0; n < total; ++n)
    saved_->ChangeLocked(n, [this](vxFFNItemCollectionCore* list) { tally_.total += list->GetCount(); });
  for (unsigned n = 0; n < total; ++n) {
    if (!HandleList(n, total)) break;
    if (!PostCatHaltCheck()) {
      tally_.stopped = true;
      break;
    }
  }
  Finish();
  return 0;
}

namespace {
wxString Stories(unsigned n) { return n == 1 ? "Story" : "Stories"; }
}  // namespace

wxString vxAuthThread::ReasonOf(const FetchOutcome& outcome) {
  const vxDown::FetchTrouble why = outcome.Why();
  return why.Known() ? why.Reason() : vxDown::FetchResult2String(outcome.result);
}

wxString vxAuthThread::EndLine() const {
  const auto of = [this](unsigned k) { return wxString::Format("%u of %u ", k, tally_.total) + Stories(tally_.total); };
  const auto were = [](unsigned k) { return wxString(k == 1 ? " was" : " were"); };
  wxString line;
  const auto add = [&line](const wxString& part) { line += (line.empty() ? "" : "; ") + part; };
  if (tally_.failed > 0)
    add(of(tally_.failed) + " could not be checked: " + ReasonOf(tally_.firstfailure));
  const unsigned rest = tally_.total - tally_.checked - tally_.failed;
  if (rest > 0 && tally_.sitegone)
    add(of(rest) + were(rest) + " not checked: " + ReasonOf(tally_.site));
  else if (rest > 0 && tally_.stopped)
    add(of(rest) + were(rest) + " not reached: the run was stopped");
  return line;
}

void vxAuthThread::Finish() {
  SendNotice(EndLine(), tally_.failed > 0 ? tally_.firstfailure.text : tally_.site.text);
  if (tally_.stopped) {
    if (!haltsent) SendHalt();
  } else if (tally_.sitegone) {
    FailRun(tally_.site);
  } else if (tally_.checked == 0 && tally_.failed > 0) {
    // No author page came or read in the whole run.
    FailRun(tally_.lastfailure);
  } else {
    SendEnd();
  }
}

void vxAuthThread::Count(Check check) {
  switch (check) {
    case Check::kChecked:
      ++tally_.checked;
      break;
    case Check::kFailed:
      tally_.lastfailure = Outcome();
      if (tally_.failed++ == 0) tally_.firstfailure = tally_.lastfailure;
      break;
    case Check::kStopped:
      tally_.stopped = true;
      break;
    case Check::kSiteGone:
      tally_.sitegone = true;
      tally_.site = Outcome();
      break;
  }
}

bool vxAuthThread::HandleList(unsigned n, unsigned total) {
  vxFFNSCategory* category = saved_->GetCat(n);
  StartCategory(category ? category->GetName() : wxString(), static_cast<int>(n + 1), static_cast<int>(total));
  saved_->ChangeLocked(n, [this](vxFFNItemCollectionCore* list) { storycount_ = list->GetCount(); });
  SendTotalCount(storycount_);
  search_->SendNextCat(category);
  for (unsigned i = 0; i < storycount_; ++i) {
    const Check check = HandleStory(n, i);
    Count(check);
    if (check == Check::kStopped) {
      SendCatEnd(vxDown::vxra_HALTED);
      return false;
    }
    if (check == Check::kSiteGone) return false;
  }
  SendCatEnd(vxDown::vxra_DONE);
  return true;
}

vxAuthThread::Check vxAuthThread::HandleStory(unsigned n, unsigned i) {
  // Pause and stop act between stories too: an author whose page is at
  // hand needs no fetch, and a fetch checks the gate only when it retries.
  if (params->pauser && params->pauser->PauseHaltCheck()) {
    fetchresult = vxDown::vxfr_USERSTOP;
    return Check::kStopped;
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
    if (fetchresult == vxDown::vxfr_USERSTOP) {
      SendDone(vxDown::vxra_HALTED);
      return Check::kStopped;
    }
    // A site that refuses this page, or answers nothing, does so for the
    // next one too.
    if (NextAction() == vxDown::RunAction::vxact_ENDSITE) return Check::kSiteGone;
    // The story keeps its saved state; the check goes on.
    SendDone(vxDown::vxra_FAILED);
    return Check::kFailed;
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
  return Check::kChecked;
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
  const bool had = GetUrl(info.GetUrl());
  // Only the site's vanished-author page says the author is gone.
  if (!had && fetchresult == vxDown::vxfr_MISSING) {
    authors->AddMissing(author_id);
    missing = true;
    return true;
  }
  if (had) {
    const bool parsed = authors->AddAuthor(*pagetext, std::make_unique<vxAuthorInfo>(author_id, author_name));
    DropPage();
    if (parsed) return true;
    errortext = authors->GetParseErr();
    FailRead(UnreadablePage(info.GetUrl()));
  }
  // A stop ended the fetch: the page was not answered.
  if (fetchresult != vxDown::vxfr_USERSTOP) failedauthors_[author_id] = Outcome();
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
    // Nothing can be searched: the run is not done.
    FailRun(FetchOutcome{vxDown::vxfr_OTHER, vxDown::FetchTrouble(), error});
    return 0;
  }
  search_->ResetIndex();
  cattotal = static_cast<int>(search_->GetNumCats());
  SendCatCount();
  bundle_->SetNewData(std::make_unique<vxFFN_NewResCollection>(search_));
  limit_ = std::make_unique<vxFicLimit>(bundle_->GetSearchDate(), 0);
  SendCatLabels("Category", "Searching");
  SendLabels("Page", "Fetching");
  tally_ = Tally();
  int index = 0;
  while (search_->NextIndex()) {
    const CatEnd end = HandleCategory(++index);
    if (end == CatEnd::kStopped) {
      tally_.stopped = true;
      break;
    }
    if (end == CatEnd::kFailed) {
      tally_.failed = true;
      break;
    }
    if (!PostCatHaltCheck()) {
      tally_.stopped = true;
      break;
    }
  }
  Finish();
  return 0;
}

void vxFFNUpdateNewThread::Finish() {
  if (tally_.stopped) {
    if (!haltsent) SendHalt();
  } else if (!tally_.failed) {
    // A failed run was ended by its failed category.
    SendEnd();
  }
}

vxFFNUpdateNewThread::CatEnd vxFFNUpdateNewThread::HandleCategory(int index) {
  stoploop = false;
  const int saved = bundle_->FindSaved(search_->GetCurrCat());
  samecat_ = saved >= 0;
  if (samecat_)
    limit_->ChangeLimit(bundle_->GetIDLimit(static_cast<unsigned>(saved)), false);
  else
    limit_->ChangeLimit(0, true);
  if (RunCategoryPages(search_->GetCatName(), index, cattotal)) {
    PostCatSend(true, false);
    return CatEnd::kRead;
  }
  if (fetchresult == vxDown::vxfr_USERSTOP) {
    PostCatSend(false, false);
    return CatEnd::kStopped;
  }
  // A site that refuses the program, or answers nothing, does so for the
  // next category too; a later page's failure ends the run as a search's
  // does, and so does the last category when none was read.
  const bool skip = NextAction() != vxDown::RunAction::vxact_ENDSITE && pageindex == 1 && !(index >= cattotal && NoCategoryDone());
  PostCatSend(false, skip);
  return skip ? CatEnd::kSkipped : CatEnd::kFailed;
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
