#pragma once
// The whole FFN category catalogue: 9 sections, 9 crossover sections and the
// crossover list of every crossover holder; also the state of the download
// that fills it, and the record saved in "ffnscat.dat".
#include <wx/arrstr.h>
#include <wx/string.h>

#include <memory>
#include <vector>

#include "core/arena.h"
#include "core/baseobj.h"
#include "sites/ffn/ffncatcoll.h"

class vxFFN_CatP_SelCat;
class vx_PC_Indexer;

// The crossover lists of one crossover section, one slot per holder entry.
class vxCatCollVector {
 public:
  std::vector<std::unique_ptr<vxFFNCatCollection>> lists;  // a slot may be empty
  Set32 marks;
};

class vxFFN_CatHolder : public vxBaseObj {
 public:
  vxFFN_CatHolder();
  ~vxFFN_CatHolder() override;
  vxFFN_CatHolder(const vxFFN_CatHolder&) = delete;
  vxFFN_CatHolder& operator=(const vxFFN_CatHolder&) = delete;

  wxString GetTypeID() const override;
  bool AddMiddleToFile(wxTextFile* file) const override;
  bool AddRestToFile(wxTextFile* file) const override;
  bool ReadMiddleFromFile(vxFileReader* reader) override;
  bool ReadRestFromFile(vxFileReader* reader) override;

  // Download walk.
  void ResetIndex();
  bool NextIndex();
  bool PreviousIndex();
  wxString GetUrl_atIndex() const;
  wxString NameForIndex() const;
  int GetSectionIndex() const { return section_index; }
  int GetDownloadIndex() const { return download_index; }
  int GetPhase() const { return phase; }
  bool MakeCollection_atIndex(const wxString& page);
  // For a crossover list page the site does not serve: the holder entry
  // gets a valid, empty list.
  bool MakeEmptyList_atIndex();
  wxString GetError() const { return error_text; }
  bool TestHcrossDone();
  bool MakeEmptyCrossCat();
  bool DoUpdateAtIndex() const;
  bool CheckForUpdating(vxFFN_CatHolder* old_holder);
  vxFFNCatCollection* CopyCrossover(unsigned k, const wxString& holder_name) const;
  bool InsertCollection_atIndex(vxFFNCatCollection* list);
  bool DeleteCrossover_atIndex(bool count_it);
  bool CrossIsComplete() const;

  void DeleteCrossCats();
  void ClearNCrossCats();
  void EmptyAll();

  // Name and count queries.
  wxArrayString* GetSecNames(int i) const;
  wxArrayString* GetCatNames(unsigned i, bool crossover, unsigned k) const;
  wxArrayString* GetCSecNames() const;
  wxString CCSectionName(unsigned k) const;
  long CCSectionCount(unsigned k) const;
  long CrossSecCount(unsigned k) const;
  int FindCSectionIndex(const wxString& name) const;
  int FindCrossoverByName(unsigned k, const wxString& name) const;
  bool HCrossFirstIndex(unsigned k);
  long GetScountByName(unsigned k, const wxString& name);
  vxFFNSCategory* FindCatFromFinder(const wxString& finder) const;

  vxFFNCatCollection* GetSection(unsigned i) const { return i < FFN_SECCOUNT ? sections[i].get() : nullptr; }
  vxFFNCatCollection* GetCrossSection(unsigned k) const { return k < FFN_SECCOUNT ? hcross_sect[k].get() : nullptr; }
  // The crossover list of holder entry `e` of crossover section `k`.
  vxFFNCatCollection* GetCrossList(unsigned k, unsigned long e) const;

  // Search picks and marks (slot n = bit n).
  unsigned long ApplyCatPicker(vxFFN_CatP_SelCat* selection, unsigned slot);
  bool ClearMarks(unsigned slot);
  bool SetMarkCrossover(unsigned k, unsigned slot, bool on, unsigned long& count);
  unsigned long ApplyByCategory(vxFFN_CatP_SelCat* selection, unsigned slot);
  bool ApplyCatFilters(long& count, const vxFFN_CatP_SelCat* selection, unsigned slot);
  vx_PC_Indexer* GetIndexer(unsigned slot);
  const Set32& Marks() const { return marks; }
  const vxCatCollVector* GetCrossVector(unsigned k) const { return k < FFN_SECCOUNT ? cross_sect[k].get() : nullptr; }

 private:
  bool AllSectionsIn() const;
  vxFFNSCategory* CurrentHolderEntry() const;
  std::unique_ptr<vxFFNCatCollection>& CurrentSlot();
  int NextFilledSection(int from) const;
  int PreviousFilledSection(int from) const;
  void SetDone();

  Set32 marks;
  // The entries read from the file and their texts: before the collections,
  // so that it outlives them.
  vxArena read_entries;
  std::unique_ptr<vxFFNCatCollection> sections[FFN_SECCOUNT];
  bool hcross_done = false;
  bool lists_ready = false;
  std::unique_ptr<vxFFNCatCollection> hcross_sect[FFN_SECCOUNT];
  std::unique_ptr<vxCatCollVector> cross_sect[FFN_SECCOUNT];
  int download_index = -1;
  int section_index = -1;
  int sub_index = -1;
  unsigned long lists_filled = 0;
  int phase = 0;
  wxString error_text;
  vxFFNCrossoverCatSet* pair_set = nullptr;  // ApplyCatPicker's set, only while it runs
};
