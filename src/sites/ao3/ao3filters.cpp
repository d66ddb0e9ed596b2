/*
 * Implements the AO3-only filter leaves that test a vxAO3Fanfic. Letter-set leaves for rating,
 * orientation and warnings share vxSpecialsFilter, which keeps a chosen subset of a fixed full set
 * of letters. The fandom filter keeps each expression twice: as source text for saving and as a
 * compiled postfix array for Test. It compiles them in FromString and ReadRestFromFile, or takes
 * over arrays already compiled by an editor expression. The pair filter stores its pairs as a flat
 * list of lower-cased pieces and compares them by substring against the pairs built from a work's
 * relationship tags. RegisterAO3FilterKinds has to run before the factory can build any of these
 * kinds by type id.
 */
#include "sites/ao3/ao3filters.h"

#include <wx/textfile.h>

#include "core/recordio.h"
#include "core/tracelog.h"
#include "core/utils.h"
#include "filters/exprelems.h"
#include "filters/exprparser.h"
#include "filters/makefilter.h"
#include "filters/simpleexpr.h"
#include "sites/ao3/ao3con.h"

const wxString AO3_WARNSET = "VDRPN";

namespace {
// Indexed directly by a bool, so kBoolText[true] is "true"; the text and file forms written with
// it are read back through BoolVal.
const char* const kBoolText[2] = {"false", "true"};
}

// ---- vxSpecialsFilter ----

vxSpecialsFilter::vxSpecialsFilter(const wxString& full) : full_(full) {}

// A set holding every letter selects nothing, so it counts as empty, just like a set with no
// letters.
bool vxSpecialsFilter::IsEmpty() const { return letters_.empty() || IsFull(); }

bool vxSpecialsFilter::FromString(const wxString& text) {
  // Every character must occur in the full set; duplicates are accepted and kept as given, and an
  // empty text passes and clears the set.
  for (wxUniChar letter : text)
    if (full_.Find(letter) == wxNOT_FOUND) {
      validdata = false;
      // On the first stray letter the filter turns invalid and letters_ keeps its earlier value.
      return false;
    }
  letters_ = text;
  validdata = true;
  return true;
}

void vxSpecialsFilter::SetToFull() { letters_ = full_; }

wxString vxSpecialsFilter::RefusedLine() const { return "The characters do not match the filter!"; }

wxString vxSpecialsFilter::ReadContext() const { return "vxSpecialsFilter::ReadRestFromFile"; }

// ---- letter-set leaves ----

vxAO3RatingFilter::vxAO3RatingFilter() : vxSpecialsLeaf(ao3con::rating_ac) {}
vxAO3RatingFilter::vxAO3RatingFilter(const wxString& letters) : vxAO3RatingFilter() { FromString(letters); }
// A full set consists only of allowed letters, so filling the set also makes the filter valid.
void vxAO3RatingFilter::SetToFull() {
  vxSpecialsFilter::SetToFull();
  validdata = true;
}
wxString vxAO3RatingFilter::TypeDescription() {
  return "Checks if the rating for the tested fanfic is one of the selected ratings.";
}

vxAO3OrientationFilter::vxAO3OrientationFilter() : vxSpecialsLeaf(ao3con::orient_ac) {}
vxAO3OrientationFilter::vxAO3OrientationFilter(const wxString& letters) : vxAO3OrientationFilter() {
  FromString(letters);
}
void vxAO3OrientationFilter::SetToFull() {
  vxSpecialsFilter::SetToFull();
  validdata = true;
}
wxString vxAO3OrientationFilter::TypeDescription() {
  return "Checks if the Sexual Orientation for the tested fanfic is one of the selected Orientations.";
}

