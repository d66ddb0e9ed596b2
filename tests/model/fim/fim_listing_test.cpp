// The FIM listing pages: compact pages (counts and short descriptions),
// normal pages (cards, story count, the page pipeline) and the result
// collection of a run.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "core/ficextract.h"
#include "core/globalsettings.h"
#include "core/skeleton.h"
#include "core/utils.h"
#include "filters/categories.h"
#include "fim_testsupport.h"
#include "sites/fim/fimdescstore.h"
#include "sites/fim/fimlisting.h"
#include "sites/fim/fimsearch.h"
#include "support/tempdir.h"
#include "support/testlog.h"

namespace {

using fimtest::ReplaceOnce;

// Each case gets its own parser, because totals add up across ParsePage calls on one parser. The
// cases show the last-page rule: a page of 60 entries is not the last, while 59 or 0 entries is.
// After the loop, the shared description store must hold entry 2060 as the whole short-description
// span, with its markup and escaped ampersand kept.
TEST(FIMCompact, CountsAndTheLastPage) {
  struct Case {
    const char* page;
    bool last;
    unsigned long total;
  };
  for (const Case& c : {Case{"compact_60.html", false, 60}, Case{"compact_59.html", true, 59},
                        Case{"compact_0.html", true, 0}}) {
    vxFIM_CompactParser parser;
    ASSERT_TRUE(parser.ParsePage(fimtest::FixtureW(c.page))) << c.page;
    EXPECT_EQ(parser.GetLast(), c.last) << c.page;
    EXPECT_EQ(parser.GetTotal(), c.total) << c.page;
  }
  wxString text;
  ASSERT_NE(FIMDescStoreGet(), nullptr);
  ASSERT_TRUE(FIMDescStoreGet()->Lookup(2060, text));
  EXPECT_EQ(text, "<span class=\"short_description\">Short &amp; <b>sweet</b> 2060</span>");
}

// Totals add across pages even when ids overlap. The first page holds 3001 to 3060 and the second
// holds 3051 to 3067, so 60 + 17 = 77 entries are counted, and the 17-entry page marks the run as
// finished. Entry 3051 is on both pages, and the store must keep the second page's edited text.
TEST(FIMCompact, TwoPagesAndTheLaterDescriptionWins) {
  vxFIM_CompactParser parser;
  ASSERT_TRUE(parser.ParsePage(fimtest::CompactPage(60, 3001)));
  wxString later = fimtest::CompactPage(17, 3051);
  later.Replace("sweet</b> 3051", "sour</b> 3051");
  ASSERT_TRUE(parser.ParsePage(later));
  EXPECT_EQ(parser.GetTotal(), 77u);
  EXPECT_TRUE(parser.GetLast());
  EXPECT_EQ(parser.GetPageCount(50), 13u);
  wxString text;
  ASSERT_TRUE(FIMDescStoreGet()->Lookup(3051, text));
  EXPECT_NE(text.find("sour"), wxString::npos);
}

TEST(FIMCompact, PagesThatAreNoListingFail) {
  vxFIM_CompactParser parser;
  EXPECT_FALSE(parser.ParsePage(fimtest::FixtureW("challenge.html")));
  EXPECT_FALSE(parser.ParsePage(wxString()));
  // A page cut inside an entry, and one where no entry reads, count nothing.
  const wxString five = fimtest::CompactPage(5, 4001);
  // The cut falls just before the meta list that follows the fifth entry's story link, so the page
  // ends inside that entry.
  EXPECT_FALSE(parser.ParsePage(five.substr(0, five.find("<ul class=\"meta\">", five.find("/story/4005/")))));
  wxString none = five;
  // Breaking all five story links leaves no entry that reads; the count of 5 checks that each
  // entry has exactly one such link.
  ASSERT_EQ(none.Replace("/story/40", "/story/x40"), 5u);
  EXPECT_FALSE(parser.ParsePage(none));
  // Three refused parses leave the parser as new: nothing is counted and no last page is seen.
  EXPECT_EQ(parser.GetTotal(), 0u);
  EXPECT_FALSE(parser.GetLast());
}

// An entry whose story number does not read keeps no short description;
// the page keeps the others' and counts every entry.
TEST(FIMCompact, EntriesThatDoNotReadAreLeftOut) {
  // Both a non-numeric and a zero story number are tried. Only entry 4103 is affected, yet the
  // total still counts all 5, and with fewer than 60 entries the page is the last. Entry 4104,
  // which follows the bad one, must still be stored.
  for (const wxString& bad : {wxString("/story/x4103/"), wxString("/story/0/")}) {
    SCOPED_TRACE(bad);
    vxFIM_CompactParser parser;
    ASSERT_TRUE(parser.ParsePage(ReplaceOnce(fimtest::CompactPage(5, 4101), "/story/4103/", bad)));
    EXPECT_EQ(parser.GetTotal(), 5u);
    EXPECT_TRUE(parser.GetLast());
    wxString text;
    ASSERT_NE(FIMDescStoreGet(), nullptr);
    EXPECT_TRUE(FIMDescStoreGet()->Lookup(4104, text));
    EXPECT_NE(text.find("4104"), wxString::npos) << text;
  }
}

// Each of three threads gets the store through FIMDescStoreMake. It writes 2000 keys in its own
// range starting at 700000 + t*10000, and reads keys from the next thread's range; those lookups
// may miss while that thread lags, so they are not checked. All three pointers must match
// FIMDescStoreGet, and every range's last key (i = 1999) must be present. Key 710005 is thread 1's
// entry 5.
TEST(FIMDescStore, ConcurrentRunsShareOneStore) {
  // Two compact passes and a card parse at once: one store, every entry kept.
  std::vector<vx_FIM_DescStore*> seen(3, nullptr);
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < 3; ++t) {
    workers.emplace_back([t, &seen] {
      seen[t] = FIMDescStoreMake();
      for (unsigned long i = 0; i < 2000; ++i) {
        seen[t]->Set(700000 + t * 10000 + i, wxString::Format("entry %lu", i));
        wxString text;
        seen[t]->Lookup(700000 + ((t + 1) % 3) * 10000 + i, text);
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_EQ(seen[1], seen[2]);
  EXPECT_EQ(seen[0], FIMDescStoreGet());
  for (unsigned t = 0; t < 3; ++t) EXPECT_TRUE(seen[0]->Contains(700000 + t * 10000 + 1999));
  wxString text;
  ASSERT_TRUE(seen[0]->Lookup(710005, text));
  EXPECT_EQ(text, "entry 5");
}

// Each test gets a fresh temporary directory, a search prepared with the recording display, and
// the first listing page fixture as text; tests then edit copies of that page with ReplaceOnce.
class FIMNormalPage : public vxtest::TempDirTest {
 protected:
  void SetUp() override {
    vxtest::TempDirTest::SetUp();
    fimtest::PrepareSearch(search, display);
    page = fimtest::FixtureW("listing_p1.html");
  }
  fimtest::Display display;
  vxFIMSearch search;
  wxString page;
};

TEST_F(FIMNormalPage, TenCardsAndTheStoryCount) {
  vxFIMResColl results(&search);
  wxString error;
  ASSERT_TRUE(results.CreateItemCollection(page, 2000, error)) << error;
  const vxUrlItemCollection* list = results.CollectionAt(0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetCount(), 10u);
  EXPECT_EQ(list->GrandTotal(), 10u);
  // "Found <b>1,234</b>": 124 pages of 10.
  EXPECT_EQ(list->PageTotal(), 124u);
  EXPECT_EQ(results.PageTotal(), 124u);
  // Pump delivers what the collection queued for display: one page of ten story ids, the first
  // being 1001.
  display.Pump();
  ASSERT_EQ(display.PageIds().size(), 1u);
  EXPECT_EQ(display.PageIds()[0].size(), 10u);
  EXPECT_EQ(display.PageIds()[0][0], 1001u);
  // Descriptions were cleaned before dispatch.
  EXPECT_TRUE(list->DescriptionAtIndex(0).EndsWith("</center>"));

  // The next page adds to the same list.
  ASSERT_TRUE(results.AddPage(ReplaceOnce(page, "Found <b>1,234</b>", "Found <b>7</b>"), error)) << error;
  // Feeding the same page again with Found 7 doubles the list to 20 and sets the page total to 1,
  // since 7 stories fit on one page of ten.
  EXPECT_EQ(list->GetCount(), 20u);
  EXPECT_EQ(list->PageTotal(), 1u);

  // Index 19 is the last card of the repeated page, so it carries the same id, 1010, as index 9;
  // index 20 is past the end and yields nothing.
  std::unique_ptr<vxFicExtract> extract = results.GetExtract(19);
  ASSERT_TRUE(extract);
  EXPECT_EQ(extract->fic_id, 1010u);
  EXPECT_FALSE(results.GetExtract(20));
  // The same record reaches the download dialog through the base class.
  vxResultCollection& any = results;
  std::unique_ptr<vxFicExtract> picked = any.MakeFicExtract(0, 19);
  ASSERT_TRUE(picked);
  EXPECT_EQ(picked->fic_id, 1010u);
  EXPECT_FALSE(any.MakeFicExtract(0, 20));
  // The typed collection must also answer null past the end, at index 20 of twenty items.
  auto* typed = static_cast<const vxFIMItemCollection*>(list);
  EXPECT_EQ(typed->FicExt_AtIndex(20), nullptr);
}

// The head grows until it passes 120 KiB of script, with each line holding a full card and its
// likes span. Every gap between cards also gets a script with a story_container_x look-alike. The
// result must still be ten cards and 124 pages, as on the plain page.
TEST_F(FIMNormalPage, SurvivesARealSizePageWithLookAlikes) {
  // A long head of scripts holding the card markers, and scripts between
  // the cards that hold their look-alikes.
  wxString head = "<script>\n";
  while (head.length() < 120 * 1024)
    head += "var t = '<article class=\"story_container\"><span class=\"likes\">x</span></article>';\n";
  head += "</script>\n";
  wxString big = ReplaceOnce(page, "</head>", head + "</head>");
  big.Replace("</article>\n<article", "</article>\n<script>var c = '<article class=\"story_container_x\">';</script>\n<article");
  vxFIMResColl results(&search);
  wxString error;
  ASSERT_TRUE(results.CreateItemCollection(big, 1, error)) << error;
  EXPECT_EQ(results.CollectionAt(0)->GetCount(), 10u);
  EXPECT_EQ(results.CollectionAt(0)->PageTotal(), 124u);
}

// Removing the data-published attribute from the third card's list item makes that card fail. Nine
// cards are kept, while GrandTotal still counts all ten, and the collection error carries the
// reason.
TEST_F(FIMNormalPage, ACardWithoutChaptersIsDropped) {
  const std::vector<wxString> cards = fimtest::Cards(page);
  wxString third = cards[2];
  third.Replace("<li data-published class=\"", "<li class=\"");
  vxFIMResColl results(&search);
  wxString error;
  ASSERT_TRUE(results.CreateItemCollection(ReplaceOnce(page, cards[2], third), 1, error)) << error;
  const vxUrlItemCollection* list = results.CollectionAt(0);
  EXPECT_EQ(list->GetCount(), 9u);
  EXPECT_EQ(list->GrandTotal(), 10u);
  EXPECT_NE(list->GetError().find("No chapters found!"), wxString::npos);
}

// A card that does not read is left out and named in the step log; the
// page keeps the stories it can read, and the run's panel is told how many
// were left out and why.
TEST_F(FIMNormalPage, UnreadableCardsAreLeftOutAndTheOthersKept) {
  // Logging is switched on so that the parse error reaches the step log, and the former setting is
  // put back after the loop.
  const bool logging = globalsettings::dologging;
  globalsettings::dologging = true;
  const std::vector<wxString> cards = fimtest::Cards(page);
  const wxString no_likes = ReplaceOnce(cards[3], "<span class=\"likes\">40</span>", "");
  struct Case {
    const char* name;
    wxString page;
    unsigned kept;
    wxString notice;
  };
  // Every case adds the damaged page as page 2 after the clean one. The list then holds 10 plus
  // the kept cards, PageItemCount counts page 2 alone, and GrandTotal counts all 20 cards seen. In
  // the two-card case the first reason is the id error, because story 1001 is the first card and
  // comes ahead of the fourth.
  const Case cases[] = {
      {"the fourth card without its likes", ReplaceOnce(page, cards[3], no_likes), 9,
       "1 story on 1 page could not be read; first reason: Problem finding likes!"},
      {"story id 0", ReplaceOnce(page, "id=\"story_1001\"", "id=\"story_0\""), 9,
       "1 story on 1 page could not be read; first reason: The story id is 0! While getting story id."},
      {"two cards", ReplaceOnce(ReplaceOnce(page, cards[3], no_likes), "id=\"story_1001\"", "id=\"story_0\""), 8,
       "2 stories on 1 page could not be read; first reason: The story id is 0! While getting story id."},
      {"a published date past what a date holds",
       ReplaceOnce(page, "date-time=\"1525478400\"", "date-time=\"1525478404294967295\""), 9,
       "1 story on 1 page could not be read; first reason: The published date is out of range!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vxFIMResColl results(&search);
    wxString error;
    ASSERT_TRUE(results.CreateItemCollection(page, 1, error)) << error;
    ASSERT_TRUE(results.AddPage(c.page, error)) << error;
    const vxUrlItemCollection* list = results.CollectionAt(0);
    EXPECT_EQ(list->GetCount(), 10u + c.kept);
    EXPECT_EQ(list->PageItemCount(), c.kept);
    EXPECT_EQ(list->GrandTotal(), 20u);
    // TakeLeftOut reports a pending notice once, and the second call finds none.
    ASSERT_TRUE(results.TakeLeftOut());
    EXPECT_EQ(results.LeftOut().Line(), c.notice);
    // A run of one source names the page by its number only.
    EXPECT_TRUE(results.LeftOut().Detail().StartsWith("page 2: ")) << results.LeftOut().Detail();
    EXPECT_FALSE(results.TakeLeftOut());
    EXPECT_TRUE(vxtest::LogContains("PARSING ERROR : Parsing error in vxFIM_Fanfic::SetFromString"));
  }
  globalsettings::dologging = logging;
}

// A page where no card reads fails with the first card's error and leaves
// the list as it was.
TEST_F(FIMNormalPage, APageWhereNoCardReadsFailsAndLeavesTheListAsItWas) {
  vxFIMResColl results(&search);
  wxString error;
  ASSERT_TRUE(results.CreateItemCollection(page, 1, error));
  const vxUrlItemCollection* list = results.CollectionAt(0);
  wxString bad = page;
  // All ten likes spans are renamed, so every card fails for the same reason, and the error shows
  // the first card, story 1001, with its source extract.
  ASSERT_EQ(bad.Replace("<span class=\"likes\">", "<span class=\"hearts\">"), 10u);
  EXPECT_FALSE(results.AddPage(bad, error));
  EXPECT_NE(error.find("PARSING ERROR : Parsing error in vxFIM_Fanfic::SetFromString"), wxString::npos) << error;
  EXPECT_NE(error.find("Problem finding likes!"), wxString::npos) << error;
  EXPECT_NE(error.find("SOURCE EXTRACT :"), wxString::npos);
  EXPECT_NE(error.find("story_1001"), wxString::npos);
  // Count, totals and page index remain those of page 1, and no left-out notice is raised because
  // the page failed as a whole.
  EXPECT_EQ(list->GetCount(), 10u);
  EXPECT_EQ(list->GrandTotal(), 10u);
  EXPECT_EQ(list->PageTotal(), 124u);
  EXPECT_EQ(list->PageIndex(), 1u);
  EXPECT_FALSE(results.TakeLeftOut());
  EXPECT_TRUE(results.LeftOut().Empty());
}

TEST_F(FIMNormalPage, PagesThatAreNoListingFailWithTheirMessage) {
  struct Case {
    const char* what;
    wxString text;
    const char* error;
  };
  // The two oversized counts fail differently. 21,474,836,480 parses, but its page count of
  // 2,147,483,648 is too large, while a 23-digit figure does not parse as a number at all. The cut
  // case ends the page just before the last card's word count block.
  const Case cases[] = {
      {"challenge page", fimtest::FixtureW("challenge.html"),
       "Cannot find string used to skip initial FIM list page gunk!"},
      {"no count block", ReplaceOnce(page, "<div class=\"search_results_count\">", "<div>"),
       "Cannot find search results count!"},
      {"count not a number", ReplaceOnce(page, "Found <b>1,234</b>", "Found <b>many</b>"),
       "Cannot extract search results count: The field was found, but is not an integer!"},
      {"count past what a page count holds", ReplaceOnce(page, "Found <b>1,234</b>", "Found <b>21,474,836,480</b>"),
       "The search results count is too large!"},
      {"count past what a number holds",
       ReplaceOnce(page, "Found <b>1,234</b>", "Found <b>99,999,999,999,999,999,999</b>"),
       "Cannot extract search results count: The field was found, but is not an integer!"},
      {"cut inside its last card", page.substr(0, page.find("<div class=\"word_count\">",
                                                             page.rfind("<article class=\"story_container\""))),
       "The page is cut short: a story's card never ends!"},
  };
  for (const Case& c : cases) {
    // FIMListingCut must flag only the truncated page, the one case whose message speaks of being
    // cut short.
    EXPECT_EQ(FIMListingCut(c.text), wxString(c.error).Contains("cut short")) << c.what;
    vxFIMResColl results(&search);
    wxString error;
    EXPECT_FALSE(results.CreateItemCollection(c.text, 1, error)) << c.what;
    EXPECT_NE(error.find(c.error), wxString::npos) << c.what << ": " << error;
    // A refused first page creates no collection.
    EXPECT_EQ(results.GetCount(), 0u) << c.what;
  }
}

// 21,474,836,470 stories at ten per page give exactly 2,147,483,647 pages, the largest signed
// 32-bit value, so this count is accepted where 21,474,836,480 is refused.
TEST_F(FIMNormalPage, TheLargestCountAPageCountHolds) {
  vxFIMResColl results(&search);
  wxString error;
  ASSERT_TRUE(results.CreateItemCollection(ReplaceOnce(page, "Found <b>1,234</b>", "Found <b>21,474,836,470</b>"),
                                           1, error))
      << error;
  EXPECT_EQ(results.PageTotal(), 2147483647u);
}

// An author link with markup in it is dropped: the display row and the
// result file hold no markup from it.
TEST_F(FIMNormalPage, HostileAuthorLinkLeavesNoMarkup) {
  // The global skeleton collection is swapped for one whose slot 3 prints the story and author
  // links, and the old one is put back at the end. ClearLocalSkeleton is called after the edit so
  // that the search reads the new slot.
  std::unique_ptr<vxSkelCollection> previous = std::move(mainskelc);
  mainskelc = std::make_unique<vxSkelCollection>();
  vxSkeletonSingle* single = mainskelc->AtIndexS(3);
  single->main_header = "[fim]";
  single->category_header = "";
  single->item = "<a href=\"<<#ITEM_URL#>>\">s</a> <a href=\"<<#ITEMF_AUTHORURL#>>\">a</a>";
  single->item_separator = "|";
  single->category_footer = "";
  single->main_footer = "[end]";
  search.ClearLocalSkeleton();
  // The author link of story 1001 gains an event attribute. The result file must show that
  // author's href empty, while the next card's author URL is written in full.
  const wxString hostile =
      ReplaceOnce(page, "Author+One\">Author One</a>", "Author+One\" onmouseover=\"alert(1)\">Author One</a>");
  vxFIMResColl results(&search);
  wxString error;
  ASSERT_TRUE(results.CreateItemCollection(hostile, 1, error)) << error;
  ASSERT_EQ(results.CollectionAt(0)->GetCount(), 10u);
  display.Pump();
  for (const wxString& row : display.PageHtml()) EXPECT_EQ(row.find("onmouseover"), wxString::npos) << row;
  EXPECT_TRUE(results.WriteToHTML(vxCategories::DEFCAT)) << results.GetOutputError();
  const std::string html = vxtest::ReadFileBytes(search.GetCategories()->GetFullPath(vxCategories::DEFCAT).ToStdString());
  EXPECT_EQ(html.find("onmouseover"), std::string::npos) << html;
  EXPECT_NE(html.find("/story/1001/sunset-road\">s</a> <a href=\"\">a</a>"), std::string::npos) << html;
  EXPECT_NE(html.find("/user/502/Author+Two\">a</a>"), std::string::npos) << html;
  mainskelc = std::move(previous);
}

TEST_F(FIMNormalPage, ResultFilesThroughSlotThree) {
  // Slot 3 of a fresh skeleton collection gets markers for the category name, the item count and
  // each item's name. The entity table is loaded before writing, and the expected names come out
  // escaped, as Tom &amp; &lt;Jerry&gt; shows.
  fimtest::LoadEntityTable();
  std::unique_ptr<vxSkelCollection> previous = std::move(mainskelc);
  mainskelc = std::make_unique<vxSkelCollection>();
  vxSkeletonSingle* single = mainskelc->AtIndexS(3);
  ASSERT_NE(single, nullptr);
  single->main_header = "[fim]";
  single->category_header = "<<#CAT_NAME#>> has <<#ITEM_RCOUNT#>>";
  single->item = "<<#ITEM_NAME#>>";
  single->item_separator = "|";
  single->category_footer = "";
  single->main_footer = "[end]";
  search.ClearLocalSkeleton();
  const wxString path = search.GetCategories()->GetFullPath(vxCategories::DEFCAT);

  // A run that never parsed a normal page: no story, no extract.
  vxFIMResColl empty(&search);
  wxString error;
  // AddPage fails when no CreateItemCollection came before it, and writing still succeeds with
  // only the main header and footer.
  EXPECT_FALSE(empty.AddPage(page, error));
  EXPECT_FALSE(empty.GetExtract(0));
  EXPECT_TRUE(empty.WriteToHTML(vxCategories::DEFCAT)) << empty.GetOutputError();
  EXPECT_EQ(vxtest::ReadFileBytes(path.ToStdString()), "[fim]\n[end]\n");

  vxFIMResColl results(&search);
  ASSERT_TRUE(results.CreateItemCollection(page, 1, error)) << error;
  EXPECT_TRUE(results.WriteToHTML(vxCategories::DEFCAT)) << results.GetOutputError();
  const std::string html = vxtest::ReadFileBytes(path.ToStdString());
  // rfind from position 0 is a prefix test. The file must begin with the header, then the category
  // line with its count of 10, then the names joined by separator lines.
  EXPECT_EQ(html.rfind("[fim]\nFIM has 10\nSunset Road\n|\nTom &amp; &lt;Jerry&gt;\n|\nNight Watch\n", 0), 0u)
      << html;
  mainskelc = std::move(previous);
}

}  // namespace
