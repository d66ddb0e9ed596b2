#pragma once
// One entry of the FFN category catalogue: a category of a section page, a
// crossover holder of a crossover section page, or a crossover pair of a
// holder's crossover list page.
#include <wx/string.h>

#include <set>

#include "core/urlbase.h"

class vxFileReader;
class wxTextFile;

constexpr unsigned FFN_SECCOUNT = 9;

// The word of each section in the site's URLs, and its display name.
extern const wxString section_names[FFN_SECCOUNT];
extern const wxString section_names2[FFN_SECCOUNT];

enum vx_FFNCatKind { vxx_CAT = 0, vxx_HCROSS = 1, vxx_CROSS = 2 };

// Fixes the two category links the site publishes wrongly.
void CatLinkSub(wxString& link);
// Row of the section tables that names the section, -1 when none does.
int SectionName2Index(const wxString& name);

class vxFFNSCategory : public vxUrlBase {
 public:
  vxFFNSCategory();
  vxFFNSCategory(const wxString& section_name, const wxString& entry);
  vxFFNSCategory(const vxFFNSCategory* holder, const wxString& entry);
  vxFFNSCategory(const vxFFNSCategory& source);
  vxFFNSCategory& operator=(const vxFFNSCategory&) = delete;

  wxString GetTypeID() const override;
  bool AddMiddleToFile(wxTextFile* file) const override;
  bool AddRestToFile(wxTextFile* file) const override;
  bool ReadMiddleFromFile(vxFileReader* reader) override;
  bool ReadRestFromFile(vxFileReader* reader) override;

  virtual bool SetFromSource(const wxString& section_name, const wxString& entry);
  virtual bool SetFromSource(const vxFFNSCategory* holder, const wxString& entry);

  bool IsCrossover() const { return kind == vxx_CROSS; }
  int GetKind() const { return kind; }
  unsigned long GetCCount() const { return item_count; }
  // The labels the site gave (never carrying a " [1]" display suffix).
  wxString GetCatPart(bool first) const { return first ? label1 : label2; }
  unsigned long GetSecondID() const { return second_id; }
  wxString GetSectionName() const { return section_name; }
  bool GetUpdate() const { return update; }
  void SetUpdate(bool value) { update = value; }
  Set32& Marks() { return marks; }
  const Set32& Marks() const { return marks; }

  // The name built from the site's labels, without a " [n]" suffix.
  wxString SiteName() const;
  wxString MakeFinder() const;
  bool LessThan(const vxFFNSCategory* other) const;

 protected:
  bool FindCrossoverCatID(const wxString& link);
  bool SetNumID(const wxString& link);
  bool PError(const wxString& message);
  bool ReadLink(wxString& link);
  bool ReadCount(bool allow_k_form);

  bool update = true;
  int kind = vxx_CAT;
  wxString label1;
  wxString label2;
  unsigned long second_id = 0;
  unsigned long item_count = 0;
  wxString section_name;
};

struct FFNSCategory_Cmp {
  bool operator()(const vxFFNSCategory* a, const vxFFNSCategory* b) const { return a->LessThan(b); }
};

// While a search's picks are applied: the crossover pairs already marked, so
// that a pair listed under both of its categories is marked once.
class vxFFNCrossoverCatSet {
 public:
  bool Add(const vxFFNSCategory* entry);
  bool Remove(const vxFFNSCategory* entry);
  bool Contained(const vxFFNSCategory* entry) const;
  bool LogAndMark(vxFFNSCategory* entry, unsigned slot);
  bool RemoveUnmark(vxFFNSCategory* entry, unsigned slot);

 private:
  std::set<const vxFFNSCategory*, FFNSCategory_Cmp> pairs;
};
