/*
 * Reads the two forms of a FIM listing page and keeps one run's stories. Compact pages are only
 * counted, while each entry's short description goes to the description store under its story
 * number. Normal pages are cut into story cards that become vxFIM_Fanfic rows. vxFIMResColl makes
 * the run's single item collection from the first normal page. Later pages go through AddPage,
 * whose kept-row count or -1 from ProcessPage is handed to TakePage. Extracts are made from list 0
 * under the result collection's lock.
 */
#include "sites/fim/fimlisting.h"

#include <memory>
#include <utility>

#include "core/ficextract.h"
#include "core/skeleton.h"
#include "core/skelparser.h"
#include "core/tracelog.h"
#include "core/utils.h"
#include "filters/categories.h"
#include "sites/fim/fimdescstore.h"
#include "sites/fim/fimsearch.h"

namespace {
// Every listing page, compact or normal, has it after the page's head.
const char* const kTopbar = "<div class=\"topbar-shadow\">";
// Normal pages mark each compact entry's link this way and open each story card with kCardStart.
const char* const kStoryLink = "<a class=\"story_link\" href=\"/story/";
const char* const kCardStart = "<article class=\"story_container\"";
const char* const kCardEnd = "</article>";
// A compact page with fewer entries than this is taken as the last one.
constexpr unsigned long kCompactPageStories = 60;
const char* const kCompactPlace = "vxFIM_CompactParser::ParsePage";
// Stories per normal page, used both for the pages a compact count needs and for the page count
// from a normal page's results count.
constexpr unsigned long kStoriesPerPage = 10;
// The FIM story skeleton of the global store.
constexpr unsigned kFIMSkeletonSlot = 3;

// Ceiling division, so 25 stories give 2 + 1 = 3 pages and 20 give exactly 2.
unsigned long PagesFor(unsigned long stories) {
  return stories / kStoriesPerPage + (stories % kStoriesPerPage != 0 ? 1 : 0);
}
}  // namespace

// Every card start must be followed by a card end before the next search. A page with no cards, or
// whose cards all close, gives false.
bool FIMListingCut(const wxString& page) {
  vxStringParser scan(page, false);
  while (scan.MovePast(kCardStart))
    if (!scan.MovePast(kCardEnd)) return true;
  return false;
}

// ---- vxFIM_CompactParser ----

bool vxFIM_CompactParser::ParsePage(const wxString& page) {
  vx_FIM_DescStore* store = FIMDescStoreMake();
  // One scanner is kept across pages and given each new page's text, rather than rebuilt.
  if (!scan_)
    scan_ = std::make_unique<vxStringParser>(page, false);
  else
    scan_->ChangeData(page, false);
  // A challenge or error page is no listing, not an empty last page.
  if (!scan_->MovePast(kTopbar)) return false;
  // count takes every story link, including unreadable ones. read takes only those whose number
  // parsed as nonzero, so a number of 0 counts as unreadable.
  unsigned long count = 0;
  unsigned long read = 0;
  while (scan_->MovePast(kStoryLink)) {
    ++count;
    unsigned long id = 0;
    wxString error, text;
    const bool has_id = scan_->GetMovePastULong("/", id, error) && id != 0;
    // An entry that never ends: the page stops inside its list.
    if (!scan_->MovePast("</ul>") || !scan_->GetMovePast("<ul class=\"", text)) return false;
    // A story whose link does not read keeps no short description; the
    // others on the page keep theirs.
    if (!has_id) {
      vxXLogMessage(kCompactPlace, 1, "A story link without a story number is left out: " + error);
      continue;
    }
    // The description is the text after the entry's "</ul>" up to the next `<ul class="` marker,
    // trimmed.
    store->Set(id, Dtrim(text));
    ++read;
  }
  // A page whose links all fail adds nothing to the total. A page with no links at all succeeds
  // and, having fewer than 60, marks the listing as ended.
  if (count > 0 && read == 0) return false;
  // For example, 45 entries set last_. Nothing here clears it again.
  if (count < kCompactPageStories) last_ = true;
  total_ += count;
  return true;
}

// For example, total_ 125 with extra 0 gives 13 pages.
unsigned long vxFIM_CompactParser::GetPageCount(unsigned long extra) const { return PagesFor(total_ + extra); }

// ---- vxFIMItemCollection ----

