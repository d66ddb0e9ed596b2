#include "sites/catalog/ui/gencatpicker.h"

#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <memory>

#include "core/msgbox.h"
#include "core/tracelog.h"
#include "net/threadevent.h"

// ---- vxTwinPanelGCPicker ----

vxTwinPanelGCPicker::vxTwinPanelGCPicker(wxWindow* parent, wxWindowID id, vxGen_CatHolder* holder_,
                                         vxGenCat_PickData* pick_data, int proportion, const wxString& name)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name), holder(holder_), pick(pick_data) {
  wxASSERT(holder != nullptr && pick != nullptr && proportion < 10);
  sizer = new wxBoxSizer(wxHORIZONTAL);
  seclist = new wxCheckListBox(this, vxID_GCPICK_SECTIONS, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                               wxLB_SINGLE, wxDefaultValidator, "SectionList");
  catlist = new wxCheckListBox(this, vxID_GCPICK_CATEGORIES, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                               wxLB_SINGLE, wxDefaultValidator, "CategoryList");
  sizer->Add(seclist, proportion, wxEXPAND | wxALL, 3);
  sizer->Add(catlist, proportion, wxEXPAND | wxALL, 3);
  SetSizer(sizer);
  std::unique_ptr<wxArrayString> names(holder->GetSecNames());
  seclist->Set(*names);
  if (holder->SCount() > 0) {
    SetSection(0);
    SetSectionChecks();
    CheckSelectedSection();
  }
  Bind(wxEVT_CHECKLISTBOX, &vxTwinPanelGCPicker::SectionChecked, this, vxID_GCPICK_SECTIONS);
  Bind(wxEVT_CHECKLISTBOX, &vxTwinPanelGCPicker::CategoryChecked, this, vxID_GCPICK_CATEGORIES);
  Bind(wxEVT_LISTBOX, &vxTwinPanelGCPicker::SectionChanged, this, vxID_GCPICK_SECTIONS);
  Bind(wxEVT_LISTBOX, [](wxCommandEvent&) {}, vxID_GCPICK_CATEGORIES);
}

vxGenSection* vxTwinPanelGCPicker::SelectedSection() const {
  const int row = seclist->GetSelection();
  return row == wxNOT_FOUND ? nullptr : holder->SectionAt(static_cast<unsigned>(row));
}

void vxTwinPanelGCPicker::SetSection(unsigned index) {
  wxASSERT(index < holder->SCount());
  seclist->SetSelection(static_cast<int>(index));
  std::unique_ptr<wxArrayString> names(holder->GetCatNames(index));
  if (names)
    catlist->Set(*names);
  else
    catlist->Clear();
}

void vxTwinPanelGCPicker::SetCheckAll(bool checked) {
  const unsigned n = catlist->GetCount();
  for (unsigned k = 0; k < n; ++k) catlist->Check(k, checked);
  catlist->Enable(!checked);
}

bool vxTwinPanelGCPicker::CheckSelectedSection() {
  SetCheckAll(false);
  const int row = seclist->GetSelection();
  if (row == wxNOT_FOUND) return true;
  if (seclist->IsChecked(static_cast<unsigned>(row))) {
    SetCheckAll(true);
    return true;
  }
  std::unique_ptr<wxArrayString> picked = pick->FindSection(seclist->GetString(static_cast<unsigned>(row)));
  if (!picked) return true;
  if (picked->IsEmpty()) return false;
  for (const wxString& category : *picked) {
    const int at = CategoryRow(category);
    if (at >= 0) catlist->Check(static_cast<unsigned>(at), true);
  }
  return true;
}

void vxTwinPanelGCPicker::SetSectionChecks() {
  for (unsigned k = 0; k < seclist->GetCount(); ++k) {
    std::unique_ptr<wxArrayString> picked = pick->FindSection(seclist->GetString(k));
    if (picked && picked->IsEmpty()) seclist->Check(k, true);
  }
}

void vxTwinPanelGCPicker::AddRemove(bool checked, const wxString& section) {
  if (checked)
    pick->AddSection(section, false);
  else
    pick->RemoveSection(section);
}

void vxTwinPanelGCPicker::CatAddRemove(bool checked, const wxString& section, const wxString& category) {
  if (checked)
    pick->AddCategory(section, category, false);
  else
    pick->RemoveCategory(section, category);
}

void vxTwinPanelGCPicker::SectionChanged(wxCommandEvent& event) {
  const int row = event.GetSelection();
  if (row == wxNOT_FOUND) return;
  SetSection(static_cast<unsigned>(row));
  CheckSelectedSection();
}

