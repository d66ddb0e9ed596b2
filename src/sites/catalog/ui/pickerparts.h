#pragma once
// The parts every category picker is made of: two check lists side by side
// (sections on the left, the selected section's categories on the right)
// whose checks add and remove picks, and the list of picks with a Delete
// button. The site classes say what a section, a category and a pick are.
#include <wx/arrstr.h>
#include <wx/checklst.h>
#include <wx/panel.h>

#include <functional>
#include <memory>

class wxBoxSizer;
class wxButton;
class wxCommandEvent;
class wxListBox;

enum {
  vxID_PICK_SECTIONS = 6239,
  vxID_PICK_CATEGORIES = 6240,
  vxID_PICK_DELETE = 6243,
};

// Queues vx_FFN_CATPICKER_PICKED (the window's id, int: on) to the
// window's parent, so that the picker refreshes its pick list.
void vxDispatchPicked(wxWindow* source, bool on);

// A check list whose rows stand for names the picks hold, each row showing
// its own text: a site keeps a name in another form than the user reads
// (as HTML, or beside a case twin), and the picks keep the site's form.
// Filled only through SetNames, so every row has its name.
class vxNameCheckList : public wxCheckListBox {
 public:
  vxNameCheckList(wxWindow* parent, wxWindowID id, const wxString& name);

  // Row i shows shown[i] and stands for names[i]; the two are of one length.
  void SetNames(const wxArrayString& names, const wxArrayString& shown);
  // Rows that show their names as they are.
  void SetNames(const wxArrayString& names) { SetNames(names, names); }
  void ClearNames() { SetNames(wxArrayString()); }
  // The name row `row` stands for; empty past the end.
  wxString NameAt(unsigned row) const;
  // The row that stands for exactly `name`; wxNOT_FOUND when none does.
  int RowOf(const wxString& name) const;

 private:
  wxArrayString names_;
};

class vxTwinCheckLists : public wxPanel {
 public:
  // Both lists take `proportion` of the row, expanding, with a border of 3.
  vxTwinCheckLists(wxWindow* parent, wxWindowID id, int proportion, const wxString& name);

  virtual bool SetSection(unsigned index) = 0;
  virtual bool CheckSelectedSection() = 0;
  virtual bool SetSectionChecks() = 0;
  virtual bool AddRemove(bool on, const wxString& section) = 0;
  virtual bool CatAddRemove(bool on, const wxString& section, const wxString& category) = 0;

  // Checks or unchecks every category item; the list is locked while all
  // are checked because the whole section is picked.
  void SetCheckAll(bool on);
  bool NameUncheck(const wxString& category);
  // The checks that follow a deleted pick.
  bool UnCheck(const wxString& section, const wxString& category);
  // Queues vx_FFN_CATPICKER_PICKED (int: on) to the parent.
  void DispatchCheckSig(bool on);

  vxNameCheckList* SectionList() const { return seclist; }
  vxNameCheckList* CategoryList() const { return catlist; }

 protected:
  // The category checks of the selected section, from the picks `picks_of`
  // finds under a section's name: none (null), some names, or the whole
  // section (an empty array, false when the section item is not checked).
  bool CheckSelectedFrom(const std::function<std::unique_ptr<wxArrayString>(const wxString&)>& picks_of);
  void UncheckSections();

  wxBoxSizer* sizer;
  vxNameCheckList* seclist;
  vxNameCheckList* catlist;

 private:
  void SectionChecked(wxCommandEvent& event);
  void CategoryChecked(wxCommandEvent& event);
  void SectionChanged(wxCommandEvent& event);
};

class vxPickListBase : public wxPanel {
 public:
  // Refills the list, keeping the selected line when it is still there.
  void UpdateDisplay();
  wxListBox* PickList() const { return list; }
  wxButton* DeleteButton() const { return deletebutton; }

 protected:
  // The list (proportion 1) above a right-aligned "Delete" button; the site
  // class fills it with UpdateDisplay().
  vxPickListBase(wxWindow* parent, wxWindowID id, const wxString& name);

  virtual wxArrayString Listing() const = 0;
  // Removes the pick shown at `row` as `line`; false when it stays.
  virtual bool RemovePick(unsigned row, const wxString& line) = 0;

  wxListBox* list;
  wxButton* deletebutton;
  wxBoxSizer* sizer;

 private:
  // A removed line goes on to the picker as the event's string.
  void OnDeleteBtn(wxCommandEvent& event);
};
