#pragma once
// The result-category editors: one editor per category in a notebook, the
// editor of the default category, and the "Categories" page around them.
#include <wx/panel.h>

class wxBookCtrlEvent;
class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxNotebook;
class wxStaticBoxSizer;
class wxStaticText;
class vxCategories;
class vxExpressionEditor;
class vxExpressionFilter;
class vxNameDescEditor;

enum {
  vxID_CAT_DELETE = 6009,
  vxID_RFP_PICK = 6010,
  vxID_RFP_ABSOLUTE = 6011,
  vxID_CAT_ADD = 6012,
  vxID_CAT_USEDEFAULT = 6013
};

extern const wxString cbmd_base;

// The output file of one category, shown and chosen.
class vxRelativeFilePicker : public wxPanel {
 public:
  vxRelativeFilePicker(wxWindow* parent, wxWindowID id, vxCategories* categories,
                       unsigned long index, bool twoRows, const wxString& name);

  void ReloadNames();
  void ChangeCategoryIndex(unsigned long index);
  // Takes a path chosen in "Pick Path"'s dialog; false, after a message
  // naming the other category, for a file another category writes.
  bool TakePickedPath(const wxString& chosen);
  unsigned long GetIndex() const { return index; }
  wxStaticText* GetPathLabel() const { return pathlabel; }
  wxCheckBox* GetAbsoluteBox() const { return absolute; }
  wxButton* GetPickButton() const { return pick; }

 private:
  void ProcessFnameBtn(wxCommandEvent& event);
  void ProcessFnameCheck(wxCommandEvent& event);
  void Store(const wxString& path, bool relative);

  wxStaticText* pathlabel;
  wxCheckBox* absolute;
  wxButton* pick;
  vxCategories* categories;  // not owned
  unsigned long index;

  wxDECLARE_EVENT_TABLE();
};

class vxCategoryEditor : public wxPanel {
 public:
  vxCategoryEditor(wxWindow* parent, wxWindowID id, vxCategories* categories, unsigned long index,
                   bool multiLine, const wxString& name);

  wxString MakeMainLabel() const;
  bool SaveData(wxString& message);
  void ChangeCategoryIndex(unsigned long index);
  void UnEnable(bool disable);
  // Everything that edits the category, names and files included.
  void DisableAll(bool disable);

  unsigned long GetIndex() const { return index; }
  wxString GetBoxName() const;
  vxNameDescEditor* GetNameDesc() const { return namedesc; }
  vxExpressionEditor* GetExprEditor() const { return expreditor; }
  vxRelativeFilePicker* GetFilePicker() const { return filepicker; }
  wxButton* GetDeleteButton() const { return deletebutton; }

 private:
  void ProcessDeleteBtn(wxCommandEvent& event);

  vxNameDescEditor* namedesc;
  wxButton* deletebutton;
  vxExpressionEditor* expreditor;
  vxRelativeFilePicker* filepicker;
  wxStaticBoxSizer* box;
  vxCategories* categories;  // not owned
  vxExpressionFilter* filter;  // owned by the categories
  unsigned long index;

  wxDECLARE_EVENT_TABLE();
};

class vxDefaultCategoryEditor;

class vxCategoryEditorsNotebook : public wxPanel {
 public:
  enum { MAXCATS = 32 };

  vxCategoryEditorsNotebook(vxCategories* categories, wxWindow* parent, wxWindowID id,
                            const wxString& name);

  bool CategoryAdded();
  bool DeleteCategory(unsigned long index);
  bool SaveAll();
  bool SetToInclDefault(vxDefaultCategoryEditor* editor);
  // Removes the "Default" page, if shown, without destroying it.
  void DropDefaultPage();
  void UnEnable(bool disable);
  void DisableAll(bool disable);
  // Every category's file picker shows its stored file again.
  void ReloadFiles();

  wxNotebook* GetNotebook() const { return notebook; }
  vxCategoryEditor* GetEditor(unsigned long n) const { return n < MAXCATS ? editors[n] : nullptr; }
  vxDefaultCategoryEditor* GetDefaultPage() const { return defaultpage; }

 private:
  void ProcessDeleteBtn(wxCommandEvent& event);
  vxCategoryEditor* MakeEditor(unsigned long n);

  wxNotebook* notebook;
  vxCategoryEditor* editors[MAXCATS] = {};
  bool hasdefault = false;
  vxDefaultCategoryEditor* defaultpage = nullptr;
  vxCategories* categories;  // not owned

  wxDECLARE_EVENT_TABLE();
};

class vxDefaultCategoryEditor : public wxPanel {
 public:
  vxDefaultCategoryEditor(wxWindow* parent, vxCategories* categories, wxWindowID id,
                          const wxString& name);

  void SetDefaultEnable(bool enable);
  void ReloadNames();
  void SaveDefault();
  // Shows the name and description typed into another editor, unsaved.
  void TakeEdits(const vxDefaultCategoryEditor& other);

  wxCheckBox* GetUseBox() const { return usebox; }
  vxNameDescEditor* GetNameDesc() const { return namedesc; }
  vxRelativeFilePicker* GetFilePicker() const { return filepicker; }

 private:
  void ProcessCheckDefault(wxCommandEvent& event);

  wxCheckBox* usebox;
  wxStaticBoxSizer* box;
  vxNameDescEditor* namedesc;
  vxRelativeFilePicker* filepicker;
  vxCategories* categories;  // not owned

  wxDECLARE_EVENT_TABLE();
};

class vxMainCategoriesEditor : public wxPanel {
 public:
  vxMainCategoriesEditor(wxWindow* parent, vxCategories* categories, wxWindowID id,
                         const wxString& name);

  bool SaveCategories();
  // The search name the default output file may have been derived from.
  void SetStartSearchName(const wxString& name) { searchname = name; }
  bool ChangeSearchName(wxString name);
  // The file pickers show the stored files again (after the categories
  // renamed some); typed names and descriptions stay.
  void ReloadFiles();
  bool ChangeToHorizontal();
  bool ChangeToVertical();
  // Either layout, changed while the editor is hidden: laid out at the size
  // of the old one, the new one's windows would be squeezed below what GTK
  // can draw. Its parent, a page that scrolls it, then fits it.
  void ChangeLayout(bool vertical);
  void SetUnEditable(bool uneditable);
  // Read-only as a whole (a run uses the categories): nothing edits them.
  void DisableContents(bool readonly);

  bool IsVertical() const { return vertical; }
  vxDefaultCategoryEditor* GetDefaultEditor() const { return defeditor; }
  vxCategoryEditorsNotebook* GetNotebookEditor() const { return bookeditor; }
  wxButton* GetAddButton() const { return addbutton; }

 private:
  // The default file still is one the program derived, not a path the
  // user picked.
  bool DefaultFileIsDerived() const;
  void ProcessAddBtn(wxCommandEvent& event);
  void ProcessDeleteBtn(wxCommandEvent& event);

  vxCategories* categories;  // not owned
  bool vertical = true;
  vxDefaultCategoryEditor* defeditor;
  wxStaticBoxSizer* listbox;
  vxCategoryEditorsNotebook* bookeditor;
  wxButton* addbutton;
  wxStaticText* heading;
  wxStaticText* helptext;
  wxBoxSizer* mainsizer;
  wxString searchname;
  bool uneditable = false;

  wxDECLARE_EVENT_TABLE();
};
