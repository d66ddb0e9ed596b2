// The FFN listing-page parse of a category's result list: names check,
// story total and page count, entries, undo of a failed page, records.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/ficextract.h"
#include "core/globalsettings.h"
#include "support/ffncatpages.h"
#include "ffnitem_testsupport.h"
#include "net/threadevent.h"
#include "sites/ffn/ffncategory.h"
#include "sites/ffn/ffnitemcoll.h"
#include "sites/ffn/ffnsearch.h"
#include "support/recordfile.h"
#include "support/tempdir.h"
#include "support/testlog.h"

namespace {

using ffnitemtest::WithHeader;

class FFNItemPage : public ffnitemtest::NarutoPageTest {
 protected:
  std::vector<unsigned long> Ids(const vxFFNItemCollection& list) const {
    std::vector<unsigned long> ids;
    for (unsigned i = 0; i < list.GetCount(); ++i) ids.push_back(list.IdAtIndex(i));
    return ids;
  }
};

TEST_F(FFNItemPage, WholePageGivesItsStoriesCountsAndEvents) {
  vxFFNItemCollection list(&search, naruto.get());
  unsigned long count = 0;
  ASSERT_TRUE(list.AddFirstPage(page1, count)) << list.GetError();
  EXPECT_EQ(count, 5u);
  EXPECT_EQ(Ids(list), (std::vector<unsigned long>{1001, 1002, 1003, 1004, 1006}));
  // The dropped story still counts.
  EXPECT_EQ(list.GrandTotal(), 6u);
  EXPECT_EQ(list.PageItemCount(), 5u);
  EXPECT_EQ(list.GetPageItemTotal(), 1234u);
  EXPECT_EQ(list.PageTotal(), 50u);
  EXPECT_EQ(list.PageIndex(), 1u);
  EXPECT_EQ(list.GetHighID(), 1001u);
  EXPECT_EQ(list.ItemAt(0)->GetCatLink(), naruto.get());
  display.Pump();
  EXPECT_EQ(display.Types(), (std::vector<wxEventType>{vx_RESLISTBOX_NEWCAT_EVENT, vx_RESORG_PAGEDONE_EVENT}));
  EXPECT_EQ(display.PageIds(), (std::vector<std::vector<unsigned long>>{{1001, 1002, 1003, 1004, 1006}}));
  EXPECT_EQ(display.Ints(vx_RESORG_PAGEDONE_EVENT), std::vector<int>{5});

  // A second page appends and keeps the high id of the first.
  ASSERT_TRUE(list.AddPage(page1, count));
  EXPECT_EQ(list.GetCount(), 10u);
  EXPECT_EQ(list.GrandTotal(), 12u);
  EXPECT_EQ(list.PageIndex(), 2u);
  EXPECT_EQ(list.GetHighID(), 1001u);
}

TEST_F(FFNItemPage, CountHeaderGivesTotalAndPageCount) {
  struct Case {
    const char* header;
    unsigned long total, pages;
  } cases[] = {
      {"1,234 | Page 1 of 50 <a href='/anime/Naruto/?&srt=1&r=10&p=50'>Last</a>", 1234, 50},
      {"24 | Page 1", 24, 1},
      {"25 | Page 1", 25, 1},
      {"26 | Page 1", 26, 2},
      {"0 | ", 0, 0},
      // The short form is approximate: the last page's link, else the next
      // page's, else the current page in bold.
      {"12.3K | Page 1 <a href='/anime/Naruto/?&srt=1&r=10&p=2'>2</a> <a href='/anime/Naruto/?&srt=1&r=10&p=493'>Last</a> "
       "<a href='/anime/Naruto/?&srt=1&r=10&p=2'>Next &#187;</a>",
       12300, 493},
      {"12.3K | Page 7 <a href='/anime/Naruto/?&srt=1&r=10&p=6'>&#171; Prev</a> "
       "<a href='/anime/Naruto/?&srt=1&r=10&p=8'>Next &#187;</a>",
       12300, 8},
      {"12.3K | Page 493 <a href='/anime/Naruto/?&srt=1&r=10&p=492'>&#171; Prev</a> <b>493</b>", 12300, 493},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    vxFFNItemCollection list(&search, naruto.get());
    unsigned long count = 0;
    ASSERT_TRUE(list.AddFirstPage(WithHeader(page1, c.header), count)) << list.GetError();
    EXPECT_EQ(list.GetPageItemTotal(), c.total);
    EXPECT_EQ(list.PageTotal(), c.pages);
    EXPECT_EQ(count, 5u);
  }
  // A small category shows no header: one page, the catalogue's count.
  vxFFNItemCollection small(&search, naruto.get());
  unsigned long count = 0;
  ASSERT_TRUE(small.AddFirstPage(WithHeader(page1, ""), count)) << small.GetError();
  EXPECT_EQ(small.PageTotal(), 1u);
  EXPECT_EQ(small.GetPageItemTotal(), 1234u);
}

TEST_F(FFNItemPage, MalformedPagesFailWithTheirMessage) {
  const wxString header_place = " in vxFFNItemCollectionCore::PageAndItemCount";
  const wxString page_place = " in 1## vxFFNItemCollectionCore::ProcessPage";
  struct Case {
    wxString page;
    wxString error_start;
  } cases[] = {
      // A page cut short after its header's count.
      {page1.Left(page1.find("<center")) + "<center style='margin-top:5px;margin-bottom:5px;'>1,234 Page 1",
       "PARSING ERROR : Could not get itemcount!" + header_place},
      {WithHeader(page1, "many | Page 1"), "PARSING ERROR : Could not convert itemcount!" + header_place},
      // Counts past what the page count (and a gauge) can hold.
      {WithHeader(page1, "53,687,091,225 | Page 1"), "PARSING ERROR : The story count is too large!" + header_place},
      {WithHeader(page1, "99,999,999,999,999,999,999 | Page 1"),
       "PARSING ERROR : Could not convert itemcount!" + header_place},
      {WithHeader(page1, "12.3K | Page 1 <a href='/x/?&p=4294967296'>Last</a>"),
       "PARSING ERROR : The story count is too large!" + header_place},
      {WithHeader(page1, "12.3K | Page 1 <a href='/x/'>more</a>"),
       "PARSING ERROR : Could not determine pagecount!" + header_place},
      {ffncattest::FixtureW("listing_bleach.html"), "PARSING ERROR : Could not get names!" + page_place},
      {ffncattest::FixtureW("listing_missing.html"), "PARSING ERROR : Could not get names!" + page_place},
      {ffncattest::FixtureW("listing_cross.html"), "PARSING ERROR : Could not get names!" + page_place},
      {wxString("<html><body>Retry later</body></html>"), "PARSING ERROR : Could not get names!" + page_place},
      {wxString(), "PARSING ERROR : Could not get names!" + page_place},
      // Cut inside its last story's entry: a cut page, not a short one.
      {page1.Left(page1.rfind("</div></div></div>")),
       "PARSING ERROR : The page is cut short: a story's entry never ends!" + page_place},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error_start.ToStdString());
    vxFFNItemCollection list(&search, naruto.get());
    unsigned long count = 7;
    EXPECT_FALSE(list.AddFirstPage(c.page, count));
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(list.GetError().StartsWith(c.error_start)) << list.GetError();
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(list.PageIndex(), 0u);
  }
  // A page where no entry reads fails with the first one's error.
  wxString broken = page1;
  for (const char* rating : {"Rated: K+ -", "Rated: T -", "Rated: M -", "Rated: K -"}) broken.Replace(rating, "Rated: MA -");
  vxFFNItemCollection list(&search, naruto.get());
  unsigned long count = 0;
  EXPECT_FALSE(list.AddFirstPage(broken, count));
  EXPECT_TRUE(list.GetError().StartsWith("PARSING ERROR : Parsing error in vxFFNItemCore::Rating2Words at position "))
      << list.GetError();
  EXPECT_TRUE(list.GetError().Contains(" : Rating is malformed!" + page_place + "\nSOURCE EXTRACT :\n ' style="));
}

