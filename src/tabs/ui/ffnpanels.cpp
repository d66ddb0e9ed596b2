/*
 * Builds the FanFiction.Net search's "Main" page from four parts: a listing-options panel (rating,
 * genre, length and language choices plus a three-state completed box), a search panel with the
 * category picker above those options, an editor for the FFN default filters led by a genre tag
 * categorizer, and the parameter panel that joins them. ChangeObj loads the filter editor and then
 * the search panel from a search. LoadToObj saves the default filters, stores the picks and then
 * applies the selection, and it stops at the first stage that fails.
 */
#include "tabs/ui/ffnpanels.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <memory>

#include "core/msgbox.h"
#include "core/taglisting.h"
#include "core/ui/tagcategorizer.h"
#include "editors/ui/datecompleditors.h"
#include "editors/ui/exprpanels.h"
#include "editors/ui/rangetageditors.h"
#include "filters/filtermap.h"
#include "filters/simpleexpr.h"
#include "filters/simplefilters.h"
#include "filters/valuefilters.h"
#include "sites/ffn/ffnfilters.h"
#include "sites/ffn/ffnhost.h"
#include "sites/ffn/ffnsearch.h"
#include "sites/ffn/ui/ffncatpicker.h"

// ---------------------------------------------------------------- options

vxFFN_ESearchOptions::vxFFN_ESearchOptions(wxWindow* parent, vxFFNSearch* search, bool boxedIn,
                                           bool verticalIn)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
              "FFN_ESearchOptions"),
      boxed(boxedIn),
      vertical(verticalIn) {
  // The choice lists are set up before the lines below dereference them.
  ffn_consts::SetupLists();
  wxWindow* owner = this;
  if (boxed) {
    box = new wxStaticBoxSizer(wxVERTICAL, this, "Built-in " + ffnsite::FFN_SITENAME + " Filters");
    owner = box->GetStaticBox();
  }
  // Five columns and no growable ones. Row one is the rating label and choice, the length label
  // and choice and the completed box; row two is the genre and language pairs.
  grid = new wxFlexGridSizer(5, 3, 3);
  grid->SetFlexibleDirection(vertical ? wxVERTICAL : wxHORIZONTAL);
  ratinglabel = new wxStaticText(owner, wxID_ANY, "Ratings : ");
  rating = new wxChoice(owner, wxID_ANY, wxDefaultPosition, wxDefaultSize, *ffn_consts::fr_list);
  lengthlabel = new wxStaticText(owner, wxID_ANY, "Wordcount : ");
  length = new wxChoice(owner, wxID_ANY, wxDefaultPosition, wxDefaultSize, *ffn_consts::wc_list);
  completed = new wxCheckBox(owner, wxID_ANY, "Completed", wxDefaultPosition, wxDefaultSize,
                             wxCHK_3STATE | wxCHK_ALLOW_3RD_STATE_FOR_USER);
  genrelabel = new wxStaticText(owner, wxID_ANY, "Genres  : ");
  genre = new wxChoice(owner, wxID_ANY, wxDefaultPosition, wxDefaultSize, *ffn_consts::gen_list);
  languagelabel = new wxStaticText(owner, wxID_ANY, "Languages : ");
  language = new wxChoice(owner, wxID_ANY, wxDefaultPosition, wxDefaultSize, *ffn_consts::lan_list);
  grid->Add(ratinglabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
  grid->Add(rating, 1, wxEXPAND | wxALL, 2);
  grid->Add(lengthlabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
  grid->Add(length, 1, wxEXPAND | wxALL, 2);
  grid->Add(completed, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 2);
  grid->Add(genrelabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
  grid->Add(genre, 1, wxEXPAND | wxALL, 2);
  grid->Add(languagelabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
  grid->Add(language, 1, wxEXPAND | wxALL, 2);
  if (boxed) box->Add(grid, 1, wxEXPAND | wxALL, 2);
  // The defaults are set first, so a search that stops loading partway leaves the remaining
  // choices at their defaults.
  SetDefaults();
  if (search) LoadFromSearch(search);
  // The sizer is set only after the values are loaded.
  SetSizer(boxed ? static_cast<wxSizer*>(box) : grid);
}

bool vxFFN_ESearchOptions::LoadFromSearch(vxFFNSearch* search) {
  if (!search) return false;
  // The array position is GetSearchValue's index: 0 rating, 1 genre, 2 length, 3 language; index 4
  // holds the completed status.
  wxChoice* choices[4] = {rating, genre, length, language};
  for (unsigned which = 0; which < 4; ++which) {
    const int index = search->GetSearchValue(which);
    // A negative value stops the load. For example, a negative genre value (index 1) keeps the
    // loaded rating, leaves genre, length and language at 0, and leaves completed undetermined.
    if (index < 0) return false;
    choices[which]->SetSelection(index);
  }
  // Status 1 means unchecked, 2 means checked, and any other value means undetermined.
  switch (search->GetSearchValue(4)) {
    case 1:
      completed->Set3StateValue(wxCHK_UNCHECKED);
      break;
    case 2:
      completed->Set3StateValue(wxCHK_CHECKED);
      break;
    default:
      completed->Set3StateValue(wxCHK_UNDETERMINED);
  }
  return true;
}

bool vxFFN_ESearchOptions::SaveToSearch(vxFFNSearch* search) const {
  if (!search) return false;
  const wxChoice* choices[4] = {rating, genre, length, language};
  for (const wxChoice* choice : choices)
    if (choice->GetSelection() == wxNOT_FOUND) return false;
  // This is the reverse of the load mapping: undetermined saves as 0, which loads back as
  // undetermined.
  unsigned status = 0;
  if (completed->Get3StateValue() == wxCHK_CHECKED) status = 2;
  if (completed->Get3StateValue() == wxCHK_UNCHECKED) status = 1;
  // The result is whatever SetSearchValues reports.
  return search->SetSearchValues(static_cast<unsigned>(rating->GetSelection()),
                                 static_cast<unsigned>(genre->GetSelection()),
                                 static_cast<unsigned>(length->GetSelection()),
                                 static_cast<unsigned>(language->GetSelection()), status);
}

void vxFFN_ESearchOptions::SetDefaults() {
  completed->Set3StateValue(wxCHK_UNDETERMINED);
  for (wxChoice* choice : {rating, genre, length, language}) choice->SetSelection(0);
}

// A flag of true disables the completed box and all four choices, and false enables them again.
void vxFFN_ESearchOptions::Disable(bool flag) {
  completed->Enable(!flag);
  for (wxChoice* choice : {rating, genre, length, language}) choice->Enable(!flag);
}

// ---------------------------------------------------------------- search panel

vxFFN_SearchPanel::vxFFN_SearchPanel(wxWindow* parent, vxFFNSearch* search, wxWindowID id,
                                     const wxString& name)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name) {
  wxASSERT_MSG(search, "the FFN panel needs its search");
  picker = new vx_FFN_CatPicker(this, wxID_ANY, search->GetHolder().get(), search->GetSelector(), 7,
                                "vx_FFN_CatPicker");
  // The options are boxed and not vertical, and are filled from the same search.
  options = new vxFFN_ESearchOptions(this, search, true, false);
  sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(picker, 1, wxEXPAND | wxALL, 2);
  sizer->Add(options, 0, wxEXPAND | wxALL, 2);
  SetSizer(sizer);
}

// Returns true for any search that is not null, whatever the options load reports.
bool vxFFN_SearchPanel::LoadFrom(vxFFNSearch* search) {
  if (!search) return false;
  picker->ChangeSelector(search->GetSelector());
  options->LoadFromSearch(search);
  return true;
}

// A false from SaveToSearch is dropped; only the picker's result is returned.
bool vxFFN_SearchPanel::StoreTo(vxFFNSearch* search) {
  if (!search) return false;
  options->SaveToSearch(search);
  return picker->SaveFilters();
}

// ---------------------------------------------------------------- default filters

namespace {

// Shows a simple-expression filter's text when the map holds one.
template <class Filter>
void LoadExpr(const vxFilterMap* map, const wxString& name, vxSimpleExprEdit* editor) {
  // Unlike the AO3 version, validity is not checked, and a refused text is not cleared.
  auto* filter = dynamic_cast<Filter*>(map->GetItem(name));
  if (!filter) return;
  wxString message;
  editor->SetData(filter->ToString(), message);
}

}  // namespace

vxFFN_DFE::vxFFN_DFE(wxWindow* parent, wxWindowID id, vxSearchCore* searchIn)
    : vxDefaultFilterEditorBase(parent, id, searchIn, 1, 1) {
  // The categorizer fills the base's top row; the value and expression grids go into the outer
  // column.
  categorizer = new vxTagCategorizer(this, wxID_ANY, true, nullptr, "vxTagCategorizer");
  toprow->Add(categorizer, 1, wxEXPAND);

  wclabel = new wxStaticText(this, wxID_ANY, "Word Count :");
  favslabel = new wxStaticText(this, wxID_ANY, "Favs Count :");
  langlabel = new wxStaticText(this, wxID_ANY, "Language Filter :");
  language = new vxSimpleExprEdit(this, wxID_ANY, false);
  wordcount = new vxMinMaxUPanel(this, wxID_ANY, nullptr, "vxWordCountPanel");
  favs = new vxMinMaxUPanel(this, wxID_ANY, nullptr, "vxWordCountPanel");
  completed = new vxComplFiltEdit(this, wxID_ANY, nullptr);
  // Two rows of four. Row one holds the three labels and the language edit box; row two holds the
  // word count and favs panels, a spacer under the language label, and the completed editor.
  // Column 3 and row 1 grow.
  valuegrid = new wxFlexGridSizer(2, 4, 3, 3);
  valuegrid->Add(wclabel, 0, wxALL, 2);
  valuegrid->Add(favslabel, 0, wxALL, 2);
  valuegrid->Add(langlabel, 0, wxALL, 2);
  valuegrid->Add(language, 1, wxEXPAND | wxALL, 2);
  valuegrid->Add(wordcount, 0, wxALL, 2);
  valuegrid->Add(favs, 0, wxALL, 2);
  valuegrid->AddSpacer(1);
  valuegrid->Add(completed, 0, wxALL, 2);
  valuegrid->AddGrowableCol(3);
  valuegrid->AddGrowableRow(1);

  authlabel = new wxStaticText(this, wxID_ANY, "   Author Filter :");
  author = new vxSimpleExprEdit(this, wxID_ANY, false);
  charlabel = new wxStaticText(this, wxID_ANY, "Character Filter :");
  characters = new vxSimpleExprEdit(this, wxID_ANY, false);
  exprgrid = new wxFlexGridSizer(2, 2, 2, 2);
  exprgrid->SetFlexibleDirection(wxHORIZONTAL);
  exprgrid->Add(authlabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
  exprgrid->Add(author, 1, wxEXPAND | wxALL, 2);
  exprgrid->Add(charlabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
  exprgrid->Add(characters, 1, wxEXPAND | wxALL, 2);
  exprgrid->AddGrowableCol(1);

  outercolumn->Add(valuegrid, 0, wxEXPAND | wxALL, 1);
  outercolumn->Add(exprgrid, 0, wxEXPAND | wxALL, 1);
  ChangeSearch(searchIn);
  Layout();
}

// Builds the three expression filters before storing anything, so a refused expression leaves the
// map unchanged.
bool vxFFN_DFE::SaveFiltersExtended() {
  // Every expression is checked before anything is stored.
  auto authorfilter = vxDefaultExprFilter<vxAuthExprFilter>(author, authlabel->GetLabelText().Strip(wxString::both));
  if (!authorfilter) return false;
  auto charfilter = vxDefaultExprFilter<vxCharExprFilter>(characters, charlabel->GetLabelText());
  if (!charfilter) return false;
  auto langfilter = vxDefaultExprFilter<vxLanguageExprFilter>(language, langlabel->GetLabelText());
  if (!langfilter) return false;

  // The genre tag filter is built from the categorizer's current list and stored first.
  auto genres = std::make_unique<vxFFNTagFilter>();
  genres->SetTags(categorizer->GetList());
  vxStoreDefaultFilter(defaultmap, std::move(genres), DEF_genretag_name);
  vxStoreDefaultFilter(defaultmap, std::move(authorfilter), DEF_ffnauthor_name);
  vxStoreDefaultFilter(defaultmap, std::move(charfilter), DEF_ffnchars_name);
  // A pair the panel refuses (with its message) leaves the new filter in
  // its first, not valid, state; it is stored all the same.
  auto words = std::make_unique<vxWordCountFilter>();
  wordcount->LoadToObj(words.get());
  vxStoreDefaultFilter(defaultmap, std::move(words), DEF_ffnwc_name);
  auto favcount = std::make_unique<vxFFNFavsFilter>();
  favs->LoadToObj(favcount.get());
  vxStoreDefaultFilter(defaultmap, std::move(favcount), DEF_ffnfavs_name);
  // The unique_ptr takes ownership of the filter that GetValue returns.
  vxStoreDefaultFilter(defaultmap, std::unique_ptr<vxBaseFilter>(completed->GetValue()), DEF_ffncom_name);
  vxStoreDefaultFilter(defaultmap, std::move(langfilter), DEF_ffnlang_name);
  return true;
}

bool vxFFN_DFE::ChangeSearchExtended(vxSearchCore* newSearch) {
  const vxFilterMap* map = newSearch->GetDefaultMap();
  auto* genres = dynamic_cast<vxFFNTagFilter*>(map->GetItem(DEF_genretag_name));
  // Without a stored genre filter, the categorizer is loaded from a filter set to empty and does
  // not keep the previous search's tags.
  if (genres) {
    categorizer->SetFromSource(genres->GetTagsCopy());
  } else {
    vxFFNTagFilter blank;
    blank.SetToEmpty();
    categorizer->SetFromSource(blank.GetTagsCopy());
  }
  LoadExpr<vxAuthExprFilter>(map, DEF_ffnauthor_name, author);
  LoadExpr<vxCharExprFilter>(map, DEF_ffnchars_name, characters);
  LoadExpr<vxLanguageExprFilter>(map, DEF_ffnlang_name, language);
  // A stored pair that is not valid is refused: the panel keeps its values.
  if (auto* words = dynamic_cast<vxMinMaxUFilter*>(map->GetItem(DEF_ffnwc_name)))
    wordcount->SetFromObj(words);
  if (auto* favcount = dynamic_cast<vxMinMaxUFilter*>(map->GetItem(DEF_ffnfavs_name)))
    favs->SetFromObj(favcount);
  // A missing completed filter leaves the editor's value as it is.
  if (auto* done = dynamic_cast<vxCompletedFilter*>(map->GetItem(DEF_ffncom_name)))
    completed->LoadValue(done);
  return true;
}

// Disables, or with false enables, all seven editors, leaving the labels as they are.
void vxFFN_DFE::Disable(bool flag) {
  for (wxWindow* editor : std::initializer_list<wxWindow*>{categorizer, wordcount, favs, language,
                                                           author, characters, completed})
    editor->Enable(!flag);
}

// ---------------------------------------------------------------- parameter panel

vxFFN_Panel1::vxFFN_Panel1(wxWindow* parent, vxFFNSearch* searchIn, wxWindowID id,
                           const wxString& name)
    : vxSearchPanelBase(parent, searchIn, id, true, true, 0, name) {
  searchpanel = new vxFFN_SearchPanel(ParamParent(), searchIn, wxID_ANY, "vxFFN_SearchPanel");
  parampanel = searchpanel;
  // A call inside this constructor resolves to this class's MakeTypedFilEdit, which makes the FFN
  // editor.
  filtereditor = MakeTypedFilEdit();
  ArrangePanels();
  ChangeObj(searchIn);
}

vxFFNSearch* vxFFN_Panel1::FFN() const { return static_cast<vxFFNSearch*>(search); }

vxFFN_DFE* vxFFN_Panel1::GetDFE() const { return static_cast<vxFFN_DFE*>(filtereditor); }

// The stages run in order: default filters, then options and picks, then applying the selection. A
// failure at any stage returns false and skips the rest.
bool vxFFN_Panel1::LoadToObj() {
  if (!search) return false;
  // An expression that does not parse stops the Start or the save: the run
  // never goes on with an older one the user has replaced.
  if (!filtereditor->SaveFilters()) return false;
  if (!searchpanel->StoreTo(FFN())) return false;
  wxString error;
  // The selection is applied here, and its error is shown in a message box.
  if (FFN()->ApplySelection(error)) return true;
  vxmsg::Show(error, "Category Problem", wxOK | wxICON_ERROR);
  return false;
}

bool vxFFN_Panel1::ChangeObj(vxSearchCore* newSearch) {
  // search is assigned first, because FFN() reads it in the last step.
  search = newSearch;
  filtereditor->ChangeSearch(newSearch);
  // The load result is dropped, so ChangeObj always returns true.
  searchpanel->LoadFrom(FFN());
  return true;
}

vxDefaultFilterEditorBase* vxFFN_Panel1::MakeTypedFilEdit() {
  return new vxFFN_DFE(FilterParent(), wxID_ANY, search);
}
