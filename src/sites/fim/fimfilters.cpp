#include "sites/fim/fimfilters.h"

#include <cstdint>

#include "core/recordio.h"
#include "core/tracelog.h"
#include "core/utils.h"
#include "filters/filterlines.h"
#include "filters/makefilter.h"
#include "sites/fim/fimcon.h"
#include "sites/fim/fimhost.h"
#include "sites/fim/fimitem.h"

const wxString FIM_RATINGS = "ETM";

namespace {
const char* const kExprLead =
    " matches elements against a boolean expression, the elements of which are themselves to be "
    "matched. These elements are either strings or substrings.";
}  // namespace

// ---- vxFimThumbsFilter ----

vxFimThumbsFilter::vxFimThumbsFilter() { validdata = false; }

vxFimThumbsFilter::vxFimThumbsFilter(int min, int max) : min_(min), max_(max) { validdata = min <= max; }

wxString vxFimThumbsFilter::GetTypeID() const { return "FimThumbsFilter"; }

bool vxFimThumbsFilter::AddRestToFile(wxTextFile* file) const { return AddTextFormLine(*this, file); }

bool vxFimThumbsFilter::ReadRestFromFile(vxFileReader* reader) {
  return ReadTextFormLine(*this, reader, "The min-max string is invalid!");
}

bool vxFimThumbsFilter::FromString(const wxString& text) {
  const vxLineParse fields(text);
  int min = 0, max = 0;
  validdata = fields.Num() == 2 && fields.IIntVal(0, min) && fields.IIntVal(1, max);
  if (validdata) {
    min_ = min;
    max_ = max;
  }
  return validdata;
}

wxString vxFimThumbsFilter::ToString() const { return wxString::Format("%d;%d", min_, max_); }

wxString vxFimThumbsFilter::GetTypeDescription() const {
  return "Stories of " + fimsite::FIM_SITENAME + " have a thumbs-up and thumbs-down rating." +
         "This filter passes fics for which the thumbsup-thumbsdown lies between the min and max.";
}

vxBaseFilter* vxFimThumbsFilter::GenCopy() const {
  auto* copy = new vxFimThumbsFilter(min_, max_);
  CopyOver(copy);
  return copy;
}

bool vxFimThumbsFilter::CoreMatch(const vxBasePD* item) const {
  const auto* story = dynamic_cast<const vxFIM_Fanfic*>(item);
  if (!story) return true;
  vxXLogMessage("vxFimThumbsFilter::CoreMatch", 1, story->GetShortSummary());
  // Counts come from pages: 64-bit arithmetic holds any pair of them.
  const int64_t net = static_cast<int64_t>(story->GetThumbs(false)) - static_cast<int64_t>(story->GetThumbs(true));
  return min_ <= net && net <= max_;
}

// ---- vxFimThumbPercentFilter ----

wxString vxFimThumbPercentFilter::GetTypeID() const { return "FimThumbPercentFilter"; }

bool vxFimThumbPercentFilter::AddRestToFile(wxTextFile* file) const { return AddTextFormLine(*this, file); }

bool vxFimThumbPercentFilter::ReadRestFromFile(vxFileReader* reader) {
  return ReadTextFormLine(*this, reader, "The percentage string is invalid!");
}

bool vxFimThumbPercentFilter::FromString(const wxString& text) {
  unsigned long value = 0;
  return Str2ULong(text, value) && SetPercent(value);
}

wxString vxFimThumbPercentFilter::ToString() const { return wxString::Format("%lu", percent_); }

wxString vxFimThumbPercentFilter::GetTypeDescription() const {
  return "Filters items depending on what percentage of the sumof thumbs up and thumbs down is thumbs up. "
         "The value is the minimumpercentage accepeted.";
}

vxBaseFilter* vxFimThumbPercentFilter::GenCopy() const {
  auto* copy = new vxFimThumbPercentFilter();
  CopyOver(copy);
  copy->percent_ = percent_;
  return copy;
}

bool vxFimThumbPercentFilter::SetPercent(unsigned long value) {
  if (value > 100) return false;
  percent_ = value;
  return true;
}

bool vxFimThumbPercentFilter::CoreMatch(const vxBasePD* item) const {
  const auto* story = dynamic_cast<const vxFIM_Fanfic*>(item);
  if (!story) return true;
  const uint64_t up = story->GetThumbs(false);
  const uint64_t all = up + story->GetThumbs(true);
  // No thumbs, no share: a story without any fails.
  if (all == 0) return false;
  return up * 100 >= static_cast<uint64_t>(percent_) * all;
}

// ---- vxFimRatingFilter ----

vxFimRatingFilter::vxFimRatingFilter() : ratings_(FIM_RATINGS) {}

wxString vxFimRatingFilter::GetTypeID() const { return "FimRatingFilter"; }

bool vxFimRatingFilter::AddRestToFile(wxTextFile* file) const { return AddTextFormLine(*this, file); }

bool vxFimRatingFilter::ReadRestFromFile(vxFileReader* reader) {
  return ReadTextFormLine(*this, reader, "The completed string is invalid!");
}

bool vxFimRatingFilter::IsEmpty() const { return ratings_ == FIM_RATINGS; }

bool vxFimRatingFilter::FromString(const wxString& text) {
  ratings_ = text;
  for (wxChar letter : text)
    if (FIM_RATINGS.Find(letter) == wxNOT_FOUND) return false;
  return true;
}

wxString vxFimRatingFilter::GetTypeDescription() const {
  return "Filters items depending on their rating. The default is to include all ratings.";
}

