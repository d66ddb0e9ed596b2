#pragma once
// Filters that read what only AO3 works carry: rating, orientation and
// warning letters, fandoms, relationships, additional tags and kudos.
// RegisterAO3FilterKinds makes them known to MakeFilter.
#include <wx/arrstr.h>
#include <wx/string.h>

#include <memory>

#include "filters/filterlines.h"
#include "filters/simplefilters.h"
#include "filters/valuefilters.h"
#include "sites/ao3/ao3fanfic.h"

class vxElemArray;
class vxSimpleExpr;

// The warning letters a warnings filter can exclude: the four warning tags
// and N, the creator chose not to warn.
extern const wxString AO3_WARNSET;  // "VDRPN"

// A set of letters drawn from a full set; empty when the set is empty or
// exactly the full set.
class vxSpecialsFilter : public vxTextFormFilter {
 public:
  explicit vxSpecialsFilter(const wxString& full);

  bool IsEmpty() const override;
  // A text of letters of the full set only becomes the set (valid);
  // otherwise the filter turns invalid and keeps its set.
  bool FromString(const wxString& text) override;
  wxString ToString() const override { return letters_; }

  virtual void SetToFull();
  bool IsFull() const { return letters_ == full_; }
  bool Contains(wchar_t letter) const { return letters_.Find(letter) != wxNOT_FOUND; }

 protected:
  wxString RefusedLine() const override;
  wxString ReadContext() const override;
  const wxString& FullSet() const { return full_; }

  wxString letters_;

 private:
  wxString full_;
};

// Copies of a letter-set filter carry only the set.
template <class Leaf>
class vxSpecialsLeaf : public vxFilterLeaf<Leaf, vxSpecialsFilter, vxAO3Fanfic> {
 public:
  explicit vxSpecialsLeaf(const wxString& full) : vxFilterLeaf<Leaf, vxSpecialsFilter, vxAO3Fanfic>(full) {}
  vxSpecialsLeaf(const vxSpecialsLeaf& src) : vxFilterLeaf<Leaf, vxSpecialsFilter, vxAO3Fanfic>(src.FullSet()) {
    this->FromString(src.letters_);
  }
  vxSpecialsLeaf& operator=(const vxSpecialsLeaf&) = delete;
};

class vxAO3RatingFilter : public vxSpecialsLeaf<vxAO3RatingFilter> {
  VX_FILTER_LEAF_NAMES("AO3RatingFilter")
  vxAO3RatingFilter();
  explicit vxAO3RatingFilter(const wxString& letters);
  vxAO3RatingFilter(const vxAO3RatingFilter& src) = default;
  void SetToFull() override;
  bool Test(const vxAO3Fanfic& work) const { return Contains(work.GetRating()); }
};

class vxAO3OrientationFilter : public vxSpecialsLeaf<vxAO3OrientationFilter> {
  VX_FILTER_LEAF_NAMES("AO3OrientationFilter")
  vxAO3OrientationFilter();
  explicit vxAO3OrientationFilter(const wxString& letters);
  vxAO3OrientationFilter(const vxAO3OrientationFilter& src) = default;
  void SetToFull() override;
  bool Test(const vxAO3Fanfic& work) const { return Contains(work.GetOrientation()); }
};

// Excludes works carrying any of its warnings. Empty only for an empty
// set: excluding all five still excludes works that carry one.
class vxAO3WarnFilter : public vxSpecialsLeaf<vxAO3WarnFilter> {
  VX_FILTER_LEAF_NAMES("AO3WarnFilter")
  vxAO3WarnFilter();
  explicit vxAO3WarnFilter(const wxString& letters);
  vxAO3WarnFilter(const vxAO3WarnFilter& src) = default;
  bool IsEmpty() const override { return letters_.empty(); }
  bool Test(const vxAO3Fanfic& work) const;
};

// Simple expressions over the fandom names: one over them all joined, and,
// with the crossover test on, one over each fandom (one or all matching).
class vxAO3FandomFilter : public vxFilterLeaf<vxAO3FandomFilter, vxBaseFilter, vxAO3Fanfic> {
  VX_FILTER_LEAF_NAMES("AO3FandomFilter")
  vxAO3FandomFilter();
  ~vxAO3FandomFilter() override;
  // A deep copy with name, valid flag and error text.
  vxAO3FandomFilter(const vxAO3FandomFilter& src);
  vxAO3FandomFilter& operator=(const vxAO3FandomFilter&) = delete;

