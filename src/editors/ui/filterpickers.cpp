/*
 * Fills wxListCtrl lists with the filters of a filter map and keeps a selection record (flag,
 * index, name, previous index) in step with the control. The noevent flag is raised around
 * deletions and selections made by the code, so only user clicks reach the selection handlers.
 * vxFilterPicker1 writes the reference text of the chosen filter into a label it does not own, and
 * vxGlobalFilterPicker feeds it one global group at a time from a list box. Both pick dialogs
 * share that one label with their pickers and, on "Pick", copy its text into the caller's string.
 */
#include "editors/ui/filterpickers.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <memory>

#include "editors/editorlogic.h"
#include "filters/basefilter.h"
#include "filters/filtermap.h"
#include "filters/makefilter.h"
#include "filters/mapoffiltermaps.h"

// ---------------------------------------------------------------- base list

wxBEGIN_EVENT_TABLE(vxFilterPickerBase, wxListCtrl)
  EVT_LIST_ITEM_SELECTED(wxID_ANY, vxFilterPickerBase::OnItemSelect)
wxEND_EVENT_TABLE()

vxFilterPickerBase::vxFilterPickerBase(wxWindow* parent, bool withDescription, wxWindowID id,
                                       const wxString& name)
    : wxListCtrl(parent, id, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL,
                 wxDefaultValidator, name),
      withdesc(withDescription) {
  // Column 0 is the name and column 1 the type; the description column exists only with withdesc,
  // so column 2 is written only then.
  AppendColumn("Filter Name");
  AppendColumn("Filter Type");
  if (withdesc) AppendColumn("Description");
}

void vxFilterPickerBase::InsertLine(unsigned long index, const wxString& name,
                                    const wxString& type, const wxString& description) {
  // InsertItem returns the line it actually used, and the other columns go on that line.
  long line = InsertItem(long(index), name);
  SetItem(line, 1, type);
  if (withdesc) SetItem(line, 2, description);
}

unsigned long vxFilterPickerBase::SetContents(const vxFilterMap* map, const wxString& groupName) {
  wxASSERT_MSG(map, "no map to list");
  // noevent is raised while the control is emptied so no handler of this list reacts to it; the
  // record is then reset by hand, so nothing is selected after this call whatever the map holds.
  noevent = true;
  DeleteAllItems();
  noevent = false;
  selected = false;
  selname.clear();
  selindex = previndex = -1;
  groupname = groupName;
  // A null map only trips the assertion in debug builds; like an empty map, it leaves an empty
  // list and returns 0 with no columns resized.
  if (!map || map->IsEmpty()) return 0;
  // Line i takes element i of each list, so the lists must have the same length and order; without
  // withdesc no description list is asked for and descs stays null, giving empty text.
  std::unique_ptr<wxArrayString> names(map->GetNameList());
  std::unique_ptr<wxArrayString> types(map->GetTypeList());
  std::unique_ptr<wxArrayString> descs(withdesc ? map->GetDescriptionList() : nullptr);
  for (size_t i = 0; i < names->size(); ++i)
    InsertLine(i, (*names)[i], (*types)[i], descs ? (*descs)[i] : wxString());
  // wxLIST_AUTOSIZE fits each column to its widest entry; a later size event of a derived list
  // replaces these widths with weighted ones.
  for (int c = 0; c < GetColumnCount(); ++c) SetColumnWidth(c, wxLIST_AUTOSIZE);
  return names->size();
}

