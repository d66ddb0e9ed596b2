#include "filters/exprelems.h"

#include <wx/crt.h>
#include <wx/debug.h>

#include <memory>

#include "core/tokenize.h"
#include "core/tracelog.h"
#include "core/urlbase.h"
#include "core/utils.h"
#include "filters/basefilter.h"
#include "filters/exprfilter.h"
#include "filters/exprparser.h"
#include "filters/exprverif.h"
#include "filters/filtermap.h"
#include "filters/makefilter.h"
#include "filters/mapoffiltermaps.h"

namespace {

wxString TF(bool flag) { return flag ? "t" : "f"; }

// Whether pattern occurs in text; the pattern is lowered already when the
// test ignores case.
bool Contains(const wxString& text, const wxString& pattern, bool casesens) {
  if (casesens) return text.find(pattern) != wxString::npos;
  const wchar_t* t = text.wc_str();
  const wchar_t* p = pattern.wc_str();
  const size_t tn = text.length(), pn = pattern.length();
  for (size_t i = 0; i + pn <= tn; ++i) {
    size_t k = 0;
    while (k < pn && FoldChar(t[i + k]) == p[k]) ++k;
    if (k == pn) return true;
  }
  return false;
}

bool IsBlank(const wxString& text) {
  for (wxUniChar c : text) {
    if (!wxIsspace(c)) return false;
  }
  return true;
}

bool IsExprFilter(const vxBaseFilter* filter) {
  return filter && filter->GetTypeID() == EXP_FIL_TAG;
}

vxFilterPointer* LookUpGlobal(const wxString& group, const wxString& name) {
  if (!filterglobals::global_filters) return nullptr;
  return filterglobals::global_filters->GetPointer(group, name);
}

}  // namespace

// ---------------------------------------------------------------------------

vxOperatorElem::vxOperatorElem(wxChar op) : vxExprElem(op) {
  wxASSERT(expr_scitems.Find(op) != wxNOT_FOUND);
}

wxString vxOperatorElem::String() const {
  wxString s = "<";
  s += type;
  if (type == '&') s += type;
  return s + ">";
}

vxStrElem::vxStrElem(wxChar typecode, const wxString& text, bool casesens, bool istitle)
    : vxOperandElem(typecode), pattern(text), casesens_(casesens), title(istitle) {
  pattern.Trim(true).Trim(false);
  wxASSERT(!pattern.empty());
  valid = true;
}

wxString vxStrElem::String() const {
  wxString s = "<";
  s += type;
  return s + ";" + TF(casesens_) + TF(title) + ";" + pattern + ">";
}

vxSubstringElem::vxSubstringElem(const wxString& text, bool casesens, bool istitle)
    : vxStrElem(istitle ? 't' : 's', text, casesens, istitle) {
  lowpattern = FoldCase(pattern);
}

bool vxSubstringElem::Match(const wxString& text) const {
  // The pattern has no blanks at its ends, so it occurs in the trimmed text
  // exactly when it occurs in the text; only a blank text needs the trim.
  if (IsBlank(text)) return false;
  return Contains(text, casesens_ ? pattern : lowpattern, casesens_);
}

vxTokenMElem::vxTokenMElem(const wxString& text, bool casesens, bool istitle)
    : vxStrElem(istitle ? 'q' : 'm', text, casesens, istitle) {
  tokens.reset(TokenizeString(pattern, false));
  if (!tokens) tokens = std::make_unique<wxArrayString>();
  if (!casesens) {
    for (wxString& tok : *tokens) tok = FoldCase(tok);
  }
}

vxTokenMElem::~vxTokenMElem() = default;

