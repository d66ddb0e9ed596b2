/*
 * Lets the user create, pick, rename, describe and delete the groups of a vxMapOfFiltermaps,
 * changing the live groups in place. The list box keeps the group names in the groups' own index
 * order, so each insert goes at the index the groups report. A selection goes through
 * LoadSelectedMap, which records the shown index, name and map pointer and hands the map to the
 * group panel. The right side swaps between that panel and a blank one as groups appear and
 * vanish, and a deleted group is freed only after the panel has moved off it.
 */
#include "editors/ui/globalfiltereditor.h"

#include <wx/button.h>
#include <wx/debug.h>
#include <wx/listbox.h>
#include <wx/sizer.h>

#include <memory>

#include "core/msgbox.h"
#include "core/ui/widgets.h"
#include "core/utils.h"
#include "editors/editorlogic.h"
#include "editors/ui/filtermapeditor.h"
#include "filters/filtermap.h"
#include "filters/mapoffiltermaps.h"
#include "filters/urlfilter.h"

namespace {

const wxString kAskMessage = "Please enter a name";
const wxString kAskCaption = "Please create a unique, non-blank Group name:";
const wxString kInUse = "The name is already in use! ";
// A group name appears inside "@group;name@" references.
const wxString kBadChars = "A group name may not contain '@' or '#'! ";
const wxString kRenameCaption = "Group name problem";

}  // namespace

wxBEGIN_EVENT_TABLE(vxGlobalFilterEditor, wxPanel)
  EVT_BUTTON(vxID_GFE_NEWMAP, vxGlobalFilterEditor::NewPressed)
  EVT_BUTTON(vxID_GFE_DELETEMAP, vxGlobalFilterEditor::DeletePressed)
  EVT_BUTTON(vxID_MEP_SAVENAMES, vxGlobalFilterEditor::SavePressed)
  EVT_LISTBOX(vxID_GFE_LIST, vxGlobalFilterEditor::MapPicked)
wxEND_EVENT_TABLE()

vxGlobalFilterEditor::vxGlobalFilterEditor(wxWindow* parent, wxWindowID id,
                                           vxMapOfFiltermaps* groupsIn)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
              "globalfiltereditor"),
      groups(groupsIn) {
  wxASSERT_MSG(groups, "the global filter editor needs the groups");
  newbutton = new wxButton(this, vxID_GFE_NEWMAP, "New Map");
  deletebutton = new wxButton(this, vxID_GFE_DELETEMAP, "Delete Map");
  // Null groups, or a null list from GetMapNames, leave names null: the list box then starts from
  // an empty array and the blank panel is chosen below.
  std::unique_ptr<wxArrayString> names(groups ? groups->GetMapNames() : nullptr);
  maplist = new wxListBox(this, vxID_GFE_LIST, wxDefaultPosition, wxDefaultSize,
                          names ? *names : wxArrayString(), wxLB_SINGLE | wxLB_NEEDED_SB,
                          wxDefaultValidator, "grouplist");
  blankpanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                           "blankpanel");
  mappanel = new vxMapEditPanel(this, wxID_ANY, nullptr, "grouppanel");

  buttonsizer = new wxBoxSizer(wxHORIZONTAL);
  buttonsizer->Add(newbutton, 1, wxALL, 3);
  buttonsizer->Add(deletebutton, 1, wxALL, 3);
  leftsizer = new wxBoxSizer(wxVERTICAL);
  leftsizer->Add(buttonsizer, 0, wxEXPAND);
  leftsizer->Add(maplist, 1, wxEXPAND | wxALL, 3);
  mainsizer = new wxBoxSizer(wxHORIZONTAL);
  mainsizer->Add(leftsizer, 1, wxEXPAND);
  if (names) {
    // Proportion 5 against the list's 1 gives the shown panel most of the width; this border of 3
    // matches what ShowGroupPanel sets when it swaps the group panel back in.
    mainsizer->Add(mappanel, 5, wxEXPAND | wxALL, 3);
    blankpanel->Hide();
    ChangeMap(0);
  } else {
    mainsizer->Add(blankpanel, 5, wxEXPAND);
    mappanel->Hide();
    deletebutton->Enable(false);
    nomap = true;
  }
  SetSizer(mainsizer);
  Layout();
}

void vxGlobalFilterEditor::ShowGroupPanel(bool show) {
  wxWindow* out = show ? static_cast<wxWindow*>(blankpanel) : mappanel;
  wxWindow* in = show ? static_cast<wxWindow*>(mappanel) : blankpanel;
  out->Hide();
  // Replace swaps the window inside the same sizer item, which keeps its proportion, border and
  // flags, so the next two lines reset border and flags for the incoming window.
  mainsizer->Replace(out, in);
  mainsizer->GetItem(in)->SetBorder(show ? 3 : 0);
  mainsizer->GetItem(in)->SetFlag(show ? wxEXPAND | wxALL : wxEXPAND);
  in->Show();
  deletebutton->Enable(show);
  nomap = !show;
  Layout();
}

