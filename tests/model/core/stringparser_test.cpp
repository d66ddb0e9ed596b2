/*
 * Tests vxStringParser, a cursor over a text that keeps a position, one previous position (seen
 * only through GoBack) and the skipped text before the last matched marker. A table drives most
 * move and extract calls, checking the return value, position, previous position, skipped text,
 * output and unchanged data for each. Other tests cover a parser with no text, letter-case
 * folding, non-ASCII markers, GoBack, peeking calls, Find1stPair, ChopAfter and the
 * unsigned-number readers. The last tests walk a listing fixture the way a site parser would, and
 * reuse scanners on one thread to check that a shorter later page is searched only as itself.
 */
#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

#include "core/htmlparse.h"
#include "core/stringparser.h"
#include "support/tempdir.h"

namespace {

// Error texts the ULong readers write into their error argument; they are compared exactly, so
// wording must match the parser's.
const wchar_t* const kErrNoEnd = L"The specified end of the field was not found!";
const wchar_t* const kErrNoStart = L"The specified start of the field was not found!";
const wchar_t* const kErrNoField = L"The specified field was not found!";
const wchar_t* const kErrNotInteger = L"The field was found, but is not an integer!";

//                    0         1         2
//                    0123456789012345678901
const wchar_t kT[] = L"ab<i>cd</i>ef<i>gh</i>";

using Op = std::function<bool(vxStringParser&, wxString&)>;

// One table row: the text, the setup moves, the call under test and the full scanner state
// expected afterwards.
struct MoveCase {
  const char* name;
  const wchar_t* text;
  std::vector<const wchar_t*> setup;  // MovePast each, in order, before the move
  Op op;
  // Expected return value of op.
  bool ok;
  size_t position;      // expected after the call
  size_t previous;      // expected after the call (checked through GoBack)
  // Expected GetSkipped(); calls that fail or only fill out leave the setup's skipped text in
  // place, so rows after a failure still show it.
  const wchar_t* skipped;
  const wchar_t* out;   // expected out text (nullptr: not checked)
};

// The previous position is not exposed; GoBack reveals it.
size_t PreviousOf(vxStringParser p) {
  p.GoBack();
  return p.GetIndex();
}

// Offsets below refer to kT, where a=0, <i> starts at 2 and 13, </i> at 7 and 18, ef at 11 and the
// length is 22.
TEST(StringParser, MovesTable) {
  using P = vxStringParser;
  // Worked rows: MovePastLimit("</i>","ef") passes </i> at 7 because it starts before ef at 11,
  // landing on 11; a marker starting at or after the limit fails. GetDelimited with no end still
  // consumes "<i>" (position 5) and returns false. MovePastOrEnd to the end keeps previous 5 and
  // the setup's skipped text.
  const MoveCase cases[] = {
      {"MovePast", kT, {}, [](P& p, wxString&) { return p.MovePast("<i>"); }, true, 5, 0, L"ab", nullptr},
      {"MovePast missing", kT, {L"b"}, [](P& p, wxString&) { return p.MovePast("<b>"); }, false, 2, 0, L"a", nullptr},
      {"MovePastTwice", kT, {}, [](P& p, wxString&) { return p.MovePastTwice("<i>"); }, true, 16, 0, L"ab<i>cd</i>ef", nullptr},
      {"MovePastTwice one left", kT, {L"ef"}, [](P& p, wxString&) { return p.MovePastTwice("</i>"); }, false, 13, 0, L"ab<i>cd</i>", nullptr},
      {"MovePastLimit", kT, {}, [](P& p, wxString&) { return p.MovePastLimit("</i>", "ef"); }, true, 11, 0, L"ab<i>cd", nullptr},
      {"MovePastLimit after limit", kT, {}, [](P& p, wxString&) { return p.MovePastLimit("gh", "ef"); }, false, 0, 0, L"", nullptr},
      {"MovePastLimit marker at limit", kT, {}, [](P& p, wxString&) { return p.MovePastLimit("ef", "ef"); }, false, 0, 0, L"", nullptr},
      {"MovePastLimit no limit", kT, {}, [](P& p, wxString&) { return p.MovePastLimit("cd", "zz"); }, false, 0, 0, L"", nullptr},
      {"MovePastTwo", kT, {}, [](P& p, wxString&) { return p.MovePastTwo("ef", "<i>"); }, true, 16, 0, L"ab<i>cd</i>ef", nullptr},
      {"MovePastTwo second missing", kT, {}, [](P& p, wxString&) { return p.MovePastTwo("ef", "cd"); }, false, 0, 0, L"", nullptr},
      {"MovePastAlt earlier wins", kT, {}, [](P& p, wxString&) { return p.MovePastAlt("</i>", "<i>"); }, true, 5, 0, L"ab", nullptr},
      {"MovePastAlt one found", kT, {}, [](P& p, wxString&) { return p.MovePastAlt("zz", "ef"); }, true, 13, 0, L"ab<i>cd</i>", nullptr},
      {"MovePastAlt none", kT, {}, [](P& p, wxString&) { return p.MovePastAlt("zz", "yy"); }, false, 0, 0, L"", nullptr},
      {"GetMovePast keeps skipped", kT, {L"b"}, [](P& p, wxString& o) { return p.GetMovePast("</i>", o); }, true, 11, 2, L"a", L"<i>cd"},
      {"GetMovePast missing", kT, {L"b"}, [](P& p, wxString& o) { return p.GetMovePast("</b>", o); }, false, 2, 0, L"a", L""},
      {"GetUpto stops at marker", kT, {L"b"}, [](P& p, wxString& o) { return p.GetUpto("</i>", o); }, true, 7, 2, L"a", L"<i>cd"},
      {"GetMovePastPair longer wins", kT, {}, [](P& p, wxString& o) { return p.GetMovePastPair("<", "<i>", o); }, true, 5, 0, L"", L"ab"},
      {"GetMovePastPair equal length", L"xaby", {}, [](P& p, wxString& o) { return p.GetMovePastPair("ab", "ab", o); }, true, 3, 0, L"", L"x"},
      {"MovePastOrEnd found", kT, {}, [](P& p, wxString& o) { return p.MovePastOrEnd("<i>", o); }, true, 5, 0, L"", L"ab"},
      {"MovePastOrEnd to end", kT, {L"<i>", L"gh"}, [](P& p, wxString& o) { return p.MovePastOrEnd("zz", o); }, true, 22, 5, L"cd</i>ef<i>", L"</i>"},
      {"MovePastOrEnd at end", kT, {L"</i>", L"</i>"}, [](P& p, wxString& o) { return p.MovePastOrEnd("zz", o); }, false, 22, 11, L"ef<i>gh", L""},
      {"GetDelimited", kT, {}, [](P& p, wxString& o) { return p.GetDelimited("<i>", "</i>", o); }, true, 11, 0, L"ab", L"cd"},
      {"GetDelimited no start", kT, {}, [](P& p, wxString& o) { return p.GetDelimited("<b>", "</i>", o); }, false, 0, 0, L"", L""},
      {"GetDelimited no end", kT, {}, [](P& p, wxString& o) { return p.GetDelimited("<i>", "</b>", o); }, false, 5, 0, L"ab", L""},
      {"GetDelimitedEndPair", kT, {}, [](P& p, wxString& o) { return p.GetDelimitedEndPair("<i>", "</i>", "d", o); }, true, 7, 0, L"ab", L"c"},
      {"GetDelimitedEndPair no end", kT, {}, [](P& p, wxString& o) { return p.GetDelimitedEndPair("<i>", "zz", "yy", o); }, false, 5, 0, L"ab", L""},
      {"GetDelimitedFromEnd whole text", kT, {}, [](P& p, wxString& o) { return p.GetDelimitedFromEnd("<i>", "</i>", o); }, true, 22, 0, L"ab<i>cd</i>ef", L"gh"},
      {"GetDelimitedFromEnd before limit", kT, {}, [](P& p, wxString& o) { return p.GetDelimitedFromEnd("<i>", "</i>", o, "ef"); }, true, 11, 0, L"ab", L"cd"},
      {"GetDelimitedFromEnd no limit found", kT, {}, [](P& p, wxString& o) { return p.GetDelimitedFromEnd("<i>", "</i>", o, "zz"); }, false, 0, 0, L"", L""},
      {"GetDelimitedFromEnd no end", kT, {}, [](P& p, wxString& o) { return p.GetDelimitedFromEnd("<i>", "</b>", o); }, false, 0, 0, L"", L""},
      {"GetDelimitedFromEnd start behind", kT, {L"cd"}, [](P& p, wxString& o) { return p.GetDelimitedFromEnd("<i>", "</i>", o, "ef"); }, false, 7, 0, L"ab<i>", L""},
      {"GetDelimitedFromEnd overlapping markers", L"xab", {}, [](P& p, wxString& o) { return p.GetDelimitedFromEnd("ab", "b", o); }, false, 0, 0, L"", L""},
      {"GetAfterLast", L"a/bb/ccc", {}, [](P& p, wxString& o) { return p.GetAfterLast("/", o); }, true, 8, 0, L"a/bb", L"ccc"},
      {"GetAfterLast before limit", kT, {}, [](P& p, wxString& o) { return p.GetAfterLast("<i>", o, "</i>"); }, true, 7, 0, L"ab", L"cd"},
      {"GetAfterLast behind position", kT, {L"cd"}, [](P& p, wxString& o) { return p.GetAfterLast("<i>", o, "</i>"); }, false, 7, 0, L"ab<i>", L""},
      {"GetAfterLast limit at position", kT, {}, [](P& p, wxString& o) { return p.GetAfterLast("b", o, "ab"); }, false, 0, 0, L"", L""},
      {"GetAfterLast at end", kT, {L"</i>", L"</i>"}, [](P& p, wxString& o) { return p.GetAfterLast("i", o); }, false, 22, 11, L"ef<i>gh", L""},
  };
  // Each row gets a fresh case-sensitive parser, so no state leaks between rows.
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    vxStringParser p(c.text, true);
    // Setup moves must succeed, or the expected positions in the row are meaningless.
    for (const wchar_t* m : c.setup) ASSERT_TRUE(p.MovePast(m));
    wxString out;
    EXPECT_EQ(c.op(p, out), c.ok);
    EXPECT_EQ(p.GetIndex(), c.position);
    // Checked before GetSkipped because PreviousOf works on a copy and cannot disturb the
    // original.
    EXPECT_EQ(PreviousOf(p), c.previous);
    EXPECT_EQ(p.GetSkipped(), wxString(c.skipped));
    if (c.out) {
      EXPECT_EQ(out, wxString(c.out));
    }
    // No call here edits the text, whether it succeeds or fails.
    EXPECT_EQ(p.GetData(), wxString(c.text));
  }
}

