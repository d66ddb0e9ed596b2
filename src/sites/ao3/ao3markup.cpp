/*
 * Finds AO3 page structure by fixed markup strings. It defines the markers used to read listings,
 * work pages and blurbs; reads bylines; pulls work ids out of URLs; and collects the ids of the
 * work a page shows. It also tells login pages and truncated work pages apart. Scans run on
 * vxStringParser ranges and offset-bounded tagwalk searches. The helpers in the anonymous
 * namespace return 0 for "no work", and AddWork drops those, so OwnWorkIds yields only nonzero
 * ids, possibly repeated. Markers with a second spelling are matched through MovePastEither, which
 * accepts either form.
 */
#include "sites/ao3/ao3markup.h"

#include <wx/tokenzr.h>

#include <cstring>

#include "core/closingwalk.h"
#include "core/htmlparse.h"
#include "core/stringparser.h"
#include "core/utils.h"
#include "sites/ao3/ao3con.h"

namespace ao3markup {

// Aggregate-initialized in the member order of Markers, so the entries must stay in that order. A
// null second spelling means only the first is looked for.
const Markers kMarkers = {
    {"<!-- caching -->", nullptr},
    {"<dd class=\"chapters\">", "<dd class=\"chapters\"><a "},
    {"<ul class=\"work navigation actions\" role=\"menu\">", "<ul class=\"work navigation actions\">"},
    {"<select id=\"selected_id\" name=\"selected_id\">", "<select name=\"selected_id\" id=\"selected_id\">"},
    {"<!-- end cache -->", "<!--/chapter-->"},
    {"<a href=\"http://twitter.com/share\"", "<a href=\"http://www.twitter.com/share\""},
    {"<li class=\"work blurb group\" id=\"work_", "<li id=\"work_"},
};

const char* const kWorkLink = "<a href=\"/works/";
const char* const kQuoteStart = "<blockquote";
const char* const kQuoteEnd = "</blockquote>";

namespace listing {
const char* const kHeaderEnd = "<!-- END header -->";
const char* const kHeading = "<h2 class=\"heading\">";
const char* const kListHeading = "<h3 class=\"landmark heading\">Listing Works</h3>";
const char* const kListStart = "<ol";
const char* const kListEnd = "</ol>";
const char* const kItemStart = "<li";
const char* const kItemEnd = "</li>";
}  // namespace listing

namespace work {
const char* const kWorkPath = "/works/";
const char* const kTitle = "<h2 class=\"title heading\">";
const char* const kTitleEnd = "</h2>";
const char* const kByline = "<h3 class=\"byline heading\">";
const char* const kBylineEnd = "</h3>";
const char* const kStats = "<dt class=\"stats\">Stats:</dt>";
const char* const kCompleted = "Completed:</dt><dd class=\"status\">";
const char* const kUpdated = "Updated:</dt><dd class=\"status\">";
const char* const kPublished = "Published:</dt><dd class=\"published\">";
const char* const kDateEnd = "</dd>";
const char* const kOption = "<option";
const char* const kOptionValue = "value=";
const char* const kOptionEnd = "</option>";
const char* const kSelectEnd = "</select>";
const char* const kSelected = "selected=\"selected\"";
const char* const kChapterIndexLink = "<li><a href=\"/works/";
const char* const kShareUrl = "data-url=\"";
const char* const kChapterText = "<h3 class=\"landmark heading\" id=\"work\">Chapter Text</h3>";
const char* const kWorkText = "<h3 class=\"landmark heading\" id=\"work\">Work Text:</h3>";
const char* const kChapterTextEnd = "<!--/main-->";
const char* const kWorkEnd = "<!-- END work -->";
const char* const kCommentSection = "<!-- BEGIN comment section -->";
const char* const kMain = "<div id=\"main\"";
const char* const kMainEnd = "<!-- END main -->";
}  // namespace work

namespace blurb {
const char* const kWorkLinkEnd = "\">";
const char* const kLinkEnd = "</a>";
const char* const kHeadingEnd = "</h4>";
const char* const kFandoms = "<h5 ";
const char* const kFandomsEnd = "</h5>";
const char* const kFandomLink = "<a ";
const char* const kHref = "href=\"";
const char* const kHrefEnd = "\">";
const char* const kRating = "<span class=\"rating-";
const char* const kWarning = "<span class=\"warning-";
const char* const kCategory = "<span class=\"category-";
const char* const kComplete = "<span class=\"complete-";
const char* const kClassEnd = "\"";
const char* const kDate = "<p class=\"datetime\">";
const char* const kDateEnd = "</p>";
const char* const kTagType = "<li class='";
const char* const kTagTypeEnd = "'>";
const char* const kTag = "<a class=\"tag\"";
const char* const kTagText = ">";
const char* const kSummary = "<blockquote class=\"userstuff summary\">";
const char* const kSeries = "<h6 class=\"landmark heading\">Series</h6>";
const char* const kSeriesPart = "Part <strong>";
const char* const kSeriesPartEnd = "</strong>";
const char* const kWords = "<dt class=\"words\">Words:</dt>";
const char* const kWordsValue = "<dd class=\"words\">";
const char* const kChapters = "<dt class=\"chapters\">Chapters:</dt>";
const char* const kValueEnd = "</dd>";
const char* const kKudos = "<dt class=\"kudos\">";
const char* const kKudosValue = "<dd class=\"kudos\">";
const char* const kKudosCount = "\">";
const char* const kSeriesLink = "<a href=\"";
const char* const kPartCountEnd = "/";
const wchar_t* const kCompleteWord = L"yes iswip";
const wchar_t* const kWarningsType = L"warnings";
const wchar_t* const kCharactersType = L"characters";
const wchar_t* const kRelationshipsType = L"relationships";
const wchar_t* const kFreeformsType = L"freeforms";
const wchar_t* const kNoWarningsChosen = L"Creator Chose Not To Use Archive Warnings";
const wchar_t* const kNoWarningsApply = L"No Archive Warnings Apply";

// Each entry pairs a class text with the single letter stored for it.
const ClassWord kRatingClasses[5] = {{L"general-audience rating", 'G'},
                                     {L"teen rating", 'T'},
                                     {L"mature rating", 'M'},
                                     {L"explicit rating", 'E'},
                                     {L"notrated rating", '_'}};
const ClassWord kOrientClasses[7] = {{L"femslash category", 'F'}, {L"gen category", 'G'},   {L"het category", 'H'},
                                     {L"multi category", 'M'},    {L"other category", 'O'}, {L"slash category", 'S'},
                                     {L"none category", '_'}};
const ClassWord kWarnClasses[3] = {{L"yes warnings", 'W'}, {L"no warnings", '_'}, {L"choosenotto warnings", 'N'}};
// The letters of these four tags are those of AO3_WARNSET apart from N.
const WarnTag kWarnTags[4] = {{L"Graphic Depictions Of Violence", nullptr, 'V', L"Violence"},
                              {L"Major Character Death", nullptr, 'D', L"Character Death"},
                              {L"Rape/Non-Con", nullptr, 'R', L"Rape"},
                              {L"Underage", L"Underage Sex", 'P', L"Underage Sex"}};
}  // namespace blurb

namespace {
const char* const kAuthorLink = "<a rel=\"author\"";
const char* const kUsers = "/users/";
const char* const kHitCount = "/hit_count";
const char* const kCommentForm = "<form class=\"new_comment\"";
const char* const kKudosForm = "id=\"new_kudo\"";
const char* const kKudosWork = "name=\"kudo[commentable_id]\"";
constexpr size_t npos = std::string::npos;

// The number at the start of text, when it is followed by the end of a work
// link ('/', '?', '#', a closing quote) or the end of the text; else 0.
unsigned long LeadingWorkId(const wxString& text) {
  // Example: "123/chapters" gives 123, while "123abc" and "" give 0. If ToULong fails on a number
  // too large, the result is also 0.
  size_t n = 0;
  while (n < text.length() && text[n] >= '0' && text[n] <= '9') ++n;
  if (n == 0 || (n < text.length() && wxString("/?#\"").Find(text[n]) == wxNOT_FOUND)) return 0;
  unsigned long id = 0;
  return text.Left(n).ToULong(&id) ? id : 0;
}

// The value of the tag's attribute (`name` with its '=' and opening quote).
wxString AttributeOf(const wxString& tag, const char* name) {
  wxString value;
  vxStringParser(tag, false).GetDelimited(name, "\"", value);
  return value;
}

// The tag that starts at the scanner's position, without its '>'.
wxString TagAt(const vxStringParser& page, size_t at) {
  // Empty when no '>' follows `at`.
  const size_t end = tagwalk::FindIn(page, ">", at);
  wxString tag;
  if (end != npos) vxStringParser(page, at, end).GetToEnd(tag);
  return tag;
}

void AddWork(std::vector<unsigned long>& works, unsigned long id) {
  // Zero is the helpers' value for "no work", so it is never stored.
  if (id != 0) works.push_back(id);
}

// Every work the href and action attributes in [from, to) name. Each
// attribute is searched on from where its last search stopped: the range
// is read once whatever it holds.
void LinkedWorks(const vxStringParser& page, size_t from, size_t to, std::vector<unsigned long>& works) {
  // Keeps one search position per attribute and reads whichever is earlier; npos, being the
  // largest value, never wins over a real position. After each value, any position at or before
  // its closing quote is searched again past it, so text inside a value is not read as another
  // attribute.
  const char* const attributes[] = {"href=\"", "action=\""};
  size_t next[] = {tagwalk::FindBefore(page, attributes[0], from, to),
                   tagwalk::FindBefore(page, attributes[1], from, to)};
  for (;;) {
    const size_t which = next[1] < next[0] ? 1 : 0;
    if (next[which] == npos) return;
    const size_t start = next[which] + strlen(attributes[which]);
    const size_t end = tagwalk::FindBefore(page, "\"", start, to);
    if (end == npos) return;
    wxString url;
    vxStringParser(page, start, end).GetToEnd(url);
    AddWork(works, WorkIdOf(url));
    for (size_t i = 0; i < 2; ++i)
      if (next[i] != npos && next[i] <= end) next[i] = tagwalk::FindBefore(page, attributes[i], end + 1, to);
  }
}

// The work the kudos form in [from, end) is for.
unsigned long KudosWork(const vxStringParser& page, size_t from) {
  // Only the first kudos form after `from` is looked at. Its input tags are scanned for the
  // commentable-id field, and the first such field decides the result.
  vxStringParser rest(page, from, npos);
  if (!rest.MovePast(kKudosForm)) return 0;
  wxString form;
  if (!rest.GetUpto("</form>", form)) return 0;
  vxStringParser inputs(form, false);
  while (inputs.MovePast("<input ")) {
    const size_t end = tagwalk::FindIn(inputs, ">", inputs.GetIndex());
    if (end == npos) return 0;
    wxString tag;
    vxStringParser(inputs, inputs.GetIndex(), end).GetToEnd(tag);
    // On past the tag, so no text is read twice.
    inputs.MoveTo(end);
    if (!vxStringParser(tag, false).MovePast(kKudosWork)) continue;
    const wxString value = AttributeOf(tag, "value=\"");
    // The value must be all digits; an empty value passes this test, but LeadingWorkId turns it
    // into 0.
    return value.find_first_not_of("0123456789") == wxString::npos ? LeadingWorkId(value) : 0;
  }
  return 0;
}

// The work of the hit-count link ("/works/N/hit_count...") after `from`.
unsigned long HitCountWork(const vxStringParser& page, size_t from) {
  // Looks at up to 40 characters after each "/works/" and needs digits followed directly by
  // "/hit_count": "/works/42/hit_count" gives 42.
  vxStringParser rest(page, from, npos);
  while (rest.MovePast(work::kWorkPath)) {
    const wxString after = rest.GetBlock(40);
    const size_t digits = after.find_first_not_of("0123456789");
    if (digits != wxString::npos && after.compare(digits, strlen(kHitCount), kHitCount) == 0)
      return LeadingWorkId(after);
  }
  return 0;
}
}  // namespace

bool MovePastEither(vxStringParser& scan, const Marker& marker) {
  return marker.late ? scan.MovePastAlt(marker.early, marker.late) : scan.MovePast(marker.early);
}

// The byline is reset and its end set to `from`, so only a named byline moves the end. If the
// author link comes before the anonymous marker, the user path is read from the link's tag and the
// name up to "</a>". Otherwise the byline is anonymous when the marker was found, or when the
// first word of the tag-stripped text, after an optional "by", is "Anonymous".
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
    vxStringParser(tag, false).GetDelimited(kUsers, "\"", byline.user_path);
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

wxString UserUrl(const wxString& user_path) {
  const wxString& base = ao3con::AO3Base();
  // Built in one allocation: listings make one per work.
  wxString url;
  // The extra 8 covers the seven characters of "/users/".
  url.reserve(base.length() + user_path.length() + 8);
  url << base << kUsers << user_path;
  return url;
}

// Only the first "/works/" counts: ".../works/12345/chapters/6" gives 12345, and a URL without it
// gives 0.
unsigned long WorkIdOf(const wxString& url) {
  const size_t at = url.find(work::kWorkPath);
  return at == wxString::npos ? 0 : LeadingWorkId(url.Mid(at + strlen(work::kWorkPath)));
}

// Collects the work ids in this order: links in the navigation, which ends at nav_end or, if that
// is npos, at the Stats marker; the share link before Stats; then the comment form, the kudos form
// and the hit-count link after the navigation. Zeros are dropped and duplicates kept.
std::vector<unsigned long> OwnWorkIds(const vxStringParser& page, size_t nav_from, size_t nav_end) {
  std::vector<unsigned long> works;
  const size_t stats = tagwalk::FindIn(page, work::kStats, nav_from);
  LinkedWorks(page, nav_from, nav_end == npos ? stats : nav_end, works);
  vxStringParser head(page, nav_from, stats);
  wxString shared;
  if (MovePastEither(head, kMarkers.share_link) && head.GetDelimited(work::kShareUrl, "\"", shared))
    AddWork(works, WorkIdOf(shared));
  const size_t after_nav = nav_end == npos ? nav_from : nav_end;
  const size_t form = tagwalk::FindIn(page, kCommentForm, after_nav);
  if (form != npos) AddWork(works, WorkIdOf(AttributeOf(TagAt(page, form), "action=\"")));
  AddWork(works, KudosWork(page, after_nav));
  const size_t main_end = tagwalk::FindIn(page, work::kMainEnd, after_nav);
  if (main_end != npos) AddWork(works, HitCountWork(page, main_end));
  return works;
}

}  // namespace ao3markup

// Only forms inside the main region are looked at. A page is a login page when one of their
// opening tags has an action starting with "/users/login". A page without the main marker, or with
// a form tag missing its '>', is not.
bool AO3_LoginPage(const wxString& page) {
  using namespace ao3markup::work;
  vxStringParser scan(page, false);
  if (!scan.MovePast(kMain)) return false;
  const size_t main_end = tagwalk::FindIn(scan, kMainEnd, scan.GetIndex());
  vxStringParser main(scan, scan.GetIndex(), main_end);
  while (main.MovePast("<form ")) {
    const size_t tag = main.GetIndex();
    const size_t tag_end = tagwalk::FindIn(main, ">", tag);
    if (tag_end == std::string::npos) return false;
    if (vxStringParser(main, tag, tag_end).MovePast(" action=\"/users/login")) return true;
    // A form opening inside this tag lies in what was just read.
    main.MoveTo(tag_end);
  }
  return false;
}

// A page counts as truncated when it has neither the comment section nor the end-of-work marker
// and is not a login page.
bool AO3_FicTruncated(const wxString& page) {
  using namespace ao3markup::work;
  return !page.Contains(kCommentSection) && !page.Contains(kWorkEnd) && !AO3_LoginPage(page);
}
