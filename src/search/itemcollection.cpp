/*
 * Implements the collection that a worker thread fills page by page for one source, plus two
 * helpers: an id set that rejects repeats and an index list that converts to and from delimited
 * text. A page starts with NewPage. While the site parser reads it, each row is counted as kept,
 * dropped or left out. FilterByList, CategorySort and Condense then mark and remove items, and
 * DispatchPageResults hands on the survivors. SaveOld keeps two levels of page and total counters
 * so UndoPage can roll back a failed page, and the left-out tally lasts until TakeLeftOut reads
 * and clears it.
 */
#include "search/itemcollection.h"

#include <memory>

#include "core/recordio.h"
#include "core/resultunit.h"
#include "core/skeleton.h"
#include "core/skelparser.h"
#include "core/tracelog.h"
#include "core/urlbase.h"
#include "core/utils.h"
#include "filters/categories.h"
#include "filters/filtermap.h"

// ---- vxIDStore ----

bool vxIDStore::DiscardTest(const vxBasePD* item) {
  wxASSERT(item);
  // std::set::insert gives false in .second when the id is already present, so the first sighting
  // records the id and keeps the item, and every later one is discarded.
  return !ids.insert(item->GetID()).second;
}

// ---- vxIndexVector ----

wxString vxIndexVector::ToDelimString(wxChar delimiter) const {
  // A digit delimiter would run into the numbers and make the text unreadable for SetFromString.
  wxASSERT_MSG(wxString("0123456789").Find(delimiter) == wxNOT_FOUND, "digit as delimiter");
  wxString out;
  for (size_t i = 0; i < size(); ++i) {
    if (i > 0) out += delimiter;
    // Values go out in decimal: the vector {3, 10} with ',' gives "3,10".
    out += wxString::Format("%u", static_cast<unsigned>((*this)[i]));
  }
  return out;
}

bool vxIndexVector::SetFromString(const wxString& text, wxChar delimiter) {
  clear();
  // The unique_ptr owns the array that ListToStrArr returns and frees it on every return; a null
  // result counts as no fields.
  const std::unique_ptr<wxArrayString> fields(ListToStrArr(text, wxString(delimiter), true));
  if (!fields) return true;
  bool ok = true;
  for (const wxString& field : *fields) {
    unsigned long value = 0;
    // Values wider than 32 bits are refused rather than cut by the cast. Parsing stops at the
    // first bad field, and the values read before it stay.
    if (!Str2ULong(field, value) || value > 0xFFFFFFFFUL) {
      ok = false;
      break;
    }
    push_back(static_cast<uint32_t>(value));
  }
  return ok;
}

// ---- vxUrlItemCollection ----

vxUrlItemCollection::vxUrlItemCollection() { name = "Default Collection Name"; }

// A page still being built is freed along with the collection.
vxUrlItemCollection::~vxUrlItemCollection() { DropPage(); }

bool vxUrlItemCollection::SetIDFiltering(vxIDStore* store) {
  idstore = store;
  return store != nullptr;
}

// Call before parsing a page. It shifts current into prev and prev into older, so UndoPage can
// bring back the counters from before the page.
void vxUrlItemCollection::SaveOld() {
  olderpagecount = prevpagecount;
  prevpagecount = pagecount;
  oldergrandtotal = prevgrandtotal;
  prevgrandtotal = grandtotal;
}

// With kept = 12, count becomes 12 and true is returned. With -1, count stays 0, the page and its
// tallies are undone, and false says the page was not taken.
bool vxUrlItemCollection::TakePage(int kept, unsigned long& count) {
  count = 0;
  if (kept < 0) {
    UndoPage();
    return false;
  }
  count = static_cast<unsigned long>(kept);
  return true;
}

void vxUrlItemCollection::UndoPage() {
  // pageindex never drops below zero. The counters return to the prev level, and the older level
  // moves up into prev.
  if (pageindex > 0) --pageindex;
  DropPage();
  ClearLeftOut();
  pagecount = prevpagecount;
  prevpagecount = olderpagecount;
  grandtotal = prevgrandtotal;
  prevgrandtotal = oldergrandtotal;
}

void vxUrlItemCollection::NewPage() {
  DropPage();
  ClearLeftOut();
  // Dropping first keeps an unfinished list from a cut-off page from mixing with the new page's
  // items.
  page_results = std::make_unique<vxPDVector>();
}

