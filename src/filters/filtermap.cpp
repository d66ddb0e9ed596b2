/*
 * Keeps filters in a std::map keyed by name, so each entry's position follows name order, and
 * converts between names, positions and entries for the collection base. Adding, deleting and
 * replacing keep both cursors, the position numbers and the current and saved entry pointers, on
 * the entry they stood on. Reading builds each filter through MakeFilter, links expression filters
 * to a filter map and refuses a repeated name. The whole-map operations run each filter's match,
 * copy-load or name check in name order.
 */
#include "filters/filtermap.h"

#include <wx/textfile.h>

#include <iterator>
#include <memory>

#include "core/recordio.h"
#include "core/urlbase.h"
#include "filters/basefilter.h"
#include "filters/exprfilter.h"
#include "filters/exprverif.h"
#include "filters/makefilter.h"

vxFilterMap::~vxFilterMap() { DeleteAll(); }

wxString vxFilterMap::GetTypeID() const { return "vxFilterMap"; }

size_t vxFilterMap::PositionOf(stl_FilterMap::const_iterator it) const {
  return static_cast<size_t>(std::distance(entries.cbegin(), it));
}

// n must be below the entry count; std::next walks n steps from the start, so access by position
// costs linear time.
vxBaseObj* vxFilterMap::EntryAt(unsigned n) const { return std::next(entries.begin(), n)->second.get(); }

bool vxFilterMap::DeleteAtIndex(unsigned n) {
  if (n >= entries.size()) return false;
  // The cursors step off the entry while it still exists. Afterwards, cursors past it shift down
  // by one: deleting position 2 moves a cursor at 4 to 3.
  StepOffEntry(n);
  entries.erase(std::next(entries.begin(), n));
  const int pos = static_cast<int>(n);
  if (cursor > pos) --cursor;
  if (savedcursor > pos) --savedcursor;
  return true;
}

bool vxFilterMap::ReadEntry(vxFileReader* reader, unsigned long n) {
  wxString type;
  if (!reader->GetType(type, "vxFilterMap::ReadRestFromFile")) return false;
  // The new filter is first named by its record number, e.g. "3". The name checked for duplicates
  // is read back only after GetFromFile.
  std::unique_ptr<vxBaseFilter> filter(MakeFilter(type, wxString::Format("%lu", n)));
  if (filter == nullptr) return reader->BuildError("Unrecognized Filter type!");
  if (type == EXP_FIL_TAG)
    static_cast<vxExpressionFilter*>(filter.get())->SetFiltermapLink(mapptr ? mapptr : this);
  if (!filter->GetFromFile(reader)) return false;
  const wxString filtername = filter->GetName();
  if (NameExists(filtername))
    return reader->BuildError("The filter name (" + filtername + ") is used twice!");
  entries[filtername] = std::move(filter);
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
    // On a miss, position is set to the entry count, one past the last entry.
    position = entries.size();
    return false;
  }
  position = PositionOf(it);
  return true;
}

bool vxFilterMap::AddFilter(vxBaseFilter* filter, size_t& position) {
  if (filter == nullptr || NameExists(filter->GetName())) return false;
  // Ownership passes to the map only after both checks, so a refused filter stays with the caller.
  auto it = entries.emplace(filter->GetName(), std::unique_ptr<vxBaseFilter>(filter)).first;
  position = PositionOf(it);
  const int pos = static_cast<int>(position);
  // The cursor stays on its entry; one standing before the first entry
  // moves onto the first one.
  if (cursor == -1 || cursor >= pos) ToIndex(cursor + 1);
  // For example, with savedcursor at 3 and the new entry landing at 2, savedcursor moves to 4. A
  // cursor at -1 goes to 0.
  if (savedcursor >= pos) ++savedcursor;
  return true;
}

bool vxFilterMap::DeleteByName(const wxString& filtername) {
  size_t position = 0;
  if (!GetIndexByName(filtername, position)) return false;
  return DeleteAtIndex(static_cast<unsigned>(position));
}

int vxFilterMap::PositionOfEntry(const vxBaseObj* entry) const {
  int position = 0;
  for (const auto& held : entries) {
    if (held.second.get() == entry) return position;
    ++position;
  }
  return -1;
}

void vxFilterMap::FollowEntry(vxBaseFilter* from, vxBaseFilter* to) {
  if (current == from) current = to;
  if (savedentry == from) savedentry = to;
  // A re-keyed entry may have moved past others; renumber both cursors.
  if (cursor >= 0) cursor = PositionOfEntry(current);
  if (savedcursor >= 0) savedcursor = PositionOfEntry(savedentry);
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
  // This runs after the map has changed, so both cursors are renumbered against the new name
  // order.
  FollowEntry(old, filter);
  position = PositionOf(it);
  return true;
}

bool vxFilterMap::ReplaceSame(vxBaseFilter* filter, size_t& position) {
  if (filter == nullptr) return false;
  auto it = entries.find(filter->GetName());
  // A name not yet held turns the replace into an add.
  if (it == entries.end()) return AddFilter(filter, position);
  vxBaseFilter* old = it->second.get();
  // If the map already holds this very filter, nothing is deleted.
  if (old != filter) it->second.reset(filter);
  FollowEntry(old, filter);
  position = PositionOf(it);
  return true;
}

void vxFilterMap::DeleteAll() {
  entries.clear();
  ResetCursors();
}

bool vxFilterMap::MatchAll(vxBasePD* item) const {
  wxASSERT_MSG(item != nullptr, "MatchAll needs an item");
  const vxTokHold words(item);  // split once for every filter
  // An empty map matches every item; the first filter that fails ends the loop.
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
    // One verifier serves all expression filters, so the error comes from the first one that
    // fails.
    if (!static_cast<vxExpressionFilter*>(entry.second.get())->VerifyNames(&verifier, skipOwnName)) {
      error = verifier.GetError();
      return false;
    }
  }
  return true;
}