bool vxFilterPickerBase::SelectNoEvent(unsigned long index, bool select) {
  // An index past the last line returns false with the record untouched: with 3 lines, index 3
  // fails and index 2 succeeds.
  if (index >= (unsigned long)GetItemCount()) return false;
  noevent = true;
  if (select) {
    bool done = SetItemState(long(index), wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    wxASSERT_MSG(done, "the list refused a selection");
    selected = done;
    selname = GetItemText(long(index));
    previndex = selindex;
    selindex = long(index);
  } else {
    // Deselecting clears focus as well as selection; previndex is left as it was.
    SetItemState(long(index), 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    selected = false;
    selindex = -1;
    selname.clear();
  }
  noevent = false;
  return true;
}

bool vxFilterPickerBase::ChangeSelected(unsigned long index) {
  // Deselecting first keeps the record from naming two lines; an out-of-range index therefore
  // leaves nothing selected and returns false.
  Deselect();
  return SelectNoEvent(index, true);
}

void vxFilterPickerBase::Deselect() {
  // Only the first selected line is cleared, and with wxLC_SINGLE_SEL there is at most one; the
  // record is cleared even when no line was selected.
  long line = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
  if (line >= 0) SelectNoEvent((unsigned long)line, false);
  selected = false;
  selindex = -1;
  selname.clear();
}

bool vxFilterPickerBase::SetSelected() {
  // The selection is read from the control, not from an event; with no selected line the record
  // keeps its old values and false is returned.
  long line = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
  if (line < 0) return false;
  selected = true;
  selname = GetItemText(line);
  previndex = selindex;
  selindex = line;
  return true;
}

void vxFilterPickerBase::SetColWidth(unsigned long w0, unsigned long w1, unsigned long w2) {
  // Weights w0 and w1 always apply, w2 only when the description column exists; the loop never
  // sets a column the control lacks.
  std::vector<unsigned> weights{unsigned(w0), unsigned(w1)};
  if (withdesc) weights.push_back(unsigned(w2));
  std::vector<int> widths = DistributeWidths(weights, GetClientSize().x);
  for (size_t c = 0; c < widths.size() && int(c) < GetColumnCount(); ++c)
    SetColumnWidth(int(c), widths[c]);
}

void vxFilterPickerBase::OnItemSelect(wxListEvent& event) {
  // Selections made by the code stop here; a user selection updates the record, and Skip then lets
  // the event travel on to the parent windows' handlers.
  if (noevent) return;
  bool found = SetSelected();
  wxASSERT_MSG(found, "a selection event without a selected line");
  if (found) event.Skip();  // on to the owner
}

// ---------------------------------------------------------------- reference list

wxBEGIN_EVENT_TABLE(vxFilterPicker1, vxFilterPickerBase)
  EVT_LIST_ITEM_SELECTED(wxID_ANY, vxFilterPicker1::OnPickerSelect)
  EVT_SIZE(vxFilterPicker1::DistribColumns)
wxEND_EVENT_TABLE()

vxFilterPicker1::vxFilterPicker1(wxWindow* parent, wxStaticText* label, wxWindowID id,
                                 const wxString& name)
    : vxFilterPickerBase(parent, true, id, name), reflabel(label) {
  // reflabel is stored even when null; OnPickerSelect checks it before writing.
  wxASSERT_MSG(label, "no label for the reference");
}

wxString vxFilterPicker1::InsertString() const {
  // With no selection the reference is empty, so the label, and any picked result, is empty too.
  return selected ? FilterReference(groupname, selname) : wxString();
}

void vxFilterPicker1::OnPickerSelect(wxListEvent&) {
  // This handler does not call Skip, so once a user selection has updated the record and the label
  // the event goes no further.
  if (noevent) return;
  bool found = SetSelected();
  wxASSERT_MSG(found, "a selection event without a selected line");
  if (reflabel) reflabel->SetLabelText(InsertString());
}

void vxFilterPicker1::DistribColumns(wxSizeEvent& event) {
  // Runs on every resize so the columns keep sharing the new width; Skip leaves the control its
  // own size handling.
  SetColWidth(4, 3, 6);
  event.Skip();
}

// ---------------------------------------------------------------- map editor list

wxBEGIN_EVENT_TABLE(vxFilterPicker2, vxFilterPickerBase)
  EVT_SIZE(vxFilterPicker2::DistribColumns)
wxEND_EVENT_TABLE()

vxFilterPicker2::vxFilterPicker2(wxWindow* parent, wxWindowID id, const wxString& name)
    : vxFilterPickerBase(parent, false, id, name) {}

bool vxFilterPicker2::InsertAtIndex(const unsigned long& index, const vxBaseFilter* filter) {
  // index may equal the line count, which appends; anything past it, or a null filter, returns
  // false.
  if (!filter || index > (unsigned long)GetItemCount()) return false;
  InsertLine(index, filter->GetName(), filter->GetTypeID(), wxString());
  // Only selindex is recomputed, from its old value and the insertion index; selected, selname and
  // the control's own selection are left as they were.
  selindex = SelectionAfterInsert(selindex, index);
  return true;
}

bool vxFilterPicker2::DeleteLine(unsigned long index) {
  if (index >= (unsigned long)GetItemCount()) return false;
  noevent = true;
  DeleteItem(long(index));
  noevent = false;
  if (selindex == long(index)) {
    selected = false;
    selindex = -1;
    selname.clear();
  } else if (selindex > long(index)) {
    --selindex;
  }
  return true;
}

wxString vxFilterPicker2::NameAt(unsigned long index) const {
  // An out-of-range index gives an empty string rather than failing.
  return index < (unsigned long)GetItemCount() ? GetItemText(long(index)) : wxString();
}

bool vxFilterPicker2::ReplaceAtIndex(unsigned long oldIndex, unsigned long newIndex,
                                     const vxBaseFilter* filter) {
  const unsigned long count = (unsigned long)GetItemCount();
  // Both indexes must name lines that exist before the delete: with 5 lines, 0 to 4 are accepted
  // for each.
  if (!filter || oldIndex >= count || newIndex >= count) return false;
  noevent = true;
  DeleteItem(long(oldIndex));
  InsertLine(newIndex, filter->GetName(), filter->GetTypeID(), wxString());
  noevent = false;
  // The record is reread from the control; if the control shows no selection, the record keeps its
  // old values.
  SetSelected();
  return true;
}

bool vxFilterPicker2::ReplaceSelected(const unsigned long& newIndex, const vxBaseFilter* filter) {
  const unsigned long count = (unsigned long)GetItemCount();
  if (!filter || newIndex >= count || !selected || selindex < 0) return false;
  noevent = true;
  DeleteItem(selindex);
  InsertLine(newIndex, filter->GetName(), filter->GetTypeID(), wxString());
  noevent = false;
  selindex = -1;
  // ChangeSelected selects the new line and takes its name from it; previndex ends at -1 because
  // selindex was cleared first.
  return ChangeSelected(newIndex);
}

void vxFilterPicker2::DistribColumns(wxSizeEvent& event) {
  // The third weight is dropped inside SetColWidth, since this list has no description column.
  SetColWidth(3, 3, 0);
  event.Skip();
}

// ---------------------------------------------------------------- global groups

wxBEGIN_EVENT_TABLE(vxGlobalFilterPicker, wxPanel)
  EVT_LISTBOX(wxID_ANY, vxGlobalFilterPicker::MapSelected)
wxEND_EVENT_TABLE()

vxGlobalFilterPicker::vxGlobalFilterPicker(wxWindow* parent, wxStaticText* label, wxWindowID id,
                                           const wxString& name)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name) {
  wxASSERT_MSG(label, "no label for the reference");
  grouplist = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                            wxLB_SINGLE, wxDefaultValidator, "grouplist");
  picker = new vxFilterPicker1(this, label, wxID_ANY, "globalpicker");
  sizer = new wxBoxSizer(wxHORIZONTAL);
  // The group list takes 2 parts and the filter list 5 parts of the width, each with a 3-pixel
  // border.
  sizer->Add(grouplist, 2, wxEXPAND | wxALL, 3);
  sizer->Add(picker, 5, wxEXPAND | wxALL, 3);
  SetSizer(sizer);
  Fit();
}

