/*
 * Defines the elements of a compiled filter expression and evaluates a postfix array of them.
 * String operands test an item's summary or title words, either as a substring or as a run of
 * words that may hold '*' and '?'. Literal operands own a filter built from a type and its data.
 * Reference operands name a local or global filter: VerfyNames resolves the name and checks it for
 * cycles, then CopyLoad gives the element a private copy, and only after that may Match be called.
 * FullItemExprMatch and StringExprMatch walk the array, push each operand's result onto a
 * vxTruthStack and apply each operator to that stack.
 */
#include "filters/exprelems.h"

#include <wx/crt.h>
#include <wx/debug.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

// Gives "t" or "f" for the debugging text; a case-sensitive, non-title element prints "tf".
wxString TF(bool flag) { return flag ? "t" : "f"; }

// An empty text counts as blank, because the loop finds no character that is not a space.
bool IsBlank(const std::wstring& text) {
  for (wchar_t c : text) {
    if (!wxIsspace(c)) return false;
  }
  return true;
}

bool IsExprFilter(const vxBaseFilter* filter) {
  return filter && filter->GetTypeID() == EXP_FIL_TAG;
}

// Gives null while the global filter map does not exist, which leaves a global reference
// unresolved; callers keep the result in a unique_ptr.
vxFilterPointer* LookUpGlobal(const wxString& group, const wxString& name) {
  if (!filterglobals::global_filters) return nullptr;
  return filterglobals::global_filters->GetPointer(group, name);
}

}  // namespace

// ---------------------------------------------------------------------------

vxOperatorElem::vxOperatorElem(wxChar op) : vxExprElem(op) {
  // Only the operator and parenthesis characters of expr_scitems may become operator elements;
  // CopyElement's default branch depends on this for every code it does not know.
  wxASSERT(expr_scitems.Find(op) != wxNOT_FOUND);
}

// '&' is printed doubled, as "<&&>", while the other operators print once, as "<|>" or "<~>".
wxString vxOperatorElem::String() const {
  wxString s = "<";
  s += type;
  if (type == '&') s += type;
  return s + ">";
}

vxStrElem::vxStrElem(wxChar typecode, const wxString& text, bool casesens, bool istitle)
    : vxOperandElem(typecode), pattern(text), casesens_(casesens), title(istitle) {
  // The pattern is kept trimmed at both ends, and the substring test depends on that; the parser
  // refuses an all-blank pattern before this point.
  pattern.Trim(true).Trim(false);
  wxASSERT(!pattern.empty());
  valid = true;
}

wxString vxStrElem::String() const {
  wxString s = "<";
  s += type;
  // A case-insensitive title substring "foo" prints as "<t;ft;foo>".
  return s + ";" + TF(casesens_) + TF(title) + ";" + pattern + ">";
}

vxSubstringElem::vxSubstringElem(const wxString& text, bool casesens, bool istitle)
    : vxStrElem(istitle ? 't' : 's', text, casesens, istitle) {
  // A case-insensitive element folds its pattern once here, so that every test compares against
  // the text's folded form without folding the pattern again.
  const wxString prepared = casesens ? pattern : FoldCase(pattern);
  sought.assign(prepared.wc_str(), prepared.length());
}

bool vxSubstringElem::Match(vxTextWords& text) const {
  // The pattern has no blanks at its ends, so it occurs in the trimmed text
  // exactly when it occurs in the text; only a blank text needs the trim.
  if (IsBlank(text.Text())) return false;
  const std::wstring& searched = casesens_ ? text.Text() : text.Folded();
  return searched.find(sought) != std::wstring::npos;
}

bool vxSubstringElem::Match(const wxString& text) const {
  // Builds a word view of this text alone, using the same flag that StringExprMatch uses for
  // substrings.
  vxTextWords words(text, true);
  return Match(words);
}

vxTokenMElem::vxTokenMElem(const wxString& text, bool casesens, bool istitle)
    : vxStrElem(istitle ? 'q' : 'm', text, casesens, istitle), any(pattern == wxS("*")) {
  // The pattern is split with the same flag that StringExprMatch uses for word-sequence texts, so
  // that the pattern's words line up with the text's words.
  vxTextWords split(pattern, false);
  words.reserve(split.Count());
  for (size_t i = 0; i < split.Count(); ++i) {
    const std::wstring_view chars = casesens ? split.Word(i) : split.FoldedWord(i);
    // fixed counts the characters that are not '*'. For "ab*c?" there is one star, so fixed is 4
    // and both wild and star are set.
    const size_t stars = size_t(std::count(chars.begin(), chars.end(), L'*'));
    const bool wild = stars > 0 || chars.find(L'?') != std::wstring_view::npos;
    // A plain word's key lets the matcher reject most text positions with one integer compare
    // before any string compare.
    words.push_back(
        Word{std::wstring(chars), wild, stars > 0, chars.size() - stars, vxTextWords::Key(chars)});
  }
}

