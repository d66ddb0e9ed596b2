#pragma once
// Picking categories of a general catalogue for one search: sections and
// the selected section's categories as two check lists, the list of current
// picks with a Delete button, and the AND and OR expressions. The panels
// edit a pick data they do not own.
#include <wx/panel.h>

#include "sites/catalog/genholder.h"
#include "sites/catalog/genpickdata.h"
#include "sites/catalog/ui/pickerparts.h"

class wxBoxSizer;
class wxCommandEvent;
class wxFlexGridSizer;
class wxStaticText;
class vxSimpleExprEdit;

class vxTwinPanelGCPicker : public vxTwinCheckLists {
 public:
  vxTwinPanelGCPicker(wxWindow* parent, wxWindowID id, vxGen_CatHolder* holder, vxGenCat_PickData* pick_data,
                      int proportion, const wxString& name);

  bool ChangeSelector(vxGenCat_PickData* pick_data);

  bool SetSection(unsigned index) override;
  bool CheckSelectedSection() override;
  bool SetSectionChecks() override;
  bool AddRemove(bool checked, const wxString& section) override;
  bool CatAddRemove(bool checked, const wxString& section, const wxString& category) override;

 private:
  vxGen_CatHolder* holder;
  vxGenCat_PickData* pick;
};

class vxGCPickerDispl : public vxPickListBase {
 public:
  vxGCPickerDispl(wxWindow* parent, wxWindowID id, vxGenCat_PickData* pick_data, const wxString& name);

  void ChangeSelector(vxGenCat_PickData* pick_data);

 protected:
  wxArrayString Listing() const override;
  bool RemovePick(unsigned row, const wxString& line) override;

 private:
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
  // The expression boxes, checked and coloured like every panel's.
  vxSimpleExprEdit* AndEditor() const { return andeditor; }
  vxSimpleExprEdit* OrEditor() const { return oreditor; }

 private:
  // The editors show the pick data's expressions, checked.
  void FillEditors();
  void OnCheckEvent(wxCommandEvent& event);
  void OnDeleteBtn(wxCommandEvent& event);

  vxTwinPanelGCPicker* twin;
  vxGCPickerDispl* display;
  vxSimpleExprEdit* andeditor;
  vxSimpleExprEdit* oreditor;
  wxStaticText* andlabel;
  wxStaticText* orlabel;
  wxFlexGridSizer* grid;
  wxBoxSizer* hsizer;
  wxBoxSizer* vsizer;
  vxGen_CatHolder* holder;
  vxGenCat_PickData* pick;
};
