/*
 * Keeps search results in blocks, one per searched category, and maps the rows of each result page
 * onto them. A block (vxCategoryResultIndexes, or its FFN form) owns its result units and keeps,
 * for every result category, the positions of the units it holds and their counts. A group owns
 * the blocks through vxIndexPack entries and, for each present page, a vector of rows in which
 * every row points to the entry of its block; a row is turned back into a block and a result
 * number through the entry's first row on that page. Appending fills the last block and extends
 * the pages; the FFN group can also insert blocks and results in stored order and replace stories
 * in place. Both blocks and groups guard their data with their own mutex, and a group calls into a
 * block while holding its own.
 */
#include "app/displayindex.h"

#include <wx/debug.h>

#include <algorithm>
#include <cstdint>

#include "core/tracelog.h"
#include "core/utils.h"
#include "sites/ffn/ffncategory.h"
#include "sites/ffn/ffnsearch.h"

namespace {

// Calls f(r) for every result category the unit belongs to.
template <typename F>
void ForEachCategory(const vxResultUnit* unit, F f) {
  // A unit with no mark belongs only to the default slot; a marked unit is reported once for each
  // of its marks, so it gets a row on several pages.
  if (!unit->HasMark()) {
    f(vxDI_DEFAULT);
    return;
  }
  for (unsigned r = 0; r < 32; ++r)
    if (unit->Marked(r)) f(r);
}

}  // namespace

// ---------------------------------------------------------------- block

vxCategoryResultIndexes::vxCategoryResultIndexes(const wxString& name, const wxString& header)
    : name(name), header(header) {
  // Counts start at zero so the first page's headers read "0 items out of 0".
  std::fill(counts, counts + vxDI_SLOTS, 0UL);
  std::fill(lastcounts, lastcounts + vxDI_SLOTS, 0UL);
  MakeEmptyCatHeaders();
}

// The block owns both the vector and every unit in it.
vxCategoryResultIndexes::~vxCategoryResultIndexes() { ClearMaindata(maindata); }

void vxCategoryResultIndexes::ClearMaindata(vxResultUnitVector* data) {
  if (!data) return;
  for (vxResultUnit* unit : *data) delete unit;
  delete data;
}

void vxCategoryResultIndexes::ClearIndexes() {
  for (auto& list : positions) list.clear();
}

void vxCategoryResultIndexes::MakeEmptyCatHeaders() {
  // Every slot gets the header's prefix with zero counts, matching what RebuildCatHeaders would
  // produce for an empty block.
  for (wxString& line : headers) line = header + "0 items out of 0 (0.00%) found";
}

wxString vxCategoryResultIndexes::PercLocked(unsigned long rcat) const {
  // No items yet, so the share is shown as zero rather than dividing by zero.
  if (itemtotal == 0) return "0.00%";
  // Hundredths of a percent, rounded half up.
  uint64_t v = (uint64_t(counts[rcat]) * 10000u + itemtotal / 2) / itemtotal;
  // Example: 1 count out of 3 items gives (10000 + 1) / 3 = 3333, shown as "33.33%"; 2 out of 3
  // gives 6667, "66.67%".
  return wxString::Format("%llu.%02llu%%", (unsigned long long)(v / 100),
                          (unsigned long long)(v % 100));
}

void vxCategoryResultIndexes::RebuildCatHeaders() {
  for (unsigned long r = 0; r < vxDI_SLOTS; ++r)
    headers[r] = header + SInt2Str(counts[r]) + " items out of " + SInt2Str(itemtotal) + " (" +
                 PercLocked(r) + ") found";
}

unsigned long vxCategoryResultIndexes::AppendNewRes(vxResultUnitVector* results) {
  // The first page's vector is adopted as is; later vectors are copied onto its end and freed, so
  // the block takes ownership in both cases. The return value is the position of the first new
  // unit: with 10 stored and 5 new, it is 10 and the new units sit at 10 to 14.
  if (!maindata) {
    maindata = results;
    return 0;
  }
  unsigned long old = maindata->size();
  maindata->insert(maindata->end(), results->begin(), results->end());
  delete results;
  return old;
}

