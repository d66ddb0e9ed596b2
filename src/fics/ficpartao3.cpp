#include "fics/ficpartao3.h"

#include <cstring>
#include <string>

#include "core/closingwalk.h"
#include "core/utils.h"
#include "sites/ao3/ao3con.h"
#include "sites/ao3/ao3ficextract.h"
#include "sites/ao3/ao3markup.h"

namespace {
using ao3markup::kMarkers;
constexpr size_t npos = std::string::npos;
const wxString select1 = "<select id=\"selected_id\" name=\"selected_id\">";
const wxString select2 = "<select name=\"selected_id\" id=\"selected_id\">";
const wxString notes_marker = "<h3 class=\"heading\">Notes:</h3>";
const wxString chapter_text = "<h3 class=\"landmark heading\" id=\"work\">Chapter Text</h3>";
const wxString work_text = "<h3 class=\"landmark heading\" id=\"work\">Work Text:</h3>";
const wxString share_host1 = "twitter.com";
const wxString share_host2 = "www.twitter.com";
const char* const stats_marker = "<dt class=\"stats\">Stats:</dt>";
const char* const byline_marker = "<h3 class=\"byline heading\">";
const char* const byline_end = "</h3>";
const char* const comment_form = "<form class=\"new_comment\"";

const wxString restricted_error = "The work is open to logged-in users of the Archive only!";

bool MovePastNavigation(vxStringParser& scan) { return ao3markup::MovePastEither(scan, kMarkers.navigation); }

// Where the navigation list the scanner has just entered ends: at its own
// "</ul>" (lists nest in it), else at the stats line, else at the end.
size_t NavigationEnd(const vxStringParser& scan) {
  const size_t from = scan.GetIndex();
  const size_t end = vxClosingWalk(scan, "<ul", "</ul>").ClosingAt(from);
  return end != npos ? end : tagwalk::FindIn(scan, stats_marker, from);
}

// The number at the start of text, when it is followed by the end of a work
// link ('/', '?', '#', a closing quote) or the end of the text; else 0.
unsigned long LeadingWorkId(const wxString& text) {
  size_t n = 0;
  while (n < text.length() && text[n] >= '0' && text[n] <= '9') ++n;
  if (n == 0 || (n < text.length() && wxString("/?#\"").Find(text[n]) == wxNOT_FOUND)) return 0;
  unsigned long id = 0;
  return text.Left(n).ToULong(&id) ? id : 0;
}

// The work id in an address of the archive ("/works/N..."); 0 when none.
unsigned long WorkIdOf(const wxString& url) {
  const size_t at = url.find("/works/");
  return at == wxString::npos ? 0 : LeadingWorkId(url.Mid(at + 7));
}

// The first work the links in [from, to) name ("/works/N/...",
// "/works/N?...", "/works/N#..."); 0 when none does.
unsigned long FirstLinkedWork(const vxStringParser& page, size_t from, size_t to) {
  vxStringParser links(page, from, to);
  while (links.MovePast("\"/works/")) {
    const unsigned long linked = LeadingWorkId(links.GetBlock(24));
    if (linked != 0) return linked;
  }
  return 0;
}

// The work a page without the share-service link is of, by its own links
// only: those of its navigation list (its share link among them), else the
// address its comment form posts to. What the users wrote (summary, notes,
// comments, a series' neighbours) names no work of the page. 0: none.
unsigned long OwnWorkId(const vxStringParser& page, size_t nav_from, size_t nav_end) {
  const unsigned long listed = FirstLinkedWork(page, nav_from, nav_end);
  if (listed != 0) return listed;
  vxStringParser form(page, nav_end == npos ? nav_from : nav_end, npos);
  if (!form.MovePast(comment_form)) return 0;
  const size_t tag_end = tagwalk::FindIn(form, ">", form.GetIndex());
  return tag_end == npos ? 0 : FirstLinkedWork(form, form.GetIndex(), tag_end);
}

wxString NotOfAskedWork(unsigned long asked) {
  return wxString::Format("The page is not of work %lu asked for: it holds no link of it!", asked);
}

// The text up to and past the "</div>" that closes the block the scanner
// stands in.
bool UpToBlockEnd(vxStringParser& scan, wxString& body) {
  const size_t from = scan.GetIndex();
  if (!vxClosingScan(scan, "<div", "</div>").MovePastClosing(nullptr)) return false;
  return vxStringParser(scan, from, scan.GetIndex()).GetToEnd(body);
}

// A one-chapter work's text: up to the end marker in either form, else to
// the end of the block the heading stands in, that block's closing "</div>"
// included.
bool WorkText(vxStringParser& scan, wxString& body) {
  if (!scan.MovePast(work_text)) return false;
  const ao3markup::Marker& end = kMarkers.work_text_end;
  return scan.GetMovePast(end.early, body) || scan.GetMovePast(end.late, body) || UpToBlockEnd(scan, body);
}

// Work and chapter ids start at 1: a 0 is no id.
bool GetId(vxStringParser& scan, const wxString& start, const wxString& end, unsigned long& id, wxString& error) {
  if (!scan.GetDelimitedULong(start, end, id, error)) return false;
  if (id != 0) return true;
  error = "The id is 0!";
  return false;
}
}  // namespace

