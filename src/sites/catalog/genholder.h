#pragma once
// The whole general catalogue: its sections in the order they were added
// or read, and per search slot the position of that slot's walk. It is the
// one record of the catalogue file.
#include <wx/arrstr.h>
#include <wx/string.h>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/baseobj.h"
#include "sites/catalog/gencategory.h"

class vxGenCat_PickData;

// The section factory: a site registers its section class under its type
// id at start-up; MakeTypedSection gives null for an id nobody registered.
using vxGenSectionMaker = std::function<std::unique_ptr<vxGenSection>()>;
void RegisterSectionType(const wxString& type_id, vxGenSectionMaker maker);
std::unique_ptr<vxGenSection> MakeTypedSection(const wxString& type_id);

class vxGen_CatHolder : public vxBaseObj {
 public:
  vxGen_CatHolder();
  ~vxGen_CatHolder() override;
  vxGen_CatHolder(const vxGen_CatHolder&) = delete;
  vxGen_CatHolder& operator=(const vxGen_CatHolder&) = delete;

  wxString GetTypeID() const override { return "Gen_CatHolder"; }
  bool AddMiddleToFile(wxTextFile* file) const override;
  bool AddRestToFile(wxTextFile* file) const override;
  bool ReadMiddleFromFile(vxFileReader* reader) override;
  bool ReadRestFromFile(vxFileReader* reader) override;

  // False, and the caller keeps the section, for a section without
  // categories or one named like a held section.
  bool AddSection(std::unique_ptr<vxGenSection>& section);
  unsigned SCount() const { return static_cast<unsigned>(sections.size()); }
  vxGenSection* SectionAt(unsigned sindex) const;
  // New lists the caller owns. GetCatNames gives the shown names.
  wxArrayString* GetSecNames() const;
  wxArrayString* GetCatNames(unsigned sindex) const;
  int FindSection(const wxString& section_name) const;

  // Lookups; safe from several threads at once (they change nothing).
  vxGeneralCategory* FindByUrl(const wxString& url) const;
  vxGeneralCategory* FindCatFromFinder(const wxString& key) const;

  // The walk and marks of one search slot.
  void ResetIndex(unsigned which);
  bool NextIndexNoSkip(unsigned which);
  bool NextIndex(unsigned which);
  vxGeneralCategory* CatAtIndex(unsigned which) const;
  bool ClearMarks(unsigned which);
  unsigned long ApplyCatPicker(vxGenCat_PickData& pick_data, unsigned which);

  void ClearOld();

 private:
  static bool SlotOk(unsigned which, const char* place);
  static size_t UrlKey(const wxString& url);
  // Adds the section's categories to the URL index; the first of a URL stays.
  void IndexSection(const vxGenSection& section);

  std::vector<std::unique_ptr<vxGenSection>> sections;
  // The categories by a hash of their URL: a works page asks for each
  // work's fandoms, and the catalogue holds tens of thousands.
  std::unordered_multimap<size_t, vxGeneralCategory*> by_url;
  int walk_section[GENCAT_SLOTS];
  int walk_category[GENCAT_SLOTS];
  // How many sections the record being read announces; only the number of
  // records to try.
  unsigned long filecount_ = 0;
};
