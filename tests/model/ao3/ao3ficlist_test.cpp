// AO3 works listings: the heading, the blurbs of whole pages, failed pages,
// crossovers across the fandoms of a run, the result files and the saved
// results.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ao3works_support.h"
#include "core/ficextract.h"
#include "core/globalsettings.h"
#include "core/skeleton.h"
#include "filters/categories.h"
#include "sites/ao3/ao3con.h"
#include "sites/ao3/ao3ficlist.h"
#include "sites/ao3/ao3search.h"
#include "sites/catalog/genpickdata.h"
#include "support/recordfile.h"
#include "support/resultdisplay.h"
#include "support/tempdir.h"
#include "support/testlog.h"

namespace {

using ao3worktest::ListingPage;
using ao3worktest::ReplaceOnce;

class AO3List : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(search_.SetData(catalogue_.Holder(), 0));
    vxtest::PrepareSearchForRun(search_, display_);
    naruto_ = catalogue_.Fandom("Naruto");
    potter_ = catalogue_.Fandom("Harry Potter - J. K. Rowling");
    bleach_ = catalogue_.Fandom("Bleach");
    ASSERT_TRUE(naruto_ && potter_ && bleach_);
  }
  std::vector<unsigned long> Ids(const vxAO3ResColl& results, unsigned n) const {
    std::vector<unsigned long> ids;
    const vxUrlItemCollection* list = results.CollectionAt(n);
    for (unsigned i = 0; list && i < list->GetCount(); ++i) ids.push_back(list->IdAtIndex(i));
    return ids;
  }
  static std::vector<unsigned long> Range(unsigned long first, unsigned long n) {
    std::vector<unsigned long> ids;
    for (unsigned long i = 0; i < n; ++i) ids.push_back(first + i);
    return ids;
  }

  vxtest::ScopedTempDir dir_;
  ao3worktest::ScopedCatalogue catalogue_;
  vxtest::ResultDisplay display_;
  vxAO3Search search_;
  const vxAO3_Category* naruto_ = nullptr;
  const vxAO3_Category* potter_ = nullptr;
  const vxAO3_Category* bleach_ = nullptr;
};

TEST_F(AO3List, HeadingTable) {
  struct Case {
    const char* heading;
    bool empty;  // the list holds no blurb
    const char* error;  // empty: the page parses
    unsigned long pages;
    unsigned works;
  };
  const Case cases[] = {
      {"21 - 40 of 1,234 Works in", false, "", 62, 20},
      {"1 - 20 of 20 Works in", false, "", 1, 20},
      {"5 Works in", false, "", 1, 20},  // no other count check
      {"1 Work in", false, "", 1, 20},
      {"0 Works in", true, "", 0, 0},
      {"40 - 21 of 1,234 Works in", false, "The start index is after the end index!", 0, 0},
      {"21 - 40 of 30 Works in", false, "The end index is more than the item count!", 0, 0},
      {"x - 40 of 1,234 Works in", false, "Cannot extract/convert start work index! ", 0, 0},
      {"21 - 40 of many Works in", false, "Cannot extract/convert total work count! ", 0, 0},
      // Page counts go to the progress gauges, whose ranges are ints.
      {"1 - 20 of 42,949,672,940 Works in", false, "", 2147483647, 20},
      {"21 - 40 of 42,949,672,960 Works in", false, "The work count is too large!", 0, 0},
      {"42,949,672,960 Works in", false, "The work count is too large!", 0, 0},
      {"21 - 40 of 1,234 Works in", true, "The heading announces works, but the page has none!", 0, 0},
      // A range no page holds fails, named, whatever the page holds.
      {"1 - 99,999 of 100,000 Works in", false, "The heading's range cannot be a page's: 1 - 99,999 of 100,000!", 0, 0},
      {"0 - 20 of 100 Works in", false, "The heading's range cannot be a page's: 0 - 20 of 100!", 0, 0},
      {"1 - 21 of 100 Works in", false, "The heading's range cannot be a page's: 1 - 21 of 100!", 0, 0},
      {"99,981 - 100,000 of 100,000 Works in", false, "", 5000, 20},
      {"100,000 - 100,000 of 100,000 Works in", false, "", 5000, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.heading) + (c.empty ? " (empty)" : ""));
    vxAO3_FicList list(&search_, naruto_);
    unsigned long kept = 99;
    const bool ok = list.AddFirstPage(ListingPage(c.heading, 1001, c.empty), kept);
    if (*c.error == '\0') {
      ASSERT_TRUE(ok) << list.GetError();
      EXPECT_EQ(list.PageTotal(), c.pages);
      EXPECT_EQ(kept, c.works);
      EXPECT_EQ(list.GetCount(), c.works);
      EXPECT_EQ(list.PageItemCount(), c.works);
      EXPECT_EQ(list.PageIndex(), 1u);
    } else {
      EXPECT_FALSE(ok);
      EXPECT_EQ(kept, 0u);
      EXPECT_TRUE(list.GetError().StartsWith("PARSING ERROR : " + wxString(c.error))) << list.GetError();
      EXPECT_EQ(list.GetCount(), 0u);
      EXPECT_EQ(list.PageIndex(), 0u);
    }
  }
}

