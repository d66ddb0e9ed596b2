/*
 * Builds a search tab around the engine's test site. TestTab passes BuildTab a shared filter-type
 * list holding ExprFilter, and its MakeSearchGroup makes a TestGrouping. That grouping takes the
 * search, makes a TestPanel as its first page, sets custinit and then calls FinishConstruction.
 * The panel's multiline box and the search's sources list mirror each other: LoadToObj copies the
 * box's lines into the search after the filter editor saves, and ChangeObj writes the list back
 * into the box. The grouping's factories supply the engine's search, result collection and thread
 * types.
 */
#include "testsitetab.h"

#include <wx/filefn.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include "filters/categories.h"

namespace vxtest {

// Shared by every TestTab; the first tab constructed fills it, and later tabs find it non-empty.
wxArrayString TestTab::types;

TestFilterEditor::TestFilterEditor(wxWindow* parent, vxSearchCore* searchIn)
    : vxDefaultFilterEditorBase(parent, wxID_ANY, searchIn, 1, 1) {
  ChangeSearch(searchIn);
  Layout();
}

TestPanel::TestPanel(wxWindow* parent, vxSearchCore* searchIn, bool notebookMode, unsigned long p)
    : vxSearchPanelBase(parent, searchIn, wxID_ANY, notebookMode, false, p, "TestPanel") {
  sources = new wxTextCtrl(ParamParent(), wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE,
                           wxDefaultValidator, "sources");
  // As tall as the left tabs of the page's notebook, like a real site's page.
  sources->SetMinSize(wxSize(-1, 200));
  // The text box becomes the parameter panel before MakeTypedFilEdit and ArrangePanels run, since
  // both build on the panel's parts.
  parampanel = sources;
  filtereditor = MakeTypedFilEdit();
  ArrangePanels();
  ChangeObj(searchIn);
}

// A failed filter save returns false before the sources are touched. Empty lines are skipped, so a
// box holding "a", "" and "b" yields two sources.
bool TestPanel::LoadToObj() {
  if (!filtereditor->SaveFilters()) return false;
  Site()->sources.Clear();
  for (int i = 0; i < sources->GetNumberOfLines(); ++i)
    if (!sources->GetLineText(i).empty()) Site()->sources.Add(sources->GetLineText(i));
  return true;
}

bool TestPanel::ChangeObj(vxSearchCore* newSearch) {
  search = newSearch;
  if (!filtereditor->ChangeSearch(newSearch)) return false;
  // The escape character '\0' means wxJoin adds no escaping; each source becomes one line of the
  // box.
  sources->ChangeValue(wxJoin(Site()->sources, '\n', '\0'));
  return true;
}

vxDefaultFilterEditorBase* TestPanel::MakeTypedFilEdit() {
  return new TestFilterEditor(FilterParent(), search);
}

TestGrouping::TestGrouping(wxWindow* parent, std::unique_ptr<vxSearchCore> given,
                           const wxArrayString* filterTypes)
    : vxSearchGrouping(parent, wxID_ANY, filterTypes, "TestGrouping") {
  SetSearch(std::move(given));
  // custinit is set after the first panel exists and before FinishConstruction;
  // MakeTypedCollection asserts it.
  firstpanel = MakeFirstPanel(-1);
  custinit = true;
  FinishConstruction();
}

vxSearchPanelBase* TestGrouping::MakeFirstPanel(int) {
  return new TestPanel(GetMainPage(), search.get(), true, 0);
}

vxSearchCore* TestGrouping::MakeTypedSearch() const {
  // Makes an empty search named Engine whose categories use the default category, with the current
  // working directory as their base.
  auto* made = new engtest::Search();
  made->MakeEmpty();
  made->SetName("Engine");
  made->GetCategories()->SetUseDefault(true);
  made->GetCategories()->SetBaseDir(wxGetCwd());
  return made;
}

vxResultCollection* TestGrouping::MakeTypedCollection() const {
  wxASSERT(custinit);
  return new engtest::ResColl(search.get());
}

vxSingleSearchThreadBase* TestGrouping::MakeTypedThread() const { return new engtest::Thread(); }

TestTab::TestTab(wxWindow* parent, std::unique_ptr<vxSearchCore> search)
    : vxMainSearchGroup(parent, wxID_ANY, vxrt_MULTI, true) {
  if (types.IsEmpty()) types.Add("ExprFilter");
  BuildTab(std::move(search), &types, std::make_unique<vxPopupMenu>(this));
}

vxSearchGroupingCore* TestTab::MakeSearchGroup(int, std::unique_ptr<vxSearchCore> search, bool) {
  return new TestGrouping(PanelParent(), std::move(search), &types);
}

vxResultDisplay* TestTab::MakeResultGroup(wxWindow* parent, int id) {
  return new vxResultDisplay(parent, this, kind, id);
}

}  // namespace vxtest
