// Date-range filters: whole calendar days, also across daylight-saving
// changes, through text form, record and copies.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "ffnfilters_items.h"
#include "ffnfilters_support.h"
#include "filters/datefilters.h"
#include "support/tempdir.h"

namespace {

using vxtest::GenericStory;

wxDateTime Day(int d, wxDateTime::Month m, int y, int hour = 0, int minute = 0) {
  return wxDateTime(wxDateTime::wxDateTime_t(d), m, y, wxDateTime::wxDateTime_t(hour),
                    wxDateTime::wxDateTime_t(minute));
}

bool Passes(const vxBaseFilter& filter, const wxDateTime& date) {
  GenericStory story;
  story.Updated(date);
  return filter.Match(&story);
}

class FfnFiltersDate : public vxtest::TempDirTest {};

TEST_F(FfnFiltersDate, RangeOfWholeDays) {
  vxUpdatedDateFilter filter;
  EXPECT_TRUE(filter.IsValid());
  EXPECT_TRUE(filter.IsEmpty());
  ASSERT_TRUE(filter.FromString("06/30/2010 to 01/01/2010"));
  EXPECT_EQ(filter.ToString(), "06/30/2010 to 01/01/2010");
  struct {
    wxDateTime date;
    bool passes;
  } cases[] = {
      {Day(1, wxDateTime::Jan, 2010), true},       {Day(30, wxDateTime::Jun, 2010, 23, 59), true},
      {Day(15, wxDateTime::Mar, 2010, 12), true},  {Day(31, wxDateTime::Dec, 2009, 23, 59), false},
      {Day(1, wxDateTime::Jul, 2010), false},      {wxDateTime(), true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Passes(filter, c.date), c.passes)
        << (c.date.IsValid() ? c.date.FormatISOCombined() : wxString("unset"));
  vxtest::PlainItem plain("http://x/");
  // An item that carries no date at all passes.
  EXPECT_TRUE(filter.Match(&plain));

  // A missing side leaves that bound open: with only a newest day, a story from 1990 passes, and
  // with only an oldest day, one from 2030 passes.
  ASSERT_TRUE(filter.FromString("06/30/2010 to "));
  EXPECT_FALSE(filter.GetValue(false).IsValid());
  EXPECT_TRUE(Passes(filter, Day(1, wxDateTime::Jan, 1990)));
  EXPECT_EQ(filter.ToString(), "06/30/2010 to ");
  ASSERT_TRUE(filter.FromString(" to 01/01/2010"));
  EXPECT_TRUE(Passes(filter, Day(1, wxDateTime::Jan, 2030)));
  // " to " and "" both give an empty filter.
  for (const char* empty : {" to ", ""}) {
    ASSERT_TRUE(filter.FromString(empty));
    EXPECT_TRUE(filter.IsEmpty()) << empty;
  }
  // Each of these is refused: a date without " to ", month 13, a side that is not a date, and text
  // after a date.
  for (const char* bad : {"06/30/2010", "13/01/2010 to ", "06/30/2010 to 1st of May",
                          "06/30/2010x to "})
    EXPECT_FALSE(filter.FromString(bad)) << bad;
}

TEST_F(FfnFiltersDate, SetDatesAndCopies) {
  vxUpdatedDateFilter filter;
  // SetDates takes the newest day first; given in ascending order it is refused and the filter
  // stays empty.
  EXPECT_FALSE(filter.SetDates(Day(1, wxDateTime::Jan, 2010), Day(30, wxDateTime::Jun, 2010)));
  EXPECT_TRUE(filter.IsEmpty());
  // The times of day are dropped: 15:00 on 30 June and 09:00 on 1 January become midnight bounds,
  // as GetValue shows below.
  ASSERT_TRUE(
      filter.SetDates(Day(30, wxDateTime::Jun, 2010, 15), Day(1, wxDateTime::Jan, 2010, 9)));
  EXPECT_EQ(filter.ToString(), "06/30/2010 to 01/01/2010");
  EXPECT_EQ(filter.GetValue(true), Day(30, wxDateTime::Jun, 2010));
  EXPECT_EQ(filter.GetValue(false), Day(1, wxDateTime::Jan, 2010));

  filter.SetName("Recent");
  std::unique_ptr<vxBaseFilter> copy(filter.GenCopy());
  // A chain of five copies still gives the source's text form.
  for (int i = 0; i < 5; ++i) copy.reset(copy->GenCopy());
  EXPECT_EQ(copy->ToString(), filter.ToString());

  // The text form does not order the dates; a copy keeps the reversed pair
  // and so refuses every dated story just as its source does.
  vxUpdatedDateFilter reversed;
  ASSERT_TRUE(reversed.FromString("01/01/2009 to 06/30/2010"));
  std::unique_ptr<vxBaseFilter> rcopy(reversed.GenCopy());
  EXPECT_EQ(rcopy->ToString(), reversed.ToString());
  for (const wxDateTime& date : {Day(1, wxDateTime::Jan, 2009), Day(1, wxDateTime::Jan, 2010),
                                 Day(30, wxDateTime::Jun, 2010), wxDateTime()})
    EXPECT_EQ(Passes(*rcopy, date), Passes(reversed, date));
}

TEST_F(FfnFiltersDate, RecordRoundTripAndError) {
  vxUpdatedDateFilter filter;
  // The leap day 02/29/2012 survives the record round trip.
  ASSERT_TRUE(filter.FromString("02/29/2012 to 12/31/2011"));
  wxString error;
  auto back = vxtest::RoundTripFilter(filter, error);
  ASSERT_NE(back, nullptr) << error;
  EXPECT_EQ(back->ToString(), "02/29/2012 to 12/31/2011");
  // A record whose value line is not a date range cannot be read, and the error names the invalid
  // string.
  ASSERT_TRUE(
      vxtest::WriteFileBytes("bad.rec", "###UpdatedDateFilter;0;true\nx;\n1\nlast week\n###\n"));
  EXPECT_EQ(vxtest::ReadFilter("bad.rec", error), nullptr);
  EXPECT_TRUE(error.StartsWith("The completed string is invalid!")) << error;
}

// Runs the test body in a zone with daylight-saving changes, then puts the
// test program's zone back.
class FfnFiltersBerlin : public FfnFiltersDate {
 protected:
  void SetUp() override {
    FfnFiltersDate::SetUp();
    // getenv's result may be overwritten by setenv, so it is copied into oldTz before the zone
    // changes.
    const char* old = std::getenv("TZ");
    hadTz = old != nullptr;
    if (hadTz) oldTz = old;
    setenv("TZ", "Europe/Berlin", 1);
    // tzset makes the C library's local-time functions, and with them wxDateTime, use the new
    // zone.
    tzset();
  }
  void TearDown() override {
    // The saved zone is restored, or TZ is removed if it was unset, and tzset runs again before
    // the base class tears down.
    if (hadTz)
      setenv("TZ", oldTz.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
    FfnFiltersDate::TearDown();
  }

 private:
  bool hadTz = false;
  std::string oldTz;
};

TEST_F(FfnFiltersBerlin, DaysStayWholeAcrossClockChanges) {
  // 2018: summer time ended on 28 October (a 25-hour day) and began on
  // 25 March (a 23-hour day).
  using M = wxDateTime::Month;
  struct {
    const char* text;
    int newest_day, oldest_day;  // of the month below, 2018
    M month;
  } cases[] = {
      {"10/28/2018 to 10/28/2018", 28, 28, wxDateTime::Oct},
      {"10/29/2018 to 10/28/2018", 29, 28, wxDateTime::Oct},
      {"10/28/2018 to 10/27/2018", 28, 27, wxDateTime::Oct},
      {"03/25/2018 to 03/25/2018", 25, 25, wxDateTime::Mar},
      {"03/26/2018 to 03/25/2018", 26, 25, wxDateTime::Mar},
      {"03/25/2018 to 03/24/2018", 25, 24, wxDateTime::Mar},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    vxUpdatedDateFilter filter;
    ASSERT_TRUE(filter.FromString(c.text));
    EXPECT_EQ(filter.ToString(), c.text);
    // For each range, 23:59 of the newest day passes, midnight of the next day fails, midnight of
    // the oldest day passes, and 23:59 of the day before fails.
    EXPECT_TRUE(Passes(filter, Day(c.newest_day, c.month, 2018, 23, 59)));
    EXPECT_FALSE(Passes(filter, Day(c.newest_day + 1, c.month, 2018)));
    EXPECT_TRUE(Passes(filter, Day(c.oldest_day, c.month, 2018)));
    EXPECT_FALSE(Passes(filter, Day(c.oldest_day - 1, c.month, 2018, 23, 59)));
    wxDateTime upper = filter.GetValue(true);
    // On a 23- or 25-hour day, a bound moved by a fixed 24 hours would sit at 01:00 or 23:00; the
    // bound and its DayPlus result must both stay at hour 0.
    EXPECT_EQ(upper.GetHour(), 0);
    EXPECT_EQ(filter.DayPlus(upper, false).GetHour(), 0);

    // Saved and read, copied, and set again from its own values: no drift.
    wxString error;
    auto back = vxtest::RoundTripFilter(filter, error);
    ASSERT_NE(back, nullptr) << error;
    EXPECT_EQ(back->ToString(), c.text);
    std::unique_ptr<vxBaseFilter> copy(filter.GenCopy());
    for (int i = 0; i < 3; ++i) copy.reset(copy->GenCopy());
    EXPECT_EQ(copy->ToString(), c.text);
    vxUpdatedDateFilter reset;
    // Setting the dates again from the filter's own values gives the same text, so no hour shift
    // builds up over repeated saves.
    ASSERT_TRUE(reset.SetDates(filter.GetValue(true), filter.GetValue(false)));
    EXPECT_EQ(reset.ToString(), c.text);
  }
}

TEST_F(FfnFiltersBerlin, OneDayRangesOnChangeDaysTakeTheWholeDay) {
  for (const char* text : {"10/28/2018 to 10/28/2018", "03/25/2018 to 03/25/2018"}) {
    SCOPED_TRACE(text);
    vxUpdatedDateFilter filter;
    ASSERT_TRUE(filter.FromString(text));
    const wxDateTime start = filter.GetValue(false);
    ASSERT_EQ(start.GetHour(), 0);
    // Every hour of the day passes, the first minute of the next day fails.
    for (int hour = 0; hour < 24; ++hour) {
      if (hour == 2 && start.GetMonth() == wxDateTime::Mar) continue;  // no such hour
      EXPECT_TRUE(Passes(filter, Day(start.GetDay(), start.GetMonth(), 2018, hour, 30))) << hour;
    }
    // wxDateSpan::Day adds one calendar day and keeps 00:00 local time. Adding 24 hours would
    // instead give 23:00 on 28 October, which has 25 hours, and 01:00 on 26 March, after a 23-hour
    // day.
    wxDateTime next = start;
    next += wxDateSpan::Day();
    EXPECT_FALSE(Passes(filter, next));
  }
}

}  // namespace
