// Every filter type over a set of FFN stories: matches, text form, record
// round trip and copies; then the FFN filters' own cases.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ffnfilters_ffnitems.h"
#include "ffnfilters_items.h"
#include "ffnfilters_support.h"
#include "filters/datefilters.h"
#include "filters/exprfilter.h"
#include "filters/makefilter.h"
#include "filters/simplefilters.h"
#include "filters/tagfilters.h"
#include "filters/valuefilters.h"
#include "sites/ffn/ffncategory.h"
#include "sites/ffn/ffnfilters.h"
#include "sites/ffn/ffnitem.h"
#include "support/tempdir.h"

namespace {

using vxtest::FFNStorySpec;

// Noon UTC of each day (the test program runs in UTC).
const FFNStorySpec kStories[] = {
    {1001, "Tom and Jerry", "Writer One", "K+", "English", "Romance/Sci-Fi", 1234, 7, 1420200000,
     1388664000, "Harry P., Hermione G.", true},
    {1002, "Sin Genero", "Autor", "T", "Spanish", "", 45678, 1200, 0, 1500033600, "", false},
    {1003, "Captain's Log", "Trek Fan", "M", "English", "Hurt/Comfort/Angst", 500, 0, 0,
     1599998400, "Jean-Luc P.", false},
    {1004, "Lab Days", "Science Writer", "K", "English", "Humor", 900, 0, 1650024000, 1640001600,
     "Sci-Guy, OC", true},
    {1006, "Hidden Leaf", "Ninja Writer", "T", "English", "Adventure", 210000, 3000, 1699963200,
     1199966400, "[Naruto U., Hinata H.] Sasuke U.", false},
};

// Stories 1003 and 1004 go into the Star Trek category and the rest into Naruto, so a result
// string such as CategoryFilter "Naruto" reads 11001 in kStories order.
class FfnFiltersFFN : public vxtest::TempDirTest {
 protected:
  void SetUp() override {
    vxtest::TempDirTest::SetUp();
    naruto = vxtest::FFNCategory("Naruto", "/anime/Naruto/");
    trek = vxtest::FFNCategory("Star Trek", "/tv/Star-Trek/");
    for (const FFNStorySpec& spec : kStories) {
      const bool in_trek = spec.id == 1003 || spec.id == 1004;
      stories.push_back(vxtest::FFNStory(spec, in_trek ? trek.get() : naruto.get()));
    }
  }
  // '1' for each story the filter passes, '0' for each it refuses.
  std::string Results(const vxBaseFilter& filter) const {
    std::string out;
    for (const auto& story : stories) out += filter.Match(story.get()) ? '1' : '0';
    return out;
  }

