/*
 * Parses one FIM story card into a vxFIM_Fanfic and renders it as text, display HTML, template
 * values, extracts and record lines. SetFromString walks the card with the shared parser in card
 * order: optional avatar author id, thumbs, story id, rating, link and title, author, tags,
 * description, chapters, completed status, word count and dates. It then looks up the short
 * summary in the description store. Each helper ends with PError on failure, so the first failing
 * step gives the card's parse error. ExtractFromString reads an author page's header first and the
 * first story card after it. The author is taken from the header because that card is parsed
 * without one.
 */
#include "sites/fim/fimitem.h"

#include <wx/textfile.h>

#include <ctime>

#include "core/htmlparse.h"
#include "core/localday.h"
#include "core/recordio.h"
#include "core/skelparser.h"
#include "core/stringparser.h"
#include "core/tracelog.h"
#include "core/utils.h"
#include "sites/fim/fimcon.h"
#include "sites/fim/fimdescstore.h"
#include "sites/fim/fimficextract.h"
#include "sites/fim/fimhost.h"

namespace {

const char* const kCardPlace = "vxFIM_Fanfic::SetFromString";
const char* const kExtraContext = "vxFIM_Fanfic::ReadExtraStuff";
const char* const kLinkPlace = "vxFIM_Fanfic::SafeLink";
const char* const kUnsafeLink = "The link holds a quote, '<', '>', a blank or a control character!";

// The page gives seconds since 1970; stories are dated by local day.
wxDateTime LocalDay(unsigned long seconds) { return vxLocalDay(static_cast<time_t>(seconds)); }

// A number of decimal digits only.
bool Digits(const wxString& text, unsigned long& value) {
  // The digit check also refuses signs, blanks and other characters that ToULong would otherwise
  // accept.
  if (text.empty()) return false;
  for (wxUniChar ch : text)
    if (ch < '0' || ch > '9') return false;
  return text.ToULong(&value);
}

void AppendTag(wxString& list, const wxString& label) {
  // Labels are joined with ", " and nothing is put before the first.
  if (!list.empty()) list += ", ";
  list += label;
}

// Every occurrence of `from` replaced, in one pass.
void ReplaceAll(wxString& text, const wxString& from, const wxString& to) { text.Replace(from, to, true); }

}  // namespace

bool ParseFIMDate(const wxString& input, wxDateTime& date) {
  wxString text = input;
  Dtrim(text);
  // The day carries a two-letter suffix ("12th").
  const size_t space = text.find(' ');
  if (space == wxString::npos || space < 3) return false;
  const wxString day_text = text.Left(space - 2);
  unsigned long day = 0;
  if (!Digits(day_text, day)) return false;
  return ParseDayMonYear(day_text + text.Mid(space), date);
}

// ---- card parser ----

wxString vxFIM_Fanfic::SafeLink(const wxString& link, int step) const {
  // An unsafe link is logged with the step number and replaced by an empty URL; the card itself is
  // still parsed.
  if (htmlparse::IsSafePageUrl(link)) return link;
  vxXLogMessage(kLinkPlace, step, wxString(kUnsafeLink) + " The author link is dropped: " + link);
  return wxString();
}

bool vxFIM_Fanfic::PError(const wxString& message) {
  perror_msg = message;
  return false;
}

bool vxFIM_Fanfic::ReadThumbs(const wxString& marker, unsigned long& value, const wxString& notNumber) {
  wxString text;
  if (!sparser->GetDelimited(marker, "</span>", text)) return PError("Problem finding likes!");
  Dtrim(text);
  // An empty span counts as 0 thumbs; non-empty text that does not parse fails with the given
  // message.
  value = 0;
  if (!text.empty() && !Str2ULongC(text, value)) return PError(notNumber);
  return true;
}

