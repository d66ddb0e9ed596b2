/*
 * Parses FFN author pages into the story rows that the saved-results updater compares against.
 * HowCut decides whether a page is whole. vxAuthorStories refuses cut pages, checks the page's
 * author id and name, and builds one vxFFNItemAuthor per story row, keyed by story id.
 * vxAuthorCollection holds one vxAuthorStories per author id plus a set of missing author ids, and
 * keeps the last parse error. vxFicLimit separately judges, by id and publish date, whether a
 * story is newer than the saved search's limit.
 */
#include "ffnupdate/authorpages.h"

#include "core/stringparser.h"
#include "core/tracelog.h"
#include "net/pagejudge.h"
#include "sites/ffn/ffnhost.h"
#include "sites/ffn/ffnthread.h"

namespace {
// The story list begins after this marker; each row runs from kRowStart to kRowEnd, where three
// nested divs close.
const char* const kStoriesStart = "<div id='st_inside'>";
const char* const kRowStart = "<div class='z-list mystories";
const char* const kRowEnd = "</div></div></div>";

// How an author page is cut short; empty for a whole page.
wxString HowCut(const wxString& page) {
  // FFNPageCheck is true for a page without the site's footer.
  const bool lacksfooter = FFNPageCheck(page);
  // A page without the footer counts as cut only when vxDown::CutShort also says so.
  if (lacksfooter && vxDown::CutShort(page)) return "it stops before its end!";
  vxStringParser scan(page, false);
  // A page with no story-list marker passes. Each MovePast continues from the previous position,
  // so rows are matched in order, and only a row start with no end after it counts as cut.
  if (scan.MovePast(kStoriesStart))
    while (scan.MovePast(kRowStart))
      if (!scan.MovePast(kRowEnd)) return "a story's row never ends!";
  return wxString();
}

// The host as the page's canonical link shows it: the base without scheme.
wxString CanonicalAuthorMarker() {
  wxString host = ffnsite::FFNBase();
  if (!host.StartsWith("https://", &host)) host.StartsWith("http://", &host);
  return "<link rel=\"canonical\" href=\"//" + host + "/u/";
}
}  // namespace

bool FFN_AuthorMissing(const wxString& page) {
  return page.Contains("<hr size=1 noshade>User is no longer an active member.");
}

bool FFN_AuthorPageCut(const wxString& page) { return !HowCut(page).empty(); }

// ---- vxFicLimit ----

vxFicLimit::vxFicLimit(const wxDateTime& limit_date, unsigned long id_limit) : date(limit_date), idlimit(id_limit) {}

void vxFicLimit::ChangeLimit(unsigned long id_limit, bool date_test_off) {
  idlimit = id_limit;
  datetestoff = date_test_off;
}

bool vxFicLimit::IsLater(const vxFFNItemCore* story) const {
  wxASSERT(story);
  // The saved newest story itself is not new either.
  if (idlimit != 0 && story->GetID() <= idlimit) return false;
  if (datetestoff) return true;
  // When either date is unknown, the story counts as later.
  if (!date.IsValid() || !story->GetPublished().IsValid()) return true;
  // Published on the limit date or after it counts as later; only a strictly earlier date is
  // refused.
  return !story->GetPublished().IsEarlierThan(date);
}

// ---- vxFFNItemAuthor ----

vxFFNItemAuthor::vxFFNItemAuthor(const wxString& row, const vxAuthorInfo& author) { SetFromString(row, author); }

bool vxFFNItemAuthor::LoadValues(vxSkeletonParser*) const {
  wxFAIL_MSG("author-page rows are never rendered");
  return false;
}

bool vxFFNItemAuthor::AddExtraStuff(wxTextFile*) const {
  wxFAIL_MSG("author-page rows are never saved");
  return false;
}

bool vxFFNItemAuthor::ReadExtraStuff(vxFileReader*) {
  wxFAIL_MSG("author-page rows are never read");
  return false;
}

bool vxFFNItemAuthor::GetLinkTitle() {
  const wxString place = "vxFFNItemCore::GetLinkTitle";
  perror_place = place;
  // Both spellings of the link are accepted, with one or two spaces before class.
  if (!sparser->MovePastAlt("<a class=stitle href=\"/s/", "<a  class=stitle href=\"/s/"))
    return PError(place, "Start of Fic ID not found!");
  wxString error;
  unsigned long story = 0;
  if (!sparser->GetMovePastULong("/", story, error)) return PError(place, error + " When getting fic id.");
  if (story == 0) return PError(place, "The fic id is 0! When getting fic id.");
  id = story;
  wxString tail;
  if (!sparser->GetMovePast("\">", tail)) return PError(place, "End of fic link not found!");
  // The url is rebuilt from the base, the id and the rest of the link up to the closing quote.
  url = ffnsite::FFNBase() + "/s/" + wxString::Format("%lu", id) + "/" + tail;
  // The title is the text between this image tag's closing > and the </a>.
  if (!sparser->MovePast("<img class='lazy cimage'")) return PError(place, "Cannot find story image!");
  wxString title;
  if (!sparser->GetDelimited(">", "</a>", title)) return PError(place, "Title field not found!");
  name = title;
  return true;
}