vxAO3WarnFilter::vxAO3WarnFilter() : vxSpecialsLeaf(AO3_WARNSET) {}
vxAO3WarnFilter::vxAO3WarnFilter(const wxString& letters) : vxAO3WarnFilter() { FromString(letters); }
wxString vxAO3WarnFilter::TypeDescription() {
  return "Excludes fics based on whether they have the specified archive warnings.";
}
// The action depends on the work's warning flag. With 'W', the filter excludes the work if any
// letter of its warning tag is in the set: set "VD" and tag "DR" give false on 'D'. With 'N', the
// work is excluded only when N is selected. Any other flag passes.
bool vxAO3WarnFilter::Test(const vxAO3Fanfic& work) const {
  switch (work.GetWarnflag()) {
    case 'W':
      for (wxUniChar letter : work.GetWarntag())
        if (Contains(static_cast<wchar_t>(letter.GetValue()))) return false;
      return true;
    case 'N':
      return !Contains('N');
    default:
      return true;
  }
}

// ---- vxAO3FandomFilter ----

vxAO3FandomFilter::vxAO3FandomFilter() { validdata = false; }
vxAO3FandomFilter::~vxAO3FandomFilter() = default;

// The base is built fresh, and then the name and the valid flag are copied by hand. The compiled
// arrays are deep-copied, so the copy and the source never share a postfix array; a null array
// stays null.
vxAO3FandomFilter::vxAO3FandomFilter(const vxAO3FandomFilter& src)
    : vxFilterLeaf(), crossover_(src.crossover_), all_match_(src.all_match_), per_src_(src.per_src_),
      main_src_(src.main_src_), error_(src.error_) {
  SetName(src.GetName());
  validdata = src.validdata;
  if (src.per_expr_) per_expr_ = std::make_unique<vxElemArray>(*src.per_expr_);
  if (src.main_expr_) main_expr_ = std::make_unique<vxElemArray>(*src.main_expr_);
}

wxString vxAO3FandomFilter::TypeDescription() {
  return "A Filter that uses the AO3 Fandom Names with the fic.The General Expression filter works on the list of "
         "fandoms as a whole,while the other filter passes fics that either one fandom or all fandomsmatch the "
         "expression. This can be used, for example, to make surecrossovers are not just within a specific "
         "'verse, like Star Trek.";
}

// Trims the text and compiles it. On failure it logs, stores the message in error_ for GetError,
// and returns null.
std::unique_ptr<vxElemArray> vxAO3FandomFilter::ParseInput(const wxString& input, wxString& error) {
  const wxString place = "vxAO3FandomFilter::ParseInput";
  vxXLogMessage(place, 1, input);
  wxString source = input;
  Dtrim(source);
  std::unique_ptr<vxElemArray> postfix(CompileExpression(source, true, nullptr, error));
  if (!postfix) {
    vxXLogMessage(place, 2, error);
    error_ = error;
  }
  return postfix;
}

// A null or invalid expression changes nothing. Otherwise the source text is copied and the
// compiled array is moved out of the expression. An empty expression leaves the postfix null, so
// Test skips it.
bool vxAO3FandomFilter::TakeOver(vxSimpleExpr* expr, wxString& source, std::unique_ptr<vxElemArray>& postfix) {
  if (expr == nullptr || !expr->IsValid()) return false;
  // Read first, while the expression still holds its array.
  const bool empty = expr->IsEmpty();
  source = expr->GetSrc();
  postfix = expr->TakePostfix();
  if (empty) postfix.reset();
  // An editor's filter saves with its text form once it holds what it shows.
  validdata = true;
  return true;
}

bool vxAO3FandomFilter::GeneralFromExpr(vxSimpleExpr* expr) { return TakeOver(expr, main_src_, main_expr_); }
bool vxAO3FandomFilter::PerFandomFromExpr(vxSimpleExpr* expr) { return TakeOver(expr, per_src_, per_expr_); }

bool vxAO3FandomFilter::IsEmpty() const {
  // With the crossover test on, the filter is never empty, even without expressions, because Test
  // still rejects single-fandom works.
  return !crossover_ && (!main_expr_ || main_expr_->IsEmpty());
}