vxFIMItemCollection::vxFIMItemCollection(vxFIMSearch* search) : fim_search(search) {
  // A null search is only logged; construction goes on with it.
  vxXAssertLog(search != nullptr, "vxFIMItemCollection::vxFIMItemCollection", "The input search is NULL!");
  SetSearch(search);
  SetRowWords("story", "stories");
  RegisterCategory();
}

bool vxFIMItemCollection::SetPagecount(unsigned long count) {
  pagecount = count;
  return true;
}

bool vxFIMItemCollection::AddFirstPage(const wxString& page, unsigned long& count) {
  // Resetting the index makes AddPage pass first as true. ProcessPage ignores that flag and raises
  // the index itself.
  pageindex = 0;
  return AddPage(page, count);
}

bool vxFIMItemCollection::AddPage(const wxString& page, unsigned long& count) {
  // TakePage gets the kept-row count or -1 from ProcessPage.
  return TakePage(ProcessPage(pageindex == 0, page), count);
}

int vxFIMItemCollection::ProcessPage(bool, const wxString& page) {
  const wxString place = "vxFIMItemCollection::ProcessPage";
  // The undo state is taken before anything of this page changes the list.
  SaveOld();
  vxStringParser scan(page, false);
  // The index advances even when the page then fails.
  ++pageindex;
  // A page without the marker fails before NewPage, so no new page is opened in the list.
  if (!scan.MovePast(kTopbar)) {
    MakeError("Cannot find string used to skip initial FIM list page gunk!", place, wxString());
    return -1;
  }
  NewPage();
  // The whole page is checked for an unclosed card first, so a cut page fails with no partial rows
  // taken.
  if (FIMListingCut(page)) {
    FailAsCut("a story's card never ends!", place);
    return -1;
  }
  wxString card;
  // Each card is given to TakeRow with its source text, whether it parsed or not. TakeRow decides
  // what a failed row means.
  while (scan.GetDelimited(kCardStart, kCardEnd, card)) {
    auto item = std::make_unique<vxFIM_Fanfic>();
    const bool read = item->SetFromString(card, true);
    TakeRow(std::move(item), read, vxRowSource(place, card));
  }
  if (!FailIfNoRowKept()) return -1;
  // The scan sits past the last card, so the results count must come after the cards.
  if (!scan.MovePast("<div class=\"search_results_count\">")) {
    MakeError("Cannot find search results count!", place, wxString());
    return -1;
  }
  unsigned long found = 0;
  wxString error;
  if (!scan.GetDelimitedULong("Found <b>", "</b>", found, error)) {
    MakeError("Cannot extract search results count: " + error, place, wxString());
    return -1;
  }
  // vxPageCount turns the found count into pages of 10 and fails when the count is too large.
  if (!vxPageCount(found, kStoriesPerPage, pagecount)) {
    MakeError("The search results count is too large!", place, wxString());
    return -1;
  }
  pageitemcount = PageResultCount();
  return static_cast<int>(PostPageProcessing());
}

bool vxFIMItemCollection::LoadValues(vxSkeletonParser* parser, unsigned k) const {
  LoadCoreValues(parser, k);
  return true;
}

vxFicExtract* vxFIMItemCollection::FicExt_AtIndex(unsigned i) const {
  const vxFIM_Fanfic* item = ItemAt(i);
  return item ? item->GetExtract() : nullptr;
}

// ---- vxFIMResColl ----

vxFIMResColl::vxFIMResColl(vxFIMSearch* owner) : vxSingleListResColl(owner, kFIMSkeletonSlot) {}

bool vxFIMResColl::CreateItemCollection(const wxString& page, unsigned long pagecount, wxString& error) {
  auto list = std::make_unique<vxFIMItemCollection>(site_search);
  list->SetPagecount(pagecount);
  return AddFirstList(std::move(list), page, error);
}

std::unique_ptr<vxFicExtract> vxFIMResColl::GetExtract(unsigned i) {
  // Only list 0 exists. The returned raw extract is taken over by the unique_ptr.
  if (!CheckIndex(0)) return nullptr;
  return std::unique_ptr<vxFicExtract>(ReadLocked(
      0, [i](vxUrlItemCollection* c) { return static_cast<vxFIMItemCollection*>(c)->FicExt_AtIndex(i); }));
}
