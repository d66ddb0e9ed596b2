// AO3 works listings in the archive's later markup: chapter counts that
// link to the latest chapter, totals with thousands separators, anonymous
// works without a marker, the renamed warning tag, summaries that are not
// one paragraph, comments in blurbs, and the blurb end over many lists.
#include <gtest/gtest.h>

#include <wx/datetime.h>

#include <memory>
#include <string>
#include <vector>

#include "ao3works_support.h"
#include "core/closingwalk.h"
#include "core/ficextract.h"
#include "core/stringparser.h"
#include "sites/ao3/ao3con.h"
#include "sites/ao3/ao3ficlist.h"
#include "sites/ao3/ao3search.h"
#include "support/resultdisplay.h"
#include "support/tempdir.h"

namespace {

using ao3worktest::ReplaceOnce;

class AO3Listing2026 : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(search_.SetData(catalogue_.Holder(), 0));
    vxtest::PrepareSearchForRun(search_, display_);
    naruto_ = catalogue_.Fandom("Naruto");
    ASSERT_TRUE(naruto_);
    page_ = ao3worktest::Fixture("works_2026.html");
  }
  // The works the page keeps, or none; the list's last error either way
  // (a work left out gives one).
  std::vector<const vxAO3Fanfic*> Parse(const wxString& page, wxString* error = nullptr) {
    lists_.push_back(std::make_unique<vxAO3_FicList>(&search_, naruto_));
    vxAO3_FicList& list = *lists_.back();
    unsigned long kept = 0;
    std::vector<const vxAO3Fanfic*> works;
    const bool ok = list.AddFirstPage(page, kept);
    if (error) *error = list.GetError();
    if (!ok) return works;
    for (unsigned i = 0; i < list.GetCount(); ++i) works.push_back(list.ItemAt(i));
    return works;
  }
  // The page with work n's (0-2) text `from` replaced.
  wxString WithWork(unsigned n, const wxString& from, const wxString& to) const {
    const wxString start = wxString::Format("<li id=\"work_%u\"", 6001 + n);
    const size_t at = page_.find(start);
    EXPECT_NE(at, wxString::npos);
    return page_.substr(0, at) + ReplaceOnce(page_.substr(at), from, to);
  }

  vxtest::ScopedTempDir dir_;
  ao3worktest::ScopedCatalogue catalogue_;
  vxtest::ResultDisplay display_;
  vxAO3Search search_;
  const vxAO3_Category* naruto_ = nullptr;
  wxString page_;
  std::vector<std::unique_ptr<vxAO3_FicList>> lists_;
};

TEST_F(AO3Listing2026, EveryBlurbOfTheListingReads) {
  wxString error;
  const std::vector<const vxAO3Fanfic*> works = Parse(page_, &error);
  ASSERT_EQ(works.size(), 3u) << error;
  const wxString base = ao3con::AO3Base();
  struct Expected {
    unsigned long id;
    const char* title;
    const char* author;
    wxString author_url;
    wchar_t rating, warnflag, orientation;
    const char* warntags;
    unsigned long words, parts;
    int estimate;
    unsigned long kudos, series;
    bool complete;
    wxDateTime date;
    const char* summary;
  };
  const Expected expected[] = {
      {6001, "Long Road Home", "writer_eight", base + "/users/writer_eight/pseuds/writer_eight", 'T', '_', 'S', "",
       12345, 7, -1, 1005, 3, false, wxDateTime(17, wxDateTime::Jan, 2026), "Two boys walk home the long way."},
      {6002, "Quiet Hours", "Anonymous", "", 'M', 'W', 'H', "P", 984, 1, 1, 8, 0, true,
       wxDateTime(16, wxDateTime::Jan, 2026), "<p>First paragraph of the night.</p><p>Second paragraph at dawn.</p>"},
      {6003, "Hundred Thousand Steps", "pen_name (writer_nine)", base + "/users/writer_nine/pseuds/pen_name", 'E', 'W',
       'M', "VP", 67000, 2, 100000, 1390, 0, false, wxDateTime(14, wxDateTime::Jan, 2026),
       "<ol>\n<li>Step one</li>\n<li>Step two</li>\n</ol>"},
  };
  for (size_t i = 0; i < 3; ++i) {
    const Expected& e = expected[i];
    const vxAO3Fanfic& work = *works[i];
    SCOPED_TRACE(e.id);
    EXPECT_EQ(work.GetID(), e.id);
    EXPECT_EQ(work.GetName(), e.title);
    EXPECT_EQ(work.GetAuthor(), e.author);
    EXPECT_EQ(work.MakeAuthorUrl(), e.author_url);
    EXPECT_EQ(work.GetRating(), e.rating);
    EXPECT_EQ(work.GetWarnflag(), e.warnflag);
    EXPECT_EQ(work.GetOrientation(), e.orientation);
    EXPECT_EQ(work.GetWarntag(), e.warntags);
    EXPECT_EQ(work.GetWordcount(), e.words);
    EXPECT_EQ(work.GetChapterCount(), e.parts);
    EXPECT_EQ(work.GetEstimatedParts(), e.estimate);
    EXPECT_EQ(work.GetKudos(), e.kudos);
    EXPECT_EQ(work.GetSeriesIndex(), e.series);
    EXPECT_EQ(work.IsComplete(), e.complete);
    EXPECT_EQ(work.GetUpdates(), e.date);
    EXPECT_EQ(work.GetDescription(), e.summary);
  }
  EXPECT_EQ(works[0]->GetSeriesName(), "Road Songs");
  EXPECT_EQ(works[1]->WarnToString(), "Underage Sex");
  EXPECT_EQ(works[2]->WarnToString(), "Violence, Underage Sex");
}

