#pragma once
// Filters that read what only FFN stories carry: characters, category,
// language, genres, favourites, rating and published date. Stories of other
// sites (reached through global groups) pass them. RegisterFFNFilterKinds
// makes them known to MakeFilter.
#include <wx/string.h>

#include "filters/datefilters.h"
#include "filters/simplefilters.h"
#include "filters/tagfilters.h"
#include "filters/valuefilters.h"

// The characters of an FFN story.
class vxCharExprFilter : public vxSimpleExpLeaf<vxCharExprFilter> {
  VX_SIMPLE_EXP_LEAF_BODY(vxCharExprFilter)
};

// The category name of an FFN story.
class vxCategoryExprFilter : public vxSimpleExpLeaf<vxCategoryExprFilter> {
  VX_SIMPLE_EXP_LEAF_BODY(vxCategoryExprFilter)
};

// The language of an FFN story.
class vxLanguageExprFilter : public vxSimpleExpLeaf<vxLanguageExprFilter> {
  VX_SIMPLE_EXP_LEAF_BODY(vxLanguageExprFilter)
};

// FFN genres, separated by "/" in the story's genre text.
class vxFFNTagFilter : public vxTagFilterCore {
 public:
  vxFFNTagFilter();
  vxFFNTagFilter(const vxFFNTagFilter& src);
  vxFFNTagFilter& operator=(const vxFFNTagFilter&) = delete;

  wxString GetTypeID() const override;
  wxString GetTypeDescription() const override;
  vxBaseFilter* GenCopy() const override;
  bool CoreMatch(const vxBasePD* item) const override;
  void SetToEmpty() override;
  bool DoVerify() override;
};

// The genres the FFN tag filter knows ("Hurt" and "Comfort" apart: the
// site writes that genre with the separator).
extern const wxString ff_tagfilt_items[];
extern const size_t ff_tagfilt_count;

// The number of favourites of an FFN story.
class vxFFNFavsFilter : public vxMinMaxUFilter {
 public:
  using vxMinMaxUFilter::vxMinMaxUFilter;
  wxString GetTypeID() const override;
  wxString GetTypeDescription() const override;
  vxBaseFilter* GenCopy() const override;
  bool CoreMatch(const vxBasePD* item) const override;
};

// The letters of FFN ratings; '+' stands for K+.
extern const wxString FFN_RATINGS;

// The FFN ratings an FFN story may have; empty when all four are allowed
// in their usual order.
class vxFFNRatingFilter : public vxBaseFilter {
 public:
  vxFFNRatingFilter();

  wxString GetTypeID() const override;
  bool AddRestToFile(wxTextFile* file) const override;
  bool ReadRestFromFile(vxFileReader* reader) override;
  bool IsEmpty() const override;
  // Stores the text as the set; true when it holds rating letters only.
  bool FromString(const wxString& text) override;
  wxString ToString() const override;
  wxString GetTypeDescription() const override;
  vxBaseFilter* GenCopy() const override;
  bool CoreMatch(const vxBasePD* item) const override;
  unsigned ExtraLines() const override;

  bool Includes(wxChar letter) const;

 private:
  wxString ratings;
};

// The published date of an FFN story.
class vxPublishedDateFilter : public vxDateRangeFilter {
 public:
  wxString GetTypeID() const override;
  wxString GetTypeDescription() const override;
  vxBaseFilter* GenCopy() const override;
  bool CoreMatch(const vxBasePD* item) const override;
};

#undef VX_SIMPLE_EXP_LEAF_BODY

// Registers the FFN filter type ids with the filter factory (start-up).
void RegisterFFNFilterKinds();