bool vxFIM_Fanfic::ReadAuthor() {
  if (!sparser->MovePast("<a href=\"/user/")) return PError("Cannot find start of author name!");
  unsigned long number = 0;
  wxString error;
  if (!sparser->GetMovePastULong("/", number, error)) return PError("Could not extract the author id : " + error);
  // An id already taken from the avatar is kept, so the link's id is used only when the avatar
  // gave none. The author URL below is built from whichever id was kept.
  if (author_id == 0) author_id = number;
  wxString link_name;
  if (!sparser->GetMovePast("\">", link_name)) return PError("Cannot find end of author link.");
  author_url = SafeLink(wxString::Format("%s/user/%lu/", fimsite::FIMBase(), author_id) + link_name, 1);
  if (!sparser->GetMovePast("</a>", author_name)) return PError("Cannot find author name!");
  return true;
}

bool vxFIM_Fanfic::ReadTags() {
  if (!sparser->MovePast("<ul class=\"story-tags\">")) return PError("story-tags box not found!");
  while (sparser->MovePast("class=\"tag-")) {
    wxString type, label;
    if (!sparser->GetMovePast("\"", type)) return PError("Could not get tag type!");
    if (!sparser->GetDelimited(">", "</a>", label)) return PError("Could not get tag label!");
    Dtrim(label);
    // A tag of type "character" goes to characters; a tag of any other type goes to genres.
    AppendTag(type == "character" ? characters : genres, label);
  }
  return true;
}

bool vxFIM_Fanfic::ReadChapters(wxDateTime& latest) {
  // The start value is a time just past 1970, so any parsed chapter date is later and replaces it.
  latest = wxDateTime(static_cast<time_t>(5));
  unsigned long count = 0;
  while (sparser->MovePast("<li data-published class=\"")) {
    ++count;
    wxString text;
    if (!sparser->GetDelimitedEndPair("<span class=\"date\"><b>&#xb7;</b>", "<span ", "</span>", text))
      return PError("Unable to extract updated date for chapter!");
    Dtrim(text);
    wxDateTime date;
    // One chapter date that does not parse fails the whole card.
    if (!ParseFIMDate(text, date)) return PError("Could not parse chapter update date!");
    if (date.IsLaterThan(latest)) latest = date;
  }
  // A card with no chapters is marked to be discarded as well as failed.
  if (count == 0) {
    discard = true;
    return PError("No chapters found!");
  }
  part_count = count;
  return true;
}

bool vxFIM_Fanfic::ReadDates(const wxDateTime& latest) {
  // The displayed date after the attribute is not read: the Unix time is
  // the same day and does not depend on the page's wording.
  wxString text;
  // The published date is used only when the attribute is present and all digits. Otherwise both
  // dates fall back to the latest chapter date.
  if (sparser->MovePast("<span class=\"desktop\"><b>Published:</b> </span><") &&
      sparser->GetDelimited("date-time=\"", "\">", text) && !text.empty() &&
      text.find_first_not_of("0123456789") == wxString::npos) {
    // Digits past what a date holds are a date that does not read, not a
    // missing one.
    unsigned long seconds = 0;
    if (!Digits(text, seconds) || !vxTimeFits(seconds)) return PError("The published date is out of range!");
    const wxDateTime day = LocalDay(seconds);
    if (day.IsValid()) published = day;
    // Updated is the later of the published date and the latest chapter date.
    updated = published.IsValid() && published.IsLaterThan(latest) ? published : latest;
    return true;
  }
  published = latest;
  updated = latest;
  return true;
}

