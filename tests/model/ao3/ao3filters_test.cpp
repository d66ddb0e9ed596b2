// The AO3 filters: letter sets, warnings, fandoms, pairings, extra tags and
// kudos, their text forms, records and copies.
#include <gtest/gtest.h>

#include <memory>

#include "ao3works_support.h"
#include "filters/makefilter.h"
#include "filters/simpleexpr.h"
#include "sites/ao3/ao3fanfic.h"
#include "sites/ao3/ao3filters.h"
#include "sites/fim/fimitem.h"
#include "support/recordfile.h"
#include "support/tempdir.h"

namespace {

using ao3worktest::ReplaceOnce;

// Fixture for every test below. SetUp loads the twenty blurbs of one listing page, and each parsed
// work is bound to the holder and Naruto fandom of the single catalogue_, so all works of a test
// share that catalogue.
class AO3Filters : public ::testing::Test {
 protected:
  void SetUp() override {
    blurbs_ = ao3worktest::Blurbs(ao3worktest::Fixture("works_p1.html"));
    // The fixed count guards the blurb indexes the tests use. If the fixture page changes, each
    // test stops here instead of indexing past the end.
    ASSERT_EQ(blurbs_.size(), 20u);
  }
  // Blurb n of the fixture, parsed from the listing of Naruto.
  std::unique_ptr<vxAO3Fanfic> Work(size_t n, const wxString& from = wxString(), const wxString& to = wxString()) {
    auto work = std::make_unique<vxAO3Fanfic>(catalogue_.Holder());
    // An empty from-text means the blurb is parsed as it stands; otherwise one occurrence of from
    // is swapped for to before parsing.
    const wxString text = from.empty() ? blurbs_[n] : ReplaceOnce(blurbs_[n], from, to);
    // A failed parse is reported with the parser's own error, but the work is still returned, so
    // the calling test carries on and its later checks show the effect.
    EXPECT_TRUE(work->SetFromString(text, catalogue_.Fandom("Naruto"))) << work->GetParseError();
    return work;
  }
  // The first work with these relationship tags.
  std::unique_ptr<vxAO3Fanfic> Relations(const std::vector<wxString>& tags) {
    // One relationships list item is built per tag and put in place of blurb 0's single
    // Naruto/Sasuke item, so each result differs from work 0 only in its relationship tags.
    wxString items;
    for (const wxString& tag : tags)
      items += "<li class='relationships'><a class=\"tag\" href=\"/tags/r/works\">" + tag + "</a></li>\n";
    return Work(0,
                "<li class='relationships'><a class=\"tag\" href=\"/tags/r/works\">Uzumaki Naruto/Uchiha "
                "Sasuke</a></li>\n",
                items);
  }
  // Matches like the source after GenCopy, a text-form copy and a record copy.
  void ExpectCopiesMatch(const vxBaseFilter& filter, const std::vector<const vxAO3Fanfic*>& works) {
    vxtest::ScopedTempDir dir;
    // Three copies are checked: a GenCopy, a filter of the same type id filled from the source's
    // text form, and one read back from a record file of the source.
    std::unique_ptr<vxBaseFilter> copy(filter.GenCopy());
    std::unique_ptr<vxBaseFilter> text(MakeFilter(filter.GetTypeID(), "t"));
    ASSERT_TRUE(text->FromString(filter.ToString())) << filter.ToString();
    ASSERT_TRUE(vxtest::WriteRecord(filter, "filter.dat"));
    std::unique_ptr<vxBaseFilter> read(MakeFilter(filter.GetTypeID(), "r"));
    wxString error;
    ASSERT_TRUE(vxtest::ReadRecord(*read, "filter.dat", &error)) << error;
    for (const vxAO3Fanfic* work : works) {
      SCOPED_TRACE(work->GetID());
      // Each copy is compared with the source's own verdict, not a fixed value, so this helper
      // checks only the round trips; the expected verdicts live in the callers.
      EXPECT_EQ(copy->Match(work), filter.Match(work));
      EXPECT_EQ(text->Match(work), filter.Match(work));
      EXPECT_EQ(read->Match(work), filter.Match(work));
    }
    // The record copy must also give back the exact text form, which covers state the sample works
    // might not exercise.
    EXPECT_EQ(read->ToString(), filter.ToString());
  }

