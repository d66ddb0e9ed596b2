#include "net/pagejudge.h"

#include <algorithm>
#include <cctype>

#include "net/markupscan.h"

namespace vxDown {

namespace {

// The page's own title, blanks around it dropped: the first title element,
// when it stands before the body; empty when there is none.
std::string_view PageTitle(std::string_view page) {
  const size_t at = vxmarkup::FindOpening(page, "title");
  if (at == vxmarkup::npos || at > vxmarkup::FindOpening(page, "body")) return std::string_view();
  const size_t open_end = page.find('>', at);
  if (open_end == std::string_view::npos) return std::string_view();
  const size_t close = vxmarkup::FindNoCase(page, "</title", open_end);
  std::string_view title = page.substr(open_end + 1, (close == vxmarkup::npos ? page.size() : close) - open_end - 1);
  const char* const blanks = " \t\r\n\f";
  const size_t first = title.find_first_not_of(blanks);
  if (first == std::string_view::npos) return std::string_view();
  return title.substr(first, title.find_last_not_of(blanks) - first + 1);
}

// The segments only the challenge's own paths hold: its orchestration and
// its page and API scripts. A name that merely starts like one
// ("chlorine") is no check.
bool ChallengeSegment(std::string_view segment) {
  return segment == "orchestrate" || segment == "chl_page" || segment == "chl_api";
}

// A path under Cloudflare's challenge platform (what follows its prefix)
// that only a check takes: one of its segments is the challenge's own. The
// detection script that ordinary pages load (.../scripts/jsd/.../main.js,
// bare, under h/b or h/g, relative, with a query) is never one.
bool ChallengePath(std::string_view path) {
  if (path.find("scripts/jsd/") != std::string_view::npos) return false;
  for (size_t from = 0; from <= path.size();) {
    const size_t end = std::min(path.find('/', from), path.size());
    if (ChallengeSegment(path.substr(from, end - from))) return true;
    from = end + 1;
  }
  return false;
}

// The script of Cloudflare's check: its settings, or a path of the
// challenge itself. A path ends at a character that ends a URL in a
// script, or where the next path under the platform starts: each path is
// read once, however many a script holds.
bool CheckScript(std::string_view script) {
  if (script.find("window._cf_chl_opt") != std::string_view::npos) return true;
  const std::string_view platform = "/cdn-cgi/challenge-platform/";
  for (size_t at = script.find(platform); at != std::string_view::npos;) {
    const size_t from = at + platform.size();
    at = script.find(platform, from);
    const std::string_view rest = script.substr(from, (at == std::string_view::npos ? script.size() : at) - from);
    if (ChallengePath(rest.substr(0, rest.find_first_of("?#'\"` \t\r\n<>;,)\\")))) return true;
  }
  return false;
}

}  // namespace

bool HoldsBrowserCheck(std::string_view body) {
  const std::string_view title = PageTitle(body);
  if (title == "Just a moment..." || title == "Just a moment\xe2\x80\xa6") return true;
  return vxmarkup::AnyElement(body, "script", CheckScript);
}

bool IsBrowserCheck(std::string_view body, std::string_view cfMitigated) {
  const char* const blanks = " \t\r\n\f";
  const size_t first = cfMitigated.find_first_not_of(blanks);
  if (first != std::string_view::npos) {
    const std::string_view value = cfMitigated.substr(first, cfMitigated.find_last_not_of(blanks) - first + 1);
    if (vxmarkup::FindNoCase(value, "challenge") == 0 && value.size() == 9) return true;
  }
  return HoldsBrowserCheck(body);
}

// Only the page's tail counts: a script earlier in the page may quote the
// tag.
bool CutShort(const wxString& page) {
  const std::wstring_view text(page.wc_str(), page.length());
  const size_t tail = std::min<size_t>(text.size(), 4096);
  return vxmarkup::FindNoCase(text.substr(text.size() - tail), "</html") == vxmarkup::npos;
}

namespace {
// The proxies a Via list names: its entries apart from their comments
// ("1.1 vm (squid/5.7, on host a), 1.1 gate" names two).
int ViaHops(std::string_view via) {
  int hops = 0;
  int depth = 0;
  bool named = false;  // the entry going on has a word of its own
  for (const char c : via) {
    if (c == '(') ++depth;
    else if (c == ')' && depth > 0) --depth;
    else if (depth == 0 && c == ',') {
      hops += named ? 1 : 0;
      named = false;
    } else if (depth == 0 && c != ' ' && c != '\t') {
      named = true;
    }
  }
  return hops + (named ? 1 : 0);
}
}  // namespace

bool IsProxysOwnAnswer(const ProxyMarks& marks) {
  // squid's mark is its own only on an answer no further proxy passed on:
  // a site's own squid behind the proxy sends it too.
  if (marks.squiderror && ViaHops(marks.via) <= 1) return true;
  const std::string_view tinyproxy = "tinyproxy/";
  return marks.via.empty() && marks.server.size() >= tinyproxy.size() &&
         std::equal(tinyproxy.begin(), tinyproxy.end(), marks.server.begin(),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

}  // namespace vxDown
