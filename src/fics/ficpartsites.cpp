/*
 * Chapter-page parsers for three more sites, FIM, HPF and MMO, and readers of their index pages
 * into fic records. Each parser's SetFromStringCore runs under SetFromString: it reads the chapter
 * name, the chapter list (or takes a one-chapter story when there is none) and the body, then
 * cleans the body with site-specific replacements. The MMO and HPF index readers walk the page's
 * header in order, log a numbered step through vxXLogMessage on failure and return null. The FIM
 * index reader hands the page to vxFIM_Fanfic.
 */
#include "fics/ficpartsites.h"

#include <wx/datetime.h>

#include "core/htmlparse.h"
#include "core/tracelog.h"
#include "core/utils.h"
#include "fics/fichosts.h"
#include "fics/ficextracts.h"
#include "sites/fim/fimficextract.h"
#include "sites/fim/fimitem.h"

// ---------------------------------------------------------------- FIM

vxFicPart_FIM::vxFicPart_FIM(const wxString& page) { ParseAndLog(page, "vxFicPart_FIM"); }

// Each list entry must hold a story link whose number, between the two slashes after "/story/", is
// not 0. The selected entry gives partindex and the last entry's number gives partcount: entries
// 1, 2, 3 with 2 selected give index 2 of 3. A bad entry does not stop the loop, but it fails the
// whole list.
bool vxFicPart_FIM::HandleChapters(const wxString& list) {
  vxStringParser scan(list, false);
  partindex = 0;
  bool failed = false;
  unsigned long last = 0, entries = 0;
  while (scan.MovePast("<li")) {
    ++entries;
    wxString tag;
    unsigned long n = 0;
    wxString error;
    if (!scan.GetMovePast(">", tag) || !scan.MovePast("<a href=\"/story/") ||
        !scan.GetDelimitedULong("/", "/", n, error) || n == 0) {
      failed = true;
      continue;
    }
    if (Dtrim(tag) == "class=\"selected\"") partindex = n;
    last = n;
  }
  if (failed || entries == 0 || last == 0) return false;
  partcount = last;
  return true;
}

bool vxFicPart_FIM::SetFromStringCore() {
  vxStringParser& scan = *sparser;
  if (!scan.MovePast("<a id=\"chapter_title\"") || !scan.GetDelimited(">", "</a>", partname))
    return SetParseError(errortext);
  Dtrim(partname);
  // The button group holds the chapter list in its first <ul>; without it the story has one
  // chapter.
  if (scan.MovePast("<div class=\"button-group ")) {
    wxString list;
    if (!scan.GetDelimited("<ul", "</ul>", list) || !HandleChapters(list))
      return SetParseError("Chapter Processing failed");
  } else {
    partcount = 1;
    partindex = 1;
  }
  wxString body;
  if (!scan.MovePast("<div id=\"chapter-body\"") ||
      !scan.GetDelimitedEndPair("<div class=\"bbcode\">", "<div class=\"chapter_footer\">", "<ins ", body))
    return SetParseError(errortext);
  parttext = PartProcessing(body);
  wxString note;
  // The author's note is optional; when present it follows the text after a rule.
  if (scan.MovePast("<div class=\"authors-note") && scan.GetDelimited(">", "</div>", note))
    parttext << "\n<hr>" << Dtrim(note);
  return true;
}

wxString vxFicPart_FIM::PartProcessing(const wxString& body) {
  wxString text(body);
  const size_t last_div = text.rfind("</div>");
  // Adding 6, the length of "</div>", keeps that last closing tag and drops what follows it.
  if (last_div != wxString::npos) text.Truncate(last_div + 6);
  Dtrim(text);
  text.Replace("<div class=\"bbcode-center\" style=\"text-align:center\">", "<div style=\"text-align:center\">");
  text.Replace("</p><p class=\"double\">", "</p>\n<p>");
  text.Replace("</p><p class=\"indented double\">", "</p>\n<p class=\"indented double\">");
  // Breaks are turned into paragraph breaks before the empty-paragraph cleanups below, so those
  // can catch what this step leaves.
  text.Replace("<br /><br />", "</p>\n<p>");
  text.Replace("<p></div></p>\n", "\n");
  text.Replace("<p></p>\n", "\n");
  text.Replace("<p> </p>", "\n");
  text.Replace("<p></div>", "<p>");
  // A body that does not open with a paragraph gets one, so the "</p>" added at the end has an
  // opening tag.
  if (!text.StartsWith("<p")) text.Prepend("<p>");
  return text + "</p>";
}