void vxCategoryResultIndexes::IndexingLoopAppend(unsigned long from) {
  // lastcounts count only the page just added; the group reads them through CatCurrCount to know
  // how many rows to add.
  std::fill(lastcounts, lastcounts + vxDI_SLOTS, 0UL);
  for (unsigned long p = from; p < maindata->size(); ++p)
    ForEachCategory((*maindata)[p], [&](unsigned r) {
      ++lastcounts[r];
      ++counts[r];
      // Positions are pushed in stored order, so the j-th entry of a category's list is its j-th
      // result.
      positions[r].push_back(p);
    });
}

bool vxCategoryResultIndexes::AppendLocked(vxResultUnitVector* results,
                                           unsigned long itemTotal) {
  wxCHECK_MSG(results && !results->empty(), false, "no results to append");
  // The item total grows even for units that fall into no category, so percentages are of all
  // items seen.
  itemtotal += itemTotal;
  IndexingLoopAppend(AppendNewRes(results));
  RebuildCatHeaders();
  return true;
}

bool vxCategoryResultIndexes::AppendResult(vxResultUnitVector* results,
                                           unsigned long itemTotal) {
  // The lock is taken here and not in AppendLocked, so that InsertResult can fall back to
  // appending while already holding it.
  wxMutexLocker hold(lock);
  return AppendLocked(results, itemTotal);
}

bool vxCategoryResultIndexes::NoResultsPage(unsigned long itemTotal) {
  wxMutexLocker hold(lock);
  // A page without results still counts its items, which lowers every percentage in the headers.
  itemtotal += itemTotal;
  RebuildCatHeaders();
  return true;
}

bool vxCategoryResultIndexes::PosLocked(unsigned long rcat, unsigned long j,
                                        unsigned long& pos) const {
  // Both the slot and the result number are checked before indexing, so callers only need to test
  // the return value.
  wxCHECK_MSG(rcat < vxDI_SLOTS && j < positions[rcat].size(), false, "Index out of range");
  pos = positions[rcat][j];
  return true;
}

wxString vxCategoryResultIndexes::GetHTML(unsigned long rcat, unsigned long j) const {
  wxMutexLocker hold(lock);
  unsigned long pos;
  if (!PosLocked(rcat, j, pos)) return wxString();
  // The bracketed number is the unit's position in the block's stored order, not its row on the
  // page.
  return "<font size=-2>[[" + SInt2Str(pos) + "]]</font> " + (*maindata)[pos]->GetHTML();
}

wxString vxCategoryResultIndexes::GetURL(unsigned long rcat, unsigned long j) const {
  wxMutexLocker hold(lock);
  unsigned long pos;
  if (!PosLocked(rcat, j, pos)) return wxString();
  return (*maindata)[pos]->GetUrl();
}

unsigned long vxCategoryResultIndexes::GetProxy(unsigned long rcat, unsigned long j) const {
  wxMutexLocker hold(lock);
  unsigned long pos = 0;
  // When the index is out of range the check fails and pos stays 0, so the result is 0 in that
  // case too.
  PosLocked(rcat, j, pos);
  return pos;
}

wxString vxCategoryResultIndexes::GetCatHTML(unsigned long rcat) const {
  wxMutexLocker hold(lock);
  wxCHECK_MSG(rcat < vxDI_SLOTS, wxString(), "Index out of range");
  return headers[rcat];
}

unsigned long vxCategoryResultIndexes::CatResCount(unsigned long rcat) const {
  wxMutexLocker hold(lock);
  return rcat < vxDI_SLOTS ? counts[rcat] : 0;
}

unsigned long vxCategoryResultIndexes::CatCurrCount(unsigned long rcat) const {
  wxMutexLocker hold(lock);
  return rcat < vxDI_SLOTS ? lastcounts[rcat] : 0;
}

unsigned long vxCategoryResultIndexes::ResultCount() const {
  wxMutexLocker hold(lock);
  return SizeLocked();
}

wxString vxCategoryResultIndexes::MakePercString(unsigned long rcat) const {
  wxMutexLocker hold(lock);
  wxCHECK_MSG(rcat < vxDI_SLOTS, wxString(), "Index out of range");
  return PercLocked(rcat);
}

