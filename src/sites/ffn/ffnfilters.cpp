#include "sites/ffn/ffnfilters.h"

#include <wx/arrstr.h>

#include <memory>

#include "core/recordio.h"
#include "core/utils.h"
#include "filters/filterlines.h"
#include "filters/makefilter.h"
#include "sites/ffn/ffnhost.h"
#include "sites/ffn/ffnitem.h"

wxString vxCharExprFilter::GetTypeID() const { return "CharacterFilter"; }

wxString vxCharExprFilter::GetTypeDescription() const {
  return "The Character Expression Filter matches the character list against a boolean "
         "expression, the elements of which are themselves to be matched. These elements are "
         "either strings or substrings.";
}

bool vxCharExprFilter::CoreMatch(const vxBasePD* item) const {
  const auto* story = dynamic_cast<const vxFFNItemCore*>(item);
  return !story || InternalMatch(story->GetCharacter());
}

wxString vxCategoryExprFilter::GetTypeID() const { return "CategoryFilter"; }

wxString vxCategoryExprFilter::GetTypeDescription() const {
  return "The Category Expression Filter matches the category name against a boolean "
         "expression, the elements of which are themselves to be matched. These elements are "
         "either strings or substrings.";
}

bool vxCategoryExprFilter::CoreMatch(const vxBasePD* item) const {
  const auto* story = dynamic_cast<const vxFFNItem*>(item);
  return !story || InternalMatch(story->GetCatString());
}

wxString vxLanguageExprFilter::GetTypeID() const { return "LanguageFilter"; }

wxString vxLanguageExprFilter::GetTypeDescription() const {
  return "The Language Expression Filter matches the language name against a boolean "
         "expression, the elements of which are themselves to be matched. These elements are "
         "either strings or substrings.";
}

bool vxLanguageExprFilter::CoreMatch(const vxBasePD* item) const {
  const auto* story = dynamic_cast<const vxFFNItemCore*>(item);
  return !story || InternalMatch(story->GetLanguage());
}

const wxString ff_tagfilt_items[] = {
    "Adventure", "Angst",   "Comfort", "Crime",     "Drama",        "Family",   "Fantasy", "Friendship",
    "Horror",    "Humour",  "Hurt",    "General",   "Romance",      "Mystery",  "Parody",  "Poetry",
    "Sci-Fi",    "Spiritual", "Supernatural", "Suspense", "Tragedy", "Western"};
const size_t ff_tagfilt_count = sizeof(ff_tagfilt_items) / sizeof(ff_tagfilt_items[0]);

vxFFNTagFilter::vxFFNTagFilter() { separator = "/"; }

vxFFNTagFilter::vxFFNTagFilter(const vxFFNTagFilter& src) : vxTagFilterCore(src) {
  separator = "/";
  validdata = DoVerify();
}

wxString vxFFNTagFilter::GetTypeID() const { return "FFNTagFilter"; }

wxString vxFFNTagFilter::GetTypeDescription() const {
  return "Compares the genres of the fic, as given by " + ffnsite::FFN_SITENAME +
         ", against the include/exclude/alternate list specified by the filter.";
}

vxBaseFilter* vxFFNTagFilter::GenCopy() const { return new vxFFNTagFilter(*this); }

// Stories of other sites (reached through global groups) pass. The site
// spells the genre "Humor"; the table (and saved listings) say "Humour".
bool vxFFNTagFilter::CoreMatch(const vxBasePD* item) const {
  const auto* story = dynamic_cast<const vxFFNItemCore*>(item);
  if (!story) return true;
  std::unique_ptr<wxArrayString> pieces(ListToStrArr(story->GetGenres(), separator, true));
  if (!pieces) return MatchVsData(wxString());
  for (wxString& piece : *pieces)
    if (piece == "Humor") piece = "Humour";
  return MatchVsData(wxJoin(*pieces, '/', 0));
}

void vxFFNTagFilter::SetToEmpty() { SetEmpty(ff_tagfilt_count, ff_tagfilt_items); }

bool vxFFNTagFilter::DoVerify() { return VerifyTags(ff_tagfilt_count, ff_tagfilt_items, nullptr); }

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

wxString vxPublishedDateFilter::GetTypeID() const { return "PublishedDateFilter"; }

wxString vxPublishedDateFilter::GetTypeDescription() const {
  return "Filters items depending on their Published date. The default is to include everything.";
}

vxBaseFilter* vxPublishedDateFilter::GenCopy() const {
  auto* copy = new vxPublishedDateFilter();
  CopyRange(copy);
  return copy;
}

// Stories of other sites (reached through global groups) pass.
bool vxPublishedDateFilter::CoreMatch(const vxBasePD* item) const {
  const auto* story = dynamic_cast<const vxFFNItemCore*>(item);
  return !story || RealMatchCore(story->GetPublished());
}

void RegisterFFNFilterKinds() {
  RegisterFilterKind("FFNTagFilter", &NewFilterOf<vxFFNTagFilter, true>);
  RegisterFilterKind("CharacterFilter", &NewFilterOf<vxCharExprFilter>);
  RegisterFilterKind("CategoryFilter", &NewFilterOf<vxCategoryExprFilter>);
  RegisterFilterKind("LanguageFilter", &NewFilterOf<vxLanguageExprFilter>);
  RegisterFilterKind("FFNRatingFilter", &NewFilterOf<vxFFNRatingFilter>);
  RegisterFilterKind("PublishedDateFilter", &NewFilterOf<vxPublishedDateFilter>);
  RegisterFilterKind("FFNFavsFilter", &NewFilterOf<vxFFNFavsFilter>);
}
