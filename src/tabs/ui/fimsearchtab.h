#pragma once
// The FIM story search tab: one result list, the story popup with its marks
// (kept in the FIM mark store), and a search definition whose "Main" page
// edits the FIM listing options and default filters. Results are written
// under default directory 0.
#include <memory>

#include "tabs/ui/searchgrouping.h"
#include "tabs/ui/searchtab.h"

class vxFIMPanel1;
class vxFIMSearch;

class vxFIMSearchGrp : public vxSearchGrouping {
 public:
  // Without a search a new one is made.
  vxFIMSearchGrp(wxWindow* parent, wxWindowID id, std::unique_ptr<vxSearchCore> given,
                 const wxString& name);

  vxSearchPanelBase* MakeFirstPanel(int id) override;
  vxSearchCore* MakeTypedSearch() const override;
  vxResultCollection* MakeTypedCollection() const override;
  vxSingleSearchThreadBase* MakeTypedThread() const override;
  void MoreResized(unsigned long, unsigned long) override {}

  vxFIMSearch* FIM() const;
  vxFIMPanel1* GetPanel1() const;
};

class vxFIMMain : public vxMainSearchGroup {
 public:
  vxFIMMain(wxWindow* parent, wxWindowID id, std::unique_ptr<vxSearchCore> search, bool notebook);

  vxSearchGroupingCore* MakeSearchGroup(int id, std::unique_ptr<vxSearchCore> search,
                                        bool twoPanel) override;
  vxResultDisplay* MakeResultGroup(wxWindow* parent, int id) override;

  void OnFicMark(vxItemEvent& event);

  vxFIMSearchGrp* Grouping() const { return grouping; }

 private:
  vxFIMSearchGrp* grouping = nullptr;
};
