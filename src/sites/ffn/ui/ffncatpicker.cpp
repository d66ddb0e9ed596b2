/*
 * The category picker. A notebook holds a regular-section twin picker and a crossover picker; a
 * list of the current picks and two filter editors sit beside and below it. All panels share one
 * catalogue and one selection pointer, and every check writes into the selection at once. A
 * checked section stands for the whole section, which the selection reports as an empty, non-null
 * name list. ChangeSelector must reach every panel, otherwise one of them keeps writing into the
 * old selection.
 */
#include "sites/ffn/ui/ffncatpicker.h"

#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <memory>

#include "core/htmlparse.h"
#include "core/msgbox.h"
#include "core/tracelog.h"
#include "filters/ui/exprbox.h"
#include "filters/simpleexpr.h"
#include "net/threadevent.h"
#include "sites/ffn/ffncatholder.h"
#include "sites/ffn/ffncatselect.h"

namespace {
using Names = std::unique_ptr<wxArrayString>;

// The catalogue and the picks keep names as the site sends them, as HTML;
// a row shows the text.
wxArrayString SiteTexts(const wxArrayString& names) {
  // Reserving space for one text per name spares the array from reallocating as rows are added.
  wxArrayString shown;
  shown.reserve(names.size());
  for (const wxString& name : names) shown.Add(htmlparse::SiteText(name));
  return shown;
}

// Rows that show the catalogue's names as text and stand for the names
// themselves; none without names.
void ShowSiteNames(vxNameCheckList* list, const Names& names) {
  // A missing list empties the rows instead of keeping names from an earlier section.
  if (names)
    list->SetNames(*names, SiteTexts(*names));
  else
    list->ClearNames();
}
}  // namespace

// ---- vxTwinPanelCPicker ----

vxTwinPanelCPicker::vxTwinPanelCPicker(wxWindow* parent, wxWindowID id, vxFFN_CatHolder* catalogue_,
                                       vxFFN_CatP_SelCat* selection_, int proportion, const wxString& name)
    : vxTwinCheckLists(parent, id, proportion, name), catalogue(catalogue_), selection(selection_) {
  wxASSERT(catalogue != nullptr && selection != nullptr);
}

bool vxTwinPanelCPicker::ChangeSelector(vxFFN_CatP_SelCat* new_selection) {
  if (new_selection == nullptr) return false;
  selection = new_selection;
  // A check the new selection does not imply must not stay from the old one.
  UncheckSections();
  SetSectionChecks();
  CheckSelectedSection();
  return true;
}

// ---- vxSection_TPPicker ----

vxSection_TPPicker::vxSection_TPPicker(wxWindow* parent, wxWindowID id, vxFFN_CatHolder* catalogue_,
                                       vxFFN_CatP_SelCat* selection_, int proportion, const wxString& name)
    : vxTwinPanelCPicker(parent, id, catalogue_, selection_, proportion, name) {
  // An empty or missing section list leaves both lists unfilled and skips every later step.
  Names names(catalogue->GetSecNames(-1));
  wxASSERT(names && !names->IsEmpty());
  if (!names || names->IsEmpty()) return;
  ShowSiteNames(seclist, names);
  // The first section's categories must be shown before the checks, because CheckSelectedSection
  // marks rows of the category list.
  SetSection(0);
  SetSectionChecks();
  CheckSelectedSection();
}

bool vxSection_TPPicker::SetSection(unsigned index) {
  wxASSERT(index < seclist->GetCount());
  if (index >= seclist->GetCount()) return false;
  seclist->SetSelection(static_cast<int>(index));
  // The category list is refilled for every new section, so rows checked for the previous section
  // do not stay checked.
  ShowSiteNames(catlist, Names(catalogue->GetCatNames(index, false, 0)));
  return true;
}

