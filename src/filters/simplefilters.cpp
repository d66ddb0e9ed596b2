/*
 * Implements the core shared by the simple-expression filters. A text is compiled by a temporary
 * vxSimpleExpr, FromExpr takes over its compiled form, and InternalMatch tests one field against
 * it.
 */
#include "filters/simplefilters.h"

#include "core/recordio.h"
#include "filters/exprelems.h"
#include "filters/simpleexpr.h"

int vxSimpleExpFilterCore::GetFilType() const { return 1; }

bool vxSimpleExpFilterCore::FromString(const wxString& text) {
  // Cleared first, so a text that fails to compile leaves no earlier expression behind.
  loaded = false;
  compiled.reset();
  vxSimpleExpr expr(text);
  FromExpr(&expr);
  return validdata;
}

wxString vxSimpleExpFilterCore::ReadContext() const { return "vxSimpleExpFilterCore::ReadRestFromFile"; }

bool vxSimpleExpFilterCore::SetValid() {
  validdata = loaded;
  return validdata;
}

bool vxSimpleExpFilterCore::FromExpr(vxSimpleExpr* expr) {
  if (!expr) return false;
  // Returns true for any non-null expression. Validity goes to validdata, and SetValid later
  // recomputes it from loaded alone.
  validdata = expr->IsValid();
  if (validdata) {
    compiled = expr->TakePostfix();
    loaded = true;
  }
  source = expr->GetSrc();
  errtext = expr->GetError();
  return true;
}

// Without an expression there is nothing to refuse, as in Match.
bool vxSimpleExpFilterCore::InternalMatch(const wxString& text) const {
  return IsEmpty() || StringExprMatch(text, compiled.get());
}

void vxSimpleExpFilterCore::CoreCopy(const vxSimpleExpFilterCore& src) {
  SetName(src.GetName());
  validdata = src.validdata;
  errtext = src.errtext;
  source = src.source;
  loaded = src.loaded;
  compiled.reset(src.compiled ? src.compiled->Copy() : nullptr);
}
