#pragma once
// What became of the items of a run (the categories, groups or pages a
// search goes over, the stories and categories an update checks, the fics
// of a folder), counted once each, and the event that carries the count to
// the run's panel.
#include <wx/string.h>

#include <vector>

#include "net/heldback.h"
#include "net/fetchtrouble.h"
#include "net/threadevent.h"

// One count of a run's end: "2 of 3 categories not searched"; of no
// total (a count never told) its words alone: "ended at page 2".
struct vxEndCount {
  unsigned long count = 0;
  unsigned long total = 0;
  wxString one;      // "category"
  wxString several;  // "categories"
  wxString what;     // "not searched"

  wxString Phrase() const;
};

// The counts of an end, joined: "1 of 3 groups skipped; 1 of 3 groups not
// searched"; empty for none.
wxString vxJoinCounts(const std::vector<vxEndCount>& counts);

// A run's tally as its panel shows it: the line with the reasons (string1),
// the items it names (string2), the counts for the end word, and the items
// not done (int1) of all (int2). A run sends it whenever its count of items
// not done changes and once after its loop: the last one before the run's
// end is its last line.
class vxTallyEvent : public vxThreadEvent {
 public:
  explicit vxTallyEvent(const vxThreadEvent& base = vxThreadEvent()) : vxThreadEvent(base) {}
  wxEvent* Clone() const override { return new vxTallyEvent(*this); }

  void SetCounts(const std::vector<vxEndCount>& counts) { counts_ = counts; }
  const std::vector<vxEndCount>& GetCounts() const { return counts_; }

 private:
  std::vector<vxEndCount> counts_;
};
wxDECLARE_EVENT(vx_DOWNL_TALLY_EVENT, vxTallyEvent);

// How a tally calls its items and their ends: "category"/"categories",
// "skipped" for those held back, "not searched" for those the run never
// reached; an end's words may differ for one item and for several ("was
// not reached", "were not reached"), and the line's sentence from the
// count beside the end word ("could not be checked": "not checked").
struct vxTallyWords {
  struct Held {
    wxString what;       // "could not be checked"
    bool causes = true;  // the line names their causes
    wxString counted;    // beside the end word: "not checked"; empty: `what`
  };
  wxString one, several;
  std::vector<Held> held;  // by kind, in the order the line names them
  wxString notreached, notreachedmany;
  wxString notreachedlead;     // before their names in the detail: "Not searched"
  wxString notreachedcounted;  // beside the end word: "not reached"
  wxString run;                // what ended, where its count was never told: "The search"

  // A search's items: skipped (kind 0), failed where the run ended
  // (kFailedKind), or not searched.
  static constexpr size_t kFailedKind = 1;
  static vxTallyWords Search(const wxString& one, const wxString& several);
  // Items checked: held back by `held` kinds, or not reached.
  static vxTallyWords Check(const wxString& one, const wxString& several, std::vector<Held> held);
};

// The items of a run, each counted once: done; held back (a kind of the
// words, by the cause of its reason); the item the run ended in after some
// of its parts were read; or not reached (the run ended before it). A
// count past the total is a fault of the run's loop: logged and asserted,
// never dropped.
class vxTally {
 public:
  explicit vxTally(unsigned long total = 0, vxTallyWords words = vxTallyWords());

  // The run learnt how many items there are. A site's count may drop or
  // grow while the run reads it: items already counted stay counted, so
  // the total is never less than them.
  void SetTotal(unsigned long total);
  // False when the item was refused (past the total).
  bool Done();
  // An item held back for `why` as `kind` of the words; a fetch that met
  // nothing is counted by its result. A `name`d item gets a line of its own
  // in the detail (its reason with the tries, its URL); else its cause's
  // tries and `detail` (what its page said) go there.
  void Held(size_t kind, vxDown::FetchResult result, const vxDown::FetchTrouble& why,
            const wxString& detail = wxString(), const wxString& name = wxString());
  // Every item not counted yet held back for one cause (a site that
  // refused the program or gave no answer).
  void RestHeld(size_t kind, vxDown::FetchResult result, const vxDown::FetchTrouble& why);
  // The item `name` the run ended in after `read` of its `parts` parts
  // (0: how many was never told), called `partone`/`partmany`, because
  // `why`: a stop or a failure alike. Its parts read keep their results.
  void StoppedInside(const wxString& name, unsigned long read, unsigned long parts, const wxString& partone,
                     const wxString& partmany, const wxString& why);
  // Every item not counted yet was not reached, because `why`; `names`
  // names them for the detail ("Bleach, Cowboy Bebop"; "Pages 3 to 5").
  void RestNotReached(const wxString& why, const wxString& names = wxString());
  // The run ended at its item number `item` (`after` it: between two)
  // before it was told how many there are, because `why`: what it left
  // cannot be counted, so its end says where it ended ("ended at page 2").
  void EndedAt(unsigned long item, bool after, const wxString& why);

  unsigned long Total() const { return total_; }
  const vxTallyWords& Words() const { return words_; }
  unsigned long DoneCount() const { return done_; }
  const vxHeldBack& HeldBack(size_t kind) const { return held_.at(kind); }
  unsigned long HeldCount() const;
  unsigned long NotReached() const { return notreached_; }
  unsigned long Counted() const { return done_ + HeldCount() + inside_.count + notreached_; }
  unsigned long NotDone() const { return total_ - done_; }

  // The ends that are not zero, in the line's order and in the words that
  // follow an end word: "1 of 3 categories skipped", "1 of 3 categories
  // stopped after 2 of 3 pages", "1 of 3 categories not searched", "2 of 5
  // stories not reached".
  std::vector<vxEndCount> Counts() const;
  // The counts with their reasons, a sentence each: "1 of 3 categories
  // skipped: A. 1 of 3 categories not searched: B."; empty when nothing
  // was left undone.
  wxString Line() const;
  // The items named (a line each, the item the run ended in among them),
  // the tries and details behind the reasons, then the items not reached.
  wxString Detail() const;
  // The tally on an event for the run's panel; `extra`, a line of the
  // run's own, follows its line, and `extradetail` its detail.
  vxTallyEvent Event(const vxThreadEvent& base, const wxString& extra = wxString(),
                     const wxString& extradetail = wxString()) const;

 private:
  struct Inside {
    unsigned long count = 0;
    wxString name, what, why;  // what: "stopped after 2 of 3 pages"
  };

  // Whether n more items fit the total; a fault is logged and asserted.
  bool Fits(unsigned long n) const;
  unsigned long Left() const { return Counted() < total_ ? total_ - Counted() : 0; }
  vxEndCount Count(unsigned long n, const wxString& what) const;
  vxEndCount NotReachedCount() const;

  unsigned long total_;
  vxTallyWords words_;
  unsigned long done_ = 0;
  std::vector<vxHeldBack> held_;  // by kind
  wxString named_;                // a line per named item held back
  Inside inside_;
  wxString endedwhere_, endedwhy_;  // where a run never told its count ended: "at page 2"
  unsigned long notreached_ = 0;
  wxString notreachedwhy_;
  wxString notreachednames_;
};
