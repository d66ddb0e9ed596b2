#pragma once
// The editor of one filter map: its filters listed on the left with
// "New...", "Delete" and "Save", the editor of the selected filter on the
// right. Also the dialog that names a new filter and picks its type, and
// the panel that shows one global filter group.
#include <wx/dialog.h>
#include <wx/panel.h>

class wxBoxSizer;
class wxButton;
class wxChoice;
class wxListEvent;
class wxStaticBoxSizer;
class vxBaseFilterEditor;
class vxFilterMap;
class vxFilterPicker2;
class vxNameDescEditor;
class vxNameEditor;

enum {
  vxID_FME_NEW = 6069,
  vxID_FME_DELETE = 6070,
  vxID_FME_SAVE = 6071,
  vxID_FME_LIST = 6072,
  vxID_MEP_SAVENAMES = 6081
};

class vxFilterMapEditor : public wxPanel {
 public:
  vxFilterMapEditor(wxWindow* parent, wxWindowID id, vxFilterMap* map, bool global,
                    const wxArrayString* types);

  bool ChangeMap(vxFilterMap* map);
  // Shows no map: the editor and the list go, nothing refers to the old map.
  void DropMap();
  bool ChangeFilter(unsigned long index);
  bool LoadSelected();
  void SetNoFilter();
  void BtnEnable(bool enable);
  void DisableContents(bool readonly);
  // Stores the edited filter in place of the one it was loaded from.
  bool CoreSave(bool selectionChanged);
  wxString MakeName(const wxString& base) const;

  vxBaseFilterEditor* GetEditor() const { return editor; }
  vxFilterPicker2* GetList() const { return list; }
  wxWindow* GetBlankPanel() const { return blank; }
  bool IsBlank() const { return isblank; }
  bool IsReadOnly() const { return readonly; }
  long GetSelectedIndex() const { return selindex; }
  const wxArrayString* GetTypes() const { return types; }

 private:
  void NewPressed(wxCommandEvent& event);
  void DeletePressed(wxCommandEvent& event);
  void SavePressed(wxCommandEvent& event);
  void FilterPicked(wxListEvent& event);
  // Asks for a name and type; false when the user gave up.
  bool AskNewFilter(wxString& name, int& typeIndex);

  wxButton* newbutton;
  wxButton* deletebutton;
  wxButton* savebutton;
  vxFilterPicker2* list;
  wxPanel* blank;
  vxBaseFilterEditor* editor = nullptr;
  bool isblank = true;
  bool readonly = false;
  wxBoxSizer* mainsizer;
  vxFilterMap* map = nullptr;  // not owned
  wxString edtype;
  bool global;
  long selindex = -1;
  const wxArrayString* types;  // not owned

  wxDECLARE_EVENT_TABLE();
};

class vxStartFilterDialog : public wxDialog {
 public:
  vxStartFilterDialog(wxWindow* parent, wxWindowID id, const wxString& startName,
                      const wxArrayString* types, const wxPoint& pos = wxDefaultPosition,
                      const wxSize& size = wxSize(300, 140));

  // The name entered at the last OK.
  static wxString new_dialog_name;

  vxNameEditor* GetNameEditor() const { return nameeditor; }
  wxChoice* GetChoice() const { return choice; }

 private:
  void OKPressed(wxCommandEvent& event);
  void CancelPressed(wxCommandEvent& event);
  // Ends the modal loop, or only keeps the code when not shown modally.
  void EndWith(int code);

  vxNameEditor* nameeditor;
  wxChoice* choice;
  const wxArrayString* types;  // not owned

  wxDECLARE_EVENT_TABLE();
};

class vxMapEditPanel : public wxPanel {
 public:
  vxMapEditPanel(wxWindow* parent, wxWindowID id, vxFilterMap* map, const wxString& name);

  bool ChangeMap(vxFilterMap* map);
  // Shows no group (the group shown is about to go).
  void DropMap();
  void ChangeBoxName(const wxString& label);

  vxNameDescEditor* GetNameDesc() const { return namedesc; }
  vxFilterMapEditor* GetMapEditor() const { return mapeditor; }
  wxString GetBoxName() const;
  bool HasMap() const { return hasmap; }

 private:
  vxNameDescEditor* namedesc;
  wxButton* savenames;
  vxFilterMapEditor* mapeditor;
  wxStaticBoxSizer* box;
  bool hasmap = false;
  vxFilterMap* shown = nullptr;  // not owned
};
