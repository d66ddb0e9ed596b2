#pragma once
// The FanFiction search tab: its search-definition panel holds one search
// slot of the FFN catalogue manager for the tab's whole life (and the
// catalogue it was bound to), its result area is the FFN one, and it
// writes updatable-results files (*.vsr).
#include <memory>

#include "sites/ffn/ffncatmanager.h"
#include "tabs/ui/searchtab.h"
#include "tabs/ui/searchgrouping.h"

class vxFFNSearch;
class vxFFN_Panel1;

class vxFFNSearchGrp : public vxSearchGrouping {
 public:
  // `tab` is registered with the catalogue manager for a slot.
  vxFFNSearchGrp(wxWindow* parent, wxWindowID id, std::unique_ptr<vxSearchCore> given,
                 const wxString& name, wxEvtHandler* tab);
  // Releases the slot once nothing refers to the search any more.
  ~vxFFNSearchGrp() override;

  vxSearchPanelBase* MakeFirstPanel(int id) override;
  vxSearchCore* MakeTypedSearch() const override;
  vxResultCollection* MakeTypedCollection() const override;
  vxSingleSearchThreadBase* MakeTypedThread() const override;
  void MoreResized(unsigned long, unsigned long) override {}

  vxFFNSearch* FFN() const;
  // The slot, or -1 when none was free.
  int GetSlot() const { return slot; }
  vxFFN_Panel1* GetPanel1() const;

 private:
  int slot = -1;
  vxFFN_CatHolderPtr holder;  // kept while the search refers to it
};

class vxFFNMain : public vxMainSearchGroup {
 public:
  vxFFNMain(wxWindow* parent, wxWindowID id, std::unique_ptr<vxSearchCore> search, bool notebook);

  // Whether a new FFN tab can be made now; `why` says why not (no
  // catalogue, or all 32 slots taken).
  static bool CanOpen(wxString& why, wxString& caption);
  // What CanOpen says while there is no catalogue.
  static wxString NoCatalogueText();

  vxSearchGroupingCore* MakeSearchGroup(int id, std::unique_ptr<vxSearchCore> search,
                                        bool twoPanel) override;
  vxResultDisplay* MakeResultGroup(wxWindow* parent, int id) override;

  int GetSCatIndex() const;
  // Writes the search, the last run's results and its date to a *.vsr file.
  bool WriteFFNBundle(const wxString& path);
  void OnFicMark(vxItemEvent& event);

  vxFFNSearchGrp* Grouping() const { return grouping; }

 private:
  vxFFNSearchGrp* grouping = nullptr;
};
