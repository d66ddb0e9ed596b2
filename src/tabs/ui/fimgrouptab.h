#pragma once
// The FIM group search tab: the two group id ranges, the story-count
// default filter, one result list whose rows can be marked to ignore.
#include <memory>

#include "tabs/ui/searchgrouping.h"
#include "tabs/ui/searchtab.h"

class vxFIMGroupSearch;
class vxMinMaxUPanel;

// The name of the story-count filter in the default filter map.
wxString FIMGroupStoryCountName();

class vxFIMGroup_DFE : public vxDefaultFilterEditorBase {
 public:
  vxFIMGroup_DFE(wxWindow* parent, wxWindowID id, vxSearchCore* search);

  bool SaveFiltersExtended() override;
  bool ChangeSearchExtended(vxSearchCore* search) override;

  vxMinMaxUPanel* GetStoryCount() const { return storycount; }

 private:
  vxMinMaxUPanel* storycount;
};

class vxFIMGroupPanel1 : public vxSearchPanelBase {
 public:
  vxFIMGroupPanel1(wxWindow* parent, vxFIMGroupSearch* search, wxWindowID id, const wxString& name);

  // False when a default filter is refused (its editor has said why).
  bool LoadToObj() override;
  bool ChangeObj(vxSearchCore* newSearch) override;
  vxDefaultFilterEditorBase* MakeTypedFilEdit() override;

  // The range as edited, corrected to what a search takes; false (after
  // telling the user what was corrected) when it had to be corrected.
  bool CheckInputs(bool first, unsigned long& minimum, unsigned long& maximum) const;

  vxMinMaxUPanel* GetRange(bool first) const { return first ? range1 : range2; }
  vxFIMGroup_DFE* GetDFE() const { return static_cast<vxFIMGroup_DFE*>(filtereditor); }

 private:
  vxFIMGroupSearch* Groups() const;

  vxMinMaxUPanel* range1 = nullptr;
  vxMinMaxUPanel* range2 = nullptr;
};

class vxFIMGroupSearchGrp : public vxSearchGrouping {
 public:
  vxFIMGroupSearchGrp(wxWindow* parent, wxWindowID id, std::unique_ptr<vxSearchCore> given,
                      const wxString& name);

  vxSearchPanelBase* MakeFirstPanel(int id) override;
  vxSearchCore* MakeTypedSearch() const override;
  vxResultCollection* MakeTypedCollection() const override;
  vxSingleSearchThreadBase* MakeTypedThread() const override;
  void MoreResized(unsigned long, unsigned long) override {}

  vxFIMGroupSearch* Groups() const;
  vxFIMGroupPanel1* GetPanel1() const { return static_cast<vxFIMGroupPanel1*>(firstpanel); }
};

class vxFIMGroupMain : public vxMainSearchGroup {
 public:
  vxFIMGroupMain(wxWindow* parent, wxWindowID id, std::unique_ptr<vxSearchCore> search, bool notebook);

  vxSearchGroupingCore* MakeSearchGroup(int id, std::unique_ptr<vxSearchCore> search,
                                        bool twoPanel) override;
  vxResultDisplay* MakeResultGroup(wxWindow* parent, int id) override;

  vxFIMGroupSearchGrp* Grouping() const { return grouping; }

 private:
  vxFIMGroupSearchGrp* grouping = nullptr;
};
