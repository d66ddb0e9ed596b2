#include "core/localday.h"

#include <time.h>

namespace {

constexpr long long kSecondsPerDay = 86400;

// Days since 1970-01-01 of a date in the proleptic Gregorian calendar.
long long DaysFromCivil(long long year, unsigned month, unsigned day) {
  year -= month <= 2 ? 1 : 0;
  const long long era = (year >= 0 ? year : year - 399) / 400;
  const unsigned year_of_era = static_cast<unsigned>(year - era * 400);
  const unsigned day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + static_cast<long long>(day_of_era) - 719468;
}

bool SameOffset(time_t at, long offset) {
  struct tm local;
  return localtime_r(&at, &local) != nullptr && local.tm_gmtoff == offset;
}

// The local midnight of the day of `seconds` by the offset in force then.
// False where that offset is not the one of the whole span from the day
// before to the day after: near a switch of the zone (summer time) only
// mktime() knows the answer.
bool PlainMidnight(time_t seconds, time_t& midnight) {
  // wxDateTime takes -1 for no time, and other times before 1970 its own way.
  if (seconds < 0) return false;
  struct tm local;
  if (localtime_r(&seconds, &local) == nullptr) return false;
  // wxDateTime sets dates outside these years its own way, not by mktime().
  if (local.tm_year < 70 || local.tm_year > 137) return false;
  const long offset = local.tm_gmtoff;
  const long long days = DaysFromCivil(local.tm_year + 1900LL, static_cast<unsigned>(local.tm_mon + 1),
                                       static_cast<unsigned>(local.tm_mday));
  midnight = static_cast<time_t>(days * kSecondsPerDay - offset);
  return SameOffset(midnight, offset) && SameOffset(midnight - kSecondsPerDay, offset) &&
         SameOffset(midnight + kSecondsPerDay, offset);
}

// The local midnight starting day `days` (since 1970-01-01) by the offset
// in force then; false near a switch of the zone, as above.
bool PlainDateStart(long long days, time_t& midnight) {
  const time_t noon = static_cast<time_t>(days * kSecondsPerDay + kSecondsPerDay / 2);
  struct tm local;
  if (localtime_r(&noon, &local) == nullptr) return false;
  const long offset = local.tm_gmtoff;
  midnight = static_cast<time_t>(days * kSecondsPerDay - offset);
  // Times before a day past 1970 are wxDateTime's own matter.
  return midnight >= kSecondsPerDay && SameOffset(midnight, offset) &&
         SameOffset(midnight - kSecondsPerDay, offset) && SameOffset(midnight + kSecondsPerDay, offset);
}

}  // namespace

bool vxTimeFits(unsigned long long seconds) {
  // 9999-12-31 23:59:59 UTC.
  constexpr unsigned long long kLastSecond = 253402300799ULL;
  return seconds <= kLastSecond;
}

wxDateTime vxLocalDate(unsigned day, wxDateTime::Month month, int year) {
  // wxDateTime makes dates of these years with mktime(), others its own way.
  if (year >= 1970 && year <= 2037 && day >= 1 && day <= 31 && month >= wxDateTime::Jan && month <= wxDateTime::Dec) {
    time_t midnight;
    if (PlainDateStart(DaysFromCivil(year, static_cast<unsigned>(month) + 1, day), midnight))
      return wxDateTime(midnight);
  }
  return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), month, year);
}

wxDateTime vxLocalDay(time_t seconds) {
  time_t midnight;
  if (PlainMidnight(seconds, midnight)) return wxDateTime(midnight);
  wxDateTime day(seconds);
  if (day.IsValid()) day.ResetTime();
  return day;
}

wxString vxMonthDayYear(const wxDateTime& date) {
  if (!date.IsValid()) return wxString();
  const wxDateTime::Tm tm = date.GetTm();
  // Years of other widths keep whatever Format makes of them.
  if (tm.year < 1000 || tm.year > 9999) return date.Format("%m-%d-%Y");
  const unsigned month = static_cast<unsigned>(tm.mon) + 1;
  const unsigned day = tm.mday;
  const unsigned year = static_cast<unsigned>(tm.year);
  const wchar_t text[] = {wchar_t(L'0' + month / 10), wchar_t(L'0' + month % 10), L'-',
                          wchar_t(L'0' + day / 10),   wchar_t(L'0' + day % 10),   L'-',
                          wchar_t(L'0' + year / 1000), wchar_t(L'0' + year / 100 % 10),
                          wchar_t(L'0' + year / 10 % 10), wchar_t(L'0' + year % 10)};
  return wxString(text, 10);
}
