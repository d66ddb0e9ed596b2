// The fic records of the five sites: information blocks written and read
// back, their URLs, and the URL parser of typed addresses.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "core/recordio.h"
#include "core/skelparser.h"
#include "fics/ficblock.h"
#include "fics/fichosts.h"
#include "fics/ficextracts.h"
#include "fics/ficurlparser.h"
#include "fics_testsupport.h"
#include "sites/ao3/ao3con.h"
#include "sites/ao3/ao3ficextract.h"
#include "sites/ffn/ffnficextract.h"
#include "sites/ffn/ffnhost.h"
#include "sites/fim/fimficextract.h"
#include "sites/fim/fimhost.h"

namespace {

// The text the updater hands over: after the marker, up to the first "-->".
wxString Source(const wxString& block) {
  // Drops the first two lines and keeps the rest. The BeforeFirst('-') test checks whether the
  // rest holds any '-' at all: if it holds none, the whole rest is returned. Otherwise the rest is
  // cut just before the first "-->".
  const wxString rest = block.AfterFirst('\n').AfterFirst('\n');
  return rest.BeforeFirst('-') == rest ? rest : rest.Left(rest.Find("-->"));
}

// The extract type is taken from the parse, not from the caller. Any refusal, by the parser or by
// the site reader, comes back as a null pointer, so tests check refusal with EXPECT_FALSE.
std::unique_ptr<vxFicExtract> ReadBlock(const wxString& source) {
  // The parse may change type. A source without a FICTYPE field keeps this FFN default, as
  // RefusedBlocks checks.
  vx_FICTYPE type = vxft_FFN;
  std::unique_ptr<vxLineParse> parser(ParseExtractSource(source, type));
  if (!parser) return nullptr;
  // The empty extract is made for the type the parse reported, so GetFromParse runs that site's
  // reader and that site's required fields.
  std::unique_ptr<vxFicExtract> extract = vxMakeEmptyExtract(type);
  if (!extract->GetFromParse(parser.get())) return nullptr;
  return extract;
}

// The author name holds both ';' and a trailing '\\', so every record written by the round-trip
// test must escape the separator and the escape character.
void Fill(vxFicExtract& e, const wxString& title) {
  e.fic_id = 1204;
  e.part_count = 3;
  e.fic_title = title;
  e.author_name = "kes;trel\\";
  e.author_id = 77;
  e.updated_date = wxDateTime(17, wxDateTime::May, 2009);
  e.fname_core = "Night_Watch";
  e.completed = true;
}

}  // namespace

TEST(FicRecords, BlocksOfEveryTypeReadBackEqual) {
  // Each title stresses the writer differently: "A; B" holds a separator, and
  // "X;FIC_ID;999;FNAMECORE;y" would inject fake fields if ';' were not escaped. "end --> here"
  // would close the comment early, and the backslash titles test escapes at the end and escapes
  // before ';'. The newline and "{#}" cover a line break and braces.
  const wxString titles[] = {"Night Watch", "A; B", "X;FIC_ID;999;FNAMECORE;y", "FIC_ID", "end --> here",
                             "back\\slash\\", "semi\\;colon", "line\nbreak {#}"};
  for (vx_FICTYPE type : {vxft_FFN, vxft_AO3, vxft_MMO, vxft_FIM, vxft_HPF}) {
    for (const wxString& title : titles) {
      SCOPED_TRACE(Fictype2String(type) + " / " + title);
      std::unique_ptr<vxFicExtract> written = vxMakeEmptyExtract(type);
      Fill(*written, title);
      // Only subtypes of vxFicExtract_cids get chapter ids. MMO also needs its url part, which
      // here holds a ';', and FIM gets a word count.
      if (auto* cids = dynamic_cast<vxFicExtract_cids*>(written.get())) cids->chapterids = {51, 52, 58};
      if (auto* mmo = dynamic_cast<vxFicExtract_MMO*>(written.get())) mmo->url_name_part = "drama/night;watch";
      if (auto* fim = dynamic_cast<vxFicExtract_FIM*>(written.get())) fim->word_count = 8000;
      const wxString block = written->MakeTextForm();
      // Only the comment's own end closes it.
      EXPECT_EQ(block.Find("-->"), static_cast<int>(block.length()) - 4);
      std::unique_ptr<vxFicExtract> read = ReadBlock(Source(block));
      ASSERT_TRUE(read);
      EXPECT_EQ(read->GetFicType(), type);
      EXPECT_EQ(read->fic_title, title);
      EXPECT_EQ(read->author_name, written->author_name);
      EXPECT_EQ(read->fic_id, 1204u);
      EXPECT_EQ(read->part_count, 3u);
      EXPECT_EQ(read->fname_core, "Night_Watch");
      EXPECT_TRUE(read->completed);
      // Rewriting the read record must give the identical block. This also covers fields not
      // compared one by one above: date, author id and the subtype extras.
      EXPECT_EQ(read->MakeTextForm(), block);
    }
  }
}

