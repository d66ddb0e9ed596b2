#include "search/searchthreads.h"

#include "net/downloadparams.h"
#include "search/resultcollection.h"

bool vxSingleSearchThreadBase::SetResultsStore(vxResultCollection* results) {
  if (!results) return false;
  resultstore = results;
  search = results->GetSearch();
  return true;
}

void vxSingleSearchThreadBase::PostPageAction() {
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
      case vxDown::vxra_SKIPPED:
        lastskip_ = Outcome();
        pages_.Held(0, fetchresult, lastskip_.Why(), wxString(), PageName(pageindex));
        break;
      case vxDown::vxra_FAILED:
        pages_.EndedAt();
        break;
      case vxDown::vxra_HALTED:
        break;  // counted with the pages not searched
    }
  }
  vxDownloadThread::SendDone(action);
  if (countpages_ && action == vxDown::vxra_SKIPPED) SendTally(pages_);
}

void vxSingleSearchThreadBase::CountPages(unsigned long total, const wxString& one, const wxString& several,
                                          bool known) {
  pages_ = vxTally(total, vxTallyWords::Search(one, several));
  countpages_ = true;
  pagesknown_ = known;
  lastskip_ = FetchOutcome();
}

wxString vxSingleSearchThreadBase::PageName(unsigned long page) const { return wxString::Format("Page %lu", page); }

wxString vxSingleSearchThreadBase::PageRange(unsigned long first, unsigned long last) const {
  if (first == last) return PageName(first);
  return wxString::Format("Pages %lu to %lu", first, last);
}

wxString vxSingleSearchThreadBase::StopReason() const { return "the run was stopped"; }

wxString vxSingleSearchThreadBase::RestReason(const wxString& item) const {
  if (fetchresult == vxDown::vxfr_USERSTOP) return StopReason();
  // The site's verdict: the cause with its tries is on the failed item's line.
  if (NextAction() == vxDown::RunAction::vxact_ENDSITE) return vxSiteGone(trouble_);
  return "the search ended at the " + item + " that failed";
}

void vxSingleSearchThreadBase::CountPagesNotSearched() {
  if (countpages_ && pagesknown_ && pages_.Counted() < pages_.Total())
    pages_.RestNotReached(RestReason(pages_.Words().one), PageRange(pages_.Counted() + 1, pages_.Total()));
}

void vxSingleSearchThreadBase::FinishPages(bool ok) {
  if (countpages_) {
    if (!ok) CountPagesNotSearched();
    SendTally(pages_);
  }
  if (!ok) return;
  if (countpages_ && pages_.DoneCount() == 0 && pages_.HeldCount() > 0) {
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
  if (!results.TakeLeftOut()) return;
  thread.SendNotice(results.LeftOut().Line(), results.LeftOut().Detail());
}

unsigned long vxMultiSearchThreadBase::NewPagecount() const {
  return resultstore ? resultstore->PageTotal() : 0;
}

void vxMultiSearchThreadBase::CountCategories() {
  cats_ = vxTally(cattotal > 0 ? static_cast<unsigned long>(cattotal) : 0, vxTallyWords::Search("category", "categories"));
}

vxMultiSearchThreadBase::CatEnd vxMultiSearchThreadBase::EndCategory(bool ok) {
  if (ok) {
    cats_.Done();
    PostCatSend(true, false);
    return CatEnd::kRead;
  }
  // A category stopped part way is counted by the walk's end.
  if (fetchresult == vxDown::vxfr_USERSTOP) return CatEnd::kStopped;
  const bool none_done = catindex >= cattotal && cats_.DoneCount() == 0;
  if (pageindex == 1 && NextAction() != vxDown::RunAction::vxact_ENDSITE && !none_done) {
    cats_.Held(0, fetchresult, Outcome().Why(), wxString(), CurrentName());
    SendTally(cats_);
    PostCatSend(false, true);
    return CatEnd::kSkipped;
  }
  return CatEnd::kFailed;
}

void vxMultiSearchThreadBase::FinishWalk(CatEnd end) {
  if (end == CatEnd::kRead || end == CatEnd::kSkipped) {
    SendTally(cats_);
    SendEnd();
    return;
  }
  CountEarlyEnd(end != CatEnd::kHaltedBetween);
  if (end != CatEnd::kHaltedBetween) PostCatSend(false, false);  // the run's end: failed, or halted part way
}

void vxMultiSearchThreadBase::CountEarlyEnd(bool inside) {
  int next = catindex + 1;  // the first category not searched
  if (inside) {
    const bool stop = fetchresult == vxDown::vxfr_USERSTOP;
    if (pages_.DoneCount() > 0) {
      // Its pages read keep their results: the category was begun.
      const wxString why = stop ? StopReason() : Outcome().Why().cause;
      cats_.StoppedInside(CurrentName(), pages_.DoneCount(), pagesknown_ ? pages_.Total() : 0, pages_.Words().one,
                          pages_.Words().several, why);
    } else if (!stop) {
      cats_.EndedAt();
    } else {
      next = catindex;
    }
  }
  cats_.RestNotReached(RestReason("category"), CategoriesFrom(next));
  SendTally(cats_);
}

wxString vxMultiSearchThreadBase::CategoriesFrom(int first) const {
  wxString names;
  for (size_t n = first > 0 ? static_cast<size_t>(first - 1) : 0; n < catnames_.size(); ++n)
    names += (names.empty() ? "" : ", ") + catnames_[n];
  return names;
}

wxString vxMultiSearchThreadBase::CurrentName() const {
  return catindex > 0 && static_cast<size_t>(catindex) <= catnames_.size() ? catnames_[catindex - 1] : catname;
}
