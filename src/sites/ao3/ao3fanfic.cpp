/*
 * Reads one AO3 work from a search-result blurb and formats it for display, export and storage.
 * SetFromScanner runs four stages in order: the start (id, URL, title, byline and fandoms), the
 * middle (class letters and date), the tag list and the end (summary, series and counts). They all
 * work on the one scanner. The listing fandom is always first in fandoms, and later fandoms are
 * resolved through the catalogue pointer. Record lines are written by AddRestToFile and
 * AddExtraStuff and read back in the same order and field counts by ReadRestFromFile and
 * ReadExtraStuff. ReadRestFromFile resolves fandoms by finder key.
 */
#include "sites/ao3/ao3fanfic.h"

#include <wx/textfile.h>

#include <cstring>
#include <string>

#include "core/closingwalk.h"
#include "core/htmlparse.h"
#include "core/localday.h"
#include "core/recordio.h"
#include "core/skelparser.h"
#include "core/stringparser.h"
#include "core/tracelog.h"
#include "core/utils.h"
#include "sites/ao3/ao3category.h"
#include "sites/ao3/ao3con.h"
#include "sites/ao3/ao3ficextract.h"
#include "sites/ao3/ao3markup.h"

namespace {
using namespace ao3markup::blurb;

// These strings name the read step in the file reader's error reports.
const char* const kRestContext = "vxAO3Fanfic::ReadRestFromFile";
const char* const kExtraContext = "vxAO3Fanfic::ReadExtraStuff";
const wxString kDisplayPlace = L"vxAO3Fanfic::ToDisplayHTML";

// "<p>" ... "</p>" with no other paragraph end in between.
bool IsOneParagraph(const wxString& text) {
  const wxString lower = text.Lower();
  // The text is lowercased, so "<P>" also counts. The first "</p>" must be the last four
  // characters. For example, "<p>Hi</p>" has length 9 and "</p>" at 5 = 9 - 4, so it is true.
  // "<p>a</p><p>b</p>" has "</p>" at 4, not 12, so it is false.
  return lower.length() >= 7 && lower.StartsWith(L"<p>") && lower.find(L"</p>") == lower.length() - 4;
}

// The part count before the "/" of the chapters field: plain, or in a link
// to the latest chapter (works of two or more chapters).
bool ReadPartCount(vxStringParser& scan, unsigned long& count, wxString& error) {
  const ao3markup::Marker& field = ao3markup::kMarkers.part_count;
  // The plain form is tried first. If both forms fail, the error from the plain attempt is
  // reported unless the link form fails for its own reason.
  if (scan.GetDelimitedULong(field.early, kPartCountEnd, count, error)) return true;
  const wxString plain_error = error;
  if (!scan.MovePast(field.late)) {
    error = plain_error;
    return false;
  }
  if (!scan.GetDelimitedULong(kTagText, kLinkEnd, count, error)) return false;
  // The count in a link must be followed directly by "/". Only then does the scanner move past it,
  // so the estimate that follows can be read.
  if (!scan.StartsWithAtIndex(kPartCountEnd)) {
    error = L"The chapter link is not followed by \"/\"!";
    return false;
  }
  return scan.MovePast(kPartCountEnd);
}

template <size_t N>
bool LetterOf(const ClassWord (&table)[N], const wxString& word, wchar_t& letter) {
  for (const ClassWord& entry : table)
    if (word == entry.page_class) {
      letter = entry.letter;
      return true;
    }
  return false;
}

void AppendTag(wxString& list, const wxString& tag) {
  // The ", " separator goes only between tags, so a single tag has no separator.
  if (!list.empty()) list += L", ";
  list += tag;
}

// Finder keys joined by ","; a comma inside a key gets a backslash. The
// keys' own escapes are backslash pairs and pass through both ways.
wxString JoinKeys(const std::vector<const vxAO3_Category*>& fandoms) {
  wxString out;
  for (const vxAO3_Category* fandom : fandoms) {
    wxString key = fandom->GetCombo();
    // For example, keys "A,B" and "C" are joined as "A\,B,C".
    key.Replace(",", "\\,");
    if (!out.empty()) out += ",";
    out += key;
  }
  return out;
}

wxArrayString SplitKeys(const wxString& text) {
  wxArrayString keys;
  wxString key;
  for (size_t i = 0; i < text.length(); ++i) {
    const wxUniChar ch = text[i];
    // A backslash before a comma keeps only the comma. A backslash before any other character
    // keeps both, so escape pairs come through unchanged. A lone backslash at the end is kept as
    // is.
    if (ch == '\\' && i + 1 < text.length()) {
      if (text[i + 1] != ',') key += ch;
      key += text[++i];
    } else if (ch == ',') {
      // For example, "A\,B,C" gives the keys "A,B" and "C". An empty text gives one empty key,
      // which ReadRestFromFile skips.
      keys.Add(Dtrim(key));
      key.clear();
    } else {
      key += ch;
    }
  }
  keys.Add(Dtrim(key));
  return keys;
}

}  // namespace

