/*
 * Result pages reach the last block through the group's `AppendResults`: `GiveList` gives the
 * block its result-list index, the block stores the units in `maindata` and records each result's
 * position under every result category it belongs to, and `AddPointers` then adds rows pointing at
 * the block's entry to each page, using the counts of that page alone. To read a row, `Locate`
 * turns it into an entry and an offset, and the block's position list turns the offset into a
 * unit. Rows and lists of a block that is not last go in at the hole of the gap vectors. Entries
 * after the hole store their list index and first rows less `listshift` and `rowshift`, and
 * `Crossed` adds or takes back those shifts as entries pass the hole, so one insert does not touch
 * every later entry. The group and each block have a mutex of their own, and the group holds its
 * lock while it calls block methods that take the block's lock.
 */
#include "search/displayindex.h"

#include <wx/debug.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "core/tracelog.h"
#include "core/utils.h"

// ---------------------------------------------------------------- block

vxCategoryResultIndexes::vxCategoryResultIndexes(const wxString& blockname, const wxString& prefix)
    : name(blockname), header(prefix) {
  // No slots exist yet, so this only zeroes `showntotal`; a header reads 0 out of 0 until the
  // first rebuild.
  MakeEmptyCatHeaders();
}

// The block owns `maindata` and every unit in it.
vxCategoryResultIndexes::~vxCategoryResultIndexes() { ClearMaindata(maindata); }

void vxCategoryResultIndexes::ClearMaindata(vxResultUnitVector* data) {
  // Null is a no-op: a block that never got a page has no data.
  if (!data) return;
  for (vxResultUnit* unit : *data) delete unit;
  delete data;
}

const vxCategoryResultIndexes::Slot* vxCategoryResultIndexes::FindSlot(unsigned long rcat) const {
  // Null when there is no slot table yet, `rcat` is past the 33 slots, or the category has no
  // results here; index holds place plus one, so `index[5] == 2` means `list[1]`.
  if (!slots || rcat >= vxDI_SLOTS || slots->index[rcat] == 0) return nullptr;
  return &slots->list[slots->index[rcat] - 1U];
}

unsigned long vxCategoryResultIndexes::CountLocked(unsigned long rcat) const {
  const Slot* slot = FindSlot(rcat);
  return slot ? slot->counts : 0;
}

void vxCategoryResultIndexes::IndexResult(unsigned long pos, bool counted) {
  // The slot table is made with the block's first indexed result.
  if (!slots) slots = std::make_unique<Slots>();
  ForEachCategory((*maindata)[pos], [&](unsigned r) {
    // The first result in category `r` appends a slot and records its place plus one; 33 slots at
    // most fit in an unsigned char.
    unsigned char& at = slots->index[r];
    if (at == 0) {
      slots->list.emplace_back();
      at = static_cast<unsigned char>(slots->list.size());
    }
    Slot& slot = slots->list[at - 1U];
    // Positions go in arrival order, so result j of a category is `positions[j]`.
    slot.positions.push_back(pos);
    if (counted) {
      ++slot.lastcounts;
      ++slot.counts;
    }
  });
}

void vxCategoryResultIndexes::ClearIndexes() {
  if (!slots) return;
  for (Slot& slot : slots->list) slot.positions.clear();
}

void vxCategoryResultIndexes::ClearLastCounts() {
  // `lastcounts` counts only the latest page, so it is zeroed before each page is indexed.
  if (!slots) return;
  for (Slot& slot : slots->list) slot.lastcounts = 0;
}

void vxCategoryResultIndexes::MakeEmptyCatHeaders() {
  // Header counts read zero until `RebuildCatHeaders` copies the live counts in.
  if (slots)
    for (Slot& slot : slots->list) slot.shown = 0;
  showntotal = 0;
}

wxString vxCategoryResultIndexes::PercLocked(unsigned long rcat) const {
  // The share is of `itemtotal`, which also counts items of pages whose results were all dropped.
  return PercentOf(CountLocked(rcat), itemtotal);
}

void vxCategoryResultIndexes::RebuildCatHeaders() {
  // Headers show a snapshot: the counts and item total as of the last page or dropped page.
  if (slots)
    for (Slot& slot : slots->list) slot.shown = slot.counts;
  showntotal = itemtotal;
}

