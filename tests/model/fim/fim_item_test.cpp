// The FIM story record: the story card, the date rule, the description
// cleaning, its display, text and template forms, its record lines and the
// story page reader.
#include <gtest/gtest.h>

#include <wx/datetime.h>

#include <clocale>
#include <cstdlib>
#include <memory>

#include "core/recordio.h"
#include "core/skelparser.h"
#include "core/utils.h"
#include "fim_testsupport.h"
#include "sites/fim/fimdescstore.h"
#include "sites/fim/fimficextract.h"
#include "sites/fim/fimhost.h"
#include "sites/fim/fimitem.h"
#include "support/freshprocess.h"
#include "support/recordfile.h"
#include "support/tempdir.h"

namespace {

using fimtest::ReplaceOnce;

// Returns the n-th card of the listing fixture. An out-of-range n records a failure and gives an
// empty string, so the caller's parse fails instead of indexing past the end.
wxString Card(size_t n) {
  const std::vector<wxString> cards = fimtest::Cards(fimtest::FixtureW("listing_p1.html"));
  EXPECT_GT(cards.size(), n);
  return cards.size() > n ? cards[n] : wxString();
}

// Builds a date for the given day with the time left at its default. The cast fits the int day
// into wxDateTime's day type.
wxDateTime Day(int d, wxDateTime::Month m, int y) { return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(d), m, y); }

TEST(FIMCard, FirstCardOfTheListing) {
  vxFIM_Fanfic story;
  ASSERT_TRUE(story.SetFromString(Card(0), true)) << story.GetParseError();
  EXPECT_TRUE(story.IsValid());
  EXPECT_EQ(story.GetID(), 1001u);
  EXPECT_EQ(story.GetAuthorID(), 501u);
  EXPECT_EQ(story.GetAuthor(), "Author One");
  EXPECT_EQ(story.GetUrl(), fimsite::FIMBase() + "/story/1001/sunset-road");
  EXPECT_EQ(story.MakeAuthorUrl(), fimsite::FIMBase() + "/user/Author One");
  EXPECT_EQ(story.GetName(), "Sunset Road");
  // GetThumbs(false) gives likes and GetThumbs(true) dislikes. The card shows the likes as "1,234"
  // and they read as 1234, so the comma is dropped.
  EXPECT_EQ(story.GetThumbs(false), 1234u);
  EXPECT_EQ(story.GetThumbs(true), 17u);
  EXPECT_EQ(story.GetRating(), "Teen");
  EXPECT_EQ(story.GetGenres(), "Adventure");
  EXPECT_EQ(story.GetCharacters(), "Twilight Sparkle, Spike");
  EXPECT_EQ(story.GetDescription(), "<p>A long road.</p><p>It goes on.</p>");
  EXPECT_EQ(story.GetChapterCount(), 3u);
  EXPECT_TRUE(story.IsComplete());
  EXPECT_EQ(story.GetWordcount(), 12345u);
  // Published 12 Oct 2017 is later than the latest chapter (3 Mar 2016).
  EXPECT_EQ(story.GetPublished(), Day(12, wxDateTime::Oct, 2017));
  // Updates takes the later of the published date and the latest chapter date, here the published
  // one. The table below has a case where the chapter date wins.
  EXPECT_EQ(story.GetUpdates(), Day(12, wxDateTime::Oct, 2017));
  EXPECT_EQ(story.GetUpdateStatus(), vxus_NONE);
}