wxString vxAO3FandomFilter::ToString() const {
  // An invalid filter has no text form.
  if (!validdata) return wxString();
  const wxString general = EscapeNL(main_src_, EXPR_DELIMS);
  if (!crossover_) return general;
  // Example: all_match_ true, per-fandom "trek" and an empty general source give "true;trek;".
  return wxString(kBoolText[all_match_]) + ";" + EscapeNL(per_src_, EXPR_DELIMS) + ";" + general;
}

// A single field, or none, is a general source with crossover off. Three fields are the flag, the
// per-fandom source and the general source, with crossover on. Any other count is refused.
bool vxAO3FandomFilter::FromString(const wxString& text) {
  const vxLineParse fields(text);
  bool all = false;
  wxString per, general;
  // An empty text is the text form of a filter without expressions.
  if (fields.Num() <= 1) {
    if (fields.Num() == 1) general = fields.UnEscStrE(0);
  } else if (fields.Num() == 3) {
    if (!fields.BoolVal(0, all)) return false;
    per = fields.UnEscStrE(1);
    general = fields.UnEscStrE(2);
  } else {
    return false;
  }
  wxString error;
  std::unique_ptr<vxElemArray> per_new, general_new;
  // Both sources compile before any member changes, so a failed parse leaves the whole filter as
  // it was.
  if (!per.empty() && !(per_new = ParseInput(per, error))) return false;
  if (!general.empty() && !(general_new = ParseInput(general, error))) return false;
  crossover_ = fields.Num() == 3;
  // The all-match flag only has a meaning with crossover on; otherwise it is forced off.
  all_match_ = crossover_ && all;
  per_src_ = crossover_ ? per : wxString();
  per_expr_ = crossover_ ? std::move(per_new) : nullptr;
  main_src_ = general;
  main_expr_ = std::move(general_new);
  validdata = true;
  return true;
}

// Writes the three lines that ExtraLines announces: "crossover;all", the per-fandom source and the
// general source. All three are written even when crossover is off, so the per-fandom line may be
// empty.
bool vxAO3FandomFilter::AddRestToFile(wxTextFile* file) const {
  if (file == nullptr || !file->IsOpened()) return false;
  file->AddLine(wxString(kBoolText[crossover_]) + ";" + kBoolText[all_match_], wxTextFileType_Unix);
  file->AddLine(EscapeNL(per_src_, IO_DELIMS), wxTextFileType_Unix);
  file->AddLine(EscapeNL(main_src_, IO_DELIMS), wxTextFileType_Unix);
  return true;
}

// Reads the lines in the order AddRestToFile writes them. Each array is reset before parsing, so a
// failure leaves it null rather than stale, while its source text stays as read.
bool vxAO3FandomFilter::ReadRestFromFile(vxFileReader* reader) {
  const wxString context = "vxAO3FandomFilter::ReadRestFromFile";
  if (!reader->ReadParseLine(2, 100, context)) return false;
  if (!reader->lineparse.BoolVal(0, crossover_)) return reader->BuildError("The crossover field is not a boolean!");
  if (!reader->lineparse.BoolVal(1, all_match_))
    return reader->BuildError("The all fandoms match field is not a boolean!");
  wxString error;
  if (!reader->ReadUnEsc(per_src_, context)) return false;
  per_expr_.reset();
  if (!per_src_.empty() && !(per_expr_ = ParseInput(per_src_, error)))
    return reader->BuildError("PF Parsing Error : " + error);
  if (!reader->ReadUnEsc(main_src_, context)) return false;
  main_expr_.reset();
  if (!main_src_.empty() && !(main_expr_ = ParseInput(main_src_, error)))
    return reader->BuildError("MM Parsing Error : " + error);
  return true;
}

