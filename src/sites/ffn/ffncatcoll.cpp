/*
 * Reads a site's category or crossover listing pages into a collection of category entries, and
 * reads and writes that collection in the record file. A page parse moves a string parser from a
 * header marker through the category table and makes one entry per span. validdata becomes true
 * only when the whole page or file has been read. Entries are sorted by name, with case twins
 * given suffixes, so that name lookups can use binary search and SCountFinder can walk a cursor
 * forward. Each entry and the collection carry 32 mark slots, and the collection's slot is kept
 * true exactly when some entry's slot is true.
 */
#include "sites/ffn/ffncatcoll.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

#include "core/recordio.h"
#include "core/stringparser.h"
#include "core/tracelog.h"
#include "core/utils.h"

namespace {

// Everything on the page before this marker is skipped.
const char* const kHeaderMarker = "<div style='width:100%;' class=xcontrast_outer id=content_parent>";
// Marks the end of the category table. The parser is cut here so later searches stay inside the
// table.
const char* const kEndMarker = "</TD></TR></TABLE>";
// The file that receives the parser's data when a page fails to parse.
const char* const kErrorDump = "ffncat_error.html";
const char* const kMid2Context = "vxFFNCatCollection::ReadMid2FromFile";

}  // namespace

// A collection holds no valid data until a page or file read completes.
vxFFNCatCollection::vxFFNCatCollection() { validdata = false; }

wxString vxFFNCatCollection::GetTypeID() const { return "FFNCatCollection"; }

bool vxFFNCatCollection::DeleteAtIndex(unsigned n) {
  if (n >= entries.size()) return false;
  const int pos = static_cast<int>(n);
  // The place a cursor on the removed entry takes: the entry that follows,
  // or the new last one.
  const int landing = (pos == static_cast<int>(entries.size()) - 1) ? pos - 1 : pos;
  auto shift = [&](int& c) {
    if (c == pos)
      c = landing;
    else if (c > pos)
      --c;
  };
  // Both cursors are shifted before the erase, so they still point at the same entries afterwards:
  // a cursor past pos moves down by one.
  shift(cursor);
  shift(savedcursor);
  entries.erase(entries.begin() + pos);
  return true;
}

void vxFFNCatCollection::ClearEntries() {
  entries.clear();
  ResetCursors();
}

wxArrayString* vxFFNCatCollection::GetNameList() const {
  return EntryList([](const vxFFNSCategory& entry) { return entry.GetName(); });
}

wxArrayString* vxFFNCatCollection::GetDescriptionList() const {
  return EntryList([](const vxFFNSCategory& entry) { return entry.GetDescription(); });
}

wxArrayString* vxFFNCatCollection::GetTypeList() const {
  return EntryList([](const vxFFNSCategory& entry) { return entry.GetTypeID(); });
}

wxString vxFFNCatCollection::CurrName() const {
  wxASSERT_MSG(cursor >= 0, "CurrName needs a current entry");
  // In release builds, a missing current entry gives an empty name instead of an index of -1.
  return cursor >= 0 ? entries[cursor]->GetName() : wxString();
}

bool vxFFNCatCollection::AddEntryToFile(wxTextFile* file, unsigned n) const { return entries[n]->AddToFile(file); }

wxString vxFFNCatCollection::UrlAtIndex(unsigned long n) const {
  return n < entries.size() ? entries[n]->GetUrl() : wxString();
}

unsigned long vxFFNCatCollection::CurrentSCount() const {
  return cursor >= 0 ? entries[cursor]->GetCCount() : 0;
}

bool vxFFNCatCollection::SetCurrentNoUpdate() {
  if (cursor < 0) return false;
  entries[cursor]->SetUpdate(false);
  return true;
}

bool vxFFNCatCollection::MarkByIndex(unsigned long n, unsigned slot, bool on) {
  // Slots run from 0 to 31. A slot or index out of range returns false and changes nothing.
  if (slot > 31 || n >= entries.size()) return false;
  entries[n]->Marks().SetMark(slot, on);
  return true;
}

