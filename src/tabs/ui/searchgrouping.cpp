/*
 * Shared machinery behind each site's search definition. It has helpers that check and store
 * default filters, a scrolled notebook page, and the grouping that owns the search and lays out
 * the name box, output folder and the "Main", "Filters" and "Categories" pages. It also has the
 * parameter-panel base, which places a site's options beside its default-filter editor, and that
 * editor's base with the main expression. A site grouping must set its search, make its first
 * panel, set custinit and then call FinishConstruction. Widgets are filled from the search by
 * ChangeObj and ChangeSearch. UpdateSearchData copies them back in a fixed order and stops at the
 * first refusal.
 */
#include "tabs/ui/searchgrouping.h"

#include <wx/filepicker.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "core/globalsettings.h"
#include "core/msgbox.h"
#include "core/tracelog.h"
#include "core/ui/widgets.h"
#include "editors/ui/categoryeditors.h"
#include "editors/ui/exprpanels.h"
#include "editors/ui/filtermapeditor.h"
#include "filters/basefilter.h"
#include "filters/categories.h"
#include "filters/exprfilter.h"
#include "filters/filtermap.h"
#include "filters/simpleexpr.h"
#include "filters/ui/exprbox.h"
#include "search/searchcore.h"

void vxShowInvalidExpression(const wxString& label, const wxString& message) {
  // The message follows the label after one space, so "Main Filter :" gives "Main Filter :
  // <message>".
  vxmsg::Show(label + " " + message, "Expression Not Valid", wxOK | wxICON_ERROR);
}

// Returns null after showing the editor's message. On success the caller owns the expression.
std::unique_ptr<vxSimpleExpr> vxParseDefaultExpr(vxSimpleExprEdit* editor, const wxString& label) {
  wxString message;
  std::unique_ptr<vxSimpleExpr> expr(editor->CheckFilter(message));
  if (!expr) vxShowInvalidExpression(label, message);
  return expr;
}

void vxStoreDefaultFilter(vxFilterMap* map, std::unique_ptr<vxBaseFilter> filter,
                          const wxString& name) {
  // The map takes ownership only when ReplaceSame succeeds. Otherwise the unique_ptr deletes the
  // filter on return, and the caller is not told.
  filter->SetName(name);
  size_t position = 0;
  if (map->ReplaceSame(filter.get(), position)) filter.release();
}

// ---------------------------------------------------------------- scrolled page

vxScrolledPage::vxScrolledPage(wxWindow* parent, const wxString& name)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                       wxTAB_TRAVERSAL | wxHSCROLL | wxVSCROLL, name) {
  // Scrolling both ways makes the content's size virtual: the page asks
  // for its minimum size only. GTK's notebook needs room for its tabs that
  // wx does not count, so that size is one any row or column of tabs fits,
  // whatever the content.
  SetScrollRate(10, 10);
  SetMinSize(wxSize(400, 300));
  SetSizer(new wxBoxSizer(wxVERTICAL));
}

void vxScrolledPage::SetContent(wxWindow* content) {
  wxASSERT_MSG(content->GetParent() == this, "the content is made on its page");
  // FitInside recomputes the virtual size so the scrollbars match the new content.
  GetSizer()->Add(content, 1, wxEXPAND);
  FitInside();
}

// ---------------------------------------------------------------- grouping core

vxSearchGroupingCore::vxSearchGroupingCore(wxWindow* parent, wxWindowID id, const wxString& name)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name) {}

vxSearchGroupingCore::~vxSearchGroupingCore() { DestroyChildren(); }

void vxSearchGroupingCore::SetSearch(std::unique_ptr<vxSearchCore> given) {
  // SetSearch is called from the site grouping's constructor body, where the virtual
  // MakeTypedSearch already reaches the site's version.
  search = given ? std::move(given) : std::unique_ptr<vxSearchCore>(MakeTypedSearch());
  // The panels edit the maps and categories: a search read without some of
  // them gets empty ones.
  if (!search->GetLocalMap() || !search->GetDefaultMap() || !search->GetCategories())
    search->MakeEmpty();
}

bool vxSearchGroupingCore::ReloadPanel1() {
  // Without a first panel, wxCHECK_MSG reports and returns false.
  wxCHECK_MSG(firstpanel, false, "no first panel");
  return firstpanel->ReloadObj();
}

