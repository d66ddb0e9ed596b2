/*
 * Holds the general catalogue behind a shared pointer guarded by a mutex, so searches can take a
 * copy while the main thread replaces it. FromFile builds a fresh catalogue from the file and
 * swaps it in only when the whole record reads and validates. A download instead gets an empty
 * catalogue from StartNew, fills it elsewhere and hands it over through NewDone, which marks it
 * for ToFile, or drops it with DiscardNew. A fixed table of search windows hands out slot numbers,
 * and vxGenSecData keeps three parallel lists that are walked one entry at a time.
 */
#include "sites/catalog/gencatmanager.h"

#include <wx/defs.h>
#include <wx/textfile.h>

#include "core/msgbox.h"
#include "core/recordio.h"
#include "core/tracelog.h"
#include "core/utils.h"

vxGenCatManager::vxGenCatManager(const wxString& file_name_, const wxString& holder_name_)
    : file_name(file_name_), holder_name(holder_name_) {}

bool vxGenCatManager::FromFile() {
  const char* const fn = "vxGenCatManager::FromFile";
  wxMutexLocker lock(mutex);
  vxFileReader reader(file_name);
  // A file that is there but cannot be decoded is damaged, not missing.
  if (!reader.OpenFile()) {
    vxXLogMessage(fn, 2);
    // Failing to open without damage means there is no file, so it returns false with no message
    // and no backup.
    if (!reader.Damaged()) return false;
  }
  auto holder = std::make_shared<vxGen_CatHolder>();
  // Damage found while opening still counts here, so such a file goes to the backup below instead
  // of being parsed.
  const bool ok = !reader.Damaged() && holder->GetFromFile(&reader) && holder->IsValid();
  reader.CloseFile();
  if (!ok) {
    vxXLogMessage(fn, 3, reader.errortext);
    // Keep what is left of the file before a later write could replace it.
    wxString text = reader.errortext;
    const wxString backup = vxKeepDamagedFile(file_name);
    if (!backup.empty()) text += "\n\nThe damaged file was kept as " + backup + ".";
    vxmsg::ShowFileError(vxmsg::FileErrorTitle::ReadingFailed, text, wxICON_WARNING);
    return false;
  }
  // Only a fully read catalogue replaces the current one; on any failure the previous pointer
  // stays.
  current = std::move(holder);
  vxXLogMessage(fn, 4);
  return true;
}

vxGen_CatHolderPtr vxGenCatManager::GetData() const {
  wxMutexLocker lock(mutex);
  return current;
}

bool vxGenCatManager::ToFile() {
  const char* const fn = "vxGenCatManager::ToFile";
  // The pointer copy is taken under the lock, so the write itself runs unlocked while the copy
  // keeps this catalogue alive even if a download is swapped in meanwhile.
  const vxGen_CatHolderPtr holder = GetData();
  // A catalogue without sections could not be read back.
  if (!holder || !changed || holder->SCount() == 0) return false;
  changed = false;
  wxString error;
  const bool ok = vxSaveTextFile(
      file_name, [&holder](wxTextFile* file) { return holder->AddToFile(file); }, &error);
  vxXLogMessageB(fn, 1, ok);
  if (!ok) {
    wxString text = "The category data could not be written to " + file_name + ".";
    if (!error.empty()) text += "\n" + error;
    vxmsg::ShowFileError(vxmsg::FileErrorTitle::FileError, text);
  }
  return ok;
}

vxGen_CatHolderPtr vxGenCatManager::StartNew() {
  wxMutexLocker lock(mutex);
  if (new_holder) return nullptr;
  new_holder = std::make_shared<vxGen_CatHolder>();
  new_holder->SetName(holder_name);
  return new_holder;
}

bool vxGenCatManager::NewDone() {
  wxMutexLocker lock(mutex);
  if (!new_holder) return false;
  if (new_holder->SCount() == 0) {
    vxXLogMessage("vxGenCatManager::NewDone", 1, "a catalogue without sections is discarded");
    new_holder.reset();
    return false;
  }
  // Moving empties new_holder, so StartNew accepts the next download.
  current = std::move(new_holder);
  changed = true;
  return true;
}

void vxGenCatManager::DiscardNew() {
  wxMutexLocker lock(mutex);
  new_holder.reset();
}

bool vxGenCatManager::HasNew() const {
  wxMutexLocker lock(mutex);
  return static_cast<bool>(new_holder);
}

long vxGenCatManager::RegisterSearch(wxEvtHandler* window) {
  vxXAssertLog(window != nullptr, "vxGenCatManager::RegisterSearch", "no window");
  if (window == nullptr) return -1;
  // The returned number is the slot index that RemoveSearch takes back, and a freed slot is reused
  // by the next registration.
  for (unsigned k = 0; k < GENCAT_SLOTS; ++k) {
    if (slots[k] == nullptr) {
      slots[k] = window;
      return static_cast<long>(k);
    }
  }
  return -1;
}

unsigned vxGenCatManager::GetRegisteredCount() const {
  unsigned taken = 0;
  for (const wxEvtHandler* window : slots) taken += window != nullptr;
  return taken;
}

bool vxGenCatManager::RemoveSearch(unsigned long index) {
  if (index >= GENCAT_SLOTS || slots[index] == nullptr) return false;
  slots[index] = nullptr;
  return true;
}

// ---- vxGenSecData ----

bool vxGenSecData::AddStrings(unsigned n, const wxString names[], const wxString urls[], const wxString& type_id) {
  if (n == 0) return false;
  for (unsigned k = 0; k < n; ++k) {
    names_list.Add(names[k]);
    urls_list.Add(urls[k]);
    types_list.Add(type_id);
  }
  count += n;
  return true;
}

wxString vxGenSecData::NextName() {
  if (walk == -2) return wxString();
  // With count 3 the walk goes from -1 to 0, 1 and 2, and the fourth call sets -2, after which
  // every call returns empty until ResetWalk.
  if (count == 0 || walk == static_cast<int>(count) - 1) {
    walk = -2;
    return wxString();
  }
  ++walk;
  return names_list[walk];
}

wxString vxGenSecData::CurrType() const { return walk >= 0 ? types_list[walk] : wxString(); }
wxString vxGenSecData::CurrUrl() const { return walk >= 0 ? urls_list[walk] : wxString(); }