bool vxSection_TPPicker::CheckSelectedSection() {
  // The empty second argument marks a regular section; the crossover picker passes its top name
  // there instead.
  return CheckSelectedFrom([this](const wxString& section) { return Names(selection->FindSection(section, "")); });
}

bool vxSection_TPPicker::SetSectionChecks() {
  for (unsigned i = 0; i < seclist->GetCount(); ++i) {
    Names picked(selection->FindSection(seclist->NameAt(i), ""));
    // Only an empty, non-null list checks the section row, because it means the whole section is
    // picked. A list that holds names marks single categories, and those checks belong to the
    // category list.
    if (picked && picked->IsEmpty()) seclist->Check(i, true);
  }
  return true;
}

bool vxSection_TPPicker::AddRemove(bool on, const wxString& section) {
  if (on)
    selection->AddSection(section, false);
  else
    selection->RemoveSection(section);
  // The result repeats the check state and does not depend on whether the selection accepted the
  // change.
  return on;
}

bool vxSection_TPPicker::CatAddRemove(bool on, const wxString& section, const wxString& category) {
  if (on)
    selection->AddCategory(section, category, false);
  else
    selection->RemoveCategory(section, category);
  return on;
}

// ---- vxCrossover_TPPicker ----

vxCrossover_TPPicker::vxCrossover_TPPicker(wxWindow* parent, wxWindowID id, vxFFN_CatHolder* catalogue_,
                                           vxFFN_CatP_SelCat* selection_, int proportion, const wxString& name)
    : vxTwinPanelCPicker(parent, id, catalogue_, selection_, proportion, name) {}

bool vxCrossover_TPPicker::ChangeTopSection(const wxString& crossover_name, unsigned k) {
  wxASSERT(k < FFN_SECCOUNT && catalogue->CCSectionName(k) == crossover_name);
  // A bad index or a name that differs from the catalogue's name at k returns false and leaves the
  // shown crossover unchanged.
  if (k >= FFN_SECCOUNT || catalogue->CCSectionName(k) != crossover_name) return false;
  f_topname = crossover_name;
  top_index = k;
  // Until this is set, SetSection, CheckSelectedSection and CheckEverything refuse to act.
  dataset = true;
  // A crossover section without holders shows two empty lists.
  ShowSiteNames(seclist, Names(catalogue->GetSecNames(static_cast<int>(k))));
  if (seclist->IsEmpty())
    catlist->ClearNames();
  else
    SetSection(0);
  // A false result means the whole crossover is picked and every row is already checked, so no
  // per-holder category checks follow.
  if (SetSectionChecks()) CheckSelectedSection();
  return true;
}

bool vxCrossover_TPPicker::SetSection(unsigned index) {
  wxASSERT(dataset && index < seclist->GetCount());
  if (!dataset || index >= seclist->GetCount()) return false;
  seclist->SetSelection(static_cast<int>(index));
  ShowSiteNames(catlist, Names(catalogue->GetCatNames(index, true, top_index)));
  return true;
}

bool vxCrossover_TPPicker::CheckSelectedSection() {
  if (!dataset) return false;
  return CheckSelectedFrom(
      [this](const wxString& holder) { return Names(selection->FindSection(holder, f_topname)); });
}

bool vxCrossover_TPPicker::SetSectionChecks() {
  Names groups(selection->FindCrossSection(f_topname, false));
  // Re-enabling first clears any disable that CheckEverything left from the previously shown
  // crossover.
  seclist->Enable();
  // A missing list means nothing is picked under this crossover, so no row gets a check.
  if (!groups) return true;
  if (groups->IsEmpty()) {
    CheckEverything(true);
    return false;
  }
  for (const wxString& holder : *groups) {
    const int row = seclist->RowOf(holder);
    // A picked holder with no row in the current list is skipped.
    if (row != wxNOT_FOUND) seclist->Check(static_cast<unsigned>(row), true);
  }
  return true;
}