// Disables the whole panel. vxSearchGrouping narrows this to the notebook, the name box and the
// folder picker.
void vxSearchGroupingCore::SetRunning(bool running) { Enable(!running); }

// ---------------------------------------------------------------- grouping

vxSearchGrouping::vxSearchGrouping(wxWindow* parent, wxWindowID id,
                                   const wxArrayString* filterTypes, const wxString& name)
    : vxSearchGroupingCore(parent, id, name), filtertypes(filterTypes) {
  wxASSERT_MSG(filterTypes, "no filter type list");
  // The pages are created empty here. FinishConstruction gives them content and adds them to the
  // notebook.
  notebook = new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "notebook");
  mainpage = new vxScrolledPage(notebook, "Main");
  filterspage = new vxScrolledPage(notebook, "Filters");
  categoriespage = new vxScrolledPage(notebook, "Categories");
  // vxID_SEARCHNAME is the id FinishConstruction gives the name editor, so only its text events
  // reach NameChangeEvent.
  Bind(wxEVT_TEXT, &vxSearchGrouping::NameChangeEvent, this, vxID_SEARCHNAME);
  Bind(wxEVT_DIRPICKER_CHANGED, &vxSearchGrouping::HandleNewDirectory, this);
}

vxSearchCore* vxSearchGrouping::ReadyNewSearch(vxSearchCore* made, unsigned dir) {
  made->MakeEmpty();
  made->GetCategories()->SetUseDefault(true);
  // When the directory list is missing or shorter than dir + 1, the base folder stays as MakeEmpty
  // left it.
  if (globalsettings::globaldirs && globalsettings::globaldirs->size() > dir)
    made->GetCategories()->SetBaseDir((*globalsettings::globaldirs)[dir]);
  return made;
}

void vxSearchGrouping::FinishConstruction() {
  const wxString fname = "vxSearchGrouping::FinishConstruction";
  wxASSERT_MSG(custinit, "the site's set-up comes first");
  wxASSERT_MSG(search && firstpanel, "no search or first panel");
  vxXLogMessage(fname, 1);
  // While this is true, NameChangeEvent ignores text events, since the name and category editors
  // are not yet complete.
  constructing = true;
  mapeditor =
      new vxFilterMapEditor(filterspage, wxID_ANY, search->GetLocalMap(), false, filtertypes);
  cateditor = new vxMainCategoriesEditor(categoriespage, search->GetCategories(), wxID_ANY,
                                         GetName());
  nameeditor = new vxNameDescEditor(this, wxID_ANY, false, false, vxID_SEARCHNAME, "default name",
                                    "", GetName());
  dirpicker = new vxDirPicker(this, wxID_ANY, false, search->GetCategories()->GetBaseDir(),
                              GetName());
  vxXLogMessage(fname, 3);
  mainpage->SetContent(firstpanel);
  filterspage->SetContent(mapeditor);
  categoriespage->SetContent(cateditor);
  // Only "Main" is selected; the other pages open unselected.
  notebook->AddPage(mainpage, "Main", true);
  notebook->AddPage(filterspage, "Filters", false);
  notebook->AddPage(categoriespage, "Categories", false);
  sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(nameeditor, 0, wxEXPAND | wxALL, 3);
  sizer->Add(dirpicker, 0, wxEXPAND | wxALL, 3);
  sizer->Add(notebook, 1, wxEXPAND | wxALL, 3);
  SetSizer(sizer);
  constructing = false;
  vxXLogMessage(fname, 4);
  // The name is loaded after constructing is cleared, so any text event it raises is handled
  // normally.
  nameeditor->SetFromObj(search.get());
  Layout();
  vxXLogMessage(fname, 5);
}

bool vxSearchGrouping::UpdateSearchData() {
  // Steps run in order: name, first panel with its default filters, local filter map, output
  // folder, categories. Each refusal returns false and keeps what the earlier steps already
  // stored.
  if (!nameeditor->ChangeObj(search.get())) {
    // A blank name: refused with the editor's message, the last good name back.
    nameeditor->TryGetName();
    return false;
  }
  if (!firstpanel->LoadToObj()) return false;
  // CoreSave's result is not checked.
  mapeditor->CoreSave(false);
  // The picked folder is applied before the categories are saved.
  TakeOutputFolder();
  return cateditor->SaveCategories();
}

