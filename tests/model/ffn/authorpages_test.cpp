// Author pages of the saved-results updater as the site serves them, the
// new-story limit and the run's store of pages and vanished authors.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ffnitem_testsupport.h"
#include "ffnupdate/authorpages.h"
#include "sites/ffn/ffnhost.h"
#include "support/ffncatpages.h"

namespace {

// The author page fixture with the canonical link on the current FFN host.
wxString AuthorPage() {
  wxString page = ffncattest::FixtureW("author_page.html");
  wxString host = ffnsite::FFNBase();
  if (!host.StartsWith("https://", &host)) host.StartsWith("http://", &host);
  page.Replace("//HOST/u/", "//" + host + "/u/");
  return page;
}

std::unique_ptr<vxAuthorInfo> Writer(const wxString& name = "Writer One", unsigned long id = 501) {
  return std::make_unique<vxAuthorInfo>(id, name);
}

// A saved story: listing entry `n` of the Naruto fixture under story id `id`.
class SavedStories : public ::testing::Test {
 protected:
  void SetUp() override {
    cat = ffnitemtest::Category("Naruto", "/anime/Naruto/", "10");
    entries = ffnitemtest::Entries(ffncattest::FixtureW("listing_naruto_p1.html"));
  }
  std::unique_ptr<vxFFNItem> Saved(size_t n, unsigned long id) {
    wxString entry = entries.at(n);
    entry.Replace(wxString::Format("/s/%lu/", 1001 + n), wxString::Format("/s/%lu/", id));
    auto item = std::make_unique<vxFFNItem>();
    EXPECT_TRUE(item->SetFromString(entry, cat.get())) << item->GetParseError();
    return item;
  }
  std::unique_ptr<vxFFNSCategory> cat;
  std::vector<wxString> entries;
};

TEST(AuthorPage, RowsCategoriesAndTheFirstOfTwoRowsWithOneId) {
  vxAuthorStories stories(AuthorPage(), Writer());
  ASSERT_TRUE(stories.IsLoaded()) << stories.GetError();
  EXPECT_FALSE(stories.AuthnameChanged());
  EXPECT_EQ(stories.GetCount(), 3u);
  const vxFFNItemAuthor* first = stories.GetItemPtr(2001);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->GetName(), "First &amp; Tale");
  EXPECT_EQ(first->GetCategoryName(), "Harry Potter");
  EXPECT_EQ(first->GetChapterCount(), 5u);
  EXPECT_EQ(first->GetWordcount(), 12345u);
  EXPECT_EQ(first->GetAuthor(), "Writer One");
  EXPECT_EQ(first->GetAuthorID(), 501u);
  EXPECT_EQ(first->GetUrl(), ffnsite::FFNBase() + "/s/2001/1/First-Tale");
  // The second 2002 row is dropped; the "gray z-padtop2" form is read too.
  EXPECT_EQ(stories.GetItemPtr(2002)->GetName(), "Second");
  EXPECT_EQ(stories.GetItemPtr(2002)->GetCategoryName(), "Naruto");
  EXPECT_FALSE(stories.GetItemPtr(2003)->IsUpdated());
  EXPECT_FALSE(stories.InclFic(9));
}

TEST(AuthorPage, ANewNameGoesIntoEveryRow) {
  vxAuthorStories stories(AuthorPage(), Writer("Old Name"));
  ASSERT_TRUE(stories.IsLoaded()) << stories.GetError();
  EXPECT_TRUE(stories.AuthnameChanged());
  EXPECT_EQ(stories.GetNewAuthname(), "Writer One");
  EXPECT_EQ(stories.GetAuthName(), "Old Name");
  for (unsigned long id : {2001ul, 2002ul, 2003ul}) EXPECT_EQ(stories.GetItemPtr(id)->GetAuthor(), "Writer One");
}

