/*
 * Parses one result block into an item and writes it out as text, HTML, skeleton values and
 * saved-file lines. SetFromString walks the block once, in a fixed order: URL, title, snippet
 * marker, shown link, then the extra links and snippet for the item's kind. Each step moves the
 * parser past what it read, so reordering the steps breaks the later finds. Any failed step goes
 * through Fail, which leaves the item invalid with its error set.
 */
#include "sites/google/googleitem.h"

#include <wx/textfile.h>

#include "core/htmlparse.h"
#include "core/recordio.h"
#include "core/skelparser.h"
#include "core/tracelog.h"
#include "core/utils.h"
#include "sites/google/googlehost.h"

namespace {
const char* const kPlace = "vxGoogleItem::SetFromString";
const char* const kResultLink = "<a href=\"/url?q=";
const char* const kRestContext = "vxGoogleItem::ReadRestFromFile";
const char* const kUnsafeUrl = "URL holds a quote, '<', '>', a blank or a control character!";
}  // namespace

vxGoogleItem::vxGoogleItem(const wxString& result, unsigned long rankIn) { SetFromString(result, rankIn); }

// The step number goes into the log, so a failed parse shows which step of SetFromString stopped
// it.
bool vxGoogleItem::Fail(const wxString& message, int step) {
  perror_msg = message;
  vxXLogMessage(kPlace, step, GetParseError());
  validdata = false;
  return false;
}

// Tries the redirect link first and the books link second; only the books form sets kind_ to BOOK.
// Its prefix is put back because the found text starts after the opening delimiter. Either way the
// URL ends at the first "&amp;".
bool vxGoogleItem::ExtractUrl(wxString& found, wxString& error) {
  wxString text;
  if (sparser->GetDelimited(kResultLink, "&amp;", text)) {
    found = text;
  } else if (sparser->GetDelimited("<a href=\"" + googlesite::GOOGLE_BOOKS_START, "&amp;", text)) {
    found = googlesite::GOOGLE_BOOKS_START + text;
    kind_ = BOOK;
  } else {
    error = "Cannot find start of URL!";
    return false;
  }
  // Only web addresses are kept: anything else is as good as malformed.
  if (!vxIsWebUrl(found)) {
    error = "URL is malformed!";
    return false;
  }
  if (!htmlparse::IsSafePageUrl(found)) {
    error = kUnsafeUrl;
    return false;
  }
  return true;
}

// A bad cached or similar link is dropped rather than failing the parse; the item stays valid
// without it.
void vxGoogleItem::KeepLink(const wxString& link, wxString& kept, int step) {
  if (htmlparse::IsSafePageUrl(link))
    kept = link;
  else
    vxXLogMessage(kPlace, step, wxString(kUnsafeUrl) + " The link is dropped: " + link);
}