bool vxFFNItemAuthor::SetFromString(const wxString& row, const vxAuthorInfo& author) {
  const wxString place = "vxFFNItemAuthor::SetFromString";
  // validdata is cleared first and set only after the last step, so a row that fails midway stays
  // invalid.
  validdata = false;
  perror_msg.clear();
  SetParserString(row);
  if (!GetLinkTitle()) return false;
  // The author id and name come from the passed info, not from the row.
  author_id = author.GetAuthorID();
  author_name = author.GetAuthorName();
  if (!ExtractDescription()) return false;
  // perror_place is set again because the helpers called before this set their own place.
  perror_place = place;
  if (!sparser->MovePastAlt("class='gray z-padtop2'>", "class='z-padtop2 xgray'>"))
    return PError(place, "Category Name not found! A");
  wxString category;
  // The category is the text up to "- Rated:", trimmed on both sides.
  if (!sparser->GetUpto("- Rated:", category)) return PError(place, "Category Name not found! B");
  catname_ = category.Trim(true).Trim(false);
  if (!Rating2Words()) return false;
  // The result is not checked; date parsing starts from wherever the parser now stands.
  sparser->MovePast("Reviews:");
  if (!Dates_and_Completion()) return false;
  author_url = MakeAuthorUrl();
  validdata = true;
  ClearParse();
  return true;
}

// ---- vxAuthorStories ----

vxAuthorStories::vxAuthorStories(const wxString& page, std::unique_ptr<vxAuthorInfo> author) {
  // A failure is only logged here; callers learn of it through IsLoaded and GetError.
  if (!SetFromString(page, std::move(author)))
    vxXLogString("vxAuthorStories: author page not loaded: " + error_);
}

bool vxAuthorStories::Fail(const wxString& error) {
  error_ = error;
  return false;
}

bool vxAuthorStories::SetFromString(const wxString& page, std::unique_ptr<vxAuthorInfo> author) {
  // All state is reset before any check, so a failed reload keeps no rows or name change from an
  // earlier page.
  loaded_ = false;
  author_ = std::move(author);
  rows_.clear();
  changed_ = false;
  newname_.clear();
  if (!author_) return Fail("No author given for the author page!");
  // Only a whole page tells which stories the author still has.
  const wxString cut = HowCut(page);
  if (!cut.empty()) return Fail("The page is cut short: " + cut);

  vxStringParser scan(page, false);
  wxString error;
  unsigned long page_id = 0;
  // scan is left just after the canonical link, so the later search for the story list starts from
  // there.
  if (!scan.GetDelimitedULong(CanonicalAuthorMarker(), "/", page_id, error)) return Fail(error);
  if (page_id != author_->GetAuthorID()) return Fail("Author id in page does not match that passed to this method!");
  // The title stands before the canonical link in the page's head.
  vxStringParser head(page, false);
  wxString shown;
  // shown is the text between <title> and the first " | ".
  if (!head.GetDelimited("<title>", " | ", shown)) return Fail("Cannot find author name!");
  // A different name is recorded rather than refused, and every row built afterwards takes the new
  // name.
  if (shown != author_->GetAuthorName()) {
    changed_ = true;
    newname_ = shown;
  }
  if (scan.MovePast(kStoriesStart)) {
    wxString block;
    while (scan.GetDelimited(kRowStart, kRowEnd, block)) {
      auto row = std::make_unique<vxFFNItemAuthor>(block, *author_);
      // One bad row fails the whole page; rows added before it stay in rows_, but loaded_ remains
      // false.
      if (!row->IsValid()) return Fail("Error in parsing fic! " + row->GetParseError());
      if (changed_) row->ChangeAuthorName(newname_);
      // The result is not checked, so a second row with the same id is dropped silently.
      AddFic(std::move(row));
    }
  }
  loaded_ = true;
  return true;
}

bool vxAuthorStories::AddFic(std::unique_ptr<vxFFNItemAuthor> row) {
  wxASSERT(row);
  const unsigned long id = row->GetID();
  // emplace never replaces an existing key; for a duplicate it returns false and the new row is
  // destroyed.
  return rows_.emplace(id, std::move(row)).second;
}

const vxFFNItemAuthor* vxAuthorStories::GetItemPtr(unsigned long id) const {
  const auto found = rows_.find(id);
  return found == rows_.end() ? nullptr : found->second.get();
}

bool vxAuthorStories::IsUpdated(const vxFFNItemCore* story) const {
  const vxFFNItemAuthor* row = story ? GetItemPtr(story->GetID()) : nullptr;
  // A story that is not on the page, or whose row shows no update, is not updated.
  if (!row || !row->IsUpdated()) return false;
  // When the saved story has no valid update date, any valid row date counts as later.
  if (!story->GetUpdates().IsValid()) return row->GetUpdates().IsValid();
  return row->GetUpdates().IsValid() && row->GetUpdates().IsLaterThan(story->GetUpdates());
}

// ---- vxAuthorCollection ----

bool vxAuthorCollection::AddAuthor(const wxString& page, std::unique_ptr<vxAuthorInfo> author) {
  wxASSERT(author);
  const unsigned long id = author->GetAuthorID();
  auto stories = std::make_unique<vxAuthorStories>(page, std::move(author));
  // On failure the stories object is destroyed, and the author info along with it.
  if (!stories->IsLoaded()) {
    parseerr_ = stories->GetError();
    return false;
  }
  // The assignment replaces any earlier entry for the same author id.
  authors_[id] = std::move(stories);
  return true;
}

bool vxAuthorCollection::HasAuthor(const vxAuthorInfo* author) const {
  // A null author is reported as absent.
  return author && authors_.count(author->GetAuthorID()) != 0;
}

const vxAuthorStories* vxAuthorCollection::GetAuthorStories(unsigned long id) const {
  const auto found = authors_.find(id);
  return found == authors_.end() ? nullptr : found->second.get();
}

const vxAuthorInfo* vxAuthorCollection::GetAuthorInfo(unsigned long id) const {
  const vxAuthorStories* stories = GetAuthorStories(id);
  return stories ? stories->GetAuthorInfo() : nullptr;
}
