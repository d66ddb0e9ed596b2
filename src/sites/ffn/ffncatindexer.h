#pragma once
// Walks the catalogue entries one search slot has marked, in catalogue order:
// the 9 sections, then the crossover lists of the 9 crossover sections.
#include <wx/object.h>

class vxFFN_CatHolder;
class vxFFNSCategory;

class vx_PC_Indexer : public wxObject {
 public:
  // The holder must outlive the indexer (the search keeps both).
  vx_PC_Indexer(vxFFN_CatHolder* holder, unsigned slot);

  void ResetIndex();
  bool NextIndex();
  vxFFNSCategory* GetCurCat() const;
  long CountCats();
  long GetNumCats() const { return total; }
  bool LastCat() const { return section_or_list != -2 && position == total; }
  bool IsUsable() const { return usable; }

 private:
  bool NextInSections();
  bool NextInCrossovers();

  vxFFN_CatHolder* holder_link = nullptr;
  unsigned slot = 0;
  bool usable = false;
  bool in_crossovers = false;
  int crossover_section = 0;
  int section_or_list = -1;
  long entry = -1;
  bool counted = false;
  long total = 0;
  long position = 0;
};
