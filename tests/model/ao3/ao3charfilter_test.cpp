// The character filter reads the character tags of AO3 works as it reads
// the characters of FFN stories; stories of other kinds pass it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ao3works_support.h"
#include "sites/ao3/ao3fanfic.h"
#include "sites/ffn/ffnfilters.h"
#include "sites/fim/fimitem.h"
#include "support/exprtestitem.h"

namespace {

TEST(AO3CharacterFilter, ReadsTheWorksCharacterTags) {
  ao3worktest::ScopedCatalogue catalogue;
  const std::vector<wxString> blurbs = ao3worktest::Blurbs(ao3worktest::Fixture("works_p1.html"));
  ASSERT_FALSE(blurbs.empty());
  vxAO3Fanfic cast(catalogue.Holder());  // "Uzumaki Naruto, Uchiha Sasuke"
  ASSERT_TRUE(cast.SetFromString(blurbs[0], catalogue.Fandom("Naruto"))) << cast.GetParseError();
  vxAO3Fanfic nobody(catalogue.Holder());  // no character tags
  ASSERT_TRUE(nobody.SetFromString(blurbs.back(), catalogue.Fandom("Naruto"))) << nobody.GetParseError();
  ASSERT_TRUE(nobody.GetCharacters().empty());
  vxFIM_Fanfic pony;  // no characters the filter reads
  vxtest::TestItem plain("Sasuke", "Sasuke");

  struct Case {
    const char* text;
    bool cast, nobody, pony, plain;
  };
  const Case cases[] = {{"c;Sasuke", true, false, true, true},
                        {"c;sasuke", false, false, true, true},
                        {"c;Sakura", false, false, true, true},
                        {"c;Naruto & Sasuke", true, false, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    vxCharExprFilter filter;
    ASSERT_TRUE(filter.FromString(c.text));
    EXPECT_EQ(filter.Match(&cast), c.cast);
    EXPECT_EQ(filter.Match(&nobody), c.nobody);
    EXPECT_EQ(filter.Match(&pony), c.pony);
    EXPECT_EQ(filter.Match(&plain), c.plain);
  }
}

}  // namespace