bool vxCrossover_TPPicker::AddRemove(bool on, const wxString& holder) {
  if (on)
    selection->AddCrossoverGroup(f_topname, holder, false);
  else
    selection->RemoveCrossoverGroup(f_topname, holder);
  return on;
}

bool vxCrossover_TPPicker::CatAddRemove(bool on, const wxString& holder, const wxString& pair) {
  if (on)
    selection->AddCrossoverCategory(f_topname, holder, pair, false);
  else
    selection->RemoveCrossoverCategory(f_topname, holder, pair);
  return on;
}

// Checks or clears every holder row and the check-all state. While a whole crossover is on, the
// holder list is disabled, so a single holder cannot be toggled underneath it.
void vxCrossover_TPPicker::CheckEverything(bool on) {
  wxASSERT(dataset);
  if (!dataset) return;
  for (unsigned i = 0; i < seclist->GetCount(); ++i) seclist->Check(i, on);
  SetCheckAll(on);
  seclist->Enable(!on);
}

// ---- vxCrossCatPicker ----

vxCrossCatPicker::vxCrossCatPicker(wxWindow* parent, wxWindowID id, vxFFN_CatHolder* catalogue_,
                                   vxFFN_CatP_SelCat* selection_, int proportion, const wxString& name)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name),
      catalogue(catalogue_),
      selection(selection_) {
  // The proportion is kept between 0 and 9, so the other side always gets at least 1 of 10; for
  // example 3 splits the width 3 to 7.
  wxASSERT(catalogue != nullptr && selection != nullptr && proportion >= 0 && proportion < 10);
  cseclist = new vxNameCheckList(this, vxID_CPICK_CROSSSECTIONS, "CrossSectionList");
  crosspicker =
      new vxCrossover_TPPicker(this, vxID_CPICK_CROSSSECTIONS, catalogue, selection, 4, "vxCrossover_TPPicker");
  sizer = new wxBoxSizer(wxHORIZONTAL);
  sizer->Add(cseclist, proportion, wxEXPAND | wxALL, 3);
  sizer->Add(crosspicker, 10 - proportion, wxEXPAND | wxALL, 3);
  SetSizer(sizer);
  Fit();
  Names names(catalogue->GetCSecNames());
  wxASSERT(names && !names->IsEmpty());
  if (names && !names->IsEmpty()) {
    ShowSiteNames(cseclist, names);
    cseclist->SetSelection(0);
    // The first crossover section is shown at start so that SetCheckmarks has a shown row to act
    // on.
    crosspicker->ChangeTopSection(cseclist->NameAt(0), 0);
    SetCheckmarks();
  }
  Bind(wxEVT_CHECKLISTBOX, &vxCrossCatPicker::CSectionChecked, this, vxID_CPICK_CROSSSECTIONS);
  Bind(wxEVT_LISTBOX, &vxCrossCatPicker::CSectionChanged, this, vxID_CPICK_CROSSSECTIONS);
}

bool vxCrossCatPicker::SetCheckmarks() {
  for (unsigned i = 0; i < cseclist->GetCount(); ++i) {
    Names groups(selection->FindCrossSection(cseclist->NameAt(i), false));
    // As with regular sections, only a whole-crossover pick, an empty non-null list, checks the
    // row.
    if (groups && groups->IsEmpty()) cseclist->Check(i, true);
  }
  const int row = cseclist->GetSelection();
  // When the shown crossover is wholly picked, the right-hand picker is fully checked and locked
  // to match.
  if (row != wxNOT_FOUND && cseclist->IsChecked(static_cast<unsigned>(row))) crosspicker->CheckEverything(true);
  return true;
}

bool vxCrossCatPicker::ChangeSelector(vxFFN_CatP_SelCat* new_selection) {
  if (new_selection == nullptr) return false;
  selection = new_selection;
  // All left-hand checks are cleared first, so only the new selection's picks show.
  for (unsigned i = 0; i < cseclist->GetCount(); ++i) cseclist->Check(i, false);
  crosspicker->ChangeSelector(selection);
  return SetCheckmarks();
}

