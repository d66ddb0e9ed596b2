/*
 * Holds the FFN category catalogue in three layers and drives the download that fills it. The
 * layers are the sections, the crossover sections whose entries are crossover holders, and one
 * crossover list per holder entry. NextIndex and PreviousIndex move one cursor (download_index,
 * section_index, sub_index, phase) over every page in catalogue order. GetUrl_atIndex and
 * NameForIndex describe the current step, and MakeCollection_atIndex parses the fetched page into
 * the slot that step owns. The list layer opens only after TestHcrossDone has seen every crossover
 * section and MakeEmptyCrossCat has made one empty slot per holder entry. CrossIsComplete must
 * pass before the catalogue is saved, and the readers rebuild it in the order the writers use.
 */
#include "sites/ffn/ffncatholder.h"

#include <memory>

#include "core/recordio.h"
#include "core/tracelog.h"
#include "sites/ffn/ffnhost.h"

namespace {
// Context labels handed to ReadULong and vxXLogMessage so their messages name the read step.
const char* const kRestContext = "vxFFN_CatHolder::ReadRestFromFile";
const char* const kMidContext = "vxFFN_CatHolder::ReadMiddleFromFile";
// Download indices 0 to FFN_SECCOUNT-1 fetch sections, FFN_SECCOUNT to kListsStart-1 fetch
// crossover sections, and each index from kListsStart on fetches one crossover list; if
// FFN_SECCOUNT is 9 that is 0–8, 9–17 and 18 onward.
constexpr int kListsStart = 2 * FFN_SECCOUNT;  // download index of the first crossover list
}  // namespace

vxFFN_CatHolder::vxFFN_CatHolder() = default;

vxFFN_CatHolder::~vxFFN_CatHolder() = default;

wxString vxFFN_CatHolder::GetTypeID() const { return "FFN_CatHolder"; }

// ---------------------------------------------------------------------------
// Emptying

void vxFFN_CatHolder::DeleteCrossCats() {
  // Only the list layer goes here; sections and crossover sections stay, and lists_filled returns
  // to 0 so CrossIsComplete cannot count lists that are gone.
  for (auto& vec : cross_sect) vec.reset();
  lists_ready = false;
  lists_filled = 0;
  // The cursor may point into a list that no longer exists, so the walk restarts from before the
  // first page.
  ResetIndex();
}

void vxFFN_CatHolder::ClearNCrossCats() {
  // Sections and crossover sections are emptied but the list vectors are left; with hcross_done
  // false, NextIndex will not enter the list layer until TestHcrossDone passes again.
  for (unsigned i = 0; i < FFN_SECCOUNT; ++i) {
    sections[i].reset();
    hcross_sect[i].reset();
  }
  hcross_done = false;
  ResetIndex();
}

void vxFFN_CatHolder::EmptyAll() {
  // Collections go first and the arena last, since collections read from file keep their entries
  // in read_entries.
  DeleteCrossCats();
  ClearNCrossCats();
  read_entries.Clear();  // every entry kept there is gone
}

// ---------------------------------------------------------------------------
// Download walk

void vxFFN_CatHolder::ResetIndex() {
  // -1 means before the first page and -2 (from SetDone) means finished; phase 0, 1 and 2 mark
  // sections, crossover sections and lists.
  download_index = -1;
  section_index = -1;
  sub_index = -1;
  phase = 0;
}

// Scans upward from `from` for a crossover section whose collection exists and has at least one
// holder entry; -1 when there is none.
int vxFFN_CatHolder::NextFilledSection(int from) const {
  for (int k = from; k < static_cast<int>(FFN_SECCOUNT); ++k)
    if (hcross_sect[k] != nullptr && hcross_sect[k]->GetCount() > 0) return k;
  return -1;
}

// Same test scanning downward, used when stepping back over empty crossover sections.
int vxFFN_CatHolder::PreviousFilledSection(int from) const {
  for (int k = from; k >= 0; --k)
    if (hcross_sect[k] != nullptr && hcross_sect[k]->GetCount() > 0) return k;
  return -1;
}

void vxFFN_CatHolder::SetDone() {
  // -2 stops both NextIndex and PreviousIndex, unlike the -1 start state.
  download_index = -2;
  section_index = -1;
  sub_index = -1;
  phase = 0;
}

