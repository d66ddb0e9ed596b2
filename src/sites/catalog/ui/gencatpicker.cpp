/*
 * Builds the category picker for a general catalogue out of three panels that share one pick data
 * pointer. Checking a section or category in the twin lists changes the picks through AddRemove or
 * CatAddRemove, then queues vx_FFN_CATPICKER_PICKED to this panel, which refreshes the display.
 * Delete in the display removes a pick by its row and passes the line on, and the picker unchecks
 * the matching items. ChangeSelector points all three panels at another pick data.
 */
#include "sites/catalog/ui/gencatpicker.h"

#include <wx/checklst.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <memory>

#include "core/msgbox.h"
#include "core/tracelog.h"
#include "filters/simpleexpr.h"
#include "filters/ui/exprbox.h"
#include "net/threadevent.h"

// ---- vxTwinPanelGCPicker ----

vxTwinPanelGCPicker::vxTwinPanelGCPicker(wxWindow* parent, wxWindowID id, vxGen_CatHolder* holder_,
                                         vxGenCat_PickData* pick_data, int proportion, const wxString& name)
    : vxTwinCheckLists(parent, id, proportion, name), holder(holder_), pick(pick_data) {
  wxASSERT(holder != nullptr && pick != nullptr);
  // The holder returns a new array that this pointer owns and frees.
  std::unique_ptr<wxArrayString> names(holder->GetSecNames());
  seclist->SetNames(*names);
  // The order matters. SetSectionChecks must mark the whole-section picks before
  // CheckSelectedSection reads the selected section's check to decide whether all its categories
  // show checked.
  if (holder->SCount() > 0) {
    SetSection(0);
    SetSectionChecks();
    CheckSelectedSection();
  }
}

bool vxTwinPanelGCPicker::SetSection(unsigned index) {
  wxASSERT(index < holder->SCount());
  // In release builds the assert is gone, and this test keeps an out-of-range index from reaching
  // SectionAt.
  if (index >= holder->SCount()) return false;
  seclist->SetSelection(static_cast<int>(index));
  // Picks hold the site's name, not the " [1]" the row may show.
  std::unique_ptr<wxArrayString> shown(holder->GetCatNames(index));
  const vxGenSection* section = holder->SectionAt(index);
  wxArrayString names;
  // Each row n takes the stored name at n. When the holder gives no names, both lists are empty.
  for (unsigned long n = 0; shown && n < shown->size(); ++n) names.Add(section->NameAtIndex(n));
  catlist->SetNames(names, shown ? *shown : wxArrayString());
  return true;
}

bool vxTwinPanelGCPicker::CheckSelectedSection() {
  return CheckSelectedFrom([this](const wxString& section) { return pick->FindSection(section); });
}

bool vxTwinPanelGCPicker::SetSectionChecks() {
  for (unsigned k = 0; k < seclist->GetCount(); ++k) {
    std::unique_ptr<wxArrayString> picked = pick->FindSection(seclist->NameAt(k));
    // An empty array marks the whole section as picked, so only then is the section item checked.
    // A null result (no picks) and a list of names both leave it as it is.
    if (picked && picked->IsEmpty()) seclist->Check(k, true);
  }
  return true;
}

bool vxTwinPanelGCPicker::AddRemove(bool checked, const wxString& section) {
  if (checked)
    pick->AddSection(section, false);
  else
    pick->RemoveSection(section);
  // Returns the new check state, whichever branch ran.
  return checked;
}

bool vxTwinPanelGCPicker::CatAddRemove(bool checked, const wxString& section, const wxString& category) {
  if (checked)
    pick->AddCategory(section, category, false);
  else
    pick->RemoveCategory(section, category);
  return checked;
}

bool vxTwinPanelGCPicker::ChangeSelector(vxGenCat_PickData* pick_data) {
  if (pick_data == nullptr) return false;
  pick = pick_data;
  // SetSectionChecks only sets checks and never clears them, so the old pick's section checks are
  // removed first.
  UncheckSections();
  SetSectionChecks();
  CheckSelectedSection();
  return true;
}

// ---- vxGCPickerDispl ----

vxGCPickerDispl::vxGCPickerDispl(wxWindow* parent, wxWindowID id, vxGenCat_PickData* pick_data, const wxString& name)
    : vxPickListBase(parent, id, name), pick(pick_data) {
  wxASSERT(pick != nullptr);
  UpdateDisplay();
}

wxArrayString vxGCPickerDispl::Listing() const { return pick->GetListing(); }

bool vxGCPickerDispl::RemovePick(unsigned row, const wxString&) {
  // The row is the pick: a fandom name may hold ';', so the text is not
  // split to find it.
  return pick->RemoveAtIndex(row);
}

void vxGCPickerDispl::ChangeSelector(vxGenCat_PickData* pick_data) {
  if (pick_data == nullptr) return;
  pick = pick_data;
  UpdateDisplay();
}

// ---- vx_Gen_CatPicker ----

