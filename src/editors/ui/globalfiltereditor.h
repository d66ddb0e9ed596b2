#pragma once
// The editor of the global filter groups, a main-window page that changes
// the live groups in place: the list of group names with "New Map" and
// "Delete Map", and the shown group's name, description and filters.
#include <wx/panel.h>

class wxBoxSizer;
class wxButton;
class wxListBox;
class vxFilterMap;
class vxMapEditPanel;
class vxMapOfFiltermaps;

enum { vxID_GFE_NEWMAP = 6079, vxID_GFE_DELETEMAP = 6080, vxID_GFE_LIST = 6082 };

class vxGlobalFilterEditor : public wxPanel {
 public:
  vxGlobalFilterEditor(wxWindow* parent, wxWindowID id, vxMapOfFiltermaps* groups);

  // Shows the group selected in the list; false without a selection.
  bool LoadSelectedMap();
  bool ChangeMap(const unsigned long& index);
  // Shows the blank panel instead of a group.
  void SetNoMap();
  // A new group holding one default URL filter; returns its list index.
  unsigned long MakeDefaultMap(const wxString& name);

  wxListBox* GetList() const { return maplist; }
  vxMapEditPanel* GetGroupPanel() const { return mappanel; }
  bool IsNoMap() const { return nomap; }
  const vxFilterMap* GetShownMap() const { return shownmap; }

 private:
  void NewPressed(wxCommandEvent& event);
  void DeletePressed(wxCommandEvent& event);
  void SavePressed(wxCommandEvent& event);
  void MapPicked(wxCommandEvent& event);
  // Asks for a group name until one is usable and unused; empty for Cancel
  // or a blank answer.
  wxString AskNewName() const;
  // Swaps the group panel and the blank panel in the main sizer.
  void ShowGroupPanel(bool show);

  wxButton* newbutton;
  wxButton* deletebutton;
  wxListBox* maplist;
  wxPanel* blankpanel;
  vxMapEditPanel* mappanel;
  bool nomap = false;
  wxBoxSizer* buttonsizer;
  wxBoxSizer* leftsizer;
  wxBoxSizer* mainsizer;
  vxMapOfFiltermaps* groups;  // not owned
  unsigned long shownindex = 0;
  wxString shownname;
  vxFilterMap* shownmap = nullptr;  // owned by the groups

  wxDECLARE_EVENT_TABLE();
};
