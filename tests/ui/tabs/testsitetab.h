/*
 * Declares the four classes, each overriding only the hooks its base calls. The filter editor
 * accepts every extended save and search change. The panel keeps the sources box and reads its
 * search as engtest::Search. The grouping supplies factories and ignores resizes. The tab makes
 * that grouping and a plain result display.
 */
#pragma once
// The engine's test-only site made into a search tab, the way a real site
// builds its tab: a grouping, a parameter panel (one source per line) and a
// default-filter editor with nothing beyond "Main Filter :".
#include <wx/arrstr.h>

#include <memory>

#include "support/engine_site.h"
#include "tabs/ui/searchgrouping.h"
#include "tabs/ui/searchtab.h"

class wxTextCtrl;

namespace vxtest {

class TestFilterEditor : public vxDefaultFilterEditorBase {
 public:
  TestFilterEditor(wxWindow* parent, vxSearchCore* searchIn);
  // Returning true lets the base editor's save and search change succeed with no filters beyond
  // the main one.
  bool SaveFiltersExtended() override { return true; }
  bool ChangeSearchExtended(vxSearchCore*) override { return true; }
};

class TestPanel : public vxSearchPanelBase {
 public:
  TestPanel(wxWindow* parent, vxSearchCore* searchIn, bool notebookMode, unsigned long p);
  bool LoadToObj() override;
  bool ChangeObj(vxSearchCore* newSearch) override;
  vxDefaultFilterEditorBase* MakeTypedFilEdit() override;
  wxTextCtrl* Sources() const { return sources; }

 private:
  // Valid only while search points at an engtest::Search, the type TestGrouping::MakeTypedSearch
  // creates.
  engtest::Search* Site() const { return static_cast<engtest::Search*>(search); }
  wxTextCtrl* sources;
};

class TestGrouping : public vxSearchGrouping {
 public:
  TestGrouping(wxWindow* parent, std::unique_ptr<vxSearchCore> search,
               const wxArrayString* types);
  vxSearchPanelBase* MakeFirstPanel(int id) override;
  vxSearchCore* MakeTypedSearch() const override;
  vxResultCollection* MakeTypedCollection() const override;
  vxSingleSearchThreadBase* MakeTypedThread() const override;
  void MoreResized(unsigned long, unsigned long) override {}
};

class TestTab : public vxMainSearchGroup {
 public:
  TestTab(wxWindow* parent, std::unique_ptr<vxSearchCore> search);
  vxSearchGroupingCore* MakeSearchGroup(int id, std::unique_ptr<vxSearchCore> search,
                                        bool twoPanel) override;
  vxResultDisplay* MakeResultGroup(wxWindow* parent, int id) override;
  // Both casts rely on MakeSearchGroup returning a TestGrouping and MakeFirstPanel returning a
  // TestPanel.
  TestGrouping* Grouping() const { return static_cast<TestGrouping*>(GetSearchGroup()); }
  TestPanel* Panel() const { return static_cast<TestPanel*>(Grouping()->GetFirstPanel()); }

  static wxArrayString types;
};

}  // namespace vxtest