bool vxFIM_Fanfic::SetFromString(const wxString& card, bool withAuthor) {
  // These resets make a reused item start clean. The tag lists are cleared because ReadTags only
  // appends to them.
  validdata = false;
  discard = false;
  perror_place = kCardPlace;
  perror_msg.clear();
  genres.clear();
  characters.clear();
  SetParserString(card);
  wxString error;

  if (withAuthor) {
    const wxString avatar = "<img src=\"//" + fimsite::FIMStaticHost() + "/images/avatars/";
    // With no avatar image the id stays 0, and ReadAuthor then takes it from the author link.
    if (!sparser->GetDelimitedULong(avatar, "_64.jpg\"", author_id, error)) author_id = 0;
  }
  if (!ReadThumbs("<span class=\"likes\">", likes, "Likes is not a number!")) return false;
  if (!ReadThumbs("<span class=\"dislikes\">", dislikes, "Dislikes is not a number!")) return false;

  unsigned long story = 0;
  // A story id of 0 is refused, so a kept card has a nonzero id.
  if (!sparser->GetDelimitedULong("id=\"story_", "\"", story, error)) return PError(error + " While getting story id.");
  if (story == 0) return PError("The story id is 0! While getting story id.");
  id = story;

  if (!sparser->MovePast("<a href=\"/stories?content_rating=")) return PError("Could not find rating!");
  wxString text;
  if (!sparser->GetDelimited(">", "</a>", text)) return PError("Could not extract rating!");
  Dtrim(text);
  // Only the first letter of the rating text is looked up; empty text gives an empty rating name.
  rating_name = text.empty() ? wxString() : fimcon::RatLookup(text[0]);

  if (!sparser->MovePast("<a class=\"story_name\" href=\"/story/")) return PError("Cannot find primary link info!");
  if (!sparser->GetDelimited("/", "\"", text)) return PError("Cannot find end of primary link!");
  // After "/story/", the first "/" ends the id, so "/story/123/slug" gives "slug" and the URL
  // FIMBase() + "/story/123/slug".
  url = wxString::Format("%s/story/%lu/", fimsite::FIMBase(), id) + text;
  if (!htmlparse::IsSafePageUrl(url)) return PError(wxString(kUnsafeLink) + " The story link is refused.");
  if (!sparser->GetDelimited(">", "</a>", text)) return PError("Cannot find title!");
  name = htmlparse::HTML2Text(text);

  if (withAuthor && !ReadAuthor()) return false;
  if (!ReadTags()) return false;

  if (!sparser->GetDelimited("<span class=\"description-text bbcode\">", "</section>", text))
    return PError("Description missing!");
  // The text is cut at its last "</span>", which drops whatever follows the description span
  // inside the section.
  const size_t cut = text.rfind("</span>");
  if (cut != wxString::npos) text.Truncate(cut);
  description = Dtrim(text);

  wxDateTime latest;
  if (!ReadChapters(latest)) return false;

  completed = false;
  // A missing status is not an error. The story stays not completed, and the message is kept only
  // as the error of a later failure that sets none of its own.
  if (!sparser->MovePast("<span class=\"completed-status")) {
    perror_msg = "No epub thingy!";
  } else {
    if (!sparser->GetDelimited(">", "</span>", text)) return PError("Status not found!");
    completed = Dtrim(text) == "Complete";
  }

  // A missing word count keeps the message the parse holds.
  if (!sparser->MovePast("<div class=\"word_count\">")) return false;
  if (!sparser->GetDelimitedULong("<b>", "</b>", word_count, error)) return PError(error);

  if (!ReadDates(latest)) return false;

  short_summary.clear();
  // The store may be absent or may not hold this id; in either case the short summary stays empty.
  const vx_FIM_DescStore* store = FIMDescStoreGet();
  if (store && store->Lookup(id, text)) short_summary = htmlparse::HTML2Text(text);

  validdata = true;
  update_status = vxus_NONE;
  return true;
}

