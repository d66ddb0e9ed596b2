/*
 * Builds the AO3 search's "Main" page from four parts: a listing-options panel, a search panel
 * that stacks the category picker above those options, an editor for the AO3 default filters, and
 * the parameter panel that joins them. Data moves both ways through the parameter panel. ChangeObj
 * points the filter editor at a search and then fills the search panel from it. LoadToObj first
 * saves every default filter, and only when all of them are accepted does it store the options and
 * picks in the search. The default filters live in the search's default map under the DEF_ao3
 * names.
 */
#include "tabs/ui/ao3panels.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <memory>

#include "core/ui/widgets.h"
#include "editors/ui/ao3editors.h"
#include "editors/ui/datecompleditors.h"
#include "editors/ui/rangetageditors.h"
#include "filters/basefilter.h"
#include "filters/filtermap.h"
#include "filters/simpleexpr.h"
#include "filters/simplefilters.h"
#include "filters/ui/exprbox.h"
#include "filters/valuefilters.h"
#include "sites/ao3/ao3con.h"
#include "sites/ao3/ao3filters.h"
#include "sites/ao3/ao3search.h"
#include "sites/catalog/ui/gencatpicker.h"

const wxString AO3_SITENAME = "Archive Of Our Own";

// Each name is built from AO3_SITENAME, so these initialisers need it to be initialised first;
// within this file it is, because it is defined above them.
const wxString DEF_ao3author_name = "Default " + AO3_SITENAME + " Author Filter";
const wxString DEF_ao3chars_name = "Default " + AO3_SITENAME + " Characters Filter";
const wxString DEF_ao3wc_name = "Default " + AO3_SITENAME + " Word Count Filter";
const wxString DEF_ao3kudof_name = "Default " + AO3_SITENAME + " Kudos Filter";
const wxString DEF_ao3com_name = "Default " + AO3_SITENAME + " Completed Filter";
const wxString DEF_ao3rat_name = "Default " + AO3_SITENAME + " Ratings Filter";
const wxString DEF_ao3ori_name = "Default " + AO3_SITENAME + " Orientation Filter";
const wxString DEF_ao3etf_name = "Default " + AO3_SITENAME + " Extra Tags Filter";

// ---------------------------------------------------------------- options