TEST_F(FFNItemPage, FailedLaterPageRollsBackExactlyThatPage) {
  vxFFNItemCollection list(&search, naruto.get());
  unsigned long count = 0;
  ASSERT_TRUE(list.AddFirstPage(page1, count));
  ASSERT_TRUE(list.AddPage(WithHeader(page1, "1,300 | Page 2"), count));
  ASSERT_EQ(list.PageTotal(), 52u);
  struct Case {
    wxString page;
    const char* message;
  } cases[] = {
      {wxString("<html>Retry later</html>"), "Could not get names!"},
      // The names check fails before any count is read.
      {ffncattest::FixtureW("listing_bleach.html"), "Could not get names!"},
      {WithHeader(page1, ""), "No itemcount header on subsequent page!"},
      // The header is read, then no entry reads.
      {WithHeader(page1, "2,000 | Page 3"), " When getting chapter count."},
  };
  cases[3].page.Replace("Chapters: ", "Chapters: x");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_FALSE(list.AddPage(c.page, count));
    EXPECT_TRUE(list.GetError().Contains(c.message)) << list.GetError();
    EXPECT_EQ(list.PageIndex(), 2u);
    EXPECT_EQ(list.PageTotal(), 52u);
    EXPECT_EQ(list.GrandTotal(), 12u);
    EXPECT_EQ(list.GetCount(), 10u);
    EXPECT_EQ(list.GetHighID(), 1001u);
  }
  // The list goes on from where it was.
  ASSERT_TRUE(list.AddPage(WithHeader(page1, "1,400 | Page 3"), count));
  EXPECT_EQ(list.PageIndex(), 3u);
  EXPECT_EQ(list.PageTotal(), 56u);
  EXPECT_EQ(list.GrandTotal(), 18u);
}