bool vxAO3FandomFilter::Test(const vxAO3Fanfic& work) const {
  // A single-fandom work cannot be a crossover. A work with zero fandoms passes this check and,
  // with no loop rounds, ends up returning all_match_.
  if (crossover_ && work.FandomCount() == 1) return false;
  if (main_expr_ && !main_expr_->IsEmpty() && !StringExprMatch(work.GetFandoms(), main_expr_.get())) return false;
  if (!crossover_ || !per_expr_ || per_expr_->IsEmpty()) return true;
  // Example: fandoms "Star Trek" and "Doctor Who", with an expression that matches only the first.
  // With all_match_ off the first fandom returns true; with it on, the second returns false.
  for (size_t i = 0; i < work.FandomCount(); ++i) {
    const bool match = StringExprMatch(work.GetFandom(i), per_expr_.get());
    if (all_match_ && !match) return false;
    if (!all_match_ && match) return true;
  }
  return all_match_;
}

// ---- vxAO3PairFilter ----

vxAO3PairFilter::vxAO3PairFilter(const vxAO3PairFilter& src)
    : vxFilterLeaf(), pairs_(src.pairs_), alternates_(src.alternates_) {
  src.CopyOver(this);
}

wxString vxAO3PairFilter::TypeDescription() {
  return "The AO3 Pairing Filter matches against the list of pairings of an AO3 work. It holds pairs of strings, "
         "like 'harry' and 'ginny', and unless the filter is empty at least one of its pairings must match one of "
         "the work's pairings.";
}

wxString vxAO3PairFilter::RefusedLine() const { return "The characters do not match the filter!"; }
wxString vxAO3PairFilter::ReadContext() const { return "vxAO3PairFilter::ReadRestFromFile"; }

// Lower-cases the text, then splits it alternately at '/' inside a pair and ',' between pairs,
// trimming each piece. Any empty piece fails. "Harry / Ginny, Ron/Hermione" gives harry, ginny,
// ron, hermione; "a/b,c" gives three pieces and fails the even-count check.
bool vxAO3PairFilter::ParsePairs(const wxString& input, wxArrayString& pieces) {
  const wxString place = "vxAO3PairFilter::ParsePairs";
  pieces.Clear();
  const wxString text = FoldCase(input);
  vxXLogMessage(place, 1, text);
  bool slash = true;
  size_t from = 0;
  for (;;) {
    const wxString delimiter = slash ? "/" : ",";
    vxXLogMessage(place, 2, delimiter);
    const size_t at = text.find(delimiter, from);
    if (at == wxString::npos) break;
    wxString piece = text.substr(from, at - from);
    Dtrim(piece);
    vxXLogMessage(place, 3, piece);
    if (piece.empty()) return false;
    pieces.Add(piece);
    from = at + 1;
    slash = !slash;
    vxXLogMessage(place, 4, kBoolText[slash]);
  }
  wxString last = text.substr(from);
  Dtrim(last);
  vxXLogMessage(place, 5, last);
  if (last.empty()) return false;
  pieces.Add(last);
  vxXLogMessageU(place, 4, pieces.GetCount());
  if (pieces.GetCount() % 2 != 0) return false;
  vxXLogMessage(place, 5);
  return true;
}

// Lower-cases the text and splits it at ','. Tags without '/' are skipped, and empty names are
// dropped. Every unordered pair of names in a tag is appended as two entries: "A/B/C, D & E" gives
// a,b a,c b,c. With '\0' as the escape character, wxSplit does no unescaping.
wxArrayString vxAO3PairFilter::WorkPairs(const wxString& relationships) {
  wxArrayString pairs;
  for (wxString tag : wxSplit(FoldCase(relationships), ',', '\0')) {
    if (tag.Find('/') == wxNOT_FOUND) continue;  // "&" friendships and the like
    wxArrayString names;
    for (wxString name : wxSplit(tag, '/', '\0'))
      if (!Dtrim(name).empty()) names.Add(name);
    for (size_t i = 0; i < names.GetCount(); ++i)
      for (size_t j = i + 1; j < names.GetCount(); ++j) {
        pairs.Add(names[i]);
        pairs.Add(names[j]);
      }
  }
  return pairs;
}

