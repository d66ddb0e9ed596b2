#include "fics/ficpartao3.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/closingwalk.h"
#include "core/htmlparse.h"
#include "core/utils.h"
#include "sites/ao3/ao3ficextract.h"
#include "sites/ao3/ao3markup.h"

namespace {
using ao3markup::kMarkers;
using ao3markup::kQuoteEnd;
using ao3markup::kQuoteStart;
using namespace ao3markup::work;
constexpr size_t npos = std::string::npos;
// The blocks the texts stand in.
const char* const kBlockStart = "<div";
const char* const kBlockEnd = "</div>";

const wxString restricted_error = "The work is open to logged-in users of the Archive only!";
const wxString no_text_end =
    "Cannot find where the text ends: the page has neither its end marker nor end notes or comments after it!";
// In place of a notes block whose notes cannot be read.
const wxString unread_note = "<p>A note could not be read: its markup on the page is broken.</p>";

// Where the navigation list the scanner has just entered ends: at its own
// "</ul>" (lists nest in it), else at the stats line, else at the end.
size_t NavigationEnd(const vxStringParser& scan) {
  const size_t from = scan.GetIndex();
  const size_t end = vxClosingWalk(scan, "<ul", "</ul>").ClosingAt(from);
  return end != npos ? end : tagwalk::FindIn(scan, kStats, from);
}

// Where the first of the markers (null ones skipped) starts in [from, to)
// of the page outside its quotes, and which of them it is: summaries and
// notes are the users' own, and markup in them is never the page's. npos
// when there is none before a quote that never closes.
size_t FindOutsideQuotes(const vxStringParser& page, std::initializer_list<const char*> markers, size_t from,
                         size_t to, size_t* which = nullptr) {
  std::vector<size_t> found;
  for (const char* marker : markers) found.push_back(marker ? tagwalk::FindBefore(page, marker, from, to) : npos);
  vxClosingWalk quotes(page, kQuoteStart, kQuoteEnd);
  for (;;) {
    const auto first = std::min_element(found.begin(), found.end());
    const size_t quote = tagwalk::FindBefore(page, kQuoteStart, from, *first == npos ? to : *first);
    if (quote == npos) {
      if (which) *which = static_cast<size_t>(first - found.begin());
      return *first;
    }
    const size_t close = quotes.ClosingAt(quote + strlen(kQuoteStart), to);
    if (close == npos) return npos;
    from = close + strlen(kQuoteEnd);
    auto marker = markers.begin();
    for (size_t& at : found) {
      if (at != npos && at < from) at = tagwalk::FindBefore(page, *marker, from, to);
      ++marker;
    }
  }
}

// The heading of a chapter's text, else of a one-chapter work's.
const char* TextHeading(bool chapter) { return chapter ? kChapterText : kWorkText; }

// What a text holds at a place, for the blocks it opens and closes.
enum class Piece { kText, kBlank, kComment, kOpen, kClose };

// Reads [0, to) of a text forward, a piece at a time: blanks, comments,
// the tags that open or close a block (in any case, with any attributes or
// blanks before their '>'), and text, which is everything else. No
// character is read more than a bounded number of times.
class BlockPieces {
 public:
  BlockPieces(const wxString& text, size_t to) : text_(text), to_(std::min(to, text.length())) {}

  // The piece at `at` and where it ends. A comment that never ends runs
  // to the end; a tag that never ends is text.
  Piece At(size_t at, size_t& past) {
    past = at + 1;
    const wxUniChar c = text_[at];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') return Piece::kBlank;
    if (c != '<') {
      past = std::min(text_.find('<', at), to_);
      return Piece::kText;
    }
    if (WordAt(at, "<!--")) {
      const size_t end = text_.find(wxS("-->"), at + 4);
      past = end == wxString::npos || end + 3 > to_ ? to_ : end + 3;
      return Piece::kComment;
    }
    const bool close = WordAt(at, "</div");
    if (!close && !WordAt(at, "<div")) return Piece::kText;
    const size_t name_end = at + (close ? 5 : 4);
    if (name_end >= to_) return Piece::kText;
    const wxUniChar after = text_[name_end];
    if (after != '>' && after != '/' && after != ' ' && after != '\t' && after != '\n' && after != '\r' &&
        after != '\f')
      return Piece::kText;
    const size_t end = TagEnd(name_end);
    if (end == wxString::npos) return Piece::kText;
    past = end + 1;
    return close ? Piece::kClose : Piece::kOpen;
  }