  // Declared before stories, so these categories are destroyed after the stories that were built
  // with pointers to them.
  std::unique_ptr<vxFFNSCategory> naruto, trek;
  std::vector<std::unique_ptr<vxFFNItem>> stories;
};

TEST_F(FfnFiltersFFN, TheStoriesReadAsWritten) {
  ASSERT_EQ(stories.size(), 5u);
  // A K+ rating reads back as '+'.
  EXPECT_EQ(stories[0]->GetRating(), wxChar('+'));
  EXPECT_EQ(stories[0]->GetCatString(), "Naruto");
  EXPECT_EQ(stories[2]->GetCatString(), "Star Trek");
  EXPECT_EQ(stories[1]->GetGenres(), "");
  EXPECT_EQ(stories[1]->GetFavs(), 1200u);
  // Story 1002 has no updated date, so its updated date reads as its published date.
  EXPECT_EQ(stories[1]->GetUpdates(), stories[1]->GetPublished());
  EXPECT_EQ(stories[4]->GetWordcount(), 210000u);
}

// Each row is made by type id and checked for its text form and results. The same checks are then
// repeated on a record round trip and on a chain of four copies, so that parsing, saving and
// copying keep the same meaning.
TEST_F(FfnFiltersFFN, EveryFilterTypeOnTheStories) {
  struct {
    const char* type;
    const char* text;
    const char* passes;  // over kStories
    const char* shown;   // the text form when it differs from `text`
  } rows[] = {
      {"UrlFilter", "false;true;1;*/s/100?/*;*/s/1003/*", "11011", nullptr},
      {"WordCountFilter", "1000;50000", "11000", nullptr},
      // Every genre the listing does not name is added as ignored.
      {"FFNTagFilter", "Adventure;2;Angst;3;Romance;2", "10001",
       "Adventure;2;Angst;3;Comfort;0;Crime;0;Drama;0;Family;0;Fantasy;0;"
       "Friendship;0;General;0;Horror;0;Humour;0;Hurt;0;Mystery;0;Parody;0;"
       "Poetry;0;Romance;2;Sci-Fi;0;Spiritual;0;Supernatural;0;Suspense;0;"
       "Tragedy;0;Western;0"},
      {"AuthorFilter", "Writer | Autor", "11011", nullptr},
      {"CharacterFilter", "c;Harry | Sasuke", "10001", nullptr},
      {"CategoryFilter", "Naruto", "11001", nullptr},
      {"CompletedFilter", "true;true", "10010", nullptr},
      {"LanguageFilter", "Spanish", "01000", nullptr},
      {"FFNRatingFilter", "KT", "01011", nullptr},
      {"UpdatedDateFilter", "12/31/2020 to 01/01/2015", "11100", nullptr},
      {"PublishedDateFilter", "12/31/2017 to 01/01/2014", "11000", nullptr},
      {"FFNFavsFilter", "1000;0", "01001", nullptr},
  };
  vxtest::GenericStory generic;
  // A story from another site that carries only an author, a word count, an updated date and a
  // URL.
  generic.Author("Nobody").Words(1).Updated(wxDateTime(1, wxDateTime::Jan, 1990));
  generic.Url("https://other.site/s/1005/x");
  vxtest::PlainItem plain("http://elsewhere/x");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.type);
    std::unique_ptr<vxBaseFilter> filter(MakeFilter(row.type, "Row"));
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->GetTypeID(), row.type);
    EXPECT_FALSE(filter->GetTypeDescription().empty());
    ASSERT_TRUE(filter->FromString(row.text));
    EXPECT_TRUE(filter->IsValid());
    const wxString shown = row.shown ? row.shown : row.text;
    EXPECT_EQ(filter->ToString(), shown);
    EXPECT_EQ(Results(*filter), row.passes);
    // Items of other sites, reached through global groups, pass unless
    // they carry the tested value: every item has a URL, every story an
    // author, updated date, word count and completed flag.
    const wxString type(row.type);
    // Excluded because a plain item has a URL that the URL filter tests.
    if (type != "UrlFilter") {
      EXPECT_TRUE(filter->Match(&plain));
    }
    // The generic story's values fit none of these four rows, so those filters refuse it; filters
    // on values it lacks pass it.
    const bool story_value = type == "AuthorFilter" || type == "UpdatedDateFilter" ||
                             type == "WordCountFilter" || type == "CompletedFilter";
    EXPECT_EQ(filter->Match(&generic), !story_value);

    wxString error;
    auto back = vxtest::RoundTripFilter(*filter, error);
    ASSERT_NE(back, nullptr) << error;
    EXPECT_EQ(back->GetTypeID(), row.type);
    EXPECT_EQ(back->ToString(), shown);
    EXPECT_EQ(Results(*back), row.passes);

    std::unique_ptr<vxBaseFilter> copy(filter->GenCopy());
    for (int i = 0; i < 3; ++i) copy.reset(copy->GenCopy());
    EXPECT_EQ(copy->GetTypeID(), row.type);
    EXPECT_EQ(copy->ToString(), shown);
    EXPECT_EQ(copy->IsValid(), filter->IsValid());
    EXPECT_EQ(Results(*copy), row.passes);
    EXPECT_EQ(copy->Match(&generic), filter->Match(&generic));
    EXPECT_EQ(copy->Match(&plain), filter->Match(&plain));
  }
}

TEST_F(FfnFiltersFFN, CopiesOfSimpleFiltersKeepTheirNameOnly) {
  vxCharExprFilter filter;
  filter.SetName("Main cast");
  filter.SetDescription("who");
  ASSERT_TRUE(filter.FromString("c;Harry"));
  std::unique_ptr<vxBaseFilter> copy(filter.GenCopy());
  EXPECT_EQ(copy->GetName(), "Main cast");
  EXPECT_EQ(copy->GetDescription(), "");
  // A character filter's copy keeps the name but not the description.
  EXPECT_EQ(copy->GetFilType(), 1);
  EXPECT_EQ(Results(*copy), "10000");
  vxFFNRatingFilter rating;
  rating.SetName("Safe");
  ASSERT_TRUE(rating.FromString("K+"));
  std::unique_ptr<vxBaseFilter> rcopy(rating.GenCopy());
  // A rating filter's copy gets ", copy" appended to its name.
  EXPECT_EQ(rcopy->GetName(), "Safe, copy");
  EXPECT_EQ(Results(*rcopy), "10010");
}