bool vxGlobalFilterEditor::LoadSelectedMap() {
  const int selected = maplist->GetSelection();
  if (selected == wxNOT_FOUND) return false;
  // The index, name and map pointer are kept together: DeletePressed and SavePressed look the
  // group up by shownname and move the list entry at shownindex.
  shownindex = static_cast<unsigned long>(selected);
  shownname = maplist->GetString(static_cast<unsigned>(selected));
  auto found = groups->Maps().find(shownname);
  wxASSERT_MSG(found != groups->Maps().end(), "a listed group is in the groups");
  if (found == groups->Maps().end()) return false;
  shownmap = found->second.get();
  mappanel->ChangeMap(shownmap);
  if (nomap) ShowGroupPanel(true);
  return true;
}

bool vxGlobalFilterEditor::ChangeMap(const unsigned long& index) {
  if (index >= maplist->GetCount()) return false;
  // Setting the selection from code raises no list event in wxWidgets, so the group is loaded here
  // directly.
  maplist->SetSelection(static_cast<int>(index));
  return LoadSelectedMap();
}

void vxGlobalFilterEditor::SetNoMap() {
  if (nomap) return;
  ShowGroupPanel(false);
  // The panel lets go of its map before shownmap is cleared, so nothing still points into a group
  // that DeletePressed is about to free.
  mappanel->DropMap();
  maplist->SetSelection(wxNOT_FOUND);
  shownmap = nullptr;
  shownname.clear();
}

unsigned long vxGlobalFilterEditor::MakeDefaultMap(const wxString& name) {
  auto map = std::make_unique<vxFilterMap>();
  map->SetName(name);
  auto filter = std::make_unique<vxUrlFilter>();
  size_t position = 0;
  // On success the map holds the filter and ownership is released; if AddFilter refuses, the
  // unique_ptr still deletes the filter.
  const bool added = map->AddFilter(filter.get(), position);
  wxASSERT_MSG(added, "a new group takes its first filter");
  if (added) static_cast<void>(filter.release());
  const bool inserted = groups->Maps().emplace(name, std::move(map)).second;
  wxASSERT_MSG(inserted, "a new group has a name no group has");
  static_cast<void>(inserted);
  size_t index = 0;
  // Inserting at the groups' own index keeps list position and group index the same; if
  // FindMapIndex fails, index stays 0.
  groups->FindMapIndex(name, index);
  maplist->Insert(name, static_cast<unsigned>(index));
  return index;
}

wxString vxGlobalFilterEditor::AskNewName() const {
  wxString caption = kAskCaption;
  for (;;) {
    wxString name = vxmsg::AskText(kAskMessage, caption, "FilterGroup", nullptr);
    Dtrim(name);
    if (name.empty()) return name;
    if (!IsUsableFilterName(name))
      caption = kBadChars + kAskCaption;
    else if (groups->NameExists(name))
      caption = kInUse + kAskCaption;
    else
      return name;
  }
}

void vxGlobalFilterEditor::NewPressed(wxCommandEvent&) {
  const wxString name = AskNewName();
  if (name.empty()) return;
  ChangeMap(MakeDefaultMap(name));
}

void vxGlobalFilterEditor::DeletePressed(wxCommandEvent&) {
  const int selected = maplist->GetSelection();
  if (selected == wxNOT_FOUND || shownmap == nullptr) return;
  auto found = groups->Maps().find(shownname);
  if (found == groups->Maps().end()) return;
  // The group leaves the groups now and is freed once nothing shows it.
  std::unique_ptr<vxFilterMap> deleted = std::move(found->second);
  groups->Maps().erase(found);
  maplist->Delete(static_cast<unsigned>(selected));
  const unsigned count = maplist->GetCount();
  // The same position now holds the next group, or the last group when the end was deleted: with
  // three groups, deleting index 2 selects index 1, and deleting index 0 selects the new index 0.
  if (count > 0)
    ChangeMap(static_cast<unsigned>(selected) < count ? selected : count - 1);
  else
    SetNoMap();
  deleted->DeleteAll();
}

void vxGlobalFilterEditor::SavePressed(wxCommandEvent&) {
  wxASSERT_MSG(!nomap && shownmap, "Save without a group");
  if (nomap || shownmap == nullptr) return;
  vxNameDescEditor* namedesc = mappanel->GetNameDesc();
  const wxString newname = namedesc->TryGetName();
  bool refused = false;
  if (newname != shownname) {
    size_t newindex = 0;
    refused = true;
    if (!IsUsableFilterName(newname)) {
      vxmsg::Show(kBadChars + "The group keeps its name.", kRenameCaption, wxOK);
    } else if (!groups->RenameMap(shownname, newname, newindex)) {
      // Every false return from RenameMap is reported as the name being in use.
      vxmsg::Show(kInUse + "The group keeps its name.", kRenameCaption, wxOK);
    } else {
      refused = false;
      // The old entry leaves first and the new name goes in at the index RenameMap gave: with A,
      // B, C and A renamed to D, a newindex of 2 yields B, C, D.
      maplist->Delete(static_cast<unsigned>(shownindex));
      maplist->Insert(newname, static_cast<unsigned>(newindex));
      maplist->SetSelection(static_cast<int>(newindex));
      shownname = newname;
      shownindex = newindex;
      mappanel->ChangeBoxName(newname);
    }
  }
  shownmap->SetDescription(namedesc->GetDesc());
  // The name box shows the name the group kept.
  if (refused) namedesc->SetFromObj(shownmap);
}

void vxGlobalFilterEditor::MapPicked(wxCommandEvent&) { LoadSelectedMap(); }
