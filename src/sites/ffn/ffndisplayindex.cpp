/*
 * Builds the display index for FFN search results. Each block holds one category's results and a
 * shared reference that keeps that category's catalogue alive. In insert mode a new run merges
 * into existing blocks: cindex moves forward through blocks, matching ones are reused, new
 * categories get new blocks, and results are spliced in at each block's insert position. Story
 * updates walk blocks forward with ucursor and replace stories by ID. Both levels lock their own
 * mutex around every change.
 */
#include "sites/ffn/ffndisplayindex.h"

#include <wx/debug.h>

#include <algorithm>
#include <memory>

#include "core/tracelog.h"
#include "core/utils.h"
#include "sites/ffn/ffncategory.h"
#include "sites/ffn/ffnsearch.h"

// ---------------------------------------------------------------- FFN block

vxCatFFNResultIndexes::vxCatFFNResultIndexes(vxFFNSCategoryRef ffncat, const wxString& prefix)
    : vxCategoryResultIndexes(ffncat ? ffncat->GetName() : wxString(), prefix),
      category(std::move(ffncat)) {}

void vxCatFFNResultIndexes::SetInsertMode(bool on) {
  wxMutexLocker hold(lock);
  insertmode = on;
}

// Splices results in at ipos and returns the old ipos. E.g. 5 stories with ipos 2 and 3 new ones
// give [s0,s1,n0,n1,n2,s2,s3,s4], return 2 and leave ipos 5. Both the old vector and the results
// vector are deleted, while their unit pointers move into the merged vector.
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

void vxCatFFNResultIndexes::IndexingLoopInsert(unsigned long first, unsigned long qlen) {
  ClearLastCounts();
  ClearIndexes();
  // Indexes are rebuilt from scratch over the whole block, and only positions first to
  // first+qlen-1 are flagged as new.
  for (unsigned long p = 0; p < maindata->size(); ++p) IndexResult(p, p >= first && p < first + qlen);
}

bool vxCatFFNResultIndexes::InsertResult(vxResultUnitVectorPtr results, unsigned long itemTotal) {
  wxMutexLocker hold(lock);
  wxCHECK_MSG(insertmode, false, "block is not in insert mode");
  // Inserting at the end is the same as appending.
  if (SizeLocked() == ipos) return AppendLocked(std::move(results), itemTotal);
  wxCHECK_MSG(results && !results->empty(), false, "no results to insert");
  unsigned long qlen = results->size();
  IndexingLoopInsert(InsertNewRes(results.release()), qlen);
  // The headers count the stories the block holds, the new ones too.
  itemtotal += itemTotal;
  RebuildCatHeaders();
  return true;
}

bool vxCatFFNResultIndexes::UpdateFic(vxResultUnit* unit) {
  wxMutexLocker hold(lock);
  unsigned long size = SizeLocked();
  // Updates come in stored order, so the search starts after the last one;
  // a site that lists them otherwise must still hit the right story.
  for (unsigned long step = 0; step < size; ++step) {
    // Circular search starting at uindex; e.g. size 4 and uindex 3 try 3, 0, 1, 2.
    unsigned long p = (uindex + step) % size;
    if ((*maindata)[p]->SameID(unit->GetID())) {
      delete (*maindata)[p];
      (*maindata)[p] = unit;
      uindex = p + 1;
      return true;
    }
  }
  // The unit is owned here either way: it replaces the stored one or is deleted when no ID
  // matches.
  delete unit;
  return false;
}

bool vxCatFFNResultIndexes::IdAt(unsigned long item, unsigned long& id) const {
  wxMutexLocker hold(lock);
  if (item >= SizeLocked()) return false;
  id = (*maindata)[item]->GetID();
  return true;
}

// ---------------------------------------------------------------- FFN

vxDisplayIndex_FFN::vxDisplayIndex_FFN(bool useDefault, unsigned long numRcats)
    : vxDisplayIndexGroup(useDefault, numRcats, he_BLOCKS) {}

vxCatFFNResultIndexes* vxDisplayIndex_FFN::TypCpointer(int index) const {
  // Every block in this group is created as a vxCatFFNResultIndexes, so the static_cast holds.
  wxCHECK_MSG(index >= 0 && size_t(index) < categories.size(), nullptr, "block out of range");
  return static_cast<vxCatFFNResultIndexes*>(categories[index]->block.get());
}

bool vxDisplayIndex_FFN::CategorySame(unsigned long index,
                                      const vxFFNSCategory* category) const {
  vxCatFFNResultIndexes* block = TypCpointer(int(index));
  return block && block->SameCategory(category);
}

bool vxDisplayIndex_FFN::AppendCategory(vxFFNSCategoryRef category, const wxString& header) {
  wxCHECK_MSG(category, false, "an FFN block needs its category");
  wxMutexLocker hold(lock);
  return AppendCatCore(std::make_unique<vxCatFFNResultIndexes>(std::move(category), header));
}

