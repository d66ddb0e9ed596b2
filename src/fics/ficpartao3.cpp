#include "fics/ficpartao3.h"

#include "core/utils.h"
#include "sites/ao3/ao3con.h"
#include "sites/ao3/ao3ficextract.h"

namespace {
const wxString nav_marker = "<ul class=\"work navigation actions\" role=\"menu\">";
const wxString select1 = "<select id=\"selected_id\" name=\"selected_id\">";
const wxString select2 = "<select name=\"selected_id\" id=\"selected_id\">";
const wxString notes_marker = "<h3 class=\"heading\">Notes:</h3>";
const wxString chapter_text = "<h3 class=\"landmark heading\" id=\"work\">Chapter Text</h3>";
const wxString work_text = "<h3 class=\"landmark heading\" id=\"work\">Work Text:</h3>";
const wxString share_host1 = "twitter.com";
const wxString share_host2 = "www.twitter.com";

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

std::unique_ptr<vxFicExtract_AO3> vxFicPart_AO3::FirstFromString(const wxString& page) {
  sparser = std::make_unique<vxStringParser>(page, false);
  extract = std::make_unique<vxFicExtract_AO3>();
  vxStringParser& scan = *sparser;
  if (!scan.MovePast(nav_marker)) return FParseError("Header info error!", "");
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
    if (!scan.MovePastAlt("<a href=\"http://" + share_host1 + "/share\"",
                          "<a href=\"http://" + share_host2 + "/share\""))
      return FParseError("Problems with getting twitter fic id!", "");
    if (!GetId(scan, "data-url=\"" + ao3con::AO3Base() + "/works/", "\"", extract->fic_id, error))
      return FParseError("Problems with extrcating fic id from Twitter link!", error);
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
  if (!scan.MovePast("<a rel=\"author\"")) return FParseError("Cannot find author name!", "");
  if (!scan.GetDelimited("\">", "</a>", extract->author_name)) return FParseError("Cannot extract author name!", "");
  Dtrim(extract->author_name);
  extract->author_id = 1;
  if (extract->fic_id == 999999999 &&
      !GetId(scan, "<a href=\"/works/", "/", extract->fic_id, error))
    return FParseError("Final Attempt to get fic id failed!", "");
  notesbefore = NotesBefore(wxString());
  wxString body;
  if (!scan.GetDelimited(chapter_text, "<!--/main-->", body) &&
      !scan.GetDelimited(work_text, "<!-- end cache -->", body))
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
  if (!scan.GetDelimited(nav_marker, "</ul>", navigation)) return SetParseError("Missing Chapter Data!");
  if (!HandleChapters(Dtrim(navigation))) return SetParseError("Could not process chapter info!");
  notesbefore = NotesBefore("<div class=\"notes module\" role=\"complementary\">");
  wxString body;
  if (partcount == 1) {
    if (!scan.GetDelimited(work_text, "<!-- end cache -->", body)) {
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
