#include "filters/valuefilters.h"

#include "core/genericfanfic.h"
#include "core/recordio.h"
#include "core/utils.h"
#include "filters/filterlines.h"
#include "sites/ffn/ffnhost.h"
#include "sites/ffn/ffnitem.h"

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

wxString vxFFNFavsFilter::GetTypeID() const { return "FFNFavsFilter"; }

wxString vxFFNFavsFilter::GetTypeDescription() const {
  return "For stories of " + ffnsite::FFN_SITENAME +
         ", this filter passes if the number of favourites is between min and max, inclusive.";
}

vxBaseFilter* vxFFNFavsFilter::GenCopy() const {
  auto* copy = new vxFFNFavsFilter();
  CopyRange(copy);
  return copy;
}

// Stories of other sites (reached through global groups) pass.
bool vxFFNFavsFilter::CoreMatch(const vxBasePD* item) const {
  const auto* story = dynamic_cast<const vxFFNItemCore*>(item);
  return !story || TestMatch(story->GetFavs());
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

// ---- vxFFNRatingFilter ----

const wxString FFN_RATINGS = "K+TM";

vxFFNRatingFilter::vxFFNRatingFilter() : ratings(FFN_RATINGS) {}

wxString vxFFNRatingFilter::GetTypeID() const { return "FFNRatingFilter"; }

bool vxFFNRatingFilter::AddRestToFile(wxTextFile* file) const {
  return AddTextFormLine(*this, file);
}

bool vxFFNRatingFilter::ReadRestFromFile(vxFileReader* reader) {
  return ReadTextFormLine(*this, reader, "The completed string is invalid!");
}

bool vxFFNRatingFilter::IsEmpty() const { return ratings == FFN_RATINGS; }

bool vxFFNRatingFilter::FromString(const wxString& text) {
  ratings = text;
  for (wxChar letter : text)
    if (FFN_RATINGS.Find(letter) == wxNOT_FOUND) return false;
  return true;
}

wxString vxFFNRatingFilter::ToString() const { return ratings; }

wxString vxFFNRatingFilter::GetTypeDescription() const {
  return "Filters items depending on their rating. The default is to include all ratings.";
}

vxBaseFilter* vxFFNRatingFilter::GenCopy() const {
  auto* copy = new vxFFNRatingFilter();
  CopyOver(copy);
  copy->FromString(ratings);
  return copy;
}

// Stories of other sites (reached through global groups) pass.
bool vxFFNRatingFilter::CoreMatch(const vxBasePD* item) const {
  const auto* story = dynamic_cast<const vxFFNItemCore*>(item);
  return !story || Includes(story->GetRating());
}

unsigned vxFFNRatingFilter::ExtraLines() const { return 1; }

bool vxFFNRatingFilter::Includes(wxChar letter) const { return ratings.Find(letter) != wxNOT_FOUND; }