bool vxAO3PairFilter::SetNamesData(const wxString& input) {
  // Cleared and marked invalid first, so a parse failure leaves an invalid filter with no pairs;
  // whitespace-only input counts as empty and is valid.
  validdata = false;
  pairs_.Clear();
  wxString text = input;
  Dtrim(text);
  if (text.empty()) {
    validdata = true;
    return true;
  }
  wxArrayString pieces;
  if (!ParsePairs(text, pieces)) return false;
  pairs_ = pieces;
  validdata = true;
  return true;
}

wxString vxAO3PairFilter::GetNamesData() const {
  wxString out;
  // Rebuilt from the stored lower-cased pieces, so the original case and spacing are not kept.
  for (size_t i = 0; i + 1 < pairs_.GetCount(); i += 2) {
    if (!out.empty()) out += ",";
    out += pairs_[i] + "/" + pairs_[i + 1];
  }
  return out;
}

wxString vxAO3PairFilter::ToString() const { return wxString(kBoolText[alternates_]) + ";" + GetNamesData(); }

bool vxAO3PairFilter::FromString(const wxString& text) {
  validdata = false;
  pairs_.Clear();
  const vxLineParse fields(text);
  bool alternates = true;
  // Needs exactly two fields. A bad flag leaves the filter invalid with no pairs, while
  // alternates_ keeps its old value.
  if (fields.Num() != 2 || !fields.BoolVal(0, alternates)) return false;
  alternates_ = alternates;
  return SetNamesData(fields.GetT(1));
}

// Each filter pair matches a work pair when its two pieces are substrings of the two names, in
// either order. For example, harry/ginny matches "Ginny Weasley/Harry Potter". With alternates_
// on, one matching filter pair passes the work; with it off, every filter pair must match.
bool vxAO3PairFilter::Test(const vxAO3Fanfic& work) const {
  vxXLogMessage("vxAO3PairFilter::CoreMatch", 1);
  const wxArrayString work_pairs = WorkPairs(work.GetRelationships());
  size_t matched = 0;
  for (size_t f = 0; f + 1 < pairs_.GetCount(); f += 2) {
    bool match = false;
    for (size_t w = 0; w + 1 < work_pairs.GetCount() && !match; w += 2) {
      const wxString& a = work_pairs[w];
      const wxString& b = work_pairs[w + 1];
      match = (a.Contains(pairs_[f]) && b.Contains(pairs_[f + 1])) ||
              (b.Contains(pairs_[f]) && a.Contains(pairs_[f + 1]));
    }
    if (match && alternates_) return true;
    if (match) ++matched;
  }
  return !alternates_ && matched * 2 == pairs_.GetCount();
}

// ---- kudos and registration ----

wxString vxAO3KudoFilter::TypeDescription() {
  return "For items that have word counts, this filter passes if the kudo count is between min and max, "
         "inclusive, or if max is zero, the kudo count is greater than min.";
}

void RegisterAO3FilterKinds() {
  // Maps each type id to a creator for its class; the factory can only build these kinds by id
  // after this has run.
  RegisterFilterKind("AO3RatingFilter", &NewFilterOf<vxAO3RatingFilter>);
  RegisterFilterKind("AO3OrientationFilter", &NewFilterOf<vxAO3OrientationFilter>);
  RegisterFilterKind("AO3WarnFilter", &NewFilterOf<vxAO3WarnFilter>);
  RegisterFilterKind("AO3FandomFilter", &NewFilterOf<vxAO3FandomFilter>);
  RegisterFilterKind("AO3PairFilter", &NewFilterOf<vxAO3PairFilter>);
  RegisterFilterKind("ExtraTagFilter", &NewFilterOf<vxExtraTagFilter>);
  RegisterFilterKind("AO3KudoCountFilter", &NewFilterOf<vxAO3KudoFilter>);
}
