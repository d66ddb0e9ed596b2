#include <gtest/gtest.h>

#include "core/htmlparse.h"
#include "support/tempdir.h"

namespace {

using namespace htmlparse;

// Each test loads the shipped entity file from its own working directory.
class HtmlParseTest : public vxtest::TempDirTest {
 protected:
  void SetUp() override {
    vxtest::TempDirTest::SetUp();
    const std::string bytes = vxtest::ReadFileBytes(vxtest::DataPath("html_entities.dat"));
    ASSERT_FALSE(bytes.empty());
    ASSERT_TRUE(vxtest::WriteFileBytes("html_entities.dat", bytes));
    ASSERT_TRUE(LoadEntities());
  }
};

TEST_F(HtmlParseTest, ShippedTableHoldsAllHtml4Entities) {
  ASSERT_NE(entity_names, nullptr);
  EXPECT_TRUE(loaded);
  EXPECT_EQ(entity_names->size(), 252u);
  EXPECT_EQ(entity_chars.length(), 252u);
  struct Case {
    const char* name;
    unsigned code;
  };
  const Case cases[] = {{"nbsp", 160},   {"Agrave", 192}, {"agrave", 224}, {"yuml", 255},
                        {"fnof", 402},   {"Omega", 937},  {"thetasym", 977}, {"hearts", 9829},
                        {"quot", 34},    {"amp", 38},     {"lt", 60},      {"gt", 62},
                        {"OElig", 338},  {"zwnj", 8204},  {"euro", 8364},  {"rsaquo", 8250}};
  for (const Case& c : cases) {
    wxUniChar ch;
    ASSERT_TRUE(EntityToChar(c.name, ch)) << c.name;
    EXPECT_EQ(ch.GetValue(), c.code) << c.name;
  }
  wxUniChar ch;
  EXPECT_FALSE(EntityToChar("AGRAVE", ch));
  EXPECT_FALSE(EntityToChar("apos", ch));  // not an HTML 4.01 entity
}

TEST_F(HtmlParseTest, LoadingHandWrittenFiles) {
  // Letter case of the keywords is free; damaged declarations are skipped;
  // the first of two equal names wins; other lines are ignored.
  ASSERT_TRUE(vxtest::WriteFileBytes(
      "html_entities.dat",
      "<!-- test set -->\n"
      "<!entity  one cdata \"&#49;\" -- digit one -->\n"
      " <!ENTITY indented CDATA \"&#50;\" -->\n"
      "<!ENTITY missing \"&#51;\" -->\n"
      "<!ENTITY noquote CDATA &#52; -->\n"
      "<!ENTITY letters CDATA \"&#abc;\" -->\n"
      "<!ENTITY zero CDATA \"&#0;\" -->\n"
      "<!ENTITY one CDATA \"&#50;\" -->\n"
      "<!ENTITY Eacute CDATA \"&#201;\" --\n"
      "                  latin capital letter E with acute -->\n"
      "<!ENTITY last CDATA \"&#8364;\" -->"));
  ASSERT_TRUE(LoadEntities());
  ASSERT_EQ(entity_names->size(), 4u);
  EXPECT_EQ((*entity_names)[0], wxS("one"));
  EXPECT_EQ((*entity_names)[3], wxS("last"));
  EXPECT_EQ(ConvertEntities(wxS("&one;&Eacute;&last;&indented;&zero;"), false),
            wxS("1\u00c9\u20ac??"));

  // A missing file leaves the loaded table as it was.
  ASSERT_EQ(0, remove("html_entities.dat"));
  EXPECT_FALSE(LoadEntities());
  EXPECT_TRUE(loaded);
  EXPECT_EQ(entity_names->size(), 4u);

  // A file that declares nothing leaves no table: every entity becomes "?".
  ASSERT_TRUE(vxtest::WriteFileBytes("html_entities.dat", "nothing here\n"));
  EXPECT_FALSE(LoadEntities());
  EXPECT_FALSE(loaded);
  EXPECT_EQ(HTML2Text(wxS("a&amp;b&#65;c&eacute;")), wxS("a?b?c?"));
  EXPECT_EQ(ToUTFHtml(wxS("&lt;&#233;")), wxS("&lt;?"));
}

struct ConvertCase {
  const wchar_t* in;
  bool keep_markup;
  const wchar_t* out;
};

TEST_F(HtmlParseTest, ConvertEntities) {
  const ConvertCase cases[] = {
      {L"no entities", false, L"no entities"},
      {L"&amp;lt;", false, L"&lt;"},
      {L"a&eacute;b", false, L"a\u00e9b"},
      {L"a&#233;b", false, L"a\u00e9b"},
      {L"a&#xe9;b", false, L"a\u00e9b"},
      {L"a&#XE9;b", false, L"a?b"},
      {L"a&#x1F600;b", false, L"a\U0001F600b"},
      {L"&233;", false, L"\u00e9"},
      {L"Tom & Jerry", false, L"Tom & Jerry"},
      {L"Tom & Jerry; again", false, L"Tom ? again"},
      {L"&unknown; &;", false, L"? ?"},
      {L"&Eacute;&eacute;", false, L"\u00c9\u00e9"},
      {L"&#0;|&#xD800;|&#xDFFF;|&#x110000;|&#99999999999999999999999;", false, L"?|?|?|?|?"},
      {L"&#x10FFFF;", false, L"\U0010FFFF"},
      {L"&#-1;&# 60;", false, L"??"},
      {L"x &lt; y &gt; z &amp; &quot;q&quot;", false, L"x < y > z & \"q\""},
      // Keeping markup: no entity ever becomes a live '<', '>' or '&'.
      {L"x &lt; y &gt; z &amp; &quot;q&quot;", true, L"x &lt; y &gt; z &amp; \"q\""},
      {L"&#60;script&#62;alert(1)&#60;/script&#62;", true, L"&lt;script&gt;alert(1)&lt;/script&gt;"},
      {L"&#x3c;b&#x3E; &#38; &#x26;", true, L"&lt;b&gt; &amp; &amp;"},
      {L"&#060;", true, L"&lt;"},
      {L"&60; &62; &38;", true, L"&60; &62; &38;"},
      {L"&#60;script&#62;", false, L"<script>"},
      {L"caf&eacute;&nbsp;&#8212;", true, L"caf\u00e9\u00a0\u2014"},
      {L"&#XE9; &bogus;", true, L"? ?"},
      {L"trailing &amp", true, L"trailing &amp"},
      // Entities cut off or malformed at the very end of the text.
      {L"x&", false, L"x&"},
      {L"x&#", true, L"x&#"},
      {L"x&#x", false, L"x&#x"},
      {L"&#;&#x;&x;", false, L"???"},
      {L"a&b&c;", false, L"a?"},  // the first '&' with a ';' after it starts the entity
      {L"&#0000065;&#x000041;", false, L"AA"},
      {L"&#x00003c;&#00062;", true, L"&lt;&gt;"},
      {L"&#xFFFFFFFFFFFFFFFFFFFF;&#4294967356;", true, L"??"},  // no wrap-around to '<'
      {L"&é;&😀;", false, L"??"},
      {L"&#x1F600;", true, L"😀"},
  };
  for (const ConvertCase& c : cases) {
    EXPECT_EQ(ConvertEntities(c.in, c.keep_markup), wxString(c.out))
        << wxString(c.in).utf8_str() << " keep=" << c.keep_markup;
  }
}

TEST_F(HtmlParseTest, TestEntity) {
  for (const char* yes : {"lt", "gt", "amp", "38", "60", "62"}) EXPECT_TRUE(TestEntity(yes)) << yes;
  for (const char* no : {"LT", "#60", "x3c", "quot", "lt ", ""}) EXPECT_FALSE(TestEntity(no)) << no;
}

TEST(HtmlParse, StripTags) {
  struct Case {
    const wchar_t* in;
    const wchar_t* out;
  };
  const Case cases[] = {
      {L"plain", L"plain"},       {L"a<b>c", L"ac"},         {L"a<b", L"a"},
      {L"x>y<z>w", L"yw"},        {L"a > b", L" b"},         {L"<b>bold</b> text", L"bold text"},
      {L"<a href=\"x\">link</a>", L"link"}, {L"a<br/>b<br />c", L"abc"},
      {L"", L""},                 {L"<>", L""},              {L"ok<i>x</i><unclosed tail", L"okx"},
      {L"<", L""},                {L">", L""},               {L"text<", L"text"},
      {L"<<>>", L">"},            {L"é<b>😀</b>", L"é😀"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(htmlparse::StripTags(c.in), wxString(c.out)) << wxString(c.in).utf8_str();
}

TEST_F(HtmlParseTest, TextAndHtmlForms) {
  const wxString snippet =
      wxS("<b>Caf&eacute;</b> &amp; <i>more</i> &#60;script&#62;alert(1)&#60;/script&#62;");
  EXPECT_EQ(ToUTFHtml(snippet),
            wxS("Caf\u00e9 &amp; more &lt;script&gt;alert(1)&lt;/script&gt;"));
  EXPECT_EQ(HTML2Text(snippet), wxS("Caf\u00e9 & more <script>alert(1)</script>"));
  // Tags are stripped before entities are decoded, so decoded text is never
  // taken for a tag.
  EXPECT_EQ(HTML2Text(wxS("&lt;b&gt;x")), wxS("<b>x"));
}

// Pages of megabytes without a ';' after an '&', or with a tag that never
// closes, are handled in one pass.
TEST_F(HtmlParseTest, HugeTextsWithoutEnds) {
  wxString amps;
  while (amps.length() < 2 * 1024 * 1024) amps += wxS("Tom & Jerry <b>caf\u00e9</b> ");
  EXPECT_EQ(HTML2Text(amps).length(), amps.length() - amps.Freq('<') * 7 / 2);
  // A ';' at the very end makes the whole page after the first '&' one entity.
  EXPECT_EQ(ConvertEntities(amps + wxS("&amp;"), true), wxS("Tom ?"));

  const wxString unclosed = wxS("head<script ") + wxString('x', 2 * 1024 * 1024);
  EXPECT_EQ(StripTags(unclosed), wxS("head"));
  const wxString long_name = wxS("&") + wxString('#', 1024 * 1024) + wxS(";tail");
  EXPECT_EQ(ConvertEntities(long_name, false), wxS("?tail"));
}

// Links from pages: refused with markup or blanks in them, entities
// decoded first; attribute output escapes what ends an attribute or a tag,
// never an entity a second time.
TEST_F(HtmlParseTest, PageUrlsAndAttributes) {
  const struct {
    const char* url;
    bool safe;
  } cases[] = {
      {"http://a.org/x?q=1&amp;r=2", true},
      {"https://a.org/%22%3C%3E%20", true},
      {"http://a.org/\"><script>x</script>", false},
      {"http://a.org/\" onmouseover=\"x", false},
      {"http://a.org/'x", false},
      {"http://a.org/a b", false},
      {"http://a.org/a\tb", false},
      {"http://a.org/a\nb", false},
      {"http://a.org/&quot;x", false},
      {"http://a.org/&lt;script&gt;", false},
      {"http://a.org/&#34;x", false},
      {"http://a.org/&#x3c;x", false},
      {"http://a.org/&nbsp;x", true},
      // An unknown entity decodes to one '?' from its '&' to the next ';',
      // which must not hide what stands in between.
      {"http://x/&\"a=1;", false},
      {"&<b>;", false},
      {"http://a.org/&zz>x;", false},
      {"http://a.org/&zz'x;", false},
      {"http://a.org/&zz x;", false},
      {"http://a.org/&zz\tx;", false},
      {"http://a.org/&zz\x01x;", false},
      {"http://a.org/&zz\x7fx;", false},
      {"http://a.org/?a=1&b=2;c", true},
      {"http://a.org/&zz;x", true},
  };
  for (const auto& c : cases) EXPECT_EQ(IsSafePageUrl(wxString::FromUTF8(c.url)), c.safe) << c.url;
  EXPECT_FALSE(IsSafePageUrl(wxS("http://a.org/\u0085x")));
  EXPECT_FALSE(IsSafePageUrl(wxS("http://a.org/\u007fx")));
  EXPECT_FALSE(IsSafePageUrl(wxS("http://a.org/&zz\u0085x;")));

  EXPECT_EQ(EscapeAttr(wxS("http://a.org/x?q=1&amp;r=2")), wxS("http://a.org/x?q=1&amp;r=2"));
  EXPECT_EQ(EscapeAttr(wxS("http://a.org/\"><script>&amp;")), wxS("http://a.org/&quot;&gt;&lt;script&gt;&amp;"));
  EXPECT_EQ(EscapeAttr(wxS("")), wxS(""));
  EXPECT_EQ(htmlparse::EscapeText(wxS("\"Caf\u00e9 & <b>\U0001F600</b>\"")),
            wxS("&quot;Caf\u00e9 &amp; &lt;b&gt;\U0001F600&lt;/b&gt;&quot;"));
  EXPECT_EQ(htmlparse::EscapeText(wxS("Caf\u00e9 \U0001F600 plain")), wxS("Caf\u00e9 \U0001F600 plain"));
  EXPECT_EQ(htmlparse::EscapeText(wxS("&")), wxS("&amp;"));
}

TEST(HtmlParse, UrlEscape) {
  EXPECT_EQ(htmlparse::UrlEscape(wxS("% <>#{}|\\^~[]`;/?:@=&$")),
            wxS("%25%20%3C%3E%23%7B%7D%7C%5C%5E%7E%5B%5D%60%3B%2F%3F%3A%40%3D%26%24"));
  EXPECT_EQ(htmlparse::UrlEscape(wxS("a+b-c_d.e!f*'()\u00e9")), wxS("a+b-c_d.e!f*'()\u00e9"));
  EXPECT_EQ(htmlparse::UrlEscape(wxS("100%")), wxS("100%25"));
  EXPECT_EQ(htmlparse::GoogleEscape(wxS("C# and F#")), wxS("C%23+and+F%23"));
  EXPECT_EQ(htmlparse::GoogleEscape(wxS("a+b c")), wxS("a+b+c"));
  EXPECT_EQ(htmlparse::GoogleEscape(wxS("")), wxS(""));
}

}  // namespace
