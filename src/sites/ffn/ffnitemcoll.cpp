/*
 * Builds one category's story list from fetched listing pages. Each page is first checked against
 * the linked category, plain or crossover; its count header then sets the story total and page
 * count, and each entry between the entry markers is parsed into a vxFFNItem and passed to the
 * base collection's row pipeline. The category pointer, its URL and its finder key are set
 * together, either by the two-argument constructor or by ReplaceCat. AddFirstPage resets the page
 * index, so it must come before AddPage in a run. A failed page puts back the high id noted when
 * that page began. Saved results keep only the URL, finder and high id of each list.
 */
#include "sites/ffn/ffnitemcoll.h"

#include <wx/textfile.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/htmlparse.h"
#include "core/resultunit.h"
#include "core/stringparser.h"
#include "core/tracelog.h"
#include "core/utils.h"
#include "sites/ffn/ffncategory.h"
#include "sites/ffn/ffnsearch.h"

namespace {
// These markers bound one story entry. The entry text runs from just after kEntryStart to just
// before kEntryEnd.
const char* const kEntryStart = "<div class='z-list zhover zpointer";
const char* const kEntryEnd = "</div></div></div>";
// Stories on one full listing page; it is the divisor used when the count header is exact.
constexpr unsigned long kStoriesPerPage = 25;

// A category name as compared: the catalogue takes names from title
// attributes, the listing page shows them as HTML text ("Kino&#39;s").
wxString NameForCompare(const wxString& text) {
  // Both sides of every comparison in CheckNames and CheckCrossoverName pass through here, so a
  // difference only in entity spelling or in surrounding whitespace never causes a mismatch.
  wxString name = htmlparse::ConvertEntities(text, false);
  return Dtrim(name);
}
}  // namespace

// The category's URL and finder are copied here, so AddDelta can write them before any page is
// read. RegisterCategory runs last, after every link field is set.
vxFFNItemCollectionCore::vxFFNItemCollectionCore(vxFFNSearch* search, vxFFNSCategory* category) {
  const wxString fname = "vxFFNItemCollectionCore::vxFFNItemCollectionCore";
  vxXAssertLog(search != nullptr, fname, "The input search is NULL!");
  vxXAssertLog(category != nullptr, fname, "The input category link is NULL!");
  SetSearch(search);
  SetRowWords("story", "stories");
  sdata_typed = search;
  cat_link = category;
  catalogue_ = search->GetHolder();
  cat_url = category->GetUrl();
  finder = category->MakeFinder();
  RegisterCategory();
}

// Leaves cat_link, catalogue_, cat_url and finder empty. ReadDelta fills the URL and finder, and
// ReplaceCat supplies the category once the finder is matched in a catalogue.
vxFFNItemCollectionCore::vxFFNItemCollectionCore(vxFFNSearch* search) {
  vxXAssertLog(search != nullptr, "vxFFNItemCollectionCore::vxFFNItemCollectionCore", "The input search is NULL!");
  SetSearch(search);
  sdata_typed = search;
}

// Empty for a list that is not yet linked to a category.
wxString vxFFNItemCollectionCore::GetCatName() const { return cat_link ? cat_link->GetName() : wxString(); }

// Takes the URL and finder from the new category, overwriting any values read by ReadDelta. It
// also repoints each story already in the list at the new category.
void vxFFNItemCollectionCore::ReplaceCat(vxFFNSCategory* category, vxFFN_CatHolderPtr catalogue) {
  wxASSERT_MSG(category, "ReplaceCat needs a category");
  cat_link = category;
  catalogue_ = std::move(catalogue);
  cat_url = category->GetUrl();
  finder = category->MakeFinder();
  for (unsigned i = 0; i < GetCount(); ++i) ItemAt(i)->SetCatLink(category);
}

// Page count and per-page total are replaced by the newer list's values, while grandtotal adds the
// two. Example: a saved high id of 500 and a newer one of 0 (no valid story) leave 500.
void vxFFNItemCollectionCore::InsertNewResults(vxFFNItemCollectionCore& newer) {
  TakeFront(newer);
  pagecount = newer.pagecount;
  page_item_total = newer.page_item_total;
  grandtotal += newer.grandtotal;
  high_id = std::max(high_id, newer.high_id);
}

// Links through ReplaceCat, which does not call RegisterCategory as the two-argument constructor
// does; the newer list's stories then move in through InsertNewResults.
vxFFNItemCollection::vxFFNItemCollection(vxFFNItemCollectionCore& newer) : vxFFNItemCollectionCore(newer.GetFFNSearch()) {
  ReplaceCat(newer.GetCat(), newer.GetCatalogue());
  SetName(newer.GetName());
  InsertNewResults(newer);
}

