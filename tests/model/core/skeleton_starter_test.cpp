// The starter "htmlskel.dat" shipped in data/ for new users. This file is
// its source: the skeletons below are written with the program's own
// writer, and the test fails when data/htmlskel.dat differs from them.
// After changing a text here, run this test with VORLIX_WRITE_STARTER=1 to
// write data/htmlskel.dat again.
#include <gtest/gtest.h>

#include <wx/tokenzr.h>

#include <cstdlib>
#include <vector>

#include "core/msgbox.h"
#include "core/skeleton.h"
#include "core/skelparser.h"
#include "support/msgrecorder.h"
#include "support/tempdir.h"

namespace {

// CSS put into the head of every page through PageHead. It is a raw string, so its quotes and
// newlines reach the file as written. Any change to it changes every skeleton, so the shipped data
// file must be written again.
const char* const page_style = R"(<style>
body { font-family: sans-serif; margin: 1em 2em; background: #fdfdfb; color: #222; }
h1 { font-size: 1.5em; }
a { color: #1a4a8a; }
.info, .count, .url, .stamp { color: #666; font-size: 0.9em; }
.url { color: #2a7a2a; }
.status { font-weight: bold; }
.links { line-height: 1.8em; }
.story { margin: 0.6em 0; }
</style>)";

// Builds everything from the doctype to the opening of the body. The title may hold placeholders,
// which the parser fills later. The closing anchor named "top" is the target of every "Back to the
// top" link in the multi frame and the fic part separator.
wxString PageHead(const wxString& title) {
  return wxString("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>") + title +
         "</title>\n" + page_style + "\n</head>\n<body>\n<a name=\"top\"></a>\n";
}

// Two optional blocks. The " - " and the category description appear only when RCATEG_DESCRIPTION
// is set, and the whole search description paragraph is dropped when it is empty. Example: with
// RCATEG_NAME "All" and both descriptions empty, this gives "<p class="info">Result category:
// <b>All</b></p>" followed by nothing.
const char* const search_heading =
    "<p class=\"info\">Result category: <b><<#RCATEG_NAME#>></b>"
    "<<<&RCATEG_DESCRIPTION&>>> - <<#RCATEG_DESCRIPTION#>><<&>></p>\n"
    "<<<&SEARCH_DESCRIPTION&>>><p><<#SEARCH_DESCRIPTION#>></p><<&>>";

const char* const page_footer =
    "<hr>\n<p class=\"stamp\">Written by Vorlix on <<#DATE#>> at <<#TIME#>>.</p>\n"
    "</body>\n</html>";

// Help text stored with a skeleton through SetGuide. It only lists names and plays no part in
// filling. The names a piece may really use are checked against slot_values below, so a name added
// to a piece must also be added there.
const char* const results_guide =
    "Values for every part: SEARCH_NAME, SEARCH_DESCRIPTION, SEARCH_ID, RCATEG_NAME, "
    "RCATEG_DESCRIPTION; DATE and TIME in the main footer.\n"
    "Category header, footer and links: CAT_NAME, CAT_ID, ITEM_COUNT, ITEM_RCOUNT, "
    "CAT_TOTALCOUNT, CAT_PAGECOUNT.\n"
    "Item: ITEM_NAME, ITEM_DESCRIPTION, ITEM_URL, ITEM_ID, ITEM_RANK";

// Starts with ", " so it can follow results_guide, which ends without punctuation. Each caller
// then appends its own names, a period and usage.
const char* const story_values =
    ", ITEMF_AUTHORNAME, ITEMF_AUTHORURL, ITEMF_CHAPTERCOUNT, ITEMF_UPDDATE, ITEMF_USTATUS, "
    "ITEMF_WORDCOUNT, ITEMF_COMPLETED";

// The leading newline puts the syntax note on its own line after the value list.
const char* const usage =
    "\nWrite a value as <<#NAME#>>. A block <<<&NAME&>>> ... <<&>> is kept only when the value "
    "is set (a non-empty text, true, or a number above 0).";

// Shared by the FFN, AO3 and FIM story items.
const char* const story_title =
    "<div class=\"story\"><<<&ITEMF_USTATUS&>>><span class=\"status\"><<#ITEMF_USTATUS#>></span> "
    "<<&>><a href=\"<<#ITEM_URL#>>\"><b><<#ITEM_NAME#>></b></a> by "
    "<a href=\"<<#ITEMF_AUTHORURL#>>\"><<#ITEMF_AUTHORNAME#>></a><br>\n";

// Opens a paragraph that stays open at the end of the multi main header. header_below_links
// supplies the matching "</p>", so the two only make valid markup together.
const char* const multi_links_open = "<p class=\"links\">Categories:\n";

// The frame of a single-list result page; `noun` names the items.
void FillSingleFrame(vxSkeletonSingle* s, const wxString& search, const wxString& noun) {
  // `search` is plain text placed before the search name in the h1. The page title itself is made
  // only of placeholders.
  s->main_header = PageHead("<<#SEARCH_NAME#>> : <<#RCATEG_NAME#>>") + "<h1>" + search +
                   ": <<#SEARCH_NAME#>></h1>\n" + search_heading;
  // FillGoogle replaces this header and the category footer with its own list markup. So among the
  // starter slots only 3 and 5 keep this count line.
  s->category_header =
      "<p class=\"count\"><<#ITEM_RCOUNT#>> " + noun + " of <<#CAT_TOTALCOUNT#>> found</p>\n<hr>";
  s->item_separator = "<hr class=\"thin\">";
  s->category_footer = "<hr>";
  s->main_footer = page_footer;
}

// The frame of a multi-category result page: links to every category at
// the top, then one section per category.
void FillMultiFrame(vxSkeletonMultiple* s, const wxString& search, const wxString& noun) {
  // Same opening as the single frame, but it ends inside the open links paragraph started by
  // multi_links_open.
  s->main_header = PageHead("<<#SEARCH_NAME#>> : <<#RCATEG_NAME#>>") + "<h1>" + search +
                   ": <<#SEARCH_NAME#>></h1>\n" + search_heading + "\n" + multi_links_open;
  // Links to the anchor that category_header puts at each section, named by CAT_NAME. Both pieces
  // must use the same value for the link to land.
  s->category_link = "<a href=\"#<<#CAT_NAME#>>\"><<#CAT_NAME#>></a> (<<#ITEM_RCOUNT#>>)";
  s->category_link_separator = "|";
  s->header_below_links = "</p>\n<hr>";
  // CATF_MAINLINK and CATF_PERCENT appear only here and in category links. In slot_values they are
  // listed only for the multi slots 1 and 4.
  s->category_header =
      "<h2><a name=\"<<#CAT_NAME#>>\"></a><a href=\"<<#CATF_MAINLINK#>>\"><<#CAT_NAME#>></a></h2>\n"
      "<p class=\"count\"><<#ITEM_RCOUNT#>> " + noun + " (<<#CATF_PERCENT#>> of <<#CAT_TOTALCOUNT#>> found)</p>";
  s->item_separator = "<hr class=\"thin\">";
  // Points back to the "top" anchor written by PageHead.
  s->category_footer = "<p class=\"info\"><a href=\"#top\">Back to the top</a></p>";
  s->category_separator = "<hr>";
  s->main_footer = page_footer;
}

void FillGoogle(vxSkeletonSingle* s) {
  FillSingleFrame(s, "Google search", "results");
  s->SetDescription("Google search results, one list per result category.");
  // The slot's own names are appended after the shared list, followed by a period and then the
  // syntax note.
  s->SetGuide(wxString(results_guide) + ", ITEMG_CACHED, ITEMG_SIMILAR, ITEM_RAWHTML." + usage);
  // Replaces the frame's count header with an ordered list. Each item is an li, and
  // category_footer closes the list.
  s->category_header = "<ol>";
  // ITEM_URL appears twice: once as the link target and once as visible text. The cached and
  // similar links are emitted only when those values are set.
  s->item =
      "<li class=\"story\"><a href=\"<<#ITEM_URL#>>\"><b><<#ITEM_NAME#>></b></a><br>\n"
      "<span class=\"url\"><<#ITEM_URL#>></span><br>\n<<#ITEM_DESCRIPTION#>>"
      "<<<&ITEMG_CACHED&>>> - <a href=\"<<#ITEMG_CACHED#>>\">Cached</a><<&>>"
      "<<<&ITEMG_SIMILAR&>>> - <a href=\"<<#ITEMG_SIMILAR#>>\">Similar pages</a><<&>></li>";
  // Emptied so that nothing but li elements sits between <ol> and </ol>. The frame's hr separator
  // would otherwise end up inside the list.
  s->item_separator = "";
  s->category_footer = "</ol>\n<p class=\"count\"><<#ITEM_RCOUNT#>> results.</p>";
}

// The frame fills the shared pieces, and the item is story_title followed by this slot's fields.
// "Updated" is shown only when ITEMF_ISUPDATED is set, while "Published" is always shown.
void FillFFN(vxSkeletonMultiple* s) {
  FillMultiFrame(s, "FanFiction search", "stories");
  s->SetDescription("FanFiction search results: every searched category with its stories.");
  s->SetGuide(wxString(results_guide) + story_values +
              ", ITEMF_AUTHORID, ITEMF_RATING, ITEMF_LANGUAGE, ITEMF_GENRES, ITEMF_CHARDATA, "
              "ITEMF_PUBDATE, ITEMF_ISUPDATED, ITEMF_FAVS.\n"
              "Category links and headers also: CATF_MAINLINK, CATF_PERCENT." + usage);
  s->item = wxString(story_title) +
            "<<#ITEM_DESCRIPTION#>><br>\n<span class=\"info\">Rated: <<#ITEMF_RATING#>> - "
            "<<#ITEMF_LANGUAGE#>><<<&ITEMF_GENRES&>>> - <<#ITEMF_GENRES#>><<&>> - Chapters: "
            "<<#ITEMF_CHAPTERCOUNT#>> - Words: <<#ITEMF_WORDCOUNT#>> - Favs: <<#ITEMF_FAVS#>>"
            "<<<&ITEMF_ISUPDATED&>>> - Updated: <<#ITEMF_UPDDATE#>><<&>> - Published: "
            "<<#ITEMF_PUBDATE#>><<<&ITEMF_CHARDATA&>>> - <<#ITEMF_CHARDATA#>><<&>>"
            "<<<&ITEMF_COMPLETED&>>> - Complete<<&>></span></div>";
}

// Fills every field itself and uses neither frame, because the fic part kind has group and part
// links instead of category pieces.
void FillFicPart(vxSkeletonFicPart* s) {
  s->SetDescription("Downloaded fics: the pages of one story.");
  s->SetGuide(
      "Every part: FIC_TITLE, AUTHOR_NAME, AUTH_ID, FIC_ID, FIC_PARTCOUNT, FIC_STARTURL, "
      "AUTH_URL, UPDATED_DATE, COMPLETE, TEXT_FORM (the information block the fic updater "
      "reads back: keep it in the main header).\n"
      "Item, item separator and part links: FICPART_NAME, FICPART_TEXT, FICPART_INDEX, "
      "FICPART_LABEL.\n"
      "Main header and footer, group links: OFILE_FILENAME, OFILE_LABEL, OFILE_NAVBAR (the links "
      "to every file), PARTS_NAVBAR (the links to the parts of this file)." + wxString(usage));
  // The main header goes through the parser like every other piece, so its placeholders are filled
  // from the fic part values. TEXT_FORM comes first, and the second test checks that it is
  // present. In the byline, the opening and closing anchor tags sit in two separate AUTH_URL
  // blocks, so both are dropped together when the URL is empty. Example: with AUTH_URL empty and
  // AUTHOR_NAME "Anonymous", the byline is "<p>by Anonymous</p>", which
  // BylineLinksOnlyAnAuthorPage checks.
  s->main_header = PageHead("<<#FIC_TITLE#>> by <<#AUTHOR_NAME#>> - <<#OFILE_LABEL#>>") +
                   "<<#TEXT_FORM#>>\n"
                   "<h1><a href=\"<<#FIC_STARTURL#>>\"><<#FIC_TITLE#>></a></h1>\n"
                   "<p>by <<<&AUTH_URL&>>><a href=\"<<#AUTH_URL#>>\"><<&>><<#AUTHOR_NAME#>>"
                   "<<<&AUTH_URL&>>></a><<&>></p>\n"
                   "<p class=\"info\">Parts: <<#FIC_PARTCOUNT#>> - Updated: <<#UPDATED_DATE#>>"
                   "<<<&COMPLETE&>>> - Complete<<&>></p>\n"
                   "<<<&OFILE_NAVBAR&>>><p class=\"links\">Files: <<#OFILE_NAVBAR#>></p>\n<<&>>"
                   "<<<&PARTS_NAVBAR&>>><p class=\"links\">In this file: <<#PARTS_NAVBAR#>></p>\n<<&>>"
                   "<hr>";
  // The anchor name is "part" joined to FICPART_INDEX, the target of part_link below. Example:
  // index 3 gives the anchor "part3", and part_link produces "#part3".
  s->item =
      "<h2><a name=\"part<<#FICPART_INDEX#>>\"></a><<#FICPART_NAME#>></h2>\n"
      "<div class=\"chapter\">\n<<#FICPART_TEXT#>>\n</div>";
  // Placed between chapters, so each chapter after the first is preceded by a link back to the
  // top.
  s->item_separator = "<hr>\n<p class=\"info\"><a href=\"#top\">Back to the top</a></p>\n<hr>";
  // Repeats the file links at the bottom only when OFILE_NAVBAR is set.
  s->main_footer =
      "<hr>\n<<<&OFILE_NAVBAR&>>><p class=\"links\">Files: <<#OFILE_NAVBAR#>></p>\n<<&>>"
      "<p class=\"stamp\"><a href=\"<<#FIC_STARTURL#>>\"><<#FIC_TITLE#>></a> by "
      "<<#AUTHOR_NAME#>>, saved by Vorlix.</p>\n</body>\n</html>";
  // Links to another output file by its file name rather than to an anchor in this page.
  // Neighbouring links are joined with "|".
  s->group_link = "<a href=\"<<#OFILE_FILENAME#>>\"><<#OFILE_LABEL#>></a>";
  s->group_link_separator = "|";
  s->part_link = "<a href=\"#part<<#FICPART_INDEX#>>\"><<#FICPART_INDEX#>></a>";
  s->part_link_separator = "|";
}

// Single frame with a story item. Likes and dislikes come from THUMBSUP and THUMBSDOWN, and the
// published and updated dates are always shown.
void FillFIM(vxSkeletonSingle* s) {
  FillSingleFrame(s, "Fimfiction search", "stories");
  s->SetDescription("Fimfiction story search results.");
  s->SetGuide(wxString(results_guide) + story_values +
              ", ITEMF_GENRES, ITEMF_CHARDATA, ITEMF_AUTHORID, ITEMF_RATING, THUMBSUP, "
              "THUMBSDOWN, ITEMF_PUBDATE." + usage);
  s->item = wxString(story_title) +
            "<<#ITEM_DESCRIPTION#>><br>\n<span class=\"info\">Rating: <<#ITEMF_RATING#>>"
            "<<<&ITEMF_GENRES&>>> - <<#ITEMF_GENRES#>><<&>><<<&ITEMF_CHARDATA&>>> - "
            "<<#ITEMF_CHARDATA#>><<&>> - Parts: <<#ITEMF_CHAPTERCOUNT#>> - Words: "
            "<<#ITEMF_WORDCOUNT#>> - Likes: <<#THUMBSUP#>> - Dislikes: <<#THUMBSDOWN#>> - "
            "Published: <<#ITEMF_PUBDATE#>> - Updated: <<#ITEMF_UPDDATE#>>"
            "<<<&ITEMF_COMPLETED&>>> - Complete<<&>></span></div>";
}

// Multi frame like FillFFN. The second info span holds only the pairings and characters blocks, so
// when both values are empty the span is still written but has no content.
void FillAO3(vxSkeletonMultiple* s) {
  FillMultiFrame(s, "Archive of Our Own search", "works");
  s->SetDescription("Archive of Our Own search results: every searched fandom with its works.");
  s->SetGuide(wxString(results_guide) + story_values +
              ", ITEMF_RATING, ITEMF_ORIENT, ITEMF_WARNING, ITEMF_KUDOS, ITEMF_CHARACTERS, "
              "ITEMF_RELATIONSHIPS.\nCategory links and headers also: CATF_MAINLINK, CATF_PERCENT." +
              usage);
  s->item = wxString(story_title) +
            "<<#ITEM_DESCRIPTION#>><br>\n<span class=\"info\">Rating: <<#ITEMF_RATING#>> - "
            "<<#ITEMF_ORIENT#>> - Warnings: <<#ITEMF_WARNING#>> - Parts: <<#ITEMF_CHAPTERCOUNT#>>"
            " - Words: <<#ITEMF_WORDCOUNT#>> - Kudos: <<#ITEMF_KUDOS#>> - Updated: "
            "<<#ITEMF_UPDDATE#>><<<&ITEMF_COMPLETED&>>> - Complete<<&>></span><br>\n"
            "<span class=\"info\"><<<&ITEMF_RELATIONSHIPS&>>>Pairings: <<#ITEMF_RELATIONSHIPS#>> "
            "<<&>><<<&ITEMF_CHARACTERS&>>>Characters: <<#ITEMF_CHARACTERS#>><<&>></span></div>";
}

// Does not use story_title, because a group has no author or status. The founder, the forum link
// and the date are each optional.
void FillFIMGroups(vxSkeletonSingle* s) {
  FillSingleFrame(s, "Fimfiction group search", "groups");
  s->SetDescription("Fimfiction group search results.");
  s->SetGuide(wxString(results_guide) +
              ", ITEMG_FICCOUNT, ITEMG_MEMCOUNT, ITEMG_FORUMURL, ITEMG_FOUNDER, ITEMG_PUBDATE, "
              "ITEMG_DESCEXT." + usage);
  s->item =
      "<div class=\"story\"><a href=\"<<#ITEM_URL#>>\"><b><<#ITEM_NAME#>></b></a>"
      "<<<&ITEMG_FOUNDER&>>> founded by <<#ITEMG_FOUNDER#>><<&>><br>\n<<#ITEMG_DESCEXT#>><br>\n"
      "<span class=\"info\">Stories: <<#ITEMG_FICCOUNT#>> - Members: <<#ITEMG_MEMCOUNT#>>"
      "<<<&ITEMG_FORUMURL&>>> - <a href=\"<<#ITEMG_FORUMURL#>>\">Forum</a><<&>>"
      "<<<&ITEMG_PUBDATE&>>> - <<#ITEMG_PUBDATE#>><<&>></span></div>";
}

// The store as shipped.
void FillStarter(vxSkelCollection* store) {
  // Each slot index must be paired with the accessor of its kind: single, multiple, fic part,
  // single, multiple, single. ShippedFileLoadsWithSixFilledSlots checks this order in its kinds
  // array.
  FillGoogle(store->AtIndexS(0));
  FillFFN(store->AtIndexM(1));
  FillFicPart(store->AtIndexF(2));
  FillFIM(store->AtIndexS(3));
  FillAO3(store->AtIndexM(4));
  FillFIMGroups(store->AtIndexS(5));
}

class SkeletonStarter : public vxtest::TempDirTest {
 protected:
  // mainskelc is reset before the base teardown, so no collection built in one test carries into
  // the next.
  void TearDown() override {
    mainskelc.reset();
    vxtest::TempDirTest::TearDown();
  }
};

TEST_F(SkeletonStarter, ShippedFileIsTheWritersOwnOutput) {
  mainskelc.reset(new vxSkelCollection());
  FillStarter(mainskelc.get());
  // WriteSkeletons writes mainskelc to skelg_fname, which is read back as the bytes the program's
  // writer produced.
  WriteSkeletons();
  const std::string written = vxtest::ReadFileBytes(skelg_fname.ToStdString());
  // Without this check, an empty output could pass by matching an empty data file.
  ASSERT_FALSE(written.empty());
  const char* regenerate = std::getenv("VORLIX_WRITE_STARTER");
  // Rewrites only when the variable is exactly "1"; any other value just compares. The write
  // happens before the comparison, so a regenerating run also passes.
  if (regenerate != nullptr && std::string(regenerate) == "1") {
    ASSERT_TRUE(vxtest::WriteFileBytes(vxtest::DataPath("htmlskel.dat"), written));
  }
  EXPECT_EQ(vxtest::ReadFileBytes(vxtest::DataPath("htmlskel.dat")), written)
      << "data/htmlskel.dat is out of date: run this test with VORLIX_WRITE_STARTER=1";
}

TEST_F(SkeletonStarter, ShippedFileLoadsWithSixFilledSlots) {
  // Copies the shipped bytes into the file LoadSkeletons reads, so the load works on the shipped
  // file rather than a fresh write.
  ASSERT_TRUE(vxtest::WriteFileBytes(skelg_fname.ToStdString(),
                                     vxtest::ReadFileBytes(vxtest::DataPath("htmlskel.dat"))));
  // The recorder counts the messages raised while loading. A count of zero means the loader
  // reported no problem.
  vxtest::MessageRecorder recorder;
  LoadSkeletons();
  EXPECT_EQ(recorder.Count(), 0u);
  ASSERT_NE(mainskelc, nullptr);
  ASSERT_EQ(mainskelc->GetCount(), 6u);
  // A freshly filled collection used to compare item texts. Byte equality of the whole file is
  // left to the first test.
  vxSkelCollection expected;
  FillStarter(&expected);
  const vxs_Skeltype kinds[] = {vxs_SINGLE, vxs_MULTIPLE, vxs_FICPART,
                                vxs_SINGLE, vxs_MULTIPLE, vxs_SINGLE};
  for (unsigned n = 0; n < 6; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(mainskelc->GetSkelType(n), kinds[n]);
    // Each slot must yield a skeleton from at least one of the three accessors.
    EXPECT_FALSE(mainskelc->AtIndexS(n) == nullptr && mainskelc->AtIndexM(n) == nullptr &&
                 mainskelc->AtIndexF(n) == nullptr);
  }
  for (unsigned n : {0u, 3u, 5u}) {
    EXPECT_FALSE(mainskelc->AtIndexS(n)->item.empty());
    EXPECT_EQ(mainskelc->AtIndexS(n)->item, expected.AtIndexS(n)->item);
  }
  for (unsigned n : {1u, 4u}) {
    EXPECT_FALSE(mainskelc->AtIndexM(n)->category_link.empty());
    EXPECT_EQ(mainskelc->AtIndexM(n)->item, expected.AtIndexM(n)->item);
  }
  // The fic part main header must keep TEXT_FORM, the block the guide says the fic updater reads
  // back.
  EXPECT_NE(mainskelc->AtIndexF(2)->main_header.Find("<<#TEXT_FORM#>>"), wxNOT_FOUND);
}

// The values each skeleton's pieces can see, as the searches, collections,
// items and the fic writer put them.
const char* const search_values =
    "SEARCH_NAME SEARCH_DESCRIPTION SEARCH_ID RCATEG_NAME RCATEG_DESCRIPTION TIME DATE "
    "CAT_NAME CAT_DESC CAT_ID ITEM_COUNT ITEM_RCOUNT CAT_TOTALCOUNT CAT_PAGECOUNT "
    "ITEM_NAME ITEM_DESCRIPTION ITEM_URL ITEM_ID ITEM_RANK ";
// Both name lists end with a space so they can be concatenated. Without it, "ITEM_RANK" and
// "ITEMF_AUTHORNAME" would merge into a single token, and both names would be missing from the
// parser.
const char* const story_value_names =
    "ITEMF_AUTHORNAME ITEMF_AUTHORURL ITEMF_CHAPTERCOUNT ITEMF_UPDDATE ITEMF_USTATUS "
    "ITEMF_WORDCOUNT ITEMF_COMPLETED ";
// Indexed by the same slot numbers as FillStarter. Slot 2, the fic part, gets no search values at
// all.
const wxString slot_values[6] = {
    wxString(search_values) + "ITEM_RAWHTML ITEMG_CACHED ITEMG_SIMILAR",
    wxString(search_values) + story_value_names +
        "CATF_MAINLINK CATF_PERCENT ITEMF_LANGUAGE ITEMF_GENRES ITEMF_CHARDATA ITEMF_AUTHORID "
        "ITEMF_RATING ITEMF_PUBDATE ITEMF_ISUPDATED ITEMF_FAVS",
    "FIC_TITLE AUTHOR_NAME AUTH_ID FIC_ID FIC_PARTCOUNT FIC_STARTURL AUTH_URL UPDATED_DATE "
    "TEXT_FORM COMPLETE FICPART_NAME FICPART_TEXT FICPART_INDEX FICPART_LABEL OFILE_FILENAME "
    "OFILE_LABEL OFILE_NAVBAR PARTS_NAVBAR",
    wxString(search_values) + story_value_names +
        "ITEMF_GENRES ITEMF_CHARDATA ITEMF_AUTHORID ITEMF_RATING THUMBSUP THUMBSDOWN ITEMF_PUBDATE",
    wxString(search_values) + story_value_names +
        "CATF_MAINLINK CATF_PERCENT ITEMF_RATING ITEMF_ORIENT ITEMF_WARNING ITEMF_KUDOS "
        "ITEMF_CHARACTERS ITEMF_RELATIONSHIPS",
    wxString(search_values) +
        "ITEMG_FICCOUNT ITEMG_MEMCOUNT ITEMG_FORUMURL ITEMG_FOUNDER ITEMG_PUBDATE ITEMG_DESCEXT",
};

// Collects every text field of slot n. Kind-specific fields come first, then the four fields all
// three kinds share through vxSkeletonCore. If no accessor yields a skeleton, the vector stays
// empty and the test checks nothing for that slot.
std::vector<wxString> Pieces(const vxSkelCollection& store, unsigned n) {
  std::vector<wxString> pieces;
  const vxSkeletonCore* core = nullptr;
  if (const vxSkeletonSingle* s = store.AtIndexS(n)) {
    pieces = {s->category_header, s->category_footer};
    core = s;
  } else if (const vxSkeletonMultiple* m = store.AtIndexM(n)) {
    pieces = {m->category_header, m->category_footer, m->category_link,
              m->category_link_separator, m->header_below_links, m->category_separator};
    core = m;
  } else if (const vxSkeletonFicPart* f = store.AtIndexF(n)) {
    pieces = {f->group_link, f->group_link_separator, f->part_link, f->part_link_separator};
    core = f;
  }
  if (core) {
    for (const wxString* text : {&core->main_header, &core->item, &core->item_separator,
                                 &core->main_footer}) {
      pieces.push_back(*text);
    }
  }
  return pieces;
}

// Every block and placeholder names a value that its context provides, so
// no piece is cut short or left with a raw placeholder when it is filled.
TEST(SkeletonStarterValues, EveryPieceFillsCompletely) {
  vxSkelCollection store;
  FillStarter(&store);
  for (unsigned n = 0; n < 6; ++n) {
    // A new parser for each slot keeps one slot's values from leaking into the next. Within a
    // slot, SetSkeleton replaces the text while the values stay.
    vxSkeletonParser parser;
    wxStringTokenizer names(slot_values[n], " ");
    while (names.HasMoreTokens()) parser.AddText(names.GetNextToken(), "v");
    for (const wxString& piece : Pieces(store, n)) {
      SCOPED_TRACE(piece.ToStdString());
      parser.SetSkeleton(piece);
      // On failure the parser's error text is printed. MakeResult still runs, so the leftover
      // check below also reports.
      EXPECT_TRUE(parser.ProduceIntermediate()) << parser.GetError();
      parser.MakeResult();
      EXPECT_EQ(parser.GetResult().Find("<<"), wxNOT_FOUND) << parser.GetResult();
    }
  }
}

// A work whose author has no page (an anonymous one) gets its byline as
// plain text, not a link to nowhere.
TEST(SkeletonStarterValues, BylineLinksOnlyAnAuthorPage) {
  vxSkelCollection store;
  FillStarter(&store);
  // One case with an empty author URL and one with a set URL.
  for (const char* url : {"", "http://example.org/users/wren"}) {
    SCOPED_TRACE(url);
    vxSkeletonParser parser;
    wxStringTokenizer names(slot_values[2], " ");
    while (names.HasMoreTokens()) parser.AddText(names.GetNextToken(), "v");
    // All slot 2 names are first set to "v", then these two are given again. The test expects the
    // later AddText to be the value used.
    parser.AddText("AUTHOR_NAME", "Anonymous");
    parser.AddText("AUTH_URL", url);
    parser.SetSkeleton(store.AtIndexF(2)->main_header);
    ASSERT_TRUE(parser.ProduceIntermediate()) << parser.GetError();
    parser.MakeResult();
    // `*url` tests the first character, so the empty URL selects the plain-text byline.
    const wxString byline = *url ? wxString::Format("<p>by <a href=\"%s\">Anonymous</a></p>", url)
                                 : wxString("<p>by Anonymous</p>");
    EXPECT_NE(parser.GetResult().Find(byline), wxNOT_FOUND) << parser.GetResult();
  }
}

}  // namespace
