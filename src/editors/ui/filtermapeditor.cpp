/*
 * Implements the panel that edits one filter map, the new-filter dialog and the global-group
 * panel. The map panel shows the map's filters in a list, and the editor for the selected filter
 * sits in one sizer slot that holds either that editor or a blank panel. The fields selindex,
 * editor, edtype and isblank must stay in step: isblank is true exactly when no editor is in the
 * slot. Picking another line first saves the shown filter, then loads the new one. An editor is
 * reused when the type is unchanged; otherwise a new one is made and swapped into the slot. The
 * new-filter dialog returns the chosen type index as its modal code and the name through a static
 * string.
 */
#include "editors/ui/filtermapeditor.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <memory>

#include "core/msgbox.h"
#include "core/ui/widgets.h"
#include "editors/editorlogic.h"
#include "editors/ui/basefiltereditor.h"
#include "editors/ui/filterpickers.h"
#include "editors/ui/makefiltereditor.h"
#include "filters/basefilter.h"
#include "filters/filtermap.h"
#include "filters/makefilter.h"

// ---------------------------------------------------------------- map editor

wxBEGIN_EVENT_TABLE(vxFilterMapEditor, wxPanel)
  EVT_BUTTON(vxID_FME_NEW, vxFilterMapEditor::NewPressed)
  EVT_BUTTON(vxID_FME_DELETE, vxFilterMapEditor::DeletePressed)
  EVT_BUTTON(vxID_FME_SAVE, vxFilterMapEditor::SavePressed)
  EVT_LIST_ITEM_SELECTED(vxID_FME_LIST, vxFilterMapEditor::FilterPicked)
wxEND_EVENT_TABLE()

vxFilterMapEditor::vxFilterMapEditor(wxWindow* parent, wxWindowID id, vxFilterMap* mapIn,
                                     bool globalIn, const wxArrayString* typesIn)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "filtermapeditor"),
      global(globalIn),
      types(globalIn ? filterglobals::fclist[0].get() : typesIn) {
  // A global editor ignores typesIn and uses the first filter class list.
  wxASSERT_MSG(types, "no filter type list");
  newbutton = new wxButton(this, vxID_FME_NEW, "New...");
  deletebutton = new wxButton(this, vxID_FME_DELETE, "Delete");
  savebutton = new wxButton(this, vxID_FME_SAVE, "Save");
  list = new vxFilterPicker2(this, vxID_FME_LIST, "filterlist");
  blank = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                      "blankpanel");
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  for (wxButton* button : {newbutton, deletebutton, savebutton})
    buttons->Add(button, 1, wxALL, 3);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(buttons, 0, wxEXPAND);
  column->Add(list, 1, wxEXPAND | wxALL, 3);
  mainsizer = new wxBoxSizer(wxHORIZONTAL);
  mainsizer->Add(column, 1, wxEXPAND | wxALL, 2);
  // The blank panel holds the editor slot, at twice the list column's width.
  mainsizer->Add(blank, 2, wxEXPAND | wxALL, 2);
  SetSizer(mainsizer);
  // Delete and Save stay off until a filter is loaded.
  BtnEnable(false);
  // With no map, the panel stays empty until ChangeMap is called.
  if (mapIn) ChangeMap(mapIn);
}

bool vxFilterMapEditor::ChangeMap(vxFilterMap* mapIn) {
  wxASSERT_MSG(mapIn, "no map to edit");
  if (!mapIn) return false;
  map = mapIn;
  // The editor on show may stay for a filter of the same type: it checks
  // names and references against the new map from now on.
  if (editor) editor->ChangeMap(map);
  list->SetContents(map, "");
  selindex = -1;
  if (map->IsEmpty()) {
    SetNoFilter();
  } else {
    // A non-empty map always opens on its first filter.
    ChangeFilter(0);
    BtnEnable(!readonly);
  }
  Layout();
  return true;
}

