#pragma once
// Base of every collection: a saved object holding entries, a cursor over
// them and one saved copy of that cursor.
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

  virtual void SaveIndex();
  // True when the restored cursor stands outside the entries (-1 or -2).
  virtual bool RestoreIndex();
  virtual bool NextIndex() = 0;
  virtual bool BackIndex() = 0;
  virtual void ResetIndex() = 0;
  virtual bool ToIndex(int n) = 0;
  // New arrays owned by the caller; null for an empty collection.
  virtual wxArrayString* GetNameList() const = 0;
  virtual wxArrayString* GetDescriptionList() const = 0;
  virtual wxArrayString* GetTypeList() const = 0;
  virtual bool DeleteAtIndex(unsigned n) = 0;
  virtual bool AddMid2ToFile(wxTextFile* file) const = 0;
  virtual bool ReadMid2FromFile(vxFileReader* reader) = 0;

  bool AddMiddleToFile(wxTextFile* file) const override;
  bool ReadMiddleFromFile(vxFileReader* reader) override;

  unsigned GetCount() const { return itemcount; }
  bool IsEmpty() const { return itemcount == 0; }
  // An empty name is refused and leaves the name as it was.
  bool SetName(const wxString& name);
  // Name of the entry at the cursor; there must be one.
  wxString CurrName() const;
  // The position a list selection takes after entry n is removed.
  int CalcNewIndex(unsigned n) const;

 protected:
  // The cursor walk over `size` entries: -1 before the first, -2 after the
  // last. Each moves `cursor` only; the caller then syncs its entry pointers.
  bool StepNext(size_t size);
  bool StepBack(size_t size);

  // A new list of get(entry) for every entry; null when there is none.
  template <typename T, typename Get>
  static wxArrayString* MakeList(const std::vector<std::unique_ptr<T>>& entries, Get get) {
    if (entries.empty()) return nullptr;
    auto* list = new wxArrayString();
    list->reserve(entries.size());
    for (const auto& entry : entries) list->Add(get(*entry));
    return list;
  }

  // Entries held; subclasses keep it equal to what they hold on every path.
  unsigned itemcount = 0;
  int cursor = -1;
  vxBaseObj* current = nullptr;
  int savedcursor = -1;
  vxBaseObj* savedentry = nullptr;
  // How many entries the record being read announces. Readers use it only
  // as the number of records to try, never to size anything in advance.
  unsigned long filecount = 0;
};
