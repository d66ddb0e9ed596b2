#pragma once
// The two threads of an update's second phase over a bundle: the author
// check of every saved story and the search for stories newer than the
// saved run. Both report to the update panel; the author thread's events
// carry the option flag true, the new-story thread's false.
//
// Each thread keeps a tally as its items end and decides its end once,
// after its loop; the author check sends its tally before that end. A site that refuses the program (an HTTP status, a
// browser check) or gives no answer through a round of tries is asked
// nothing more: the thread fails with it as its failed item, and its other
// items are counted with that reason. An author page that fails otherwise
// (an error status, 404 included, a page cut short, a page that does not
// read) fails the stories of that author, none of them marked missing, and
// the check goes on: only the site's vanished-author page marks them. A
// category whose first page fails is skipped. A run none of whose pages
// came or read fails with its first failure. Each thread's last line
// (its notice) counts the items it could not check, by reason, and those
// it did not reach and why: a stop, or the other thread's failure; the
// notice's ints are the items not done and all items.
#include <wx/string.h>

#include <map>
#include <memory>
#include <utility>

#include "ffnupdate/phase2ends.h"
#include "net/runtally.h"
#include "net/threads.h"
#include "search/searchthreads.h"

class vxFFN_UpdateBundle;
class vxFFNItem;
class vxFFNResColl;
class vxFFNSearch;
class vxFicLimit;

// Outcome of one saved story's author check.
enum vxAuthOutcome { vxao_UPDATED = 0, vxao_AUTHORNAME = 1, vxao_MISSING = 2, vxao_UNCHANGED = 3 };

class vxAuthThread : public vxMultiThreadNoLoop {
 public:
  vxAuthThread();
  bool SetBundle(vxFFN_UpdateBundle* bundle);
  // Shared with the run's other thread; without it a halt is the user's.
  void SetEnds(std::shared_ptr<vxPhase2Ends> ends) { ends_ = std::move(ends); }
  ExitCode Entry() override;

 private:
  // How a story's check ended: kStopped in its fetch, kNotReached before it.
  enum class Check { kChecked, kFailed, kStopped, kNotReached, kSiteGone };

  // The stories of saved list n; false ends the loop (a stop, a site gone).
  bool HandleList(unsigned n, unsigned total);
  // Checks story i of list n; sends its lines, except the end of a story
  // the run's end speaks for (a stop between stories, a site gone).
  Check HandleStory(unsigned n, unsigned i);
  // The tally takes a story's end, with the outcome the thread holds.
  void Count(Check check);
  // The author page is at hand (or the author vanished); false when the
  // page could not be had or read. Each author's page is asked for once
  // per run, whatever its answer: a failed one fails the author's later
  // stories alike.
  bool FetchAuthor(unsigned long author_id, const wxString& author_name, bool& missing);
  // After the loop: the run's end and its last line, from the tally.
  void Finish();

  vxFFN_UpdateBundle* bundle_ = nullptr;
  vxFFNResColl* saved_ = nullptr;
  vxFFNSearch* search_ = nullptr;
  unsigned storycount_ = 0;
  // What the pages of authors that could not be had met.
  std::map<unsigned long, FetchOutcome> failedauthors_;
  std::shared_ptr<vxPhase2Ends> ends_;
  vxTally tally_;
  bool stopped_ = false;
  bool stoppedinlist_ = false;  // the stop fell among a list's stories
  bool sitegone_ = false;  // the site refused the program or gave no answer
  FetchOutcome site_;
  FetchOutcome lastfailure_;  // for a run none of whose pages read: the item shown
};

// The search for new stories walks the saved search's categories as a
// search does, and counts and words its end the same way: a category
// skipped, one it failed in at its first page, one it ended in after some
// of its pages (their stories kept), those not searched.
class vxFFNUpdateNewThread : public vxMultiSearchThreadBase {
 public:
  vxFFNUpdateNewThread();
  ~vxFFNUpdateNewThread() override;
  bool SetBundle(vxFFN_UpdateBundle* bundle);
  void SetEnds(std::shared_ptr<vxPhase2Ends> ends) { ends_ = std::move(ends); }
  ExitCode Entry() override;
  void PreFetch1() override;
  void SetUrl() override;
  bool ProcessPage() override;
  void PostPageAction() override;

 protected:
  // A stop the author check's failure ordered names that failure.
  wxString StopReason() const override;
  // The rows left out on the pages read stay on the thread's one line.
  void SendTally(const vxTally& tally) override;

 private:
  // The category's stories are new down to its saved newest.
  FirstPages BeginCategory() override;
  // The author check hears of the failure before the counts go out.
  void WalkFailed() override;

  std::unique_ptr<vxFicLimit> limit_;
  vxFFN_UpdateBundle* bundle_ = nullptr;
  vxFFNSearch* search_ = nullptr;
  std::shared_ptr<vxPhase2Ends> ends_;
};
