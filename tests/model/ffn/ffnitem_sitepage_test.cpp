// Listing pages as the site may really serve them: long heads, scripts,
// other letter cases, entities and markup that looks like a marker. The
// parse follows its markers exactly and either reads the page or fails it
// with its message; it never comes back empty without saying so.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/htmlparse.h"
#include "support/ffncatpages.h"
#include "ffnitem_testsupport.h"
#include "sites/ffn/ffncategory.h"
#include "sites/ffn/ffnitemcoll.h"
#include "sites/ffn/ffnsearch.h"
#include "support/tempdir.h"

namespace {

// The ids each whole page must give, in page order; the same checks expect GrandTotal 6, so one
// entry is counted but not kept.
const std::vector<unsigned long> kAllIds = {1001, 1002, 1003, 1004, 1006};

// The page with `from` replaced by `to` everywhere (it must occur).
wxString Edit(wxString page, const wxString& from, const wxString& to) {
  // Asserting that the edit took means a fixture change that removes `from` fails here instead of
  // quietly testing the page unchanged.
  EXPECT_GE(page.Replace(from, to), 1u) << from;
  return page;
}

// A script of about `size` characters full of marker look-alikes.
wxString NoisyScript(size_t size) {
  // Each chunk holds entry, content and header markers inside a quoted string and a comment, so a
  // parse that matched look-alikes would read script text as stories.
  const wxString chunk =
      "var t = \"<div class=\\\"z-list zhover zpointer\\\">\"; /* id=\"content_parent\" "
      "class='z-list' <center style=\\\"margin-top:5px\\\"> Rated: K - Chapters: 9 - </div></div> */\n";
  // Whole chunks are added until the length reaches size, so the script may run up to one chunk
  // past it.
  wxString script = "<script>\n";
  while (script.length() < size) script += chunk;
  return script + "</script>\n";
}

using FFNSitePage = ffnitemtest::NarutoPageTest;

// Each case varies one thing the site may change and must still give all five stories with the
// header's counts.
TEST_F(FFNSitePage, AwkwardButWholePagesGiveEveryStory) {
  const wxString entry_start = "<div class='z-list zhover zpointer ";
  // The ad holds an entry marker inside a script, one escaped as entities, and extra closing divs;
  // none of them may start or end a story.
  const wxString body_ad =
      "<script>document.write('<div class=\"z-list zhover zpointer\">ad</div></div></div>');</script>"
      "<div class=ad>&lt;div class='z-list zhover zpointer'&gt;</div></div></div>\n";
  struct Case {
    const char* what;
    wxString page;
    unsigned long total, pages;
  } cases[] = {
      {"long head full of look-alikes", Edit(page1, "</head>", NoisyScript(150000) + "</head>"), 1234, 50},
      {"scripts and escaped markup between the header and the stories",
       Edit(page1, "<div id=content_wrapper_inner>", "<div id=content_wrapper_inner>" + body_ad), 1234, 50},
      {"ads between stories",
       Edit(page1, "</div></div></div>\n" + entry_start, "</div></div></div>\n" + body_ad + entry_start), 1234, 50},
      {"markers in upper case",
       Edit(Edit(Edit(page1, entry_start, "<DIV CLASS='Z-LIST ZHOVER ZPOINTER "), "</div></div></div>",
                 "</DIV></DIV></DIV>"),
            "<div style='width:100%;' class=xcontrast_outer id=content_parent>",
            "<DIV STYLE='WIDTH:100%;' CLASS=XCONTRAST_OUTER ID=CONTENT_PARENT>"),
       1234, 50},
      {"section icon from the other folder", Edit(page1, "<img src='/static/fcons/", "<img src='/static/ficons/"),
       1234, 50},
      {"name and count spaced out", Edit(Edit(page1, "</span>Naruto<div", "</span>\n  Naruto \t<div"), ">1,234 | ", ">  1,234   | "),
       1234, 50},
      {"short count whose page links run past the limit", ffnitemtest::WithHeader(page1,
           "12.3K | Page 1 <a href='/anime/Naruto/?&srt=1&p=99999999999999999999'>Last</a> "
           "<a href='/anime/Naruto/?&srt=1&p=2'>Next &#187;</a>"),
       12300, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vxFFNItemCollection list(&search, naruto.get());
    unsigned long count = 0;
    ASSERT_TRUE(list.AddFirstPage(c.page, count)) << list.GetError();
    EXPECT_EQ(count, 5u);
    std::vector<unsigned long> ids;
    for (unsigned i = 0; i < list.GetCount(); ++i) ids.push_back(list.IdAtIndex(i));
    EXPECT_EQ(ids, kAllIds);
    EXPECT_EQ(list.GrandTotal(), 6u);
    EXPECT_EQ(list.GetPageItemTotal(), c.total);
    // In the short-count case the Last link's number does not convert at all, so the count falls
    // back to the Next link's page, 2; a Last number that converts but exceeds the limit fails the
    // page instead.
    EXPECT_EQ(list.PageTotal(), c.pages);
    // Names are kept as the page shows them, with their entities undecoded.
    EXPECT_EQ(list.ItemAt(0)->GetName(), "Tom &amp; Jerry&#39;s Day");
  }
}

// The catalogue holds names as plain text, while the page may show them with entities; once
// decoded they must match, and a different name must fail.
TEST_F(FFNSitePage, NamesShownWithEntitiesMatchTheirCategory) {
  ASSERT_TRUE(vxtest::CopyDataFile("html_entities.dat"));
  // The entity table is loaded first, since the cases need &#39; and &amp; decoded for the names
  // to match.
  ASSERT_TRUE(htmlparse::LoadEntities());
  struct Case {
    const char* name;  // in the catalogue, from the section page's title attribute
    const char* shown;  // on the listing page
    bool ok;
  } cases[] = {
      {"Kino's Journey", "Kino&#39;s Journey", true},
      {"Law & Order", "Law &amp; Order", true},
      {"Law & Order", "Law & Order", true},
      {"Law & Order", "Law &amp; Disorder", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    auto category = ffnitemtest::Category(c.name, "/tv/Some-Show/", "30");
    vxFFNItemCollection list(&search, category.get());
    unsigned long count = 0;
    // A raw '&' matches as well; only 'Disorder', a different name, fails.
    EXPECT_EQ(list.AddFirstPage(Edit(page1, "</span>Naruto<div", wxString("</span>") + c.shown + "<div"), count), c.ok)
        << list.GetError();
  }
}

// Each page must fail and leave nothing behind: count set from 7 to 0, no stories and no grand
// total.
TEST_F(FFNSitePage, PagesThatDoNotFitFailWithTheirMessage) {
  const wxString names = "PARSING ERROR : Could not get names! in 1## vxFFNItemCollectionCore::ProcessPage";
  const wxString header = " in vxFFNItemCollectionCore::PageAndItemCount";
  // Entry errors end with the source extract; the no-stories case checks only the part before its
  // newline.
  const wxString entry = " in 1## vxFFNItemCollectionCore::ProcessPage\nSOURCE EXTRACT :\n";
  // Control bytes and a NUL ahead of the bare words content_parent: there is no real marker, so
  // the names check fails.
  wxString binary(wxT("\x01\x02<div\x7f"));
  binary += wxString(wxUniChar(0));
  binary += "content_parent";
  // A content marker quoted another way, a name without the section arrow before it, or a name
  // with an entity the table lacks all fail the names check; double-quoted entry classes give no
  // stories, and a single-quoted stitle loses the fic id.
  struct Case {
    const char* what;
    wxString page;
    wxString error_start;
    wxString error_part;
  } cases[] = {
      {"the content marker only as a look-alike in a script",
       Edit(page1, "<div style='width:100%;' class=xcontrast_outer id=content_parent>",
            "<div style=\"width:100%;\" class=xcontrast_outer id=content_parent>"),
       names, ""},
      {"the name only inside the stories", Edit(page1, "icon-chevron-right xicon-section-arrow'></span>Naruto<div", "'></span>Naruto<div"),
       names, ""},
      {"the name with an entity the catalogue does not have", Edit(page1, "</span>Naruto<div", "</span>Naruto&nbsp;<div"),
       names, ""},
      {"binary junk", binary, names, ""},
      {"a count beyond any number", ffnitemtest::WithHeader(page1, "99,999,999,999,999,999,999 | Page 1"),
       "PARSING ERROR : Could not convert itemcount!" + header, ""},
      {"a short count without any page link",
       Edit(ffnitemtest::WithHeader(page1, "12.3K | Page 1"), "</center>", "</span>"),
       "PARSING ERROR : Could not determine pagecount!" + header, ""},
      // An entry that does not read is left out; a page of such entries fails.
      {"word counts beyond any number", Edit(page1, "Words: ", "Words: 99,999,999,999,999,999,999"),
       "PARSING ERROR : Parsing error in vxFFNItemCore::Rating2Words", " When getting word count." + entry},
      {"stories in markup the parse does not know", Edit(page1, "<div class='z-list zhover zpointer ", "<div class=\"z-list zhover zpointer "),
       "PARSING ERROR : No stories found on the page!" + entry.BeforeFirst('\n'), ""},
      {"story links in another form", Edit(page1, "class=stitle href=\"/s/", "class='stitle' href=\"/s/"),
       "PARSING ERROR : Parsing error in vxFFNItemCore::GetLinkTitle", "Start of Fic ID not found!" + entry},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vxFFNItemCollection list(&search, naruto.get());
    // Starting at 7 shows that a failed page writes 0 into count rather than leaving it as it was.
    unsigned long count = 7;
    EXPECT_FALSE(list.AddFirstPage(c.page, count));
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(list.GetError().StartsWith(c.error_start)) << list.GetError();
    EXPECT_TRUE(list.GetError().Contains(c.error_part)) << list.GetError();
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(list.GrandTotal(), 0u);
  }
}

// Strips every entry, then checks that an empty page fails only when its header's counts put
// stories on this page.
TEST_F(FFNSitePage, PagesWithoutStoriesFailOnlyWhenTheHeaderPromisedSome) {
  const std::vector<wxString> entries = ffnitemtest::Entries(page1);
  wxString bare = page1;
  for (const wxString& e : entries) bare.Replace("<div class='z-list zhover zpointer" + e + "</div></div></div>\n", "");
  // Makes sure no entry marker survived the removal, so the page really has none.
  ASSERT_FALSE(bare.Contains("z-list zhover zpointer '"));
  struct Case {
    const char* what;
    wxString page;
    bool ok;
  } cases[] = {
      {"the header counts stories for this page", bare, false},
      {"the header counts none", ffnitemtest::WithHeader(bare, "0 | Page 1"), true},
      // A small category shows no header; the catalogue's count may be old.
      {"no header at all", ffnitemtest::WithHeader(bare, ""), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vxFFNItemCollection list(&search, naruto.get());
    unsigned long count = 7;
    // count is 0 in every case, since no entry is read.
    EXPECT_EQ(list.AddFirstPage(c.page, count), c.ok) << list.GetError();
    EXPECT_EQ(count, 0u);
    if (!c.ok) {
      EXPECT_TRUE(list.GetError().StartsWith("PARSING ERROR : No stories found on the page! in 1## "
                                             "vxFFNItemCollectionCore::ProcessPage"));
    }
  }
  // Stories gone since page 1: page 2 now lies past the last page its own
  // header counts, and an empty page there is no fault.
  vxFFNItemCollection list(&search, naruto.get());
  // At 25 stories a page (the count header test gives one page for 25 and two for 26), a header of
  // 30 puts 5 stories on page 2, so an empty page 2 fails; a header of 25 means one page, page 2
  // lies past it, and the empty page is accepted.
  unsigned long count = 0;
  ASSERT_TRUE(list.AddFirstPage(ffnitemtest::WithHeader(page1, "30 | Page 1"), count));
  EXPECT_FALSE(list.AddPage(ffnitemtest::WithHeader(bare, "30 | Page 2"), count));
  ASSERT_TRUE(list.AddPage(ffnitemtest::WithHeader(bare, "25 | Page 2"), count)) << list.GetError();
  // The accepted empty page adds nothing: the five stories of page 1 remain.
  EXPECT_EQ(list.GetCount(), 5u);
}

}  // namespace