  ao3worktest::ScopedCatalogue catalogue_;
  std::vector<wxString> blurbs_;
};

TEST_F(AO3Filters, MadeByTypeIdWithTheirDescriptions) {
  const char* ids[] = {"AO3RatingFilter", "AO3OrientationFilter", "AO3WarnFilter", "AO3FandomFilter",
                       "AO3PairFilter",   "ExtraTagFilter",       "AO3KudoCountFilter"};
  for (const char* id : ids) {
    std::unique_ptr<vxBaseFilter> filter(MakeFilter(id, "f"));
    ASSERT_TRUE(filter) << id;
    EXPECT_EQ(filter->GetTypeID(), id);
    // The kudo count filter is the only one of the seven that starts non-empty.
    EXPECT_EQ(filter->IsEmpty(), wxString(id) != "AO3KudoCountFilter") << id;  // min-max filters never are
  }
  EXPECT_EQ(vxAO3WarnFilter().GetTypeDescription(),
            "Excludes fics based on whether they have the specified archive warnings.");
  EXPECT_EQ(vxExtraTagFilter().GetTypeDescription(),
            "The Extra Tag Filter matches the contents of the extra tags against a boolean expression, the elements "
            "of which are themselves to be matched. These elements are either strings or substrings.");
}

TEST_F(AO3Filters, RatingAndOrientationSets) {
  auto teen = Work(0);      // T, slash
  auto general = Work(1);   // G, gen
  auto explicit_ = Work(2); // E, multi
  auto unrated = Work(4);   // _, none
  const std::vector<const vxAO3Fanfic*> all = {teen.get(), general.get(), explicit_.get(), unrated.get()};
  struct Case {
    const char* set;
    bool empty;
    bool teen, general, explicit_, unrated;
  };
  // A set holding every letter and the empty set both count as empty and match all four works.
  // Otherwise only ratings in the set match: "MTG" keeps teen (T) and general (G) but drops
  // explicit (E) and unrated (_), and letter order does not matter, as "GTM" shows.
  const Case cases[] = {{"GTME_", true, true, true, true, true},   {"", true, true, true, true, true},
                        {"MTG", false, true, true, false, false}, {"GTM", false, true, true, false, false},
                        {"GTME", false, true, true, true, false}, {"_", false, false, false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    vxAO3RatingFilter filter(c.set);
    EXPECT_TRUE(filter.IsValid());
    EXPECT_EQ(filter.IsEmpty(), c.empty);
    EXPECT_EQ(filter.Match(teen.get()), c.teen);
    EXPECT_EQ(filter.Match(general.get()), c.general);
    EXPECT_EQ(filter.Match(explicit_.get()), c.explicit_);
    EXPECT_EQ(filter.Match(unrated.get()), c.unrated);
    ExpectCopiesMatch(filter, all);
  }
  vxAO3RatingFilter rating("GT");
  // A rejected text leaves the old letters in the text form ("GT") but marks the filter invalid,
  // until SetToFull makes it valid and full again.
  EXPECT_FALSE(rating.FromString("GX"));
  EXPECT_FALSE(rating.IsValid());
  EXPECT_EQ(rating.ToString(), "GT");
  rating.SetToFull();
  EXPECT_TRUE(rating.IsValid());
  EXPECT_TRUE(rating.IsFull());

  // "SM" keeps the slash and multi works and drops the gen one; "X" is no orientation letter, so
  // "SX" is refused.
  vxAO3OrientationFilter orientation("SM");
  EXPECT_TRUE(orientation.Match(teen.get()));
  EXPECT_FALSE(orientation.Match(general.get()));
  EXPECT_TRUE(orientation.Match(explicit_.get()));
  ExpectCopiesMatch(orientation, all);
  EXPECT_FALSE(orientation.FromString("SX"));
}

TEST_F(AO3Filters, WarningSets) {
  auto violence = Work(0);    // W with D and V
  auto none = Work(1);        // _
  auto chose_not = Work(2);   // N
  auto untagged = Work(3);    // W without tags
  auto underage = Work(6);    // W with P and R
  const std::vector<const vxAO3Fanfic*> all = {violence.get(), none.get(), chose_not.get(), untagged.get(),
                                               underage.get()};
  struct Case {
    const char* set;
    bool violence, none, chose_not, untagged, underage;
  };
  // Letters name warnings to exclude. "V" drops only the violence work, "N" only the chose-not
  // work, and "RP" only the underage one. The no-warnings work and the untagged W work pass every
  // set, even all five letters. Only the empty set counts as empty.
  const Case cases[] = {
      {"", true, true, true, true, true},          {"V", false, true, true, true, true},
      {"N", true, true, false, true, true},        {"RP", true, true, true, true, false},
      {"VDRPN", false, true, false, true, false},  // all five still exclude
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    vxAO3WarnFilter filter(c.set);
    EXPECT_EQ(filter.IsEmpty(), wxString(c.set).empty());
    EXPECT_EQ(filter.Match(violence.get()), c.violence);
    EXPECT_EQ(filter.Match(none.get()), c.none);
    EXPECT_EQ(filter.Match(chose_not.get()), c.chose_not);
    EXPECT_EQ(filter.Match(untagged.get()), c.untagged);
    EXPECT_EQ(filter.Match(underage.get()), c.underage);
    ExpectCopiesMatch(filter, all);
  }
}

TEST_F(AO3Filters, FandomFilter) {
  auto single = Work(0);     // Naruto
  auto crossover = Work(2);  // Naruto, Kuroko's Basket, Harry Potter - J. K. Rowling
  const std::vector<const vxAO3Fanfic*> all = {single.get(), crossover.get()};
  vxAO3FandomFilter fresh;
  EXPECT_FALSE(fresh.IsValid());
  EXPECT_EQ(fresh.ToString(), "");

  struct Case {
    const char* text;
    bool crossover, all_match, single, multi;
  };
  // The three-field form always turns the crossover requirement on, and its first field is the
  // all-match flag; a single field is only a general expression and turns crossover off. So
  // "true;;" and "false;;" both drop the single-fandom work, and "true;o;naruto" keeps the
  // crossover work because each of its three fandom names holds an "o".
  const Case cases[] = {
      {"true;;", true, true, false, true},               // crossover only
      {"false;;", true, false, false, true},
      {"naruto", false, false, true, true},              // general over the joined names
      {"potter", false, false, false, true},
      {"false;potter;", true, false, false, true},        // one fandom matches
      {"true;potter;", true, true, false, false},         // not all do
      {"true;o;naruto", true, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    vxAO3FandomFilter filter;
    ASSERT_TRUE(filter.FromString(c.text));
    EXPECT_TRUE(filter.IsValid());
    EXPECT_FALSE(filter.IsEmpty());
    EXPECT_EQ(filter.GetCrossover(), c.crossover);
    EXPECT_EQ(filter.GetAllMatch(), c.all_match);
    EXPECT_EQ(filter.Match(single.get()), c.single);
    EXPECT_EQ(filter.Match(crossover.get()), c.multi);
    ExpectCopiesMatch(filter, all);
  }
  vxAO3FandomFilter filter;
  ASSERT_TRUE(filter.FromString("true;naruto;potter"));
  // Each refused text leaves the earlier per-fandom source in place; the unparsable one also
  // leaves an error text.
  EXPECT_FALSE(filter.FromString("true;naruto"));        // two fields
  EXPECT_FALSE(filter.FromString("maybe;naruto;x"));     // not a bool
  EXPECT_FALSE(filter.FromString("(naruto"));            // does not parse
  EXPECT_FALSE(filter.GetError().empty());
  EXPECT_EQ(filter.GetPerFandomSrc(), "naruto");          // unchanged
  // A single-field text clears the per-fandom source and the crossover flag set by the previous
  // three-field text.
  ASSERT_TRUE(filter.FromString("bleach"));
  EXPECT_FALSE(filter.GetCrossover());
  EXPECT_EQ(filter.GetPerFandomSrc(), "");
  ASSERT_TRUE(filter.FromString(""));
  EXPECT_TRUE(filter.IsEmpty());

  // Taken over from an editor's expression, the filter is valid and saves.
  vxAO3FandomFilter edited;
  vxSimpleExpr expr("potter");
  // A null expression is refused. After a real one is taken over, the editor's expr is no longer
  // valid, while the filter is, and its text form is the bare general source.
  EXPECT_FALSE(edited.GeneralFromExpr(nullptr));
  ASSERT_TRUE(edited.GeneralFromExpr(&expr));
  EXPECT_FALSE(expr.IsValid());
  EXPECT_TRUE(edited.IsValid());
  EXPECT_EQ(edited.ToString(), "potter");
  EXPECT_FALSE(edited.Match(single.get()));
  ExpectCopiesMatch(edited, all);
}

// A good record is written, then one spot of it is corrupted at a time. The boolean pair is stored
// as "true;true", and the two sources each sit on their own line. Each corruption must fail the
// read with an error that starts with the message given for it.
TEST_F(AO3Filters, FandomRecordErrors) {
  vxtest::ScopedTempDir dir;
  vxAO3FandomFilter good;
  ASSERT_TRUE(good.FromString("true;naruto;potter"));
  ASSERT_TRUE(vxtest::WriteRecord(good, "good.dat"));
  const wxString text = wxString::FromUTF8(vxtest::ReadFileBytes("good.dat"));
  struct Case {
    const char* from;
    const char* to;
    const char* message;
  };
  const Case cases[] = {{"true;true", "yes;true", "The crossover field is not a boolean!"},
                        {"true;true", "true;yes", "The all fandoms match field is not a boolean!"},
                        {"\nnaruto\n", "\n(naruto\n", "PF Parsing Error : "},
                        {"\npotter\n", "\npotter)\n", "MM Parsing Error : "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    ASSERT_TRUE(vxtest::WriteFileBytes("bad.dat", ReplaceOnce(text, c.from, c.to).utf8_string()));
    vxAO3FandomFilter back;
    wxString error;
    EXPECT_FALSE(vxtest::ReadRecord(back, "bad.dat", &error));
    EXPECT_TRUE(error.StartsWith(c.message)) << error;
  }
}

TEST_F(AO3Filters, PairFilter) {
  auto ginny = Relations({"Ginny Weasley/Harry Potter"});
  auto both = Relations({"Harry Potter/Ginny Weasley", "Ron Weasley/Hermione Granger"});
  auto wrong_first = Relations({"Harry Potter/Draco Malfoy", "Harry Potter/Ginny Weasley"});
  auto friends = Relations({"Harry Potter & Ginny Weasley", "Ron Weasley/Hermione Granger"});
  auto three = Relations({"Ginny Weasley/Harry Potter/Luna Lovegood"});
  auto none = Work(1);
  const std::vector<const vxAO3Fanfic*> all = {ginny.get(), both.get(), wrong_first.get(), friends.get(),
                                               three.get(), none.get()};
  struct Case {
    const char* text;
    bool ginny, both, wrong_first, friends, three, none;
  };
  // The first field picks "any pair" (true) or "every pair" (false). Names match in either order
  // and inside a larger group: "harry/ginny" hits "Ginny Weasley/Harry Potter", the second tag of
  // wrong_first, and the three-person tag. It never hits "Harry Potter & Ginny Weasley". With
  // "false", only the work holding both pairs passes.
  const Case cases[] = {
      {"true;harry/ginny", true, true, true, false, true, false},
      {"false;harry/ginny,ron/hermione", false, true, false, false, false, false},
      {"true;harry/ginny,ron/hermione", true, true, true, true, true, false},
      {"true;luna/harry", false, false, false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    vxAO3PairFilter filter;
    ASSERT_TRUE(filter.FromString(c.text));
    EXPECT_FALSE(filter.IsEmpty());
    EXPECT_EQ(filter.ToString(), c.text);
    EXPECT_EQ(filter.Match(ginny.get()), c.ginny);
    EXPECT_EQ(filter.Match(both.get()), c.both);
    EXPECT_EQ(filter.Match(wrong_first.get()), c.wrong_first);
    EXPECT_EQ(filter.Match(friends.get()), c.friends);
    EXPECT_EQ(filter.Match(three.get()), c.three);
    EXPECT_EQ(filter.Match(none.get()), c.none);
    ExpectCopiesMatch(filter, all);
  }
  vxAO3PairFilter filter;
  // A trailing comma or an "&" makes the names refused and the filter invalid. Blank names are
  // accepted as valid and empty, and stored names are trimmed and lower-cased, as " Harry / GINNY
  // " becoming "harry/ginny" shows.
  EXPECT_FALSE(filter.SetNamesData("harry/ginny,"));
  EXPECT_FALSE(filter.IsValid());
  EXPECT_FALSE(filter.SetNamesData("harry & ginny"));
  EXPECT_FALSE(filter.FromString("true"));
  EXPECT_FALSE(filter.FromString("sometimes;harry/ginny"));
  EXPECT_TRUE(filter.SetNamesData("  "));
  EXPECT_TRUE(filter.IsValid());
  EXPECT_TRUE(filter.IsEmpty());
  ASSERT_TRUE(filter.SetNamesData(" Harry / GINNY "));
  EXPECT_EQ(filter.GetNamesData(), "harry/ginny");
}

TEST_F(AO3Filters, ExtraTagsAndKudos) {
  auto angst = Work(0);  // Angst, Hurt/Comfort; 1005 kudos
  auto plain = Work(1);  // no tags, no kudos
  vxSimpleExpr expr("angst");
  // The lower-case expression "angst" matches the work tagged "Angst" and not the untagged one.
  vxExtraTagFilter tags(&expr);
  EXPECT_TRUE(tags.Match(angst.get()));
  EXPECT_FALSE(tags.Match(plain.get()));
  ExpectCopiesMatch(tags, {angst.get(), plain.get()});
  // The range 1000 to 2000 takes the 1005-kudos work; the work with no kudos falls outside it.
  vxAO3KudoFilter kudos(1000, 2000);
  EXPECT_TRUE(kudos.Match(angst.get()));
  EXPECT_FALSE(kudos.Match(plain.get()));
  ExpectCopiesMatch(kudos, {angst.get(), plain.get()});
}

// CoreMatch lets a FIM story through even the narrowest AO3 filters: explicit rating only, all
// five warnings excluded, a required crossover and a named pair.
TEST_F(AO3Filters, ItemsOfOtherSitesPass) {
  vxFIM_Fanfic story;
  vxAO3RatingFilter rating("E");
  vxAO3WarnFilter warn("VDRPN");
  vxAO3FandomFilter fandom;
  ASSERT_TRUE(fandom.FromString("true;;"));
  vxAO3PairFilter pair;
  ASSERT_TRUE(pair.FromString("true;a/b"));
  for (const vxBaseFilter* filter : std::vector<const vxBaseFilter*>{&rating, &warn, &fandom, &pair})
    EXPECT_TRUE(filter->CoreMatch(&story)) << filter->GetTypeID();
}

}  // namespace
