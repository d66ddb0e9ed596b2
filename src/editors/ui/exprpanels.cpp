/*
 * Implements two panels: an expression box with "Pick Filter" and "Check" buttons, and the URL
 * pattern editor. For expressions, every path goes through Parse. Parse builds a
 * vxExpressionFilter linked to the map, gives it the edited filter's name, parses the text and
 * then verifies the names it refers to. CheckExpr, SetData and CheckFilter all use that result,
 * and the last two set the box's status colour. The URL panel shows the case and HTTPS options
 * plus the include and exclude lists. Ticking "exclude only" empties and disables the include
 * list.
 */
#include "editors/ui/exprpanels.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "core/msgbox.h"
#include "core/ui/widgets.h"
#include "editors/ui/filterpickers.h"
#include "filters/exprfilter.h"
#include "filters/exprverif.h"
#include "filters/filtermap.h"
#include "filters/urlfilter.h"

// ---------------------------------------------------------------- full expressions

wxBEGIN_EVENT_TABLE(vxExpressionEditor, vxExprBoxBase)
  EVT_BUTTON(vxID_EXPR_CHECK, vxExpressionEditor::CheckPressed)
  EVT_BUTTON(vxID_EXPR_PICK, vxExpressionEditor::PickPressed)
wxEND_EVENT_TABLE()

vxExpressionEditor::vxExpressionEditor(wxWindow* parent, wxWindowID id, vxFilterMap* mapIn,
                                       bool refCheck, const bool& multiLine, bool globalOnly)
    : vxExprBoxBase(parent, id, multiLine, "expressioneditor"),
      map(mapIn),
      refcheck(refCheck),
      globalonly(globalOnly) {
  // Every Parse and every pick uses the map, so one is required.
  wxASSERT_MSG(mapIn, "expression editor without a filter map");
  pickbutton = new wxButton(this, vxID_EXPR_PICK, "Pick Filter");
  auto* main = new wxBoxSizer(wxHORIZONTAL);
  // Multi-line mode gives the text box the full width and stacks the buttons in a column to its
  // right. Single-line mode puts all three in one row.
  if (multiLine) {
    main->Add(textbox, 1, wxEXPAND | wxALL, 3);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(pickbutton, 0, wxEXPAND | wxALL, 3);
    buttons->Add(checkbutton, 0, wxEXPAND | wxALL, 3);
    main->Add(buttons, 0);
  } else {
    main->Add(textbox, 1, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    main->Add(pickbutton, 0, wxALL, 3);
    main->Add(checkbutton, 0, wxALL, 3);
  }
  SetSizer(main);
  // The box starts as edited and stays so until the first SetData or check sets valid or invalid.
  SetStatus(vxes_EDITED);
}

std::unique_ptr<vxExpressionFilter> vxExpressionEditor::Parse(const wxString& text,
                                                              wxString& message) const {
  auto filter = std::make_unique<vxExpressionFilter>();
  filter->SetFiltermapLink(map);
  // Naming the filter after the one being edited lets VerifyNames find it in its own reference
  // chain. An empty provider result keeps the default name.
  if (ownname) {
    wxString own = ownname();
    if (!own.empty()) filter->SetName(own);
  }
  // Syntax errors come from the filter's own error text.
  if (!filter->FromString(text)) {
    message = filter->GetError();
    return nullptr;
  }
  vxNameVerif verif;
  // A filter of a global group checks as a member of its group (the map's
  // own name), which also refuses local references.
  bool ok = globalonly ? filter->VerifyNames(&verif, map->GetName())
                       : filter->VerifyNames(&verif, refcheck);
  if (!ok) {
    message = verif.GetError();
    return nullptr;
  }
  // On success the message is set to noerrormsg rather than left as it was.
  message = noerrormsg;
  return filter;
}

void vxExpressionEditor::ChangeMap(vxFilterMap* newMap) {
  wxASSERT_MSG(newMap, "expression editor without a filter map");
  // In builds without asserts, a null map is ignored and the old map stays.
  if (newMap) map = newMap;
}

bool vxExpressionEditor::CheckExpr(const wxString& text, wxString& message) const {
  // Empty text is accepted without parsing and reports emptyexprmsg.
  if (text.empty()) {
    message = emptyexprmsg;
    return true;
  }
  return Parse(text, message) != nullptr;
}

bool vxExpressionEditor::SetData(const wxString& text, wxString& message) {
  bool ok = CheckExpr(text, message);
  // ChangeValue does not send a text-changed event, so loading does not look like a user edit. The
  // text is shown even when it is invalid.
  textbox->ChangeValue(text);
  SetStatus(ok ? vxes_VALID : vxes_INVALID);
  return ok;
}

vxExpressionFilter* vxExpressionEditor::CheckFilter(wxString& message) {
  const wxString text = textbox->GetValue();
  // An empty box gives an empty filter linked to the map, not null, so it can still be saved.
  if (text.empty()) {
    message = emptyexprmsg;
    auto* filter = new vxExpressionFilter();
    filter->EmptyFilter();
    filter->SetFiltermapLink(map);
    SetStatus(vxes_VALID);
    return filter;
  }
  std::unique_ptr<vxExpressionFilter> filter = Parse(text, message);
  SetStatus(filter ? vxes_VALID : vxes_INVALID);
  // Hands ownership to the caller; the result is null when parsing failed.
  return filter.release();
}

void vxExpressionEditor::CheckPressed(wxCommandEvent&) {
  wxString message;
  std::unique_ptr<vxExpressionFilter> filter(CheckFilter(message));
  // Reports success, whether the result is the empty filter, and the message. The test filter is
  // freed on return.
  ShowCheckResult(filter != nullptr, filter && filter->IsEmpty(), message);
}

void vxExpressionEditor::PickPressed(wxCommandEvent&) {
  // The caret position is taken before the modal dialog, and the reference is inserted there
  // afterwards. For example, with the caret at 4 in "a & b", the picked name lands between "a & "
  // and "b".
  const long at = textbox->GetInsertionPoint();
  wxString reference;
  int answer;
  if (globalonly) {
    vxGlobalFilterPickerDialog dialog(this, wxID_ANY, "Pick a Global filter", &reference);
    answer = vxmsg::ShowDialog(dialog);
  } else {
    vxFilterPickerDialog dialog(this, wxID_ANY, "Pick a Local or Global filter", map, &reference);
    answer = vxmsg::ShowDialog(dialog);
  }
  // Cancelling or picking nothing leaves the text unchanged.
  if (answer != vxID_PICK || reference.empty()) return;
  textbox->SetInsertionPoint(at);
  textbox->WriteText(reference);
}

// ---------------------------------------------------------------- URL patterns

wxBEGIN_EVENT_TABLE(vxUrlFilEdit, wxPanel)
  EVT_CHECKBOX(vxID_URL_EXCLONLY, vxUrlFilEdit::ExcludesOnlyChecked)
wxEND_EVENT_TABLE()

vxUrlFilEdit::vxUrlFilEdit(wxWindow* parent, wxWindowID id, bool twoColumns)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "urlfiledit"),
      twocolumns(twoColumns) {
  // One pattern per line; horizontal scrolling keeps long patterns from wrapping.
  const long boxstyle = wxTE_MULTILINE | wxHSCROLL;
  includes = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, boxstyle,
                            wxDefaultValidator, "includes");
  excludes = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, boxstyle,
                            wxDefaultValidator, "excludes");
  casebox = new wxCheckBox(this, wxID_ANY, "Case insensetive matching");
  exclonly = new wxCheckBox(this, vxID_URL_EXCLONLY, "This filter acts to exclude urls only");
  httpsbox = new wxCheckBox(this, wxID_ANY, "HTTPS as well as HTTP urls will be matched");
  // HTTPS matching starts on; SetData overwrites it from the filter.
  httpsbox->SetValue(true);
  inclabel = new wxStaticText(this, wxID_ANY, "The url must match ONE of the patterns below:");
  exclabel = new wxStaticText(this, wxID_ANY, "The url must NOT match ANY of the patterns below:");

  auto* left = new wxBoxSizer(wxVERTICAL);
  left->Add(casebox, 0, wxALL, 2);
  left->Add(httpsbox, 0, wxALL, 2);
  left->Add(exclonly, 0, wxALL, 2);
  left->AddSpacer(3);
  left->Add(inclabel, 0, wxALL, 2);
  left->Add(includes, 1, wxEXPAND | wxALL, 2);
  // In the one-column layout, right is the same sizer as left, so the exclude list goes below the
  // include list.
  auto* right = twoColumns ? new wxBoxSizer(wxVERTICAL) : left;
  right->Add(exclabel, 0, wxALL, 2);
  right->Add(excludes, 1, wxEXPAND | wxALL, 2);
  if (twoColumns) {
    auto* main = new wxBoxSizer(wxHORIZONTAL);
    main->Add(left, 1, wxEXPAND);
    main->Add(right, 1, wxEXPAND);
    SetSizer(main);
  } else {
    SetSizer(left);
  }
}