// A default-built parser has no text, so every call fails, even with empty markers.
TEST(StringParser, EveryMoveFailsWithoutText) {
  vxStringParser p;
  wxString out;
  unsigned long n = 7;
  wxString err;
  int which = 0;
  size_t where = 0;
  EXPECT_FALSE(p.MovePast(""));
  EXPECT_FALSE(p.MovePastTwice(""));
  EXPECT_FALSE(p.MovePastLimit("", ""));
  EXPECT_FALSE(p.MovePastTwo("", ""));
  EXPECT_FALSE(p.MovePastAlt("", ""));
  EXPECT_FALSE(p.GetMovePast("", out));
  EXPECT_FALSE(p.GetUpto("", out));
  EXPECT_FALSE(p.GetMovePastPair("", "", out));
  EXPECT_FALSE(p.MovePastOrEnd("", out));
  EXPECT_FALSE(p.GetDelimited("", "", out));
  EXPECT_FALSE(p.GetDelimitedEndPair("", "", "", out));
  EXPECT_FALSE(p.GetDelimitedFromEnd("", "", out));
  EXPECT_FALSE(p.GetAfterLast("", out));
  EXPECT_FALSE(p.GetToEnd(out));
  EXPECT_FALSE(p.StartsWithAtIndex(""));
  EXPECT_FALSE(p.Find1stPair("", "", which, where));
  EXPECT_FALSE(p.ChopAfter("x", true));
  EXPECT_FALSE(p.GetDelimitedULong("", "", n, err));
  // A failed number read must not touch the output number.
  EXPECT_EQ(n, 7u);
  EXPECT_EQ(p.GetIndex(), 0u);
  EXPECT_TRUE(out.empty());
}

