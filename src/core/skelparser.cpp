/*
 * Fills a template in two passes. ProduceIntermediate copies the skeleton and keeps the body of
 * each "<<<&NAME&>>>" … "<<&>>" block only when the named value is set. MakeResult then
 * substitutes the "<<#NAME#>>" placeholders in that intermediate text. Values live in three
 * parallel name/value tables, one per kind. vxHtmlParams bundles the parser, skeleton and output
 * file of one pass, and its MakeResult checks them before running both passes in order.
 */
#include "core/skelparser.h"

#include <wx/debug.h>
#include <wx/textfile.h>

#include "core/skeleton.h"

namespace {

const wxString kBlockStart = wxS("<<<&");
const wxString kBlockNameEnd = wxS("&>>>");
const wxString kBlockEnd = wxS("<<&>>");
const wxString kPlaceStart = wxS("<<#");
const wxString kPlaceEnd = wxS("#>>");

// Builds the placeholder text for a name, e.g. "Title" gives "<<#Title#>>".
wxString Placeholder(const wxString& name) { return kPlaceStart + name + kPlaceEnd; }

}  // namespace

bool vxSkeletonParser::SetSkeleton(const wxString& text) {
  skeleton_ = text;
  return !text.empty();
}

bool vxSkeletonParser::FindValue(const wxString& name, vxsp_DATATYPE& kind,
                                 size_t& index) const {
  // The array order must match the enum values 0 to 2, because k indexes it. The search is
  // case-sensitive, and a name found in several tables reports the first kind.
  const wxArrayString* tables[] = {&text_names_, &bool_names_, &uint_names_};
  for (int k = vxsp_TEXT; k <= vxsp_UINT; ++k) {
    const int at = tables[k]->Index(name, true);
    if (at != wxNOT_FOUND) {
      kind = static_cast<vxsp_DATATYPE>(k);
      index = static_cast<size_t>(at);
      return true;
    }
  }
  return false;
}

// Text counts as set when non-empty and unsigned when non-zero. The index must come from
// FindValue, since it is not range-checked.
bool vxSkeletonParser::IsSet(vxsp_DATATYPE kind, size_t index) const {
  switch (kind) {
    case vxsp_TEXT:
      return !text_values_[index].empty();
    case vxsp_BOOL:
      return bool_values_[index];
    case vxsp_UINT:
      return uint_values_[index] != 0;
  }
  return false;
}

template <typename T>
bool vxSkeletonParser::Add(vxsp_DATATYPE kind, wxArrayString& names, std::vector<T>& values,
                           const wxString& name, const T& value) {
  // The lookups for a replacement or a clash with another kind run only when this kind's table
  // already holds names; otherwise the name is appended directly.
  if (!names.empty()) {
    const int own = names.Index(name, true);
    if (own != wxNOT_FOUND) {
      values[static_cast<size_t>(own)] = value;
      return true;
    }
    vxsp_DATATYPE other;
    size_t index;
    if (FindValue(name, other, index) && other != kind) return false;
  }
  names.Add(name);
  values.push_back(value);
  return true;
}

bool vxSkeletonParser::AddText(const wxString& name, const wxString& value) {
  return Add(vxsp_TEXT, text_names_, text_values_, name, value);
}

bool vxSkeletonParser::AddBool(const wxString& name, bool value) {
  return Add(vxsp_BOOL, bool_names_, bool_values_, name, value);
}

bool vxSkeletonParser::AddUInt(const wxString& name, unsigned long value) {
  return Add(vxsp_UINT, uint_names_, uint_values_, name, value);
}