// Each case swaps one fixture fragment with ReplaceOnce. It then either expects the given parse
// error or runs its check on the parsed story.
TEST(FIMCard, Table) {
  const wxString base = Card(0);
  struct Case {
    const char* what;
    wxString from, to;
    const char* error;  // nullptr: parses
    std::function<void(const vxFIM_Fanfic&)> check;
  };
  // The rating comes from the link's letter: E gives Everyone and T gives Teen. A lower-case or
  // empty letter still parses, but with an empty rating.
  const Case cases[] = {
      {"empty likes", "<span class=\"likes\">1,234</span>", "<span class=\"likes\"> </span>", nullptr,
       [](const vxFIM_Fanfic& s) { EXPECT_EQ(s.GetThumbs(false), 0u); }},
      {"likes not a number", ">1,234<", ">12x<", "Likes is not a number!", nullptr},
      {"missing dislikes", "<span class=\"dislikes\">17</span>", "", "Problem finding likes!", nullptr},
      {"dislikes not a number", ">17<", ">-3<", "Dislikes is not a number!", nullptr},
      {"no story id", "id=\"story_1001\"", "id=\"tale_1001\"",
       "The specified start of the field was not found! While getting story id.", nullptr},
      {"rating E", "title=\"teen\">T</a>", "title=\"teen\">E</a>", nullptr,
       [](const vxFIM_Fanfic& s) { EXPECT_EQ(s.GetRating(), "Everyone"); }},
      {"rating lower-case t", "title=\"teen\">T</a>", "title=\"teen\">t</a>", nullptr,
       [](const vxFIM_Fanfic& s) { EXPECT_EQ(s.GetRating(), ""); }},
      {"rating empty", "title=\"teen\">T</a>", "title=\"teen\"></a>", nullptr,
       [](const vxFIM_Fanfic& s) { EXPECT_EQ(s.GetRating(), ""); }},
      {"no rating link", "<a href=\"/stories?content_rating=", "<a href=\"/stories?rating=",
       "Could not find rating!", nullptr},
      {"no story link", "<a class=\"story_name\"", "<a class=\"story-name\"", "Cannot find primary link info!", nullptr},
      {"story id 0", "id=\"story_1001\"", "id=\"story_0\"", "The story id is 0! While getting story id.", nullptr},
      {"story link with a blank", "/story/1001/sunset-road\"", "/story/1001/sunset road\"",
       "The link holds a quote, '<', '>', a blank or a control character! The story link is refused.", nullptr},
      {"story link with markup", "/story/1001/sunset-road\"", "/story/1001/sunset-<b>road\"",
       "The link holds a quote, '<', '>', a blank or a control character! The story link is refused.", nullptr},
      {"author link with an attribute", "Author+One\">Author One</a>",
       "Author+One\" onmouseover=\"alert(1)\">Author One</a>", nullptr,
       [](const vxFIM_Fanfic& s) {
         // A link holding an attribute is refused as a template value, so ITEMF_AUTHORURL expands
         // to nothing between the brackets while the author name still reads.
         vxSkeletonParser parser;
         ASSERT_TRUE(s.LoadValues(&parser));
         parser.SetSkeleton("[<<#ITEMF_AUTHORURL#>>]");
         ASSERT_TRUE(parser.ProduceIntermediate());
         ASSERT_TRUE(parser.MakeResult());
         EXPECT_EQ(parser.GetResult(), "[]");
         EXPECT_EQ(s.GetAuthor(), "Author One");
       }},
      {"tag types", "<ul class=\"story-tags\">\n",
       "<ul class=\"story-tags\">\n<li><a class=\"tag-series\" href=\"/s\"> MLP </a></li>"
       "<li><a class=\"tag-warning\" href=\"/w\">Gore</a></li>\n",
       nullptr,
       [](const vxFIM_Fanfic& s) {
         // Series and warning tags join the genres ahead of the genre tag, trimmed of blanks.
         // Characters come only from character tags.
         EXPECT_EQ(s.GetGenres(), "MLP, Gore, Adventure");
         EXPECT_EQ(s.GetCharacters(), "Twilight Sparkle, Spike");
       }},
      {"no tag box", "<ul class=\"story-tags\">", "<ul class=\"tags\">", "story-tags box not found!", nullptr},
      {"description with a span", "It goes on.", "It <span>goes</span> on.", nullptr,
       [](const vxFIM_Fanfic& s) {
         // Markup inside the description stays as it is until ProcessDescription runs.
         EXPECT_EQ(s.GetDescription(), "<p>A long road.</p><p>It <span>goes</span> on.</p>");
       }},
      {"no description", "description-text bbcode", "description-text", "Description missing!", nullptr},
      {"bad chapter date", "1st Jan 2015", "Jan 1 2015", "Could not parse chapter update date!", nullptr},
      {"incomplete", ">Complete</span>", ">Incomplete</span>", nullptr,
       [](const vxFIM_Fanfic& s) { EXPECT_FALSE(s.IsComplete()); }},
      {"on hiatus", ">Complete</span>", "> On Hiatus </span>", nullptr,
       [](const vxFIM_Fanfic& s) { EXPECT_FALSE(s.IsComplete()); }},
      {"no status and no word count",
       "<span class=\"completed-status completed-status-complete\">Complete</span>\n<div class=\"word_count\">",
       "<div class=\"words\">", "No epub thingy!", nullptr},
      {"word count not a number", "<b>12,345</b>", "<b>many</b>", "The field was found, but is not an integer!",
       nullptr},
      {"no published marker", "<span class=\"desktop\"><b>Published:</b> </span>", "<span>", nullptr,
       [](const vxFIM_Fanfic& s) {
         // Without the Published marker, both dates fall back to the latest chapter date.
         EXPECT_EQ(s.GetPublished(), Day(3, wxDateTime::Mar, 2016));
         EXPECT_EQ(s.GetUpdates(), Day(3, wxDateTime::Mar, 2016));
       }},
      {"published before the last chapter", "date-time=\"1507766400\"", "date-time=\"1420070400\"", nullptr,
       [](const vxFIM_Fanfic& s) {
         // A published date earlier than the latest chapter is kept, and the updated date becomes
         // the chapter date.
         EXPECT_EQ(s.GetPublished(), Day(1, wxDateTime::Jan, 2015));
         EXPECT_EQ(s.GetUpdates(), Day(3, wxDateTime::Mar, 2016));
       }},
      // Dates past what a date holds are refused, not wrapped.
      {"published past the year 9999", "date-time=\"1507766400\"", "date-time=\"1525478404294967295\"",
       "The published date is out of range!", nullptr},
      {"published past what a number holds", "date-time=\"1507766400\"",
       "date-time=\"152547840429496729500000\"", "The published date is out of range!", nullptr},
      {"published on the last day of 9999", "date-time=\"1507766400\"", "date-time=\"253402257600\"", nullptr,
       [](const vxFIM_Fanfic& s) { EXPECT_EQ(s.GetPublished().GetYear(), 9999); }},
      {"published a date of no digits", "date-time=\"1507766400\"", "date-time=\"soon\"", nullptr,
       [](const vxFIM_Fanfic& s) { EXPECT_EQ(s.GetPublished(), Day(3, wxDateTime::Mar, 2016)); }},
  };
  // On failure, GetPError must give the short message, GetParseError must name
  // vxFIM_Fanfic::SetFromString as context, and IsValid must be false.
  for (const Case& c : cases) {
    vxFIM_Fanfic story;
    const bool ok = story.SetFromString(ReplaceOnce(base, c.from, c.to), true);
    if (c.error) {
      EXPECT_FALSE(ok) << c.what;
      EXPECT_FALSE(story.IsValid()) << c.what;
      EXPECT_EQ(story.GetPError(), c.error) << c.what;
      EXPECT_NE(story.GetParseError().find("vxFIM_Fanfic::SetFromString"), wxString::npos) << c.what;
    } else {
      ASSERT_TRUE(ok) << c.what << ": " << story.GetParseError();
      if (c.check) c.check(story);
    }
  }
}

