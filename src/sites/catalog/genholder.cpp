/*
 * Keeps the catalogue's sections in a vector that owns them, plus a hash index from category URL
 * to category pointers, built as each section is added or read. Section objects come from a
 * registry of makers keyed by type id, which the file reader uses to rebuild each section from its
 * type line. Every search slot has its own pair of walk positions over sections and categories.
 * ApplyCatPicker turns a slot's pick data into per-slot marks, and NextIndex then walks those
 * marks.
 */
#include "sites/catalog/genholder.h"

#include <wx/textfile.h>

#include <map>
#include <string_view>

#include "core/recordio.h"
#include "core/tracelog.h"
#include "sites/catalog/genpickdata.h"

namespace {
std::map<wxString, vxGenSectionMaker>& SectionMakers() {
  static std::map<wxString, vxGenSectionMaker> makers;
  return makers;
}
}  // namespace

void RegisterSectionType(const wxString& type_id, vxGenSectionMaker maker) {
  // A later registration under the same id replaces the earlier maker.
  SectionMakers()[type_id] = std::move(maker);
}

std::unique_ptr<vxGenSection> MakeTypedSection(const wxString& type_id) {
  const auto found = SectionMakers().find(type_id);
  if (found == SectionMakers().end()) return nullptr;
  return found->second();
}

vxGen_CatHolder::vxGen_CatHolder() { ClearOld(); }

vxGen_CatHolder::~vxGen_CatHolder() = default;

void vxGen_CatHolder::ClearOld() {
  by_url.clear();
  sections.clear();
  // -1 means before the first category; the walk uses -2 for finished.
  for (unsigned k = 0; k < GENCAT_SLOTS; ++k) walk_section[k] = walk_category[k] = -1;
}

bool vxGen_CatHolder::SlotOk(unsigned which, const char* place) {
  vxXAssertLog(which < GENCAT_SLOTS, place, "slot out of range");
  return which < GENCAT_SLOTS;
}

bool vxGen_CatHolder::AddMiddleToFile(wxTextFile* file) const {
  if (file == nullptr || !file->IsOpened()) return false;
  vxOutString line;
  line << static_cast<unsigned long>(sections.size());
  file->AddLine(line, wxTextFileType_Unix);
  return true;
}

bool vxGen_CatHolder::AddRestToFile(wxTextFile* file) const {
  if (file == nullptr || !file->IsOpened()) return false;
  for (const auto& section : sections)
    if (!section->AddToFile(file)) return false;
  return true;
}

bool vxGen_CatHolder::ReadMiddleFromFile(vxFileReader* reader) {
  unsigned long count = 0;
  if (!reader->ReadULong(count, "vxGen_CatHolder::ReadMiddleFromFile")) return false;
  // A catalogue without sections is rejected as a read error, matching ToFile, which refuses to
  // write one.
  if (count == 0) return reader->BuildError("The section count is zero!");
  filecount_ = count;
  return true;
}

bool vxGen_CatHolder::ReadRestFromFile(vxFileReader* reader) {
  const wxString context = "vxGen_CatHolder::ReadRestFromFile";
  const unsigned long count = filecount_;
  // Existing sections and the URL index are dropped before reading, so a failure part way leaves
  // only the sections read so far.
  ClearOld();
  for (unsigned long i = 0; i < count; ++i) {
    wxString type;
    if (!reader->GetType(type, context)) return false;
    std::unique_ptr<vxGenSection> section = MakeTypedSection(type);
    if (!section) return reader->BuildError("Cannot make section of type " + type);
    if (!section->GetFromFile(reader)) return false;
    // Indexed before the move, because section is null after it.
    IndexSection(*section);
    sections.push_back(std::move(section));
  }
  return true;
}

bool vxGen_CatHolder::AddSection(std::unique_ptr<vxGenSection>& section) {
  if (!section || section->IsEmpty() || FindSection(section->GetName()) >= 0) return false;
  IndexSection(*section);
  sections.push_back(std::move(section));
  return true;
}

vxGenSection* vxGen_CatHolder::SectionAt(unsigned sindex) const {
  return sindex < sections.size() ? sections[sindex].get() : nullptr;
}

wxArrayString* vxGen_CatHolder::GetSecNames() const {
  auto* list = new wxArrayString();
  for (const auto& section : sections) list->Add(section->GetName());
  return list;
}

wxArrayString* vxGen_CatHolder::GetCatNames(unsigned sindex) const {
  vxXAssertLog(sindex < sections.size(), "vxGen_CatHolder::GetCatNames", "section index out of range");
  return sindex < sections.size() ? sections[sindex]->GetNameList() : nullptr;
}

int vxGen_CatHolder::FindSection(const wxString& section_name) const {
  for (size_t i = 0; i < sections.size(); ++i)
    if (sections[i]->GetName() == section_name) return static_cast<int>(i);
  return -1;
}

size_t vxGen_CatHolder::UrlKey(const wxString& url) {
  // Equal URLs give equal keys, but different URLs may share one, which FindByUrl handles by
  // comparing each stored category's URL.
  return std::hash<std::wstring_view>()(std::wstring_view(url.wc_str(), url.length()));
}

