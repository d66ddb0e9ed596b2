#pragma once
// A search's choice of categories in a general catalogue: (section,
// category) picks, where the category "*" stands for the whole section, an
// AND expression every picked category must match and an OR expression that
// adds any category it matches.
#include <wx/arrstr.h>
#include <wx/string.h>

#include <memory>

#include "core/baseobj.h"
#include "filters/simpleexpr.h"

class vxGenCat_PickData : public vxBaseObj {
 public:
  vxGenCat_PickData();
  ~vxGenCat_PickData() override;
  vxGenCat_PickData(const vxGenCat_PickData&) = delete;
  vxGenCat_PickData& operator=(const vxGenCat_PickData&) = delete;

  wxString GetTypeID() const override { return "GeneralCategoryPickerResults"; }
  bool AddMiddleToFile(wxTextFile* file) const override;
  bool AddRestToFile(wxTextFile* file) const override;
  bool ReadMiddleFromFile(vxFileReader* reader) override;
  bool ReadRestFromFile(vxFileReader* reader) override;

  void AddSection(const wxString& section, bool only_if_absent);
  void AddCategory(const wxString& section, const wxString& category, bool only_if_absent);
  bool RemoveSection(const wxString& section);
  bool RemoveCategory(const wxString& section, const wxString& category);
  // The display text of a pick; split at its first ';' (sections hold none).
  bool RemoveByString(const wxString& text);
  bool RemoveAtIndex(unsigned long index);
  bool FindItem(unsigned long& index, const wxString& section, const wxString& category) const;
  // The section's picked categories; null when it has no pick, an empty
  // list when the whole section is picked.
  std::unique_ptr<wxArrayString> FindSection(const wxString& section) const;
  unsigned long Count() const { return count; }

  wxArrayString GetListing() const;
  wxString Item2Str(unsigned long index) const;
  // Splits a display text at its first ';' into trimmed section and category.
  static bool SplitPickText(const wxString& text, wxString& section, wxString& category);

  // The iteration over the picks.
  void ResetIndex() { iter = -1; }
  bool NextIndex();
  wxString GetSection() const;
  wxString GetCatName() const;

  // A valid expression replaces the current one; otherwise false, no change.
  bool SetAndFilter(std::unique_ptr<vxSimpleExpr> expression);
  bool SetOrFilter(std::unique_ptr<vxSimpleExpr> expression);
  wxString GetAnd() const;
  wxString GetOr() const;
  bool EvalAndExpr(const wxString& category_name) const;
  bool EvalOrExpr(const wxString& category_name) const;
  bool NotEmptyFil() const;

 private:
  void RemoveAt(unsigned long index);
  bool ReadExpression(vxFileReader* reader, std::unique_ptr<vxSimpleExpr>& target, const wxString& message);

  wxArrayString sections;
  wxArrayString categories;
  int iter = -1;
  unsigned long count = 0;
  std::unique_ptr<vxSimpleExpr> and_expr;
  std::unique_ptr<vxSimpleExpr> or_expr;
  unsigned long filecount_ = 0;
};
