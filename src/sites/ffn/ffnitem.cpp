/*
 * Turns one story entry of an FFN listing page into a story item and keeps it. SetFromScanner
 * passes its scanner to GetLinkTitle, reads the author, then runs ExtractDescription, Rating2Words
 * and Dates_and_Completion in that order. Each step goes on from where the previous one left the
 * shared scanner, so the order cannot change. A failing step ends the parse through PError, which
 * leaves its place and message in perror_place and perror_msg. AddRestToFile and ReadRestFromFile
 * write and read the same three record lines, followed by one update-status line.
 */
#include "sites/ffn/ffnitem.h"

#include <wx/textfile.h>

#include <ctime>

#include "core/htmlparse.h"
#include "core/localday.h"
#include "core/recordio.h"
#include "core/skelparser.h"
#include "core/stringparser.h"
#include "core/utils.h"
#include "sites/ffn/authorinfo.h"
#include "sites/ffn/ffncategory.h"
#include "sites/ffn/ffnficextract.h"
#include "sites/ffn/ffnhost.h"

namespace {

const char* const kRestContext = "vxFFNItemCore::ReadRestFromFile";
const char* const kDateSpanStart = "<span data-xutime='";
const char* const kDateSpanEnd = "'>";

// The page gives seconds since 1970 UTC; stories are dated by local day.
// False for a time past the year 9999, which no date here can hold.
bool LocalDay(unsigned long seconds, wxDateTime& day) {
  constexpr unsigned long kLastSecond = 253402300799UL;  // 9999-12-31 23:59:59 UTC
  if (seconds > kLastSecond) return false;
  day = vxLocalDay(static_cast<time_t>(seconds));
  return true;
}

const char* const kTimeOutOfRange = "The time is out of range!";

// The ratings a record may hold.
const wxString kRatings = "K+TM";

}  // namespace

// ---- vxFFNItemCore ----

vxFFNItemCore::vxFFNItemCore() = default;

// Returns false so that callers can end with "return PError(...)" and pass the failure up in one
// line.
bool vxFFNItemCore::PError(const wxString& place, const wxString& message) {
  perror_place = place;
  perror_msg = message;
  return false;
}

// K+ is stored as the single letter '+'; every other rating is shown as its letter.
wxString vxFFNItemCore::RatingText() const { return rating == '+' ? wxString(L"K+") : wxString(rating); }

// Wide literals below: narrow ones would each go through the locale's
// converter, for every story of every page shown.
void vxFFNItemCore::AppendInfoLine(wxString& text) const {
  // The Updated part appears only when the story has one. With rating 'T', 3 parts, 1200 words and
  // 5 favs, this appends " - Rating: T - Parts: 3 - Words: 1200 - Favs: 5".
  if (updated_flag) text << L" - Updated: " << vxMonthDayYear(updated);
  text << L" - Rating: " << RatingText() << L" - Parts: ";
  AppendULong(text, part_count) << L" - Words: ";
  AppendULong(text, word_count) << L" - Favs: ";
  AppendULong(text, favs);
}

void vxFFNItemCore::AppendTagLine(wxString& text) const {
  // Each part is left out when its field is empty or the story is not complete.
  if (!genres.empty()) text << L" - Genres: " << genres;
  if (!characters.empty()) text << L" - Characters Specified: " << characters;
  if (completed) text << L" - Complete";
}

wxString vxFFNItemCore::ToText() const {
  wxString text;
  // Five lines in all: title and author, URL, description, the dates with the info line, and the
  // language with the tag line.
  text << name << L" by " << author_name << L"\n" << url << L"\n" << description << L"\n";
  text << L"Published: " << vxMonthDayYear(published);
  AppendInfoLine(text);
  text << L"\n" << language;
  AppendTagLine(text);
  text << L"\n";
  return text;
}

