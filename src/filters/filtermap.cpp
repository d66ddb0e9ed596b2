#include "filters/filtermap.h"

#include <wx/textfile.h>

#include <iterator>
#include <memory>

#include "core/recordio.h"
#include "filters/basefilter.h"
#include "filters/exprfilter.h"
#include "filters/exprverif.h"
#include "filters/makefilter.h"

vxFilterMap::vxFilterMap() : curpos(entries.end()), savedpos(entries.end()) {}

vxFilterMap::~vxFilterMap() { DeleteAll(); }

wxString vxFilterMap::GetTypeID() const { return "vxFilterMap"; }

size_t vxFilterMap::PositionOf(stl_FilterMap::const_iterator it) const {
  return static_cast<size_t>(std::distance(entries.cbegin(), it));
}

void vxFilterMap::SaveIndex() {
  vxBaseCollection::SaveIndex();
  savedpos = curpos;
}

bool vxFilterMap::RestoreIndex() {
  curpos = savedpos;
  return vxBaseCollection::RestoreIndex();
}

bool vxFilterMap::NextIndex() {
  if (cursor == -2) return false;
  const bool atLast = cursor >= 0 && static_cast<unsigned>(cursor) + 1 == itemcount;
  if (atLast || (cursor == -1 && entries.empty())) {
    cursor = -2;
    current = nullptr;
    curpos = entries.end();
    return false;
  }
  if (cursor == -1) {
    curpos = entries.begin();
    cursor = 0;
  } else {
    ++curpos;
    ++cursor;
  }
  current = curpos->second.get();
  return true;
}

bool vxFilterMap::BackIndex() {
  if (cursor == -1) return false;
  if (cursor == 0 || (cursor == -2 && entries.empty())) {
    cursor = -1;
    current = nullptr;
    curpos = entries.end();
    return false;
  }
  if (cursor == -2) {
    curpos = std::prev(entries.end());
    cursor = static_cast<int>(itemcount) - 1;
  } else {
    --curpos;
    --cursor;
  }
  current = curpos->second.get();
  return true;
}

void vxFilterMap::ResetIndex() {
  cursor = -1;
  current = nullptr;
  curpos = entries.end();
}

bool vxFilterMap::ToIndex(int n) {
  if (n < 0 || static_cast<unsigned>(n) >= itemcount) return false;
  curpos = std::next(entries.begin(), n);
  cursor = n;
  current = curpos->second.get();
  return true;
}

namespace {
template <class Get>
wxArrayString* ListOf(const stl_FilterMap& entries, Get get) {
  if (entries.empty()) return nullptr;
  auto* list = new wxArrayString();
  for (const auto& entry : entries) list->Add(get(*entry.second));
  return list;
}
}  // namespace

wxArrayString* vxFilterMap::GetNameList() const {
  return ListOf(entries, [](const vxBaseFilter& f) { return f.GetName(); });
}

wxArrayString* vxFilterMap::GetDescriptionList() const {
  return ListOf(entries, [](const vxBaseFilter& f) { return f.GetDescription(); });
}

wxArrayString* vxFilterMap::GetTypeList() const {
  return ListOf(entries, [](const vxBaseFilter& f) { return f.GetTypeID(); });
}

bool vxFilterMap::DeleteAtIndex(unsigned n) {
  if (n >= itemcount) return false;
  auto it = std::next(entries.begin(), n);
  const int pos = static_cast<int>(n);
  if (cursor == pos) NextIndex();
  if (savedcursor == pos) {
    savedcursor = -1;
    savedentry = nullptr;
    savedpos = entries.end();
  }
  entries.erase(it);
  --itemcount;
  if (cursor > pos) --cursor;
  if (savedcursor > pos) --savedcursor;
  return true;
}

bool vxFilterMap::AddMid2ToFile(wxTextFile*) const { return true; }

bool vxFilterMap::ReadMid2FromFile(vxFileReader*) { return true; }

bool vxFilterMap::AddRestToFile(wxTextFile* file) const {
  if (file == nullptr || !file->IsOpened()) return false;
  for (const auto& entry : entries)
    if (!entry.second->AddToFile(file)) return false;
  return true;
}

bool vxFilterMap::ReadRestFromFile(vxFileReader* reader) {
  DeleteAll();
  for (unsigned long i = 0; i < filecount; ++i) {
    wxString type;
    if (!reader->GetType(type, "vxFilterMap::ReadRestFromFile")) return false;
    std::unique_ptr<vxBaseFilter> filter(MakeFilter(type, wxString::Format("%lu", i)));
    if (filter == nullptr) return reader->BuildError("Unrecognized Filter type!");
    if (type == EXP_FIL_TAG)
      static_cast<vxExpressionFilter*>(filter.get())->SetFiltermapLink(mapptr ? mapptr : this);
    if (!filter->GetFromFile(reader)) return false;
    const wxString filtername = filter->GetName();
    if (NameExists(filtername))
      return reader->BuildError("The filter name (" + filtername + ") is used twice!");
    entries[filtername] = std::move(filter);
    ++itemcount;
  }
  return true;
}

