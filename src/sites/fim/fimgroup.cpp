/*
 * Parses the content block of a FIM group page into one group and renders it as plain text,
 * display HTML, template values and record lines. SetFromString walks the block with the shared
 * parser in page order: group link and id, name, founder, the two button counts, the description
 * articles, and then the newest comment's time. Each failing step goes through PError, which keeps
 * the message and returns false, so validdata stays false. The last-comment date and its text are
 * kept together by ParseDateSet, and ReadRestFromFile rebuilds the text from the stored date. The
 * record adds two lines, counts with founder and then date with forum URL, which are read back in
 * that order.
 */
#include "sites/fim/fimgroup.h"

#include <wx/textfile.h>

#include "core/htmlparse.h"
#include "core/localday.h"
#include "core/recordio.h"
#include "core/skelparser.h"
#include "core/utils.h"
#include "sites/fim/fimhost.h"

namespace {
const char* const kPlace = "vxFIMGroup::SetFromString";
const char* const kMidContext = "vxFIMGroup::ReadMiddleFromFile";
const char* const kRestContext = "vxFIMGroup::ReadRestFromFile";
// Day number, full month name and four-digit year; the parsed date and the re-read date both use
// this form, so the shown text matches either way.
const char* const kCommentForm = "%d %B %Y";
// The two extract limits passed to GetDescExtract by ToText, ToDisplayHTML and LoadValues, so all
// three forms show the same extract.
constexpr unsigned long kExtractLines = 4;
constexpr unsigned long kExtractChars = 300;
}  // namespace

// Returns false so a parse step can end with "return PError(...)"; the message is what
// GetParseError later reports.
bool vxFIMGroup::PError(const wxString& message) {
  perror_msg = message;
  return false;
}

// The number must parse and pass vxTimeFits before the cast to time_t. On any failure false is
// returned and both lastcomment and its text are left as they were.
bool vxFIMGroup::ParseDateSet(const wxString& text) {
  unsigned long seconds = 0;
  if (!Str2ULong(text, seconds) || !vxTimeFits(seconds)) return false;
  const wxDateTime date(static_cast<time_t>(seconds));
  if (!date.IsValid()) return false;
  lastcomment = date;
  lastcomment_text = date.Format(kCommentForm);
  return true;
}

bool vxFIMGroup::SetFromString(const wxString& content) {
  // Cleared first so that every early return below leaves the group marked invalid.
  validdata = false;
  perror_place = kPlace;
  SetParserString(content);

  unsigned long number = 0;
  wxString error;
  if (!sparser->GetDelimitedULong("<a href=\"/group/", "/", number, error))
    return PError(error + " While getting the group link");
  // A group link number of 0 is refused, so a kept group has a nonzero id.
  if (number == 0) return PError("The group id is 0! While getting the group link");
  id = number;
  wxString text;
  // The rest of the href after the id becomes the URL's tail. For example, "/group/123/some-name"
  // gives id 123 and the tail "some-name", so the URL is FIMBase() + "/group/123/some-name". The
  // host always comes from FIMBase, never from the page.
  if (!sparser->GetMovePast("\"", text)) return PError("Cannot find end of group link");
  url = wxString::Format("%s/group/%lu/", fimsite::FIMBase(), id) + text;
  // The check runs before forum_url is built, because forum_url is derived from url and needs no
  // check of its own.
  if (!htmlparse::IsSafePageUrl(url))
    return PError("The group link holds a quote, '<', '>', a blank or a control character!");
  forum_url = url + "/forum";

  if (!sparser->MovePast("<a class=\"group_name\"")) return PError("Cannot find group name");
  if (!sparser->GetDelimited("style=\"\">", "</a>", text)) return PError("Cannot extract group name");
  // A name that trims to nothing is replaced by the placeholder.
  name = Dtrim(text).empty() ? wxString("{EMPTY NAME}") : text;

  if (!sparser->MovePast("founded by")) return PError("Cannot find founder name");
  if (!sparser->GetDelimited("\">", "</a>", founder)) return PError("Cannot extract founder name");

  if (!sparser->MovePast("<ul class=\"buttons\">")) return PError("Cannot start of special buttons");
  // The story count is read from the first button and the member count from the second, so the
  // order of these two reads follows the page.
  if (!sparser->GetDelimitedULong(" class=\"button\">", "<br />", fic_count, error))
    return PError(error + " While getting the fic count.");
  if (!sparser->GetDelimitedULong(" class=\"button\">", "<br />", mem_count, error))
    return PError(error + " While getting the member count.");

  // Every description article is collected in page order, each trimmed and ended with a newline,
  // and the whole is converted to text once.
  rawdescription.clear();
  while (sparser->MovePast("<article class=\"article group_description bbcode\">")) {
    if (!sparser->GetMovePast("</article>", text)) return PError("Missing end of description block!");
    rawdescription << Dtrim(text) << "\n";
  }
  description = htmlparse::HTML2Text(rawdescription);
  // Each "!" and "?" gets a space after it, even if one is already there. For example, "Hi!There"
  // becomes "Hi! There" and "Hi! There" becomes "Hi!  There". The final trim removes a space added
  // at the end.
  description.Replace("!", "! ");
  description.Replace("?", "? ");
  Dtrim(description);

  // A page with no comment list, or no data-time in it, leaves the date invalid and the text
  // empty. Only a data-time that is present but does not parse fails the group.
  lastcomment = wxInvalidDateTime;
  lastcomment_text.clear();
  if (sparser->MovePast("<div class=\"comment_list\"") && sparser->GetDelimited("data-time=\"", "\"", text) &&
      !ParseDateSet(text))
    return PError("Could not parse last comment date!");
  validdata = true;
  return true;
}