void vxGen_CatHolder::IndexSection(const vxGenSection& section) {
  for (unsigned long n = 0; n < section.GetCount(); ++n) {
    vxGeneralCategory* item = section.ItemAtIndex(n);
    // Categories without a URL are left out of the index, so FindByUrl cannot reach them.
    if (item->GetUrl().empty() || FindByUrl(item->GetUrl()) != nullptr) continue;
    by_url.emplace(UrlKey(item->GetUrl()), item);
  }
}

vxGeneralCategory* vxGen_CatHolder::FindByUrl(const wxString& url) const {
  // No last-found cache: AO3 threads and the main thread look up at once.
  if (url.empty()) return nullptr;
  const auto range = by_url.equal_range(UrlKey(url));
  for (auto it = range.first; it != range.second; ++it)
    if (it->second->GetUrl() == url) return it->second;
  return nullptr;
}

vxGeneralCategory* vxGen_CatHolder::FindCatFromFinder(const wxString& key) const {
  if (sections.empty()) return nullptr;
  // The key holds a section name and a category name joined with the IO delimiters; anything that
  // does not split into exactly two parts finds nothing.
  std::unique_ptr<wxArrayString> parts(EscListToStrArr(key, IO_DELIMS));
  if (!parts || parts->GetCount() != 2) return nullptr;
  const int s = FindSection((*parts)[0]);
  if (s < 0) return nullptr;
  const int n = sections[s]->FindByName((*parts)[1]);
  return n < 0 ? nullptr : sections[s]->ItemAtIndex(static_cast<unsigned long>(n));
}

void vxGen_CatHolder::ResetIndex(unsigned which) {
  if (!SlotOk(which, "vxGen_CatHolder::ResetIndex")) return;
  walk_section[which] = walk_category[which] = -1;
}

bool vxGen_CatHolder::NextIndexNoSkip(unsigned which) {
  if (!SlotOk(which, "vxGen_CatHolder::NextIndexNoSkip")) return false;
  int& s = walk_section[which];
  int& c = walk_category[which];
  if (s == -2 || sections.empty()) return false;
  if (s == -1) {
    s = 0;
    c = 0;
  } else if (c + 1 < static_cast<int>(sections[s]->GetCount())) {
    ++c;
    return true;
  } else {
    ++s;
    c = 0;
  }
  // Sections without categories are passed over.
  while (s < static_cast<int>(sections.size()) && sections[s]->IsEmpty()) ++s;
  // Example with section sizes 2, 0, 1: the calls give (0,0), (0,1) and (2,0), then s becomes 3,
  // both positions become -2, and false is returned until ResetIndex.
  if (s >= static_cast<int>(sections.size())) {
    s = c = -2;
    return false;
  }
  return true;
}

bool vxGen_CatHolder::NextIndex(unsigned which) {
  while (NextIndexNoSkip(which)) {
    // NoSkip visits every category; this keeps only those marked for the same slot number.
    if (CatAtIndex(which)->marks.IsMarked(which)) return true;
  }
  return false;
}

vxGeneralCategory* vxGen_CatHolder::CatAtIndex(unsigned which) const {
  if (!SlotOk(which, "vxGen_CatHolder::CatAtIndex")) return nullptr;
  const int s = walk_section[which];
  const int c = walk_category[which];
  if (s < 0 || c < 0) return nullptr;
  return sections[s]->ItemAtIndex(static_cast<unsigned long>(c));
}

bool vxGen_CatHolder::ClearMarks(unsigned which) {
  if (!SlotOk(which, "vxGen_CatHolder::ClearMarks")) return false;
  for (auto& section : sections) section->MarkAll(which, false);
  return true;
}

unsigned long vxGen_CatHolder::ApplyCatPicker(vxGenCat_PickData& pick_data, unsigned which) {
  if (!SlotOk(which, "vxGen_CatHolder::ApplyCatPicker")) return 0;
  // This slot's old marks are cleared first; other slots' marks are untouched.
  ClearMarks(which);
  long result = 0;
  pick_data.ResetIndex();
  while (pick_data.NextIndex()) {
    const int s = FindSection(pick_data.GetSection());
    // Picks that name a section this catalogue does not hold are ignored.
    if (s < 0) continue;
    vxGenSection& section = *sections[s];
    if (pick_data.GetCatName() == "*") {
      section.MarkAll(which, true);
      result += section.GetCount();
    } else if (section.MarkByName(pick_data.GetCatName(), true, which)) {
      ++result;
    }
  }
  // The filters run over every category, not just the picked ones.
  if (pick_data.NotEmptyFil()) {
    ResetIndex(which);
    while (NextIndexNoSkip(which)) {
      vxGeneralCategory* item = CatAtIndex(which);
      // was_marked is read before any change, so a category just unmarked by the AND filter is not
      // marked again by OR, and one added by OR is not tested against AND. Example: a whole
      // section of 5 gives 5; if AND rejects 2 the count falls to 3, and an OR match elsewhere
      // brings it to 4.
      const bool was_marked = item->marks.IsMarked(which);
      vxGenSection& section = *sections[walk_section[which]];
      const unsigned long n = static_cast<unsigned long>(walk_category[which]);
      if (was_marked && !pick_data.EvalAndExpr(item->GetName())) {
        section.MarkByIndex(n, which, false);
        --result;
      }
      if (!was_marked && pick_data.EvalOrExpr(item->GetName())) {
        section.MarkByIndex(n, which, true);
        ++result;
      }
    }
  }
  // The signed tally is clamped, so a count below zero is returned as 0.
  return result < 0 ? 0 : static_cast<unsigned long>(result);
}