void vxFFNItemCollectionCore::SendCore() {
  // The assert fires only in debug builds; the early return keeps release builds from
  // dereferencing a null search or category.
  wxASSERT_MSG(sdata_typed && cat_link, "a list replayed to the display needs its search and category");
  if (!sdata_typed || !cat_link) return;
  sdata_typed->SetCurrCat(cat_link);
  sdata_typed->DispatchCategory();
  const unsigned n = GetCount();
  // The display's count covers at least the rows it is sent.
  const unsigned long total = std::max<unsigned long>(grandtotal, n);
  // Example: with grandtotal 0 and 7 rows, the total sent is 7. With no rows, only the total is
  // dispatched and no vector is made.
  if (n == 0) {
    sdata_typed->DispatchCount(total);
    return;
  }
  // Each row's result unit is released into a vector allocated here; the vector is not freed in
  // this method but goes out with DispatchResults.
  auto* units = new vxResultUnitVector();
  units->reserve(n);
  for (unsigned i = 0; i < n; ++i) units->push_back(ItemAt(i)->GetResultUnit().release());
  sdata_typed->DispatchResults(total, units);
}

bool vxFFNItemCollectionCore::LoadIntoBCat(vxBulk_EmptyCatInfo* batch) const {
  // Returns false without touching the batch when the batch is null or full, or when the list has
  // no search.
  if (!batch || batch->IsFull() || !sdata_typed) return false;
  return batch->AddCat(sdata_typed->CategoryRef(cat_link), sdata_typed->GenerateHeader(cat_link), grandtotal);
}

vxFicExtract* vxFFNItemCollectionCore::FicExt_AtIndex(unsigned i) const {
  const vxFFNItem* item = ItemAt(i);
  return item ? item->GetExtract() : nullptr;
}

bool vxFFNItemCollectionCore::AddFirstPage(const wxString& page, unsigned long& count) {
  // Zero here, so ProcessPage's increment numbers the first page 1; the empty-page check compares
  // that number with pagecount.
  pageindex = 0;
  return AddPage(page, count);
}

bool vxFFNItemCollectionCore::AddPage(const wxString& page, unsigned long& count) {
  // ProcessPage's result (the kept count, or -1) goes straight to TakePage, which also fills
  // count.
  if (!TakePage(ProcessPage(page), count)) {
    // Back to the list as it was before this page, high id included.
    high_id = page_start_high_id;
    return false;
  }
  return true;
}

// The steps run in a fixed order: name check, count header, NewPage, then entries. The header sets
// pagecount, which the empty-page test at the end reads.
int vxFFNItemCollectionCore::ProcessPage(const wxString& page) {
  const wchar_t* const place = L"1## vxFFNItemCollectionCore::ProcessPage";
  // The undo state is taken before anything of this page changes the list.
  SaveOld();
  page_start_high_id = high_id;
  vxStringParser scan(page.wx_str(), page.length(), false);
  // Incremented before any check, so a page that fails still advances the index.
  ++pageindex;
  if (!CheckNames(scan)) {
    MakeError("Could not get names!", place, wxString());
    return -1;
  }
  unsigned long total = 0;
  if (!PageAndItemCount(scan, total)) return -1;
  page_item_total = total;
  NewPage();

  bool any_entry = false;
  // Each entry is read in place, as a piece of the page's scanner; only a
  // failed one is copied out for the error text.
  while (scan.MovePast(kEntryStart)) {
    // from is the first character after kEntryStart, so the rest of that opening div tag is part
    // of the entry text.
    const size_t from = scan.GetIndex();
    // An entry that never ends: the page stops inside its list.
    if (!scan.MovePast(kEntryEnd)) {
      FailAsCut("a story's entry never ends!", place);
      return -1;
    }
    // MovePast leaves the index just past the end marker, so subtracting the marker's length gives
    // the end of the entry. Example: a marker starting at 900 is 18 characters long, leaves the
    // index at 918 and gives to = 900.
    const size_t to = scan.GetIndex() - strlen(kEntryEnd);
    any_entry = true;
    auto item = std::make_unique<vxFFNItem>();
    // cat_link is non-null here, because CheckNames returns false without it.
    const bool read = item->SetFromScanner(std::make_unique<vxStringParser>(scan, from, to), cat_link);
    if (read) {
      // The break happens before TakeRow, so the story that trips ExitCheck and every entry after
      // it stay out of the list.
      if (ExitCheck(item.get())) break;
      if (mark_new) item->SetNew(true);
      // The newest story is the first valid one, even after dropped ones.
      if (high_id == 0) high_id = item->GetID();
    }
    // Failed entries also go to TakeRow, marked with read false and carrying their span of the
    // page (length to - from), so the row pipeline sees them too.
    TakeRow(std::move(item), read, vxRowSource(place, page, from, to - from));
  }
  // A false result here fails the page before the empty-page check runs.
  if (!FailIfNoRowKept()) return -1;
  // The header promised stories on this page: finding no entry at all
  // means the page is laid out in a way this parse does not know.
  if (!any_entry && header_shown && pageindex <= pagecount) {
    MakeError("No stories found on the page!", place, wxString());
    return -1;
  }
  // PostPageProcessing's result, cast to int, is the kept count that TakePage receives.
  pageitemcount = PageResultCount();
  return static_cast<int>(PostPageProcessing());
}

