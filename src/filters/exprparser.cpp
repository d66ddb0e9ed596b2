/*
 * Parses expression text into an infix element array, then converts that array to postfix.
 * vxExprToker splits the source into operator characters and operand tokens at operators that are
 * not escaped. vxExpParserClass checks the order of operators and operands and builds one operand
 * element per token from its delimiters and its id. MakeExprPostfix reorders the elements by
 * precedence, and CompileExpression runs both steps and fills the error text on failure.
 */
#include "filters/exprparser.h"

#include <wx/debug.h>

#include <memory>

#include "core/recordio.h"
#include "core/utils.h"
#include "filters/basefilter.h"
#include "filters/exprelems.h"

const wxString expr_operators = "&|%~";
const wxString expr_scitems = expr_operators + "()";
// Each operator is followed by its precedence digit: '&', '|' and '%' have 3, and '~' has 5.
const wxString expr_precstring = "&3|3%3~5";
const wxString v_startc = "(~";
const wxString v_stype = "smtq";
const wxString v_idchars = v_stype + "ic";

namespace {

const wxString kParseFn = "size_t vxExpParserClass::ParseExpression()";
const wxString kPostfixFn = "MakeExprPostfix(vxElemArray* infixsrc)";

bool IsBinaryOp(wxChar c) { return c == '&' || c == '|' || c == '%'; }

}  // namespace

// '|' sits at position 2, so the digit at position 3 gives 3. Requiring an even position ensures
// that an operator was found and not a digit.
int GetPrec(wxChar op) {
  int pos = expr_precstring.Find(op);
  wxASSERT_MSG(pos != wxNOT_FOUND && pos % 2 == 0, "GetPrec: unknown operator");
  if (pos == wxNOT_FOUND) return 0;
  return expr_precstring[pos + 1] - wxChar('0');
}

// ---------------------------------------------------------------------------

vxExprToker::vxExprToker(const wxString& source) : src(source) {
  src.Trim(true).Trim(false);
  length = src.length();
  // An empty or all-blank source yields no tokens.
  pastend = (length == 0);
}

bool vxExprToker::AtOp() const {
  return !pastend && expr_scitems.Find(src[index]) != wxNOT_FOUND;
}

wxChar vxExprToker::GetTChar() {
  wxASSERT(AtOp());
  wxChar c = src[index];
  // lastindex keeps where the current token began, for error positions.
  lastindex = index;
  ++index;
  if (index >= length) pastend = true;
  return c;
}

// A token runs up to the next operator character that is not escaped, or to the end. It is trimmed
// and unescaped, and it is empty when only blanks lie between two operators.
wxString vxExprToker::GetToken() {
  wxASSERT(!pastend);
  int p = FindNonEscaped(src, expr_scitems, index);
  wxString token;
  lastindex = index;
  if (p < 0) {
    token = src.Mid(index);
    index = length;
    pastend = true;
  } else {
    token = src.Mid(index, size_t(p) - index);
    index = size_t(p);
  }
  token.Trim(true).Trim(false);
  UnEscape(token, expr_scitems);
  return token;
}

// ---------------------------------------------------------------------------

vxExpParserClass::vxExpParserClass(const wxString& text, bool simplemode, vxFilterMap* localmap)
    : fname(kParseFn), source(text), simple(simplemode), localmap_(localmap) {
  source.Trim(true).Trim(false);
  wxASSERT_MSG(!(simple && localmap_), "a simple expression has no filter map");
}

vxExpParserClass::~vxExpParserClass() = default;

bool vxExpParserClass::MakeError(const wxString& message, bool uselast) {
  // With uselast the message gives the position where the last token began. The parse state is
  // discarded afterwards, so GetResult yields nothing.
  size_t pos = uselast ? toker->LastIndex() : toker->GetIndex();
  errtext = "PARSING ERROR in " + fname + " at position " + wxString::Format("%zu", pos) +
            " : " + message;
  infix.reset();
  toker.reset();
  return false;
}

