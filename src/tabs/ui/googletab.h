#pragma once
// The Google search tab: the query fields and language, the embedded URL
// filter, one result list, and the popup command that adds a result's URL
// to the exclude patterns.
#include <memory>

#include "tabs/ui/searchgrouping.h"
#include "tabs/ui/searchtab.h"

class wxChoice;
class wxTextCtrl;
class vxGoogleSearch;
class vxUrlFilEdit;

// The name of the URL filter in a Google search's default filter map.
extern const wxString goourlfilter;

class vxGoogleDFE : public vxDefaultFilterEditorBase {
 public:
  vxGoogleDFE(wxWindow* parent, wxWindowID id, vxSearchCore* search);

  // False when the URL editor gives no filter.
  bool SaveFiltersExtended() override;
  bool ChangeSearchExtended(vxSearchCore* search) override;

  vxUrlFilEdit* GetUrlEditor() const { return urledit; }
  // Adds a pattern to the exclude box, leaving the rest as edited.
  void AddExclude(const wxString& pattern);

 private:
  vxUrlFilEdit* urledit;
};

class vxGooglePanel1 : public vxSearchPanelBase {
 public:
  vxGooglePanel1(wxWindow* parent, vxGoogleSearch* search, wxWindowID id, const wxString& name);

  // False when a default filter is refused (its editor has said why).
  bool LoadToObj() override;
  bool ChangeObj(vxSearchCore* newSearch) override;
  vxDefaultFilterEditorBase* MakeTypedFilEdit() override;

  wxTextCtrl* GetIncludes() const { return includes; }
  wxTextCtrl* GetAlternates() const { return alternates; }
  wxTextCtrl* GetExcludes() const { return excludes; }
  wxTextCtrl* GetSite() const { return site; }
  wxChoice* GetLanguage() const { return language; }
  vxGoogleDFE* GetDFE() const;

 private:
  void MakeArrangeEntry();
  vxGoogleSearch* Google() const;

  wxTextCtrl* includes = nullptr;
  wxTextCtrl* alternates = nullptr;
  wxTextCtrl* excludes = nullptr;
  wxTextCtrl* site = nullptr;
  wxChoice* language = nullptr;
};

class vxGoogleSearchGrp : public vxSearchGrouping {
 public:
  vxGoogleSearchGrp(wxWindow* parent, wxWindowID id, std::unique_ptr<vxSearchCore> given,
                    const wxString& name);

  vxSearchPanelBase* MakeFirstPanel(int id) override;
  vxSearchCore* MakeTypedSearch() const override;
  vxResultCollection* MakeTypedCollection() const override;
  vxSingleSearchThreadBase* MakeTypedThread() const override;
  void MoreResized(unsigned long, unsigned long) override {}

  vxGoogleSearch* Google() const;
  vxGooglePanel1* GetPanel1() const { return static_cast<vxGooglePanel1*>(firstpanel); }
};

class vxGoogleMain : public vxMainSearchGroup {
 public:
  vxGoogleMain(wxWindow* parent, wxWindowID id, std::unique_ptr<vxSearchCore> search, bool notebook);

  vxSearchGroupingCore* MakeSearchGroup(int id, std::unique_ptr<vxSearchCore> search,
                                        bool twoPanel) override;
  vxResultDisplay* MakeResultGroup(wxWindow* parent, int id) override;

  void OnRMenuAppendUrl(vxItemEvent& event);

  vxGoogleSearchGrp* Grouping() const { return grouping; }

 private:
  vxGoogleSearchGrp* grouping = nullptr;
};