bool vxFFN_CatHolder::NextIndex() {
  if (download_index == -2) return false;
  // The first two layers are a flat count: each step moves section_index by one, and leaving the
  // last section restarts it at 0 with phase 1 for the crossover sections.
  if (download_index < kListsStart - 1) {
    if (download_index == static_cast<int>(FFN_SECCOUNT) - 1) {
      section_index = 0;
      phase = 1;
    } else {
      ++section_index;
    }
    ++download_index;
    return true;
  }
  // Without every crossover section parsed and the list slots made, the walk stops here but keeps
  // its place, so it can go on after TestHcrossDone and MakeEmptyCrossCat.
  if (!hcross_done || !lists_ready) return false;
  // Crossover sections without holders have no list pages to fetch.
  int next_section;
  // Leaving the last crossover section page enters the first filled crossover section. Otherwise
  // the walk stays in the section while holder entries remain, or jumps to the next filled one;
  // sub_index is set to -1 so the increment below makes it 0.
  if (download_index == kListsStart - 1) {
    next_section = NextFilledSection(0);
    sub_index = -1;
  } else if (sub_index + 1 < static_cast<long>(hcross_sect[section_index]->GetCount())) {
    next_section = section_index;
  } else {
    next_section = NextFilledSection(section_index + 1);
    sub_index = -1;
  }
  // Example: with only sections 0 and 2 filled, holding 2 and 1 entries, the list steps are (0,0),
  // (0,1), (2,0); after (2,0) no later section is filled, so the walk ends.
  if (next_section < 0) {
    SetDone();
    return false;
  }
  section_index = next_section;
  ++sub_index;
  phase = 2;
  ++download_index;
  return true;
}

bool vxFFN_CatHolder::PreviousIndex() {
  // At the start there is nothing to undo; from the first page the cursor falls back to the start
  // state and still returns false.
  if (download_index == -1) return false;
  if (download_index == 0) {
    download_index = section_index = sub_index = -1;
    return false;
  }
  if (download_index == -2) return false;
  if (download_index < kListsStart) {
    // Stepping back from the first crossover section page lands on the last section page with
    // phase 0.
    if (download_index == static_cast<int>(FFN_SECCOUNT)) {
      section_index = FFN_SECCOUNT - 1;
      phase = 0;
    } else {
      --section_index;
    }
    --download_index;
    return true;
  }
  // The previous list is in the same section while sub_index > 0, else it is the last entry of the
  // nearest filled section below.
  const int previous = sub_index > 0 ? section_index : PreviousFilledSection(section_index - 1);
  // Stepping back from the first list, or with no earlier filled section, lands on the last
  // crossover section page.
  if (download_index == kListsStart || previous < 0) {
    phase = 1;
    sub_index = -1;
    section_index = FFN_SECCOUNT - 1;
    download_index = kListsStart - 1;
    return true;
  }
  if (sub_index > 0) {
    --sub_index;
  } else {
    section_index = previous;
    sub_index = static_cast<int>(hcross_sect[previous]->GetCount()) - 1;
  }
  --download_index;
  return true;
}

// Section and crossover-section steps build their URL from the site base and the section name; a
// list step asks the holder collection for its entry's URL. Outside a valid step the result is
// empty.
wxString vxFFN_CatHolder::GetUrl_atIndex() const {
  if (download_index >= 0 && download_index < static_cast<int>(FFN_SECCOUNT))
    return ffnsite::FFNBase() + "/" + section_names[section_index] + "/";
  if (download_index >= static_cast<int>(FFN_SECCOUNT) && download_index < kListsStart)
    return ffnsite::FFNBase() + "/crossovers/" + section_names[section_index] + "/";
  if (download_index >= kListsStart) return hcross_sect[section_index]->UrlAtIndex(sub_index);
  return wxString();
}

wxString vxFFN_CatHolder::NameForIndex() const {
  if (download_index >= 0 && download_index < static_cast<int>(FFN_SECCOUNT))
    return section_names[section_index] + " section";
  if (download_index >= static_cast<int>(FFN_SECCOUNT) && download_index < kListsStart)
    return section_names[section_index] + " crossover section";
  if (download_index >= kListsStart) return hcross_sect[section_index]->NameAtIndex(sub_index);
  return wxString();
}

