#pragma once
// The local day of a time stamp from a page, worked out without mktime()
// for every story date.
#include <wx/datetime.h>

#include <ctime>

// The start of the local day holding `seconds` (since 1970 UTC): what
// wxDateTime(seconds).ResetTime() gives, invalid for the time -1.
wxDateTime vxLocalDay(time_t seconds);

// Whether a time stamp from a page (seconds since 1970 UTC) is a date the
// program can hold: no later than the last day of the year 9999, the
// largest year dates are shown and written with. A larger one overflows
// wxDateTime's milliseconds or gives a year no date form holds.
bool vxTimeFits(unsigned long long seconds);

// The start of a local date: what wxDateTime(day, month, year) gives,
// without mktime() (which rereads the zone file each time) for every date
// a page or a record gives.
wxDateTime vxLocalDate(unsigned day, wxDateTime::Month month, int year);

// The local date as Format("%m-%d-%Y") shows it ("07-04-2021"), without
// parsing a format: every story shown carries two such dates. Empty for an
// invalid date.
wxString vxMonthDayYear(const wxDateTime& date);
