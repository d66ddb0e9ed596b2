/*
 * Keeps the user's story marks per site and saves them to and loads them from one text file. Each
 * vxFicMarkStore maps story ids to marks under its own mutex. AddMiddleToFile writes a count line
 * and AddRestToFile writes one line of id and mark pairs. ReadMiddleFromFile keeps the count, and
 * ReadRestFromFile uses it to ask for twice that many fields. vxFicMarkGroupStore wraps the site
 * stores the same way: a line with the group count, then each store in index order. The ficm
 * functions own the global group, load it at start and save it at quit.
 */
#include "core/ficmark.h"

#include <wx/textfile.h>

#include <memory>

#include "core/msgbox.h"
#include "core/recordio.h"
#include "core/tracelog.h"
#include "core/utils.h"

// Indexed directly by a vx_FicMark value, 0 to 4, so its order must follow the enum.
const wchar_t* const fmcolors[5] = {L"FFFFFF", L"E0FFE0", L"FFE0E0", L"E0E0FF", L"FFFFD0"};

namespace {
// Only names the stores. The index order is that of stores_ and of the group's file sections.
const char* const store_sites[fms_count] = {"FanFiction", "Archive of Our Own", "Fimfiction"};

// Reads a line holding one unsigned number, with the caller's message.
bool ReadCountLine(vxFileReader* reader, unsigned long& value, const wxString& context,
                   const wxString& message) {
  wxString line;
  if (!reader->ReadLine(line, context)) return false;
  // The line is trimmed before it is converted, so surrounding blanks are accepted.
  if (!Str2ULong(Dtrim(line), value, false)) return reader->BuildError(message);
  return true;
}
}  // namespace

// ---------------------------------------------------------------- one site

vxFicMarkStore::vxFicMarkStore(const wxString& sitename) { SetName(sitename); }

// A missing id reads as vxfm_NONE, the same as a story whose mark was removed.
vx_FicMark vxFicMarkStore::GetValue(unsigned long story_id) const {
  wxMutexLocker hold(lock_);
  auto found = marks_.find(story_id);
  return found == marks_.end() ? vxfm_NONE : found->second;
}

// The caller must already hold lock_. ReadRestFromFile keeps the lock for its whole loop and calls
// this directly. Mark 0 erases instead of storing, so the map never holds a NONE and GetCount
// counts only real marks.
bool vxFicMarkStore::SetMarkLocked(unsigned long story_id, vx_FicMark mark) {
  if (mark == vxfm_NONE) return marks_.erase(story_id) > 0;
  marks_[story_id] = mark;
  return true;
}

bool vxFicMarkStore::SetMark(unsigned long story_id, vx_FicMark mark) {
  wxASSERT_MSG(mark >= vxfm_NONE && mark <= vxfm_DOWNLOADED, "mark out of range");
  wxMutexLocker hold(lock_);
  return SetMarkLocked(story_id, mark);
}

unsigned long vxFicMarkStore::GetCount() const {
  wxMutexLocker hold(lock_);
  return marks_.size();
}

void vxFicMarkStore::Clear() {
  wxMutexLocker hold(lock_);
  marks_.clear();
}

bool vxFicMarkStore::AddMiddleToFile(wxTextFile* file) const {
  if (!file || !file->IsOpened()) return false;
  wxMutexLocker hold(lock_);
  // The pair count goes on its own line so that the reader knows how many fields the next line
  // must hold.
  file->AddLine(wxString::Format("%lu", static_cast<unsigned long>(marks_.size())), wxTextFileType_Unix);
  return true;
}

bool vxFicMarkStore::AddRestToFile(wxTextFile* file) const {
  if (!file || !file->IsOpened()) return false;
  // Only the copy into pairs runs under the lock, and the file line is added after it is released.
  // std::map iterates in ascending id order, so marks {40: IGNORE, 12: READ} become the fields 12,
  // 1, 40, 2.
  vxOutString pairs;
  {
    wxMutexLocker hold(lock_);
    for (const auto& entry : marks_) {
      pairs << entry.first << static_cast<unsigned long>(entry.second);
    }
  }
  file->AddLine(pairs, wxTextFileType_Unix);
  return true;
}

bool vxFicMarkStore::ReadMiddleFromFile(vxFileReader* reader) {
  // The count is kept in read_count_ for ReadRestFromFile, which must run next.
  return ReadCountLine(reader, read_count_, "vxFicMarkStore::ReadMiddleFromFile",
                       "The item count is not an integer!");
}

bool vxFicMarkStore::ReadRestFromFile(vxFileReader* reader) {
  const wxString context = "vxFicMarkStore::ReadRestFromFile";
  // AddRestToFile writes a pairs line even when it is empty, so a zero count still has a line to
  // skip.
  if (read_count_ == 0) return reader->SkipLine(context);
  // Each mark takes two fields, so a count of 3 asks for 6 fields. The cast to size_t is done
  // before doubling.
  if (!reader->ReadParseLine(2 * static_cast<size_t>(read_count_), context)) return false;
  const vxLineParse& fields = reader->lineparse;
  wxMutexLocker hold(lock_);
  for (unsigned long i = 0; i < read_count_; ++i) {
    unsigned long story_id = 0;
    // Even field indexes hold story ids and odd ones hold marks.
    if (!fields.SIntVal(2 * i, story_id)) {
      return reader->BuildError("The fic id is not a positive integer!");
    }
    unsigned long mark = 0;
    wxString message;
    // The mark is checked against the bound 5 before it is cast. Pairs stored before a failing
    // pair stay in the map.
    if (!fields.SBoundVal(2 * i + 1, 5, mark, message)) {
      return reader->BuildError("Error in getting mark value : " + message);
    }
    // A later pair of the same id replaces the earlier one.
    SetMarkLocked(story_id, static_cast<vx_FicMark>(mark));
  }
  return true;
}