bool vxUrlFilEdit::SetData(const vxUrlFilter* filter) {
  wxASSERT_MSG(filter, "no URL filter to show");
  // A null filter changes nothing in the panel.
  if (!filter) return false;
  casebox->SetValue(filter->IsCaseInsensitive());
  httpsbox->SetValue(filter->UsesHttps());
  includes->Clear();
  excludes->Clear();
  // The returned arrays are owned and freed here.
  std::unique_ptr<wxArrayString> alts(filter->GetAlternates());
  // A filter with no alternates shows as exclude-only, with the include box disabled.
  if (alts && !alts->empty()) {
    exclonly->SetValue(false);
    includes->Enable(true);
    for (const wxString& pattern : *alts) includes->AppendText(pattern + "\n");
  } else {
    exclonly->SetValue(true);
    includes->Enable(false);
  }
  std::unique_ptr<wxArrayString> excl(filter->GetExcludes());
  if (excl)
    for (const wxString& pattern : *excl) excludes->AppendText(pattern + "\n");
  return true;
}

bool vxUrlFilEdit::IsEmpty() const {
  // Text that is only whitespace counts as empty.
  return includes->GetValue().Strip(wxString::both).empty() &&
         excludes->GetValue().Strip(wxString::both).empty();
}

vxUrlFilter* vxUrlFilEdit::GetData() const {
  auto* filter = new vxUrlFilter();
  // An empty panel returns a default filter, and the checkboxes are ignored.
  if (IsEmpty()) return filter;
  filter->SetCaseInsensitive(casebox->GetValue());
  filter->SetHttps(httpsbox->GetValue());
  filter->SetAlternates(TextCtrl2List(includes, true, true), true);
  filter->SetExcludes(TextCtrl2List(excludes, true, true), true);
  return filter;
}

void vxUrlFilEdit::ExcludesOnlyChecked(wxCommandEvent&) {
  // Ticking discards any include patterns. Unticking only re-enables the box, which stays empty.
  if (exclonly->GetValue()) includes->Clear();
  includes->Enable(!exclonly->GetValue());
}