// ---------------------------------------------------------------- HPF

vxFicPart_HPF::vxFicPart_HPF(const wxString& page) { ParseAndLog(page, "vxFicPart_HPF"); }

// Every option counts as a chapter. The one whose text after the value's quote is exactly
// "selected" gives partindex; with none, partindex keeps its earlier value. Each option must also
// have a "." after it.
bool vxFicPart_HPF::HandleChapters(const wxString& form) {
  vxStringParser scan(form, false);
  unsigned long i = 0;
  while (scan.MovePast("<option value=\"?chapterid=")) {
    ++i;
    wxString rest;
    if (!scan.MovePast("\"") || !scan.GetMovePast(">", rest)) return false;
    if (Dtrim(rest) == "selected") partindex = i;
    if (!scan.MovePast(".")) return false;
  }
  if (i == 0) return false;
  partcount = i;
  return true;
}

bool vxFicPart_HPF::SetFromStringCore() {
  vxStringParser& scan = *sparser;
  // The chapter form and heading come after this anchor; without it the parse fails with the
  // message already held.
  if (!scan.MovePast("Report Abuse</a>&nbsp;]")) return SetParseError(errortext);
  wxString form;
  if (scan.GetDelimited("<form style=\"margin:0\" enctype=\"multipart/form-data\" method=\"post\" action=\"\">",
                        "</form>", form)) {
    if (!HandleChapters(form)) return SetParseError("Chapter Processing failed");
  } else {
    partcount = 1;
    partindex = 1;
  }
  // The chapter name is the text after " : " in the centered heading, up to "</center>".
  if (!scan.MovePast("<center>") || !scan.MovePast("<br>") || !scan.MovePast(" : ") ||
      !scan.GetMovePast("</center>", partname))
    return SetParseError(errortext);
  Dtrim(partname);
  wxString body;
  if (!scan.GetDelimited("<div id='fluidtext'>", "</div><br><hr>", body)) return SetParseError(errortext);
  parttext = PartProcessing(body);
  return true;
}

wxString vxFicPart_HPF::PartProcessing(const wxString& body) {
  wxString text(body);
  Dtrim(text);
  text.Replace("&nbsp;<br />", "<br />");
  text.Replace("<div>&nbsp;</div><br />", "<br />");
  text.Replace("<div><br />\n&nbsp;</div><br />", "<br />\n<br />");
  // Each pass turns three breaks into two, until Replace finds none: five breaks become 4, then 3,
  // then 2.
  while (text.Replace("<br />\n<br />\n<br />", "<br />\n<br />") > 0) {
  }
  text.Replace(wxUniChar(0x93), "&ldquo;");
  text.Replace(wxUniChar(0x94), "&rdquo;");
  text.Replace(wxUniChar(0x92), "'");
  text.Replace(wxUniChar(0x85), "...");
  return text;
}

// ---------------------------------------------------------------- MMO

vxFicPart_MMO::vxFicPart_MMO(const wxString& page) { ParseAndLog(page, "vxFicPart_MMO"); }

// The chapter id from the canonical link must equal one option's value, and that option's position
// is the index: options 11, 12, 13 with chapter id 12 give partindex 2 of 3. No form means one
// chapter.
bool vxFicPart_MMO::HandleChapters() {
  vxStringParser& scan = *sparser;
  if (!scan.MovePast("<form method=\"get\" action=\"/fanfic/view_ch.php\"")) {
    partindex = 1;
    partcount = 1;
    return true;
  }
  // Options after the form's end belong to something else.
  vxStringParser form(UpToOrEnd(scan, "</form>"), false);
  unsigned long i = 0;
  while (form.MovePast("<option value=\"")) {
    ++i;
    unsigned long value = 0;
    wxString error;
    if (!form.GetMovePastULong("\"", value, error))
      return SetParseError("Could not get chapter id in chapter list! : " + error);
    if (value == chapterid) partindex = i;
  }
  if (i == 0) return SetParseError("No chapters found while parsing chapter?!");
  if (partindex == 0) return SetParseError("Current chapter id is not in the list!");
  partcount = i;
  return true;
}

