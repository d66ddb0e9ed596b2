#include "sites/ao3/ao3ficlist.h"

#include <wx/textfile.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "core/closingwalk.h"
#include "core/ficextract.h"
#include "core/htmlparse.h"
#include "core/recordio.h"
#include "core/skeleton.h"
#include "core/skelparser.h"
#include "core/stringparser.h"
#include "core/tracelog.h"
#include "core/utils.h"
#include "filters/categories.h"
#include "net/pageretriever.h"
#include "sites/ao3/ao3category.h"
#include "sites/ao3/ao3markup.h"
#include "sites/ao3/ao3search.h"
#include "sites/catalog/genholder.h"

namespace {
using ao3markup::kQuoteEnd;
using ao3markup::kQuoteStart;
using ao3markup::kWorkLink;
using namespace ao3markup::listing;
constexpr unsigned long kWorksPerPage = 20;
// The AO3 multiple-category skeleton of the global store.
constexpr unsigned kAO3SkeletonSlot = 4;

constexpr size_t npos = std::string::npos;
using tagwalk::FindBefore;
using tagwalk::FindIn;

// Where a works list lies: just past its opening (npos: no list follows
// its heading), and where it closes (npos: it never does).
struct WorksList {
  size_t from = npos;
  size_t end = npos;
};

// What a works listing page's heading counts, and its list of works.
struct Listing {
  unsigned long first = 0;
  unsigned long last = 0;
  unsigned long total = 0;
  bool range = false;  // the heading gives the page's range ("21 - 40 of ...")
  WorksList list;

  // The works the heading counts on this page.
  unsigned long Expected() const { return range ? last - first + 1 : std::min(total, kWorksPerPage); }
};

// The works list after the list heading, which the scanner has passed.
WorksList FindWorksList(const vxStringParser& scan) {
  WorksList list;
  const size_t open = FindIn(scan, kListStart, scan.GetIndex());
  if (open == npos) return list;
  list.from = open + strlen(kListStart);
  // Lists in summaries nest inside it; one walk over the page finds its end.
  list.end = vxClosingWalk(scan, kListStart, kListEnd).ClosingAt(list.from);
  return list;
}

// Reads the heading and finds the list of works after it; false, with
// `error` saying why, for a page that is no works listing or whose range
// no page can hold.
bool ReadListing(vxStringParser& scan, Listing& listing, wxString& error) {
  const auto fail = [&error](const wxString& message) {
    error = message;
    return false;
  };
  if (!scan.MovePast(kHeaderEnd)) return fail("Cannot find end of header!");
  if (!scan.MovePast(kHeading)) return fail("Cannot find works count line!");
  const size_t heading = scan.GetIndex();
  int which = 0;
  size_t where = 0;
  if (!scan.Find1stPair("-", "Work", which, where)) return fail("Cannot find works!");
  wxString why;
  listing.range = which == 1;
  if (listing.range) {
    if (!scan.GetMovePastULong("-", listing.first, why)) return fail("Cannot extract/convert start work index! " + why);
    if (!scan.GetMovePastULong("of", listing.last, why)) return fail("Cannot extract/convert end work index! " + why);
    const char* const works = "Works";
    if (!scan.GetMovePastULong(works, listing.total, why))
      return fail("Cannot extract/convert total work count! " + why);
    if (listing.last < listing.first) return fail("The start index is after the end index!");
    if (listing.total < listing.last) return fail("The end index is more than the item count!");
    // Works are counted from 1, a page's at most a page full: another
    // range is no cut page, and asking again would bring the same.
    if (listing.first == 0 || listing.last - listing.first >= kWorksPerPage) {
      wxString range;
      vxStringParser(scan, heading, scan.GetIndex() - strlen(works)).GetToEnd(range);
      return fail("The heading's range cannot be a page's: " + range.Trim(true).Trim(false) + "!");
    }
  } else if (!scan.GetMovePastULong("Work", listing.total, why)) {
    return fail("Cannot extract/convert total work count! " + why);
  }
  if (!scan.MovePast(kListHeading)) return fail("Cannot start of works list!");
  listing.list = FindWorksList(scan);
  return true;
}

// How a works listing page is cut short: its works list never closes, or
// it stops before its end (in its header too). Empty for a whole page,
// whatever it holds.
wxString HowCut(const wxString& page, const WorksList& list) {
  if (list.from != npos && list.end == npos) return "its list of works never closes!";
  if (vxDown::CutShort(page)) return "it stops before its end!";
  return wxString();
}

// The title links in a piece of the blurb: `first` takes the first work's
// number; true at a link to another work.
bool LinksAnotherWork(const vxStringParser& blurb, size_t from, size_t to, wxString& first) {
  vxStringParser links(blurb, from, to);
  wxString path;
  while (links.MovePast(kWorkLink) && links.GetUpto("\"", path)) {
    // Only title links are bare numbers; kudos and comment links go on.
    if (path.empty() || path.find_first_not_of(L"0123456789") != wxString::npos) continue;
    if (first.empty())
      first = path;
    else if (path != first)
      return true;
  }
  return false;
}

// A row runs on into the next work when that work lost its own item, or
// when the row's item never closes: its own markup holds the title links
// of two works.
// Its summary and notes (blockquotes, which nest) are left out, piece by
// piece where they stand: the users' words may link to any work.
bool HoldsAnotherWork(vxStringParser scan) {
  wxString first;
  size_t from = 0;
  vxClosingScan quotes(scan, kQuoteStart, kQuoteEnd);
  while (scan.MovePast(kQuoteStart)) {
    if (LinksAnotherWork(scan, from, scan.GetIndex() - strlen(kQuoteStart), first)) return true;
    if (!quotes.MovePastClosing(nullptr)) return false;
    from = scan.GetIndex();
  }
  return LinksAnotherWork(scan, from, npos, first);
}
// The openings of the works list's rows in [from, to) of the page, found
// outside summaries and notes (quotes, which nest: the users' markup is
// never a row): a row that never closes ends where the next one opens.
// Asked at positions that only move forward, the walk reads the list
// once.
class RowOpenings {
 public:
  RowOpenings(const vxStringParser& page, size_t to)
      : page_(page), to_(to), quotes_(page, kQuoteStart, kQuoteEnd) {}