bool vxGlobalFilterPicker::LoadData(vxMapOfFiltermaps* groupsIn) {
  // On failure groups stays as it was, so MapSelected keeps using any earlier collection.
  if (!groupsIn) return false;
  std::unique_ptr<wxArrayString> names(groupsIn->GetMapNames());
  if (!names || names->empty()) return false;
  groups = groupsIn;
  grouplist->Set(*names);
  // The first group is shown at once, so a successful load never leaves the picker empty.
  grouplist->SetSelection(0);
  return LoadPicker(0);
}

bool vxGlobalFilterPicker::LoadPicker(const unsigned long& index) {
  // Maps() is walked by position, so list-box index n must be the nth map; an index past the end
  // returns false with the shown group unchanged.
  wxASSERT_MSG(groups && index < groups->Maps().size(), "no such group");
  if (!groups || index >= groups->Maps().size()) return false;
  auto it = groups->Maps().begin();
  std::advance(it, index);
  shownname = it->first;
  shownmap = it->second.get();
  // The group's name becomes the picker's group name, which goes into the reference text; the
  // refill clears any selection.
  picker->SetContents(shownmap, shownname);
  return true;
}

void vxGlobalFilterPicker::MapSelected(wxCommandEvent&) {
  int sel = grouplist->GetSelection();
  if (sel == wxNOT_FOUND || !groups) return;
  LoadPicker((unsigned long)sel);
}

