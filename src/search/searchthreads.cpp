/*
 * Puts the search threads' bookkeeping around the page loop. The single-source base counts pages
 * in a tally, holds the end of a page that failed or was stopped inside LoopPages, and in
 * FinishPages sends the counts before that end. The multi-category base walks a category cursor
 * and runs each category's pages through the same page counting. It decides whether a failed
 * category is skipped or ends the walk, and sends the category tally before the run's end.
 * vxSendLeftOut passes each page's left-out rows to the panel.
 */
#include "search/searchthreads.h"

#include "net/downloadparams.h"
#include "search/resultcollection.h"

bool vxSingleSearchThreadBase::SetResultsStore(vxResultCollection* results) {
  // A null collection is refused and leaves the store as it was; the search is taken from the
  // collection so the two stay paired.
  if (!results) return false;
  resultstore = results;
  search = results->GetSearch();
  return true;
}

void vxSingleSearchThreadBase::PostPageAction() {
  // Left-out rows are reported after every page. The total is set from pagecount, and marked
  // known, only while pages are being counted.
  if (resultstore) vxSendLeftOut(*this, *resultstore);
  if (!countpages_) return;
  pages_.SetTotal(pagecount);
  pagesknown_ = true;
}

void vxSingleSearchThreadBase::SendDone(vxDown::ResultAction action) {
  if (countpages_) {
    switch (action) {
      case vxDown::vxra_DONE:
        pages_.Done();
        break;
      // A skipped page keeps its outcome in lastskip_ so FinishPages can fail with it; failed and
      // halted pages are counted by CountPagesLeft.
      case vxDown::vxra_SKIPPED:
        lastskip_ = Outcome();
        pages_.Held(0, fetchresult, lastskip_.Why(), wxString(), PageName(pageindex));
        break;
      case vxDown::vxra_FAILED:
      case vxDown::vxra_HALTED:
        break;  // counted by the run's end, with the pages it left
    }
  }
  // Inside LoopPages the end of a failed or halted page is held, not sent, so TellHeldEnd can post
  // it after the tally; done and skipped ends are sent at once.
  if (holdend_ && (action == vxDown::vxra_FAILED || action == vxDown::vxra_HALTED)) {
    heldend_ = DoneEvent(action);
    return;
  }
  vxDownloadThread::SendDone(action);
  // The tally goes out right after the skipped page's end, so the skip shows on the notice at
  // once.
  if (countpages_ && action == vxDown::vxra_SKIPPED) SendTally(pages_);
}

bool vxSingleSearchThreadBase::LoopPages() {
  // holdend_ is set only while the loop runs, so SendDone and StopBetweenPages hold ends only
  // within it.
  holdend_ = true;
  const bool ok = LoopGet();
  holdend_ = false;
  return ok;
}

// Within LoopPages a stop is taken without its halt; outside it the base's pause and halt check
// runs.
bool vxSingleSearchThreadBase::StopBetweenPages() { return holdend_ ? TakeStop() : PauseHaltCheck(); }

void vxSingleSearchThreadBase::TellHeldEnd() {
  // No held end means the loop ended on a stop between pages, so the halt is sent here; otherwise
  // the held event is posted once and cleared.
  if (!heldend_) {
    SendHalt();  // the stop was taken between pages
    return;
  }
  Post(*heldend_);
  heldend_.reset();
}

void vxSingleSearchThreadBase::CountPages(unsigned long total, const wxString& one, const wxString& several,
                                          bool known) {
  // Replaces any earlier page tally, so each category of a walk starts from zero pages; the last
  // skip is cleared as well.
  pages_ = vxTally(total, vxTallyWords::Search(one, several));
  countpages_ = true;
  pagesknown_ = known;
  lastskip_ = FetchOutcome();
}

wxString vxSingleSearchThreadBase::PageName(unsigned long page) const { return wxString::Format("Page %lu", page); }

wxString vxSingleSearchThreadBase::PageRange(unsigned long first, unsigned long last) const {
  // PageRange(4, 4) gives "Page 4" and PageRange(4, 7) gives "Pages 4 to 7".
  if (first == last) return PageName(first);
  return wxString::Format("Pages %lu to %lu", first, last);
}

wxString vxSingleSearchThreadBase::StopReason() const { return "the run was stopped"; }

