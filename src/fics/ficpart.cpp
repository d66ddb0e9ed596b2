/*
 * Parses one downloaded chapter page into a part's name, text, index and chapter count, with the
 * shared steps every site's parser uses and the FFN parser itself. SetFromString puts a
 * case-insensitive scanner over the page and runs the subclass's SetFromStringCore, which searches
 * forward from wherever the last search stopped. On success the scanner is dropped and the part
 * marked valid. Every failing step goes through SetParseError, which records the reason, marks the
 * part invalid and drops the scanner. FirstFromString reads chapter 1's header (title, author,
 * date, status) into the fic's record and then runs the same chapter parse.
 */
#include "fics/ficpart.h"

#include <wx/datetime.h>
#include <wx/debug.h>

#include "core/htmlparse.h"
#include "core/skelparser.h"
#include "core/tracelog.h"
#include "core/utils.h"
#include "sites/ffn/ffnficextract.h"
#include "sites/ffn/ffnhost.h"

vxFicPart::~vxFicPart() = default;

void vxFicPart::LoadCoreValues(vxSkeletonParser* parser) const {
  // A null parser trips the check, which reports it and returns without adding any value.
  wxCHECK_RET(parser, "LoadCoreValues needs a parser");
  parser->AddText("FICPART_NAME", partname);
  parser->AddText("FICPART_TEXT", parttext);
  parser->AddUInt("FICPART_INDEX", partindex);
  // The label is built from the index: index 12 gives "Part12".
  parser->AddText("FICPART_LABEL", wxString::Format("Part%lu", partindex));
}

bool vxFicPart::SetFromString(const wxString& page) {
  // The scanner is a member so SetFromStringCore and the helpers it calls share one position in
  // the page; SetParseError drops it on failure, the reset below on success.
  sparser = std::make_unique<vxStringParser>(page, false);
  if (!SetFromStringCore()) return false;
  sparser.reset();
  // Valid only after the whole core parse has succeeded.
  validdata = true;
  return true;
}

void vxFicPart::ParseAndLog(const wxString& page, const wxString& place) {
  // Reset before each parse, so a parser that fails with SetParseError(errortext) logs this text
  // rather than a message left over from an earlier parse.
  errortext = "Not started yet";
  if (!SetFromString(page)) vxXLogMessage(place, 1, errortext);
}

// Returns false so each parse step can end with `return SetParseError(...)`.
bool vxFicPart::SetParseError(const wxString& msg) {
  errortext = msg;
  validdata = false;
  sparser.reset();
  return false;
}

bool vxFicPart::ReadNumber(const wxString& text, unsigned long& value) {
  wxString plain(text);
  // Trims a copy, so the caller's text is untouched; " 7 " reads as 7.
  return Str2ULong(Dtrim(plain), value, false);
}

// ---------------------------------------------------------------- FFN

vxFicPart_FFN::vxFicPart_FFN(const wxString& page, unsigned long asked) : asked_(asked) {
  // asked_ is set in the initializer before the parse, so SetFromStringCore can compare the page's
  // story id with it.
  ParseAndLog(page, "vxFicPart_FFN");
}

// A page without the chapter selector is a one-chapter story: count 1, no chapter name. The index
// is not set here; it comes later from the page script.
bool vxFicPart_FFN::PartsProcessing() {
  vxStringParser& scan = *sparser;
  if (!scan.MovePast("<SELECT id=chap_select title=\"Chapter Navigation\"")) {
    partcount = 1;
    partname.clear();
    return true;
  }
  wxString options;
  if (!scan.GetDelimited(">", "/select>", options))
    return SetParseError("Could not extract Chapter Navigation!");
  vxStringParser list(options, false);
  unsigned long i = 0, j = 0;
  // Every option with a value counts as a chapter; the one marked "selected" gives the name, read
  // from after the first "." up to "<". With 5 options and the third selected, partcount becomes
  // 5.
  while (list.MovePast("option") && list.MovePast("value=")) {
    ++i;
    wxString rest;
    if (!list.GetMovePast(">", rest)) return SetParseError("End of Option (chapter selector) not found!");
    if (rest.Contains("selected")) {
      if (!list.GetDelimited(".", "<", partname)) return SetParseError("Failed at getting chapter label");
      ++j;
    }
  }
  if (i == 0) return SetParseError("Chapter selector ugly.");
  // Both no selected option and two of them fail, since the name would be missing or ambiguous.
  if (j != 1) return SetParseError("Selected Chapter off.");
  partcount = i;
  return true;
}