vxFicPart_AO3::vxFicPart_AO3(const wxString& page) {
  ParseAndLog(page, "vxFicPart_AO3");
  if (!validdata) ToFile(page, "errstring.html");
  extract.reset();
}

vxFicPart_AO3::~vxFicPart_AO3() = default;

std::nullptr_t vxFicPart_AO3::FParseError(const wxString& msg, const wxString& detail) {
  validdata = false;
  if (sparser) ToFile(sparser->GetData(), "mainfile.html");
  sparser.reset();
  extract.reset();
  errortext = detail.empty() ? msg : msg + " " + detail;
  return nullptr;
}

wxString vxFicPart_AO3::CheckNotes(const wxString& text) const {
  wxString block(text);
  vxStringParser scan(Dtrim(block), false);
  wxString notes;
  if (!scan.GetDelimited("<blockquote class=\"userstuff\">", "</blockquote>", notes)) return wxString();
  return Dtrim(notes);
}

wxString vxFicPart_AO3::NotesBefore(const ao3markup::Marker* module) {
  const wxString& limit1 = chapter_text;
  const wxString& limit2 = work_text;
  vxStringParser& scan = *sparser;
  int which = 0;
  size_t where = 0;
  wxString head;
  if (scan.Find1stPair(limit1, limit2, which, where))
    head = scan.GetBlock(where - scan.GetIndex());
  vxStringParser notes(head, false);
  wxString block;
  if (module && !ao3markup::MovePastEither(notes, *module)) return wxString();
  if (!notes.GetDelimited(notes_marker, "</div>", block)) return wxString();
  return CheckNotes(block);
}

void vxFicPart_AO3::PartProcessing(const wxString& body) {
  parttext.clear();
  if (!notesbefore.empty())
    parttext << "<div style=\"font-style:italic\">" << notesbefore << "</div>\n<hr>\n";
  parttext << vxDropClosingDiv(body);
  if (!notesafter.empty())
    parttext << "\n<hr>\n<div style=\"font-style:italic\">" << notesafter << "</div>\n";
}

