#pragma once
// Date-range filters: the story's updated or (FFN) published date must lie
// within a range of whole days. The lower bound is the start of the oldest
// allowed day, the upper bound the start of the day after the newest one
// (exclusive). Days are calendar days of local time, so bounds stay on
// midnight across daylight-saving changes.
#include <wx/datetime.h>

#include "core/genericfanfic.h"
#include "filters/filterlines.h"

class vxDateRangeFilter : public vxTextFormFilter {
 public:
  vxDateRangeFilter() = default;
  vxDateRangeFilter& operator=(const vxDateRangeFilter&) = delete;

  bool IsEmpty() const override;
  // "newest to oldest" in "%m/%d/%Y"; either side may be empty.
  bool FromString(const wxString& text) override;
  wxString ToString() const override;

  // Refuses newest earlier than oldest (both set); unset dates leave that
  // side open.
  bool SetDates(const wxDateTime& newest, const wxDateTime& oldest);
  // The newest allowed day (true) or the oldest one (false).
  wxDateTime GetValue(bool newest) const;
  // Start of the day after the date's day (or before, when back is set);
  // an unset date stays unset.
  static wxDateTime DayPlus(const wxDateTime& date, bool back);
  bool RealMatchCore(const wxDateTime& date) const;

 protected:
  // Name + ", copy", description, id, valid flag and both bounds as they
  // stand (a reversed pair included).
  vxDateRangeFilter(const vxDateRangeFilter& src);
  wxString RefusedLine() const override;

 private:
  wxDateTime upper;  // exclusive
  wxDateTime lower;
};

class vxUpdatedDateFilter : public vxFilterLeaf<vxUpdatedDateFilter, vxDateRangeFilter, vxGenericFanfic> {
  VX_FILTER_LEAF_NAMES("UpdatedDateFilter")
  bool Test(const vxGenericFanfic& story) const { return RealMatchCore(story.GetUpdates()); }
};