void vxSearchGrouping::WindowResized(unsigned long width, unsigned long height) {
  // At a height of 700 or more, ChangeLayout gets true; at 699 or less it gets false.
  cateditor->ChangeLayout(height > 699);
  MoreResized(width, height);
}

void vxSearchGrouping::SetRunning(bool running) {
  // The name box and the output folder may be read while the run goes on;
  // the pages that change what the run uses may not.
  notebook->Enable(!running);
  nameeditor->Enable(!running);
  dirpicker->Enable(!running);
}

wxString vxSearchGrouping::GetDisplayName() { return nameeditor->TryGetName(); }

void vxSearchGrouping::NameChangeEvent(wxCommandEvent& event) {
  event.Skip();
  if (constructing || !nameeditor || !cateditor) return;
  // Blanks count as no name: the name box refuses them once it is left and
  // brings the last good name back without a text event, so the default
  // result file takes that name already now.
  const wxString typed = nameeditor->GetNameBox()->GetValue();
  // Strip returns a trimmed copy, so a non-blank name is passed untrimmed. "  " gives KeptName(),
  // while " a " passes as " a ".
  cateditor->ChangeSearchName(typed.Strip(wxString::both).empty() ? nameeditor->KeptName() : typed);
}

void vxSearchGrouping::HandleNewDirectory(wxFileDirPickerEvent& event) {
  event.Skip();
  // The picker can fire before the grouping is fully built, and dirpicker and search may still be
  // null then.
  if (!dirpicker || !search) return;
  TakeOutputFolder();
}

void vxSearchGrouping::TakeOutputFolder() {
  // The file lists are reloaded only when SetBaseDir reports success.
  if (search->GetCategories()->SetBaseDir(dirpicker->GetPath())) cateditor->ReloadFiles();
}

// ---------------------------------------------------------------- parameter panel

vxSearchPanelBase::vxSearchPanelBase(wxWindow* parent, vxSearchCore* searchIn, wxWindowID id,
                                     bool notebookMode, bool vertical, unsigned long p,
                                     const wxString& name)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name),
      search(searchIn),
      usenotebook(notebookMode),
      proportion(p) {
  wxASSERT_MSG(searchIn, "a parameter panel needs a search");
  // The check keeps 10 - proportion in ArrangePanels from going below zero.
  wxASSERT_MSG(p <= 10, "the share is out of 10");
  // In notebook mode the options and filters sit on two side tabs. Otherwise they sit in two
  // labelled boxes in one sizer.
  if (usenotebook) {
    notebook = new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxNB_LEFT,
                              "notebook");
    parampage = new vxScrolledPage(notebook, "Search Parameters");
    filterpage = new vxScrolledPage(notebook, "Included Filters");
  } else {
    parambox = new wxStaticBoxSizer(wxVERTICAL, this, "Search Parameters");
    filterbox = new wxStaticBoxSizer(wxVERTICAL, this, "Included Filters");
  }
  // topsizer is attached to the panel only in ArrangePanels.
  topsizer = new wxBoxSizer(vertical ? wxVERTICAL : wxHORIZONTAL);
}

bool vxSearchPanelBase::ReloadObj() {
  // Reloads the widgets from the search the panel already holds.
  const bool ok = ChangeObj(search);
  wxASSERT_MSG(ok, "the panel could not reload its search");
  return ok;
}

wxWindow* vxSearchPanelBase::ParamParent() {
  // Site panels make their option widgets on this parent, so in notebook mode the widgets live on
  // the page.
  return parampage ? static_cast<wxWindow*>(parampage) : this;
}

wxWindow* vxSearchPanelBase::FilterParent() {
  return filterpage ? static_cast<wxWindow*>(filterpage) : this;
}