bool vxFFNCatCollection::MarkAtIndex(unsigned long n, unsigned slot) const {
  wxASSERT(slot < 32 && n < entries.size());
  return entries[n]->Marks().IsMarked(slot);
}

bool vxFFNCatCollection::RecomputeMark(unsigned slot) {
  bool any = false;
  for (const auto& entry : entries) {
    if (entry->Marks().IsMarked(slot)) {
      any = true;
      break;
    }
  }
  // The collection's slot is true exactly when some entry still has it, so it is recomputed after
  // any unmark.
  marks.SetMark(slot, any);
  return any;
}

bool vxFFNCatCollection::MarkByName(const wxString& catname, bool on, unsigned slot, vxFFNCrossoverCatSet* set) {
  if (slot > 31) return false;
  const int pos = FindByName(catname);
  if (pos < 0) return false;
  vxFFNSCategory* entry = entries[pos].get();
  if (on) {
    marks.SetMark(slot, true);
    // With a set, the set does the marking and its result decides the return value.
    if (set != nullptr) return set->LogAndMark(entry, slot);
    entry->Marks().SetMark(slot, true);
    return true;
  }
  bool result = true;
  if (set != nullptr)
    result = set->RemoveUnmark(entry, slot);
  else
    entry->Marks().SetMark(slot, false);
  // Unmarking one entry may leave no entry marked, so the collection's slot is recomputed.
  RecomputeMark(slot);
  return result;
}

void vxFFNCatCollection::SetMark(unsigned slot, bool on, unsigned long& count, vxFFNCrossoverCatSet* set) {
  count = 0;
  for (const auto& entry : entries) {
    if (set != nullptr) {
      // count holds only the entries for which the set reported a change. Without a set, every
      // entry counts.
      if (on ? set->LogAndMark(entry.get(), slot) : set->RemoveUnmark(entry.get(), slot)) ++count;
    } else {
      entry->Marks().SetMark(slot, on);
      ++count;
    }
  }
  // The collection's slot follows `on` directly, even when the set changed no entry.
  marks.SetMark(slot, on);
}

int vxFFNCatCollection::FindByLabel(const wxString& label, bool second) const {
  // With `second`, the key is the entry's second category part, which is the part crossover
  // entries are found by.
  auto key = [second](const vxFFNSCategory* e) { return second ? e->GetCatPart(false) : e->GetName(); };
  if (entries.empty()) return -1;
  // A single entry is compared exactly, with case.
  if (entries.size() == 1) return key(entries[0].get()) == label ? 0 : -1;
  int lo = 0, hi = static_cast<int>(entries.size()) - 1;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    // The binary search is case-insensitive and relies on the order SortByName leaves.
    const int cmp = label.CmpNoCase(key(entries[mid].get()));
    if (cmp == 0) return mid;
    if (cmp < 0)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  // When the binary search misses, an exact linear scan follows and any hit is logged.
  for (size_t i = 0; i < entries.size(); ++i) {
    if (key(entries[i].get()) == label) {
      vxXLogMessage("vxFFNCatCollection::FindByName", 1, label);
      return static_cast<int>(i);
    }
  }
  return -1;
}

int vxFFNCatCollection::FindByName(const wxString& catname) const {
  return FindByLabel(catname, false);
}

vxFFNSCategory* vxFFNCatCollection::ItemByName(const wxString& catname) const {
  const int pos = FindByName(catname);
  return pos < 0 ? nullptr : entries[pos].get();
}

vxFFNSCategory* vxFFNCatCollection::ItemByName2(const wxString& second_label) const {
  if (item_kind != vxx_CROSS) return nullptr;
  const int pos = FindByLabel(second_label, true);
  return pos < 0 ? nullptr : entries[pos].get();
}