void vxFilterMapEditor::DropMap() {
  // The editor is removed before the list is cleared and the map pointer is dropped.
  SetNoFilter();
  list->DeleteAllItems();
  map = nullptr;
  selindex = -1;
  BtnEnable(false);
}

bool vxFilterMapEditor::ChangeFilter(unsigned long index) {
  // Refuses when there is no map, the map is empty, or the index is past the end.
  if (!map || map->IsEmpty() || index >= map->GetCount()) return false;
  bool selected = list->ChangeSelected(index);
  wxASSERT_MSG(selected, "the list refused a selection");
  (void)selected;
  selindex = long(index);
  return LoadSelected();
}

bool vxFilterMapEditor::LoadSelected() {
  // The filter is looked up by the name on the selected line, so the list and the map must agree
  // on names.
  vxBaseFilter* filter = map ? map->GetItem(list->SelectedName()) : nullptr;
  wxASSERT_MSG(list->IsFilterSelected() && filter, "no selected filter in the map");
  if (!filter) return false;
  const wxString type = filter->GetTypeID();
  // The same type keeps the existing editor window and just loads new values into it.
  if (editor && type == edtype) {
    editor->LoadFilter(filter);
  } else {
    vxBaseFilterEditor* made = MakeFilterEditor(type, this, map, filter, global);
    if (!made) {
      // Only a filter read from a file can lack an editor: show nothing.
      SetNoFilter();
      list->ChangeSelected((unsigned long)selindex);
      return true;
    }
    made->Enable(!readonly);
    // The widget currently in the slot: the old editor, or the blank panel.
    wxWindow* old = editor ? static_cast<wxWindow*>(editor) : blank;
    bool replaced = mainsizer->Replace(old, made);
    wxASSERT_MSG(replaced, "the sizer refused the editor");
    (void)replaced;
    if (editor) {
      // Destroyed only after the sizer stops referring to it.
      editor->Destroy();
    } else {
      blank->Hide();
      isblank = false;
    }
    editor = made;
    edtype = type;
  }
  mainsizer->Layout();
  return true;
}

void vxFilterMapEditor::SetNoFilter() {
  // Already blank means there is no editor to remove.
  if (isblank) return;
  // Hidden before the swap, so it does not stay visible while the blank panel takes its place.
  editor->Hide();
  mainsizer->Replace(editor, blank);
  blank->Show();
  editor->Destroy();
  editor = nullptr;
  isblank = true;
  list->Deselect();
  selindex = -1;
  edtype.clear();
  BtnEnable(false);
  mainsizer->Layout();
}

void vxFilterMapEditor::BtnEnable(bool enable) {
  deletebutton->Enable(enable);
  savebutton->Enable(enable);
}

// Read-only also disables the editor; Delete and Save also need a filter on show.
void vxFilterMapEditor::DisableContents(bool readonlyIn) {
  readonly = readonlyIn;
  newbutton->Enable(!readonly);
  if (editor) editor->Enable(!readonly);
  BtnEnable(!readonly && !isblank);
}

bool vxFilterMapEditor::CoreSave(bool selectionChanged) {
  // Read-only: the lines are only shown.
  if (isblank || readonly || !map) return false;
  // GeneralCheck shows its own error messages.
  if (!editor->GeneralCheck()) return false;
  std::unique_ptr<vxBaseFilter> filter(editor->GetFilter());
  if (!filter) return false;
  // When the selection has just moved, the list already points at the new line, so the old name is
  // read at selindex.
  const wxString oldname = selectionChanged ? list->NameAt((unsigned long)selindex)
                                            : list->SelectedName();
  size_t newindex = 0;
  vxBaseFilter* stored = filter.get();
  // A rename can move the filter, and the map reports its new position in newindex.
  if (!map->ReplaceByName(oldname, stored, newindex)) {
    wxFAIL_MSG("the map refused the edited filter");
    return false;
  }
  // Ownership passes to the map only after it accepts the filter; on failure the unique_ptr frees
  // it.
  filter.release();
  if (selectionChanged)
    list->ReplaceAtIndex((unsigned long)selindex, newindex, stored);
  else
    list->ReplaceSelected(newindex, stored);
  selindex = long(newindex);
  // The editor is refreshed only when it still shows the saved filter.
  if (!selectionChanged) {
    editor->ChangeBoxName(stored->GetName());
    editor->ChangeFilter(stored);
  }
  return true;
}

