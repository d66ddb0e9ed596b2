#include "ffnupdate/updatethreads.h"

#include "core/resultunit.h"
#include "ffnupdate/authorpages.h"
#include "ffnupdate/ffnbundle.h"
#include "ffnupdate/ffnnewres.h"
#include "net/heldback.h"
#include "net/pauser.h"
#include "search/leftout.h"
#include "search/resultcollection.h"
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
  // A cut page is asked again; read, it would mark stories missing.
  params->cutcheck = FFN_AuthorPageCut;
  params->sitename = ffnsite::FFN_SITENAME;
  SendStart();
  const unsigned total = saved_->NumSCats();
  cattotal = static_cast<int>(total);
  SendCatCount();
  bundle_->SetAuthors(std::make_unique<vxAuthorCollection>());
  SendCatLabels("Old Results Category", "Updating");
  SendLabels("Story", "Checking");
  failedauthors_.clear();
  unsigned long stories = 0;
  for (unsigned n = 0; n < total; ++n)
    saved_->ChangeLocked(n, [&stories](vxFFNItemCollectionCore* list) { stories += list->GetCount(); });
  tally_ = vxTally(stories, vxTallyWords::Check("story", "stories", {{"could not be checked", true, "not checked"}}));
  stopped_ = sitegone_ = stoppedinlist_ = false;
  for (unsigned n = 0; n < total; ++n) {
    if (!HandleList(n, total)) break;
    // A stop after the last story was checked finds the check through; the
    // halt itself goes out after the counts (Finish).
    if (tally_.Counted() < tally_.Total() && StopsBetween()) {
      stopped_ = true;
      break;
    }
  }
  Finish();
  return 0;
}

namespace {
wxString StopReason(const std::shared_ptr<vxPhase2Ends>& ends, bool author) {
  return ends ? ends->StopReason(author) : wxString("the run was stopped");
}

// Why a fetch failed, with its tries, as a line names it.
wxString ReasonOf(vxDown::FetchResult result, const vxDown::FetchTrouble& why) {
  return why.Known() ? why.Reason() : vxDown::FetchResult2String(result);
}

// A reason as a line counts it: its cause.
vxDown::FetchTrouble Cause(const vxDown::Because& reason) {
  vxDown::FetchTrouble why;
  why.cause = reason;
  return why;
}

// An item held back by what its fetch met: counted by the bare cause (the
// thread's own text when the fetch met nothing), its tries and the text
// behind a fetch's cause kept for the detail.
void HoldBack(vxTally& tally, vxDown::FetchResult result, vxDown::FetchTrouble why, const wxString& text) {
  wxString detail = text;
  if (!why.Known()) {
    why.cause = text.empty() ? vxDown::Because::Result(result) : vxDown::Because::Said(text);
    detail.clear();
  }
  tally.Held(0, result, why, detail);
}
}  // namespace

void vxAuthThread::Finish() {
  if (stopped_) tally_.RestNotReached(StopReason(ends_, true));
  if (sitegone_) {
    // The story that met the site fails with its own tries; the others
    // were not asked.
    HoldBack(tally_, site_.result, site_.trouble, site_.text);
    tally_.RestHeld(0, site_.result, Cause(vxNotAskedReason(site_.trouble)));
  }
  // Every end follows the counts, so that the panel tells it with them.
  Post(tally_.Event(MakeEvent(vx_DOWNL_TALLY_EVENT)));
  if (stopped_) {
    if (stoppedinlist_) SendCatEnd(vxDown::vxra_HALTED);
    SendHalt();
    return;
  }
  // No author page came or read in the whole run: it fails with the last.
  const bool nonecame = tally_.DoneCount() == 0 && tally_.HeldCount() > 0;
  if (!sitegone_ && !nonecame) {
    SendEnd();
    return;
  }
  const FetchOutcome& why = sitegone_ ? site_ : lastfailure_;
  if (ends_) ends_->Failed(true, ReasonOf(why.result, why.Why()));
  FailRun(why);
}

void vxAuthThread::Count(Check check) {
  switch (check) {
    case Check::kChecked:
      tally_.Done();
      break;
    case Check::kFailed:
      lastfailure_ = Outcome();
      HoldBack(tally_, lastfailure_.result, lastfailure_.trouble, lastfailure_.text);
      break;
    case Check::kStopped:
      // The story in progress was not checked, as Update Fics counts its fic.
      tally_.Held(0, vxDown::vxfr_USERSTOP, Cause(vxDown::Because::Words(StopReason(ends_, true))));
      stopped_ = true;
      break;
    case Check::kNotReached:
      stopped_ = true;
      break;
    case Check::kSiteGone:
      sitegone_ = true;
      site_ = Outcome();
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
    if (check == Check::kStopped || check == Check::kNotReached) {
      stoppedinlist_ = true;  // its end follows the counts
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
    return Check::kNotReached;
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
  // Only the site's vanished-author page says the author is gone; an
  // answer such as a 404 fails the author's stories as not checked.
  if (!had && trouble_.saysmissing) {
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
    FailBeforeWalk(FetchOutcome{vxDown::vxfr_OTHER, vxDown::FetchTrouble(), error});
    return 0;
  }
  bundle_->SetNewData(std::make_unique<vxFFN_NewResCollection>(search_));
  SetResultsStore(bundle_->GetNewData());
  limit_ = std::make_unique<vxFicLimit>(bundle_->GetSearchDate(), 0);
  Walk("Category", *search_);
  return 0;
}

vxFFNUpdateNewThread::FirstPages vxFFNUpdateNewThread::BeginCategory() {
  const int saved = bundle_->FindSaved(search_->GetCurrCat());
  if (saved >= 0)
    limit_->ChangeLimit(bundle_->GetIDLimit(static_cast<unsigned>(saved)), false);
  else
    limit_->ChangeLimit(0, true);
  // Page 1 tells how many pages there are.
  return FirstPages{1, false};
}

void vxFFNUpdateNewThread::WalkFailed() {
  if (ends_) ends_->Failed(false, ReasonOf(fetchresult, Outcome().Why()));
}

wxString vxFFNUpdateNewThread::StopReason() const { return ::StopReason(ends_, false); }

void vxFFNUpdateNewThread::SendTally(const vxTally& tally) {
  // A walk that never began has read no page.
  if (!resultstore) {
    vxMultiSearchThreadBase::SendTally(tally);
    return;
  }
  const vxRunLeftOut& leftout = resultstore->LeftOut();
  Post(tally.Event(MakeEvent(vx_DOWNL_TALLY_EVENT), leftout.Line(), leftout.Detail()));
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

void vxFFNUpdateNewThread::PostPageAction() {
  vxMultiSearchThreadBase::PostPageAction();
  vxFFN_NewResCollection* found = bundle_->GetNewData();
  stoploop = found->LimitReached(found->SCatIndex());
}
