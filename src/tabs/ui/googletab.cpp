/*
 * Builds the Google search tab on the shared search grouping. vxGoogleDFE adds the embedded URL
 * filter to the base's main expression. vxGooglePanel1 holds the query strings, site and language
 * beside that editor. The grouping owns the vxGoogleSearch, and the tab adds a popup command that
 * puts a result's URL into the exclude patterns. Values flow from the search into the widgets
 * through ChangeObj and ChangeSearch, and back through LoadToObj and SaveFilters. The language
 * rows are the rows of the shared GoogleInfo table.
 */
#include "tabs/ui/googletab.h"

#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "core/globalsettings.h"
#include "core/msgbox.h"
#include "core/tracelog.h"
#include "editors/ui/exprpanels.h"
#include "filters/categories.h"
#include "filters/filtermap.h"
#include "filters/makefilter.h"
#include "filters/urlfilter.h"
#include "search/resultcollection.h"
#include "sites/google/googlecollection.h"
#include "sites/google/googleinfo.h"
#include "sites/google/googlesearch.h"
#include "sites/google/googlethread.h"

const wxString goourlfilter = "Embedded Google URL Filter";

namespace {
constexpr unsigned kGoogleFilterList = 2;
constexpr unsigned kGoogleResultsDir = 0;  // "Google Results"

GoogleInfo& Languages() {
  // The table is made at start-up; a window made without it still works.
  if (!m_google_info) m_google_info = std::make_unique<GoogleInfo>();
  return *m_google_info;
}
}  // namespace

// ---------------------------------------------------------------- default filters

vxGoogleDFE::vxGoogleDFE(wxWindow* parent, wxWindowID id, vxSearchCore* searchIn)
    : vxDefaultFilterEditorBase(parent, id, searchIn, 1, 1) {
  // The URL editor has to exist before ChangeSearch, because ChangeSearchExtended loads the stored
  // URL filter into it.
  urledit = new vxUrlFilEdit(this, wxID_ANY, false);
  filtercolumn->Add(urledit, 1, wxEXPAND | wxALL, 3);
  ChangeSearch(searchIn);
  Layout();
}

bool vxGoogleDFE::SaveFiltersExtended() {
  std::unique_ptr<vxBaseFilter> filter(urledit->GetData());
  if (!filter) return false;
  // Stored under goourlfilter, which is the name ChangeSearchExtended and OnRMenuAppendUrl look
  // up.
  vxStoreDefaultFilter(defaultmap, std::move(filter), goourlfilter);
  return true;
}

bool vxGoogleDFE::ChangeSearchExtended(vxSearchCore* newSearch) {
  // A map with no item of that name, or with one that is not a vxUrlFilter, counts as success, and
  // the editor keeps what it showed.
  auto* filter = dynamic_cast<vxUrlFilter*>(newSearch->GetDefaultMap()->GetItem(goourlfilter));
  return !filter || urledit->SetData(filter);
}

void vxGoogleDFE::AddExclude(const wxString& pattern) {
  wxTextCtrl* box = urledit->GetExcludeBox();
  const wxString text = box->GetValue();
  // Keeps one pattern per line. With "a" in the box, adding "b" gives "a\nb\n". With an empty box
  // it gives "b\n".
  if (!text.empty() && !text.EndsWith("\n")) box->AppendText("\n");
  box->AppendText(pattern + "\n");
}

// ---------------------------------------------------------------- main page

vxGooglePanel1::vxGooglePanel1(wxWindow* parent, vxGoogleSearch* searchIn, wxWindowID id,
                               const wxString& name)
    : vxSearchPanelBase(parent, searchIn, id, false, true, 2, name) {
  // The filter editor is made first because ArrangePanels does nothing without it. ChangeObj comes
  // last because it fills the boxes built by MakeArrangeEntry.
  filtereditor = MakeTypedFilEdit();
  MakeArrangeEntry();
  ArrangePanels();
  ChangeObj(searchIn);
}

