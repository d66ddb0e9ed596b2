// Where nested elements close: openings of their kind inside them, markers
// in comments skipped, a comment that never ends taken as text, a bound
// kept; one walk over many elements; and the scanner's jump.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/closingwalk.h"
#include "core/stringparser.h"

namespace {

constexpr size_t npos = std::string::npos;

TEST(ClosingWalk, WhereAnElementCloses) {
  struct Case {
    const char* text;  // the element opened before the text
    size_t to;         // npos: the end
    long at;           // -1: not closed
  };
  const Case cases[] = {
      {"a</div>", npos, 1},
      {"<div>b</div>c</div>", npos, 13},
      {"<DIV><div></div></Div></div>", npos, 22},
      {"<div><div><div>x</div></div></div></div>", npos, 34},
      // Tags in comments are no markup.
      {"<!--</div>--></div>", npos, 13},
      {"<!--<div>--></div>", npos, 12},
      {"<!-- <div><div> --><!--</div>--></div>", npos, 32},
      {"<div><!--</div>--></div><!----></div>", npos, 31},
      // A comment that never ends is text.
      {"<!--</div>", npos, 4},
      {"<div><!--</div></div>", npos, 15},
      // Unclosed.
      {"<div></div>", npos, -1},
      {"<div><div></div>", npos, -1},
      {"", npos, -1},
      {"<!--</div>-->", npos, -1},
      // Only closes that start before the bound count.
      {"ab</div>", 2, -1},
      {"ab</div>", 3, 2},
      {"<div></div>x</div>", 12, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const vxStringParser text(wxString(c.text), false);
    vxClosingWalk walk(text, "<div", "</div>");
    EXPECT_EQ(walk.ClosingAt(0, c.to), c.at < 0 ? npos : static_cast<size_t>(c.at));
  }
}

// One walk answers for every element of the text, in any order: what it
// remembers of its searches never hides a marker.
TEST(ClosingWalk, OneWalkOverManyElements) {
  //                                   0         1         2         3         4         5
  //                                   012345678901234567890123456789012345678901234567890123
  const vxStringParser text(wxString("<q>a</q><q><!--</q>--><q>b</q></q><q>c</q>"), false);
  vxClosingWalk walk(text, "<q", "</q>");
  struct Ask {
    size_t from, to;
    long at;
  };
  const std::vector<Ask> asks = {
      {3, npos, 4},  {11, npos, 30}, {25, npos, 26}, {37, npos, 38}, {3, npos, 4},
      {11, 30, -1},  {11, 31, 30},   {25, npos, 26}, {39, npos, -1}, {0, npos, -1},
  };
  for (const Ask& a : asks) {
    SCOPED_TRACE(testing::Message() << a.from << " to " << a.to);
    EXPECT_EQ(walk.ClosingAt(a.from, a.to), a.at < 0 ? npos : static_cast<size_t>(a.at));
  }
}

TEST(ClosingWalk, MovesPastTheClose) {
  struct Case {
    const char* text;
    const char* inner;  // null: not closed, the scanner unmoved
    const char* rest;
  };
  const Case cases[] = {
      {"<b><b>x</b></b>y</b>z", "<b>x</b>", "y</b>z"},
      {"<b>x<b>y</B><!--</b>--></b>z", "x<b>y</B><!--</b>-->", "z"},
      {"<b>x<b></b>", nullptr, "x<b></b>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    vxStringParser scan(wxString(c.text), false);
    ASSERT_TRUE(scan.MovePast("<b>"));
    vxClosingScan walk(scan, "<b", "</b>");
    wxString inner = "unchanged";
    EXPECT_EQ(walk.MovePastClosing(&inner), c.inner != nullptr);
    EXPECT_EQ(inner, c.inner ? c.inner : "unchanged");
    wxString rest;
    scan.GetToEnd(rest);
    EXPECT_EQ(rest, c.rest);
  }
}

TEST(StringParserJump, MovesToAPosition) {
  vxStringParser scan(wxString("ab<i>cd</i>ef"), false);
  ASSERT_TRUE(scan.MovePast("<i>"));
  ASSERT_TRUE(scan.MoveTo(7));
  EXPECT_EQ(scan.GetIndex(), 7u);
  EXPECT_EQ(scan.GetSkipped(), "cd");
  EXPECT_TRUE(scan.GoBack());
  EXPECT_EQ(scan.GetIndex(), 5u);
  // Backwards, and to the very end; never past it.
  ASSERT_TRUE(scan.MoveTo(1));
  EXPECT_EQ(scan.GetSkipped(), "");
  EXPECT_TRUE(scan.StartsWithAtIndex("b<i>"));
  EXPECT_TRUE(scan.MoveTo(13));
  wxString rest;
  EXPECT_FALSE(scan.GetToEnd(rest));
  EXPECT_FALSE(scan.MoveTo(14));
  EXPECT_EQ(scan.GetIndex(), 13u);
}

}  // namespace