bool vxCategoryResultIndexes::AlterBgColour(unsigned long rcat, unsigned long j,
                                            const wxString& colour) {
  wxMutexLocker hold(lock);
  unsigned long pos;
  if (!PosLocked(rcat, j, pos)) return false;
  vxResultUnit* unit = (*maindata)[pos];
  wxString html = unit->GetHTML();
  static const wxString marker = "bgcolor=\"#";
  // The six characters after bgcolor="# are replaced with colour; a row whose HTML lacks the
  // marker or is too short after it is left as it is.
  int at = html.Find(marker);
  wxCHECK_MSG(at != wxNOT_FOUND && size_t(at) + marker.length() + 6 <= html.length(), false,
              "result row without a background colour");
  html.replace(size_t(at) + marker.length(), 6, colour);
  unit->SetHTML(html);
  return true;
}

// ---------------------------------------------------------------- FFN block

vxCatFFNResultIndexes::vxCatFFNResultIndexes(const vxFFNSCategory* category,
                                             const wxString& header)
    : vxCategoryResultIndexes(category ? category->GetName() : wxString(), header),
      category(category) {}

void vxCatFFNResultIndexes::SetInsertMode(bool on) {
  wxMutexLocker hold(lock);
  insertmode = on;
}

// The new units go in at ipos, between the units before it and those after, and ipos moves past
// them so the next insert follows them. uindex moves by the same amount so that the update search
// keeps pointing at the same stored story.
unsigned long vxCatFFNResultIndexes::InsertNewRes(vxResultUnitVector* results) {
  auto* merged = new vxResultUnitVector;
  merged->reserve(maindata->size() + results->size());
  merged->insert(merged->end(), maindata->begin(), maindata->begin() + ipos);
  merged->insert(merged->end(), results->begin(), results->end());
  merged->insert(merged->end(), maindata->begin() + ipos, maindata->end());
  delete maindata;
  maindata = merged;
  unsigned long old = ipos;
  ipos += results->size();
  uindex += results->size();
  delete results;
  return old;
}

// Positions after the insert point have all shifted, so every position list is rebuilt from
// scratch, while the counts grow only for the qlen new units starting at first.
void vxCatFFNResultIndexes::IndexingLoopInsert(unsigned long first, unsigned long qlen) {
  std::fill(lastcounts, lastcounts + vxDI_SLOTS, 0UL);
  ClearIndexes();
  for (unsigned long p = 0; p < maindata->size(); ++p) {
    bool fresh = p >= first && p < first + qlen;
    ForEachCategory((*maindata)[p], [&](unsigned r) {
      positions[r].push_back(p);
      if (fresh) {
        ++lastcounts[r];
        ++counts[r];
      }
    });
  }
}

bool vxCatFFNResultIndexes::InsertResult(vxResultUnitVector* results, unsigned long itemTotal) {
  wxMutexLocker hold(lock);
  wxCHECK_MSG(insertmode, false, "block is not in insert mode");
  // When the insert point is the end of the block, inserting is the same as appending and takes
  // that path, which also adds the item total and rebuilds the headers.
  if (SizeLocked() == ipos) return AppendLocked(results, itemTotal);
  wxCHECK_MSG(results && !results->empty(), false, "no results to insert");
  unsigned long qlen = results->size();
  IndexingLoopInsert(InsertNewRes(results), qlen);
  return true;
}

bool vxCatFFNResultIndexes::UpdateFic(vxResultUnit* unit) {
  wxMutexLocker hold(lock);
  unsigned long size = SizeLocked();
  // Updates come in stored order, so the search starts after the last one;
  // a site that lists them otherwise must still hit the right story.
  for (unsigned long step = 0; step < size; ++step) {
    // Example: with 5 units and uindex 3 the positions tried are 3, 4, 0, 1, 2; with uindex equal
    // to the size the search starts at 0.
    unsigned long p = (uindex + step) % size;
    if ((*maindata)[p]->SameID(unit->GetID())) {
      delete (*maindata)[p];
      (*maindata)[p] = unit;
      // The block now owns the new unit; the replaced one was freed above.
      uindex = p + 1;
      return true;
    }
  }
  // No story matched, or the block is empty: the unit is freed here, so the caller gives up
  // ownership either way.
  delete unit;
  return false;
}

// ---------------------------------------------------------------- entry