// Case-insensitive matching folds both marker and text, but every output and GetData keep the
// original letters.
TEST(StringParser, LetterCase) {
  const wxString page = wxS("<DIV Class=\"Title\">The Story</DIV>");
  vxStringParser ci(page, false);
  wxString out;
  ASSERT_TRUE(ci.GetDelimited(wxS("<div class=\"title\">"), wxS("</Div>"), out));
  EXPECT_EQ(out, wxS("The Story"));
  // ChangeData resets the position to 0 so the second search starts from the beginning.
  ci.ChangeData(page, false);
  ASSERT_TRUE(ci.GetUpto(wxS("the story"), out));
  EXPECT_EQ(out, wxS("<DIV Class=\"Title\">"));
  // The position is 19, right after the opening tag, so "THE" is compared against "The".
  EXPECT_TRUE(ci.StartsWithAtIndex(wxS("THE")));
  // StartsWith checks the start of the whole text, not the position.
  EXPECT_TRUE(ci.StartsWith(wxS("<div")));
  // GetBlock peeks five characters from the position without moving.
  EXPECT_EQ(ci.GetBlock(5), wxS("The S"));
  EXPECT_EQ(ci.GetData(), page);

  // Same page, case-sensitive: lower-case markers no longer match.
  vxStringParser cs(page, true);
  EXPECT_FALSE(cs.MovePast(wxS("<div")));
  EXPECT_FALSE(cs.StartsWith(wxS("<div")));
  EXPECT_TRUE(cs.MovePast(wxS("<DIV")));
  // Non-ASCII letters fold too.
  vxStringParser greek(wxS("\u0391\u0392\u0393 end"), false);
  // The folded beta matches at index 1, and its length 1 puts the position at 2.
  EXPECT_TRUE(greek.MovePast(wxS("\u03b2")));
  EXPECT_EQ(greek.GetIndex(), 2u);
}