wxString vxFFNItemCore::ToDisplayHTML() const {
  wxString html = DisplayHTMLHeader(0);
  // The capacity is the field lengths plus 300 for the markup, so the appends below rarely need to
  // grow the string.
  html.reserve(html.length() + url.length() + description.length() + language.length() + genres.length() +
               characters.length() + 300);
  // The first two strings close the header row that DisplayHTMLHeader opened.
  html << L"</td></tr>\n<tr><td><font color=\"green\">" << url << L"</font><br>\n"
       << description << L"<br>\n<font color=gray>Published: " << vxMonthDayYear(published);
  AppendInfoLine(html);
  html << L"</font><br>\n<font color=gray>" << language;
  AppendTagLine(html);
  html << L"</font></td></tr>\n</table>";
  return html;
}

wxString vxFFNItemCore::MakeAuthorUrl() const {
  return ffnsite::FFNAuthorUrl(author_id);
}

vxFicExtract* vxFFNItemCore::MakeExtract() const {
  // The caller owns the returned extract.
  vxFicExtract* extract = new vxFicExtract_FFN();
  LoadIntoExtract(extract);
  return extract;
}

bool vxFFNItemCore::LoadIntoExtract(vxFicExtract* extract) const {
  if (!extract) return false;
  LoadIntoExtractCore(extract);
  // The item keeps the page's HTML for its rows; the record holds text.
  extract->fic_title = htmlparse::SiteText(name);
  extract->author_name = htmlparse::SiteText(author_name);
  extract->author_id = author_id;
  extract->completed = completed;
  return true;
}

void vxFFNItemCore::CopyFFNFields(const vxFFNItemCore* source) {
  // Only these FFN fields are copied. Name, URL, description, part count, updated date and author
  // name are not, so callers bring those over themselves.
  language = source->language;
  genres = source->genres;
  updated_flag = source->updated_flag;
  published = source->published;
  rating = source->rating;
  characters = source->characters;
  author_id = source->author_id;
  favs = source->favs;
  word_count = source->word_count;
  completed = source->completed;
}

bool vxFFNItemCore::ExtractDescription() {
  const wchar_t* const place = L"vxFFNItemCore::ExtractDescription";
  // The place is set before parsing, so an error reported by the scanner carries this method's
  // name.
  perror_place = place;
  if (!sparser->GetDelimited("<div class='z-indent z-padtop'>", "<div ", description))
    return PError(place, "Description not found!");
  return true;
}

bool vxFFNItemCore::Rating2Words() {
  const wchar_t* const place = L"vxFFNItemCore::Rating2Words";
  perror_place = place;
  // A typical segment is "Rated: T - English - Romance/Drama - Chapters: 3 - Words: 1,200 - Favs:
  // 5 - ".
  wxString text;
  if (!sparser->GetDelimited("Rated:", "-", text)) return PError(place, "Rating not found!");
  Dtrim(text);
  if (text == L"K+") {
    rating = '+';
  } else {
    // A letter the record could not hold back is no rating either.
    if (text.length() != 1 || text[0] == '+' || kRatings.Find(text[0]) == wxNOT_FOUND)
      return PError(place, "Rating is malformed!");
    rating = text[0];
  }
  if (!sparser->GetMovePast("- ", text)) return PError(place, "Language section not found!");
  language = Dtrim(text);

  genres.clear();
  // When the chapters segment follows the language directly, the story has no genres and genres
  // stays empty.
  if (!sparser->StartsWithAtIndex("Chapters:")) {
    // "Sci-Fi" holds the separator; only a "Sci-" before the chapters
    // segment is that genre, not one in a later field.
    int which = 0;
    size_t where = 0;
    if (sparser->Find1stPair("Sci-", "Chapters:", which, where) && which == 1) {
      sparser->GetMovePast("Sci-", text);
      // For "Adventure/Sci-Fi - Chapters:", the text before "Sci-" is "Adventure/". The four
      // characters at where are added, then the text up to the next "-" is added below, giving
      // "Adventure/Sci-Fi" instead of a field cut at "Sci-".
      genres = text + sparser->GetData().Mid(where, 4);
    }
    if (!sparser->GetMovePast("-", text)) return PError(place, "Genres section not found!");
    genres += text;
  }

  wxString error;
  // The chapter and word counts are required; a missing favs count is read as 0 below.
  if (!sparser->GetDelimitedULong("Chapters:", "-", part_count, error))
    return PError(place, error + " When getting chapter count.");
  if (!sparser->GetDelimitedULong("Words:", "-", word_count, error))
    return PError(place, error + " When getting word count.");
  if (!sparser->GetDelimitedULong("Favs:", "-", favs, error)) favs = 0;
  return true;
}