int vxFFNCatCollection::FindByFirstLabel(const wxString& label) const {
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i]->GetCatPart(true) == label) return static_cast<int>(i);
  return -1;
}

// Returns 1 when entry i's name sorts after entry j's ignoring case, 2 when they are equal, and 0
// when it sorts before. For example, "B" against "a" gives 1.
int vxFFNCatCollection::NameCompare(unsigned long i, unsigned long j) const {
  const wxString a = entries[i]->GetName().Lower();
  const wxString b = entries[j]->GetName().Lower();
  if (b < a) return 1;
  if (a == b) return 2;
  return 0;
}

bool vxFFNCatCollection::SortByName() {
  // A stable sort on the lower-cased names, made once; the entries move
  // by pointer. Names equal but for case stay in page order and are told
  // apart by a suffix: two become " [1]" and " [2]"; of more, the first
  // keeps its name and the others count on from " [1]".
  const size_t n = entries.size();
  std::vector<wxString> lower(n);
  for (size_t i = 0; i < n; ++i) lower[i] = entries[i]->GetName().Lower();
  std::vector<size_t> order(n);
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return lower[a].compare(lower[b]) < 0; });
  std::vector<vxFFNSCategoryPtr> sorted;
  sorted.reserve(n);
  for (size_t k : order) sorted.push_back(std::move(entries[k]));
  entries = std::move(sorted);
  for (size_t i = 0; i < n;) {
    size_t j = i + 1;
    while (j < n && lower[order[j]] == lower[order[i]]) ++j;
    if (j - i == 2) {
      entries[i]->SetName(entries[i]->GetName() + " [1]");
      entries[i + 1]->SetName(entries[i + 1]->GetName() + " [2]");
    } else {
      // A single name has j-i of 1, so this loop does nothing and the name stays as it is.
      for (size_t k = i + 1; k < j; ++k) entries[k]->SetName(entries[k]->GetName() + wxString::Format(" [%zu]", k - i));
    }
    i = j;
  }
  return true;
}

int vxFFNCatCollection::NameCompareCurrent(const wxString& lower_name) const {
  if (cursor < 0) return -1;
  const wxString current_name = entries[cursor]->GetName().Lower();
  // Returns 1 when the given name sorts before the current entry, 2 when it is equal, and 0 when
  // it sorts after. The given name must already be lower-cased.
  if (lower_name < current_name) return 1;
  if (lower_name == current_name) return 2;
  return 0;
}

long vxFFNCatCollection::SCountFinder(const wxString& catname) {
  if (cursor < 0) return -1;
  const wxString lower_name = catname.Lower();
  // Names must come in ascending order. The cursor moves past smaller entries and stays on a
  // larger one, so the next, larger name continues from there.
  for (;;) {
    const int cmp = NameCompareCurrent(lower_name);
    if (cmp == 2) {
      const long count = static_cast<long>(entries[cursor]->GetCCount());
      // On a match the cursor moves past the entry, so the next lookup starts after it.
      NextIndex();
      return count;
    }
    // The current entry already sorts after the name, so the name is not in the collection.
    if (cmp == 1) return -1;
    if (!NextIndex()) return -1;
  }
}

bool vxFFNCatCollection::RejectTest(const wxString& entry) const {
  vxStringParser scan(entry, false);
  wxString href;
  // An entry without a quoted href gets an empty href and is kept. One whose href holds "//" is
  // rejected.
  if (!scan.MovePast("href=") || !scan.GetDelimited("\"", "\"", href)) href.clear();
  return href.Contains("//");
}

