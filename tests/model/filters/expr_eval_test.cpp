#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <string>

#include "basefilter_testfilter.h"
#include "filters/exprelems.h"
#include "filters/exprfilter.h"
#include "filters/exprparser.h"
#include "filters/filtermap.h"
#include "support/exprtestitem.h"

namespace {

struct EvalCase {
  const char* expression;
  const char* title;
  const char* description;
  bool expected;
};

bool Evaluate(const wxString& expression, const wxString& title, const wxString& description) {
  vxtest::WordFilterType types;
  vxFilterMap map;
  vxExpressionFilter filter;
  filter.SetFiltermapLink(&map);
  EXPECT_TRUE(filter.FromString(expression)) << filter.GetError();
  vxtest::TestItem item(title, description);
  return filter.Match(&item);
}

TEST(ExprEval, OperatorsOverItems) {
  const EvalCase cases[] = {
      {"harry & ron", "T", "Harry and Ron", true},
      {"harry & draco", "T", "Harry and Ron", false},
      {"harry | draco", "T", "Harry and Ron", true},
      {"draco | luna", "T", "Harry and Ron", false},
      {"~draco", "T", "Harry and Ron", true},
      {"~~harry", "T", "Harry and Ron", true},
      // '%' has the truth table of '&'.
      {"harry % ron", "T", "Harry and Ron", true},
      {"harry % draco", "T", "Harry and Ron", false},
      {"draco % harry", "T", "Harry and Ron", false},
      {"draco % luna", "T", "Harry and Ron", false},
      // Equal precedence, left to right: (draco | harry) & luna.
      {"draco | harry & luna", "T", "Harry and Ron", false},
      {"draco | (harry & ron)", "T", "Harry and Ron", true},
      // An empty expression passes everything.
      {"", "T", "anything", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Evaluate(c.expression, c.title, c.description), c.expected)
        << "expression: " << c.expression;
  }
}

TEST(ExprEval, SubstringOperands) {
  const EvalCase cases[] = {
      {"Harry", "T", "harry", true},
      {";Harry", "T", "harry", false},
      {";Harry", "T", "Harry", true},
      {"c;Harry", "T", "HARRY", false},
      {"HaRrY", "T", "harry potter", true},
      {"rock \\& roll", "T", "Rock & Roll forever", true},
      {"rock \\& roll", "T", "rock and roll", false},
      // An empty or blank text never matches, so its negation does.
      {"harry", "T", "", false},
      {"x", "T", "   ", false},
      {"~x", "T", "", true},
      // Title operands look at the title only.
      {"t;potter", "Harry Potter", "no match here", true},
      {"t;potter", "Draco", "Harry Potter", false},
      {"potter", "Harry Potter", "Draco", false},
      {"tc;potter", "Harry Potter", "", false},
      // At the very end of the text; longer than the text.
      {"the end", "T", "to the end", true},
      {"the end", "T", "to the en", false},
      {"harry potter", "T", "harry", false},
      // Substrings run across punctuation and word ends.
      {"y, p", "T", "Harry, Potter", true},
      {"rry pot", "T", "Harry Potter", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Evaluate(c.expression, c.title, c.description), c.expected)
        << "expression: " << c.expression << " description: " << c.description;
  }
}

TEST(ExprEval, WordSequenceOperands) {
  const EvalCase cases[] = {
      {"m;harry potter", "T", "Where Harry Potter goes", true},
      {"m;harry potter", "T", "Harry James Potter", false},
      {"m;harry potter", "T", "Potter, Harry", false},
      {"m;harry potter", "T", "Harry", false},
      {"m;harr*", "T", "Harry", true},
      {"m;harr*", "T", "Mr Harrison", true},
      {"m;harr*", "T", "Harr", true},
      {"m;harr*", "T", "Hair", false},
      {"m;h?rry", "T", "the herry", true},
      {"m;h?rry", "T", "the hrry", false},
      {"m;*", "T", "", true},
      {"m;* potter", "T", "harry potter", true},
      {"m;harry ?", "T", "harry p", true},
      {"m;harry ?", "T", "harry po", false},
      {"mc;Harry", "T", "harry", false},
      {"mc;Harry", "T", "Harry", true},
      // Words are whole: no match inside a word.
      {"m;arry", "T", "Harry", false},
      // Item texts split at '*' and '?' too.
      {"m;wand", "T", "his wand*?broke", true},
      {"m;don t", "T", "I don't", true},
      // A pattern without words matches nothing.
      {"m;!!!", "T", "!!!", false},
      {"q;potter", "Harry Potter", "", true},
      {"q;potter", "T", "Harry Potter", false},
      {"q;*", "Anything", "", true},
      // Punctuation and other delimiters between the words.
      {"m;harry potter", "T", "Harry...Potter!", true},
      // A sequence at the very end of the text, and one cut off by it.
      {"m;the end", "T", "this is the end", true},
      {"m;the end", "T", "this is the en", false},
      {"m;the e*", "T", "to the e", true},
      {"m;end", "T", "the end.", true},
      // Empty texts.
      {"m;harry", "T", "", false},
      {"m;?", "T", "", false},
      {"q;harry", "", "harry", false},
      // Repeated words: a failed start must not skip the next one.
      {"m;harry harry potter", "T", "harry harry harry potter", true},
      {"m;a b", "T", "a a b", true},
      {"m;a a", "T", "a", false},
      {"m;a a", "T", "a b a", false},
      // Wildcard lengths: '?' takes one character, '*' any number.
      {"m;??", "T", "ab", true},
      {"m;??", "T", "abc", false},
      {"m;??", "T", "a", false},
      {"m;h?rry*", "T", "harry", true},
      {"m;a*b", "T", "ab", true},
      {"m;a*b", "T", "a", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Evaluate(c.expression, c.title, c.description), c.expected)
        << "expression: " << c.expression << " description: " << c.description;
  }
}

// Folding follows fixed C.UTF-8 rules, so the user's locale (plain C here,
// where the C library folds no letter above ASCII) changes nothing.
TEST(ExprEval, CaseFoldingIgnoresTheLocale) {
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
  const EvalCase cases[] = {
      {"\u00c9cole", "T", "une \u00e9cole", true},
      {"\u00e9cole", "T", "UNE \u00c9COLE", true},
      {"m;\u00c9COLE", "T", "une \u00e9cole", true},
      {"m;\u00e9c*", "T", "UNE \u00c9COLE", true},
      {"q;\u0416", "\u0436\u0443\u043a", "", false},
      {"q;\u0416\u0423\u041a", "\u0436\u0443\u043a", "", true},
      {"c;\u00c9cole", "T", "une \u00e9cole", false},
      {"mc;\u00c9cole", "T", "une \u00c9cole", true},
      {"mc;\u00c9cole", "T", "une \u00e9cole", false},
      // Non-ASCII words in sequences, with wildcards and at the text's end.
      {"m;caf? cr\u00c8me", "T", "Un CAF\u00c9, cr\u00e8me", true},
      {"m;caf? cr\u00c8me", "T", "Un CAF\u00c9, cr\u00e8mes", false},
      {"m;\u0436\u0443\u043a \u043c*", "T", "\u0416\u0423\u041a \u041c\u0418\u0420", true},
      {"\u00e8me", "T", "CR\u00c8ME", true},
      {"m;harry potter", "T", "Harry\u2014Potter", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Evaluate(wxString::FromUTF8(c.expression), wxString::FromUTF8(c.title),
                       wxString::FromUTF8(c.description)),
              c.expected)
        << "expression: " << c.expression << " description: " << c.description;
  }
  std::setlocale(LC_CTYPE, before.c_str());
}

// More values wait on the stack than its first 64 places hold: the deepest
// ones must come back whole.
TEST(ExprEval, DeeplyNestedExpressions) {
  const int depth = 70;
  wxString any = "w0x", all = "w0x", closing;
  for (int i = 1; i < depth; ++i) {
    const wxString word = wxString::Format("w%dx", i);
    any += " | (" + word;
    all += " & (" + word;
    closing += ")";
  }
  any += closing;
  all += closing;
  wxString every;
  for (int i = 0; i < depth; ++i) every += wxString::Format("w%dx ", i);
  EXPECT_TRUE(Evaluate(any, "T", "w0x"));
  EXPECT_TRUE(Evaluate(any, "T", "w69x"));
  EXPECT_FALSE(Evaluate(any, "T", "w70x"));
  EXPECT_TRUE(Evaluate(all, "T", every));
  EXPECT_FALSE(Evaluate(all, "T", every.Mid(4)));  // without w0x, the first pushed
  EXPECT_FALSE(Evaluate(all, "T", every.BeforeLast('w')));
}

TEST(ExprEval, TruthStackCombinesTheTopTwoValues) {
  const struct {
    bool a, b, andv, orv, xorv;
  } cases[] = {{false, false, false, false, false},
               {false, true, false, true, true},
               {true, false, false, true, true},
               {true, true, true, true, false}};
  for (const auto& c : cases) {
    vxTruthStack stack;
    for (void (vxTruthStack::*op)() : {&vxTruthStack::And, &vxTruthStack::Or, &vxTruthStack::Xor}) {
      stack.Push(true);  // below the pair: must stay
      stack.Push(c.a);
      stack.Push(c.b);
      (stack.*op)();
      const bool expected = op == &vxTruthStack::And ? c.andv : op == &vxTruthStack::Or ? c.orv : c.xorv;
      EXPECT_EQ(stack.Top(), expected) << c.a << " " << c.b;
      stack.And();  // with the true below: the same value, one left
      EXPECT_TRUE(stack.One());
      EXPECT_EQ(stack.Top(), expected);
      stack = vxTruthStack();
    }
  }
}

// The test filter type matches no item.
TEST(ExprEval, EmbeddedFilterLiterals) {
  EXPECT_FALSE(Evaluate("#TestWordFilter;Pot#", "Harry Potter", "Pot"));
  EXPECT_TRUE(Evaluate("#TestWordFilter;Pot# | draco", "Draco", "Draco"));
  EXPECT_TRUE(Evaluate("~#TestWordFilter;Pot# & draco", "Draco", "Draco"));
  EXPECT_FALSE(Evaluate("~#TestWordFilter;Pot# & draco", "Draco", "Harry"));
}

TEST(ExprEval, EvaluationDropsTheItemsWordCaches) {
  vxFilterMap map;
  vxExpressionFilter filter;
  filter.SetFiltermapLink(&map);
  ASSERT_TRUE(filter.FromString("m;potter"));
  vxtest::TestItem item("T", "Harry Potter");
  EXPECT_TRUE(filter.Match(&item));
  item.SetDescription("Draco Malfoy");
  EXPECT_FALSE(filter.Match(&item));
}

TEST(ExprEval, CopiedElementsEvaluateAlike) {
  vxtest::WordFilterType types;
  vxFilterMap map;
  wxString error;
  std::unique_ptr<vxElemArray> postfix(CompileExpression("m;harr* & ~t;x | #TestWordFilter;a#", false,
                                                         &map, error));
  ASSERT_TRUE(postfix) << error;
  std::unique_ptr<vxElemArray> copy(postfix->Copy());
  ASSERT_EQ(copy->GetCount(), postfix->GetCount());
  for (size_t i = 0; i < copy->GetCount(); ++i) {
    EXPECT_EQ(copy->Item(i)->String(), postfix->Item(i)->String());
  }
  vxtest::TestItem item("a", "harrison");
  EXPECT_EQ(FullItemExprMatch(&item, copy.get()), FullItemExprMatch(&item, postfix.get()));
  // harrison & ~false, so true whatever the literal gives.
  EXPECT_EQ(postfix->DeleteAll(), 6u);
  EXPECT_TRUE(FullItemExprMatch(&item, copy.get()));
}

}  // namespace