wxString vxSingleSearchThreadBase::RestReason(const wxString& item) const {
  // A user stop wins over the site's verdict, which in turn wins over naming the failed item.
  if (fetchresult == vxDown::vxfr_USERSTOP) return StopReason();
  // The site's verdict: the cause with its tries is on the failed item's line.
  if (NextAction() == vxDown::RunAction::vxact_ENDSITE) return vxSiteGone(trouble_);
  return "the search ended at the " + item + " that failed";
}

void vxSingleSearchThreadBase::CountPagesLeft() {
  if (!countpages_) return;
  // A stop between pages leaves no page's end held.
  const bool between = !heldend_;
  // False both for a stop between pages and for a held halt.
  const bool failed = heldend_ && heldend_->GetResultAction() == vxDown::vxra_FAILED;
  // With the total never told, only the place where the run ended is reported, and only once at
  // least one page was counted.
  if (!pagesknown_) {
    // An end at the first page is told by that page's own line.
    if (pages_.Counted() == 0) return;
    const wxString why = failed ? Outcome().Why().cause.Text(vxDown::Place::vxpl_INSIDE) : StopReason();
    pages_.EndedAt(pageindex, between, why);
    return;
  }
  // With a known total the failed page is counted as failed, then the pages after those counted
  // are named, so Counted() 3 of Total() 7 gives "Pages 4 to 7".
  if (failed) pages_.Held(vxTallyWords::kFailedKind, fetchresult, Outcome().Why(), wxString(), PageName(pageindex));
  if (pages_.Counted() < pages_.Total())
    pages_.RestNotReached(RestReason(pages_.Words().one), PageRange(pages_.Counted() + 1, pages_.Total()));
}

void vxSingleSearchThreadBase::FinishPages(bool ok) {
  // Order matters: the pages left are counted, the tally is sent, and only then comes the end, so
  // the panel has the counts first.
  if (!ok) CountPagesLeft();
  SendTally(pages_);
  if (!ok) {
    TellHeldEnd();
    return;
  }
  // A loop that went through with no page done and at least one skipped fails with the last skip's
  // outcome; with no page counted at all it still ends done.
  if (pages_.DoneCount() == 0 && pages_.HeldCount() > 0) {
    // Nothing was searched: the run fails with what its last page met.
    Restore(lastskip_);
    vxDownloadThread::SendDone(vxDown::vxra_FAILED);
    return;
  }
  SendEnd();
}

void vxSingleSearchThreadBase::SendTally(const vxTally& tally) {
  Post(tally.Event(MakeEvent(vx_DOWNL_TALLY_EVENT)));
}

void vxSendLeftOut(vxCoreThread& thread, vxResultCollection& results) {
  // Sends nothing unless the last page left rows out; the notice then gives the run's totals so
  // far.
  if (!results.TakeLeftOut()) return;
  thread.SendNotice(results.LeftOut().Line(), results.LeftOut().Detail());
}

unsigned long vxMultiSearchThreadBase::NewPagecount() const {
  // Zero when there is no result store.
  return resultstore ? resultstore->PageTotal() : 0;
}

void vxMultiSearchThreadBase::Walk(const wxString& categoryWord, vxCategoryCursor& categories) {
  // The cursor is walked twice, with ResetIndex before each pass: once to collect the names for
  // CategoriesFrom, then for the search itself.
  categories.ResetIndex();
  while (categories.NextIndex()) catnames_.Add(categories.ShownCatName());
  categories.ResetIndex();
  cattotal = static_cast<int>(categories.GetNumCats());
  CountCategories();
  SendCatCount();
  SendCatLabels(categoryWord, "Searching");
  SendLabels("Page", "Fetching");
  CatEnd end = CatEnd::kRead;
  int index = 0;
  while (categories.NextIndex()) {
    end = SearchCategory(++index, categories.ShownCatName());
    // A stop or a failure inside a category ends the walk; a skipped category lets it go on.
    if (end == CatEnd::kStopped || end == CatEnd::kFailed) break;
    // A stop after the last category was read finds the walk through.
    if (index < static_cast<int>(catnames_.size()) && StopsBetween()) {
      end = CatEnd::kHaltedBetween;
      break;
    }
  }
  TLogI("vxMultiSearchThreadBase::Walk", 1, static_cast<int>(end));
  FinishWalk(end);
}

