#pragma once
// Lists of filters to choose from: the filter list of the filter-map editor,
// the lists that write the reference text of the chosen filter, and the
// dialogs that pick a reference to a local or global filter.
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/panel.h>

class wxBoxSizer;
class wxListBox;
class wxNotebook;
class wxStaticText;
class vxBaseFilter;
class vxFilterMap;
class vxMapOfFiltermaps;

enum { vxID_PICK = 5100, vxID_PICKCANCEL = 5101 };

class vxFilterPickerBase : public wxListCtrl {
 public:
  vxFilterPickerBase(wxWindow* parent, bool withDescription, wxWindowID id, const wxString& name);

  // Refills the list from the map (in name order); nothing selected after.
  unsigned long SetContents(const vxFilterMap* map, const wxString& groupName);
  // Selects or deselects a line without telling the owner.
  bool SelectNoEvent(unsigned long index, bool select);
  bool ChangeSelected(unsigned long index);
  void Deselect();
  // Takes the control's first selected line as the selection.
  bool SetSelected();
  bool IsFilterSelected() const { return selected; }
  long SelectedIndex() const { return selindex; }
  wxString SelectedName() const { return selname; }
  const wxString& GroupName() const { return groupname; }
  void SetColWidth(unsigned long w0, unsigned long w1, unsigned long w2);

 protected:
  void InsertLine(unsigned long index, const wxString& name, const wxString& type,
                  const wxString& description);
  void OnItemSelect(wxListEvent& event);

  wxString groupname;
  bool selected = false;
  bool withdesc;
  wxString selname;
  long selindex = -1;
  long previndex = -1;
  bool noevent = false;

 private:
  wxDECLARE_EVENT_TABLE();
};

// Lists one map's filters and shows the reference text of the selection.
class vxFilterPicker1 : public vxFilterPickerBase {
 public:
  vxFilterPicker1(wxWindow* parent, wxStaticText* label, wxWindowID id, const wxString& name);

  wxString InsertString() const;

 private:
  void OnPickerSelect(wxListEvent& event);
  void DistribColumns(wxSizeEvent& event);

  wxStaticText* reflabel;  // not owned

  wxDECLARE_EVENT_TABLE();
};

// The filter list of the filter-map editor.
class vxFilterPicker2 : public vxFilterPickerBase {
 public:
  vxFilterPicker2(wxWindow* parent, wxWindowID id, const wxString& name);

  bool InsertAtIndex(const unsigned long& index, const vxBaseFilter* filter);
  bool ReplaceAtIndex(unsigned long oldIndex, unsigned long newIndex, const vxBaseFilter* filter);
  bool ReplaceSelected(const unsigned long& newIndex, const vxBaseFilter* filter);
  // Removes a line; the selection follows it, or is cleared with it.
  bool DeleteLine(unsigned long index);
  wxString NameAt(unsigned long index) const;

 private:
  void DistribColumns(wxSizeEvent& event);

  wxDECLARE_EVENT_TABLE();
};

// The global groups beside the filters of the chosen group.
class vxGlobalFilterPicker : public wxPanel {
 public:
  vxGlobalFilterPicker(wxWindow* parent, wxStaticText* label, wxWindowID id, const wxString& name);

  bool LoadData(vxMapOfFiltermaps* groups);
  bool LoadPicker(const unsigned long& index);
  wxListBox* GetGroupList() const { return grouplist; }
  vxFilterPicker1* GetPicker() const { return picker; }

 private:
  void MapSelected(wxCommandEvent& event);

  wxBoxSizer* sizer;
  vxFilterPicker1* picker;
  wxListBox* grouplist;
  vxMapOfFiltermaps* groups = nullptr;  // not owned
  const vxFilterMap* shownmap = nullptr;
  wxString shownname;

  wxDECLARE_EVENT_TABLE();
};

// Shared by both pick dialogs: the row under the lists and "Pick".
class vxPickDialogBase : public wxDialog {
 public:
  wxStaticText* GetReferenceLabel() const { return reflabel; }

 protected:
  vxPickDialogBase(wxWindow* parent, wxWindowID id, const wxString& title, wxString* result,
                   const wxSize& size);
  // Puts the lists above the button row and sizes the dialog.
  void Arrange(wxWindow* lists);
  void ProcessPick(wxCommandEvent& event);

  wxStaticText* reflabel;
  wxString* result;  // not owned

 private:
  wxDECLARE_EVENT_TABLE();
};

class vxFilterPickerDialog : public vxPickDialogBase {
 public:
  vxFilterPickerDialog(wxWindow* parent, wxWindowID id, const wxString& title,
                       const vxFilterMap* localMap, wxString* result);

  wxNotebook* GetNotebook() const { return notebook; }
  vxFilterPicker1* GetLocalPicker() const { return localpicker; }
  vxGlobalFilterPicker* GetGlobalPicker() const { return globalpicker; }

 private:
  wxNotebook* notebook;
  vxFilterPicker1* localpicker;
  vxGlobalFilterPicker* globalpicker;
};

class vxGlobalFilterPickerDialog : public vxPickDialogBase {
 public:
  vxGlobalFilterPickerDialog(wxWindow* parent, wxWindowID id, const wxString& title,
                             wxString* result);

  vxGlobalFilterPicker* GetGlobalPicker() const { return globalpicker; }

 private:
  vxGlobalFilterPicker* globalpicker;
};