// Returns an extract owned by the caller, or nullptr after logging the failing step. The page must
// have the user header, a nonzero author id in it, and a story card after the sidebar rule.
std::unique_ptr<vxFicExtract_FIM> vxFIM_Fanfic::ExtractFromString(const wxString& page) {
  const wxString place = "vxFIM_Fanfic::ExtractFromString";
  vxStringParser scan(page, false);
  if (!scan.MovePast("<div class=\"user-page-header\"")) {
    vxXLogMessage(place, 1, "Missing User Page Header");
    return nullptr;
  }
  unsigned long header_author = 0;
  wxString error;
  if (!scan.GetDelimitedULong("<a href=\"/user/", "/", header_author, error)) {
    vxXLogMessage(place, 2, error);
    return nullptr;
  }
  if (header_author == 0) {
    vxXLogMessage(place, 2, "The author id is 0!");
    return nullptr;
  }
  wxString link_name, header_name;
  // This failure returns without a log message.
  if (!scan.GetMovePast("\"", link_name)) return nullptr;
  if (!scan.GetDelimited(">", "</a>", header_name)) {
    vxXLogMessage(place, 3, "Missing Author name!");
    return nullptr;
  }
  Dtrim(header_name);
  const wxString header_url =
      SafeLink(wxString::Format("%s/user/%lu/", fimsite::FIMBase(), header_author) + Dtrim(link_name), 6);
  if (!scan.MovePast("<hr class=\"sidebar-hr\" />")) return nullptr;
  wxString card;
  // Only the first story card after the sidebar rule is parsed.
  if (!scan.GetDelimited("<article class=\"story_container\"", "</article>", card)) {
    vxXLogMessage(place, 4, scan.GetBlock(2000));
    return nullptr;
  }
  // The card is parsed without an author; the header's author fields are set before the extract is
  // loaded, so the extract carries the header's author.
  if (!SetFromString(card, false)) {
    vxXLogMessage(place, 5, GetParseError());
    ClearParse();
    return nullptr;
  }
  auto extract = std::make_unique<vxFicExtract_FIM>();
  author_id = header_author;
  author_name = header_name;
  author_url = header_url;
  LoadIntoExtract(extract.get());
  return extract;
}

// ---- forms ----

wxString vxFIM_Fanfic::HtmlName() const { return htmlparse::EscapeText(name); }

wxString vxFIM_Fanfic::InfoLine() const {
  wxString text;
  text << "Published: " << vxMonthDayYear(published) << " - Updated: " << vxMonthDayYear(updated)
       << " - Rating: " << rating_name << " - Parts: " << part_count << " - Words: " << word_count;
  return text;
}

wxString vxFIM_Fanfic::ToText() const {
  wxString text;
  // The description extract is limited by the two arguments passed to GetDescExtract (6 and 750),
  // here and in the HTML form.
  text << name << " by " << author_name << "\n" << url << "\n" << GetDescExtract(6, 750) << "\n";
  text << InfoLine() << "\n";
  // The genres and characters line is written only when there are genres, so a story with
  // characters and no genres shows neither.
  if (!genres.empty()) text << "Genres: " << genres << " - Characters Specified: " << characters;
  if (completed) text << " - Complete";
  text << "\n";
  return text;
}

wxString vxFIM_Fanfic::ToDisplayHTML() const {
  // The header opens the table row; this part closes it and the table.
  wxString html = DisplayHTMLHeader(2);
  html << "</td></tr>\n"
       << "<tr><td>"
       << "<font color=\"green\">" << htmlparse::EscapeAttr(url) << "</font><br>\n"
       << GetDescExtract(6, 750) << "<br>\n"
       << "<font color=gray>" << InfoLine() << " - Thumbs Up: " << likes << " - Thumbs Down: " << dislikes
       << "</font><br>\n"
       << "<font color=gray>";
  if (!genres.empty()) html << "Genres: " << genres << " - Characters: " << characters;
  if (completed) html << " - Complete";
  html << "</font></td></tr>\n</table>";
  return html;
}

bool vxFIM_Fanfic::LoadValues(vxSkeletonParser* parser) const {
  // A null parser returns false and loads nothing.
  if (!parser) return false;
  LoadCoreValues(parser);
  LoadMoreValues1(parser);
  LoadMoreValues2(parser);
  parser->AddText("ITEMF_GENRES", genres);
  parser->AddText("ITEMF_CHARDATA", characters);
  parser->AddUInt("ITEMF_AUTHORID", author_id);
  parser->AddText("ITEMF_RATING", rating_name);
  parser->AddUInt("THUMBSUP", likes);
  parser->AddUInt("THUMBSDOWN", dislikes);
  parser->AddText("ITEMF_PUBDATE", vxMonthDayYear(published));
  return true;
}