bool vxSearchPanelBase::ArrangePanels() {
  // Returns false until the site has set both parampanel and filtereditor.
  if (!parampanel || !filtereditor) return false;
  if (usenotebook) {
    parampage->SetContent(parampanel);
    filterpage->SetContent(filtereditor);
    notebook->AddPage(parampage, "Search Parameters", false);
    notebook->AddPage(filterpage, "Included Filters", false);
    // ChangeSelection shows the parameters tab without sending page-change events.
    notebook->ChangeSelection(0);
    topsizer->Add(notebook, 1, wxEXPAND | wxALL, 1);
  } else {
    filterbox->Add(filtereditor, 1, wxEXPAND | wxALL, 2);
    parambox->Add(parampanel, 0, wxEXPAND | wxALL, 3);
    topsizer->Add(parambox, static_cast<int>(proportion), wxEXPAND | wxALL, 2);
    // The two boxes split the width out of 10. A share of 2, as Google passes, gives the
    // parameters 2 and the filters 8.
    topsizer->Add(filterbox, static_cast<int>(10 - proportion), wxEXPAND | wxALL, 2);
  }
  SetSizer(topsizer);
  return true;
}

// ---------------------------------------------------------------- default-filter editor

vxDefaultFilterEditorBase::vxDefaultFilterEditorBase(wxWindow* parent, wxWindowID id,
                                                     vxSearchCore* searchIn, unsigned long p1,
                                                     unsigned long p2)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER,
              "panel"),
      search(searchIn) {
  wxASSERT_MSG(parent && searchIn, "a default-filter editor needs a parent and a search");
  mainlabel = new wxStaticText(this, wxID_ANY, "Main Filter :");
  // The main expression edits against the search's local filter map.
  mainexpr = new vxExpressionEditor(this, wxID_ANY, searchIn->GetLocalMap(), true, true, false);
  filtercolumn = new wxBoxSizer(wxVERTICAL);
  filtercolumn->Add(mainlabel, 0, wxALL, 1);
  filtercolumn->Add(mainexpr, 2, wxEXPAND | wxALL, 2);
  toprow = new wxBoxSizer(wxHORIZONTAL);
  // Sites add their own filter editors to filtercolumn. p1 sizes it within the row, and p2 sizes
  // the row within the panel.
  toprow->Add(filtercolumn, static_cast<int>(p1), wxEXPAND | wxALL, 2);
  outercolumn = new wxBoxSizer(wxVERTICAL);
  outercolumn->Add(toprow, static_cast<int>(p2), wxEXPAND | wxALL, 1);
  SetSizer(outercolumn);
}

bool vxDefaultFilterEditorBase::SaveFilters() {
  // Without a default map bound by ChangeSearch, wxCHECK_MSG reports and returns false.
  wxCHECK_MSG(defaultmap, false, "no default filter map bound");
  wxString message;
  std::unique_ptr<vxExpressionFilter> filter(mainexpr->CheckFilter(message));
  if (!filter) {
    vxShowInvalidExpression(mainlabel->GetLabelText(), message);
    return false;
  }
  // The site's filters are checked (and stored) first, so a refused one
  // leaves the main expression as it was too.
  if (!SaveFiltersExtended()) return false;
  filter->SetName(defexprname);
  size_t position = 0;
  // If the map refuses the main expression, false is returned after the site filters are already
  // stored, and the unique_ptr deletes the filter.
  if (!defaultmap->ReplaceSame(filter.get(), position)) return false;
  filter.release();  // the map owns it now
  return true;
}

bool vxDefaultFilterEditorBase::ChangeSearch(vxSearchCore* newSearch) {
  const wxString fname = "vxDefaultFilterEditorBase::ChangeSearch";
  // A null search changes nothing.
  if (!newSearch) return false;
  vxXLogMessage(fname, 1);
  search = newSearch;
  defaultmap = newSearch->GetDefaultMap();
  // If the map is missing, or has no vxExpressionFilter under defexprname, the main editor keeps
  // its previous text.
  auto* main = dynamic_cast<vxExpressionFilter*>(defaultmap ? defaultmap->GetItem(defexprname)
                                                             : nullptr);
  bool mainok = true;
  if (main) {
    vxXLogMessage(fname, 2);
    // The stored expression is linked to the new search's local map before its text is read into
    // the editor.
    main->SetFiltermapLink(newSearch->GetLocalMap());
    wxString message;
    // The editor's message is discarded here. Only the success flag counts toward the result.
    mainok = mainexpr->SetData(main->ToString(), message);
  }
  vxXLogMessage(fname, 3);
  // The site's filters load whatever the main expression's check says: a
  // refused one (it may name a global filter that is gone) shows marked
  // invalid and stops Start and Save until it is fixed.
  const bool siteok = ChangeSearchExtended(newSearch);
  return mainok && siteok;
}