TEST(FicRecords, EmptyAO3ChapterList) {
  vxFicExtract_AO3 one;
  Fill(one, "Solo");
  one.part_count = 1;
  const wxString block = one.MakeTextForm();
  // A record without chapter ids writes CHAPTER_IDS with an empty value right before the closing
  // line. Unlike the refused case where CHAPTER_IDS has no ';' after it, this reads back as an
  // empty list.
  EXPECT_TRUE(block.Contains(";COMPLETE;true;CHAPTER_IDS;\n -->")) << block;
  std::unique_ptr<vxFicExtract> read = ReadBlock(Source(block));
  ASSERT_TRUE(read);
  EXPECT_TRUE(static_cast<vxFicExtract_AO3*>(read.get())->chapterids.empty());
}

TEST(FicRecords, RefusedBlocks) {
  // The record is split around FIC_ID so each case can drop or corrupt it. rest has no trailing
  // ';', and each case appends its extra fields after one.
  const wxString head = "FIC_TITLE;T;AUTHOR_NAME;a;AUTH_ID;1;";
  const wxString rest = "FIC_PARTCOUNT;3;UPDATED_DATE;05-17-2009;FNAMECORE;N;COMPLETE;true";
  struct Case {
    const char* what;
    wxString source;
  };
  // Every case must be refused: the site word is case-sensitive, FIC_ID is required and numeric,
  // and the year needs four digits. Chapter ids must be numeric, a field name needs a value after
  // it, and MMO requires URLCNAMEPART.
  const Case cases[] = {
      {"site word in lower case", "FICTYPE;ffn;" + head + "FIC_ID;2;" + rest},
      {"missing FIC_ID", "FICTYPE;FFN;" + head + rest},
      {"id not a number", "FICTYPE;FFN;" + head + "FIC_ID;x2;" + rest},
      {"two-digit year", "FICTYPE;FFN;" + head + "FIC_ID;2;FIC_PARTCOUNT;3;UPDATED_DATE;05-17-09;FNAMECORE;N"},
      {"chapter id not a number", "FICTYPE;HPF;" + head + "FIC_ID;2;" + rest + ";CHAPTER_IDS;5,x"},
      {"chapter ids as the last field", "FICTYPE;AO3;" + head + "FIC_ID;2;" + rest + ";CHAPTER_IDS"},
      {"MMO without its url part", "FICTYPE;MMO;" + head + "FIC_ID;2;" + rest + ";CHAPTER_IDS;5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(ReadBlock(c.source));
  }
  // No FICTYPE: an FFN record; FIM without WORDCOUNT reads as 0.
  std::unique_ptr<vxFicExtract> ffn = ReadBlock(head + "FIC_ID;2;" + rest);
  ASSERT_TRUE(ffn);
  EXPECT_EQ(ffn->GetFicType(), vxft_FFN);
  std::unique_ptr<vxFicExtract> fim = ReadBlock("FICTYPE;FIM;" + head + "FIC_ID;2;" + rest);
  ASSERT_TRUE(fim);
  EXPECT_EQ(static_cast<vxFicExtract_FIM*>(fim.get())->word_count, 0u);
}

TEST(FicRecords, SiteUrls) {
  const wxString ao3 = ao3con::AO3Base(), hpf = ficsite::HPFBase(), mmo = ficsite::MMOBase();
  vxFicExtract_AO3 work;
  work.fic_id = 55;
  work.author_name = "kes";
  work.part_count = 1;
  work.chapterids = {5};
  // For a one-part AO3 work, MakeUrl(1) ends the work path with '/', while FirstUrl has no slash
  // before the query.
  EXPECT_EQ(work.MakeUrl(1), ao3 + "/works/55/?view_adult=true");
  EXPECT_EQ(work.FirstUrl(), ao3 + "/works/55?view_adult=true");
  EXPECT_EQ(work.MakeAuthlink(), ao3 + "/users/kes/");
  work.part_count = 3;
  work.chapterids = {5, 6, 9};
  // Chapter n uses chapterids[n-1]: for {5, 6, 9}, chapter 3 gives id 9.
  EXPECT_EQ(work.MakeUrl(3), ao3 + "/works/55/chapters/9?view_adult=true");

  vxFicExtract_HPF h;
  h.fic_id = 12;
  h.author_id = 7;
  h.chapterids = {40, 41};
  EXPECT_EQ(h.FirstUrl(), hpf + "/viewstory.php?psid=12");
  // The first HPF URL uses the story id as psid, and chapter 2 picks chapterids[1] = 41.
  EXPECT_EQ(h.MakeUrl(2), hpf + "/viewstory.php?chapterid=41");
  EXPECT_EQ(h.MakeAuthlink(), hpf + "/viewuser.php?showuid=7");

  vxFicExtract_MMO m;
  m.fic_id = 1204;
  m.author_id = 77;
  m.url_name_part = "drama/night-watch";
  m.chapterids = {51, 52, 58};
  EXPECT_EQ(m.FirstUrl(), mmo + "/fanfic/s/drama/night-watch/1204");
  // The story page uses /s/ with the url part and the fic id. Chapter 3 uses /c/ and appends
  // chapterids[2] = 58.
  EXPECT_EQ(m.MakeUrl(3), mmo + "/fanfic/c/drama/night-watch/1204/58");
  EXPECT_EQ(m.MakeAuthlink(), mmo + "/user_info.php/77");
  // The text form joins the ids with commas and puts URLCNAMEPART last on its line.
  EXPECT_TRUE(m.MakeTextForm().Contains(";CHAPTER_IDS;51,52,58;URLCNAMEPART;drama/night-watch\n"));

  vxFicExtract_FIM f;
  f.fic_id = 9;
  f.author_name = "Page Author";
  // The author name goes into the link as it is, space included.
  EXPECT_EQ(f.MakeAuthlink(), fimsite::FIMBase() + "/user/Page Author");

  vxSkeletonParser parser;
  // LoadCoreValues fills the parser with the record's named values. The skeleton's <<#NAME#>>
  // placeholders are then replaced in two steps, ProduceIntermediate before MakeResult.
  m.LoadCoreValues(&parser);
  parser.SetSkeleton("<<#CHAPTER_IDS#>>|<<#URLCNAMEPART#>>|<<#FIC_STARTURL#>>");
  parser.ProduceIntermediate();
  parser.MakeResult();
  EXPECT_EQ(parser.GetResult(), "51,52,58|drama/night-watch|" + m.FirstUrl());
}

TEST(FicRecords, CloneIsAnIndependentCopy) {
  vxFicExtract_MMO m;
  Fill(m, "T");
  m.chapterids = {1, 2};
  m.url_name_part = "a/b";
  // Chapter ids are changed after cloning, so a shared list would show up as three ids in the
  // copy.
  std::unique_ptr<vxFicExtract> copy = m.Clone();
  m.chapterids.push_back(3);
  // Both forms match up to "CHAPTER_IDS;1,2" at the same position. The copy must be followed by
  // ';', while the original continues with ",3".
  EXPECT_EQ(copy->MakeTextForm().Find("CHAPTER_IDS;1,2;"), m.MakeTextForm().Find("CHAPTER_IDS;1,2"));
  EXPECT_EQ(static_cast<vxFicExtract_MMO*>(copy.get())->chapterids.size(), 2u);
}

TEST(FicURLParser, Addresses) {
  const wxString ffn = vxFicURLParser::FFN_TAG(), fim = vxFicURLParser::FIM_TAG(), ao3 = vxFicURLParser::AO3_TAG(),
                 mmo = vxFicURLParser::MMO_TAG(), hpf = vxFicURLParser::HPF_TAG();
  EXPECT_EQ(ffn, ficsite::HostOf(ffnsite::FFNBase()));
  // Every site has its own host under test, so the parser can tell them apart.
  EXPECT_NE(ffn, fim);
  const wxString ffn_scheme = ficsite::SchemeOf(ffnsite::FFNBase()) + "://";
  const wxString fim_scheme = ficsite::SchemeOf(fimsite::FIMBase()) + "://";
  struct Case {
    wxString url;
    bool ok;
    vx_FICTYPE type;
    wxString first;
    wxString base;
  };
  // Columns are the address, success, type, the normalized first URL and the file name base. FFN
  // chapter numbers become 1 and a title becomes the base. Spaces are trimmed, and an AO3 chapter
  // maps to its work. FIM drops a numeric chapter but keeps a word segment as the base. Without a
  // scheme, FFN and FIM take their base's scheme, while AO3, MMO and HPF get "http".
  const Case cases[] = {
      {ffn + "/s/123", true, vxft_FFN, ffn_scheme + ffn + "/s/123/1/", ""},
      {"https://" + ffn + "/s/123/4/Some-Title", true, vxft_FFN, "https://" + ffn + "/s/123/1/Some-Title",
       "Some-Title"},
      {"  http://" + ffn + "/s/123/4/  ", true, vxft_FFN, "http://" + ffn + "/s/123/1/", ""},
      {"//" + ao3 + "/works/55?view_full_work=true", true, vxft_AO3, "http://" + ao3 + "/works/55?view_adult=true", ""},
      {ao3 + "/works/55/chapters/9", true, vxft_AO3, "http://" + ao3 + "/works/55?view_adult=true", ""},
      {fim + "/story/9/3/", true, vxft_FIM, fim_scheme + fim + "/story/9/", ""},
      {fim + "/story/9/whole-story", true, vxft_FIM, fim_scheme + fim + "/story/9/whole-story", "whole-story"},
      {"/" + mmo + "/fanfic/c/drama/night-watch/1204/52", true, vxft_MMO,
       "http://" + mmo + "/fanfic/s/drama/night-watch/1204", "night-watch"},
      {mmo + "/fanfic/s/drama/1204", false, vxft_MMO, "", ""},
      {hpf + "/viewstory.php?psid=12", true, vxft_HPF, "http://" + hpf + "/viewstory.php?psid=12", ""},
      {hpf + "/viewstory.php?psid=12&i=1", false, vxft_HPF, "", ""},
      {hpf + "/viewstory.php?chapterid=12", false, vxft_HPF, "", ""},
      {"www." + ffn + "/s/123", false, vxft_FFN, "", ""},
      {"HTTPS://" + ffn + "/s/123", false, vxft_FFN, "", ""},
      {ffn + "/u/123", false, vxft_FFN, "", ""},
      {ffn + "/s/12x", false, vxft_FFN, "", ""},
      {"", false, vxft_FFN, "", ""},
      {"https://", false, vxft_FFN, "", ""},
  };
  // A host in capitals is another host (the loopback host has no letters).
  EXPECT_FALSE(vxFicURLParser().ParseURL(ffnsite::FFN_HOST.Upper() + "/s/123"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    vxFicURLParser parser;
    // ASSERT stops the test on the first wrong verdict, so outputs are compared only for addresses
    // expected to parse.
    ASSERT_EQ(parser.ParseURL(c.url), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(parser.getType(), c.type);
    EXPECT_EQ(parser.firstURL(), c.first);
    EXPECT_EQ(parser.FilenameBase(), c.base);
  }
}

// A parser that has read other addresses, refused ones and other sites' among
// them, answers every address as a new parser does.
TEST(FicURLParser, EarlierAddressesDecideNothing) {
  const wxString ffn = vxFicURLParser::FFN_TAG(), fim = vxFicURLParser::FIM_TAG(), ao3 = vxFicURLParser::AO3_TAG(),
                 hpf = vxFicURLParser::HPF_TAG();
  // The list mixes accepted FFN forms, other sites, malformed schemes, non-numeric ids and empty
  // input, so that state left by any of them would show up.
  const std::vector<wxString> addresses = {
      "http://" + ffn + "/s/3004/1/", "https://" + ffn + "/s/3004/2/Title", ffn + "/s/3004", "//" + ffn + "/s/3004/1/",
      "https://" + fim + "/story/9/whole-story", ao3 + "/works/55/chapters/9", hpf + "/viewstory.php?psid=12",
      "http://", "http:/" + ffn + "/s/3004/1/", "HTTP://" + ffn + "/s/3004/1/", ffn + "/s/x/1/", "nonsense",
      ffn + "/u/3004", "", "https://" + fim + "/story/9/3/",
  };
  // The verdict, type and outputs go into one string. On refusal the type is -1 and the outputs
  // are empty, so leftover output after a refusal is not compared.
  const auto answer = [](vxFicURLParser& parser, const wxString& url) {
    const bool ok = parser.ParseURL(url);
    return wxString::Format("%d %d ", ok, ok ? int(parser.getType()) : -1) + (ok ? parser.firstURL() : wxString()) +
           " " + (ok ? parser.FilenameBase() : wxString());
  };
  // Running the list in both directions puts every address after different earlier addresses in
  // the same reused parser.
  for (const bool backwards : {false, true}) {
    vxFicURLParser used;
    for (size_t i = 0; i < addresses.size(); ++i) {
      const wxString& url = addresses[backwards ? addresses.size() - 1 - i : i];
      SCOPED_TRACE(url);
      vxFicURLParser fresh;
      EXPECT_EQ(answer(used, url), answer(fresh, url));
    }
  }
}

// A backslash is part of the address: an address the dialog shows again
// parses back to itself, however often.
TEST(FicURLParser, BackslashesStayInTheAddress) {
  const wxString ffn = vxFicURLParser::FFN_TAG(), fim = vxFicURLParser::FIM_TAG();
  const struct {
    wxString url, first, base;
  } cases[] = {
      {"https://" + ffn + "/s/123/4/A\\/", "https://" + ffn + "/s/123/1/A\\", "A\\"},
      {"https://" + ffn + "/s/123/4/A\\\\/B", "https://" + ffn + "/s/123/1/A\\\\", "A\\\\"},
      {"http://" + fim + "/story/9/whole\\/story", "http://" + fim + "/story/9/whole\\", "whole\\"},
      {"http://" + fim + "/story/9/3\\/x", "http://" + fim + "/story/9/3\\", "3\\"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    vxFicURLParser parser;
    ASSERT_TRUE(parser.ParseURL(c.url));
    EXPECT_EQ(parser.firstURL(), c.first);
    EXPECT_EQ(parser.FilenameBase(), c.base);
    // Reparsing the shown first URL must return it unchanged twice, so it is a fixed point of the
    // parser.
    for (int again = 0; again < 2; ++again) {
      const wxString shown = parser.firstURL();
      ASSERT_TRUE(parser.ParseURL(shown));
      EXPECT_EQ(parser.firstURL(), shown);
      EXPECT_EQ(parser.FilenameBase(), c.base);
    }
  }
}