  // The first opening at or after `from`; npos when none follows (or a
  // quote before it never closes).
  size_t From(size_t from) {
    for (;;) {
      if (unclosed_) return npos;
      const size_t opening = Opening(from);
      if (opening == npos) return npos;
      const size_t quote = quote_.At(page_, kQuoteStart, from, to_);
      if (quote == npos || quote > opening) return opening;
      const size_t close = quotes_.ClosingAt(quote + strlen(kQuoteStart), to_);
      unclosed_ = close == npos;
      from = unclosed_ ? to_ : close + strlen(kQuoteEnd);
    }
  }

 private:
  // The first opening in either form at or after `from`.
  size_t Opening(size_t from) {
    const ao3markup::Marker& row = ao3markup::kMarkers.row_start;
    return std::min(early_.At(page_, row.early, from, to_), late_.At(page_, row.late, from, to_));
  }
  // A marker's last find: asked again before it, it stands.
  struct Found {
    size_t from = npos;
    size_t at = npos;
    size_t At(const vxStringParser& page, const char* marker, size_t start, size_t end) {
      if (from == npos || start < from || (at != npos && start > at)) {
        from = start;
        at = FindBefore(page, marker, start, end);
      }
      return at;
    }
  };

  const vxStringParser& page_;
  size_t to_;
  vxClosingWalk quotes_;
  Found early_;
  Found late_;
  Found quote_;
  bool unclosed_ = false;
};
}  // namespace

// ---- vxAO3_FicList ----