void vxUrlItemCollection::SetRowWords(const wxString& one, const wxString& several) {
  row_word_ = one;
  rows_word_ = several;
}

void vxUrlItemCollection::ClearLeftOut() {
  page_rows_ = 0;
  leftout_ = 0;
  leftout_reason_.clear();
  leftout_error_.clear();
}

void vxUrlItemCollection::LeaveOut(const vxRowTrouble& why, const vxRowSource& where) {
  DropRow(why.detail, where);
  // Only the first left-out row sets the reason, using the detail when there is no reason. Its
  // error is errortext, which DropRow's MakeError has just written, so the full message is kept.
  if (leftout_++ > 0) return;
  leftout_reason_ = why.reason.empty() ? why.detail : why.reason;
  leftout_error_ = errortext;
}

void vxUrlItemCollection::CountMissingRows(unsigned long rows, const wxString& why) {
  if (rows == 0) return;
  // With rows already left out for reason R and a new why W, the reason becomes "R; W". With none
  // left out, it is just W. Either way leftout_ grows by rows.
  leftout_reason_ = leftout_ == 0 ? why : leftout_reason_ + "; " + why;
  leftout_ += rows;
}

void vxUrlItemCollection::DropRow(const wxString& detail, const vxRowSource& where) {
  ++grandtotal;
  ++page_rows_;
  // MakeError logs the row and overwrites errortext; its false result is ignored here.
  MakeError(detail, where.Place(), where.Extract());
}

bool vxUrlItemCollection::FailIfNoRowKept() {
  // The page passes when nothing was left out or at least one row was kept. Otherwise the first
  // bad row's error replaces whatever later rows wrote.
  if (leftout_ == 0 || PageResultCount() > 0) return true;
  errortext = leftout_error_;
  return false;
}

bool vxUrlItemCollection::FailAsCut(const wxString& how, const wxString& place) {
  // The extract is empty, so only the message and the place are logged.
  return MakeError("The page is cut short: " + how, place, wxString());
}

vxPageLeftOut vxUrlItemCollection::TakeLeftOut() {
  vxPageLeftOut out;
  out.rows = leftout_;
  out.page = pageindex;
  out.reason = leftout_reason_;
  // Clearing here keeps a later page from reporting the same rows again.
  ClearLeftOut();
  return out;
}

void vxUrlItemCollection::DropPage() {
  page_results.reset();
}

unsigned vxUrlItemCollection::FilterByList() {
  wxASSERT(page_results && sdata && sdata->Check());
  const vxFilterMap* map = sdata->GetDefaultMap();
  // With an empty default map every item passes, and the include flags are left as they are.
  if (map->IsEmpty()) return PageResultCount();
  unsigned passing = 0;
  for (walkindex = 0; walkindex < static_cast<int>(page_results->size()); ++walkindex) {
    vxBasePD* item = (*page_results)[walkindex].get();
    // This overwrites each item's include flag, so it must run before the steps that only clear
    // it.
    item->include = map->MatchAll(item);
    if (item->include) ++passing;
  }
  return passing;
}

unsigned vxUrlItemCollection::CategorySort() {
  wxASSERT(page_results && sdata && sdata->Check());
  const vxCategories* cats = sdata->GetCategories();
  unsigned kept = 0;
  for (walkindex = 0; walkindex < static_cast<int>(page_results->size()); ++walkindex) {
    vxBasePD* item = (*page_results)[walkindex].get();
    cats->Sort(item);
    // Sort runs even for items the filter already excluded. NoCatTest can exclude an item, but
    // nothing here sets include back to true.
    if (sdata->NoCatTest(item)) item->include = false;
    // Only items that survived everything else register their id.
    if (idstore && item->include) item->include = !idstore->DiscardTest(item);
    if (item->include) ++kept;
  }
  return kept;
}

unsigned vxUrlItemCollection::Condense() {
  wxASSERT(page_results);
  // Kept items move into a fresh vector. The excluded ones are destroyed when the old vector is
  // replaced.
  auto kept = std::make_unique<vxPDVector>();
  for (std::unique_ptr<vxBasePD>& item : *page_results)
    if (item->include) kept->push_back(std::move(item));
  page_results = std::move(kept);
  return PageResultCount();
}

