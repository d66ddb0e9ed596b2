/*
 * Builds the FIM story search's two editors: the default-filter editor and the parameter page. The
 * filter editor keeps three default filters in the search's map, each under a name from
 * fimdefaults: a thumbs range, a thumbs-up percentage and an expression over both descriptions.
 * Saving builds and checks all three before storing any of them. Loading copies whichever of the
 * three are present in the map into their controls. The parameter page's ChangeObj copies the
 * search into its controls, and the genre and character editors edit the search's own listings
 * directly. Its LoadToObj saves the default filters first, stops if they are refused, then writes
 * the other controls back into the search.
 */
#include "tabs/ui/fimpanels.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <memory>

#include "core/ui/tagcategorizer.h"
#include "core/ui/widgets.h"
#include "editors/ui/fimeditors.h"
#include "editors/ui/rangetageditors.h"
#include "filters/filtermap.h"
#include "filters/simpleexpr.h"
#include "filters/ui/exprbox.h"
#include "filters/valuefilters.h"
#include "sites/fim/fimcon.h"
#include "sites/fim/fimfilters.h"
#include "sites/fim/fimhost.h"
#include "sites/fim/fimsearch.h"

namespace fimdefaults {
// Each name is the key used both to store and to look up its filter; the three must stay distinct.
wxString ThumbsName() { return "Default " + fimsite::FIM_SITENAME + " Thumbs Up/Down Filter"; }
wxString PercentName() {
  return "Default " + fimsite::FIM_SITENAME + " Percent Thumbs Up/Down Filter";
}
wxString DualDescName() {
  return "Default " + fimsite::FIM_SITENAME + " Both Descriptions Expression Filter";
}
}  // namespace fimdefaults

namespace {

// Maps a stored sex or gore value to a checkbox state: 1 is checked, 2 is undetermined, and 0 or
// any other value is unchecked.
wxCheckBoxState StateOf(unsigned choice) {
  switch (choice) {
    case 1:
      return wxCHK_CHECKED;
    case 2:
      return wxCHK_UNDETERMINED;
    default:
      return wxCHK_UNCHECKED;
  }
}

}  // namespace

// ---------------------------------------------------------------- default filters

vxFIM_DFE::vxFIM_DFE(wxWindow* parent, wxWindowID id, vxSearchCore* searchIn)
    : vxDefaultFilterEditorBase(parent, id, searchIn, 4, 1) {
  thumbslabel = new wxStaticText(this, wxID_ANY, "Thumbs Up/Down Filter :");
  thumbs = new vxFIMThumbsPanel(this, wxID_ANY, nullptr, "vxFIMThumbsPanel");
  percent = new vxLabeledUIntEdit(this, "Percentage of Thumbs up", 100, 85, 3, wxID_ANY,
                                  wxHORIZONTAL, "percentedit");
  exprlabel = new wxStaticText(this, wxID_ANY,
                               "Expression Filter matching either short or long descriptions :");
  descexpr = new vxSimpleExprEdit(this, wxID_ANY, true);

  // The expression editor takes a proportion of the filter column, so it grows with the column
  // height.
  filtercolumn->AddSpacer(10);
  filtercolumn->Add(exprlabel, 0, wxALL, 1);
  filtercolumn->Add(descexpr, 2, wxEXPAND | wxALL, 2);
  thumbscolumn = new wxBoxSizer(wxVERTICAL);
  thumbscolumn->Add(thumbslabel, 0, wxALL, 2);
  thumbscolumn->Add(thumbs, 0, wxALL, 2);
  thumbscolumn->Add(percent, 0, wxALL, 2);
  thumbscolumn->AddStretchSpacer(1);
  // At its own width: a share of the row would make the row as wide as
  // five of these columns, past what the page shows.
  toprow->Add(thumbscolumn, 0, wxEXPAND | wxALL, 2);
  // Fills the controls from the search's map only after they all exist, then lays out the added
  // columns.
  ChangeSearch(searchIn);
  Layout();
}

bool vxFIM_DFE::SaveFiltersExtended() {
  // Everything is checked before anything is stored.
  std::unique_ptr<vxFimThumbsFilter> range = thumbs->GetNewFilter();
  // A refused thumbs range returns before anything is stored.
  if (!range) return false;
  auto share = std::make_unique<vxFimThumbPercentFilter>();
  // The percentage is taken as the edit gives it; this method does not check it.
  share->SetPercent(percent->GetValue());
  auto either = vxDefaultExprFilter<vxFIM_DualDesc_ExprFilter>(descexpr, exprlabel->GetLabelText());
  // If the expression is refused after the range was accepted, the range and percentage built here
  // are dropped and the map keeps all three old filters.
  if (!either) return false;
  vxStoreDefaultFilter(defaultmap, std::move(range), fimdefaults::ThumbsName());
  vxStoreDefaultFilter(defaultmap, std::move(share), fimdefaults::PercentName());
  vxStoreDefaultFilter(defaultmap, std::move(either), fimdefaults::DualDescName());
  return true;
}