unsigned long vxCategoryResultIndexes::AppendNewRes(vxResultUnitVector* results) {
  // The first page's vector becomes `maindata` itself and its units start at 0.
  if (!maindata) {
    maindata = results;
    return 0;
  }
  // Later pages copy their unit pointers into `maindata` and free only their own vector, since the
  // units now belong to `maindata`; e.g. with 10 units held, a page of 4 lands at 10 to 13 and 10
  // is returned.
  unsigned long old = maindata->size();
  maindata->insert(maindata->end(), results->begin(), results->end());
  delete results;
  return old;
}

void vxCategoryResultIndexes::IndexingLoopAppend(unsigned long from) {
  // After this loop `lastcounts` holds each category's count in the new page alone, which
  // `CatCurrCount` reports.
  ClearLastCounts();
  for (unsigned long p = from; p < maindata->size(); ++p) IndexResult(p, true);
}

bool vxCategoryResultIndexes::AppendLocked(vxResultUnitVectorPtr results,
                                           unsigned long itemTotal) {
  // A null or empty page is refused with false, and nothing is added to the totals.
  wxCHECK_MSG(results && !results->empty(), false, "no results to append");
  // The item total is added before the headers are rebuilt so their percentages include this page.
  itemtotal += itemTotal;
  // `release` hands the vector to `AppendNewRes`, which returns where its units begin in
  // `maindata`.
  IndexingLoopAppend(AppendNewRes(results.release()));
  RebuildCatHeaders();
  return true;
}

bool vxCategoryResultIndexes::AppendResult(vxResultUnitVectorPtr results,
                                           unsigned long itemTotal) {
  wxMutexLocker hold(lock);
  return AppendLocked(std::move(results), itemTotal);
}

bool vxCategoryResultIndexes::NoResultsPage(unsigned long itemTotal) {
  wxMutexLocker hold(lock);
  // Only the item total grows, so header percentages fall while counts stay.
  itemtotal += itemTotal;
  RebuildCatHeaders();
  return true;
}

bool vxCategoryResultIndexes::PosLocked(unsigned long rcat, unsigned long j,
                                        unsigned long& pos) const {
  const Slot* slot = FindSlot(rcat);
  // False, with a debug report, when the block has no results in `rcat` or j is past them.
  wxCHECK_MSG(slot && j < slot->positions.size(), false, "Index out of range");
  pos = slot->positions[j];
  return true;
}

wxString vxCategoryResultIndexes::GetHTML(unsigned long rcat, unsigned long j) const {
  wxMutexLocker hold(lock);
  unsigned long pos;
  if (!PosLocked(rcat, j, pos)) return wxString();
  // The result's position in `maindata` is shown in small print ahead of its own HTML.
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
  // `pos` is the result's position in `maindata`, used as its item number by `ReverseLookup`.
  PosLocked(rcat, j, pos);
  return pos;
}

wxString vxCategoryResultIndexes::GetCatHTML(unsigned long rcat) const {
  wxMutexLocker hold(lock);
  // Out-of-range categories are refused here; a valid one with no results shows a count of 0.
  wxCHECK_MSG(rcat < vxDI_SLOTS, wxString(), "Index out of range");
  const Slot* slot = FindSlot(rcat);
  // Uses the shown counts, not the live ones: e.g. shown 3 and `showntotal` 40 give the header
  // followed by "3 items out of 40 (percentage) found".
  const unsigned long count = slot ? slot->shown : 0;
  return header + SInt2Str(count) + " items out of " + SInt2Str(showntotal) + " (" +
         PercentOf(count, showntotal) + ") found";
}

unsigned long vxCategoryResultIndexes::CatResCount(unsigned long rcat) const {
  wxMutexLocker hold(lock);
  return rcat < vxDI_SLOTS ? CountLocked(rcat) : 0;
}

unsigned long vxCategoryResultIndexes::CatCurrCount(unsigned long rcat) const {
  wxMutexLocker hold(lock);
  // The count from the block's last page; `AddPointers` adds this many rows.
  const Slot* slot = FindSlot(rcat);
  return slot ? slot->lastcounts : 0;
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
  // The six characters after the first marker are replaced with `colour`; the check makes sure six
  // characters follow the marker.
  static const wxString marker = "bgcolor=\"#";
  int at = html.Find(marker);
  wxCHECK_MSG(at != wxNOT_FOUND && size_t(at) + marker.length() + 6 <= html.length(), false,
              "result row without a background colour");
  html.replace(size_t(at) + marker.length(), 6, colour);
  unit->SetHTML(html);
  return true;
}