vxIndexPack::vxIndexPack(vxCategoryResultIndexes* block) : block(block) {
  // A first row of -1 marks a page on which the block has no rows yet.
  std::fill(fpoint, fpoint + vxDI_SLOTS, -1);
}

// The entry owns its block.
vxIndexPack::~vxIndexPack() { delete block; }

// ---------------------------------------------------------------- group

vxDisplayIndexGroup::vxDisplayIndexGroup(bool useDefault, unsigned long numRcats,
                                         header_enum mode)
    : use_default(useDefault), num_rcats(std::min(numRcats, 32UL)), hmode(mode) {
  // num_rcats is already clamped to 32, so in builds without asserts a larger count is cut down
  // silently.
  wxASSERT_MSG(numRcats <= 32, "at most 32 result categories");
  for (unsigned long r = 0; r < vxDI_SLOTS; ++r) {
    // A page exists for each used result category, and for the default slot when it is in use;
    // slots without a page stay null and are skipped everywhere.
    bool present = r < num_rcats || (r == vxDI_DEFAULT && use_default);
    pointers[r] = present ? new vxCatPVector : nullptr;
    newcount[r] = 0;
  }
}

vxDisplayIndexGroup::~vxDisplayIndexGroup() {
  ClearContents();
  for (vxCatPVector*& page : pointers) {
    delete page;
    page = nullptr;
  }
}

void vxDisplayIndexGroup::ClearContents() {
  wxMutexLocker hold(lock);
  // Pages are emptied but kept, so the group can be filled again with the same categories.
  for (vxCatPVector* page : pointers)
    if (page) page->rows.clear();
  for (vxIndexPack* entry : categories) delete entry;
  categories.clear();
  // With no blocks there is no current one.
  cindex = -1;
  std::fill(newcount, newcount + vxDI_SLOTS, 0UL);
}

bool vxDisplayIndexGroup::PagePresent(unsigned long rcat) const {
  return rcat < vxDI_SLOTS && pointers[rcat] != nullptr;
}

bool vxDisplayIndexGroup::AppendCatCore(vxCategoryResultIndexes* block) {
  auto* entry = new vxIndexPack(block);
  categories.push_back(entry);
  cindex = int(categories.size()) - 1;
  // In this mode each block gets a header row on every present page as soon as it is made, even
  // before it has results.
  if (hmode == he_ALWAYS) {
    for (unsigned long r = 0; r < vxDI_SLOTS; ++r) {
      if (!pointers[r]) continue;
      entry->fpoint[r] = int(pointers[r]->rows.size());
      pointers[r]->rows.push_back(entry);
      newcount[r] = 1;
    }
  }
  return true;
}

// Gives the block a list number equal to how many earlier blocks have one, and moves the later
// ones with a list up by one. Example: with blocks 0 and 2 numbered 0 and 1, giving block 1 a list
// numbers it 1 and block 2 becomes 2. A block that already has one keeps it.
void vxDisplayIndexGroup::GiveList(unsigned long pos) {
  vxIndexPack* entry = categories[pos];
  if (entry->haslist) return;
  unsigned long index = 0;
  for (unsigned long i = 0; i < pos; ++i)
    if (categories[i]->haslist) ++index;
  for (unsigned long i = pos + 1; i < categories.size(); ++i)
    if (categories[i]->haslist) ++categories[i]->blockindex;
  entry->blockindex = index;
  entry->haslist = true;
}

bool vxDisplayIndexGroup::AppendResults(vxResultUnitVector* results, unsigned long itemTotal) {
  wxMutexLocker hold(lock);
  return AppendPageResults(results, itemTotal);
}

bool vxDisplayIndexGroup::AppendPageResults(vxResultUnitVector* results,
                                            unsigned long itemTotal) {
  wxCHECK_MSG(results && itemTotal > 0 && !categories.empty(), false,
              "results need a block and an item total");
  // Results always go to the last block; because only that block is extended at a page's end,
  // every block's rows stay in one unbroken run on each page.
  vxIndexPack* entry = categories.back();
  GiveList(categories.size() - 1);
  if (!entry->block->AppendResult(results, itemTotal)) return false;
  for (unsigned long r = 0; r < num_rcats; ++r) AddPointers(r, entry);
  if (use_default) AddPointers(vxDI_DEFAULT, entry);
  return true;
}