TEST_F(FFNItemPage, HighIdIsTheFirstValidStoryAfterDroppedOnes) {
  // The story without an author link comes first on this page.
  const auto entries = ffnitemtest::Entries(page1);
  wxString page = page1;
  const wxString dropped = "<div class='z-list zhover zpointer" + entries[4] + "</div></div></div>\n";
  page.Replace(dropped, "");
  page.Replace("<div id=content_wrapper_inner>", "<div id=content_wrapper_inner>" + dropped);
  vxFFNItemCollection list(&search, naruto.get());
  unsigned long count = 0;
  ASSERT_TRUE(list.AddFirstPage(page, count)) << list.GetError();
  EXPECT_EQ(list.ItemAt(0)->GetID(), 1001u);
  EXPECT_EQ(list.GetHighID(), 1001u);
  EXPECT_EQ(list.GrandTotal(), 6u);

  // A page of dropped stories only sets no high id; a failed page that set
  // one takes it back.
  wxString only_dropped = page1;
  for (size_t i = 0; i < entries.size(); ++i)
    if (i != 4) only_dropped.Replace("<div class='z-list zhover zpointer" + entries[i] + "</div></div></div>\n", "");
  wxString late_failure = page1;
  late_failure.Replace("Chapters: ", "Chapters: x");
  vxFFNItemCollection second(&search, naruto.get());
  ASSERT_TRUE(second.AddFirstPage(only_dropped, count)) << second.GetError();
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(second.GrandTotal(), 1u);
  EXPECT_EQ(second.GetHighID(), 0u);
  EXPECT_FALSE(second.AddPage(late_failure, count));
  EXPECT_EQ(second.GetHighID(), 0u);
  EXPECT_EQ(second.GrandTotal(), 1u);
  ASSERT_TRUE(second.AddPage(page1, count));
  EXPECT_EQ(second.GetHighID(), 1001u);
}