// Characters outside ASCII share search bytes; a match must still be exact.
TEST(StringParser, NonAsciiMarkers) {
  // U+0141 and U+00C1 share a search byte.
  vxStringParser cs(wxS("\u0141x \u00c1y \u0141x"), true);
  // Indexes: the first U+0141 is 0, U+00C1 is 3 and the last U+0141 is 6.
  wxString out;
  ASSERT_TRUE(cs.GetUpto(wxS("\u00c1y"), out));
  EXPECT_EQ(out, wxS("\u0141x "));
  EXPECT_TRUE(cs.StartsWithAtIndex(wxS("\u00c1")));
  EXPECT_FALSE(cs.StartsWithAtIndex(wxS("\u0141")));
  // Text starts with U+0141, so a U+00C1 prefix must fail despite the shared byte.
  EXPECT_FALSE(cs.StartsWith(wxS("\u00c1")));
  ASSERT_TRUE(cs.GetAfterLast(wxS("\u00c1"), out));
  EXPECT_EQ(out, wxS("y \u0141x"));

  // Indexes: U+00C9 at 3, U+0141 at 5, U+00C1 at 6, CAF at 8 to 10, U+00E9 at 11, ! at 12.
  vxStringParser ci(wxS("caf\u00c9 \u0141\u00c1 CAF\u00e9!"), false);
  // The lower-case marker folds onto U+00C1 at 6, so out holds 0 to 5 and the position becomes 7.
  ASSERT_TRUE(ci.GetMovePast(wxS("\u00e1"), out));
  EXPECT_EQ(out, wxS("caf\u00c9 \u0141"));
  // This marker only matches at 5, behind the position, so the search does not find it.
  EXPECT_FALSE(ci.MovePast(wxS("\u0142\u00e1")));
  ASSERT_TRUE(ci.GetUpto(wxS("!"), out));
  EXPECT_EQ(out, wxS(" CAF\u00e9"));
  ci.ChangeData(ci.GetData(), false);
  // Of the two folded matches, the last one (at 8) is used; it ends right at "!", so out is empty
  // and skipped runs from 0 to 8.
  ASSERT_TRUE(ci.GetDelimitedFromEnd(wxS("caf\u00e9"), wxS("!"), out));
  EXPECT_EQ(out, wxS(""));
  EXPECT_EQ(ci.GetSkipped(), wxS("caf\u00c9 \u0141\u00c1 "));
}