// ---- blurb parser ----

bool vxAO3Fanfic::PError(const wxString& message) {
  // The message is stored and false is returned, so each stage can fail with `return PError(...)`.
  perror_msg = message;
  return false;
}

bool vxAO3Fanfic::SetFromString(const wxString& blurb, const vxAO3_Category* listing_fandom) {
  return SetFromScanner(std::make_unique<vxStringParser>(blurb, false), listing_fandom);
}

bool vxAO3Fanfic::SetFromScanner(std::unique_ptr<vxStringParser> blurb, const vxAO3_Category* listing_fandom) {
  // Both a blurb and a listing fandom are required; without either, the call returns false before
  // anything is changed.
  wxCHECK_MSG(listing_fandom && blurb, false, "an AO3 work needs its blurb and its listing fandom");
  validdata = false;
  perror_msg.clear();
  // The listing fandom is always the first entry. The tag lists are cleared because ParseTags
  // appends to them, and a reparse would otherwise keep old tags.
  fandoms.assign(1, listing_fandom);
  warntags.clear();
  relationships.clear();
  characters.clear();
  extratags.clear();
  sparser = std::move(blurb);
  // The stages run in order on the shared scanner, and the first failure stops the rest. validdata
  // ends up equal to the result.
  const bool ok = ParseStart() && ParseMiddle() && ParseTags() && ParseEnd();
  if (ok) {
    ClearParse();
  } else {
    vxXLogMessage("vxAO3Fanfic::SetFromString", 1, perror_msg);
  }
  validdata = ok;
  return ok;
}

bool vxAO3Fanfic::ParseStart() {
  perror_place = L"vxAO3Fanfic::ParseStart";
  const wxString& base = ao3con::AO3Base();
  wxString error;
  unsigned long number = 0;
  if (!sparser->GetDelimitedULong(ao3markup::kWorkLink, kWorkLinkEnd, number, error))
    return PError("Error in getting fic id : " + error);
  // An id of 0 is rejected even though it parsed as a number.
  if (number == 0) return PError("Error in getting fic id : The id is 0!");
  id = number;
  // Links are built in one allocation each.
  url.clear();
  url.reserve(base.length() + 40);
  AppendULong(url << base << L"/works/", number) << L"?view_adult=true";
  if (!sparser->GetMovePast(kLinkEnd, name)) return PError("Could not extract title!");

  // The byline is searched only up to the end of the heading.
  const size_t heading_end = tagwalk::FindIn(*sparser, kHeadingEnd, sparser->GetIndex());
  ao3markup::Byline byline;
  // A named author must have a user link. An anonymous work keeps an empty author URL, which later
  // marks it as anonymous in the extract.
  switch (ao3markup::ReadByline(*sparser, sparser->GetIndex(), heading_end, byline)) {
    case ao3markup::BylineRead::kNone: return PError("Could not get author!");
    case ao3markup::BylineRead::kNoName: return PError("Error in getting author name!");
    case ao3markup::BylineRead::kNamed:
      if (byline.user_path.empty()) return PError("Error in getting author link!");
      author_url = ao3markup::UserUrl(byline.user_path);
      break;
    case ao3markup::BylineRead::kAnonymous: author_url.clear(); break;
  }
  author_name = byline.author;
  sparser->MoveTo(byline.end);

  // The fandom block is read in place.
  if (!sparser->MovePast(kFandoms)) return PError("Cannot find fandoms!");
  // The block runs from just after the fandoms marker to the start of the end marker, found by
  // subtracting the marker's length from the index. A separate scanner reads it, while the main
  // scanner is already past the block.
  const size_t block = sparser->GetIndex();
  if (!sparser->MovePast(kFandomsEnd)) return PError("Cannot find fandoms!");
  ParseFandoms(vxStringParser(*sparser, block, sparser->GetIndex() - strlen(kFandomsEnd)));
  return true;
}