// The chapters field in both forms, with and without separators; the
// estimate keeps to what a record's signed field holds.
TEST_F(AO3Listing2026, ChapterCounts) {
  const wxString field = "<dd class=\"chapters\"><a href=\"/works/6001/chapters/16001\">7</a>/?</dd>";
  struct Case {
    const char* chapters;  // the field's content
    unsigned long parts;
    int estimate;
    const char* error;  // empty: the page parses
  };
  const Case cases[] = {
      {"<a href=\"/works/6001/chapters/16001\">7</a>/?", 7, -1, ""},
      {"<a href=\"/works/6001/chapters/16001\">1,024</a>/2,000", 1024, 2000, ""},
      {"<a href=\"/works/6001/chapters/16001\">2</a>/100,000", 2, 100000, ""},
      {"2/100,000", 2, 100000, ""},
      {"1/1", 1, 1, ""},
      {" 3 / 10 ", 3, 10, ""},
      {"<A HREF=\"/works/6001/chapters/16001\">4</A>/5", 4, 5, ""},
      {"<a href=\"/works/6001/chapters/16001\">seven</a>/?", 0, 0, "Cannot extract part count! "},
      {"<a href=\"/works/6001/chapters/16001\">7</a>", 0, 0, "Cannot extract part count! "},
      {"<a href=\"/works/6001/chapters/16001\">7</a> of 9", 0, 0, "Cannot extract part count! "},
      {"<a href=\"/works/6001/chapters/16001\">7</a>/1,0x", 0, 0, "Estimated part count is not a number!"},
      {"<a href=\"/works/6001/chapters/16001\">7</a>/,", 0, 0, "Estimated part count is not a number!"},
      {"7/2,147,483,648", 0, 0, "Estimated part count is not a number!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chapters);
    wxString error;
    const auto works =
        Parse(WithWork(0, field, wxString::Format("<dd class=\"chapters\">%s</dd>", c.chapters)), &error);
    if (*c.error == '\0') {
      ASSERT_EQ(works.size(), 3u) << error;
      EXPECT_EQ(works[0]->GetChapterCount(), c.parts);
      EXPECT_EQ(works[0]->GetEstimatedParts(), c.estimate);
      EXPECT_EQ(works[0]->GetKudos(), 1005u);
    } else {
      EXPECT_EQ(works.size(), 2u);  // the others are kept
      EXPECT_NE(error.Find(" : " + wxString(c.error)), wxNOT_FOUND) << error;
    }
  }
}

TEST_F(AO3Listing2026, Bylines) {
  const wxString base = ao3con::AO3Base();
  const wxString link = "<a rel=\"author\" href=\"/users/writer_eight/pseuds/writer_eight\">writer_eight</a>";
  struct Case {
    wxString byline;  // after "by" and the "do not cache" comment
    const char* author;  // null: "Could not get author!"
    wxString url;
  };
  const Case cases[] = {
      {"Anonymous", "Anonymous", ""},
      {"\n  Anonymous <!-- x -->\n", "Anonymous", ""},
      {"<!-- caching -->Anonymous", "Anonymous", ""},
      {link, "writer_eight", base + "/users/writer_eight/pseuds/writer_eight"},
      {"Someone", nullptr, ""},
      {"Anonymous, Someone", nullptr, ""},
      {"", nullptr, ""},
      // Whatever follows an anonymous byline: gift recipients, a collection.
      {"Anonymous\n\n        for <a href=\"/users/cwb/gifts\">cwb</a>, <a href=\"/users/Silvergirl/gifts\">Silvergirl</a>",
       "Anonymous", ""},
      {"Anonymous in <a href=\"/collections/Fills_Anon\">Anonymous Fills</a>", "Anonymous", ""},
      {link + " for <a href=\"/users/cwb/gifts\">cwb</a>", "writer_eight", base + "/users/writer_eight/pseuds/writer_eight"},
      // An account is named by its link, whatever its name.
      {"<a rel=\"author\" href=\"/users/Anonymous/pseuds/Anonymous\">Anonymous</a>", "Anonymous",
       base + "/users/Anonymous/pseuds/Anonymous"},
      {"<a rel=\"author\" href=\"/users/orphan_account/pseuds/orphan_account\">orphan_account</a>", "orphan_account",
       base + "/users/orphan_account/pseuds/orphan_account"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.byline);
    wxString error;
    const auto works = Parse(WithWork(0, link, c.byline), &error);
    if (c.author) {
      ASSERT_EQ(works.size(), 3u) << error;
      EXPECT_EQ(works[0]->GetAuthor(), c.author);
      EXPECT_EQ(works[0]->MakeAuthorUrl(), c.url);
      EXPECT_EQ(works[0]->GetName(), "Long Road Home");
      // A download of an anonymous work links no account.
      const std::unique_ptr<vxFicExtract> extract(works[0]->GetExtract());
      ASSERT_TRUE(extract);
      EXPECT_EQ(extract->MakeAuthlink().empty(), c.url.empty()) << extract->MakeAuthlink();
    } else {
      EXPECT_EQ(works.size(), 2u);  // the others are kept
      EXPECT_NE(error.Find(" : Could not get author!"), wxNOT_FOUND) << error;
    }
  }
  // A heading that reads "by Anonymous" wins over an author link that
  // only follows the heading.
  wxString error;
  const auto works = Parse(WithWork(1, "<h5 class=\"fandoms heading\">", link + "\n<h5 class=\"fandoms heading\">"), &error);
  ASSERT_EQ(works.size(), 3u) << error;
  EXPECT_EQ(works[1]->GetAuthor(), "Anonymous");
}

TEST_F(AO3Listing2026, WarningTags) {
  struct Case {
    std::vector<const char*> tags;
    const char* letters;  // null: unrecognised
    const char* word;
  };
  const Case cases[] = {
      {{"Underage Sex"}, "P", "Underage Sex"},
      {{"Underage"}, "P", "Underage Sex"},
      {{"Creator Chose Not To Use Archive Warnings", "Underage Sex"}, "P", "Underage Sex"},
      {{"Major Character Death", "Underage Sex", "Rape/Non-Con"}, "DPR", "Character Death, Rape, Underage Sex"},
      {{"Underage sex"}, nullptr, "Unrecognized Warning! (Underage sex)"},
      {{"Sex"}, nullptr, "Unrecognized Warning! (Sex)"},
  };
  const wxString old_tags =
      "<li class='warnings'><strong><a class=\"tag\" href=\"/tags/Creator%20Chose%20Not%20To%20Use%20Archive%20Warnings/"
      "works\">Creator Chose Not To Use Archive Warnings</a></strong></li> <li class='warnings'><strong><a "
      "class=\"tag\" href=\"/tags/Underage%20Sex/works\">Underage Sex</a></strong></li>";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    wxString tags;
    for (const char* tag : c.tags)
      tags << "<li class='warnings'><strong><a class=\"tag\" href=\"/tags/w/works\">" << tag << "</a></strong></li> ";
    wxString error;
    const auto works = Parse(WithWork(1, old_tags, tags), &error);
    if (c.letters) {
      ASSERT_EQ(works.size(), 3u) << error;
      EXPECT_EQ(works[1]->GetWarntag(), c.letters);
      EXPECT_EQ(works[1]->WarnToString(), c.word);
    } else {
      EXPECT_EQ(works.size(), 2u);  // the others are kept
      EXPECT_NE(error.Find(" : " + wxString(c.word) + " in vxAO3_FicList::FicParsingLoop"), wxNOT_FOUND) << error;
    }
  }
}