vxAO3_FicList::vxAO3_FicList(vxAO3Search* search, const vxAO3_Category* fandom)
    : catalogue_(search ? search->GetHolder() : nullptr), ao3_search_(search) {
  vxXAssertLog(search != nullptr, L"vxAO3_FicList::vxAO3_FicList", L"The input search is NULL!");
  vxXAssertLog(fandom != nullptr, L"vxAO3_FicList::vxAO3_FicList", L"The input category link is NULL!");
  SetSearch(search);
  SetRowWords("work", "works");
  ReplaceCat(fandom);
  RegisterCategory();
}

vxAO3_FicList::vxAO3_FicList(vxAO3Search* search, vxGen_CatHolderPtr catalogue)
    : catalogue_(std::move(catalogue)), ao3_search_(search) {
  vxXAssertLog(search != nullptr, L"vxAO3_FicList::vxAO3_FicList", L"The input search is NULL!");
  SetSearch(search);
}

std::unique_ptr<vxAO3Fanfic> vxAO3_FicList::MakeEntry() const { return std::make_unique<vxAO3Fanfic>(catalogue_); }

void vxAO3_FicList::ReplaceCat(const vxAO3_Category* fandom) {
  wxCHECK_RET(fandom, "a works list needs its fandom");
  fandom_ = fandom;
  fandom_url_ = fandom->GetUrl();
  fandom_key_ = fandom->GetCombo();
}

wxString vxAO3_FicList::GetCatName() const { return fandom_ ? fandom_->GetName() : wxString(); }

bool vxAO3_FicList::AddFirstPage(const wxString& page, unsigned long& count) {
  pageindex = 0;
  return AddPage(page, count);
}

bool vxAO3_FicList::AddPage(const wxString& page, unsigned long& count) {
  return TakePage(ProcessPage(pageindex == 0, page), count);
}

int vxAO3_FicList::ProcessPage(bool, const wxString& page) {
  wxCHECK_MSG(fandom_, -1, "a works list made for reading parses no page");
  // Taken before anything of this page changes the list, so a failed page
  // is undone to the counts of the page before it.
  SaveOld();
  pageitemcount = 0;
  // The scanner reads the page where it is; the page outlives it.
  vxStringParser scan(page.wx_str(), page.length(), false);
  ++pageindex;
  Listing listing;
  wxString error;
  if (!ReadListing(scan, listing, error)) {
    MakeError(error, L"vxAO3_FicList::ProcessStart", wxString());
    vxXLogMessage("vxAO3_FicList::ProcessPage", 1);
    return -1;
  }
  if (!vxPageCount(listing.total, kWorksPerPage, pagecount)) {
    MakeError("The work count is too large!", L"vxAO3_FicList::ProcessStart", wxString());
    vxXLogMessage("vxAO3_FicList::ProcessPage", 1);
    return -1;
  }
  NewPage();
  const wxString cut = HowCut(page, listing.list);
  if (!cut.empty()) {
    FailAsCut(cut, L"vxAO3_FicList::ProcessPage");
    return -1;
  }
  if (!FicParsingLoop(scan, listing.list.from, listing.list.end, page)) return -1;
  // A whole page short of its heading's works is read all the same.
  const unsigned long expected = listing.Expected();
  if (PageRows() < expected)
    CountMissingRows(expected - PageRows(),
                     wxString::Format("the page holds %lu of the %lu works its heading counts", PageRows(), expected));
  return static_cast<int>(PostPageProcessing());
}