wxString vxFIMGroup::HtmlDescription() const { return htmlparse::EscapeText(description); }

wxString vxFIMGroup::CountsLine(const wxString& last) const {
  return wxString::Format("Stories : %lu - Members : %lu - Last Comment : ", fic_count, mem_count) + last;
}

wxString vxFIMGroup::ToText() const {
  wxString text = name + " founded by " + founder + "\n" + url + "\n";
  text << htmlparse::HTML2Text(GetDescExtract(kExtractLines, kExtractChars)) << "\n";
  // A group with no valid comment date shows "Never" here. The HTML form shows the empty text
  // instead.
  text << CountsLine(lastcomment.IsValid() ? lastcomment_text : wxString("Never")) << "\n";
  text << forum_url << "\n";
  return text;
}

wxString vxFIMGroup::ToDisplayHTML() const {
  wxString html = "<table width=99% bgcolor=\"#FFFFFF\"><tr><td>";
  const wxString link = htmlparse::EscapeAttr(url);
  html << "<font size=+2><a href=\"" << link << "\">" << name << "</a> founded by " << founder << "</font></td></tr>\n";
  html << "<tr><td><font color=\"green\">" << link << "</font><br>\n";
  html << GetDescExtract(kExtractLines, kExtractChars) << "<br>\n";
  html << "<font color=gray>Published: " << CountsLine(lastcomment_text) << "</font><br>\n";
  html << "<font color=green>" << htmlparse::EscapeAttr(forum_url) << "</font></td></tr>\n</table>";
  return html;
}

bool vxFIMGroup::LoadValues(vxSkeletonParser* parser) const {
  LoadCoreValues(parser);
  parser->AddUInt("ITEMG_FICCOUNT", fic_count);
  parser->AddUInt("ITEMG_MEMCOUNT", mem_count);
  parser->AddText("ITEMG_FORUMURL", htmlparse::EscapeAttr(forum_url));
  parser->AddText("ITEMG_FOUNDER", founder);
  parser->AddText("ITEMG_PUBDATE", lastcomment_text);
  parser->AddText("ITEMG_DESCEXT", GetDescExtract(kExtractLines, kExtractChars));
  return true;
}

// One line with three fields, in the order ReadMiddleFromFile reads them.
bool vxFIMGroup::AddMiddleToFile(wxTextFile* file) const {
  if (!file || !file->IsOpened()) return false;
  vxOutString line;
  line << fic_count << mem_count << founder;
  file->AddLine(line, wxTextFileType_Unix);
  return true;
}

bool vxFIMGroup::AddRestToFile(wxTextFile* file) const {
  if (!file || !file->IsOpened()) return false;
  vxOutString line;
  // lastcomment_text is not written, because it is rebuilt from the date when read.
  line << lastcomment << forum_url;
  file->AddLine(line, wxTextFileType_Unix);
  return true;
}

bool vxFIMGroup::ReadMiddleFromFile(vxFileReader* reader) {
  wxASSERT(reader);
  // The line must hold three fields. Both counts are parsed into locals first, so a bad field
  // changes neither stored count.
  if (!reader->ReadParseLine(3, kMidContext)) return false;
  const vxLineParse& fields = reader->lineparse;
  unsigned long fics = 0, members = 0;
  if (!fields.SIntVal(0, fics)) return reader->BuildError("The fic count is not valid!");
  if (!fields.SIntVal(1, members)) return reader->BuildError("The member count is not valid!");
  fic_count = fics;
  mem_count = members;
  founder = fields.UnEscStr(2);
  return true;
}

bool vxFIMGroup::ReadRestFromFile(vxFileReader* reader) {
  wxASSERT(reader);
  if (!reader->ReadParseLine(2, kRestContext)) return false;
  const vxLineParse& fields = reader->lineparse;
  wxDateTime date;
  // A date field can come back invalid (a group with no comments) and is accepted; only a field
  // that does not convert is an error.
  if (!fields.DateVal(0, date)) return reader->BuildError("Unable to convert the last comment date field properly");
  lastcomment = date;
  // The text is not stored; it follows from the date.
  lastcomment_text = date.IsValid() ? date.Format(kCommentForm) : wxString();
  forum_url = fields.UnEscStr(1);
  return true;
}
