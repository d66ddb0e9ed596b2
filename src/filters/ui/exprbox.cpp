/*
 * Pairs a text box with a Check button and colours the text by the last check: green when it
 * parsed, red when it failed, the default colour while edited. Typing moves the status back to
 * edited through TextChanged, SetData loads a text and checks it at once, and the Check button
 * parses the box's text into a vxSimpleExpr and shows the outcome. The text control's modified
 * flag follows the status: cleared by a check, set by an edit.
 */
#include "filters/ui/exprbox.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <memory>

#include "core/msgbox.h"
#include "filters/simpleexpr.h"

const wxString emptyexprmsg = "Empty expressions match everything.";
const wxString noerrormsg = "No errors detected.";

// ---------------------------------------------------------------- shared box

vxExprBoxBase::vxExprBoxBase(wxWindow* parent, wxWindowID id, bool multiLine,
                             const wxString& name)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name) {
  // The text event is bound here, in the base, so every derived panel turns to the edited colour
  // on typing; the Check button's click is left to each derived class's event table.
  textbox = new wxTextCtrl(this, vxID_EXPR_TEXT, "", wxDefaultPosition, wxDefaultSize,
                           multiLine ? wxTE_MULTILINE : 0, wxDefaultValidator, "exprtext");
  checkbutton = new wxButton(this, vxID_EXPR_CHECK, "Check");
  textbox->Bind(wxEVT_TEXT, &vxExprBoxBase::TextChanged, this);
}

void vxExprBoxBase::SetStatus(unsigned long newStatus) {
  // A status above vxes_INVALID fails the wx assertion and is then ignored, so the stored status
  // and the colour never disagree.
  wxASSERT_MSG(newStatus <= vxes_INVALID, "no such expression status");
  if (newStatus > vxes_INVALID) return;
  status = newStatus;
  if (status == vxes_VALID) {
    textbox->SetForegroundColour(*wxGREEN);
    textbox->DiscardEdits();
  } else if (status == vxes_INVALID) {
    textbox->SetForegroundColour(*wxRED);
    textbox->DiscardEdits();
  } else {
    textbox->SetForegroundColour(wxNullColour);
    textbox->MarkDirty();
  }
  textbox->Refresh();
}

void vxExprBoxBase::TextChanged(wxCommandEvent& event) {
  // Only the first keystroke after a check recolours and refreshes the box; Skip lets other
  // handlers see the text event too.
  if (status != vxes_EDITED) SetStatus(vxes_EDITED);
  event.Skip();
}

void vxExprBoxBase::ShowCheckResult(bool valid, bool empty, const wxString& message) const {
  if (valid)
    vxmsg::Show(empty ? emptyexprmsg : wxString("Everthing okay."), "Expression Valid", wxOK);
  else
    vxmsg::Show(message, "Expression Not Valid", wxOK | wxICON_ERROR);
}

// ---------------------------------------------------------------- simple expressions

wxBEGIN_EVENT_TABLE(vxSimpleExprEdit, vxExprBoxBase)
  EVT_BUTTON(vxID_EXPR_CHECK, vxSimpleExprEdit::CheckPressed)
wxEND_EVENT_TABLE()

vxSimpleExprEdit::vxSimpleExprEdit(wxWindow* parent, wxWindowID id, bool multiLine)
    : vxExprBoxBase(parent, id, multiLine, "simpleexpredit") {
  auto* main = new wxBoxSizer(wxHORIZONTAL);
  main->Add(textbox, 1, wxEXPAND | wxALL, 3);
  main->Add(checkbutton, 0, wxALL, 3);
  SetSizer(main);
  SetStatus(vxes_EDITED);
}

bool vxSimpleExprEdit::CheckExpr(const wxString& text, wxString& message) const {
  if (text.empty()) {
    message = emptyexprmsg;
    return true;
  }
  vxSimpleExpr expr;
  if (!expr.FromString(text)) {
    message = expr.GetError();
    return false;
  }
  message = noerrormsg;
  return true;
}

bool vxSimpleExprEdit::SetData(const wxString& text, wxString& message) {
  bool ok = CheckExpr(text, message);
  // ChangeValue sends no text event, so loading the text does not reset the status that the next
  // line sets from the check.
  textbox->ChangeValue(text);
  SetStatus(ok ? vxes_VALID : vxes_INVALID);
  return ok;
}

vxSimpleExpr* vxSimpleExprEdit::CheckFilter(wxString& message) {
  const wxString text = textbox->GetValue();
  auto expr = std::make_unique<vxSimpleExpr>();
  if (!expr->FromString(text)) {
    message = expr->GetError();
    SetStatus(vxes_INVALID);
    return nullptr;
  }
  // Empty text still goes through the parser here, unlike in CheckExpr; the released pointer
  // belongs to the caller.
  message = text.empty() ? emptyexprmsg : noerrormsg;
  SetStatus(vxes_VALID);
  return expr.release();
}

void vxSimpleExprEdit::CheckPressed(wxCommandEvent&) {
  wxString message;
  std::unique_ptr<vxSimpleExpr> expr(CheckFilter(message));
  ShowCheckResult(expr != nullptr, expr && expr->IsEmpty(), message);
}
