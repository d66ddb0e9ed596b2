// The FIM search: listing URLs, its setters, its record lines and the
// saved-search registry.
#include <gtest/gtest.h>

#include <wx/textfile.h>

#include <functional>
#include <memory>

#include "core/recordio.h"
#include "core/utils.h"
#include "filters/categories.h"
#include "sites/fim/fimcon.h"
#include "sites/fim/fimhost.h"
#include "sites/fim/fimsearch.h"
#include "support/recordfile.h"
#include "support/tempdir.h"

namespace {

using FIMSearchTest = vxtest::TempDirTest;

// Every URL that GetUrl builds starts with the site base and the stories query, so the cases list
// only what follows it.
wxString Stories() { return fimsite::FIMBase() + "/stories?"; }

// RatLookup is case sensitive, so 't' finds nothing, and 'A' has a display name but no search
// value.
TEST(FIMConTables, SizesAndLookups) {
  EXPECT_EQ(fimcon::genrelist2[8], "Slice of Life");
  EXPECT_EQ(fimcon::genrelist1[12], "second_person");
  EXPECT_EQ(fimcon::charnames[0], "Twilight Sparkle");
  EXPECT_EQ(fimcon::charnames[fimcon::charcount - 1], "Svengallop");
  EXPECT_EQ(fimcon::charid[fimcon::charcount - 1], 218u);
  EXPECT_EQ(fimcon::ordername[6], "heat");
  EXPECT_EQ(fimcon::RatLookup('T'), "Teen");
  EXPECT_EQ(fimcon::RatLookup('A'), "All");
  EXPECT_EQ(fimcon::RatLookup('t'), "");
  EXPECT_EQ(fimcon::RatSearchLookup('M'), "mature");
  EXPECT_EQ(fimcon::RatSearchLookup('A'), "");
}

// Compact pages use view_mode=2 and normal pages view_mode=0, and page 1 carries no page
// parameter. Tags go out as the encoded tags[] parameter, with '-' before an excluded tag. Genres
// follow table order, so Romance precedes Sad although Sad was set first. Characters go by number:
// Twilight Sparkle is 7 and Svengallop 218. Undetermined sex becomes an excluded tag and checked
// gore a required one. Order 6 gives order=heat, while rating 'A' and mature add nothing.
TEST(FIMSearchUrl, EdgeCases) {
  struct Case {
    const char* what;
    std::function<void(vxFIMSearch&)> setup;
    unsigned long page;
    bool compact;
    wxString expected;
  };
  const Case cases[] = {
      {"plain compact page 3", [](vxFIMSearch&) {}, 3, true, "&view_mode=2&order=latest&page=3"},
      {"page 1 has no page parameter", [](vxFIMSearch&) {}, 1, false, "&view_mode=0&order=latest"},
      {"phrase keeps its tilde", [](vxFIMSearch& s) { s.SetSString("a b~c"); }, 1, false,
       "&q=a+b~c&view_mode=0&order=latest"},
      {"genres in table order",
       [](vxFIMSearch& s) {
         (*s.GetGenres())["Sad"] = vxts_EXCLUDED;
         (*s.GetGenres())["Romance"] = vxts_REQUIRED;
       },
       1, false, "&view_mode=0&tags%5B%5D=g%3Aromance&tags%5B%5D=-g%3Asad&order=latest"},
      {"character tag number",
       [](vxFIMSearch& s) {
         (*s.GetCharacters())["Twilight Sparkle"] = vxts_REQUIRED;
         (*s.GetCharacters())["Svengallop"] = vxts_EXCLUDED;
       },
       1, false, "&view_mode=0&tags%5B%5D=c%3A7&tags%5B%5D=-c%3A218&order=latest"},
      {"rating teen", [](vxFIMSearch& s) { EXPECT_TRUE(s.SetMinor(0, 'T')); }, 1, false,
       "&view_mode=0&tags%5B%5D=r%3Ateen&order=latest"},
      {"sex excluded, gore required", [](vxFIMSearch& s) { s.SetSexGore(wxCHK_UNDETERMINED, wxCHK_CHECKED); }, 1,
       false, "&view_mode=0&tags%5B%5D=-t%3Asex&tags%5B%5D=t%3Agore&order=latest"},
      {"order hot, completed, words", [](vxFIMSearch& s) {
         EXPECT_TRUE(s.SetMinor(6, 'A'));
         s.SetCompleted(true);
         EXPECT_TRUE(s.SetWordcount(1000, 5000));
       },
       2, false, "&view_mode=0&order=heat&status=completed&minimum_words=1000&maximum_words=5000&page=2"},
      {"mature is no parameter", [](vxFIMSearch& s) { s.SetMature(true); }, 1, true, "&view_mode=2&order=latest"},
  };
  for (const Case& c : cases) {
    vxFIMSearch search;
    c.setup(search);
    EXPECT_EQ(search.GetUrl(c.page, c.compact), Stories() + c.expected) << c.what;
  }
  vxFIMSearch search;
  // GetIndexUrl and GetCompactUrl are the normal and compact forms of GetUrl.
  EXPECT_EQ(search.GetIndexUrl(4), search.GetUrl(4, false));
  EXPECT_EQ(search.GetCompactUrl(4), search.GetUrl(4, true));
}

TEST(FIMSearchSetters, RefusalsLeaveTheSearchUnchanged) {
  vxFIMSearch search;
  // A maximum of 0 is accepted with any minimum, while an equal or smaller maximum is refused, and
  // the refused calls keep 100 and 0.
  EXPECT_TRUE(search.SetWordcount(100, 0));
  EXPECT_FALSE(search.SetWordcount(1000, 1000));
  EXPECT_FALSE(search.SetWordcount(500, 100));
  EXPECT_EQ(search.GetMinWC(), 100u);
  EXPECT_EQ(search.GetMaxWC(), 0u);
  EXPECT_TRUE(search.SetMinor(2, 'E'));
  // Order 7 and rating 'X' are refused, keeping order 2 and rating 'E'; checked maps to 1 and
  // unchecked to 0.
  EXPECT_FALSE(search.SetMinor(7, 'T'));
  EXPECT_FALSE(search.SetMinor(1, 'X'));
  EXPECT_EQ(search.GetOrder(), 2u);
  EXPECT_EQ(search.GetRating(), L'E');
  search.SetSexGore(wxCHK_CHECKED, wxCHK_UNCHECKED);
  EXPECT_EQ(search.GetSex(), 1u);
  EXPECT_EQ(search.GetGore(), 0u);
  // The listings are the search's own and made on first use.
  vxTagListing* genres = search.GetGenres();
  // Each listing holds one entry per table name, and repeated calls return the same object.
  EXPECT_EQ(genres->size(), fimcon::genrecount);
  EXPECT_EQ(search.GetGenres(), genres);
  EXPECT_EQ(search.GetCharacters()->size(), fimcon::charcount);
}

TEST_F(FIMSearchTest, RecordRoundTripAndRegistry) {
  vxFIMSearch search;
  // Every field is set away from its default before writing. Reading goes through the registered
  // kind and MakeSearchFromFile, and comparing URLs checks all filters at once; undetermined sex
  // reads back as 2.
  ASSERT_TRUE(search.MakeEmpty());
  search.SetName("Pony search");
  search.SetSString("friend; ship #1");
  ASSERT_TRUE(search.SetWordcount(1000, 90000));
  ASSERT_TRUE(search.SetMinor(6, 'M'));
  search.SetCompleted(true);
  search.SetMature(true);
  search.SetSexGore(wxCHK_UNDETERMINED, wxCHK_CHECKED);
  (*search.GetGenres())["Sci-Fi"] = vxts_REQUIRED;
  (*search.GetCharacters())["Rarity"] = vxts_EXCLUDED;
  ASSERT_TRUE(vxtest::WriteRecord(search, "s.vss"));

  RegisterFIMSearchKind();
  wxString error;
  std::unique_ptr<vxSearchCore> read(MakeSearchFromFile("s.vss", error));
  ASSERT_TRUE(read) << error;
  auto* fim = dynamic_cast<vxFIMSearch*>(read.get());
  ASSERT_NE(fim, nullptr);
  EXPECT_EQ(fim->GetName(), "Pony search");
  EXPECT_EQ(fim->GetUrl(2, false), search.GetUrl(2, false));
  EXPECT_EQ(fim->GetSString(), "friend; ship #1");
  EXPECT_TRUE(fim->GetMature());
  EXPECT_EQ(fim->GetSex(), 2u);
  EXPECT_EQ(fim->GetGore(), 1u);
  EXPECT_EQ((*fim->GetCharacters())["Rarity"], vxts_EXCLUDED);
}

// A saved FIM search record (as the program writes one) with its four
// middle lines replaced.
wxString SearchRecord(const wxString& line1, const wxString& line2, const wxString& genres,
                      const wxString& chars) {
  vxFIMSearch search;
  EXPECT_TRUE(search.MakeEmpty());
  EXPECT_TRUE(vxtest::WriteRecord(search, "template.vss"));
  wxString text;
  EXPECT_TRUE(FromFile(text, "template.vss"));
  wxArrayString lines = wxSplit(text, '\n', '\0');
  EXPECT_GT(lines.size(), 6u);
  lines[2] = line1;
  lines[3] = line2;
  lines[4] = genres;
  lines[5] = chars;
  return wxJoin(lines, '\n', '\0');
}

TEST_F(FIMSearchTest, ReadTable) {
  const wxString good1 = "false;A;0;";
  const wxString good2 = "0;0;false;0;0";
  struct Case {
    const char* what;
    wxString text;
    const char* error;  // nullptr: reads; else a piece of the reader's error
  };
  // A second line of two fields is the legacy form and reads, and NULL stands for an empty
  // listing. A listing entry needs both a name and a value, value 2 is refused, and the renamed
  // character DJ P0N-3 is accepted.
  const Case cases[] = {
      {"legacy two-field line", SearchRecord(good1, "1000;1000", "NULL", "NULL"), nullptr},
      {"five fields", SearchRecord(good1, "10;20;false;2;1", "NULL", "NULL"), nullptr},
      {"bad sex value", SearchRecord(good1, "0;0;true;3;0", "NULL", "NULL"), "The sex value is wrong : "},
      {"bad gore value", SearchRecord(good1, "0;0;true;0;x", "NULL", "NULL"), "The gorevalue is wrong : "},
      {"max below min", SearchRecord(good1, "500;100", "NULL", "NULL"),
       "The max wordcount is less than the min wordcount!"},
      {"not boolean mature", SearchRecord(good1, "0;0;maybe", "NULL", "NULL"), "The third (viewmature) item is not boolean!"},
      {"blank rating", SearchRecord("false;;0;", good2, "NULL", "NULL"), "The Rating Field is blank!"},
      {"bad rating", SearchRecord("false;X;0;", good2, "NULL", "NULL"), "The Rating Field is invalid!"},
      {"order 7", SearchRecord("false;A;7;", good2, "NULL", "NULL"), "The Order Field is malformed!"},
      {"bad completed", SearchRecord("yes;A;0;", good2, "NULL", "NULL"), "The Completed Flag is malformed!"},
      {"alternate genre", SearchRecord(good1, good2, "Romance;2", "NULL"), "The Genres listing is wrong!"},
      {"alternate character", SearchRecord(good1, good2, "NULL", "Rarity;2"), "The Characters listing is wrong!"},
      {"odd genre listing", SearchRecord(good1, good2, "Romance", "NULL"), "The Genres listing is wrong!"},
      {"renamed character", SearchRecord(good1, good2, "Romance;1", "DJ P0N-3;3"), nullptr},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(ToFile(c.text, "r.vss"));
    vxFIMSearch search;
    wxString error;
    const bool ok = vxtest::ReadRecord(search, "r.vss", &error);
    if (!c.error) {
      EXPECT_TRUE(ok) << c.what << ": " << error;
    } else {
      EXPECT_FALSE(ok) << c.what;
      EXPECT_NE(error.find(c.error), wxString::npos) << c.what << ": " << error;
    }
  }
}

TEST_F(FIMSearchTest, ReadValues) {
  auto read = [](const wxString& text, vxFIMSearch& search) {
    ASSERT_TRUE(ToFile(text, "r.vss"));
    wxString error;
    ASSERT_TRUE(vxtest::ReadRecord(search, "r.vss", &error)) << error;
  };
  vxFIMSearch legacy;
  // The legacy two-field line gives mature true and sex 0. Equal minimum and maximum, which
  // SetWordcount refuses, are kept as read. DJ P0N-3 is stored under Vinyl Scratch, which the URL
  // shows as excluded character 48.
  read(SearchRecord("true;T;3;a b", "1000;1000", "NULL", "DJ P0N-3;3"), legacy);
  EXPECT_TRUE(legacy.GetCompleted());
  EXPECT_EQ(legacy.GetRating(), L'T');
  EXPECT_EQ(legacy.GetOrder(), 3u);
  EXPECT_EQ(legacy.GetMinWC(), 1000u);
  EXPECT_EQ(legacy.GetMaxWC(), 1000u);
  EXPECT_TRUE(legacy.GetMature());
  EXPECT_EQ(legacy.GetSex(), 0u);
  vxTagListing* chars = legacy.GetCharacters();
  EXPECT_EQ(chars->count("DJ P0N-3"), 0u);
  EXPECT_EQ((*chars)["Vinyl Scratch"], vxts_EXCLUDED);
  EXPECT_EQ(chars->size(), fimcon::charcount);
  EXPECT_NE(legacy.GetUrl(1, false).find("&tags%5B%5D=-c%3A48"), wxString::npos);

  vxFIMSearch three;
  // A three-field line takes mature from its third field and leaves gore at 0.
  read(SearchRecord("false;A;0;", "0;0;false", "NULL", "NULL"), three);
  EXPECT_FALSE(three.GetMature());
  EXPECT_EQ(three.GetGore(), 0u);
}

TEST(FIMSearchHeader, HtmlHeaderAndCategoryEvent) {
  vxFIMSearch search;
  ASSERT_TRUE(search.MakeEmpty());
  search.GetCategories()->SetUseDefault(true);
  // The header joins the site name with the category name; the FIM category name, the empty
  // category header and the ceiling of 20000 are fixed values.
  EXPECT_EQ(search.GetHTMLHeader(32), "<h1 class=\"maintittle\">" + fimsite::FIM_SITENAME +
                                          " Search Results</h1>\n<h2 class=\"res_categ_header\">Result Category : " +
                                          search.GetCategories()->GetName() + "</h2>");
  EXPECT_EQ(search.GetCatName(), "FIM");
  EXPECT_EQ(search.GetCatHeader(), "");
  EXPECT_EQ(search.GetLimitCeiling(), 20000u);
}

}  // namespace
