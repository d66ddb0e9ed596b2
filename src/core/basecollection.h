#pragma once
// Base of every collection: a saved object holding entries, a cursor over
// them and one saved copy of that cursor. The cursor walk, the lists, the
// count line and the entry loops of the record live here once; a subclass
// says how many entries it holds, where entry n is and how one is read.
#include <wx/arrstr.h>
#include <wx/string.h>

#include <memory>
#include <vector>

#include "core/baseobj.h"

class wxTextFile;
class vxFileReader;

class vxBaseCollection : public vxBaseObj {
 public:
  vxBaseCollection();
  vxBaseCollection(const vxBaseCollection&) = delete;
  vxBaseCollection& operator=(const vxBaseCollection&) = delete;

  virtual void SaveIndex();
  // True when the restored cursor stands outside the entries (-1 or -2).
  virtual bool RestoreIndex();
  // -1 stands before the first entry, -2 after the last.
  virtual bool NextIndex();
  virtual bool BackIndex();
  virtual void ResetIndex();
  // Only 0 <= n < count is accepted.
  virtual bool ToIndex(int n);
  // New arrays owned by the caller; null for an empty collection.
  virtual wxArrayString* GetNameList() const;
  virtual wxArrayString* GetDescriptionList() const;
  virtual wxArrayString* GetTypeList() const;
  virtual bool DeleteAtIndex(unsigned n) = 0;
  // Lines between the count and the entries; none unless a subclass has some.
  virtual bool AddMid2ToFile(wxTextFile* file) const;
  virtual bool ReadMid2FromFile(vxFileReader* reader);

  bool AddMiddleToFile(wxTextFile* file) const override;
  bool ReadMiddleFromFile(vxFileReader* reader) override;
  // Every entry's record in order.
  bool AddRestToFile(wxTextFile* file) const override;
  // Empties the collection, then reads as many entries as the count line
  // announced, one record at a time; the first failure ends the read.
  bool ReadRestFromFile(vxFileReader* reader) override;

  // Counted from the container itself, so it never drifts from the entries.
  unsigned GetCount() const { return EntryCount(); }
  bool IsEmpty() const { return EntryCount() == 0; }
  // An empty name is refused and leaves the name as it was.
  bool SetName(const wxString& name);
  // Name of the entry at the cursor; there must be one.
  wxString CurrName() const;
  // The position a list selection takes after entry n is removed.
  int CalcNewIndex(unsigned n) const;

 protected:
  virtual unsigned EntryCount() const = 0;
  // Entry n (< count), still owned by the collection.
  virtual vxBaseObj* EntryAt(unsigned n) const = 0;
  // Deletes every entry and puts both cursors at -1.
  virtual void ClearEntries() = 0;
  // Reads the record of entry n of the file and appends the entry.
  virtual bool ReadEntry(vxFileReader* reader, unsigned long n) = 0;
  // Writes entry n's record, with whatever lines go with it.
  virtual bool AddEntryToFile(wxTextFile* file, unsigned n) const;

  // Puts the cursor on n (-1, -2 or an entry) with its entry.
  void SetCursor(int n);
  // Both cursors -1 with no entries.
  void ResetCursors();
  // The current and saved entries again from the cursor positions.
  void SyncEntries();
  // Before entry n goes: a cursor on it moves on (NextIndex) and a saved
  // cursor on it is dropped (-1).
  void StepOffEntry(unsigned n);
  // Runs `remove` (which takes one entry out) and then moves each cursor
  // that stood on an entry where a list selection would go (CalcNewIndex,
  // judged before the removal).
  template <class Remove>
  void RemoveLikeSelection(Remove remove) {
    const int newcursor = cursor < 0 ? cursor : CalcNewIndex(static_cast<unsigned>(cursor));
    const int newsaved = savedcursor < 0 ? savedcursor : CalcNewIndex(static_cast<unsigned>(savedcursor));
    remove();
    cursor = newcursor;
    savedcursor = newsaved;
    SyncEntries();
  }
  // A new list of get(entry) for every entry; null when there is none.
  template <class Get>
  wxArrayString* ListOf(Get get) const {
    const unsigned count = EntryCount();
    if (count == 0) return nullptr;
    auto* list = new wxArrayString();
    list->reserve(count);
    for (unsigned i = 0; i < count; ++i) list->Add(get(*EntryAt(i)));
    return list;
  }

  int cursor = -1;
  vxBaseObj* current = nullptr;
  int savedcursor = -1;
  vxBaseObj* savedentry = nullptr;
  // How many entries the record being read announces. Readers use it only
  // as the number of records to try, never to size anything in advance.
  unsigned long filecount = 0;
};

// A collection that owns its entries, of class T, in a vector in list order.
template <class T>
class vxOwningCollection : public vxBaseCollection {
 public:
  // Removes entry n; both cursors move as a list selection would.
  bool DeleteAtIndex(unsigned n) override {
    if (n >= entries.size()) return false;
    RemoveLikeSelection([this, n] { entries.erase(entries.begin() + n); });
    return true;
  }

  // Still owned by the collection; null past the end.
  T* ItemAtIndex(unsigned long n) const { return n < entries.size() ? entries[n].get() : nullptr; }
  wxString NameAtIndex(unsigned long n) const {
    return n < entries.size() ? entries[n]->GetName() : wxString();
  }

 protected:
  unsigned EntryCount() const override { return static_cast<unsigned>(entries.size()); }
  vxBaseObj* EntryAt(unsigned n) const override { return entries[n].get(); }
  void ClearEntries() override {
    entries.clear();
    ResetCursors();
  }
  void Append(std::unique_ptr<T> entry) { entries.push_back(std::move(entry)); }

  std::vector<std::unique_ptr<T>> entries;
};
