#include "sites/google/googlecollection.h"

#include <memory>
#include <utility>

#include "core/skeleton.h"
#include "core/skelparser.h"
#include "core/tracelog.h"
#include "core/utils.h"
#include "filters/categories.h"
#include "sites/google/googlesearch.h"

namespace {
const char* const kPagePlace = "vxGoogleCollection::ProcessPage";
// The count block, whatever else its opening holds ("<div class=\"sd\"
// id=\"resultStats\">" too).
const char* const kStatsBlock = "id=\"resultStats\">";
const char* const kEntryStart = "<h3 class=\"r\">";
constexpr unsigned long kResultsPerPage = 100;
// The single-list Google skeleton of the global store.
constexpr unsigned kGoogleSkeletonSlot = 0;

bool IsImageBlock(const wxString& entry) {
  const wxString lower = entry.Lower();
  return lower.Contains("<a href=\"/images") || lower.Contains("<img ");
}

wxString NeitherCountNorResult() { return vxGoogleNotResultPage() + ": it holds neither a result count nor any result"; }
}  // namespace

wxString vxGoogleNotResultPage() { return "The page is not a Google result page"; }

// ---- vxGoogleCollection ----

vxGoogleCollection::vxGoogleCollection(vxGoogleSearch* search) : google_search(search) {
  vxXAssertLog(search != nullptr, "vxGoogleCollection::vxGoogleCollection", "The input search is NULL!");
  SetSearch(search);
  RegisterCategory();
}

bool vxGoogleCollection::AddFirstPage(const wxString& page, unsigned long& count) {
  pageindex = 0;
  return AddPage(page, count);
}

bool vxGoogleCollection::AddPage(const wxString& page, unsigned long& count) {
  return TakePage(ProcessPage(page), count);
}

bool vxGoogleCollection::PageAndItemCount(vxStringParser& scan, unsigned long& expected) {
  SaveOld();
  count_too_large_ = false;
  if (!scan.MovePast(kStatsBlock)) return false;
  wxString text;
  if (scan.StartsWithAtIndex("About")) {
    if (!scan.GetDelimited("About", "results</div>", text)) return false;
  } else if (scan.StartsWithAtIndex("Page")) {
    wxString number;
    if (!scan.GetDelimitedEndPair("Page", "of about", "of", number)) return false;
    unsigned long shown = 0;
    if (!Str2ULong(Dtrim(number), shown) || shown != pageindex) return false;
    if (!scan.GetMovePast("results</div>", text)) return false;
  } else if (!scan.GetMovePast("results</div>", text)) {
    return false;
  }
  unsigned long count = 0;
  unsigned long pages = 0;
  if (!Str2ULongC(Dtrim(text), count)) {
    // Digits past what a number holds are a count, not an unreadable one.
    count_too_large_ = !text.empty() && text.find_first_not_of("0123456789,") == wxString::npos;
    return false;
  }
  if (!vxPageCount(count, kResultsPerPage, pages)) {
    count_too_large_ = true;
    return false;
  }
  if (pageindex * kResultsPerPage < count) {
    pagecount = pages;
    expected = kResultsPerPage;
  } else {
    pagecount = pageindex;
    const unsigned long before = (pageindex - 1) * kResultsPerPage;
    expected = count > before ? count - before : 0;
  }
  return true;
}

int vxGoogleCollection::ProcessPage(const wxString& page) {
  vxStringParser scan(page, false);
  ++pageindex;
  unsigned long expected = 0;
  // Without a count the parser knows, the page's results are read all the
  // same, and are the whole count.
  const bool counted = PageAndItemCount(scan, expected);
  if (!counted) {
    vxXLogMessage(kPagePlace, 1);
    if (count_too_large_) {
      MakeError("The result count is too large!", kPagePlace, wxString());
      return -1;
    }
    scan.MoveTo(0);
  }
  NewPage();
  pageitemcount = 0;
  long rankcounter = static_cast<long>((pageindex - 1) * kResultsPerPage) - 1;
  unsigned long entries = 0;
  wxString entry;
  size_t before = scan.GetIndex();
  while (scan.GetDelimitedEndPair(kEntryStart, "<li class=\"g\"", "</ol>", entry)) {
    before = scan.GetIndex();
    ++rankcounter;
    ++entries;
    if (IsImageBlock(entry)) continue;
    auto item = std::make_unique<vxGoogleItem>(entry, static_cast<unsigned long>(rankcounter));
    const bool read = item->IsValid();
    TakeRow(std::move(item), read, vxRowSource(kPagePlace, entry));
  }
  // The last search found a result's opening but not its end: a result
  // page stops inside its list. A page with neither a count nor a result
  // before that opening is no result page: a piece of it only looks like
  // one.
  if (scan.GetIndex() != before) {
    if (!counted && entries == 0)
      MakeError(NeitherCountNorResult(), kPagePlace, wxString());
    else
      FailAsCut("a result never ends!", kPagePlace);
    return -1;
  }
  // A count of results with none of a form the parser knows is no page
  // of none: the results are there, in markup it cannot read.
  if (counted && entries == 0 && expected > 0) {
    MakeError(vxGoogleNotResultPage() + ": it holds a result count but no result of a form Vorlix reads",
              kPagePlace, wxString());
    return -1;
  }
  if (!FailIfNoRowKept()) return -1;
  pageitemcount = PageResultCount();
  if (!counted) {
    // A consent, challenge or error page has neither a count nor a result:
    // it is no result page, not an empty one.
    if (pageitemcount == 0) {
      MakeError(NeitherCountNorResult(), kPagePlace, wxString());
      return -1;
    }
    pagecount = pageindex;
    expected = pageitemcount;
  }
  vxXLogMessageU(kPagePlace, 4, entries);
  if (entries < kResultsPerPage) pagecount = pageindex;
  vxXLogMessageU(kPagePlace, 9, expected);
  FilterByList();
  CategorySort();
  Condense();
  DispatchPageResults();
  return static_cast<int>(AppendPageResults());
}

bool vxGoogleCollection::LoadValues(vxSkeletonParser* parser, unsigned k) const {
  LoadCoreValues(parser, k);
  return true;
}

// ---- vxGoogleResColl ----

vxGoogleResColl::vxGoogleResColl(vxGoogleSearch* owner)
    : vxSingleListResColl(owner, kGoogleSkeletonSlot) {}

bool vxGoogleResColl::CreateItemCollection(const wxString& page, wxString& error) {
  return AddFirstList(std::make_unique<vxGoogleCollection>(site_search), page, error);
}