TEST(FIMCard, AvatarMarkerUsesTheStaticBase) {
  // The overwrite flag 1 replaces any existing value. The comparison below shows that
  // FIMStaticBase drops the trailing slash. If the base was already fixed earlier in this process,
  // the test reruns itself in a fresh process with the variable passed on and takes that run's
  // result.
  setenv("VORLIX_FIMSTATIC_BASE", "http://127.0.0.1:1234/", 1);
  if (fimsite::FIMStaticBase() != "http://127.0.0.1:1234") {
    EXPECT_TRUE(vxtest::RunAgainFresh("FIMCard.AvatarMarkerUsesTheStaticBase", {"VORLIX_FIMSTATIC_BASE"}));
    return;
  }
  // FIMStaticHost is the base without its scheme.
  EXPECT_EQ(fimsite::FIMStaticHost(), "127.0.0.1:1234");
  // The avatar's id wins over the author link's when the marker matches.
  const wxString card = ReplaceOnce(Card(0), "//static.fimfiction.net/images/avatars/501_64.jpg",
                                    "//127.0.0.1:1234/images/avatars/999_64.jpg");
  vxFIM_Fanfic story;
  ASSERT_TRUE(story.SetFromString(card, true)) << story.GetParseError();
  EXPECT_EQ(story.GetAuthorID(), 999u);
  EXPECT_EQ(story.GetAuthor(), "Author One");
  vxFIM_Fanfic other_host;
  // The unchanged card's avatar is on another host, so the author id comes from the author link.
  ASSERT_TRUE(other_host.SetFromString(Card(0), true));
  EXPECT_EQ(other_host.GetAuthorID(), 501u);
}

