/*
 * Builds the widgets that every category picker is made of. vxNameCheckList keeps a name behind
 * each shown row. vxTwinCheckLists turns wx check and selection events on its two lists into calls
 * to the site class's virtual hooks, then queues a picked signal to its parent. vxPickListBase
 * shows the site's listing and removes a pick by row when Delete is pressed, letting the button
 * event go on with the removed line.
 */
#include "sites/catalog/ui/pickerparts.h"

#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/listbox.h>
#include <wx/sizer.h>

#include "net/threadevent.h"

void vxDispatchPicked(wxWindow* source, bool on) {
  wxWindow* parent = source->GetParent();
  if (parent == nullptr) return;
  wxCommandEvent event(vx_FFN_CATPICKER_PICKED, source->GetId());
  // The int carries 1 when an item was checked and 0 when it was unchecked.
  event.SetInt(on ? 1 : 0);
  parent->GetEventHandler()->AddPendingEvent(event);
}

// ---- vxNameCheckList ----

vxNameCheckList::vxNameCheckList(wxWindow* parent, wxWindowID id, const wxString& name)
    : wxCheckListBox(parent, id, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE, wxDefaultValidator,
                     name) {}

void vxNameCheckList::SetNames(const wxArrayString& names, const wxArrayString& shown) {
  wxASSERT(names.size() == shown.size());
  names_ = names;
  // names_ is set before the rows, so any name lookup made while the rows change already sees the
  // new names.
  Set(shown);
}

wxString vxNameCheckList::NameAt(unsigned row) const { return row < names_.size() ? names_[row] : wxString(); }

int vxNameCheckList::RowOf(const wxString& name) const {
  // The search is case-sensitive, so case twins stay apart. A name stored beyond the shown rows
  // reports wxNOT_FOUND.
  const int row = names_.Index(name, true);
  return row < static_cast<int>(GetCount()) ? row : wxNOT_FOUND;
}

// ---- vxTwinCheckLists ----

vxTwinCheckLists::vxTwinCheckLists(wxWindow* parent, wxWindowID id, int proportion, const wxString& name)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name) {
  wxASSERT(proportion >= 0 && proportion < 10);
  sizer = new wxBoxSizer(wxHORIZONTAL);
  seclist = new vxNameCheckList(this, vxID_PICK_SECTIONS, "SectionList");
  catlist = new vxNameCheckList(this, vxID_PICK_CATEGORIES, "CategoryList");
  sizer->Add(seclist, proportion, wxEXPAND | wxALL, 3);
  sizer->Add(catlist, proportion, wxEXPAND | wxALL, 3);
  SetSizer(sizer);
  // Fit sizes the panel to the two lists' best size.
  Fit();
  Bind(wxEVT_CHECKLISTBOX, &vxTwinCheckLists::SectionChecked, this, vxID_PICK_SECTIONS);
  Bind(wxEVT_CHECKLISTBOX, &vxTwinCheckLists::CategoryChecked, this, vxID_PICK_CATEGORIES);
  Bind(wxEVT_LISTBOX, &vxTwinCheckLists::SectionChanged, this, vxID_PICK_SECTIONS);
  // The empty handler does not call Skip, so a click on a category row stops here and never
  // reaches the parent.
  Bind(wxEVT_LISTBOX, [](wxCommandEvent&) {}, vxID_PICK_CATEGORIES);
}

void vxTwinCheckLists::SetCheckAll(bool on) {
  const unsigned n = catlist->GetCount();
  for (unsigned k = 0; k < n; ++k) catlist->Check(k, on);
  // While every category is checked the list is disabled, so single categories cannot be unchecked
  // out of a whole-section pick.
  catlist->Enable(!on);
}

void vxTwinCheckLists::UncheckSections() {
  for (unsigned k = 0; k < seclist->GetCount(); ++k) seclist->Check(k, false);
}

bool vxTwinCheckLists::CheckSelectedFrom(
    const std::function<std::unique_ptr<wxArrayString>(const wxString&)>& picks_of) {
  // Everything is cleared first, so a section without picks shows no checks and the list is
  // enabled again.
  SetCheckAll(false);
  const int row = seclist->GetSelection();
  if (row == wxNOT_FOUND) return true;
  // A checked section item means the whole section is picked, so every category shows checked and
  // the list is locked.
  if (seclist->IsChecked(static_cast<unsigned>(row))) {
    SetCheckAll(true);
    return true;
  }
  std::unique_ptr<wxArrayString> picked = picks_of(seclist->NameAt(static_cast<unsigned>(row)));
  if (!picked) return true;
  // An empty array while the section item is unchecked returns false and leaves every category
  // unchecked.
  if (picked->IsEmpty()) return false;
  for (const wxString& category : *picked) {
    const int at = catlist->RowOf(category);
    // Picked names that the current rows do not hold are skipped.
    if (at >= 0) catlist->Check(static_cast<unsigned>(at), true);
  }
  return true;
}