// ---------------------------------------------------------------- dialogs

wxBEGIN_EVENT_TABLE(vxPickDialogBase, wxDialog)
  EVT_BUTTON(vxID_PICK, vxPickDialogBase::ProcessPick)
wxEND_EVENT_TABLE()

vxPickDialogBase::vxPickDialogBase(wxWindow* parent, wxWindowID id, const wxString& title,
                                   wxString* resultOut, const wxSize& size)
    : wxDialog(parent, id, title, wxDefaultPosition, size), result(resultOut) {
  wxASSERT_MSG(resultOut, "no result string");
  // The label is made before any picker because the pickers take it in their constructors and
  // write references into it.
  reflabel = new wxStaticText(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0,
                              "reference");
}

void vxPickDialogBase::Arrange(wxWindow* lists) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxButton(this, vxID_PICK, "Pick"), 0, wxALL, 3);
  row->Add(new wxButton(this, vxID_PICKCANCEL, "Cancel"), 0, wxALL, 3);
  row->AddSpacer(8);
  row->Add(new wxStaticText(this, wxID_ANY, "Filter Reference:"), 0,
           wxALIGN_CENTER_VERTICAL | wxALL, 3);
  row->Add(reflabel, 1, wxALIGN_CENTER_VERTICAL | wxALL, 3);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(lists, 1, wxEXPAND | wxALL, 3);
  column->Add(row, 0, wxEXPAND);
  SetSizer(column);
  Layout();
  Centre();
}

void vxPickDialogBase::ProcessPick(wxCommandEvent& event) {
  // The result is whatever reference the last selection wrote into the label, or empty text if
  // nothing was chosen.
  if (result) *result = reflabel->GetLabelText();
  event.Skip();  // the standard handling ends the dialog
}

vxFilterPickerDialog::vxFilterPickerDialog(wxWindow* parent, wxWindowID id, const wxString& title,
                                           const vxFilterMap* localMap, wxString* resultOut)
    : vxPickDialogBase(parent, id, title, resultOut, wxSize(700, 350)) {
  // A null local map only trips the assertion in debug builds, and the local tab then stays empty.
  wxASSERT_MSG(localMap, "no local map");
  notebook = new wxNotebook(this, wxID_ANY);
  // Both tabs write to the same label, so "Pick" returns the reference from whichever list was
  // clicked last.
  localpicker = new vxFilterPicker1(notebook, reflabel, wxID_ANY, "localpicker");
  globalpicker = new vxGlobalFilterPicker(notebook, reflabel, wxID_ANY, "globalpanel");
  notebook->AddPage(localpicker, "Local Filters");
  notebook->AddPage(globalpicker, "Global Filters");
  if (localMap) localpicker->SetContents(localMap, "");
  // The result of LoadData is not checked; with no global groups the global tab stays empty.
  globalpicker->LoadData(filterglobals::global_filters.get());
  Arrange(notebook);
}

vxGlobalFilterPickerDialog::vxGlobalFilterPickerDialog(wxWindow* parent, wxWindowID id,
                                                       const wxString& title, wxString* resultOut)
    : vxPickDialogBase(parent, id, title, resultOut, wxSize(550, 350)) {
  globalpicker = new vxGlobalFilterPicker(this, reflabel, wxID_ANY, "globalpanel");
  globalpicker->LoadData(filterglobals::global_filters.get());
  Arrange(globalpicker);
}
