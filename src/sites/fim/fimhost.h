#pragma once
// The Fimfiction site: its label and where it is reached. Every FIM URL and
// every page marker that holds a host is built from these two bases.
#include <wx/string.h>

namespace fimsite {

// Shown in headings, log names and default filter names.
extern const wxString FIM_SITENAME;
// The site's host and the host of its images, as the public site is reached.
extern const wxString FIM_HOST;
extern const wxString FIMSTATIC_HOST;

// "https://" + FIM_HOST, or the value of VORLIX_FIM_BASE; read once. No "/"
// at the end.
const wxString& FIMBase();
// "https://" + FIMSTATIC_HOST, or the value of VORLIX_FIMSTATIC_BASE.
const wxString& FIMStaticBase();
// The static base without its scheme: the host part that cards write as
// "//host/...".
wxString FIMStaticHost();

}  // namespace fimsite
