#pragma once
// The local day of a time stamp from a page, worked out without mktime()
// for every story date.
#include <wx/datetime.h>

#include <ctime>

// The start of the local day holding `seconds` (since 1970 UTC): what
// wxDateTime(seconds).ResetTime() gives, invalid for the time -1.
wxDateTime vxLocalDay(time_t seconds);

// The local date as Format("%m-%d-%Y") shows it ("07-04-2021"), without
// parsing a format: every story shown carries two such dates. Empty for an
// invalid date.
wxString vxMonthDayYear(const wxDateTime& date);
