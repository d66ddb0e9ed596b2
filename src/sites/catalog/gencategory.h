#pragma once
// A category catalogue for a site other than FFN: named sections, each a
// name-sorted list of categories. Every category carries 32 marks, one per
// search slot, so that up to 32 open searches pick and walk their own
// categories in one shared catalogue. A site supplies the category class
// (one index-page entry and its own record line) and the section class (the
// page parser and the category factory).
#include <wx/arrstr.h>
#include <wx/string.h>

#include <memory>
#include <vector>

#include "core/basecollection.h"
#include "core/stringparser.h"
#include "core/urlbase.h"

class vxFileReader;
class wxTextFile;

constexpr unsigned GENCAT_SLOTS = 32;

class vxGeneralCategory : public vxUrlBase {
 public:
  vxGeneralCategory() = default;

  // Parses one entry of a section's index page; on success the category
  // is valid and holds its name, URL and the given section name.
  virtual bool SetFromString(const wxString& entry, const wxString& section_name) = 0;

  // One line: URL;section name.
  bool AddMiddleToFile(wxTextFile* file) const override;
  bool ReadMiddleFromFile(vxFileReader* reader) override;

  const wxString& GetSectionName() const { return section_name; }
  // The finder key: section and name, each escaped, joined by ';'.
  wxString GetCombo() const;
  // The name the user sees: the site's name, or, where names in the section
  // differ only in letter case, that name with " [1]", " [2]"... The site's
  // name (GetName) is what requests, files, finder keys and picks use.
  const wxString& GetShownName() const { return shown_name_.empty() ? name : shown_name_; }
  void SetShownName(const wxString& text) { shown_name_ = text; }

 protected:
  wxString section_name;

 private:
  wxString shown_name_;
};

class vxGenSection : public vxOwningCollection<vxGeneralCategory> {
 public:
  vxGenSection();
  explicit vxGenSection(const wxString& section_name);
  ~vxGenSection() override;

  // ToIndex also takes -1 and -2.
  bool ToIndex(int n) override;
  // Shown names in list order; null when empty.
  wxArrayString* GetNameList() const override;
  bool ReadRestFromFile(vxFileReader* reader) override;

  // The site's parts: the page parser, the category factory and the parser
  // run over the scanner that ParsePage sets up.
  virtual bool ParsePage(const wxString& page) = 0;
  virtual std::unique_ptr<vxGeneralCategory> MakeTypedCategory() const = 0;
  virtual bool HandleParsing() = 0;

  wxString UrlAtIndex(unsigned long n) const;
  // Bisection ignoring case (the list is name-sorted); among names equal
  // but for case the exact one wins. A single category must match exactly.
  int FindByName(const wxString& category_name) const;

  bool MarkByName(const wxString& category_name, bool value, unsigned which);
  bool MarkByIndex(unsigned long n, unsigned which, bool value);
  unsigned MarkAll(unsigned which, bool value);
  bool GetMarkByIndex(unsigned long n, unsigned which) const;
  unsigned MarkCount(unsigned which) const;

  // Case-insensitive name order; names equal but for case keep their page
  // order and are shown with " [1]", " [2]"...
  bool SortByName();

  bool BuildError(const wxString& message);
  const wxString& GetErr() const { return parse_error; }

 protected:
  // Also drops the mark counts.
  void ClearEntries() override;
  bool ReadEntry(vxFileReader* reader, unsigned long n) override;

  std::unique_ptr<vxStringParser> sparser;  // only while ParsePage runs
  wxString parse_place;

 private:
  unsigned markcount_[GENCAT_SLOTS] = {};
  wxString parse_error;
};