// A fandom name holding " - " in a heading without a range: "Work" comes
// before the dash.
TEST_F(AO3List, FandomNameWithDashInAPlainHeading) {
  vxAO3_FicList list(&search_, potter_);
  const wxString page = ReplaceOnce(ListingPage("3 Works in", 3001),
                                    "href=\"/tags/Naruto/works\">Naruto</a>\n</h2>",
                                    "href=\"/tags/Harry Potter - J. K. Rowling/works\">Harry Potter - J. K. Rowling</a>\n</h2>");
  unsigned long kept = 0;
  ASSERT_TRUE(list.AddFirstPage(page, kept)) << list.GetError();
  EXPECT_EQ(list.PageTotal(), 1u);
  EXPECT_EQ(kept, 20u);
}

// Pages that are not a works listing, or whose blurbs do not fit, fail
// with their error and leave the list as it was after its last good page.
TEST_F(AO3List, FailedPagesAreUndone) {
  vxAO3_FicList list(&search_, naruto_);
  unsigned long kept = 0;
  ASSERT_TRUE(list.AddFirstPage(ListingPage("1 - 20 of 45 Works in"), kept)) << list.GetError();
  ASSERT_EQ(list.GetCount(), 20u);
  ASSERT_EQ(list.PageTotal(), 3u);

  const wxString good = ListingPage("21 - 40 of 45 Works in", 2001);
  const wxString blurb3 = "<a href=\"/works/2003\">";
  struct Case {
    wxString page;
    wxString error;
  };
  const Case cases[] = {
      {"<html><head><title>Just a moment...</title></head><body>Checking your browser</body></html>",
       "PARSING ERROR : Cannot find end of header! in vxAO3_FicList::ProcessStart"},
      {ReplaceOnce(good, "<h2 class=\"heading\">", "<h2 class=\"title\">"),
       "PARSING ERROR : Cannot find works count line! in vxAO3_FicList::ProcessStart"},
      {ReplaceOnce(good, "<h3 class=\"landmark heading\">Listing Works</h3>", "<h3>Works</h3>"),
       "PARSING ERROR : Cannot start of works list! in vxAO3_FicList::ProcessStart"},
      // A works list without items: the heading announces works, none is
      // there.
      {ListingPage("21 - 40 of 45 Works in", 2001, true),
       "PARSING ERROR : The heading announces works, but the page has none! in vxAO3_FicList::FicParsingLoop"},
      // Items of another layout, none naming its work: none reads.
      {[&good] {
         wxString page = good;
         page.Replace("<a href=\"/works/", "<a href=\"/series/");
         return page;
       }(),
       "PARSING ERROR : Parsing error in vxAO3Fanfic::"},
      // No blurb reads: the page fails with the first one's error.
      {[&good] {
         wxString page = good;
         page.Replace("<dt class=\"words\">Words:</dt>", "<dt>Words:</dt>");
         return page;
       }(),
       "PARSING ERROR : Parsing error in vxAO3Fanfic::"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    ASSERT_NE(c.page, good);
    EXPECT_FALSE(list.AddPage(c.page, kept));
    EXPECT_EQ(kept, 0u);
    EXPECT_TRUE(list.GetError().StartsWith(c.error)) << list.GetError();
    EXPECT_EQ(list.GetCount(), 20u);
    EXPECT_EQ(list.PageIndex(), 1u);
    EXPECT_EQ(list.PageTotal(), 3u);
    EXPECT_EQ(list.GrandTotal(), 20u);
    EXPECT_EQ(list.PageItemCount(), 0u);
  }
  // The first blurb that failed is named with its message and quoted,
  // its whole item.
  ASSERT_FALSE(list.AddPage(cases[5].page, kept));
  EXPECT_NE(list.GetError().Find(" : Cannot find wordcount! in vxAO3_FicList::FicParsingLoop\nSOURCE EXTRACT :\n"
                                 "<li class=\"work blurb group\" id=\"work_1001\" role=\"article\">\n"
                                 "<!--title, author, fandom-->\n<div class=\"header module\">\n<h4 class=\"heading\">\n"
                                 "<a href=\"/works/2001\">"),
            wxNOT_FOUND)
      << list.GetError();

  ASSERT_TRUE(list.AddPage(good, kept)) << list.GetError();
  EXPECT_EQ(kept, 20u);
  EXPECT_EQ(list.GetCount(), 40u);
  EXPECT_EQ(list.PageIndex(), 2u);
  EXPECT_EQ(list.PageItemCount(), 20u);
}

// A blurb that does not read is left out and named in the step log; the
// page keeps the works it can read, and the run's panel is told how many
// were left out and why. A row whose item never closes ends where the
// next row opens, in the early form and today's: it costs no row after it;
// a row's opening in a summary (the users' own markup) opens no row.
TEST_F(AO3List, UnreadableBlurbsAreLeftOutAndTheOthersKept) {
  const bool logging = globalsettings::dologging;
  globalsettings::dologging = true;
  const wxString good = ListingPage("1 - 20 of 45 Works in", 2001);
  const wxString today = ao3worktest::Fixture("works_2026.html");
  wxString every_early = good;
  every_early.Replace("</li>\n<li class=\"work blurb group\" id=\"work_", "\n<li class=\"work blurb group\" id=\"work_");
  wxString every_today = today;
  every_today.Replace("</li>\n<li id=\"work_", "\n<li id=\"work_");
  const wxString summary_row = "<p>A long road.</p><ul><li id=\"work_999\">One of the author's own</li></ul>";
  const auto unclosed = [](const wxString& page, const wxString& next) {
    return ReplaceOnce(page, "</li>\n" + next, "\n" + next);
  };
  const wxString bad_rating = ReplaceOnce(good, "<span class=\"rating-explicit rating\"", "<span class=\"rating-adult rating\"");
  const wxString bad_parts = "<dd class=\"chapters\">3/many</dd>";
  struct Case {
    const char* name;
    wxString page;
    std::vector<unsigned long> kept;  // the ids of the works kept
    unsigned long blurbs;             // blurbs the page holds
    unsigned long left_out;
    wxString reason;                  // why the first left out did not read
    std::vector<std::string> logged;
  };
  // Works 2001 to 2020 but those named.
  auto all_but = [](std::vector<unsigned long> out) {
    std::vector<unsigned long> ids;
    for (unsigned long id : Range(2001, 20))
      if (std::find(out.begin(), out.end(), id) == out.end()) ids.push_back(id);
    return ids;
  };
  const Case cases[] = {
      {"the third work's rating has another name", bad_rating, all_but({2003}), 20, 1, "Rating unrecognized!",
       {" : Rating unrecognized! in vxAO3_FicList::FicParsingLoop\nSOURCE EXTRACT :\n<li class=\"work blurb group\" "
        "id=\"work_1003\" role=\"article\">\n<!--title, author, fandom-->\n<div class=\"header module\">\n"
        "<h4 class=\"heading\">\n<a href=\"/works/2003\">"}},
      {"two works fail, each with its reason",
       ReplaceOnce(bad_rating, "<dd class=\"chapters\">3/?</dd>", bad_parts), all_but({2001, 2003}), 20, 2,
       "Estimated part count is not a number!",
       {"Estimated part count is not a number!", "Rating unrecognized!"}},
      // The first work's item never closes and the second's never opens:
      // the first row would take the second work's tags, counts and
      // series. The heading counts the rows the page has.
      {"a blurb runs into the next work",
       ReplaceOnce(ListingPage("1 - 19 of 45 Works in", 2001),
                   "</li>\n<li class=\"work blurb group\" id=\"work_1002\" role=\"article\">", "\n"),
       all_but({2001, 2002}), 19, 1, "The text of one work runs into another work!",
       {"The text of one work runs into another work!"}},
      // An item of another form among the blurbs: no work of its own.
      {"a row of another form",
       ReplaceOnce(good, "<li class=\"work blurb group\" id=\"work_1004\" role=\"article\">",
                   "<li class=\"mystery work blurb group\" id=\"work_1004\" role=\"article\">"
                   "<div class=\"mystery header module\"><h4 class=\"heading\">Mystery Work</h4></div></li>\n"
                   "<li class=\"work blurb group\" id=\"work_1004\" role=\"article\">"),
       all_but({}), 21, 1, "Error in getting fic id : The specified start of the field was not found!",
       {"Error in getting fic id : "}},
      {"the fourth row never closes", unclosed(good, "<li class=\"work blurb group\" id=\"work_1005\""),
       all_but({}), 20, 0, "", {}},
      {"no row closes", every_early, all_but({}), 20, 0, "", {}},
      {"the last row never closes", ReplaceOnce(good, "</li>\n</ol>", "\n</ol>"), all_but({}), 20, 0, "", {}},
      {"the first row never closes, a row's opening in its summary",
       unclosed(ReplaceOnce(good, "<p>A long road.</p>", summary_row),
                "<li class=\"work blurb group\" id=\"work_1002\""),
       all_but({}), 20, 0, "", {}},
      {"today's first row never closes", unclosed(today, "<li id=\"work_6002\""), Range(6001, 3), 3, 0, "", {}},
      {"no row of today's closes", every_today, Range(6001, 3), 3, 0, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vxAO3_FicList list(&search_, naruto_);
    unsigned long kept = 0;
    ASSERT_TRUE(list.AddFirstPage(c.page, kept)) << list.GetError();
    std::vector<unsigned long> ids;
    for (unsigned i = 0; i < list.GetCount(); ++i) ids.push_back(list.IdAtIndex(i));
    EXPECT_EQ(ids, c.kept);
    EXPECT_EQ(kept, c.kept.size());
    EXPECT_EQ(list.PageItemCount(), c.kept.size());
    EXPECT_EQ(list.GrandTotal(), c.blurbs);
    // A whole page with unreadable blurbs is no cut page.
    EXPECT_FALSE(AO3ListingCut(c.page));
    const vxPageLeftOut out = list.TakeLeftOut();
    EXPECT_EQ(out.rows, c.left_out);
    if (c.left_out > 0) {
      EXPECT_EQ(out.page, 1u);
    }
    EXPECT_EQ(out.reason, c.reason);
    EXPECT_EQ(list.TakeLeftOut().rows, 0u);  // told once
    for (const std::string& line : c.logged) EXPECT_TRUE(vxtest::LogContains(line)) << line;
    if (c.page.Contains(summary_row)) {
      EXPECT_NE(list.ItemAt(0)->GetDescription().Find("One of the author's own"), wxNOT_FOUND);
    }
  }
  globalsettings::dologging = logging;
}

// A listing page cut short fails as cut, whether it stops inside its list
// (in a blurb or between two) or before it, in its header; the fetch asks
// such a page again. A whole page is never cut: one whose list closes on
// fewer works than its heading counts is read, and its notice says so, as
// are pages whose rows are of another form.
TEST_F(AO3List, ACutListingIsNoShortPage) {
  const wxString good = ListingPage("1 - 20 of 45 Works in", 2001);
  const wxString opening = "<li class=\"work blurb group\" id=\"work_";
  // The page up to the opening of blurb n (0: the first).
  auto up_to_blurb = [&opening](const wxString& page, int n) {
    size_t at = page.find(opening);
    for (int i = 0; i < n && at != wxString::npos; ++i) at = page.find(opening, at + 1);
    EXPECT_NE(at, wxString::npos);
    return page.substr(0, at);
  };
  // The page with blurbs n and later taken out of its closed list.
  auto first_blurbs = [&](const wxString& page, int n) {
    return up_to_blurb(page, n) + page.substr(page.find("</ol>\n<h3 class=\"landmark heading\">Pages Navigation"));
  };
  const wxString cut_blurb = "The page is cut short: its list of works never closes!";
  const wxString cut_end = "The page is cut short: it stops before its end!";
  wxString no_comments = good;
  no_comments.Replace("<!--title, author, fandom-->", "");
  struct Case {
    const char* name;
    wxString page;
    wxString error;  // empty: the page reads
    unsigned works;
    unsigned long missing;  // the works its heading counts that it lacks
    wxString notice;        // why the page's notice counts them
  };
  const Case cases[] = {
      {"cut inside its third blurb", good.substr(0, good.find("<dl class=\"stats\">", good.find("/works/2003"))),
       cut_blurb, 0, 0, ""},
      {"cut between its tenth and eleventh blurbs", up_to_blurb(good, 10), cut_blurb, 0, 0, ""},
      {"cut after its heading", good.substr(0, good.find("<ol class=\"work index group\">")), cut_end, 0, 0, ""},
      {"cut after its list", good.substr(0, good.find("<h3 class=\"landmark heading\">Pages Navigation")), cut_end,
       0, 0, ""},
      {"a closed list of 10 of the 20 works its range counts", first_blurbs(good, 10), "", 10, 10,
       "the page holds 10 of the 20 works its heading counts"},
      {"a closed list of 19 of the 20 works its range counts", first_blurbs(good, 19), "", 19, 1,
       "the page holds 19 of the 20 works its heading counts"},
      {"a closed list of 3 of the 5 works a plain heading counts", first_blurbs(ListingPage("5 Works in", 2001), 3),
       "", 3, 2, "the page holds 3 of the 5 works its heading counts"},
      {"the last page's shorter range", first_blurbs(ListingPage("41 - 45 of 45 Works in", 2001), 5), "", 5, 0, ""},
      {"a plain heading of 3 works", first_blurbs(ListingPage("3 Works in", 2001), 3), "", 3, 0, ""},
      {"a whole page", good, "", 20, 0, ""},
      {"a whole page without the title comments", no_comments, "", 20, 0, ""},
      // A list in a summary closes inside its blurb, not the works list.
      {"a whole page with a list in a summary",
       ReplaceOnce(good, "<p>A long road.</p>", "<ol><li>one</li><li><ol><li>two</li></ol></li></ol><p>A long road.</p>"),
       "", 20, 0, ""},
      {"a whole page with a comment after its end", good + "<!-- served in 0.2 s -->\n", "", 20, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AO3ListingCut(c.page), !c.error.empty());
    vxAO3_FicList list(&search_, naruto_);
    unsigned long kept = 0;
    const bool ok = list.AddFirstPage(c.page, kept);
    EXPECT_EQ(ok, c.error.empty()) << list.GetError();
    EXPECT_EQ(list.GetCount(), c.works);
    if (!c.error.empty()) {
      EXPECT_TRUE(list.GetError().StartsWith("PARSING ERROR : " + c.error)) << list.GetError();
      continue;
    }
    const vxPageLeftOut out = list.TakeLeftOut();
    EXPECT_EQ(out.reason, c.notice);
    EXPECT_EQ(out.rows, c.missing);
  }
  // A short page that also left a work out names both.
  vxAO3_FicList list(&search_, naruto_);
  unsigned long kept = 0;
  ASSERT_TRUE(list.AddFirstPage(ReplaceOnce(first_blurbs(good, 19), "<span class=\"rating-explicit rating\"",
                                            "<span class=\"rating-adult rating\""),
                                kept))
      << list.GetError();
  EXPECT_EQ(kept, 18u);
  const vxPageLeftOut out = list.TakeLeftOut();
  EXPECT_EQ(out.rows, 2u);
  EXPECT_EQ(out.reason, "Rating unrecognized!; the page holds 19 of the 20 works its heading counts");
  // Pages that are no listing are not cut when whole: the reader says what
  // they are. Cut short, they are, as any page of a site.
  EXPECT_FALSE(AO3ListingCut("<html><head><title>Just a moment...</title></head><body></body></html>"));
  EXPECT_FALSE(AO3ListingCut(ListingPage("0 Works in", 1001, true)));
  EXPECT_FALSE(AO3ListingCut(ListingPage("1 - 99,999 of 100,000 Works in")));
  EXPECT_TRUE(AO3ListingCut("<html><head><title>Archive of Our Own</title></head><body><div id=\"header\">"));
  EXPECT_TRUE(AO3ListingCut(good.substr(0, good.find("<!-- END header -->"))));
}

TEST_F(AO3List, CrossoverSeenUnderAnEarlierFandomIsDropped) {
  vxAO3ResColl results(&search_);
  wxString error;
  EXPECT_FALSE(results.CreateItemCollection(ListingPage("1 Work in"), error));
  EXPECT_FALSE(results.CreateItemCollection(ListingPage("1 Work in"), nullptr, error));
  ASSERT_TRUE(results.CreateItemCollection(ListingPage("1 - 20 of 40 Works in"), naruto_, error)) << error;
  ASSERT_TRUE(results.AddPage(ListingPage("21 - 40 of 40 Works in", 2001), error)) << error;
  // Harry Potter's listing holds the crossover 1003 and new works.
  wxString potter_page = ListingPage("1 - 20 of 20 Works in", 3001);
  potter_page = ReplaceOnce(potter_page, "<a href=\"/works/3003\">", "<a href=\"/works/1003\">");
  ASSERT_TRUE(results.CreateItemCollection(potter_page, potter_, error)) << error;
  // A failed first page leaves no list.
  EXPECT_FALSE(results.CreateItemCollection("<html>not a listing</html>", bleach_, error));
  EXPECT_TRUE(error.StartsWith("PARSING ERROR : Cannot find end of header!")) << error;

  ASSERT_EQ(results.GetCount(), 2u);
  EXPECT_EQ(results.GetCurrentIndex(), 1u);
  std::vector<unsigned long> naruto_ids = Range(1001, 20);
  for (unsigned long id : Range(2001, 20)) naruto_ids.push_back(id);
  EXPECT_EQ(Ids(results, 0), naruto_ids);
  std::vector<unsigned long> potter_ids = Range(3001, 20);
  potter_ids.erase(potter_ids.begin() + 2);
  EXPECT_EQ(Ids(results, 1), potter_ids);
  EXPECT_EQ(results.ListAt(0)->GetCatName(), "Naruto");
  EXPECT_EQ(results.ListAt(1)->GetName(), "Harry Potter - J. K. Rowling");
  EXPECT_EQ(results.PageTotal(), 1u);

  // The crossover lists its listing's fandom first, then the fandoms the
  // catalogue knows.
  const vxAO3Fanfic* crossover = static_cast<const vxAO3_FicList*>(results.CollectionAt(0))->ItemAt(2);
  ASSERT_TRUE(crossover);
  EXPECT_EQ(crossover->GetFandoms(), "Naruto, Kuroko's Basket, Harry Potter - J. K. Rowling");

  std::unique_ptr<vxFicExtract> extract = results.MakeFicExtract(1, 0);
  ASSERT_TRUE(extract);
  EXPECT_EQ(extract->fic_id, 3001u);
  EXPECT_FALSE(results.MakeFicExtract(1, 19));
  EXPECT_FALSE(results.MakeFicExtract(2, 0));
}

TEST_F(AO3List, ResultFileLinksOnlyFandomsWithWorksInTheCategory) {
  auto skeleton = std::make_unique<vxSkeletonMultiple>();
  skeleton->main_header = "<html>";
  skeleton->category_link = "<a href=\"<<#CATF_MAINLINK#>>\"><<#CAT_NAME#>></a> <<#CATF_PERCENT#>>";
  skeleton->category_link_separator = "|";
  skeleton->header_below_links = "<hr>";
  skeleton->category_header = "<h2><<#CAT_NAME#>> <<#ITEM_RCOUNT#>>/<<#CAT_TOTALCOUNT#>></h2>";
  skeleton->item = "<p><<#ITEM_ID#>> <<#ITEMF_FANDOMS#>></p>";
  skeleton->item_separator = "";
  skeleton->category_footer = "</h2end>";
  skeleton->main_footer = "</html>";
  search_.MakeLocalSkeleton(skeleton.get());

  search_.GetSelector()->AddCategory("Anime & Manga", "Foo & Bar, Baz; Qux", false);
  const vxAO3_Category* foo = catalogue_.Fandom("Foo & Bar, Baz; Qux");
  vxAO3ResColl results(&search_);
  wxString error;
  // The first work alone, its blurb ending at the list's end.
  const wxString page = ListingPage("1 Work in");
  const wxString one_work =
      page.substr(0, page.find("<li class=\"work blurb group\" id=\"work_1002\"")) + "</ol></div></div></body></html>";
  ASSERT_TRUE(results.CreateItemCollection(one_work, naruto_, error)) << error;
  ASSERT_TRUE(results.CreateItemCollection(one_work, bleach_, error)) << error;  // all seen: none kept
  ASSERT_TRUE(results.CreateItemCollection(ReplaceOnce(one_work, "/works/1001\"", "/works/4001\""), foo, error))
      << error;
  ASSERT_EQ(results.GetCount(), 3u);
  ASSERT_EQ(results.CollectionAt(1)->GetCount(), 0u);

  ASSERT_TRUE(results.WriteToHTML(vxCategories::DEFCAT)) << results.GetOutputError();
  const std::string html =
      vxtest::ReadFileBytes(search_.GetCategories()->GetFullPath(vxCategories::DEFCAT).ToStdString());
  const std::string naruto_url = naruto_->GetUrl().ToStdString();
  const std::string foo_url = foo->GetUrl().utf8_string();
  EXPECT_EQ(html, "<html>\n"
                  "<a href=\"" + naruto_url + "\">Naruto</a> 100.00%\n"
                  "| <a href=\"" + foo_url + "\">Foo &amp; Bar, Baz; Qux</a> 100.00%\n"
                  "<hr>\n"
                  "<h2>Naruto 1/1</h2>\n<p>1001 Naruto</p>\n</h2end>\n"
                  "<h2>Foo &amp; Bar, Baz; Qux 1/1</h2>\n<p>4001 Foo &amp; Bar, Baz; Qux, Naruto</p>\n</h2end>\n"
                  "</html>\n");

  // A file that cannot be written is reported, not fatal.
  search_.GetCategories()->SetBaseDir(wxString::FromUTF8(dir_.Path()) + "/missing/dir");
  EXPECT_FALSE(results.WriteToHTML(vxCategories::DEFCAT));
  EXPECT_FALSE(results.GetOutputError().empty());
}

TEST_F(AO3List, SavedResultsReadBackAgainstTheCatalogue) {
  vxAO3ResColl results(&search_);
  wxString error;
  ASSERT_TRUE(results.CreateItemCollection(ListingPage("1 - 20 of 20 Works in"), naruto_, error)) << error;
  ASSERT_TRUE(results.CreateItemCollection(ListingPage("1 - 20 of 20 Works in", 3001), potter_, error)) << error;
  ASSERT_TRUE(vxtest::WriteRecord(results, "results.dat"));

  vxAO3ResColl back(&search_);
  ASSERT_TRUE(vxtest::ReadRecord(back, "results.dat", &error)) << error;
  ASSERT_EQ(back.GetCount(), 2u);
  EXPECT_EQ(back.ListAt(0)->GetCat(), naruto_);
  EXPECT_EQ(back.ListAt(1)->GetCat(), potter_);
  EXPECT_EQ(back.ListAt(1)->GetName(), "Harry Potter - J. K. Rowling");
  EXPECT_EQ(Ids(back, 0), Ids(results, 0));
  EXPECT_EQ(Ids(back, 1), Ids(results, 1));

  // A fandom the catalogue no longer has drops its list.
  std::string text = vxtest::ReadFileBytes("results.dat");
  const std::string key = potter_->GetCombo().utf8_string();
  const size_t at = text.find("\n" + key + "\n");
  ASSERT_NE(at, std::string::npos);
  text.replace(at + 1, key.size(), "Books & Literature;Gone Fandom");
  ASSERT_TRUE(vxtest::WriteFileBytes("dropped.dat", text));
  vxAO3ResColl dropped(&search_);
  ASSERT_TRUE(vxtest::ReadRecord(dropped, "dropped.dat", &error)) << error;
  ASSERT_EQ(dropped.GetCount(), 1u);
  EXPECT_EQ(dropped.ListAt(0)->GetCat(), naruto_);

  // Without a catalogue the read fails with the reader's error.
  vxAO3Search unbound;
  vxAO3ResColl orphan(&unbound);
  EXPECT_FALSE(vxtest::ReadRecord(orphan, "results.dat", &error));
  EXPECT_NE(error.Find(" IN "), wxNOT_FOUND) << error;
}

// Today's listings open a blurb with its id first and carry no opening
// marker: a blurb then ends where the next work's title comment starts.
TEST_F(AO3List, BlurbsWithoutTheOpeningMarkerEndAtTheNextWork) {
  vxAO3_FicList list(&search_, naruto_);
  unsigned long kept = 0;
  ASSERT_TRUE(list.AddFirstPage(ao3worktest::Fixture("works_nomarker.html"), kept)) << list.GetError();
  ASSERT_EQ(kept, 3u);
  struct Expected {
    unsigned long id, words, kudos;
    const char* fandoms;
    const char* summary;  // held in the work's summary
  };
  const Expected expected[] = {
      {5001, 2500, 40, "Naruto", "Sequel to <a href=\"/works/999\">Dawn</a>.</p>\n<ol>\n<li>Morning</li>"},
      {5002, 700, 5, "Naruto, Bleach", "<a href=\"https://archiveofourown.org/works/998\">the first part</a>"},
      {5003, 9001, 77, "Naruto", "<li>First<ol><li>early</li></ol></li>\n<li>Second</li>"},
  };
  for (unsigned i = 0; i < 3; ++i) {
    SCOPED_TRACE(expected[i].id);
    const vxAO3Fanfic* work = list.ItemAt(i);
    ASSERT_TRUE(work);
    EXPECT_EQ(work->GetID(), expected[i].id);
    EXPECT_EQ(work->GetWordcount(), expected[i].words);
    EXPECT_EQ(work->GetKudos(), expected[i].kudos);
    EXPECT_EQ(work->GetFandoms(), expected[i].fandoms);
    EXPECT_NE(work->GetDescription().Find(expected[i].summary), wxNOT_FOUND) << work->GetDescription();
  }

  // The fixture listing in today's form gives the works of the marked one,
  // and so does a page where a single opening lost its marker.
  const wxString marked = ListingPage("1 - 20 of 20 Works in");
  wxString today = marked;
  for (unsigned long id = 1001; id <= 1020; ++id)
    today = ReplaceOnce(today, wxString::Format("<li class=\"work blurb group\" id=\"work_%lu\" role=\"article\">", id),
                        wxString::Format("<li id=\"work_%lu\" class=\"work blurb group work-%lu user-7\" "
                                         "role=\"article\">", id, id));
  const wxString one_lost = ReplaceOnce(marked, "<li class=\"work blurb group\" id=\"work_1002\"",
                                        "<li class=\"work group\" id=\"work_1002\"");
  vxAO3_FicList reference(&search_, naruto_);
  ASSERT_TRUE(reference.AddFirstPage(marked, kept)) << reference.GetError();
  ASSERT_EQ(reference.GetCount(), 20u);
  for (const wxString& page : {today, one_lost}) {
    vxAO3_FicList other(&search_, bleach_);
    ASSERT_TRUE(other.AddFirstPage(page, kept)) << other.GetError();
    ASSERT_EQ(other.GetCount(), 20u);
    for (unsigned i = 0; i < 20; ++i) EXPECT_EQ(other.ItemAt(i)->ToText(), reference.ItemAt(i)->ToText()) << i;
  }
}

// Summaries are the authors' own markup: links to other works and lists
// stay inside their work, on pages with and without opening markers.
TEST_F(AO3List, LinksAndListsInSummariesStayInTheirWork) {
  struct Case {
    const char* what;
    unsigned work;  // its index on the page
    const char* summary;
    const char* kept;  // found in the work's summary, whose outer ends are dropped
  };
  const Case cases[] = {
      {"links to other works", 1,
       "<p>Sequel to <a href=\"/works/999\">Dawn</a>, see <a href=\"/works/998\">Noon</a></p>",
       "Sequel to <a href=\"/works/999\">Dawn</a>, see <a href=\"/works/998\">Noon</a>"},
      {"a link after a quote in the summary", 1,
       "<blockquote><p>From <a href=\"/works/999\">Dawn</a></p></blockquote><p><a href=\"/works/997\">x</a></p>",
       "From <a href=\"/works/999\">Dawn</a>"},
      {"an ordered list", 1, "<ol><li>one</li><li>two</li></ol>", "<li>one</li><li>two</li>"},
      {"an ordered list in capitals", 1, "<OL type=\"i\"><LI>one</LI></OL>", "<LI>one</LI>"},
      {"nested lists in the last work", 19,
       "<ol>\n<li>one<ol><li>inner</li></ol></li>\n</ol>\n<ol start=\"3\"><li>three</li></ol>",
       "<li>one<ol><li>inner</li></ol></li>\n</ol>\n<ol start=\"3\"><li>three</li>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const wxString marked = ReplaceOnce(ListingPage("1 - 20 of 20 Works in"),
                                        wxString::Format("<p>Summary of work %u.</p>", c.work + 1), c.summary);
    const wxString today =
        ReplaceOnce(marked, "<li class=\"work blurb group\" id=\"work_1003\"", "<li id=\"work_1003\" class=\"work\"");
    for (const wxString& page : {marked, today}) {
      vxAO3_FicList list(&search_, naruto_);
      unsigned long kept = 0;
      ASSERT_TRUE(list.AddFirstPage(page, kept)) << list.GetError();
      std::vector<unsigned long> ids;
      for (unsigned i = 0; i < list.GetCount(); ++i) ids.push_back(list.IdAtIndex(i));
      EXPECT_EQ(ids, Range(1001, 20));
      const vxAO3Fanfic* work = list.ItemAt(c.work);
      ASSERT_TRUE(work);
      EXPECT_EQ(work->GetWordcount(), c.work == 1 ? 800u : 1000u);
      EXPECT_NE(work->GetDescription().Find(c.kept), wxNOT_FOUND) << work->GetDescription();
    }
  }
}

// The works of a run point into the catalogue the search is bound to, which
// the results keep alive: catalogues accepted during the run and released
// again leave the results whole.
TEST_F(AO3List, WorksKeepTheSearchCatalogueWhileNewOnesAreAccepted) {
  auto skeleton = std::make_unique<vxSkeletonMultiple>();
  skeleton->category_header = "<h2><<#CAT_NAME#>></h2>";
  skeleton->item = "<p><<#ITEM_ID#>> <<#ITEMF_FANDOMS#>></p>";
  search_.MakeLocalSkeleton(skeleton.get());
  const vxGen_CatHolderPtr bound = search_.GetHolder();
  ASSERT_EQ(bound, catalogue_.Holder());
  const vxAO3_Category* kuroko = catalogue_.Fandom("Kuroko's Basket");

  auto results = std::make_unique<vxAO3ResColl>(&search_);
  wxString error;
  catalogue_.AcceptNew();  // the current catalogue is no longer the search's
  ASSERT_TRUE(results->CreateItemCollection(ListingPage("1 - 20 of 40 Works in"), naruto_, error)) << error;
  catalogue_.AcceptNew();  // and the one that was current is gone
  ASSERT_TRUE(results->AddPage(ListingPage("21 - 40 of 40 Works in", 1021), error)) << error;
  catalogue_.AcceptNew();

  const vxAO3_FicList* list = results->ListAt(0);
  ASSERT_EQ(list->GetCount(), 40u);
  const vxAO3Fanfic* crossover = list->ItemAt(2);
  ASSERT_EQ(crossover->FandomCount(), 3u);
  EXPECT_EQ(crossover->FandomAt(1), kuroko);
  EXPECT_EQ(crossover->FandomAt(2), potter_);

  ASSERT_TRUE(results->WriteToHTML(vxCategories::DEFCAT)) << results->GetOutputError();
  const std::string html =
      vxtest::ReadFileBytes(search_.GetCategories()->GetFullPath(vxCategories::DEFCAT).ToStdString());
  EXPECT_NE(html.find("<p>1003 Naruto, Kuroko's Basket, Harry Potter - J. K. Rowling</p>"), std::string::npos)
      << html;
  EXPECT_NE(html.find("<p>1023 Naruto, Kuroko's Basket, Harry Potter - J. K. Rowling</p>"), std::string::npos);

  // Saved results read back against the search's catalogue keep it too.
  ASSERT_TRUE(vxtest::WriteRecord(*results, "results.dat"));
  results.reset();
  vxAO3ResColl back(&search_);
  ASSERT_TRUE(vxtest::ReadRecord(back, "results.dat", &error)) << error;
  ASSERT_EQ(back.GetCount(), 1u);
  EXPECT_EQ(back.ListAt(0)->ItemAt(2)->FandomAt(1), kuroko);
}

}  // namespace
