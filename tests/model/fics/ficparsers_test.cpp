// The chapter, first-page and index-page parsers of the five fic sites, on
// whole pages as the sites serve them.
#include <gtest/gtest.h>

#include <memory>

#include "core/skelparser.h"
#include "core/utils.h"
#include "fics/fanfic.h"
#include "fics/ficextracts.h"
#include "fics/ficpartao3.h"
#include "fics/ficpartsites.h"
#include "fics_testsupport.h"
#include "sites/ao3/ao3con.h"
#include "sites/ao3/ao3markup.h"
#include "sites/ao3/ao3ficextract.h"
#include "sites/ffn/ffnficextract.h"
#include "sites/fim/fimficextract.h"
#include "support/ao3catpages.h"
#include "support/tempdir.h"

using namespace fictest;

namespace {
// Returns a copy of page with from replaced by to, only the first match unless all is set. The
// expectation fails, naming from, when nothing matched, so a marker that no longer appears in a
// fixture shows up as a failure instead of quietly leaving the case testing the unchanged page.
wxString Cut(const wxString& page, const wxString& from, const wxString& to, bool all = false) {
  wxString out(page);
  EXPECT_TRUE(out.Replace(from, to, all)) << from;
  return out;
}
// What today's made-up work gives: its one chapter's text (the text block
// kept), and its end notes after every part.
const wxString today_text = "<div class=\"userstuff\"><p>The lamps were lit.</p></div>";
// The block the AO3 parser adds after every part of today's made-up work: a rule, then the end
// notes in an italic div. Expected texts end with it.
const wxString today_notes = "\n<hr>\n<div style=\"font-style:italic\"><p>Goodnight.</p></div>\n";
// A page of neither kind that every parser is given as failing input. The expected error differs
// from site to site.
const wxString other_page = "<html><head><title>Just a moment...</title></head><body>Checking your browser</body></html>";
}  // namespace

TEST(FFNParser, FirstPage) {
  vxFicPart_FFN part;
  // FirstFromString returns the story's extract, or null with the reason in GetErr. It also fills
  // the part itself, so GetName and GetText below read chapter 1.
  std::unique_ptr<vxFicExtract_FFN> extract = part.FirstFromString(FFNChapter(1, 3));
  ASSERT_TRUE(extract) << part.GetErr();
  EXPECT_EQ(extract->fic_title, "Night Watch & Co");
  EXPECT_EQ(extract->author_id, 77u);
  EXPECT_EQ(extract->author_name, "kestrel");
  EXPECT_EQ(extract->fic_id, 1204u);
  EXPECT_EQ(extract->part_count, 3u);
  EXPECT_TRUE(extract->completed);
  // ResetTime drops the time of day, so only the calendar day of the stamp is compared.
  EXPECT_TRUE(extract->updated_date.IsSameDate(wxDateTime(static_cast<time_t>(1242518400)).ResetTime()));
  EXPECT_TRUE(part.IsValid());
  // The name keeps the leading space as the parser returns it. A change to trimming would break
  // this expectation.
  EXPECT_EQ(part.GetName(), " Chapter 1");
  // The text keeps its entity escaped and its trailing newline.
  EXPECT_EQ(part.GetText(), "<p>Text of chapter 1 &amp; more.</p>\n");

  // Never updated: the publication date; no "Status: Complete": incomplete.
  wxString fresh = Cut(FFNChapter(1, 1, false), "Updated: <span data-xutime='1242518400'>May 17, 2009</span> - ", "");
  vxFicPart_FFN one;
  extract = one.FirstFromString(fresh);
  ASSERT_TRUE(extract) << one.GetErr();
  EXPECT_EQ(extract->part_count, 1u);
  EXPECT_FALSE(extract->completed);
  // A one-chapter story has no chapter selector to read a name from, so the name is empty.
  EXPECT_EQ(one.GetName(), "");
  EXPECT_TRUE(extract->updated_date.IsSameDate(wxDateTime(static_cast<time_t>(1230768000)).ResetTime()));

  // A first page that is chapter 2 is refused.
  vxFicPart_FFN second;
  // Chapter 2 handed in as a first page makes the call return null and leaves the part invalid.
  EXPECT_FALSE(second.FirstFromString(FFNChapter(2, 3)));
  EXPECT_FALSE(second.IsValid());
  EXPECT_EQ(second.GetErr(), "The first page is not chapter 1!");
}

TEST(FFNParser, ChapterPages) {
  const wxString good = FFNChapter(2, 3);
  // The opening of the chapter selector tag. The second case rewrites it, and the form marker, in
  // other letter cases to show that the markers are found regardless of case.
  const wxString sel = "<SELECT id=chap_select title=\"Chapter Navigation\"";
  struct Case {
    const char* what;
    wxString page;
    const char* error;  // nullptr: parses
  };
  // Each case is one edit of a good chapter-2 page and the exact error it must give. A null error
  // means the page must parse. Zero and two selected options give the same error, and renaming
  // every option tag (all set) gives the selector error instead.
  const Case cases[] = {
      {"chapter 2 of 3", good, nullptr},
      {"markers in other letter cases",
       Cut(Cut(good, sel, "<select ID=chap_select TITLE=\"Chapter Navigation\""), "<FORM name=myselect",
           "<form NAME=myselect"),
       nullptr},
      {"no selected option", Cut(good, " selected>", ">"), "Selected Chapter off."},
      {"two selected options", Cut(good, "value=1>", "value=1 selected>"), "Selected Chapter off."},
      {"no options", Cut(good, "<option  value=", "<x value=", true), "Chapter selector ugly."},
      {"no story text", Cut(good, "id='storytextp'", "id='other'"), "Missing Start Tag"},
      {"no chapter index", Cut(good, "var chapter = 2;", "var chap = 2;"), "Cannot find chapter index"},
      {"chapter index not a number", Cut(good, "var chapter = 2;", "var chapter = two;"),
       "Chapter index is not a number"},
      {"another kind of page", other_page, "Missing Start Tag"},
  };
  // SCOPED_TRACE puts the case name in front of any failure inside the loop.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vxFicPart_FFN part(c.page);
    // Validity must match whether an error is expected. The error text is streamed so that an
    // unexpected failure shows its reason.
    EXPECT_EQ(part.IsValid(), c.error == nullptr) << part.GetErr();
    // For a failing case only the error text is checked, because the other fields are not
    // meaningful.
    if (c.error) {
      EXPECT_EQ(part.GetErr(), c.error);
      continue;
    }
    EXPECT_EQ(part.GetIndex(), 2u);
    EXPECT_EQ(part.GetPartCount(), 3u);
    EXPECT_EQ(part.GetName(), " Chapter 2");
  }
  // A one-chapter story: no selector, index from the script.
  vxFicPart_FFN single(FFNChapter(1, 1));
  ASSERT_TRUE(single.IsValid()) << single.GetErr();
  EXPECT_EQ(single.GetPartCount(), 1u);
  EXPECT_EQ(single.GetIndex(), 1u);
  EXPECT_EQ(single.GetStoryId(), 1204u);
}

