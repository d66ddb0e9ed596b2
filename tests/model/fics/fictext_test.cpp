// Titles and names as text: what a site's HTML name stands for, the fic
// record that holds it (and the HTML of records written before), the fic
// files that put it back into HTML escaped once, and FFN pages checked
// against the story they were asked for.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/htmlparse.h"
#include "core/skeleton.h"
#include "fics/fanfic.h"
#include "fics/ficblock.h"
#include "fics/ficpart.h"
#include "fics_testsupport.h"
#include "sites/ffn/ffnficextract.h"
#include "support/entitytable.h"
#include "support/filetree.h"
#include "support/tempdir.h"

using namespace fictest;

namespace {

struct TextCase {
  const wchar_t* in;
  const wchar_t* text;     // SiteText
  const wchar_t* decoded;  // DecodeEntities
};

// Every case with the program's entity table; the names of markup
// characters and numbers decode without it too.
const TextCase kWithTable[] = {
    {L"Night Watch &amp; Co", L"Night Watch & Co", L"Night Watch & Co"},
    {L"Tom &amp; Jerry&#39;s Day", L"Tom & Jerry's Day", L"Tom & Jerry's Day"},
    {L"Sin G&eacute;nero", L"Sin G\u00e9nero", L"Sin G\u00e9nero"},
    {L"Say &quot;Hi&quot; Club &apos;s", L"Say \"Hi\" Club 's", L"Say \"Hi\" Club 's"},
    {L"&#x1F600;&#X41;&#0000065;", L"\U0001F600AA", L"\U0001F600AA"},
    {L"&lt;b&gt;bold&lt;/b&gt;", L"<b>bold</b>", L"<b>bold</b>"},
    // Tags go; a '<' or '>' that is no tag is text.
    {L"<i>Night</i> Watch", L"Night Watch", L"<i>Night</i> Watch"},
    {L"I <3 U > all", L"I <3 U > all", L"I <3 U > all"},
    {L"open <b tag never closes", L"open", L"open <b tag never closes"},
    // Blanks as a page shows them.
    {L"  Night\n\t Watch  ", L"Night Watch", L"  Night\n\t Watch  "},
    // An '&' that starts no character stays as it stands.
    {L"Rock&Roll; Tom & Jerry; &bogus; &;", L"Rock&Roll; Tom & Jerry; &bogus; &;",
     L"Rock&Roll; Tom & Jerry; &bogus; &;"},
    {L"&#0; &#xD800; &#x110000; &#12a; &#999999999;", L"&#0; &#xD800; &#x110000; &#12a; &#999999999;",
     L"&#0; &#xD800; &#x110000; &#12a; &#999999999;"},
    {L"trailing &amp", L"trailing &amp", L"trailing &amp"},
    // Decoded once: an escaped entity stays one.
    {L"&amp;amp; &amp;lt;", L"&amp; &lt;", L"&amp; &lt;"},
    // One line: blanks the entities stand for fold too, and are trimmed.
    {L"A&#10;B", L"A B", L"A\nB"},
    {L"a&#32;&#32;b", L"a b", L"a  b"},
    {L"&nbsp;Night&nbsp;&nbsp;Watch&nbsp;", L"Night Watch", L"\u00a0Night\u00a0\u00a0Watch\u00a0"},
    {L"A&#x2028;B&#13;&#10;C&#xB;D", L"A B C D", L"A\u2028B\r\nC\vD"},
    // Taking the tags out makes no new tag, and a comment leaves nothing.
    {L"<<b>script>x", L"script>x", L"<<b>script>x"},
    {L"a <</i>/b> c", L"a /b> c", L"a <</i>/b> c"},
    {L"Night<!-- a > b -->Watch", L"NightWatch", L"Night<!-- a > b -->Watch"},
    {L"A<!-->B<!--->C<!-- x --!>D", L"ABCD", L"A<!-->B<!--->C<!-- x --!>D"},
    {L"Night <!-- never ends", L"Night", L"Night <!-- never ends"},
    {L"<< <b>x</b> <<", L"<< x <<", L"<< <b>x</b> <<"},
};

class SiteTextTest : public vxtest::TempDirTest {};

}  // namespace

