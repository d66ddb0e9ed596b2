#pragma once
// Filters that read what only FIM stories carry: thumbs, rating, genre and
// character tags, the short description. RegisterFIMFilterKinds makes them
// known to MakeFilter.
#include <wx/arrstr.h>
#include <wx/string.h>

#include <memory>

#include "filters/filterlines.h"
#include "filters/simplefilters.h"
#include "filters/tagfilters.h"
#include "sites/fim/fimitem.h"

// The rating letters of FIM stories (E "Everyone", T "Teen", M "Mature").
extern const wxString FIM_RATINGS;

// Net thumbs (up minus down) within min..max.
class vxFimThumbsFilter : public vxFilterLeaf<vxFimThumbsFilter, vxTextFormFilter, vxFIM_Fanfic> {
  VX_FILTER_LEAF_NAMES("FimThumbsFilter")
  vxFimThumbsFilter();
  // Valid unless max < min.
  vxFimThumbsFilter(int min, int max);
  // Name + ", copy", description, id, valid flag and both bounds.
  vxFimThumbsFilter(const vxFimThumbsFilter& src);
  vxFimThumbsFilter& operator=(const vxFimThumbsFilter&) = delete;

  bool IsEmpty() const override { return false; }
  // "min;max", signed decimals; the order of the two is not checked here.
  bool FromString(const wxString& text) override;
  wxString ToString() const override;
  bool Test(const vxFIM_Fanfic& story) const;

  int GetMin() const { return min_; }
  int GetMax() const { return max_; }

 protected:
  wxString RefusedLine() const override;

 private:
  int min_ = -9999;
  int max_ = 9999;
};

// The thumbs-up share of all thumbs, in percent, at least the set value.
class vxFimThumbPercentFilter : public vxFilterLeaf<vxFimThumbPercentFilter, vxTextFormFilter, vxFIM_Fanfic> {
  VX_FILTER_LEAF_NAMES("FimThumbPercentFilter")
  vxFimThumbPercentFilter() = default;
  // Name + ", copy", description, id, valid flag and the percentage.
  vxFimThumbPercentFilter(const vxFimThumbPercentFilter& src);
  vxFimThumbPercentFilter& operator=(const vxFimThumbPercentFilter&) = delete;

  bool IsEmpty() const override { return percent_ == 0; }
  bool FromString(const wxString& text) override;
  wxString ToString() const override;
  bool Test(const vxFIM_Fanfic& story) const;

  // Refuses values above 100.
  bool SetPercent(unsigned long value);
  unsigned long GetPercent() const { return percent_; }

 protected:
  wxString RefusedLine() const override;

 private:
  unsigned long percent_ = 85;
};

// The story's rating is one of the allowed letters; empty for "ETM".
class vxFimRatingFilter : public vxFilterLeaf<vxFimRatingFilter, vxTextFormFilter, vxFIM_Fanfic> {
  VX_FILTER_LEAF_NAMES("FimRatingFilter")
  vxFimRatingFilter();
  // Name + ", copy", description, id, valid flag and the set.
  vxFimRatingFilter(const vxFimRatingFilter& src);
  vxFimRatingFilter& operator=(const vxFimRatingFilter&) = delete;

  bool IsEmpty() const override;
  // Stores the text as the set; true when it holds rating letters only.
  bool FromString(const wxString& text) override;
  wxString ToString() const override { return ratings_; }
  bool Test(const vxFIM_Fanfic& story) const { return Includes(story.GetRating()); }

  // Whether the set holds the first letter of the text.
  bool Includes(const wxString& text) const;

 protected:
  wxString RefusedLine() const override;

 private:
  wxString ratings_;
};

// FIM genres, separated by "," in the story's genre text.
class vxFIMGenreFilter : public vxFilterLeaf<vxFIMGenreFilter, vxTagFilterCore, vxFIM_Fanfic> {
  VX_FILTER_LEAF_NAMES("FIMGenreFilter")
  vxFIMGenreFilter();
  vxFIMGenreFilter(const vxFIMGenreFilter& src);
  vxFIMGenreFilter& operator=(const vxFIMGenreFilter&) = delete;

  bool Test(const vxFIM_Fanfic& story) const { return MatchVsData(story.GetGenres()); }
  void SetToEmpty() override;
  bool DoVerify() override;
};

// FIM characters, separated by ","; listings stored under a character's
// old name read under its new one.
class vxFIMCharacterFilter : public vxFilterLeaf<vxFIMCharacterFilter, vxTagFilterCore, vxFIM_Fanfic> {
  VX_FILTER_LEAF_NAMES("FIMCharacterFilter")
  vxFIMCharacterFilter();
  vxFIMCharacterFilter(const vxFIMCharacterFilter& src);
  vxFIMCharacterFilter& operator=(const vxFIMCharacterFilter&) = delete;

  bool Test(const vxFIM_Fanfic& story) const { return MatchVsData(story.GetCharacters()); }
  void SetToEmpty() override;
  bool DoVerify() override;
};

// The renamed characters: old name, new name, ...
std::unique_ptr<wxArrayString> MakeFIMCharRep();

// The short description of a FIM story.
class vxFIM_ShortDesc_ExprFilter
    : public vxSimpleExpLeaf<vxFIM_ShortDesc_ExprFilter, vxFIM_Fanfic, &vxFIM_Fanfic::GetShortSummary> {
  VX_SIMPLE_EXP_LEAF_NAMES("FIMShortDescFilter", "The Short Description Expression Filter  matches elements")
};

// The short description, or else the description, of a FIM story.
class vxFIM_DualDesc_ExprFilter
    : public vxSimpleExpLeaf<vxFIM_DualDesc_ExprFilter, vxFIM_Fanfic, &vxFIM_Fanfic::GetShortSummary> {
  VX_SIMPLE_EXP_LEAF_NAMES("FIMDualDescFilter", "The Dual Description Expression Filter  matches elements")
  // Either description may match.
  bool Test(const vxFIM_Fanfic& story) const {
    return InternalMatch(story.GetShortSummary()) || InternalMatch(story.GetDescription());
  }
};

// Registers the FIM story filter type ids with the filter factory (start-up).
void RegisterFIMFilterKinds();
