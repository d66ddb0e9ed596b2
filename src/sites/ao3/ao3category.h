#pragma once
// The AO3 instance of the general catalogue: sections are AO3's media,
// categories are fandoms with their works count, read from a media page.
#include <wx/string.h>

#include <memory>

#include "sites/catalog/gencategory.h"

// The section type id of AO3 media sections.
extern const wxString AO3_STYPES;  // "AO3Section"

// True (page incomplete) when a media page lacks the footer heading.
bool AO3CatPageCheck(const wxString& page);

class vxAO3_Category : public vxGeneralCategory {
 public:
  vxAO3_Category();

  wxString GetTypeID() const override { return "AO3Category"; }
  // One line: the works count.
  bool AddRestToFile(wxTextFile* file) const override;
  bool ReadRestFromFile(vxFileReader* reader) override;
  bool SetFromString(const wxString& entry, const wxString& section_name) override;

  unsigned long GetRCount() const { return works_count; }

 private:
  unsigned long works_count = 0;
};

class vxAO3Section : public vxGenSection {
 public:
  vxAO3Section();
  explicit vxAO3Section(const wxString& section_name);

  wxString GetTypeID() const override { return AO3_STYPES; }
  bool ParsePage(const wxString& page) override;
  std::unique_ptr<vxGeneralCategory> MakeTypedCategory() const override;
  bool HandleParsing() override;
};
