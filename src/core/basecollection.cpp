/*
 * Implements the cursor walk, the entry lists and the count-then-entries record body that every
 * collection shares, over the subclass's EntryCount, EntryAt, ClearEntries and ReadEntry. The
 * cursor is a position kept together with its entry pointer by SetCursor: -1 stands before the
 * first entry, -2 past the last, and there is one saved copy of both. Writing puts the entry count
 * on a middle line and then each entry's own record. Reading keeps that count in filecount and
 * later reads that many records into an emptied collection, so ReadMiddleFromFile must run before
 * ReadRestFromFile.
 */
#include "core/basecollection.h"

#include <wx/debug.h>
#include <wx/textfile.h>

#include "core/recordio.h"

vxBaseCollection::vxBaseCollection() { vxBaseObj::SetName("Default Collection Name"); }

void vxBaseCollection::SaveIndex() {
  savedcursor = cursor;
  savedentry = current;
}

bool vxBaseCollection::RestoreIndex() {
  cursor = savedcursor;
  current = savedentry;
  return cursor == -1 || cursor == -2;
}

bool vxBaseCollection::NextIndex() {
  if (cursor == -2) return false;
  const int count = static_cast<int>(EntryCount());
  // From -1 this lands on 0 unless the collection is empty; from the last entry (cursor 2 of 3) it
  // goes to -2 and reports false, as does an empty collection.
  if (cursor + 1 >= count) {
    SetCursor(-2);
    return false;
  }
  SetCursor(cursor + 1);
  return true;
}

bool vxBaseCollection::BackIndex() {
  if (cursor == -1) return false;
  const int count = static_cast<int>(EntryCount());
  // Stepping back from -2 reaches the last entry (count 3 gives cursor 2); stepping back from 0,
  // or in an empty collection, parks at -1 and returns false.
  if (cursor == 0 || count == 0) {
    SetCursor(-1);
    return false;
  }
  SetCursor(cursor == -2 ? count - 1 : cursor - 1);
  return true;
}

void vxBaseCollection::ResetIndex() { SetCursor(-1); }

bool vxBaseCollection::ToIndex(int n) {
  if (n < 0 || n >= static_cast<int>(EntryCount())) return false;
  SetCursor(n);
  return true;
}

wxArrayString* vxBaseCollection::GetNameList() const {
  return ListOf([](const vxBaseObj& entry) { return entry.GetName(); });
}

wxArrayString* vxBaseCollection::GetDescriptionList() const {
  return ListOf([](const vxBaseObj& entry) { return entry.GetDescription(); });
}

wxArrayString* vxBaseCollection::GetTypeList() const {
  return ListOf([](const vxBaseObj& entry) { return entry.GetTypeID(); });
}

bool vxBaseCollection::AddMid2ToFile(wxTextFile*) const { return true; }

bool vxBaseCollection::ReadMid2FromFile(vxFileReader*) { return true; }

bool vxBaseCollection::AddMiddleToFile(wxTextFile* file) const {
  if (file == nullptr || !file->IsOpened()) return false;
  vxOutString line;
  // ReadMiddleFromFile later takes this count as the number of entry records to read.
  line << static_cast<unsigned long>(EntryCount());
  file->AddLine(line);
  return AddMid2ToFile(file);
}

bool vxBaseCollection::ReadMiddleFromFile(vxFileReader* reader) {
  unsigned long count = 0;
  if (!reader->ReadULong(count, "vxBaseCollection::ReadMiddleFromFile")) return false;
  // Kept until ReadRestFromFile, which uses it as its loop bound.
  filecount = count;
  return ReadMid2FromFile(reader);
}

bool vxBaseCollection::AddEntryToFile(wxTextFile* file, unsigned n) const {
  return EntryAt(n)->AddToFile(file);
}

bool vxBaseCollection::AddRestToFile(wxTextFile* file) const {
  if (file == nullptr || !file->IsOpened()) return false;
  const unsigned count = EntryCount();
  // Stops at the first entry that fails, so later entries are not written.
  for (unsigned i = 0; i < count; ++i)
    if (!AddEntryToFile(file, i)) return false;
  return true;
}

bool vxBaseCollection::ReadRestFromFile(vxFileReader* reader) {
  // Emptying first also puts both cursors at -1, so neither points into entries being replaced.
  ClearEntries();
  for (unsigned long i = 0; i < filecount; ++i)
    if (!ReadEntry(reader, i)) return false;
  return true;
}

bool vxBaseCollection::SetName(const wxString& newname) {
  if (newname.empty()) return false;
  return vxBaseObj::SetName(newname);
}

wxString vxBaseCollection::CurrName() const {
  wxASSERT_MSG(current != nullptr, "CurrName needs a current entry");
  return current != nullptr ? current->GetName() : wxString();
}

int vxBaseCollection::CalcNewIndex(unsigned n) const {
  const unsigned count = EntryCount();
  // Removing the last entry selects the one before it (count 3, n 2 gives 1; count 1, n 0 gives
  // -1). Any other n keeps its number, which after the removal names the entry that followed.
  if (count > 0 && n == count - 1) return static_cast<int>(count) - 2;
  return static_cast<int>(n);
}

void vxBaseCollection::SetCursor(int n) {
  cursor = n;
  // The negative positions -1 and -2 carry no entry, so current is null there.
  current = n >= 0 ? EntryAt(static_cast<unsigned>(n)) : nullptr;
}

void vxBaseCollection::ResetCursors() {
  cursor = savedcursor = -1;
  current = savedentry = nullptr;
}

void vxBaseCollection::SyncEntries() {
  // Called after entries shift position, so the pointers match the indices again.
  current = cursor >= 0 ? EntryAt(static_cast<unsigned>(cursor)) : nullptr;
  savedentry = savedcursor >= 0 ? EntryAt(static_cast<unsigned>(savedcursor)) : nullptr;
}

void vxBaseCollection::StepOffEntry(unsigned n) {
  const int pos = static_cast<int>(n);
  // NextIndex judges by the count before the removal: a cursor on the last entry goes to -2, and
  // any other cursor moves to n+1.
  if (cursor == pos) NextIndex();
  if (savedcursor == pos) {
    savedcursor = -1;
    savedentry = nullptr;
  }
}
