#pragma once
// Filters that read what only FFN stories carry: characters, category,
// language, genres, favourites, rating and published date.
// RegisterFFNFilterKinds makes them known to MakeFilter.
#include <wx/string.h>

#include "filters/datefilters.h"
#include "filters/simplefilters.h"
#include "filters/tagfilters.h"
#include "filters/valuefilters.h"
#include "sites/ffn/ffnitem.h"

// The characters of an FFN story or an AO3 work.
class vxCharExprFilter
    : public vxSimpleExpLeaf<vxCharExprFilter, vxGenericFanfic, &vxGenericFanfic::CharacterList> {
  VX_SIMPLE_EXP_LEAF_NAMES("CharacterFilter", "The Character Expression Filter matches the character list")
};

// The category name of an FFN story.
class vxCategoryExprFilter : public vxSimpleExpLeaf<vxCategoryExprFilter, vxFFNItem, &vxFFNItem::GetCatString> {
  VX_SIMPLE_EXP_LEAF_NAMES("CategoryFilter", "The Category Expression Filter matches the category name")
};

// The language of an FFN story.
class vxLanguageExprFilter : public vxSimpleExpLeaf<vxLanguageExprFilter, vxFFNItemCore, &vxFFNItemCore::GetLanguage> {
  VX_SIMPLE_EXP_LEAF_NAMES("LanguageFilter", "The Language Expression Filter matches the language name")
};

// FFN genres, separated by "/" in the story's genre text.
class vxFFNTagFilter : public vxFilterLeaf<vxFFNTagFilter, vxTagFilterCore, vxFFNItemCore> {
  VX_FILTER_LEAF_NAMES("FFNTagFilter")
  vxFFNTagFilter();
  vxFFNTagFilter(const vxFFNTagFilter& src);
  vxFFNTagFilter& operator=(const vxFFNTagFilter&) = delete;

  bool Test(const vxFFNItemCore& story) const;
  void SetToEmpty() override;
  bool DoVerify() override;
};

// The genres the FFN tag filter knows ("Hurt" and "Comfort" apart: the
// site writes that genre with the separator).
extern const wxString ff_tagfilt_items[];
extern const size_t ff_tagfilt_count;

// The number of favourites of an FFN story.
class vxFFNFavsFilter : public vxFilterLeaf<vxFFNFavsFilter, vxMinMaxUFilter, vxFFNItemCore> {
  VX_FILTER_LEAF_NAMES("FFNFavsFilter")
  using vxFilterLeaf::vxFilterLeaf;
  bool Test(const vxFFNItemCore& story) const { return TestMatch(story.GetFavs()); }
};

// The letters of FFN ratings; '+' stands for K+.
extern const wxString FFN_RATINGS;

// The FFN ratings an FFN story may have; empty when all four are allowed
// in their usual order.
class vxFFNRatingFilter : public vxFilterLeaf<vxFFNRatingFilter, vxTextFormFilter, vxFFNItemCore> {
  VX_FILTER_LEAF_NAMES("FFNRatingFilter")
  vxFFNRatingFilter();
  // Name + ", copy", description, id, valid flag and the set.
  vxFFNRatingFilter(const vxFFNRatingFilter& src);
  vxFFNRatingFilter& operator=(const vxFFNRatingFilter&) = delete;

  bool IsEmpty() const override;
  // Stores the text as the set; true when it holds rating letters only.
  bool FromString(const wxString& text) override;
  wxString ToString() const override;
  bool Test(const vxFFNItemCore& story) const { return Includes(story.GetRating()); }

  bool Includes(wxChar letter) const;

 protected:
  wxString RefusedLine() const override;

 private:
  wxString ratings;
};

// The published date of an FFN story.
class vxPublishedDateFilter : public vxFilterLeaf<vxPublishedDateFilter, vxDateRangeFilter, vxFFNItemCore> {
  VX_FILTER_LEAF_NAMES("PublishedDateFilter")
  bool Test(const vxFFNItemCore& story) const { return RealMatchCore(story.GetPublished()); }
};

// Registers the FFN filter type ids with the filter factory (start-up).
void RegisterFFNFilterKinds();