TEST(AO3Parser, FirstPages) {
  // One chapter: id from the share link, text from "Work Text:".
  vxFicPart_AO3 one;
  // For a single chapter the id comes from the share link and the text from the "Work Text:"
  // block.
  std::unique_ptr<vxFicExtract_AO3> work = one.FirstFromString(AO3Work(1));
  ASSERT_TRUE(work) << one.GetErr();
  EXPECT_EQ(work->fic_id, 5501u);
  EXPECT_EQ(work->part_count, 1u);
  // A one-chapter work lists no chapter ids, while part_count is still 1.
  EXPECT_TRUE(work->chapterids.empty());
  EXPECT_EQ(work->fic_title, "Night Watch");
  EXPECT_EQ(work->author_name, "kestrel");
  EXPECT_EQ(work->author_id, 1u);
  // The fixture carries an "Updated:" line, which marks the work as not complete.
  EXPECT_FALSE(work->completed);
  EXPECT_EQ(one.GetText(), "<p>The only chapter.</p>");

  // Several chapters: ids in page order, text from "Chapter Text".
  vxFicPart_AO3 many;
  work = many.FirstFromString(AO3Work(3));
  ASSERT_TRUE(work) << many.GetErr();
  // The ids come from the chapter option values, in page order.
  EXPECT_EQ(work->chapterids, (std::vector<uint32_t>{51, 52, 53}));
  EXPECT_EQ(work->part_count, 3u);
  EXPECT_EQ(work->fic_id, 5501u);
  EXPECT_EQ(many.GetName(), "Chapter 1");
  EXPECT_EQ(many.GetText(), "<p>Text of chapter 1.</p>");

  // Only "Published:": complete.
  vxFicPart_AO3 published;
  // With the "Updated:" line removed, only "Published:" is left, and the work reads as complete.
  work = published.FirstFromString(
      Cut(AO3Work(1), "<dt class=\"status\">Updated:</dt><dd class=\"status\">2019-04-01</dd>", ""));
  ASSERT_TRUE(work);
  EXPECT_TRUE(work->completed);

  // An option without a number ends the list without error.
  vxFicPart_AO3 cut;
  // Emptying the third option's value ends the list after 51 and 52. This is not an error, and
  // part_count follows the list: 2.
  work = cut.FirstFromString(Cut(AO3Work(3), "<option value=\"53\">", "<option value=\"\">"));
  ASSERT_TRUE(work) << cut.GetErr();
  EXPECT_EQ(work->part_count, 2u);
}