// The "c;" prefix makes matching case sensitive: "Harry" matches "Harry P." but not "harry p.".
TEST_F(FfnFiltersFFN, CharacterExpressionIsCaseSensitiveWithC) {
  vxCharExprFilter filter;
  ASSERT_TRUE(filter.FromString("c;Harry"));
  vxtest::FFNStorySpec lower = kStories[0];
  lower.characters = "harry p.";
  auto story = vxtest::FFNStory(lower, naruto.get());
  EXPECT_TRUE(filter.Match(stories[0].get()));
  EXPECT_FALSE(filter.Match(story.get()));
}

TEST_F(FfnFiltersFFN, RatingSets) {
  vxFFNRatingFilter filter;
  EXPECT_TRUE(filter.IsValid());
  EXPECT_TRUE(filter.IsEmpty());
  // An empty rating set passes every story.
  EXPECT_EQ(Results(filter), "11111");
  EXPECT_TRUE(filter.FromString("KT"));
  EXPECT_TRUE(filter.Includes('K'));
  EXPECT_FALSE(filter.Includes('+'));
  // KT passes the stories rated K or T: 1002, 1004 and 1006, so the result is 01011.
  EXPECT_EQ(Results(filter), "01011");
  // An unknown rating letter refuses the whole text.
  EXPECT_FALSE(filter.FromString("KX"));
  // The same letters in another order are not empty, yet pass the same.
  EXPECT_TRUE(filter.FromString("MTK+"));
  EXPECT_FALSE(filter.IsEmpty());
  // MTK+ names all four ratings, so it passes all five stories.
  EXPECT_EQ(Results(filter), "11111");
  ASSERT_TRUE(vxtest::WriteFileBytes("bad.rec", "###FFNRatingFilter;0;true\nx;\n1\nKQ\n###\n"));
  wxString error;
  EXPECT_EQ(vxtest::ReadFilter("bad.rec", error), nullptr);
  EXPECT_TRUE(error.StartsWith("The completed string is invalid!")) << error;
}

// ---- tag filter ----

std::unique_ptr<vxFFNTagFilter> TagFilter(const wxString& text) {
  auto filter = std::make_unique<vxFFNTagFilter>();
  // Starts from the empty listing, because a tag filter never given a listing is not valid.
  filter->SetToEmpty();
  EXPECT_TRUE(filter->FromString(text)) << text;
  return filter;
}

TEST_F(FfnFiltersFFN, NewTagFilterIsEmptyAndPassesAll) {
  std::unique_ptr<vxBaseFilter> filter(MakeFilter("FFNTagFilter", "g"));
  ASSERT_NE(filter, nullptr);
  EXPECT_TRUE(filter->IsValid());
  EXPECT_TRUE(filter->IsEmpty());
  EXPECT_EQ(Results(*filter), "11111");
  std::unique_ptr<vxTagListing> tags(static_cast<vxFFNTagFilter*>(filter.get())->GetTagsCopy());
  ASSERT_NE(tags, nullptr);
  // The listing holds all 22 genres.
  EXPECT_EQ(tags->size(), 22u);
}

TEST_F(FfnFiltersFFN, TagRules) {
  struct {
    const char* listing;
    const char* genres;
    bool passes;
  } cases[] = {
      {"Romance;1;Tragedy;3", "Romance/Drama", true},
      {"Romance;1;Tragedy;3", "Romance/Tragedy", false},
      {"Romance;1;Tragedy;3", "Drama", false},
      {"Romance;1;Tragedy;3", "", false},
      {"Humour;2;Parody;2", "Humor/Romance", true},
      {"Humour;2;Parody;2", "Parody", true},
      {"Humour;2;Parody;2", "Romance", false},
      {"Humour;2;Parody;2", "", false},
      {"Angst;3", "", true},
      {"Angst;3", "Angst/Drama", false},
      {"Humour;3", "Humor", false},
      {"Romance;1", "romance", false},
      {"Hurt;1", "Hurt/Comfort/Angst", true},
      {"Comfort;3", "Hurt/Comfort", false},
  };
  // As the cases show, state 1 requires a tag, state 3 excludes one, and a story passes a group of
  // state-2 tags with any one of them. A story's "Humor" counts as the tag "Humour", names are
  // compared with case, and Hurt/Comfort/Angst holds three separate genres.
  for (const auto& c : cases) {
    auto filter = TagFilter(c.listing);
    FFNStorySpec spec = kStories[0];
    spec.genres = c.genres;
    auto story = vxtest::FFNStory(spec, naruto.get());
    EXPECT_EQ(filter->Match(story.get()), c.passes) << c.listing << " on " << c.genres;
  }
}

