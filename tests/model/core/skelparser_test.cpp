/*
 * Checks the template filler, which takes named text, bool and unsigned values and then fills a
 * template in two passes. "<<#NAME#>>" markers are replaced, and "<<<&NAME&>>>...<<&>>" blocks are
 * kept or dropped by their value. The first error stops the output at its marker and leaves a
 * message. It also checks the HTML parameter holder: its result-category limit, the order of its
 * CheckOk checks and its sticky incomplete flag.
 */
#include <gtest/gtest.h>

#include <wx/textfile.h>

#include "core/skeleton.h"
#include "core/skelparser.h"
#include "support/tempdir.h"

namespace {

// Runs both passes over a template.
wxString Fill(vxSkeletonParser& p, const wxString& templ, bool expect_ok = true) {
  // SetSkeleton's result is ignored, because it refuses an empty template that the table still
  // runs. MakeResult must succeed even after a failed first pass, so the partial output can be
  // compared.
  p.SetSkeleton(templ);
  EXPECT_EQ(p.ProduceIntermediate(), expect_ok) << templ.utf8_str();
  EXPECT_TRUE(p.MakeResult());
  return p.GetResult();
}

// An empty ITEM_DESCRIPTION drops the whole block, " : " included, giving "<p>A Tale</p>"; after
// "x" replaces it, the block stays and is filled.
TEST(SkeletonParser, WorkedExample) {
  const wxString templ =
      wxS("<p><<#ITEM_NAME#>><<<&ITEM_DESCRIPTION&>>> : <<#ITEM_DESCRIPTION#>><<&>></p>");
  vxSkeletonParser p;
  ASSERT_TRUE(p.AddText(wxS("ITEM_NAME"), wxS("A Tale")));
  ASSERT_TRUE(p.AddText(wxS("ITEM_DESCRIPTION"), wxS("")));
  EXPECT_EQ(Fill(p, templ), wxS("<p>A Tale</p>"));
  ASSERT_TRUE(p.AddText(wxS("ITEM_DESCRIPTION"), wxS("x")));
  EXPECT_EQ(Fill(p, templ), wxS("<p>A Tale : x</p>"));
}

struct FillCase {
  const char* name;
  const wchar_t* templ;
  bool ok;
  const wchar_t* result;
  const wchar_t* error;
};

// A block is kept for non-empty text, true or a non-zero number. A value's own markers are filled
// only by values added after it: INDIRECT gets LATER, while BACKWARD keeps its TITLE marker. The
// first "<<&>>" ends a block, so an inner block marker stays as text. On an error the result holds
// only what came before the failing marker.
TEST(SkeletonParser, TemplatesTable) {
  vxSkeletonParser p;
  ASSERT_TRUE(p.AddText(wxS("TITLE"), wxS("Tale")));
  ASSERT_TRUE(p.AddText(wxS("EMPTY"), wxS("")));
  ASSERT_TRUE(p.AddBool(wxS("DONE"), true));
  ASSERT_TRUE(p.AddBool(wxS("NOTDONE"), false));
  ASSERT_TRUE(p.AddUInt(wxS("WORDS"), 12345));
  ASSERT_TRUE(p.AddUInt(wxS("ZERO"), 0));
  ASSERT_TRUE(p.AddText(wxS("INDIRECT"), wxS("[<<#LATER#>>]")));  // filled later
  ASSERT_TRUE(p.AddText(wxS("LATER"), wxS("Tale")));
  ASSERT_TRUE(p.AddText(wxS("BACKWARD"), wxS("[<<#TITLE#>>]")));  // stays
  const FillCase cases[] = {
      {"no markers", L"plain text", true, L"plain text", L""},
      {"placeholders of every kind", L"<<#TITLE#>>|<<#DONE#>>|<<#NOTDONE#>>|<<#WORDS#>>|<<#ZERO#>>",
       true, L"Tale|true|false|12345|0", L""},
      {"unknown placeholder stays", L"<<#NOPE#>> <<#title#>>", true, L"<<#NOPE#>> <<#title#>>", L""},
      {"block kept at the end", L"head<<<&TITLE&>>>body<<&>>", true, L"headbody", L""},
      {"block dropped at the end", L"head<<<&EMPTY&>>>body<<&>>", true, L"head", L""},
      {"bool blocks", L"<<<&DONE&>>>yes<<&>><<<&NOTDONE&>>>no<<&>>", true, L"yes", L""},
      {"unsigned blocks", L"<<<&WORDS&>>>w<<&>><<<&ZERO&>>>z<<&>>.", true, L"w.", L""},
      {"later value fills earlier one", L"<<#INDIRECT#>>", true, L"[Tale]", L""},
      {"earlier value is not filled again", L"<<#BACKWARD#>>", true, L"[<<#TITLE#>>]", L""},
      {"blocks do not nest", L"<<<&TITLE&>>>x<<<&EMPTY&>>>y<<&>>z<<&>>", true,
       L"x<<<&EMPTY&>>>yz<<&>>", L""},
      {"unknown block name", L"a<<<&NOPE&>>>b<<&>>c", false, L"a",
       L"The block \"NOPE\" names an unknown value."},
      {"block without end", L"a<<<&TITLE&>>>b <<#TITLE#>>", false, L"a",
       L"The block \"TITLE\" has no end marker \"<<&>>\"."},
      {"block name without end", L"a<<#TITLE#>><<<&TITLE b<<&>>", false, L"aTale",
       L"A block name has no end marker \"&>>>\"."},
      {"empty template", L"", true, L"", L""},
  };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Fill(p, c.templ, c.ok), wxString(c.result));
    EXPECT_EQ(p.GetError(), wxString(c.error));
  }
}