void vxTwinPanelGCPicker::SectionChecked(wxCommandEvent& event) {
  const int row = event.GetInt();
  wxASSERT(row >= 0);
  if (row < 0) return;
  const bool checked = seclist->IsChecked(static_cast<unsigned>(row));
  AddRemove(checked, seclist->GetString(static_cast<unsigned>(row)));
  if (row == seclist->GetSelection()) SetCheckAll(checked);
  DispatchCheckSig(checked);
}

void vxTwinPanelGCPicker::CategoryChecked(wxCommandEvent& event) {
  const int row = event.GetInt();
  wxASSERT(row >= 0);
  vxGenSection* section = SelectedSection();
  if (row < 0 || section == nullptr) return;
  const bool checked = catlist->IsChecked(static_cast<unsigned>(row));
  // Picks hold the site's name, not the " [1]" the list may show.
  CatAddRemove(checked, section->GetName(), section->NameAtIndex(static_cast<unsigned long>(row)));
  DispatchCheckSig(checked);
}

void vxTwinPanelGCPicker::DispatchCheckSig(bool checked) {
  wxWindow* parent = GetParent();
  if (parent == nullptr) return;
  wxCommandEvent event(vx_FFN_CATPICKER_PICKED, GetId());
  event.SetInt(checked ? 1 : 0);
  parent->GetEventHandler()->AddPendingEvent(event);
}

int vxTwinPanelGCPicker::CategoryRow(const wxString& category) const {
  vxGenSection* section = SelectedSection();
  if (section == nullptr) return -1;
  const int n = section->FindByName(category);
  if (n < 0 || section->NameAtIndex(static_cast<unsigned long>(n)) != category) return -1;
  return n < static_cast<int>(catlist->GetCount()) ? n : -1;
}

bool vxTwinPanelGCPicker::NameUncheck(const wxString& category) {
  const int row = CategoryRow(category);
  if (row < 0) return false;
  catlist->Check(static_cast<unsigned>(row), false);
  return true;
}

bool vxTwinPanelGCPicker::UnCheck(const wxString& section_in, const wxString& category_in) {
  wxString section = section_in, category = category_in;
  section.Trim(true).Trim(false);
  category.Trim(true).Trim(false);
  const int row = seclist->FindString(section, true);
  if (row == wxNOT_FOUND) return false;
  if (row != seclist->GetSelection()) {
    if (category == "*") seclist->Check(static_cast<unsigned>(row), false);
    return true;
  }
  if (category == "*") {
    SetCheckAll(false);
    seclist->Check(static_cast<unsigned>(row), false);
    return true;
  }
  return NameUncheck(category);
}

bool vxTwinPanelGCPicker::ChangeSelector(vxGenCat_PickData* pick_data) {
  if (pick_data == nullptr) return false;
  pick = pick_data;
  for (unsigned k = 0; k < seclist->GetCount(); ++k) seclist->Check(k, false);
  SetSectionChecks();
  CheckSelectedSection();
  return true;
}

// ---- vxGCPickerDispl ----

vxGCPickerDispl::vxGCPickerDispl(wxWindow* parent, wxWindowID id, vxGenCat_PickData* pick_data, const wxString& name)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name), pick(pick_data) {
  wxASSERT(parent != nullptr && pick != nullptr);
  sizer = new wxBoxSizer(wxVERTICAL);
  list = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE,
                       wxDefaultValidator, "PickList");
  deletebutton = new wxButton(this, vxID_GCPICK_DELETE, "Delete");
  sizer->Add(list, 1, wxEXPAND | wxALL, 3);
  sizer->Add(deletebutton, 0, wxALIGN_RIGHT | wxALL, 3);
  SetSizer(sizer);
  list->Set(pick->GetListing());
  Bind(wxEVT_BUTTON, &vxGCPickerDispl::OnDeleteBtn, this, vxID_GCPICK_DELETE);
}

void vxGCPickerDispl::UpdateDisplay() {
  const wxString selected = list->GetStringSelection();
  list->Set(pick->GetListing());
  if (!selected.empty()) list->SetStringSelection(selected);
}

void vxGCPickerDispl::ChangeSelector(vxGenCat_PickData* pick_data) {
  if (pick_data == nullptr) return;
  pick = pick_data;
  UpdateDisplay();
}

void vxGCPickerDispl::OnDeleteBtn(wxCommandEvent& event) {
  const int row = list->GetSelection();
  if (row == wxNOT_FOUND) return;
  // The row is the pick: a fandom name may hold ';', so the text is not
  // split to find it.
  const wxString text = list->GetString(static_cast<unsigned>(row));
  pick->RemoveAtIndex(static_cast<unsigned long>(row));
  event.SetString(text);
  list->Delete(static_cast<unsigned>(row));
  event.Skip();
}