// newcount is reset first, so a category with no new results reports 0 new rows for this page.
bool vxDisplayIndexGroup::AddPointers(unsigned long rcat, vxIndexPack* entry) {
  wxCHECK_MSG(PagePresent(rcat) && entry, false, "no page for the result category");
  newcount[rcat] = 0;
  unsigned long n = entry->block->CatCurrCount(rcat);
  if (n == 0) return true;
  std::vector<vxIndexPack*>& rows = pointers[rcat]->rows;
  // The block's first rows on this page: its first row is the page's current end, and in
  // header-per-block mode a header row comes before its results.
  if (entry->fpoint[rcat] < 0) {
    wxCHECK_MSG(hmode != he_ALWAYS, false, "header rows of mode 3 are made with the block");
    entry->fpoint[rcat] = int(rows.size());
    if (hmode == he_BLOCKS) {
      rows.push_back(entry);
      newcount[rcat] = 1;
    }
  }
  // One row per new result, each pointing at the block's entry; the row's distance from the
  // entry's first row tells which result it is.
  rows.insert(rows.end(), n, entry);
  newcount[rcat] += n;
  entry->hasrows = true;
  return true;
}

bool vxDisplayIndexGroup::ItemsProcessed(unsigned long itemTotal) {
  wxMutexLocker hold(lock);
  wxCHECK_MSG(cindex >= 0 && size_t(cindex) < categories.size(), false, "no current block");
  // A results page that brought nothing still gives the current block a list and adds its items to
  // its totals.
  GiveList(cindex);
  return categories[cindex]->block->NoResultsPage(itemTotal);
}

// newcount is read without the lock.
unsigned long vxDisplayIndexGroup::GetNewcount(unsigned long rcat) const {
  wxCHECK_MSG(rcat < vxDI_SLOTS, 0, "result category out of range");
  return newcount[rcat];
}

unsigned long vxDisplayIndexGroup::GetRowCount(unsigned long rcat) const {
  wxMutexLocker hold(lock);
  return PagePresent(rcat) ? pointers[rcat]->rows.size() : 0;
}

unsigned long vxDisplayIndexGroup::BlockCount() const {
  wxMutexLocker hold(lock);
  return categories.size();
}

bool vxDisplayIndexGroup::Locate(unsigned long rcat, unsigned long row, const wxString& function,
                                 const vxIndexPack*& entry, long& k) const {
  bool valid = rcat < num_rcats || (rcat == vxDI_DEFAULT && use_default);
  vxXAssertLog(valid, function, "Output category index is invalid!");
  if (!valid) return false;
  vxXAssertLog(pointers[rcat] != nullptr, function,
               "No pointers exist for the specified output category!");
  if (!pointers[rcat]) return false;
  bool inside = row < pointers[rcat]->rows.size();
  vxXAssertLog(inside, function, "The specified item is past the end of the item list!");
  if (!inside) return false;
  entry = pointers[rcat]->rows[row];
  // Example: with the block's first row at 4 and header rows in use, row 4 gives k -1 (the header)
  // and row 6 gives result 1.
  k = long(row) - entry->fpoint[rcat];
  wxCHECK_MSG(entry->fpoint[rcat] >= 0 && k >= 0, false, "row before its block");
  // With header rows, k 0 is the header and result j is k - 1.
  if (hmode == he_BLOCKS || hmode == he_ALWAYS) --k;
  return true;
}

wxString vxDisplayIndexGroup::GetHTML(unsigned long rcat, unsigned long row) const {
  wxMutexLocker hold(lock);
  const vxIndexPack* entry;
  long j;
  if (!Locate(rcat, row, "vxDisplayIndexGroup::GetHTML", entry, j)) return wxString();
  // A negative result number is the block's header row, answered with the category's header text.
  if (j < 0) return entry->block->GetCatHTML(rcat);
  return entry->block->GetHTML(rcat, j);
}

wxString vxDisplayIndexGroup::GetUrl(unsigned long rcat, unsigned long row) const {
  wxMutexLocker hold(lock);
  const vxIndexPack* entry;
  long j;
  if (!Locate(rcat, row, "vxDisplayIndexGroup::GetUrl", entry, j) || j < 0) return wxString();
  return entry->block->GetURL(rcat, j);
}