bool vxFicPart_MMO::SetFromStringCore() {
  validdata = false;
  vxStringParser& scan = *sparser;
  // The canonical link must begin with the site base and "/fanfic/c/". The id is then read from
  // between the third slash and the link's end.
  if (!scan.MovePast("<link rel=\"canonical\" href=\"" + ficsite::MMOBase() + "/fanfic/c/"))
    return SetParseError("Missing LINK in head!");
  if (!scan.MovePastTwice("/")) return SetParseError("Problems in parsing LINK URL!");
  wxString error;
  if (!scan.GetDelimitedULong("/", "\" />", chapterid, error))
    return SetParseError("Cannot extract chapter id! : " + error);
  if (!scan.MovePast("</header>")) return SetParseError("Missing end of header!");
  // The chapter name comes after the second separator in the post title and runs up to the bold
  // tag's end.
  if (!scan.MovePast("<h1 id=\"post-title\">") || !scan.MovePast("&#10095;"))
    return SetParseError("Cannot find start of complete Title!");
  if (!scan.GetDelimited("&#10095;", "</b> <font size=\"-1\">", partname))
    return SetParseError("Cannot extract chapter name!");
  Dtrim(partname);
  wxString body;
  if (!scan.GetDelimited("<div id=\"fanfic-text\">", "<div class=\"adWrap\">", body))
    return SetParseError("Could not extract chapter contents!");
  // Runs after the body is read, because the chapter form follows the text on the page.
  if (!HandleChapters()) return false;
  parttext = vxDropClosingDiv(body);
  return true;
}

// ---------------------------------------------------------------- index pages

std::unique_ptr<vxFicExtract_FIM> ExtractFromIndex_FIM(const wxString& page) {
  vxFIM_Fanfic item;
  return item.ExtractFromString(page);
}

std::unique_ptr<vxFicExtract_MMO> ExtractFromIndex_MMO(const wxString& page) {
  const wxString place = "ExtractFromIndex_MMO";
  vxStringParser scan(page, false);
  // The story's canonical link starts the page's header; each later failure logs its own step
  // number, 2 to 6.
  if (!scan.MovePast("<link rel=\"canonical\" href=\"" + ficsite::MMOBase() + "/fanfic/s/") ||
      !scan.MovePastTwice("/")) {
    vxXLogMessage(place, 1, "Missing story link");
    return nullptr;
  }
  auto extract = std::make_unique<vxFicExtract_MMO>();
  // url_name_part takes what GetSkipped reports for the move just made.
  extract->url_name_part = scan.GetSkipped();
  wxString error;
  if (!scan.GetMovePastULong("\" />", extract->fic_id, error)) {
    vxXLogMessage(place, 2, error);
    return nullptr;
  }
  wxString title;
  if (!scan.MovePastTwo("</header>", "<h1 id=\"post-title\">") ||
      !scan.GetDelimited("&#10095;", "</h1>", title)) {
    vxXLogMessage(place, 3, "Missing title");
    return nullptr;
  }
  if (!scan.GetDelimitedULong("<b>By: </b><a href=\"/user_info.php/", "\">", extract->author_id, error)) {
    vxXLogMessage(place, 4, error);
    return nullptr;
  }
  // The record holds text, as every site's does.
  extract->fic_title = htmlparse::SiteText(title);
  wxString author;
  // A missing end of the author link returns null without a log line.
  if (!scan.GetMovePast("</a>", author)) return nullptr;
  extract->author_name = htmlparse::SiteText(author);
  wxString date;
  if (!scan.GetDelimited("<b>Uploaded On: </b>", "|", date) ||
      !vxParsePageDate(Dtrim(date), "%m.%d.%Y", extract->updated_date)) {
    vxXLogMessage(place, 5, "Bad upload date");
    return nullptr;
  }
  // Index pages of this site are never marked completed here.
  extract->completed = false;
  // Each chapter link adds its id in page order, and part_count is the number of links found,
  // which is 0 when there are none.
  while (scan.MovePast("<a href=\"/fanfic/c/")) {
    unsigned long id = 0;
    if (!scan.MovePastTwice("/") || !scan.GetDelimitedULong("/", "\">", id, error)) {
      vxXLogMessage(place, 6, "Bad chapter link");
      return nullptr;
    }
    extract->chapterids.push_back(static_cast<uint32_t>(id));
  }
  extract->part_count = extract->chapterids.size();
  return extract;
}

