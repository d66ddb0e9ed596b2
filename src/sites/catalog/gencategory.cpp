/*
 * Implements the generic catalogue's categories and sections. A category saves its URL and section
 * name on one line; a section reads its categories through the site's factory and then numbers the
 * names that differ only in case. FindByName's bisection relies on the case-insensitive name order
 * that SortByName sets. Each section keeps a mark count per search slot in markcount_, and the
 * mark setters keep it in step with the categories' own marks.
 */
#include "sites/catalog/gencategory.h"

#include <wx/textfile.h>

#include <algorithm>
#include <numeric>

#include "core/recordio.h"
#include "core/tracelog.h"

// ---- vxGeneralCategory ----

bool vxGeneralCategory::AddMiddleToFile(wxTextFile* file) const {
  if (file == nullptr || !file->IsOpened()) return false;
  vxOutString line;
  line << url << section_name;
  file->AddLine(line, wxTextFileType_Unix);
  return true;
}

bool vxGeneralCategory::ReadMiddleFromFile(vxFileReader* reader) {
  if (!reader->ReadParseLine(2, "vxGeneralCategory::ReadMiddleFromFile")) return false;
  url = reader->lineparse.UnEscStr(0);
  section_name = reader->lineparse.UnEscStr(1);
  // An empty section name is rejected, while the URL may be empty.
  if (section_name.empty()) return reader->BuildError("The section name is empty!");
  return true;
}

wxString vxGeneralCategory::GetCombo() const {
  // Each part is escaped against the record delimiters before the ';' join.
  return EscapeNL(section_name, IO_DELIMS) + ";" + EscapeNL(name, IO_DELIMS);
}

// ---- vxGenSection ----

vxGenSection::vxGenSection() { validdata = false; }

vxGenSection::vxGenSection(const wxString& section_name) : vxGenSection() { SetName(section_name); }

vxGenSection::~vxGenSection() = default;

bool vxGenSection::ToIndex(int n) {
  // -1 and -2 set the cursor directly, bypassing the base's index handling; every other value goes
  // to the base.
  if (n != -1 && n != -2) return vxBaseCollection::ToIndex(n);
  SetCursor(n);
  return true;
}

wxArrayString* vxGenSection::GetNameList() const {
  return ListOf([](const vxBaseObj& c) { return static_cast<const vxGeneralCategory&>(c).GetShownName(); });
}

namespace {
// Names equal but for case, side by side in a sorted list, are shown with
// " [1]", " [2]"... in list order; every other category shows its own name.
void NumberCaseTwins(const std::vector<std::unique_ptr<vxGeneralCategory>>& items,
                     const std::vector<wxString>& lower) {
  // Walks runs of equal lowercase names. For the items "Abc", "ABC", "Def", the run [0,2) gives
  // "Abc [1]" and "ABC [2]", and "Def" has its shown name cleared, so it shows its site name.
  // Twins must be adjacent, and lower must match items index for index.
  size_t i = 0;
  while (i < items.size()) {
    size_t j = i + 1;
    while (j < items.size() && lower[j] == lower[i]) ++j;
    for (size_t k = i; k < j; ++k)
      items[k]->SetShownName(j - i > 1 ? wxString::Format("%s [%zu]", items[k]->GetName(), k - i + 1)
                                       : wxString());
    i = j;
  }
}

std::vector<wxString> LowerNames(const std::vector<std::unique_ptr<vxGeneralCategory>>& items) {
  std::vector<wxString> lower;
  lower.reserve(items.size());
  // The same Lower() result drives both the sort and the twin detection, so the two agree.
  for (const auto& item : items) lower.push_back(item->GetName().Lower());
  return lower;
}
}  // namespace

bool vxGenSection::ReadEntry(vxFileReader* reader, unsigned long) {
  // The site's factory makes each entry. Entries are appended in file order without sorting, so
  // FindByName needs the file to be in name order already.
  std::unique_ptr<vxGeneralCategory> item = MakeTypedCategory();
  if (!item->GetFromFile(reader)) return false;
  Append(std::move(item));
  return true;
}

bool vxGenSection::ReadRestFromFile(vxFileReader* reader) {
  // The count line is only a claim: categories are made as they are read.
  if (!vxBaseCollection::ReadRestFromFile(reader)) return false;
  // Shown names are rebuilt after loading, since the record line holds only the URL and section
  // name.
  NumberCaseTwins(entries, LowerNames(entries));
  validdata = true;
  return true;
}

wxString vxGenSection::UrlAtIndex(unsigned long n) const {
  // An out-of-range index gives an empty string.
  return n < entries.size() ? entries[n]->GetUrl() : wxString();
}