// Used only on list steps, where section_index and sub_index must address an existing holder entry
// and list slot.
vxFFNSCategory* vxFFN_CatHolder::CurrentHolderEntry() const {
  return hcross_sect[section_index]->ItemAtIndex(sub_index);
}

std::unique_ptr<vxFFNCatCollection>& vxFFN_CatHolder::CurrentSlot() { return cross_sect[section_index]->lists[sub_index]; }

// Each call replaces whatever the current step's slot held, so fetching a page again overwrites
// the earlier result. Returns false with error_text set on a parse failure or a page of the wrong
// kind.
bool vxFFN_CatHolder::MakeCollection_atIndex(const wxString& page) {
  if (download_index < 0) return false;
  vxFFNCatCollection* coll = nullptr;
  int expected;
  std::unique_ptr<vxFFNCatCollection>* section_slot = nullptr;
  // Section steps write into sections and expect vxx_CAT; crossover-section steps write into
  // hcross_sect and expect vxx_HCROSS.
  if (download_index < kListsStart) {
    section_slot =
        download_index < static_cast<int>(FFN_SECCOUNT) ? &sections[section_index] : &hcross_sect[section_index];
    *section_slot = std::make_unique<vxFFNCatCollection>();
    coll = section_slot->get();
    expected = download_index < static_cast<int>(FFN_SECCOUNT) ? vxx_CAT : vxx_HCROSS;
    if (!coll->SetFromPage(page)) {
      error_text = coll->GetError();
      section_slot->reset();  // a failed step leaves its slot empty
      return false;
    }
  } else {
    std::unique_ptr<vxFFNCatCollection>& slot = CurrentSlot();
    // lists_filled counts non-empty slots, so a list being replaced is uncounted first and the new
    // one is counted only after it parses.
    if (slot != nullptr) --lists_filled;
    slot = std::make_unique<vxFFNCatCollection>();
    coll = slot.get();
    expected = vxx_CROSS;
    if (!coll->SetFromPage(CurrentHolderEntry(), page)) {
      error_text = coll->GetError();
      // The new list was not yet counted, so count_it is false; the holder entry and its slot are
      // removed and the cursor steps back.
      DeleteCrossover_atIndex(false);
      return false;
    }
    ++lists_filled;
  }
  // A page of the wrong kind is turned away even when it parsed; the message is picked by whether
  // a section page was expected.
  if (coll->GetItemType() != expected) {
    error_text = expected == vxx_CAT ? "A crossover page was served where a section page was expected!"
                                     : "A section page was served where a crossover page was expected!";
    if (section_slot) section_slot->reset();
    return false;
  }
  coll->SortByName();
  // Each parsed crossover section checks again whether all of them are in, which NextIndex needs
  // before it enters the lists.
  if (download_index >= static_cast<int>(FFN_SECCOUNT) && download_index < kListsStart) TestHcrossDone();
  return true;
}

// Works only on a list step. The empty list is built for the current holder entry and handed to
// InsertCollection_atIndex, which takes ownership and counts it.
bool vxFFN_CatHolder::MakeEmptyList_atIndex() {
  if (download_index < kListsStart) return false;
  auto list = std::make_unique<vxFFNCatCollection>();
  list->MakeEmptyList(CurrentHolderEntry());
  return InsertCollection_atIndex(list.release());
}

// True only when every crossover section slot holds a vxx_HCROSS collection; the result is stored
// in hcross_done.
bool vxFFN_CatHolder::TestHcrossDone() {
  bool all = true;
  for (const auto& coll : hcross_sect)
    if (coll == nullptr || coll->GetItemType() != vxx_HCROSS) all = false;
  hcross_done = all;
  return all;
}

// Makes one empty list slot per holder entry in each crossover section. A second call discards
// every list already fetched and, through DeleteCrossCats, resets the walk.
bool vxFFN_CatHolder::MakeEmptyCrossCat() {
  if (!hcross_done) return false;
  if (lists_ready) DeleteCrossCats();
  for (unsigned k = 0; k < FFN_SECCOUNT; ++k) {
    cross_sect[k] = std::make_unique<vxCatCollVector>();
    cross_sect[k]->lists.resize(hcross_sect[k]->GetCount());
  }
  lists_ready = true;
  return true;
}

