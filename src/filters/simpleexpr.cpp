#include "filters/simpleexpr.h"

#include <wx/debug.h>

#include "filters/exprelems.h"
#include "filters/exprparser.h"

vxSimpleExpr::vxSimpleExpr(const wxString& text) { FromString(text); }

vxSimpleExpr::~vxSimpleExpr() { delete postfix; }

bool vxSimpleExpr::FromString(const wxString& text) {
  source = text;
  source.Trim(true).Trim(false);
  delete postfix;
  postfix = nullptr;
  errtext.clear();
  postfix = CompileExpression(source, true, nullptr, errtext);
  valid = (postfix != nullptr);
  empty = valid && source.empty();
  return valid;
}

bool vxSimpleExpr::InternalMatch(const wxString& text) const {
  wxASSERT(postfix);
  if (!postfix) return false;
  // An empty expression matches everything.
  return postfix->IsEmpty() || StringExprMatch(text, postfix);
}

vxElemArray* vxSimpleExpr::TakePostfix() {
  vxElemArray* taken = postfix;
  postfix = nullptr;
  valid = false;
  return taken;
}