void vxAO3Fanfic::ParseFandoms(vxStringParser scan) {
  wxString link;
  // Each link is read in turn until no fandom link or href remains in the block.
  while (scan.MovePast(kFandomLink) && scan.GetDelimited(kHref, kHrefEnd, link)) {
    // The catalogue keeps fandom URLs with plain apostrophes.
    link.Replace(L"&#x27;", L"'");
    link.insert(0, ao3con::AO3Base());
    // The listing fandom is already first and is not added again. Without a catalogue, only the
    // listing fandom is kept.
    if (link == fandoms.front()->GetUrl() || !catalogue_) continue;
    const auto* fandom = dynamic_cast<const vxAO3_Category*>(catalogue_->FindByUrl(link));
    // Links the catalogue does not know, or that do not resolve to an AO3 category, are dropped
    // without error.
    if (fandom) fandoms.push_back(fandom);
  }
}

bool vxAO3Fanfic::ParseMiddle() {
  perror_place = L"vxAO3Fanfic::ParseMiddle";
  wxString word;
  // The rating, warning flag, orientation, completion and date are read in this order. An unknown
  // class word fails the blurb instead of being stored as a letter.
  if (!sparser->GetDelimited(kRating, kClassEnd, word)) return PError("Cannot find rating!");
  if (!LetterOf(kRatingClasses, word, rating)) return PError("Rating unrecognized!");
  if (!sparser->GetDelimited(kWarning, kClassEnd, word)) return PError("Cannot find warning flag!");
  if (!LetterOf(kWarnClasses, word, warnflag)) return PError("Warning flag unrecognized!");
  if (!sparser->GetDelimited(kCategory, kClassEnd, word)) return PError("Cannot find orientation!");
  if (!LetterOf(kOrientClasses, word, orientation)) return PError("Orientation unrecognized!");
  if (!sparser->GetDelimited(kComplete, kClassEnd, word)) return PError("Cannot find completion status!");
  // Only an exact match with the complete word marks the work as completed.
  completed = word == kCompleteWord;
  if (!sparser->GetDelimited(kDate, kDateEnd, word)) return PError("Cannot find date!");
  if (!ParseDayMonYear(word, updated)) return PError("Date Conversion failed!");
  return true;
}

bool vxAO3Fanfic::ParseTags() {
  perror_place = L"vxAO3Fanfic::ParseTags";
  wxString type, text;
  while (sparser->GetDelimited(kTagType, kTagTypeEnd, type)) {
    // A tag type that is not followed by a tag ends the list. The scanner is stepped back before
    // ParseEnd continues reading.
    if (!sparser->MovePast(kTag)) {
      sparser->GoBack();
      break;
    }
    if (!sparser->GetDelimited(kTagText, kLinkEnd, text)) return PError("Cannot find second part of tag!");
    if (type == kWarningsType) {
      // Both "no warnings" texts add no letter.
      if (text == kNoWarningsChosen || text == kNoWarningsApply) continue;
      bool known = false;
      // The loop does not stop at the first match, so a text matching several entries adds each of
      // their letters.
      for (const WarnTag& tag : kWarnTags)
        if (text == tag.page_text || (tag.renamed_text && text == tag.renamed_text)) {
          warntags += tag.letter;
          known = true;
        }
      // An unknown warning text, like an unknown tag type, fails the whole blurb.
      if (!known) return PError("Unrecognized Warning! (" + text + ")");
    } else if (type == kCharactersType) {
      AppendTag(characters, text);
    } else if (type == kRelationshipsType) {
      AppendTag(relationships, text);
    } else if (type == kFreeformsType) {
      AppendTag(extratags, text);
    } else {
      return PError("Unrecognized Tag Type! (" + type + ")");
    }
  }
  Dtrim(characters);
  Dtrim(relationships);
  Dtrim(extratags);
  return true;
}

