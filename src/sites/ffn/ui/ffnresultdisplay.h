#pragma once
// The result notebook of FFN searches and of the FFN saved-results updater.
#include "search/ui/resultdisplay.h"
#include "sites/ffn/ffndisplayindex.h"

class wxStaticText;

// FFN searches and the FFN saved-results updater.
class vxHtmlResultCollection_FFN : public vxHtmlResultCollection {
 public:
  vxHtmlResultCollection_FFN(wxWindow* parent, wxWindowID id);

  void AddCategory(wxCommandEvent& event) override;
  void AddResults(wxCommandEvent& event) override;
  vxDisplayIndexGroup* MakeIndexers() override;

  void AddEmptyCategories(wxCommandEvent& event);
  void NextUpdateCategory(wxCommandEvent& event);
  void UpdatedFic(wxCommandEvent& event);
  void InsertSignal(wxCommandEvent& event);
  void CreateUpdateLabels();
  void ChangeUpdateLabel(bool updated);
  void UpdateNewLabel();
  // An update whose new-story search or author check did not finish: its
  // counts are only what was found so far, and say so.
  void SetUpdateUnfinished(bool newsearch, bool oldcheck);
  // An update runs: its counts are only what was found so far, and say so
  // until its end sets them as above.
  void SetUpdateRunning();
  // The merge took the new stories into the saved lists: the result count
  // is of the lists.
  void TakeMerged();
  // The pages emptied, as before the saved results were first shown, for
  // an update to show them afresh, no insert mode: before a new run no
  // counts; after a run that ended without a merge (`unmerged`) its counts
  // of updated and missing items stay, told whole or not as its end told
  // them (the saved stories hold those changes), and its new stories, which
  // the saved lists do not hold, are counted as not kept. False before the
  // pages were set up.
  bool ShowAfresh(bool unmerged);
  // The category and story id a row's reverse lookup (list index, item)
  // stands for; false when there is none.
  bool StoryAt(unsigned long listIndex, unsigned long item, const vxFFNSCategory*& category,
               unsigned long& id) const;

 private:
  vxDisplayIndex_FFN* Index() const { return static_cast<vxDisplayIndex_FFN*>(indexer.get()); }

  bool insert_mode = false;
  unsigned long newcount = 0;
  unsigned long notkept_ = 0;  // new stories of a run without a merge
  unsigned long updatedcount = 0;
  unsigned long missingcount = 0;
  wxStaticText* newlabel = nullptr;
  wxStaticText* updatedlabel = nullptr;
  wxStaticText* missinglabel = nullptr;
  void ShowCounts();

  bool running_ = false;
  bool newunfinished_ = false;
  bool oldunfinished_ = false;

  wxDECLARE_EVENT_TABLE();
};