bool vxExpParserClass::ParseExpression(size_t& count) {
  wxASSERT_MSG(!started, "a parser parses once");
  if (started) return false;
  started = true;
  toker = std::make_unique<vxExprToker>(source);
  infix = std::make_unique<vxElemArray>();

  // prevop: the previous element was an operator (or this is the start);
  // prevchar: that operator, 0 at the start.
  bool prevop = true;
  wxChar prevchar = 0;
  while (toker->TokensLeft()) {
    if (toker->AtOp()) {
      wxChar c = toker->GetTChar();
      bool opener = (c == '(' || c == '~');
      // At the start only '(' or '~' may come. After an operand or ')' only a binary operator or
      // ')' may come, and after any other operator only '(' or '~'. So "a & ~b" passes, and "a (
      // b" fails.
      if (prevchar == 0 && prevop) {
        if (!opener) return MakeError("The expression starts with an invalid op!", true);
      } else if (!prevop) {
        if (opener) return MakeError("This symbol is not allowed after an operand!", true);
      } else if (prevchar == ')') {
        if (opener) {
          return MakeError("This symbol is not allowed after a closing parentheis!", true);
        }
      } else if (!opener) {
        return MakeError("This symbol is not allowed after most operators!", true);
      }
      infix->Append(c);
      prevop = true;
      prevchar = c;
    } else {
      wxString token = toker->GetToken();
      // A token made only of blanks between two operators is skipped.
      if (token.empty()) continue;
      if (prevop && prevchar == ')') return MakeError("Operands cannot follow right parens!", true);
      vxExprElem* elem = MakeOperand(token);
      if (!elem) return false;
      infix->Append(elem);
      prevop = false;
      prevchar = 1;  // anything but the start marker
    }
  }
  // The expression must end with an operand or ')', so "a &" fails. An empty expression passes
  // with an empty array.
  if (prevop && prevchar != ')' && !infix->IsEmpty()) {
    return MakeError("The expression must not end this way!", false);
  }
  done = true;
  toker.reset();
  count = infix->GetCount();
  return true;
}

vxElemArray* vxExpParserClass::GetResult() {
  wxASSERT(done && !resulttaken);
  if (!done || resulttaken) return nullptr;
  resulttaken = true;
  return infix.release();
}

// Strips the delimiters when the token starts and ends with delim. If the closing delimiter is
// escaped by a backslash, the backslash is removed and false is returned, so "#x\#" becomes the
// string "#x#".
bool vxExpParserClass::FilterTest(wxString& token, wxChar delim) {
  size_t len = token.length();
  if (len < 2) return false;
  if (token[0] != delim || token[len - 1] != delim) return false;
  if (len > 2 && token[len - 2] == '\\') {
    token.Remove(len - 2, 1);
    return false;
  }
  token = token.Mid(1, len - 2);
  token.Trim(true).Trim(false);
  return true;
}

// An empty id, as in ";foo", means a case-sensitive substring of the summary. Otherwise the id has
// one or two letters: at most one kind from "smtq" (default 's') and at most one case letter, 'i'
// or 'c' (default 'i'). "qc" gives a case-sensitive word sequence in the title.
bool vxExpParserClass::CheckId(const wxString& id, bool& substring, bool& casesens,
                               bool& title) {
  if (id.empty()) {
    substring = true;
    casesens = true;
    title = false;
    return true;
  }
  if (id.length() > 2) return false;
  for (wxChar c : id) {
    if (v_idchars.Find(c) == wxNOT_FOUND) return false;
  }
  wxChar kind = 's';
  wxChar casech = 'i';
  if (id.length() == 1) {
    wxChar c = id[0];
    if (c == 'i' || c == 'c') {
      casech = c;
    } else {
      kind = c;
    }
  } else {
    wxChar a = id[0], b = id[1];
    bool akind = v_stype.Find(a) != wxNOT_FOUND;
    bool bkind = v_stype.Find(b) != wxNOT_FOUND;
    if (akind == bkind) return false;  // two kinds or two case letters
    kind = akind ? a : b;
    casech = akind ? b : a;
  }
  substring = (kind == 's' || kind == 't');
  title = (kind == 't' || kind == 'q');
  casesens = (casech == 'c');
  return true;
}