// Only list steps carry a flag; earlier steps report true. The flag is the holder entry's own,
// which CheckForUpdating may clear.
bool vxFFN_CatHolder::DoUpdateAtIndex() const {
  wxASSERT(download_index >= kListsStart);
  if (download_index < kListsStart) return true;
  return CurrentHolderEntry()->GetUpdate();
}

// A holder entry is marked as needing no update when the old catalogue had the same count under
// the same name and that count is below 100. Example: 40 now and 40 before skips the list, while
// 40 against 39, or 120 against 120, keeps it. Negative old counts never match.
bool vxFFN_CatHolder::CheckForUpdating(vxFFN_CatHolder* old_holder) {
  if (old_holder == nullptr || !TestHcrossDone()) return false;
  for (unsigned k = 0; k < FFN_SECCOUNT; ++k) {
    vxFFNCatCollection* coll = hcross_sect[k].get();
    coll->ResetIndex();
    old_holder->HCrossFirstIndex(k);
    while (coll->NextIndex()) {
      const unsigned long count = coll->CurrentSCount();
      const long old_count = old_holder->GetScountByName(k, coll->CurrName());
      if (count < 100 && old_count >= 0 && static_cast<unsigned long>(old_count) == count) coll->SetCurrentNoUpdate();
    }
  }
  return true;
}

// Finds the holder entry by name in crossover section k and returns a full copy of its list.
// Returns null when k is out of range, the catalogue is incomplete or the name is unknown.
vxFFNCatCollection* vxFFN_CatHolder::CopyCrossover(unsigned k, const wxString& holder_name) const {
  if (k >= FFN_SECCOUNT || !CrossIsComplete()) return nullptr;
  const int pos = hcross_sect[k]->FindByName(holder_name);
  if (pos < 0) return nullptr;
  return cross_sect[k]->lists[pos]->MakeFullCopy();
}

// Takes ownership of `list` for the current slot; filling an empty slot raises lists_filled by
// one, and replacing a filled slot leaves it unchanged.
bool vxFFN_CatHolder::InsertCollection_atIndex(vxFFNCatCollection* list) {
  if (list == nullptr || download_index < kListsStart) return false;
  std::unique_ptr<vxFFNCatCollection>& slot = CurrentSlot();
  if (slot != nullptr) --lists_filled;
  slot.reset(list);
  ++lists_filled;
  return true;
}

// The cursor steps back before the erase, so the next NextIndex lands on the entry that shifts
// into position e, and download_index drops by one to match the shorter walk. count_it says
// whether the slot's list is already counted in lists_filled.
bool vxFFN_CatHolder::DeleteCrossover_atIndex(bool count_it) {
  if (download_index < kListsStart) return false;
  const int k = section_index;
  const int e = sub_index;
  PreviousIndex();
  std::vector<std::unique_ptr<vxFFNCatCollection>>& lists = cross_sect[k]->lists;
  if (lists[e] != nullptr && count_it) --lists_filled;
  // The list slot and the holder entry are erased together so the two stay aligned by index.
  lists.erase(lists.begin() + e);
  hcross_sect[k]->DeleteAtIndex(e);
  return true;
}

bool vxFFN_CatHolder::AllSectionsIn() const {
  for (const auto& coll : sections)
    if (coll == nullptr || coll->GetItemType() != vxx_CAT) return false;
  return true;
}

// Complete means every section and crossover section has the right type and each list vector
// matches its holder count. Every slot must also hold a vxx_CROSS list, and lists_filled must
// equal the total holder count.
bool vxFFN_CatHolder::CrossIsComplete() const {
  if (!hcross_done || !lists_ready || !AllSectionsIn()) return false;
  unsigned long total = 0;
  for (unsigned k = 0; k < FFN_SECCOUNT; ++k) {
    if (hcross_sect[k] == nullptr || cross_sect[k] == nullptr) return false;
    if (cross_sect[k]->lists.size() != hcross_sect[k]->GetCount()) return false;
    for (const auto& list : cross_sect[k]->lists)
      if (list == nullptr || list->GetItemType() != vxx_CROSS) return false;
    total += hcross_sect[k]->GetCount();
  }
  return lists_filled == total;
}

