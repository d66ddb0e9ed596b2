/*
 * Keeps a search's category picks as three parallel name arrays, one triple per pick: crossover
 * (empty for a plain section), group and category, with "*" meaning the whole level. It also keeps
 * optional AND and OR expressions. The catalogue walks the picks with ResetIndex, NextIndex and
 * the getters. Adding a whole-level pick first removes the narrower picks under it. The saved
 * record's middle holds the pick count and both expressions and its rest holds one line per pick,
 * so the middle must be read before the rest.
 */
#include "sites/ffn/ffncatselect.h"

#include <memory>

#include "core/recordio.h"
#include "filters/simpleexpr.h"

namespace {
const char* const kMidContext = "vxFFN_CatP_SelCat::ReadMiddleFromFile";
const char* const kRestContext = "vxFFN_CatP_SelCat::ReadRestFromFile";

// A ';' inside a name would split the saved line into more fields.
wxString EscapeSemicolons(const wxString& text) {
  wxString out = text;
  out.Replace(";", "\\;");
  return out;
}
}  // namespace

vxFFN_CatP_SelCat::vxFFN_CatP_SelCat() { SetName("Category Pick Data"); }

vxFFN_CatP_SelCat::~vxFFN_CatP_SelCat() = default;

wxString vxFFN_CatP_SelCat::GetTypeID() const { return "CategoryPickerResults"; }

bool vxFFN_CatP_SelCat::NextIndex() {
  // -2 means the walk ran past the end; it stays so until ResetIndex sets -1. With 2 picks: -1→0
  // true, 0→1 true, then -2 false.
  if (cursor == -2) return false;
  if (cursor + 1 >= static_cast<int>(pick_count)) {
    cursor = -2;
    return false;
  }
  ++cursor;
  return true;
}

// Before the first NextIndex, or after the end, the cursor is negative, so these give false or an
// empty string.
bool vxFFN_CatP_SelCat::IsCrossover() const { return cursor >= 0 && !crossover_names[cursor].empty(); }
wxString vxFFN_CatP_SelCat::GetCrossSection() const { return cursor >= 0 ? crossover_names[cursor] : wxString(); }
wxString vxFFN_CatP_SelCat::GetGroupSection() const { return cursor >= 0 ? group_names[cursor] : wxString(); }
wxString vxFFN_CatP_SelCat::GetCatName() const { return cursor >= 0 ? category_names[cursor] : wxString(); }

// A crossover pick gives "X ; G ; C" and a section pick gives "G ; C"; RemoveByString matches
// against this text.
wxString vxFFN_CatP_SelCat::Item2Str(unsigned long i) const {
  if (i >= pick_count) return wxString();
  wxString text;
  if (!crossover_names[i].empty()) text = crossover_names[i] + " ; ";
  return text + group_names[i] + " ; " + category_names[i];
}

wxArrayString* vxFFN_CatP_SelCat::GetListing() const {
  auto* listing = new wxArrayString();
  for (unsigned long i = 0; i < pick_count; ++i) listing->Add(Item2Str(i));
  return listing;
}

bool vxFFN_CatP_SelCat::Equal3(unsigned long i, const wxString& crossover, const wxString& group,
                               const wxString& category) const {
  return i < pick_count && crossover_names[i] == crossover && group_names[i] == group &&
         category_names[i] == category;
}

bool vxFFN_CatP_SelCat::FindItem(unsigned long& i, const wxString& crossover, const wxString& group,
                                 const wxString& category) const {
  for (unsigned long n = 0; n < pick_count; ++n) {
    if (Equal3(n, crossover, group, category)) {
      i = n;
      return true;
    }
  }
  return false;
}

void vxFFN_CatP_SelCat::Append3(const wxString& crossover, const wxString& group, const wxString& category) {
  crossover_names.Add(crossover);
  group_names.Add(group);
  category_names.Add(category);
  pick_count = crossover_names.size();
}

bool vxFFN_CatP_SelCat::RemoveAtIndex(unsigned long i) {
  if (i >= pick_count) return false;
  crossover_names.RemoveAt(i);
  group_names.RemoveAt(i);
  category_names.RemoveAt(i);
  pick_count = crossover_names.size();
  return true;
}

// Only rejects a pick already present when check is set; it never appends, so each caller appends
// itself.
bool vxFFN_CatP_SelCat::AddChecked(const wxString& crossover, const wxString& group, const wxString& category,
                                   bool check) {
  unsigned long at = 0;
  if (check && FindItem(at, crossover, group, category)) return false;
  return true;
}

// A "*" pick replaces every earlier pick of that section: picks "A ; x" and "A ; y" become the
// single pick "A ; *".
void vxFFN_CatP_SelCat::AddSection(const wxString& section, bool check) {
  if (!AddChecked("", section, "*", check)) return;
  RemoveSection(section);
  Append3("", section, "*");
}