void vxMultiSearchThreadBase::FailBeforeWalk(const FetchOutcome& why) {
  // The outcome is restored first so WalkFailed and FailRun see it; the empty category tally is
  // sent before the run fails.
  Restore(why);
  WalkFailed();
  cattotal = 0;
  CountCategories();
  SendTally(cats_);
  FailRun(why);
}

vxMultiSearchThreadBase::CatEnd vxMultiSearchThreadBase::SearchCategory(int index, const wxString& name) {
  const FirstPages first = BeginCategory();
  // Each category gets a fresh page tally from BeginCategory's count, so a walk that ends inside
  // it can still count the pages it finished.
  CountPages(first.count, "page", "pages", first.known);
  return EndCategory(RunCategoryPages(name, index, cattotal, first.count));
}

void vxMultiSearchThreadBase::CountCategories() {
  // A cattotal of zero or less gives a tally of zero categories.
  cats_ = vxTally(cattotal > 0 ? static_cast<unsigned long>(cattotal) : 0, vxTallyWords::Search("category", "categories"));
}

vxMultiSearchThreadBase::CatEnd vxMultiSearchThreadBase::EndCategory(bool ok) {
  if (ok) {
    cats_.Done();
    SendCatEnd(vxDown::vxra_DONE);
    return CatEnd::kRead;
  }
  // A category stopped part way is counted by the walk's end.
  if (fetchresult == vxDown::vxfr_USERSTOP) return CatEnd::kStopped;
  // At the last category, with none before it done, a skip would leave a walk that read nothing,
  // so it fails instead.
  const bool none_done = catindex >= cattotal && cats_.DoneCount() == 0;
  // Only a failure at page 1 is skipped, never when the site ended the run; the tally of the skip
  // is sent at once.
  if (SkipsFailedCategory() && pageindex == 1 && NextAction() != vxDown::RunAction::vxact_ENDSITE && !none_done) {
    cats_.Held(0, fetchresult, Outcome().Why(), wxString(), catname);
    SendTally(cats_);
    SendCatEnd(vxDown::vxra_SKIPPED);
    return CatEnd::kSkipped;
  }
  return CatEnd::kFailed;
}

void vxMultiSearchThreadBase::FinishWalk(CatEnd end) {
  switch (end) {
    case CatEnd::kRead:
    case CatEnd::kSkipped:
      // Read and skipped walks send the last tally and then the end; every early end lets
      // CountEarlyEnd send the tally before the category's end and any halt.
      SendTally(cats_);
      SendEnd();
      return;
    case CatEnd::kFailed:
      WalkFailed();
      CountEarlyEnd(end);
      SendCatEnd(vxDown::vxra_FAILED);
      return;
    case CatEnd::kStopped:
      CountEarlyEnd(end);
      SendCatEnd(vxDown::vxra_HALTED);
      SendHalt();
      return;
    case CatEnd::kHaltedBetween:
      CountEarlyEnd(end);
      SendHalt();
      return;
  }
}

void vxMultiSearchThreadBase::CountEarlyEnd(CatEnd end) {
  int next = catindex + 1;  // the first category not searched
  if (end != CatEnd::kHaltedBetween) {
    const bool stop = end == CatEnd::kStopped;
    // With pages done, the category counts as stopped inside them, with its total only when known.
    // A failure before any page counts it as failed. A stop before any page moves next back, so
    // the category is listed among those not searched.
    if (pages_.DoneCount() > 0) {
      // Its pages read keep their results: the category was begun.
      const wxString why = stop ? StopReason() : Outcome().Why().cause.Text(vxDown::Place::vxpl_INSIDE);
      cats_.StoppedInside(catname, pages_.DoneCount(), pagesknown_ ? pages_.Total() : 0, pages_.Words().one,
                          pages_.Words().several, why);
    } else if (!stop) {
      cats_.Held(vxTallyWords::kFailedKind, fetchresult, Outcome().Why(), wxString(), catname);
    } else {
      next = catindex;
    }
  }
  cats_.RestNotReached(RestReason("category"), CategoriesFrom(next));
  SendTally(cats_);
}

wxString vxMultiSearchThreadBase::CategoriesFrom(int first) const {
  wxString names;
  // first counts from 1 and zero or less starts at the first name, so first 2 over A, B, C gives
  // "B, C"; a first past the end gives an empty string.
  for (size_t n = first > 0 ? static_cast<size_t>(first - 1) : 0; n < catnames_.size(); ++n)
    names += (names.empty() ? "" : ", ") + catnames_[n];
  return names;
}