// Only one enclosing paragraph is dropped; the summary block ends at the
// close of its own quote.
TEST_F(AO3Listing2026, Summaries) {
  struct Case {
    const char* summary;
    const char* kept;
  };
  const Case cases[] = {
      {"<p>One paragraph.</p>", "One paragraph."},
      {"<p>A line<br>and another</p>", "A line<br>and another"},
      {"<P>Capitals.</P>", "Capitals."},
      {"<p></p>", ""},
      {"<p>One.</p><p>Two.</p>", "<p>One.</p><p>Two.</p>"},
      {"<p>One.</p>\n<p>Two.</p>", "<p>One.</p>\n<p>Two.</p>"},
      {"<ol><li>one</li><li>two</li></ol>", "<ol><li>one</li><li>two</li></ol>"},
      {"<ul><li>one</li></ul>", "<ul><li>one</li></ul>"},
      {"<blockquote><p>Quoted.</p></blockquote>", "<blockquote><p>Quoted.</p></blockquote>"},
      {"<blockquote><p>Q.</p></blockquote>\n<p>After.</p>", "<blockquote><p>Q.</p></blockquote>\n<p>After.</p>"},
      {"<p>Text</p>\n<ol><li>a</li></ol>", "<p>Text</p>\n<ol><li>a</li></ol>"},
      {"<p>", "<p>"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.summary);
    wxString error;
    const auto works = Parse(WithWork(0, "<p>Two boys walk home the long way.</p>", c.summary), &error);
    ASSERT_EQ(works.size(), 3u) << error;
    EXPECT_EQ(works[0]->GetDescription(), c.kept);
    EXPECT_EQ(works[0]->GetSeriesIndex(), 3u);
    EXPECT_EQ(works[0]->GetWordcount(), 12345u);
  }
}