TEST(SkeletonParser, AddingValues) {
  vxSkeletonParser p;
  // An empty template is refused.
  EXPECT_FALSE(p.SetSkeleton(wxS("")));
  EXPECT_TRUE(p.SetSkeleton(wxS("x")));
  ASSERT_TRUE(p.AddText(wxS("TIME"), wxS("first")));
  ASSERT_TRUE(p.AddText(wxS("TIME"), wxS("second")));
  // Adding the same name again replaces the text.
  EXPECT_EQ(Fill(p, wxS("<<#TIME#>>")), wxS("second"));
  // No bool value yet: the name is not checked against the other kinds.
  ASSERT_TRUE(p.AddBool(wxS("TIME"), true));
  EXPECT_EQ(Fill(p, wxS("<<#TIME#>>")), wxS("second"));
  // Now bools exist: a name held by another kind is refused ...
  ASSERT_TRUE(p.AddUInt(wxS("COUNT"), 3));
  EXPECT_FALSE(p.AddBool(wxS("COUNT"), true));
  EXPECT_FALSE(p.AddText(wxS("COUNT"), wxS("3")));
  // ... while a name of the same kind is replaced.
  EXPECT_TRUE(p.AddUInt(wxS("COUNT"), 0));
  EXPECT_TRUE(p.AddBool(wxS("TIME"), false));
  // Zero prints as "0" and still drops its block.
  EXPECT_EQ(Fill(p, wxS("<<#COUNT#>><<<&COUNT&>>>gone<<&>>")), wxS("0"));
  // Names are compared with their letter case.
  EXPECT_TRUE(p.AddText(wxS("count"), wxS("lower")));
  EXPECT_EQ(Fill(p, wxS("<<#count#>>/<<#COUNT#>>")), wxS("lower/0"));
}

class HtmlParamsTest : public vxtest::TempDirTest {};

// Categories up to 32 are accepted, and a refused 33 leaves the old value.
TEST_F(HtmlParamsTest, CheckOkAndResultCategory) {
  vxHtmlParams params;
  EXPECT_EQ(params.GetResCat(), 0u);
  EXPECT_FALSE(params.SetResCat(33));
  EXPECT_EQ(params.GetResCat(), 0u);
  EXPECT_TRUE(params.SetResCat(32));
  EXPECT_EQ(params.GetResCat(), 32u);

  vxSkeletonMultiple skeleton;
  vxSkeletonParser filler;
  wxTextFile file;
  // CheckOk reports only the first missing part, in the order base, filler, output file, open
  // file.
  EXPECT_FALSE(params.CheckOk());
  EXPECT_EQ(params.GetError(), wxS("Base is NULL."));
  params.base = &skeleton;
  EXPECT_FALSE(params.CheckOk());
  EXPECT_EQ(params.GetError(), wxS("Parse is NULL."));
  params.parse = &filler;
  EXPECT_FALSE(params.CheckOk());
  EXPECT_EQ(params.GetError(), wxS("Outfile is NULL."));
  params.outfile = &file;
  EXPECT_FALSE(params.CheckOk());
  EXPECT_EQ(params.GetError(), wxS("Output file is not open."));
  ASSERT_TRUE(file.Create(wxS("out.html")));  // creates, then closes
  ASSERT_TRUE(file.Open(wxS("out.html")));
  EXPECT_TRUE(params.CheckOk());
  EXPECT_EQ(params.Multiple(), &skeleton);

  // A template that cannot be filled marks the pass incomplete.
  ASSERT_TRUE(filler.AddText(wxS("NAME"), wxS("n")));
  EXPECT_EQ(params.MakeResult(wxS("<h1><<#NAME#>></h1>")), wxS("<h1>n</h1>"));
  EXPECT_TRUE(params.IsComplete());
  EXPECT_EQ(params.MakeResult(wxS("<p><<<&MISSING&>>>x<<&>></p>")), wxS("<p>"));
  EXPECT_FALSE(params.IsComplete());
  EXPECT_EQ(params.GetError(), wxS("The block \"MISSING\" names an unknown value."));
  // It stays marked for the rest of the pass.
  EXPECT_EQ(params.MakeResult(wxS("<<#NAME#>>")), wxS("n"));
  EXPECT_FALSE(params.IsComplete());
}

}  // namespace
