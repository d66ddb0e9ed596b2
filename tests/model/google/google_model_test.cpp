// The Google search model: language table, query URL, result entries of
// the three kinds, the result-count block, pages and the run's result
// collection, and the record lines of the search and its items.
#include <gtest/gtest.h>

#include <wx/textfile.h>

#include <memory>
#include <string>
#include <vector>

#include "core/htmlparse.h"
#include "core/recordio.h"
#include "core/skeleton.h"
#include "core/stringparser.h"
#include "core/utils.h"
#include "filters/categories.h"
#include "sites/google/googlecollection.h"
#include "sites/google/googlehost.h"
#include "sites/google/googleinfo.h"
#include "sites/google/googleitem.h"
#include "sites/google/googlesearch.h"
#include "support/entitytable.h"
#include "support/googlepages.h"
#include "support/recordfile.h"
#include "support/resultdisplay.h"
#include "support/tempdir.h"

namespace {

// Replaces the first occurrence; the test fails when from is absent.
wxString ReplaceOnce(wxString text, const wxString& from, const wxString& to) {
  EXPECT_NE(text.find(from), wxString::npos) << from;
  // replaceAll is false, so only the first occurrence changes and any later copies in the page
  // stay.
  text.Replace(from, to, false);
  return text;
}

TEST(GoogleInfoTable, TagsNamesAndLookups) {
  // The table is filled on first lookup. It reports 0 entries until GetIndexByTag runs, then 46.
  GoogleInfo info;
  EXPECT_EQ(info.GetCount(), 0u);
  // The empty tag is index 0, "any language". Lookups match case exactly, so "LANG_EN" is not
  // found, and an index past the end gives an empty tag.
  EXPECT_EQ(info.GetIndexByTag(""), 0);
  EXPECT_EQ(info.GetCount(), 46u);
  EXPECT_EQ(info.GetIndexByTag("lang_zh-TW"), 8);
  EXPECT_EQ(info.GetIndexByTag("lang_vi"), 45);
  EXPECT_EQ(info.GetIndexByTag("lang_xx"), -1);
  EXPECT_EQ(info.GetIndexByTag("LANG_EN"), -1);
  EXPECT_EQ(info.GetLangTag(13), "lang_en");
  EXPECT_EQ(info.GetLangTag(46), "");
  const wxArrayString* names = info.GetLangNames();
  ASSERT_EQ(names->size(), 46u);
  EXPECT_EQ((*names)[0], "any language");
  EXPECT_EQ((*names)[21], "Hebrew");
}

// Every expected query starts from the site base with hl=en fixed.
wxString Query(const wxString& tail) {
  return googlesite::GoogleBase() + "/search?hl=en" + tail;
}

TEST(GoogleSearchUrl, FixedKeysEscapesAndPages) {
  vxGoogleSearch search;
  // The includes are trimmed and inner spaces become '+', so "  a b " gives as_q=a+b. num is
  // always 100.
  search.SetSearchStrings("  a b ", "", "");
  const wxString rest = "&as_filetype=&ft=i&as_sitesearch=&as_qdr=all&as_rights=&as_occt=any&cr=&as_nlo=&as_nhi=&safe=images";
  EXPECT_EQ(search.GetIndexUrl(1), Query("&as_q=a+b&as_epq=&as_oq=&as_eq=&num=100&lr=" + rest));
  // Page n adds start=(n-1)*100, so page 3 gives 200. Page 1 has no start key at all.
  EXPECT_EQ(search.GetIndexUrl(3), Query("&as_q=a+b&as_epq=&as_oq=&as_eq=&num=100&lr=" + rest + "&start=200"));
  EXPECT_EQ(search.GetIndexUrl(1).Find("&start"), wxNOT_FOUND);

  // The three strings map to as_q, as_eq and as_oq in that order: the first, the second and the
  // third argument. The third is escaped as a query value.
  search.SetSearchStrings("x", "no way", "c++ & d");
  search.SetLang("lang_zh-CN");
  search.SetSitesearch("example.org");
  EXPECT_EQ(search.GetIncludes(), "x");
  EXPECT_EQ(search.GetExcludes(), "no way");
  EXPECT_EQ(search.GetIndexUrl(2),
            Query("&as_q=x&as_epq=&as_oq=" + htmlparse::GoogleEscape("c++ & d") + "&as_eq=no+way&num=100&lr=lang_zh-CN"
                  "&as_filetype=&ft=i&as_sitesearch=example.org&as_qdr=all&as_rights=&as_occt=any&cr=&as_nlo="
                  "&as_nhi=&safe=images&start=100"));
  EXPECT_EQ(search.GetLimitCeiling(), 20u);
}

class GoogleItems : public vxtest::TempDirTest {
 protected:
  void SetUp() override {
    vxtest::TempDirTest::SetUp();
    // Item descriptions and titles decode HTML entities, so the entity table must be loaded before
    // any item is parsed.
    vxtest::LoadEntityTable();
  }
};

// One entry of the mixed fixture page, cut as the page parser cuts it.
std::vector<wxString> Entries(const wxString& page) {
  std::vector<wxString> out;
  // Scanning starts past the count block. Each entry runs from a title opening to the next list
  // item, and the list's end closes the last entry.
  vxStringParser scan(page, false);
  scan.MovePast("<div id=\"resultStats\">");
  wxString entry;
  while (scan.GetDelimitedEndPair("<h3 class=\"r\">", "<li class=\"g\"", "</ol>", entry)) out.push_back(entry);
  return out;
}

TEST_F(GoogleItems, KindsLinksAndErrors) {
  const std::vector<wxString> entries = Entries(googletest::Fixture("results_mixed.html"));
  ASSERT_EQ(entries.size(), 100u);

  // The rank given to the constructor is the index passed, and it comes back unchanged from
  // GetRank.
  vxGoogleItem plain(entries[7], 7);
  ASSERT_TRUE(plain.IsValid()) << plain.GetParseError();
  EXPECT_EQ(plain.GetKind(), vxGoogleItem::ORDINARY);
  EXPECT_EQ(plain.GetUrl(), "http://site7.example.org/story/7");
  EXPECT_EQ(plain.GetName(), "Result number 7 about a & b");
  EXPECT_EQ(plain.GetRank(), 7u);
  EXPECT_EQ(plain.GetCached(), "http://webcache.googleusercontent.com/search%3Fq%3Dcache:k7:site7.example.org&amp;sa=U&amp;ved=0ahUKE");
  EXPECT_EQ(plain.GetSimilar(), googlesite::GoogleBase() + "/search?hl=en&amp;q=related:site7.example.org/story/7&amp;tbo=1&amp;sa=X");
  // Tags go, the entities that would become markup stay.
  EXPECT_EQ(plain.GetDescription(), L"The a and b of story 7 \u2014 more text\u2026 5 &lt; 6");

  vxGoogleItem pdf(entries[10], 10);
  ASSERT_TRUE(pdf.IsValid()) << pdf.GetParseError();
  // An entry without a snippet block is still valid, but it has no cached link.
  EXPECT_EQ(pdf.GetKind(), vxGoogleItem::NO_SNIPPET_BLOCK);
  EXPECT_EQ(pdf.GetDescription(), L"File format: PDF \u2013 list 10");
  EXPECT_EQ(pdf.GetCached(), "");

  vxGoogleItem book(entries[20], 20);
  ASSERT_TRUE(book.IsValid()) << book.GetParseError();
  EXPECT_EQ(book.GetKind(), vxGoogleItem::BOOK);
  EXPECT_EQ(book.GetUrl(), "http://books.google.com/books?id=bk20");
  EXPECT_EQ(book.GetName(), "Book 20 of a b");
  EXPECT_EQ(book.GetDescription(), "by A. Author - 2004 - 312 pagesA book about a and b.");

  vxGoogleItem upper(entries[50], 50);
  EXPECT_TRUE(upper.IsValid()) << upper.GetParseError();
  EXPECT_EQ(upper.GetUrl(), "http://site50.example.org/story/50");

  struct Bad {
    size_t entry;
    const char* message;
  };
  for (const Bad& bad : {Bad{30, "Cannot find start of URL!"}, Bad{31, "URL is malformed!"}}) {
    vxGoogleItem item(entries[bad.entry], bad.entry);
    EXPECT_FALSE(item.IsValid());
    // Each parse error starts with the method's name and ends with the reason for that entry.
    EXPECT_NE(item.GetParseError().find("Parsing error in vxGoogleItem::SetFromString"), wxString::npos);
    EXPECT_TRUE(item.GetParseError().EndsWith(bad.message)) << item.GetParseError();
  }
  // Only web addresses: other schemes count as malformed.
  for (const char* url : {"ftp://site.example.org/x", "file:///etc/passwd", "http:/nohost", "mailto:a@b.c"}) {
    // A minimal entry holds just the redirect link, which is enough to reach the URL check.
    vxGoogleItem item(wxString("<a href=\"/url?q=") + url + "&amp;sa=U\">T</a>", 0);
    EXPECT_TRUE(item.GetParseError().EndsWith("URL is malformed!")) << url << ": " << item.GetParseError();
  }
  const struct {
    const char* entry;
    const char* message;
  } missing[] = {
      {"<a href=\"/url?q=http://a.org/&amp;x\">T", "Title not found!"},
      {"<a href=\"/url?q=http://a.org/&amp;x\">T</a><cite>a</cite>", "End of title part not found!"},
      {"<a href=\"/url?q=http://a.org/&amp;x\">T</a><div class=\"s\">", "Link display is missing!"},
      {"<a href=\"/url?q=http://a.org/&amp;x\">T</a><div class=\"s\"><cite>a</cite><span class=\"st\">s</span><br>",
       "Extra links part is missing!"},
      {"<a href=\"/url?q=http://a.org/&amp;x\">T</a><div class=\"s\"><cite>a</cite><span class=\"flc\"></span>",
       "Description not found!"},
      {"<a href=\"/url?q=http://a.org/&amp;x\">T</a>&#9658;<cite>a</cite><span class=\"st\">s</span><br>",
       "Description not found!"},
  };
  for (const auto& m : missing) {
    vxGoogleItem item(m.entry, 0);
    EXPECT_FALSE(item.IsValid());
    EXPECT_TRUE(item.GetParseError().EndsWith(m.message)) << m.entry << ": " << item.GetParseError();
  }
}

TEST_F(GoogleItems, PlainTitlesAreEscapedForHtml) {
  const std::vector<wxString> entries = Entries(googletest::Fixture("results_mixed.html"));
  vxGoogleItem item(entries[40], 40);
  ASSERT_TRUE(item.IsValid()) << item.GetParseError();
  // GetName holds the decoded raw text. HtmlName re-escapes <, >, quotes and &, and both HTML
  // renderings use the escaped form.
  EXPECT_EQ(item.GetName(), "<script>alert(\"x\")</script> Fish & Chips");
  const wxString escaped = "&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt; Fish &amp; Chips";
  EXPECT_EQ(item.HtmlName(), escaped);
  EXPECT_NE(item.ToDisplayHTML().find("\">" + escaped + "</a></font><br>\n<font color=\"green\">"), wxString::npos)
      << item.ToDisplayHTML();
  EXPECT_NE(item.ToHTML().find("<h3 class=\"itemtitle\"><a href=\"http://site40.example.org/story/40\">" + escaped),
            wxString::npos);
  EXPECT_EQ(item.ToDisplayHTML().Find("<script>"), wxNOT_FOUND);
  // Plain text output keeps the raw title, followed by the URL on the next line.
  EXPECT_TRUE(item.ToText().StartsWith("<script>alert(\"x\")</script> Fish & Chips\nhttp://site40.example.org/story/40\n"));
}

class GooglePages : public vxtest::TempDirTest {
 protected:
  void SetUp() override {
    vxtest::TempDirTest::SetUp();
    vxtest::LoadEntityTable();
    // The display takes the rows and headers the collection posts. PrepareSearchForRun ties the
    // search to it.
    search.SetSearchStrings("a b", "", "");
    vxtest::PrepareSearchForRun(search, display);
  }
  vxtest::ResultDisplay display;
  vxGoogleSearch search;
};

TEST_F(GooglePages, MixedPageKindsImageBlockAndRanks) {
  vxGoogleResColl results(&search);
  wxString error;
  ASSERT_TRUE(results.CreateItemCollection(googletest::Fixture("results_mixed.html"), error)) << error;
  ASSERT_EQ(results.GetCount(), 1u);
  const vxUrlItemCollection* list = results.CollectionAt(0);
  // 100 entries: one image block, two that do not parse.
  EXPECT_EQ(list->GetCount(), 97u);
  EXPECT_EQ(list->GrandTotal(), 99u);
  // The count of about 1,234 over 100 results per page gives ceil(12.34) = 13 pages.
  EXPECT_EQ(list->PageTotal(), 13u);  // About 1,234 results
  EXPECT_EQ(list->GetName(), "Google");
  auto* typed = static_cast<const vxGoogleCollection*>(list);
  EXPECT_EQ(typed->ItemAt(4)->GetRank(), 4u);
  EXPECT_EQ(typed->ItemAt(5)->GetRank(), 6u);  // rank 5 was the image block
  display.Pump();
  ASSERT_EQ(display.Headers().size(), 1u);
  ASSERT_EQ(display.PageHtml().size(), 97u);

  // Page 2 counts its ranks from 100, image blocks included.
  wxString page2 = googletest::ResultPage("Page 2 of about 1,234 results", 200, 100);
  // An image block is inserted before site200's entry. That block takes rank 100, and the first
  // real result takes 101.
  page2.Replace("<li class=\"g\"><h3 class=\"r\"><a href=\"/url?q=http://site200.", "<li class=\"g\"><h3 class=\"r\"><a href=\"/images?q=x\"><img src=\"x\"></a></h3></li>\n<li class=\"g\"><h3 class=\"r\"><a href=\"/url?q=http://site200.", false);
  ASSERT_TRUE(results.AddPage(page2, error)) << error;
  // The 97 items from page 1 plus page 2's 100 give 197.
  EXPECT_EQ(list->GetCount(), 197u);
  EXPECT_EQ(typed->ItemAt(97)->GetRank(), 101u);
  EXPECT_EQ(typed->ItemAt(97)->GetUrl(), googletest::EntryUrl(200));
  // 101 entries: still more pages.
  EXPECT_EQ(list->PageTotal(), 13u);
}

// Entries that do not read are left out, and the run's panel is told how
// many and why; a page where no entry reads fails with the first one's
// error.
TEST_F(GooglePages, UnreadableEntriesAreCountedAndAPageWhereNoneReadsFails) {
  vxGoogleResColl results(&search);
  wxString error;
  ASSERT_TRUE(results.CreateItemCollection(googletest::Fixture("results_mixed.html"), error)) << error;
  EXPECT_EQ(results.CollectionAt(0)->GetCount(), 97u);
  // The left-out notice is taken once. A second TakeLeftOut reports nothing, so the panel is told
  // only once.
  ASSERT_TRUE(results.TakeLeftOut());
  const wxString notice = results.LeftOut().Line();
  EXPECT_TRUE(notice.StartsWith("2 results on 1 page could not be read; first reason: ")) << notice;
  EXPECT_FALSE(results.TakeLeftOut());

  wxString none = googletest::ResultPage("About 1,234 results", 1, 5);
  // Turning all 5 <cite> tags into <q> removes every entry's link display, so no entry reads. The
  // error then quotes the first entry's reason and URL, and no collection is added.
  ASSERT_EQ(none.Replace("<cite>", "<q>"), 5u);
  vxGoogleResColl unread(&search);
  EXPECT_FALSE(unread.CreateItemCollection(none, error));
  EXPECT_TRUE(error.StartsWith("PARSING ERROR : ")) << error;
  EXPECT_NE(error.find("Link display is missing!"), wxString::npos) << error;
  EXPECT_NE(error.find(googletest::EntryUrl(1)), wxString::npos) << error;
  EXPECT_EQ(unread.GetCount(), 0u);
}

TEST_F(GooglePages, CountTable) {
  struct Case {
    const char* what;
    unsigned pageindex;  // the page being read
    wxString stats;
    unsigned entries;
    bool readable;
    unsigned long pagecount;
  };
  // For the last page of 1,234, 12 full pages plus 34 entries make 1234. "About 150" on page 3
  // would give 2 pages, so the total is raised to the page being read. "Page 2 of 250" gives
  // ceil(2.5) = 3.
  const Case cases[] = {
      {"about on page 1", 1, "About 1,234 results", 100, true, 13},
      {"about on the last page", 13, "About 1,234 results", 34, true, 13},
      {"about on a page past the count", 3, "About 150 results", 100, true, 3},
      {"page 2 of about", 2, "Page 2 of about 1,234 results", 100, true, 13},
      {"page 2 of", 2, "Page 2 of 250 results", 100, true, 3},
      {"bare count", 1, "7 results", 7, true, 1},
      {"page number that does not match", 3, "Page 2 of about 1,234 results", 100, false, 0},
      {"not a number", 1, "About many results", 100, false, 0},
      {"no end of block", 1, "About 12", 100, false, 0},
  };
  for (const Case& c : cases) {
    vxGoogleCollection list(&search);
    // Earlier pages, as a run reads them.
    unsigned long kept = 0;
    // The earlier pages state about 99,999 results, which is 1000 pages. The stored total before
    // the tested page is therefore never equal to its index.
    for (unsigned p = 1; p < c.pageindex; ++p)
      ASSERT_TRUE(p == 1 ? list.AddFirstPage(googletest::ResultPage("About 99,999 results", 1, 100), kept)
                         : list.AddPage(googletest::ResultPage(wxString::Format("Page %u of about 99,999 results", p), 1, 100), kept))
          << c.what;
    const wxString page = googletest::ResultPage(c.stats, 1, c.entries);
    const unsigned long before = list.PageTotal();
    if (c.pageindex == 1) {
      ASSERT_TRUE(list.AddFirstPage(page, kept)) << c.what;
    } else {
      ASSERT_TRUE(list.AddPage(page, kept)) << c.what;
    }
    // kept is the number of items added from the tested page, whether or not its count reads.
    EXPECT_EQ(kept, c.entries) << c.what;
    if (c.readable) {
      EXPECT_EQ(list.PageTotal(), c.pagecount) << c.what;
    } else {
      // The page's results are the whole count: no page follows.
      EXPECT_EQ(list.PageTotal(), c.pageindex) << c.what;
      EXPECT_NE(list.PageTotal(), before) << c.what;
    }
  }
}

TEST_F(GooglePages, ThirtySevenEntriesEndTheRunAndNonResultPagesFail) {
  vxGoogleResColl results(&search);
  wxString error;
  // 37 entries is fewer than a full page of 100, so the page total is 1 whatever the count says.
  ASSERT_TRUE(results.CreateItemCollection(googletest::ResultPage("About 1,234 results", 1, 37), error)) << error;
  EXPECT_EQ(results.PageTotal(), 1u);
  EXPECT_EQ(results.CollectionAt(0)->GetCount(), 37u);

  // A consent page has neither a count nor a result: a parse error.
  vxGoogleResColl consent(&search);
  EXPECT_FALSE(consent.CreateItemCollection(googletest::Fixture("consent.html"), error));
  EXPECT_NE(error.find("The page is not a Google result page"), wxString::npos) << error;
  EXPECT_EQ(consent.GetCount(), 0u);
  // A failed AddPage leaves the items and page total of the first page unchanged.
  EXPECT_EQ(results.AddPage(googletest::Fixture("consent.html"), error), false);
  EXPECT_EQ(results.CollectionAt(0)->GetCount(), 37u);
  EXPECT_EQ(results.PageTotal(), 1u);

  wxString page = googletest::ResultPage("About 250 results", 1, 100);
  page.Replace("<div id=\"resultStats\">", "<div id=\"stats\">");

  // No first page: nothing to add to.
  vxGoogleResColl none(&search);
  // With no first page, AddPage fails with the "CheckIndex0" marker, whatever the page holds.
  EXPECT_FALSE(none.AddPage(page, error));
  EXPECT_EQ(error, "CheckIndex0");
}

// A page with results is never read as a page of none: a count block of
// another form is read, results under a block the parser does not know (or
// none) are the page's whole count, and a page with neither a count nor a
// result that reads fails, as does a count over results of no form the
// parser knows. A piece of a page that only looks like a result's opening
// makes no cut result page.
TEST_F(GooglePages, PagesWithResultsAreNeverEmpty) {
  const wxString about = googletest::ResultPage("About 1,234 results", 1, 100);
  const wxString stats = "<div id=\"resultStats\">";
  // Swaps the count block's opening tag for the given one, with the rest of the 100-result page
  // untouched.
  auto with = [&about, &stats](const wxString& block) { return ReplaceOnce(about, stats, block); };
  const wxString error_page =
      "<html><body><div id=\"main\"><ol><li class=\"g\"><h3 class=\"r\"><a href=\"/url?q=http://x.example.org/\">"
      "Error 500</a></h3></li></ol></div></body></html>";
  struct Case {
    const char* what;
    wxString page;
    const char* error;  // empty: the page reads
    unsigned long items, pages;
  };
  const Case cases[] = {
      {"the count block with a class", with("<div class=\"sd\" id=\"resultStats\">"), "", 100, 13},
      {"a count block of another kind", with("<div id=\"result-stats\">"), "", 100, 1},
      {"a count that does not read", ReplaceOnce(about, "About 1,234 results", "Roughly 1,234 results"), "", 100, 1},
      {"no count block, 37 results", ReplaceOnce(googletest::ResultPage("x", 1, 37), stats + "x</div>", ""), "", 37,
       1},
      {"an error page with one result-like row and no count", error_page, "Parsing error in vxGoogleItem::", 0, 0},
      {"neither a count nor a result", ReplaceOnce(googletest::ResultPage("x", 1, 0), stats + "x</div>", ""),
       "The page is not a Google result page: it holds neither a result count nor any result", 0, 0},
      // The notice of unusual traffic: one piece of it looks like a
      // result's opening, and never ends as one.
      {"the unusual-traffic page", googletest::Fixture("unusual_traffic.html"),
       "The page is not a Google result page: it holds neither a result count nor any result", 0, 0},
      // A count, and results in markup the parser does not know: no page
      // of none.
      {"a count and no result", googletest::ResultPage("About 1,234 results", 1, 0),
       "The page is not a Google result page: it holds a result count but no result of a form Vorlix reads", 0, 0},
      {"a count and results of another form",
       [&about] {
         wxString page = about;
         page.Replace("<h3 class=\"r\">", "<h3 class=\"LC20lb\">");
         return page;
       }(),
       "The page is not a Google result page: it holds a result count but no result of a form Vorlix reads", 0, 0},
      // Ordinary pages that resemble it: a count of none, a page past the
      // count, results that are all image blocks.
      {"a count of no results", googletest::ResultPage("0 results", 1, 0), "", 0, 1},
      {"image blocks only",
       ReplaceOnce(googletest::ResultPage("About 3 results", 1, 0), "<ol>\n",
                   "<ol>\n<li class=\"g\"><h3 class=\"r\"><a href=\"/images?q=x\"><img src=\"x\"></a></h3></li>\n"),
       "", 0, 1},
      // Ordinary pages that resemble a cut: the last result ends at the
      // list's end.
      {"the last result ends the list", googletest::ResultPage("About 3 results", 1, 3), "", 3, 1},
      {"a result cut short", about.substr(0, about.find("</h3>", about.find(googletest::EntryUrl(100)))),
       "The page is cut short: a result never ends!", 0, 0},
      {"its first result cut short", about.substr(0, about.find("</h3>", about.find(googletest::EntryUrl(1)))),
       "The page is cut short: a result never ends!", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vxGoogleResColl results(&search);
    wxString error;
    const bool ok = results.CreateItemCollection(c.page, error);
    // An empty error text in a case means the page must read.
    EXPECT_EQ(ok, *c.error == '\0') << error;
    if (!ok) {
      EXPECT_NE(error.find(c.error), wxString::npos) << error;
      // A failed first page adds no collection at all.
      EXPECT_EQ(results.GetCount(), 0u);
      continue;
    }
    EXPECT_EQ(results.CollectionAt(0)->GetCount(), c.items);
    EXPECT_EQ(results.PageTotal(), c.pages);
  }
}

TEST_F(GooglePages, ResultFilesThroughSlotZero) {
  // The global skeleton set is swapped for a fresh one with known templates in slot 0, and it is
  // put back at the end.
  std::unique_ptr<vxSkelCollection> previous = std::move(mainskelc);
  mainskelc = std::make_unique<vxSkelCollection>();
  vxSkeletonSingle* single = mainskelc->AtIndexS(0);
  ASSERT_NE(single, nullptr);
  single->main_header = "[g]";
  single->category_header = "<<#CAT_NAME#>> has <<#ITEM_RCOUNT#>>";
  single->item = "<<#ITEM_NAME#>>|<<#ITEMG_CACHED#>>";
  single->item_separator = "~";
  single->category_footer = "";
  single->main_footer = "[end]";
  const wxString path = search.GetCategories()->GetFullPath(vxCategories::DEFCAT);

  // A run whose first page never parsed lists nothing.
  vxGoogleResColl empty(&search);
  EXPECT_TRUE(empty.WriteToHTML(vxCategories::DEFCAT)) << empty.GetOutputError();
  // With no collection, only the main header and footer are written.
  EXPECT_EQ(vxtest::ReadFileBytes(path.ToStdString()), "[g]\n[end]\n");

  vxGoogleResColl results(&search);
  wxString page = googletest::ResultPage("About 2 results", 1, 2);
  page.Replace(">Result 2</a>", ">Tom &amp; &lt;Jerry&gt;</a>");
  wxString error;
  ASSERT_TRUE(results.CreateItemCollection(page, error)) << error;
  EXPECT_TRUE(results.WriteToHTML(vxCategories::DEFCAT)) << results.GetOutputError();
  // CAT_NAME becomes "Google" and ITEM_RCOUNT becomes 2. The separator "~" stands on its own line
  // between the items, and the title's entities stay escaped as they were on the page.
  EXPECT_EQ(vxtest::ReadFileBytes(path.ToStdString()),
            "[g]\nGoogle has 2\nResult 1|http://webcache.googleusercontent.com/search%3Fq%3Dcache:1&amp;sa=U\n~\n"
            "Tom &amp; &lt;Jerry&gt;|http://webcache.googleusercontent.com/search%3Fq%3Dcache:2&amp;sa=U\n\n[end]\n");
  mainskelc = std::move(previous);
}

// Counts that need more pages than a page count holds fail the page.
TEST_F(GooglePages, CountsPastWhatAPageCountHoldsFailThePage) {
  // A page count is capped at 2147483647. 214,748,364,700 results over 100 per page is exactly
  // that, while 214,748,364,701 needs one page more, so it fails like the larger counts.
  for (const char* stats : {"About 99,999,999,999,999 results", "About 214,748,364,701 results",
                            "About 99,999,999,999,999,999,999,999 results"}) {
    vxGoogleResColl results(&search);
    wxString error;
    EXPECT_FALSE(results.CreateItemCollection(googletest::ResultPage(stats, 1, 100), error)) << stats;
    EXPECT_NE(error.find("The result count is too large!"), wxString::npos) << stats << ": " << error;
    EXPECT_EQ(results.GetCount(), 0u) << stats;
  }
  vxGoogleResColl results(&search);
  wxString error;
  ASSERT_TRUE(results.CreateItemCollection(googletest::ResultPage("About 214,748,364,700 results", 1, 100), error))
      << error;
  EXPECT_EQ(results.PageTotal(), 2147483647u);
  // A second page whose count is too large fails. The 100 items already kept stay.
  EXPECT_FALSE(results.AddPage(googletest::ResultPage("Page 2 of about 99,999,999,999,999 results", 101, 100), error));
  EXPECT_NE(error.find("The result count is too large!"), wxString::npos) << error;
  EXPECT_EQ(results.CollectionAt(0)->GetCount(), 100u);
}

// A result link with markup in it drops the result, a cached or similar
// link with markup is dropped; neither the display rows nor the result file
// hold markup from them.
TEST_F(GooglePages, HostileLinksLeaveNoMarkup) {
  std::unique_ptr<vxSkelCollection> previous = std::move(mainskelc);
  mainskelc = std::make_unique<vxSkelCollection>();
  vxSkeletonSingle* single = mainskelc->AtIndexS(0);
  single->main_header = "[g]";
  single->category_header = "";
  single->item = "<a href=\"<<#ITEM_URL#>>\">u</a><a href=\"<<#ITEMG_CACHED#>>\">c</a><a href=\"<<#ITEMG_SIMILAR#>>\">s</a>";
  single->item_separator = "|";
  single->category_footer = "";
  single->main_footer = "[end]";
  const wxString path = search.GetCategories()->GetFullPath(vxCategories::DEFCAT);

  wxString page = googletest::ResultPage("About 4 results", 1, 4);
  // Entries 1 and 2 get markup or quotes inside the result link, so both results are dropped.
  // Entry 3 gets markup in its cached link and entry 4 an event attribute on a similar link, so
  // only those links are dropped.
  page.Replace(googletest::EntryUrl(1) + "&amp;", "http://site1.example.org/\"><script>alert(1)</script>&amp;");
  page.Replace(googletest::EntryUrl(2) + "&amp;", "http://site2.example.org/&quot;onmouseover=&quot;x&amp;");
  page.Replace("cache:3&amp;sa=U\">Cached</a>", "cache:3<script>alert(3)</script>&amp;sa=U\">Cached</a>");
  page.Replace("cache:4&amp;sa=U\">Cached</a>",
               "cache:4&amp;sa=U\">Cached</a> <a href=\"/search?q=related:a\" onmouseover=\"alert(4)\">Similar</a>");
  vxGoogleResColl results(&search);
  wxString error;
  ASSERT_TRUE(results.CreateItemCollection(page, error)) << error;
  auto* list = static_cast<const vxGoogleCollection*>(results.CollectionAt(0));
  ASSERT_EQ(list->GetCount(), 2u);
  EXPECT_EQ(list->ItemAt(0)->GetUrl(), googletest::EntryUrl(3));
  EXPECT_EQ(list->ItemAt(0)->GetCached(), "");
  EXPECT_EQ(list->ItemAt(1)->GetUrl(), googletest::EntryUrl(4));
  EXPECT_NE(list->ItemAt(1)->GetCached(), "");
  EXPECT_EQ(list->ItemAt(1)->GetSimilar(), "");
  display.Pump();
  ASSERT_EQ(display.PageHtml().size(), 2u);
  for (const wxString& row : display.PageHtml()) {
    EXPECT_EQ(row.find("<script"), wxString::npos) << row;
    EXPECT_EQ(row.find("onmouseover"), wxString::npos) << row;
  }
  EXPECT_TRUE(results.WriteToHTML(vxCategories::DEFCAT)) << results.GetOutputError();
  const std::string html = vxtest::ReadFileBytes(path.ToStdString());
  EXPECT_EQ(html.find("<script"), std::string::npos) << html;
  EXPECT_EQ(html.find("onmouseover"), std::string::npos) << html;
  // Result 3 keeps its URL and writes an empty cached link.
  EXPECT_NE(html.find("<a href=\"http://site3.example.org/story/3\">u</a><a href=\"\">c</a>"), std::string::npos)
      << html;
  mainskelc = std::move(previous);
}

// Saved results keep their links as they were saved; the display row and
// the result file escape them as attributes, entities untouched.
TEST_F(GooglePages, StoredLinksAreEscapedInHtml) {
  std::unique_ptr<vxSkelCollection> previous = std::move(mainskelc);
  mainskelc = std::make_unique<vxSkelCollection>();
  vxSkeletonSingle* single = mainskelc->AtIndexS(0);
  single->main_header = "";
  single->category_header = "";
  single->item = "<a href=\"<<#ITEM_URL#>>\">u</a><a href=\"<<#ITEMG_CACHED#>>\">c</a>";
  single->item_separator = "";
  single->category_footer = "";
  single->main_footer = "";
  const wxString path = search.GetCategories()->GetFullPath(vxCategories::DEFCAT);

  vxGoogleResColl results(&search);
  wxString error;
  ASSERT_TRUE(results.CreateItemCollection(googletest::ResultPage("About 1 results", 1, 1), error)) << error;
  ASSERT_TRUE(vxtest::WriteRecord(results, "r.vsr"));
  wxString text;
  ASSERT_TRUE(FromFile(text, "r.vsr"));
  // The URL is edited in the saved record so that reading it back yields a link holding a quote
  // and markup.
  ASSERT_EQ(text.Replace(googletest::EntryUrl(1), "http://site1.example.org/\"><script>alert(1)</script>"), 1u);
  // The record escapes the entity's ';'.
  ASSERT_EQ(text.Replace("cache:1&amp\\;sa=U", "cache:1&amp\\;sa=U\"><b>c</b>"), 1u);
  ASSERT_TRUE(ToFile(text, "r.vsr"));
  vxGoogleResColl back(&search);
  ASSERT_TRUE(vxtest::ReadRecord(back, "r.vsr", &error)) << error;
  auto* list = static_cast<const vxGoogleCollection*>(back.CollectionAt(0));
  ASSERT_EQ(list->GetCount(), 1u);
  const vxGoogleItem* item = list->ItemAt(0);
  // Reading a record back keeps the link exactly as stored, with no cleaning.
  EXPECT_EQ(item->GetUrl(), "http://site1.example.org/\"><script>alert(1)</script>");
  const wxString escaped = "http://site1.example.org/&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;";
  for (const wxString& row : {item->ToDisplayHTML(), item->ToHTML()}) {
    EXPECT_EQ(row.find("<script"), wxString::npos) << row;
    EXPECT_NE(row.find("<a href=\"" + escaped + "\">Result 1</a>"), wxString::npos) << row;
  }
  EXPECT_TRUE(back.WriteToHTML(vxCategories::DEFCAT)) << back.GetOutputError();
  // Empty headers and footers still write their line breaks. The cached link keeps &amp; as it is,
  // while the injected quote and tags are escaped.
  EXPECT_EQ(vxtest::ReadFileBytes(path.ToStdString()),
            "\n\n<a href=\"" + escaped.ToStdString() +
                "\">u</a><a href=\"http://webcache.googleusercontent.com/search%3Fq%3Dcache:1&amp;sa=U&quot;&gt;&lt;b&gt;c"
                "&lt;/b&gt;\">c</a>\n\n\n");
  mainskelc = std::move(previous);
}

using GoogleRecords = vxtest::TempDirTest;

TEST_F(GoogleRecords, SearchRoundTripWithEmptyFieldsAndRegistry) {
  struct Case {
    const char* includes;
    const char* excludes;
    const char* alternates;
    const char* lang;
    const char* site;
  };
  // The third case puts ';', braces, '#', '^' and a backslash in the fields, and all of them must
  // survive a write and a read.
  const Case cases[] = {
      {"a b", "", "", "", ""},
      {"", "x;y", "", "lang_de", ""},
      {"{q} #1", "^e\\", "alt; two", "", "example.org"},
  };
  // The kind must be registered before MakeSearchFromFile can build a vxGoogleSearch from the
  // file's record.
  RegisterGoogleSearchKind();
  for (const Case& c : cases) {
    vxGoogleSearch search;
    ASSERT_TRUE(search.MakeEmpty());
    search.SetName("Web");
    search.SetSearchStrings(c.includes, c.excludes, c.alternates);
    search.SetLang(c.lang);
    search.SetSitesearch(c.site);
    ASSERT_TRUE(vxtest::WriteRecord(search, "g.vss"));
    wxString error;
    std::unique_ptr<vxSearchCore> read(MakeSearchFromFile("g.vss", error));
    ASSERT_TRUE(read) << c.includes << ": " << error;
    auto* google = dynamic_cast<vxGoogleSearch*>(read.get());
    ASSERT_NE(google, nullptr);
    EXPECT_EQ(google->GetIncludes(), c.includes);
    EXPECT_EQ(google->GetExcludes(), c.excludes);
    EXPECT_EQ(google->GetAlternates(), c.alternates);
    EXPECT_EQ(google->GetLangTag(), c.lang);
    EXPECT_EQ(google->GetSitesearch(), c.site);
    // The rebuilt search must produce the same page URL as the original.
    EXPECT_EQ(google->GetIndexUrl(2), search.GetIndexUrl(2));
  }
}

TEST_F(GoogleRecords, HandWrittenSearchLines) {
  vxGoogleSearch blank;
  ASSERT_TRUE(blank.MakeEmpty());
  ASSERT_TRUE(vxtest::WriteRecord(blank, "template.vss"));
  wxString text;
  ASSERT_TRUE(FromFile(text, "template.vss"));
  const wxArrayString lines = wxSplit(text, '\n', '\0');
  struct Case {
    const char* what;
    const char* line2;
    const char* line3;
    const char* error;
  };
  const Case cases[] = {
      {"empty alternates", ";x", ";", nullptr},
      {"one field", "x", ";", "IN vxGoogleSearch::ReadMiddleFromFile"},
      {"three fields", "a;b;c", ";", "IN vxGoogleSearch::ReadMiddleFromFile"},
      {"language line of one field", ";", "lang_en", "IN vxGoogleSearch::ReadMiddleFromFile"},
  };
  for (const Case& c : cases) {
    wxArrayString edited = lines;
    edited[3] = c.line2;
    edited[4] = c.line3;
    ASSERT_TRUE(ToFile(wxJoin(edited, '\n', '\0'), "r.vss"));
    vxGoogleSearch search;
    wxString error;
    const bool ok = vxtest::ReadRecord(search, "r.vss", &error);
    if (!c.error) {
      EXPECT_TRUE(ok) << c.what << ": " << error;
      EXPECT_EQ(search.GetExcludes(), "x");
    } else {
      EXPECT_FALSE(ok) << c.what;
      EXPECT_NE(error.find(c.error), wxString::npos) << c.what << ": " << error;
    }
  }
}

TEST_F(GoogleRecords, ItemsAndResultCollectionRoundTrip) {
  vxtest::ResultDisplay display;
  vxGoogleSearch search;
  search.SetSearchStrings("a b", "", "");
  vxtest::PrepareSearchForRun(search, display);
  vxGoogleResColl results(&search);
  wxString error;
  ASSERT_TRUE(results.CreateItemCollection(googletest::Fixture("results_mixed.html"), error)) << error;
  ASSERT_TRUE(vxtest::WriteRecord(results, "r.vsr"));
  vxGoogleResColl back(&search);
  ASSERT_TRUE(vxtest::ReadRecord(back, "r.vsr", &error)) << error;
  ASSERT_EQ(back.GetCount(), 1u);
  auto* list = static_cast<const vxGoogleCollection*>(back.CollectionAt(0));
  // All 97 parsed items must survive the round trip, with every field of the first one equal to
  // the original's.
  ASSERT_EQ(list->GetCount(), 97u);
  const vxGoogleItem* first = list->ItemAt(0);
  const vxGoogleItem* original = static_cast<const vxGoogleCollection*>(results.CollectionAt(0))->ItemAt(0);
  EXPECT_EQ(first->GetName(), original->GetName());
  EXPECT_EQ(first->GetUrl(), original->GetUrl());
  EXPECT_EQ(first->GetCached(), original->GetCached());
  EXPECT_EQ(first->GetSimilar(), original->GetSimilar());
  EXPECT_EQ(first->GetDescription(), original->GetDescription());

  // A hand-written item whose link line has one field.
  wxString text;
  ASSERT_TRUE(FromFile(text, "r.vsr"));
  // The cached link is looked up in its record form, with delimiters escaped the way the writer
  // escapes them.
  const wxString links = EscapeNL(original->GetCached(), IO_DELIMS);
  ASSERT_NE(text.find(links), wxString::npos);
  // Removing the cached link and its ';' leaves that item's link line with one field.
  text.Replace(links + ";", "", false);
  ASSERT_TRUE(ToFile(text, "bad.vsr"));
  vxGoogleResColl bad(&search);
  EXPECT_FALSE(vxtest::ReadRecord(bad, "bad.vsr", &error));
  EXPECT_NE(error.find("vxGoogleItem::ReadRestFromFile"), wxString::npos) << error;
}

}  // namespace
