// The AO3 search: the fandom walk over the picks, the listing URLs and the
// saved option line.
#include <gtest/gtest.h>

#include <memory>

#include "ao3works_support.h"
#include "sites/ao3/ao3category.h"
#include "sites/ao3/ao3con.h"
#include "sites/ao3/ao3search.h"
#include "filters/categories.h"
#include "sites/catalog/genpickdata.h"
#include "support/recordfile.h"
#include "support/tempdir.h"

namespace {

class AO3SearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(search_.SetData(catalogue_.Holder(), 3));
    ASSERT_TRUE(search_.MakeEmpty());
    search_.GetSelector()->AddCategory("Anime & Manga", "Naruto", false);
    search_.GetSelector()->AddCategory("Books & Literature", "Harry Potter - J. K. Rowling", false);
  }
  ao3worktest::ScopedCatalogue catalogue_;
  vxAO3Search search_;
};

// A search built by its default constructor is not valid; the fixture's search is, because SetUp
// gave it data. After ApplySelection the two picks become two categories, and no category is
// current until the first NextIndex.
TEST_F(AO3SearchTest, WalksThePickedFandoms) {
  vxAO3Search fresh;
  EXPECT_FALSE(fresh.IsValid());
  EXPECT_TRUE(search_.IsValid());
  search_.ApplySelection();
  EXPECT_EQ(search_.GetNumCats(), 2);
  EXPECT_EQ(search_.GetIndexUrl(1), "");  // no current fandom yet
  ASSERT_TRUE(search_.NextIndex());
  EXPECT_EQ(search_.GetCatName(), "Naruto");
  EXPECT_FALSE(search_.LastCat());
  ASSERT_TRUE(search_.NextIndex());
  EXPECT_EQ(search_.GetCatName(), "Harry Potter - J. K. Rowling");
  EXPECT_TRUE(search_.LastCat());
  // After the second fandom, NextIndex returns false and no category is current. LastCat then
  // reads false again, so it is true only while the last category is the current one.
  EXPECT_FALSE(search_.NextIndex());
  EXPECT_EQ(search_.GetCurrCat(), nullptr);
  EXPECT_FALSE(search_.LastCat());
}

// Each row sets the rating, orientation, warning and order indices, the extra tags and the
// complete flag. The listing URL must then be url_start followed by exactly the row's tail. Index
// 0 in an option adds no filter parameter, and page 1 carries no page parameter while page 3 gives
// "&page=3".
TEST_F(AO3SearchTest, ListingUrls) {
  search_.ApplySelection();
  ASSERT_TRUE(search_.NextIndex());
  const wxString start = ao3con::url_start();
  struct Case {
    unsigned rating, orientation, warning, order;
    const char* tags;
    bool complete;
    unsigned long page;
    const char* rest;  // after url_start
  };
  // The extra tags are written into the URL with space as '+', '/' as "*s*", '&' as "*a*", '.' as
  // "*d*" and '?' as "*q*", so "Hurt/Comfort & Angst. Why?" gives
  // "Hurt*s*Comfort+*a*+Angst*d*+Why*q*".
  const Case cases[] = {
      {0, 0, 0, 0, "", false, 1, "&work_search[sort_column]=created_at&tag_id=Naruto"},
      {0, 0, 0, 0, "", false, 3, "&page=3&work_search[sort_column]=created_at&tag_id=Naruto"},
      {3, 4, 4, 6, "", true, 2,
       "&page=2&work_search[sort_column]=kudos_count&work_search[rating_ids][]=12"
       "&work_search[category_ids][]=116&work_search[warning_ids][]=14&work_search[complete]=1&tag_id=Naruto"},
      {5, 6, 6, 8, "Hurt/Comfort & Angst. Why?", false, 1,
       "&work_search[sort_column]=bookmarks_count&work_search[rating_ids][]=9&work_search[category_ids][]=24"
       "&work_search[warning_ids][]=20&work_search[other_tag_names]=Hurt*s*Comfort+*a*+Angst*d*+Why*q*"
       "&tag_id=Naruto"},
      {1, 1, 1, 1, "Caf\xc3\xa9", false, 1,
       "&work_search[sort_column]=revised_at&work_search[rating_ids][]=10&work_search[category_ids][]=21"
       "&work_search[warning_ids][]=16&work_search[other_tag_names]=Caf%C3%A9&tag_id=Naruto"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rest);
    // The tag bytes are read as UTF-8, so a non-ASCII character reaches the query percent-encoded
    // as its UTF-8 bytes, as in "Caf%C3%A9".
    search_.SetSearchOptions(c.rating, c.orientation, c.warning, wxString::FromUTF8(c.tags), c.complete);
    search_.SetOrder(c.order);
    EXPECT_EQ(search_.GetIndexUrl(c.page), start + c.rest);
  }
  // The options go back to their zero indices before the walk moves on, so the second fandom's URL
  // carries only the sort column and its tag.
  search_.SetSearchOptions(0, 0, 0, "", false);
  search_.SetOrder(0);
  ASSERT_TRUE(search_.NextIndex());
  // The fandom name goes into the query encoded and into the header escaped.
  EXPECT_EQ(search_.GetIndexUrl(1),
            start + "&work_search[sort_column]=created_at&tag_id=Harry+Potter+-+J*d*+K*d*+Rowling");
  EXPECT_NE(search_.GetCatHeader().Find(">Harry Potter - J. K. Rowling</a></b></font><br>\n"), wxNOT_FOUND);
}