// Replace swaps every chapter item's data-published marker, so no chapter is found. SetFromString
// then fails and also sets discard.
TEST(FIMCard, WithoutChaptersAsksToBeDropped) {
  wxString card = Card(0);
  card.Replace("<li data-published class=\"", "<li class=\"");
  vxFIM_Fanfic story;
  EXPECT_FALSE(story.SetFromString(card, true));
  EXPECT_TRUE(story.discard);
  EXPECT_EQ(story.GetPError(), "No chapters found!");
}

using FIMCardWithEntities = vxtest::TempDirTest;

TEST_F(FIMCardWithEntities, TitleIsPlainTextAndEscapedInHtml) {
  // The entity table must be loaded before parsing, so the title's entities read as the plain "Tom
  // & <Jerry>".
  fimtest::LoadEntityTable();
  vxFIM_Fanfic story;
  ASSERT_TRUE(story.SetFromString(Card(1), true)) << story.GetParseError();
  EXPECT_EQ(story.GetName(), "Tom & <Jerry>");
  EXPECT_EQ(story.GetGenres(), "Comedy, My Little Pony: Friendship is Magic");
  EXPECT_EQ(story.GetCharacters(), "");
  // The display HTML escapes the plain title again, while the description goes out with its
  // entities as parsed.
  const wxString html = story.ToDisplayHTML();
  EXPECT_NE(html.find(">Tom &amp; &lt;Jerry&gt;</a> by Author Two"), wxString::npos) << html;
  EXPECT_EQ(html.find("<Jerry>"), wxString::npos);
  // The description is page HTML and stays as it is.
  EXPECT_NE(html.find("Chase &amp; run."), wxString::npos);

  vxSkeletonParser parser;
  ASSERT_TRUE(story.LoadValues(&parser));
  // ITEM_NAME is escaped as in the display HTML. Dates come out month-day-year, so 12 Oct 2017
  // shows as 10-12-2017.
  parser.SetSkeleton(
      "<<#ITEM_NAME#>>|<<#ITEMF_RATING#>>|<<#THUMBSUP#>>|<<#THUMBSDOWN#>>|<<#ITEMF_GENRES#>>|<<#ITEMF_AUTHORID#>>|"
      "<<#ITEMF_PUBDATE#>>|<<#ITEMF_CHAPTERCOUNT#>>|<<#ITEMF_WORDCOUNT#>>");
  ASSERT_TRUE(parser.ProduceIntermediate());
  ASSERT_TRUE(parser.MakeResult());
  EXPECT_EQ(parser.GetResult(),
            "Tom &amp; &lt;Jerry&gt;|Everyone|56|3|Comedy, My Little Pony: Friendship is Magic|502|10-12-2017|1|2000");
}

