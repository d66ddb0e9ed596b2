#pragma once
// Filters that test one value of a story against settings: a count range
// (word count, FFN favourites), the completed flag and the FFN rating.
#include "core/genericfanfic.h"
#include "filters/filterlines.h"

// A count range; max 0 means no upper bound. Never empty.
class vxMinMaxUFilter : public vxTextFormFilter {
 public:
  vxMinMaxUFilter() { validdata = false; }
  vxMinMaxUFilter(unsigned min, unsigned max);
  vxMinMaxUFilter& operator=(const vxMinMaxUFilter&) = delete;

  bool IsEmpty() const override;
  // "min;max"; the order of the two is not checked here.
  bool FromString(const wxString& text) override;
  wxString ToString() const override;

  // Refuses max below min (max 0 aside): valid becomes false and the
  // values stay.
  bool SetValues(unsigned min, unsigned max);
  unsigned GetMin() const { return minval; }
  unsigned GetMax() const { return maxval; }
  bool TestMatch(unsigned long value) const;

 protected:
  // Name + ", copy", description, id, valid flag and bounds exactly as
  // they stand.
  vxMinMaxUFilter(const vxMinMaxUFilter& src);
  wxString RefusedLine() const override;

 private:
  unsigned minval = 0;
  unsigned maxval = 0;
};

class vxWordCountFilter : public vxFilterLeaf<vxWordCountFilter, vxMinMaxUFilter, vxGenericFanfic2> {
  VX_FILTER_LEAF_NAMES("WordCountFilter")
  using vxFilterLeaf::vxFilterLeaf;
  bool Test(const vxGenericFanfic2& story) const { return TestMatch(story.GetWordcount()); }
};

// Requires stories to be complete, or incomplete; empty when not in use.
class vxCompletedFilter : public vxFilterLeaf<vxCompletedFilter, vxTextFormFilter, vxGenericFanfic2> {
  VX_FILTER_LEAF_NAMES("CompletedFilter")
  vxCompletedFilter() = default;
  // Name + ", copy", description, id, valid flag and both settings.
  vxCompletedFilter(const vxCompletedFilter& src);
  vxCompletedFilter& operator=(const vxCompletedFilter&) = delete;

  bool IsEmpty() const override;
  // "in use;value", each "true" or "false".
  bool FromString(const wxString& text) override;
  wxString ToString() const override;
  bool Test(const vxGenericFanfic2& story) const { return story.IsComplete() == required; }

  void SetValue(bool value);
  bool GetValue() const { return required; }
  void SetEmpty() { in_use = false; }

 protected:
  wxString RefusedLine() const override;

 private:
  bool in_use = false;
  bool required = false;
};