void vxFFN_CatP_SelCat::AddCategory(const wxString& section, const wxString& category, bool check) {
  if (AddChecked("", section, category, check)) Append3("", section, category);
}

void vxFFN_CatP_SelCat::AddCrossoverSection(const wxString& crossover, bool check) {
  if (!AddChecked(crossover, "*", "*", check)) return;
  RemoveCrossoverSection(crossover);
  Append3(crossover, "*", "*");
}

void vxFFN_CatP_SelCat::AddCrossoverGroup(const wxString& crossover, const wxString& holder, bool check) {
  if (!AddChecked(crossover, holder, "*", check)) return;
  RemoveCrossoverGroup(crossover, holder);
  Append3(crossover, holder, "*");
}

void vxFFN_CatP_SelCat::AddCrossoverCategory(const wxString& crossover, const wxString& holder,
                                             const wxString& pair, bool check) {
  if (AddChecked(crossover, holder, pair, check)) Append3(crossover, holder, pair);
}

template <typename Match>
bool vxFFN_CatP_SelCat::RemoveWhere(Match match) {
  bool removed = false;
  // Counts down, so removing index i does not shift any index still to be tested.
  for (unsigned long i = pick_count; i-- > 0;) {
    if (match(i)) {
      RemoveAtIndex(i);
      removed = true;
    }
  }
  return removed;
}

bool vxFFN_CatP_SelCat::RemoveSection(const wxString& section) {
  const bool removed =
      RemoveWhere([&](unsigned long i) { return crossover_names[i].empty() && group_names[i] == section; });
  // Removal shifts indexes, so the walk is ended and must restart with ResetIndex.
  cursor = -2;
  return removed;
}

bool vxFFN_CatP_SelCat::RemoveCrossoverSection(const wxString& crossover) {
  const bool removed = RemoveWhere([&](unsigned long i) { return crossover_names[i] == crossover; });
  cursor = -2;
  return removed;
}

bool vxFFN_CatP_SelCat::RemoveCrossoverGroup(const wxString& crossover, const wxString& holder) {
  const bool removed =
      RemoveWhere([&](unsigned long i) { return crossover_names[i] == crossover && group_names[i] == holder; });
  cursor = -2;
  return removed;
}

bool vxFFN_CatP_SelCat::RemoveCategory(const wxString& section, const wxString& category) {
  return RemoveCrossoverCategory("", section, category);
}

bool vxFFN_CatP_SelCat::RemoveCrossoverCategory(const wxString& crossover, const wxString& holder,
                                                const wxString& pair) {
  unsigned long at = 0;
  if (!FindItem(at, crossover, holder, pair)) return false;
  RemoveAtIndex(at);
  cursor = -1;
  return true;
}

bool vxFFN_CatP_SelCat::RemoveByString(const wxString& listing) {
  // A name holding ';' splits into too many fields, so the pick's own
  // listing text is tried first.
  for (unsigned long i = 0; i < pick_count; ++i) {
    if (Item2Str(i) == listing) {
      RemoveAtIndex(i);
      cursor = -1;
      return true;
    }
  }
  // Splits the text by the line parser: two fields name a section pick, three a crossover pick,
  // and any other count removes nothing.
  vxLineParse fields(listing);
  if (fields.Num() == 2) return RemoveCrossoverCategory("", fields.GetT(0), fields.GetT(1));
  if (fields.Num() == 3) return RemoveCrossoverCategory(fields.GetT(0), fields.GetT(1), fields.GetT(2));
  return false;
}

// Returns null if no pick matches and an empty array if the first match is "*" (the whole group).
// Otherwise it returns the matching category names, and the caller owns the array.
wxArrayString* vxFFN_CatP_SelCat::FindSection(const wxString& group, const wxString& crossover) const {
  wxArrayString* found = nullptr;
  for (unsigned long i = 0; i < pick_count; ++i) {
    if (crossover_names[i] != crossover || group_names[i] != group) continue;
    if (found == nullptr) {
      found = new wxArrayString();
      if (category_names[i] == "*") return found;
    }
    found->Add(category_names[i]);
  }
  return found;
}

// Returns null for an empty crossover or no match, and an empty array if a "*" group pick comes
// before any group is collected. Otherwise it returns the group names of whole-group picks, or of
// every pick when all is set.
wxArrayString* vxFFN_CatP_SelCat::FindCrossSection(const wxString& crossover, bool all) const {
  wxArrayString* found = nullptr;
  for (unsigned long i = 0; i < pick_count; ++i) {
    if (crossover.empty() || crossover_names[i] != crossover) continue;
    if (group_names[i] == "*") {
      if (found == nullptr) return new wxArrayString();
      continue;
    }
    if (all || category_names[i] == "*") {
      if (found == nullptr) found = new wxArrayString();
      found->Add(group_names[i]);
    }
  }
  return found;
}