// Checks, in order: the content container, one of two icon image paths, then the category label
// read up to the next div.
bool vxFFNItemCollectionCore::CheckNames(vxStringParser& scan) const {
  if (!cat_link) return false;
  if (!scan.MovePast("<div style='width:100%;' class=xcontrast_outer id=content_parent>")) return false;
  if (!scan.MovePastAlt("<img src='/static/fcons", "<img src='/static/ficons")) return false;
  if (cat_link->IsCrossover()) return CheckCrossoverName(scan);
  wxString shown;
  if (!scan.GetDelimited(" icon-chevron-right xicon-section-arrow'></span>", "<div ", shown)) return false;
  // The site's own label: the catalogue may have added " [n]" to tell
  // equal names apart.
  return NameForCompare(shown) == NameForCompare(cat_link->SiteName());
}

// A crossover page shows two category links in either order, so both pairings are accepted.
// Example: parts A and B match links in the order B, A or A, B.
bool vxFFNItemCollectionCore::CheckCrossoverName(vxStringParser& scan) const {
  wxString first, second;
  if (!scan.MovePast("<a href='/crossovers/") || !scan.GetDelimited("/'>", "</a>", first)) return false;
  if (!scan.MovePast("<a href='/crossovers/") || !scan.GetDelimited("/'>", "</a>", second)) return false;
  const wxString part0 = NameForCompare(cat_link->GetCatPart(true));
  const wxString part1 = NameForCompare(cat_link->GetCatPart(false));
  first = NameForCompare(first);
  second = NameForCompare(second);
  return (part1 == first && part0 == second) || (part1 == second && part0 == first);
}

// Sets header_shown, pagecount and total. With no header, the page counts as the only page and the
// total comes from the category's own count, unless prevpagecount exceeds 2, which is an error.
bool vxFFNItemCollectionCore::PageAndItemCount(vxStringParser& scan, unsigned long& total) {
  const wxString place = "vxFFNItemCollectionCore::PageAndItemCount";
  header_shown = scan.MovePast("<center style='margin-top:5px;margin-bottom:5px;'>");
  if (!header_shown) {
    // Small categories show no header; their first page is all there is.
    if (prevpagecount > 2) return MakeError("No itemcount header on subsequent page!", place, wxString());
    pagecount = 1;
    total = cat_link->GetCCount();
    return true;
  }
  wxString text;
  // The count is the text before the first " | " after the header, for example "640" from "640 |
  // ...".
  if (!scan.GetMovePast(" | ", text)) return MakeError("Could not get itemcount!", place, scan.GetBlock(200));
  Dtrim(text);
  unsigned long value = 0;
  if (!Count2ULong(text, value)) return MakeError("Could not convert itemcount!", place, scan.GetBlock(200));
  total = value;
  const char* const too_large = "The story count is too large!";
  // An exact count gives the page count at 25 stories per page; vxPageCount's false is reported as
  // a count too large.
  if (!text.EndsWith("K")) {
    if (!vxPageCount(value, kStoriesPerPage, pagecount)) return MakeError(too_large, place, scan.GetBlock(200));
    return true;
  }
  // "12.3K" is approximate: the page links give the page count.
  static const char* const tries[3][2] = {{"&p=", "'>Last"}, {"&p=", "'>Next"}, {"<b>", "</b>"}};
  for (const auto& markers : tries) {
    unsigned long pages = 0;
    wxString error;
    if (scan.GetDelimitedFromEndULong(markers[0], markers[1], pages, error, "</center>")) {
      if (!vxPageCount(pages, 1, pagecount)) return MakeError(too_large, place, scan.GetBlock(200));
      return true;
    }
  }
  return MakeError("Could not determine pagecount!", place, scan.GetBlock(400));
}

bool vxFFNItemCollectionCore::LoadValues(vxSkeletonParser* parser, unsigned k) const {
  LoadCoreValues(parser, k);
  // The URL is attribute-escaped for the template; an unlinked list gives an empty link.
  parser->AddText("CATF_MAINLINK", cat_link ? htmlparse::EscapeAttr(cat_link->GetUrl()) : wxString());
  parser->AddText("CATF_PERCENT", PercRCategory(k));
  return true;
}

// Written in the order ReadDelta reads them back, with the high id as an unsigned decimal.
bool vxFFNItemCollectionCore::AddDelta(wxTextFile* file) const {
  if (!file || !file->IsOpened()) return false;
  file->AddLine(cat_url, wxTextFileType_Unix);
  file->AddLine(finder, wxTextFileType_Unix);
  file->AddLine(wxString::Format("%lu", high_id), wxTextFileType_Unix);
  return true;
}

// Any line that fails stops the read with the reader's error. The category itself is linked later
// through ReplaceCat, by matching the finder read here.
bool vxFFNItemCollectionCore::ReadDelta(vxFileReader* reader) {
  const wxString context = "vxFFNItemCollectionCore::ReadDelta";
  if (!reader->ReadLine(cat_url, context)) return false;
  if (!reader->ReadLine(finder, context)) return false;
  return reader->ReadULong(high_id, context);
}
