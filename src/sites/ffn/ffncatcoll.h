#pragma once
// The entries of one catalogue page (a section, a crossover section or one
// holder's crossover list), sorted by name once the holder has parsed them.
#include <wx/arrstr.h>
#include <wx/string.h>

#include <memory>
#include <vector>

#include "core/basecollection.h"
#include "core/stringparser.h"
#include "sites/ffn/ffncategory.h"


// The entries are no saved objects of their own (they are kept small): the
// collection writes, reads, names and lists them itself.
class vxFFNCatCollection : public vxBaseCollection {
 public:
  vxFFNCatCollection();

  wxString GetTypeID() const override;
  bool DeleteAtIndex(unsigned n) override;
  bool AddMid2ToFile(wxTextFile* file) const override;
  bool ReadMid2FromFile(vxFileReader* reader) override;
  bool ReadRestFromFile(vxFileReader* reader) override;

  wxArrayString* GetNameList() const override;
  wxArrayString* GetDescriptionList() const override;
  wxArrayString* GetTypeList() const override;

  // Still owned by the collection; null past the end.
  vxFFNSCategory* ItemAtIndex(unsigned long n) const { return n < entries.size() ? entries[n].get() : nullptr; }
  wxString NameAtIndex(unsigned long n) const { return n < entries.size() ? entries[n]->GetName() : wxString(); }
  // Name of the entry at the cursor; there must be one.
  wxString CurrName() const;

  int GetItemType() const { return item_kind; }
  wxString GetError() const { return error_text; }
  wxString UrlAtIndex(unsigned long n) const;
  unsigned long CurrentSCount() const;
  bool SetCurrentNoUpdate();

  bool MarkByIndex(unsigned long n, unsigned slot, bool on);
  bool MarkAtIndex(unsigned long n, unsigned slot) const;
  bool GetMarkByIndex(unsigned long n, unsigned slot) const { return MarkAtIndex(n, slot); }
  bool MarkByName(const wxString& name, bool on, unsigned slot, vxFFNCrossoverCatSet* set);
  void SetMark(unsigned slot, bool on, unsigned long& count, vxFFNCrossoverCatSet* set);
  Set32& Marks() { return marks; }
  const Set32& Marks() const { return marks; }
  // The collection's own mark for `slot` := some entry carries it.
  bool RecomputeMark(unsigned slot);

  int FindByName(const wxString& name) const;
  vxFFNSCategory* ItemByName(const wxString& name) const;
  vxFFNSCategory* ItemByName2(const wxString& second_label) const;
  // The entry whose first label (as the site gave it) is exactly `label`.
  int FindByFirstLabel(const wxString& label) const;
  bool SortByName();
  int NameCompare(unsigned long i, unsigned long j) const;
  int NameCompareCurrent(const wxString& lower_name) const;
  long SCountFinder(const wxString& name);
  bool RejectTest(const wxString& entry) const;
  void EmptyCollection() { ClearEntries(); }
  vxFFNCatCollection* MakeFullCopy() const;

  bool SetFromPage(const wxString& page);
  bool SetFromPage(const vxFFNSCategory* holder, const wxString& page);

  // A valid, empty crossover list standing for a holder whose list page
  // the site does not serve.
  void MakeEmptyList(const vxFFNSCategory* holder);
  // Entries read from a file from now on are kept in `store`, which must
  // outlive the collection (the catalogue's).
  void KeepReadEntriesIn(vxArena* store) { arena = store; }

 protected:
  unsigned EntryCount() const override { return static_cast<unsigned>(entries.size()); }
  // The base's entry pointer stays null: what it is used for is done here.
  vxBaseObj* EntryAt(unsigned) const override { return nullptr; }
  void ClearEntries() override;
  bool ReadEntry(vxFileReader* reader, unsigned long n) override;
  bool AddEntryToFile(wxTextFile* file, unsigned n) const override;

 private:
  bool DoError(const wxString& message);
  // An entry that failed its own parse fails the page with its message.
  bool EntryError(const vxFFNSCategory& entry);
  // The page was read whole: logs the entry count and drops the parser.
  bool PageRead(const char* fn, unsigned long step);
  bool ReadName();
  int FindByLabel(const wxString& name, bool second) const;

  void Append(vxFFNSCategoryPtr entry) { entries.push_back(std::move(entry)); }
  template <class Get>
  wxArrayString* EntryList(Get get) const {
    if (entries.empty()) return nullptr;
    auto* list = new wxArrayString();
    list->reserve(entries.size());
    for (const auto& entry : entries) list->Add(get(*entry));
    return list;
  }

  std::vector<vxFFNSCategoryPtr> entries;
  vxArena* arena = nullptr;  // where entries read from a file are kept
  Set32 marks;
  int item_kind = vxx_CAT;
  std::unique_ptr<vxStringParser> pparser;
  wxString error_place;
  wxString error_text;
};