// ---------------------------------------------------------------- all sites

vxFicMarkGroupStore::vxFicMarkGroupStore() {
  SetName("The FicMarkGroupStore");
  for (unsigned i = 0; i < fms_count; ++i) {
    // For example, store 1 is named "Archive of Our Own FicMark Store".
    stores_[i] = std::make_unique<vxFicMarkStore>(wxString(store_sites[i]) + " FicMark Store");
  }
}

vxFicMarkStore* vxFicMarkGroupStore::GetStore(unsigned n) const {
  // An out-of-range index gives null instead of a store.
  wxCHECK_MSG(n < fms_count, nullptr, "fic mark store index out of range");
  return stores_[n].get();
}

bool vxFicMarkGroupStore::AddMiddleToFile(wxTextFile* file) const {
  if (!file || !file->IsOpened()) return false;
  // The group always writes fms_count, not the count it last read, since it writes every store.
  file->AddLine(wxString::Format("%u", fms_count), wxTextFileType_Unix);
  return true;
}

bool vxFicMarkGroupStore::AddRestToFile(wxTextFile* file) const {
  // Stops at the first store that fails, so the later stores are not written.
  for (const auto& store : stores_) {
    if (!store->AddToFile(file)) return false;
  }
  return true;
}

bool vxFicMarkGroupStore::ReadMiddleFromFile(vxFileReader* reader) {
  unsigned long count = 0;
  if (!ReadCountLine(reader, count, "vxFicMarkGroupStore::ReadMiddleFromFile",
                     "The groups count is not an integer!")) {
    return false;
  }
  // A smaller count is accepted. A file holding 2 groups reads only stores 0 and 1, and store 2
  // keeps what it held.
  if (count > fms_count) return reader->BuildError("The number of groups is too large!");
  group_count_ = count;
  return true;
}

bool vxFicMarkGroupStore::ReadRestFromFile(vxFileReader* reader) {
  for (unsigned long i = 0; i < group_count_; ++i) {
    // The store is cleared first, so the file's pairs replace the marks in memory instead of
    // merging with them.
    stores_[i]->Clear();
    if (!stores_[i]->GetFromFile(reader)) {
      // Keep the store's own reason after the group's message.
      const wxString reason = reader->errortext;
      reader->BuildError(wxString::Format("Faliure in reading group %lu", i));
      reader->errortext << "\n" << reason;
      return false;
    }
  }
  return true;
}

// ---------------------------------------------------------------- global

namespace ficm {
// Null until Initialize runs; StoreToFile treats null as nothing loaded.
std::unique_ptr<vxFicMarkGroupStore> data;
const wxString filename = "ficmark.dat";

namespace {
// A damaged file that could not be copied to .bak is left alone at Quit.
bool keep_damaged = false;
}  // namespace

bool Initialize() {
  // Each call makes a fresh group and resets keep_damaged, so marks already in memory are dropped.
  data = std::make_unique<vxFicMarkGroupStore>();
  keep_damaged = false;
  vxFileReader reader(filename);
  // A file that is there but cannot be decoded is damaged, not missing.
  if (!reader.OpenFile()) {
    vxXLogMessage("ficm::Initialize", 1, reader.errortext);
    // A file that is missing or cannot be opened without being damaged returns false with an empty
    // store, and no copy or message is made.
    if (!reader.Damaged()) return false;
  } else if (data->GetFromFile(&reader)) {
    return true;
  }
  const wxString error = reader.errortext;
  vxXLogMessage("ficm::Initialize", 2, error);
  // The reader is closed before the file is copied.
  reader.CloseFile();
  // The marks read so far stay usable; the file itself is kept as it was,
  // because the next Quit overwrites it.
  const wxString kept = vxKeepDamagedFile(filename);
  // An empty result from vxKeepDamagedFile is taken to mean that the copy failed.
  if (!kept.empty()) {
    vxmsg::ShowFileError(vxmsg::FileErrorTitle::ReadingFailed,
                         "The story marks file " + filename + " could not be read completely:\n" + error +
                             "\n\nIt has been kept as " + kept + ".",
                         wxICON_EXCLAMATION);
  } else {
    // Set only on this path; it makes StoreToFile refuse to overwrite the file.
    keep_damaged = true;
    vxmsg::ShowFileError(vxmsg::FileErrorTitle::ReadingFailed,
                         "The story marks file " + filename + " could not be read completely:\n" + error +
                             "\n\nIt could not be kept as " + filename + ".bak, so it will not be overwritten"
                             " when Vorlix quits; the marks set in this session will not be saved.",
                         wxICON_EXCLAMATION);
  }
  // Returns false whenever the file was not read completely, even though data stays usable.
  return false;
}

bool StoreToFile() {
  // Nothing was loaded, so there is nothing to save.
  if (!data) return true;
  if (keep_damaged) {
    vxXLogMessage("ficm::StoreToFile", 1, "damaged file without a .bak left alone");
    return false;
  }
  const bool written =
      vxSaveTextFile(filename, [](wxTextFile* file) { return data->AddToFile(file); });
  if (!written) {
    vxmsg::ShowFileError(vxmsg::FileErrorTitle::FileError, "The story marks could not be written to " + filename + ".");
  }
  return written;
}
}  // namespace ficm