// ---- vx_Gen_CatPicker ----

vx_Gen_CatPicker::vx_Gen_CatPicker(wxWindow* parent, wxWindowID id, vxGen_CatHolder* holder_,
                                   vxGenCat_PickData* pick_data, int proportion, const wxString& name)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name), holder(holder_), pick(pick_data) {
  const wxString fn = "vx_Gen_CatPicker::vx_Gen_CatPicker";
  wxASSERT(holder != nullptr && pick != nullptr && proportion >= 0 && proportion < 10);
  vxXLogMessage(fn, 1);
  twin = new vxTwinPanelGCPicker(this, wxID_ANY, holder, pick, 4, "vxTwinPanelGCPicker");
  display = new vxGCPickerDispl(this, wxID_ANY, pick, "vxGCPickerDispl");
  vxXLogMessage(fn, 2);
  andlabel = new wxStaticText(this, wxID_ANY, "Catgeory must match       :");
  andfield = new wxTextCtrl(this, wxID_ANY, pick->GetAnd(), wxDefaultPosition, wxDefaultSize, 0,
                            wxDefaultValidator, "CategoryAndExpression");
  orlabel = new wxStaticText(this, wxID_ANY, "Include if Category matches:");
  orfield = new wxTextCtrl(this, wxID_ANY, pick->GetOr(), wxDefaultPosition, wxDefaultSize, 0,
                           wxDefaultValidator, "CategoryOrExpression");
  grid = new wxFlexGridSizer(2, 2, 2, 2);
  grid->Add(andlabel, 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(andfield, 1, wxEXPAND);
  grid->Add(orlabel, 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(orfield, 1, wxEXPAND);
  grid->AddGrowableCol(1);
  grid->SetFlexibleDirection(wxHORIZONTAL);
  hsizer = new wxBoxSizer(wxHORIZONTAL);
  hsizer->Add(twin, proportion, wxEXPAND | wxALL, 3);
  hsizer->Add(display, 10 - proportion, wxEXPAND | wxALL, 3);
  vsizer = new wxBoxSizer(wxVERTICAL);
  vsizer->Add(hsizer, 1, wxEXPAND | wxALL, 1);
  vsizer->Add(grid, 0, wxEXPAND);  // expanding: wx allows no centring with it
  SetSizer(vsizer);
  vxXLogMessage(fn, 6);
  Bind(vx_FFN_CATPICKER_PICKED, &vx_Gen_CatPicker::OnCheckEvent, this);
  Bind(wxEVT_BUTTON, &vx_Gen_CatPicker::OnDeleteBtn, this, vxID_GCPICK_DELETE);
}

void vx_Gen_CatPicker::OnCheckEvent(wxCommandEvent&) {
  vxXLogMessage("vx_Gen_CatPicker::OnCheckEvent", 1);
  display->UpdateDisplay();
}

void vx_Gen_CatPicker::OnDeleteBtn(wxCommandEvent& event) {
  wxString section, category;
  if (vxGenCat_PickData::SplitPickText(event.GetString(), section, category)) twin->UnCheck(section, category);
}

namespace {
// The field's text as an expression; null, with the parser's error, when
// it does not parse.
std::unique_ptr<vxSimpleExpr> CheckFilter(const wxTextCtrl* field, wxString& error) {
  auto expression = std::make_unique<vxSimpleExpr>(field->GetValue());
  if (expression->IsValid()) return expression;
  error = expression->GetError();
  return nullptr;
}
}  // namespace

bool vx_Gen_CatPicker::SaveFilters() {
  for (wxTextCtrl* field : {andfield, orfield}) {
    wxString error;
    std::unique_ptr<vxSimpleExpr> expression = CheckFilter(field, error);
    if (!expression) {
      vxmsg::Show(error, "Expression Not Valid", wxOK);
      return false;
    }
    if (field == andfield)
      pick->SetAndFilter(std::move(expression));
    else
      pick->SetOrFilter(std::move(expression));
  }
  return true;
}

bool vx_Gen_CatPicker::ChangeSelector(vxGenCat_PickData* pick_data) {
  if (pick_data == nullptr) return false;
  pick = pick_data;
  twin->ChangeSelector(pick);
  display->ChangeSelector(pick);
  andfield->ChangeValue(pick->GetAnd());
  orfield->ChangeValue(pick->GetOr());
  return true;
}