bool vxAO3Fanfic::ParseEnd() {
  perror_place = L"vxAO3Fanfic::ParseEnd";
  wxString error, text;
  // The summary ends at the close of its own quote: quotes in it nest.
  description.clear();
  // The summary is optional and is left empty when its marker is absent.
  if (sparser->MovePast(kSummary))
    vxClosingScan(*sparser, ao3markup::kQuoteStart, ao3markup::kQuoteEnd).MovePastClosing(&description);

  // The series fields are reset first so a reparse keeps no old series. If the series marker is
  // found, its index, link and name must all be present.
  series_index = 0;
  series_name.clear();
  series_url.clear();
  if (sparser->MovePast(kSeries)) {
    if (!sparser->GetDelimitedULong(kSeriesPart, kSeriesPartEnd, series_index, error))
      return PError("Series index is wrong! " + error);
    if (!sparser->GetDelimited(kSeriesLink, kHrefEnd, text)) return PError("Problems getting series url!");
    series_url = ao3con::AO3Base();
    series_url << text;
    if (!sparser->GetMovePast(kLinkEnd, series_name)) return PError("Problems getting series name!");
  }

  // The word count and the part counts are required.
  if (!sparser->MovePast(kWords)) return PError("Cannot find wordcount!");
  if (!sparser->GetDelimitedULong(kWordsValue, kValueEnd, word_count, error))
    return PError("Cannot extract wordcount! " + error);

  if (!sparser->MovePast(kChapters)) return PError("Cannot find part count!");
  if (!ReadPartCount(*sparser, part_count, error)) return PError("Cannot extract part count! " + error);
  if (!sparser->GetMovePast(kValueEnd, text)) return PError("Cannot find estimated part count!");
  Dtrim(text);
  unsigned long estimate = 0;
  // For example, "?" gives -1 and "12" gives 12. A value above 0x7fffffff, such as "3000000000",
  // does not fit an int and fails.
  if (text == L"?") {
    est_partcount = -1;
  } else if (Str2ULongC(text, estimate) && estimate <= 0x7fffffffUL) {
    est_partcount = static_cast<int>(estimate);
  } else {
    return PError("Estimated part count is not a number!");
  }

  kudos = 0;
  // Kudos is optional and stays 0 when its markers are absent. A kudos value that is present but
  // not a number fails the blurb.
  if (!sparser->MovePast(kKudos) || !sparser->MovePast(kKudosValue)) return true;
  if (!sparser->GetDelimitedULong(kKudosCount, kLinkEnd, kudos, error)) return PError("Kudos is not a number!");
  return true;
}

// ---- words and forms ----

wxString vxAO3Fanfic::GetFandom(size_t index) const {
  // An index past the end gives an empty string.
  return index < fandoms.size() ? fandoms[index]->GetName() : wxString();
}

wxString vxAO3Fanfic::GetFandoms() const {
  wxString out;
  for (const vxAO3_Category* fandom : fandoms) AppendTag(out, fandom->GetName());
  return out;
}

wxString vxAO3Fanfic::HtmlFandoms() const {
  wxString out;
  for (const vxAO3_Category* fandom : fandoms) AppendTag(out, htmlparse::EscapeText(fandom->GetName()));
  return out;
}