bool vxDisplayIndexGroup::ReverseLookup(unsigned long rcat, unsigned long row,
                                        unsigned long& blockIndex, int& item) const {
  wxMutexLocker hold(lock);
  const vxIndexPack* entry;
  long j;
  item = -1;
  if (!Locate(rcat, row, "vxDisplayIndexGroup::ReverseLookup", entry, j)) return false;
  blockIndex = entry->blockindex;
  // item stays -1 for a header row, while blockIndex still names the block.
  if (j >= 0) item = int(entry->block->GetProxy(rcat, j));
  return true;
}

bool vxDisplayIndexGroup::SetFicMarkHTML(unsigned long rcat, unsigned long row,
                                         vx_FicMark mark) {
  wxCHECK_MSG(mark >= vxfm_NONE && mark <= vxfm_DOWNLOADED, false, "not a fic mark");
  wxMutexLocker hold(lock);
  const vxIndexPack* entry;
  long j;
  if (!Locate(rcat, row, "vxDisplayIndexGroup::SetFicMarkHTML", entry, j) || j < 0) return false;
  // fmcolors is indexed by the mark, which the check above keeps within the known marks.
  return entry->block->AlterBgColour(rcat, j, fmcolors[mark]);
}

// ---------------------------------------------------------------- basic

vxDisplayIndex_Basic::vxDisplayIndex_Basic(bool useDefault, unsigned long numRcats,
                                           header_enum mode)
    : vxDisplayIndexGroup(useDefault, numRcats, mode) {}

bool vxDisplayIndex_Basic::AppendCategory(const wxString& name, const wxString& header) {
  wxMutexLocker hold(lock);
  return AppendCatCore(new vxCategoryResultIndexes(name, header));
}

// ---------------------------------------------------------------- FFN

vxDisplayIndex_FFN::vxDisplayIndex_FFN(bool useDefault, unsigned long numRcats)
    : vxDisplayIndexGroup(useDefault, numRcats, he_BLOCKS) {}

vxCatFFNResultIndexes* vxDisplayIndex_FFN::TypCpointer(int index) const {
  wxCHECK_MSG(index >= 0 && size_t(index) < categories.size(), nullptr, "block out of range");
  // Every block this group adds is made as a vxCatFFNResultIndexes, which the cast relies on.
  return static_cast<vxCatFFNResultIndexes*>(categories[index]->block);
}

bool vxDisplayIndex_FFN::CategorySame(unsigned long index,
                                      const vxFFNSCategory* category) const {
  vxCatFFNResultIndexes* block = TypCpointer(int(index));
  return block && block->SameCategory(category);
}

bool vxDisplayIndex_FFN::AppendCategory(const vxFFNSCategory* category, const wxString& header) {
  wxCHECK_MSG(category, false, "an FFN block needs its category");
  wxMutexLocker hold(lock);
  return AppendCatCore(new vxCatFFNResultIndexes(category, header));
}

bool vxDisplayIndex_FFN::AppendEmptCategories(const vxBulk_EmptyCatInfo* bundle) {
  wxCHECK_MSG(bundle, false, "no bundle of empty categories");
  wxMutexLocker hold(lock);
  for (unsigned i = 0; i < bundle->NumCats(); ++i) {
    auto* block = new vxCatFFNResultIndexes(bundle->GetLink(i), bundle->GetHeader(i));
    AppendCatCore(block);
    // Each stands for a stored result list, empty as it is.
    GiveList(categories.size() - 1);
    block->NoResultsPage(bundle->GetTCount(i));
  }
  return true;
}

int vxDisplayIndex_FFN::SetInsertMode(bool on) {
  wxMutexLocker hold(lock);
  if (on != insertmode) {
    insertmode = on;
    // Turning insert mode on sets the cursor before the first block, so the first InsertCategory
    // moves it to block 0; turning it off points it at the last block again.
    cindex = on ? -1 : int(categories.size()) - 1;
    for (vxIndexPack* entry : categories)
      static_cast<vxCatFFNResultIndexes*>(entry->block)->SetInsertMode(on);
  }
  return cindex;
}

bool vxDisplayIndex_FFN::InsertCatCore(vxCatFFNResultIndexes* block) {
  categories.insert(categories.begin() + cindex, new vxIndexPack(block));
  return true;
}

