// The FIM group search model: the group page parser, the item's text,
// display and record forms, the search's ranges and record, the result
// collection and the group-count filters.
#include <gtest/gtest.h>

#include <wx/textfile.h>

#include <memory>
#include <string>
#include <vector>

#include "core/globalsettings.h"
#include "core/recordio.h"
#include "core/skeleton.h"
#include "core/skelparser.h"
#include "core/utils.h"
#include "filters/categories.h"
#include "filters/makefilter.h"
#include "sites/fim/fimgroup.h"
#include "sites/fim/fimgroupfilters.h"
#include "sites/fim/fimgrouplist.h"
#include "sites/fim/fimgroupsearch.h"
#include "sites/fim/fimhost.h"
#include "sites/fim/fimitem.h"
#include "support/entitytable.h"
#include "support/fimgrouppages.h"
#include "support/recordfile.h"
#include "support/resultdisplay.h"
#include "support/tempdir.h"

namespace {

// Returns the text between the "<!--Content-->" and "<!--Footer-->" markers; the 14 is the length
// of the opening marker, so the result starts just after it and stops before the footer marker. A
// page missing either marker fails the calling test.
wxString Content(const wxString& page) {
  const size_t from = page.find("<!--Content-->");
  const size_t to = page.find("<!--Footer-->");
  EXPECT_TRUE(from != wxString::npos && to != wxString::npos);
  return page.substr(from + 14, to - from - 14);
}

// Each parse test runs in its own temp dir, and the base SetUp runs first so the entity table is
// loaded inside that dir.
class FIMGroupParse : public vxtest::TempDirTest {
 protected:
  void SetUp() override {
    vxtest::TempDirTest::SetUp();
    vxtest::LoadEntityTable();
  }
};

// One fixture page read through every form of a group: the parsed fields, the display HTML, the
// skeleton tags and the plain text.
TEST_F(FIMGroupParse, AGroupPage) {
  vxFIMGroup group;
  ASSERT_TRUE(group.SetFromString(Content(fimgrouptest::Fixture("group_123.html")))) << group.GetParseError();
  EXPECT_TRUE(group.IsValid());
  EXPECT_EQ(group.GetID(), 123u);
  EXPECT_EQ(group.GetUrl(), fimsite::FIMBase() + "/group/123/best-stories");
  EXPECT_EQ(group.GetForumUrl(), fimsite::FIMBase() + "/group/123/best-stories/forum");
  // Name and founder stay as the page has them.
  EXPECT_EQ(group.GetName(), "Best &amp; Stories");
  EXPECT_EQ(group.GetFounder(), "Some &lt;Pony&gt;");
  EXPECT_EQ(group.GetFicCount(), 1204u);
  EXPECT_EQ(group.GetMemCount(), 87u);
  // The raw description keeps tags, entities and line ends as cut from the page. The plain form
  // strips tags, decodes entities, puts a blank where block texts met ("Hello!How" becomes "Hello!
  // How") and drops the final newline.
  EXPECT_EQ(group.GetRawDescription(), "Hello!How are you?Fine <b>bold</b> &amp; more\nSecond &lt;block&gt;\n");
  EXPECT_EQ(group.GetDescription(), "Hello! How are you? Fine bold & more\nSecond <block>");
  EXPECT_EQ(group.GetLastCommentText(), "14 July 2017");
  // The last comment's date is compared as a moment in seconds, while its shown text is the day
  // alone.
  EXPECT_EQ(group.GetLastComment(), wxDateTime(static_cast<time_t>(1500000000)));

  // The plain description goes into HTML escaped.
  const wxString display = group.ToDisplayHTML();
  // The plain description is escaped again for HTML and its line ends get a <br>, so the decoded
  // "<block>" must never appear bare.
  EXPECT_NE(display.find("Fine bold &amp; more\nSecond &lt;block&gt;<br>\n"), wxString::npos) << display;
  EXPECT_EQ(display.find("<block>"), wxString::npos);
  // Name and founder go in as the page escaped them, without a second escape.
  EXPECT_TRUE(display.StartsWith("<table width=99% bgcolor=\"#FFFFFF\"><tr><td><font size=+2><a href=\"" +
                                 group.GetUrl() + "\">Best &amp; Stories</a> founded by Some &lt;Pony&gt;</font></td></tr>\n"));
  EXPECT_NE(display.find("<font color=gray>Published: Stories : 1204 - Members : 87 - Last Comment : 14 July 2017</font><br>\n"),
            wxString::npos);
  // Values are loaded into the parser before the skeleton is set. The four tags joined by '|' show
  // the description re-escaped, while the count, founder and date appear as stored.
  vxSkeletonParser parser;
  ASSERT_TRUE(group.LoadValues(&parser));
  parser.SetSkeleton("<<#ITEM_DESCRIPTION#>>|<<#ITEMG_FICCOUNT#>>|<<#ITEMG_FOUNDER#>>|<<#ITEMG_PUBDATE#>>");
  ASSERT_TRUE(parser.ProduceIntermediate()) << parser.GetError();
  ASSERT_TRUE(parser.MakeResult());
  EXPECT_EQ(parser.GetResult(),
            "Hello! How are you? Fine bold &amp; more\nSecond &lt;block&gt;|1204|Some &lt;Pony&gt;|14 July 2017");
  // The plain text puts the header line, URL, plain description, count line and forum URL each on
  // its own line, each ending in a newline.
  EXPECT_EQ(group.ToText(), "Best &amp; Stories founded by Some &lt;Pony&gt;\n" + group.GetUrl() +
                                "\nHello! How are you? Fine bold & more\nSecond <block>\n"
                                "Stories : 1204 - Members : 87 - Last Comment : 14 July 2017\n" +
                                group.GetForumUrl() + "\n");
}

// Each error case edits one spot of the fixture's content. The parse error ends with the expected
// message, so only its tail is compared.
TEST_F(FIMGroupParse, VariantsAndErrors) {
  const wxString content = Content(fimgrouptest::Fixture("group_123.html"));
  // Works on a copy of the content and fails the test when `from` is absent, so a drifted fixture
  // cannot pass unnoticed.
  auto edited = [&](const wxString& from, const wxString& to) {
    wxString text = content;
    EXPECT_NE(text.Replace(from, to), 0u) << from;
    return text;
  };
  // A name of blanks; no comment list.
  wxString blank = content;
  // A name of blanks parses to the "{EMPTY NAME}" placeholder. Renaming the comment list's class
  // leaves no last comment: the date is unset, the text says "Never" and the display HTML leaves
  // the field empty.
  ASSERT_TRUE(blank.Replace("style=\"\">  Best &amp; Stories  </a>", "style=\"\">   </a>"));
  ASSERT_TRUE(blank.Replace("<div class=\"comment_list\"", "<div class=\"comments\""));
  vxFIMGroup empty;
  ASSERT_TRUE(empty.SetFromString(blank))
      << empty.GetParseError();
  EXPECT_EQ(empty.GetName(), "{EMPTY NAME}");
  EXPECT_FALSE(empty.GetLastComment().IsValid());
  EXPECT_TRUE(empty.ToText().Contains("Last Comment : Never\n")) << empty.ToText();
  EXPECT_TRUE(empty.ToDisplayHTML().Contains("Last Comment : </font>")) << empty.ToDisplayHTML();

  // Cases whose error lacks a field name, such as the "</br>" one, match on the suffix the parser
  // appends for that field.
  const struct {
    wxString text;
    const char* message;
  } bad[] = {
      {edited("<a href=\"/group/123/best-stories\" class=\"group_image\">", "<a href=\"/group/x/\">"),
       "The field was found, but is not an integer! While getting the group link"},
      {edited("<a href=\"/group/123/best-stories\" class=\"group_image\">", "<a href=\"/group/0/best-stories\">"),
       "The group id is 0! While getting the group link"},
      {edited("<a href=\"/group/123/best-stories\" class=\"group_image\">",
              "<a href=\"/group/123/best&lt;script&gt;\" class=\"group_image\">"),
       "The group link holds a quote, '<', '>', a blank or a control character!"},
      {edited("<a class=\"group_name\"", "<a class=\"groupname\""), "Cannot find group name"},
      {edited("style=\"\">  Best", "style=\"x\">  Best"), "Cannot extract group name"},
      {edited("founded by", "made by"), "Cannot find founder name"},
      {edited("<ul class=\"buttons\">", "<ul class=\"knobs\">"), "Cannot start of special buttons"},
      {edited("1,204<br />", "many<br />"), "The field was found, but is not an integer! While getting the fic count."},
      {edited("87<br />", "87</br>"), " While getting the member count."},
      {edited("&gt;\n</article>", "&gt;\n"), "Missing end of description block!"},
      {edited("data-time=\"1500000000\"", "data-time=\"yesterday\""), "Could not parse last comment date!"},
  };
  // Every broken page makes SetFromString fail and leaves the group invalid.
  for (const auto& b : bad) {
    vxFIMGroup group;
    EXPECT_FALSE(group.SetFromString(b.text)) << b.message;
    EXPECT_FALSE(group.IsValid());
    EXPECT_TRUE(group.GetParseError().EndsWith(b.message)) << group.GetParseError();
  }
  // Text without any group link fails at the first field the parser looks for.
  vxFIMGroup nolink;
  EXPECT_FALSE(nolink.SetFromString("<p>nothing</p>"));
  EXPECT_TRUE(nolink.GetParseError().EndsWith("The specified start of the field was not found! While getting the group link"))
      << nolink.GetParseError();
}

// Defaults come from the global limit table: the first range's minimum from slot 1 and the second
// range's maximum from slot 4.
TEST(FIMGroupSearchModel, LimitsUrlAndHeader) {
  vxFIMGroupSearch search;
  EXPECT_EQ(search.GetMinGroup(true), globalsettings::fimlimits[1]);
  EXPECT_EQ(search.GetMaxGroup(false), globalsettings::fimlimits[4]);
  EXPECT_EQ(search.GetLimitCeiling(), 300000u);
  struct Case {
    bool first;
    unsigned long min, max;
    bool accepted;
  };
  // Per the cases, the first range refuses a maximum above the 300000 ceiling and a minimum above
  // its maximum, while the second range takes 0..0, 7..7 and 0..40. A refused SetLimits leaves
  // both old bounds in place.
  for (const Case& c : {Case{true, 5, 300001, false}, Case{true, 5, 300000, true}, Case{true, 9, 8, false},
                        Case{false, 0, 0, true}, Case{false, 7, 7, true}, Case{false, 0, 40, true}}) {
    vxFIMGroupSearch s;
    const unsigned long oldmin = s.GetMinGroup(c.first), oldmax = s.GetMaxGroup(c.first);
    EXPECT_EQ(s.SetLimits(c.first, c.min, c.max), c.accepted) << c.min << ".." << c.max;
    EXPECT_EQ(s.GetMinGroup(c.first), c.accepted ? c.min : oldmin);
    EXPECT_EQ(s.GetMaxGroup(c.first), c.accepted ? c.max : oldmax);
    if (!c.first && c.accepted) {
      EXPECT_EQ(s.NoSecond(), c.min == 0);
    }
  }
  EXPECT_EQ(search.GetIndexUrl(42), fimsite::FIMBase() + "/group/42/");
  ASSERT_TRUE(search.MakeEmpty());
  EXPECT_EQ(search.GetHTMLHeader(vxCategories::DEFCAT),
            "<h1 class=\"maintittle\">" + fimsite::FIM_SITENAME + " Group Search Results</h1>\n"
            "<h2 class=\"res_categ_header\">Result Category : " + search.GetCategories()->GetName() + "</h2>");
}

using FIMGroupRecords = vxtest::TempDirTest;

// Registering the search kind lets MakeSearchFromFile build a vxFIMGroupSearch from the record.
// The ranges 3..5 and 0..0 are written as the third line "3;5;0;0" and read back with no second
// range.
TEST_F(FIMGroupRecords, SearchRoundTripAndHandWrittenLines) {
  RegisterFIMGroupSearchKind();
  vxFIMGroupSearch search;
  ASSERT_TRUE(search.MakeEmpty());
  search.SetName("Groups");
  ASSERT_TRUE(search.SetLimits(true, 3, 5));
  ASSERT_TRUE(search.SetLimits(false, 0, 0));
  ASSERT_TRUE(vxtest::WriteRecord(search, "g.vss"));
  wxString error;
  std::unique_ptr<vxSearchCore> read(MakeSearchFromFile("g.vss", error));
  ASSERT_TRUE(read) << error;
  auto* groups = dynamic_cast<vxFIMGroupSearch*>(read.get());
  ASSERT_NE(groups, nullptr);
  EXPECT_EQ(groups->GetMinGroup(true), 3u);
  EXPECT_EQ(groups->GetMaxGroup(true), 5u);
  EXPECT_TRUE(groups->NoSecond());

  wxString text;
  ASSERT_TRUE(FromFile(text, "g.vss"));
  wxArrayString lines = wxSplit(text, '\n', '\0');
  ASSERT_EQ(lines[2], "3;5;0;0");
  // "1;2;9;3" is read without error because the second range's order is unchecked, and its minimum
  // 9 gives a second range. A line with three fields fails with an error naming the reading
  // method.
  const struct {
    const char* line;
    const char* error;
  } cases[] = {
      {"1;2;9;3", nullptr},  // the second range's order is not checked
      {"x;2;3;4", "The minimum group index 1 is not a number!"},
      {"1;x;3;4", "The maximum group index 1 is not a number!"},
      {"1;2;x;4", "The minimum group index 2 is not a number!"},
      {"1;2;3;x", "The maximum group index 2 is not a number!"},
      {"5;2;3;4", "The max index group is less than the min group index!"},
      {"1;2;3", "vxFIMGroupSearch::ReadMiddleFromFile"},
  };
  // Each case swaps only the range line into the written record and reads it into a fresh search.
  for (const auto& c : cases) {
    lines[2] = c.line;
    ASSERT_TRUE(ToFile(wxJoin(lines, '\n', '\0'), "r.vss"));
    vxFIMGroupSearch back;
    const bool ok = vxtest::ReadRecord(back, "r.vss", &error);
    if (!c.error) {
      EXPECT_TRUE(ok) << c.line << ": " << error;
      EXPECT_FALSE(back.NoSecond());
    } else {
      EXPECT_FALSE(ok) << c.line;
      EXPECT_NE(error.find(c.error), wxString::npos) << c.line << ": " << error;
    }
  }
}

// A group record round trip, then hand-edited lines that must fail or read back an unset date.
TEST_F(FIMGroupRecords, GroupRoundTripAndHandWrittenLines) {
  vxFIMGroup group;
  ASSERT_TRUE(group.SetFromString(Content(fimgrouptest::Fixture("group_123.html"))));
  ASSERT_TRUE(vxtest::WriteRecord(group, "g.rec"));
  wxString text;
  ASSERT_TRUE(FromFile(text, "g.rec"));
  wxArrayString lines = wxSplit(text, '\n', '\0');
  ASSERT_GE(lines.size(), 5u);
  // The third line holds fic count, member count and founder. The founder's ';' is escaped as "\;"
  // because ';' separates fields.
  EXPECT_EQ(lines[2], "1204;87;Some &lt\\;Pony&gt\\;");
  // The fourth line holds the last comment date as month-day-two-digit-year, then the forum URL
  // escaped with the record delimiters.
  EXPECT_EQ(lines[3], "07-14-17;" + EscapeNL(group.GetForumUrl(), IO_DELIMS));
  vxFIMGroup back;
  wxString error;
  ASSERT_TRUE(vxtest::ReadRecord(back, "g.rec", &error)) << error;
  EXPECT_EQ(back.GetFicCount(), 1204u);
  EXPECT_EQ(back.GetFounder(), group.GetFounder());
  EXPECT_EQ(back.GetForumUrl(), group.GetForumUrl());
  EXPECT_EQ(back.GetLastCommentText(), "14 July 2017");

  const struct {
    int line;
    const char* text;
    const char* error;
  } cases[] = {
      {2, "x;87;a", "The fic count is not valid!"},
      {2, "1;y;a", "The member count is not valid!"},
      {2, "1;2", "vxFIMGroup::ReadMiddleFromFile"},
      {3, "13-45-17;u", "Unable to convert the last comment date field properly"},
      {3, ";u", nullptr},  // no comment: an unset date
  };
  // Each case starts from the written lines, so only the one named line differs.
  for (const auto& c : cases) {
    wxArrayString edited = lines;
    edited[c.line] = c.text;
    ASSERT_TRUE(ToFile(wxJoin(edited, '\n', '\0'), "r.rec"));
    vxFIMGroup read;
    const bool ok = vxtest::ReadRecord(read, "r.rec", &error);
    if (!c.error) {
      EXPECT_TRUE(ok) << c.text << ": " << error;
      EXPECT_FALSE(read.GetLastComment().IsValid());
    } else {
      EXPECT_FALSE(ok) << c.text;
      EXPECT_NE(error.find(c.error), wxString::npos) << c.text << ": " << error;
    }
  }
}

// Searches here are prepared for a run, so kept result lists post their blocks to `display`, read
// after Pump.
class FIMGroupPages : public vxtest::TempDirTest {
 protected:
  void SetUp() override {
    vxtest::TempDirTest::SetUp();
    vxtest::LoadEntityTable();
    vxtest::PrepareSearchForRun(search, display);
  }
  vxtest::ResultDisplay display;
  vxFIMGroupSearch search;
};

// Pages that fail before any list exists leave no collection and no header. Once the list exists,
// a failing AddPage adds no item and no page block. The list holds groups 4, 5 and 7, with the
// page total of 5 as passed when it was created.
TEST_F(FIMGroupPages, FailedPagesLeaveNoBlockAndNoItem) {
  vxFIMGroupResColl results(&search);
  wxString error;
  // The hidden page and a page without the content block fail before any
  // list is kept: the display gets no block for them.
  EXPECT_FALSE(results.CreateItemCollection(fimgrouptest::Fixture("group_hidden.html"), 5, error));
  EXPECT_NE(error.find("While getting the group link"), wxString::npos) << error;
  EXPECT_FALSE(results.CreateItemCollection("<html>Retry later</html>", 5, error));
  EXPECT_EQ(results.GetCount(), 0u);
  display.Pump();
  EXPECT_EQ(display.Headers().size(), 0u);

  ASSERT_TRUE(results.CreateItemCollection(fimgrouptest::GroupPage(4), 5, error)) << error;
  ASSERT_TRUE(results.AddPage(fimgrouptest::GroupPage(5), error)) << error;
  EXPECT_FALSE(results.AddPage(fimgrouptest::Fixture("group_hidden.html"), error));
  ASSERT_TRUE(results.AddPage(fimgrouptest::GroupPage(7), error)) << error;
  const vxUrlItemCollection* list = results.CollectionAt(0);
  EXPECT_EQ(list->GetCount(), 3u);
  EXPECT_EQ(list->GrandTotal(), 3u);
  EXPECT_EQ(list->PageTotal(), 5u);
  EXPECT_EQ(list->IdAtIndex(2), 7u);
  display.Pump();
  EXPECT_EQ(display.Headers().size(), 1u);
  EXPECT_EQ(display.PageIds(), (std::vector<std::vector<unsigned long>>{{4}, {5}, {7}}));
  // Marks the third item (group 7) of the first list.
  EXPECT_TRUE(results.SetDiscardValue(0, 2, true));
}

// Swaps the global skeleton collection for a fresh one whose slot 5 carries the group result
// format, and puts the previous collection back at the end. An empty result set writes only the
// main header and footer.
TEST_F(FIMGroupPages, ResultFilesThroughSlotFive) {
  std::unique_ptr<vxSkelCollection> previous = std::move(mainskelc);
  mainskelc = std::make_unique<vxSkelCollection>();
  vxSkeletonSingle* single = mainskelc->AtIndexS(5);
  ASSERT_NE(single, nullptr);
  single->main_header = "[groups]";
  single->category_header = "<<#CAT_NAME#>>";
  single->item = "<<#ITEM_NAME#>>:<<#ITEMG_DESCEXT#>>";
  single->item_separator = "";
  single->category_footer = "";
  single->main_footer = "[end]";
  const wxString path = search.GetCategories()->GetFullPath(vxCategories::DEFCAT);
  vxFIMGroupResColl none(&search);
  EXPECT_TRUE(none.WriteToHTML(vxCategories::DEFCAT)) << none.GetOutputError();
  EXPECT_EQ(vxtest::ReadFileBytes(path.ToStdString()), "[groups]\n[end]\n");
  vxFIMGroupResColl results(&search);
  wxString error;
  ASSERT_TRUE(results.CreateItemCollection(fimgrouptest::GroupPage(9), 1, error)) << error;
  EXPECT_TRUE(results.WriteToHTML(vxCategories::DEFCAT)) << results.GetOutputError();
  // The category header line gives the default category's name. The item joins the name to the
  // extended description, which is HTML-escaped.
  EXPECT_EQ(vxtest::ReadFileBytes(path.ToStdString()),
            "[groups]\nFIMGroup\nBest &amp; Stories:Hello! How are you? Fine bold &amp; more\nSecond &lt;block&gt;\n\n[end]\n");
  mainskelc = std::move(previous);
}

// Story-count 1000..2000 passes the fixture's 1204 stories, member-count 100..0 rejects its 87
// members, and 80..90 takes them. A fanfic item is not a group, so the member filter passes it.
TEST(FIMGroupFilters, CountsAndOtherItems) {
  RegisterFIMGroupFilterKinds();
  vxFIMGroup group;
  ASSERT_TRUE(group.SetFromString(Content(fimgrouptest::Fixture("group_123.html"))));
  const vxFIMGroupSCFilter stories(1000, 2000);
  const vxFIMGroupMCFilter members(100, 0);
  EXPECT_TRUE(stories.Match(&group));
  EXPECT_FALSE(members.Match(&group));
  EXPECT_TRUE(vxFIMGroupMCFilter(80, 90).Match(&group));
  // An item of another kind passes.
  vxFIM_Fanfic story;
  EXPECT_TRUE(members.Match(&story));
  // Once registered, each group filter kind can be made by its type name. It keeps that type id,
  // and its description opens with the site name.
  for (const char* type : {"FIMGroupSCFilter", "FIMGroupMCFilter"}) {
    std::unique_ptr<vxBaseFilter> made(MakeFilter(type, "n"));
    ASSERT_TRUE(made) << type;
    EXPECT_EQ(made->GetTypeID(), type);
    EXPECT_TRUE(made->GetTypeDescription().StartsWith("For " + fimsite::FIM_SITENAME + " Groups, this filter passes"));
  }
  // The copy keeps the story bounds, so it still matches the group.
  std::unique_ptr<vxBaseFilter> copy(stories.GenCopy());
  EXPECT_TRUE(copy->Match(&group));
}

}  // namespace