TEST_F(FfnFiltersFFN, TagListingsAreCheckedAgainstTheGenres) {
  auto filter = TagFilter("Romance;1");
  EXPECT_TRUE(filter->IsValid());
  std::unique_ptr<vxTagListing> tags(filter->GetTagsCopy());
  EXPECT_EQ(tags->size(), 22u);
  EXPECT_EQ((*tags)["Romance"], vxts_REQUIRED);
  EXPECT_EQ((*tags)["Drama"], vxts_NONE);

  vxFFNTagFilter unknown;
  unknown.SetToEmpty();
  // A tag the site does not have refuses the text and leaves the filter invalid.
  EXPECT_FALSE(unknown.FromString("Romance;1;Unknown;1"));
  EXPECT_FALSE(unknown.IsValid());
  // A refused listing text leaves the filter as it was.
  const wxString before = filter->ToString();
  EXPECT_FALSE(filter->FromString("Romance;9"));
  EXPECT_EQ(filter->ToString(), before);

  // A record with an unknown tag is refused on reading with the tag-string error.
  ASSERT_TRUE(vxtest::WriteFileBytes(
      "bad.rec", "###FFNTagFilter;0;true\nx;\n1\nRomance;1;Unknown;1\n###\n"));
  wxString error;
  EXPECT_EQ(vxtest::ReadFilter("bad.rec", error), nullptr);
  EXPECT_TRUE(error.StartsWith("The tag string is invalid!")) << error;
}

TEST_F(FfnFiltersFFN, CopiesOfInvalidTagFiltersMatchLikeTheirSource) {
  // Not valid: it names a tag the site does not have, but it still tests.
  vxFFNTagFilter invalid;
  invalid.SetToEmpty();
  EXPECT_FALSE(invalid.FromString("Romance;1;Unknown;3"));
  std::unique_ptr<vxBaseFilter> copy(invalid.GenCopy());
  EXPECT_FALSE(copy->IsValid());
  EXPECT_EQ(Results(*copy), Results(invalid));
  EXPECT_EQ(Results(invalid), "10000");

  // Never given a listing: passes everything, and so does its copy.
  vxFFNTagFilter bare;
  EXPECT_FALSE(bare.IsValid());
  std::unique_ptr<vxBaseFilter> bare_copy(bare.GenCopy());
  EXPECT_EQ(Results(bare), "11111");
  EXPECT_EQ(Results(*bare_copy), "11111");
  EXPECT_EQ(bare_copy->ToString(), "");

  vxtest::GenericStory generic;
  auto tagged = TagFilter("Romance;1");
  // The generic story has no genres and passes, as filters do on values an item lacks.
  EXPECT_TRUE(tagged->Match(&generic));
  // A null listing is refused. The listing with only Drama required then passes no story, since
  // none of kStories has Drama.
  EXPECT_FALSE(tagged->SetTags(nullptr));
  vxTagListing listing;
  listing["Drama"] = vxts_REQUIRED;
  EXPECT_TRUE(tagged->SetTags(&listing));
  EXPECT_EQ(Results(*tagged), "00000");
}

// The filters as literals inside an expression filter.
TEST_F(FfnFiltersFFN, EmbeddedInExpressions) {
  struct {
    const char* source;
    const char* passes;
  } cases[] = {
      {"#FFNRatingFilter;KT#", "01011"},
      {"#FFNRatingFilter;KT# & ~#CompletedFilter;true;true#", "01001"},
      {"#WordCountFilter;1000;0# | #LanguageFilter;Spanish#", "11001"},
      {"#PublishedDateFilter;12/31/2017 to 01/01/2014#", "11000"},
      {"#FFNTagFilter;Romance;1# | #FFNFavsFilter;2000;0#", "10001"},
  };
  for (const auto& c : cases) {
    vxExpressionFilter filter;
    ASSERT_TRUE(filter.FromString(c.source)) << c.source << ": " << filter.GetError();
    EXPECT_EQ(Results(filter), c.passes) << c.source;
    std::unique_ptr<vxBaseFilter> copy(filter.GenCopy());
    EXPECT_EQ(Results(*copy), c.passes) << c.source;
  }
  // An embedded filter whose text its type refuses makes the whole expression fail with this
  // message.
  vxExpressionFilter bad;
  EXPECT_FALSE(bad.FromString("#FFNRatingFilter;KX#"));
  EXPECT_EQ(bad.GetError().Find("The embedded filter is problematic!") != wxNOT_FOUND, true)
      << bad.GetError();
}

}  // namespace