TEST_F(SiteTextTest, NamesAsText) {
  vxtest::LoadEntityTable();
  for (const TextCase& c : kWithTable) {
    EXPECT_EQ(htmlparse::SiteText(c.in), wxString(c.text)) << wxString(c.in).utf8_str();
    EXPECT_EQ(htmlparse::DecodeEntities(c.in), wxString(c.decoded)) << wxString(c.in).utf8_str();
  }
}

TEST_F(SiteTextTest, WithoutATableOnlyNamedCharactersStay) {
  const bool had_table = htmlparse::loaded;
  ASSERT_TRUE(vxtest::WriteFileBytes("html_entities.dat", "nothing here\n"));
  EXPECT_FALSE(htmlparse::LoadEntities());
  EXPECT_EQ(htmlparse::SiteText(L"Tom &amp; Jerry&#39;s Caf&eacute; &lt;3&#x21;"),
            wxString(L"Tom & Jerry's Caf&eacute; <3!"));
  if (had_table) vxtest::LoadEntityTable();
}

// ---------------------------------------------------------------- records

namespace {
std::unique_ptr<vxFicExtract> ReadRecord(const wxString& line) {
  vxBlockRead how = vxBlockRead::vxbr_UNREADABLE;
  std::unique_ptr<vxFicExtract> read = vxReadInfoBlock("\n" + line + "\n ", how);
  EXPECT_EQ(how, vxBlockRead::vxbr_OK) << line;
  return read;
}

const wxString kBlockTail = ";AUTH_ID;77;FIC_ID;1204;FIC_PARTCOUNT;3;UPDATED_DATE;05-17-2009;FNAMECORE;Night_Watch";
}  // namespace

// Records written before kept FFN titles and names, and AO3 authors, as
// the page's HTML: they read as text. Text written now reads back as it
// was, whatever it holds, entities as text included.
TEST_F(SiteTextTest, RecordsHoldText) {
  vxtest::LoadEntityTable();
  const struct {
    const char* what;
    const wchar_t* line;
    const wchar_t* title;
    const wchar_t* author;
  } older[] = {
      {"the block of an FFN download", L"FICTYPE;FFN;FIC_TITLE;Night Watch &amp\\; Co;AUTHOR_NAME;Kit &amp\\; Kat",
       L"Night Watch & Co", L"Kit & Kat"},
      {"named and numbered entities", L"FICTYPE;FFN;FIC_TITLE;Sin G&eacute\\;nero&#39\\;s;AUTHOR_NAME;kestrel",
       L"Sin G\u00e9nero's", L"kestrel"},
      {"an MMO title", L"FICTYPE;MMO;FIC_TITLE;A &lt\\;3 B;AUTHOR_NAME;kestrel", L"A <3 B", L"kestrel"},
      {"an AO3 author as the page had it", L"FICTYPE;AO3;FIC_TITLE;Lantern Row;AUTHOR_NAME;x_art &amp\\; Co&#39\\;s",
       L"Lantern Row", L"x_art & Co's"},
  };
  for (const auto& c : older) {
    SCOPED_TRACE(c.what);
    wxString line = wxString(c.line) + kBlockTail;
    if (wxString(c.line).StartsWith("FICTYPE;MMO")) line << ";CHAPTER_IDS;1,2,3;URLCNAMEPART;x/y";
    if (wxString(c.line).StartsWith("FICTYPE;AO3")) line << ";CHAPTER_IDS;71,72,73";
    std::unique_ptr<vxFicExtract> read = ReadRecord(line);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->fic_title, wxString(c.title));
    EXPECT_EQ(read->author_name, wxString(c.author));
  }

  // Entities as text stay text.
  for (const wchar_t* title : {L"Night Watch & Co", L"Rock&Roll; part 2 &bogus;", L"I <3 U --> and --!> <b>",
                               L"A;B#C{D}E\\F^G\nH", L"&amp; &lt;b&gt; &#39;s &amp;amp; &"}) {
    vxFicExtract_FFN written;
    written.fic_title = title;
    written.author_name = L"Kit &amp; Kat";
    written.fic_id = 1204;
    written.part_count = 3;
    written.fname_core = "Night_Watch";
    const wxString block = written.MakeTextForm();
    // The comment ends where the writer ends it, in every parser's reading.
    const wxString inner = block.Left(block.length() - 4);
    EXPECT_TRUE(block.EndsWith("\n -->\n")) << block;
    EXPECT_FALSE(inner.Contains("-->") || inner.Contains("--!>")) << block;
    wxString source;
    ASSERT_TRUE(vxFindInfoBlock("<html>" + block + "</html>", source));
    std::unique_ptr<vxFicExtract> read = ReadRecord(source);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->fic_title, wxString(title));
    EXPECT_EQ(read->author_name, "Kit &amp; Kat");
  }
}