bool vxDisplayIndex_FFN::InsertCategory(const vxFFNSCategory* category, const wxString& header) {
  wxCHECK_MSG(insertmode && category, false, "inserting needs insert mode and a category");
  wxMutexLocker hold(lock);
  // When the cursor is on the last block, or there are no blocks and it is -1, a new block is
  // appended at the end.
  if (cindex + 1 == int(categories.size())) {
    auto* block = new vxCatFFNResultIndexes(category, header);
    block->SetInsertMode(true);
    return AppendCatCore(block);
  }
  ++cindex;
  // A block of the same category already at the next position is reused; otherwise a new block is
  // put in before it, shifting the later ones, and the update cursor moves along if it pointed at
  // or past that place.
  if (!CategorySame(cindex, category)) {
    auto* block = new vxCatFFNResultIndexes(category, header);
    block->SetInsertMode(true);
    InsertCatCore(block);
    if (ucursor >= cindex) ++ucursor;
  }
  return true;
}

bool vxDisplayIndex_FFN::InsertResults(vxResultUnitVector* results, unsigned long itemTotal) {
  wxMutexLocker hold(lock);
  wxCHECK_MSG(results && cindex != -1 && itemTotal > 0 && insertmode, false,
              "inserting results needs a current block in insert mode");
  return InsertPageResults(results, itemTotal);
}

bool vxDisplayIndex_FFN::InsertPageResults(vxResultUnitVector* results,
                                           unsigned long itemTotal) {
  vxIndexPack* entry = categories[cindex];
  GiveList(cindex);
  if (!TypCpointer(cindex)->InsertResult(results, itemTotal)) return false;
  for (unsigned long r = 0; r < vxDI_SLOTS; ++r) {
    if (!pointers[r]) continue;
    unsigned long n = entry->block->CatCurrCount(r);
    newcount[r] = 0;
    if (n == 0) continue;
    unsigned long rows = n;
    long start;
    // The block has no rows on this page yet: its run starts just after the run of the nearest
    // earlier block that has one, whose length is its results plus its header row. Example: an
    // earlier block starting at row 0 with 3 results covers rows 0 to 3, so this one starts at 4.
    // With no such block it starts at 0.
    if (entry->fpoint[r] < 0) {
      rows = n + 1;  // the block's header row comes first
      start = 0;
      for (int i = cindex - 1; i >= 0; --i) {
        const vxIndexPack* before = categories[i];
        if (before->fpoint[r] >= 0) {
          start = before->fpoint[r] + long(before->block->CatResCount(r)) + 1;
          break;
        }
      }
      entry->fpoint[r] = int(start);
    } else {
      // The block already has rows here; since all of them point to the same entry, adding the new
      // ones at its first row just lengthens its run.
      start = entry->fpoint[r];
    }
    std::vector<vxIndexPack*>& page = pointers[r]->rows;
    page.insert(page.begin() + start, rows, entry);
    // Every later block's run moved down by the rows added, so their first rows move with it.
    for (size_t i = size_t(cindex) + 1; i < categories.size(); ++i)
      if (categories[i]->fpoint[r] >= 0) categories[i]->fpoint[r] += int(rows);
    newcount[r] = rows;
  }
  entry->hasrows = true;
  return true;
}

bool vxDisplayIndex_FFN::NextUpdateCat(const vxFFNSCategory* category) {
  wxCHECK_MSG(category, false, "no category to update");
  wxMutexLocker hold(lock);
  // The search only goes forward from the current cursor, so categories are expected in stored
  // order; when none matches, the cursor stays where it was.
  for (size_t i = size_t(ucursor + 1); i < categories.size(); ++i) {
    if (CategorySame(i, category)) {
      ucursor = int(i);
      return true;
    }
  }
  return false;
}

bool vxDisplayIndex_FFN::UpdateFic(vxResultUnit* unit) {
  wxCHECK_MSG(unit, false, "no updated unit");
  wxMutexLocker hold(lock);
  // Without a block being updated the unit is freed, so ownership passes to the group in every
  // case.
  if (ucursor < 0) {
    delete unit;
    wxFAIL_MSG("no block is being updated");
    return false;
  }
  return TypCpointer(ucursor)->UpdateFic(unit);
}
