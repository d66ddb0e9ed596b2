/*
 * Walks every catalogue entry marked for one search slot, from 0 to 31: first the sections, then
 * each crossover section's lists. The cursor is in_crossovers, crossover_section, section_or_list
 * and entry, where section_or_list -1 means not started and -2 means finished. GetCurCat reads the
 * entry at that cursor. A collection or list vector whose own mark lacks the slot is skipped
 * whole. CountCats runs the walk once for the total, so LastCat can tell when position reaches it.
 */
#include "sites/ffn/ffncatindexer.h"

#include "core/tracelog.h"
#include "sites/ffn/ffncatholder.h"

// The indexer stays unusable unless the holder exists, the slot is below 32 and the catalogue is
// complete.
vx_PC_Indexer::vx_PC_Indexer(vxFFN_CatHolder* holder, unsigned slot_number) {
  if (holder == nullptr || slot_number > 31 || !holder->CrossIsComplete()) return;
  holder_link = holder;
  slot = slot_number;
  usable = true;
}

void vx_PC_Indexer::ResetIndex() {
  in_crossovers = false;
  crossover_section = 0;
  section_or_list = -1;
  entry = -1;
  position = 0;
}

namespace {
// The first entry after `after` that carries the slot's mark, or -1.
long NextMarked(const vxFFNCatCollection* coll, long after, unsigned slot) {
  if (coll == nullptr || !coll->Marks().IsMarked(slot)) return -1;
  for (unsigned long e = static_cast<unsigned long>(after + 1); e < coll->GetCount(); ++e)
    if (coll->MarkAtIndex(e, slot)) return static_cast<long>(e);
  return -1;
}
}  // namespace

bool vx_PC_Indexer::NextInSections() {
  // The search goes on after the current entry in the current section and from entry 0 in later
  // ones.
  for (int s = section_or_list; s < static_cast<int>(FFN_SECCOUNT); ++s) {
    const long found = NextMarked(holder_link->GetSection(s), s == section_or_list ? entry : -1, slot);
    if (found >= 0) {
      section_or_list = s;
      entry = found;
      ++position;
      return true;
    }
  }
  // With no section match the cursor moves to list 0 of crossover section 0, and NextIndex
  // searches the crossovers in the same call.
  in_crossovers = true;
  crossover_section = 0;
  section_or_list = 0;
  entry = -1;
  return false;
}

bool vx_PC_Indexer::NextInCrossovers() {
  for (int k = crossover_section; k < static_cast<int>(FFN_SECCOUNT); ++k) {
    const vxCatCollVector* vec = holder_link->GetCrossVector(k);
    const int first_list = k == crossover_section ? section_or_list : 0;
    if (vec == nullptr || !vec->marks.IsMarked(slot)) continue;
    for (size_t l = static_cast<size_t>(first_list); l < vec->lists.size(); ++l) {
      const bool same = k == crossover_section && static_cast<int>(l) == section_or_list;
      const long found = NextMarked(vec->lists[l].get(), same ? entry : -1, slot);
      if (found >= 0) {
        crossover_section = k;
        section_or_list = static_cast<int>(l);
        entry = found;
        ++position;
        return true;
      }
    }
  }
  section_or_list = -2;
  entry = -1;
  return false;
}

bool vx_PC_Indexer::NextIndex() {
  if (!usable || section_or_list == -2) return false;
  if (section_or_list == -1) section_or_list = 0;
  if (!in_crossovers && NextInSections()) return true;
  return NextInCrossovers();
}

vxFFNSCategory* vx_PC_Indexer::GetCurCat() const {
  if (!usable || section_or_list < 0 || entry < 0) return nullptr;
  const vxFFNCatCollection* coll = in_crossovers
                                       ? holder_link->GetCrossList(crossover_section, section_or_list)
                                       : holder_link->GetSection(section_or_list);
  return coll != nullptr ? coll->ItemAtIndex(entry) : nullptr;
}

// Resets before and after counting, so any walk in progress is lost.
long vx_PC_Indexer::CountCats() {
  ResetIndex();
  while (NextIndex()) {
  }
  total = position;
  ResetIndex();
  counted = true;
  vxXLogMessageI("vx_PC_Indexer::CountCats", 1, static_cast<int>(total));
  return total;
}
