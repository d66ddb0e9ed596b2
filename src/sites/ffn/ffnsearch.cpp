/*
 * Defines the FFN search. Option tables map each choice shown to the user to the number the site's
 * listing URL takes, and the search object walks the selected categories of a catalogue, building
 * each category's listing URLs and headers. A search is bound with SetData (or the catalogue
 * constructor), then ApplySelection builds the category walk. ResetIndex, NextIndex and LastCat
 * step through that walk and keep `current`, which GetIndexUrl and the headers read. Results and
 * update signals go to the display as queued events. The saved form is one line of five option
 * ids, followed by the selector's record.
 */
#include "sites/ffn/ffnsearch.h"

#include <wx/textfile.h>

#include <memory>

#include "core/htmlparse.h"
#include "core/resultunit.h"
#include "core/recordio.h"
#include "core/skeleton.h"
#include "core/tracelog.h"
#include "filters/categories.h"
#include "sites/ffn/ffncategory.h"
#include "sites/ffn/ffncatholder.h"
#include "sites/ffn/ffncatindexer.h"
#include "sites/ffn/ffncatselect.h"

namespace ffn_consts {

// Each names array pairs by position with the ids array after it: the name is what the user picks
// and the id goes into the URL. For example, rating index 4 has id 2.
const wxString fr_names[7] = {"Any", wxString::FromUTF8("K \xE2\x86\x92 T"), "K and K+", "K", "K+", "T", "M"};
const unsigned long fr_idlist[7] = {10, 103, 102, 1, 2, 3, 4};
const wxString gen_names[22] = {"Any",     "Adventure", "Angst",   "Crime",        "Drama",   "Family",
                                "Fantasy", "Friendship", "General", "Horror",       "Humour",  "Hurt/Comfort",
                                "Mystery", "Parody",    "Poetry",  "Romance",      "Sci-Fi",  "Spiritual",
                                "Supernatural", "Suspense", "Tragedy", "Western"};
// The ids are in display order, not numeric order: index 1, "Adventure", maps to 6.
const unsigned long gen_idlist[22] = {0, 6, 10, 18, 4, 19, 14, 21, 1, 8, 3, 20, 7, 9, 5, 2, 13, 15, 11, 12, 16, 17};
const wxString wc_names[10] = {"Any",           "less than 1000",   "less than 5000",   "more than 1000",
                               "more than 5000", "more than 10,000", "more than 20,000", "more than 40,000",
                               "more than 60,000", "more than 100,000"};
const unsigned long wc_idlist[10] = {0, 11, 51, 1, 5, 10, 20, 40, 60, 100};
const wxString lan_names[9] = {"Any", "English", "Spanish", "French", "German", "Russian", "Portuguese", "Indonesian",
                               "Polish"};
const unsigned long lan_idlist[9] = {0, 1, 2, 3, 4, 10, 8, 32, 13};

// Null until SetupLists builds them.
wxArrayString* fr_list = nullptr;
wxArrayString* gen_list = nullptr;
wxArrayString* wc_list = nullptr;
wxArrayString* lan_list = nullptr;

namespace {

// Binds each names array to its ids and its length, in the order rating, genre, length, language;
// the which argument of ReverseLookup indexes this same order.
struct Table {
  const wxString* names;
  const unsigned long* ids;
  unsigned size;
};
const Table tables[4] = {{fr_names, fr_idlist, 7}, {gen_names, gen_idlist, 22}, {wc_names, wc_idlist, 10},
                         {lan_names, lan_idlist, 9}};
// Status has no table; its ids are the indexes 0 to 2 themselves.
constexpr unsigned kStatusCount = 3;

wxArrayString* MakeList(const Table& table) {
  auto* list = new wxArrayString();
  for (unsigned i = 0; i < table.size; ++i) list->Add(table.names[i]);
  return list;
}

}  // namespace

void SetupLists() {
  // fr_list alone guards the build, because all four lists are made together.
  if (fr_list) return;
  fr_list = MakeList(tables[0]);
  gen_list = MakeList(tables[1]);
  wc_list = MakeList(tables[2]);
  lan_list = MakeList(tables[3]);
}

// Maps a site id back to its list index when which is 0 to 3; which 4 is status, where id and
// index are equal. Example: which 1 with id 18 finds index 3, "Crime".
bool ReverseLookup(unsigned which, unsigned long id, int& index) {
  if (which == 4) {
    if (id >= kStatusCount) return false;
    index = static_cast<int>(id);
    return true;
  }
  if (which > 4) return false;
  const Table& table = tables[which];
  for (unsigned i = 0; i < table.size; ++i) {
    if (table.ids[i] == id) {
      index = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

// Example: index 0 for every option gives "&r=10&g1=0&len=0&lan=0&s=0".
wxString MakeURLPart(unsigned long rating, unsigned long genre, unsigned long length, unsigned long language,
                     unsigned long status) {
  return wxString::Format("&r=%lu&g1=%lu&len=%lu&lan=%lu&s=%lu", rating, genre, length, language, status);
}

}  // namespace ffn_consts

// ---- vxBulk_EmptyCatInfo ----

bool vxBulk_EmptyCatInfo::AddCat(vxFFNSCategoryRef category, const wxString& header, unsigned long total) {
  wxASSERT(category);
  // The slot arrays fill in order, and used is both the next free slot and the entry count.
  if (IsFull()) return false;
  links[used] = std::move(category);
  headers[used] = header;
  totals[used] = total;
  ++used;
  return true;
}

// ---- vxFFNSearch ----

namespace {
constexpr unsigned long kLimitCeiling = 100000;
constexpr int kResultEventId = 6029;
const char* const kMidContext = "vxFFNSearch::ReadMiddleFromFile";
}  // namespace

// validdata stays false until SetData binds a catalogue.
vxFFNSearch::vxFFNSearch() : vxSearchCore(kLimitCeiling), selector(std::make_unique<vxFFN_CatP_SelCat>()) { validdata = false; }

vxFFNSearch::vxFFNSearch(vxFFN_CatHolderPtr catalogue, unsigned slot) : vxFFNSearch() {
  // Saved results are read into a search made this way: without a usable
  // catalogue it stays unbound, and reading the results reports it.
  if (catalogue && catalogue->CrossIsComplete() && slot < 32) SetData(std::move(catalogue), slot);
}

vxFFNSearch::~vxFFNSearch() = default;

// Binding clears any earlier walk and current category, so ApplySelection must run again before
// categories are walked. An existing selector is kept.
bool vxFFNSearch::SetData(vxFFN_CatHolderPtr catalogue, unsigned slot) {
  wxASSERT_MSG(slot < 32, "search slot out of range");
  wxASSERT_MSG(catalogue && catalogue->CrossIsComplete(), "an FFN search needs a complete catalogue");
  cat_data = std::move(catalogue);
  slot_index = slot;
  if (!selector) selector = std::make_unique<vxFFN_CatP_SelCat>();
  indexer.reset();
  current = nullptr;
  validdata = true;
  return true;
}

bool vxFFNSearch::SetSearchValues(unsigned rating, unsigned genre, unsigned length, unsigned language,
                                  unsigned status_in) {
  // The arguments are list indexes, checked against each table's last index and stored as site
  // ids. Example: rating 1 and genre 0 give rating_id 103 and genre_id 0. Status is stored as the
  // index itself.
  if (rating > 6 || genre > 21 || length > 9 || language > 8 || status_in > 2) return false;
  rating_id = ffn_consts::fr_idlist[rating];
  genre_id = ffn_consts::gen_idlist[genre];
  length_id = ffn_consts::wc_idlist[length];
  language_id = ffn_consts::lan_idlist[language];
  status = status_in;
  return true;
}

// Returns -1 when which is past 4 or when the stored id is in no table, for example an id read
// from a file that matches no option.
int vxFFNSearch::GetSearchValue(unsigned which) const {
  const unsigned long ids[5] = {rating_id, genre_id, length_id, language_id, status};
  if (which > 4) return -1;
  int index = -1;
  return ffn_consts::ReverseLookup(which, ids[which], index) ? index : -1;
}

bool vxFFNSearch::ApplySelection(wxString& error) {
  if (!validdata || !cat_data || !cat_data->CrossIsComplete()) {
    error = "The search is not bound to an FFN category catalogue!";
    return false;
  }
  // Applies the selector for this search's slot, then takes the resulting walker; the log records
  // its category count, or 0 when there is none.
  cat_data->ApplyCatPicker(selector.get(), slot_index);
  indexer.reset(cat_data->GetIndexer(slot_index));
  vxXLogMessageI("vxFFNSearch::ApplySelection", 1, static_cast<int>(indexer ? indexer->CountCats() : 0));
  current = nullptr;
  return true;
}

// Without a walk (no catalogue, or ApplySelection refused) there is
// nothing to walk: no categories.
void vxFFNSearch::ResetIndex() {
  if (indexer) indexer->ResetIndex();
  current = nullptr;
}

bool vxFFNSearch::NextIndex() {
  const bool moved = indexer && indexer->NextIndex();
  // current follows the walk: the walker's category after a step, or null once it cannot step.
  current = moved ? indexer->GetCurCat() : nullptr;
  return moved;
}

// With no walker, the walk counts as ended.
bool vxFFNSearch::LastCat() const { return !indexer || indexer->LastCat(); }

long vxFFNSearch::GetNumCats() const { return indexer ? indexer->GetNumCats() : 0; }

void vxFFNSearch::SetCurrCat(vxFFNSCategory* category) {
  wxASSERT_MSG(category, "SetCurrCat needs a category");
  current = category;
}

wxString vxFFNSearch::GetIndexUrl(unsigned long page) const {
  wxASSERT_MSG(page >= 1, "listing pages count from 1");
  // Example: page 2 of category URL U with every option "Any" gives
  // U?&srt=2&r=10&g1=0&len=0&lan=0&s=0&p=2.
  if (!current) return wxString();
  const wxString url = current->GetUrl() + "?&srt=2" +
                       ffn_consts::MakeURLPart(rating_id, genre_id, length_id, language_id, status) +
                       wxString::Format("&p=%lu", page);
  vxXLogMessage("vxFFNSearch::GetIndexUrl", 1, url);
  return url;
}

wxString vxFFNSearch::GetCatName() const { return current ? current->GetName() : wxString(); }

wxString vxFFNSearch::ShownCatName() const { return htmlparse::SiteText(GetCatName()); }

wxString vxFFNSearch::GetCatHeader() const {
  const wxString first = htmlparse::EscapeAttr(GetIndexUrl(1));
  // Both the link and its shown copy use the escaped URL of page 1.
  return "<font size=+2><b>Category : <a href=\"" + first + "\">" + GetCatName() + "</a></b></font><br>\n" +
         "<font color=\"green\">" + first + "</font><br>\n";
}

wxString vxFFNSearch::GetHTMLHeader(unsigned k) const {
  // For k equal to DEFCAT the heading uses the categories object's own name; otherwise it uses the
  // name at index k.
  const wxString rcat = k == vxCategories::DEFCAT ? categories->GetName() : categories->NameAtIndex(k);
  return "<h1 class=\"maintittle\">Category: <a href=\"" + htmlparse::EscapeAttr(GetIndexUrl(1)) + "\">" + GetCatName() + "</a></h1>\n" +
         "<h2 class=\"res_categ_header\">Result Category : " + rcat + "</h2>";
}

int vxFFNSearch::SkeletonKind() const { return vxs_MULTIPLE; }

wxString vxFFNSearch::GenerateHeader(vxFFNSCategory* category) {
  if (!category) return wxString();
  // Borrows current for GetCatHeader, then puts the old value back, so the walk's position is
  // unchanged.
  vxFFNSCategory* const was = current;
  current = category;
  const wxString header = GetCatHeader();
  current = was;
  return header;
}

void vxFFNSearch::DispatchCategory() {
  if (!cat_results) return;
  // The event carries a reference to the current category plus its header, and a clone of it is
  // queued.
  vxFFNCategoryEvent event(vx_RESLISTBOX_NEWCAT_EVENT, kResultEventId, CategoryRef(current));
  event.SetString(GetCatHeader());
  wxQueueEvent(cat_results, event.Clone());
}

bool vxFFNSearch::SendBulkECat(vxBulk_EmptyCatInfo* batch) {
  // The batch is owned from the start, so it is freed here when no display takes it; only a null
  // batch returns false.
  std::unique_ptr<vxBulk_EmptyCatInfo> owned(batch);
  if (!owned) return false;
  if (cat_results) {
    vxBulkECatEvent event(vx_RESLISTBOX_BULKECAT_EVENT, kResultEventId, std::move(owned));
    wxQueueEvent(cat_results, event.Clone());
  }
  return true;
}

void vxFFNSearch::SendInsertSignal() {
  if (!cat_results) return;
  wxCommandEvent event(vx_UPDATE_INSERT_SIG, kResultEventId);
  event.SetInt(1);
  wxQueueEvent(cat_results, event.Clone());
}

void vxFFNSearch::SendNextCat(const vxFFNSCategory* category) {
  if (!cat_results) return;
  vxFFNCategoryEvent event(vx_UPDATE_NEXTCAT_SIG, kResultEventId, CategoryRef(category));
  wxQueueEvent(cat_results, event.Clone());
}

void vxFFNSearch::SendUpdatedFic(std::unique_ptr<vxResultUnit> unit, int outcome) {
  // A null unit is dropped without an event; the outcome travels in the event's int.
  if (!cat_results || !unit) return;
  vxUpdatedFicEvent event(vx_UPDATE_UPDATE_FIC, kResultEventId, std::move(unit));
  event.SetInt(outcome);
  wxQueueEvent(cat_results, event.Clone());
}

void vxFFNSearch::MakeLocalSkeleton(vxSkeletonBase* skeleton) {
  wxASSERT_MSG(skeleton && skeleton->GetSkelType() == vxs_MULTIPLE, "FFN results need a multi-category skeleton");
  // The search keeps its own multi-category skeleton, made from the one passed in.
  SetOwnSkeleton(std::make_unique<vxSkeletonMultiple>(static_cast<vxSkeletonMultiple*>(skeleton)));
}

bool vxFFNSearch::LoadValues(vxSkeletonParser* parser, unsigned k) const {
  LoadCoreValues(parser, k);
  return true;
}

bool vxFFNSearch::AddMiddleToFile(wxTextFile* file) const {
  if (!file || !file->IsOpened()) return false;
  vxOutString line;
  // One line of five ids, in the order ReadMiddleFromFile expects.
  line << rating_id << genre_id << length_id << language_id << status;
  file->AddLine(line, wxTextFileType_Unix);
  return selector->AddToFile(file);
}

bool vxFFNSearch::ReadMiddleFromFile(vxFileReader* reader) {
  // The header's valid flag tells how the search stood when saved; read back
  // it is bound to nothing until its tab binds it with SetData.
  validdata = static_cast<bool>(cat_data);
  wxString line;
  if (!reader->ReadLine(line, kMidContext)) return false;
  // The option line may be missing: the selection's record follows directly.
  if (line.StartsWith("###")) {
    // The line just read belongs to the selection's record, so the reader steps back one line
    // before the selector reads it.
    if (!reader->Backup(kMidContext)) return false;
  } else {
    const vxLineParse fields(line);
    // Exactly five numeric fields are needed. On any error the stored options stay as they were,
    // because they are assigned only after all five parse.
    if (fields.NNotX(5)) return reader->BuildError("The line does not have 5 fields!");
    unsigned long values[5];
    for (size_t i = 0; i < 5; ++i)
      if (!fields.SIntVal(i, values[i])) return reader->BuildError("The search options are not numbers!");
    rating_id = values[0];
    genre_id = values[1];
    length_id = values[2];
    language_id = values[3];
    status = values[4];
  }
  return selector->GetFromFile(reader);
}

void RegisterFFNSearchKind() {
  // Searches made through this maker start unbound; SetData or the catalogue constructor binds
  // them.
  RegisterSearchKind("FFNSearch", [] { return new vxFFNSearch(); });
}
