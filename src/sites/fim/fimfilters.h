#pragma once
// Filters that read what only FIM stories carry: thumbs, rating, genre and
// character tags, the short description. Items of other sites (reached
// through global groups) pass them. RegisterFIMFilterKinds makes them known
// to MakeFilter.
#include <wx/arrstr.h>
#include <wx/string.h>

#include <memory>

#include "filters/basefilter.h"
#include "filters/simplefilters.h"
#include "filters/tagfilters.h"

// The rating letters of FIM stories (E "Everyone", T "Teen", M "Mature").
extern const wxString FIM_RATINGS;

// Net thumbs (up minus down) within min..max.
class vxFimThumbsFilter : public vxBaseFilter {
 public:
  vxFimThumbsFilter();
  // Valid unless max < min.
  vxFimThumbsFilter(int min, int max);

  wxString GetTypeID() const override;
  bool AddRestToFile(wxTextFile* file) const override;
  bool ReadRestFromFile(vxFileReader* reader) override;
  bool IsEmpty() const override { return false; }
  // "min;max", signed decimals; the order of the two is not checked here.
  bool FromString(const wxString& text) override;
  wxString ToString() const override;
  wxString GetTypeDescription() const override;
  vxBaseFilter* GenCopy() const override;
  bool CoreMatch(const vxBasePD* item) const override;
  unsigned ExtraLines() const override { return 1; }

  int GetMin() const { return min_; }
  int GetMax() const { return max_; }

 private:
  int min_ = -9999;
  int max_ = 9999;
};

// The thumbs-up share of all thumbs, in percent, at least the set value.
class vxFimThumbPercentFilter : public vxBaseFilter {
 public:
  vxFimThumbPercentFilter() = default;

  wxString GetTypeID() const override;
  bool AddRestToFile(wxTextFile* file) const override;
  bool ReadRestFromFile(vxFileReader* reader) override;
  bool IsEmpty() const override { return percent_ == 0; }
  bool FromString(const wxString& text) override;
  wxString ToString() const override;
  wxString GetTypeDescription() const override;
  vxBaseFilter* GenCopy() const override;
  bool CoreMatch(const vxBasePD* item) const override;
  unsigned ExtraLines() const override { return 1; }

  // Refuses values above 100.
  bool SetPercent(unsigned long value);
  unsigned long GetPercent() const { return percent_; }

 private:
  unsigned long percent_ = 85;
};

// The story's rating is one of the allowed letters; empty for "ETM".
class vxFimRatingFilter : public vxBaseFilter {
 public:
  vxFimRatingFilter();

  wxString GetTypeID() const override;
  bool AddRestToFile(wxTextFile* file) const override;
  bool ReadRestFromFile(vxFileReader* reader) override;
  bool IsEmpty() const override;
  // Stores the text as the set; true when it holds rating letters only.
  bool FromString(const wxString& text) override;
  wxString ToString() const override { return ratings_; }
  wxString GetTypeDescription() const override;
  vxBaseFilter* GenCopy() const override;
  bool CoreMatch(const vxBasePD* item) const override;
  unsigned ExtraLines() const override { return 1; }

  // Whether the set holds the first letter of the text.
  bool Includes(const wxString& text) const;

 private:
  wxString ratings_;
};

// FIM genres, separated by "," in the story's genre text.
class vxFIMGenreFilter : public vxTagFilterCore {
 public:
  vxFIMGenreFilter();
  vxFIMGenreFilter(const vxFIMGenreFilter& src);
  vxFIMGenreFilter& operator=(const vxFIMGenreFilter&) = delete;

  wxString GetTypeID() const override;
  wxString GetTypeDescription() const override;
  vxBaseFilter* GenCopy() const override;
  bool CoreMatch(const vxBasePD* item) const override;
  void SetToEmpty() override;
  bool DoVerify() override;
};

// FIM characters, separated by ","; listings stored under a character's
// old name read under its new one.
class vxFIMCharacterFilter : public vxTagFilterCore {
 public:
  vxFIMCharacterFilter();
  vxFIMCharacterFilter(const vxFIMCharacterFilter& src);
  vxFIMCharacterFilter& operator=(const vxFIMCharacterFilter&) = delete;

  wxString GetTypeID() const override;
  wxString GetTypeDescription() const override;
  vxBaseFilter* GenCopy() const override;
  bool CoreMatch(const vxBasePD* item) const override;
  void SetToEmpty() override;
  bool DoVerify() override;
};

// The renamed characters: old name, new name, ...
std::unique_ptr<wxArrayString> MakeFIMCharRep();

// The short description of a FIM story.
class vxFIM_ShortDesc_ExprFilter : public vxSimpleExpLeaf<vxFIM_ShortDesc_ExprFilter> {
 public:
  using vxSimpleExpLeaf<vxFIM_ShortDesc_ExprFilter>::vxSimpleExpLeaf;
  wxString GetTypeID() const override;
  wxString GetTypeDescription() const override;
  bool CoreMatch(const vxBasePD* item) const override;
};

// The short description, or else the description, of a FIM story.
class vxFIM_DualDesc_ExprFilter : public vxSimpleExpLeaf<vxFIM_DualDesc_ExprFilter> {
 public:
  using vxSimpleExpLeaf<vxFIM_DualDesc_ExprFilter>::vxSimpleExpLeaf;
  wxString GetTypeID() const override;
  wxString GetTypeDescription() const override;
  bool CoreMatch(const vxBasePD* item) const override;
};

// Registers the FIM story filter type ids with the filter factory (start-up).
void RegisterFIMFilterKinds();
