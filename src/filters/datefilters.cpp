/*
 * Date-range filters that keep whole-day bounds: a lower bound at the start of the oldest day and
 * an exclusive upper bound at the start of the day after the newest. The text form in "%m/%d/%Y"
 * is parsed and printed, and printing turns the stored upper bound back into the newest day.
 */
#include "filters/datefilters.h"

namespace {

const wxString kDateFormat = "%m/%d/%Y";

// The start of the date's day in local time.
wxDateTime DayStart(const wxDateTime& date) {
  return date.IsValid() ? date.GetDateOnly() : wxDateTime();
}

// A whole "%m/%d/%Y" date, or false.
bool ParseDay(const wxString& text, wxDateTime& date) {
  wxString::const_iterator end;
  wxDateTime parsed;
  // The end iterator must reach the end of the text, so trailing characters after a valid date are
  // refused.
  if (!parsed.ParseFormat(text, kDateFormat, &end) || end != text.end()) return false;
  date = parsed.GetDateOnly();
  return true;
}

wxString FormatDay(const wxDateTime& date) {
  return date.IsValid() ? date.Format(kDateFormat) : wxString();
}

}  // namespace

vxDateRangeFilter::vxDateRangeFilter(const vxDateRangeFilter& src) : vxDateRangeFilter() {
  src.CopyOver(this);
  upper = src.upper;
  lower = src.lower;
}

wxString vxDateRangeFilter::RefusedLine() const { return "The completed string is invalid!"; }

bool vxDateRangeFilter::IsEmpty() const { return !upper.IsValid() && !lower.IsValid(); }

bool vxDateRangeFilter::FromString(const wxString& text) {
  if (text.empty()) {
    upper = lower = wxDateTime();
    validdata = true;
    return true;
  }
  // The text is split at the first "to", and each side is trimmed. A text of only "to" gives an
  // empty filter. Unlike SetDates, a reversed pair is not refused here.
  const int at = text.Find("to");
  if (at == wxNOT_FOUND) return false;
  wxString left = text.Left(at), right = text.Mid(at + 2);
  left.Trim(true).Trim(false);
  right.Trim(true).Trim(false);
  wxDateTime newest, oldest;
  if (!left.empty() && !ParseDay(left, newest)) return false;
  if (!right.empty() && !ParseDay(right, oldest)) return false;
  // Stored as the next day's start, which makes the upper bound exclusive.
  upper = DayPlus(newest, false);
  lower = oldest;
  validdata = true;
  return true;
}

wxString vxDateRangeFilter::ToString() const {
  // GetValue(true) steps back one day, so the text shows the newest day as it was entered.
  return FormatDay(GetValue(true)) + " to " + FormatDay(lower);
}

bool vxDateRangeFilter::SetDates(const wxDateTime& newest, const wxDateTime& oldest) {
  // A reversed pair is refused only when both dates are set.
  if (newest.IsValid() && oldest.IsValid() && newest.IsEarlierThan(oldest)) return false;
  lower = DayStart(oldest);
  upper = DayPlus(newest, false);
  validdata = true;
  return true;
}

wxDateTime vxDateRangeFilter::GetValue(bool newest) const {
  return newest ? DayPlus(upper, true) : lower;
}

wxDateTime vxDateRangeFilter::DayPlus(const wxDateTime& date, bool back) {
  if (!date.IsValid()) return wxDateTime();
  // Calendar arithmetic, then midnight again: a day is not always 24 hours.
  wxDateTime moved = DayStart(date);
  moved += back ? -wxDateSpan::Day() : wxDateSpan::Day();
  return moved.GetDateOnly();
}

bool vxDateRangeFilter::RealMatchCore(const wxDateTime& date) const {
  if (!date.IsValid() || IsEmpty()) return true;
  // An item dated exactly at the upper bound is already outside the range; an unset item date or
  // an empty filter passes above.
  if (upper.IsValid() && !date.IsEarlierThan(upper)) return false;
  return !(lower.IsValid() && date.IsEarlierThan(lower));
}

wxString vxUpdatedDateFilter::TypeDescription() {
  return "Filters items depending on their updated date (If the item has never been updated, the "
         "published date is used instead). The default is to include everything.";
}