void vxFIM_Fanfic::ProcessDescription() {
  // Image tags are removed first. An "<img" with no closing ">" cuts the text at that point.
  wxString text = description;
  // Images go, the text between them stays.
  for (size_t at = text.find("<img"); at != wxString::npos; at = text.find("<img", at)) {
    const size_t close = text.find('>', at);
    if (close == wxString::npos) {
      text.Truncate(at);
      break;
    }
    text.erase(at, close + 1 - at);
  }
  const wxString breaks = "<br><br>\n";
  // The longer patterns are replaced before the plain "</p>". If "</p>" were replaced first, a
  // pair such as "</p><p class=\"double\">" would become "<br>\n<p class=\"double\">" and not the
  // double break.
  ReplaceAll(text, "</p><br /><p><p class=\"double\"><hr>", breaks);
  ReplaceAll(text, "</p><p class=\"double\"><hr></p>", breaks);
  ReplaceAll(text, "</p><p><hr></p>", breaks);
  ReplaceAll(text, "<hr />", breaks);
  ReplaceAll(text, "</p><p class=\"double\">", breaks);
  ReplaceAll(text, "</p>", "<br>\n");
  // This collapses a double break followed by a single one into just the double break.
  ReplaceAll(text, "<br><br>\n<br>\n", breaks);
  ReplaceAll(text, "<p>", " ");
  // This removes the blank that "<p>" left at the start of a line.
  ReplaceAll(text, "\n ", "\n");
  description = Dtrim(text) + "</center>";
  ClearTok();
}

// The URL is built from the author name, not from author_id.
wxString vxFIM_Fanfic::MakeAuthorUrl() const { return fimsite::FIMBase() + "/user/" + author_name; }

vxFicExtract* vxFIM_Fanfic::MakeExtract() const {
  // The extract is allocated with new and owned by the caller.
  auto* extract = new vxFicExtract_FIM();
  LoadIntoExtract(extract);
  return extract;
}

bool vxFIM_Fanfic::LoadIntoExtract(vxFicExtract* extract) const {
  wxCHECK_MSG(extract, false, "LoadIntoExtract needs an extract");
  LoadIntoExtractCore(extract);
  extract->author_id = author_id;
  extract->completed = completed;
  // The word count is set only when the extract is the FIM kind.
  if (auto* fim = dynamic_cast<vxFicExtract_FIM*>(extract)) fim->word_count = word_count;
  return true;
}

// ---- record lines ----

bool vxFIM_Fanfic::AddExtraStuff(wxTextFile* file) const {
  // Three lines, read back in the same order by ReadExtraStuff: characters; then rating, thumbs
  // up, thumbs down and published date; then the short summary.
  if (!file || !file->IsOpened()) return false;
  vxOutString line;
  line << characters;
  file->AddLine(line, wxTextFileType_Unix);
  line.Clear();
  // An empty rating name still counts as the line's first field.
  line << rating_name << likes << dislikes << published;
  file->AddLine(line, wxTextFileType_Unix);
  line.Clear();
  line << short_summary;
  file->AddLine(line, wxTextFileType_Unix);
  return true;
}

bool vxFIM_Fanfic::ReadExtraStuff(vxFileReader* reader) {
  wxASSERT(reader);
  if (!reader->ReadUnEsc(characters, kExtraContext)) return false;
  // The line may hold three or four fields. A record without the published date gets a fixed-year
  // date in its place.
  if (!reader->ReadParseLine(3, 4, kExtraContext)) return false;
  const vxLineParse& fields = reader->lineparse;
  rating_name = fields.UnEscStr(0);
  if (!fields.SIntVal(1, likes)) return reader->BuildError("The thumbsup is not valid!");
  if (!fields.SIntVal(2, dislikes)) return reader->BuildError("The thumbsdown is not valid!");
  if (fields.Num() == 4) {
    if (!fields.DateVal(3, published)) return reader->BuildError("Unable to convert the Published field properly");
  } else {
    // Today's day and month in 1982 (29 February has no such year).
    wxDateTime today = wxDateTime::Today();
    if (today.GetMonth() == wxDateTime::Feb && today.GetDay() == 29) today.SetDay(28);
    published = today.SetYear(1982);
  }
  return reader->ReadUnEsc(short_summary, kExtraContext);
}