wxString vxAO3Fanfic::RatingToString() const {
  switch (rating) {
    // These letters are the ones ParseMiddle and ReadExtraStuff store; any other value, including
    // '_', reads as "Unspecified".
    case 'G': return L"General";
    case 'T': return L"Teen";
    case 'M': return L"Mature";
    case 'E': return L"Explicit";
    default: return L"Unspecified";
  }
}

wxString vxAO3Fanfic::OrientToString() const {
  switch (orientation) {
    case 'F': return L"FSlash";
    case 'G': return L"Gen";
    case 'H': return L"Het";
    case 'M': return L"Multi";
    case 'O': return L"Other";
    case 'S': return L"Slash";
    default: return L"Unspecified";
  }
}

wxString vxAO3Fanfic::WarnToString() const {
  switch (warnflag) {
    // For 'W', the result lists the word of each warning whose letter is set. It is empty when
    // none is set.
    case 'W': {
      wxString words;
      for (const WarnTag& tag : kWarnTags)
        if (TestWarntag(tag.letter)) AppendTag(words, tag.word);
      return words;
    }
    case 'N': return kNoWarningsChosen;
    case 'E': return L"External Site";
    default: return kNoWarningsApply;
  }
}

// kudos_always is true for the HTML view; the plain text omits a kudos count of 0.
void vxAO3Fanfic::AppendInfoLine(wxString& text, bool kudos_always) const {
  text << L"Updated: " << vxMonthDayYear(updated) << L" - Rating: " << RatingToString() << L" - Orientation: "
       << OrientToString() << L" - Parts: ";
  AppendULong(text, part_count) << L" - Words: ";
  AppendULong(text, word_count);
  if (kudos_always || kudos != 0) AppendULong(text << L" - Kudos: ", kudos);
}

wxString vxAO3Fanfic::ToText() const {
  wxString text;
  text << name << " by " << author_name << "\n" << url << "\n" << description << "\n";
  if (series_index != 0) text << "Part " << series_index << " of the " << series_name << " Series.\n";
  AppendInfoLine(text, false);
  text << "\n";
  text << "Warnings: " << WarnToString();
  if (!characters.empty()) text << " - Characters: " << characters << "\n";
  if (!relationships.empty()) text << "Pairings: " << relationships;
  if (!extratags.empty()) text << " - Tags: " << extratags;
  if (completed) text << " - Complete";
  text << "\n";
  return text;
}

wxString vxAO3Fanfic::ToDisplayHTML() const {
  // The content continues the header's cell and row and then closes the table. The reserve adds
  // room for the fixed markup on top of the variable fields.
  wxString html = DisplayHTMLHeader(1);
  html.reserve(html.length() + url.length() + description.length() + series_name.length() + characters.length() +
               relationships.length() + extratags.length() + 400);
  html << L"<br>\n<font color=\"green\">" << HtmlFandoms() << L"</font></td></tr>\n<tr><td><font color=\"green\">"
       << url << L"</font><br>\n" << description << L"<br>\n";
  if (series_index != 0) {
    AppendULong(html << L"<font color=cyan>Part ", series_index)
        << L" of the " << series_name << L" Series.</font><br>\n";
  }
  html << L"<font color=gray>";
  AppendInfoLine(html, true);
  if (completed) html << L" - Complete";
  html << L"</font>";
  wxString notes;
  const auto note = [&notes](const wchar_t* label, const wxString& text) {
    if (text.empty()) return;
    // The notes are joined by an em dash. Empty notes are skipped, so no separator is left
    // dangling.
    if (!notes.empty()) notes << L" &nbsp;&mdash;&nbsp; ";
    notes << label << text;
  };
  note(L"Warnings: ", WarnToString());
  note(L"Characters: ", characters);
  note(L"Pairings: ", relationships);
  if (!notes.empty()) html << L"<br>\n<font color=olive size=2>" << notes << L"</font>";
  if (!extratags.empty()) html << L"<br>\n<font color=teal size=2>Tags : " << extratags << L"</font>";
  vxXLogMessage(kDisplayPlace, 10);
  html << L"</td></tr>\n</table>";
  return html;
}