vxFFNCatCollection* vxFFNCatCollection::MakeFullCopy() const {
  auto copy = std::make_unique<vxFFNCatCollection>();
  copy->id = id;
  copy->validdata = validdata;
  copy->name = name;
  copy->description = description;
  copy->item_kind = item_kind;
  copy->error_text = error_text;
  copy->entries.reserve(entries.size());
  // Each entry is duplicated, so the copy shares no entry with this collection. The parser and the
  // cursors are not carried over.
  for (const auto& entry : entries) copy->entries.push_back(vxFFNSCategoryPtr(new vxFFNSCategory(*entry)));
  // The caller owns the returned collection.
  return copy.release();
}

void vxFFNCatCollection::MakeEmptyList(const vxFFNSCategory* holder) {
  EmptyCollection();
  pparser.reset();
  item_kind = vxx_CROSS;
  // The name is the holder's first category part followed by " Crossovers".
  name = holder->GetCatPart(true) + " Crossovers";
  error_text.clear();
  validdata = true;
}

bool vxFFNCatCollection::DoError(const wxString& message) {
  // The part of the page the parser still holds goes to the error file before the parser is
  // dropped.
  if (pparser != nullptr) ToFile(pparser->GetData(), kErrorDump);
  pparser.reset();
  error_text = message + " in " + error_place;
  vxXLogMessage("vxFFNCatCollection::DoError", 1, error_text);
  // Returns false, so a parse step can end with `return DoError(...)`.
  return false;
}

bool vxFFNCatCollection::ReadName() {
  wxString text;
  // The name is the text between ">" and "</td>". If "</td>" is missing, the text may end at the
  // horizontal rule instead.
  if (!pparser->GetDelimitedEndPair(">", "</td>", "<hr size=1 noshade>", text))
    return DoError("Problems getting the name!!");
  Dtrim(text);
  if (text.empty()) return DoError("The section name must not be empty!");
  name = text;
  return true;
}

bool vxFFNCatCollection::EntryError(const vxFFNSCategory& entry) {
  return DoError(entry.GetPError());
}

bool vxFFNCatCollection::PageRead(const char* fn, unsigned long step) {
  vxXLogMessageU(fn, step, entries.size());
  validdata = true;
  // The parser is released once the page is read, whether or not any entries came from it.
  pparser.reset();
  return true;
}

bool vxFFNCatCollection::SetFromPage(const wxString& page) {
  const char* const fn = "vxFFNCatCollection::SetFromPage";
  validdata = false;
  pparser = std::make_unique<vxStringParser>(page, false);
  if (!pparser->MovePast(kHeaderMarker)) return DoError("Cannot find critical header string");
  if (!pparser->MovePastAlt("<img src='/static/fcon", "<img src='/static/ficon"))
    return DoError("Cannot find start indicator icon");
  wxString icon;
  if (!pparser->GetDelimited("/", "'", icon)) return DoError("Cannot extract start indicator icon");
  // The icon file name decides the kind: script.png marks a plain category page, and
  // arrow-switch.png a crossover page. Any other name is an error.
  if (icon == "script.png")
    item_kind = vxx_CAT;
  else if (icon == "arrow-switch.png")
    item_kind = vxx_HCROSS;
  else
    return DoError("The indicator icon filename is unexpected!");
  vxXLogMessageI(fn, 1, item_kind);
  if (!ReadName()) return false;
  vxXLogMessage(fn, 2, name);
  // The column marker differs by kind only in the semicolon after 150%.
  const wxString column = item_kind == vxx_CAT ? "<TD VALIGN=TOP style='line-height:150%;'>"
                                               : "<TD VALIGN=TOP style='line-height:150%'>";
  if (!pparser->MovePast(column)) return DoError("Cannot find start of first category column!");
  if (!pparser->ChopAfter(kEndMarker, true)) return DoError("Cannot find end of categories!");
  wxString entry;
  while (pparser->GetMovePast("</SPAN>", entry)) {
    // Rejected entries are skipped. The first entry that fails to parse stops the whole page, and
    // validdata stays false.
    if (RejectTest(entry)) continue;
    vxFFNSCategoryPtr category(new vxFFNSCategory(name, entry));
    if (!category->IsValid()) return EntryError(*category);
    Append(std::move(category));
  }
  return PageRead(fn, 3);
}