// The fandom name is encoded one way for the query and another way for the HTML. In the query, '&'
// becomes "*a*", ';' becomes %3B, the comma is kept and space becomes '+'. In both headers, '&'
// becomes "&amp;" and the other characters stay as they are.
TEST_F(AO3SearchTest, HeadersEscapeTheFandomName) {
  search_.GetSelector()->AddCategory("Anime & Manga", "Foo & Bar, Baz; Qux", false);
  search_.ApplySelection();
  // The loop has an empty body: it only advances until the added fandom is current. The ASSERT
  // that follows catches a walk that ended without reaching it.
  while (search_.NextIndex() && search_.GetCatName() != "Foo & Bar, Baz; Qux") {
  }
  ASSERT_EQ(search_.GetCatName(), "Foo & Bar, Baz; Qux");
  const wxString url = search_.GetIndexUrl(1);
  EXPECT_TRUE(url.EndsWith("&tag_id=Foo+*a*+Bar,+Baz%3B+Qux")) << url;
  EXPECT_EQ(search_.GetCatHeader(), "<font size=+2><b>Category : <a href=\"" + url +
                                        "\">Foo &amp; Bar, Baz; Qux</a></b></font><br>\n<font color=\"green\">" + url +
                                        "</font><br>\n");
  EXPECT_EQ(search_.GetHTMLHeader(32), "<h1 class=\"maintittle\">Category: <a href=\"" + url +
                                           "\">Foo &amp; Bar, Baz; Qux</a></h1>\n<h2 class=\"res_categ_header\">"
                                           "Result Category : " +
                                           search_.GetCategories()->GetName() + "</h2>");
}

// The options are written and then read into a fresh search, and they must come back equal, along
// with the two picks. In the saved option line, fields are separated by ';' and a ';' inside the
// tags is escaped with a backslash. The bad lines show the upper bounds: rating 6, orientation 7
// and order 9 are each rejected, while 5, 6 and 8 pass.
TEST_F(AO3SearchTest, RecordRoundTripAndBadOptionLines) {
  vxtest::ScopedTempDir dir;
  search_.SetSearchOptions(5, 6, 6, "Angst; Fluff", true);
  search_.SetOrder(8);
  ASSERT_TRUE(vxtest::WriteRecord(search_, "search.vss"));
  vxAO3Search back;
  wxString error;
  ASSERT_TRUE(vxtest::ReadRecord(back, "search.vss", &error)) << error;
  // Here SetData comes after the record is read, and the options that were read survive that call.
  ASSERT_TRUE(back.SetData(catalogue_.Holder(), 4));
  for (unsigned q = 0; q < 4; ++q) EXPECT_EQ(back.GetSearchValue(q), search_.GetSearchValue(q));
  EXPECT_EQ(back.GetExtraSTag(), "Angst; Fluff");
  EXPECT_TRUE(back.GetCompletedValue());
  back.ApplySelection();
  EXPECT_EQ(back.GetNumCats(), 2);

  const wxString text = wxString::FromUTF8(vxtest::ReadFileBytes("search.vss"));
  struct Case {
    const char* line;
    const char* message;
  };
  const Case cases[] = {{"6;6;6;Angst\\; Fluff;true;8", "The rating value is too high!"},
                        {"5;7;6;Angst\\; Fluff;true;8", "The sexual orientation value is too high!"},
                        {"5;6;x;Angst\\; Fluff;true;8", "The warning value is not a number!"},
                        {"5;6;6;Angst\\; Fluff;yes;8", "The complete flag is not boolean!"},
                        {"5;6;6;Angst\\; Fluff;true;9", "The ordervalue is too high!"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    wxString bad = text;
    // Only the first occurrence is replaced. The ASSERT proves the saved line has exactly this
    // form, so each bad value really lands in the file before it is read back.
    ASSERT_TRUE(bad.Replace("5;6;6;Angst\\; Fluff;true;8", c.line, false)) << text;
    ASSERT_TRUE(vxtest::WriteFileBytes("bad.vss", bad.utf8_string()));
    vxAO3Search read;
    EXPECT_FALSE(vxtest::ReadRecord(read, "bad.vss", &error));
    EXPECT_TRUE(error.StartsWith(wxString(c.message) + " IN vxAO3Search::ReadMiddleFromFile")) << error;
  }
}

}  // namespace
