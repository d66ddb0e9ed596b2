/*
 * Editor panels for a completed-story filter, shown as a three-state checkbox, and for a date
 * range, shown as two date pickers each with an "Undefined" box; an FFN rating panel in one row or
 * a 2×2 grid sits beside them. Each panel loads a filter into its widgets with LoadValue and
 * writes the widgets back with StoreValue. The vxBaseFilterEditor subclasses wrap one panel each.
 * Loading calls TakeFilter, then the panel's LoadValue, then NameLoad, in that order, and the
 * filter they build is passed through Named. The third checkbox state or a missing date means an
 * empty filter or an open end, not a value.
 */
#include "editors/ui/datecompleditors.h"

#include <wx/checkbox.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <memory>

#include "core/msgbox.h"
#include "filters/datefilters.h"
#include "filters/valuefilters.h"
#include "sites/ffn/ffnfilters.h"

// ---------------------------------------------------------------- completed

vxCFE_Core1::vxCFE_Core1(wxWindow* parent, wxWindowID id, const vxCompletedFilter* filter)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "completedpanel") {
  // The user may choose the third state too; it stands for an empty filter.
  box = new wxCheckBox(this, wxID_ANY, "Completed Stories (check to include, blank to exclude)",
                       wxDefaultPosition, wxDefaultSize,
                       wxCHK_3STATE | wxCHK_ALLOW_3RD_STATE_FOR_USER);
  auto* sizer = new wxBoxSizer(wxHORIZONTAL);
  sizer->Add(box, 1, wxEXPAND);
  SetSizer(sizer);
  Fit();
  // Without a filter the box starts in the third state.
  if (!LoadValue(filter)) box->Set3StateValue(wxCHK_UNDETERMINED);
}

bool vxCFE_Core1::LoadValue(const vxCompletedFilter* filter) {
  if (!filter) return false;
  // An empty filter shows the third state; otherwise the box is checked for true and blank for
  // false.
  if (filter->IsEmpty())
    box->Set3StateValue(wxCHK_UNDETERMINED);
  else
    box->Set3StateValue(filter->GetValue() ? wxCHK_CHECKED : wxCHK_UNCHECKED);
  return true;
}

bool vxCFE_Core1::StoreValue(vxCompletedFilter* filter) const {
  if (!filter) return false;
  const wxCheckBoxState state = box->Get3StateValue();
  // The reverse of LoadValue: the third state empties the filter, and otherwise the checked state
  // becomes its value.
  if (state == wxCHK_UNDETERMINED)
    filter->SetEmpty();
  else
    filter->SetValue(state == wxCHK_CHECKED);
  return true;
}

vxCompletedFilter* vxCFE_Core1::GetValue() const {
  // A new filter, owned by the caller, holding the box's state.
  auto* filter = new vxCompletedFilter();
  StoreValue(filter);
  return filter;
}

// ---------------------------------------------------------------- FFN ratings

vxFFN_RatingEditPanel::vxFFN_RatingEditPanel(wxWindow* parent, wxWindowID id, bool oneRow,
                                             const vxFFNRatingFilter* filter)
    : vxRatingBoxes(parent, id, "ratingpanel", FFN_RATINGS, {"K", "K+", "T", "M"}), onerow(oneRow) {
  if (onerow) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // Only the first box has a left border, so neighbours end up 3 pixels apart instead of 6.
    for (unsigned i = 0; i < 4; ++i) row->Add(boxes[i], 0, i == 0 ? wxALL : (wxALL & ~wxLEFT), 3);
    SetSizer(row);
    Fit();
  } else {
    // Two rows of two with 2 pixels between rows; the left column keeps its left border for the
    // same 3-pixel spacing.
    auto* grid = new wxGridSizer(2, 2, 2, 0);
    for (unsigned i = 0; i < 4; ++i)
      grid->Add(boxes[i], 0, i % 2 == 0 ? wxALL : (wxALL & ~wxLEFT), 3);
    SetSizer(grid);
    Fit();
  }
  LoadValue(filter);
}

// ---------------------------------------------------------------- date range

wxBEGIN_EVENT_TABLE(vxDateRangePanel, wxPanel)
  EVT_CHECKBOX(vxID_DATE_UNDEFFROM, vxDateRangePanel::EvUndefinedFrom)
  EVT_CHECKBOX(vxID_DATE_UNDEFTO, vxDateRangePanel::EvUndefinedTo)
wxEND_EVENT_TABLE()

vxDateRangePanel::vxDateRangePanel(wxWindow* parent, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "daterangepanel") {
  fromlabel = new wxStaticText(this, wxID_ANY, "From :");
  tolabel = new wxStaticText(this, wxID_ANY, "Back to :");
  // wxDP_ALLOWNONE lets a picker hold no date, which DateOf then returns as an invalid date.
  const long style = wxDP_DEFAULT | wxDP_ALLOWNONE | wxDP_SHOWCENTURY;
  frompicker = new wxDatePickerCtrl(this, wxID_ANY, wxDefaultDateTime, wxDefaultPosition,
                                    wxDefaultSize, style, wxDefaultValidator, "frompicker");
  topicker = new wxDatePickerCtrl(this, wxID_ANY, wxDefaultDateTime, wxDefaultPosition,
                                  wxDefaultSize, style, wxDefaultValidator, "topicker");
  fromundef = new wxCheckBox(this, vxID_DATE_UNDEFFROM, "Undefined");
  toundef = new wxCheckBox(this, vxID_DATE_UNDEFTO, "Undefined");
  auto block = [](wxStaticText* label, wxDatePickerCtrl* picker) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(label, 0, wxALIGN_CENTER_VERTICAL | (wxALL & ~wxRIGHT), 3);
    row->Add(picker, 1, wxEXPAND | (wxALL & ~wxLEFT), 3);
    return row;
  };
  auto* grid = new wxGridSizer(2, 2, 1, 3);
  grid->Add(block(fromlabel, frompicker), 1, wxEXPAND);
  grid->Add(block(tolabel, topicker), 1, wxEXPAND);
  grid->Add(fromundef, 0);
  grid->Add(toundef, 0);
  SetSizer(grid);
  Fit();
  // Starts with both ends empty but editable.
  Reset();
}