bool vxFFNItemCore::Dates_and_Completion() {
  const wchar_t* const place = L"vxFFNItemCore::Dates_and_Completion";
  perror_place = place;
  wxString error;
  unsigned long seconds = 0;
  updated_flag = false;
  // The Updated date is optional and comes before Published on the page.
  if (sparser->MovePast("Updated:")) {
    if (!sparser->GetDelimitedULong(kDateSpanStart, kDateSpanEnd, seconds, error))
      return PError(place, "Problem with Updated Date :" + error);
    if (!LocalDay(seconds, updated)) return PError(place, wxString("Problem with Updated Date :") + kTimeOutOfRange);
    updated_flag = true;
  }
  if (!sparser->MovePast("Published:")) return PError(place, "Published section is not found!");
  if (!sparser->GetDelimitedULong(kDateSpanStart, kDateSpanEnd, seconds, error))
    return PError(place, "Problem with Published Date :" + error);
  if (!LocalDay(seconds, published)) return PError(place, wxString("Problem with Published Date :") + kTimeOutOfRange);
  // Without an update, the updated date equals the published one, so sorting and display by update
  // date still work.
  if (!updated_flag) updated = published;

  characters.clear();
  completed = false;
  // With nothing after the dates, the story has no characters and is not complete.
  if (!sparser->MovePast("-")) return true;
  wxString rest;
  sparser->GetToEnd(rest);
  // Only the last "-" splits characters from the completion mark. " Jean-Luc P." splits into
  // "Jean" and "Luc P.", the tail is not "Complete", and the two halves are joined back into
  // "Jean-Luc P.". " A, B - Complete" gives characters "A, B" and marks the story complete.
  const size_t last = rest.rfind('-');
  if (last != wxString::npos) {
    wxString front = rest.Left(last);
    wxString tail = rest.Mid(last + 1);
    characters = Dtrim(front);
    Dtrim(tail);
    if (tail == L"Complete")
      completed = true;
    else
      characters << L"-" << tail;
    return true;
  }
  Dtrim(rest);
  if (rest.empty()) return PError(place, "Strange error after dates!");
  if (rest == L"Complete")
    completed = true;
  else
    characters = rest;
  return true;
}

bool vxFFNItemCore::AddRestToFile(wxTextFile* file) const {
  if (!file || !file->IsOpened()) return false;
  vxOutString line;
  // The three lines below are read back in the same field order by ReadRestFromFile.
  line << language << genres << word_count << part_count;
  file->AddLine(line, wxTextFileType_Unix);
  line.Clear();
  line << completed << updated_flag << published << updated;
  file->AddLine(line, wxTextFileType_Unix);
  line.Clear();
  // Right(1) turns "K+" into "+", and every other rating into its own letter. A zero rating writes
  // an empty field.
  line << (rating ? RatingText().Right(1) : wxString()) << characters << author_name << author_id << favs;
  file->AddLine(line, wxTextFileType_Unix);
  return AddExtraStuff(file);
}

