/*
 * Checks the expression compiler. The parser splits a source into infix elements and reports the
 * first error with its position, and MakeExprPostfix reorders those elements into postfix, failing
 * on unbalanced parentheses. Each result is compared as the joined debug strings of the postfix
 * elements, so a whole case reads as one string. WordFilterType is in scope so that embedded
 * "TestWordFilter" literals resolve, and the simple dialect gets no filter map.
 */
#include <gtest/gtest.h>

#include <memory>

#include "basefilter_testfilter.h"
#include "filters/exprelems.h"
#include "filters/exprparser.h"
#include "filters/filtermap.h"
#include "support/exprtestitem.h"

namespace {

// The compiled postfix of a full expression as the elements' debug texts,
// or "ERR:" and the error text.
std::string Postfix(const wxString& source, bool simple = false) {
  // types must outlive CompileExpression so that MakeFilter can build the embedded
  // "TestWordFilter" literals.
  vxtest::WordFilterType types;
  vxFilterMap map;
  wxString error;
  std::unique_ptr<vxElemArray> postfix(
      CompileExpression(source, simple, simple ? nullptr : &map, error));
  if (!postfix) return ("ERR:" + error).ToStdString();
  wxString out;
  for (size_t i = 0; i < postfix->GetCount(); ++i) out += postfix->Item(i)->String();
  return out.ToStdString();
}

// Rebuilds the parser's exact message. position counts characters from the source with its outer
// blanks trimmed.
std::string ParseError(const wxString& message, size_t position) {
  return ("ERR:PARSING ERROR in size_t vxExpParserClass::ParseExpression() at position " +
          wxString::Format("%zu", position) + " : " + message)
      .ToStdString();
}

// Only the postfix converter notices unbalanced parentheses, so this message carries no position.
const std::string kMismatched =
    "ERR:EXPRESSION ERROR in MakeExprPostfix(vxElemArray* infixsrc) : Mismatched parenthesis!";

struct PostfixCase {
  const char* source;
  const char* postfix;
};

TEST(ExprParser, CompilesToPostfix) {
  // In the debug strings the first flag is case sensitivity and the second is title-only. For
  // example, "c;x" gives tf, "t;Potter" gives ft and a bare ";" id counts as case sensitive.
  // Because all the binary operators share one precedence, "a | b & c" groups as (a | b) & c, and
  // '&' prints as "&&".
  const PostfixCase cases[] = {
      {"", ""},
      {"   ", ""},
      {"a | b & c", "<s;ff;a><s;ff;b><|><s;ff;c><&&>"},
      {"a & ~b", "<s;ff;a><s;ff;b><~><&&>"},
      {"~~a", "<s;ff;a><~><~>"},
      {"~a & b", "<s;ff;a><~><s;ff;b><&&>"},
      {"a % b | c", "<s;ff;a><s;ff;b><%><s;ff;c><|>"},
      {"a & (b | c)", "<s;ff;a><s;ff;b><s;ff;c><|><&&>"},
      {"((a))", "<s;ff;a>"},
      {"~(a | b)", "<s;ff;a><s;ff;b><|><~>"},
      // Blanks inside an operand stay, blanks around it go.
      {"  harry potter  |x", "<s;ff;harry potter><s;ff;x><|>"},
      // Escaped operator characters belong to the operand, also at the end.
      {"rock \\& roll", "<s;ff;rock & roll>"},
      {"x | rock \\& roll", "<s;ff;x><s;ff;rock & roll><|>"},
      {"\\(a\\) \\~ b", "<s;ff;(a) ~ b>"},
      {"a \\; b", "<s;ff;a ; b>"},
      // Ids: kind and case.
      {";Harry", "<s;tf;Harry>"},
      {"Harry", "<s;ff;Harry>"},
      {"s;x", "<s;ff;x>"},
      {"i;x", "<s;ff;x>"},
      {"c;x", "<s;tf;x>"},
      {"t;Potter", "<t;ft;Potter>"},
      {"ct;Potter", "<t;tt;Potter>"},
      {"m;harry potter", "<m;ff;harry potter>"},
      {"mc;Harry", "<m;tf;Harry>"},
      {"qi; the  end ", "<q;ft;the  end>"},
      {" m ; x\\;y", "<m;ff;x;y>"},
      // Delimiter look-alikes that are plain substrings.
      {"#", "<s;ff;#>"},
      {"#tag\\#", "<s;ff;#tag#>"},
      {"@", "<s;ff;@>"},
      {"@name\\@", "<s;ff;@name@>"},
      // Embedded literals and references.
      {"#TestWordFilter;abc#", "<e;TestWordFilter;abc>"},
      {"# TestWordFilter ; a\\;b #", "<e;TestWordFilter;a\\;b>"},
      {"@Name@", "<l;Name>"},
      {"@ Spaced Name @", "<l;Spaced Name>"},
      {"@a\\;b@", "<l;a;b>"},
      {"@Group;Name@", "<g;Group;Name>"},
      {"@Gr\\;oup ; Na\\;me@", "<g;Gr;oup;Na;me>"},
      {"@A@ & ~#TestWordFilter;x# | q;y", "<l;A><e;TestWordFilter;x><~><&&><q;ft;y><|>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Postfix(c.source), c.postfix) << "source: " << c.source;
  }
}

struct ErrorCase {
  const char* source;
  bool simple;
  const char* message;
  size_t position;
};

TEST(ExprParser, ReportsTheFirstErrorWithItsPosition) {
  // Positions mark where the offending token starts, counting its leading blanks. In "a & Mi;abc"
  // the token " Mi;abc" begins at 3, and in "a & | b" the '|' is at 4.
  const ErrorCase cases[] = {
      {"&a", false, "The expression starts with an invalid op!", 0},
      {")", false, "The expression starts with an invalid op!", 0},
      {"  | a", false, "The expression starts with an invalid op!", 0},
      {"a(b)", false, "This symbol is not allowed after an operand!", 1},
      {"a ~b", false, "This symbol is not allowed after an operand!", 2},
      {"(a)~b", false, "This symbol is not allowed after a closing parentheis!", 3},
      {"(a)(b)", false, "This symbol is not allowed after a closing parentheis!", 3},
      {"()", false, "This symbol is not allowed after most operators!", 1},
      {"a & | b", false, "This symbol is not allowed after most operators!", 4},
      {"~)", false, "This symbol is not allowed after most operators!", 1},
      {"(a) b", false, "Operands cannot follow right parens!", 3},
      {"a &", false, "The expression must not end this way!", 3},
      {"a & ~ ", false, "The expression must not end this way!", 5},
      {"(", false, "The expression must not end this way!", 1},
      {"#TestWordFilter;#", false, "The filter literal is badly formed!", 0},
      {"#a#", false, "The filter literal is badly formed!", 0},
      {"##", false, "The filter literal is badly formed!", 0},
      {"# ;abc#", false, "The filter literal is badly formed!", 0},
      {"#TestWord\\;x#", false, "The filter literal is badly formed!", 0},
      {"#ExprFilter;x#", false, "Expression filter literals are not allowed!", 0},
      {"#NoSuchType;x#", false, "The embedded filter is problematic!", 0},
      {"a | #NoSuchType;x y#", false, "The embedded filter is problematic!", 3},
      {"@@", false, "The filter operand is badly formed!", 0},
      {"@  @", false, "The filter operand is badly formed!", 0},
      {"@;x@", false, "The global filter reference is badly formed!", 0},
      {"@G;@", false, "The global filter reference is badly formed!", 0},
      {"m;", false, "The string operand is empty!", 0},
      {"a | m;  ", false, "The string operand is empty!", 3},
      {"x;abc", false, "The id string is invalid!", 0},
      {"sm;abc", false, "The id string is invalid!", 0},
      {"S;abc", false, "The id string is invalid!", 0},
      {"ic;abc", false, "The id string is invalid!", 0},
      {"cc;abc", false, "The id string is invalid!", 0},
      {"smc;abc", false, "The id string is invalid!", 0},
      {"a & Mi;abc", false, "The id string is invalid!", 3},
      // The simple dialect refuses titles and filters.
      {"q;English", true, "Simple expressions do not have title strings", 0},
      {"a | ti;x", true, "Simple expressions do not have title strings", 3},
      {"@A@", true, "Filters are not allowed in somple expressions!", 0},
      {"@G;A@", true, "Filters are not allowed in somple expressions!", 0},
      {"x & #TestWordFilter;x#", true, "Filters are not allowed in somple expressions!", 3},
      {"#ExprFilter;x#", true, "Filters are not allowed in somple expressions!", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Postfix(c.source, c.simple), ParseError(c.message, c.position))
        << "source: " << c.source;
  }
}

TEST(ExprParser, UnbalancedParenthesesFailInTheConverter) {
  // Every one of these sources parses element by element. Only the balance check in the converter
  // fails.
  for (const char* source : {"(a", "a)", "((a)", "(a | b))", "~(a & (b)"}) {
    EXPECT_EQ(Postfix(source), kMismatched) << "source: " << source;
  }
}

TEST(ExprParser, SimpleDialectTakesSubstringAndWordOperands) {
  // The simple dialect still accepts case and word ids, and it compiles them with the same
  // precedence as full expressions.
  EXPECT_EQ(Postfix("c;Harry | mi;jo* & ~x", true), "<s;tf;Harry><m;ff;jo*><|><s;ff;x><~><&&>");
}

TEST(ExprParser, ParserCountsInfixElementsAndHandsThemOver) {
  vxFilterMap map;
  vxExpParserClass parser("(a | b) & ~c", false, &map);
  size_t count = 99;
  ASSERT_TRUE(parser.ParseExpression(count));
  // The eight elements are (, a, |, b, ), &, ~ and c.
  EXPECT_EQ(count, 8u);
  std::unique_ptr<vxElemArray> infix(parser.GetResult());
  ASSERT_TRUE(infix);
  // Element 0 is the '(' and element 1 is the operand a.
  EXPECT_TRUE(infix->NotOperand(0));
  EXPECT_FALSE(infix->NotOperand(1));

  vxExpParserClass empty("  ", false, &map);
  ASSERT_TRUE(empty.ParseExpression(count));
  EXPECT_EQ(count, 0u);
  // GetResult hands the array to the caller, so even the empty result has to be deleted here.
  delete empty.GetResult();
}

TEST(ExprParser, TokerSplitsAtUnescapedOperators) {
  // Indices count from the trimmed text "ab \| c |d", where the unescaped '|' sits at 8 and "d" at
  // 9. The first token comes back unescaped and trimmed, starting at 0.
  vxExprToker toker("  ab \\| c |d  ");
  ASSERT_TRUE(toker.TokensLeft());
  EXPECT_FALSE(toker.AtOp());
  EXPECT_EQ(toker.GetToken(), "ab | c");
  EXPECT_EQ(toker.LastIndex(), 0u);
  ASSERT_TRUE(toker.AtOp());
  EXPECT_EQ(toker.GetTChar(), wxChar('|'));
  EXPECT_EQ(toker.LastIndex(), 8u);
  EXPECT_EQ(toker.GetToken(), "d");
  EXPECT_EQ(toker.LastIndex(), 9u);
  EXPECT_FALSE(toker.TokensLeft());

  // A source of blanks only yields no tokens.
  EXPECT_FALSE(vxExprToker("   ").TokensLeft());
}

// The three binary operators share precedence 3, so a chain of them groups left to right, and '~'
// at 5 binds tighter than any of them.
TEST(ExprParser, PrecedenceTable) {
  EXPECT_EQ(GetPrec('&'), 3);
  EXPECT_EQ(GetPrec('|'), 3);
  EXPECT_EQ(GetPrec('%'), 3);
  EXPECT_EQ(GetPrec('~'), 5);
}

}  // namespace
