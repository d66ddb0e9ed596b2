#include "filters/valuefilters.h"

#include "core/genericfanfic.h"
#include "core/recordio.h"
#include "core/utils.h"
#include "filters/filterlines.h"

// ---- vxMinMaxUFilter ----

vxMinMaxUFilter::vxMinMaxUFilter(unsigned min, unsigned max) {
  validdata = false;
  SetValues(min, max);
}

bool vxMinMaxUFilter::AddRestToFile(wxTextFile* file) const {
  return AddTextFormLine(*this, file);
}

bool vxMinMaxUFilter::ReadRestFromFile(vxFileReader* reader) {
  return ReadTextFormLine(*this, reader, "The min-max string is invalid!");
}

bool vxMinMaxUFilter::IsEmpty() const { return false; }

bool vxMinMaxUFilter::FromString(const wxString& text) {
  vxLineParse fields(text);
  unsigned min = 0, max = 0;
  validdata = fields.Num() == 2 && fields.UIntVal(0, min) && fields.UIntVal(1, max);
  if (validdata) {
    minval = min;
    maxval = max;
  }
  return validdata;
}

wxString vxMinMaxUFilter::ToString() const { return UInt2Str(minval) + ";" + UInt2Str(maxval); }

unsigned vxMinMaxUFilter::ExtraLines() const { return 1; }

bool vxMinMaxUFilter::SetValues(unsigned min, unsigned max) {
  if (max != 0 && max < min) {
    validdata = false;
    return false;
  }
  minval = min;
  maxval = max;
  validdata = true;
  return true;
}

bool vxMinMaxUFilter::TestMatch(unsigned long value) const {
  if (value < minval) return false;
  return maxval == 0 || value <= maxval;
}

void vxMinMaxUFilter::CopyRange(vxMinMaxUFilter* target) const {
  CopyOver(target);
  target->minval = minval;
  target->maxval = maxval;
}

wxString vxWordCountFilter::GetTypeID() const { return "WordCountFilter"; }

wxString vxWordCountFilter::GetTypeDescription() const {
  return "For items that have word counts, this filter passes if the word count is between min "
         "and max, inclusive.";
}

vxBaseFilter* vxWordCountFilter::GenCopy() const {
  auto* copy = new vxWordCountFilter();
  CopyRange(copy);
  return copy;
}

// Items without a word count (reached through global groups) pass.
bool vxWordCountFilter::CoreMatch(const vxBasePD* item) const {
  const auto* story = dynamic_cast<const vxGenericFanfic2*>(item);
  return !story || TestMatch(story->GetWordcount());
}

// ---- vxCompletedFilter ----

wxString vxCompletedFilter::GetTypeID() const { return "CompletedFilter"; }

bool vxCompletedFilter::AddRestToFile(wxTextFile* file) const {
  return AddTextFormLine(*this, file);
}

bool vxCompletedFilter::ReadRestFromFile(vxFileReader* reader) {
  return ReadTextFormLine(*this, reader, "The completed string is invalid!");
}

bool vxCompletedFilter::IsEmpty() const { return !in_use; }

bool vxCompletedFilter::FromString(const wxString& text) {
  vxLineParse fields(text);
  bool use = false, value = false;
  validdata = fields.Num() == 2 && fields.BoolVal(0, use) && fields.BoolVal(1, value);
  if (validdata) {
    in_use = use;
    required = value;
  }
  return validdata;
}

wxString vxCompletedFilter::ToString() const {
  return Bool2Str(in_use) + ";" + Bool2Str(required);
}

wxString vxCompletedFilter::GetTypeDescription() const {
  return "For items that have a completed flag, this filter passes if the filter is empty, or if "
         "the flag is either set or not (depending on the value).";
}

vxBaseFilter* vxCompletedFilter::GenCopy() const {
  auto* copy = new vxCompletedFilter();
  CopyOver(copy);
  copy->in_use = in_use;
  copy->required = required;
  return copy;
}

// Items without a completed flag (reached through global groups) pass.
bool vxCompletedFilter::CoreMatch(const vxBasePD* item) const {
  const auto* story = dynamic_cast<const vxGenericFanfic2*>(item);
  return !story || story->IsComplete() == required;
}

unsigned vxCompletedFilter::ExtraLines() const { return 1; }

void vxCompletedFilter::SetValue(bool value) {
  in_use = true;
  required = value;
}
