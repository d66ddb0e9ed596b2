#pragma once
// Reusable panels for filter values: a full expression with "Pick Filter"
// and "Check" (coloured by its last check) and the two URL pattern lists.
#include <wx/panel.h>

#include <functional>
#include <memory>

#include "filters/ui/exprbox.h"

class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxStaticText;
class wxTextCtrl;
class vxExpressionFilter;
class vxFilterMap;
class vxUrlFilter;

enum {
  vxID_EXPR_PICK = 6000,
  vxID_URL_EXCLONLY = 6060
};

class vxExpressionEditor : public vxExprBoxBase {
 public:
  vxExpressionEditor(wxWindow* parent, wxWindowID id, vxFilterMap* map, bool refCheck,
                     const bool& multiLine, bool globalOnly);

  bool CheckExpr(const wxString& text, wxString& message) const;
  bool SetData(const wxString& text, wxString& message);
  // A new filter from the box (caller owns) or null, with the reason.
  vxExpressionFilter* CheckFilter(wxString& message);
  // The checks put this name on the chain of the filter being edited, so a
  // filter that names itself, directly or through others, is refused.
  void SetOwnName(std::function<wxString()> provider) { ownname = std::move(provider); }
  bool IsGlobalOnly() const { return globalonly; }
  // Checks and picks from now on refer to this map.
  void ChangeMap(vxFilterMap* newMap);
  const vxFilterMap* GetMap() const { return map; }

 private:
  std::unique_ptr<vxExpressionFilter> Parse(const wxString& text, wxString& message) const;
  void CheckPressed(wxCommandEvent& event);
  void PickPressed(wxCommandEvent& event);

  wxButton* pickbutton;
  vxFilterMap* map;  // not owned
  bool refcheck;
  bool globalonly;
  std::function<wxString()> ownname;

  wxDECLARE_EVENT_TABLE();
};

class vxUrlFilEdit : public wxPanel {
 public:
  vxUrlFilEdit(wxWindow* parent, wxWindowID id, bool twoColumns);

  bool SetData(const vxUrlFilter* filter);
  bool IsEmpty() const;
  vxUrlFilter* GetData() const;

  wxTextCtrl* GetIncludeBox() const { return includes; }
  wxTextCtrl* GetExcludeBox() const { return excludes; }
  wxCheckBox* GetCaseBox() const { return casebox; }
  wxCheckBox* GetExcludeOnlyBox() const { return exclonly; }
  wxCheckBox* GetHttpsBox() const { return httpsbox; }

 private:
  void ExcludesOnlyChecked(wxCommandEvent& event);

  wxTextCtrl* includes;
  wxTextCtrl* excludes;
  wxCheckBox* casebox;
  wxCheckBox* exclonly;
  wxCheckBox* httpsbox;
  wxStaticText* inclabel;
  wxStaticText* exclabel;
  bool twocolumns;

  wxDECLARE_EVENT_TABLE();
};