void vxCrossCatPicker::DispatchCheckSig(bool on) { vxDispatchPicked(this, on); }

void vxCrossCatPicker::CSectionChecked(wxCommandEvent& event) {
  const int row = event.GetInt();
  // A row outside the list is ignored instead of being looked up.
  if (row < 0 || static_cast<unsigned>(row) >= cseclist->GetCount()) return;
  const wxString crossover = cseclist->NameAt(static_cast<unsigned>(row));
  const bool on = cseclist->IsChecked(static_cast<unsigned>(row));
  if (on)
    selection->AddCrossoverSection(crossover, false);
  else
    selection->RemoveCrossoverSection(crossover);
  // Only the shown crossover drives the right-hand picker now. Other rows take effect when they
  // are shown, through CSectionChanged.
  if (row == cseclist->GetSelection()) crosspicker->CheckEverything(on);
  DispatchCheckSig(on);
}

void vxCrossCatPicker::CSectionChanged(wxCommandEvent&) {
  const int row = cseclist->GetSelection();
  if (row == wxNOT_FOUND) return;
  // The check state is read before the switch. ChangeTopSection rebuilds the right-hand checks
  // from the selection, and this flag then reapplies the whole-section lock.
  const bool whole = cseclist->IsChecked(static_cast<unsigned>(row));
  crosspicker->ChangeTopSection(cseclist->NameAt(static_cast<unsigned>(row)), static_cast<unsigned>(row));
  if (whole) crosspicker->CheckEverything(true);
}

// ---- vxCPickerDispl ----

vxCPickerDispl::vxCPickerDispl(wxWindow* parent, wxWindowID id, vxFFN_CatP_SelCat* selection_, const wxString& name)
    : vxPickListBase(parent, id, name), selection(selection_) {
  wxASSERT(selection != nullptr);
  UpdateDisplay();
}

wxArrayString vxCPickerDispl::Listing() const {
  Names listing(selection->GetListing());
  // No listing gives an empty display, not an error.
  return listing ? SiteTexts(*listing) : wxArrayString();
}

bool vxCPickerDispl::RemovePick(unsigned row, const wxString&) {
  // The row is the pick: its line shows text, and a name may hold ';'.
  if (!selection->RemoveAtIndex(row)) return false;
  // After a removal the selection's walk position is reset.
  selection->ResetIndex();
  return true;
}

void vxCPickerDispl::Disable(bool on) {
  // The flag is inverted: true disables the list and the delete button.
  list->Enable(!on);
  deletebutton->Enable(!on);
}

void vxCPickerDispl::ChangeSelector(vxFFN_CatP_SelCat* new_selection) {
  if (new_selection == nullptr) return;
  selection = new_selection;
  UpdateDisplay();
}

// ---- vx_FFN_CatPicker ----