// Looks for the pattern's words as consecutive words of the text. It tries each start from 0 to
// total - n and checks the pattern words in order from that start.
bool vxTokenMElem::Match(vxTextWords& text) const {
  if (any) return true;
  const size_t n = words.size();
  // A pattern without words (only delimiters) matches nothing.
  if (n == 0) return false;
  const size_t total = text.Count();
  // A text with fewer words than the pattern cannot hold the sequence. This test also keeps total
  // - n below from wrapping around.
  if (total < n) return false;
  const std::wstring& chars = casesens_ ? text.Text() : text.Folded();
  const std::vector<vxTextWords::Place>& places = text.Places();
  // When the test is case-insensitive, the keys come from the folded words, in the same way
  // word.key was computed from the folded pattern.
  const std::vector<uint32_t>& keys = text.Keys(!casesens_);
  auto fits = [&](const Word& word, size_t at) {
    const std::wstring_view found(chars.data() + places[at].start, places[at].length);
    if (word.wild) {
      // The lengths are compared before the wildcard match, since each '?' and each other
      // character takes exactly one text character. "c?t" has fixed 3, so it rejects "cart" at
      // once, while "c*t" accepts any word of at least 3 characters.
      if (word.star ? found.size() < word.fixed : found.size() != word.fixed) return false;
      return vxWildcardMatch(word.chars, found);
    }
    // The integer keys are compared first; the full strings are compared only when the keys are
    // equal.
    return keys[at] == word.key && found == word.chars;
  };
  const Word& first = words[0];
  // With 5 text words and 2 pattern words, a sequence can start at positions 0 to 3.
  const size_t last = total - n;  // the last place a sequence can start
  for (size_t i = 0; i <= last; ++i) {
    // A plain first word: run over the keys to the next possible start.
    if (!first.wild) {
      while (i <= last && keys[i] != first.key) ++i;
      // If no key equal to the first word's key lies at or before last, there is no start left to
      // try.
      if (i > last) break;
    }
    size_t k = 0;
    while (k < n && fits(words[k], i + k)) ++k;
    // k reaches n only when every pattern word fitted at consecutive places from i. Otherwise the
    // next start is tried, and no earlier state is carried over.
    if (k == n) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------

vxLiteralFilterElem::vxLiteralFilterElem(const wxString& filtertype, const wxString& filterdata)
    : vxOperandElem('e'), typeID(filtertype), data(filterdata) {
  // An expression filter cannot be embedded as a literal; the parser already refuses that type
  // before it gets here.
  wxASSERT(typeID != EXP_FIL_TAG);
  // The filter gets a fixed name, because here it serves only for matching.
  filter.reset(MakeFilter(typeID, "tempnamex1"));
  // If the data does not parse, the filter is dropped and valid stays false, which the parser
  // reports as a problematic embedded filter.
  if (filter && filter->FromString(data))
    valid = true;
  else
    filter.reset();
}

// Keeps the source's validity and copies its filter with GenCopy, so the two elements never share
// one filter.
vxLiteralFilterElem::vxLiteralFilterElem(const vxLiteralFilterElem& src)
    : vxOperandElem('e'), typeID(src.typeID), data(src.data) {
  valid = src.valid;
  if (src.filter) filter.reset(src.filter->GenCopy());
}

vxLiteralFilterElem::~vxLiteralFilterElem() = default;

wxString vxLiteralFilterElem::String() const { return "<e;" + typeID + ";" + data + ">"; }

bool vxLiteralFilterElem::Match(const vxBasePD* item) const {
  wxASSERT(valid && filter && item);
  // In a release build a missing filter gives false rather than a crash.
  return filter && filter->Match(item);
}

// ---------------------------------------------------------------------------

vxFilterElem::~vxFilterElem() { ReleaseCopy(); }

void vxFilterElem::ReleaseCopy() { copy.reset(); }

// Tests only the private copy loaded by CopyLoad; without a copy the result is false.
bool vxFilterElem::Match(const vxBasePD* item) const {
  wxASSERT(valid && copy && item);
  return copy && copy->Match(item);
}

// Drops any earlier copy first, so a failure leaves no copy. It never sets valid to true, so it
// succeeds only for an element that VerfyNames already passed.
bool vxFilterElem::LoadCopyOf(const vxBaseFilter* source) {
  ReleaseCopy();
  if (!source) {
    // The filter went away between the check and now.
    valid = false;
    return false;
  }
  copy.reset(source->GenCopy());
  // When the copy is an expression filter, its own references are loaded in turn through CopyLoad.
  // If any of them fails, the copy is dropped and this element becomes invalid.
  if (IsExprFilter(copy.get()) && !static_cast<vxExpressionFilter*>(copy.get())->CopyLoad()) {
    ReleaseCopy();
    valid = false;
  }
  return valid;
}

vxLocalFilterElem::vxLocalFilterElem(vxFilterMap* filtermap, const wxString& filtername)
    : vxFilterElem('l', filtername), map(filtermap) {}

wxString vxLocalFilterElem::String() const { return "<l;" + name + ">"; }

// During VerfyNames there is no copy and borrowed is set, so the type comes from the borrowed
// filter. Afterwards it comes from the copy, and with neither the result is false.
bool vxLocalFilterElem::IsExpr() const { return IsExprFilter(copy ? copy.get() : borrowed); }

// Starts invalid and becomes valid only if every step passes. The steps run in order: refuse a
// local name inside a global filter's check, detect a cycle through the names on the chain, look
// the name up in the map, then verify a referenced expression filter, which pushes its own name.
bool vxLocalFilterElem::VerfyNames(vxNameVerif* nameobj) {
  wxASSERT(nameobj);
  valid = false;
  // A global filter's expression must not refer to a search's local filters, so a local reference
  // met while checking a global filter is an error.
  if (nameobj->InGlobal()) {
    nameobj->SetLocalFromGlobalError(name);
    return false;
  }
  if (nameobj->FindName(name)) {
    nameobj->SetCircularError(name);
    return false;
  }
  // The copy is released so that IsExpr below sees the borrowed filter; a new copy is made only by
  // CopyLoad.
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
  // borrowed is cleared, because the map entry can change or be removed once the check is over.
  borrowed = nullptr;
  valid = result;
  return result;
}

bool vxLocalFilterElem::CopyLoad() {
  wxASSERT(valid);
  if (!valid) return false;
  // Fetches the map entry again rather than keeping the pointer found while checking.
  return LoadCopyOf(map ? map->GetItem(name) : nullptr);
}

// Copies the map, the name and the validity but not the private filter, so the new element needs
// CopyLoad before Match.
vxLocalFilterElem* vxLocalFilterElem::MakeCopy() const {
  auto* c = new vxLocalFilterElem(map, name);
  c->valid = valid;
  return c;
}

vxGlobalFilterElem::vxGlobalFilterElem(const wxString& groupname, const wxString& filtername)
    : vxFilterElem('g', filtername), group(groupname) {
  // The lookup happens at once and may give null when the group or the name does not exist;
  // VerfyNames reports that case.
  pointer.reset(LookUpGlobal(group, name));
}

vxGlobalFilterElem::~vxGlobalFilterElem() = default;

wxString vxGlobalFilterElem::String() const { return "<g;" + group + ";" + name + ">"; }

const vxBaseFilter* vxGlobalFilterElem::PointedFilter() const {
  return pointer ? pointer->filter : nullptr;
}

bool vxGlobalFilterElem::IsExpr() const { return IsExprFilter(PointedFilter()); }

// Follows the same steps as the local check, but the cycle check uses the group and the name
// together, the lookup is refreshed, and a nested expression filter is verified under its group.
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
    // Passing the group selects the overload that pushes a global name onto the chain.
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

// The new element's constructor looks the pointer up again; it has no private copy until CopyLoad
// runs.
vxGlobalFilterElem* vxGlobalFilterElem::MakeCopy() const {
  auto* c = new vxGlobalFilterElem(group, name);
  c->valid = valid;
  return c;
}

// ---------------------------------------------------------------------------

vxExprElem* CopyElement(const vxExprElem* elem) {
  // String elements are rebuilt from their pattern and flags, which also rebuilds their folded
  // pattern and words. Reference elements are copied without a private filter.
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
      // Every remaining code is an operator character, and the vxOperatorElem constructor asserts
      // that.
      return new vxOperatorElem(elem->GetType());
  }
}

// ---------------------------------------------------------------------------

vxElemArray::vxElemArray(const vxElemArray& src) {
  elems.reserve(src.elems.size());
  // Each element is copied in depth with CopyElement, so that two arrays never share an element.
  for (const auto& e : src.elems) elems.emplace_back(CopyElement(e.get()));
}

vxElemArray::~vxElemArray() { DeleteAll(); }

// Takes ownership of elem. A null elem is skipped in a release build, and the count returned is
// then unchanged.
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
  // Gives the number of elements that were deleted.
  size_t old = elems.size();
  elems.clear();
  return old;
}