// The searches follow page order: chapter selector, story text, the chapter form, then the script
// with the story id and chapter number.
bool vxFicPart_FFN::SetFromStringCore() {
  if (!PartsProcessing()) return false;
  vxStringParser& scan = *sparser;
  if (!scan.MovePast("<div role='main' aria-label='story content' class='storytextp' id='storytextp'"))
    return SetParseError("Missing Start Tag");
  if (!scan.GetDelimited(" id='storytext'>", "</div>", parttext)) return SetParseError("Cannot find contents");
  if (!scan.MovePast("<FORM name=myselect"))
    return SetParseError("Cannot find separator after style and social script parts");
  if (!scan.MovePast("<script>")) return SetParseError("Cannot find fic info script start");
  wxString error;
  if (!scan.GetDelimitedULong("var storyid = ", ";", storyid, error))
    return SetParseError("Problems getting fic id! " + error);
  // With asked_ 123 and a page whose script says 456, the parse fails naming both ids; asked_ 0
  // accepts any story.
  if (asked_ != 0 && storyid != asked_)
    return SetParseError(
        wxString::Format("The page is not of story %lu asked for: its own id is %lu!", asked_, storyid));
  wxString index_text;
  if (!scan.GetDelimited("var chapter =", ";", index_text)) return SetParseError("Cannot find chapter index");
  if (!ReadNumber(index_text, partindex)) return SetParseError("Chapter index is not a number");
  return true;
}

// Prefers the "Updated" timestamp and falls back to "Published". The stamp is read as seconds
// since the Unix epoch and cut to midnight.
bool vxFicPart_FFN::DateAndCompletion(vxFicExtract_FFN& extract) {
  vxStringParser& scan = *sparser;
  unsigned long stamp = 0;
  wxString error;
  if (!scan.GetDelimitedULong("Updated: <span data-xutime='", "'>", stamp, error) &&
      !scan.GetDelimitedULong("Published: <span data-xutime='", "'>", stamp, error))
    return SetParseError("Problems getting date! " + error);
  extract.updated_date = wxDateTime(static_cast<time_t>(stamp)).ResetTime();
  wxString status;
  if (!scan.GetDelimited("</span>", " - id:", status)) return SetParseError("Cannot find the section after the time!");
  // Only a status text containing "Status: Complete" marks the fic completed.
  extract.completed = status.Contains("Status: Complete");
  return true;
}

std::unique_ptr<vxFicExtract_FFN> vxFicPart_FFN::FirstFromString(const wxString& page, const wxString& askedurl) {
  // The check refuses a part that already holds parsed data and returns null.
  wxCHECK_MSG(!validdata, nullptr, "FirstFromString on a parsed part");
  asked_ = ffnsite::StoryIdOf(askedurl);
  sparser = std::make_unique<vxStringParser>(page, false);
  vxStringParser& scan = *sparser;
  if (!scan.MovePast(" id=pre_story_links>")) {
    SetParseError("Missing Special DIV tag!");
    return nullptr;
  }
  // Only moves the position when the switch icon is there.
  scan.MovePast("<img src='/static/fcons/arrow-switch.png' ");
  wxString title;
  if (!scan.GetDelimited("<b class='xcontrast_txt'>", "</b>", title)) {
    SetParseError("Cannot find the title!");
    return nullptr;
  }
  auto extract = std::make_unique<vxFicExtract_FFN>();
  // The record holds text: every line, box and file name shows it as such.
  extract->fic_title = htmlparse::SiteText(title);
  if (extract->fic_title.empty()) {
    SetParseError("Title is Empty!");
    return nullptr;
  }
  wxString error;
  if (!scan.GetDelimitedULong("<a class='xcontrast_txt' href='/u/", "/", extract->author_id, error)) {
    SetParseError("Problems getting author id! " + error);
    return nullptr;
  }
  wxString author;
  if (!scan.GetDelimited("'>", "</a>", author)) {
    SetParseError("Problems getting author name!");
    return nullptr;
  }
  extract->author_name = htmlparse::SiteText(author);
  // The header fields come before the chapter selector on the page, so they are read before the
  // core chapter parse.
  if (!DateAndCompletion(*extract)) return nullptr;
  if (!SetFromStringCore()) return nullptr;
  extract->fic_id = storyid;
  extract->part_count = partcount;
  // Checked after the core parse, which is what sets partindex from the page script.
  if (partindex != 1) {
    SetParseError("The first page is not chapter 1!");
    return nullptr;
  }
  sparser.reset();
  validdata = true;
  return extract;
}

// When the marker is missing, the rest of the page is taken.
wxString vxFicPart::UpToOrEnd(vxStringParser& scan, const wxString& marker) {
  wxString text;
  if (scan.GetMovePast(marker, text)) return text;
  scan.GetToEnd(text);
  return text;
}

// Missing fields default to 1 January 2000. Requiring the parse to stop exactly at the text's end
// makes any trailing character after a full date fail.
bool vxParsePageDate(const wxString& text, const wxString& format, wxDateTime& out) {
  wxDateTime date;
  wxString::const_iterator end;
  if (text.empty() || !date.ParseFormat(text, format, wxDateTime(1, wxDateTime::Jan, 2000), &end) ||
      end != text.end())
    return false;
  out = date.ResetTime();
  return true;
}

wxString vxDropClosingDiv(const wxString& body) {
  wxString text(body);
  Dtrim(text);
  // The ending test ignores case; 6 is the length of "</div>". The second trim removes space that
  // stood before the tag.
  if (text.Lower().EndsWith("</div>")) text.RemoveLast(6);
  return Dtrim(text);
}
