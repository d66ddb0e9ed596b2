#pragma once
// A compiled simple expression: tests one string with substring and word
// operands only.
#include <wx/object.h>
#include <wx/string.h>

#include <memory>

class vxElemArray;

class vxSimpleExpr : public wxObject {
 public:
  vxSimpleExpr();
  explicit vxSimpleExpr(const wxString& source);
  ~vxSimpleExpr() override;
  vxSimpleExpr(const vxSimpleExpr&) = delete;
  vxSimpleExpr& operator=(const vxSimpleExpr&) = delete;

  bool FromString(const wxString& source);
  const wxString& GetSrc() const { return source; }
  bool IsValid() const { return valid; }
  bool IsEmpty() const { return empty; }
  const wxString& GetError() const { return errtext; }
  bool InternalMatch(const wxString& text) const;

  // Hands the compiled postfix to a filter that takes the expression over;
  // the expression keeps none afterwards and is no longer valid.
  std::unique_ptr<vxElemArray> TakePostfix();

 private:
  wxString errtext;
  wxString source;
  std::unique_ptr<vxElemArray> postfix;
  bool valid = false;
  bool empty = false;
};
