#pragma once
// An expression text box with "Check", coloured by its last check, and the
// simple-expression panel built on it.
#include <wx/panel.h>

class wxButton;
class wxTextCtrl;
class vxSimpleExpr;

enum {
  vxID_EXPR_CHECK = 6001,
  vxID_EXPR_TEXT = 6002,
};

// Status of an expression box: 0 valid (green), 1 edited (default
// colour), 2 invalid (red).
enum { vxes_VALID = 0, vxes_EDITED = 1, vxes_INVALID = 2 };

extern const wxString emptyexprmsg;  // "Empty expressions match everything."
extern const wxString noerrormsg;    // "No errors detected."

// The text box, "Check" and the colour shared by both expression panels.
class vxExprBoxBase : public wxPanel {
 public:
  void SetStatus(unsigned long status);
  unsigned long GetStatus() const { return status; }
  wxTextCtrl* GetTextBox() const { return textbox; }

 protected:
  vxExprBoxBase(wxWindow* parent, wxWindowID id, bool multiLine, const wxString& name);
  // Shows the check's outcome: "Expression Valid" (with the empty text when
  // the result is empty) or "Expression Not Valid" with the message.
  void ShowCheckResult(bool valid, bool empty, const wxString& message) const;
  void TextChanged(wxCommandEvent& event);

  wxTextCtrl* textbox;
  wxButton* checkbutton;
  unsigned long status = vxes_EDITED;
};

class vxSimpleExprEdit : public vxExprBoxBase {
 public:
  vxSimpleExprEdit(wxWindow* parent, wxWindowID id, bool multiLine);

  bool CheckExpr(const wxString& text, wxString& message) const;
  bool SetData(const wxString& text, wxString& message);
  vxSimpleExpr* CheckFilter(wxString& message);

 private:
  void CheckPressed(wxCommandEvent& event);

  wxDECLARE_EVENT_TABLE();
};