// Only one step of history is kept: a second GoBack right after the first fails.
TEST(StringParser, GoBack) {
  vxStringParser p(kT, true);
  EXPECT_FALSE(p.GoBack());
  // cd ends at 7; the next "<i>" is at 13, so the position becomes 16 with previous 7.
  ASSERT_TRUE(p.MovePast("cd"));
  ASSERT_TRUE(p.MovePast("<i>"));
  EXPECT_TRUE(p.GoBack());
  EXPECT_EQ(p.GetIndex(), 7u);
  EXPECT_FALSE(p.GoBack());
  // From 7, "i>" occurs at 9 and 14; passing the second gives 16, with previous still set to where
  // the call began.
  ASSERT_TRUE(p.MovePastTwice("i>"));
  EXPECT_TRUE(p.GoBack());
  EXPECT_EQ(p.GetIndex(), 7u);
  // ChangeData starts over.
  p.ChangeData(wxS("xyz"), true);
  EXPECT_EQ(p.GetIndex(), 0u);
  EXPECT_FALSE(p.GoBack());
  EXPECT_TRUE(p.GetSkipped().empty());
}

// Peeking calls: GetBlock, GetToEnd, StartsWith and StartsWithAtIndex never move the position.
TEST(StringParser, LookingWithoutMoving) {
  vxStringParser p(kT, true);
  // "gh</i" starts at 16 and is five long, so only ">" remains at 21.
  ASSERT_TRUE(p.MovePast("gh</i"));
  // A block past the end is cut to what remains.
  EXPECT_EQ(p.GetBlock(10), wxS(">"));
  EXPECT_EQ(p.GetBlock(0), wxS(""));
  wxString rest;
  // GetToEnd does not move: StartsWithAtIndex still sees ">" below.
  EXPECT_TRUE(p.GetToEnd(rest));
  EXPECT_EQ(rest, wxS(">"));
  EXPECT_TRUE(p.StartsWith(wxS("ab<")));
  EXPECT_FALSE(p.StartsWith(wxS("b")));
  EXPECT_TRUE(p.StartsWithAtIndex(wxS(">")));
  ASSERT_TRUE(p.MovePast(">"));
  EXPECT_EQ(p.GetBlock(3), wxS(""));
  // At the very end there is nothing left, so GetToEnd fails.
  EXPECT_FALSE(p.GetToEnd(rest));
  EXPECT_FALSE(p.StartsWithAtIndex(wxS(">")));
}

// which is 1 or 2 for the marker that starts first; where is its start. If both start at the same
// place, the longer one wins, and an exact tie goes to 1.
TEST(StringParser, Find1stPair) {
  struct Case {
    const wchar_t* a;
    const wchar_t* b;
    bool ok;
    int which;
    size_t where;
  };
  // For example "<" and "<i>" both start at 2; "<i>" is longer, so which is 2.
  const Case cases[] = {
      {L"</i>", L"<i>", true, 2, 2},  {L"<i>", L"</i>", true, 1, 2},
      {L"<", L"<i>", true, 2, 2},     {L"<i>", L"<", true, 1, 2},
      {L"<i", L"<i", true, 1, 2},     {L"zz", L"ef", true, 2, 11},
      {L"ef", L"zz", true, 1, 11},    {L"zz", L"yy", false, 0, 0},
  };
  for (const Case& c : cases) {
    vxStringParser p(kT, true);
    int which = 0;
    size_t where = 0;
    EXPECT_EQ(p.Find1stPair(c.a, c.b, which, where), c.ok) << wxString(c.a) << " " << wxString(c.b);
    EXPECT_EQ(which, c.which) << wxString(c.a) << " " << wxString(c.b);
    EXPECT_EQ(where, c.where) << wxString(c.a) << " " << wxString(c.b);
    // Find1stPair only reports and never moves the parser.
    EXPECT_EQ(p.GetIndex(), 0u);
  }
}

