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
  if (section_name.empty()) return reader->BuildError("The section name is empty!");
  return true;
}

wxString vxGeneralCategory::GetCombo() const {
  return EscapeNL(section_name, IO_DELIMS) + ";" + EscapeNL(name, IO_DELIMS);
}

// ---- vxGenSection ----

vxGenSection::vxGenSection() { validdata = false; }

vxGenSection::vxGenSection(const wxString& section_name) : vxGenSection() { SetName(section_name); }

vxGenSection::~vxGenSection() = default;

void vxGenSection::SyncCurrent() {
  itemcount = static_cast<unsigned>(maindata.size());
  current = cursor >= 0 ? maindata[cursor].get() : nullptr;
  savedentry = savedcursor >= 0 ? maindata[savedcursor].get() : nullptr;
}

bool vxGenSection::NextIndex() {
  const bool moved = StepNext(maindata.size());
  SyncCurrent();
  return moved;
}

bool vxGenSection::BackIndex() {
  const bool moved = StepBack(maindata.size());
  SyncCurrent();
  return moved;
}

void vxGenSection::ResetIndex() {
  cursor = -1;
  SyncCurrent();
}

bool vxGenSection::ToIndex(int n) {
  if (n < -2 || n >= static_cast<int>(maindata.size())) return false;
  cursor = n;
  SyncCurrent();
  return true;
}

wxArrayString* vxGenSection::GetNameList() const {
  return MakeList(maindata, [](const vxGeneralCategory& c) { return c.GetShownName(); });
}

wxArrayString* vxGenSection::GetDescriptionList() const {
  return MakeList(maindata, [](const vxGeneralCategory& c) { return c.GetDescription(); });
}

wxArrayString* vxGenSection::GetTypeList() const {
  return MakeList(maindata, [](const vxGeneralCategory& c) { return c.GetTypeID(); });
}

bool vxGenSection::DeleteAtIndex(unsigned n) {
  if (n >= maindata.size()) return false;
  const int last = static_cast<int>(maindata.size()) - 1;
  maindata.erase(maindata.begin() + n);
  // A cursor on the last category moves to the new last one.
  if (cursor == last) cursor = last - 1;
  if (savedcursor == last) savedcursor = last - 1;
  SyncCurrent();
  return true;
}

bool vxGenSection::AddRestToFile(wxTextFile* file) const {
  if (file == nullptr || !file->IsOpened()) return false;
  for (const auto& item : maindata)
    if (!item->AddToFile(file)) return false;
  return true;
}

namespace {
// Names equal but for case, side by side in a sorted list, are shown with
// " [1]", " [2]"... in list order; every other category shows its own name.
void NumberCaseTwins(const std::vector<std::unique_ptr<vxGeneralCategory>>& items,
                     const std::vector<wxString>& lower) {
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
  for (const auto& item : items) lower.push_back(item->GetName().Lower());
  return lower;
}
}  // namespace

bool vxGenSection::ReadRestFromFile(vxFileReader* reader) {
  // The count line is only a claim: categories are made as they are read.
  Clear();
  for (unsigned long i = 0; i < filecount; ++i) {
    std::unique_ptr<vxGeneralCategory> item = MakeTypedCategory();
    if (!item->GetFromFile(reader)) return false;
    Append(std::move(item));
  }
  NumberCaseTwins(maindata, LowerNames(maindata));
  validdata = true;
  return true;
}

vxGeneralCategory* vxGenSection::ItemAtIndex(unsigned long n) const {
  return n < maindata.size() ? maindata[n].get() : nullptr;
}

wxString vxGenSection::NameAtIndex(unsigned long n) const {
  return n < maindata.size() ? maindata[n]->GetName() : wxString();
}

wxString vxGenSection::UrlAtIndex(unsigned long n) const {
  return n < maindata.size() ? maindata[n]->GetUrl() : wxString();
}

int vxGenSection::FindByName(const wxString& category_name) const {
  if (maindata.empty()) return -1;
  if (maindata.size() == 1) return maindata[0]->GetName() == category_name ? 0 : -1;
  int low = 0;
  int high = static_cast<int>(maindata.size()) - 1;
  while (low <= high) {
    const int middle = (low + high) / 2;
    const int cmp = category_name.CmpNoCase(maindata[middle]->GetName());
    if (cmp == 0) {
      // Fandoms may differ only in case: the one with exactly this name.
      if (maindata[middle]->GetName() == category_name) return middle;
      for (int k = middle - 1; k >= 0 && category_name.CmpNoCase(maindata[k]->GetName()) == 0; --k)
        if (maindata[k]->GetName() == category_name) return k;
      for (size_t k = middle + 1; k < maindata.size() && category_name.CmpNoCase(maindata[k]->GetName()) == 0; ++k)
        if (maindata[k]->GetName() == category_name) return static_cast<int>(k);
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
  if (which >= GENCAT_SLOTS || n >= maindata.size()) return false;
  Set32& marks_of = maindata[n]->marks;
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
  if (n < 0) return false;
  return MarkByIndex(static_cast<unsigned long>(n), which, value);
}

unsigned vxGenSection::MarkAll(unsigned which, bool value) {
  vxXAssertLog(which < GENCAT_SLOTS, "vxGenSection::MarkAll", "slot out of range");
  if (which >= GENCAT_SLOTS) return 0;
  for (auto& item : maindata) item->marks.SetMark(which, value);
  markcount_[which] = value ? static_cast<unsigned>(maindata.size()) : 0;
  return markcount_[which];
}

bool vxGenSection::GetMarkByIndex(unsigned long n, unsigned which) const {
  vxXAssertLog(which < GENCAT_SLOTS && n < maindata.size(), "vxGenSection::GetMarkByIndex",
               "index out of range");
  if (which >= GENCAT_SLOTS || n >= maindata.size()) return false;
  return maindata[n]->marks.IsMarked(which);
}

unsigned vxGenSection::MarkCount(unsigned which) const { return which < GENCAT_SLOTS ? markcount_[which] : 0; }

bool vxGenSection::SortByName() {
  std::vector<wxString> lower = LowerNames(maindata);
  std::vector<size_t> order(maindata.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // Stable: names equal but for case keep their page order.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return lower[a] < lower[b]; });
  std::vector<std::unique_ptr<vxGeneralCategory>> sorted;
  std::vector<wxString> sorted_lower;
  sorted.reserve(order.size());
  sorted_lower.reserve(order.size());
  for (size_t k : order) {
    sorted.push_back(std::move(maindata[k]));
    sorted_lower.push_back(std::move(lower[k]));
  }
  maindata = std::move(sorted);
  NumberCaseTwins(maindata, sorted_lower);
  SyncCurrent();
  return true;
}

bool vxGenSection::BuildError(const wxString& message) {
  parse_error = "PARSING ERROR in " + parse_place + " : " + message;
  return false;
}

void vxGenSection::Append(std::unique_ptr<vxGeneralCategory> category) {
  maindata.push_back(std::move(category));
  itemcount = static_cast<unsigned>(maindata.size());
}

void vxGenSection::Clear() {
  maindata.clear();
  cursor = -1;
  savedcursor = -1;
  std::fill(std::begin(markcount_), std::end(markcount_), 0u);
  SyncCurrent();
}
