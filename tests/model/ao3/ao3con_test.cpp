// The AO3 option tables and the query encoding of works searches.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/sitebase.h"
#include "sites/ao3/ao3con.h"

namespace {

// The three numbers are indices into the rating, orientation and warning option tables, where 0
// adds nothing.
struct UrlPartCase {
  unsigned rating, orientation, warning;
  const char* tags;
  bool complete;
  const char* expected;
};

// The three lists hold 6, 7 and 7 entries, so the indices 6, 7 and 7 are out of range. Any index
// out of range gives an empty string, even when tags and complete are set. In range, each index
// adds one id parameter, and complete adds "&work_search[complete]=1".
TEST(AO3Con, MakeUrlPart) {
  // The tags go through AO3Encode, so "Fluff & Angst" becomes "Fluff+*a*+Angst".
  const UrlPartCase cases[] = {
      {0, 0, 0, "", false, ""},
      {3, 4, 4, "", true,
       "&work_search[rating_ids][]=12&work_search[category_ids][]=116&work_search[warning_ids][]=14"
       "&work_search[complete]=1"},
      {1, 1, 1, "", false,
       "&work_search[rating_ids][]=10&work_search[category_ids][]=21&work_search[warning_ids][]=16"},
      {5, 6, 6, "", false,
       "&work_search[rating_ids][]=9&work_search[category_ids][]=24&work_search[warning_ids][]=20"},
      {2, 5, 2, "", false,
       "&work_search[rating_ids][]=11&work_search[category_ids][]=2246&work_search[warning_ids][]=17"},
      {4, 2, 3, "", false,
       "&work_search[rating_ids][]=13&work_search[category_ids][]=22&work_search[warning_ids][]=18"},
      {0, 3, 5, "", false, "&work_search[category_ids][]=23&work_search[warning_ids][]=19"},
      {0, 0, 0, "Fluff & Angst", false, "&work_search[other_tag_names]=Fluff+*a*+Angst"},
      {6, 0, 0, "x", true, ""},  // out of range: nothing at all
      {0, 7, 0, "", false, ""},
      {0, 0, 7, "", false, ""},
  };
  for (const UrlPartCase& c : cases)
    EXPECT_EQ(ao3con::MakeUrlPart(c.rating, c.orientation, c.warning, wxString::FromUTF8(c.tags), c.complete),
              c.expected)
        << c.rating << "/" << c.orientation << "/" << c.warning;
}

TEST(AO3Con, AO3Encode) {
  // A space becomes "+", and "&", "/", "." and "?" become "*a*", "*s*", "*d*" and "*q*". "+", "%",
  // non-ASCII bytes and the listed punctuation are percent-encoded. A tab and "~!*,-_[]|" are
  // copied unchanged.
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"Harry Potter", "Harry+Potter"},
      {"A & B/C.D?E", "A+*a*+B*s*C*d*D*q*E"},
      {"C++ 100%", "C%2B%2B+100%25"},
      {"Pok\xc3\xa9mon", "Pok%C3%A9mon"},
      {"<>#{}\\^`';:@=$()\"", "%3C%3E%23%7B%7D%5C%5E%60%27%3B%3A%40%3D%24%28%29%22"},
      {"a\tb~!*,-_[]|", "a\tb~!*,-_[]|"},  // a control byte and the rest are copied
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(ao3con::AO3Encode(wxString::FromUTF8(text)), expected) << text;
}

TEST(AO3Con, TablesAndLists) {
  ao3con::SetupLists();
  EXPECT_EQ(ao3con::rat_list.GetCount(), 6u);
  EXPECT_EQ(ao3con::soc_list.GetCount(), 7u);
  EXPECT_EQ(ao3con::warn_list.GetCount(), 7u);
  EXPECT_EQ(ao3con::order_list.GetCount(), 9u);
  EXPECT_EQ(ao3con::rat_list[3], "Mature");
  EXPECT_EQ(ao3con::order_list[8], "Bookmarks");
  EXPECT_EQ(ao3con::order_ids[2], "authors_to_sort_on");
  // SetupLists fills the lists afresh each time it is called instead of appending to them.
  ao3con::SetupLists();  // a second start-up does not double them
  EXPECT_EQ(ao3con::order_list.GetCount(), 9u);
  EXPECT_EQ(ao3con::url_start(), ao3con::AO3Base() + "/works?utf8=%E2%9C%93&commit=Sort+and+Filter");
  // The default base is checked only when no override is set in the environment.
  if (std::getenv("VORLIX_AO3_BASE") == nullptr) {
    EXPECT_EQ(ao3con::AO3Base(), "http://archiveofourown.org");
  }
}

}  // namespace

namespace {

// vxReadSiteBase uses the default when the variable is unset or empty, and strips trailing slashes
// from either source. The variable is unset again at the end so that it does not leak into later
// tests.
TEST(SiteBase, EnvironmentOverridesThePublicBase) {
  ::unsetenv("VORLIX_TEST_SITEBASE");
  EXPECT_EQ(vxReadSiteBase("VORLIX_TEST_SITEBASE", "http://example.org/"), "http://example.org");
  ::setenv("VORLIX_TEST_SITEBASE", "", 1);
  // An empty value counts as unset.
  EXPECT_EQ(vxReadSiteBase("VORLIX_TEST_SITEBASE", "http://example.org"), "http://example.org");
  ::setenv("VORLIX_TEST_SITEBASE", "http://127.0.0.1:8080//", 1);
  // Both trailing slashes are removed.
  EXPECT_EQ(vxReadSiteBase("VORLIX_TEST_SITEBASE", "http://example.org"), "http://127.0.0.1:8080");
  ::unsetenv("VORLIX_TEST_SITEBASE");
}

}  // namespace
