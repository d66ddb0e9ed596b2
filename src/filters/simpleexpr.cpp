/*
 * Compiles a trimmed source text into a postfix element array and tests strings against it. Each
 * FromString call resets the valid flag, the empty flag and the error text, and TakePostfix moves
 * the compiled form out.
 */
#include "filters/simpleexpr.h"

#include <wx/debug.h>

#include <memory>

#include "filters/exprelems.h"
#include "filters/exprparser.h"

vxSimpleExpr::vxSimpleExpr(const wxString& text) { FromString(text); }

vxSimpleExpr::vxSimpleExpr() = default;
vxSimpleExpr::~vxSimpleExpr() = default;

bool vxSimpleExpr::FromString(const wxString& text) {
  source = text;
  source.Trim(true).Trim(false);
  errtext.clear();
  postfix.reset(CompileExpression(source, true, nullptr, errtext));
  valid = (postfix != nullptr);
  // Only a blank source that compiled counts as empty.
  empty = valid && source.empty();
  return valid;
}

bool vxSimpleExpr::InternalMatch(const wxString& text) const {
  wxASSERT(postfix);
  if (!postfix) return false;
  // An empty expression matches everything.
  return postfix->IsEmpty() || StringExprMatch(text, postfix.get());
}

std::unique_ptr<vxElemArray> vxSimpleExpr::TakePostfix() {
  valid = false;
  return std::move(postfix);
}