// The second marker is looked for only up to where the first starts: one
// starting there, reaching the very end of the text, or not ASCII still counts.
TEST(StringParser, Find1stPairOnItsOwnText) {
  struct Case {
    const wchar_t* text;
    bool case_sensitive;
    const wchar_t* a;
    const wchar_t* b;
    int which;
    size_t where;
  };
  const Case cases[] = {
      {L"ab<i>cd", true, L"<", L"<i>cd", 2, 2},     {L"ab<i>cd", true, L"d", L"cd", 2, 5},
      {L"ab<i>cd", true, L"cd", L"d", 1, 5},        {L"x\u00e9<b>\u00e9", true, L"<b>", L"\u00e9", 2, 1},
      {L"x<b>\u00e9", true, L"<b>", L"\u00e9", 1, 1}, {L"A<B>c", false, L"C", L"<b>", 2, 1},
      {L"A<B>c", false, L"<b>", L"C", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(wxString(c.text) + " " + c.a + " " + c.b);
    vxStringParser p(c.text, c.case_sensitive);
    int which = 0;
    size_t where = 0;
    ASSERT_TRUE(p.Find1stPair(c.a, c.b, which, where));
    EXPECT_EQ(which, c.which);
    EXPECT_EQ(where, c.where);
  }
}

// ChopAfter shortens the data at the first match after the position; the flag says whether the
// marker itself is cut too.
TEST(StringParser, ChopAfter) {
  vxStringParser p(wxS("<TABLE>rows</TD></TR></TABLE> footer"), false);
  ASSERT_TRUE(p.MovePast(wxS("<table>")));
  // An empty or missing marker fails and leaves the data whole.
  EXPECT_FALSE(p.ChopAfter(wxS(""), true));
  EXPECT_FALSE(p.ChopAfter(wxS("</ul>"), true));
  ASSERT_TRUE(p.ChopAfter(wxS("</td></tr></table>"), false));
  EXPECT_EQ(p.GetData(), wxS("<TABLE>rows</TD></TR></TABLE>"));
  // Chopping keeps the position, here 7, just after the opening tag.
  EXPECT_EQ(p.GetIndex(), 7u);
  ASSERT_TRUE(p.ChopAfter(wxS("</tr>"), true));
  EXPECT_EQ(p.GetData(), wxS("<TABLE>rows</TD>"));
  // The search text is cut too.
  EXPECT_FALSE(p.MovePast(wxS("</tr>")));
  wxString rest;
  ASSERT_TRUE(p.GetToEnd(rest));
  EXPECT_EQ(rest, wxS("rows</TD>"));
}

// One number-reader row; every row first moves past "x", so a failed read must end at position 1.
struct NumberCase {
  const char* name;
  const wchar_t* text;
  std::function<bool(vxStringParser&, unsigned long&, wxString&)> op;
  bool ok;
  unsigned long number;  // 99 = left unchanged
  const wchar_t* error;
  size_t position;
};

TEST(StringParser, NumberReaders) {
  using P = vxStringParser;
  using UL = unsigned long;
  // Worked row: " 12,345 " loses its comma and blanks to give 12345, and the position lands just
  // after "</b>" at 16. Failed reads, even one with no end after a found start, restore position
  // 1, previous 0 and empty skipped. "1.5K" reads as 1500, and a value of 2^64 is too large for
  // unsigned long.
  const NumberCase cases[] = {
      {"delimited with comma and blanks", L"x<b> 12,345 </b>y",
       [](P& p, UL& n, wxString& e) { return p.GetDelimitedULong("<b>", "</b>", n, e); }, true, 12345, L"", 16},
      {"delimited letters", L"x<b>many</b>y",
       [](P& p, UL& n, wxString& e) { return p.GetDelimitedULong("<b>", "</b>", n, e); }, false, 99, kErrNotInteger, 1},
      {"delimited negative", L"x<b>-3</b>y",
       [](P& p, UL& n, wxString& e) { return p.GetDelimitedULong("<b>", "</b>", n, e); }, false, 99, kErrNotInteger, 1},
      {"delimited empty", L"x<b> </b>y",
       [](P& p, UL& n, wxString& e) { return p.GetDelimitedULong("<b>", "</b>", n, e); }, false, 99, kErrNotInteger, 1},
      {"delimited no end", L"x<b>12",
       [](P& p, UL& n, wxString& e) { return p.GetDelimitedULong("<b>", "</b>", n, e); }, false, 99, kErrNoEnd, 1},
      {"delimited no start", L"x12</b>",
       [](P& p, UL& n, wxString& e) { return p.GetDelimitedULong("<b>", "</b>", n, e); }, false, 99, kErrNoStart, 1},
      // The delimited reader drops commas before it trims, the other after.
      {"delimited comma before blank", L"x<b>, 5 ,</b>y",
       [](P& p, UL& n, wxString& e) { return p.GetDelimitedULong("<b>", "</b>", n, e); }, true, 5, L"", 13},
      {"delimited too large", L"x<b>18446744073709551616</b>y",
       [](P& p, UL& n, wxString& e) { return p.GetDelimitedULong("<b>", "</b>", n, e); }, false, 99, kErrNotInteger, 1},
      {"move past comma before blank", L"x, 5 words",
       [](P& p, UL& n, wxString& e) { return p.GetMovePastULong(" words", n, e); }, false, 99, kErrNotInteger, 1},
      {"move past", L"x 1,000,000 words",
       [](P& p, UL& n, wxString& e) { return p.GetMovePastULong(" words", n, e); }, true, 1000000, L"", 17},
      {"move past letters", L"x lots words",
       [](P& p, UL& n, wxString& e) { return p.GetMovePastULong(" words", n, e); }, false, 99, kErrNotInteger, 1},
      {"move past no end", L"x 12",
       [](P& p, UL& n, wxString& e) { return p.GetMovePastULong(" words", n, e); }, false, 99, kErrNoEnd, 1},
      {"from end", L"x<a>1</a> <a> 17 </a></center><a>99</a>",
       [](P& p, UL& n, wxString& e) { return p.GetDelimitedFromEndULong("<a>", "</a>", n, e, "</center>"); }, true, 17, L"", 21},
      {"from end count", L"x<a>1.5K</a>",
       [](P& p, UL& n, wxString& e) { return p.GetDelimitedFromEndULong("<a>", "</a>", n, e); }, true, 1500, L"", 12},
      {"from end letters", L"x<a>Next</a></center>",
       [](P& p, UL& n, wxString& e) { return p.GetDelimitedFromEndULong("<a>", "</a>", n, e, "</center>"); }, false, 99, kErrNotInteger, 1},
      {"from end missing", L"x<a>1</a>",
       [](P& p, UL& n, wxString& e) { return p.GetDelimitedFromEndULong("<a>", "</a>", n, e, "</center>"); }, false, 99, kErrNoField, 1},
  };
  // Each row uses a fresh case-sensitive parser over its own text.
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.name);
    vxStringParser p(c.text, true);
    // Setup that gives each row the same starting state.
    ASSERT_TRUE(p.MovePast("x"));  // previous 0, position 1, skipped empty
    unsigned long n = 99;
    wxString err;
    EXPECT_EQ(c.op(p, n, err), c.ok);
    EXPECT_EQ(n, c.number);
    EXPECT_EQ(err, wxString(c.error));
    EXPECT_EQ(p.GetIndex(), c.position);
    if (!c.ok) {  // a failed read leaves the scanner as it was
      EXPECT_EQ(PreviousOf(p), 0u);
      EXPECT_TRUE(p.GetSkipped().empty());
    } else {
      // On success the previous position is where the call started.
      EXPECT_EQ(PreviousOf(p), 1u);
    }
  }
}

