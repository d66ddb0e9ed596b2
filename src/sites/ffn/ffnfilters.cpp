/*
 * Implements the FFN filters and registers them. The genre filter splits a story's genre text on
 * "/", maps the site's spelling onto its own table and matches the rejoined list. The rating
 * filter keeps the allowed rating letters as a string and tests a story's letter against it. The
 * other filters supply only their descriptions here. RegisterFFNFilterKinds ties each type id to a
 * factory.
 */
#include "sites/ffn/ffnfilters.h"

#include <wx/arrstr.h>

#include <memory>

#include "core/recordio.h"
#include "core/utils.h"
#include "filters/makefilter.h"
#include "sites/ffn/ffnhost.h"

const wxString ff_tagfilt_items[] = {
    "Adventure", "Angst",   "Comfort", "Crime",     "Drama",        "Family",   "Fantasy", "Friendship",
    "Horror",    "Humour",  "Hurt",    "General",   "Romance",      "Mystery",  "Parody",  "Poetry",
    "Sci-Fi",    "Spiritual", "Supernatural", "Suspense", "Tragedy", "Western"};
// Worked out from the array itself, so a genre added to the table is counted without further
// change.
const size_t ff_tagfilt_count = sizeof(ff_tagfilt_items) / sizeof(ff_tagfilt_items[0]);

vxFFNTagFilter::vxFFNTagFilter() { separator = "/"; }

// The copy checks its data again rather than taking the source's valid flag.
vxFFNTagFilter::vxFFNTagFilter(const vxFFNTagFilter& src) : vxFilterLeaf(src) {
  separator = "/";
  validdata = DoVerify();
}

wxString vxFFNTagFilter::TypeDescription() {
  return "Compares the genres of the fic, as given by " + ffnsite::FFN_SITENAME +
         ", against the include/exclude/alternate list specified by the filter.";
}

// The site spells the genre "Humor"; the table (and saved listings) say
// "Humour".
bool vxFFNTagFilter::Test(const vxFFNItemCore& story) const {
  std::unique_ptr<wxArrayString> pieces(ListToStrArr(story.GetGenres(), separator, true));
  // With no pieces, the filter is matched against an empty genre list.
  if (!pieces) return MatchVsData(wxString());
  for (wxString& piece : *pieces)
    if (piece == "Humor") piece = "Humour";
  // For example, "Humor/Romance" splits into "Humor" and "Romance" and is matched as
  // "Humour/Romance".
  return MatchVsData(wxJoin(*pieces, '/', 0));
}

void vxFFNTagFilter::SetToEmpty() { SetEmpty(ff_tagfilt_count, ff_tagfilt_items); }

bool vxFFNTagFilter::DoVerify() { return VerifyTags(ff_tagfilt_count, ff_tagfilt_items, nullptr); }

wxString vxFFNFavsFilter::TypeDescription() {
  return "For stories of " + ffnsite::FFN_SITENAME +
         ", this filter passes if the number of favourites is between min and max, inclusive.";
}

// ---- vxFFNRatingFilter ----

const wxString FFN_RATINGS = "K+TM";

// The default set is every letter in the usual order, which IsEmpty treats as no filtering.
vxFFNRatingFilter::vxFFNRatingFilter() : ratings(FFN_RATINGS) {}

vxFFNRatingFilter::vxFFNRatingFilter(const vxFFNRatingFilter& src) : vxFFNRatingFilter() {
  src.CopyOver(this);
  // The result of FromString is not checked, so the copy takes the source's set as it is.
  FromString(src.ratings);
}

wxString vxFFNRatingFilter::RefusedLine() const { return "The completed string is invalid!"; }

// Only the exact default string counts: "MTK+" allows the same ratings but is not empty.
bool vxFFNRatingFilter::IsEmpty() const { return ratings == FFN_RATINGS; }

bool vxFFNRatingFilter::FromString(const wxString& text) {
  // The text is stored before it is checked, so "KTX" becomes the set even though false is
  // returned at "X". An empty text returns true and leaves an empty set, which no story's rating
  // is found in.
  ratings = text;
  for (wxChar letter : text)
    if (FFN_RATINGS.Find(letter) == wxNOT_FOUND) return false;
  return true;
}

wxString vxFFNRatingFilter::ToString() const { return ratings; }

wxString vxFFNRatingFilter::TypeDescription() {
  return "Filters items depending on their rating. The default is to include all ratings.";
}

// A K+ story is tested with '+', so "K" alone does not let it through.
bool vxFFNRatingFilter::Includes(wxChar letter) const { return ratings.Find(letter) != wxNOT_FOUND; }

wxString vxPublishedDateFilter::TypeDescription() {
  return "Filters items depending on their Published date. The default is to include everything.";
}

// The keys are the names each class gives in its name macro.
void RegisterFFNFilterKinds() {
  RegisterFilterKind("FFNTagFilter", &NewFilterOf<vxFFNTagFilter, true>);
  RegisterFilterKind("CharacterFilter", &NewFilterOf<vxCharExprFilter>);
  RegisterFilterKind("CategoryFilter", &NewFilterOf<vxCategoryExprFilter>);
  RegisterFilterKind("LanguageFilter", &NewFilterOf<vxLanguageExprFilter>);
  RegisterFilterKind("FFNRatingFilter", &NewFilterOf<vxFFNRatingFilter>);
  RegisterFilterKind("PublishedDateFilter", &NewFilterOf<vxPublishedDateFilter>);
  RegisterFilterKind("FFNFavsFilter", &NewFilterOf<vxFFNFavsFilter>);
}