bool vxAO3Fanfic::LoadValues(vxSkeletonParser* parser) const {
  if (!parser) return false;
  LoadCoreValues(parser);
  LoadMoreValues1(parser);
  LoadMoreValues2(parser);
  parser->AddText("ITEMF_RATING", RatingToString());
  parser->AddText("ITEMF_ORIENT", OrientToString());
  parser->AddText("ITEMF_WARNING", WarnToString());
  parser->AddUInt("ITEMF_KUDOS", kudos);
  parser->AddText("ITEMF_CHARACTERS", characters);
  parser->AddText("ITEMF_RELATIONSHIPS", relationships);
  parser->AddText("ITEMF_EXTRATAGS", extratags);
  // The fandoms and the series URL are HTML-escaped for the template, while the other tag lists
  // are passed unchanged.
  parser->AddText("ITEMF_FANDOMS", HtmlFandoms());
  parser->AddBool("ITEMF_INSERIES", series_index != 0);
  parser->AddUInt("ITEMF_SERIESINDEX", series_index);
  parser->AddText("ITEMF_SERIESNAME", series_name);
  parser->AddText("ITEMF_SERIESURL", htmlparse::EscapeAttr(series_url));
  return true;
}

void vxAO3Fanfic::ProcessDescription() {
  if (description.empty()) return;
  Dtrim(description);
  // Only one paragraph loses its "<p>" and "</p>"; lists, quotes and
  // several paragraphs are kept whole.
  if (IsOneParagraph(description)) description = description.Mid(3, description.length() - 7);
  ClearTok();
}

vxFicExtract* vxAO3Fanfic::MakeExtract() const {
  // The extract is allocated with new and handed to the caller.
  auto* extract = new vxFicExtract_AO3();
  LoadIntoExtract(extract);
  return extract;
}

bool vxAO3Fanfic::LoadIntoExtract(vxFicExtract* extract) const {
  wxCHECK_MSG(extract, false, "LoadIntoExtract needs an extract");
  LoadIntoExtractCore(extract);
  // The download shows, stores and names files by the title and the
  // author's name as text.
  extract->fic_title = htmlparse::SiteText(name);
  extract->author_name = htmlparse::SiteText(author_name);
  extract->completed = completed;
  // The AO3-only fields are set only when the extract really is an AO3 extract. An empty author
  // URL marks the work as anonymous.
  if (auto* work = dynamic_cast<vxFicExtract_AO3*>(extract)) {
    work->anonymous = author_url.empty();
    work->author_url = author_url;
  }
  return true;
}

// ---- record lines ----

bool vxAO3Fanfic::AddRestToFile(wxTextFile* file) const {
  if (!file || !file->IsOpened()) return false;
  // The four lines here hold 2, 4 and 3 fields and then the key list. ReadRestFromFile expects
  // exactly these counts in this order, before the extra lines.
  vxOutString line;
  line << author_name << author_url;
  file->AddLine(line, wxTextFileType_Unix);
  line.Clear();
  line << part_count << updated << word_count << completed;
  file->AddLine(line, wxTextFileType_Unix);
  line.Clear();
  line << series_index << series_name << series_url;
  file->AddLine(line, wxTextFileType_Unix);
  line.Clear();
  line << JoinKeys(fandoms);
  file->AddLine(line, wxTextFileType_Unix);
  return AddExtraStuff(file);
}