void vxUrlItemCollection::DispatchPageResults() {
  wxASSERT(sdata && sdata->Check() && page_results);
  // An empty page still reports pageitemcount, only without a result list.
  if (page_results->empty()) {
    sdata->DispatchCount(pageitemcount);
    return;
  }
  auto* units = new vxResultUnitVector();
  units->reserve(page_results->size());
  // Each item's result unit is released from its unique_ptr into a vector created with new. Both
  // go to DispatchResults, and this function keeps no pointer to either.
  for (const auto& item : *page_results) units->push_back(item->GetResultUnit().release());
  sdata->DispatchResults(pageitemcount, units);
}

void vxUrlItemCollection::RegisterCategory() {
  vxXAssertLog(sdata != nullptr, "vxUrlItemCollection::RegisterCategory", "sdata is NULL!");
  sdata->DispatchCategory();
}

void vxUrlItemCollection::LoadCoreValues(vxSkeletonParser* parser, unsigned k) const {
  wxASSERT(parser);
  parser->AddText("CAT_NAME", name);
  parser->AddText("CAT_DESC", name);
  parser->AddUInt("CAT_ID", id);
  // ITEM_RCOUNT is the subclass's count for result category k. CAT_TOTALCOUNT counts every row
  // seen, whether kept, dropped or left out.
  parser->AddUInt("ITEM_COUNT", GetCount());
  parser->AddUInt("ITEM_RCOUNT", CountRCategory(k));
  parser->AddUInt("CAT_TOTALCOUNT", grandtotal);
  parser->AddUInt("CAT_PAGECOUNT", pagecount);
}

bool vxUrlItemCollection::MakeError(const wxString& message, const wxString& place,
                                    const wxString& extract) {
  // Builds "PARSING ERROR : <message> in <place>", adding the extract on its own lines when there
  // is one. It always returns false, so callers can return it directly.
  errortext = "PARSING ERROR : " + message + " in " + place;
  if (!extract.empty()) errortext += "\nSOURCE EXTRACT :\n" + extract;
  vxXLogString(errortext);
  return false;
}

bool vxAddFilledLine(vxHtmlParams* params, const wxString& templ) {
  const wxString line = params->MakeResult(templ);
  params->outfile->AddLine(line, wxTextFileType_Unix);
  // The line is added even when the filler reports it incomplete; the false result is what stops
  // the caller.
  return params->IsComplete();
}

bool vxUrlItemCollection::WriteToHTML(vxHtmlParams* params, bool single) const {
  wxASSERT(params && params->CheckOk());
  // The subclass's values for category k are loaded first so the header and footer templates can
  // use them.
  if (!LoadValues(params->parse, params->GetResCat())) return false;
  const vxSkeletonBase* skeleton = single ? static_cast<vxSkeletonBase*>(params->Single())
                                          : static_cast<vxSkeletonBase*>(params->Multiple());
  if (!skeleton) return false;
  // Header, item list and footer are written in that order. The first failure ends the section and
  // leaves the reason in params.
  if (!vxAddFilledLine(params, skeleton->category_header)) return false;
  if (!ToHTMLList(params, single)) return false;
  return vxAddFilledLine(params, skeleton->category_footer);
}

bool vxUrlItemCollection::AddMid2ToFile(wxTextFile* file) const {
  if (!file || !file->IsOpened()) return false;
  vxOutString line;
  // One line with the page index, page count and grand total, in the order ReadMid2FromFile reads
  // them.
  line << pageindex << pagecount << grandtotal;
  file->AddLine(line, wxTextFileType_Unix);
  return true;
}

bool vxUrlItemCollection::ReadMid2FromFile(vxFileReader* reader) {
  const wxString context = "vxUrlItemCollection::ReadMid2FromFile";
  if (!reader->ReadParseLine(3, context)) return false;
  unsigned long values[3] = {0, 0, 0};
  static const char* labels[3] = {"The page index", "The pagecount", "The grand item total"};
  for (size_t i = 0; i < 3; ++i) {
    if (!reader->lineparse.SIntVal(i, values[i]))
      return reader->BuildError(wxString(labels[i]) + " value is not an integer!");
  }
  // A saved index beyond the page count, such as 5 of 4, is refused before any member changes.
  if (values[0] > values[1])
    return reader->BuildError("The pageindex value is more than pagecount!");
  pageindex = values[0];
  pagecount = values[1];
  grandtotal = values[2];
  // The undo levels are zeroed, since a reload has no earlier page to return to.
  prevpagecount = olderpagecount = prevgrandtotal = oldergrandtotal = 0;
  return true;
}