wxString vxFilterMapEditor::MakeName(const wxString& base) const {
  wxASSERT_MSG(map, "no map");
  // Without a map, the base name plus "1" is used.
  return map ? FirstFreeName(*map, base) : base + "1";
}

void vxFilterMapEditor::FilterPicked(wxListEvent&) {
  // Clicking the line that is already selected does nothing.
  if (list->SelectedIndex() == selindex) return;
  // The shown filter is saved before leaving it. The result is not checked, and the new line loads
  // in any case.
  if (!isblank && selindex >= 0) CoreSave(true);
  selindex = list->SelectedIndex();
  if (selindex >= 0) LoadSelected();
  BtnEnable(!readonly && !isblank);
}

void vxFilterMapEditor::SavePressed(wxCommandEvent&) {
  wxASSERT_MSG(!isblank, "Save without a filter");
  CoreSave(false);
}

bool vxFilterMapEditor::AskNewFilter(wxString& name, int& typeIndex) {
  // The dialog is shown again, with a fresh suggested name, until the user gives a usable unused
  // name or cancels.
  for (;;) {
    vxStartFilterDialog dialog(this, wxID_ANY, MakeName("NewFilter"), types);
    typeIndex = vxmsg::ShowDialog(dialog);
    // Cancel returns -1. A choice with nothing selected also gives -1, so it counts as a cancel
    // too.
    if (typeIndex < 0 || typeIndex >= int(types->size())) return false;
    // OKPressed stored the name in this static just before closing.
    name = vxStartFilterDialog::new_dialog_name;
    if (!IsUsableFilterName(name)) {
      vxmsg::Show(badnamemsg, "Name problem", wxOK);
      continue;
    }
    if (map->NameExists(name)) {
      vxmsg::Show("The name '" + name + "' already exists. Please pick another.",
                  "Name exists problem", wxOK);
      continue;
    }
    return true;
  }
}

void vxFilterMapEditor::NewPressed(wxCommandEvent&) {
  if (!map || readonly) return;
  wxString name;
  int typeIndex = -1;
  if (!AskNewFilter(name, typeIndex)) return;
  const wxString type = (*types)[size_t(typeIndex)];
  // The type needs both an editor and a filter that MakeFilter can build.
  std::unique_ptr<vxBaseFilter> filter(HasFilterEditor(type) ? MakeFilter(type, name) : nullptr);
  if (!filter) {
    vxmsg::Show("Filters of the type '" + type + "' cannot be made or edited yet.",
                "Filter type not available", wxOK);
    return;
  }
  size_t index = 0;
  vxBaseFilter* added = filter.get();
  if (!map->AddFilter(added, index)) {
    wxFAIL_MSG("the map refused a new filter");
    return;
  }
  filter.release();
  // Inserted at the index the map reported, so list and map positions stay the same. ChangeFilter
  // then opens the new filter.
  list->InsertAtIndex(index, added);
  ChangeFilter(index);
  BtnEnable(true);
}

void vxFilterMapEditor::DeletePressed(wxCommandEvent&) {
  if (!map || readonly || !list->IsFilterSelected()) return;
  const long index = list->SelectedIndex();
  // The filter is removed by name before its line goes, while the selection still names it.
  map->DeleteByName(list->SelectedName());
  list->DeleteLine((unsigned long)index);
  selindex = -1;
  const long count = list->GetItemCount();
  if (count == 0) {
    SetNoFilter();
    return;
  }
  // Selects the line that moved into the deleted one's place, or the last line. For example,
  // deleting index 2 of 3 leaves a count of 2, so index 1 is selected.
  ChangeFilter((unsigned long)(index < count ? index : count - 1));
}

