#pragma once
// The skeleton editors: one panel per skeleton kind over the texts of one
// skeleton, changed only by Save, and the global skeleton editor tab that
// lists the store's skeletons and swaps in the panel of the selected
// skeleton's kind.
#include <wx/panel.h>

#include "core/skeleton.h"

class wxBoxSizer;
class wxButton;
class wxListBox;
class wxNotebook;
class wxTextCtrl;
class vxNameDescEditor;
class vxTwoTexts;

enum {
  vxID_SKELSAVE = 6199,
  vxID_SKELRESTORE = 6200,
  vxID_SKELLIST = 6201,
};

class vxSkelEditCore : public wxPanel {
 public:
  vxSkelEditCore(wxWindow* parent, wxWindowID id, vxs_Skeltype kind, const wxString& name);

  vxSkeletonCore* GetSkeleton() const { return skeleton; }
  vxs_Skeltype GetSkelType() const;
  // Core texts, name and description from the skeleton into the boxes.
  bool CLoadItems(const vxSkeletonCore* skel);
  // The boxes into the skeleton; name and description only when the name
  // box is not blank.
  bool CStoreItems(vxSkeletonCore* skel);

  // False for none or for a skeleton of another kind.
  virtual bool ChangeSkeleton(vxSkeletonCore* skel);
  virtual bool LoadSkeleton() = 0;
  virtual bool SaveSkeleton() = 0;

  wxNotebook* GetPages() const { return pages; }
  wxTextCtrl* GetGuideBox() const { return guidebox; }
  vxNameDescEditor* GetNameEditor() const { return namedesc; }

 protected:
  // A notebook page of two text boxes.
  vxTwoTexts* AddPage(const wxString& title, const wxString& first, const wxString& second,
                      unsigned long proportion);

  vxSkeletonCore* skeleton = nullptr;  // belongs to the store

 private:
  void SaveButton(wxCommandEvent& event);
  void RestoreButton(wxCommandEvent& event);

  vxs_Skeltype editedkind;
  vxNameDescEditor* namedesc;
  wxButton* savebutton;
  wxButton* restorebutton;
  wxTextCtrl* guidebox;
  wxNotebook* pages;
  vxTwoTexts* headfoot;
  vxTwoTexts* items;
};

class vxSkelEditBase : public vxSkelEditCore {
 public:
  vxSkelEditBase(wxWindow* parent, wxWindowID id, vxs_Skeltype kind, const wxString& name);

  bool CLoadExtra(const vxSkeletonBase* skel);
  bool CStoreExtra(vxSkeletonBase* skel);

 private:
  vxTwoTexts* categoryheadfoot;
};

class vxSkelEditSingle : public vxSkelEditBase {
 public:
  vxSkelEditSingle(wxWindow* parent, wxWindowID id, vxSkeletonSingle* skel, const wxString& name);
  bool LoadSkeleton() override;
  bool SaveSkeleton() override;
};

class vxSkelEditMultiple : public vxSkelEditBase {
 public:
  vxSkelEditMultiple(wxWindow* parent, wxWindowID id, vxSkeletonMultiple* skel,
                     const wxString& name);
  bool LoadSkeleton() override;
  bool SaveSkeleton() override;

 private:
  vxTwoTexts* links;
  vxTwoTexts* extra;
};

class vxSkelEditFicPart : public vxSkelEditCore {
 public:
  vxSkelEditFicPart(wxWindow* parent, wxWindowID id, vxSkeletonFicPart* skel,
                    const wxString& name);
  bool LoadSkeleton() override;
  bool SaveSkeleton() override;

 private:
  vxTwoTexts* grouplinks;
  vxTwoTexts* partlinks;
};

class vxGlobalSkeletonEdit : public wxPanel {
 public:
  // The store must outlive the tab.
  vxGlobalSkeletonEdit(wxWindow* parent, wxWindowID id, vxSkelCollection* store);

  bool ToSingle(vxSkeletonSingle* skel);
  bool ToMultiple(vxSkeletonMultiple* skel);
  bool ToFicPart(vxSkeletonFicPart* skel);
  // Shows `panel` in the place of the one shown; false for none or for the
  // kind already shown.
  bool ChangePanel(vxSkelEditCore* panel);

  wxListBox* GetList() const { return list; }
  // The editor shown now.
  vxSkelEditCore* ShownPanel() const { return PanelOf(shownkind); }

 private:
  void ListSelect(wxCommandEvent& event);
  bool ToKind(vxs_Skeltype kind, vxSkeletonCore* skel, const wxString& fname);
  vxSkelEditCore* PanelOf(vxs_Skeltype kind) const;
  vxSkelEditCore* MakePanel(vxs_Skeltype kind, vxSkeletonCore* skel);

  wxListBox* list;
  vxSkelEditSingle* singlepanel = nullptr;
  vxSkelEditMultiple* multiplepanel = nullptr;
  vxSkelEditFicPart* ficpartpanel = nullptr;
  vxs_Skeltype shownkind = vxs_SINGLE;
  vxSkelCollection* store;
  int lastindex = 0;
  wxBoxSizer* hbox;
};