void vxGooglePanel1::MakeArrangeEntry() {
  auto* panel = new wxPanel(this, wxID_ANY);
  auto* column = new wxBoxSizer(wxVERTICAL);
  // Each row is a label and a text box whose widths share the row 1 to 8. The box pointer is
  // written through the reference into the member.
  auto row = [panel, column](const wxString& label, wxTextCtrl*& box, const wxString& boxname) {
    auto* line = new wxBoxSizer(wxHORIZONTAL);
    line->Add(new wxStaticText(panel, wxID_ANY, label), 1, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    box = new wxTextCtrl(panel, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                         wxDefaultValidator, boxname);
    line->Add(box, 8, wxEXPAND | wxALL, 3);
    column->Add(line, 0, wxEXPAND);
  };
  // The label strings are padded with spaces so the colons line up in a fixed-width font.
  row("Includes   :", includes, "includes");
  row("Alternates :", alternates, "alternates");
  row("Excludes   :", excludes, "excludes");
  auto* last = new wxBoxSizer(wxHORIZONTAL);
  last->Add(new wxStaticText(panel, wxID_ANY, "Site or Domain:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
  site = new wxTextCtrl(panel, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                        wxDefaultValidator, "site");
  last->Add(site, 1, wxEXPAND | wxALL, 3);
  last->Add(10, 10);
  last->Add(new wxStaticText(panel, wxID_ANY, "Language"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
  // The choice rows are the table's language names, in table order. That order is what lets
  // GetIndexByTag and GetLangTag map between rows and tags.
  language = new wxChoice(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, *Languages().GetLangNames(), 0,
                          wxDefaultValidator, "language");
  last->Add(language, 0, wxALL, 3);
  column->Add(last, 0, wxEXPAND);
  panel->SetSizer(column);
  // ArrangePanels looks for the parameter content in parampanel.
  parampanel = panel;
}

vxGoogleSearch* vxGooglePanel1::Google() const { return static_cast<vxGoogleSearch*>(search); }

vxGoogleDFE* vxGooglePanel1::GetDFE() const { return static_cast<vxGoogleDFE*>(filtereditor); }

vxDefaultFilterEditorBase* vxGooglePanel1::MakeTypedFilEdit() { return new vxGoogleDFE(this, wxID_ANY, search); }

bool vxGooglePanel1::ChangeObj(vxSearchCore* newSearch) {
  search = newSearch;
  // The filter editor's result is not passed on, so ChangeObj returns true even when a stored
  // filter is refused.
  filtereditor->ChangeSearch(newSearch);
  includes->ChangeValue(Google()->GetIncludes());
  alternates->ChangeValue(Google()->GetAlternates());
  excludes->ChangeValue(Google()->GetExcludes());
  site->ChangeValue(Google()->GetSitesearch());
  // A tag the table does not know shows as any language.
  const int row = Languages().GetIndexByTag(Google()->GetLangTag());
  language->SetSelection(row < 0 ? 0 : row);
  return true;
}

bool vxGooglePanel1::LoadToObj() {
  if (!search) return false;
  // A refused default filter stops the Start or the save: no run goes on
  // with an older one the user has replaced.
  if (!filtereditor->SaveFilters()) return false;
  // The argument order is includes, excludes, alternates, which differs from the order of the
  // boxes on screen.
  Google()->SetSearchStrings(includes->GetValue(), excludes->GetValue(), alternates->GetValue());
  Google()->SetSitesearch(site->GetValue());
  vxXLogMessage("vxGooglePanel1::LoadToObj", 1);
  const int row = language->GetSelection();
  // With no row selected (-1), the tag of row 0 is stored.
  Google()->SetLang(Languages().GetLangTag(row < 0 ? 0 : static_cast<unsigned>(row)));
  vxXLogMessage("vxGooglePanel1::LoadToObj", 2);
  return true;
}

// ---------------------------------------------------------------- grouping

vxGoogleSearchGrp::vxGoogleSearchGrp(wxWindow* parent, wxWindowID id, std::unique_ptr<vxSearchCore> given,
                                     const wxString& name)
    : vxSearchGrouping(parent, id, filterglobals::fclist[kGoogleFilterList].get(), name) {
  // Same construction order as the other site groupings. The panel needs Google(), and
  // FinishConstruction asserts custinit.
  SetSearch(std::move(given));
  firstpanel = MakeFirstPanel(-1);
  custinit = true;
  FinishConstruction();
}

vxGoogleSearch* vxGoogleSearchGrp::Google() const { return static_cast<vxGoogleSearch*>(search.get()); }

vxSearchPanelBase* vxGoogleSearchGrp::MakeFirstPanel(int id) {
  return new vxGooglePanel1(GetMainPage(), Google(), id, "vxGooglePanel1");
}

vxSearchCore* vxGoogleSearchGrp::MakeTypedSearch() const {
  // Does the same steps as ReadyNewSearch with directory 0. When global directory 0 is missing,
  // the base folder is left as MakeEmpty set it.
  auto* made = new vxGoogleSearch();
  made->MakeEmpty();
  made->GetCategories()->SetUseDefault(true);
  if (globalsettings::globaldirs && globalsettings::globaldirs->size() > kGoogleResultsDir)
    made->GetCategories()->SetBaseDir((*globalsettings::globaldirs)[kGoogleResultsDir]);
  return made;
}

vxResultCollection* vxGoogleSearchGrp::MakeTypedCollection() const {
  wxASSERT_MSG(custinit, "the grouping is not complete");
  return new vxGoogleResColl(Google());
}

vxSingleSearchThreadBase* vxGoogleSearchGrp::MakeTypedThread() const { return new vxGoogleThread(); }

// ---------------------------------------------------------------- tab

vxGoogleMain::vxGoogleMain(wxWindow* parent, wxWindowID id, std::unique_ptr<vxSearchCore> search, bool notebook)
    : vxMainSearchGroup(parent, id, vxrt_SINGLE, notebook) {
  BuildTab(std::move(search), filterglobals::fclist[kGoogleFilterList].get(),
           std::make_unique<vxGooxPopupMenu>(this));
  // grouping is set only in MakeSearchGroup, and this handler reads it.
  Bind(vx_RMENU_EXLUDEURL_EVENT, &vxGoogleMain::OnRMenuAppendUrl, this);
}

vxSearchGroupingCore* vxGoogleMain::MakeSearchGroup(int id, std::unique_ptr<vxSearchCore> search, bool) {
  grouping = new vxGoogleSearchGrp(PanelParent(), id, std::move(search), "vxGoogleSearchGrp");
  return grouping;
}

vxResultDisplay* vxGoogleMain::MakeResultGroup(wxWindow* parent, int id) {
  return new vxResultDisplay(parent, this, vxrt_SINGLE, id);
}

void vxGoogleMain::OnRMenuAppendUrl(vxItemEvent& event) {
  // The definition is read-only while a run uses it.
  vxResultCollection* results = GetResults();
  if (RunActive() || !results) return;
  const vxItemRef ref = event.Payload();
  // ref.first picks the item collection and must be below the collection count. ref.second picks
  // the item within it.
  if (ref.first >= results->GetCount()) return;
  const wxString url = results->GetItemUrl(static_cast<unsigned>(ref.first), static_cast<unsigned>(ref.second));
  const wxString answer =
      vxmsg::AskText("Edit the url to what you want.", "Add to the URL exclude list", url, nullptr);
  // An empty answer adds nothing.
  if (answer.empty()) return;
  auto* filter = dynamic_cast<vxUrlFilter*>(grouping->Google()->GetDefaultMap()->GetItem(goourlfilter));
  // With no URL filter stored under goourlfilter, neither the search nor the panel is changed.
  if (!filter) return;
  // The pattern also has to reach the panel. The next SaveFilters rebuilds the URL filter from the
  // editor, and without it the pattern appended here would be lost.
  filter->AppendToExcludes(answer);
  // Only the pattern is added: whatever else the panel shows stays as edited.
  grouping->GetPanel1()->GetDFE()->AddExclude(answer);
}
