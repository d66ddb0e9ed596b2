/*
 * Stores a search's picks as two parallel arrays of section and category names with a shared
 * count, plus optional AND and OR expressions over category names. An iterator over the picks lets
 * the holder apply them. The record form writes the count and both expression sources first, then
 * one "section ; category" line per pick, which reading splits back at the first ';'.
 */
#include "sites/catalog/genpickdata.h"

#include <wx/textfile.h>

#include "core/recordio.h"
#include "core/utils.h"

vxGenCat_PickData::vxGenCat_PickData() : vxBaseObj(0, "Category Pick Data") {}

vxGenCat_PickData::~vxGenCat_PickData() = default;

void vxGenCat_PickData::AddSection(const wxString& section, bool only_if_absent) {
  unsigned long at = 0;
  if (only_if_absent && FindItem(at, section, "*")) return;
  // A whole-section pick replaces every earlier pick in that section.
  RemoveSection(section);
  sections.Add(section);
  categories.Add("*");
  ++count;
}

void vxGenCat_PickData::AddCategory(const wxString& section, const wxString& category, bool only_if_absent) {
  unsigned long at = 0;
  // Without only_if_absent a duplicate pair is added again. A category pick is also kept when its
  // section is already picked whole.
  if (only_if_absent && FindItem(at, section, category)) return;
  sections.Add(section);
  categories.Add(category);
  ++count;
}

void vxGenCat_PickData::RemoveAt(unsigned long index) {
  // Both arrays drop the same index, so they stay parallel with count.
  sections.RemoveAt(index);
  categories.RemoveAt(index);
  --count;
}

bool vxGenCat_PickData::RemoveSection(const wxString& section) {
  bool removed = false;
  // Walking from the end keeps the indices still to be checked valid after each removal.
  for (unsigned long k = count; k-- > 0;) {
    if (sections[k] == section) {
      RemoveAt(k);
      removed = true;
    }
  }
  iter = -2;
  return removed;
}

bool vxGenCat_PickData::RemoveCategory(const wxString& section, const wxString& category) {
  unsigned long at = 0;
  if (!FindItem(at, section, category)) return false;
  RemoveAt(at);
  iter = -1;
  return true;
}

bool vxGenCat_PickData::SplitPickText(const wxString& text, wxString& section, wxString& category) {
  const int at = text.Find(';');
  if (at == wxNOT_FOUND) return false;
  section = text.Left(at);
  // Splitting at the first ';' keeps any ';' in the category: "Books ; A;B" gives "Books" and
  // "A;B" after trimming.
  category = text.Mid(at + 1);
  Dtrim(section);
  Dtrim(category);
  return true;
}

bool vxGenCat_PickData::RemoveByString(const wxString& text) {
  wxString section, category;
  if (!SplitPickText(text, section, category)) return false;
  return RemoveCategory(section, category);
}

bool vxGenCat_PickData::RemoveAtIndex(unsigned long index) {
  if (index >= count) return false;
  RemoveAt(index);
  iter = -1;
  return true;
}

bool vxGenCat_PickData::FindItem(unsigned long& index, const wxString& section, const wxString& category) const {
  for (unsigned long k = 0; k < count; ++k) {
    if (sections[k] == section && categories[k] == category) {
      index = k;
      return true;
    }
  }
  return false;
}

std::unique_ptr<wxArrayString> vxGenCat_PickData::FindSection(const wxString& section) const {
  std::unique_ptr<wxArrayString> found;
  for (unsigned long k = 0; k < count; ++k) {
    if (sections[k] != section) continue;
    if (!found) found = std::make_unique<wxArrayString>();
    // A whole-section pick overrides any individual picks found before it and clears them from the
    // result.
    if (categories[k] == "*") {
      found->Clear();  // the whole section
      return found;
    }
    found->Add(categories[k]);
  }
  return found;
}

wxArrayString vxGenCat_PickData::GetListing() const {
  wxArrayString listing;
  for (unsigned long k = 0; k < count; ++k) listing.Add(Item2Str(k));
  return listing;
}

wxString vxGenCat_PickData::Item2Str(unsigned long index) const {
  if (index >= count) return wxString();
  // The " ; " separator is what SplitPickText splits on when the line is read back.
  return sections[index] + " ; " + categories[index];
}

bool vxGenCat_PickData::NextIndex() {
  if (iter == -2) return false;
  // With count 2 the calls move iter from -1 to 0 and then 1, then set -2 and return false until
  // ResetIndex.
  if (count == 0 || iter == static_cast<int>(count) - 1) {
    iter = -2;
    return false;
  }
  ++iter;
  return true;
}