bool vxFIM_DFE::ChangeSearchExtended(vxSearchCore* newSearch) {
  // The filters stay the map's; an editor that refuses a value keeps its own.
  const vxFilterMap* map = newSearch->GetDefaultMap();
  if (auto* range = dynamic_cast<vxFimThumbsFilter*>(map->GetItem(fimdefaults::ThumbsName())))
    thumbs->SetFromObj(range);
  if (auto* share = dynamic_cast<vxFimThumbPercentFilter*>(map->GetItem(fimdefaults::PercentName())))
    percent->SetValue(share->GetPercent());
  if (auto* either =
          dynamic_cast<vxFIM_DualDesc_ExprFilter*>(map->GetItem(fimdefaults::DualDescName()))) {
    wxString message;
    // The message SetData fills in is not used here.
    descexpr->SetData(either->ToString(), message);
  }
  return true;
}

// ---------------------------------------------------------------- parameter panel

vxFIMPanel1::vxFIMPanel1(wxWindow* parent, vxFIMSearch* searchIn, wxWindowID id,
                         const wxString& name)
    : vxSearchPanelBase(parent, searchIn, id, true, true, 7, name) {
  // The filter editor is made before the page, and both exist before ArrangePanels places them;
  // ChangeObj comes last because it fills every control.
  filtereditor = MakeTypedFilEdit();
  MakeParameterPage();
  ArrangePanels();
  ChangeObj(searchIn);
}

