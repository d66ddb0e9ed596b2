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
using tagwalk::FindIn;

// Where the blurb from `from` ends, given where the next work's title
// comment is (npos: nowhere): at the first of the next blurb's opening,
// that title comment (listings without the opening marker) and the
// "</ol>" that closes the works list; lists in a summary nest inside the
// blurb. False when none of them follows.
bool BlurbEnd(const vxStringParser& page, size_t from, size_t next_title, size_t& to) {
  const size_t next = std::min(next_title, FindIn(page, kBlurbStart, from, next_title));
  // Only list ends before the next blurb are searched, so no blurb but the
  // last scans on to the page's end.
  to = vxClosingWalk(page, kListStart, kListEnd).ClosingAt(from, next);
  if (to != npos) return true;
  to = next;
  return next != npos;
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

// A blurb cut from a page whose next blurb does not open as expected runs
// on into that work: its own markup holds the title links of two works.
// Its summary and notes (blockquotes, which nest) are left out, piece by
// piece where they stand: the users' words may link to any work.
bool HoldsAnotherWork(vxStringParser scan) {
  wxString first;
  size_t from = 0;
  vxClosingWalk quotes(scan, kQuoteStart, kQuoteEnd);
  while (scan.MovePast(kQuoteStart)) {
    if (LinksAnotherWork(scan, from, scan.GetIndex() - strlen(kQuoteStart), first)) return true;
    if (!quotes.MovePastClosing(scan, nullptr)) return false;
    from = scan.GetIndex();
  }
  return LinksAnotherWork(scan, from, npos, first);
}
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
  scan_ = std::make_unique<vxStringParser>(page.wx_str(), page.length(), false);
  ++pageindex;
  if (!ProcessStart()) {
    vxXLogMessage("vxAO3_FicList::ProcessPage", 1);
    scan_.reset();
    return -1;
  }
  NewPage();
  const bool ok = FicParsingLoop(page);
  scan_.reset();
  return ok ? static_cast<int>(PostPageProcessing()) : -1;
}

bool vxAO3_FicList::ProcessStart() {
  const wxString place = L"vxAO3_FicList::ProcessStart";
  const auto fail = [this, &place](const wxString& message) { return MakeError(message, place, wxString()); };
  if (!scan_->MovePast("<!-- END header -->")) return fail("Cannot find end of header!");
  if (!scan_->MovePast("<h2 class=\"heading\">")) return fail("Cannot find works count line!");
  int which = 0;
  size_t where = 0;
  if (!scan_->Find1stPair("-", "Work", which, where)) return fail("Cannot find works!");
  unsigned long total = 0;
  wxString error;
  if (which == 1) {
    unsigned long first = 0, last = 0;
    if (!scan_->GetMovePastULong("-", first, error))
      return fail("Cannot extract/convert start work index! " + error);
    if (!scan_->GetMovePastULong("of", last, error)) return fail("Cannot extract/convert end work index! " + error);
    if (!scan_->GetMovePastULong("Works", total, error))
      return fail("Cannot extract/convert total work count! " + error);
    if (last < first) return fail("The start index is after the end index!");
    if (total < last) return fail("The end index is more than the item count!");
  } else if (!scan_->GetMovePastULong("Work", total, error)) {
    return fail("Cannot extract/convert total work count! " + error);
  }
  if (!vxPageCount(total, kWorksPerPage, pagecount)) return fail("The work count is too large!");
  if (!scan_->MovePast("<h3 class=\"landmark heading\">Listing Works</h3>")) return fail("Cannot start of works list!");
  return true;
}

// A blurb that does not read is left out, and the page keeps the works it
// can read; only a page where none reads fails, and the thread reports it.
bool vxAO3_FicList::FicParsingLoop(const wxString& page) {
  const wxString place = L"vxAO3_FicList::FicParsingLoop";
  // Blurbs are found by their places in the page: each title comment is
  // searched for once, and bounds both the blurb before it and the search
  // for the one after it. Each blurb is read in place, as a piece of the
  // page's scanner; only a failed one is copied out for the error text.
  size_t title = FindIn(*scan_, kTitleComment, scan_->GetIndex());
  while (title != npos) {
    const size_t from = title + strlen(kTitleComment);
    title = FindIn(*scan_, kTitleComment, from);
    ++grandtotal;
    size_t to = 0;
    // Nothing that could end it follows: it is the page's last blurb.
    if (!BlurbEnd(*scan_, from, title, to)) {
      const wxString why = "Cannot find the end of a work!";
      LeaveOut(why, why, place, wxString());
      continue;
    }
    const vxStringParser blurb(*scan_, from, to);
    if (HoldsAnotherWork(blurb)) {
      const wxString why = "The text of one work runs into another work!";
      LeaveOut(why, why, place, page.Mid(from, to - from));
      continue;
    }
    std::unique_ptr<vxAO3Fanfic> work = MakeEntry();
    if (!work->SetFromScanner(std::make_unique<vxStringParser>(blurb), fandom_)) {
      LeaveOut(work->GetPError(), work->GetParseError(), place, page.Mid(from, to - from));
      continue;
    }
    AppendToPage(std::move(work));
  }
  pageitemcount = PageResultCount();
  if (!KeptAnyRow()) return false;
  // Only a heading of 0 works makes an empty listing.
  if (pageitemcount == 0 && pagecount > 0)
    return MakeError("The heading announces works, but the page has none!", place, wxString());
  return true;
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