std::unique_ptr<vxFicExtract_AO3> vxFicPart_AO3::FirstFromString(const wxString& page, const wxString& askedurl) {
  sparser = std::make_unique<vxStringParser>(page, false);
  extract = std::make_unique<vxFicExtract_AO3>();
  vxStringParser& scan = *sparser;
  if (!MovePastNavigation(scan))
    return FParseError(AO3_LoginPage(page) ? restricted_error : wxString("Header info error!"), "");
  const size_t nav_from = scan.GetIndex();
  const size_t nav_end = NavigationEnd(scan);
  unsigned long asked = WorkIdOf(askedurl);
  wxString error;
  if (scan.MovePastAlt(select1, select2)) {
    vxStringParser options(UpToOrEnd(scan, "</select>"), false);
    unsigned long i = 0;
    while (options.MovePast("<option")) {
      unsigned long id = 0;
      if (!GetId(options, "value=\"", "\"", id, error)) break;
      ++i;
      extract->chapterids.push_back(static_cast<uint32_t>(id));
      if (i == 1) {
        if (!options.MovePast(".")) return FParseError("Problems with start of part name!", "");
        if (!options.GetMovePast("</option>", partname)) return FParseError("Problems with end of part name!", "");
        Dtrim(partname);
      }
    }
    if (i == 0) return FParseError("Unable to find any parts!", "");
    partcount = extract->part_count = i;
    // The chapter index link of the navigation list.
    vxStringParser index(scan, scan.GetIndex(), nav_end);
    if (!GetId(index, "<li><a href=\"/works/", "/", extract->fic_id, error))
      return FParseError("Problems with getting fic id!", error);
  } else {
    partcount = extract->part_count = 1;
  }
  partindex = 1;
  if (partcount == 1 && extract->chapterids.empty()) {
    vxStringParser head(scan, scan.GetIndex(), tagwalk::FindIn(scan, stats_marker, scan.GetIndex()));
    if (head.MovePastAlt("<a href=\"http://" + share_host1 + "/share\"",
                         "<a href=\"http://" + share_host2 + "/share\"")) {
      // The share-service link names the work the page is, wherever it
      // was asked for (a moved work's address leads to it).
      if (!GetId(head, "data-url=\"" + ao3con::AO3Base() + "/works/", "\"", extract->fic_id, error))
        return FParseError("Problems with extrcating fic id from Twitter link!", error);
      asked = 0;
    } else {
      extract->fic_id = OwnWorkId(scan, nav_from, nav_end);
      if (extract->fic_id == 0 && asked == 0)
        return FParseError("Cannot find the work's id: the page has neither the share link nor a link of the work!",
                           "");
    }
  }
  if (asked != 0 && extract->fic_id != asked) return FParseError(NotOfAskedWork(asked), "");
  if (!scan.MovePast("<dt class=\"stats\">Stats:</dt>")) return FParseError("Cannot find stats line!", "");
  extract->completed = true;
  wxString date;
  if (!scan.GetDelimited("Completed:</dt><dd class=\"status\">", "</dd>", date)) {
    if (scan.GetDelimited("Updated:</dt><dd class=\"status\">", "</dd>", date))
      extract->completed = false;
    else if (!scan.GetDelimited("Published:</dt><dd class=\"published\">", "</dd>", date))
      return FParseError("Cannot find date!", "");
  }
  if (!vxParsePageDate(Dtrim(date), "%Y-%m-%d", extract->updated_date))
    return FParseError("Parsing date failed!", "");
  if (!scan.GetDelimited("<h2 class=\"title heading\">", "</h2>", extract->fic_title))
    return FParseError("Cannot find title!", "");
  Dtrim(extract->fic_title);
  // The byline heading, or without one the rest of the page.
  size_t byline_from = tagwalk::FindIn(scan, byline_marker, scan.GetIndex());
  size_t byline_to = npos;
  if (byline_from == npos) {
    byline_from = scan.GetIndex();
  } else {
    byline_from += strlen(byline_marker);
    byline_to = tagwalk::FindIn(scan, byline_end, byline_from);
  }
  ao3markup::Byline byline;
  switch (ao3markup::ReadByline(scan, byline_from, byline_to, byline)) {
    case ao3markup::BylineRead::kNone: return FParseError("Cannot find author name!", "");
    case ao3markup::BylineRead::kNoName: return FParseError("Cannot extract author name!", "");
    case ao3markup::BylineRead::kNamed: break;
    case ao3markup::BylineRead::kAnonymous: extract->anonymous = true; break;
  }
  extract->author_name = byline.author;
  scan.MoveTo(byline_to != npos ? byline_to + strlen(byline_end) : byline.end);
  extract->author_id = 1;
  if (extract->fic_id == 999999999 &&
      !GetId(scan, "<a href=\"/works/", "/", extract->fic_id, error))
    return FParseError("Final Attempt to get fic id failed!", "");
  notesbefore = NotesBefore(nullptr);
  wxString body;
  if (!scan.GetDelimited(chapter_text, "<!--/main-->", body) && !WorkText(scan, body))
    return FParseError("Cannot find contents!", "");
  wxString block;
  if (scan.GetDelimited(notes_marker, "</div>", block)) notesafter = CheckNotes(block);
  PartProcessing(body);
  sparser.reset();
  validdata = true;
  return std::move(extract);
}

bool vxFicPart_AO3::HandleChapters(const wxString& navigation) {
  vxStringParser nav(navigation, false);
  if (!nav.MovePastAlt(select1, select2)) {
    partcount = 1;
    partindex = 1;
    return true;
  }
  vxStringParser options(UpToOrEnd(nav, "</select>"), false);
  unsigned long count = 0;
  while (options.MovePast("<option")) {
    ++count;
    wxString attributes;
    if (!options.GetMovePast("value=", attributes)) return false;
    if (Dtrim(attributes) == "selected=\"selected\"") {
      partindex = count;
      if (!options.GetDelimited(".", "</option>", partname)) return false;
      Dtrim(partname);
    }
  }
  partcount = count;
  return partcount != 0;
}

bool vxFicPart_AO3::SetFromStringCore() {
  vxStringParser& scan = *sparser;
  wxString navigation;
  if (!MovePastNavigation(scan) || !scan.GetMovePast("</ul>", navigation))
    return SetParseError(AO3_LoginPage(scan.GetData()) ? restricted_error : wxString("Missing Chapter Data!"));
  if (!HandleChapters(Dtrim(navigation))) return SetParseError("Could not process chapter info!");
  notesbefore = NotesBefore(&kMarkers.chapter_notes);
  wxString body;
  if (partcount == 1) {
    if (!WorkText(scan, body)) {
      FParseError("Cannot find contents! AA:" + scan.GetBlock(500), "");
      return false;
    }
  } else if (!scan.GetDelimited(chapter_text, "<!--/main-->", body)) {
    FParseError("Cannot find contents! BB:" + scan.GetBlock(500), "");
    return false;
  }
  wxString block;
  if (ao3markup::MovePastEither(scan, kMarkers.chapter_endnotes) && scan.GetDelimited(notes_marker, "</div>", block))
    notesafter = CheckNotes(block);
  PartProcessing(body);
  return true;
}