void vxFIMPanel1::MakeParameterPage() {
  auto* page = new wxPanel(ParamParent(), wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                           "vxFIMParameters");
  parampanel = page;
  phraselabel = new wxStaticText(page, wxID_ANY, "Search String :");
  phrase = new wxTextCtrl(page, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                          wxDefaultValidator, "searchstring");
  genrebox = new wxStaticBoxSizer(wxVERTICAL, page, "Genres Search Parameters");
  genres = new vxTagCategorizer(genrebox->GetStaticBox(), wxID_ANY, false, nullptr,
                                "vxFIMGenres");
  genrebox->Add(genres, 1, wxEXPAND | wxALL, 2);
  charbox = new wxStaticBoxSizer(wxVERTICAL, page, "Characters Search Parameters");
  characters = new vxTagCategorizer(charbox->GetStaticBox(), wxID_ANY, false, nullptr,
                                    "vxFIMCharacters");
  charbox->Add(characters, 1, wxEXPAND | wxALL, 2);
  wordslabel = new wxStaticText(page, wxID_ANY, "Word Count :");
  words = new vxMinMaxUPanel(page, wxID_ANY, nullptr, "vxWordCountPanel");
  completed = new wxCheckBox(page, wxID_ANY, "Completed Only");
  ratinglabel = new wxStaticText(page, wxID_ANY, "Allowed Ratings :");
  // The page stores the first letter of the selected label as the rating, but shows the search's
  // rating at its position in fimcon::ratchars. Both directions agree only while each label starts
  // with the character at its own index there.
  rating = new wxChoice(page, wxID_ANY, wxDefaultPosition, wxDefaultSize, 4, fimcon::ratlist);
  orderlabel = new wxStaticText(page, wxID_ANY, "Result Ordering :");
  order = new wxChoice(page, wxID_ANY, wxDefaultPosition, wxDefaultSize, fimcon::ordercount,
                       fimcon::orderlabel);
  mature = new wxCheckBox(page, wxID_ANY, "Include Mature Rated");
  // Lets the user cycle the checkbox into the undetermined state as well as on and off.
  const long threestate = wxCHK_3STATE | wxCHK_ALLOW_3RD_STATE_FOR_USER;
  sex = new wxCheckBox(page, wxID_ANY, "Sex", wxDefaultPosition, wxDefaultSize, threestate);
  gore = new wxCheckBox(page, wxID_ANY, "Gore", wxDefaultPosition, wxDefaultSize, threestate);

  auto* phraserow = new wxBoxSizer(wxHORIZONTAL);
  phraserow->Add(phraselabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
  phraserow->Add(phrase, 1, wxEXPAND | wxALL, 3);
  auto* optionrow = new wxBoxSizer(wxHORIZONTAL);
  optionrow->Add(wordslabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
  optionrow->Add(words, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
  optionrow->Add(completed, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
  auto* flagrow = new wxBoxSizer(wxHORIZONTAL);
  for (wxCheckBox* box : {mature, sex, gore}) flagrow->Add(box, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
  auto* choicerow = new wxBoxSizer(wxHORIZONTAL);
  choicerow->Add(ratinglabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
  choicerow->Add(rating, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
  choicerow->Add(orderlabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
  choicerow->Add(order, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
  // One thing to a row where two side by side would be wider than the page
  // shows: the tag lists each get the page's width, the page scrolls down.
  pagesizer = new wxBoxSizer(wxVERTICAL);
  pagesizer->Add(phraserow, 0, wxEXPAND | wxALL, 2);
  // The two tag boxes have proportion 1 and share whatever height the page gives beyond the fixed
  // rows.
  pagesizer->Add(genrebox, 1, wxEXPAND | wxALL, 2);
  pagesizer->Add(charbox, 1, wxEXPAND | wxALL, 2);
  pagesizer->Add(optionrow, 0, wxEXPAND | wxALL, 2);
  pagesizer->Add(flagrow, 0, wxEXPAND | wxALL, 2);
  pagesizer->Add(choicerow, 0, wxEXPAND | wxALL, 2);
  page->SetSizer(pagesizer);
}

vxFIMSearch* vxFIMPanel1::FIM() const { return static_cast<vxFIMSearch*>(search); }

vxFIM_DFE* vxFIMPanel1::GetDFE() const { return static_cast<vxFIM_DFE*>(filtereditor); }

vxDefaultFilterEditorBase* vxFIMPanel1::MakeTypedFilEdit() {
  return new vxFIM_DFE(FilterParent(), wxID_ANY, search);
}

bool vxFIMPanel1::LoadToObj() {
  if (!search) return false;
  // A refused default filter stops the Start or the save (its editor has
  // said why): no run goes on with older filters the user has replaced.
  if (!filtereditor->SaveFilters()) return false;
  vxFIMSearch* fim = FIM();
  fim->SetSString(phrase->GetValue());
  // A refused range (after the panel's message) means no word range.
  vxWordCountFilter range(0, 0);
  words->LoadToObj(&range);
  fim->SetWordcount(range.GetMin(), range.GetMax());
  fim->SetCompleted(completed->GetValue());
  // GetStringSelection is empty when nothing is selected. Then the letter is empty and the search
  // keeps its old order and rating.
  const wxString letter = rating->GetStringSelection().Left(1);
  // Order and rating are set together, so a missing selection in either control leaves both
  // unchanged.
  if (order->GetSelection() != wxNOT_FOUND && !letter.empty())
    fim->SetMinor(static_cast<unsigned long>(order->GetSelection()), letter[0]);
  fim->SetMature(mature->GetValue());
  // wxWidgets numbers these states 0 unchecked, 1 checked and 2 undetermined, which StateOf maps
  // back in ChangeObj.
  fim->SetSexGore(sex->Get3StateValue(), gore->Get3StateValue());
  // The tag editors edit the search's own listings: nothing to copy.
  return true;
}

bool vxFIMPanel1::ChangeObj(vxSearchCore* newSearch) {
  search = newSearch;
  vxFIMSearch* fim = FIM();
  // The filter editor switches to the new search before the rest of the page is refilled.
  filtereditor->ChangeSearch(fim);
  phrase->SetValue(fim->GetSString());
  // The search keeps its listings; the editors only borrow them, also when
  // the panel reloads the same search.
  genres->EditInPlace(fim->GetGenres());
  characters->EditInPlace(fim->GetCharacters());
  completed->SetValue(fim->GetCompleted());
  vxWordCountFilter range(static_cast<unsigned>(fim->GetMinWC()),
                          static_cast<unsigned>(fim->GetMaxWC()));
  words->SetFromObj(&range);
  // A rating character missing from ratchars gives wxNOT_FOUND, which clears the selection. The
  // next LoadToObj then skips SetMinor and keeps the search's order and rating.
  rating->SetSelection(fimcon::ratchars.Find(fim->GetRating()));
  // The stored order is used directly as the selection index into the order labels.
  order->SetSelection(static_cast<int>(fim->GetOrder()));
  mature->SetValue(fim->GetMature());
  sex->Set3StateValue(StateOf(fim->GetSex()));
  gore->Set3StateValue(StateOf(fim->GetGore()));
  return true;
}
