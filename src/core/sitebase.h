#pragma once
// Where a site is reached: its public base ("https://" + host), or the value
// of an environment variable that tests point at a loopback server (e.g.
// "http://127.0.0.1:8080"). Each site reads its base once, on first use,
// and keeps it in a function-local static.
#include <wx/string.h>

// The variable's value when set and not empty, else `defaultBase`; never
// with a "/" at the end.
wxString vxReadSiteBase(const char* envVar, const wxString& defaultBase);
