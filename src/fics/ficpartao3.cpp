#include "fics/ficpartao3.h"

#include "core/utils.h"
#include "sites/ao3/ao3con.h"
#include "sites/ao3/ao3ficextract.h"

namespace {
const wxString nav_marker = "<ul class=\"work navigation actions\" role=\"menu\">";
// The same list as the archive serves it since it dropped the role.
const wxString nav_marker_plain = "<ul class=\"work navigation actions\">";
const wxString select1 = "<select id=\"selected_id\" name=\"selected_id\">";
const wxString select2 = "<select name=\"selected_id\" id=\"selected_id\">";
const wxString notes_marker = "<h3 class=\"heading\">Notes:</h3>";
const wxString chapter_text = "<h3 class=\"landmark heading\" id=\"work\">Chapter Text</h3>";
const wxString work_text = "<h3 class=\"landmark heading\" id=\"work\">Work Text:</h3>";
const wxString share_host1 = "twitter.com";
const wxString share_host2 = "www.twitter.com";
const wxString byline_marker = "<h3 class=\"byline heading\">";
const wxString author_marker = "<a rel=\"author\"";
const wxString login_notice = "This work is only available to registered users of the Archive.";

const wxString restricted_error = "The work is open to logged-in users of the Archive only!";
const wxString end_cache = "<!-- end cache -->";
const wxString chapter_end = "<!--/chapter-->";

bool MovePastNavigation(vxStringParser& scan) { return scan.MovePastAlt(nav_marker, nav_marker_plain); }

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

// A page without the share link names its work by the work's own links
// ("/works/N/...", "/works/N?...", "/works/N#..."), which both the old and
// today's navigation lists start with. When the work asked for is known, a
// link of it from the scanner's position on proves the page its; else the
// first link counts (a series neighbour's only when the list holds none).
bool WorkIdFromLinks(const vxStringParser& scan, unsigned long asked, unsigned long& id, wxString& error) {
  vxStringParser links(scan, scan.GetIndex(), wxString::npos);
  while (links.MovePast("\"/works/")) {
    const unsigned long linked = LeadingWorkId(links.GetBlock(24));
    if (linked != 0 && (asked == 0 || linked == asked)) {
      id = linked;
      return true;
    }
  }
  error = asked == 0
              ? wxString("Cannot find the work's id: the page has neither the share link nor a link of the work!")
              : wxString::Format("The page is not of work %lu asked for: it holds no link of it!", asked);
  return false;
}

// Anonymous works name no author: their byline holds no author link.
bool AnonymousByline(const vxStringParser& scan) {
  vxStringParser ahead(scan, scan.GetIndex(), wxString::npos);
  wxString byline;
  if (!ahead.GetDelimited(byline_marker, "</h3>", byline)) return false;
  return !vxStringParser(byline, false).MovePast(author_marker);
}

// The text up to and past the "</div>" that closes the block the scanner
// stands in.
bool UpToBlockEnd(vxStringParser& scan, wxString& body) {
  const size_t from = scan.GetIndex();
  int depth = 0;
  int which = 0;
  size_t where = 0;
  while (scan.Find1stPair("<div", "</div>", which, where)) {
    scan.MovePast(which == 1 ? "<div" : "</div>");
    if (which == 1) {
      ++depth;
    } else if (depth-- == 0) {
      body = scan.GetData().Mid(from, scan.GetIndex() - from);
      return true;
    }
  }
  return false;
}

// A one-chapter work's text: up to "<!-- end cache -->"; without it, where
// today's page ends it: at "<!--/chapter-->", else at the end of the
// chapters block the heading stands in. The block's closing "</div>" is part
// of the text either way, as before the old end.
bool WorkText(vxStringParser& scan, wxString& body) {
  if (!scan.MovePast(work_text)) return false;
  return scan.GetMovePast(end_cache, body) || scan.GetMovePast(chapter_end, body) || UpToBlockEnd(scan, body);
}

// Work and chapter ids start at 1: a 0 is no id.
bool GetId(vxStringParser& scan, const wxString& start, const wxString& end, unsigned long& id, wxString& error) {
  if (!scan.GetDelimitedULong(start, end, id, error)) return false;
  if (id != 0) return true;
  error = "The id is 0!";
  return false;
}
}  // namespace

bool AO3_LoginPage(const wxString& page) { return page.Contains(login_notice); }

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

wxString vxFicPart_AO3::NotesBefore(const wxString& module) {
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
  if (!module.empty() && !notes.MovePast(module)) return wxString();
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
    if (!GetId(scan, "<li><a href=\"/works/", "/", extract->fic_id, error))
      return FParseError("Problems with getting fic id!", error);
  } else {
    partcount = extract->part_count = 1;
  }
  partindex = 1;
  if (partcount == 1 && extract->chapterids.empty()) {
    if (scan.MovePastAlt("<a href=\"http://" + share_host1 + "/share\"",
                         "<a href=\"http://" + share_host2 + "/share\"")) {
      if (!GetId(scan, "data-url=\"" + ao3con::AO3Base() + "/works/", "\"", extract->fic_id, error))
        return FParseError("Problems with extrcating fic id from Twitter link!", error);
    } else if (!WorkIdFromLinks(scan, WorkIdOf(askedurl), extract->fic_id, error)) {
      return FParseError(error, "");
    }
  }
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
  if (AnonymousByline(scan)) {
    extract->author_name = "Anonymous";
  } else {
    if (!scan.MovePast(author_marker)) return FParseError("Cannot find author name!", "");
    if (!scan.GetDelimited("\">", "</a>", extract->author_name)) return FParseError("Cannot extract author name!", "");
    Dtrim(extract->author_name);
  }
  extract->author_id = 1;
  if (extract->fic_id == 999999999 &&
      !GetId(scan, "<a href=\"/works/", "/", extract->fic_id, error))
    return FParseError("Final Attempt to get fic id failed!", "");
  notesbefore = NotesBefore(wxString());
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
  notesbefore = NotesBefore("<div class=\"notes module\" role=\"complementary\">");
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
  if (scan.MovePast("<div id=\"work_endnotes\" class=\"end notes module\">") &&
      scan.GetDelimited(notes_marker, "</div>", block))
    notesafter = CheckNotes(block);
  PartProcessing(body);
  return true;
}
