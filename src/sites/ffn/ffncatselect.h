/*
 * Holds a search's category picks by name, so they stay valid across catalogue downloads. Three
 * parallel arrays hold one triple per pick, with "*" as a whole-level wildcard, beside two owned
 * optional expressions. A cursor walks the picks for the catalogue's marking code. Persistence is
 * split into a middle part (count and expressions) and a rest part (one line per pick), which must
 * be read in that order.
 */
#pragma once
// What an FFN search remembers of the categories the user picked: picks by
// name (never pointers into a catalogue, so they survive a new download)
// and two optional category expressions.
#include <wx/arrstr.h>
#include <wx/string.h>

#include <memory>

#include "core/baseobj.h"

class vxSimpleExpr;

class vxFFN_CatP_SelCat : public vxBaseObj {
 public:
  vxFFN_CatP_SelCat();
  ~vxFFN_CatP_SelCat() override;
  vxFFN_CatP_SelCat(const vxFFN_CatP_SelCat&) = delete;
  vxFFN_CatP_SelCat& operator=(const vxFFN_CatP_SelCat&) = delete;

  wxString GetTypeID() const override;
  bool AddMiddleToFile(wxTextFile* file) const override;
  bool AddRestToFile(wxTextFile* file) const override;
  bool ReadMiddleFromFile(vxFileReader* reader) override;
  bool ReadRestFromFile(vxFileReader* reader) override;

  void ResetIndex() { cursor = -1; }
  bool NextIndex();
  bool IsCrossover() const;
  wxString GetCrossSection() const;
  wxString GetGroupSection() const;
  wxString GetCatName() const;
  unsigned long GetCount() const { return pick_count; }
  wxString Item2Str(unsigned long i) const;
  wxArrayString* GetListing() const;
  bool Equal3(unsigned long i, const wxString& crossover, const wxString& group, const wxString& category) const;
  bool FindItem(unsigned long& i, const wxString& crossover, const wxString& group, const wxString& category) const;
  void Append3(const wxString& crossover, const wxString& group, const wxString& category);
  bool RemoveAtIndex(unsigned long i);

  void AddSection(const wxString& section, bool check);
  void AddCategory(const wxString& section, const wxString& category, bool check);
  void AddCrossoverSection(const wxString& crossover, bool check);
  void AddCrossoverGroup(const wxString& crossover, const wxString& holder, bool check);
  void AddCrossoverCategory(const wxString& crossover, const wxString& holder, const wxString& pair, bool check);

  bool RemoveSection(const wxString& section);
  bool RemoveCrossoverSection(const wxString& crossover);
  bool RemoveCrossoverGroup(const wxString& crossover, const wxString& holder);
  bool RemoveCategory(const wxString& section, const wxString& category);
  bool RemoveCrossoverCategory(const wxString& crossover, const wxString& holder, const wxString& pair);
  bool RemoveByString(const wxString& listing);

  wxArrayString* FindSection(const wxString& group, const wxString& crossover) const;
  wxArrayString* FindCrossSection(const wxString& crossover, bool all) const;

  bool SetAndFilter(vxSimpleExpr* expression);
  bool SetOrFilter(vxSimpleExpr* expression);
  wxString GetAnd() const;
  wxString GetOr() const;
  bool EvalAndExpr(const wxString& name) const;
  bool EvalOrExpr(const wxString& name) const;
  bool NotEmptyFil() const;

 private:
  // Returns false only when check is set and the same triple already exists.
  bool AddChecked(const wxString& crossover, const wxString& group, const wxString& category, bool check);
  // Removes every pick for which `match` holds; true when any went.
  template <typename Match>
  bool RemoveWhere(Match match);
  bool ReadExpression(vxFileReader* reader, std::unique_ptr<vxSimpleExpr>& target, const wxString& message);

  // The three arrays always have equal length, kept in step by Append3 and RemoveAtIndex.
  wxArrayString crossover_names;
  wxArrayString group_names;
  wxArrayString category_names;
  // -1 means before the first pick; -2 means the walk is over until ResetIndex.
  int cursor = -1;
  // Mirrors the array length after every append or removal.
  unsigned long pick_count = 0;
  std::unique_ptr<vxSimpleExpr> and_expr;
  std::unique_ptr<vxSimpleExpr> or_expr;
  // Pick count read from the middle of the record and used by ReadRestFromFile.
  unsigned long claimed_picks = 0;
};