bool vxFFN_CatP_SelCat::SetAndFilter(vxSimpleExpr* expression) {
  // On rejection the expression is not taken over and stays with the caller; on success this
  // object owns it.
  if (expression == nullptr || !expression->IsValid()) return false;
  and_expr.reset(expression);
  return true;
}

bool vxFFN_CatP_SelCat::SetOrFilter(vxSimpleExpr* expression) {
  if (expression == nullptr || !expression->IsValid()) return false;
  or_expr.reset(expression);
  return true;
}

wxString vxFFN_CatP_SelCat::GetAnd() const { return and_expr != nullptr ? and_expr->GetSrc() : wxString(); }
wxString vxFFN_CatP_SelCat::GetOr() const { return or_expr != nullptr ? or_expr->GetSrc() : wxString(); }

bool vxFFN_CatP_SelCat::EvalAndExpr(const wxString& catname) const {
  // A missing or empty AND expression lets every name through, so the AND pass unmarks nothing.
  if (and_expr == nullptr || and_expr->IsEmpty()) return true;
  return and_expr->InternalMatch(catname);
}

bool vxFFN_CatP_SelCat::EvalOrExpr(const wxString& catname) const {
  // A missing or empty OR expression matches nothing, so the OR pass adds nothing.
  if (or_expr == nullptr || or_expr->IsEmpty()) return false;
  return or_expr->InternalMatch(catname);
}

bool vxFFN_CatP_SelCat::NotEmptyFil() const {
  return (and_expr != nullptr && !and_expr->IsEmpty()) || (or_expr != nullptr && !or_expr->IsEmpty());
}

bool vxFFN_CatP_SelCat::AddMiddleToFile(wxTextFile* file) const {
  if (file == nullptr || !file->IsOpened()) return false;
  // The count written here is what ReadRestFromFile later uses to know how many pick lines follow.
  file->AddLine(wxString::Format("%lu", pick_count));
  file->AddLine(EscapeNL(GetAnd(), IO_DELIMS));
  file->AddLine(EscapeNL(GetOr(), IO_DELIMS));
  return true;
}

bool vxFFN_CatP_SelCat::AddRestToFile(wxTextFile* file) const {
  if (file == nullptr || !file->IsOpened()) return false;
  for (unsigned long i = 0; i < pick_count; ++i) {
    wxString line;
    // Escaping keeps a ';' inside a name from adding a field when the line is parsed back.
    if (!crossover_names[i].empty()) line = EscapeSemicolons(crossover_names[i]) + " ; ";
    line += EscapeSemicolons(group_names[i]) + " ; " + EscapeSemicolons(category_names[i]);
    file->AddLine(line);
  }
  return true;
}

bool vxFFN_CatP_SelCat::ReadExpression(vxFileReader* reader, std::unique_ptr<vxSimpleExpr>& target,
                                       const wxString& message) {
  wxString text;
  if (!reader->ReadUnEsc(text, kMidContext)) return false;
  target.reset();
  // Whitespace-only text leaves the target null rather than holding an empty expression.
  if (text.Trim(true).Trim(false).empty()) return true;
  target = std::make_unique<vxSimpleExpr>(text);
  if (!target->IsValid()) {
    validdata = false;
    // validdata is cleared and the reader's error result is returned.
    return reader->BuildError(message);
  }
  return true;
}

bool vxFFN_CatP_SelCat::ReadMiddleFromFile(vxFileReader* reader) {
  // Only stored here; ReadRestFromFile reads that many lines.
  if (!reader->ReadULong(claimed_picks, kMidContext)) return false;
  if (!ReadExpression(reader, and_expr, "The AND Category expression does not parse properly!")) return false;
  return ReadExpression(reader, or_expr, "The OR Category expression does not parse properly!");
}

bool vxFFN_CatP_SelCat::ReadRestFromFile(vxFileReader* reader) {
  crossover_names.clear();
  group_names.clear();
  category_names.clear();
  pick_count = 0;
  for (unsigned long i = 0; i < claimed_picks; ++i) {
    // A line with fewer than 2 or more than 3 fields stops the read with the arrays partly filled.
    if (!reader->ReadParseLine(2, 3, kRestContext)) return false;
    vxLineParse& fields = reader->lineparse;
    if (fields.Num() == 2)
      Append3("", fields.GetT(0), fields.GetT(1));
    else
      Append3(fields.GetT(0), fields.GetT(1), fields.GetT(2));
  }
  cursor = -1;
  // A successful read also resets the walk to before the first pick.
  validdata = true;
  return true;
}