// ---------------------------------------------------------------- new filter dialog

wxString vxStartFilterDialog::new_dialog_name;

wxBEGIN_EVENT_TABLE(vxStartFilterDialog, wxDialog)
  EVT_BUTTON(wxID_OK, vxStartFilterDialog::OKPressed)
  EVT_BUTTON(wxID_CANCEL, vxStartFilterDialog::CancelPressed)
wxEND_EVENT_TABLE()

vxStartFilterDialog::vxStartFilterDialog(wxWindow* parent, wxWindowID id,
                                         const wxString& startName, const wxArrayString* typesIn,
                                         const wxPoint& pos, const wxSize& size)
    : wxDialog(parent, id, "Pick a Name and Filter Type", pos, size), types(typesIn) {
  wxASSERT_MSG(!startName.empty() && typesIn, "new filter dialog without name or types");
  // An empty start name falls back to "NewFilter1".
  nameeditor = new vxNameEditor(this, startName.empty() ? wxString("NewFilter1") : startName,
                                wxID_ANY, "nameeditor");
  choice = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                        typesIn ? *typesIn : wxArrayString(), 0, wxDefaultValidator, "typechoice");
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(nameeditor, 0, wxEXPAND | wxALL, 2);
  sizer->AddSpacer(3);
  sizer->Add(new wxStaticText(this, wxID_ANY, "Filter Type:"), 0, wxALL, 2);
  sizer->Add(choice, 0, wxEXPAND | wxALL, 2);
  sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 2);
  SetSizer(sizer);
  SetSize(size);
}

// Modal use ends ShowModal with the code; otherwise the code is only stored.
void vxStartFilterDialog::EndWith(int code) {
  if (IsModal())
    EndModal(code);
  else
    SetReturnCode(code);
}

void vxStartFilterDialog::OKPressed(wxCommandEvent&) {
  // The name is kept in a static that all instances share.
  new_dialog_name = nameeditor->TryGet();
  // The code is the chosen type's index, or -1 when none is chosen.
  EndWith(choice->GetSelection());
}

void vxStartFilterDialog::CancelPressed(wxCommandEvent&) { EndWith(-1); }

// ---------------------------------------------------------------- global group panel

vxMapEditPanel::vxMapEditPanel(wxWindow* parent, wxWindowID id, vxFilterMap* map,
                               const wxString& name)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name) {
  // The box label is set to the map's name by ChangeMap.
  box = new wxStaticBoxSizer(wxVERTICAL, this, "NULL");
  namedesc = new vxNameDescEditor(this, wxID_ANY, false, false, wxID_ANY, "default name", "",
                                  "namedesc");
  // The button is a child of the name editor and laid out inside it.
  savenames = new wxButton(namedesc, vxID_MEP_SAVENAMES, "Save Names and Descriptions");
  namedesc->AddItem(savenames, 0);
  // Global mode with no map and no type list; the map comes later through ChangeMap.
  mapeditor = new vxFilterMapEditor(this, wxID_ANY, nullptr, true, nullptr);
  box->Add(namedesc, 0, wxEXPAND);
  box->Add(mapeditor, 1, wxEXPAND | wxALL, 3);
  SetSizer(box);
  if (map) ChangeMap(map);
}

bool vxMapEditPanel::ChangeMap(vxFilterMap* map) {
  if (!map) return false;
  ChangeBoxName(map->GetName());
  namedesc->SetFromObj(map);
  mapeditor->ChangeMap(map);
  // Records which map is on show; DropMap clears both fields.
  hasmap = true;
  shown = map;
  return true;
}

void vxMapEditPanel::DropMap() {
  // The name and description fields keep the last map's text.
  mapeditor->DropMap();
  hasmap = false;
  shown = nullptr;
}

void vxMapEditPanel::ChangeBoxName(const wxString& label) { box->GetStaticBox()->SetLabel(label); }

wxString vxMapEditPanel::GetBoxName() const { return box->GetStaticBox()->GetLabel(); }