TEST(AO3Parser, Notes) {
  // A preface notes block whose note sits in a blockquote.
  const wxString pre = "<div class=\"notes module\"><h3 class=\"heading\">Notes:</h3>"
                       "<blockquote class=\"userstuff\"><p>Hello.</p></blockquote></div>";
  // A notes block whose paragraph is outside any blockquote. The third case shows that such a
  // block adds nothing to the text.
  const wxString plain = "<div class=\"notes module\"><h3 class=\"heading\">Notes:</h3><p>No quote.</p></div>";
  // The work's end notes. They follow the chapter text after a rule, in the same italic div form
  // as the preface.
  const wxString end = "<div id=\"work_endnotes\" class=\"end notes module\"><h3 class=\"heading\">Notes:</h3>"
                       "<blockquote class=\"userstuff\"><p>Bye.</p></blockquote></div>";
  struct Case {
    const char* what;
    wxString preface, endnotes, text;
  };
  // Each expected text puts the notes in italic divs, joined to the chapter text by rules:
  // preface, rule, text, rule, end notes.
  const Case cases[] = {
      {"both notes", pre, end,
       "<div style=\"font-style:italic\"><p>Hello.</p></div>\n<hr>\n<p>The only chapter.</p>\n<hr>\n"
       "<div style=\"font-style:italic\"><p>Bye.</p></div>\n"},
      {"notes without a blockquote", plain, "", "<p>The only chapter.</p>"},
      {"end notes only", "", end,
       "<p>The only chapter.</p>\n<hr>\n<div style=\"font-style:italic\"><p>Bye.</p></div>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vxFicPart_AO3 part;
    // AO3Work splices the given preface and end notes into a one-chapter work page.
    ASSERT_TRUE(part.FirstFromString(AO3Work(1, c.preface, c.endnotes))) << part.GetErr();
    EXPECT_EQ(part.GetText(), c.text);
  }
}

// Fixture for the tests that check which dump files the parser writes when it fails. The files are
// looked up by relative name.
class AO3Dumps : public vxtest::TempDirTest {};

TEST_F(AO3Dumps, ChapterPagesAndFailures) {
  // The constructor parses its argument as a chapter page, not as a first page.
  vxFicPart_AO3 second(AO3Chapter(2, 3));
  ASSERT_TRUE(second.IsValid()) << second.GetErr();
  EXPECT_EQ(second.GetIndex(), 2u);
  EXPECT_EQ(second.GetPartCount(), 3u);
  EXPECT_EQ(second.GetName(), "Chapter 2");
  EXPECT_EQ(second.GetText(), "<p>Text of chapter 2.</p>");
  // A page that parses writes no error dump.
  EXPECT_FALSE(vxtest::FileExists("errstring.html"));

  vxFicPart_AO3 bad(other_page);
  EXPECT_FALSE(bad.IsValid());
  // A page without chapter data fails, and the page is written to errstring.html.
  EXPECT_EQ(bad.GetErr(), "Missing Chapter Data!");
  EXPECT_TRUE(vxtest::FileExists("errstring.html"));

  vxFicPart_AO3 first;
  // Renaming the stats tag makes the first page fail. The page is then dumped to mainfile.html,
  // which the next check finds by the work's title.
  EXPECT_FALSE(first.FirstFromString(Cut(AO3Work(1), "<dt class=\"stats\">", "<dt>")));
  EXPECT_EQ(first.GetErr(), "Cannot find stats line!");
  EXPECT_NE(vxtest::ReadFileBytes("mainfile.html").find("Night Watch"), std::string::npos);
}

// Work and chapter ids start at 1: a 0 fails like a missing id.
TEST_F(AO3Dumps, IdZeroFailsLikeAMissingId) {
  // Each case sets one id to 0. The error is compared exactly, and parts is the count expected
  // when the page parses.
  struct Case {
    const char* what;
    wxString page;
    const char* error;  // empty: the page parses
    unsigned long parts;
  };
  // An id of 0 in the share link or in the chapter index gives the id error for that source. An id
  // of 0 on the first option leaves no parts at all. An id of 0 on a later option only ends the
  // list, like an option without a number.
  const Case cases[] = {
      {"work id of the share link", Cut(AO3Work(1), "/works/5501\" data-text", "/works/0\" data-text"),
       "Problems with extracting fic id from Twitter link! The id is 0!", 0},
      {"work id of the chapter index", Cut(AO3Work(3), "/works/5501/navigate", "/works/0/navigate"),
       "Problems with getting fic id! The id is 0!", 0},
      {"first chapter id", Cut(AO3Work(3), "value=\"51\"", "value=\"0\""), "Unable to find any parts!", 0},
      {"a later chapter id ends the list", Cut(AO3Work(3), "value=\"53\"", "value=\"0\""), "", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vxFicPart_AO3 part;
    std::unique_ptr<vxFicExtract_AO3> work = part.FirstFromString(c.page);
    // An empty error text marks a case that must parse.
    if (*c.error == '\0') {
      ASSERT_TRUE(work) << part.GetErr();
      EXPECT_EQ(work->part_count, c.parts);
      EXPECT_EQ(work->fic_id, 5501u);
    } else {
      EXPECT_FALSE(work);
      EXPECT_EQ(part.GetErr(), c.error);
    }
  }
}

// Today's first pages: the list without its role, the id from the work's
// own links, the one-chapter text ended where the page ends it.
TEST_F(AO3Dumps, TodaysFirstPages) {
  // The URL the caller asked for. FirstFromString reads the work id from it and checks it against
  // the page; an empty URL asks for no particular work.
  const wxString asked = ao3con::AO3Base() + "/works/6601?view_adult=true";
  // The share link of today's page. One case removes it, so the id must come from the work's other
  // links.
  const wxString share = "<a class=\" modal\" title=\"Share Work\" href=\"/works/6601/share\">Share</a>";
  struct Case {
    const char* what;
    wxString page, askedurl;
    unsigned long parts;
    std::vector<uint32_t> chapterids;
    const char* author;
    const char* name;
    wxString text;
  };
  // Cases differ in chapter count, asked URL, byline and markup. The work itself, id 6601 and
  // title "Lantern Row", stays the same.
  const Case cases[] = {
      {"several chapters",
       AO3WorkToday(1, 3),
       "",
       3,
       {71, 72, 73},
       "wren",
       "Lamp 1",
       "<p>Text of chapter 1.</p>" + today_notes},
      {"one chapter", AO3WorkToday(1, 1), "", 1, {}, "wren", "", today_text + today_notes},
      {"one chapter, asked for", AO3WorkToday(1, 1), asked, 1, {}, "wren", "", today_text + today_notes},
      {"anonymous", AO3WorkToday(1, 1, true), "", 1, {}, "Anonymous", "", today_text + today_notes},
      // The series' neighbours come first when the list has no link of the
      // work: the work asked for is found further on.
      {"no work link in the list",
       Cut(AO3WorkToday(1, 1), share, ""),
       asked,
       1,
       {},
       "wren",
       "",
       today_text + today_notes},
      // Without "<!--/chapter-->" the chapters block ends the text, before
      // the end notes.
      {"chapters block end",
       Cut(AO3WorkToday(1, 1), "<!--/chapter-->", ""),
       "",
       1,
       {},
       "wren",
       "",
       today_text + today_notes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vxFicPart_AO3 part;
    std::unique_ptr<vxFicExtract_AO3> work = part.FirstFromString(c.page, c.askedurl);
    ASSERT_TRUE(work) << part.GetErr();
    EXPECT_EQ(work->fic_id, 6601u);
    EXPECT_EQ(work->part_count, c.parts);
    EXPECT_EQ(work->chapterids, c.chapterids);
    EXPECT_EQ(work->fic_title, "Lantern Row");
    EXPECT_EQ(work->author_name, c.author);
    EXPECT_EQ(work->author_id, 1u);
    // In these fixtures a one-chapter work is complete and a three-chapter one is not.
    EXPECT_EQ(work->completed, c.parts == 1);
    // Only a work with several chapters names its chapter, as "Lamp 1". A single chapter gets an
    // empty name.
    EXPECT_EQ(part.GetName(), c.name);
    EXPECT_EQ(part.GetText(), c.text);
  }
}

TEST_F(AO3Dumps, TodaysPagesThatFail) {
  const wxString restricted = "The work is open to logged-in users of the Archive only!";
  struct Case {
    const char* what;
    wxString page, askedurl;
    const char* first;  // the first page's error
    wxString chapter;   // the chapter page's error; empty: it parses
  };
  // Each page goes through both parsers. chapter is the chapter-page error, and an empty one means
  // that parse succeeds. Example: a page of another work than the one asked for still parses as a
  // chapter, because the constructor is given no asked URL.
  const Case cases[] = {
      {"another work than asked for", AO3WorkToday(1, 1), ao3con::AO3Base() + "/works/6609?view_adult=true",
       "The page is not of work 6609 asked for: its own links name work 6601!", ""},
      {"no work id", Cut(AO3WorkToday(1, 1), "\"/works/", "\"/stories/", true), "",
       "Cannot find the work's id: the page has neither the share link nor a link of the work!", ""},
      {"the log-in page of a restricted work", AO3LoginToday(), "",
       "The work is open to logged-in users of the Archive only!", restricted},
      {"neither form", other_page, "", "Header info error!", "Missing Chapter Data!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A failed first page must leave the part invalid as well as return null.
    vxFicPart_AO3 first;
    EXPECT_FALSE(first.FirstFromString(c.page, c.askedurl));
    EXPECT_FALSE(first.IsValid());
    EXPECT_EQ(first.GetErr(), c.first);
    // The same page parsed as a chapter page. The log-in page gives the same restricted-work
    // message there.
    vxFicPart_AO3 chapter(c.page);
    EXPECT_EQ(chapter.IsValid(), c.chapter.empty());
    if (!c.chapter.empty()) {
      EXPECT_EQ(chapter.GetErr(), c.chapter);
    }
  }
}

TEST_F(AO3Dumps, TodaysChapterPages) {
  struct Case {
    const char* what;
    wxString page;
    unsigned long index, count;
    const char* name;
    wxString text;
  };
  // The third case removes the chapter end marker. The text must then stop where the chapters
  // block ends, leaving the same text and notes.
  const Case cases[] = {
      {"chapter 2 of 3", AO3WorkToday(2, 3), 2, 3, "Lamp 2", "<p>Text of chapter 2.</p>" + today_notes},
      {"one chapter", AO3WorkToday(1, 1), 1, 1, "", today_text + today_notes},
      {"chapters block end", Cut(AO3WorkToday(1, 1), "<!--/chapter-->", ""), 1, 1, "", today_text + today_notes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vxFicPart_AO3 part(c.page);
    ASSERT_TRUE(part.IsValid()) << part.GetErr();
    EXPECT_EQ(part.GetIndex(), c.index);
    EXPECT_EQ(part.GetPartCount(), c.count);
    EXPECT_EQ(part.GetName(), c.name);
    EXPECT_EQ(part.GetText(), c.text);
  }
  // None of these chapter pages, the trimmed one included, writes an error dump.
  EXPECT_FALSE(vxtest::FileExists("errstring.html"));
}

// The byline of a work page: an author link names the author, whoever it
// is, and links the page it leads to (a pseud's, an orphaned work's);
// without one the work is anonymous and links no account.
TEST_F(AO3Dumps, WorkPageBylines) {
  // The byline of the fixture, which each case below replaces.
  const wxString wren = "<a rel=\"author\" href=\"/users/wren/pseuds/wren\">wren</a>";
  const wxString base = ao3con::AO3Base();
  struct Case {
    wxString byline;
    const char* author;
    wxString authlink;
  };
  // A link with rel="author" gives both the name (the link text) and the authlink (the base plus
  // the href), even for orphan and Anonymous accounts. A bare "Anonymous", with or without gift or
  // collection links after it, gives that name and an empty authlink.
  const Case cases[] = {
      {wren, "wren", base + "/users/wren/pseuds/wren"},
      {"<a rel=\"author\" href=\"/users/anafabula/pseuds/Alias\">Alias (anafabula)</a>", "Alias (anafabula)",
       base + "/users/anafabula/pseuds/Alias"},
      {"<a rel=\"author\" href=\"/users/orphan_account/pseuds/Anonymous\">Anonymous (orphan_account)</a>",
       "Anonymous (orphan_account)", base + "/users/orphan_account/pseuds/Anonymous"},
      {"<a rel=\"author\" href=\"/users/orphan_account/pseuds/orphan_account\">orphan_account</a>", "orphan_account",
       base + "/users/orphan_account/pseuds/orphan_account"},
      {"<a rel=\"author\" href=\"/users/Anonymous/pseuds/Anonymous\">Anonymous</a>", "Anonymous",
       base + "/users/Anonymous/pseuds/Anonymous"},
      {"Anonymous", "Anonymous", ""},
      {"Anonymous\n      for <a href=\"/users/cwb/gifts\">cwb</a>", "Anonymous", ""},
      {"<!-- do not cache --> Anonymous in <a href=\"/collections/Fills_Anon\">Anonymous Fills</a>", "Anonymous", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.byline);
    vxFicPart_AO3 part;
    std::unique_ptr<vxFicExtract_AO3> work = part.FirstFromString(Cut(AO3WorkToday(1, 1), wren, c.byline));
    ASSERT_TRUE(work) << part.GetErr();
    EXPECT_EQ(work->author_name, c.author);
    EXPECT_EQ(work->MakeAuthlink(), c.authlink);
    // The clone keeps the authlink that the parse derived from the byline.
    EXPECT_EQ(work->Clone()->MakeAuthlink(), c.authlink);
    EXPECT_EQ(part.GetText(), today_text + today_notes);
  }
  vxFicPart_AO3 nobody;
  // A byline with neither an author link nor "Anonymous" makes the first page fail.
  EXPECT_FALSE(nobody.FirstFromString(Cut(AO3WorkToday(1, 1), wren, "Someone")));
  EXPECT_EQ(nobody.GetErr(), "Cannot find author name!");
  // An extract read back from a file knows no byline: the name links.
  vxFicExtract_AO3 stored;
  stored.author_name = "wren";
  EXPECT_EQ(stored.MakeAuthlink(), base + "/users/wren/");
}

// A title is read as text, entities decoded once: the record and the file
// name hold the text, the pages it escaped.
TEST_F(AO3Dumps, TitleIsText) {
  // Loaded before parsing, because the title below carries named entities that the parse must
  // decode.
  ao3cattest::LoadEntities();
  // The title as the page escapes it: &amp;, a double-escaped &amp;amp; and &lt;.
  const wxString page = Cut(AO3WorkToday(1, 1), "    Lantern Row\n", "    Phone Calls &amp; Boundaries &amp;amp; &lt;3\n");
  vxFicPart_AO3 part;
  std::unique_ptr<vxFicExtract_AO3> work = part.FirstFromString(page);
  ASSERT_TRUE(work) << part.GetErr();
  // Decoding once turns &amp; into '&', &amp;amp; into "&amp;" and &lt; into '<'.
  EXPECT_EQ(work->fic_title, "Phone Calls & Boundaries &amp; <3");
  // Written with its '&' escaped, it reads back as it was.
  EXPECT_NE(work->MakeTextForm().Find("FIC_TITLE;Phone Calls &amp\\; Boundaries &amp\\;amp\\; <3;"), wxNOT_FOUND)
      << work->MakeTextForm();
  // LoadCoreValues fills the skeleton parser with the extract's fields. The FIC_TITLE placeholder
  // then yields the title escaped again for HTML.
  vxSkeletonParser values;
  work->LoadCoreValues(&values);
  values.SetSkeleton("<<#FIC_TITLE#>>");
  ASSERT_TRUE(values.ProduceIntermediate());
  ASSERT_TRUE(values.MakeResult());
  EXPECT_EQ(values.GetResult(), "Phone Calls &amp; Boundaries &amp;amp; &lt;3");
  // The fanfic takes ownership of the extract. The file-name core below is derived from the
  // decoded title, without its '&', ';' and '<' signs.
  vxFanfic fic(std::unique_ptr<vxFicExtract>(std::move(work)));
  EXPECT_EQ(fic.GetExtract()->fname_core, "Phone_Calls__Boundaries_amp__3") << fic.GetExtract()->fname_core;
}

// The notes blocks of a chapter, before and after its text, in both forms,
// on the work's first page and on every chapter page, all in page order:
// the last chapter keeps its own end notes and the work's; chapter 1 its
// own beginning notes and the work's preface notes.
TEST_F(AO3Dumps, ChapterNotes) {
  // Anchors in today's fixture where notes are spliced in. Each block is kept after (or in place
  // of) its anchor. The %u in notes and endnotes is filled with the chapter number.
  const wxString preface = "  </div>\n  <!--main content-->";
  const wxString notes =
      "      <div id=\"notes\" class=\"notes module\">\n        <h3 class=\"heading\">Notes:</h3>\n"
      "          <blockquote class=\"userstuff\"><p>Hello.</p></blockquote>\n"
      "            <p>\n            (See the end of the chapter for  <a href=\"#chapter_%u_endnotes\">more "
      "notes</a>.)\n            </p>\n      </div>\n";
  const wxString main_end = "  <!--/main-->\n</div>";
  const wxString endnotes =
      "  <!--/main-->\n    <div class=\"chapter preface group\">\n"
      "      <div class=\"end notes module\" id=\"chapter_%u_endnotes\">\n        <h3 class=\"heading\">Notes:</h3>\n"
      "        <blockquote class=\"userstuff\">\n          <p>Bye.</p>\n        </blockquote>\n      </div>\n"
      "    </div>\n</div>";
  const wxString work_preface_end = "</div>\n\n    <!--/descriptions-->";
  const wxString work_preface =
      "      <div class=\"notes module\">\n  <h3 class=\"heading\">Notes:</h3>\n"
      "    <blockquote class=\"userstuff\">\n      <p>Beta-read by a friend.</p>\n    </blockquote>\n</div>\n";
  const wxString work_endnotes_notes =
      "  <h3 class=\"heading\">Notes:</h3>\n  <blockquote class=\"userstuff\"><p>Goodnight.</p></blockquote>\n";
  // Only the last chapter shows the work's end notes, the first the
  // work's preface notes.
  const auto with_notes = [&](unsigned chapter) {
    wxString page = Cut(AO3WorkToday(chapter, 3), preface, wxString::Format(notes, chapter) + preface);
    page = Cut(page, main_end, wxString::Format(endnotes, chapter));
    if (chapter == 1) page = Cut(page, work_preface_end, work_preface + work_preface_end);
    if (chapter != 3) page = Cut(page, work_endnotes_notes, "");
    return page;
  };
  const wxString italic = "<div style=\"font-style:italic\">";
  // The text expected for chapter n: the leading notes in one italic div (the work preface first
  // on chapter 1, then a rule), a rule, the chapter text, a rule, then the end notes in one italic
  // div (the work's joined after a rule on chapter 3).
  const auto text = [&](unsigned chapter) {
    return wxString(italic) + (chapter == 1 ? "<p>Beta-read by a friend.</p>\n<hr>\n" : "") +
           "<p>Hello.</p></div>\n<hr>\n" + wxString::Format("<p>Text of chapter %u.</p>", chapter) + "\n<hr>\n" +
           italic + "<p>Bye.</p>" + (chapter == 3 ? "\n<hr>\n<p>Goodnight.</p>" : "") + "</div>\n";
  };
  vxFicPart_AO3 first;
  // On the first page, chapter 1 holds the work's preface notes ahead of its own.
  ASSERT_TRUE(first.FirstFromString(with_notes(1))) << first.GetErr();
  EXPECT_EQ(first.GetText(), text(1)) << first.GetText() << "\n---\n" << text(1);
  for (unsigned chapter : {1u, 2u, 3u}) {
    SCOPED_TRACE(chapter);
    vxFicPart_AO3 part(with_notes(chapter));
    ASSERT_TRUE(part.IsValid()) << part.GetErr();
    EXPECT_EQ(part.GetIndex(), chapter);
    // A chapter page holds the work's preface notes before the chapter's
    // own block: they are the first page's only.
    EXPECT_EQ(part.GetText(), chapter == 1 ? Cut(text(1), "<p>Beta-read by a friend.</p>\n<hr>\n", "") : text(chapter)) << part.GetText() << "\n---\n" << text(chapter);
  }
  // The early blocks, on a chapter page and on a first page with both end
  // notes blocks.
  const wxString early_notes = "<div class=\"notes module\" role=\"complementary\"><h3 class=\"heading\">Notes:</h3>"
                               "<blockquote class=\"userstuff\"><p>Hello.</p></blockquote></div>";
  const wxString early_end = "<div id=\"work_endnotes\" class=\"end notes module\"><h3 class=\"heading\">Notes:</h3>"
                             "<blockquote class=\"userstuff\"><p>Bye.</p></blockquote></div>";
  // The older page form with role attributes, parsed as a chapter page. The leading and end notes
  // still come out as italic divs around the text.
  vxFicPart_AO3 early(AO3Work(3, early_notes, early_end));
  ASSERT_TRUE(early.IsValid()) << early.GetErr();
  EXPECT_EQ(early.GetText(), italic + "<p>Hello.</p></div>\n<hr>\n<p>Text of chapter 1.</p>\n<hr>\n" +
                                 italic + "<p>Bye.</p></div>\n");
  const wxString early_chapter_end =
      "<div id=\"chapter_1_endnotes\" class=\"end notes module\" role=\"complementary\"><h3 class=\"heading\">"
      "Notes:</h3><blockquote class=\"userstuff\"><p>Later.</p></blockquote></div>";
  vxFicPart_AO3 both;
  // When a chapter end block and the work end block both follow, they share one italic div, joined
  // by a rule.
  ASSERT_TRUE(both.FirstFromString(AO3Work(1, "", early_chapter_end + early_end))) << both.GetErr();
  EXPECT_EQ(both.GetText(), "<p>The only chapter.</p>\n<hr>\n" + italic + "<p>Later.</p>\n<hr>\n<p>Bye.</p></div>\n");
}

// The work a page is of is read from every link the page gives of itself
// (navigation and share links, comment and kudos forms, hit-count link),
// compared by the work's id: one must name the work asked for and none
// another. A comment or a series link naming another work proves nothing.
TEST_F(AO3Dumps, AskedWorkByThePagesOwnLinks) {
  // Builds the URL asking for work id, in the form FirstFromString reads the id from.
  const auto asked = [](unsigned long id) { return ao3con::AO3Base() + wxString::Format("/works/%lu?view_adult=true", id); };
  const wxString share = "<a class=\" modal\" title=\"Share Work\" href=\"/works/6601/share\">Share</a>";
  const wxString comments_end = "  <!-- END comment section -->";
  // A comment thread linking work 999, both as a path and as a full URL, placed before the
  // comments-section end marker.
  const wxString comment =
      "<ol class=\"thread\"><li class=\"comment\"><blockquote class=\"userstuff\"><p>Read <a "
      "href=\"/works/999\">this one</a> and <a href=\"https://archiveofourown.org/works/999\">again</a>.</p>"
      "</blockquote></li></ol>\n" +
      comments_end;
  const wxString commented = Cut(AO3WorkToday(1, 1), comments_end, comment);
  // The comment form naming the work. Several cases replace it with a chapter's form, which names
  // no work.
  const wxString comment_form = "action=\"/works/6601/comments\"";
  // A kudos form naming work id, placed before the comment form. It is one of the page's own
  // links.
  const auto kudos = [](unsigned long id) {
    return wxString::Format(
        "  <form id=\"new_kudo\" action=\"/kudos\" accept-charset=\"UTF-8\" method=\"post\">\n"
        "    <input value=\"%lu\" autocomplete=\"off\" type=\"hidden\" name=\"kudo[commentable_id]\" "
        "id=\"kudo_commentable_id\" />\n"
        "    <input value=\"Work\" autocomplete=\"off\" type=\"hidden\" name=\"kudo[commentable_type]\" />\n"
        "  </form>\n  <form class=\"new_comment\"",
        id);
  };
  const wxString form_start = "  <form class=\"new_comment\"";
  // Neither the share link nor a comment form of the work: a chapter's
  // comment form names no work; the kudos and hit-count links do.
  const wxString kudos_and_hits =
      Cut(Cut(Cut(AO3WorkToday(1, 1), share, ""), comment_form, "action=\"/chapters/7101/comments\""), form_start,
          kudos(6601));
  const wxString hits_only = Cut(Cut(AO3WorkToday(1, 1), share, ""), comment_form, "action=\"/chapters/7101/comments\"");
  // Story text that quotes hit-count links of work 999. The expected id 6601 shows that text
  // inside the story is not read as the page's own links.
  const wxString quoted_hits =
      Cut(hits_only, "The lamps were lit.", "$j.post(\"/works/999/hit_count.json\") and /works/999/hit_count");
  const wxString old_share = "/works/5501\" data-text";
  // The older share link written under the other URL scheme, which must still give the id.
  const wxString https_share = Cut(AO3Work(1), "data-url=\"" + ao3con::AO3Base(), "data-url=\"https://archiveofourown.org");
  struct Case {
    const char* what;
    wxString page, askedurl;
    unsigned long id;   // the work the page reads as
    const char* error;  // null: the page is of that work
  };
  // With a URL asked for, the page fails when its own links name another work. With no URL asked
  // for, it fails only when its own links name two different works. Links inside comments never
  // count.
  const Case cases[] = {
      {"a series neighbour", AO3WorkToday(1, 1), asked(6602), 0,
       "The page is not of work 6602 asked for: its own links name work 6601!"},
      {"a comment", commented, asked(999), 0, "The page is not of work 999 asked for: its own links name work 6601!"},
      {"a comment, no share link", Cut(commented, share, ""), asked(999), 0,
       "The page is not of work 999 asked for: its own links name work 6601!"},
      {"a comment, the work asked for", Cut(commented, share, ""), asked(6601), 6601, nullptr},
      {"a comment, no work asked for", Cut(commented, share, ""), "", 6601, nullptr},
      {"several chapters, a series neighbour", AO3WorkToday(1, 3), asked(6602), 0,
       "The page is not of work 6602 asked for: its own links name work 6601!"},
      {"several chapters, the work asked for", AO3WorkToday(1, 3), asked(6601), 6601, nullptr},
      {"only kudos and hit-count links", kudos_and_hits, asked(6601), 6601, nullptr},
      {"only kudos and hit-count links, no work asked for", kudos_and_hits, "", 6601, nullptr},
      {"only the hit-count link", hits_only, asked(6601), 6601, nullptr},
      {"a story quoting a hit-count link", quoted_hits, asked(6601), 6601, nullptr},
      {"only kudos and hit-count links, another work asked for", kudos_and_hits, asked(6602), 0,
       "The page is not of work 6602 asked for: its own links name work 6601!"},
      {"the kudos form of another work", Cut(AO3WorkToday(1, 1), form_start, kudos(6602)), asked(6601), 0,
       "The page is not of work 6601 asked for: its own links name work 6602!"},
      {"the kudos form of another work, no work asked for", Cut(AO3WorkToday(1, 1), form_start, kudos(6602)), "", 0,
       "The page's own links name two works, 6601 and 6602!"},
      {"the hit-count link of another work", Cut(AO3WorkToday(1, 1), "/works/6601/hit_count", "/works/6602/hit_count"),
       asked(6601), 0, "The page is not of work 6601 asked for: its own links name work 6602!"},
      {"the chapter index of another work", Cut(AO3WorkToday(1, 3), "/works/6601/navigate\">Full", "/works/6602/navigate\">Full"),
       asked(6601), 0, "The page is not of work 6601 asked for: its own links name work 6602!"},
      {"the older share link", AO3Work(1), asked(5501), 5501, nullptr},
      {"the older share link, another work asked for", AO3Work(1), asked(999), 0,
       "The page is not of work 999 asked for: its own links name work 5501!"},
      {"the older share link naming another work", Cut(AO3Work(1), old_share, "/works/22135306\" data-text"), asked(5501),
       0, "The page is not of work 5501 asked for: its own links name work 22135306!"},
      {"the older share link under the other scheme", https_share, asked(5501), 5501, nullptr},
      {"the older share link under the other scheme, no work asked for", https_share, "", 5501, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vxFicPart_AO3 part;
    // A null error means the page must read as the work c.id.
    std::unique_ptr<vxFicExtract_AO3> work = part.FirstFromString(c.page, c.askedurl);
    if (c.error) {
      EXPECT_FALSE(work);
      EXPECT_EQ(part.GetErr(), c.error);
    } else {
      ASSERT_TRUE(work) << part.GetErr();
      EXPECT_EQ(work->fic_id, c.id);
    }
  }
}

// The log-in page is known by its log-in form in the main content; a page
// cut short is fetched again, whatever its text quotes.
TEST_F(AO3Dumps, LogInPageAndCutPages) {
  const wxString sentence = "This work is only available to registered users of the Archive.";
  // Keeps the page up to the first occurrence of at, to simulate a page whose end never arrived.
  const auto cut = [](const wxString& page, const wxString& at) { return page.Left(page.Find(at)); };
  // Puts the log-in page's sentence into the story text, where it must not make the page read as a
  // log-in page.
  const wxString quoting = Cut(AO3WorkToday(1, 1), "The lamps were lit.", sentence);
  // One tag of form openings that a scan must read once, not once per opening.
  wxString openings;
  // 100000 openings in one tag, put before the log-in form in the last case. The scan must still
  // find the form.
  for (int i = 0; i < 100000; ++i) openings += "<form ";
  struct Case {
    const char* what;
    wxString page;
    bool login, truncated;
    const char* first_error;  // null: the first page parses
  };
  // login and truncated are the expected results of the two checks. first_error is the first-page
  // error, and null means the page parses. A page cut short still parses unless the cut removes
  // the header it needs.
  const Case cases[] = {
      {"the log-in page", AO3LoginToday(), true, false, "The work is open to logged-in users of the Archive only!"},
      {"a whole work", AO3WorkToday(1, 1), false, false, nullptr},
      {"a whole work quoting the sentence", quoting, false, false, nullptr},
      {"a work cut short", cut(AO3WorkToday(1, 1), "<!-- END work -->"), false, true, nullptr},
      {"a work quoting the sentence cut short", cut(quoting, "<!-- END work -->"), false, true, nullptr},
      {"cut before its navigation, quoting the sentence",
       sentence + "\n" + cut(AO3WorkToday(1, 1), "<ul class=\"work navigation actions\">"), false, true,
       "Header info error!"},
      {"the log-in form outside the main content",
       Cut(AO3WorkToday(1, 1), "<div id=\"inner\" class=\"wrapper\">",
           "<form class=\"new_user\" id=\"new_user_session_small\" action=\"/users/login?return_to=%2Fworks%2F6601\">"
           "</form>\n<div id=\"inner\" class=\"wrapper\">"),
       false, false, nullptr},
      {"the log-in page cut short", cut(AO3LoginToday(), "<div id=\"loginform\">"), false, true, "Header info error!"},
      {"the log-in form after a tag of form openings run together",
       Cut(AO3LoginToday(), "<div id=\"loginform\">", "<div id=\"loginform\">" + openings + ">"),
       true, false, "The work is open to logged-in users of the Archive only!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both checks are free functions on the raw page, independent of the parser objects.
    EXPECT_EQ(AO3_LoginPage(c.page), c.login);
    EXPECT_EQ(AO3_FicTruncated(c.page), c.truncated);
    vxFicPart_AO3 part;
    EXPECT_EQ(static_cast<bool>(part.FirstFromString(c.page)), c.first_error == nullptr) << part.GetErr();
    if (c.first_error) {
      EXPECT_EQ(part.GetErr(), c.first_error);
    }
  }
}

TEST(MMOParser, IndexPages) {
  // An index page gives the whole extract at once: ids, title, author, date and chapter ids.
  std::unique_ptr<vxFicExtract_MMO> story = ExtractFromIndex_MMO(MMOIndex(3));
  ASSERT_TRUE(story);
  EXPECT_EQ(story->url_name_part, "drama/night-watch");
  EXPECT_EQ(story->fic_id, 1204u);
  EXPECT_EQ(story->fic_title, "Night Watch");
  EXPECT_EQ(story->author_id, 77u);
  EXPECT_EQ(story->author_name, "kestrel");
  EXPECT_TRUE(story->updated_date.IsSameDate(wxDateTime(17, wxDateTime::May, 2009)));
  EXPECT_EQ(story->chapterids, (std::vector<uint32_t>{51, 52, 53}));
  EXPECT_EQ(story->part_count, 3u);

  // An index with no chapters still parses, with a count of 0.
  story = ExtractFromIndex_MMO(MMOIndex(0));
  ASSERT_TRUE(story);
  EXPECT_EQ(story->part_count, 0u);
  EXPECT_FALSE(ExtractFromIndex_MMO(other_page));
  // An upload date that is not in the numeric form makes the whole index fail.
  EXPECT_FALSE(ExtractFromIndex_MMO(Cut(MMOIndex(2), "<b>Uploaded On: </b>05.17.2009", "<b>Uploaded On: </b>May")));
}

TEST(MMOParser, ChapterPages) {
  struct Case {
    const char* what;
    wxString page;
    const char* error;
  };
  // The errors are compared as prefixes, because the option error continues after ": ".
  const Case cases[] = {
      {"chapter 2 of 3", MMOChapter(2, 3), nullptr},
      {"no chapter form", MMOChapter(1, 1), nullptr},
      {"own id not listed", Cut(MMOChapter(2, 3), "<option value=\"52\"", "<option value=\"57\""),
       "Current chapter id is not in the list!"},
      {"option without a number", Cut(MMOChapter(2, 3), "<option value=\"53\"", "<option value=\"x\""),
       "Could not get chapter id in chapter list! : "},
      {"another page", other_page, "Missing LINK in head!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vxFicPart_MMO part(c.page);
    EXPECT_EQ(part.IsValid(), c.error == nullptr) << part.GetErr();
    if (c.error) {
      EXPECT_TRUE(part.GetErr().StartsWith(c.error)) << part.GetErr();
      continue;
    }
    // Both valid cases, with and without the chapter form, give the same name and text.
    EXPECT_EQ(part.GetName(), "Lanterns");
    EXPECT_EQ(part.GetText(), "<p>The lanterns were lit.</p>\n<p>Second paragraph &amp; more.</p>");
  }
  // The option list ends with its form: the select after it does not count.
  vxFicPart_MMO second(MMOChapter(2, 3));
  // Three options are counted. The select that follows the form is outside the option list.
  EXPECT_EQ(second.GetPartCount(), 3u);
  EXPECT_EQ(second.GetIndex(), 2u);
  // The page's own chapter id, which must be among the options (see the "own id not listed" case).
  EXPECT_EQ(second.GetChapterId(), 52u);
}

TEST(HPFParser, IndexPages) {
  std::unique_ptr<vxFicExtract_HPF> story = ExtractFromIndex_HPF(HPFIndex(3));
  ASSERT_TRUE(story);
  EXPECT_EQ(story->fic_id, 1204u);
  EXPECT_EQ(story->fic_title, "Night Watch");
  EXPECT_EQ(story->author_id, 77u);
  EXPECT_EQ(story->chapterids, (std::vector<uint32_t>{51, 52, 53}));
  EXPECT_TRUE(story->completed);
  EXPECT_TRUE(story->updated_date.IsSameDate(wxDateTime(17, wxDateTime::May, 2009)));

  // The second index form lists its chapters through links of another shape, which carry the ids.
  story = ExtractFromIndex_HPF(HPFIndex(2, true));
  ASSERT_TRUE(story);
  EXPECT_EQ(story->chapterids, (std::vector<uint32_t>{51, 52}));

  // Only the exact status "Completed" makes the story complete; "Completed soon" does not.
  for (const char* status : {"In Progress", "Completed soon"}) {
    story = ExtractFromIndex_HPF(Cut(HPFIndex(1), "<b>Status:</b> Completed", wxString("<b>Status:</b> ") + status));
    ASSERT_TRUE(story);
    EXPECT_FALSE(story->completed) << status;
  }
  // A chapter count that differs from the number of chapters listed makes the index fail.
  EXPECT_FALSE(ExtractFromIndex_HPF(Cut(HPFIndex(3), "<b>Chapters:</b> 3", "<b>Chapters:</b> 4")));
  EXPECT_FALSE(ExtractFromIndex_HPF(other_page));
  // An id of 0 is no id.
  EXPECT_FALSE(ExtractFromIndex_HPF(Cut(HPFIndex(3), "<a href=\"?psid=1204\">", "<a href=\"?psid=0\">")));
  EXPECT_FALSE(ExtractFromIndex_HPF(Cut(HPFIndex(3), "showuid=77\"", "showuid=0\"")));
  EXPECT_FALSE(ExtractFromIndex_HPF(Cut(HPFIndex(3), "?chapterid=52\"", "?chapterid=0\"")));
  // The id checks apply to the second link form too.
  EXPECT_FALSE(ExtractFromIndex_HPF(Cut(HPFIndex(2, true), "chapterid=52&", "chapterid=0&")));
}

TEST(HPFParser, ChapterPages) {
  vxFicPart_HPF second(HPFChapter(2, 3));
  ASSERT_TRUE(second.IsValid()) << second.GetErr();
  EXPECT_EQ(second.GetIndex(), 2u);
  EXPECT_EQ(second.GetPartCount(), 3u);
  EXPECT_EQ(second.GetName(), "Lanterns");
  vxFicPart_HPF single(HPFChapter(1, 1));
  ASSERT_TRUE(single.IsValid());
  EXPECT_EQ(single.GetPartCount(), 1u);
  // Removing the selected marker leaves the page valid, but with index 0.
  vxFicPart_HPF bad(Cut(HPFChapter(2, 3), "\" selected>", "\">"));
  EXPECT_TRUE(bad.IsValid());  // no selected option leaves the index 0
  EXPECT_EQ(bad.GetIndex(), 0u);
  vxFicPart_HPF none(other_page);
  EXPECT_FALSE(none.IsValid());

  // A run of five breaks collapses to two.
  EXPECT_EQ(vxFicPart_HPF::PartProcessing("a<br />\n<br />\n<br />\n<br />\n<br />\nb"), "a<br />\n<br />\nb");
  // The characters in the 0x80 to 0x9F range come out as the entities and plain text shown.
  EXPECT_EQ(vxFicPart_HPF::PartProcessing(wxString(L"\u0093q\u0094 it\u0092s\u0085")), "&ldquo;q&rdquo; it's...");
}

TEST(FIMParser, ChapterPagesAndIndex) {
  vxFicPart_FIM third(FIMChapter(3, 4));
  ASSERT_TRUE(third.IsValid()) << third.GetErr();
  EXPECT_EQ(third.GetIndex(), 3u);
  EXPECT_EQ(third.GetPartCount(), 4u);
  EXPECT_EQ(third.GetName(), "Lanterns");
  // The text keeps the unbalanced closing tags that the parser leaves, and ends with a rule and
  // the closing line.
  EXPECT_EQ(third.GetText(),
            "<p class=\"double\">It was late.</p>\n<p>The lanterns &amp; the night.</p></p>\n<p>End.</div></div></p>"
            "\n<hr>Thanks for reading!");
  // The part count is the last link's chapter number, not the entry count.
  vxFicPart_FIM gap(Cut(FIMChapter(1, 3), "/story/1042/3/", "/story/1042/7/"));
  ASSERT_TRUE(gap.IsValid());
  EXPECT_EQ(gap.GetPartCount(), 7u);
  vxFicPart_FIM single(FIMChapter(1, 1));
  ASSERT_TRUE(single.IsValid());
  EXPECT_EQ(single.GetPartCount(), 1u);
  // A chapter link that no longer has the story path makes the chapter processing fail.
  vxFicPart_FIM broken(Cut(FIMChapter(2, 3), "<a href=\"/story/1042/3/", "<a href=\"/other/"));
  EXPECT_FALSE(broken.IsValid());
  EXPECT_EQ(broken.GetErr(), "Chapter Processing failed");
  // A chapter number of 0 in a link fails the same way.
  vxFicPart_FIM zero(Cut(FIMChapter(3, 4), "/story/1042/2/", "/story/1042/0/"));
  EXPECT_FALSE(zero.IsValid());
  EXPECT_EQ(zero.GetErr(), "Chapter Processing failed");
  EXPECT_FALSE(vxFicPart_FIM(other_page).IsValid());
  // The script after the closing div is dropped and a closing p is added.
  EXPECT_EQ(vxFicPart_FIM::PartProcessing("<p>x</p></div><script>junk()</script>"), "<p>x</p></div></p>");

  std::unique_ptr<vxFicExtract_FIM> story = ExtractFromIndex_FIM(FIMIndex());
  ASSERT_TRUE(story);
  EXPECT_EQ(story->fic_id, 1042u);
  // The count is the number of chapters on the index fixture.
  EXPECT_EQ(story->part_count, 2u);
  EXPECT_FALSE(ExtractFromIndex_FIM(other_page));
  // A story id or user id of 0 makes the index fail.
  EXPECT_FALSE(ExtractFromIndex_FIM(Cut(FIMIndex(), "id=\"story_1042\"", "id=\"story_0\"")));
  EXPECT_FALSE(ExtractFromIndex_FIM(Cut(FIMIndex(), "<h1><a href=\"/user/777/", "<h1><a href=\"/user/0/")));
}