wxString vxGenCat_PickData::GetSection() const { return iter >= 0 ? sections[iter] : wxString(); }
wxString vxGenCat_PickData::GetCatName() const { return iter >= 0 ? categories[iter] : wxString(); }

namespace {
bool Take(std::unique_ptr<vxSimpleExpr>& target, std::unique_ptr<vxSimpleExpr> expression) {
  if (!expression || !expression->IsValid()) return false;
  target = std::move(expression);
  return true;
}
// An expression that is present but empty counts as no filter.
bool Active(const std::unique_ptr<vxSimpleExpr>& expression) { return expression && !expression->IsEmpty(); }
}  // namespace

bool vxGenCat_PickData::SetAndFilter(std::unique_ptr<vxSimpleExpr> expression) {
  return Take(and_expr, std::move(expression));
}
bool vxGenCat_PickData::SetOrFilter(std::unique_ptr<vxSimpleExpr> expression) {
  return Take(or_expr, std::move(expression));
}

wxString vxGenCat_PickData::GetAnd() const { return and_expr ? and_expr->GetSrc() : wxString(); }
wxString vxGenCat_PickData::GetOr() const { return or_expr ? or_expr->GetSrc() : wxString(); }

bool vxGenCat_PickData::EvalAndExpr(const wxString& category_name) const {
  // With no active AND filter every category passes, so nothing is unmarked.
  return !Active(and_expr) || and_expr->InternalMatch(category_name);
}

bool vxGenCat_PickData::EvalOrExpr(const wxString& category_name) const {
  // With no active OR filter nothing is added.
  return Active(or_expr) && or_expr->InternalMatch(category_name);
}

bool vxGenCat_PickData::NotEmptyFil() const { return Active(and_expr) || Active(or_expr); }

bool vxGenCat_PickData::AddMiddleToFile(wxTextFile* file) const {
  if (file == nullptr || !file->IsOpened()) return false;
  file->AddLine(SInt2Str(count), wxTextFileType_Unix);
  // An absent expression is written as an empty line, which ReadExpression reads back as no
  // expression.
  file->AddLine(EscapeNL(GetAnd(), IO_DELIMS), wxTextFileType_Unix);
  file->AddLine(EscapeNL(GetOr(), IO_DELIMS), wxTextFileType_Unix);
  return true;
}

bool vxGenCat_PickData::AddRestToFile(wxTextFile* file) const {
  if (file == nullptr || !file->IsOpened()) return false;
  for (unsigned long k = 0; k < count; ++k) file->AddLine(Item2Str(k), wxTextFileType_Unix);
  return true;
}

bool vxGenCat_PickData::ReadExpression(vxFileReader* reader, std::unique_ptr<vxSimpleExpr>& target,
                                       const wxString& message) {
  wxString source;
  if (!reader->ReadUnEsc(source, "vxGenCat_PickData::ReadMiddleFromFile")) return false;
  // An empty line leaves target as it was.
  if (source.empty()) return true;
  auto expression = std::make_unique<vxSimpleExpr>(source);
  if (!expression->IsValid()) return reader->BuildError(message);
  target = std::move(expression);
  return true;
}

bool vxGenCat_PickData::ReadMiddleFromFile(vxFileReader* reader) {
  // validdata stays false until ReadRestFromFile has read every pick line.
  validdata = false;
  if (!reader->ReadULong(filecount_, "vxGenCat_PickData::ReadMiddleFromFile")) return false;
  return ReadExpression(reader, and_expr, "The AND Category expression does not parse properly!") &&
         ReadExpression(reader, or_expr, "The OR Category expression does not parse properly!");
}

bool vxGenCat_PickData::ReadRestFromFile(vxFileReader* reader) {
  sections.Clear();
  categories.Clear();
  count = 0;
  for (unsigned long k = 0; k < filecount_; ++k) {
    wxString line, section, category;
    if (!reader->ReadLine(line, "vxGenCat_PickData::ReadRestFromFile")) return false;
    // Fandom names may hold ';', section names never do.
    if (!SplitPickText(line, section, category)) return reader->BuildError("The line does not have 2 fields!");
    // Duplicates are kept as written, and the count is rebuilt from the lines actually added.
    AddCategory(section, category, false);
  }
  // The iteration restarts before the first of the newly read picks.
  iter = -1;
  validdata = true;
  return true;
}
