/*
 * Defines the FIM filters: net thumbs within a range, a minimum thumbs-up share, allowed rating
 * letters, and genre and character tag lists checked against the FIM tables. Each filter stores
 * its setting as a string and rebuilds itself from it. RegisterFIMFilterKinds binds each kind's
 * stored name to its factory.
 */
#include "sites/fim/fimfilters.h"

#include <cstdint>

#include "core/recordio.h"
#include "core/tracelog.h"
#include "core/utils.h"
#include "filters/makefilter.h"
#include "sites/fim/fimcon.h"
#include "sites/fim/fimhost.h"

// This holds no 'A', so the rating filter's default holds all three real ratings. IsEmpty compares
// exactly, so "TEM" does not count as empty.
const wxString FIM_RATINGS = "ETM";

// ---- vxFimThumbsFilter ----

vxFimThumbsFilter::vxFimThumbsFilter() { validdata = false; }

// An inverted range such as 10 to 5 is kept but marked invalid.
vxFimThumbsFilter::vxFimThumbsFilter(int min, int max) : min_(min), max_(max) { validdata = min <= max; }

vxFimThumbsFilter::vxFimThumbsFilter(const vxFimThumbsFilter& src) : vxFimThumbsFilter(src.min_, src.max_) {
  src.CopyOver(this);
}

wxString vxFimThumbsFilter::RefusedLine() const { return "The min-max string is invalid!"; }

bool vxFimThumbsFilter::FromString(const wxString& text) {
  const vxLineParse fields(text);
  int min = 0, max = 0;
  // Exactly two integer fields are needed; on failure the old range stays, but validdata turns
  // false.
  validdata = fields.Num() == 2 && fields.IIntVal(0, min) && fields.IIntVal(1, max);
  if (validdata) {
    min_ = min;
    max_ = max;
  }
  return validdata;
}

wxString vxFimThumbsFilter::ToString() const { return wxString::Format("%d;%d", min_, max_); }

wxString vxFimThumbsFilter::TypeDescription() {
  return "Stories of " + fimsite::FIM_SITENAME + " have a thumbs-up and thumbs-down rating." +
         "This filter passes fics for which the thumbsup-thumbsdown lies between the min and max.";
}

bool vxFimThumbsFilter::Test(const vxFIM_Fanfic& story) const {
  vxXLogMessage("vxFimThumbsFilter::CoreMatch", 1, story.GetShortSummary());
  // Counts come from pages: 64-bit arithmetic holds any pair of them.
  const int64_t net = static_cast<int64_t>(story.GetThumbs(false)) - static_cast<int64_t>(story.GetThumbs(true));
  return min_ <= net && net <= max_;
}

// ---- vxFimThumbPercentFilter ----

vxFimThumbPercentFilter::vxFimThumbPercentFilter(const vxFimThumbPercentFilter& src) : vxFimThumbPercentFilter() {
  src.CopyOver(this);
  percent_ = src.percent_;
}

wxString vxFimThumbPercentFilter::RefusedLine() const { return "The percentage string is invalid!"; }

bool vxFimThumbPercentFilter::FromString(const wxString& text) {
  unsigned long value = 0;
  return Str2ULong(text, value) && SetPercent(value);
}

wxString vxFimThumbPercentFilter::ToString() const { return wxString::Format("%lu", percent_); }

wxString vxFimThumbPercentFilter::TypeDescription() {
  return "Filters items depending on what percentage of the sumof thumbs up and thumbs down is thumbs up. "
         "The value is the minimumpercentage accepeted.";
}

bool vxFimThumbPercentFilter::SetPercent(unsigned long value) {
  // The percentage stays within 0 to 100; a larger value leaves the old one in place.
  if (value > 100) return false;
  percent_ = value;
  return true;
}

bool vxFimThumbPercentFilter::Test(const vxFIM_Fanfic& story) const {
  const uint64_t up = story.GetThumbs(false);
  const uint64_t all = up + story.GetThumbs(true);
  // No thumbs, no share: a story without any fails.
  if (all == 0) return false;
  // Cross-multiplying keeps the share in integers: 3 up and 1 down at 75 percent give 300 >= 300,
  // a pass, while 76 percent fails because 300 < 304.
  return up * 100 >= static_cast<uint64_t>(percent_) * all;
}

