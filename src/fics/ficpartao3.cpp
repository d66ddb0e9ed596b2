/*
 * Parses AO3 pages: a work's first page into the work's record plus part 1, and later chapter
 * pages into one part each. Both paths enter the navigation block, read the chapter select (or
 * take a one-chapter work), then call ReadNotesAndText. That method finds the text heading and
 * uses vxAO3Blocks to find the notes before the text, where the text ends and the notes after it,
 * and builds parttext from them. FirstFromString also reads work ids, stats dates, title and
 * byline into `extract`, which lives only during that call. FParseError writes the page to
 * "mainfile.html" before dropping the scanner; the constructor also writes "errstring.html" on
 * failure.
 */
#include "fics/ficpartao3.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/closingwalk.h"
#include "core/htmlparse.h"
#include "core/utils.h"
#include "fics/ao3blocks.h"
#include "sites/ao3/ao3ficextract.h"
#include "sites/ao3/ao3markup.h"

namespace {
using ao3markup::kMarkers;
using namespace ao3markup::work;
// The "not found" position returned by ClosingAt and FindIn, compared throughout.
constexpr size_t npos = std::string::npos;

const wxString restricted_error = "The work is open to logged-in users of the Archive only!";
const wxString no_text_end =
    "Cannot find where the text ends: the page has neither its end marker nor end notes or comments after it!";
const wxString untrusted_text_end =
    "Cannot find where the text ends: its blocks do not close where the page's own blocks begin, and the page has "
    "no end marker of the text!";

// Where the navigation list the scanner has just entered ends: at its own
// "</ul>" (lists nest in it), else at the stats line, else at the end.
size_t NavigationEnd(const vxStringParser& scan) {
  const size_t from = scan.GetIndex();
  // The matching "</ul>" is searched from the current position, so nested lists do not end the
  // block early; without one the stats line bounds it.
  const size_t end = vxClosingWalk(scan, "<ul", "</ul>").ClosingAt(from);
  return end != npos ? end : tagwalk::FindIn(scan, kStats, from);
}

// The heading of a chapter's text, else of a one-chapter work's.
const char* TextHeading(bool chapter) { return chapter ? kChapterText : kWorkText; }

// Work and chapter ids start at 1: a 0 is no id.
bool GetId(vxStringParser& scan, const wxString& start, const wxString& end, unsigned long& id, wxString& error) {
  // Example: an id field of "0" fails with "The id is 0!", though it is a valid number.
  if (!scan.GetDelimitedULong(start, end, id, error)) return false;
  if (id != 0) return true;
  error = "The id is 0!";
  return false;
}

// The work id of a share link's address: the path's segment after
// "/works/", whatever query or further segments follow it.
bool ShareLinkId(const wxString& url, unsigned long& id, wxString& error) {
  vxStringParser path(url, false);
  wxString segment = url;
  // The segment is cut at the first "/", "?" or "#" after the work path, so any query or further
  // path segment after the id is dropped. Without the work path the whole URL is kept, and GetId
  // then fails on it.
  if (path.MovePast(kWorkPath)) segment = url.Left(url.find_first_of("/?#", path.GetIndex()));
  // The added quote gives GetId an end marker even when the id ends the string.
  vxStringParser id_part(segment + "\"", false);
  return GetId(id_part, kWorkPath, "\"", id, error);
}
}  // namespace

vxFicPart_AO3::vxFicPart_AO3(const wxString& page) {
  ParseAndLog(page, "vxFicPart_AO3");
  if (!validdata) ToFile(page, "errstring.html");
  // The record is made only by FirstFromString; a chapter page's part does not keep it.
  extract.reset();
}

vxFicPart_AO3::~vxFicPart_AO3() = default;

// Returns nullptr so FirstFromString can return its result directly; bool callers discard it. The
// page is written before the scanner holding it is dropped.
std::nullptr_t vxFicPart_AO3::FParseError(const wxString& msg, const wxString& detail) {
  validdata = false;
  if (sparser) ToFile(sparser->GetData(), "mainfile.html");
  sparser.reset();
  extract.reset();
  errortext = detail.empty() ? msg : msg + " " + detail;
  return nullptr;
}