vx_Gen_CatPicker::vx_Gen_CatPicker(wxWindow* parent, wxWindowID id, vxGen_CatHolder* holder_,
                                   vxGenCat_PickData* pick_data, int proportion, const wxString& name)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name), holder(holder_), pick(pick_data) {
  const wxString fn = "vx_Gen_CatPicker::vx_Gen_CatPicker";
  wxASSERT(holder != nullptr && pick != nullptr && proportion >= 0 && proportion < 10);
  vxXLogMessage(fn, 1);
  // Inside the twin each list has weight 4. The twin as a whole gets `proportion` of the row
  // below.
  twin = new vxTwinPanelGCPicker(this, wxID_ANY, holder, pick, 4, "vxTwinPanelGCPicker");
  display = new vxGCPickerDispl(this, wxID_ANY, pick, "vxGCPickerDispl");
  vxXLogMessage(fn, 2);
  andlabel = new wxStaticText(this, wxID_ANY, "Catgeory must match       :");
  andeditor = new vxSimpleExprEdit(this, wxID_ANY, false);
  orlabel = new wxStaticText(this, wxID_ANY, "Include if Category matches:");
  oreditor = new vxSimpleExprEdit(this, wxID_ANY, false);
  FillEditors();
  grid = new wxFlexGridSizer(2, 2, 2, 2);
  grid->Add(andlabel, 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(andeditor, 1, wxEXPAND);
  grid->Add(orlabel, 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(oreditor, 1, wxEXPAND);
  grid->AddGrowableCol(1);
  grid->SetFlexibleDirection(wxHORIZONTAL);
  hsizer = new wxBoxSizer(wxHORIZONTAL);
  hsizer->Add(twin, proportion, wxEXPAND | wxALL, 3);
  // With proportion 6, the twin takes 6/10 of the width and the display 4/10. The assert keeps
  // proportion below 10, so the display always keeps some share.
  hsizer->Add(display, 10 - proportion, wxEXPAND | wxALL, 3);
  vsizer = new wxBoxSizer(wxVERTICAL);
  vsizer->Add(hsizer, 1, wxEXPAND | wxALL, 1);
  vsizer->Add(grid, 0, wxEXPAND);  // expanding: wx allows no centring with it
  SetSizer(vsizer);
  vxXLogMessage(fn, 6);
  // The twin queues this event to its parent, which is this panel, after each check change.
  Bind(vx_FFN_CATPICKER_PICKED, &vx_Gen_CatPicker::OnCheckEvent, this);
  // The display's own Delete handler runs first, removes the pick and skips the event. The event
  // then reaches here carrying the removed line as its string.
  Bind(wxEVT_BUTTON, &vx_Gen_CatPicker::OnDeleteBtn, this, vxID_PICK_DELETE);
}

void vx_Gen_CatPicker::OnCheckEvent(wxCommandEvent&) {
  vxXLogMessage("vx_Gen_CatPicker::OnCheckEvent", 1);
  display->UpdateDisplay();
}

void vx_Gen_CatPicker::OnDeleteBtn(wxCommandEvent& event) {
  wxString section, category;
  // When the line does not split into a section and a category, nothing is unchecked.
  if (vxGenCat_PickData::SplitPickText(event.GetString(), section, category)) twin->UnCheck(section, category);
}

void vx_Gen_CatPicker::FillEditors() {
  wxString message;
  // The pick data only ever takes expressions that parse.
  const bool and_ok = andeditor->SetData(pick->GetAnd(), message);
  const bool or_ok = oreditor->SetData(pick->GetOr(), message);
  wxASSERT(and_ok && or_ok);
  // The casts keep release builds, where wxASSERT is empty, from warning about unused values.
  static_cast<void>(and_ok);
  static_cast<void>(or_ok);
}

bool vx_Gen_CatPicker::SaveFilters() {
  wxString message;
  std::unique_ptr<vxSimpleExpr> and_expr(andeditor->CheckFilter(message));
  // The OR box is checked only when the AND box parsed, so `message` holds the first failure. A
  // failure in either box leaves or_expr null.
  std::unique_ptr<vxSimpleExpr> or_expr(and_expr ? oreditor->CheckFilter(message) : nullptr);
  if (!or_expr) {
    vxmsg::Show(message, "Expression Not Valid", wxOK);
    return false;
  }
  // Both filters are stored only after both parse, so a bad expression leaves the pick data's
  // filters unchanged.
  pick->SetAndFilter(std::move(and_expr));
  pick->SetOrFilter(std::move(or_expr));
  return true;
}

bool vx_Gen_CatPicker::ChangeSelector(vxGenCat_PickData* pick_data) {
  if (pick_data == nullptr) return false;
  pick = pick_data;
  twin->ChangeSelector(pick);
  display->ChangeSelector(pick);
  // SetData overwrites the boxes, so unsaved edits are lost in favour of the new pick data's
  // expressions.
  FillEditors();
  return true;
}