vxAO3_ESearchOptions::vxAO3_ESearchOptions(wxWindow* parent, vxAO3Search* search, bool boxedIn,
                                           bool wideIn)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
              "AO3_ESearchOptions"),
      boxed(boxedIn),
      wide(wideIn) {
  // When boxed, the controls are parented to the static box and not to the panel, as a static-box
  // sizer's children are.
  wxWindow* owner = this;
  if (boxed) {
    box = new wxStaticBoxSizer(wxVERTICAL, this, "Built-in " + AO3_SITENAME + " Filters");
    owner = box->GetStaticBox();
  }
  // Six columns with 3-pixel gaps hold the ten items in two rows. Row one is the rating label and
  // choice, the orientation label and choice, extra tags and completed; row two is the warnings
  // label and choice and the order label and choice.
  grid = new wxFlexGridSizer(6, 3, 3);
  // With wide, only rows size to their own content; otherwise only columns do.
  grid->SetFlexibleDirection(wide ? wxVERTICAL : wxHORIZONTAL);
  ratinglabel = new wxStaticText(owner, wxID_ANY, "Rating : ");
  rating = new wxChoice(owner, wxID_ANY, wxDefaultPosition, wxDefaultSize, ao3con::rat_list);
  orientlabel = new wxStaticText(owner, wxID_ANY, "Sexual Orientation : ");
  orientation = new wxChoice(owner, wxID_ANY, wxDefaultPosition, wxDefaultSize, ao3con::soc_list);
  extratags = new vxLabeledEdit(owner, wxID_ANY, "Extra Tags", wxEmptyString, 3, wxHORIZONTAL,
                                "Extra Tags");
  completed = new wxCheckBox(owner, wxID_ANY, "Completed");
  warnlabel = new wxStaticText(owner, wxID_ANY, "Warnings : ");
  warnings = new wxChoice(owner, wxID_ANY, wxDefaultPosition, wxDefaultSize, ao3con::warn_list);
  orderlabel = new wxStaticText(owner, wxID_ANY, "Result Order : ");
  order = new wxChoice(owner, wxID_ANY, wxDefaultPosition, wxDefaultSize, ao3con::order_list);
  grid->Add(ratinglabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
  grid->Add(rating, 1, wxEXPAND | wxALL, 2);
  grid->Add(orientlabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
  grid->Add(orientation, 1, wxEXPAND | wxALL, 2);
  grid->Add(extratags, 1, wxEXPAND | wxALL, 2);
  grid->Add(completed, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
  grid->Add(warnlabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
  grid->Add(warnings, 1, wxEXPAND | wxALL, 2);
  grid->Add(orderlabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
  grid->Add(order, 1, wxEXPAND | wxALL, 2);
  // The growable columns are 1 and 3 (the choices) and 4 (extra tags, with twice their share of
  // spare width).
  grid->AddGrowableCol(1, 1);
  grid->AddGrowableCol(3, 1);
  grid->AddGrowableCol(4, 2);
  if (boxed) box->Add(grid, 1, wxEXPAND | wxALL, 2);
  // The panel's sizer is the box, which holds the grid, or the grid alone; the panel owns it
  // either way.
  SetSizer(boxed ? static_cast<wxSizer*>(box) : grid);
  // Without a search the options start at each list's first entry, unticked and with no extra
  // tags.
  if (search)
    LoadFromSearch(search);
  else
    SetDefaults();
}

void vxAO3_ESearchOptions::SetDefaults() {
  // Selection 0 is the first entry of each list.
  for (wxChoice* choice : {rating, orientation, warnings, order}) choice->SetSelection(0);
  completed->SetValue(false);
  extratags->SetValue(wxEmptyString);
}

bool vxAO3_ESearchOptions::LoadFromSearch(const vxAO3Search* search) {
  if (!search) return false;
  // The position in this array is the index passed to GetSearchValue: 0 rating, 1 orientation, 2
  // warnings, 3 order.
  wxChoice* choices[4] = {rating, orientation, warnings, order};
  for (unsigned which = 0; which < 4; ++which)
    choices[which]->SetSelection(static_cast<int>(search->GetSearchValue(which)));
  completed->SetValue(search->GetCompletedValue());
  extratags->SetValue(search->GetExtraSTag());
  return true;
}

bool vxAO3_ESearchOptions::SaveToSearch(vxAO3Search* search) const {
  if (!search) return false;
  // All four choices are checked before anything is written, so a choice with no selection leaves
  // the search as it was.
  for (const wxChoice* choice : {rating, orientation, warnings, order})
    if (choice->GetSelection() == wxNOT_FOUND) return false;
  search->SetSearchOptions(static_cast<unsigned>(rating->GetSelection()),
                           static_cast<unsigned>(orientation->GetSelection()),
                           static_cast<unsigned>(warnings->GetSelection()), extratags->GetValue(),
                           completed->GetValue());
  // The order is stored with its own call, after the other options.
  search->SetOrder(static_cast<unsigned>(order->GetSelection()));
  return true;
}

// ---------------------------------------------------------------- search panel

vxAO3_SearchPanel::vxAO3_SearchPanel(wxWindow* parent, vxAO3Search* search, wxWindowID id,
                                     const wxString& name)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name) {
  // The next line reads the search's holder and selector, so search must not be null here.
  wxASSERT_MSG(search, "the AO3 panel needs its search");
  picker = new vx_Gen_CatPicker(this, wxID_ANY, search->GetHolder().get(), search->GetSelector(), 7,
                                "vx_Gen_CatPicker");
  // The options are boxed and not wide, and are filled from the same search.
  options = new vxAO3_ESearchOptions(this, search, true, false);
  sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(picker, 1, wxEXPAND | wxALL, 2);
  sizer->Add(options, 0, wxEXPAND | wxALL, 2);
  SetSizer(sizer);
}

// Returns only the picker's result: a false from SaveToSearch is not passed on, and ApplySelection
// runs whether or not the picker's expressions parsed.
bool vxAO3_SearchPanel::StoreTo(vxAO3Search* search) {
  if (!search) return false;
  options->SaveToSearch(search);
  const bool parsed = picker->SaveFilters();
  search->ApplySelection();
  return parsed;
}

// The picker is pointed at the new search's selector before the options load; the result is the
// options' result.
bool vxAO3_SearchPanel::LoadFrom(vxAO3Search* search) {
  if (!search) return false;
  picker->ChangeSelector(search->GetSelector());
  return options->LoadFromSearch(search);
}

// ---------------------------------------------------------------- default filters

namespace {

// Shows a stored simple-expression filter; one its box refuses leaves the
// box empty, as a new search has it.
template <class Filter>
void LoadExpr(const vxFilterMap* map, const wxString& name, vxSimpleExprEdit* editor) {
  // A missing name, or a filter of another type, leaves the editor's current text as it is.
  auto* filter = dynamic_cast<Filter*>(map->GetItem(name));
  if (!filter) return;
  wxString message;
  // A filter that is not valid, or text the editor refuses, is replaced by empty text; the message
  // is dropped.
  if (!filter->IsValid() || !editor->SetData(filter->ToString(), message))
    editor->SetData(wxEmptyString, message);
}

// A range the panel refuses leaves it at 0 and 0.
template <class Filter>
void LoadRange(const vxFilterMap* map, const wxString& name, vxMinMaxUPanel* panel) {
  auto* filter = dynamic_cast<Filter*>(map->GetItem(name));
  // Only a refused range resets the panel; a missing or mistyped filter leaves its values
  // untouched.
  if (filter && !panel->SetFromObj(filter)) panel->Reset();
}

// A missing, mistyped or refused letter set ticks every box.
template <class Filter>
void LoadLetters(const vxFilterMap* map, const wxString& name, vxCharCheckBoxGroup* group) {
  auto* filter = dynamic_cast<Filter*>(map->GetItem(name));
  if (!filter || !filter->IsValid() || !group->SetFromString(filter->ToString()))
    group->CheckAll(true);
}

}  // namespace

// The expression grid goes into the base's outer column, and the value column goes into its top
// row.
vxAO3_DFE::vxAO3_DFE(wxWindow* parent, wxWindowID id, vxSearchCore* searchIn)
    : vxDefaultFilterEditorBase(parent, id, searchIn, 1, 1) {
  authlabel = new wxStaticText(this, wxID_ANY, "   Author Filter :");
  author = new vxSimpleExprEdit(this, wxID_ANY, false);
  charlabel = new wxStaticText(this, wxID_ANY, "Character Filter :");
  characters = new vxSimpleExprEdit(this, wxID_ANY, false);
  // Two columns: the labels keep their width and only column 1, the edit boxes, grows.
  exprgrid = new wxFlexGridSizer(2, 2, 2, 2);
  exprgrid->Add(authlabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
  exprgrid->Add(author, 1, wxEXPAND | wxALL, 2);
  exprgrid->Add(charlabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
  exprgrid->Add(characters, 1, wxEXPAND | wxALL, 2);
  exprgrid->AddGrowableCol(1);
  outercolumn->Add(exprgrid, 0, wxEXPAND | wxALL, 1);

  wclabel = new wxStaticText(this, wxID_ANY, "Word Count :");
  kudolabel = new wxStaticText(this, wxID_ANY, "Kudo Count :");
  wordcount = new vxMinMaxUPanel(this, wxID_ANY, nullptr, "vxWordCountPanel");
  kudos = new vxMinMaxUPanel(this, wxID_ANY, nullptr, "vxWordCountPanel");
  // Items fill row by row, so the two labels form the first row and each count panel sits under
  // its label; both columns grow equally.
  countgrid = new wxFlexGridSizer(2, 2, 2, 2);
  countgrid->SetFlexibleDirection(wxBOTH);
  countgrid->Add(wclabel, 0, wxALL, 2);
  countgrid->Add(kudolabel, 0, wxALL, 2);
  countgrid->Add(wordcount, 1, wxEXPAND | wxALL, 2);
  countgrid->Add(kudos, 1, wxEXPAND | wxALL, 2);
  countgrid->AddGrowableCol(0);
  countgrid->AddGrowableCol(1);

  completed = new vxComplFiltEdit(this, wxID_ANY, nullptr);
  ratings = new vxCharCheckBoxGroup(this, wxID_ANY, "Ratings", 5, ratinglist, ao3con::rating_ac, 0,
                                    "vxCharCheckBoxGroup");
  orientations = new vxCharCheckBoxGroup(this, wxID_ANY, "Sexual Orientation", 7, orientlist,
                                         ao3con::orient_ac, 4, "vxCharCheckBoxGroup");
  etflabel = new wxStaticText(this, wxID_ANY, "Extra Tags Filter :");
  extratags = new vxSimpleExprEdit(this, wxID_ANY, false);

  valuecolumn = new wxBoxSizer(wxVERTICAL);
  valuecolumn->Add(countgrid, 0, wxEXPAND | wxALL, 3);
  valuecolumn->AddSpacer(5);
  valuecolumn->Add(completed, 0, wxEXPAND | wxALL, 3);
  valuecolumn->Add(ratings, 0, wxEXPAND | wxALL, 3);
  valuecolumn->Add(orientations, 0, wxEXPAND | wxALL, 3);
  valuecolumn->AddSpacer(5);
  valuecolumn->Add(etflabel, 0, wxALL, 2);
  valuecolumn->Add(extratags, 0, wxEXPAND | wxALL, 2);
  toprow->Add(valuecolumn, 1, wxEXPAND | wxALL, 3);
  // Runs once every editor exists, so loading the search's defaults finds each editor it writes
  // to.
  ChangeSearch(searchIn);
  Layout();
}

// Builds all three expression filters before storing any of them, so a refused expression leaves
// the whole map unchanged.
bool vxAO3_DFE::SaveFiltersExtended() {
  // Every expression is checked before anything is stored.
  auto authorfilter =
      vxDefaultExprFilter<vxAuthExprFilter>(author, authlabel->GetLabelText().Strip(wxString::both));
  if (!authorfilter) return false;
  auto charfilter = vxDefaultExprFilter<vxCharExprFilter>(characters, charlabel->GetLabelText());
  if (!charfilter) return false;
  auto tagfilter = vxDefaultExprFilter<vxExtraTagFilter>(extratags, etflabel->GetLabelText());
  if (!tagfilter) return false;

  vxStoreDefaultFilter(defaultmap, std::move(authorfilter), DEF_ao3author_name);
  vxStoreDefaultFilter(defaultmap, std::move(charfilter), DEF_ao3chars_name);
  // A pair the panel refuses (with its message) leaves the new filter in
  // its first, not valid, state; it is stored all the same.
  auto words = std::make_unique<vxWordCountFilter>();
  wordcount->LoadToObj(words.get());
  vxStoreDefaultFilter(defaultmap, std::move(words), DEF_ao3wc_name);
  auto kudocount = std::make_unique<vxAO3KudoFilter>();
  kudos->LoadToObj(kudocount.get());
  vxStoreDefaultFilter(defaultmap, std::move(kudocount), DEF_ao3kudof_name);
  // The unique_ptr takes ownership of the filter that GetValue returns.
  vxStoreDefaultFilter(defaultmap, std::unique_ptr<vxBaseFilter>(completed->GetValue()),
                       DEF_ao3com_name);
  // The rating and orientation filters are built from the check groups' letter strings.
  vxStoreDefaultFilter(defaultmap, std::make_unique<vxAO3RatingFilter>(ratings->GetStringValue()),
                       DEF_ao3rat_name);
  vxStoreDefaultFilter(defaultmap,
                       std::make_unique<vxAO3OrientationFilter>(orientations->GetStringValue()),
                       DEF_ao3ori_name);
  vxStoreDefaultFilter(defaultmap, std::move(tagfilter), DEF_ao3etf_name);
  return true;
}

// Always returns true; every filter is looked up by its DEF_ao3 name in the new search's default
// map.
bool vxAO3_DFE::ChangeSearchExtended(vxSearchCore* newSearch) {
  const vxFilterMap* map = newSearch->GetDefaultMap();
  LoadExpr<vxAuthExprFilter>(map, DEF_ao3author_name, author);
  LoadExpr<vxCharExprFilter>(map, DEF_ao3chars_name, characters);
  LoadRange<vxWordCountFilter>(map, DEF_ao3wc_name, wordcount);
  LoadRange<vxAO3KudoFilter>(map, DEF_ao3kudof_name, kudos);
  // A missing completed filter leaves the editor's value as it is.
  if (auto* done = dynamic_cast<vxCompletedFilter*>(map->GetItem(DEF_ao3com_name)))
    completed->LoadValue(done);
  LoadLetters<vxAO3RatingFilter>(map, DEF_ao3rat_name, ratings);
  LoadLetters<vxAO3OrientationFilter>(map, DEF_ao3ori_name, orientations);
  LoadExpr<vxExtraTagFilter>(map, DEF_ao3etf_name, extratags);
  return true;
}

// ---------------------------------------------------------------- parameter panel

vxAO3_Panel1::vxAO3_Panel1(wxWindow* parent, vxAO3Search* searchIn, wxWindowID id,
                           const wxString& name)
    : vxSearchPanelBase(parent, searchIn, id, true, true, 0, name) {
  // The search panel must be stored in parampanel and the filter editor created before
  // ArrangePanels places them both.
  searchpanel = new vxAO3_SearchPanel(ParamParent(), searchIn, wxID_ANY, "vxAO3_SearchPanel");
  parampanel = searchpanel;
  // A call inside this constructor resolves to this class's MakeTypedFilEdit, which makes the AO3
  // editor.
  filtereditor = MakeTypedFilEdit();
  ArrangePanels();
  // Fills both parts from the search passed in.
  ChangeObj(searchIn);
}

// This assumes that search holds a vxAO3Search.
vxAO3Search* vxAO3_Panel1::AO3() const { return static_cast<vxAO3Search*>(search); }

vxAO3_DFE* vxAO3_Panel1::GetDFE() const { return static_cast<vxAO3_DFE*>(filtereditor); }

vxDefaultFilterEditorBase* vxAO3_Panel1::MakeTypedFilEdit() {
  return new vxAO3_DFE(FilterParent(), wxID_ANY, search);
}

bool vxAO3_Panel1::LoadToObj() {
  if (!search) return false;
  // An expression that does not parse stops the Start or the save: the run
  // never goes on with an older one the user has replaced.
  if (!filtereditor->SaveFilters()) return false;
  // Runs only after every default filter was accepted; its result is the picker's parse result.
  return searchpanel->StoreTo(AO3());
}

bool vxAO3_Panel1::ChangeObj(vxSearchCore* newSearch) {
  // search is assigned first, because AO3() reads it in the last step.
  search = newSearch;
  filtereditor->ChangeSearch(newSearch);
  return searchpanel->LoadFrom(AO3());
}
