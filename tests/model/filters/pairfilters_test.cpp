// Pairing filters: match order, the friendship veto, the three leaves,
// separators, text form and records.
#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <string>

#include "ffnfilters_support.h"
#include "filters/makefilter.h"
#include "filters/pairfilters.h"
#include "support/exprtestitem.h"
#include "support/recordfile.h"
#include "support/tempdir.h"

namespace {

using vxtest::TestItem;

// Fixture adding nothing to vxtest::TempDirTest.
class PairFilters : public vxtest::TempDirTest {};

bool Matches(const vxBaseFilter& filter, const wxString& description) {
  // The title is always "title", so only the description changes between calls.
  TestItem item("title", description);
  return filter.Match(&item);
}

template <class Filter>
std::unique_ptr<Filter> WithSets(std::initializer_list<const char*> sets) {
  auto filter = std::make_unique<Filter>();
  // A refused nameset is reported with its text, but the filter is still returned for the test to
  // use.
  for (const char* set : sets) EXPECT_TRUE(filter->AddNameset(set)) << set;
  return filter;
}

TEST_F(PairFilters, BuffySpikeMatchOrderInTextAndTokenModes) {
  // Token mode compares words: a name must be a word of the description, and
  // separators between words are no words of their own.
  struct {
    const char* description;
    bool text, tokens;
  } cases[] = {
      {"Buffy/Spike", true, true},
      {"Spike/Buffy", true, true},
      {"Buffy / Spike", true, true},
      {"Spike / Buffy", true, true},
      {"Buffy&Spike", true, true},
      {"Spike & Buffy", true, true},
      {"BuffyXSpike", true, false},
      {"Spike X Buffy", true, true},
      {"Buffy+Spike", true, true},
      {"Spike + Buffy", true, true},
      {"BuffySpike", true, false},
      {"SpikeBuffy", true, false},
      {"so: buffy x spike, fluff", true, true},
      {"Buffy  /  Spike", false, true},
      {"Buffy - Spike", false, true},
      {"Buffy and Spike", false, false},
      {"Buffy/Angel; Spike", false, false},
      {"", false, false},
  };
  for (bool tokens : {false, true}) {
    // A fresh filter for each mode, so one mode's flag cannot leak into the other.
    auto filter = WithSets<vxPairFilterSingle>({"Buffy", "Spike"});
    filter->GetFlagsRef().usetokens = tokens;
    for (const auto& c : cases) {
      EXPECT_EQ(Matches(*filter, c.description), tokens ? c.tokens : c.text)
          << c.description << (tokens ? " (tokens)" : " (text)");
    }
  }
}

// Names fold like expressions, by fixed C.UTF-8 rules: the user's locale
// (plain C here, where the C library folds no letter above ASCII) changes
// nothing, in either mode.
TEST_F(PairFilters, CaseFoldingIgnoresTheLocale) {
  // The locale name is copied into a std::string because the pointer setlocale returns may be
  // overwritten by the next call; it is restored at the end.
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
  struct {
    const char* first;
    const char* description;
    bool matches;
  } cases[] = {
      {"\u00c9lodie", "\u00e9lodie/Spike", true},
      {"\u00e9lodie", "SPIKE X \u00c9LODIE", true},
      {"\u0416\u0443\u043a", "\u0436\u0443\u043a & spike", true},
      {"\u00c9lodie", "\u00c8lodie/Spike", false},
  };
  for (bool tokens : {false, true}) {
    for (const auto& c : cases) {
      vxPairFilterSingle filter;
      ASSERT_TRUE(filter.AddNameset(wxString::FromUTF8(c.first)));
      ASSERT_TRUE(filter.AddNameset("Spike"));
      filter.GetFlagsRef().usetokens = tokens;
      EXPECT_EQ(Matches(filter, wxString::FromUTF8(c.description)), c.matches)
          << c.first << " in " << c.description << (tokens ? " (tokens)" : " (text)");
    }
  }
  std::setlocale(LC_CTYPE, before.c_str());
}

TEST_F(PairFilters, OptionsTurnPatternsOff) {
  auto filter = WithSets<vxPairFilterSingle>({"Buffy", "Spike"});
  vxPF_flaghold& flags = filter->GetFlagsRef();
  // With the default flags, "friendship" after a pair vetoes it.
  EXPECT_TRUE(Matches(*filter, "Buffy/Spike friendship is odd") == false);
  EXPECT_TRUE(Matches(*filter, "Buffy/Spike romance"));
  // One pattern vetoed, another still counts.
  EXPECT_TRUE(Matches(*filter, "Buffy/Spike friendship, then Spike & Buffy"));
  flags.nofriend = false;
  EXPECT_TRUE(Matches(*filter, "Buffy/Spike friendship is odd"));
  flags.nosep = false;
  EXPECT_FALSE(Matches(*filter, "BuffySpike"));
  flags.spacesep = false;
  EXPECT_FALSE(Matches(*filter, "Buffy / Spike"));
  EXPECT_TRUE(Matches(*filter, "Buffy/Spike"));

  // flags is a reference into the filter, so assigning a fresh vxPF_flaghold puts the filter's own
  // flags back to their defaults.
  flags = vxPF_flaghold();
  flags.usetokens = true;
  // Token mode keeps the default friendship veto.
  EXPECT_FALSE(Matches(*filter, "Buffy / Spike friendship"));
  EXPECT_TRUE(Matches(*filter, "Buffy / Spike forever"));
}

TEST_F(PairFilters, NamesetsAndSpecials) {
  // A later name of nameset 1 found anywhere does not spoil the pair.
  auto filter = WithSets<vxPairFilterSingle>({"Buffy;Anne", "Spike"});
  EXPECT_TRUE(Matches(*filter, "Buffy/Spike, with Anne named later"));
  EXPECT_TRUE(Matches(*filter, "Anne/Spike"));

  // Token mode: a name of several words never starts a pair.
  auto tokens = WithSets<vxPairFilterSingle>({"Leia Organa", "Han"});
  tokens->GetFlagsRef().usetokens = true;
  EXPECT_FALSE(Matches(*tokens, "Leia Organa/Han"));
  tokens->GetFlagsRef().usetokens = false;
  EXPECT_TRUE(Matches(*tokens, "Leia Organa/Han"));

  // Specials alone: case-insensitive, nothing else matches.
  vxPairFilterList specials;
  // Outer blanks are trimmed, and the specials are stored joined by ';'.
  EXPECT_TRUE(specials.AddSpecials(" Spuffy ; Bangel "));
  EXPECT_FALSE(specials.IsEmpty());
  EXPECT_EQ(specials.GetSpecials(), "Spuffy;Bangel");
  EXPECT_TRUE(Matches(specials, "a SPUFFY story"));
  EXPECT_TRUE(Matches(specials, "bangel"));
  EXPECT_FALSE(Matches(specials, "Buffy/Spike"));
  specials.GetFlagsRef().usetokens = true;
  EXPECT_TRUE(Matches(specials, "a spuffy story"));
  // The blank string is refused, yet afterwards the filter is empty, so Spuffy and Bangel are gone
  // too; an empty filter matches anything.
  EXPECT_FALSE(specials.AddSpecials("   "));
  EXPECT_TRUE(specials.IsEmpty());
  EXPECT_TRUE(Matches(specials, "anything"));
}

TEST_F(PairFilters, SingleListAndMultiplePairDifferentSets) {
  // By the table, single pairs only sets 1 and 2, list pairs set 1 with each later set (Cy/Ann
  // yes, Bob/Cy no), and multiple pairs any two sets.
  auto list = WithSets<vxPairFilterList>({"Ann", "Bob", "Cy"});
  auto multiple = WithSets<vxPairFilterMultiple>({"Ann", "Bob", "Cy"});
  auto single = WithSets<vxPairFilterSingle>({"Ann", "Bob"});
  struct {
    const char* description;
    bool single, list, multiple;
  } cases[] = {
      {"Ann/Bob", true, true, true},
      {"Cy/Ann", false, true, true},
      {"Bob/Cy", false, false, true},
      {"Ann, Bob and Cy", false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Matches(*single, c.description), c.single) << c.description;
    EXPECT_EQ(Matches(*list, c.description), c.list) << c.description;
    EXPECT_EQ(Matches(*multiple, c.description), c.multiple) << c.description;
  }
  // One nameset: not empty, and no pair can be tested.
  auto oneSingle = WithSets<vxPairFilterSingle>({"Ann"});
  auto oneList = WithSets<vxPairFilterList>({"Ann"});
  auto oneMultiple = WithSets<vxPairFilterMultiple>({"Ann"});
  // The casts to the common base let the three filters share one initializer list.
  for (const vxPairFilterCore* one :
       {static_cast<vxPairFilterCore*>(oneSingle.get()), static_cast<vxPairFilterCore*>(oneList.get()),
        static_cast<vxPairFilterCore*>(oneMultiple.get())}) {
    EXPECT_FALSE(one->IsEmpty());
    // With a single nameset, a name paired with itself never counts.
    EXPECT_FALSE(Matches(*one, "Ann/Ann AnnAnn"));
  }
}

TEST_F(PairFilters, SeparatorsAndEmptyItems) {
  // Repeated separators are dropped and outer blanks trimmed, but a blank between two separators
  // is kept as a separator (" / & " becomes "/ &"); a blank or empty string is refused.
  struct {
    const char* given;
    const char* stored;
    bool accepted;
  } seps[] = {{"//&", "/&", true}, {"  //&  ", "/&", true}, {" / & ", "/ &", true},
              {"   ", "", false}, {"", "", false}};
  for (const auto& c : seps) {
    vxPairFilterSingle filter;
    EXPECT_EQ(filter.SetSeparators(c.given), c.accepted) << c.given;
    EXPECT_EQ(filter.GetSeparators(), c.stored) << c.given;
  }
  // Empty items never become names or patterns.
  vxPairFilterList filter;
  // The empty item after "Buffy" is dropped, " a ;; b " is stored as "a;b", and the all-empty sets
  // are refused and not counted.
  EXPECT_TRUE(filter.AddNameset("Buffy;"));
  EXPECT_TRUE(filter.AddNameset(" a ;; b "));
  EXPECT_FALSE(filter.AddNameset(" ; ;"));
  EXPECT_FALSE(filter.AddNameset("   "));
  ASSERT_EQ(filter.GetNamesetCount(), 2u);
  EXPECT_EQ(filter.GetNameset(0), "Buffy");
  EXPECT_EQ(filter.GetNameset(1), "a;b");
  EXPECT_FALSE(filter.AddSpecials(";;"));
  EXPECT_EQ(filter.GetSpecials(), "");
  // "Buffy/b" matches because b is in the second nameset; the first text holds no name of that
  // set.
  EXPECT_FALSE(Matches(filter, "Buffy/ and /Buffy"));
  EXPECT_TRUE(Matches(filter, "Buffy/b"));
}

TEST_F(PairFilters, FlagsText) {
  vxPF_flaghold flags;
  // Four booleans joined by ';'; exactly four fields are accepted.
  EXPECT_EQ(flags.ToString(), "false;true;true;true");
  EXPECT_TRUE(flags.FromString("true;false;false;true"));
  EXPECT_EQ(flags.ToString(), "true;false;false;true");
  EXPECT_FALSE(flags.FromString("true;true;true"));
  EXPECT_FALSE(flags.FromString("true;true;true;true;true"));
  // Fields read before the bad one keep their new values.
  EXPECT_FALSE(flags.FromString("false;true;maybe;false"));
  EXPECT_EQ(flags.ToString(), "false;true;false;true");
}

TEST_F(PairFilters, TextFormRoundTripAndRefusals) {
  auto filter = WithSets<vxPairFilterMultiple>({"Buffy;Buff", "Spike", "Angel"});
  filter->SetSeparators("/&");
  filter->GetFlagsRef().nosep = false;
  // The text form is the flags (';' escaped, one field), the separators, the specials, the nameset
  // count and then the namesets.
  const wxString text = filter->ToString();
  vxPairFilterMultiple back;
  ASSERT_TRUE(back.FromString(text)) << text;
  EXPECT_EQ(back.ToString(), text);
  EXPECT_EQ(back.GetNamesetCount(), 3u);
  EXPECT_EQ(back.GetNameset(0), "Buffy;Buff");
  EXPECT_EQ(back.GetSpecials(), "");
  EXPECT_FALSE(back.GetFlagsRef().nosep);

  // No specials: an empty third field, read back as none.
  vxPairFilterSingle plain;
  // Defaults: flags false;true;true;true, separators /&X+, an empty specials field and a count of
  // 0.
  EXPECT_EQ(plain.ToString(), "false\\;true\\;true\\;true;/&X+;;0");
  vxPairFilterSingle none;
  EXPECT_TRUE(none.FromString(plain.ToString()));
  EXPECT_TRUE(none.IsEmpty());

  const char* refused[] = {
      "false\\;true\\;true\\;true;/&X+;",             // too few fields
      "false\\;true\\;true;/&X+;;0",                 // three flags
      "false\\;true\\;true\\;true;  ;;0",             // blank separators
      "false\\;true\\;true\\;true;/;;x",              // count not a number
      "false\\;true\\;true\\;true;/;;2;Ann",          // fewer namesets than counted
      "false\\;true\\;true\\;true;/;;4294967295",     // a count that would wrap
      "false\\;true\\;true\\;true;/;;18446744073709551615;a;b",
      "false\\;true\\;true\\;true;/;;2;Ann; ",        // blank nameset
      "false\\;true\\;true\\;true;/;;2;Ann;\\;\\;",   // nameset of empty names
  };
  for (const char* given : refused) {
    vxPairFilterList bad;
    EXPECT_FALSE(bad.FromString(given)) << given;
  }
}

TEST_F(PairFilters, RecordsRoundTripAndReportErrors) {
  // MakeFilter builds a filter from its type id and name.
  std::unique_ptr<vxBaseFilter> made(MakeFilter("PairFilterList", "pairs"));
  ASSERT_NE(made, nullptr);
  auto* filter = dynamic_cast<vxPairFilterList*>(made.get());
  ASSERT_NE(filter, nullptr);
  filter->AddSpecials("Spuffy;a{b}#c");
  filter->AddNameset("Buffy;Buff");
  filter->AddNameset("Spike;William");
  filter->AddNameset("Angel");
  filter->GetFlagsRef().usetokens = true;
  // Seven lines: flags, separators, specials, the count and the three namesets.
  EXPECT_EQ(filter->ExtraLines(), 7u);
  wxString error;
  std::unique_ptr<vxBaseFilter> back = vxtest::RoundTripFilter(*filter, error);
  ASSERT_NE(back, nullptr) << error;
  EXPECT_EQ(back->GetTypeID(), "PairFilterList");
  EXPECT_EQ(back->GetName(), "pairs");
  EXPECT_EQ(back->ToString(), filter->ToString());
  EXPECT_EQ(static_cast<vxPairFilterList*>(back.get())->GetSpecials(), "Spuffy;a{b}#c");

  // The header gives 6 extra lines: flags, separators, an empty specials line, the count 2, and
  // namesets A and B; each case breaks one of them.
  const wxString head = "###PairFilterSingle;0;true\nx;\n6\n";
  struct {
    const char* rest;
    const char* error;
  } bad[] = {
      {"true\\;true\n/\n\n2\nA\nB\n###\n", "The flags line is incorrect"},
      {"false\\;true\\;true\\;true\n  \n\n2\nA\nB\n###\n", "The separators are wrong!"},
      {"false\\;true\\;true\\;true\n/\n\ntwo\nA\nB\n###\n", "Line is not a valid unsigned integer!"},
      {"false\\;true\\;true\\;true\n/\n\n2\nA\n   \n###\n", "Nameset empty or wrong are wrong!"},
      {"false\\;true\\;true\\;true\n/\n\n2\nA\n\\;\n###\n", "Nameset empty or wrong are wrong!"},
  };
  for (const auto& c : bad) {
    ASSERT_TRUE(vxtest::WriteFileBytes("bad.rec", (head + c.rest).utf8_string()));
    EXPECT_EQ(vxtest::ReadFilter("bad.rec", error), nullptr) << c.rest;
    // Only the start of the error is compared, and the error must also name the method that read
    // the rest of the record.
    EXPECT_TRUE(error.StartsWith(c.error)) << error;
    EXPECT_NE(error.find("vxPairFilterCore::ReadRestFromFile"), wxString::npos) << error;
  }
}

TEST_F(PairFilters, CopiesMatchLikeTheirSource) {
  auto filter = WithSets<vxPairFilterMultiple>({"Ann", "Bob", "Cy"});
  filter->SetName("mine");
  filter->SetDescription("described");
  filter->AddSpecials("Annbob");
  filter->SetSeparators("-");
  std::unique_ptr<vxBaseFilter> copy(filter->GenCopy());
  std::unique_ptr<vxPairFilterCore> typed(filter->PairFilterCopy());
  // Both copies keep the type, the text form and the matching, but get the default name and an
  // empty description.
  for (vxBaseFilter* each : {copy.get(), static_cast<vxBaseFilter*>(typed.get())}) {
    EXPECT_EQ(each->GetTypeID(), "PairFilterMultiple");
    EXPECT_EQ(each->ToString(), filter->ToString());
    EXPECT_EQ(each->GetName(), "FilterBase Default Name");
    EXPECT_EQ(each->GetDescription(), "");
    EXPECT_EQ(each->GetFilType(), 2);
    for (const char* text : {"Bob-Cy", "annbob", "Bob/Cy", "Ann"})
      EXPECT_EQ(Matches(*each, text), Matches(*filter, text)) << text;
  }
  // Deep: changing the source leaves the copy alone.
  filter->AddNameset("Dee");
  EXPECT_EQ(static_cast<vxPairFilterCore*>(copy.get())->GetNamesetCount(), 3u);
  EXPECT_TRUE(copy->GetTypeDescription().EndsWith("matches all the sets of names against each other."));
  EXPECT_TRUE(vxPairFilterSingle().GetTypeDescription().StartsWith(
      "Pairing filters look for pairs of names in the summary/description text"));
}

}  // namespace