// A blurb that does not read is left out, and the page keeps the works it
// can read; only a page where none reads fails, and the thread reports it.
// The rows are the works list's own items, however their blurbs are laid
// out.
bool vxAO3_FicList::FicParsingLoop(const vxStringParser& scan, size_t from, size_t to, const wxString& page) {
  const wxString place = L"vxAO3_FicList::FicParsingLoop";
  // One walk finds where each item closes, the lists of its tags and
  // summary nested inside it. Each blurb is read in place, as a piece of
  // the page's scanner; only a failed one is copied out for the error text.
  vxClosingWalk item_ends(scan, kItemStart, kItemEnd);
  RowOpenings openings(scan, to);
  size_t at = from == npos ? npos : FindBefore(scan, kItemStart, from, to);
  while (at != npos) {
    // An item that never closes ends where the next row opens: it costs
    // no row after it.
    const size_t next = openings.From(at + strlen(kItemStart));
    const size_t bound = next == npos ? to : next;
    const size_t close = item_ends.ClosingAt(at + strlen(kItemStart), bound);
    const size_t end = close == npos ? bound : close;
    const vxStringParser blurb(scan, at, end);
    const vxRowSource where(place, page, at, end - at);
    at = close == npos ? next : FindBefore(scan, kItemStart, close + strlen(kItemEnd), to);
    if (HoldsAnotherWork(blurb)) {
      const wxString why = "The text of one work runs into another work!";
      LeaveOut({why, why}, where);
      continue;
    }
    std::unique_ptr<vxAO3Fanfic> work = MakeEntry();
    const bool read = work->SetFromScanner(std::make_unique<vxStringParser>(blurb), fandom_);
    TakeRow(std::move(work), read, where);
  }
  pageitemcount = PageResultCount();
  if (!FailIfNoRowKept()) return false;
  // Only a heading of 0 works makes an empty listing.
  if (PageRows() == 0 && pagecount > 0)
    return MakeError("The heading announces works, but the page has none!", place, wxString());
  return true;
}

bool AO3ListingCut(const wxString& page) {
  vxStringParser scan(page.wx_str(), page.length(), false);
  WorksList list;
  if (scan.MovePast(kListHeading)) list = FindWorksList(scan);
  return !HowCut(page, list).empty();
}

bool vxAO3_FicList::LoadValues(vxSkeletonParser* parser, unsigned k) const {
  LoadCoreValues(parser, k);
  // Fandom names are plain text.
  parser->AddText("CAT_NAME", htmlparse::EscapeText(name));
  parser->AddText("CAT_DESC", htmlparse::EscapeText(name));
  parser->AddText("CATF_MAINLINK", htmlparse::EscapeAttr(fandom_url_));
  parser->AddText("CATF_PERCENT", PercRCategory(k));
  return true;
}

bool vxAO3_FicList::AddDelta(wxTextFile* file) const {
  if (!file || !file->IsOpened()) return false;
  file->AddLine(fandom_url_, wxTextFileType_Unix);
  file->AddLine(fandom_key_, wxTextFileType_Unix);
  return true;
}

bool vxAO3_FicList::ReadDelta(vxFileReader* reader) {
  const wxString context = "vxAO3_FicList::ReadDelta";
  return reader->ReadLine(fandom_url_, context) && reader->ReadLine(fandom_key_, context);
}

vxFicExtract* vxAO3_FicList::FicExt_AtIndex(unsigned i) const {
  const vxAO3Fanfic* work = ItemAt(i);
  return work ? work->GetExtract() : nullptr;
}

// ---- vxAO3ResColl ----

vxAO3ResColl::vxAO3ResColl(vxAO3Search* owner) : vxResultCollection(owner, true), ao3_search_(owner) {}

const vxAO3_FicList* vxAO3ResColl::ListAt(unsigned n) const {
  return static_cast<const vxAO3_FicList*>(CollectionAt(n));
}

bool vxAO3ResColl::AddRestToFile(wxTextFile*) const { return true; }

bool vxAO3ResColl::ReadRestFromFile(vxFileReader* reader) {
  const wxString place = "vxAO3ResColl::ReadRestFromFile";
  vxXLogMessage(place, 1);
  const vxGen_CatHolderPtr catalogue = LinkCatalogue();
  if (!catalogue) return reader->BuildError("No AO3 category catalogue is loaded to link the results to!");
  vxXLogMessage(place, 2);
  unsigned n = 0;
  while (n < count) {
    vxXLogMessageU(place, 3, n);
    auto* list = static_cast<vxAO3_FicList*>(CollectionAt(n));
    const auto* fandom = dynamic_cast<const vxAO3_Category*>(catalogue->FindCatFromFinder(list->GetFinder()));
    if (fandom) {
      list->ReplaceCat(fandom);
      ++n;
    } else {
      vxXLogMessage(place, 4, list->GetFinder());
      DeleteAtIndex(n);
    }
  }
  vxXLogMessage(place, 6);
  return true;
}