bool vxDisplayIndex_FFN::AppendEmptCategories(const vxBulk_EmptyCatInfo* bundle) {
  wxCHECK_MSG(bundle, false, "no bundle of empty categories");
  wxMutexLocker hold(lock);
  for (unsigned i = 0; i < bundle->NumCats(); ++i) {
    auto block = std::make_unique<vxCatFFNResultIndexes>(bundle->GetLink(i), bundle->GetHeader(i));
    vxCatFFNResultIndexes* added = block.get();
    AppendCatCore(std::move(block));
    // Each stands for a stored result list, empty as it is.
    GiveList(categories.size() - 1);
    added->NoResultsPage(bundle->GetTCount(i));
  }
  return true;
}

int vxDisplayIndex_FFN::SetInsertMode(bool on) {
  wxMutexLocker hold(lock);
  if (on != insertmode) {
    insertmode = on;
    // Entering insert mode puts cindex before the first block; leaving puts it on the last block.
    cindex = on ? -1 : int(categories.size()) - 1;
    for (size_t i = 0; i < categories.size(); ++i)
      static_cast<vxCatFFNResultIndexes*>(categories[i]->block.get())->SetInsertMode(on);
  }
  return cindex;
}

bool vxDisplayIndex_FFN::InsertCatCore(std::unique_ptr<vxCatFFNResultIndexes> block) {
  InsertEntry(cindex, std::move(block));
  return true;
}

bool vxDisplayIndex_FFN::InsertCategory(const vxFFNSCategoryRef& category, const wxString& header) {
  wxCHECK_MSG(insertmode && category, false, "inserting needs insert mode and a category");
  wxMutexLocker hold(lock);
  // At the last block, a new category is appended in insert mode.
  if (cindex + 1 == int(categories.size())) {
    auto block = std::make_unique<vxCatFFNResultIndexes>(category, header);
    block->SetInsertMode(true);
    return AppendCatCore(std::move(block));
  }
  ++cindex;
  // A block already showing this category is reused as is; otherwise a new block is placed at
  // cindex.
  if (!CategorySame(cindex, category.get())) {
    auto block = std::make_unique<vxCatFFNResultIndexes>(category, header);
    block->SetInsertMode(true);
    InsertCatCore(std::move(block));
    // ucursor is moved along so it still names the block it named before the new one was placed.
    if (ucursor >= cindex) ++ucursor;
  }
  return true;
}

bool vxDisplayIndex_FFN::InsertResults(vxResultUnitVectorPtr results, unsigned long itemTotal) {
  wxMutexLocker hold(lock);
  wxCHECK_MSG(results && cindex != -1 && itemTotal > 0 && insertmode, false,
              "inserting results needs a current block in insert mode");
  return InsertPageResults(std::move(results), itemTotal);
}

bool vxDisplayIndex_FFN::InsertPageResults(vxResultUnitVectorPtr results,
                                           unsigned long itemTotal) {
  vxIndexPack* entry = categories[cindex].get();
  GiveList(cindex);
  if (!TypCpointer(cindex)->InsertResult(std::move(results), itemTotal)) return false;
  for (unsigned long r = 0; r < vxDI_SLOTS; ++r) {
    if (!pointers[r]) continue;
    unsigned long n = entry->block->CatCurrCount(r);
    newcount[r] = 0;
    if (n == 0) continue;
    // Example: 3 new stories in a slot where the block has no rows yet add 4 rows.
    if (!HasRows(entry, r)) ++n;  // the block's header row comes first
    AddRows(cindex, r, n);
    newcount[r] = n;
  }
  entry->hasrows = true;
  return true;
}

bool vxDisplayIndex_FFN::NextUpdateCat(const vxFFNSCategory* category) {
  wxCHECK_MSG(category, false, "no category to update");
  wxMutexLocker hold(lock);
  // Searches only after the current block, so updates must arrive in block order.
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
  if (ucursor < 0) {
    delete unit;
    wxFAIL_MSG("no block is being updated");
    return false;
  }
  return TypCpointer(ucursor)->UpdateFic(unit);
}

bool vxDisplayIndex_FFN::StoryAt(unsigned long listIndex, unsigned long item, const vxFFNSCategory*& category,
                                 unsigned long& id) const {
  wxMutexLocker hold(lock);
  for (size_t i = 0; i < categories.size(); ++i) {
    const vxIndexPack* entry = categories[i].get();
    // Only blocks given a stored list are searched, and the one whose list index matches answers.
    if (!entry->haslist || ListIndex(entry) != listIndex) continue;
    const vxCatFFNResultIndexes* block = TypCpointer(int(i));
    if (!block || !block->IdAt(item, id)) return false;
    category = block->GetCategory();
    return true;
  }
  return false;
}
