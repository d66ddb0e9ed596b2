/*
 * Compiles the trimmed source text into a postfix element array and tests items against that
 * array. Local references keep the map link that was set at compile time, so SetFiltermapLink must
 * come before FromString. VerifyNames then checks the references for existence and cycles,
 * CopyLoad gives each one a private copy, and Test evaluates the array. loaded records whether
 * compiling or loading succeeded, and validdata whether the filter may be used; SetValid copies
 * loaded into validdata.
 */
#include "filters/exprfilter.h"

#include <wx/debug.h>

#include <memory>

#include "core/recordio.h"
#include "filters/exprelems.h"
#include "filters/exprparser.h"
#include "filters/exprverif.h"

vxExpressionFilter::vxExpressionFilter() { validdata = false; }

vxExpressionFilter::vxExpressionFilter(const vxExpressionFilter& src)
    : vxFilterLeaf(), maplink(src.maplink) {
  CopyBaseFields(src);
  errtext = src.errtext;
  source = src.source;
  loaded = src.loaded;
  // The array is copied in depth, but its reference elements carry no private copies, so the new
  // filter needs CopyLoad before Test.
  if (src.compiled) compiled.reset(src.compiled->Copy());
}

vxExpressionFilter::~vxExpressionFilter() = default;

const wxString& vxExpressionFilter::type_id = EXP_FIL_TAG;

wxString vxExpressionFilter::ReadContext() const { return "vxExpressionFilter::ReadRestFromFile"; }

bool vxExpressionFilter::FromString(const wxString& text) {
  source = text;
  source.Trim(true).Trim(false);
  compiled.reset();
  errtext.clear();
  loaded = false;
  // On failure compiled stays null and errtext holds the parser's message, which VerifyNames later
  // reports.
  compiled.reset(CompileExpression(source, false, maplink, errtext));
  validdata = loaded = (compiled != nullptr);
  return validdata;
}

wxString vxExpressionFilter::TypeDescription() {
  return "The Expression Filter is rather complicated; it matches elements against a boolean "
         "expression, the elements of which are themselves to be matched. These elements are "
         "either string to match against the title or summary, or embedded filters, whcih can "
         "be references to global filters.";
}

vxExpressionFilter* vxExpressionFilter::Copy() const { return LeafCopy(); }

bool vxExpressionFilter::Test(const vxBasePD& item) const { return FullItemExprMatch(&item, compiled.get()); }

void vxExpressionFilter::EmptyFilter() {
  source.clear();
  compiled = std::make_unique<vxElemArray>();
  errtext.clear();
  validdata = loaded = true;
}

bool vxExpressionFilter::SetValid() {
  validdata = loaded;
  return validdata;
}

bool vxExpressionFilter::SetFiltermapLink(vxFilterMap* map) {
  maplink = map;
  return map != nullptr;
}

bool vxExpressionFilter::VerifyCompiled(vxNameVerif* nameobj) {
  validdata = compiled->VerifyNames(nameobj);
  // On success the name pushed by the caller is popped, so that the chain holds only the filters
  // still being checked. On failure it stays for the error's chain string.
  if (validdata) nameobj->PopName();
  return validdata;
}

bool vxExpressionFilter::VerifyNames(vxNameVerif* nameobj, bool skipown) {
  wxASSERT(nameobj);
  if (!compiled) {
    nameobj->SetCompileError(GetName(), errtext);
    validdata = false;
    return false;
  }
  // With skipown the filter's own name is not pushed; only its references are checked.
  if (skipown) {
    validdata = compiled->VerifyNames(nameobj);
    return validdata;
  }
  if (!nameobj->PushLocal(GetName())) {
    nameobj->SetLocalFromGlobalError(GetName());
    validdata = false;
    return false;
  }
  return VerifyCompiled(nameobj);
}

bool vxExpressionFilter::VerifyNames(vxNameVerif* nameobj, const wxString& group) {
  wxASSERT(nameobj);
  if (!compiled) {
    nameobj->SetCompileError(group + ";" + GetName(), errtext);
    validdata = false;
    return false;
  }
  nameobj->PushGlobal(group, GetName());
  return VerifyCompiled(nameobj);
}

bool vxExpressionFilter::CopyLoad() {
  // A filter whose source did not compile has no array, so it never loads.
  loaded = compiled && compiled->CopyLoad();
  return loaded;
}