vx_FFN_CatPicker::vx_FFN_CatPicker(wxWindow* parent, wxWindowID id, vxFFN_CatHolder* catalogue_,
                                   vxFFN_CatP_SelCat* selection_, int proportion, const wxString& name)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name),
      catalogue(catalogue_),
      selection(selection_) {
  const wxString fn = "vx_FFN_CatPicker::vx_FFN_CatPicker";
  wxASSERT(catalogue != nullptr && selection != nullptr && proportion >= 0 && proportion < 10);
  vxXLogMessage(fn, 1);
  notebook = new wxNotebook(this, wxID_ANY);
  sectionpicker = new vxSection_TPPicker(notebook, wxID_ANY, catalogue, selection, 4, "vxSection_TPPicker");
  crosspicker = new vxCrossCatPicker(notebook, wxID_ANY, catalogue, selection, 3, "vxCrossCatPicker");
  display = new vxCPickerDispl(this, wxID_ANY, selection, "vxCPickerDispl");
  notebook->AddPage(sectionpicker, "Regular Sections", true);
  notebook->AddPage(crosspicker, "Crossover Sections", false);
  vxXLogMessage(fn, 2);
  andlabel = new wxStaticText(this, wxID_ANY, "Catgeory must match       :");
  andeditor = new vxSimpleExprEdit(this, wxID_ANY, false);
  orlabel = new wxStaticText(this, wxID_ANY, "Include if Category matches:");
  oreditor = new vxSimpleExprEdit(this, wxID_ANY, false);
  // The editors are filled from the current selection before the layout is built.
  FillEditors();
  grid = new wxFlexGridSizer(2, 2, 2, 2);
  grid->Add(andlabel, 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(andeditor, 1, wxEXPAND);
  grid->Add(orlabel, 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(oreditor, 1, wxEXPAND);
  // Only the editor column stretches, so the labels keep their width.
  grid->AddGrowableCol(1, 1);
  hsizer = new wxBoxSizer(wxHORIZONTAL);
  hsizer->Add(notebook, proportion, wxEXPAND | wxALL, 3);
  hsizer->Add(display, 10 - proportion, wxEXPAND | wxALL, 3);
  vsizer = new wxBoxSizer(wxVERTICAL);
  vsizer->Add(hsizer, 1, wxEXPAND | wxALL, 1);
  vsizer->Add(grid, 0, wxEXPAND);  // expanding: wx allows no centring with it
  SetSizer(vsizer);
  Fit();
  vxXLogMessage(fn, 3);
  Bind(vx_FFN_CATPICKER_PICKED, &vx_FFN_CatPicker::OnCheckEvent, this);
  Bind(wxEVT_BUTTON, &vx_FFN_CatPicker::OnDeleteBtn, this, vxID_PICK_DELETE);
}

void vx_FFN_CatPicker::FillEditors() {
  wxString message;
  const bool and_ok = andeditor->SetData(selection->GetAnd(), message);
  const bool or_ok = oreditor->SetData(selection->GetOr(), message);
  // The selection only ever takes expressions that parse.
  wxASSERT(and_ok && or_ok);
  (void)and_ok;
  (void)or_ok;
}

void vx_FFN_CatPicker::OnCheckEvent(wxCommandEvent&) { display->UpdateDisplay(); }

void vx_FFN_CatPicker::OnDeleteBtn(wxCommandEvent& event) {
  vxXLogMessage("vx_FFN_CatPicker::OnDeleteBtn", 1, event.GetString());
  // The deleted line showed text, not the names of its pick: the checks
  // are set again from what the selection holds now.
  sectionpicker->ChangeSelector(selection);
  crosspicker->ChangeSelector(selection);
}

bool vx_FFN_CatPicker::SaveFilters() {
  wxString message;
  // The and-filter is checked and stored before the or-filter is checked. If the or-filter then
  // fails, the new and-filter stays in the selection.
  std::unique_ptr<vxSimpleExpr> and_expr(andeditor->CheckFilter(message));
  if (and_expr) {
    selection->SetAndFilter(and_expr.release());
    std::unique_ptr<vxSimpleExpr> or_expr(oreditor->CheckFilter(message));
    if (or_expr) {
      selection->SetOrFilter(or_expr.release());
      return true;
    }
  }
  // The message is the error from whichever expression failed first.
  vxmsg::Show(message, "Expression Not Valid", wxOK);
  return false;
}

bool vx_FFN_CatPicker::ChangeSelector(vxFFN_CatP_SelCat* new_selection) {
  if (new_selection == nullptr) return false;
  selection = new_selection;
  // All three panels are switched, and then the editors are refilled from the new selection.
  sectionpicker->ChangeSelector(selection);
  crosspicker->ChangeSelector(selection);
  display->ChangeSelector(selection);
  FillEditors();
  return true;
}