TEST(FIMCard, TextAndDisplayForms) {
  vxFIM_Fanfic story;
  ASSERT_TRUE(story.SetFromString(Card(0), true));
  // The text form gives a title line, the link, the description, a line of figures and a tag line
  // that ends with the completion word.
  EXPECT_EQ(story.ToText(), "Sunset Road by Author One\n" + story.GetUrl() +
                                "\n<p>A long road.</p><p>It goes on.</p>\n"
                                "Published: 10-12-2017 - Updated: 10-12-2017 - Rating: Teen - Parts: 3 - Words: 12345\n"
                                "Genres: Adventure - Characters Specified: Twilight Sparkle, Spike - Complete\n");
  // The display form adds both thumbs counts and labels the tag list "Characters:" instead of
  // "Characters Specified:".
  const wxString html = story.ToDisplayHTML();
  EXPECT_NE(html.find(" - Thumbs Up: 1234 - Thumbs Down: 17</font><br>\n"), wxString::npos) << html;
  EXPECT_TRUE(html.EndsWith("Genres: Adventure - Characters: Twilight Sparkle, Spike - Complete</font></td></tr>\n</table>"))
      << html;

  // Characters show only beside genres.
  wxString card = Card(0);
  // Both Replace calls change every match. With no genre left, the tag line is empty even though
  // the story is incomplete.
  card.Replace("class=\"tag-genre\"", "class=\"tag-character\"");
  card.Replace(">Complete</span>", ">Incomplete</span>");
  vxFIM_Fanfic only_chars;
  ASSERT_TRUE(only_chars.SetFromString(card, true));
  EXPECT_TRUE(only_chars.ToText().EndsWith("Words: 12345\n\n"));
}

TEST(FIMDate, Table) {
  struct Case {
    const char* text;
    bool ok;
    wxDateTime date;
  };
  // A date needs a day with an ordinal suffix, a month abbreviation and the year. Extra blanks
  // around and between the parts are accepted, while an impossible day such as 31st Feb is
  // refused.
  const Case cases[] = {
      {"12th Oct 2017", true, Day(12, wxDateTime::Oct, 2017)},
      {"  1st Jan 2015 ", true, Day(1, wxDateTime::Jan, 2015)},
      {"22nd Feb  2016", true, Day(22, wxDateTime::Feb, 2016)},
      {"12 Oct 2017", false, {}},
      {"Oct 12 2017", false, {}},
      {"Yesterday", false, {}},
      {"31st Feb 2017", false, {}},
      {"3rd Foo 2017", false, {}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    wxDateTime date;
    EXPECT_EQ(ParseFIMDate(c.text, date), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(date, c.date) << c.text;
    }
  }
}

TEST(FIMDate, EnglishMonthsWhateverTheLocale) {
  // Passing nullptr only asks for the current locale. The result is copied because a later
  // setlocale call may overwrite the returned string.
  const char* previous = std::setlocale(LC_ALL, nullptr);
  const std::string saved = previous ? previous : "C";
  // Any installed non-English locale; the test still runs under C.UTF-8.
  for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "C.UTF-8"})
    if (std::setlocale(LC_ALL, name)) break;
  wxDateTime date;
  EXPECT_TRUE(ParseFIMDate("3rd Mar 2016", date));
  EXPECT_EQ(date, Day(3, wxDateTime::Mar, 2016));
  // Restores the saved locale so that later tests run under it.
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(FIMDescription, Cleaning) {
  struct Case {
    const char* in;
    const char* out;
  };
  // The expected outputs show the rules. A paragraph end becomes "<br>" with a newline, a
  // horizontal rule becomes two breaks, images are removed even when their tag never closes, and
  // "</center>" is appended in each case.
  const Case cases[] = {
      {"<p>One</p><p>Two</p>", "One<br>\nTwo<br></center>"},
      {"a<img src=\"x\">b<img alt=y>c", "abc</center>"},
      {"text<img src=\"never closed", "text</center>"},
      {"<p>A</p><p class=\"double\"><hr></p><p>B</p>", "A<br><br>\nB<br></center>"},
      {"A<hr />B", "A<br><br>\nB</center>"},
      {"plain", "plain</center>"},
  };
  for (const Case& c : cases) {
    wxString card = ReplaceOnce(Card(0), "<p>A long road.</p><p>It goes on.</p>", c.in);
    vxFIM_Fanfic story;
    ASSERT_TRUE(story.SetFromString(card, true)) << c.in;
    story.ProcessDescription();
    EXPECT_EQ(story.GetDescription(), c.out) << c.in;
  }
}