bool vxFFNCatCollection::SetFromPage(const vxFFNSCategory* holder, const wxString& page) {
  const char* const fn = "vxFFNCatCollection::SetFromPage";
  wxASSERT(holder != nullptr);
  validdata = false;
  pparser = std::make_unique<vxStringParser>(page, false);
  if (!pparser->MovePast(kHeaderMarker)) return DoError("Cannot find critical header string");
  // A crossover page for one category accepts only the "fcon" icon path, and that icon must be
  // arrow-switch.png.
  if (!pparser->MovePast("<img src='/static/fcon")) return DoError("Cannot find start indicator icon");
  wxString icon;
  if (!pparser->GetDelimited("/", "'", icon)) return DoError("Cannot extract indicator icon!");
  if (icon != "arrow-switch.png") return DoError("The start indicator icon is not what is expected!");
  item_kind = vxx_CROSS;
  if (!ReadName()) return false;
  vxXLogMessage(fn, 4, name);
  // A page without the column still reads as valid with no entries. It must still have one of the
  // two end markers.
  const bool has_column = pparser->MovePast("<TD VALIGN=TOP style='line-height:150%'>");
  if (!pparser->ChopAfter(kEndMarker, true) && !pparser->ChopAfter("</TR></TABLE>", true))
    return DoError("Cannot find end of categories!");
  if (has_column) {
    wxString entry;
    while (pparser->GetMovePast("</SPAN>", entry)) {
      vxFFNSCategoryPtr pair(new vxFFNSCategory(holder, entry));
      if (!pair->IsValid()) return EntryError(*pair);
      // A pair whose second id equals its own id is skipped.
      if (pair->GetSecondID() == pair->GetID()) continue;
      Append(std::move(pair));
    }
  }
  return PageRead(fn, 5);
}

bool vxFFNCatCollection::AddMid2ToFile(wxTextFile* file) const {
  if (file == nullptr || !file->IsOpened()) return false;
  // item_kind is written as a decimal line, which ReadMid2FromFile reads back.
  file->AddLine(wxString::Format("%d", item_kind));
  return true;
}

bool vxFFNCatCollection::ReadMid2FromFile(vxFileReader* reader) {
  unsigned long kind = 0;
  if (!reader->ReadULong(kind, kMid2Context)) return false;
  // Values above vxx_CROSS are refused before they are cast to the kind.
  if (kind > vxx_CROSS) return reader->BuildError("The collection type id is out of range!");
  item_kind = static_cast<int>(kind);
  return true;
}

bool vxFFNCatCollection::ReadEntry(vxFileReader* reader, unsigned long n) {
  vxFFNSCategoryPtr entry = vxFFNSCategory::NewToRead(arena);
  bool ok = entry->GetFromFile(reader, arena);
  // Every entry must have the kind read from the collection's header line.
  if (ok && entry->GetKind() != item_kind) ok = reader->BuildError("The category kind does not match its collection!");
  if (!ok) {
    // The failing record's index is added to the reader's error text, for example " item 7".
    reader->errortext += " item " + wxString::Format("%lu", n);
    return false;
  }
  Append(std::move(entry));
  return true;
}

bool vxFFNCatCollection::ReadRestFromFile(vxFileReader* reader) {
  // The count line is only a claim: entries are made one by one as their
  // records are read, and room for them is taken ahead only up to what a
  // catalogue page holds.
  constexpr unsigned long kAhead = 4096;
  // With a file that claims 100000 entries, room is reserved for 4096 ahead, and the rest grows as
  // records are read.
  entries.reserve(std::min(filecount, kAhead));
  if (!vxBaseCollection::ReadRestFromFile(reader)) return false;
  // validdata is set only after every record was read.
  validdata = true;
  return true;
}
