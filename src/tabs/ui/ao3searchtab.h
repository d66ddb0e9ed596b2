#pragma once
// The AO3 works search tab: its search-definition panel holds one search
// slot of the AO3 catalogue manager for the tab's whole life (the slot keeps
// the tab's fandom picks apart from other tabs'), its results are shown by
// fandom under the result categories, and story marks go to the AO3 store.
// Results are written under default directory 2.
#include <memory>

#include "sites/catalog/gencatmanager.h"
#include "tabs/ui/searchgrouping.h"
#include "tabs/ui/searchtab.h"

class vxAO3Search;
class vxAO3_Panel1;

class vxAO3SearchGrp : public vxSearchGrouping {
 public:
  // `tab` is registered with the catalogue manager for a slot.
  vxAO3SearchGrp(wxWindow* parent, wxWindowID id, std::unique_ptr<vxSearchCore> given,
                 const wxString& name, wxEvtHandler* tab);
  // Releases the slot once nothing refers to the search any more.
  ~vxAO3SearchGrp() override;

  vxSearchPanelBase* MakeFirstPanel(int id) override;
  vxSearchCore* MakeTypedSearch() const override;
  vxResultCollection* MakeTypedCollection() const override;
  vxSingleSearchThreadBase* MakeTypedThread() const override;
  void MoreResized(unsigned long, unsigned long) override {}

  vxAO3Search* AO3() const;
  // The slot, or -1 when none was free.
  long GetSlot() const { return slot; }
  vxAO3_Panel1* GetPanel1() const;

 private:
  long slot = -1;
};

class vxAO3Main : public vxMainSearchGroup {
 public:
  vxAO3Main(wxWindow* parent, wxWindowID id, std::unique_ptr<vxSearchCore> search, bool notebook);

  // Whether a new AO3 tab can be made now; `why` says why not (no
  // catalogue, or all 32 slots taken).
  static bool CanOpen(wxString& why, wxString& caption);

  vxSearchGroupingCore* MakeSearchGroup(int id, std::unique_ptr<vxSearchCore> search,
                                        bool twoPanel) override;
  vxResultDisplay* MakeResultGroup(wxWindow* parent, int id) override;

  long GetSCatIndex() const;
  void OnFicMark(vxItemEvent& event);

  vxAO3SearchGrp* Grouping() const { return grouping; }

 private:
  vxAO3SearchGrp* grouping = nullptr;
};