bool vxTwinCheckLists::NameUncheck(const wxString& category) {
  const int row = catlist->RowOf(category);
  if (row == wxNOT_FOUND) return false;
  catlist->Check(static_cast<unsigned>(row), false);
  return true;
}

bool vxTwinCheckLists::UnCheck(const wxString& section_in, const wxString& category_in) {
  wxString section = section_in, category = category_in;
  // Both parts are trimmed so that padding around the parts of a pick line does not stop the match
  // with a stored name.
  section.Trim(true).Trim(false);
  category.Trim(true).Trim(false);
  const int row = seclist->RowOf(section);
  if (row == wxNOT_FOUND) return false;
  // The categories of a section that is not selected are not shown. Only a whole-section pick
  // ("*") changes something visible there: the section's check.
  if (row != seclist->GetSelection()) {
    if (category == "*") seclist->Check(static_cast<unsigned>(row), false);
    return true;
  }
  if (category == "*") {
    // The category checks are cleared and the list is unlocked along with the section item, which
    // matches the state of a section with no picks.
    SetCheckAll(false);
    seclist->Check(static_cast<unsigned>(row), false);
    return true;
  }
  // A category that is not among the rows is ignored. The section was found, so true is still
  // returned.
  NameUncheck(category);
  return true;
}

void vxTwinCheckLists::DispatchCheckSig(bool on) { vxDispatchPicked(this, on); }

void vxTwinCheckLists::SectionChanged(wxCommandEvent&) {
  const int row = seclist->GetSelection();
  if (row == wxNOT_FOUND) return;
  SetSection(static_cast<unsigned>(row));
  CheckSelectedSection();
}

void vxTwinCheckLists::SectionChecked(wxCommandEvent& event) {
  // For wxEVT_CHECKLISTBOX, the event's int is the index of the toggled item.
  const int row = event.GetInt();
  if (row < 0 || static_cast<unsigned>(row) >= seclist->GetCount()) return;
  const bool on = seclist->IsChecked(static_cast<unsigned>(row));
  AddRemove(on, seclist->NameAt(static_cast<unsigned>(row)));
  // Only the selected section's categories are on screen, so the category list is filled or
  // cleared only for that section.
  if (row == seclist->GetSelection()) SetCheckAll(on);
  DispatchCheckSig(on);
}

void vxTwinCheckLists::CategoryChecked(wxCommandEvent& event) {
  const int row = event.GetInt();
  const int section = seclist->GetSelection();
  // Without a selected section there is no section to file the category under, so the event is
  // dropped.
  if (row < 0 || static_cast<unsigned>(row) >= catlist->GetCount() || section == wxNOT_FOUND) return;
  const bool on = catlist->IsChecked(static_cast<unsigned>(row));
  CatAddRemove(on, seclist->NameAt(static_cast<unsigned>(section)), catlist->NameAt(static_cast<unsigned>(row)));
  DispatchCheckSig(on);
}

// ---- vxPickListBase ----

vxPickListBase::vxPickListBase(wxWindow* parent, wxWindowID id, const wxString& name)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name) {
  wxASSERT(parent != nullptr);
  sizer = new wxBoxSizer(wxVERTICAL);
  list = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE, wxDefaultValidator,
                       "PickList");
  deletebutton = new wxButton(this, vxID_PICK_DELETE, "Delete");
  sizer->Add(list, 1, wxEXPAND | wxALL, 3);
  sizer->Add(deletebutton, 0, wxALIGN_RIGHT | wxALL, 3);
  SetSizer(sizer);
  Fit();
  Bind(wxEVT_BUTTON, &vxPickListBase::OnDeleteBtn, this, vxID_PICK_DELETE);
}

void vxPickListBase::UpdateDisplay() {
  // Set clears the selection, so its text is kept in order to restore it afterwards.
  const wxString selected = list->GetStringSelection();
  list->Set(Listing());
  if (selected.empty()) return;
  // The match is case-sensitive. When lines repeat, the first equal line is selected.
  const int row = list->FindString(selected, true);
  if (row != wxNOT_FOUND) list->SetSelection(row);
}

void vxPickListBase::OnDeleteBtn(wxCommandEvent& event) {
  const int row = list->GetSelection();
  if (row == wxNOT_FOUND) return;
  const wxString line = list->GetString(static_cast<unsigned>(row));
  // When the site class refuses the removal, the row stays and the event ends here.
  if (!RemovePick(static_cast<unsigned>(row), line)) return;
  event.SetString(line);
  list->Delete(static_cast<unsigned>(row));
  // Skip lets the button event travel on to the parent picker, carrying the line as its string.
  event.Skip();
}