  bool AddRestToFile(wxTextFile* file) const override;
  bool ReadRestFromFile(vxFileReader* reader) override;
  unsigned ExtraLines() const override { return 3; }
  bool IsEmpty() const override;
  // Crossover off: the general source; on: "all;per-fandom;general".
  bool FromString(const wxString& text) override;
  wxString ToString() const override;
  bool Test(const vxAO3Fanfic& work) const;

  void SetCrossover(bool value) { crossover_ = value; }
  bool GetCrossover() const { return crossover_; }
  void SetAllMatch(bool value) { all_match_ = value; }
  bool GetAllMatch() const { return all_match_; }
  const wxString& GetMainSrc() const { return main_src_; }
  const wxString& GetPerFandomSrc() const { return per_src_; }
  const wxString& GetError() const { return error_; }
  // Take over a valid expression (false and no change otherwise); the
  // filter is then valid.
  bool GeneralFromExpr(vxSimpleExpr* expr);
  bool PerFandomFromExpr(vxSimpleExpr* expr);

 private:
  std::unique_ptr<vxElemArray> ParseInput(const wxString& source, wxString& error);
  bool TakeOver(vxSimpleExpr* expr, wxString& source, std::unique_ptr<vxElemArray>& postfix);

  bool crossover_ = false;
  bool all_match_ = false;
  wxString per_src_;
  std::unique_ptr<vxElemArray> per_expr_;
  wxString main_src_;
  std::unique_ptr<vxElemArray> main_expr_;
  wxString error_;
};

// Name pairs looked for among a work's relationships.
class vxAO3PairFilter : public vxFilterLeaf<vxAO3PairFilter, vxTextFormFilter, vxAO3Fanfic> {
  VX_FILTER_LEAF_NAMES("AO3PairFilter")
  vxAO3PairFilter() = default;
  // Name + ", copy", description, id, valid flag, pairs and alternates.
  vxAO3PairFilter(const vxAO3PairFilter& src);
  vxAO3PairFilter& operator=(const vxAO3PairFilter&) = delete;

  bool IsEmpty() const override { return pairs_.IsEmpty(); }
  // "alternates;first/second,first/second".
  bool FromString(const wxString& text) override;
  wxString ToString() const override;
  bool Test(const vxAO3Fanfic& work) const;

  void SetAlternates(bool value) { alternates_ = value; }
  bool GetAlternate() const { return alternates_; }
  // "a/b,c/d": strict; false (invalid, no pairs) when it does not parse; an
  // empty text gives a valid filter without pairs.
  bool SetNamesData(const wxString& text);
  wxString GetNamesData() const;

  // Lower-cased pieces first, second, ... of "a/b,c/d"; false for an odd
  // count or an empty piece.
  static bool ParsePairs(const wxString& text, wxArrayString& pieces);
  // The pairs of a work's relationship tags: each tag written with "/"
  // gives every pair of its names; other tags are left out.
  static wxArrayString WorkPairs(const wxString& relationships);

 protected:
  wxString RefusedLine() const override;
  wxString ReadContext() const override;

 private:
  wxArrayString pairs_;
  bool alternates_ = true;
};

class vxExtraTagFilter : public vxSimpleExpLeaf<vxExtraTagFilter, vxAO3Fanfic, &vxAO3Fanfic::GetExtraTags> {
  VX_SIMPLE_EXP_LEAF_NAMES("ExtraTagFilter", "The Extra Tag Filter matches the contents of the extra tags")
};

class vxAO3KudoFilter : public vxFilterLeaf<vxAO3KudoFilter, vxMinMaxUFilter, vxAO3Fanfic> {
  VX_FILTER_LEAF_NAMES("AO3KudoCountFilter")
  using vxFilterLeaf::vxFilterLeaf;
  bool Test(const vxAO3Fanfic& work) const { return TestMatch(work.GetKudos()); }
};

// Registers the AO3 filter type ids with the filter factory (start-up).
void RegisterAO3FilterKinds();