vxBaseFilter* vxFimRatingFilter::GenCopy() const {
  auto* copy = new vxFimRatingFilter();
  CopyOver(copy);
  copy->FromString(ratings_);
  return copy;
}

bool vxFimRatingFilter::Includes(const wxString& text) const {
  return !text.empty() && ratings_.Find(text[0]) != wxNOT_FOUND;
}

bool vxFimRatingFilter::CoreMatch(const vxBasePD* item) const {
  const auto* story = dynamic_cast<const vxFIM_Fanfic*>(item);
  return !story || Includes(story->GetRating());
}

// ---- vxFIMGenreFilter ----

vxFIMGenreFilter::vxFIMGenreFilter() { separator = ","; }

vxFIMGenreFilter::vxFIMGenreFilter(const vxFIMGenreFilter& src) : vxTagFilterCore(src) {
  separator = ",";
  validdata = DoVerify();
}

wxString vxFIMGenreFilter::GetTypeID() const { return "FIMGenreFilter"; }

wxString vxFIMGenreFilter::GetTypeDescription() const {
  return "Compares the " + fimsite::FIM_SITENAME +
         " genres of the fic against the include/exclude/alternate list specified by the filter.";
}

vxBaseFilter* vxFIMGenreFilter::GenCopy() const { return new vxFIMGenreFilter(*this); }

bool vxFIMGenreFilter::CoreMatch(const vxBasePD* item) const {
  const auto* story = dynamic_cast<const vxFIM_Fanfic*>(item);
  return !story || MatchVsData(story->GetGenres());
}

void vxFIMGenreFilter::SetToEmpty() { SetEmpty(fimcon::genrecount, fimcon::genrelist2); }

bool vxFIMGenreFilter::DoVerify() { return VerifyTags(fimcon::genrecount, fimcon::genrelist2, nullptr); }

// ---- vxFIMCharacterFilter ----

std::unique_ptr<wxArrayString> MakeFIMCharRep() {
  auto pairs = std::make_unique<wxArrayString>();
  pairs->Add("DJ P0N-3");
  pairs->Add("Vinyl Scratch");
  return pairs;
}

vxFIMCharacterFilter::vxFIMCharacterFilter() { separator = ","; }

vxFIMCharacterFilter::vxFIMCharacterFilter(const vxFIMCharacterFilter& src) : vxTagFilterCore(src) {
  separator = ",";
  validdata = DoVerify();
}

wxString vxFIMCharacterFilter::GetTypeID() const { return "FIMCharacterFilter"; }

wxString vxFIMCharacterFilter::GetTypeDescription() const {
  return "Compares the " + fimsite::FIM_SITENAME +
         " Characters of the fic against the include/exclude/alternate list specified by the filter.";
}

vxBaseFilter* vxFIMCharacterFilter::GenCopy() const { return new vxFIMCharacterFilter(*this); }

bool vxFIMCharacterFilter::CoreMatch(const vxBasePD* item) const {
  const auto* story = dynamic_cast<const vxFIM_Fanfic*>(item);
  return !story || MatchVsData(story->GetCharacters());
}

void vxFIMCharacterFilter::SetToEmpty() { SetEmpty(fimcon::charcount, fimcon::charnames); }

bool vxFIMCharacterFilter::DoVerify() {
  const std::unique_ptr<wxArrayString> renames = MakeFIMCharRep();
  return VerifyTags(fimcon::charcount, fimcon::charnames, renames.get());
}

// ---- description expressions ----

wxString vxFIM_ShortDesc_ExprFilter::GetTypeID() const { return "FIMShortDescFilter"; }

wxString vxFIM_ShortDesc_ExprFilter::GetTypeDescription() const {
  return wxString("The Short Description Expression Filter ") + kExprLead;
}

bool vxFIM_ShortDesc_ExprFilter::CoreMatch(const vxBasePD* item) const {
  const auto* story = dynamic_cast<const vxFIM_Fanfic*>(item);
  return !story || InternalMatch(story->GetShortSummary());
}

wxString vxFIM_DualDesc_ExprFilter::GetTypeID() const { return "FIMDualDescFilter"; }

wxString vxFIM_DualDesc_ExprFilter::GetTypeDescription() const {
  return wxString("The Dual Description Expression Filter ") + kExprLead;
}

bool vxFIM_DualDesc_ExprFilter::CoreMatch(const vxBasePD* item) const {
  const auto* story = dynamic_cast<const vxFIM_Fanfic*>(item);
  return !story || InternalMatch(story->GetShortSummary()) || InternalMatch(story->GetDescription());
}

void RegisterFIMFilterKinds() {
  RegisterFilterKind("FimThumbsFilter", &NewFilterOf<vxFimThumbsFilter>);
  RegisterFilterKind("FimThumbPercentFilter", &NewFilterOf<vxFimThumbPercentFilter>);
  RegisterFilterKind("FimRatingFilter", &NewFilterOf<vxFimRatingFilter>);
  RegisterFilterKind("FIMGenreFilter", &NewFilterOf<vxFIMGenreFilter, true>);
  RegisterFilterKind("FIMCharacterFilter", &NewFilterOf<vxFIMCharacterFilter, true>);
  RegisterFilterKind("FIMShortDescFilter", &NewFilterOf<vxFIM_ShortDesc_ExprFilter>);
  RegisterFilterKind("FIMDualDescFilter", &NewFilterOf<vxFIM_DualDesc_ExprFilter>);
}