// ---------------------------------------------------------------- entry

vxIndexPack::vxIndexPack(std::unique_ptr<vxCategoryResultIndexes> entryblock) : block(std::move(entryblock)) {}

// ---------------------------------------------------------------- group

vxDisplayIndexGroup::vxDisplayIndexGroup(bool useDefault, unsigned long numRcats,
                                         header_enum mode)
    : use_default(useDefault), num_rcats(std::min(numRcats, 32UL)), hmode(mode) {
  // `num_rcats` was already clamped to 32 above; this assertion only reports the larger request.
  wxASSERT_MSG(numRcats <= 32, "at most 32 result categories");
  for (unsigned long r = 0; r < vxDI_SLOTS; ++r) {
    // Pages exist for categories below `num_rcats` and for the default when used; `pageorder`
    // gives each its place in an entry's `PageRows` array, e.g. 2 categories plus default give
    // pages 0, 1, 32 places 0, 1, 2 and `numpages` 3.
    bool present = r < num_rcats || (r == vxDI_DEFAULT && use_default);
    if (present) {
      pointers[r] = std::make_unique<vxCatPVector>();
      pageorder[r] = static_cast<unsigned char>(numpages++);
    }
    newcount[r] = 0;
  }
}

vxDisplayIndexGroup::~vxDisplayIndexGroup() { ClearContents(); }

void vxDisplayIndexGroup::ClearContents() {
  wxMutexLocker hold(lock);
  // Pages stay and are only emptied; clearing `categories` frees every entry and its block.
  for (const auto& page : pointers)
    if (page) page->rows.clear();
  categories.clear();
  listcount = 0;
  cindex = -1;
  std::fill(newcount, newcount + vxDI_SLOTS, 0UL);
  // With no entries left, the shifts and before-hole totals go back to zero.
  listshift = listsbefore = 0;
  std::fill(rowshift, rowshift + vxDI_SLOTS, 0UL);
  std::fill(rowsbefore, rowsbefore + vxDI_SLOTS, 0UL);
}

bool vxDisplayIndexGroup::PagePresent(unsigned long rcat) const {
  return rcat < vxDI_SLOTS && pointers[rcat] != nullptr;
}

void vxDisplayIndexGroup::Crossed(vxIndexPack& entry, bool before) {
  // Coming before the hole the entry takes the shifts in, going after it
  // gives them back.
  entry.afterhole = !before;
  // Before the hole an entry stores its real list index; after it, that index less `listshift`.
  // Crossing converts between the two: e.g. stored 3 with shift 2 becomes 5 when it comes before.
  if (entry.haslist) {
    entry.blockindex += before ? listshift : 0UL - listshift;
    // `0UL - x` wraps, and unsigned arithmetic brings every stored value back to the right number
    // once the shift is added again.
    listsbefore += before ? 1UL : 0UL - 1UL;
  }
  if (!entry.pages) return;
  for (unsigned long r = 0; r < vxDI_SLOTS; ++r) {
    if (!pointers[r]) continue;
    vxIndexPack::PageRows& page = entry.pages[pageorder[r]];
    const unsigned long count = page.count;
    // A page on which the entry has no rows has no first row to shift and adds nothing to
    // `rowsbefore`.
    if (count == 0) continue;
    page.first += before ? rowshift[r] : 0UL - rowshift[r];
    rowsbefore[r] += before ? count : 0UL - count;
  }
}

void vxDisplayIndexGroup::MoveHole(unsigned long pos) {
  // Moves the hole of `categories` to `pos`, with `Crossed` adjusting each entry passed and the
  // side it ends on.
  categories.MoveHole(pos, [this](std::unique_ptr<vxIndexPack>& entry, bool before) { Crossed(*entry, before); });
}

vxIndexPack::PageRows* vxDisplayIndexGroup::RowsOn(const vxIndexPack* entry, unsigned long rcat) const {
  // Null when the entry has no rows on any page yet or the page does not exist.
  if (!entry->pages || !PagePresent(rcat)) return nullptr;
  return &entry->pages[pageorder[rcat]];
}

bool vxDisplayIndexGroup::HasRows(const vxIndexPack* entry, unsigned long rcat) const {
  const vxIndexPack::PageRows* rows = RowsOn(entry, rcat);
  return rows && rows->count > 0;
}

