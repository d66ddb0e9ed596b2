/*
 * Holds the global filter groups as filter maps keyed by group name, and reads and writes them as
 * one text file of consecutive group records. Reading replaces whatever was held. A file that
 * opens but fails to parse is reported to the user and kept aside as damaged. Lookups reach a
 * filter through its group, and renaming re-keys a group while keeping its map.
 */
#include "filters/mapoffiltermaps.h"

#include <wx/textfile.h>

#include <iterator>
#include <memory>

#include "core/msgbox.h"
#include "core/recordio.h"
#include "core/tracelog.h"
#include "core/utils.h"
#include "filters/filtermap.h"

vxMapOfFiltermaps::~vxMapOfFiltermaps() { EmptyMaps(); }

unsigned vxMapOfFiltermaps::EmptyMaps() {
  // The count is taken before clearing, so the caller learns how many groups were dropped.
  const unsigned count = static_cast<unsigned>(maps.size());
  maps.clear();
  return count;
}

bool vxMapOfFiltermaps::ReadFromFile(const wxString& fileName) {
  const wchar_t* const fn = L"vxMapOfFiltermaps::ReadFromFile";
  vxXLogMessage(fn, 1, fileName);
  vxFileReader reader(fileName);
  // Logs the error, closes the reader before the file is kept aside, and shows one message with
  // the read error and where the damaged copy went; it always returns false.
  auto damaged = [&] {
    vxXLogMessage(fn, 4, reader.errortext);
    reader.CloseFile();
    wxString text = reader.errortext;
    const wxString bak = vxKeepDamagedFile(fileName);
    if (bak.empty())
      text += "\nThe damaged file could not be kept as " + fileName + ".bak.";
    else
      text += "\nThe damaged file was kept as " + bak + ".";
    vxmsg::Show(vxmsg::FileErrorText(text), "Message", wxOK);
    return false;
  };
  if (!reader.OpenFile()) {
    vxXLogMessage(fn, 2, reader.errortext);
    // There but not decodable: damaged, not missing.
    return reader.Damaged() ? damaged() : false;
  }
  // The held groups are emptied only after the file has opened.
  EmptyMaps();
  unsigned long record = 0;
  // One line left after the last group (a blank line at the end) is no
  // group; more than one is.
  while (reader.BeforeEnd(2)) {
    vxXLogMessageU(fn, 3, record);
    auto group = std::make_unique<vxFilterMap>();
    // If a group fails to read, the groups read before it stay in the map.
    if (!group->GetFromFile(&reader)) return damaged();
    // A later group of the same name replaces the earlier one.
    const wxString name = group->GetName();
    maps[name] = std::move(group);
    ++record;
  }
  // A last line with text on it is what is left of a cut group.
  wxString last;
  // Only text left after trimming counts; a blank last line is accepted.
  if (reader.BeforeEnd(1) && reader.ReadLine(last, fn) && !Dtrim(last).empty()) {
    reader.BuildError("The file ends in the middle of a group!");
    return damaged();
  }
  reader.CloseFile();
  vxXLogMessageU(fn, 5, record);
  return true;
}

bool vxMapOfFiltermaps::WriteToFile(const wxString& fileName) const {
  return vxSaveTextFile(fileName, [this](wxTextFile* file) {
    for (const auto& group : maps) {
      // Groups are written in name order, and writing stops at the first group that fails.
      if (!group.second->AddToFile(file)) return false;
    }
    return true;
  });
}

vxFilterPointer* vxMapOfFiltermaps::GetPointer(const wxString& group, const wxString& name) {
  auto found = maps.find(group);
  if (found == maps.end()) return nullptr;
  vxBaseFilter* filter = found->second->GetItem(name);
  if (filter == nullptr) return nullptr;
  // The filter stays owned by its group; the returned pointer object is newly allocated.
  return new vxFilterPointer(filter, found->second.get(), this);
}

bool vxMapOfFiltermaps::NameExists(const wxString& group) const { return maps.count(group) > 0; }

wxArrayString* vxMapOfFiltermaps::GetMapNames() const {
  // The result is null, not an empty array, when there are no groups.
  if (maps.empty()) return nullptr;
  auto* names = new wxArrayString();
  for (const auto& group : maps) names->Add(group.first);
  return names;
}

bool vxMapOfFiltermaps::FindMapIndex(const wxString& group, size_t& index) const {
  auto found = maps.find(group);
  if (found == maps.end()) return false;
  // The index is the group's position in name order.
  index = static_cast<size_t>(std::distance(maps.begin(), found));
  return true;
}

bool vxMapOfFiltermaps::RenameMap(const wxString& oldName, const wxString& newName, size_t& index) {
  if (newName.empty()) return false;
  auto found = maps.find(oldName);
  if (found == maps.end()) return false;
  wxASSERT(found->second != nullptr);
  // Renaming to the same name succeeds and only looks up the index. Otherwise the map is moved out
  // before erase so that erase does not destroy it, and its own name is set to match the new key.
  if (newName != oldName) {
    if (NameExists(newName)) return false;
    std::unique_ptr<vxFilterMap> group = std::move(found->second);
    maps.erase(found);
    group->SetName(newName);
    maps[newName] = std::move(group);
  }
  return FindMapIndex(newName, index);
}