 private:
  // Whether the word (ASCII, lower case) stands at `at`, in any case.
  bool WordAt(size_t at, const char* word) const {
    for (; *word != '\0'; ++word, ++at) {
      if (at >= to_) return false;
      wxUint32 c = text_[at].GetValue();
      if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
      if (c != static_cast<unsigned char>(*word)) return false;
    }
    return true;
  }
  // The '>' that ends a tag at or after `from`; npos when none does. Once
  // a search finds none, none after it does either.
  size_t TagEnd(size_t from) {
    if (from >= no_end_from_) return wxString::npos;
    const size_t end = text_.find('>', from);
    if (end != wxString::npos && end < to_) return end;
    no_end_from_ = from;
    return wxString::npos;
  }

  const wxString& text_;
  const size_t to_;
  size_t no_end_from_ = npos;
};

// Where the blanks and comments from `from` end, before `to`.
size_t PastBlanks(const wxString& text, size_t from, size_t to) {
  BlockPieces pieces(text, to);
  size_t past = from;
  for (size_t at = from; at < to; at = past) {
    const Piece piece = pieces.At(at, past);
    if (piece != Piece::kBlank && piece != Piece::kComment) return at;
  }
  return to;
}

// Where the run of blanks, comments and block tags that ends [from, to) of
// the text starts: what a page sets between a text and its next block of
// its own. `to` when text ends it.
size_t StructureAtEnd(const wxString& text, size_t from, size_t to) {
  BlockPieces pieces(text, to);
  size_t run = from;
  size_t past = from;
  for (size_t at = from; at < to; at = past) {
    if (pieces.At(at, past) == Piece::kText) run = past;
  }
  return run;
}

// [from, to) of the text with a block opened before it for each close of
// its own that no opening in it matches, and closed after it for each
// opening it leaves open: a story's stray markup then neither closes nor
// leaves open a block of the file the text goes into.
wxString BalanceBlocks(const wxString& text, size_t from, size_t to) {
  BlockPieces pieces(text, to);
  size_t open = 0;
  size_t stray = 0;
  size_t past = from;
  for (size_t at = text.find('<', from); at < to; at = text.find('<', past)) {
    switch (pieces.At(at, past)) {
      case Piece::kOpen: ++open; break;
      case Piece::kClose:
        if (open > 0)
          --open;
        else
          ++stray;
        break;
      default: break;
    }
  }
  const wxString opening = wxS("<div>");
  const wxString closing = wxS("</div>");
  wxString balanced;
  balanced.reserve(stray * opening.length() + to - from + open * closing.length());
  for (size_t i = 0; i < stray; ++i) balanced += opening;
  balanced.append(text, from, to - from);
  for (size_t i = 0; i < open; ++i) balanced += closing;
  return balanced;
}

// Where the page's own end marker of the text after `from` starts (a
// chapter's, else a one-chapter work's in either form), and its length.
size_t TextEndMarker(const vxStringParser& scan, size_t from, bool chapter, size_t& length) {
  const ao3markup::Marker& work_end = kMarkers.work_text_end;
  const char* const markers[] = {chapter ? kChapterTextEnd : work_end.early, chapter ? nullptr : work_end.late};
  size_t at = npos;
  for (const char* marker : markers) {
    const size_t found = marker ? tagwalk::FindBefore(scan, marker, from, at) : npos;
    if (found == npos) continue;
    at = found;
    length = strlen(marker);
  }
  return at;
}

// Adds notes after those joined, a rule between them.
void Join(wxString& joined, const wxString& notes) {
  if (notes.empty()) return;
  if (!joined.empty()) joined << "\n<hr>\n";
  joined << notes;
}

// Where the first block of the page's own after a text starts in [from,
// to) of the page; npos when none does.
size_t NextOwnBlock(const vxStringParser& page, size_t from, size_t to) {
  size_t at = npos;
  for (const char* marker : ao3markup::work::kOwnBlocksAfterText) {
    const size_t found = tagwalk::FindBefore(page, marker, from, at == npos ? to : at);
    if (found != npos) at = found;
  }
  return at;
}

// The text after its heading (found at `at`), up to the page's own end of
// it: its end marker, or without one the page's next block of its own
// (end notes, the work's end, the comment section). The block the heading
// stands in, read by its nesting, ends the text where only the page's
// blocks, blanks and comments stand between its close and that end. Where
// markup of the story's own makes them disagree (a stray close ends the
// block early, a block left open takes the end notes in, the block never
// closes) the text runs to the page's end, the page's blocks before it
// taken off. Either way the text's blocks are balanced, and no part of the
// text is left out. The scanner moves past the page's end; false, unmoved,
// when the page has none.
bool TextAfterHeading(vxStringParser& scan, size_t at, bool chapter, wxString& text) {
  const size_t from = at + strlen(TextHeading(chapter));
  size_t end_length = 0;
  size_t end = TextEndMarker(scan, from, chapter, end_length);
  const size_t own = NextOwnBlock(scan, from, end);
  if (own != npos) {
    end = own;
    end_length = 0;
  }
  if (end == npos) return false;
  const wxString& page = scan.GetData();
  const size_t close = vxClosingWalk(scan, kBlockStart, kBlockEnd).ClosingAt(from, end);
  const bool nested = close != npos && StructureAtEnd(page, close, end) == close;
  text = BalanceBlocks(page, from, nested ? close : StructureAtEnd(page, from, end));
  return scan.MoveTo(end + end_length);
}

// Work and chapter ids start at 1: a 0 is no id.
bool GetId(vxStringParser& scan, const wxString& start, const wxString& end, unsigned long& id, wxString& error) {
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
  if (path.MovePast(kWorkPath)) segment = url.Left(url.find_first_of("/?#", path.GetIndex()));
  vxStringParser id_part(segment + "\"", false);
  return GetId(id_part, kWorkPath, "\"", id, error);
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

wxString vxFicPart_AO3::NotesIn(size_t from, size_t to) const {
  const vxStringParser& page = *sparser;
  vxClosingWalk quotes(page, kQuoteStart, kQuoteEnd);
  size_t own = NextOwnBlock(page, from, to);
  wxString joined;
  for (;;) {
    const size_t heading = FindOutsideQuotes(page, {kNotes}, from, to);
    if (heading == npos) break;
    from = heading + strlen(kNotes);
    // The notes are the users' quote just after the heading (a block
    // without one holds none), read by the quote's nesting: blocks of
    // the notes' own neither end it nor make it run on. A quote that does
    // not close before the page's next block of its own, or that a close
    // of the notes' own ends early (a close that nothing opened follows it
    // before the next notes), is not read.
    const size_t quote = PastBlanks(page.GetData(), from, to == npos ? page.GetData().length() : to);
    if (page.GetData().compare(quote, strlen(kNotesText), kNotesText) != 0) continue;
    if (own != npos && own < quote) own = NextOwnBlock(page, quote, to);
    const size_t limit = own == npos ? to : own;
    const size_t inside = quote + strlen(kNotesText);
    const size_t close = quotes.ClosingAt(inside, limit);
    if (close == npos) {
      Join(joined, unread_note);
      if (own == npos) break;
      from = own;
      continue;
    }
    from = close + strlen(kQuoteEnd);
    const size_t next = FindOutsideQuotes(page, {kNotes}, from, limit);
    bool early = false;
    for (size_t stray = quotes.ClosingAt(from, next == npos ? limit : next); stray != npos;
         stray = quotes.ClosingAt(from, next == npos ? limit : next)) {
      early = true;
      from = stray + strlen(kQuoteEnd);
    }
    wxString notes = early ? unread_note : BalanceBlocks(page.GetData(), inside, close);
    Join(joined, Dtrim(notes));
  }
  return joined;
}


wxString vxFicPart_AO3::NotesBefore(const ao3markup::Marker* module, size_t text) const {
  size_t from = sparser->GetIndex();
  if (module) from = FindOutsideQuotes(*sparser, {module->early, module->late}, from, text);
  return from == npos ? wxString() : NotesIn(from, text);
}

wxString vxFicPart_AO3::NotesAfter() {
  const vxStringParser& scan = *sparser;
  int which = 0;
  size_t end = 0;
  if (!scan.Find1stPair(kWorkEnd, kCommentSection, which, end)) end = npos;
  return NotesIn(scan.GetIndex(), end);
}

void vxFicPart_AO3::PartProcessing(const wxString& body) {
  parttext.clear();
  if (!notesbefore.empty())
    parttext << "<div style=\"font-style:italic\">" << notesbefore << "</div>\n<hr>\n";
  wxString text(body);
  parttext << Dtrim(text);
  if (!notesafter.empty())
    parttext << "\n<hr>\n<div style=\"font-style:italic\">" << notesafter << "</div>\n";
}

bool vxFicPart_AO3::CheckOwnWork(size_t nav_from, size_t nav_end, unsigned long asked) {
  std::vector<unsigned long> named = ao3markup::OwnWorkIds(*sparser, nav_from, nav_end);
  if (extract->fic_id != 0) named.insert(named.begin(), extract->fic_id);
  if (named.empty()) {
    FParseError("Cannot find the work's id: the page has neither the share link nor a link of the work!", "");
    return false;
  }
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
  if (ao3markup::MovePastEither(scan, kMarkers.chapter_select)) {
    vxStringParser options(UpToOrEnd(scan, kSelectEnd), false);
    unsigned long i = 0;
    while (options.MovePast(kOption)) {
      unsigned long id = 0;
      if (!GetId(options, wxString(kOptionValue) + "\"", "\"", id, error)) break;
      ++i;
      extract->chapterids.push_back(static_cast<uint32_t>(id));
      if (i == 1) {
        if (!options.MovePast(".")) return FParseError("Problems with start of part name!", "");
        if (!options.GetMovePast(kOptionEnd, partname)) return FParseError("Problems with end of part name!", "");
        Dtrim(partname);
      }
    }
    if (i == 0) return FParseError("Unable to find any parts!", "");
    partcount = extract->part_count = i;
    vxStringParser index(scan, scan.GetIndex(), nav_end);
    if (!GetId(index, kChapterIndexLink, "/", extract->fic_id, error))
      return FParseError("Problems with getting fic id!", error);
  } else {
    partcount = extract->part_count = 1;
  }
  partindex = 1;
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
  if (!CheckOwnWork(nav_from, nav_end, ao3markup::WorkIdOf(askedurl))) return nullptr;
  if (!scan.MovePast(kStats)) return FParseError("Cannot find stats line!", "");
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
  scan.MoveTo(byline_to != npos ? byline_to + strlen(kBylineEnd) : byline.end);
  extract->author_id = 1;
  if (extract->fic_id == 999999999 && !GetId(scan, ao3markup::kWorkLink, "/", extract->fic_id, error))
    return FParseError("Final Attempt to get fic id failed!", "");
  size_t which = 0;
  const size_t heading = FindOutsideQuotes(scan, {kChapterText, kWorkText}, scan.GetIndex(), npos, &which);
  if (heading == npos) return FParseError("Cannot find contents!", "");
  notesbefore = NotesBefore(nullptr, heading);
  wxString body;
  if (!TextAfterHeading(scan, heading, which == 0, body)) return FParseError(no_text_end, "");
  notesafter = NotesAfter();
  PartProcessing(body);
  sparser.reset();
  validdata = true;
  return std::move(extract);
}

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
  const size_t nav_end = NavigationEnd(scan);
  if (nav_end == npos) return SetParseError("Missing Chapter Data!");
  wxString navigation;
  vxStringParser(scan, scan.GetIndex(), nav_end).GetToEnd(navigation);
  scan.MoveTo(nav_end);
  if (!HandleChapters(Dtrim(navigation))) return SetParseError("Could not process chapter info!");
  // A one-chapter work's page holds the work's text, any other a chapter's.
  const bool chapter = partcount != 1;
  const size_t heading = FindOutsideQuotes(scan, {TextHeading(chapter)}, scan.GetIndex(), npos);
  if (heading != npos) notesbefore = NotesBefore(&kMarkers.chapter_notes, heading);
  if (heading == npos) {
    FParseError(wxString(chapter ? "Cannot find contents! BB:" : "Cannot find contents! AA:") + scan.GetBlock(500),
                "");
    return false;
  }
  wxString body;
  if (!TextAfterHeading(scan, heading, chapter, body)) {
    FParseError(no_text_end, "");
    return false;
  }
  notesafter = NotesAfter();
  PartProcessing(body);
  return true;
}
