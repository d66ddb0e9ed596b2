// The seven FIM story filters: matches, text forms, records, copies, and
// items of other sites.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/utils.h"
#include "filters/basefilter.h"
#include "filters/makefilter.h"
#include "filters/simpleexpr.h"
#include "fim_testsupport.h"
#include "sites/fim/fimdescstore.h"
#include "sites/fim/fimfilters.h"
#include "sites/fim/fimitem.h"
#include "support/exprtestitem.h"
#include "support/recordfile.h"
#include "support/tempdir.h"

namespace {

using fimtest::ReplaceOnce;

// Values patched into the fixture card. likes and dislikes are the text the card shows, so they
// may hold a thousands comma or be empty.
struct StorySpec {
  const char* likes;
  const char* dislikes;
  const char* rating;  // the card's rating letter
  const char* description;
  const char* summary;  // short description in the store; nullptr for none
};

// Card 1 of the listing (genre Adventure; characters Twilight Sparkle and
// Spike) with the given values, under its own story id.
std::unique_ptr<vxFIM_Fanfic> Story(const StorySpec& spec, unsigned long id) {
  // Each field is patched by replacing one known fragment of the fixture card. The plain Replace
  // swaps every occurrence of the fixture id 1001, so the id attribute and the links all carry the
  // new id.
  const wxString base = fimtest::Cards(fimtest::FixtureW("listing_p1.html"))[0];
  wxString card = ReplaceOnce(base, "<span class=\"likes\">1,234</span>", wxString("<span class=\"likes\">") + spec.likes + "</span>");
  card = ReplaceOnce(card, "<span class=\"dislikes\">17</span>", wxString("<span class=\"dislikes\">") + spec.dislikes + "</span>");
  card = ReplaceOnce(card, "title=\"teen\">T</a>", wxString("title=\"teen\">") + spec.rating + "</a>");
  card = ReplaceOnce(card, "<p>A long road.</p><p>It goes on.</p>", spec.description);
  card.Replace("1001", wxString::Format("%lu", id));
  // The summary is put in the shared description store under the new id before SetFromString runs,
  // so the parsed story can pick it up.
  if (spec.summary) FIMDescStoreMake()->Set(id, spec.summary);
  auto story = std::make_unique<vxFIM_Fanfic>();
  // EXPECT, not ASSERT, because gtest's ASSERT macros only work in functions returning void. A
  // parse failure is reported and the story is still returned.
  EXPECT_TRUE(story->SetFromString(card, true)) << story->GetParseError();
  return story;
}

// Builds seven stories with ids 9100 to 9106 in a temporary directory. Every expected vector in
// the tests lists one result per story in that order.
class FIMFilters : public vxtest::TempDirTest {
 protected:
  void SetUp() override {
    // Overriding SetUp replaces the base version, so it has to be called explicitly first.
    vxtest::TempDirTest::SetUp();
    // The row comments give the net thumbs and the share of likes. For example, story 2 has 17 of
    // 20 votes, which is 85%, and story 3 has 16 of 19, about 84.2%. Story 5 has empty counts, and
    // story 6's like count does not fit in 32 bits.
    const StorySpec specs[] = {
        {"30", "5", "T", "A sunny road.", "cheerful trip"},            // 0: net 25, 85.7%, Teen
        {"5", "20,000", "M", "Grim dark night.", nullptr},             // 1: net -19995, Mature
        {"17", "3", "E", "Plain.", "sad ending"},                      // 2: 85%
        {"16", "3", "E", "Plain.", nullptr},                           // 3: 84.2%
        {"53", "47", "x", "A long road of friends.", nullptr},          // 4: 53%, no rating name
        {"", "", "T", "No votes yet.", nullptr},                       // 5: no thumbs
        {"5000000000", "0", "T", "Huge.", nullptr},                    // 6: beyond 32 bits
    };
    unsigned long id = 9100;
    for (const StorySpec& spec : specs) stories.push_back(Story(spec, id++));
  }
  std::vector<bool> Matches(const vxBaseFilter& filter) const {
    std::vector<bool> out;
    for (const auto& story : stories) out.push_back(filter.Match(story.get()));
    return out;
  }
  std::vector<std::unique_ptr<vxFIM_Fanfic>> stories;
};

TEST_F(FIMFilters, MatchesTextFormsRecordsAndCopies) {
  struct Case {
    const char* type;
    const char* text;  // set with FromString; nullptr: the blank filter
    std::vector<bool> expected;
  };
  // Percent 85 passes story 2 at exactly 85% and fails story 3 at 84.2%, so the bound is
  // inclusive. Story 5 with no votes fails every percent above 0, while story 6 with no dislikes
  // passes. Thumbs 10;20 passes nets 14 and 13 but not 25, and story 4's unnamed rating fails
  // "ET".
  const Case cases[] = {
      {"FimThumbsFilter", "-9999;9999", {true, false, true, true, true, true, false}},
      {"FimThumbsFilter", "10;20", {false, false, true, true, false, false, false}},
      {"FimThumbPercentFilter", "85", {true, false, true, false, false, false, true}},
      {"FimThumbPercentFilter", "53", {true, false, true, true, true, false, true}},
      {"FimThumbPercentFilter", "0", {true, true, true, true, true, true, true}},
      {"FimRatingFilter", "ET", {true, false, true, true, false, true, true}},
      {"FimRatingFilter", "ETM", {true, true, true, true, true, true, true}},
      {"FimRatingFilter", "M", {false, true, false, false, false, false, false}},
      {"FIMGenreFilter", "Adventure;1", {true, true, true, true, true, true, true}},
      {"FIMGenreFilter", "Comedy;1", {false, false, false, false, false, false, false}},
      {"FIMGenreFilter", "Adventure;3", {false, false, false, false, false, false, false}},
      {"FIMGenreFilter", nullptr, {true, true, true, true, true, true, true}},
      {"FIMCharacterFilter", "Spike;1;Rarity;3", {true, true, true, true, true, true, true}},
      {"FIMCharacterFilter", "Rarity;1", {false, false, false, false, false, false, false}},
      {"FIMShortDescFilter", "cheerful | sad", {true, false, true, false, false, false, false}},
      {"FIMDualDescFilter", "cheerful | road", {true, false, false, false, true, false, false}},
  };
  int n = 0;
  for (const Case& c : cases) {
    const wxString what = wxString::Format("%s %s", c.type, c.text ? c.text : "(blank)");
    // MakeFilter builds the filter by its type id under the name "f", and GetTypeID must return
    // the same id.
    std::unique_ptr<vxBaseFilter> filter(MakeFilter(c.type, "f"));
    ASSERT_TRUE(filter) << what;
    EXPECT_EQ(filter->GetTypeID(), c.type);
    // A nullptr text leaves the filter as built. The blank genre filter is still valid and passes
    // every story.
    if (c.text) {
      EXPECT_TRUE(filter->FromString(c.text)) << what;
    }
    EXPECT_TRUE(filter->IsValid()) << what;
    EXPECT_EQ(Matches(*filter), c.expected) << what;
    // A story of another site passes.
    vxtest::TestItem other("Other", "Other site");
    // In every case of the table, an item whose site is not FIM passes, whatever the filter's
    // settings.
    EXPECT_TRUE(filter->Match(&other)) << what;

    // The copy from GenCopy and the record read back must both keep ToString and the match
    // results.
    std::unique_ptr<vxBaseFilter> copy(filter->GenCopy());
    EXPECT_EQ(Matches(*copy), c.expected) << what << " (copy)";
    EXPECT_EQ(copy->ToString(), filter->ToString()) << what;

    // Each case writes its own numbered file in the temp directory, so one case's record is not
    // read by another.
    const wxString path = wxString::Format("f%d.dat", n++);
    ASSERT_TRUE(vxtest::WriteRecord(*filter, path)) << what;
    // The reader starts from a blank filter of the same type under another name, so the settings
    // can only come from the record.
    std::unique_ptr<vxBaseFilter> back(MakeFilter(c.type, "x"));
    wxString error;
    ASSERT_TRUE(vxtest::ReadRecord(*back, path, &error)) << what << ": " << error;
    EXPECT_EQ(back->ToString(), filter->ToString()) << what;
    EXPECT_EQ(Matches(*back), c.expected) << what << " (read back)";
  }
}

TEST_F(FIMFilters, ThumbsBoundsAndPercentages) {
  // A blank thumbs filter holds the widest bounds, -9999 to 9999, but is not valid until set. min
  // above max is invalid, and min equal to max is valid.
  vxFimThumbsFilter blank;
  EXPECT_FALSE(blank.IsValid());
  EXPECT_EQ(blank.GetMin(), -9999);
  EXPECT_EQ(blank.GetMax(), 9999);
  EXPECT_FALSE(vxFimThumbsFilter(5, 4).IsValid());
  EXPECT_TRUE(vxFimThumbsFilter(4, 4).IsValid());
  // FromString needs exactly two numeric fields separated by ';'.
  EXPECT_FALSE(blank.FromString("1;2;3"));
  EXPECT_FALSE(blank.FromString("a;2"));
  EXPECT_TRUE(blank.FromString("-5;10"));
  EXPECT_EQ(blank.ToString(), "-5;10");

  vxFimThumbPercentFilter percent;
  EXPECT_EQ(percent.GetPercent(), 85u);
  // A refused percent keeps the old value of 85. 100 is accepted, and SetPercent(0) makes the
  // filter empty.
  EXPECT_FALSE(percent.FromString("101"));
  EXPECT_EQ(percent.GetPercent(), 85u);
  EXPECT_TRUE(percent.FromString("100"));
  EXPECT_FALSE(percent.SetPercent(150));
  EXPECT_TRUE(percent.SetPercent(0));
  EXPECT_TRUE(percent.IsEmpty());

  vxFimRatingFilter rating;
  // A fresh rating filter is empty yet Includes "Everyone". An empty rating name is not included,
  // and "EX" is refused.
  EXPECT_TRUE(rating.IsEmpty());
  EXPECT_FALSE(rating.FromString("EX"));
  EXPECT_TRUE(rating.Includes("Everyone"));
  EXPECT_FALSE(rating.Includes(""));
}

TEST_F(FIMFilters, ReadRefusals) {
  struct Case {
    const char* type;
    const char* line;
    const char* error;
  };
  // Each record is written by hand in the file format: a '###' header with the type id, a name
  // line, a line holding 1, the data line under test and the closing '###'.
  for (const Case& c : {Case{"FimThumbsFilter", "1", "The min-max string is invalid!"},
                        Case{"FimThumbPercentFilter", "101", "The percentage string is invalid!"},
                        Case{"FimRatingFilter", "EQ", "The completed string is invalid!"}}) {
    // The bad data line must fail with the type's own message and with the class and method as
    // context.
    ASSERT_TRUE(ToFile(wxString("###") + c.type + ";0;true\nname;\n1\n" + c.line + "\n###\n", "bad.dat"));
    std::unique_ptr<vxBaseFilter> filter(MakeFilter(c.type, "x"));
    wxString error;
    EXPECT_FALSE(vxtest::ReadRecord(*filter, "bad.dat", &error)) << c.type;
    EXPECT_NE(error.find(c.error), wxString::npos) << c.type << ": " << error;
    // The context is the filter's class.
    EXPECT_NE(error.find(wxString(" IN vx") + c.type + "::ReadRestFromFile, LINE: "), wxString::npos)
        << error;
  }
}

TEST_F(FIMFilters, CharacterListingsUnderTheOldNameReadUnderTheNewOne) {
  // The record lists "DJ P0N-3". Reading keeps it under "Vinyl Scratch" with the required state
  // and drops the listed name.
  ASSERT_TRUE(ToFile("###FIMCharacterFilter;0;true\nchars;\n1\nDJ P0N-3;1;Spike;1\n###\n", "c.dat"));
  vxFIMCharacterFilter filter;
  wxString error;
  ASSERT_TRUE(vxtest::ReadRecord(filter, "c.dat", &error)) << error;
  EXPECT_TRUE(filter.IsValid());
  // The tags are a copy that the caller frees through the unique_ptr.
  std::unique_ptr<vxTagListing> tags(filter.GetTagsCopy());
  ASSERT_TRUE(tags);
  EXPECT_EQ(tags->count("DJ P0N-3"), 0u);
  EXPECT_EQ((*tags)["Vinyl Scratch"], vxts_REQUIRED);
  // Stories need both characters now.
  EXPECT_FALSE(filter.Match(stories[0].get()));
}

TEST_F(FIMFilters, DescriptionFiltersFromAnExpression) {
  // The filter is built from an already compiled expression. Only story 1 has "night", and it is
  // in its description, since that story has no summary.
  vxSimpleExpr expr("night");
  ASSERT_TRUE(expr.IsValid());
  vxFIM_DualDesc_ExprFilter dual(&expr);
  EXPECT_TRUE(dual.IsValid());
  EXPECT_EQ(Matches(dual), (std::vector<bool>{false, true, false, false, false, false, false}));
}

}  // namespace
