#pragma once
// What a fetched page's own markup says before any parser reads it: a
// browser check standing in for the page, or a page cut short.
#include <wx/string.h>

#include <string>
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

// The headers that tell a proxy's own answer from one it passed on.
struct ProxyMarks {
  std::string server;       // Server
  std::string via;          // Via, all its values as one list: each proxy adds itself to what it passes on
  bool squiderror = false;  // X-Squid-Error: squid's own error page
};
// An answer to a plain request through a proxy is the proxy's own page:
// squid's carries X-Squid-Error and names one proxy at most in its Via
// (squid itself; a second passed on the page of a site's own squid);
// tinyproxy's says "Server: tinyproxy/..." and has no Via, which tinyproxy
// adds to every answer it passes on. What a page's body says never makes
// one.
bool IsProxysOwnAnswer(const ProxyMarks& marks);

}  // namespace vxDown
