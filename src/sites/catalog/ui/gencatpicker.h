#pragma once
// Picking categories of a general catalogue for one search: sections and
// the selected section's categories as two check lists, the list of current
// picks with a Delete button, and the AND and OR expressions. The panels
// edit a pick data they do not own.
#include <wx/panel.h>

#include "sites/catalog/genholder.h"
#include "sites/catalog/genpickdata.h"

class wxBoxSizer;
class wxButton;
class wxCheckListBox;
class wxCommandEvent;
class wxFlexGridSizer;
class wxListBox;
class wxStaticText;
class wxTextCtrl;

enum {
  vxID_GCPICK_SECTIONS = 6239,
  vxID_GCPICK_CATEGORIES = 6240,
  vxID_GCPICK_DELETE = 6243,
};

class vxTwinPanelGCPicker : public wxPanel {
 public:
  vxTwinPanelGCPicker(wxWindow* parent, wxWindowID id, vxGen_CatHolder* holder, vxGenCat_PickData* pick_data,
                      int proportion, const wxString& name);

  bool ChangeSelector(vxGenCat_PickData* pick_data);
  bool UnCheck(const wxString& section, const wxString& category);
  bool NameUncheck(const wxString& category);
  void SetCheckAll(bool checked);
  void DispatchCheckSig(bool checked);

  virtual void SetSection(unsigned index);
  virtual bool CheckSelectedSection();
  virtual void SetSectionChecks();
  virtual void AddRemove(bool checked, const wxString& section);
  virtual void CatAddRemove(bool checked, const wxString& section, const wxString& category);

  wxCheckListBox* SectionList() const { return seclist; }
  wxCheckListBox* CategoryList() const { return catlist; }

 private:
  void SectionChecked(wxCommandEvent& event);
  void CategoryChecked(wxCommandEvent& event);
  void SectionChanged(wxCommandEvent& event);
  vxGenSection* SelectedSection() const;
  // The row of a category by the site's name; -1 when the list has none.
  int CategoryRow(const wxString& category) const;

  wxBoxSizer* sizer;
  wxCheckListBox* seclist;
  wxCheckListBox* catlist;
  vxGen_CatHolder* holder;
  vxGenCat_PickData* pick;
};

class vxGCPickerDispl : public wxPanel {
 public:
  vxGCPickerDispl(wxWindow* parent, wxWindowID id, vxGenCat_PickData* pick_data, const wxString& name);

  void UpdateDisplay();
  void ChangeSelector(vxGenCat_PickData* pick_data);
  wxListBox* PickList() const { return list; }

 private:
  void OnDeleteBtn(wxCommandEvent& event);

  wxListBox* list;
  wxButton* deletebutton;
  wxBoxSizer* sizer;
  vxGenCat_PickData* pick;
};

class vx_Gen_CatPicker : public wxPanel {
 public:
  vx_Gen_CatPicker(wxWindow* parent, wxWindowID id, vxGen_CatHolder* holder, vxGenCat_PickData* pick_data,
                   int proportion, const wxString& name);

  // The two expressions into the pick data; false, after telling the user,
  // when one does not parse.
  bool SaveFilters();
  bool ChangeSelector(vxGenCat_PickData* pick_data);

  vxTwinPanelGCPicker* Twin() const { return twin; }
  vxGCPickerDispl* Display() const { return display; }
  wxTextCtrl* AndField() const { return andfield; }
  wxTextCtrl* OrField() const { return orfield; }

 private:
  void OnCheckEvent(wxCommandEvent& event);
  void OnDeleteBtn(wxCommandEvent& event);

  vxTwinPanelGCPicker* twin;
  vxGCPickerDispl* display;
  wxTextCtrl* andfield;
  wxTextCtrl* orfield;
  wxStaticText* andlabel;
  wxStaticText* orlabel;
  wxFlexGridSizer* grid;
  wxBoxSizer* hsizer;
  wxBoxSizer* vsizer;
  vxGen_CatHolder* holder;
  vxGenCat_PickData* pick;
};