bool vxFFNItemCore::ReadRestFromFile(vxFileReader* reader) {
  const vxLineParse& fields = reader->lineparse;
  // The first line holds language, genres, word count and chapter count.
  if (!reader->ReadParseLine(4, kRestContext)) return false;
  language = fields.UnEscStr(0);
  genres = fields.UnEscStr(1);
  if (!fields.SIntVal(2, word_count)) return reader->BuildError("The word count is not a number!");
  if (!fields.SIntVal(3, part_count)) return reader->BuildError("The chapter count is not a number!");

  if (!reader->ReadParseLine(4, kRestContext)) return false;
  if (!fields.BoolVal(0, completed)) return reader->BuildError("The completed flag is not a boolean!");
  if (!fields.BoolVal(1, updated_flag)) return reader->BuildError("The updated flag is not a boolean!");
  if (!fields.DateVal(2, published)) return reader->BuildError("Unable to convert the Published field properly");
  // The stored updated date is read only when the flag says there is one; otherwise it is copied
  // from the published date.
  if (updated_flag) {
    if (!fields.DateVal(3, updated)) return reader->BuildError("Unable to convert the Updated Date field properly");
  } else {
    updated = published;
  }

  // The third line may hold four or five fields. A four-field line leaves favs at 0.
  if (!reader->ReadParseLine(4, 5, kRestContext)) return false;
  wchar_t letter = 0;
  if (!fields.CharVal(0, letter, kRatings)) return reader->BuildError("The rating is not K, +, T or M!");
  rating = letter;
  characters = fields.UnEscStr(1);
  author_name = fields.UnEscStr(2);
  if (!fields.SIntVal(3, author_id)) return reader->BuildError("The author id is not a number!");
  // The author URL is not stored in the record; it is rebuilt from the author id.
  author_url = MakeAuthorUrl();
  if (fields.Num() == 5) {
    if (!fields.SIntVal(4, favs)) return reader->BuildError("The favorites count is not a number!");
  } else {
    favs = 0;
  }
  return ReadExtraStuff(reader);
}

// ---- vxFFNItem ----

vxFFNItem::vxFFNItem(const vxFFNItem& source) : vxFFNItemCore() {
  // The fields not copied after this call come from StoreToCopy. The category pointer is shared,
  // not owned.
  source.StoreToCopy(this);
  url = source.url;
  discard = source.discard;
  CopyFFNFields(&source);
  cat_link = source.cat_link;
}

bool vxFFNItem::SetCatLink(vxFFNSCategory* category) {
  // A null category is refused and the old link is kept.
  if (!category) return false;
  cat_link = category;
  return true;
}

// An item with no category gives an empty name.
wxString vxFFNItem::GetCatString() const { return cat_link ? cat_link->GetName() : wxString(); }

// The caller owns the returned author info.
vxAuthorInfo* vxFFNItem::GetAuthorInfo() const { return new vxAuthorInfo(author_id, author_name); }

bool vxFFNItem::UpdateFromObj(const vxFFNItemCore* newer) {
  // Only a listing of the same story is taken. Language, published date and author id are left as
  // they were.
  if (!newer || newer->GetID() != id) return false;
  name = newer->GetName();
  description = newer->GetDescription();
  url = newer->GetUrl();
  rank = newer->GetRank();
  genres = newer->GetGenres();
  word_count = newer->GetWordcount();
  part_count = newer->GetChapterCount();
  completed = newer->IsComplete();
  updated = newer->GetUpdates();
  characters = newer->GetCharacter();
  rating = newer->GetRating();
  author_name = newer->GetAuthor();
  favs = newer->GetFavs();
  // Any accepted update marks the item as updated, whatever the newer listing's flag says.
  updated_flag = true;
  update_status = vxus_UPDATED;
  ClearTok();
  return true;
}

// Takes only the word count and rating from a listing of the same story.
bool vxFFNItem::UpdateWordcount(const vxFFNItemCore* other) {
  if (!other || other->GetID() != id) return false;
  word_count = other->GetWordcount();
  rating = other->GetRating();
  return true;
}