// ---- vxFimRatingFilter ----

vxFimRatingFilter::vxFimRatingFilter() : ratings_(FIM_RATINGS) {}

vxFimRatingFilter::vxFimRatingFilter(const vxFimRatingFilter& src) : vxFimRatingFilter() {
  src.CopyOver(this);
  // Going through FromString copies the letters as they were stored.
  FromString(src.ratings_);
}

wxString vxFimRatingFilter::RefusedLine() const { return "The completed string is invalid!"; }

bool vxFimRatingFilter::IsEmpty() const { return ratings_ == FIM_RATINGS; }

bool vxFimRatingFilter::FromString(const wxString& text) {
  ratings_ = text;
  for (wxChar letter : text)
    if (FIM_RATINGS.Find(letter) == wxNOT_FOUND) return false;
  return true;
}

wxString vxFimRatingFilter::TypeDescription() {
  return "Filters items depending on their rating. The default is to include all ratings.";
}

bool vxFimRatingFilter::Includes(const wxString& text) const {
  // Only the first character is tested, so "Teen" passes when ratings_ holds 'T'. An empty text
  // never passes, and no text passes when ratings_ is empty.
  return !text.empty() && ratings_.Find(text[0]) != wxNOT_FOUND;
}

// ---- vxFIMGenreFilter ----

vxFIMGenreFilter::vxFIMGenreFilter() { separator = ","; }

vxFIMGenreFilter::vxFIMGenreFilter(const vxFIMGenreFilter& src) : vxFilterLeaf(src) {
  separator = ",";
  // The copy's validity is recomputed from its own tags.
  validdata = DoVerify();
}

wxString vxFIMGenreFilter::TypeDescription() {
  return "Compares the " + fimsite::FIM_SITENAME +
         " genres of the fic against the include/exclude/alternate list specified by the filter.";
}

void vxFIMGenreFilter::SetToEmpty() { SetEmpty(fimcon::genrecount, fimcon::genrelist2); }

// Tags are checked against the shown labels, not against the URL ids.
bool vxFIMGenreFilter::DoVerify() { return VerifyTags(fimcon::genrecount, fimcon::genrelist2, nullptr); }

// ---- vxFIMCharacterFilter ----

std::unique_ptr<wxArrayString> MakeFIMCharRep() {
  auto pairs = std::make_unique<wxArrayString>();
  pairs->Add("DJ P0N-3");
  pairs->Add("Vinyl Scratch");
  return pairs;
}

vxFIMCharacterFilter::vxFIMCharacterFilter() { separator = ","; }

vxFIMCharacterFilter::vxFIMCharacterFilter(const vxFIMCharacterFilter& src) : vxFilterLeaf(src) {
  separator = ",";
  validdata = DoVerify();
}

wxString vxFIMCharacterFilter::TypeDescription() {
  return "Compares the " + fimsite::FIM_SITENAME +
         " Characters of the fic against the include/exclude/alternate list specified by the filter.";
}

void vxFIMCharacterFilter::SetToEmpty() { SetEmpty(fimcon::charcount, fimcon::charnames); }

bool vxFIMCharacterFilter::DoVerify() {
  // A fresh list is built for each check and freed on return.
  const std::unique_ptr<wxArrayString> renames = MakeFIMCharRep();
  return VerifyTags(fimcon::charcount, fimcon::charnames, renames.get());
}

void RegisterFIMFilterKinds() {
  // Each stored kind name maps to the factory that builds that filter type.
  RegisterFilterKind("FimThumbsFilter", &NewFilterOf<vxFimThumbsFilter>);
  RegisterFilterKind("FimThumbPercentFilter", &NewFilterOf<vxFimThumbPercentFilter>);
  RegisterFilterKind("FimRatingFilter", &NewFilterOf<vxFimRatingFilter>);
  RegisterFilterKind("FIMGenreFilter", &NewFilterOf<vxFIMGenreFilter, true>);
  RegisterFilterKind("FIMCharacterFilter", &NewFilterOf<vxFIMCharacterFilter, true>);
  RegisterFilterKind("FIMShortDescFilter", &NewFilterOf<vxFIM_ShortDesc_ExprFilter>);
  RegisterFilterKind("FIMDualDescFilter", &NewFilterOf<vxFIM_DualDesc_ExprFilter>);
}