// The token's shape picks the element: "#type;data#" makes a literal, "@name@" a local reference,
// "@group;name@" a global one, and anything else a string operand, optionally with an id before
// the first unescaped ';'.
vxExprElem* vxExpParserClass::MakeOperand(wxString token) {
  const wxString filtersrefused = "Filters are not allowed in somple expressions!";
  if (FilterTest(token, '#')) {
    if (simple) {
      MakeError(filtersrefused, true);
      return nullptr;
    }
    int semi = FindNonEscaped(token, ";", 0);
    if (token.length() <= 2 || semi < 0) {
      MakeError("The filter literal is badly formed!", true);
      return nullptr;
    }
    wxString typeID, data;
    SplitString(token, size_t(semi), typeID, data);
    if (typeID == EXP_FIL_TAG) {
      MakeError("Expression filter literals are not allowed!", true);
      return nullptr;
    }
    if (typeID.empty() || data.empty()) {
      MakeError("The filter literal is badly formed!", true);
      return nullptr;
    }
    // The literal builds and parses its filter here, so bad filter data is reported while parsing.
    auto literal = std::make_unique<vxLiteralFilterElem>(typeID, data);
    if (!literal->IsValid()) {
      MakeError("The embedded filter is problematic!", true);
      return nullptr;
    }
    return literal.release();
  }
  if (FilterTest(token, '@')) {
    if (simple) {
      MakeError(filtersrefused, true);
      return nullptr;
    }
    if (token.empty()) {
      MakeError("The filter operand is badly formed!", true);
      return nullptr;
    }
    int semi = FindNonEscaped(token, ";", 0);
    if (semi < 0) {
      UnEscape(token, ";");
      return new vxLocalFilterElem(localmap_, token);
    }
    wxString group, name;
    SplitString(token, size_t(semi), group, name);
    if (group.empty() || name.empty()) {
      MakeError("The global filter reference is badly formed!", true);
      return nullptr;
    }
    UnEscape(group, ";");
    UnEscape(name, ";");
    return new vxGlobalFilterElem(group, name);
  }

  int semi = FindNonEscaped(token, ";", 0);
  if (semi < 0) {
    UnEscape(token, ";");
    // A token with no ';' becomes a case-insensitive substring of the summary.
    return new vxSubstringElem(token, false, false);
  }
  wxString id = token.Left(size_t(semi));
  id.Trim(true).Trim(false);
  wxString pattern = token.Mid(size_t(semi) + 1);
  UnEscape(pattern, ";");
  pattern.Trim(true).Trim(false);
  if (pattern.empty()) {
    MakeError("The string operand is empty!", true);
    return nullptr;
  }
  bool substring = true, casesens = false, title = false;
  if (!CheckId(id, substring, casesens, title)) {
    MakeError("The id string is invalid!", true);
    return nullptr;
  }
  if (title && simple) {
    MakeError("Simple expressions do not have title strings", true);
    return nullptr;
  }
  if (substring) return new vxSubstringElem(pattern, casesens, title);
  return new vxTokenMElem(pattern, casesens, title);
}

// ---------------------------------------------------------------------------

vxExprElem* vxOperatorStack::PopElem() {
  // Gives null when the stack is empty; otherwise the caller owns the element it returns.
  if (stack.empty()) return nullptr;
  wxChar c = stack.back();
  stack.pop_back();
  return new vxOperatorElem(c);
}

// Uses the shunting-yard method. Operands go straight to the output, '(' and '~' are pushed, and
// ')' pops operators up to its '('. A binary operator first pops every operator of equal or higher
// precedence, so "a & ~b | c" becomes a b ~ & c |.
vxElemArray* MakeExprPostfix(const vxElemArray* infixsrc, wxString& error) {
  wxASSERT(infixsrc);
  auto out = std::make_unique<vxElemArray>();
  vxOperatorStack ops;
  auto fail = [&]() -> vxElemArray* {
    error = "EXPRESSION ERROR in " + kPostfixFn + " : " + "Mismatched parenthesis!";
    return nullptr;
  };
  for (size_t i = 0; i < infixsrc->GetCount(); ++i) {
    const vxExprElem* elem = infixsrc->Item(i);
    if (elem->IsOperand()) {
      out->Append(CopyElement(elem));
      continue;
    }
    wxChar c = elem->GetType();
    if (c == '(' || c == '~') {
      ops.Push(c);
    } else if (c == ')') {
      while (ops.IsOp()) out->Append(ops.PopElem());
      // A ')' with no '(' waiting on the stack is a mismatch.
      if (!ops.IsLParen()) return fail();
      // The '(' is popped into an element that is destroyed at once, so parentheses never reach
      // the postfix.
      const std::unique_ptr<vxExprElem> lparen(ops.PopElem());  // dropped
    } else if (IsBinaryOp(c)) {
      int prec = GetPrec(c);
      while (ops.IsOp() && GetPrec(ops.Top()) >= prec) out->Append(ops.PopElem());
      ops.Push(c);
    }
  }
  while (ops.IsOp()) out->Append(ops.PopElem());
  // Anything left after the remaining operators are popped is a '(' that was never closed.
  if (!ops.IsEmpty()) return fail();
  return out.release();
}

vxElemArray* CompileExpression(const wxString& source, bool simple, vxFilterMap* localmap,
                               wxString& error) {
  vxExpParserClass parser(source, simple, localmap);
  size_t count = 0;
  if (!parser.ParseExpression(count)) {
    error = parser.GetError();
    return nullptr;
  }
  // The infix array is freed after conversion; the postfix holds its own copies of the operands,
  // made by CopyElement.
  const std::unique_ptr<vxElemArray> infix(parser.GetResult());
  return MakeExprPostfix(infix.get(), error);
}