unsigned long vxDisplayIndexGroup::FirstRow(const vxIndexPack* entry, unsigned long rcat) const {
  // Expects the entry to have rows on `rcat`; `RowsOn` is dereferenced unchecked.
  return RowsOn(entry, rcat)->first + (entry->afterhole ? rowshift[rcat] : 0UL);
}

unsigned long vxDisplayIndexGroup::ListIndex(const vxIndexPack* entry) const {
  return entry->blockindex + (entry->afterhole ? listshift : 0UL);
}

bool vxDisplayIndexGroup::AppendCatCore(std::unique_ptr<vxCategoryResultIndexes> block) {
  categories.push_back(std::make_unique<vxIndexPack>(std::move(block)));
  // The appended block becomes the current one that `ItemsProcessed` refers to.
  cindex = int(categories.size()) - 1;
  // In mode 3 every page gets the block's header row at once, and `newcount` reports that one row;
  // as the block is last, `AddRows` does not move the hole.
  if (hmode == he_ALWAYS) {
    for (unsigned long r = 0; r < vxDI_SLOTS; ++r) {
      if (!pointers[r]) continue;
      AddRows(categories.size() - 1, r, 1);
      newcount[r] = 1;
    }
  }
  return true;
}

void vxDisplayIndexGroup::InsertEntry(unsigned long pos, std::unique_ptr<vxCategoryResultIndexes> block) {
  auto entry = std::make_unique<vxIndexPack>(std::move(block));
  const bool atend = pos == categories.size();
  // A block put in elsewhere has no list or rows yet, so it stores nothing that needs a shift.
  if (!atend) entry->afterhole = false;  // it goes in just before the hole
  categories.Insert(pos, std::move(entry),
                    [this](std::unique_ptr<vxIndexPack>& crossed, bool before) { Crossed(*crossed, before); });
}

void vxDisplayIndexGroup::GiveList(unsigned long pos) {
  vxIndexPack* entry = categories[pos].get();
  // A block gets its list once, with its first page or dropped page.
  if (entry->haslist) return;
  // The last entry follows all lists there are; one ahead of others comes
  // to stand just before the hole, and the ones after it move on by one.
  unsigned long index = listcount;
  if (pos + 1 < categories.size()) {
    // With the hole right after the entry, `listsbefore` counts exactly the lists ahead of it, and
    // `listshift` moves every later list on by one.
    MoveHole(pos + 1);
    index = listsbefore;
    ++listshift;
  }
  // An entry after the hole stores its index less the shift: a last entry with 5 lists existing
  // and `listshift` 2 stores 3, and `ListIndex` gives back 5.
  entry->blockindex = index - (entry->afterhole ? listshift : 0UL);
  if (!entry->afterhole) ++listsbefore;
  entry->haslist = true;
  ++listcount;
}

void vxDisplayIndexGroup::AddRows(unsigned long pos, unsigned long rcat, unsigned long n) {
  vxIndexPack* entry = categories[pos].get();
  const bool last = pos + 1 == categories.size();
  // Moving the hole just behind the entry makes `rowsbefore` count the rows of all blocks ahead of
  // it.
  if (!last) MoveHole(pos + 1);
  // The per-page array is made with the entry's first row on any page, sized for every page there
  // is.
  if (!entry->pages) entry->pages = std::make_unique<vxIndexPack::PageRows[]>(numpages);
  vxIndexPack::PageRows& page = *RowsOn(entry, rcat);
  vxGapVector<vxIndexPack*>& rows = pointers[rcat]->rows;
  unsigned long at;
  if (HasRows(entry, rcat)) {
    // All of the entry's rows point at the same entry, so inserting at its first row keeps them
    // together; the last block simply appends.
    at = last ? rows.size() : FirstRow(entry, rcat);
  } else {
    at = last ? rows.size() : rowsbefore[rcat];
    // A first row on this page stands after the rows of the blocks ahead; an entry after the hole
    // stores it less the shift.
    page.first = at - (entry->afterhole ? rowshift[rcat] : 0UL);
  }
  rows.Insert(at, n, entry);
  page.count += n;
  if (!entry->afterhole) rowsbefore[rcat] += n;
  // Every block behind this one now starts n rows later on this page.
  if (!last) rowshift[rcat] += n;
}

bool vxDisplayIndexGroup::AppendResults(vxResultUnitVectorPtr results, unsigned long itemTotal) {
  wxMutexLocker hold(lock);
  return AppendPageResults(std::move(results), itemTotal);
}