bool vxTokenMElem::Match(const wxArrayString* texttokens) const {
  if (pattern == wxS("*")) return true;
  if (!texttokens) return false;
  size_t n = tokens->GetCount();
  size_t total = texttokens->GetCount();
  // A pattern without words (only delimiters) matches nothing.
  if (n == 0 || total < n) return false;
  for (size_t i = 0; i + n <= total; ++i) {
    size_t k = 0;
    while (k < n && vxWildcardMatch((*tokens)[k], (*texttokens)[i + k], casesens_)) ++k;
    if (k == n) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------

vxLiteralFilterElem::vxLiteralFilterElem(const wxString& filtertype, const wxString& filterdata)
    : vxOperandElem('e'), typeID(filtertype), data(filterdata) {
  wxASSERT(typeID != EXP_FIL_TAG);
  filter.reset(MakeFilter(typeID, "tempnamex1"));
  if (filter && filter->FromString(data))
    valid = true;
  else
    filter.reset();
}

vxLiteralFilterElem::vxLiteralFilterElem(const vxLiteralFilterElem& src)
    : vxOperandElem('e'), typeID(src.typeID), data(src.data) {
  valid = src.valid;
  if (src.filter) filter.reset(src.filter->GenCopy());
}

vxLiteralFilterElem::~vxLiteralFilterElem() = default;

wxString vxLiteralFilterElem::String() const { return "<e;" + typeID + ";" + data + ">"; }

bool vxLiteralFilterElem::Match(const vxBasePD* item) const {
  wxASSERT(valid && filter && item);
  return filter && filter->Match(item);
}

// ---------------------------------------------------------------------------

vxFilterElem::~vxFilterElem() { ReleaseCopy(); }

void vxFilterElem::ReleaseCopy() { copy.reset(); }

bool vxFilterElem::Match(const vxBasePD* item) const {
  wxASSERT(valid && copy && item);
  return copy && copy->Match(item);
}

bool vxFilterElem::LoadCopyOf(const vxBaseFilter* source) {
  ReleaseCopy();
  if (!source) {
    // The filter went away between the check and now.
    valid = false;
    return false;
  }
  copy.reset(source->GenCopy());
  if (IsExprFilter(copy.get()) && !static_cast<vxExpressionFilter*>(copy.get())->CopyLoad()) {
    ReleaseCopy();
    valid = false;
  }
  return valid;
}

vxLocalFilterElem::vxLocalFilterElem(vxFilterMap* filtermap, const wxString& filtername)
    : vxFilterElem('l', filtername), map(filtermap) {}

wxString vxLocalFilterElem::String() const { return "<l;" + name + ">"; }

bool vxLocalFilterElem::IsExpr() const { return IsExprFilter(copy ? copy.get() : borrowed); }

bool vxLocalFilterElem::VerfyNames(vxNameVerif* nameobj) {
  wxASSERT(nameobj);
  valid = false;
  if (nameobj->InGlobal()) {
    nameobj->SetLocalFromGlobalError(name);
    return false;
  }
  if (nameobj->FindName(name)) {
    nameobj->SetCircularError(name);
    return false;
  }
  ReleaseCopy();
  borrowed = map ? map->GetItem(name) : nullptr;
  if (!borrowed) {
    nameobj->SetLocalNotFoundError(name);
    return false;
  }
  bool result = true;
  if (IsExpr()) {
    // Checking never changes the referenced filter's test, only its flags.
    auto* expr = const_cast<vxExpressionFilter*>(static_cast<const vxExpressionFilter*>(borrowed));
    result = expr->VerifyNames(nameobj, false);
  }
  borrowed = nullptr;
  valid = result;
  return result;
}

bool vxLocalFilterElem::CopyLoad() {
  wxASSERT(valid);
  if (!valid) return false;
  return LoadCopyOf(map ? map->GetItem(name) : nullptr);
}

vxLocalFilterElem* vxLocalFilterElem::MakeCopy() const {
  auto* c = new vxLocalFilterElem(map, name);
  c->valid = valid;
  return c;
}

vxGlobalFilterElem::vxGlobalFilterElem(const wxString& groupname, const wxString& filtername)
    : vxFilterElem('g', filtername), group(groupname) {
  pointer.reset(LookUpGlobal(group, name));
}

vxGlobalFilterElem::~vxGlobalFilterElem() = default;

wxString vxGlobalFilterElem::String() const { return "<g;" + group + ";" + name + ">"; }

const vxBaseFilter* vxGlobalFilterElem::PointedFilter() const {
  return pointer ? pointer->filter : nullptr;
}

bool vxGlobalFilterElem::IsExpr() const { return IsExprFilter(PointedFilter()); }

bool vxGlobalFilterElem::VerfyNames(vxNameVerif* nameobj) {
  wxASSERT(nameobj);
  valid = false;
  if (nameobj->FindName(group, name)) {
    nameobj->SetCircularError(group + ";" + name);
    return false;
  }
  pointer.reset(LookUpGlobal(group, name));
  if (!pointer) {
    nameobj->SetGlobalNotFoundError(group, name);
    return false;
  }
  bool result = true;
  if (IsExpr()) {
    auto* expr = const_cast<vxExpressionFilter*>(
        static_cast<const vxExpressionFilter*>(PointedFilter()));
    result = expr->VerifyNames(nameobj, group);
  }
  valid = result;
  return result;
}

bool vxGlobalFilterElem::CopyLoad() {
  wxASSERT(valid && pointer);
  if (!valid) return false;
  // Looked up afresh: the groups may have been edited since the check.
  pointer.reset(LookUpGlobal(group, name));
  return LoadCopyOf(PointedFilter());
}

vxGlobalFilterElem* vxGlobalFilterElem::MakeCopy() const {
  auto* c = new vxGlobalFilterElem(group, name);
  c->valid = valid;
  return c;
}

// ---------------------------------------------------------------------------

vxExprElem* CopyElement(const vxExprElem* elem) {
  wxASSERT(elem);
  if (!elem) return nullptr;
  switch (elem->GetType()) {
    case 's':
    case 't': {
      auto* s = static_cast<const vxSubstringElem*>(elem);
      return new vxSubstringElem(s->GetPattern(), s->CaseSensitive(), s->IsTitle());
    }
    case 'm':
    case 'q': {
      auto* m = static_cast<const vxTokenMElem*>(elem);
      return new vxTokenMElem(m->GetPattern(), m->CaseSensitive(), m->IsTitle());
    }
    case 'e':
      return new vxLiteralFilterElem(*static_cast<const vxLiteralFilterElem*>(elem));
    case 'l':
      return static_cast<const vxLocalFilterElem*>(elem)->MakeCopy();
    case 'g':
      return static_cast<const vxGlobalFilterElem*>(elem)->MakeCopy();
    default:
      return new vxOperatorElem(elem->GetType());
  }
}

// ---------------------------------------------------------------------------

vxElemArray::vxElemArray(const vxElemArray& src) {
  elems.reserve(src.elems.size());
  for (const auto& e : src.elems) elems.emplace_back(CopyElement(e.get()));
}

vxElemArray::~vxElemArray() { DeleteAll(); }

size_t vxElemArray::Append(vxExprElem* elem) {
  wxASSERT(elem);
  if (elem) elems.emplace_back(elem);
  return elems.size();
}

size_t vxElemArray::Append(wxChar op) { return Append(new vxOperatorElem(op)); }

bool vxElemArray::NotOperand(size_t i) const {
  wxASSERT(i < elems.size());
  return !elems[i]->IsOperand();
}

size_t vxElemArray::DeleteAll() {
  size_t old = elems.size();
  elems.clear();
  return old;
}

vxElemArray* vxElemArray::Copy() const { return new vxElemArray(*this); }

namespace {

bool IsReference(const vxExprElem* e) { return e->GetType() == 'l' || e->GetType() == 'g'; }

}  // namespace

bool vxElemArray::VerifyNames(vxNameVerif* nameobj) {
  wxASSERT(nameobj);
  for (const auto& e : elems) {
    if (!IsReference(e.get())) continue;
    if (!static_cast<vxFilterElem*>(e.get())->VerfyNames(nameobj)) {
      nameobj->MakeChainString();
      vxXLogMessage(wxT("vxElemArray::VerifyNames"), 1, e->String());
      vxXLogMessage(wxT("vxElemArray::VerifyNames"), 2, nameobj->GetChainString());
      return false;
    }
  }
  return true;
}

bool vxElemArray::CopyLoad() {
  for (const auto& e : elems) {
    if (IsReference(e.get()) && !static_cast<vxFilterElem*>(e.get())->CopyLoad()) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------

void vxTruthStack::Not() {
  wxASSERT(!stack.empty());
  stack.back() = !stack.back();
}

template <typename Op>
void vxTruthStack::Combine(Op op) {
  wxASSERT(stack.size() >= 2);
  const bool b = stack.back();
  stack.pop_back();
  stack.back() = op(bool(stack.back()), b);
}

void vxTruthStack::And() {
  Combine([](bool a, bool b) { return a && b; });
}

void vxTruthStack::Or() {
  Combine([](bool a, bool b) { return a || b; });
}

void vxTruthStack::Xor() {
  Combine([](bool a, bool b) { return a != b; });
}

namespace {

// Applies an operator; false for a code that is not one.
bool ApplyOperator(vxTruthStack& truth, wxChar code) {
  switch (code) {
    case '~':
      truth.Not();
      return true;
    case '&':
    case '%':  // '%' has the truth table of '&'
      truth.And();
      return true;
    case '|':
      truth.Or();
      return true;
    default:
      return false;
  }
}

}  // namespace

bool FullItemExprMatch(const vxBasePD* item, const vxElemArray* postfix) {
  wxASSERT(item && postfix);
  vxTruthStack truth;
  // The word caches live in the item; evaluation is their only writer.
  auto* pd = const_cast<vxBasePD*>(item);
  for (size_t i = 0; i < postfix->GetCount(); ++i) {
    const vxExprElem* e = postfix->Item(i);
    wxChar code = e->GetType();
    switch (code) {
      case 's':
        truth.Push(static_cast<const vxSubstringElem*>(e)->Match(item->GetDescription()));
        break;
      case 't':
        truth.Push(static_cast<const vxSubstringElem*>(e)->Match(item->GetName()));
        break;
      case 'm':
        truth.Push(static_cast<const vxTokenMElem*>(e)->Match(pd->GetTokSummary()));
        break;
      case 'q':
        truth.Push(static_cast<const vxTokenMElem*>(e)->Match(pd->GetTokTitle()));
        break;
      case 'e':
        truth.Push(static_cast<const vxLiteralFilterElem*>(e)->Match(item));
        break;
      case 'l':
      case 'g':
        truth.Push(static_cast<const vxFilterElem*>(e)->Match(item));
        break;
      default:
        if (!ApplyOperator(truth, code)) wxFAIL_MSG("FullItemExprMatch: unknown element");
    }
  }
  if (!pd->TokHeld()) pd->ClearTok();
  wxASSERT(truth.One());
  return truth.One() && truth.Top();
}

bool StringExprMatch(const wxString& text, const vxElemArray* postfix) {
  wxASSERT(postfix);
  vxTruthStack truth;
  for (size_t i = 0; i < postfix->GetCount(); ++i) {
    const vxExprElem* e = postfix->Item(i);
    wxChar code = e->GetType();
    if (code == 's') {
      truth.Push(static_cast<const vxSubstringElem*>(e)->Match(text));
    } else if (code == 'm') {
      std::unique_ptr<wxArrayString> words(TokenizeString(text, false));
      truth.Push(static_cast<const vxTokenMElem*>(e)->Match(words.get()));
    } else if (!ApplyOperator(truth, code)) {
      wxFAIL_MSG("StringExprMatch: not a simple expression");
    }
  }
  wxASSERT(truth.One());
  return truth.One() && truth.Top();
}