bool vxFFNItem::GetLinkTitle() {
  const wchar_t* const place = L"vxFFNItemCore::GetLinkTitle";
  perror_place = place;
  rank = 0;
  // Computed before parsing, because a missing title end is treated differently in this category.
  const bool sega = cat_link && cat_link->GetName().Contains(L"SEGA");
  // The listing link comes with either one or two spaces after "<a".
  if (!sparser->MovePastAlt("<a  class=stitle href=\"/s/", "<a class=stitle href=\"/s/"))
    return PError(place, "Start of Fic ID not found!");
  wxString error;
  unsigned long story = 0;
  if (!sparser->GetMovePastULong("/", story, error)) return PError(place, error + " When getting fic id.");
  id = story;
  wxString rest;
  if (!sparser->GetMovePast("\">", rest)) return PError(place, "End of fic link not found!");
  url = ffnsite::FFNBase();
  url.reserve(url.length() + rest.length() + 24);
  // From href "/s/42/1/Some-Title">", this gives id 42 and the URL base + "/s/42/1/Some-Title".
  AppendULong(url << L"/s/", id) << L"/" << rest;
  // The cover image sits between the link and the title, so it is skipped first.
  if (!sparser->MovePast("<img ") || !sparser->MovePast(">")) return PError(place, "Fic image not found!");
  wxString title;
  if (!sparser->GetMovePast("</a>", title)) {
    // Marks the entry to be dropped, not just reported.
    if (sega) discard = true;
    return PError(place, "End of title field not found!");
  }
  name = title;
  return true;
}

bool vxFFNItem::SetFromString(const wxString& entry, vxFFNSCategory* category) {
  // Wraps the entry text in a new scanner and parses it like any other.
  return SetFromScanner(std::make_unique<vxStringParser>(entry, false), category);
}

bool vxFFNItem::SetFromScanner(std::unique_ptr<vxStringParser> entry, vxFFNSCategory* category) {
  const wchar_t* const place = L"vxFFNItem::SetFromString";
  wxCHECK_MSG(entry, false, "an FFN entry needs its scanner");
  // These are reset first, so a failed parse never leaves the flags of an earlier entry behind.
  validdata = false;
  completed = false;
  discard = false;
  perror_msg.clear();
  sparser = std::move(entry);
  // The scanner is already held when a null category stops the parse.
  if (!category) return PError(place, "Category Link is NULL");
  cat_link = category;
  if (!GetLinkTitle()) return false;

  perror_place = place;
  wxString error;
  if (!sparser->GetDelimitedULong("<a href=\"/u/", "/", author_id, error)) {
    // An entry without an author id is marked to be dropped as well as failed.
    discard = true;
    return PError(place, error + " When getting author id.");
  }
  if (!sparser->GetDelimited("\">", "</a>", author_name)) return PError(place, "Author not found!");
  if (!ExtractDescription() || !Rating2Words() || !Dates_and_Completion()) return false;
  author_url = MakeAuthorUrl();
  // The item becomes valid only after every step above has succeeded.
  validdata = true;
  ClearParse();
  return true;
}

bool vxFFNItem::LoadValues(vxSkeletonParser* parser) const {
  // Only a null parser fails; every field is added without being checked.
  if (!parser) return false;
  LoadCoreValues(parser);
  LoadMoreValues1(parser);
  LoadMoreValues2(parser);
  parser->AddText("ITEMF_LANGUAGE", language);
  parser->AddText("ITEMF_GENRES", genres);
  parser->AddText("ITEMF_CHARDATA", characters);
  parser->AddUInt("ITEMF_AUTHORID", author_id);
  parser->AddText("ITEMF_RATING", RatingText());
  parser->AddText("ITEMF_PUBDATE", vxMonthDayYear(published));
  parser->AddBool("ITEMF_ISUPDATED", updated_flag);
  parser->AddUInt("ITEMF_FAVS", favs);
  return true;
}

bool vxFFNItem::AddExtraStuff(wxTextFile* file) const {
  if (!file || !file->IsOpened()) return false;
  // The status line is always written as 0, whatever update_status holds; ReadExtraStuff reads it
  // back.
  file->AddLine("0", wxTextFileType_Unix);
  return true;
}

bool vxFFNItem::ReadExtraStuff(vxFileReader* reader) {
  unsigned long status = 0;
  if (!reader->ReadULong(status, "vxFFNItem::ReadExtraStuff")) return false;
  // A status the program does not know would break the display later.
  if (status > vxus_AUTHORCHANGE) return reader->BuildError("The update status is not valid!");
  // The cast is reached only after the range check above.
  update_status = static_cast<vx_FUpdateStatus>(status);
  return true;
}