namespace {
// Every id between the markers from the scanner's position on; false
// when one of them is not a number or is 0.
bool CollectIds(vxStringParser& scan, const wxString& start, const wxString& end, std::vector<uint32_t>& ids) {
  // Collects ids in page order. An empty, non-numeric or 0 field stops the loop and fails, keeping
  // the ids read before it.
  while (scan.MovePast(start)) {
    wxString field;
    unsigned long id = 0;
    if (!scan.GetMovePast(end, field) || !Str2ULong(Dtrim(field), id, false) || id == 0) return false;
    ids.push_back(static_cast<uint32_t>(id));
  }
  return true;
}
}  // namespace

// Either of two page layouts is accepted: each has its own header anchor and its own form of the
// story link. The header fields after the link must all appear in order, or the page fails at step
// 3.
std::unique_ptr<vxFicExtract_HPF> ExtractFromIndex_HPF(const wxString& page) {
  const wxString place = "ExtractFromIndex_HPF";
  auto extract = std::make_unique<vxFicExtract_HPF>();
  vxStringParser scan(page, false);
  if (!scan.MovePastAlt("&gt;&gt;</a> </form></span><br clear=all>", ">Report Abuse</a>&nbsp;]")) {
    vxXLogMessage(place, 1, "Missing story header");
    return nullptr;
  }
  wxString error;
  if (!scan.GetDelimitedULong("<a href=\"?psid=", "\">", extract->fic_id, error) &&
      !scan.GetDelimitedULong(" location = '?psid=", "'\">", extract->fic_id, error)) {
    vxXLogMessage(place, 2, error);
    return nullptr;
  }
  if (extract->fic_id == 0) {
    vxXLogMessage(place, 2, "The story id is 0!");
    return nullptr;
  }
  unsigned long chapters = 0;
  wxString title, author, status, date;
  if (!scan.GetMovePast("</a>", title) ||
      !scan.GetDelimitedULong("<a href=\"viewuser.php?showuid=", "\">", extract->author_id, error) ||
      !scan.GetMovePast("</a>", author) ||
      !scan.GetDelimitedULong("<b>Chapters:</b>", "<br>", chapters, error) ||
      !scan.GetDelimited("<b>Status:</b>", "<br>", status) ||
      !scan.GetDelimited("<b>Last Updated:</b> ", "<br />", date) ||
      !vxParsePageDate(Dtrim(date), "%Y.%m.%d", extract->updated_date) || extract->author_id == 0) {
    vxXLogMessage(place, 3, "Story details missing");
    return nullptr;
  }
  extract->fic_title = htmlparse::SiteText(title);
  extract->author_name = htmlparse::SiteText(author);
  // Only a status of exactly "Completed" marks the story complete.
  extract->completed = Dtrim(status) == "Completed";
  extract->part_count = chapters;
  if (!CollectIds(scan, "<a href=\"?chapterid=", "\">", extract->chapterids)) return nullptr;
  // Chapter ids come from plain chapter links; when there are none, from the location scripts of
  // the second layout.
  if (extract->chapterids.empty() &&
      !CollectIds(scan, "location = '" + ficsite::HPFBase() + "/viewstory2.php?chapterid=", "&i=",
                  extract->chapterids))
    return nullptr;
  // The ids found must match the count the page states: "Chapters: 5" with 4 ids fails.
  if (extract->chapterids.size() != extract->part_count) {
    vxXLogMessage(place, 4, "Chapter count mismatch");
    return nullptr;
  }
  return extract;
}