void vxDateRangePanel::Reset() {
  ShowEnd(wxDefaultDateTime, frompicker, fromundef);
  ShowEnd(wxDefaultDateTime, topicker, toundef);
  // ShowEnd ticked both Undefined boxes and disabled both pickers for the invalid date; these
  // lines undo that, leaving both ends blank but editable.
  fromundef->SetValue(false);
  toundef->SetValue(false);
  frompicker->Enable(true);
  topicker->Enable(true);
}

void vxDateRangePanel::ShowEnd(const wxDateTime& date, wxDatePickerCtrl* picker,
                               wxCheckBox* undefined) {
  picker->SetValue(date);
  // An invalid date ticks Undefined and disables its picker; a valid one is shown and left
  // editable.
  undefined->SetValue(!date.IsValid());
  picker->Enable(date.IsValid());
}

bool vxDateRangePanel::LoadValue(const vxDateRangeFilter* filter) {
  // A null or invalid filter leaves the widgets as they are and returns false. GetValue(true) is
  // the From end and GetValue(false) the Back to end.
  if (!filter || !filter->IsValid()) return false;
  ShowEnd(filter->GetValue(true), frompicker, fromundef);
  ShowEnd(filter->GetValue(false), topicker, toundef);
  return true;
}

wxDateTime vxDateRangePanel::DateOf(const wxDatePickerCtrl* picker,
                                    const wxCheckBox* undefined) const {
  // A ticked Undefined box wins over any date still shown in the picker.
  if (undefined->GetValue()) return wxDefaultDateTime;
  return picker->GetValue();  // invalid when the picker holds no date
}

bool vxDateRangePanel::CheckOk() const {
  const wxDateTime from = DateOf(frompicker, fromundef);
  const wxDateTime to = DateOf(topicker, toundef);
  // An end without a date is open and never compared.
  if (!from.IsValid() || !to.IsValid()) return true;
  // From must not be earlier than Back to: From 2021-01-01 with Back to 2020-05-01 passes, the
  // reverse fails, and equal dates pass.
  return !to.IsLaterThan(from);
}

void vxDateRangePanel::ShowErrorMsg() const {
  vxmsg::Show("The 'From' date must not be older than the 'Back to' date!", "Date Error", wxOK);
}

bool vxDateRangePanel::StoreValue(vxDateRangeFilter* filter) const {
  // A refused range leaves the filter untouched; otherwise the result is SetDates's own.
  if (!filter || !CheckOk()) return false;
  return filter->SetDates(DateOf(frompicker, fromundef), DateOf(topicker, toundef));
}

void vxDateRangePanel::EvUndefinedFrom(wxCommandEvent&) {
  frompicker->Enable(!fromundef->GetValue());
}

void vxDateRangePanel::EvUndefinedTo(wxCommandEvent&) { topicker->Enable(!toundef->GetValue()); }

// ---------------------------------------------------------------- editors

vxCompletedFilterEditor::vxCompletedFilterEditor(wxWindow* parent, const vxCompletedFilter* filter,
                                                 const vxFilterMap* map, wxWindowID id,
                                                 const wxString& name)
    : vxBaseFilterEditor(parent, map, filter, id, name) {
  panel = new vxComplFiltEdit(this, wxID_ANY, filter);
  ArrangePanel(panel);
}

void vxCompletedFilterEditor::LoadFilter(const vxBaseFilter* filter) {
  TakeFilter(filter);
  panel->LoadValue(static_cast<const vxCompletedFilter*>(filter));
  NameLoad();
}

vxBaseFilter* vxCompletedFilterEditor::GetFilter() { return Named(panel->GetValue()); }

// Only the name is checked, since every checkbox state is a valid value.
bool vxCompletedFilterEditor::GeneralCheck() const { return !NameNUniq(); }

vxDateRangeFilterEditor::vxDateRangeFilterEditor(wxWindow* parent, const vxDateRangeFilter* filter,
                                                 const vxFilterMap* map, wxWindowID id,
                                                 const wxString& name)
    : vxBaseFilterEditor(parent, map, filter, id, name) {
  panel = new vxDateRangePanel(this, wxID_ANY);
  panel->LoadValue(filter);
  ArrangePanel(panel);
}

void vxDateRangeFilterEditor::LoadFilter(const vxBaseFilter* filter) {
  TakeFilter(filter);
  // A filter that cannot be shown clears the panel, so nothing of the previous filter remains on
  // screen.
  if (!panel->LoadValue(static_cast<const vxDateRangeFilter*>(filter))) panel->Reset();
  NameLoad();
}

vxBaseFilter* vxDateRangeFilterEditor::GetFilter() {
  // The unique_ptr frees the new filter when the dates are refused; on success, ownership passes
  // through Named to the caller.
  std::unique_ptr<vxDateRangeFilter> filter(NewDateFilter());
  if (!panel->StoreValue(filter.get())) return nullptr;
  return Named(filter.release());
}

bool vxDateRangeFilterEditor::GeneralCheck() const {
  // The name check runs first with its own message; the date order is checked only after a valid
  // name.
  if (NameNUniq()) return false;
  if (panel->CheckOk()) return true;
  panel->ShowErrorMsg();
  return false;
}
