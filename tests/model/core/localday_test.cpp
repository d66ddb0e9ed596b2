// The local day of a page's time stamp against wxDateTime's own
// ResetTime(), in zones with and without summer time, switches at 02:00
// and at midnight, half-hour offsets, and years wx handles without mktime().
#include <gtest/gtest.h>

#include <stdlib.h>
#include <time.h>

#include <string>
#include <vector>

#include "core/localday.h"

namespace {

// Sets TZ for the test and puts the previous one back.
class ZoneGuard {
 public:
  ZoneGuard() {
    const char* old = getenv("TZ");
    had_ = old != nullptr;
    if (had_) old_ = old;
  }
  ~ZoneGuard() {
    if (had_)
      setenv("TZ", old_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  void Use(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
  }

 private:
  bool had_ = false;
  std::string old_;
};

wxDateTime ByReset(time_t seconds) {
  wxDateTime day(seconds);
  if (day.IsValid()) day.ResetTime();
  return day;
}

std::vector<time_t> Stamps() {
  std::vector<time_t> out = {0, 1, 3600, 86399, 86400, 2145916799, 2145916800,
                             2147483647, 2147483648LL, 253402300799LL, -1};
  // A week and an hour apart over the years pages give.
  for (time_t t = 3541; t < 2200000000LL; t += 7 * 86400 + 3541) out.push_back(t);
  // Every half hour through 2018 and 2019: every switch of every zone below.
  for (time_t t = 1514764800; t < 1577836800; t += 1800) out.push_back(t);
  return out;
}

TEST(LocalDay, SameAsResetTimeInEveryZone) {
  const char* const zones[] = {
      "UTC",
      "EST5EDT,M3.2.0,M11.1.0",                // switches at 02:00
      "<-03>3<-02>,M11.1.0/0,M2.3.0/0",        // switches at midnight
      "<+1030>-10:30<+11>-11,M10.1.0,M4.1.0",  // half an hour of summer time
      "IST-5:30",                              // half-hour offset, no switch
      "America/Sao_Paulo",
      "Europe/Berlin",
      "Australia/Lord_Howe",
      "Pacific/Apia",  // skipped a whole day in 2011
  };
  const std::vector<time_t> stamps = Stamps();
  ZoneGuard guard;
  for (const char* zone : zones) {
    SCOPED_TRACE(zone);
    guard.Use(zone);
    int mismatches = 0;
    for (time_t t : stamps) {
      const wxDateTime want = ByReset(t);
      const wxDateTime got = vxLocalDay(t);
      ASSERT_EQ(got.IsValid(), want.IsValid()) << t;
      if (!want.IsValid()) continue;
      if (got.GetValue() != want.GetValue() && ++mismatches <= 5)
        ADD_FAILURE() << "time " << t << ": " << got.GetValue().ToString() << " instead of "
                      << want.GetValue().ToString();
    }
  }
}

// A date's start made without mktime() is the one wxDateTime makes with it:
// every day of the years around the switches, and a day a week elsewhere.
TEST(LocalDay, DateStartSameAsWxDateTimeInEveryZone) {
  const char* const zones[] = {
      "UTC", "EST5EDT,M3.2.0,M11.1.0", "<-03>3<-02>,M11.1.0/0,M2.3.0/0", "<+1030>-10:30<+11>-11,M10.1.0,M4.1.0",
      "IST-5:30", "America/Sao_Paulo", "Europe/Berlin", "Australia/Lord_Howe", "Pacific/Apia", "Pacific/Kiritimati",
  };
  ZoneGuard guard;
  for (const char* zone : zones) {
    SCOPED_TRACE(zone);
    guard.Use(zone);
    int mismatches = 0;
    for (int year = 1960; year <= 2045; ++year) {
      const bool every_day = year == 1970 || year == 2011 || year == 2018 || year == 2019 || year == 2037;
      for (int m = 0; m < 12; ++m) {
        const auto month = static_cast<wxDateTime::Month>(m);
        for (unsigned day = 1; day <= wxDateTime::GetNumberOfDays(month, year); day += every_day ? 1 : 7) {
          const wxDateTime want(static_cast<wxDateTime::wxDateTime_t>(day), month, year);
          const wxDateTime got = vxLocalDate(day, month, year);
          ASSERT_EQ(got.IsValid(), want.IsValid()) << year << "-" << m + 1 << "-" << day;
          if (want.IsValid() && got.GetValue() != want.GetValue() && ++mismatches <= 5)
            ADD_FAILURE() << year << "-" << m + 1 << "-" << day << ": " << got.GetValue().ToString() << " instead of "
                          << want.GetValue().ToString();
        }
      }
    }
  }
}

TEST(LocalDay, MonthDayYearAsFormatShowsIt) {
  const char* const zones[] = {"UTC", "EST5EDT,M3.2.0,M11.1.0", "IST-5:30", "Pacific/Apia"};
  std::vector<wxDateTime> dates;
  for (time_t t : Stamps()) dates.push_back(wxDateTime(t));
  // Years of other widths, dates before 1970, the first and last day of a year.
  for (int year : {1, 999, 1000, 1600, 1969, 9999, 10000})
    for (wxDateTime::Month month : {wxDateTime::Jan, wxDateTime::Dec})
      dates.push_back(wxDateTime(month == wxDateTime::Jan ? 1 : 31, month, year, 12));
  dates.push_back(wxDateTime());
  ZoneGuard guard;
  for (const char* zone : zones) {
    SCOPED_TRACE(zone);
    guard.Use(zone);
    for (const wxDateTime& date : dates) {
      const wxString want = date.IsValid() ? date.Format("%m-%d-%Y") : wxString();
      ASSERT_EQ(vxMonthDayYear(date), want) << (date.IsValid() ? date.GetValue().ToString() : "invalid");
    }
  }
}

TEST(LocalDay, StartsTheDay) {
  ZoneGuard guard;
  guard.Use("EST5EDT,M3.2.0,M11.1.0");
  // 2021-07-04 15:30 EDT, and the midnight itself.
  const wxDateTime day = vxLocalDay(1625427000);
  EXPECT_EQ(day.GetTicks(), 1625371200);
  EXPECT_EQ(vxLocalDay(1625371200).GetTicks(), 1625371200);
  EXPECT_EQ(day.Format("%Y-%m-%d %H:%M:%S"), "2021-07-04 00:00:00");
}

}  // namespace