// ---------------------------------------------------------------------------
// Queries

vxFFNCatCollection* vxFFN_CatHolder::GetCrossList(unsigned k, unsigned long e) const {
  if (k >= FFN_SECCOUNT || cross_sect[k] == nullptr || e >= cross_sect[k]->lists.size()) return nullptr;
  return cross_sect[k]->lists[e].get();
}

// A negative i gives a newly allocated array of the section names; otherwise the result is the
// holder names of crossover section i.
wxArrayString* vxFFN_CatHolder::GetSecNames(int i) const {
  wxASSERT(CrossIsComplete() && i < static_cast<int>(FFN_SECCOUNT));
  if (i < 0) {
    auto* names = new wxArrayString();
    for (const wxString& word : section_names) names->Add(word);
    return names;
  }
  if (i >= static_cast<int>(FFN_SECCOUNT) || hcross_sect[i] == nullptr) return nullptr;
  return hcross_sect[i]->GetNameList();
}

// For crossover names, i is the holder entry and k is the crossover section.
wxArrayString* vxFFN_CatHolder::GetCatNames(unsigned i, bool crossover, unsigned k) const {
  if (!crossover) {
    wxASSERT(hcross_done && i < FFN_SECCOUNT);
    if (i >= FFN_SECCOUNT || sections[i] == nullptr) return nullptr;
    return sections[i]->GetNameList();
  }
  wxASSERT(CrossIsComplete() && k < FFN_SECCOUNT);
  const vxFFNCatCollection* list = GetCrossList(k, i);
  return list != nullptr ? list->GetNameList() : nullptr;
}

wxArrayString* vxFFN_CatHolder::GetCSecNames() const {
  if (!hcross_done) return nullptr;
  auto* names = new wxArrayString();
  // hcross_done means every crossover section collection exists here.
  for (const auto& coll : hcross_sect) names->Add(coll->GetName());
  return names;
}

wxString vxFFN_CatHolder::CCSectionName(unsigned k) const {
  if (k >= FFN_SECCOUNT || !hcross_done) return wxString();
  return hcross_sect[k]->GetName();
}

long vxFFN_CatHolder::CCSectionCount(unsigned k) const {
  if (k >= FFN_SECCOUNT || !hcross_done) return -1;
  return static_cast<long>(hcross_sect[k]->GetCount());
}

// Sums the entries of all non-empty lists in crossover section k; -1 when they are not available.
long vxFFN_CatHolder::CrossSecCount(unsigned k) const {
  if (k >= FFN_SECCOUNT || !hcross_done || cross_sect[k] == nullptr) return -1;
  long total = 0;
  for (const auto& list : cross_sect[k]->lists)
    if (list != nullptr) total += static_cast<long>(list->GetCount());
  return total;
}

int vxFFN_CatHolder::FindCSectionIndex(const wxString& catname) const {
  if (!hcross_done) return -1;
  for (unsigned k = 0; k < FFN_SECCOUNT; ++k)
    if (hcross_sect[k]->GetName() == catname) return static_cast<int>(k);
  return -1;
}

int vxFFN_CatHolder::FindCrossoverByName(unsigned k, const wxString& catname) const {
  wxASSERT(hcross_done && k < FFN_SECCOUNT);
  if (!hcross_done || k >= FFN_SECCOUNT) return -1;
  return hcross_sect[k]->FindByName(catname);
}

bool vxFFN_CatHolder::HCrossFirstIndex(unsigned k) {
  if (k >= FFN_SECCOUNT || !hcross_done) return false;
  hcross_sect[k]->ResetIndex();
  return hcross_sect[k]->NextIndex();
}

long vxFFN_CatHolder::GetScountByName(unsigned k, const wxString& catname) {
  if (k >= FFN_SECCOUNT || !hcross_done) return 0;
  return hcross_sect[k]->SCountFinder(catname);
}

