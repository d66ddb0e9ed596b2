#pragma once
// What became of the items of a run (the categories, groups or pages it
// goes over), counted once each, and the event that carries the count to
// the run's panel.
#include <wx/string.h>

#include <vector>

#include "net/heldback.h"
#include "net/pageretriever.h"
#include "net/threadevent.h"

// One count of a run's end: "2 of 3 categories not searched".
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

// The items of a search run: each is done, skipped for a reason while the
// run went on, the one item the run ended at (failed, or stopped part way
// where its parts are counted: its own lines name it), or not searched (the
// run ended before it). A count past the total is a fault of the run's
// loop: logged and asserted, never dropped.
class vxRunTally {
 public:
  // `one`, `several`: how an item is called ("group", "groups").
  vxRunTally(unsigned long total = 0, const wxString& one = wxString(), const wxString& several = wxString());

  // The run learnt how many items there are (never fewer than counted).
  void SetTotal(unsigned long total);
  void Done();
  // Item `name` was skipped for `why` (its URL in why.url); the reason's
  // cause counts it, its tries and URL go to the detail.
  void Skipped(const wxString& name, vxDown::FetchResult result, const vxDown::FetchTrouble& why);
  void EndedAt();
  // Every item not counted yet was not searched, because `why`; `names`
  // names them for the detail ("Bleach, Cowboy Bebop"; "Pages 3 to 5").
  void RestNotSearched(const wxString& why, const wxString& names);

  unsigned long Total() const { return total_; }
  const wxString& One() const { return one_; }
  unsigned long DoneCount() const { return done_; }
  unsigned long SkippedCount() const { return skipped_.Count(); }
  unsigned long EndedCount() const { return ended_; }
  unsigned long NotSearched() const { return notsearched_; }
  unsigned long Counted() const { return done_ + skipped_.Count() + ended_ + notsearched_; }

  // "1 of 3 groups skipped", "2 of 3 groups not searched": the counts that
  // are not zero.
  std::vector<vxEndCount> Counts() const;
  // The counts with their reasons: "1 of 3 groups skipped: A. 1 of 3
  // groups not searched: B."; empty when nothing was left undone but the
  // item the run ended at.
  wxString Line() const;
  // A line per skipped item (its name, its reason with the tries, its URL),
  // then the items not searched.
  wxString Detail() const;
  // The tally on an event for the run's panel; `parts`, when given, counts
  // the parts of the item the run ended at (the pages of its last
  // category), first.
  vxTallyEvent Event(const vxThreadEvent& base, const vxRunTally* parts = nullptr) const;

 private:
  // Whether n more items fit the total; a fault is logged and asserted.
  bool Fits(unsigned long n) const;
  const wxString& Items() const { return total_ == 1 ? one_ : several_; }

  unsigned long total_;
  wxString one_, several_;
  unsigned long done_ = 0;
  unsigned long ended_ = 0;
  unsigned long notsearched_ = 0;
  wxString notsearchedwhy_;
  wxString notsearchednames_;
  vxHeldBack skipped_;
  wxString skippednames_;  // a line per skipped item
};