// ---------------------------------------------------------------- FFN pages

namespace {
wxString WithStoryText(const wxString& page, const wxString& text) {
  wxString out(page);
  EXPECT_EQ(out.Replace("<p>Text of chapter 2 &amp; more.</p>", text), 1u);
  return out;
}
}  // namespace

// A page names its own story in its script; a page of another story than
// the one asked for fails, naming both. Links and words in the story
// text, the review link and the page's head never count.
TEST(FFNOwnStory, ChapterPages) {
  const wxString mentions =
      "<p>See <a href='/s/8508883/1/Other'>story 8508883</a>; var storyid = 8508883; id: 8508883</p>"
      "<script>var storyid = 8508883;</script>";
  const struct {
    const char* what;
    wxString page;
    unsigned long asked;
    const char* error;  // nullptr: parses
  } cases[] = {
      {"the asked story", FFNChapterOf(3024, 2, 3), 3024, nullptr},
      {"nothing asked", FFNChapterOf(8508883, 2, 3), 0, nullptr},
      {"text and links naming another story", WithStoryText(FFNChapterOf(3024, 2, 3), mentions), 3024, nullptr},
      {"another story", FFNChapterOf(8508883, 2, 3), 3024,
       "The page is not of story 3024 asked for: its own id is 8508883!"},
      {"another story mentioning the asked one",
       WithStoryText(FFNChapterOf(8508883, 2, 3), "<p><a href='/s/3024/2/'>var storyid = 3024;</a></p>"), 3024,
       "The page is not of story 3024 asked for: its own id is 8508883!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    vxFicPart_FFN part(c.page, c.asked);
    EXPECT_EQ(part.IsValid(), c.error == nullptr) << part.GetErr();
    if (c.error) {
      EXPECT_EQ(part.GetErr(), c.error);
    }
  }
}

TEST(FFNOwnStory, FirstPagesAndTheFicsFurtherPages) {
  const wxString base = "http://127.0.0.1:1";
  const struct {
    const char* what;
    wxString asked;
    const char* error;  // nullptr: parses
  } cases[] = {
      {"its address", base + "/s/3024/1/Night-Watch", nullptr},
      {"no address", wxString(), nullptr},
      {"an address naming no story", base + "/u/77/", nullptr},
      {"another story's address", base + "/s/8508883/1/", "The page is not of story 8508883 asked for: its own id is 3024!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    vxFicPart_FFN part;
    std::unique_ptr<vxFicExtract_FFN> extract = part.FirstFromString(FFNChapterOf(3024, 1, 2), c.asked);
    EXPECT_EQ(extract != nullptr, c.error == nullptr) << part.GetErr();
    if (c.error) {
      EXPECT_EQ(part.GetErr(), c.error);
    }
  }

  // The fic's own record names the story of every further page.
  vxFanfic fic(vxft_FFN);
  ASSERT_TRUE(fic.DoPageOne(FFNChapterOf(3024, 1, 3), base + "/s/3024/1/")) << fic.LastPageError();
  EXPECT_TRUE(fic.AddPage(FFNChapterOf(3024, 2, 3))) << fic.LastPageError();
  EXPECT_FALSE(fic.AddPage(FFNChapterOf(8508883, 3, 3)));
  EXPECT_EQ(fic.LastPageError(), "The page is not of story 3024 asked for: its own id is 8508883!");
}

// ---------------------------------------------------------------- fic files

// A title and a name that hold entities on the page: the record holds
// text, the files are named after it, and what the files show of them is
// the page's HTML, escaped once.
TEST_F(SiteTextTest, FicFilesShowTheTitleEscapedOnce) {
  vxSkeletonFicPart skeleton;
  skeleton.main_header = "<title><<#FIC_TITLE#>></title><h1><<#FIC_TITLE#>> by <<#AUTHOR_NAME#>></h1><<#TEXT_FORM#>>";
  skeleton.item = "<<#FICPART_TEXT#>>";
  skeleton.main_footer = "</html>";
  const struct {
    const char* what;
    const char* title;   // on the page
    const char* author;  // on the page
    const char* text;    // in the record
    const char* shown;   // in the file's HTML
    const char* file;
  } cases[] = {
      {"an ampersand", "Night Watch &amp; Co", "kestrel", "Night Watch & Co", "Night Watch &amp; Co by kestrel",
       "Night_Watch__Co.html"},
      {"markup characters and an apostrophe", "Tom &amp; Jerry&#39;s &lt;3 &quot;Day&quot;", "Kit &amp; Kat",
       "Tom & Jerry's <3 \"Day\"", "Tom &amp; Jerry's &lt;3 &quot;Day&quot; by Kit &amp; Kat",
       "Tom__Jerry_s_3_Day_.html"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = vxtest::MakeDir(std::string("out_") + c.what);
    vxFanfic fic(vxft_FFN);
    fic.SetSkeleton(&skeleton);
    fic.SetTitleBase(true);
    ASSERT_TRUE(fic.SetFileBase("GenericFileName", wxString::FromUTF8(folder), 500));
    wxString page = FFNChapterOf(3024, 1, 1);
    ASSERT_EQ(page.Replace("<b class='xcontrast_txt'>Night Watch &amp; Co</b>",
                           wxString("<b class='xcontrast_txt'>") + c.title + "</b>"),
              1u);
    ASSERT_EQ(page.Replace("href='/u/77/kestrel'>kestrel</a>", wxString("href='/u/77/k'>") + c.author + "</a>"), 1u);
    vxFicExtract* extract = fic.DoPageOne(page);
    ASSERT_TRUE(extract) << fic.LastPageError();
    EXPECT_EQ(extract->fic_title, wxString::FromUTF8(c.text));
    ASSERT_TRUE(fic.StartResult()) << fic.GetError();
    ASSERT_TRUE(fic.WriteFile(1)) << fic.GetError();
    fic.FinishAfter();
    const std::string written = vxtest::ReadFileBytes(folder + "/" + c.file);
    const std::string shown = c.shown;
    EXPECT_EQ(written.find("<title>" + shown.substr(0, shown.find(" by ")) + "</title><h1>" + shown + "</h1>"), 0u)
        << written;
    // The file's record reads back as the text.
    wxString block;
    ASSERT_TRUE(vxFindInfoBlock(wxString::FromUTF8(written), block)) << written;
    std::unique_ptr<vxFicExtract> read = ReadRecord(block);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->fic_title, wxString::FromUTF8(c.text));
  }
}