TEST(AuthorPage, PagesThatFailOrHaveNoStories) {
  struct Case {
    const char* what;
    wxString from, to;
    unsigned long author;
    bool loaded;
    std::string error;  // start of the error text
  };
  const std::vector<Case> cases = {
      {"row without cover image", "<img class='lazy cimage' src='/static/images/d_60_90.jpg' width=50 height=66>Second</a>",
       "Second</a>", 501, false, "Error in parsing fic! "},
      {"story id 0", "href=\"/s/2001/", "href=\"/s/0/", 501, false, "Error in parsing fic! "},
      {"id mismatch", "", "", 777, false, "Author id in page does not match that passed to this method!"},
      {"no title", "<title>", "<titel>", 501, false, "Cannot find author name!"},
      {"no canonical link", "rel=\"canonical\"", "rel=\"alternate\"", 501, false, ""},
      {"no story section", "<div id='st_inside'>", "<div id='st_outside'>", 501, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    wxString page = AuthorPage();
    if (!c.from.empty()) {
      ASSERT_TRUE(page.Replace(c.from, c.to, false));
    }
    vxAuthorStories stories(page, Writer("Writer One", c.author));
    EXPECT_EQ(stories.IsLoaded(), c.loaded);
    if (c.loaded) {
      EXPECT_EQ(stories.GetCount(), 0u);
    } else {
      EXPECT_FALSE(stories.GetError().empty());
      EXPECT_TRUE(stories.GetError().StartsWith(c.error)) << stories.GetError();
    }
    if (std::string(c.what) == "story id 0") {
      EXPECT_TRUE(stories.GetError().Contains("The fic id is 0!")) << stories.GetError();
    }
    if (std::string(c.what) == "row without cover image") {
      EXPECT_TRUE(stories.GetError().Contains("Cannot find story image!")) << stories.GetError();
    }
  }
}

// Only a whole page is read, in the site's old form and today's: one that
// reaches its footer or its closing </html>. A page cut short (its first
// third, or after a whole row) or one whose story row never ends fails and
// yields no row, so no story of the author reads as gone; the fetch asks
// again for the same pages.
TEST(AuthorPage, OnlyAWholePageIsReadInEitherForm) {
  const wxString whole = AuthorPage();
  const wxString old_end = "<div id=p_footer class=maxwidth>footer</div></body></html>";
  ASSERT_NE(whole.find(old_end), wxString::npos);
  const wxString rows_end = whole.Left(whole.find(old_end));
  const size_t first_row_end = whole.find("</div></div></div>") + strlen("</div></div></div>");
  struct Case {
    const char* what;
    wxString page;
    const char* error;  // empty: the page reads with its three rows
  };
  const std::vector<Case> cases = {
      {"the old form", whole, ""},
      {"today's form",
       rows_end + "<div id=p_footer class=maxwidth style='float:left;clear:both;'><div style='float:left'><a "
                  "href='/tos/'>Terms of Service</a></div></div>\n</div></div>\n<script>$(function(){ "
                  "$('.lazy').lazyload(); });</script>\n</body></html>\n<!-- 0.12s -->\n",
       ""},
      {"its own end without the footer", rows_end + "</body></html>", ""},
      {"the footer, then cut", rows_end + "<div id=p_footer class=maxwidth>foo", ""},
      {"its first third", whole.Left(whole.length() / 3), "The page is cut short: it stops before its end!"},
      {"cut after its first row", whole.Left(first_row_end), "The page is cut short: it stops before its end!"},
      {"a row that never ends", whole.Left(first_row_end - 6) + "\n" + old_end,
       "The page is cut short: a story's row never ends!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool cut = *c.error != '\0';
    EXPECT_EQ(FFN_AuthorPageCut(c.page), cut);
    vxAuthorStories stories(c.page, Writer());
    EXPECT_EQ(stories.IsLoaded(), !cut) << stories.GetError();
    EXPECT_EQ(stories.GetError(), wxString(c.error));
    EXPECT_EQ(stories.GetCount(), cut ? 0u : 3u);
    vxAuthorCollection authors;
    EXPECT_EQ(authors.AddAuthor(c.page, Writer()), !cut);
    EXPECT_EQ(authors.GetAuthorStories(501) == nullptr, cut);
    EXPECT_FALSE(authors.MissingAuthor(501));
  }
}

TEST(AuthorPage, TheVanishedAuthorMarker) {
  EXPECT_TRUE(FFN_AuthorMissing("<p>x<hr size=1 noshade>User is no longer an active member.</p>"));
  EXPECT_FALSE(FFN_AuthorMissing(AuthorPage()));
  EXPECT_FALSE(FFN_AuthorMissing("User is no longer an active member."));
}

TEST(AuthorPage, CollectionKeepsParsedPagesAndRemembersMissingAuthors) {
  vxAuthorCollection authors;
  EXPECT_TRUE(authors.AddAuthor(AuthorPage(), Writer()));
  EXPECT_FALSE(authors.AddAuthor(AuthorPage(), Writer("Someone", 502)));
  EXPECT_EQ(authors.GetParseErr(), "Author id in page does not match that passed to this method!");
  vxAuthorInfo writer(501, "x"), other(502, "y");
  EXPECT_TRUE(authors.HasAuthor(&writer));
  EXPECT_FALSE(authors.HasAuthor(&other));
  EXPECT_FALSE(authors.HasAuthor(nullptr));
  EXPECT_EQ(authors.GetAuthorInfo(501)->GetAuthorName(), "Writer One");
  EXPECT_EQ(authors.GetAuthorStories(502), nullptr);
  EXPECT_TRUE(authors.AddMissing(502));
  EXPECT_FALSE(authors.AddMissing(502));
  EXPECT_TRUE(authors.MissingAuthor(502));
  authors.Clear();
  EXPECT_FALSE(authors.HasAuthor(&writer));
  EXPECT_TRUE(authors.MissingAuthor(502));
}

TEST_F(SavedStories, UpdatedOnlyWithALaterUpdatedDate) {
  vxAuthorStories stories(AuthorPage(), Writer());
  ASSERT_TRUE(stories.IsLoaded());
  // Saved 2001 was updated 1/2/2015; the row shows 7/14/2017.
  EXPECT_TRUE(stories.IsUpdated(Saved(0, 2001).get()));
  // A row without "Updated:" is never an update.
  EXPECT_FALSE(stories.IsUpdated(Saved(0, 2003).get()));
  // Same updated date as saved (1/2/2015): not updated.
  EXPECT_FALSE(stories.IsUpdated(Saved(0, 2002).get()));
}

TEST_F(SavedStories, LimitTable) {
  const wxDateTime day(2, wxDateTime::Jan, 2014);  // entry 0 was published that day
  struct Case {
    unsigned long limit_id;
    wxDateTime date;
    bool date_test_off;
    unsigned long story_id;
    bool later;
  };
  const std::vector<Case> cases = {
      {1000, day, false, 1001, true},                       // above the id, published on the limit day
      {1000, day + wxDateSpan::Day(), false, 1001, false},  // published before the limit date
      {1001, day, false, 1001, false},                      // the saved newest story itself
      {1002, day, true, 1001, false},                       // below the id, date test off
      {0, day + wxDateSpan::Year(), true, 1001, true},      // a category the saved results lack
      {1000, day + wxDateSpan::Year(), true, 1001, true},   // date test off: the id decides
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.limit_id << " " << c.story_id << " off=" << c.date_test_off);
    vxFicLimit limit(c.date, 0);
    limit.ChangeLimit(c.limit_id, c.date_test_off);
    EXPECT_EQ(limit.IdLimit(), c.limit_id);
    EXPECT_EQ(limit.IsLater(Saved(0, c.story_id).get()), c.later);
  }
}

}  // namespace