bool vxDisplayIndexGroup::AppendPageResults(vxResultUnitVectorPtr results,
                                            unsigned long itemTotal) {
  // A page needs an item total above zero and a block to go to, which is always the last one.
  wxCHECK_MSG(results && itemTotal > 0 && !categories.empty(), false,
              "results need a block and an item total");
  const unsigned long pos = categories.size() - 1;
  vxIndexPack* entry = categories[pos].get();
  // The list index is given before the block takes the page, even when the block then refuses it.
  GiveList(pos);
  if (!entry->block->AppendResult(std::move(results), itemTotal)) return false;
  for (unsigned long r = 0; r < num_rcats; ++r) AddPointers(r, pos);
  if (use_default) AddPointers(vxDI_DEFAULT, pos);
  return true;
}

bool vxDisplayIndexGroup::AddPointers(unsigned long rcat, unsigned long pos) {
  wxCHECK_MSG(PagePresent(rcat) && pos < categories.size(), false, "no page for the result category");
  vxIndexPack* entry = categories[pos].get();
  // Reset first, so a page with no new results in `rcat` reports 0.
  newcount[rcat] = 0;
  unsigned long n = entry->block->CatCurrCount(rcat);
  if (n == 0) return true;
  if (!HasRows(entry, rcat)) {
    wxCHECK_MSG(hmode != he_ALWAYS, false, "header rows of mode 3 are made with the block");
    // In mode 2 a block's first rows on a page bring its header row along: 4 new results give 5
    // rows, the header standing first.
    if (hmode == he_BLOCKS) ++n;  // the block's header row comes first
  }
  AddRows(pos, rcat, n);
  newcount[rcat] = n;
  entry->hasrows = true;
  return true;
}

bool vxDisplayIndexGroup::ItemsProcessed(unsigned long itemTotal) {
  wxMutexLocker hold(lock);
  // Needs a current block from `AppendCatCore`.
  wxCHECK_MSG(cindex >= 0 && size_t(cindex) < categories.size(), false, "no current block");
  GiveList(cindex);
  return categories[cindex]->block->NoResultsPage(itemTotal);
}

unsigned long vxDisplayIndexGroup::GetNewcount(unsigned long rcat) const {
  // Read without the lock.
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
  wxCHECK_MSG(HasRows(entry, rcat), false, "row of a block without rows");
  // Offset of the row within its block's rows on this page.
  k = long(row) - long(FirstRow(entry, rcat));
  wxCHECK_MSG(k >= 0, false, "row before its block");
  // With header rows, k 0 is the header and result j is k - 1.
  if (hmode == he_BLOCKS || hmode == he_ALWAYS) --k;
  return true;
}

wxString vxDisplayIndexGroup::GetHTML(unsigned long rcat, unsigned long row) const {
  wxMutexLocker hold(lock);
  const vxIndexPack* entry;
  long j;
  if (!Locate(rcat, row, "vxDisplayIndexGroup::GetHTML", entry, j)) return wxString();
  // A header row shows the block's category header with its shown counts.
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
  // The list index in the run's result collection, not the block's position among the entries.
  blockIndex = ListIndex(entry);
  if (j >= 0) item = int(entry->block->GetProxy(rcat, j));
  return true;
}

bool vxDisplayIndexGroup::SetFicMarkHTML(unsigned long rcat, unsigned long row,
                                         vx_FicMark mark) {
  // The mark is checked before the lock is taken; `fmcolors[mark]` gives its colour, and header
  // rows cannot take one.
  wxCHECK_MSG(mark >= vxfm_NONE && mark <= vxfm_DOWNLOADED, false, "not a fic mark");
  wxMutexLocker hold(lock);
  const vxIndexPack* entry;
  long j;
  if (!Locate(rcat, row, "vxDisplayIndexGroup::SetFicMarkHTML", entry, j) || j < 0) return false;
  return entry->block->AlterBgColour(rcat, j, fmcolors[mark]);
}

// ---------------------------------------------------------------- basic

vxDisplayIndex_Basic::vxDisplayIndex_Basic(bool useDefault, unsigned long numRcats,
                                           header_enum mode)
    : vxDisplayIndexGroup(useDefault, numRcats, mode) {}

bool vxDisplayIndex_Basic::AppendCategory(const wxString& name, const wxString& header) {
  wxMutexLocker hold(lock);
  // The new block goes last and becomes current; in mode 3 it gets its header rows at once.
  return AppendCatCore(std::make_unique<vxCategoryResultIndexes>(name, header));
}
