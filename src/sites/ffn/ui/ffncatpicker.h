#pragma once
// Picking what an FFN search covers: whole sections or single categories of
// the regular sections, whole crossover sections, a holder's whole crossover
// list or single crossover pairs, and the AND and OR category expressions.
// Every check edits the search's selection at once; the panels borrow the
// catalogue and the selection from their search tab. Rows and pick lines
// show the catalogue's names as text; the picks hold the names as the
// catalogue keeps them.
#include <wx/panel.h>

#include "sites/catalog/ui/pickerparts.h"

class wxBoxSizer;
class wxFlexGridSizer;
class wxNotebook;
class wxStaticText;
class vxFFN_CatHolder;
class vxFFN_CatP_SelCat;
class vxSimpleExprEdit;

enum { vxID_CPICK_CROSSSECTIONS = 6241 };

class vxTwinPanelCPicker : public vxTwinCheckLists {
 public:
  vxTwinPanelCPicker(wxWindow* parent, wxWindowID id, vxFFN_CatHolder* catalogue, vxFFN_CatP_SelCat* selection,
                     int proportion, const wxString& name);

  // Shows the picks of another selection; section checks left from the
  // previous one are cleared first.
  bool ChangeSelector(vxFFN_CatP_SelCat* new_selection);

 protected:
  vxFFN_CatHolder* catalogue;
  vxFFN_CatP_SelCat* selection;
};

class vxSection_TPPicker : public vxTwinPanelCPicker {
 public:
  vxSection_TPPicker(wxWindow* parent, wxWindowID id, vxFFN_CatHolder* catalogue, vxFFN_CatP_SelCat* selection,
                     int proportion, const wxString& name);

  bool SetSection(unsigned index) override;
  bool CheckSelectedSection() override;
  bool SetSectionChecks() override;
  bool AddRemove(bool on, const wxString& section) override;
  bool CatAddRemove(bool on, const wxString& section, const wxString& category) override;
};

// The holders of one crossover section on the left, the selected holder's
// crossover pairs on the right.
class vxCrossover_TPPicker : public vxTwinPanelCPicker {
 public:
  vxCrossover_TPPicker(wxWindow* parent, wxWindowID id, vxFFN_CatHolder* catalogue, vxFFN_CatP_SelCat* selection,
                       int proportion, const wxString& name);

  bool ChangeTopSection(const wxString& crossover_name, unsigned k);
  bool SetSection(unsigned index) override;
  bool CheckSelectedSection() override;
  bool SetSectionChecks() override;
  bool AddRemove(bool on, const wxString& holder) override;
  bool CatAddRemove(bool on, const wxString& holder, const wxString& pair) override;
  // Checks (and locks) or unchecks every holder and pair.
  void CheckEverything(bool on);

  const wxString& TopName() const { return f_topname; }
  bool HasSection() const { return dataset; }

 private:
  unsigned top_index = 0;
  wxString f_topname;
  bool dataset = false;
};

class vxCrossCatPicker : public wxPanel {
 public:
  vxCrossCatPicker(wxWindow* parent, wxWindowID id, vxFFN_CatHolder* catalogue, vxFFN_CatP_SelCat* selection,
                   int proportion, const wxString& name);

  bool SetCheckmarks();
  bool ChangeSelector(vxFFN_CatP_SelCat* new_selection);
  void DispatchCheckSig(bool on);

  vxNameCheckList* CrossSectionList() const { return cseclist; }
  vxCrossover_TPPicker* CrossoverPicker() const { return crosspicker; }

 private:
  void CSectionChecked(wxCommandEvent& event);
  void CSectionChanged(wxCommandEvent& event);

  vxNameCheckList* cseclist;
  vxCrossover_TPPicker* crosspicker;
  wxBoxSizer* sizer;
  vxFFN_CatHolder* catalogue;
  vxFFN_CatP_SelCat* selection;
};

class vxCPickerDispl : public vxPickListBase {
 public:
  vxCPickerDispl(wxWindow* parent, wxWindowID id, vxFFN_CatP_SelCat* selection, const wxString& name);

  using vxPickListBase::Disable;
  // Disables (on) or enables the list and the button.
  void Disable(bool on);
  void ChangeSelector(vxFFN_CatP_SelCat* new_selection);

 protected:
  // The picks' listing texts, shown as text.
  wxArrayString Listing() const override;
  bool RemovePick(unsigned row, const wxString& line) override;

 private:
  vxFFN_CatP_SelCat* selection;
};

class vx_FFN_CatPicker : public wxPanel {
 public:
  vx_FFN_CatPicker(wxWindow* parent, wxWindowID id, vxFFN_CatHolder* catalogue, vxFFN_CatP_SelCat* selection,
                   int proportion, const wxString& name);

  // The two expressions into the selection; false, after "Expression Not
  // Valid", when one does not parse (an AND expression taken stays).
  bool SaveFilters();
  bool ChangeSelector(vxFFN_CatP_SelCat* new_selection);

  wxNotebook* GetNotebook() const { return notebook; }
  vxSection_TPPicker* SectionPicker() const { return sectionpicker; }
  vxCrossCatPicker* CrossPicker() const { return crosspicker; }
  vxCPickerDispl* Display() const { return display; }
  vxSimpleExprEdit* AndEditor() const { return andeditor; }
  vxSimpleExprEdit* OrEditor() const { return oreditor; }

 private:
  void OnCheckEvent(wxCommandEvent& event);
  void OnDeleteBtn(wxCommandEvent& event);
  void FillEditors();

  wxNotebook* notebook;
  vxSection_TPPicker* sectionpicker;
  vxCrossCatPicker* crosspicker;
  vxCPickerDispl* display;
  vxSimpleExprEdit* andeditor;
  vxSimpleExprEdit* oreditor;
  wxStaticText* andlabel;
  wxStaticText* orlabel;
  wxFlexGridSizer* grid;
  wxBoxSizer* hsizer;
  wxBoxSizer* vsizer;
  vxFFN_CatHolder* catalogue;
  vxFFN_CatP_SelCat* selection;
};