bool vxGoogleItem::SetFromString(const wxString& result, unsigned long rankIn) {
  rank = rankIn;
  // Resets every field the parse may set, so an item parsed twice keeps nothing from its first
  // block.
  validdata = false;
  kind_ = ORDINARY;
  cached_.clear();
  similar_.clear();
  perror_place = kPlace;
  SetParserString(result);

  wxString error;
  if (!ExtractUrl(url, error)) return Fail(error, 2);
  wxString text;
  if (!sparser->GetDelimited(">", "</a>", text)) return Fail("Title not found!", 3);
  name = htmlparse::HTML2Text(text);
  // Book results skip this marker. Other results without it must have the &#9658; entity instead,
  // and become NO_SNIPPET_BLOCK.
  if (kind_ != BOOK && !sparser->MovePast("<div class=\"s\">")) {
    if (!sparser->MovePast("&#9658;")) return Fail("End of title part not found!", 5);
    kind_ = NO_SNIPPET_BLOCK;
  }
  // The link as shown under the title; not kept.
  if (!sparser->GetDelimited("<cite", "</cite>", text)) return Fail("Link display is missing!", 6);

  wxString snippet;
  // The kind decides where the snippet ends: ORDINARY after the Cached and Similar links at
  // "</span><br>", NO_SNIPPET_BLOCK at "</span></td>", BOOK inside the snippet div.
  switch (kind_) {
    case ORDINARY:
      if (!sparser->MovePast("<span class=\"flc\">")) return Fail("Extra links part is missing!", 7);
      // A missing Cached or Similar link is no error; the field stays empty.
      if (sparser->GetDelimited(kResultLink + googlesite::GOOGLE_CACHE_START, "\">Cached</a>", text))
        KeepLink(googlesite::GOOGLE_CACHE_START + text, cached_, 12);
      if (sparser->GetDelimited("<a href=\"/search?", "\">Similar</a>", text))
        KeepLink(googlesite::GoogleBase() + "/search?" + text, similar_, 13);
      if (!sparser->GetDelimited("<span class=\"st\">", "</span><br>", snippet))
        return Fail("Description not found!", 8);
      break;
    case NO_SNIPPET_BLOCK:
      if (!sparser->GetDelimited("<span class=\"st\">", "</span></td>", snippet))
        return Fail("Description not found!", 10);
      break;
    default:
      if (!sparser->GetDelimited("<div class=\"s\">", "</div>", snippet))
        return Fail("Description not found!", 9);
  }
  // The description is kept as HTML. ToText strips it back to text, and the HTML outputs insert it
  // as it is.
  description = htmlparse::ToUTFHtml(snippet);
  vxXLogMessage(kPlace, 11, description);
  validdata = true;
  return true;
}

wxString vxGoogleItem::HtmlName() const { return htmlparse::EscapeText(name); }

wxString vxGoogleItem::ToText() const {
  return name + "\n" + url + "\n" + htmlparse::HTML2Text(description) + "\n";
}

wxString vxGoogleItem::ToHTML() const {
  wxString html = "<div class=\"itemwrapper\"><p>\n";
  // The URL is escaped once and used both as the href and as the shown link.
  const wxString link = htmlparse::EscapeAttr(url);
  html << "<h3 class=\"itemtitle\"><a href=\"" << link << "\">" << HtmlName() << "</a></h3><br>\n";
  html << "<span class=\"linkdisplay\">" << link << "</span><br>\n";
  html << "<span class=\"itemdescription\">" << description << "</span>\n";
  html << "</p></div>\n";
  return html;
}

wxString vxGoogleItem::ToDisplayHTML() const {
  const wxString link = htmlparse::EscapeAttr(url);
  wxString html = "<font size=+2><a href=\"" + link + "\">" + HtmlName() + "</a></font><br>\n";
  html << "<font color=\"green\">" << link << "</font><br>\n";
  html << description;
  return html;
}

bool vxGoogleItem::LoadValues(vxSkeletonParser* parser) const {
  LoadCoreValues(parser);
  parser->AddText("ITEM_RAWHTML", rawhtml_);
  parser->AddText("ITEMG_CACHED", htmlparse::EscapeAttr(cached_));
  parser->AddText("ITEMG_SIMILAR", htmlparse::EscapeAttr(similar_));
  return true;
}

// Writes two lines after the core record: the raw HTML, escaped to fit one line, then the cached
// and similar links as two fields. ReadRestFromFile reads them in this order.
bool vxGoogleItem::AddRestToFile(wxTextFile* file) const {
  if (!file || !file->IsOpened()) return false;
  file->AddLine(EscapeNL(rawhtml_, IO_DELIMS), wxTextFileType_Unix);
  vxOutString line;
  line << cached_ << similar_;
  file->AddLine(line, wxTextFileType_Unix);
  return true;
}

// Reads into locals and assigns only after both lines are read, so a failed read leaves the item
// unchanged.
bool vxGoogleItem::ReadRestFromFile(vxFileReader* reader) {
  wxASSERT(reader);
  wxString raw;
  if (!reader->ReadUnEsc(raw, kRestContext)) return false;
  if (!reader->ReadParseLine(2, kRestContext)) return false;
  rawhtml_ = raw;
  cached_ = reader->lineparse.UnEscStr(0);
  similar_ = reader->lineparse.UnEscStr(1);
  return true;
}