bool vxAO3ResColl::SetCatLinks(vxGen_CatHolderPtr catalogue) {
  if (!catalogue) return false;
  cat_links_ = std::move(catalogue);
  return true;
}

vxGen_CatHolderPtr vxAO3ResColl::LinkCatalogue() const { return cat_links_ ? cat_links_ : ao3_search_->GetHolder(); }

vxUrlItemCollection* vxAO3ResColl::MakeEmptyCollection() { return new vxAO3_FicList(ao3_search_, LinkCatalogue()); }

bool vxAO3ResColl::CreateItemCollection(const wxString&, wxString&) { return false; }

bool vxAO3ResColl::CreateItemCollection(const wxString& page, const vxAO3_Category* fandom, wxString& error) {
  const wxString place = L"vxAO3ResColl::CreateItemCollection";
  vxXLogMessage(place, 1);
  if (!fandom) return false;
  vxXLogMessage(place, 2);
  auto list = std::make_unique<vxAO3_FicList>(ao3_search_, fandom);
  list->SetIDFiltering(GetIDStore());
  vxXLogMessage(place, 3);
  unsigned long kept = 0;
  if (!list->AddFirstPage(page, kept)) {
    error = list->GetError();
    return false;
  }
  vxXLogMessage(place, 4);
  list->SetName(fandom->GetName());
  AddItem(list.release());
  currindex = count - 1;
  vxXLogMessage(place, 5);
  return true;
}

bool vxAO3ResColl::AddPage(const wxString& page, wxString& error) {
  const wxString place = L"vxAO3ResColl::AddPage";
  vxXLogMessage(place, 1);
  wxCHECK_MSG(CheckIndex(currindex), false, "no current AO3 works list");
  vxXLogMessage(place, 2);
  auto* list = static_cast<vxAO3_FicList*>(CollectionAt(currindex));
  unsigned long kept = 0;
  if (list->AddPage(page, kept)) {
    vxXLogMessageU(place, 3, kept);
    return true;
  }
  error = list->GetError();
  return false;
}

vxFicExtract* vxAO3ResColl::GetFicExtract(unsigned n, unsigned i) {
  vxXLogMessageU("vxAO3ResColl::GetFicExtract", 1, n);
  vxXLogMessageU("vxAO3ResColl::GetFicExtract", 2, count);
  return ReadLocked(n, [i](vxUrlItemCollection* c) { return static_cast<vxAO3_FicList*>(c)->FicExt_AtIndex(i); });
}

std::unique_ptr<vxFicExtract> vxAO3ResColl::MakeFicExtract(unsigned n, unsigned i) {
  return std::unique_ptr<vxFicExtract>(GetFicExtract(n, i));
}

bool vxAO3ResColl::WriteToHTML(unsigned k) {
  wxASSERT_MSG(k <= vxCategories::DEFCAT, "result category out of range");
  vxXLogMessageU("vxAO3ResColl::WriteToHTML", 1, k);
  return OutputPass(k, kAO3SkeletonSlot, false);
}

bool vxAO3ResColl::WriteHtmlHeader(vxHtmlParams* params) {
  const wxString place = "vxAO3ResColl::WriteHtmlHeader";
  vxXLogMessage(place, 1);
  // An unusable pass gives up this file only.
  if (!params || !params->CheckOk() || !params->Multiple()) {
    vxXLogMessage(place, 2, params ? params->GetError() : wxString("no output pass"));
    return false;
  }
  return WriteLinkedHeader(params);
}