// A finder's first field is "true" for a crossover pair or "false" for a section category, and
// field 1 names the section. For a category, field 2 names it; for a pair, field 2 gives its
// holder's first label and field 3 names the pair in that holder's list. All fields but the first
// are unescaped and trimmed at both ends.
vxFFNSCategory* vxFFN_CatHolder::FindCatFromFinder(const wxString& finder) const {
  if (!CrossIsComplete()) return nullptr;
  vxLineParse fields(finder);
  if (fields.Num() <= 2) return nullptr;
  auto field = [&fields](unsigned i) {
    wxString text = fields.UnEscStr(i);
    return text.Trim(true).Trim(false);
  };
  const wxString kind = fields.Get(0);
  if (kind != "true" && kind != "false") return nullptr;
  const int section = SectionName2Index(field(1));
  if (section < 0) return nullptr;
  if (kind == "false") return sections[section]->ItemByName(field(2));
  if (fields.Num() < 4) return nullptr;
  // A pair's finder names its holder by the site's label.
  const int pos = hcross_sect[section]->FindByFirstLabel(field(2));
  if (pos < 0) return nullptr;
  return cross_sect[section]->lists[pos]->ItemByName2(field(3));
}

// ---------------------------------------------------------------------------
// "ffnscat.dat"

bool vxFFN_CatHolder::AddMiddleToFile(wxTextFile* file) const {
  // Writes all sections, then all crossover sections, in index order, which ReadMiddleFromFile
  // reads back in the same order.
  if (file == nullptr || !file->IsOpened() || !CrossIsComplete()) return false;
  for (const auto& coll : sections)
    if (!coll->AddToFile(file)) return false;
  for (const auto& coll : hcross_sect)
    if (!coll->AddToFile(file)) return false;
  return true;
}

bool vxFFN_CatHolder::AddRestToFile(wxTextFile* file) const {
  if (file == nullptr || !file->IsOpened() || !CrossIsComplete()) return false;
  for (const auto& vec : cross_sect) {
    // Each crossover section's lists follow a line with their count, which ReadRestFromFile checks
    // against the holder count.
    file->AddLine(wxString::Format("%lu", static_cast<unsigned long>(vec->lists.size())));
    for (const auto& list : vec->lists)
      if (!list->AddToFile(file)) return false;
  }
  return true;
}

bool vxFFN_CatHolder::ReadMiddleFromFile(vxFileReader* reader) {
  // Reading starts from an empty holder; when it fails partway, the collections read so far stay
  // in place.
  EmptyAll();
  for (unsigned n = 0; n < 2 * FFN_SECCOUNT; ++n) {
    auto coll = std::make_unique<vxFFNCatCollection>();
    coll->KeepReadEntriesIn(&read_entries);
    if (!coll->GetFromFile(reader)) return false;
    const int expected = n < FFN_SECCOUNT ? vxx_CAT : vxx_HCROSS;
    // The first FFN_SECCOUNT records must be sections and the rest crossover sections.
    if (coll->GetItemType() != expected)
      return reader->BuildError("The collection type does not fit its place in the catalogue!");
    if (n < FFN_SECCOUNT)
      sections[n] = std::move(coll);
    else
      hcross_sect[n - FFN_SECCOUNT] = std::move(coll);
  }
  // Here every crossover section was read with type vxx_HCROSS, the same state TestHcrossDone
  // would report.
  hcross_done = true;
  vxXLogMessage(kMidContext, 1);
  return true;
}

// ReadMiddleFromFile must run first, since each hcross_sect slot is read for its holder count.
bool vxFFN_CatHolder::ReadRestFromFile(vxFileReader* reader) {
  unsigned long total = 0;
  for (unsigned k = 0; k < FFN_SECCOUNT; ++k) {
    unsigned long slots = 0;
    if (!reader->ReadULong(slots, kRestContext)) return false;
    if (slots != hcross_sect[k]->GetCount())
      return reader->BuildError("The crossover category count for this section is not consistent!");
    cross_sect[k] = std::make_unique<vxCatCollVector>();
    for (unsigned long e = 0; e < slots; ++e) {
      auto list = std::make_unique<vxFFNCatCollection>();
      list->KeepReadEntriesIn(&read_entries);
      if (!list->GetFromFile(reader)) return false;
      if (list->GetItemType() != vxx_CROSS)
        return reader->BuildError("The collection type does not fit its place in the catalogue!");
      cross_sect[k]->lists.push_back(std::move(list));
    }
    total += slots;
  }
  // Every slot now holds a list, so lists_filled equals the total slot count, as CrossIsComplete
  // requires.
  lists_ready = true;
  lists_filled = total;
  return true;
}
