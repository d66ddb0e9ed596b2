#pragma once
// Filter expression language: splitting the source into tokens, parsing the
// infix form into elements and turning it into postfix for evaluation.
#include <wx/object.h>
#include <wx/string.h>

#include <memory>
#include <vector>

#include "filters/exprelems.h"

class vxFilterMap;

// The four operators.
extern const wxString expr_operators;
// The characters at which an expression is split into tokens.
extern const wxString expr_scitems;
// Each operator followed by its precedence digit.
extern const wxString expr_precstring;
// Operators that may start an expression or follow another operator.
extern const wxString v_startc;
// Kind letters of a string operand's id.
extern const wxString v_stype;
// Every letter allowed in a string operand's id.
extern const wxString v_idchars;

// Precedence digit of an operator.
int GetPrec(wxChar op);

class vxExprToker : public wxObject {
 public:
  explicit vxExprToker(const wxString& source);

  bool TokensLeft() const { return !pastend; }
  bool AtOp() const;
  wxChar GetTChar();
  wxString GetToken();
  size_t GetIndex() const { return index; }
  size_t LastIndex() const { return lastindex; }

 private:
  wxString src;
  size_t index = 0;
  size_t lastindex = 0;
  size_t length = 0;
  bool pastend = false;
};

// One parser per expression; it parses once.
class vxExpParserClass : public wxObject {
 public:
  vxExpParserClass(const wxString& source, bool simple, vxFilterMap* localmap);
  ~vxExpParserClass() override;
  vxExpParserClass(const vxExpParserClass&) = delete;
  vxExpParserClass& operator=(const vxExpParserClass&) = delete;

  bool ParseExpression(size_t& count);
  // Hands the infix elements to the caller.
  vxElemArray* GetResult();
  const wxString& GetError() const { return errtext; }

 private:
  vxExprElem* MakeOperand(wxString token);
  static bool FilterTest(wxString& token, wxChar delim);
  static bool CheckId(const wxString& id, bool& substring, bool& casesens, bool& title);
  bool MakeError(const wxString& message, bool uselast);

  wxString errtext;
  const wxString fname;
  wxString source;
  bool started = false;
  bool done = false;
  bool resulttaken = false;
  bool simple;
  std::unique_ptr<vxExprToker> toker;
  std::unique_ptr<vxElemArray> infix;
  vxFilterMap* localmap_;
};

// Stack of operator characters for the infix-to-postfix conversion.
class vxOperatorStack {
 public:
  void Push(wxChar op) { stack.push_back(op); }
  bool IsEmpty() const { return stack.empty(); }
  bool IsOp() const { return !stack.empty() && stack.back() != '('; }
  bool IsLParen() const { return !stack.empty() && stack.back() == '('; }
  bool NotLParen() const { return stack.empty() || stack.back() != '('; }
  wxChar Top() const { return stack.back(); }
  // Removes the top character and returns a new operator element for it.
  vxExprElem* PopElem();

 private:
  std::vector<wxChar> stack;
};

// A new postfix array made from the infix one, or null with the error set.
vxElemArray* MakeExprPostfix(const vxElemArray* infixsrc, wxString& error);

// Parses and converts in one go (parser, result, postfix); null with the
// error text of the failing step.
vxElemArray* CompileExpression(const wxString& source, bool simple, vxFilterMap* localmap,
                               wxString& error);
