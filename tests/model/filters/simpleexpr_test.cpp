/*
 * Checks vxSimpleExpr from construction to matching. A default-built expression is neither valid
 * nor empty, while a blank source compiles to an empty expression that matches any text. Sources
 * with a title or a filter reference are refused with an error, and a later FromString on the same
 * object can still succeed. A table runs expression and text pairs through InternalMatch, and the
 * last test takes the compiled postfix out of an expression, which leaves it invalid and lets
 * StringExprMatch use the array alone.
 */
#include <gtest/gtest.h>

#include <memory>

#include "filters/exprelems.h"
#include "filters/simpleexpr.h"

namespace {

TEST(SimpleExpr, CompileStates) {
  vxSimpleExpr fresh;
  EXPECT_FALSE(fresh.IsValid());
  EXPECT_FALSE(fresh.IsEmpty());

  // The blank source is trimmed to an empty GetSrc.
  vxSimpleExpr empty("   ");
  EXPECT_TRUE(empty.IsValid());
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_EQ(empty.GetSrc(), "");
  EXPECT_TRUE(empty.InternalMatch("anything"));

  vxSimpleExpr title("q;English");
  EXPECT_FALSE(title.IsValid());
  EXPECT_FALSE(title.IsEmpty());
  EXPECT_TRUE(title.GetError().EndsWith("Simple expressions do not have title strings"));

  // A failed FromString keeps the object invalid. The later successful call clears the error and
  // stores the trimmed source.
  EXPECT_FALSE(title.FromString("@A@"));
  EXPECT_TRUE(title.GetError().EndsWith("Filters are not allowed in somple expressions!"));
  EXPECT_TRUE(title.FromString(" c;Harry "));
  EXPECT_EQ(title.GetSrc(), "c;Harry");
  EXPECT_TRUE(title.GetError().empty());
}

struct MatchCase {
  const char* expression;
  const char* text;
  bool expected;
};

TEST(SimpleExpr, MatchesOneText) {
  const MatchCase cases[] = {
      {"c;Harry", "Harry P., Hermione G.", true},
      {"c;Harry", "harry p.", false},
      {"Smith | m;jo*", "Joanne Brown", true},
      {"Smith | m;jo*", "Will Smithers", true},
      {"Smith | m;jo*", "Ann Brown", false},
      {"m;brown", "Joanne Brown", true},
      {"mc;brown", "Joanne Brown", false},
      {"m;ann", "Joanne Brown", false},
      // The tested text keeps '*' and '?' inside its words.
      {"m;wand", "wand*", false},
      // Substrings see the text as written, words see "**" made "*".
      {"m;a* & a**b", "a**b", true},
      {"m;a* & a**b", "a*b", false},
      {"english & ~french", "English", true},
      {"english % french", "English, French", true},
      {"x", "", false},
  };
  for (const auto& c : cases) {
    vxSimpleExpr expr(c.expression);
    ASSERT_TRUE(expr.IsValid()) << expr.GetError();
    EXPECT_EQ(expr.InternalMatch(c.text), c.expected)
        << "expression: " << c.expression << " text: " << c.text;
  }
}

TEST(SimpleExpr, HandsItsPostfixOver) {
  vxSimpleExpr expr("a | b");
  // TakePostfix hands the array to the caller, so the unique_ptr frees it. "a | b" gives three
  // elements: two operands and one operator.
  std::unique_ptr<vxElemArray> taken(expr.TakePostfix());
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->GetCount(), 3u);
  EXPECT_FALSE(expr.IsValid());
  // After the first take nothing is left, so a second take returns null.
  EXPECT_EQ(expr.TakePostfix(), nullptr);
  EXPECT_TRUE(StringExprMatch("xbx", taken.get()));
}

}  // namespace