bool vxSkeletonParser::ProduceIntermediate() {
  intermediate_.clear();
  error_.clear();
  size_t pos = 0;
  for (;;) {
    // Blocks do not nest: a body ends at the first "<<&>>" after its name. With X unset,
    // "a<<<&X&>>>b<<&>>c" becomes "ac".
    const size_t start = skeleton_.find(kBlockStart, pos);
    if (start == wxString::npos) {
      intermediate_.append(skeleton_, pos, wxString::npos);
      return true;
    }
    intermediate_.append(skeleton_, pos, start - pos);
    const size_t name_at = start + kBlockStart.length();
    const size_t name_end = skeleton_.find(kBlockNameEnd, name_at);
    if (name_end == wxString::npos) {
      error_ = wxS("A block name has no end marker \"&>>>\".");
      return false;
    }
    const wxString name = skeleton_.substr(name_at, name_end - name_at);
    const size_t body_at = name_end + kBlockNameEnd.length();
    const size_t body_end = skeleton_.find(kBlockEnd, body_at);
    if (body_end == wxString::npos) {
      error_ = wxS("The block \"") + name + wxS("\" has no end marker \"<<&>>\".");
      return false;
    }
    vxsp_DATATYPE kind;
    size_t index;
    if (!FindValue(name, kind, index)) {
      error_ = wxS("The block \"") + name + wxS("\" names an unknown value.");
      return false;
    }
    // An unset block disappears with its markers; a set one keeps only its body.
    if (IsSet(kind, index)) intermediate_.append(skeleton_, body_at, body_end - body_at);
    pos = body_end + kBlockEnd.length();
  }
}

bool vxSkeletonParser::MakeResult() {
  result_ = intermediate_;
  // Text without any "<<#" cannot hold a placeholder, so the substitution loops are skipped.
  if (result_.find(kPlaceStart) == wxString::npos) return true;
  // Replace changes every occurrence. Placeholders whose name is in no table stay as written.
  for (size_t i = 0; i < text_names_.size(); ++i)
    result_.Replace(Placeholder(text_names_[i]), text_values_[i]);
  for (size_t i = 0; i < bool_names_.size(); ++i)
    result_.Replace(Placeholder(bool_names_[i]), bool_values_[i] ? wxS("true") : wxS("false"));
  for (size_t i = 0; i < uint_names_.size(); ++i)
    result_.Replace(Placeholder(uint_names_[i]), wxString::Format(wxS("%lu"), uint_values_[i]));
  return true;
}

bool vxHtmlParams::SetResCat(unsigned long n) {
  // Accepts 0 to 32; a refused value leaves the stored index unchanged.
  if (n > 32) return false;
  rescat_ = n;
  return true;
}

bool vxHtmlParams::CheckOk() {
  // Checks run in this order, so the error names only the first problem found.
  if (base == nullptr)
    error_ = wxS("Base is NULL.");
  else if (parse == nullptr)
    error_ = wxS("Parse is NULL.");
  else if (outfile == nullptr)
    error_ = wxS("Outfile is NULL.");
  else if (!outfile->IsOpened())
    error_ = wxS("Output file is not open.");
  else if (rescat_ > 32)
    error_ = wxS("Result index is too high.");
  else
    return true;
  return false;
}

vxSkeletonSingle* vxHtmlParams::Single() const {
  wxCHECK_MSG(base != nullptr && base->GetSkelType() == vxs_SINGLE, nullptr,
              "the pass's skeleton is not a single-list skeleton");
  return static_cast<vxSkeletonSingle*>(base);
}

vxSkeletonMultiple* vxHtmlParams::Multiple() const {
  wxCHECK_MSG(base != nullptr && base->GetSkelType() == vxs_MULTIPLE, nullptr,
              "the pass's skeleton is not a multi-category skeleton");
  return static_cast<vxSkeletonMultiple*>(base);
}

wxString vxHtmlParams::MakeResult(const wxString& templ) {
  // On a failed check, returns an empty string with CheckOk's error as the message.
  wxCHECK_MSG(CheckOk(), wxString(), error_);
  parse->SetSkeleton(templ);
  // Filling goes on after a block error, so the caller still gets the text up to the bad block.
  // complete_ is only ever set false here, so it stays false for later templates.
  if (!parse->ProduceIntermediate()) {
    complete_ = false;
    error_ = parse->GetError();
  }
  parse->MakeResult();
  return parse->GetResult();
}