// Notes before the text go in an italic block above a rule, notes after it in one below a rule;
// either is left out when empty.
void vxFicPart_AO3::PartProcessing(const wxString& body) {
  parttext.clear();
  if (!notesbefore.empty())
    parttext << "<div style=\"font-style:italic\">" << notesbefore << "</div>\n<hr>\n";
  wxString text(body);
  parttext << Dtrim(text);
  if (!notesafter.empty())
    parttext << "\n<hr>\n<div style=\"font-style:italic\">" << notesafter << "</div>\n";
}

// Collects the work ids the navigation's own links name, with any id already read (chapter index
// link or share link) put first.
bool vxFicPart_AO3::CheckOwnWork(size_t nav_from, size_t nav_end, unsigned long asked) {
  std::vector<unsigned long> named = ao3markup::OwnWorkIds(*sparser, nav_from, nav_end);
  if (extract->fic_id != 0) named.insert(named.begin(), extract->fic_id);
  if (named.empty()) {
    FParseError("Cannot find the work's id: the page has neither the share link nor a link of the work!", "");
    return false;
  }
  // Example: nothing asked and the links name 5, 5, 7 gives "two works, 5 and 7"; asked 5 and
  // links naming only 5 passes and sets fic_id to 5.
  const unsigned long own = asked != 0 ? asked : named.front();
  const auto other = std::find_if(named.begin(), named.end(), [own](unsigned long id) { return id != own; });
  if (other != named.end()) {
    FParseError(asked != 0 ? wxString::Format("The page is not of work %lu asked for: its own links name work %lu!",
                                              own, *other)
                           : wxString::Format("The page's own links name two works, %lu and %lu!", own, *other),
                "");
    return false;
  }
  extract->fic_id = own;
  return true;
}