// A "</ol>" in a comment is no end of the works list: the blurb goes on to
// its counts. On the last work of the page, whose end is the list's.
TEST_F(AO3Listing2026, ListEndsInCommentsAreNoBlurbEnds) {
  const wxString comment = "<!-- a blurb closes its works list with </ol> only at its end -->";
  const wxString cases[] = {
      page_,
      WithWork(2, comment, "<!--</ol>--><!-- <ol> --><!--\n</ol>\n-->"),
      WithWork(0, "<!--summary-->", "<!--summary </ol> -->"),
      WithWork(1, "<!--stats-->", "<!-- </OL> --><!--stats-->"),
  };
  for (const wxString& page : cases) {
    wxString error;
    const auto works = Parse(page, &error);
    ASSERT_EQ(works.size(), 3u) << error;
    EXPECT_EQ(works[0]->GetWordcount(), 12345u);
    EXPECT_EQ(works[1]->GetWordcount(), 984u);
    EXPECT_EQ(works[2]->GetWordcount(), 67000u);
  }
}

// Where an element closes: nested ones inside it, markers in comments
// skipped, a comment that never ends taken as text, the bound kept.
TEST(AO3Markup, ClosingAt) {
  struct Case {
    const char* text;  // the element opened before the text
    size_t to;         // npos: the end
    long at;           // -1: not closed
  };
  const size_t npos = std::string::npos;
  const Case cases[] = {
      {"a</ol>", npos, 1},
      {"<ol>b</ol>c</ol>", npos, 11},
      {"<OL><ol></ol></ol></ol>", npos, 18},
      {"<!--</ol>--></ol>", npos, 12},
      {"<!--<ol>--></ol>", npos, 11},
      {"<!--x--><ol></ol><!--</ol>--></ol>", npos, 29},
      {"<!--</ol>", npos, 4},
      {"<ol></ol>", npos, -1},
      {"", npos, -1},
      {"ab</ol>", 2, -1},
      {"ab</ol>", 3, 2},
      {"<!--</ol>-->", npos, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const vxStringParser text(wxString(c.text), false);
    const size_t at = vxClosingWalk(text, "<ol", "</ol>").ClosingAt(0, c.to);
    EXPECT_EQ(at, c.at < 0 ? npos : static_cast<size_t>(c.at));
  }
}

// A summary of many lists: the blurb end counts their nesting in one pass.
TEST_F(AO3Listing2026, ASummaryOfManyListsEndsItsBlurb) {
  wxString lists;
  for (int i = 0; i < 16000; ++i) lists << "<ol><li>x</li></ol>";
  // In a work amid the page and in the last, whose end is the list's.
  for (unsigned n : {0u, 2u}) {
    SCOPED_TRACE(n);
    const wxString summary =
        n == 0 ? "<p>Two boys walk home the long way.</p>" : "<ol>\n<li>Step one</li>\n<li>Step two</li>\n</ol>";
    wxString error;
    const auto works = Parse(WithWork(n, summary, lists), &error);
    ASSERT_EQ(works.size(), 3u) << error;
    EXPECT_EQ(works[n]->GetDescription(), lists);
    EXPECT_EQ(works[n]->GetKudos(), n == 0 ? 1005u : 1390u);
  }
}

}  // namespace