bool vxAO3Fanfic::ReadRestFromFile(vxFileReader* reader) {
  wxCHECK_MSG(reader, false, "ReadRestFromFile needs a reader");
  // This refers to the reader's line parser, which each ReadParseLine refills, so fields always
  // shows the last line read.
  const vxLineParse& fields = reader->lineparse;
  if (!reader->ReadParseLine(2, kRestContext)) return false;
  author_name = fields.UnEscStr(0);
  author_url = fields.UnEscStr(1);
  // Anonymous works have no author link: noted, not fatal.
  if (author_url.empty()) reader->BuildError("The author link is empty!");

  if (!reader->ReadParseLine(4, kRestContext)) return false;
  if (!fields.SIntVal(0, part_count)) return reader->BuildError("The part count is invalid!");
  if (!fields.DateVal(1, updated)) return reader->BuildError("Unable to convert the Updated Date field properly!");
  if (!fields.SIntVal(2, word_count)) return reader->BuildError("The word count is not valid!");
  if (!fields.BoolVal(3, completed)) return reader->BuildError("The completed flag is not a boolean!");

  if (!reader->ReadParseLine(3, kRestContext)) return false;
  if (!fields.SIntVal(0, series_index)) return reader->BuildError("The series index is wrong!");
  series_name = fields.UnEscStr(1);
  series_url = fields.UnEscStr(2);

  wxString list;
  if (!reader->ReadUnEsc(list, kRestContext)) return reader->BuildError("Category list not found!");
  // Fandoms are resolved through the catalogue, so reading fails without one. Any unknown key
  // fails the record. Empty keys are skipped, but an empty result fails.
  if (!catalogue_) return reader->BuildError("No AO3 category data to resolve the fandoms!");
  fandoms.clear();
  for (const wxString& key : SplitKeys(list)) {
    if (key.empty()) continue;
    const auto* fandom = dynamic_cast<const vxAO3_Category*>(catalogue_->FindCatFromFinder(key));
    if (!fandom) return reader->BuildError("Unknown category!");
    fandoms.push_back(fandom);
  }
  if (fandoms.empty()) return reader->BuildError("The categories are empty!");
  return ReadExtraStuff(reader);
}

bool vxAO3Fanfic::AddExtraStuff(wxTextFile* file) const {
  if (!file || !file->IsOpened()) return false;
  vxOutString line;
  // The six fields are written in the order ReadExtraStuff reads them. The three letters are
  // written as one-character strings, and the estimate can be -1.
  line << wxString(wxUniChar(rating)) << wxString(wxUniChar(orientation)) << wxString(wxUniChar(warnflag)) << warntags
       << est_partcount << kudos;
  file->AddLine(line, wxTextFileType_Unix);
  for (const wxString* text : {&characters, &relationships, &extratags}) {
    line.Clear();
    line << *text;
    file->AddLine(line, wxTextFileType_Unix);
  }
  return true;
}

bool vxAO3Fanfic::ReadExtraStuff(vxFileReader* reader) {
  wxCHECK_MSG(reader, false, "ReadExtraStuff needs a reader");
  const vxLineParse& fields = reader->lineparse;
  if (!reader->ReadParseLine(6, kExtraContext)) return false;
  // Each letter must belong to its letter set; for example, the rating must be one of "GTME_".
  // Every warning-tag letter must be one of "VDRP".
  if (!fields.CharVal(0, rating, ao3con::rating_ac)) return reader->BuildError("Rating is invalid!");
  if (!fields.CharVal(1, orientation, ao3con::orient_ac)) return reader->BuildError("Orientation is invalid!");
  if (!fields.CharVal(2, warnflag, ao3con::warn1_ac)) return reader->BuildError("Warn Flag is invalid!");
  warntags = fields.UnEscStr(3);
  for (wxUniChar letter : warntags)
    if (ao3con::warn2_ac.Find(letter) == wxNOT_FOUND) return reader->BuildError("Warning tags not correct!");
  // The estimate is read as a signed number so that -1, for an unknown estimate, reads back.
  if (!fields.IIntVal(4, est_partcount)) return reader->BuildError("Estimated chaper count is not a number!");
  if (!fields.SIntVal(5, kudos)) return reader->BuildError("The amount of kudos is invalid!");
  if (!reader->ReadUnEsc(characters, kExtraContext)) return reader->BuildError("Could not get characters!");
  if (!reader->ReadUnEsc(relationships, kExtraContext)) return reader->BuildError("Could not get pairings!");
  if (!reader->ReadUnEsc(extratags, kExtraContext)) return reader->BuildError("Could not get tags!");
  return true;
}
