/*
 * Tests the FFN fic record's text block, which it writes inside an HTML comment and reads back
 * through ParseExtractSource and GetFromParse. BlockSource and ReadBack together copy the
 * updater's path: cut the block down to its source text, parse it, then fill a fresh extract.
 * Other tests cover which hand-written blocks are accepted or refused, the site-type words, the
 * FFN story and author addresses, the values loaded into a skeleton parser, and author page URLs
 * built from a name.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/recordio.h"
#include "core/skelparser.h"
#include "sites/ffn/authorinfo.h"
#include "sites/ffn/ffnficextract.h"
#include "sites/ffn/ffnhost.h"

namespace {

// What the downloaded-fic updater hands over: the text after the marker up
// to the comment's end.
wxString BlockSource(const wxString& block) {
  // A block missing either the marker or the comment end yields an empty string, which ReadBack
  // then refuses.
  const int start = block.Find(STARTINFO_HEADER);
  const int end = block.Find("-->");
  if (start == wxNOT_FOUND || end == wxNOT_FOUND) return wxString();
  // The source starts just past the marker, and Mid takes the characters up to "-->". For a
  // MakeTextForm block that text begins with "\n" and ends with "\n ".
  const size_t from = start + STARTINFO_HEADER.length();
  return block.Mid(from, end - from);
}

std::unique_ptr<vxFicExtract_FFN> ReadBack(const wxString& source, bool* ok) {
  // The type starts as HPF so that a result of FFN shows the parser set it. The "no FICTYPE" case
  // depends on this.
  vx_FICTYPE type = vxft_HPF;
  std::unique_ptr<vxLineParse> parser(ParseExtractSource(source, type));
  auto extract = std::make_unique<vxFicExtract_FFN>();
  *ok = parser != nullptr && type == vxft_FFN && extract->GetFromParse(parser.get());
  // The extract is returned even when reading failed, so ok is the only sign of success.
  return extract;
}

vxFicExtract_FFN SampleExtract() {
  vxFicExtract_FFN extract;
  extract.fic_id = 12345;
  extract.part_count = 7;
  extract.fic_title = "Night Watch: a <i>tale</i> & more";
  extract.author_name = "kestrel";
  extract.author_id = 77;
  // Written back as 05-17-2009, with the month first.
  extract.updated_date = wxDateTime(17, wxDateTime::May, 2009);
  extract.fname_core = "Night_Watch_a_tale";
  extract.completed = true;
  return extract;
}

TEST(FicExtract, BlockHasTheFixedLayout) {
  const vxFicExtract_FFN extract = SampleExtract();
  // In values, '>' gets a backslash, '&' becomes "&amp;", and that entity's ';' is escaped too, so
  // no value can end its field early.
  EXPECT_EQ(extract.MakeTextForm(),
            "<!--\n$##@ FANFIC STARTINFO $##@\n"
            "FICTYPE;FFN;FIC_TITLE;Night Watch: a <i\\>tale</i\\> &amp\\; more;AUTHOR_NAME;kestrel;"
            "AUTH_ID;77;FIC_ID;12345;FIC_PARTCOUNT;7;UPDATED_DATE;05-17-2009;"
            "FNAMECORE;Night_Watch_a_tale;COMPLETE;true\n -->\n");
}

TEST(FicExtract, BlockWrittenAndReadBackKeepsEveryField) {
  const vxFicExtract_FFN written = SampleExtract();
  bool ok = false;
  auto read = ReadBack(BlockSource(written.MakeTextForm()), &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(read->fic_id, written.fic_id);
  EXPECT_EQ(read->part_count, written.part_count);
  EXPECT_EQ(read->fic_title, written.fic_title);
  EXPECT_EQ(read->author_name, written.author_name);
  EXPECT_EQ(read->author_id, written.author_id);
  EXPECT_TRUE(read->updated_date.IsSameDate(written.updated_date));
  EXPECT_EQ(read->fname_core, written.fname_core);
  EXPECT_TRUE(read->completed);
  // Reading a block never sets source_files.
  EXPECT_EQ(read->source_files, nullptr);
}

TEST(FicExtract, UndatedStoryReadsBackUndated) {
  vxFicExtract_FFN written = SampleExtract();
  written.updated_date = wxInvalidDateTime;
  // An invalid date writes an empty UPDATED_DATE value, and reading that value back gives an
  // invalid date rather than a failure.
  EXPECT_NE(written.MakeTextForm().Find(";UPDATED_DATE;;FNAMECORE;"), wxNOT_FOUND);
  bool ok = false;
  auto read = ReadBack(BlockSource(written.MakeTextForm()), &ok);
  ASSERT_TRUE(ok);
  EXPECT_FALSE(read->updated_date.IsValid());
}

TEST(FicExtract, HandWrittenBlocks) {
  const wxString tail =
      ";AUTHOR_NAME;kestrel;AUTH_ID;77;FIC_ID;1204;FIC_PARTCOUNT;3;UPDATED_DATE;05-17-2009;"
      "FNAMECORE;Night_Watch";
  struct Case {
    const char* what;
    wxString source;
    bool reads;
  };
  // Cases after the fourth have no FICTYPE, so they rely on the FFN default. "Empty file-name
  // base" ends with "FNAMECORE;" and an empty value, while "FNAMECORE as the last field" ends with
  // the bare tag and no value, so only the first one reads.
  const Case cases[] = {
      {"no FICTYPE reads as FFN", "FIC_TITLE;T" + tail + ";COMPLETE;false", true},
      {"tags in any order, unknown tags ignored",
       "EXTRA;x;FNAMECORE;N;FIC_PARTCOUNT;3;FIC_ID;1;AUTH_ID;2;AUTHOR_NAME;a;"
       "UPDATED_DATE;01-02-2003;FIC_TITLE;T;FICTYPE;FFN",
       true},
      {"missing COMPLETE is no failure", "FICTYPE;FFN;FIC_TITLE;T" + tail, true},
      {"missing FIC_ID", "FICTYPE;FFN;FIC_TITLE;T;AUTHOR_NAME;a;AUTH_ID;1;FIC_PARTCOUNT;3;"
                         "UPDATED_DATE;05-17-2009;FNAMECORE;N", false},
      {"part count not a number", "FIC_TITLE;T;AUTHOR_NAME;a;AUTH_ID;1;FIC_ID;2;FIC_PARTCOUNT;3x;"
                                  "UPDATED_DATE;05-17-2009;FNAMECORE;N", false},
      {"two-digit year", "FIC_TITLE;T;AUTHOR_NAME;a;AUTH_ID;1;FIC_ID;2;FIC_PARTCOUNT;3;"
                         "UPDATED_DATE;05-17-09;FNAMECORE;N", false},
      {"impossible date", "FIC_TITLE;T;AUTHOR_NAME;a;AUTH_ID;1;FIC_ID;2;FIC_PARTCOUNT;3;"
                          "UPDATED_DATE;13-45-2010;FNAMECORE;N", false},
      {"empty file-name base", "FIC_TITLE;T" + tail.BeforeLast(';') + ";", true},
      {"FNAMECORE as the last field", "FIC_TITLE;T" + tail.BeforeLast(';'), false},
      {"file-name base leaving the folder", "FIC_TITLE;T;AUTHOR_NAME;a;AUTH_ID;1;FIC_ID;2;"
                                            "FIC_PARTCOUNT;3;UPDATED_DATE;05-17-2009;FNAMECORE;../x", false},
      {"hidden file-name base", "FIC_TITLE;T;AUTHOR_NAME;a;AUTH_ID;1;FIC_ID;2;FIC_PARTCOUNT;3;"
                                "UPDATED_DATE;05-17-2009;FNAMECORE;.profile", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool ok = false;
    // Each source is wrapped in the same leading "\n" and trailing "\n " that BlockSource yields
    // for a written block.
    auto read = ReadBack("\n" + c.source + "\n ", &ok);
    EXPECT_EQ(ok, c.reads);
  }
}

// A title holding ';' survives the escaped form. An unescaped older block is still accepted, with
// the title cut at the ';'.
TEST(FicExtract, ReadingKeepsTheFormatsLimits) {
  vxFicExtract_FFN written = SampleExtract();
  written.fic_title = "A; B";
  written.completed = false;
  bool ok = false;
  auto read = ReadBack(BlockSource(written.MakeTextForm()), &ok);
  ASSERT_TRUE(ok);
  // The block escapes its values, so the title comes back whole.
  EXPECT_EQ(read->fic_title, "A; B");
  EXPECT_FALSE(read->completed);
  // An older block wrote the title as it stood: it reads as before, cut at ';'.
  auto old = ReadBack("FICTYPE;FFN;FIC_TITLE;A; B;AUTHOR_NAME;kestrel;AUTH_ID;77;FIC_ID;1204;"
                      "FIC_PARTCOUNT;3;UPDATED_DATE;05-17-2009;FNAMECORE;N;COMPLETE;true", &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(old->fic_title, "A");
  // Checking fic_id shows that the fields after the cut title are still read.
  EXPECT_EQ(old->fic_id, 1204u);
}

TEST(FicExtract, SiteWords) {
  const struct {
    vx_FICTYPE type;
    const char* word;
  } words[] = {{vxft_FFN, "FFN"}, {vxft_AO3, "AO3"}, {vxft_MMO, "MMO"}, {vxft_FIM, "FIM"},
               {vxft_HPF, "HPF"}};
  for (const auto& w : words) {
    EXPECT_EQ(Fictype2String(w.type), w.word);
    vx_FICTYPE type = vxft_HPF;
    // Each word sets type to its own value, whatever the earlier value of type was.
    EXPECT_TRUE(String2FicType(w.word, type));
    EXPECT_EQ(type, w.type);
  }
  vx_FICTYPE type = vxft_AO3;
  // Matching is case-sensitive. A failed lookup leaves type as it was.
  EXPECT_FALSE(String2FicType("ffn", type));
  EXPECT_EQ(type, vxft_AO3);
  // An unrecognised FICTYPE word makes ParseExtractSource return null instead of falling back to
  // FFN.
  EXPECT_EQ(ParseExtractSource("FICTYPE;ffn;FIC_TITLE;T", type), nullptr);
  EXPECT_EQ(ParseExtractSource("FICTYPE;XYZ", type), nullptr);
}

TEST(FicExtract, FFNAddresses) {
  const vxFicExtract_FFN extract = SampleExtract();
  const wxString base = ffnsite::FFNBase();
  // Addresses are built from fic_id and the part number, for example /s/12345/3/. FirstUrl is the
  // address of part 1.
  EXPECT_EQ(extract.MakeUrl(3), base + "/s/12345/3/");
  EXPECT_EQ(extract.FirstUrl(), base + "/s/12345/1/");
  EXPECT_EQ(extract.MakeAuthlink(), base + "/u/77/");
}

TEST(FicExtract, SkeletonValues) {
  const vxFicExtract_FFN extract = SampleExtract();
  vxSkeletonParser parser;
  // The values are loaded once and serve both skeletons below.
  extract.LoadCoreValues(&parser);
  parser.SetSkeleton(
      "<<#FIC_TITLE#>>|<<#AUTHOR_NAME#>>|<<#AUTH_ID#>>|<<#FIC_ID#>>|<<#FIC_PARTCOUNT#>>|"
      "<<#FIC_STARTURL#>>|<<#AUTH_URL#>>|<<#UPDATED_DATE#>>|<<#COMPLETE#>>");
  // ProduceIntermediate must succeed before MakeResult builds the final text.
  ASSERT_TRUE(parser.ProduceIntermediate());
  parser.MakeResult();
  // The record holds text; the skeleton makes HTML of it.
  EXPECT_EQ(parser.GetResult(), "Night Watch: a &lt;i&gt;tale&lt;/i&gt; &amp; more|kestrel|77|12345|7|" + extract.FirstUrl() +
                                    "|" + extract.MakeAuthlink() + "|05-17-2009|true");
  // TEXT_FORM puts out exactly the block that MakeTextForm writes, with no HTML escaping added.
  parser.SetSkeleton("<<#TEXT_FORM#>>");
  ASSERT_TRUE(parser.ProduceIntermediate());
  parser.MakeResult();
  EXPECT_EQ(parser.GetResult(), extract.MakeTextForm());
}

TEST(AuthorInfo, PageUrlUsesTheNameInUrlForm) {
  const struct {
    const char* name;
    const char* tail;
  } cases[] = {
      {"O'Brien-Smith Jr", "/u/42/OBrien_Smith_Jr"},
      {"A - B", "/u/42/A_B"},
      {"plain", "/u/42/plain"},
  };
  for (const auto& c : cases) {
    // The URL tail drops apostrophes and turns each run of spaces and hyphens into one underscore:
    // "A - B" becomes "A_B".
    vxAuthorInfo info(42, c.name);
    EXPECT_EQ(info.GetAuthorID(), 42u);
    EXPECT_EQ(info.GetAuthorName(), c.name);
    EXPECT_EQ(info.GetUrl(), ffnsite::FFNBase() + c.tail);
  }
}

}  // namespace
