// Turning a search's picks into the marks of its slot.
#include "core/tracelog.h"
#include "sites/ffn/ffncatholder.h"
#include "sites/ffn/ffncatindexer.h"
#include "sites/ffn/ffncatselect.h"

namespace {
// Context tag passed to the assertions and the trace message in ApplyCatPicker.
const char* const kApply = "vxFFN_CatHolder::ApplyCatPicker";

// A list's and a vector's marks say only whether something below is marked.
void RecomputeVector(vxCatCollVector* vec, unsigned slot) {
  // RecomputeMark runs on every list even after one returns true, so each list's own mark is
  // refreshed; the vector's mark is the OR of them.
  bool any = false;
  for (const auto& list : vec->lists)
    if (list->RecomputeMark(slot)) any = true;
  vec->marks.SetMark(slot, any);
}
}  // namespace

// Marks every entry the picks select in this slot, then trims and extends that set with the picks'
// AND and OR expressions. It returns the count of marks made, never below 0.
unsigned long vxFFN_CatHolder::ApplyCatPicker(vxFFN_CatP_SelCat* selection, unsigned slot) {
  vxXAssertLog(slot < 32, kApply, "Search exceeds 32");
  vxXAssertLog(selection != nullptr, kApply, "The category picker is null!");
  vxXAssertLog(CrossIsComplete(), kApply, "Crossover categories are incomplete!");
  if (slot >= 32 || selection == nullptr || !CrossIsComplete()) return 0;
  // A slot applied before starts from no marks, so picks dropped since then leave nothing behind.
  if (marks.IsMarked(slot)) ClearMarks(slot);
  // The pair set lives while the picks are applied; the steps below reach it
  // through pair_set.
  vxFFNCrossoverCatSet pairs;
  // pair_set points at a local, so it is reset to null before returning; the crossover steps below
  // reach the pair set only through it.
  pair_set = &pairs;
  // Kept signed because the filter step decrements it; a negative total is returned as 0.
  long count = static_cast<long>(ApplyByCategory(selection, slot));
  if (selection->NotEmptyFil()) ApplyCatFilters(count, selection, slot);
  // Section and vector marks are recomputed only after filtering, since either filter pass can
  // empty or fill a list.
  for (const auto& coll : sections) coll->RecomputeMark(slot);
  for (const auto& vec : cross_sect) RecomputeVector(vec.get(), slot);
  marks.SetMark(slot, true);
  pair_set = nullptr;
  vxXLogMessageI(kApply, 1, static_cast<int>(count));
  return count < 0 ? 0 : static_cast<unsigned long>(count);
}

bool vxFFN_CatHolder::ClearMarks(unsigned slot) {
  unsigned long n = 0;
  for (const auto& coll : sections) coll->SetMark(slot, false, n, nullptr);
  for (unsigned k = 0; k < FFN_SECCOUNT; ++k) SetMarkCrossover(k, slot, false, n);
  marks.SetMark(slot, false);
  return true;
}

bool vxFFN_CatHolder::SetMarkCrossover(unsigned k, unsigned slot, bool on, unsigned long& count) {
  // count is reset here, so it reports this vector alone: the sum of each list's SetMark count.
  count = 0;
  if (k >= FFN_SECCOUNT || cross_sect[k] == nullptr) return true;
  for (const auto& list : cross_sect[k]->lists) {
    unsigned long n = 0;
    list->SetMark(slot, on, n, pair_set);
    count += n;
  }
  cross_sect[k]->marks.SetMark(slot, on);
  return true;
}