// An entry that does not read is left out and named in the step log; the
// page keeps the stories it can read, and the run's panel is told how many
// were left out and why.
TEST_F(FFNItemPage, UnreadableEntriesAreLeftOutAndTheOthersKept) {
  const bool logging = globalsettings::dologging;
  globalsettings::dologging = true;
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> changes;
    std::vector<unsigned long> kept;
    unsigned long rows;  // left out
    wxString reason;     // why the first did not read
    std::string logged;
  };
  const Case cases[] = {
      {"a rating of no known form", {{"Rated: M -", "Rated: MA -"}}, {1001, 1002, 1004, 1006},
       1, "Rating is malformed!",
       "Rating is malformed! in 1## vxFFNItemCollectionCore::ProcessPage\nSOURCE EXTRACT :\n"},
      {"two chapter counts that are no number", {{"Chapters: 12", "Chapters: twelve"}, {"Chapters: 40", "Chapters: forty"}},
       {1001, 1003, 1004}, 2, " When getting chapter count.",
       " When getting chapter count. in 1## vxFFNItemCollectionCore::ProcessPage"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wxString page = page1;
    for (const auto& change : c.changes) ASSERT_EQ(page.Replace(change.first, change.second), 1u) << change.first;
    vxFFNItemCollection list(&search, naruto.get());
    unsigned long count = 0;
    ASSERT_TRUE(list.AddFirstPage(page, count)) << list.GetError();
    EXPECT_EQ(Ids(list), c.kept);
    EXPECT_EQ(count, c.kept.size());
    EXPECT_EQ(list.PageItemCount(), c.kept.size());
    // Every entry counts, the dropped one without an author link too.
    EXPECT_EQ(list.GrandTotal(), 6u);
    const vxPageLeftOut out = list.TakeLeftOut();
    EXPECT_EQ(out.rows, c.rows);
    EXPECT_EQ(out.page, 1u);
    EXPECT_TRUE(out.reason.EndsWith(c.reason)) << out.reason;
    EXPECT_TRUE(vxtest::LogContains(c.logged)) << c.logged;
    EXPECT_EQ(list.TakeLeftOut().rows, 0u);  // told once
  }
  globalsettings::dologging = logging;
}

TEST_F(FFNItemPage, CategoryNamesAndCrossoverPairs) {
  unsigned long count = 0;
  // The catalogue tells equal names apart with " [n]"; the page shows the
  // site's own name.
  naruto->SetName("Naruto [1]");
  vxFFNItemCollection suffixed(&search, naruto.get());
  EXPECT_TRUE(suffixed.AddFirstPage(page1, count)) << suffixed.GetError();

  // The page shows Bleach first; the pair is Naruto and Bleach.
  auto pair = ffnitemtest::CrossCategory("87");
  ASSERT_EQ(pair->GetCatPart(true), "Naruto");
  vxFFNItemCollection cross(&search, pair.get());
  ASSERT_TRUE(cross.AddFirstPage(ffncattest::FixtureW("listing_cross.html"), count)) << cross.GetError();
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(cross.PageTotal(), 4u);
  EXPECT_EQ(cross.GetPageItemTotal(), 87u);

  wxString other = ffncattest::FixtureW("listing_cross.html");
  other.Replace(">Bleach</a>", ">One Piece</a>");
  vxFFNItemCollection wrong(&search, pair.get());
  EXPECT_FALSE(wrong.AddFirstPage(other, count));
  EXPECT_TRUE(wrong.GetError().StartsWith("PARSING ERROR : Could not get names!"));
}

TEST_F(FFNItemPage, ListRecordReadsBackAndRelinks) {
  vxFFNItemCollection list(&search, naruto.get());
  list.SetName("Naruto");
  unsigned long count = 0;
  ASSERT_TRUE(list.AddFirstPage(page1, count));
  ASSERT_TRUE(vxtest::WriteRecord(list, "list.txt"));

  vxFFNItemCollection back(&search);
  wxString error;
  ASSERT_TRUE(vxtest::ReadRecord(back, "list.txt", &error)) << error;
  EXPECT_EQ(Ids(back), Ids(list));
  EXPECT_EQ(back.GetHighID(), 1001u);
  EXPECT_EQ(back.GetFinder(), naruto->MakeFinder());
  EXPECT_EQ(back.GrandTotal(), 6u);
  EXPECT_EQ(back.PageTotal(), 50u);
  EXPECT_EQ(back.GetCat(), nullptr);
  EXPECT_EQ(back.GetCatName(), "");
  back.ReplaceCat(naruto.get(), nullptr);
  EXPECT_EQ(back.GetCatName(), "Naruto");
  EXPECT_EQ(back.ItemAt(4)->GetCatLink(), naruto.get());

  std::unique_ptr<vxFicExtract> extract(back.FicExt_AtIndex(2));
  ASSERT_TRUE(extract);
  EXPECT_EQ(extract->fic_id, 1003u);
  EXPECT_EQ(back.FicExt_AtIndex(5), nullptr);
}

}  // namespace