// A loop that reads entries from the end stops: an entry behind the position
// is never read again.
TEST(StringParser, ReadingFromTheEndNeverGoesBack) {
  // "2" ends at 17; the later "<a>3" lies past the NEXT limit.
  vxStringParser p(wxS("<a>1</a> <a>2</a> NEXT <a>3</a>"), true);
  std::vector<wxString> got;
  wxString out;
  // The guard caps the loop at ten rounds, so a call that failed to advance would fail the size
  // check instead of hanging.
  for (int guard = 0; guard < 10 && p.GetDelimitedFromEnd("<a>", "</a>", out, "NEXT"); ++guard)
    got.push_back(out);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], wxS("2"));
  // After the first read, the last "<a>" before NEXT (at 9) is behind the position, so the next
  // call fails.
  EXPECT_EQ(p.GetIndex(), 17u);
  for (int guard = 0; guard < 10 && p.GetAfterLast("<a>", out, "NEXT"); ++guard)
    got.push_back(out);
  EXPECT_EQ(got.size(), 1u);
}

}  // namespace

namespace {

// A listing page walked the way the site parsers walk theirs.
class StringParserPage : public vxtest::TempDirTest {};

TEST_F(StringParserPage, WalksAListingPage) {
  // The fixture is read as raw bytes and decoded as UTF-8 below.
  const std::string bytes = vxtest::ReadFileBytes(vxtest::FixturePath("core/scanner_listing.html"));
  ASSERT_FALSE(bytes.empty());
  // The entity table must be copied into the temp dir and loaded before HTML2Text and ToUTFHtml
  // are used.
  ASSERT_TRUE(vxtest::CopyDataFile("html_entities.dat"));
  ASSERT_TRUE(htmlparse::LoadEntities());

  // Case-insensitive, so entries in upper-case markup are found too.
  vxStringParser page(wxString::FromUTF8(bytes.data(), bytes.size()), false);
  ASSERT_TRUE(page.MovePast(wxS("<div id=\"content\">")));
  struct Entry {
    wxString url, title, summary, error;
    unsigned long words;
  };
  std::vector<Entry> entries;
  // Each field search starts where the previous one ended, so the order of these calls must match
  // the page.
  while (page.MovePast(wxS("<div class=\"entry\">"))) {
    Entry e{};
    ASSERT_TRUE(page.GetDelimited(wxS("<a class=\"stitle\" href=\""), wxS("\">"), e.url));
    ASSERT_TRUE(page.GetMovePast(wxS("</a>"), e.title));
    ASSERT_TRUE(page.GetDelimited(wxS("<div class=\"summary\">"), wxS("<div"), e.summary));
    // A failed number read leaves the position unchanged, so the next entry search starts right
    // after the summary; the error text is kept for the check below.
    if (!page.GetDelimitedULong(wxS("Words:"), wxS(" - "), e.words, e.error)) e.words = 0;
    entries.push_back(e);
  }
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].url, wxS("/s/101/1/First-Tale"));
  EXPECT_EQ(htmlparse::HTML2Text(entries[0].title), wxS("First & Best Tale"));
  EXPECT_EQ(htmlparse::ToUTFHtml(entries[0].summary).Strip(wxString::both),
            wxS("A story of caf\u00e9s, \u201cquotes\u201d and &lt;script&gt; tags."));
  EXPECT_EQ(entries[0].words, 12345u);
  EXPECT_EQ(entries[1].url, wxS("/s/202/1/Second"));  // found in upper-case markup
  EXPECT_EQ(entries[1].words, 987u);
  EXPECT_EQ(entries[2].title, wxS("Third"));
  EXPECT_EQ(entries[2].error, wxS("The field was found, but is not an integer!"));

  // The page count: the last link before the end of the page links.
  unsigned long pages = 0;
  wxString error;
  // The last number link before </center>; the position ends right before </center>, as the check
  // on rest shows.
  ASSERT_TRUE(page.GetDelimitedFromEndULong(wxS("\">"), wxS("</a>"), pages, error,
                                            wxS("</center>")));
  EXPECT_EQ(pages, 41u);
  wxString rest;
  ASSERT_TRUE(page.GetToEnd(rest));
  EXPECT_TRUE(rest.StartsWith(wxS("</center>")));
}

}  // namespace

