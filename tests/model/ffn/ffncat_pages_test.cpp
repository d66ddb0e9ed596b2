// The catalogue page parsers: section pages, crossover section pages and
// crossover list pages, as the site serves them and broken in every way the
// parsers name.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/ffncatpages.h"
#include "sites/ffn/ffncatcoll.h"
#include "sites/ffn/ffnhost.h"
#include "support/tempdir.h"

using ffncattest::Fixture;
using ffncattest::FixtureW;

namespace {

// One expected entry. The label is the entry's own name for a plain category and the partner's
// name for a pair. Link is relative to the site base, and second_id is 0 except for pairs.
struct Expected {
  const char* name;
  const char* label;
  const char* link;
  unsigned long count;
  unsigned long id;
  unsigned long second_id;
};

// GetCatPart(!IsCrossover()) picks the label: true for plain categories, false for pairs to get
// the partner side. Stored URLs are absolute, so each link is prefixed with FFNBase().
void ExpectEntries(const vxFFNCatCollection& coll, const std::vector<Expected>& expected) {
  ASSERT_EQ(coll.GetCount(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    const vxFFNSCategory* entry = coll.ItemAtIndex(i);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetName(), wxString::FromUTF8(expected[i].name));
    EXPECT_EQ(entry->GetCatPart(!entry->IsCrossover()), wxString::FromUTF8(expected[i].label));
    EXPECT_EQ(entry->GetUrl(), ffnsite::FFNBase() + expected[i].link);
    EXPECT_EQ(entry->GetCCount(), expected[i].count);
    EXPECT_EQ(entry->GetID(), expected[i].id);
    EXPECT_EQ(entry->GetSecondID(), expected[i].second_id);
    EXPECT_TRUE(entry->IsValid());
  }
}

class FFNCatPages : public vxtest::TempDirTest {};

// Entries keep page order here: no sorting and no [n] suffixes, so "Naruto" and "naruto" appear as
// the page lists them.
TEST_F(FFNCatPages, SectionPageGivesItsCategoriesInPageOrder) {
  vxFFNCatCollection coll;
  ASSERT_TRUE(coll.SetFromPage(FixtureW("section_anime.html"))) << coll.GetError();
  EXPECT_TRUE(coll.IsValid());
  EXPECT_EQ(coll.GetName(), "Anime/Manga");
  EXPECT_EQ(coll.GetItemType(), vxx_CAT);
  // The entry linking to another host is left out; a title holding "//" is not.
  ExpectEntries(coll, {
                          {"Bleach", "Bleach", "/anime/Bleach/", 12500, 0, 0},
                          {"Cowboy Bebop", "Cowboy Bebop", "/anime/Cowboy-Bebop/", 2345, 0, 0},
                          {"Kino's Journey", "Kino's Journey", "/anime/Kino-s-Journey/", 87, 0, 0},
                          {"Naruto", "Naruto", "/anime/Naruto/", 432000, 0, 0},
                          {"naruto", "naruto", "/anime/NARUTO-Parody/", 7, 0, 0},
                          {"Say \"Hi\" Club", "Say \"Hi\" Club", "/anime/Say-Hi-Club/", 12, 0, 0},
                          {"Weiß Kreuz // Glühen", "Weiß Kreuz // Glühen", "/anime/Weiss-Kreuz/", 1200, 0, 0},
                      });
  EXPECT_EQ(coll.ItemAtIndex(0)->GetSectionName(), "Anime/Manga");
  // A successful parse writes no error dump.
  EXPECT_FALSE(vxtest::FileExists("ffncat_error.html"));
}

// The page's "/movie/symmetry/" link is rewritten to "/movie/asymmetry/" by the same correction
// CatLinkSub applies below.
TEST_F(FFNCatPages, SectionPageWithOldIconAndLinkCorrection) {
  vxFFNCatCollection coll;
  ASSERT_TRUE(coll.SetFromPage(FixtureW("section_movie.html"))) << coll.GetError();
  EXPECT_EQ(coll.GetName(), "Movies");
  ExpectEntries(coll, {{"Asymmetry", "Asymmetry", "/movie/asymmetry/", 3, 0, 0},
                       {"Star Wars", "Star Wars", "/movie/Star-Wars/", 45100, 0, 0}});
}

// A holder's id comes from the number in its URL, e.g. 1402 from "/crossovers/Naruto/1402/".
// Holders have no second id.
TEST_F(FFNCatPages, CrossoverSectionPageGivesHoldersWithIds) {
  vxFFNCatCollection coll;
  ASSERT_TRUE(coll.SetFromPage(FixtureW("crosssection_anime.html"))) << coll.GetError();
  EXPECT_EQ(coll.GetName(), "Anime/Manga");
  EXPECT_EQ(coll.GetItemType(), vxx_HCROSS);
  ExpectEntries(coll, {{"Bleach", "Bleach", "/crossovers/Bleach/1630/", 1234, 1630, 0},
                       {"Naruto", "Naruto", "/crossovers/Naruto/1402/", 12500, 1402, 0},
                       {"naruto", "naruto", "/crossovers/naruto/1999/", 57, 1999, 0},
                       {"Say \"Hi\" Club", "Say \"Hi\" Club", "/crossovers/Say-Hi-Club/2100/", 3, 2100, 0}});
}

// Each pair takes the holder's id first and the partner's second, e.g. Harry Potter gives 1402,
// 224. The name also starts with the holder ("Naruto and Harry Potter"), while the link keeps the
// site's own order, 224/1402. The partner label keeps its HTML entities, unlike the section page's
// decoded "Say \"Hi\" Club".
TEST_F(FFNCatPages, CrossoverListGivesPairsAndDropsSelfPairs) {
  vxFFNCatCollection section;
  ASSERT_TRUE(section.SetFromPage(FixtureW("crosssection_anime.html")));
  const vxFFNSCategory* naruto = section.ItemAtIndex(1);
  vxFFNCatCollection list;
  ASSERT_TRUE(list.SetFromPage(naruto, FixtureW("crosslist_naruto.html"))) << list.GetError();
  EXPECT_EQ(list.GetName(), "Naruto Crossovers");
  EXPECT_EQ(list.GetItemType(), vxx_CROSS);
  ExpectEntries(list, {
                          {"Naruto and Bleach Crossovers", "Bleach", "/Naruto_and_Bleach_Crossovers/1402/1630/",
                           2345, 1402, 1630},
                          {"Naruto and Harry Potter Crossovers", "Harry Potter",
                           "/Harry_Potter_and_Naruto_Crossovers/224/1402/", 1050, 1402, 224},
                          {"Naruto and Say &quot;Hi&quot; Club Crossovers", "Say &quot;Hi&quot; Club",
                           "/Naruto_and_Say_Hi_Club_Crossovers/1402/2100/", 4, 1402, 2100},
                      });
  EXPECT_EQ(list.ItemAtIndex(0)->GetCatPart(true), "Naruto");
  EXPECT_EQ(list.ItemAtIndex(0)->GetSectionName(), "Anime/Manga");
}

// A list page with no crossovers parses as a valid list with zero entries, not as a failure.
TEST_F(FFNCatPages, NoCrossoversPageIsAValidEmptyList) {
  vxFFNCatCollection section;
  ASSERT_TRUE(section.SetFromPage(FixtureW("crosssection_anime.html")));
  vxFFNCatCollection list;
  ASSERT_TRUE(list.SetFromPage(section.ItemAtIndex(3), FixtureW("crosslist_nocrossovers.html"))) << list.GetError();
  EXPECT_TRUE(list.IsValid());
  EXPECT_EQ(list.GetCount(), 0u);
}

// After SortByName the holder is displayed as "Naruto [1]". Pair names and parts still use its
// plain label "Naruto".
TEST_F(FFNCatPages, HolderLabelNotItsDisplaySuffixGoesIntoPairs) {
  vxFFNCatCollection section;
  ASSERT_TRUE(section.SetFromPage(FixtureW("crosssection_anime.html")));
  section.SortByName();
  const vxFFNSCategory* holder = section.ItemAtIndex(1);
  ASSERT_EQ(holder->GetName(), "Naruto [1]");
  vxFFNCatCollection list;
  ASSERT_TRUE(list.SetFromPage(holder, FixtureW("crosslist_naruto.html")));
  EXPECT_EQ(list.ItemAtIndex(0)->GetName(), "Naruto and Bleach Crossovers");
  EXPECT_EQ(list.ItemAtIndex(0)->GetCatPart(true), "Naruto");
}

// kCut as the replacement means "truncate the page right after the found text" instead of
// substituting it.
const char kCut[] = "(cut)";

// One broken page: the fixture, whether it is parsed as a crossover list, the text to find, its
// replacement or kCut, and the error message expected.
struct Broken {
  const char* fixture;
  bool list;  // parsed as a crossover list page
  std::string find;
  std::string replace;
  const char* error;
};

class FFNCatBrokenPages : public vxtest::TempDirTest, public ::testing::WithParamInterface<Broken> {};

// Every occurrence of the found text is replaced, and the parse must fail with the named error.
// Both the call and IsValid report failure, and the page is dumped to ffncat_error.html.
TEST_P(FFNCatBrokenPages, FailsWithItsErrorAndDumpsThePage) {
  const Broken& c = GetParam();
  std::string page = Fixture(c.fixture);
  const size_t at = page.find(c.find);
  ASSERT_NE(at, std::string::npos) << c.find;
  if (c.replace == kCut) {
    page.resize(at + c.find.size());  // a page that breaks off there
  } else {
    // The search resumes past the inserted text, so a replacement that contains the found text is
    // not matched again.
    for (size_t pos = at; pos != std::string::npos; pos = page.find(c.find, pos + c.replace.size()))
      page.replace(pos, c.find.size(), c.replace);
  }
  vxFFNCatCollection holders;
  // List cases parse against holder 1 (Naruto, id 1402), the holder that crosslist_naruto.html
  // belongs to.
  ASSERT_TRUE(holders.SetFromPage(FixtureW("crosssection_anime.html")));
  vxFFNCatCollection coll;
  const wxString text = wxString::FromUTF8(page);
  const bool ok = c.list ? coll.SetFromPage(holders.ItemAtIndex(1), text) : coll.SetFromPage(text);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(coll.IsValid());
  // The expected error is the parser's message followed by " in ".
  EXPECT_EQ(coll.GetError(), wxString(c.error) + " in ");
  EXPECT_TRUE(vxtest::FileExists("ffncat_error.html"));
}

const char kA[] = "section_anime.html";
const char kX[] = "crosssection_anime.html";
const char kL[] = "crosslist_naruto.html";

// The counts show the number format: "(2,345)" converts to 2345, but "(2.3K)" and "(many)" fail.
// URL codes must be all digits, so "x1402", "16y30" and "latest" fail, and each code needs its
// closing slash.
INSTANTIATE_TEST_SUITE_P(
    Table, FFNCatBrokenPages,
    ::testing::Values(
        Broken{kA, false, "class=xcontrast_outer id=content_parent", "class=xcontrast_outer", "Cannot find critical header string"},
        Broken{kA, false, "<img src='/static/fcon/script.png'", "<img src='/img/script.png'", "Cannot find start indicator icon"},
        Broken{kA, false, "<img src='/static/fcon", kCut, "Cannot extract start indicator icon"},
        Broken{kA, false, "fcon/script.png", "fcon/book.png", "The indicator icon filename is unexpected!"},
        Broken{kA, false, " Anime/Manga <hr size=1 noshade>", "   <hr size=1 noshade>", "The section name must not be empty!"},
        Broken{kA, false, "style='line-height:150%;'>", "style='line-height:120%;'>", "Cannot find start of first category column!"},
        Broken{kA, false, "</TD></TR></TABLE>", "</TD></TR>", "Cannot find end of categories!"},
        Broken{kA, false, "<a href=\"/anime/Naruto/\"", "<b class=\"x\"", "Could not find URL in source data!"},
        Broken{kA, false, "title=\"Cowboy Bebop\">", "class=\"Cowboy Bebop\">", "Could not extract Category Name!"},
        Broken{kA, false, "<span class='gray'>(87)</span>", "<span class='grey'>(87)</span>", "Could not find number of items in category!"},
        Broken{kA, false, "(87)", "(many)", "Could not convert number of items in category!"},
        Broken{kX, false, "/crossovers/Naruto/1402/", "/crossovers/Naruto/latest/", "Cannot convert the crossover category code in url!"},
        Broken{kX, false, "align=absmiddle> Anime/Manga", kCut, "Problems getting the name!!"},
        Broken{kL, true, "<img src='/static/fcon/arrow-switch.png'", "<img src='/static/ficon/arrow-switch.png'", "Cannot find start indicator icon"},
        Broken{kL, true, "<img src='/static/fcon", kCut, "Cannot extract indicator icon!"},
        Broken{kL, true, "fcon/arrow-switch.png", "fcon/script.png", "The start indicator icon is not what is expected!"},
        Broken{kL, true, " Naruto Crossovers<hr size=1 noshade>", "<hr size=1 noshade>", "The section name must not be empty!"},
        Broken{kL, true, "</TD></TR></TABLE>", "</TD></TABLE>", "Cannot find end of categories!"},
        Broken{kL, true, "(2,345)", "(2.3K)", "Could not convert number of items in category!"},
        Broken{kL, true, "/Naruto_and_Bleach_Crossovers/1402/1630/", "/Naruto_and_Bleach_Crossovers", "Cannot find category code in url!"},
        Broken{kL, true, "/Naruto_and_Bleach_Crossovers/1402/1630/", "/Naruto_and_Bleach_Crossovers/1402", "Cannot find first category code in url!"},
        Broken{kL, true, "/Naruto_and_Bleach_Crossovers/1402/1630/", "/Naruto_and_Bleach_Crossovers/x1402/1630/", "Cannot convert first category code in url!"},
        Broken{kL, true, "/Naruto_and_Bleach_Crossovers/1402/1630/", "/Naruto_and_Bleach_Crossovers/1402/1630", "Cannot find second category code in url!"},
        Broken{kL, true, "/Naruto_and_Bleach_Crossovers/1402/1630/", "/Naruto_and_Bleach_Crossovers/1402/16y30/", "Cannot convert second category code in url!"},
        Broken{kL, true, ">Bleach</a>", ">Bleach</b>", "Could not extract Category Name!"}));

// The dump runs through the failing entry but stops before the footer. Bleach and Cowboy Bebop,
// parsed before "Kino's Journey" failed on its count, stay in the collection.
TEST_F(FFNCatPages, ErrorDumpHoldsThePageCutAtTheEndMarker) {
  std::string page = Fixture("section_anime.html");
  page.replace(page.find("(87)"), 4, "(x)");
  vxFFNCatCollection coll;
  EXPECT_FALSE(coll.SetFromPage(wxString::FromUTF8(page)));
  const std::string dump = vxtest::ReadFileBytes("ffncat_error.html");
  EXPECT_NE(dump.find("Kino"), std::string::npos);
  EXPECT_EQ(dump.find("p_footer"), std::string::npos);
  // Entries parsed before the failure stay.
  EXPECT_EQ(coll.GetCount(), 2u);
}

// The symmetry correction matches only the lower-case form, and it drops any path after it. Links
// without a correction pass through unchanged. SectionName2Index takes a short key ("tv" is 8) or
// a full name ("Plays/Musicals" is 7), matches case exactly, and returns -1 for anything else,
// including "".
TEST(FFNCatLinks, CorrectionsAndSectionNames) {
  const std::pair<const char*, const char*> links[] = {
      {"/movie/symmetry/", "/movie/asymmetry/"},
      {"/movie/symmetry/extra/", "/movie/asymmetry/"},
      {"/tv/Law-Order-Division-of-Field-Investigation-2/", "/tv/Law-Order-Division-of-Field-Investigation/"},
      {"/movie/Symmetry/", "/movie/Symmetry/"},
      {"/tv/Lost/", "/tv/Lost/"},
  };
  for (const auto& [in, out] : links) {
    wxString link = in;
    CatLinkSub(link);
    EXPECT_EQ(link, out) << in;
  }
  EXPECT_EQ(SectionName2Index("anime"), 0);
  EXPECT_EQ(SectionName2Index("tv"), 8);
  EXPECT_EQ(SectionName2Index("Plays/Musicals"), 7);
  EXPECT_EQ(SectionName2Index("TV"), -1);
  EXPECT_EQ(SectionName2Index(""), -1);
}

// A link is rejected only when its href value is absolute or protocol-relative. A "//" elsewhere
// in the tag, or a tag with no href at all, is kept.
TEST(FFNCatLinks, RejectLooksOnlyAtTheHrefValue) {
  vxFFNCatCollection coll;
  EXPECT_TRUE(coll.RejectTest("<a href=\"https://example.com/x/\" title=\"x\">"));
  EXPECT_TRUE(coll.RejectTest("<a href=\"//example.com/x/\">"));
  EXPECT_FALSE(coll.RejectTest("<a href=\"/anime/x/\" title=\"A // B\">"));
  EXPECT_FALSE(coll.RejectTest("<a title=\"x\">no link</a>"));
}

}  // namespace