bool vxFilterMap::SetMapPtr(vxFilterMap* map) {
  if (map == nullptr) return false;
  mapptr = map;
  return true;
}

bool vxFilterMap::NameExists(const wxString& filtername) const {
  return entries.count(filtername) > 0;
}

vxBaseFilter* vxFilterMap::GetItem(const wxString& filtername) const {
  auto it = entries.find(filtername);
  return it == entries.end() ? nullptr : it->second.get();
}

bool vxFilterMap::GetIndexByName(const wxString& filtername, size_t& position) const {
  auto it = entries.find(filtername);
  if (it == entries.end()) {
    position = itemcount;
    return false;
  }
  position = PositionOf(it);
  return true;
}

bool vxFilterMap::AddFilter(vxBaseFilter* filter, size_t& position) {
  if (filter == nullptr || NameExists(filter->GetName())) return false;
  auto it = entries.emplace(filter->GetName(), std::unique_ptr<vxBaseFilter>(filter)).first;
  ++itemcount;
  position = PositionOf(it);
  const int pos = static_cast<int>(position);
  // The cursor stays on its entry; one standing before the first entry
  // moves onto the first one.
  if (cursor == -1 || cursor >= pos) ToIndex(cursor + 1);
  if (savedcursor >= pos) ++savedcursor;
  return true;
}

bool vxFilterMap::DeleteByName(const wxString& filtername) {
  size_t position = 0;
  if (!GetIndexByName(filtername, position)) return false;
  return DeleteAtIndex(static_cast<unsigned>(position));
}

void vxFilterMap::FollowEntry(vxBaseFilter* from, vxBaseFilter* to, stl_FilterMap::iterator at) {
  if (current == from) {
    current = to;
    curpos = at;
  }
  if (savedentry == from) {
    savedentry = to;
    savedpos = at;
  }
  // A re-keyed entry may have moved past others; renumber both cursors.
  if (cursor >= 0) cursor = static_cast<int>(PositionOf(curpos));
  if (savedcursor >= 0) savedcursor = static_cast<int>(PositionOf(savedpos));
}

bool vxFilterMap::ReplaceByName(const wxString& oldName, vxBaseFilter* filter, size_t& position) {
  if (filter == nullptr) return false;
  auto it = entries.find(oldName);
  if (it == entries.end()) return false;
  const wxString newName = filter->GetName();
  if (newName != oldName && NameExists(newName)) return false;
  vxBaseFilter* old = it->second.get();
  // The same filter may come back, renamed: it must survive the old entry.
  if (old == filter) static_cast<void>(it->second.release());
  std::unique_ptr<vxBaseFilter> held(filter);
  if (newName != oldName) {
    entries.erase(it);
    it = entries.emplace(newName, std::move(held)).first;
  } else {
    it->second = std::move(held);
  }
  FollowEntry(old, filter, it);
  position = PositionOf(it);
  return true;
}

bool vxFilterMap::ReplaceSame(vxBaseFilter* filter, size_t& position) {
  if (filter == nullptr) return false;
  auto it = entries.find(filter->GetName());
  if (it == entries.end()) return AddFilter(filter, position);
  vxBaseFilter* old = it->second.get();
  if (old != filter) it->second.reset(filter);
  FollowEntry(old, filter, it);
  position = PositionOf(it);
  return true;
}

void vxFilterMap::DeleteAll() {
  entries.clear();
  itemcount = 0;
  cursor = savedcursor = -1;
  current = savedentry = nullptr;
  curpos = savedpos = entries.end();
}

bool vxFilterMap::MatchAll(const vxBasePD* item) const {
  wxASSERT_MSG(item != nullptr, "MatchAll needs an item");
  for (const auto& entry : entries)
    if (!entry.second->Match(item)) return false;
  return true;
}

unsigned vxFilterMap::CopyLoad() {
  unsigned count = 0;
  for (auto& entry : entries) {
    if (!entry.second->MatchTypeid(EXP_FIL_TAG)) continue;
    static_cast<vxExpressionFilter*>(entry.second.get())->CopyLoad();
    ++count;
  }
  return count;
}

bool vxFilterMap::VerifyNames(wxString& error, bool skipOwnName) {
  vxNameVerif verifier;
  for (auto& entry : entries) {
    if (!entry.second->MatchTypeid(EXP_FIL_TAG)) continue;
    if (!static_cast<vxExpressionFilter*>(entry.second.get())->VerifyNames(&verifier, skipOwnName)) {
      error = verifier.GetError();
      return false;
    }
  }
  return true;
}
