/*
 * Provides two filter bases, each testing one story value: a range of unsigned counts, where a max
 * of 0 leaves the top open, and a completed flag that is either in use or not. Each one reads and
 * writes itself as a two-field semicolon text and keeps its old settings when that text is
 * refused.
 */
#include "filters/valuefilters.h"

#include "core/recordio.h"
#include "core/utils.h"

// ---- vxMinMaxUFilter ----

vxMinMaxUFilter::vxMinMaxUFilter(unsigned min, unsigned max) {
  // Cleared first, so a pair that SetValues refuses leaves the filter invalid with bounds 0 and 0.
  validdata = false;
  SetValues(min, max);
}

vxMinMaxUFilter::vxMinMaxUFilter(const vxMinMaxUFilter& src) : vxMinMaxUFilter() {
  src.CopyOver(this);
  // Copied directly, not through SetValues, so an invalid pair is kept as it stands.
  minval = src.minval;
  maxval = src.maxval;
}

wxString vxMinMaxUFilter::RefusedLine() const { return "The min-max string is invalid!"; }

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

bool vxMinMaxUFilter::SetValues(unsigned min, unsigned max) {
  // Example: 10 and 5 is refused, while 10 and 0 is taken as "10 or more".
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
  // Example: with min 1000 and max 4000, the values 500 and 5000 fail and 4000 passes.
  return maxval == 0 || value <= maxval;
}

wxString vxWordCountFilter::TypeDescription() {
  return "For items that have word counts, this filter passes if the word count is between min "
         "and max, inclusive.";
}

// ---- vxCompletedFilter ----

vxCompletedFilter::vxCompletedFilter(const vxCompletedFilter& src) : vxCompletedFilter() {
  src.CopyOver(this);
  in_use = src.in_use;
  required = src.required;
}

wxString vxCompletedFilter::RefusedLine() const { return "The completed string is invalid!"; }

bool vxCompletedFilter::IsEmpty() const { return !in_use; }

bool vxCompletedFilter::FromString(const wxString& text) {
  vxLineParse fields(text);
  bool use = false, value = false;
  // Needs exactly two truth values; on failure in_use and required keep their old values.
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

wxString vxCompletedFilter::TypeDescription() {
  return "For items that have a completed flag, this filter passes if the filter is empty, or if "
         "the flag is either set or not (depending on the value).";
}

void vxCompletedFilter::SetValue(bool value) {
  // Setting a value also puts the filter in use, so it is no longer empty.
  in_use = true;
  required = value;
}
