#pragma once
// The parts every category picker is made of: two check lists side by side
// (sections on the left, the selected section's categories on the right)
// whose checks add and remove picks, and the list of picks with a Delete
// button. The site classes say what a section, a category and a pick are.
#include <wx/arrstr.h>
#include <wx/panel.h>

#include <functional>
#include <memory>

class wxBoxSizer;
class wxButton;
class wxCheckListBox;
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

  wxCheckListBox* SectionList() const { return seclist; }
  wxCheckListBox* CategoryList() const { return catlist; }

 protected:
  // The pick name of a category row; the row's text unless a site shows more.
  virtual wxString CategoryName(unsigned row) const;
  // The row that shows a category; -1 when there is none.
  virtual int CategoryRow(const wxString& category) const;
  // The category checks of the selected section, from the picks `picks_of`
  // finds under a section's text: none (null), some names, or the whole
  // section (an empty array, false when the section item is not checked).
  bool CheckSelectedFrom(const std::function<std::unique_ptr<wxArrayString>(const wxString&)>& picks_of);
  void UncheckSections();
  void ShowCategories(std::unique_ptr<wxArrayString> names);

  wxBoxSizer* sizer;
  wxCheckListBox* seclist;
  wxCheckListBox* catlist;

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