std::unique_ptr<vxFicExtract_AO3> vxFicPart_AO3::FirstFromString(const wxString& page, const wxString& askedurl) {
  sparser = std::make_unique<vxStringParser>(page, false);
  extract = std::make_unique<vxFicExtract_AO3>();
  vxStringParser& scan = *sparser;
  if (!ao3markup::MovePastEither(scan, kMarkers.navigation))
    return FParseError(AO3_LoginPage(page) ? restricted_error : wxString("Header info error!"), "");
  const size_t nav_from = scan.GetIndex();
  const size_t nav_end = NavigationEnd(scan);
  wxString error;
  // A chapter select means a multi-chapter work: each option's id goes into chapterids in list
  // order. The loop stops at the first option without a valid id.
  if (ao3markup::MovePastEither(scan, kMarkers.chapter_select)) {
    vxStringParser options(UpToOrEnd(scan, kSelectEnd), false);
    unsigned long i = 0;
    while (options.MovePast(kOption)) {
      unsigned long id = 0;
      if (!GetId(options, wxString(kOptionValue) + "\"", "\"", id, error)) break;
      ++i;
      extract->chapterids.push_back(static_cast<uint32_t>(id));
      // The first page is chapter 1, so the first option's text after its "." is the part's name.
      if (i == 1) {
        if (!options.MovePast(".")) return FParseError("Problems with start of part name!", "");
        if (!options.GetMovePast(kOptionEnd, partname)) return FParseError("Problems with end of part name!", "");
        Dtrim(partname);
      }
    }
    if (i == 0) return FParseError("Unable to find any parts!", "");
    partcount = extract->part_count = i;
    // The sub-scanner ends at nav_end, so the chapter index link is only looked for inside the
    // navigation block.
    vxStringParser index(scan, scan.GetIndex(), nav_end);
    if (!GetId(index, kChapterIndexLink, "/", extract->fic_id, error))
      return FParseError("Problems with getting fic id!", error);
  } else {
    partcount = extract->part_count = 1;
  }
  partindex = 1;
  // A one-chapter work has no chapter index link; its id comes from the share link, looked for
  // only up to the stats line.
  if (partcount == 1 && extract->chapterids.empty()) {
    vxStringParser head(scan, scan.GetIndex(), tagwalk::FindIn(scan, kStats, scan.GetIndex()));
    if (ao3markup::MovePastEither(head, kMarkers.share_link)) {
      // The link names the work by its id, whatever its scheme or host.
      wxString shared;
      head.GetDelimited(kShareUrl, "\"", shared);
      if (!ShareLinkId(shared, extract->fic_id, error))
        return FParseError("Problems with extracting fic id from Twitter link!", error);
    }
  }
  // An asked id of 0 lets CheckOwnWork take the first id the page's links name.
  if (!CheckOwnWork(nav_from, nav_end, ao3markup::WorkIdOf(askedurl))) return nullptr;
  if (!scan.MovePast(kStats)) return FParseError("Cannot find stats line!", "");
  // A "Completed" date keeps the work complete and an "Updated" date marks it ongoing. With only a
  // "Published" date it stays complete, as with a one-chapter work posted once.
  extract->completed = true;
  wxString date;
  if (!scan.GetDelimited(kCompleted, kDateEnd, date)) {
    if (scan.GetDelimited(kUpdated, kDateEnd, date))
      extract->completed = false;
    else if (!scan.GetDelimited(kPublished, kDateEnd, date))
      return FParseError("Cannot find date!", "");
  }
  if (!vxParsePageDate(Dtrim(date), "%Y-%m-%d", extract->updated_date))
    return FParseError("Parsing date failed!", "");
  wxString title;
  if (!scan.GetDelimited(kTitle, kTitleEnd, title)) return FParseError("Cannot find title!", "");
  // Title and names are text: the record, the file name and every line
  // show them.
  extract->fic_title = htmlparse::SiteText(title);
  // The byline heading, or without one the rest of the page.
  size_t byline_from = tagwalk::FindIn(scan, kByline, scan.GetIndex());
  size_t byline_to = npos;
  if (byline_from == npos) {
    byline_from = scan.GetIndex();
  } else {
    byline_from += strlen(kByline);
    byline_to = tagwalk::FindIn(scan, kBylineEnd, byline_from);
  }
  ao3markup::Byline byline;
  switch (ao3markup::ReadByline(scan, byline_from, byline_to, byline)) {
    case ao3markup::BylineRead::kNone: return FParseError("Cannot find author name!", "");
    case ao3markup::BylineRead::kNoName: return FParseError("Cannot extract author name!", "");
    case ao3markup::BylineRead::kNamed:
      if (!byline.user_path.empty()) extract->author_url = ao3markup::UserUrl(byline.user_path);
      break;
    case ao3markup::BylineRead::kAnonymous: extract->anonymous = true; break;
  }
  extract->author_name = htmlparse::SiteText(byline.author);
  // The scanner moves past the byline's end marker, or, without the heading, to the end position
  // ReadByline reported.
  scan.MoveTo(byline_to != npos ? byline_to + strlen(kBylineEnd) : byline.end);
  extract->author_id = 1;
  if (extract->fic_id == 999999999 && !GetId(scan, ao3markup::kWorkLink, "/", extract->fic_id, error))
    return FParseError("Final Attempt to get fic id failed!", "");
  wxString failure;
  // The first page accepts either heading. chapter_first makes the chapter heading, when it is the
  // one matched, count as a chapter's text, and passing chapter_page false has NotesBeforeText
  // called with true.
  switch (ReadNotesAndText({kChapterText, kWorkText}, true, false, failure)) {
    case TextRead::kNoHeading: return FParseError("Cannot find contents!", "");
    case TextRead::kFailed: return FParseError(failure, "");
    case TextRead::kRead: break;
  }
  sparser.reset();
  validdata = true;
  return std::move(extract);
}

// With no chapter select the page is a one-chapter work. Otherwise every option counts, and the
// one whose attributes before the value are exactly the selected marker gives the index and name:
// the third option selected gives partindex 3. If no option is selected, partindex keeps its
// earlier value.
bool vxFicPart_AO3::HandleChapters(const wxString& navigation) {
  vxStringParser nav(navigation, false);
  if (!ao3markup::MovePastEither(nav, kMarkers.chapter_select)) {
    partcount = 1;
    partindex = 1;
    return true;
  }
  vxStringParser options(UpToOrEnd(nav, kSelectEnd), false);
  unsigned long count = 0;
  while (options.MovePast(kOption)) {
    ++count;
    wxString attributes;
    if (!options.GetMovePast(kOptionValue, attributes)) return false;
    if (Dtrim(attributes) == kSelected) {
      partindex = count;
      if (!options.GetDelimited(".", kOptionEnd, partname)) return false;
      Dtrim(partname);
    }
  }
  partcount = count;
  return partcount != 0;
}

