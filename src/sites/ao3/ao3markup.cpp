#include "sites/ao3/ao3markup.h"

#include <wx/tokenzr.h>

#include "core/closingwalk.h"
#include "core/htmlparse.h"
#include "core/stringparser.h"
#include "core/utils.h"

namespace ao3markup {

const Markers kMarkers = {
    {"<!-- caching -->", nullptr},
    {"<dd class=\"chapters\">", "<dd class=\"chapters\"><a "},
    {"<ul class=\"work navigation actions\" role=\"menu\">", "<ul class=\"work navigation actions\">"},
    {"<div class=\"notes module\" role=\"complementary\">", "<div id=\"notes\" class=\"notes module\">"},
    {"<div id=\"work_endnotes\" class=\"end notes module\">", "<div class=\"end notes module\" id=\"chapter_"},
    {"<!-- end cache -->", "<!--/chapter-->"},
};

namespace {
const char* const kAuthorLink = "<a rel=\"author\"";
}  // namespace

bool MovePastEither(vxStringParser& scan, const Marker& marker) {
  return marker.late ? scan.MovePastAlt(marker.early, marker.late) : scan.MovePast(marker.early);
}

BylineRead ReadByline(const vxStringParser& page, size_t from, size_t to, Byline& byline) {
  byline = Byline();
  byline.end = from;
  vxStringParser piece(page, from, to);
  int which = 0;
  size_t where = 0;
  const bool marked = piece.Find1stPair(kAuthorLink, kMarkers.anonymous_byline.early, which, where);
  if (marked && which == 1) {
    piece.MovePast(kAuthorLink);
    wxString tag;
    if (!piece.GetMovePast(">", tag)) return BylineRead::kNoName;
    vxStringParser(tag, false).GetDelimited("/users/", "\"", byline.user_path);
    if (!piece.GetMovePast("</a>", byline.author)) return BylineRead::kNoName;
    Dtrim(byline.author);
    byline.end = from + piece.GetIndex();
    return BylineRead::kNamed;
  }
  bool anonymous = marked;
  if (!anonymous) {
    wxString text;
    piece.GetToEnd(text);
    // A blurb's heading says "by" before the byline.
    wxStringTokenizer words(htmlparse::StripTags(text), L" \t\r\n", wxTOKEN_STRTOK);
    wxString word = words.GetNextToken();
    if (word == L"by") word = words.GetNextToken();
    anonymous = word == L"Anonymous";
  }
  if (!anonymous) return BylineRead::kNone;
  byline.author = L"Anonymous";
  return BylineRead::kAnonymous;
}

}  // namespace ao3markup

bool AO3_LoginPage(const wxString& page) {
  vxStringParser scan(page, false);
  if (!scan.MovePast("<div id=\"main\"")) return false;
  const size_t main_end = tagwalk::FindIn(scan, "<!-- END main -->", scan.GetIndex());
  vxStringParser main(scan, scan.GetIndex(), main_end);
  while (main.MovePast("<form ")) {
    const size_t tag = main.GetIndex();
    const size_t tag_end = tagwalk::FindIn(main, ">", tag);
    if (tag_end == std::string::npos) return false;
    if (vxStringParser(main, tag, tag_end).MovePast(" action=\"/users/login")) return true;
  }
  return false;
}

bool AO3_FicTruncated(const wxString& page) {
  return !page.Contains("<!-- BEGIN comment section -->") && !page.Contains("<!-- END work -->") &&
         !AO3_LoginPage(page);
}