// Scanners one after another on a thread share their page buffers: a
// later, shorter page is searched as itself, never with the earlier
// page's text beyond its end.
TEST(StringParser, ALaterShorterPageIsSearchedAsItself) {
  // All scanners run on this one worker thread; join must come before the thread object is
  // destroyed, or std::terminate is called.
  std::thread worker([] {
    const wxString long_page = wxString(L'x', 30000) + "<END>" + wxString(L'y', 30000);
    const wxString short_page = wxString(L'X', 10000) + "<MID>" + wxString(L'z', 10000);
    // Both letter-case modes run the same steps; only the "xxxx" result differs between them.
    for (bool case_sensitive : {true, false}) {
      {
        // The long page is scanned and its scanner destroyed before the short one is built.
        vxStringParser first(long_page, case_sensitive);
        EXPECT_TRUE(first.MovePast("<END>"));
      }
      vxStringParser second(short_page, case_sensitive);
      // "<END>" and the y run exist only past the short page's length, in the earlier page.
      EXPECT_FALSE(second.MovePast("<END>"));
      EXPECT_FALSE(second.MovePast("yyyy"));
      // The short page holds only upper-case X, so "xxxx" matches only when case is folded.
      EXPECT_EQ(second.MovePast("xxxx"), !case_sensitive);
      EXPECT_TRUE(second.MovePast("<MID>"));
      wxString rest;
      EXPECT_TRUE(second.GetToEnd(rest));
      // After "<MID>" only the 10000 z characters remain.
      EXPECT_EQ(rest, wxString(L'z', 10000));
      EXPECT_EQ(second.GetData(), short_page);
    }
  });
  worker.join();
}
