#pragma once
// What a fetched page's own markup says before any parser reads it: a
// browser check standing in for the page, or a page cut short.
#include <wx/string.h>

#include <string_view>

namespace vxDown {

// Cloudflare's check, known by its own frame: its exact title (three dots
// or the ellipsis character) or its scripts. Words of a page's text never
// make one: stories and summaries quote the title.
bool HoldsBrowserCheck(std::string_view body);
// An answer is a browser check, whatever its status: by its cf-mitigated
// header ("challenge") or by its body's frame.
bool IsBrowserCheck(std::string_view body, std::string_view cfMitigated);
// A page cut short never reaches its closing </html>; a whole page ends
// with it (a comment or blanks may follow).
bool CutShort(const wxString& page);

}  // namespace vxDown
