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
}  // namespace

vxGoogleItem::vxGoogleItem(const wxString& result, unsigned long rankIn) { SetFromString(result, rankIn); }

bool vxGoogleItem::Fail(const wxString& message, int step) {
  perror_msg = message;
  vxXLogMessage(kPlace, step, GetParseError());
  validdata = false;
  return false;
}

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
  return true;
}

bool vxGoogleItem::SetFromString(const wxString& result, unsigned long rankIn) {
  rank = rankIn;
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
  if (kind_ != BOOK && !sparser->MovePast("<div class=\"s\">")) {
    if (!sparser->MovePast("&#9658;")) return Fail("End of title part not found!", 5);
    kind_ = NO_SNIPPET_BLOCK;
  }
  // The link as shown under the title; not kept.
  if (!sparser->GetDelimited("<cite", "</cite>", text)) return Fail("Link display is missing!", 6);

  wxString snippet;
  switch (kind_) {
    case ORDINARY:
      if (!sparser->MovePast("<span class=\"flc\">")) return Fail("Extra links part is missing!", 7);
      if (sparser->GetDelimited(kResultLink + googlesite::GOOGLE_CACHE_START, "\">Cached</a>", text))
        cached_ = googlesite::GOOGLE_CACHE_START + text;
      if (sparser->GetDelimited("<a href=\"/search?", "\">Similar</a>", text))
        similar_ = googlesite::GoogleBase() + "/search?" + text;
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
  html << "<h3 class=\"itemtitle\"><a href=\"" << url << "\">" << HtmlName() << "</a></h3><br>\n";
  html << "<span class=\"linkdisplay\">" << url << "</span><br>\n";
  html << "<span class=\"itemdescription\">" << description << "</span>\n";
  html << "</p></div>\n";
  return html;
}

wxString vxGoogleItem::ToDisplayHTML() const {
  wxString html = "<font size=+2><a href=\"" + url + "\">" + HtmlName() + "</a></font><br>\n";
  html << "<font color=\"green\">" << url << "</font><br>\n";
  html << description;
  return html;
}

bool vxGoogleItem::LoadValues(vxSkeletonParser* parser) const {
  LoadCoreValues(parser);
  parser->AddText("ITEM_RAWHTML", rawhtml_);
  parser->AddText("ITEMG_CACHED", cached_);
  parser->AddText("ITEMG_SIMILAR", similar_);
  return true;
}

bool vxGoogleItem::AddRestToFile(wxTextFile* file) const {
  if (!file || !file->IsOpened()) return false;
  file->AddLine(EscapeNL(rawhtml_, IO_DELIMS), wxTextFileType_Unix);
  vxOutString line;
  line << cached_ << similar_;
  file->AddLine(line, wxTextFileType_Unix);
  return true;
}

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