using FIMRecord = vxtest::TempDirTest;

TEST_F(FIMRecord, RoundTripKeepsAnEmptyRating) {
  // A rating letter with no name gives an empty rating, which must survive a write and read of the
  // record.
  wxString card = ReplaceOnce(Card(0), "title=\"teen\">T</a>", "title=\"teen\">x</a>");
  vxFIM_Fanfic story;
  ASSERT_TRUE(story.SetFromString(card, true));
  ASSERT_EQ(story.GetRating(), "");
  ASSERT_TRUE(vxtest::WriteRecord(story, "item.dat"));
  vxFIM_Fanfic back;
  wxString error;
  ASSERT_TRUE(vxtest::ReadRecord(back, "item.dat", &error)) << error;
  EXPECT_EQ(back.GetRating(), "");
  EXPECT_EQ(back.GetThumbs(false), 1234u);
  EXPECT_EQ(back.GetThumbs(true), 17u);
  EXPECT_EQ(back.GetPublished(), story.GetPublished());
  EXPECT_EQ(back.GetCharacters(), story.GetCharacters());
  EXPECT_EQ(back.GetGenres(), story.GetGenres());
  EXPECT_EQ(back.ToText(), story.ToText());
}

TEST_F(FIMRecord, RatingLineTable) {
  // A hand-written record up to the rating line. Each case adds a rating line, a short-summary
  // line and the end marker.
  const wxString head =
      "###FIM_Fanfic;7;true\nTitle;Desc\n0;0;http://x/story/7/t\n5;Au;http://x/user/5/Au\n1;Comedy;01-02-15\n10;false\n"
      "Rarity\n";
  // Used only to check the month of the default published date.
  const wxDateTime today = wxDateTime::Today();
  struct Case {
    const char* line;
    const char* error;
  };
  // The rating line needs a rating and both thumb counts, and the rating may be empty. The
  // published date is optional and uses the two-digit-year form "10-12-17", while an ISO date is
  // refused.
  const Case cases[] = {
      {"Teen;3;4;10-12-17", nullptr},
      {"Teen;3;4", nullptr},
      {";3;4;10-12-17", nullptr},
      {"Teen;3", "The line has less than 3 fields!"},
      {"Teen;x;4", "The thumbsup is not valid!"},
      {"Teen;3;-4", "The thumbsdown is not valid!"},
      {"Teen;3;4;2017-10-12", "Unable to convert the Published field properly"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(ToFile(head + c.line + "\nshort one\n###\n", "item.dat"));
    vxFIM_Fanfic story;
    wxString error;
    const bool ok = vxtest::ReadRecord(story, "item.dat", &error);
    if (c.error) {
      EXPECT_FALSE(ok) << c.line;
      EXPECT_NE(error.find(c.error), wxString::npos) << c.line << ": " << error;
      continue;
    }
    ASSERT_TRUE(ok) << c.line << ": " << error;
    EXPECT_EQ(story.GetShortSummary(), "short one");
    EXPECT_EQ(story.GetThumbs(true), 4u);
    // Three separators mean that a published field was given. Without it, the year reads as 1982
    // and the month as the current one.
    if (wxString(c.line).Freq(';') == 3) {
      EXPECT_EQ(story.GetPublished(), Day(12, wxDateTime::Oct, 2017)) << c.line;
    } else {
      EXPECT_EQ(story.GetPublished().GetYear(), 1982);
      EXPECT_EQ(story.GetPublished().GetMonth(), today.GetMonth());
    }
  }
}

TEST(FIMStoryPage, ExtractFromString) {
  // The story page fixture describes story 1042 with two parts by author 777.
  const wxString page = fimtest::FixtureW("story_page.html");
  vxFIM_Fanfic story;
  std::unique_ptr<vxFicExtract_FIM> extract = story.ExtractFromString(page);
  ASSERT_TRUE(extract);
  EXPECT_EQ(extract->fic_id, 1042u);
  EXPECT_EQ(extract->fic_title, "Whole Story");
  EXPECT_EQ(extract->author_id, 777u);
  EXPECT_EQ(extract->author_name, "Page Author");
  EXPECT_EQ(extract->part_count, 2u);
  EXPECT_EQ(extract->word_count, 8000u);
  EXPECT_TRUE(extract->completed);
  EXPECT_EQ(extract->FirstUrl(), fimsite::FIMBase() + "/story/1042/");
  EXPECT_EQ(extract->MakeUrl(2), fimsite::FIMBase() + "/story/1042/2/");
  EXPECT_EQ(extract->MakeAuthlink(), fimsite::FIMBase() + "/user/Page Author");
  // ExtractFromString also sets the author of the story it is called on.
  EXPECT_EQ(story.GetAuthor(), "Page Author");

  struct Broken {
    const char* from;
    const char* to;
  };
  // Changing any one of these markers makes the extraction return null.
  for (const Broken& b : {Broken{"<div class=\"user-page-header\"", "<div class=\"header\""},
                          Broken{"<hr class=\"sidebar-hr\" />", "<hr />"},
                          Broken{"<span class=\"likes\">", "<span>"}}) {
    vxFIM_Fanfic other;
    EXPECT_FALSE(other.ExtractFromString(ReplaceOnce(page, b.from, b.to))) << b.from;
  }
  vxFIM_Fanfic none;
  // The challenge fixture, a user id of 0 and a story id of 0 each give null as well.
  EXPECT_FALSE(none.ExtractFromString(fimtest::FixtureW("challenge.html")));
  vxFIM_Fanfic nobody;
  EXPECT_FALSE(nobody.ExtractFromString(ReplaceOnce(page, "<h1><a href=\"/user/777/", "<h1><a href=\"/user/0/")));
  vxFIM_Fanfic zero;
  EXPECT_FALSE(zero.ExtractFromString(ReplaceOnce(page, "id=\"story_1042\"", "id=\"story_0\"")));

  // A header link with markup is dropped; the story still reads.
  vxFIM_Fanfic hostile;
  // A header link with markup is dropped and the author URL value expands to nothing, yet
  // extraction still succeeds.
  ASSERT_TRUE(hostile.ExtractFromString(
      ReplaceOnce(page, "<h1><a href=\"/user/777/Page+Author\"", "<h1><a href=\"/user/777/Page+Author<script>\"")));
  vxSkeletonParser parser;
  ASSERT_TRUE(hostile.LoadValues(&parser));
  parser.SetSkeleton("[<<#ITEMF_AUTHORURL#>>]");
  ASSERT_TRUE(parser.ProduceIntermediate());
  ASSERT_TRUE(parser.MakeResult());
  EXPECT_EQ(parser.GetResult(), "[]");
}

// Links read back from saved results stay as they were saved; what goes
// into HTML is attribute-escaped, with its entities kept as they are.
TEST_F(FIMRecord, StoredLinksAreEscapedInHtml) {
  // Links are read back as stored, with no check. The ';' inside the author link is written as
  // "\;" in the record and reads as a plain ';'.
  const wxString record =
      "###FIM_Fanfic;7;true\nTitle;Desc\n0;0;http://x/story/7/t\"><script>alert(1)</script>\n"
      "5;Au;http://x/user/5/Au\" onmouseover=\"x&amp\\;y\n1;Comedy;01-02-15\n10;false\nRarity\nTeen;1;2\nshort\n###\n";
  ASSERT_TRUE(ToFile(record, "item.dat"));
  vxFIM_Fanfic story;
  wxString error;
  ASSERT_TRUE(vxtest::ReadRecord(story, "item.dat", &error)) << error;
  EXPECT_EQ(story.GetUrl(), "http://x/story/7/t\"><script>alert(1)</script>");
  // The stored link is attribute-escaped in the display HTML, so its quote and angle brackets
  // cannot close the href.
  const wxString html = story.ToDisplayHTML();
  EXPECT_EQ(html.find("<script>"), wxString::npos) << html;
  EXPECT_NE(html.find("<a href=\"http://x/story/7/t&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;\">Title</a>"),
            wxString::npos)
      << html;
  vxSkeletonParser parser;
  ASSERT_TRUE(story.LoadValues(&parser));
  parser.SetSkeleton("<a href=\"<<#ITEM_URL#>>\">t</a><a href=\"<<#ITEMF_AUTHORURL#>>\">a</a>");
  ASSERT_TRUE(parser.ProduceIntermediate());
  ASSERT_TRUE(parser.MakeResult());
  // The template values are escaped the same way. The author link's "&amp;" entity is kept as is,
  // while its quotes become "&quot;".
  EXPECT_EQ(parser.GetResult(),
            "<a href=\"http://x/story/7/t&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;\">t</a>"
            "<a href=\"http://x/user/5/Au&quot; onmouseover=&quot;x&amp;y\">a</a>");
}

TEST(FIMFicExtract, TextFormAndValues) {
  vxFIM_Fanfic story;
  ASSERT_TRUE(story.SetFromString(Card(0), true));
  // GetExtract returns a summary that the caller owns, typed as FIM.
  std::unique_ptr<vxFicExtract> extract(story.GetExtract());
  ASSERT_TRUE(extract);
  EXPECT_EQ(extract->GetFicType(), vxft_FIM);
  EXPECT_EQ(extract->author_id, 501u);
  const wxString text = extract->MakeTextForm();
  EXPECT_NE(text.find("FICTYPE;FIM;FIC_TITLE;Sunset Road;AUTHOR_NAME;Author One;AUTH_ID;501;FIC_ID;1001;"
                      "FIC_PARTCOUNT;3;UPDATED_DATE;10-12-2017;FNAMECORE;;COMPLETE;true;WORDCOUNT;12345\n"),
            wxString::npos)
      << text;
  // Read back; a block without WORDCOUNT reads with 0.
  vx_FICTYPE type = vxft_FFN;
  // The extract's data line is the third line of the text form.
  const wxString line = text.AfterFirst('\n').AfterFirst('\n').BeforeFirst('\n');
  // ParseExtractSource sets type from the FICTYPE field, replacing the FFN value set beforehand.
  std::unique_ptr<vxLineParse> parse(ParseExtractSource(line, type));
  ASSERT_TRUE(parse);
  EXPECT_EQ(type, vxft_FIM);
  vxFicExtract_FIM back;
  ASSERT_TRUE(back.GetFromParse(parse.get()));
  EXPECT_EQ(back.word_count, 12345u);
  // Cutting the last two fields removes WORDCOUNT and its value. word_count is preset to 9 to show
  // that the read resets it to 0.
  std::unique_ptr<vxLineParse> short_parse(ParseExtractSource(line.BeforeLast(';').BeforeLast(';'), type));
  vxFicExtract_FIM no_words;
  no_words.word_count = 9;
  ASSERT_TRUE(no_words.GetFromParse(short_parse.get()));
  EXPECT_EQ(no_words.word_count, 0u);
}

TEST_F(FIMCardWithEntities, ShortSummaryFromTheStore) {
  fimtest::LoadEntityTable();
  // The stored summary holds an entity and markup. With the entity table loaded, GetShortSummary
  // decodes the entity and drops the tags.
  FIMDescStoreMake()->Set(1003, "Night &amp; <b>day</b>");
  vxFIM_Fanfic story;
  ASSERT_TRUE(story.SetFromString(Card(2), true)) << story.GetParseError();
  EXPECT_EQ(story.GetShortSummary(), "Night & day");
  EXPECT_EQ(story.GetThumbs(false), 0u);
  EXPECT_EQ(story.GetRating(), "Mature");
  EXPECT_EQ(story.GetGenres(), "Gore");
  EXPECT_EQ(story.GetCharacters(), "Princess Luna");
}

}  // namespace
