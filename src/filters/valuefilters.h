#pragma once
// Filters that test one value of a story against settings: a count range
// (word count, FFN favourites), the completed flag and the FFN rating.
#include "filters/basefilter.h"

// A count range; max 0 means no upper bound. Never empty.
class vxMinMaxUFilter : public vxBaseFilter {
 public:
  vxMinMaxUFilter() { validdata = false; }
  vxMinMaxUFilter(unsigned min, unsigned max);

  bool AddRestToFile(wxTextFile* file) const override;
  bool ReadRestFromFile(vxFileReader* reader) override;
  bool IsEmpty() const override;
  // "min;max"; the order of the two is not checked here.
  bool FromString(const wxString& text) override;
  wxString ToString() const override;
  unsigned ExtraLines() const override;

  // Refuses max below min (max 0 aside): valid becomes false and the
  // values stay.
  bool SetValues(unsigned min, unsigned max);
  unsigned GetMin() const { return minval; }
  unsigned GetMax() const { return maxval; }
  bool TestMatch(unsigned long value) const;

 protected:
  // Gives the copy this filter's name + ", copy", description, id, valid
  // flag and bounds exactly as they stand.
  void CopyRange(vxMinMaxUFilter* target) const;

 private:
  unsigned minval = 0;
  unsigned maxval = 0;
};

class vxWordCountFilter : public vxMinMaxUFilter {
 public:
  using vxMinMaxUFilter::vxMinMaxUFilter;
  wxString GetTypeID() const override;
  wxString GetTypeDescription() const override;
  vxBaseFilter* GenCopy() const override;
  bool CoreMatch(const vxBasePD* item) const override;
};

// Requires stories to be complete, or incomplete; empty when not in use.
class vxCompletedFilter : public vxBaseFilter {
 public:
  vxCompletedFilter() = default;

  wxString GetTypeID() const override;
  bool AddRestToFile(wxTextFile* file) const override;
  bool ReadRestFromFile(vxFileReader* reader) override;
  bool IsEmpty() const override;
  // "in use;value", each "true" or "false".
  bool FromString(const wxString& text) override;
  wxString ToString() const override;
  wxString GetTypeDescription() const override;
  vxBaseFilter* GenCopy() const override;
  bool CoreMatch(const vxBasePD* item) const override;
  unsigned ExtraLines() const override;

  void SetValue(bool value);
  bool GetValue() const { return required; }
  void SetEmpty() { in_use = false; }

 private:
  bool in_use = false;
  bool required = false;
};