// Unknown section, crossover or holder names are skipped. A named hit adds one to the count, and a
// "*" pick adds the count SetMark reports.
unsigned long vxFFN_CatHolder::ApplyByCategory(vxFFN_CatP_SelCat* selection, unsigned slot) {
  unsigned long count = 0;
  selection->ResetIndex();
  while (selection->NextIndex()) {
    const wxString group = selection->GetGroupSection();
    const wxString category = selection->GetCatName();
    unsigned long n = 0;
    if (!selection->IsCrossover()) {
      const int s = SectionName2Index(group);
      if (s < 0) continue;
      if (category == "*") {
        sections[s]->SetMark(slot, true, n, nullptr);
        count += n;
      } else if (sections[s]->MarkByName(category, true, slot, nullptr)) {
        ++count;
      }
      continue;
    }
    const int k = FindCSectionIndex(selection->GetCrossSection());
    if (k < 0) continue;
    vxCatCollVector* vec = cross_sect[k].get();
    // Group "*" covers every holder list of the crossover section. With category "*" the whole
    // vector is marked; otherwise the named pair is marked in each list holding it, and each hit
    // counts once.
    if (group == "*") {
      if (category == "*") {
        SetMarkCrossover(k, slot, true, n);
        count += n;
        continue;
      }
      for (const auto& list : vec->lists) {
        if (list->MarkByName(category, true, slot, pair_set)) {
          ++count;
          vec->marks.SetMark(slot, true);
        }
      }
      continue;
    }
    const int e = FindCrossoverByName(k, group);
    if (e < 0) continue;
    vxFFNCatCollection* list = vec->lists[e].get();
    if (category == "*") {
      list->SetMark(slot, true, n, pair_set);
      count += n;
      vec->marks.SetMark(slot, true);
    } else if (list->MarkByName(category, true, slot, pair_set)) {
      ++count;
      vec->marks.SetMark(slot, true);
      list->Marks().SetMark(slot, true);
    }
  }
  return count;
}

bool vxFFN_CatHolder::ApplyCatFilters(long& count, const vxFFN_CatP_SelCat* selection, unsigned slot) {
  // The AND step runs over the whole catalogue before the OR step, so that
  // a pair dropped by AND under one listing can still be added by OR under
  // the other; either way a pair is marked on one listing only.
  for (const auto& coll : sections) {
    // Only entries that are already marked can fail AND, and each one unmarked lowers the count by
    // one.
    for (unsigned long i = 0; i < coll->GetCount(); ++i) {
      if (coll->MarkAtIndex(i, slot) && !selection->EvalAndExpr(coll->ItemAtIndex(i)->SiteName())) {
        coll->MarkByIndex(i, slot, false);
        --count;
      }
    }
  }
  for (const auto& vec : cross_sect) {
    for (const auto& list : vec->lists) {
      for (unsigned long j = 0; j < list->GetCount(); ++j) {
        vxFFNSCategory* pair = list->ItemAtIndex(j);
        if (list->MarkAtIndex(j, slot) && !selection->EvalAndExpr(pair->SiteName())) {
          list->MarkByIndex(j, slot, false);
          if (pair_set != nullptr) pair_set->Remove(pair);
          --count;
        }
      }
    }
  }
  for (const auto& coll : sections) {
    for (unsigned long i = 0; i < coll->GetCount(); ++i) {
      if (!coll->MarkAtIndex(i, slot) && selection->EvalOrExpr(coll->ItemAtIndex(i)->SiteName())) {
        coll->MarkByIndex(i, slot, true);
        ++count;
      }
    }
    coll->RecomputeMark(slot);
  }
  for (const auto& vec : cross_sect) {
    for (const auto& list : vec->lists) {
      for (unsigned long j = 0; j < list->GetCount(); ++j) {
        vxFFNSCategory* pair = list->ItemAtIndex(j);
        if (list->MarkAtIndex(j, slot) || !selection->EvalOrExpr(pair->SiteName())) continue;
        // With a pair set, LogAndMark does the marking and only a true result counts; without one,
        // the list is marked directly.
        if (pair_set != nullptr ? pair_set->LogAndMark(pair, slot) : list->MarkByIndex(j, slot, true)) ++count;
      }
    }
    RecomputeVector(vec.get(), slot);
  }
  return true;
}

// Allocated with new and returned to the caller to own; the indexer refers back to this catalogue
// and slot.
vx_PC_Indexer* vxFFN_CatHolder::GetIndexer(unsigned slot) { return new vx_PC_Indexer(this, slot); }