bool vxFicPart_AO3::SetFromStringCore() {
  vxStringParser& scan = *sparser;
  if (!ao3markup::MovePastEither(scan, kMarkers.navigation))
    return SetParseError(AO3_LoginPage(scan.GetData()) ? restricted_error : wxString("Missing Chapter Data!"));
  // Unlike the first page, a chapter page fails when its navigation has no end.
  const size_t nav_end = NavigationEnd(scan);
  if (nav_end == npos) return SetParseError("Missing Chapter Data!");
  wxString navigation;
  // The navigation block is copied through a sub-scanner bounded at nav_end, and the main scanner
  // then jumps past it, so the text search starts after the navigation.
  vxStringParser(scan, scan.GetIndex(), nav_end).GetToEnd(navigation);
  scan.MoveTo(nav_end);
  if (!HandleChapters(Dtrim(navigation))) return SetParseError("Could not process chapter info!");
  // A one-chapter work's page holds the work's text, any other a chapter's.
  const bool chapter = partcount != 1;
  wxString failure;
  switch (ReadNotesAndText({TextHeading(chapter)}, chapter, true, failure)) {
    case TextRead::kNoHeading:
      // The message includes scan.GetBlock(500); AA and BB tell whether the work's or the
      // chapter's heading was looked for.
      FParseError(wxString(chapter ? "Cannot find contents! BB:" : "Cannot find contents! AA:") + scan.GetBlock(500),
                  "");
      return false;
    case TextRead::kFailed: FParseError(failure, ""); return false;
    case TextRead::kRead: break;
  }
  return true;
}

vxFicPart_AO3::TextRead vxFicPart_AO3::ReadNotesAndText(std::initializer_list<const char*> headings, bool chapter_first,
                                                        bool chapter_page, wxString& failure) {
  vxStringParser& scan = *sparser;
  vxAO3Blocks blocks(scan);
  vxAO3Notes before;
  size_t which = 0;
  // Returns where the first matching heading starts and, in `which`, its position in `headings`.
  // The notes before it go into `before`.
  const size_t heading = blocks.NotesBeforeText(scan.GetIndex(), headings, !chapter_page, which, before);
  if (heading == npos) return TextRead::kNoHeading;
  // The matched heading's own length is skipped, so the text starts right after it.
  const size_t from = heading + strlen(headings.begin()[which]);
  size_t text_to = 0;
  size_t resume = 0;
  // text_to is where the text ends, resume where reading continues after it. The chapter flag
  // holds only when the first heading was the one matched.
  switch (blocks.FindTextEnd(from, chapter_first && which == 0, text_to, resume)) {
    case vxAO3Blocks::TextEnd::kNoEnd: failure = no_text_end; return TextRead::kFailed;
    case vxAO3Blocks::TextEnd::kUntrusted: failure = untrusted_text_end; return TextRead::kFailed;
    case vxAO3Blocks::TextEnd::kFound: break;
  }
  // The notes after the text end with the work, before the comments.
  scan.MoveTo(resume);
  int first = 0;
  size_t work_end = npos;
  // The notes after the text are bounded by whichever of the work's end or the comment section
  // comes first; with neither, they run to the end of the page.
  if (!scan.Find1stPair(kWorkEnd, kCommentSection, first, work_end)) work_end = npos;
  vxAO3Notes after;
  blocks.NotesAfterText(resume, work_end, after);
  notesbefore = before.joined;
  notesafter = after.joined;
  notemodules_ = before.modules + after.modules;
  unreadnotes_.clear();
  // Unread places are listed before-notes first, matching page order.
  for (const vxAO3Notes* side : {&before, &after})
    for (const vxAO3Notes::Place place : side->unread) unreadnotes_.push_back(NotesPlace(place));
  // Only the span from the heading's end to text_to goes to vxBalanceBlocks before it becomes the
  // part's text.
  PartProcessing(vxBalanceBlocks(scan.GetData(), from, text_to));
  return TextRead::kRead;
}

// Chapter places name the part's index: partindex 4 with kChapterEnd gives "chapter 4, end notes".
// Any place value not listed reads as the work's end notes.
wxString vxFicPart_AO3::NotesPlace(int place) const {
  const wxString chapter = wxString::Format("chapter %lu, ", partindex);
  switch (place) {
    case vxAO3Notes::kWork: return "the work's notes";
    case vxAO3Notes::kChapter: return chapter + "beginning notes";
    case vxAO3Notes::kChapterEnd: return chapter + "end notes";
    default: return "the work's end notes";
  }
}
