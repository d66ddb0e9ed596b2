// Author, URL, word-count and completed filters over generic stories and
// plain items.
#include <gtest/gtest.h>

#include <memory>

#include "core/utils.h"
#include "ffnfilters_items.h"
#include "ffnfilters_support.h"
#include "filters/makefilter.h"
#include "filters/simpleexpr.h"
#include "filters/simplefilters.h"
#include "filters/urlfilter.h"
#include "filters/valuefilters.h"
#include "support/tempdir.h"

namespace {

using vxtest::GenericStory;
using vxtest::PlainItem;

// Base for the tests below that write and read record files such as bad.rec by relative path.
class FfnFiltersGeneric : public vxtest::TempDirTest {};

TEST_F(FfnFiltersGeneric, AuthorExpressionTestsTheAuthorName) {
  vxAuthExprFilter filter;
  // FromString drops the blanks around the source, as ToString shows. Of the cases, "Will
  // Smithers" contains "Smith"; "Joanne Brown" does not, so it passes through the m;jo* part; "Ann
  // Other" and an empty author pass through neither.
  ASSERT_TRUE(filter.FromString("  Smith | m;jo*  "));
  EXPECT_EQ(filter.ToString(), "Smith | m;jo*");
  EXPECT_EQ(filter.GetFilType(), 1);
  struct {
    const char* author;
    bool passes;
  } cases[] = {{"Joanne Brown", true}, {"Will Smithers", true}, {"Ann Other", false},
               {"", false}};
  for (const auto& c : cases) {
    GenericStory story;
    story.Author(c.author);
    EXPECT_EQ(filter.Match(&story), c.passes) << c.author;
  }
  // Not a story: nothing to test, the item passes.
  PlainItem plain("http://host/x");
  EXPECT_TRUE(filter.Match(&plain));
}

TEST_F(FfnFiltersGeneric, AuthorExpressionEmptyAndRefusedSources) {
  // An empty source loads, is valid and empty, and lets every author through.
  vxAuthExprFilter empty;
  ASSERT_TRUE(empty.FromString(""));
  EXPECT_TRUE(empty.IsValid());
  EXPECT_TRUE(empty.IsEmpty());
  GenericStory story;
  story.Author("Anyone");
  EXPECT_TRUE(empty.Match(&story));

  vxAuthExprFilter bad;
  // A refused source leaves the filter neither valid nor loaded, and GetError ends with the
  // expression's own message.
  EXPECT_FALSE(bad.FromString("q;English"));
  EXPECT_FALSE(bad.IsValid());
  EXPECT_FALSE(bad.IsLoaded());
  EXPECT_TRUE(bad.GetError().EndsWith("Simple expressions do not have title strings"))
      << bad.GetError();
}

TEST_F(FfnFiltersGeneric, AuthorFilterTakesAnExpressionOver) {
  vxSimpleExpr expr("c;Jo");
  ASSERT_TRUE(expr.IsValid());
  // Building the filter from an expression takes the parsed content over: afterwards the
  // expression reports invalid, while the filter is valid, loaded and writes back the same source.
  vxAuthExprFilter filter(&expr);
  EXPECT_FALSE(expr.IsValid());
  EXPECT_TRUE(filter.IsValid());
  EXPECT_TRUE(filter.IsLoaded());
  EXPECT_EQ(filter.ToString(), "c;Jo");
  GenericStory jo, lower;
  jo.Author("Jo March");
  lower.Author("jo march");
  // The c; part matches "Jo March" but not "jo march", so here the letter case decides.
  EXPECT_TRUE(filter.Match(&jo));
  EXPECT_FALSE(filter.Match(&lower));

  vxSimpleExpr bad("(a");
  // An unbalanced source gives an invalid filter that carries the expression's error text
  // unchanged, and FromExpr refuses a null expression.
  vxAuthExprFilter refused(&bad);
  EXPECT_FALSE(refused.IsValid());
  EXPECT_EQ(refused.GetError(), bad.GetError());
  EXPECT_FALSE(refused.FromExpr(nullptr));
}

TEST_F(FfnFiltersGeneric, AuthorRecordRefusesABadSource) {
  // The record holds the type header, a name line, a number line, the source line and the closing
  // ###; the unbalanced "(a" makes the read fail.
  ASSERT_TRUE(vxtest::WriteFileBytes("bad.rec",
                                     "###AuthorFilter;0;true\nx;\n1\n(a\n###\n"));
  wxString error;
  EXPECT_EQ(vxtest::ReadFilter("bad.rec", error), nullptr);
  EXPECT_TRUE(error.StartsWith("The expression string is invalid!")) << error;
}

// ---- URL filter ----

TEST_F(FfnFiltersGeneric, DefaultUrlFilterIsEmpty) {
  // A default URL filter is valid and empty and passes every item; appending an empty pattern adds
  // nothing and returns the exclude count of 0.
  vxUrlFilter filter;
  EXPECT_TRUE(filter.IsValid());
  EXPECT_TRUE(filter.IsEmpty());
  PlainItem item("http://anything/");
  EXPECT_TRUE(filter.Match(&item));
  EXPECT_EQ(filter.AppendToExcludes(""), 0u);
  EXPECT_TRUE(filter.IsEmpty());
  EXPECT_EQ(filter.ToString(), "false;true;0");
}

TEST_F(FfnFiltersGeneric, UrlPatternsMatchWithAndWithoutScheme) {
  struct {
    const char* text;  // filter text form
    const char* url;
    bool passes;
  } cases[] = {
      {"false;true;1;*/s/*", "https://host/s/1/", true},
      {"false;true;1;*/s/*", "http://host/s/2/", true},
      {"false;true;1;*/s/*", "https://host/u/3/", false},
      {"false;false;1;*/s/*", "https://host/s/1/", false},
      {"false;false;1;*/s/*", "http://host/s/1/", true},
      {"true;true;0;*/S/*", "http://host/s/1/", false},
      {"false;true;0;*/S/*", "http://host/s/1/", true},
      {"false;true;1;*/s/*;*/s/9*", "http://host/s/9/", false},
      {"false;true;1;*/s/*;*/s/9*", "http://host/s/8/", true},
      {"false;true;1;host/s/?/", "http://host/s/7/", true},
      {"false;true;1;host/s/?/", "http://host/s/77/", false},
      // A pattern pasted with its scheme still matches.
      {"false;true;1;https://host/s/*", "https://host/s/1/", true},
      {"false;true;1;http://host/s/*", "http://host/s/1/", true},
      {"true;true;1;HTTPS://Host/S/*", "https://host/s/1/", true},
      {"false;true;0;https://host/s/9*", "https://host/s/9/", false},
  };
  for (const auto& c : cases) {
    vxUrlFilter filter;
    ASSERT_TRUE(filter.FromString(c.text)) << c.text;
    PlainItem item(c.url);
    EXPECT_EQ(filter.Match(&item), c.passes) << c.text << " on " << c.url;
  }
}

TEST_F(FfnFiltersGeneric, UrlTextForm) {
  vxUrlFilter filter;
  ASSERT_TRUE(filter.FromString("true;true;1;*/s/*;*/s/9*"));
  // GetAlternates and GetExcludes hand back arrays that the caller frees, here through unique_ptr.
  std::unique_ptr<wxArrayString> inc(filter.GetAlternates()), exc(filter.GetExcludes());
  ASSERT_TRUE(inc && exc);
  EXPECT_EQ(wxJoin(*inc, ','), "*/s/*");
  EXPECT_EQ(wxJoin(*exc, ','), "*/s/9*");
  EXPECT_FALSE(filter.IsExcludeOnly());
  EXPECT_EQ(filter.ToString(), "true;true;1;*/s/*;*/s/9*");

  // A ';' inside a pattern survives the text form.
  ASSERT_TRUE(filter.FromString("false;false;2;a\\;b;c"));
  inc.reset(filter.GetAlternates());
  EXPECT_EQ(wxJoin(*inc, ','), "a;b,c");
  EXPECT_EQ(filter.GetExcludes(), nullptr);
  EXPECT_EQ(filter.ToString(), "false;false;2;a\\;b;c");

  // These are refused: fewer than three fields, an include count above the patterns given, truth
  // fields other than true or false, and counts that are negative, not numbers, or at or near the
  // top of the 32-bit unsigned range.
  for (const char* bad : {"", "true;true", "true;true;2;*/s/*", "yes;true;0;x", "true;no;0;x",
                          "true;true;-1;x", "true;true;x;y",
                          // counts near the top of the range must not wrap
                          "true;true;4294967293;*/s/*", "true;true;4294967295;*/s/*",
                          "true;true;99999999999;*/s/*"}) {
    vxUrlFilter refused;
    EXPECT_FALSE(refused.FromString(bad)) << bad;
  }
  vxUrlFilter none;
  EXPECT_FALSE(none.FromString("true;true;0"));  // no list at all
  EXPECT_FALSE(none.IsValid());
}

TEST_F(FfnFiltersGeneric, UrlListsAndCopy) {
  vxUrlFilter filter;
  filter.SetName("Sites");
  filter.SetDescription("which hosts");
  // SetAlternates takes a heap array that the test does not free and returns the include count;
  // each AppendToExcludes returns the new exclude count.
  EXPECT_EQ(filter.SetAlternates(new wxArrayString(1, "*/s/*"), true), 1u);
  EXPECT_FALSE(filter.IsExcludeOnly());
  EXPECT_EQ(filter.AppendToExcludes("*/s/1/*"), 1u);
  EXPECT_EQ(filter.AppendToExcludes("*/s/2/*"), 2u);
  // GenCopy appends ", copy" to the name and keeps the description and the text form.
  std::unique_ptr<vxBaseFilter> copy(filter.GenCopy());
  EXPECT_EQ(copy->GetName(), "Sites, copy");
  EXPECT_EQ(copy->GetDescription(), "which hosts");
  EXPECT_EQ(copy->ToString(), filter.ToString());
  // Own lists: changing the source leaves the copy alone.
  filter.AppendToExcludes("*/s/3/*");
  EXPECT_NE(copy->ToString(), filter.ToString());
  // Emptying the includes leaves an exclude-only filter; emptying the excludes as well leaves one
  // that is not valid.
  EXPECT_EQ(filter.SetAlternates(nullptr, true), 0u);
  EXPECT_TRUE(filter.IsExcludeOnly());
  EXPECT_EQ(filter.SetExcludes(nullptr, true), 0u);
  EXPECT_FALSE(filter.IsValid());
}

TEST_F(FfnFiltersGeneric, UrlRecordRoundTripAndErrors) {
  vxUrlFilter filter;
  // The middle pattern holds an escaped ';' plus '#', '{' and '}', so the round trip shows that
  // these characters survive the record.
  ASSERT_TRUE(filter.FromString("true;false;2;*/s/*;*/a\\;b#{}/*;*/s/9*"));
  wxString error;
  auto back = vxtest::RoundTripFilter(filter, error);
  ASSERT_NE(back, nullptr) << error;
  EXPECT_EQ(back->ToString(), filter.ToString());

  // Each record holds the type header, a name line, a 3 and a three-field line whose fields are
  // exclude-only, case and https, in that order, each checked as a truth value; maybe, 1 and TRUE
  // are refused.
  struct {
    const char* rest;
    const char* message;
  } bad[] = {
      {"maybe;false;true\n\n\n", "The exclude only field is not a truth value!"},
      {"true;1;true\n\n\n", "The case sensetivity field is not a truth value!"},
      {"true;false;TRUE\n\n\n", "The https include field is not a truth value!"},
      {"true;false\n\n\n", "The line does not have 3 fields!"},
  };
  for (const auto& c : bad) {
    ASSERT_TRUE(vxtest::WriteFileBytes(
        "bad.rec", std::string("###UrlFilter;0;true\nx;\n3\n") + c.rest + "###\n"));
    EXPECT_EQ(vxtest::ReadFilter("bad.rec", error), nullptr) << c.rest;
    EXPECT_TRUE(error.StartsWith(c.message)) << error;
  }
  // An empty include line means exclude-only.
  ASSERT_TRUE(vxtest::WriteFileBytes("ex.rec",
                                     "###UrlFilter;0;true\nx;\n3\nfalse;false;true\n\n*/s/9*;\n###\n"));
  auto excl = vxtest::ReadFilter("ex.rec", error);
  ASSERT_NE(excl, nullptr) << error;
  EXPECT_TRUE(static_cast<vxUrlFilter*>(excl.get())->IsExcludeOnly());
  PlainItem nine("http://h/s/9/"), eight("http://h/s/8/");
  EXPECT_FALSE(excl->Match(&nine));
  EXPECT_TRUE(excl->Match(&eight));
}

// The mask must cover the whole text: * takes any run, even an empty one, ? takes exactly one
// character, and letters compare by case, so a*c fails abcd and abc fails ABC.
TEST(WildcardMatch, WholeTextMasks) {
  struct {
    const char* mask;
    const char* text;
    bool match;
  } cases[] = {{"", "", true},          {"*", "", true},         {"*", "abc", true},
               {"a*c", "abbbc", true},  {"a*c", "abcd", false},  {"a?c", "abc", true},
               {"a?c", "ac", false},    {"*b*b*", "abab", true}, {"*bb*", "abab", false},
               {"abc", "ABC", false},   {"a**", "a", true},      {"?", "", false}};
  for (const auto& c : cases)
    EXPECT_EQ(vxWildcardMatch(c.mask, c.text), c.match) << c.mask << " / " << c.text;
}

// ---- word count and completed ----

TEST_F(FfnFiltersGeneric, WordCountRange) {
  // Both bounds count as inside: 999 and 5001 fail, while 1000 and 5000 pass.
  vxWordCountFilter filter(1000, 5000);
  EXPECT_TRUE(filter.IsValid());
  EXPECT_FALSE(filter.IsEmpty());
  for (unsigned long words : {999ul, 1000ul, 5000ul, 5001ul}) {
    GenericStory story;
    story.Words(words);
    EXPECT_EQ(filter.Match(&story), words >= 1000 && words <= 5000) << words;
  }
  // A maximum of 0 leaves the range open upward, so ten million words pass.
  vxWordCountFilter open(1000, 0);
  GenericStory huge;
  huge.Words(10000000);
  EXPECT_TRUE(open.Match(&huge));
  PlainItem plain("http://x/");
  EXPECT_TRUE(filter.Match(&plain));

  // A minimum above the maximum is refused and marks the filter invalid, yet GetMin and GetMax
  // still report the earlier 1000 and 5000.
  EXPECT_FALSE(filter.SetValues(5000, 1000));
  EXPECT_FALSE(filter.IsValid());
  EXPECT_EQ(filter.GetMin(), 1000u);
  EXPECT_EQ(filter.GetMax(), 5000u);

  vxWordCountFilter text;
  // The text form is min;max with two unsigned numbers; a lone number, a word or a negative value
  // is refused.
  EXPECT_FALSE(text.FromString("1000"));
  EXPECT_FALSE(text.IsValid());
  EXPECT_FALSE(text.FromString("1000;x"));
  EXPECT_FALSE(text.FromString("-1;5"));
  EXPECT_TRUE(text.FromString("10;20"));
  EXPECT_EQ(text.ToString(), "10;20");
}

TEST_F(FfnFiltersGeneric, WordCountCopiesKeepEvenAReversedRange) {
  vxWordCountFilter filter;
  filter.SetName("Long");
  ASSERT_TRUE(filter.FromString("5000;1000"));  // the text form does not compare
  // The copy gets the name with ", copy" added and keeps the reversed range. For each sample
  // count, its validity and its matches equal the source's.
  std::unique_ptr<vxBaseFilter> copy(filter.GenCopy());
  EXPECT_EQ(copy->GetName(), "Long, copy");
  EXPECT_EQ(copy->ToString(), "5000;1000");
  EXPECT_EQ(copy->IsValid(), filter.IsValid());
  for (unsigned long words : {0ul, 1000ul, 3000ul, 5000ul, 9000ul}) {
    GenericStory story;
    story.Words(words);
    EXPECT_EQ(copy->Match(&story), filter.Match(&story)) << words;
  }
}

TEST_F(FfnFiltersGeneric, MinMaxRecordRefusesBadLine) {
  // A record line of 12 alone, with no ';' between min and max, is refused with the min-max
  // message.
  ASSERT_TRUE(vxtest::WriteFileBytes("bad.rec", "###WordCountFilter;0;true\nx;\n1\n12\n###\n"));
  wxString error;
  EXPECT_EQ(vxtest::ReadFilter("bad.rec", error), nullptr);
  EXPECT_TRUE(error.StartsWith("The min-max string is invalid!")) << error;
}

TEST_F(FfnFiltersGeneric, CompletedFlag) {
  GenericStory done, going;
  done.Complete(true);
  going.Complete(false);
  vxCompletedFilter filter;
  EXPECT_TRUE(filter.IsEmpty());
  // The first field turns the test on and the second picks the state. true;true passes only
  // completed stories and true;false only unfinished ones. false;true makes the filter empty, so
  // every story passes.
  ASSERT_TRUE(filter.FromString("true;true"));
  EXPECT_TRUE(filter.Match(&done));
  EXPECT_FALSE(filter.Match(&going));
  ASSERT_TRUE(filter.FromString("true;false"));
  EXPECT_FALSE(filter.Match(&done));
  EXPECT_TRUE(filter.Match(&going));
  ASSERT_TRUE(filter.FromString("false;true"));
  EXPECT_TRUE(filter.IsEmpty());
  EXPECT_TRUE(filter.Match(&going));
  // One field, three fields, a word other than true or false, and an empty string are all refused
  // and leave the filter invalid.
  for (const char* bad : {"true", "true;true;true", "yes;true", ""}) {
    vxCompletedFilter refused;
    EXPECT_FALSE(refused.FromString(bad)) << bad;
    EXPECT_FALSE(refused.IsValid()) << bad;
  }
  // Even with a value set, an item that is not a story passes.
  filter.SetValue(true);
  PlainItem plain("http://x/");
  EXPECT_TRUE(filter.Match(&plain));
  // A record line of "no" is refused with the completed message.
  ASSERT_TRUE(vxtest::WriteFileBytes("bad.rec", "###CompletedFilter;0;true\nx;\n1\nno\n###\n"));
  wxString error;
  EXPECT_EQ(vxtest::ReadFilter("bad.rec", error), nullptr);
  EXPECT_TRUE(error.StartsWith("The completed string is invalid!")) << error;
}

}  // namespace
