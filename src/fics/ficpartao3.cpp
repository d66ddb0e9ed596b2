#include "fics/ficpartao3.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/closingwalk.h"
#include "core/htmlparse.h"
#include "core/utils.h"
#include "sites/ao3/ao3ficextract.h"
#include "sites/ao3/ao3markup.h"

namespace {
using ao3markup::kMarkers;
using namespace ao3markup::work;
constexpr size_t npos = std::string::npos;

const wxString restricted_error = "The work is open to logged-in users of the Archive only!";

// Where the navigation list the scanner has just entered ends: at its own
// "</ul>" (lists nest in it), else at the stats line, else at the end.
size_t NavigationEnd(const vxStringParser& scan) {
  const size_t from = scan.GetIndex();
  const size_t end = vxClosingWalk(scan, "<ul", "</ul>").ClosingAt(from);
  return end != npos ? end : tagwalk::FindIn(scan, kStats, from);
}

wxString NotOfAskedWork(unsigned long asked) {
  return wxString::Format("The page is not of work %lu asked for: it holds no link of it!", asked);
}

// The text up to and past the "</div>" that closes the block the scanner
// stands in.
bool UpToBlockEnd(vxStringParser& scan, wxString& body) {
  const size_t from = scan.GetIndex();
  if (!vxClosingScan(scan, "<div", "</div>").MovePastClosing(nullptr)) return false;
  return vxStringParser(scan, from, scan.GetIndex()).GetToEnd(body);
}

// A one-chapter work's text: up to the end marker in either form, else to
// the end of the block the heading stands in, that block's closing "</div>"
// included.
bool WorkText(vxStringParser& scan, wxString& body) {
  if (!scan.MovePast(kWorkText)) return false;
  const ao3markup::Marker& end = kMarkers.work_text_end;
  return scan.GetMovePast(end.early, body) || scan.GetMovePast(end.late, body) || UpToBlockEnd(scan, body);
}

// Work and chapter ids start at 1: a 0 is no id.
bool GetId(vxStringParser& scan, const wxString& start, const wxString& end, unsigned long& id, wxString& error) {
  if (!scan.GetDelimitedULong(start, end, id, error)) return false;
  if (id != 0) return true;
  error = "The id is 0!";
  return false;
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

wxString vxFicPart_AO3::CheckNotes(const wxString& text) const {
  wxString block(text);
  vxStringParser scan(Dtrim(block), false);
  wxString notes;
  if (!scan.GetDelimited(kNotesText, ao3markup::kQuoteEnd, notes)) return wxString();
  return Dtrim(notes);
}

wxString vxFicPart_AO3::NotesIn(size_t from, size_t to) const {
  vxStringParser area(*sparser, from, to);
  wxString joined;
  wxString block;
  while (area.GetDelimited(kNotes, kNotesEnd, block)) {
    const wxString notes = CheckNotes(block);
    if (notes.empty()) continue;
    if (!joined.empty()) joined << "\n<hr>\n";
    joined << notes;
  }
  return joined;
}

wxString vxFicPart_AO3::NotesBefore(const ao3markup::Marker* module) {
  const vxStringParser& scan = *sparser;
  int which = 0;
  size_t body = 0;
  if (!scan.Find1stPair(kChapterText, kWorkText, which, body)) return wxString();
  vxStringParser head(scan, scan.GetIndex(), body);
  if (module && !ao3markup::MovePastEither(head, *module)) return wxString();
  return NotesIn(scan.GetIndex() + head.GetIndex(), body);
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
  parttext << vxDropClosingDiv(body);
  if (!notesafter.empty())
    parttext << "\n<hr>\n<div style=\"font-style:italic\">" << notesafter << "</div>\n";
}

bool vxFicPart_AO3::CheckOwnWork(size_t nav_from, size_t nav_end, unsigned long asked) {
  std::vector<unsigned long> named = ao3markup::OwnWorkIds(*sparser, nav_from, nav_end);
  if (extract->fic_id != 0) named.insert(named.begin(), extract->fic_id);
  const unsigned long own = asked != 0 ? asked : (named.empty() ? 0 : named.front());
  if (own == 0) {
    FParseError("Cannot find the work's id: the page has neither the share link nor a link of the work!", "");
    return false;
  }
  if (std::find(named.begin(), named.end(), own) == named.end()) {
    FParseError(NotOfAskedWork(own), "");
    return false;
  }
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
      vxStringParser url(shared + "\"", false);
      if (!GetId(url, kWorkPath, "\"", extract->fic_id, error))
        return FParseError("Problems with extrcating fic id from Twitter link!", error);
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
  // The title is text: the record, the file name and every line show it.
  extract->fic_title = htmlparse::HTML2Text(title);
  Dtrim(extract->fic_title);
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
  extract->author_name = byline.author;
  scan.MoveTo(byline_to != npos ? byline_to + strlen(kBylineEnd) : byline.end);
  extract->author_id = 1;
  if (extract->fic_id == 999999999 && !GetId(scan, ao3markup::kWorkLink, "/", extract->fic_id, error))
    return FParseError("Final Attempt to get fic id failed!", "");
  notesbefore = NotesBefore(nullptr);
  wxString body;
  if (!scan.GetDelimited(kChapterText, kChapterTextEnd, body) && !WorkText(scan, body))
    return FParseError("Cannot find contents!", "");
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
  notesbefore = NotesBefore(&kMarkers.chapter_notes);
  wxString body;
  if (partcount == 1) {
    if (!WorkText(scan, body)) {
      FParseError("Cannot find contents! AA:" + scan.GetBlock(500), "");
      return false;
    }
  } else if (!scan.GetDelimited(kChapterText, kChapterTextEnd, body)) {
    FParseError("Cannot find contents! BB:" + scan.GetBlock(500), "");
    return false;
  }
  notesafter = NotesAfter();
  PartProcessing(body);
  return true;
}