int vxGenSection::FindByName(const wxString& category_name) const {
  if (entries.empty()) return -1;
  // A single category is compared exactly, not ignoring case.
  if (entries.size() == 1) return entries[0]->GetName() == category_name ? 0 : -1;
  int low = 0;
  int high = static_cast<int>(entries.size()) - 1;
  while (low <= high) {
    const int middle = (low + high) / 2;
    const int cmp = category_name.CmpNoCase(entries[middle]->GetName());
    if (cmp == 0) {
      // Fandoms may differ only in case: the one with exactly this name.
      if (entries[middle]->GetName() == category_name) return middle;
      // Bisection lands on some case-insensitive match, and its neighbours that are equal but for
      // case are scanned both ways. For ["abc", "ABC"] searched for "ABC": middle 0 matches only
      // ignoring case, the downward scan finds nothing, and the upward scan returns 1.
      for (int k = middle - 1; k >= 0 && category_name.CmpNoCase(entries[k]->GetName()) == 0; --k)
        if (entries[k]->GetName() == category_name) return k;
      for (size_t k = middle + 1; k < entries.size() && category_name.CmpNoCase(entries[k]->GetName()) == 0; ++k)
        if (entries[k]->GetName() == category_name) return static_cast<int>(k);
      // No exact spelling exists, so the bisection's hit is returned; it may be any one of the
      // twins.
      return middle;
    }
    if (cmp < 0)
      high = middle - 1;
    else
      low = middle + 1;
  }
  return -1;
}

bool vxGenSection::MarkByIndex(unsigned long n, unsigned which, bool value) {
  vxXAssertLog(which < GENCAT_SLOTS, "vxGenSection::MarkByIndex", "slot out of range");
  // An out-of-range slot or index returns false, since the assertion only logs.
  if (which >= GENCAT_SLOTS || n >= entries.size()) return false;
  Set32& marks_of = entries[n]->marks;
  // The count changes only when the mark actually flips, so marking an already-marked category
  // again counts it once.
  if (marks_of.IsMarked(which) != value) {
    marks_of.SetMark(which, value);
    if (value)
      ++markcount_[which];
    else
      --markcount_[which];
  }
  return true;
}

bool vxGenSection::MarkByName(const wxString& category_name, bool value, unsigned which) {
  vxXAssertLog(which < GENCAT_SLOTS, "vxGenSection::MarkByName", "slot out of range");
  const int n = FindByName(category_name);
  // An unknown name returns false without touching any mark.
  if (n < 0) return false;
  return MarkByIndex(static_cast<unsigned long>(n), which, value);
}

unsigned vxGenSection::MarkAll(unsigned which, bool value) {
  vxXAssertLog(which < GENCAT_SLOTS, "vxGenSection::MarkAll", "slot out of range");
  if (which >= GENCAT_SLOTS) return 0;
  for (auto& item : entries) item->marks.SetMark(which, value);
  // Every category was set, so the count is either all of them or none.
  markcount_[which] = value ? static_cast<unsigned>(entries.size()) : 0;
  return markcount_[which];
}

bool vxGenSection::GetMarkByIndex(unsigned long n, unsigned which) const {
  vxXAssertLog(which < GENCAT_SLOTS && n < entries.size(), "vxGenSection::GetMarkByIndex",
               "index out of range");
  if (which >= GENCAT_SLOTS || n >= entries.size()) return false;
  return entries[n]->marks.IsMarked(which);
}

unsigned vxGenSection::MarkCount(unsigned which) const { return which < GENCAT_SLOTS ? markcount_[which] : 0; }

bool vxGenSection::SortByName() {
  // Sorts an index permutation by lowercase name, then moves the owned categories and their
  // lowercase names into that order together, so NumberCaseTwins reuses them without lowering
  // again. Marks travel with their categories, so markcount_ stays correct.
  std::vector<wxString> lower = LowerNames(entries);
  std::vector<size_t> order(entries.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // Stable: names equal but for case keep their page order.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return lower[a] < lower[b]; });
  std::vector<std::unique_ptr<vxGeneralCategory>> sorted;
  std::vector<wxString> sorted_lower;
  sorted.reserve(order.size());
  sorted_lower.reserve(order.size());
  for (size_t k : order) {
    sorted.push_back(std::move(entries[k]));
    sorted_lower.push_back(std::move(lower[k]));
  }
  entries = std::move(sorted);
  NumberCaseTwins(entries, sorted_lower);
  SyncEntries();
  return true;
}

bool vxGenSection::BuildError(const wxString& message) {
  // The message is kept for GetErr, and false is returned so that a parser can return this call
  // directly.
  parse_error = "PARSING ERROR in " + parse_place + " : " + message;
  return false;
}

void vxGenSection::ClearEntries() {
  vxOwningCollection::ClearEntries();
  // The counts are zeroed along with the entries whose marks they counted.
  std::fill(std::begin(markcount_), std::end(markcount_), 0u);
}
