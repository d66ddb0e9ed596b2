#pragma once
// Worker threads of searches: the page loop of net/threads.h feeding a
// search's result collection, over one source or a walk of categories.
// A run counts its items (its pages, groups or categories) in a tally and
// sends it whenever an item is skipped and once after its loop, before its
// end: every end is told after the run's counts.
#include <wx/arrstr.h>

#include <optional>

#include "net/runtally.h"
#include "net/threads.h"
#include "search/categorycursor.h"

class vxResultCollection;
class vxSearchCore;

// When the page `results` took last left rows out, tells the run's panel
// what the whole run has left out.
void vxSendLeftOut(vxCoreThread& thread, vxResultCollection& results);

class vxSingleSearchThreadBase : public vxDownloadThread {
 public:
  bool SetResultsStore(vxResultCollection* results);
  // Tells the run's panel how many rows the run's pages left out so far,
  // and why; a page that told the page count makes the page tally's total
  // known.
  void PostPageAction() override;
  // Each page's end goes to the page tally too, when the run keeps one; a
  // skipped page is named on the run's notice at once.
  void SendDone(vxDown::ResultAction action) override;

 protected:
  // From here on the run's pages are counted, `total` of them, called
  // `one`/`several`; `known`: the total is true already, else it is once a
  // page has told it.
  void CountPages(unsigned long total, const wxString& one, const wxString& several, bool known);
  // How a skipped page is named ("Page 3"), and pages `first` to `last`
  // that were not searched ("Pages 4 to 7").
  virtual wxString PageName(unsigned long page) const;
  virtual wxString PageRange(unsigned long first, unsigned long last) const;
  // Why the run did not search what came after the item it ended at:
  // its stop, the site's refusal or silence, or the failed `item`.
  wxString RestReason(const wxString& item) const;
  // Why a stop ended the run: the user's, unless the run knows better.
  virtual wxString StopReason() const;
  // After the loop of a run over one source (`ok`: the loop's result): the
  // pages it left are counted, the tally is sent (with no counts before
  // CountPages), and then the run's end: the one LoopPages held, or
  // for a loop that went through, done, unless every page was skipped
  // (then it fails with the last one's reason).
  void FinishPages(bool ok);
  // A run whose panel shows one line at a time joins its own lines to it.
  virtual void SendTally(const vxTally& tally);
  // The page loop of a run over one source, whose panel takes a page that
  // fails or is stopped for the run's end: that page's end, or a stop
  // between pages, is held for FinishPages to tell after the run's counts.
  bool LoopPages();

  vxResultCollection* resultstore = nullptr;
  vxSearchCore* search = nullptr;
  vxTally pages_;
  bool pagesknown_ = false;

 private:
  // After a loop that ended early, where the run knew how many pages there
  // were: the page that failed is counted as failed, with its reason, and
  // the pages not read after it (a page stopped among them) as not
  // searched, with why. Where it was never told, the end says at which
  // page after the first the run ended, and why.
  void CountPagesLeft();
  // Within LoopPages a stop between pages is taken without its halt.
  bool StopBetweenPages() override;
  // After LoopPages ended early: the end it held, or the halt of a stop
  // between pages.
  void TellHeldEnd();

  bool countpages_ = false;
  FetchOutcome lastskip_;
  bool holdend_ = false;  // within LoopPages
  std::optional<vxThreadEvent> heldend_;  // of the page that ended LoopPages
};

// The walk of categories that every search over several categories runs:
// its set-up, each category's pages through the page loop, Stop and Stop
// After between categories, and its end. Each category is counted in the
// category tally; its pages are counted too, so that a walk that ends
// inside one counts it as begun. Every end is told after the walk's last
// tally: done, failed, or halted (a category the stop fell in ends
// halted first).
class vxMultiSearchThreadBase : public vxMultiThreadMixin<vxSingleSearchThreadBase> {
 public:
  void PreFetch2() override {}
  unsigned long NewPagecount() const override;

 protected:
  // How a category ended: read through, skipped, stopped inside, failed
  // (ending the walk); kHaltedBetween: read or skipped, and a stop after
  // it, before the next.
  enum class CatEnd { kRead, kSkipped, kStopped, kFailed, kHaltedBetween };
  // What a thread knows of a category's pages before its page 1 comes.
  struct FirstPages {
    unsigned long count = 0;
    bool known = false;  // the count is true already; else page 1 tells it
  };

  // The whole walk over the `categories` of the thread's search, called
  // `categoryWord` on the category line.
  void Walk(const wxString& categoryWord, vxCategoryCursor& categories);
  // A walk that cannot begin, its categories not to be had: it fails with
  // `why` after its tally, which counts no category.
  void FailBeforeWalk(const FetchOutcome& why);

  // The walk's hooks. Readies the search of the current category, before
  // its start is sent.
  virtual FirstPages BeginCategory() = 0;
  // Whether a category whose first page failed is skipped while others may
  // still be searched; else any failure ends the walk.
  virtual bool SkipsFailedCategory() const { return true; }
  // The walk failed (the thread holds why); its counts and its end follow.
  virtual void WalkFailed() {}

 private:
  // Between two pages of a category the stop is taken without its halt:
  // the walk tells it after its counts.
  bool StopBetweenPages() override { return TakeStop(); }
  // The current category, number `index`, called `name`: started, its
  // pages searched, counted.
  CatEnd SearchCategory(int index, const wxString& name);
  // The walk's categories are counted from here on (cattotal of them).
  void CountCategories();
  // The category whose pages ran (`ok`: the loop's result) is counted and
  // its end sent, unless it ends the walk. A category whose first page
  // fails is skipped (where the thread skips), unless the site turned the
  // program away (it would fail every other category too), or it is the
  // last and none before it was done: a walk whose every category failed
  // fails.
  CatEnd EndCategory(bool ok);
  // After the walk: a walk that went through ends done; else the
  // categories not searched and why, the last tally, the end of the
  // category it ended in, and the run's halt after a stop.
  void FinishWalk(CatEnd end);
  // After a walk that ended early (`end`), within the current category (a
  // stop or a failure in its pages) or between two: a category with pages
  // read is counted as stopped after them, whatever ended it; one ended
  // before any page came is counted as failed, with its reason, or after a
  // stop as not searched; those after it were not searched. Then the
  // walk's last tally.
  void CountEarlyEnd(CatEnd end);
  // The names of the categories from category `first` (counted from 1) on,
  // for a tally's detail: "Bleach, Cowboy Bebop".
  wxString CategoriesFrom(int first) const;

  // The names of the run's categories in walk order, taken before the walk.
  wxArrayString catnames_;
  vxTally cats_;
};