vxElemArray* vxElemArray::Copy() const { return new vxElemArray(*this); }

namespace {

bool IsReference(const vxExprElem* e) { return e->GetType() == 'l' || e->GetType() == 'g'; }

}  // namespace

// Stops at the first reference that fails, after building the chain string and logging that
// element and the chain; later references stay unchecked.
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

// Stops at the first failure; references before it keep the copies they loaded.
bool vxElemArray::CopyLoad() {
  for (const auto& e : elems) {
    if (IsReference(e.get()) && !static_cast<vxFilterElem*>(e.get())->CopyLoad()) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------

void vxTruthStack::Push(bool value) {
  // Once 64 values are held, bit 63, the deepest value in bits, is saved in spilled before the
  // shift drops it. The 65th push therefore saves the first value pushed.
  if (depth >= 64) spilled.push_back((bits >> 63) != 0);
  bits = (bits << 1) | (value ? 1u : 0u);
  ++depth;
}

bool vxTruthStack::Pop() {
  wxASSERT(depth > 0);
  const bool top = Top();
  bits >>= 1;
  --depth;
  // After the decrement, a depth of 64 or more means a spilled value lies below the 64 held in
  // bits, so the newest spilled value returns to bit 63. Popping from 65 values leaves 64 and
  // restores the first value pushed.
  if (depth >= 64) {
    if (spilled.back()) bits |= uint64_t(1) << 63;
    spilled.pop_back();
  }
  return top;
}

void vxTruthStack::Not() {
  wxASSERT(depth > 0);
  // Flips the top value in place; the depth does not change.
  bits ^= 1u;
}

template <typename Op>
void vxTruthStack::Combine(Op op) {
  wxASSERT(depth >= 2);
  // b is the top and a lies below it, so op gets its operands in the order they were pushed.
  const bool b = Pop();
  const bool a = Pop();
  Push(op(a, b));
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

// Summary operands ('s', 'm') and title operands ('t', 'q') are tested against the item's word
// caches, while literals and references test the whole item. The result is true only when exactly
// one value remains and it is true.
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
        truth.Push(static_cast<const vxSubstringElem*>(e)->Match(pd->GetTokSummary()));
        break;
      case 't':
        truth.Push(static_cast<const vxSubstringElem*>(e)->Match(pd->GetTokTitle()));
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
  // Unless the item reports TokHeld, the word caches made during this evaluation are cleared
  // afterwards.
  if (!pd->TokHeld()) pd->ClearTok();
  wxASSERT(truth.One());
  // A postfix array that leaves no value or several values gives false in a release build; an
  // empty array is one such case.
  return truth.One() && truth.Top();
}

// Accepts only 's' and 'm' operands and operators. Any other element asserts and pushes nothing,
// so the final count check fails.
bool StringExprMatch(const wxString& text, const vxElemArray* postfix) {
  wxASSERT(postfix);
  vxTruthStack truth;
  // Made on first use, once per text: substrings look at the text as it is,
  // word sequences at its words with the wildcards kept.
  std::unique_ptr<vxTextWords> plain, words;
  for (size_t i = 0; i < postfix->GetCount(); ++i) {
    const vxExprElem* e = postfix->Item(i);
    wxChar code = e->GetType();
    if (code == 's') {
      if (!plain) plain = std::make_unique<vxTextWords>(text, true);
      truth.Push(static_cast<const vxSubstringElem*>(e)->Match(*plain));
    } else if (code == 'm') {
      if (!words) words = std::make_unique<vxTextWords>(text, false);
      truth.Push(static_cast<const vxTokenMElem*>(e)->Match(*words));
    } else if (!ApplyOperator(truth, code)) {
      wxFAIL_MSG("StringExprMatch: not a simple expression");
    }
  }
  wxASSERT(truth.One());
  return truth.One() && truth.Top();
}
