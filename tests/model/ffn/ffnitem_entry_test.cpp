// The FFN story record: the parse of listing entries, its text, display and
// template forms.
#include <gtest/gtest.h>

#include <memory>

#include "core/ficextract.h"
#include "core/skelparser.h"
#include "support/ffncatpages.h"
#include "ffnitem_testsupport.h"
#include "sites/ffn/authorinfo.h"
#include "sites/ffn/ffncategory.h"
#include "sites/ffn/ffnhost.h"
#include "sites/ffn/ffnitem.h"

namespace {

// One story's expected fields. Dates are month-day-year as Day formats them, and genres keep the
// trailing space the parser leaves.
struct Expected {
  unsigned long id;
  const char* title;
  const char* link;  // after "/s/"
  const char* author;
  unsigned long author_id;
  char rating;
  const char* language;
  const char* genres;
  unsigned long chapters, words, favs;
  const char* published;
  const char* updated;  // nullptr: no "Updated:" (the published date stands)
  const char* characters;
  bool complete;
  const char* description;
};

// Formats a date as month-day-year so it compares with the plain strings in the tables.
std::string Day(const wxDateTime& date) { return date.Format("%m-%d-%Y").ToStdString(); }

// Checks every field of a freshly parsed story: rank is 0, the status is vxus_NONE, and with no
// "Updated:" the update date equals the published date.
void CheckStory(const vxFFNItem& item, const Expected& e) {
  SCOPED_TRACE(e.title);
  EXPECT_TRUE(item.IsValid());
  EXPECT_EQ(item.GetID(), e.id);
  EXPECT_EQ(item.GetName(), wxString::FromUTF8(e.title));
  EXPECT_EQ(item.GetUrl(), ffnsite::FFNBase() + "/s/" + e.link);
  EXPECT_EQ(item.GetAuthor(), e.author);
  EXPECT_EQ(item.GetAuthorID(), e.author_id);
  EXPECT_EQ(item.GetRating(), wxChar(e.rating));
  EXPECT_EQ(item.GetLanguage(), e.language);
  EXPECT_EQ(item.GetGenres(), e.genres);
  EXPECT_EQ(item.GetChapterCount(), e.chapters);
  EXPECT_EQ(item.GetWordcount(), e.words);
  EXPECT_EQ(item.GetFavs(), e.favs);
  EXPECT_EQ(Day(item.GetPublished()), e.published);
  EXPECT_EQ(item.IsUpdated(), e.updated != nullptr);
  EXPECT_EQ(Day(item.GetUpdates()), e.updated ? e.updated : e.published);
  EXPECT_EQ(item.GetCharacter(), e.characters);
  EXPECT_EQ(item.IsComplete(), e.complete);
  EXPECT_EQ(item.GetDescription(), wxString::FromUTF8(e.description));
  EXPECT_EQ(item.GetRank(), 0u);
  EXPECT_EQ(item.GetUpdateStatus(), vxus_NONE);
}

// Title and description keep their HTML entities and tags exactly as the listing has them; only
// the extract decodes them.
const Expected kRow1 = {1001, "Tom &amp; Jerry&#39;s Day", "1001/1/Tom-and-Jerry-s-Day", "Writer One", 501, '+',
                        "English", "Romance/Sci-Fi ", 3, 1234, 7, "01-02-2014", "01-02-2015",
                        "Harry P., Hermione G.", true,
                        "A &quot;tale&quot; of caf&eacute;s &amp; <b>bold</b> moves."};

// The five parsable stories in page order; the sixth entry, whose author link is missing, is
// skipped by the loop.
const Expected kNarutoPage[] = {
    kRow1,
    {1002, "Sin G&eacute;nero", "1002/1/Sin-Genero", "Autor", 502, 'T', "Spanish", "", 12, 45678, 1200, "07-14-2017",
     nullptr, "", false, "Una historia."},
    {1003, "Captain&#39;s Log", "1003/1/Captain-s-Log", "Trek Fan", 503, 'M', "English", "Hurt/Comfort/Angst ", 1, 500,
     0, "09-13-2020", nullptr, "Jean-Luc P.", false, "Make it so."},
    {1004, "Lab Days", "1004/1/Lab-Days", "Science Writer", 504, 'T', "English", "Humor ", 2, 900, 0, "12-20-2021",
     "04-15-2022", "Sci-Guy, OC", true, "Experiments &lt;go&gt; wrong."},
    {1006, "Hidden Leaf", "1006/1/Hidden-Leaf", "Ninja Writer", 506, 'T', "English", "Adventure ", 40, 210000, 3000,
     "01-10-2008", "11-14-2023", "[Naruto U., Hinata H.] Sasuke U.", false, "Dattebayo!"},
};

class FFNItemEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    // A "Naruto" category is built and the fixture page is split into its six story entries.
    cat = ffnitemtest::Category("Naruto", "/anime/Naruto/", "1,234");
    entries = ffnitemtest::Entries(ffncattest::FixtureW("listing_naruto_p1.html"));
    ASSERT_EQ(entries.size(), 6u);
  }
  // Row 1 with one text replaced.
  wxString Row1With(const wxString& from, const wxString& to) const {
    // EXPECT that at least one replacement happened, so a mistyped "from" text fails loudly
    // instead of quietly testing row 1 unchanged.
    wxString entry = entries[0];
    EXPECT_TRUE(entry.Replace(from, to) >= 1) << from;
    return entry;
  }
  std::unique_ptr<vxFFNSCategory> cat;
  std::vector<wxString> entries;
};

TEST_F(FFNItemEntry, EveryFieldOfEveryStoryOnTheFixturePage) {
  // "next" walks kNarutoPage alongside the parsed entries; the check at the end makes sure no
  // expected story was left unparsed.
  size_t next = 0;
  for (const wxString& entry : entries) {
    vxFFNItem item;
    bool ok = item.SetFromString(entry, cat.get());
    if (entry.Contains("No Author Link")) {
      // A story whose author link is gone is dropped, not a page failure.
      EXPECT_FALSE(ok);
      // discard marks the entry to be dropped, and the error still names the author id as the
      // failing step.
      EXPECT_TRUE(item.discard);
      EXPECT_TRUE(item.GetParseError().EndsWith(" When getting author id.")) << item.GetParseError();
      EXPECT_TRUE(item.GetParseError().StartsWith("Parsing error in vxFFNItem::SetFromString at position "));
      continue;
    }
    ASSERT_TRUE(ok) << item.GetParseError();
    ASSERT_LT(next, std::size(kNarutoPage));
    CheckStory(item, kNarutoPage[next++]);
    // The item keeps the very category pointer it was parsed with, not a copy.
    EXPECT_EQ(item.GetCatLink(), cat.get());
    EXPECT_EQ(item.GetCatString(), "Naruto");
    EXPECT_EQ(item.MakeAuthorUrl(), ffnsite::FFNBase() + wxString::Format("/u/%lu/", item.GetAuthorID()));
  }
  EXPECT_EQ(next, std::size(kNarutoPage));
}

TEST_F(FFNItemEntry, InfoLineVariants) {
  // Each case replaces one text in row 1 and gives the genres, characters, completion and rating
  // that should result.
  struct Case {
    const char* from;
    const char* to;
    const char* genres;
    const char* characters;
    bool complete;
    char rating;
  } cases[] = {
      // Sci-Fi first in the genre segment keeps its hyphen.
      {"Romance/Sci-Fi", "Sci-Fi/Romance", "Sci-Fi/Romance ", "Harry P., Hermione G.", true, '+'},
      // A "Sci-" in a character name is no genre.
      {"Harry P., Hermione G.", "Sci-Fi Guy, Hermione G.", "Romance/Sci-Fi ", "Sci-Fi Guy, Hermione G.", true, '+'},
      {"Romance/Sci-Fi", "Humor", "Humor ", "Harry P., Hermione G.", true, '+'},
      // Characters alone, with and without the completion mark.
      {" - Harry P., Hermione G. - Complete", " - Complete", "Romance/Sci-Fi ", "", true, '+'},
      {" - Harry P., Hermione G. - Complete", " - Harry P.", "Romance/Sci-Fi ", "Harry P.", false, '+'},
      {" - Harry P., Hermione G. - Complete", "", "Romance/Sci-Fi ", "", false, '+'},
      {" - Complete", " - Mary-Sue - Jean-Luc", "Romance/Sci-Fi ", "Harry P., Hermione G. - Mary-Sue - Jean-Luc", false,
       '+'},
      {"Rated: K+", "Rated: M", "Romance/Sci-Fi ", "Harry P., Hermione G.", true, 'M'},
      {"Rated: K+", "rated:  K ", "Romance/Sci-Fi ", "Harry P., Hermione G.", true, 'K'},
  };
  // Chapter and word counts must stay 3 and 1234 in every case, so edits to the info line do not
  // shift the number fields.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    vxFFNItem item;
    ASSERT_TRUE(item.SetFromString(Row1With(c.from, c.to), cat.get())) << item.GetParseError();
    EXPECT_EQ(item.GetGenres(), c.genres);
    EXPECT_EQ(item.GetCharacter(), c.characters);
    EXPECT_EQ(item.IsComplete(), c.complete);
    EXPECT_EQ(item.GetRating(), wxChar(c.rating));
    EXPECT_EQ(item.GetChapterCount(), 3u);
    EXPECT_EQ(item.GetWordcount(), 1234u);
  }
}

// Each case breaks one part of row 1. The error must read "Parsing error in <place> at position
// ..." and contain " : <message>".
TEST_F(FFNItemEntry, MalformedEntriesFailWithTheirMessage) {
  struct Case {
    const char* from;
    const char* to;
    const char* place;
    const char* message;
  } cases[] = {
      {"<a  class=stitle", "<a  class=xtitle", "vxFFNItemCore::GetLinkTitle", "Start of Fic ID not found!"},
      {"<img class='lazy", "<span class='lazy", "vxFFNItemCore::GetLinkTitle", "Fic image not found!"},
      {"<div class='z-indent z-padtop'>", "<div class='z-indent'>", "vxFFNItemCore::ExtractDescription",
       "Description not found!"},
      {"Rated:", "Rating:", "vxFFNItemCore::Rating2Words", "Rating not found!"},
      {"Rated: K+", "Rated: KT", "vxFFNItemCore::Rating2Words", "Rating is malformed!"},
      {"Rated: K+", "Rated: ", "vxFFNItemCore::Rating2Words", "Rating is malformed!"},
      {"Rated: K+", "Rated: X", "vxFFNItemCore::Rating2Words", "Rating is malformed!"},
      {"Published:", "Posted:", "vxFFNItemCore::Dates_and_Completion", "Published section is not found!"},
      {"<span data-xutime='1388664000'>", "<span data-xutime='soon'>", "vxFFNItemCore::Dates_and_Completion",
       "Problem with Published Date :"},
      {"<span data-xutime='1420200000'>", "<span data-xutime='-1'>", "vxFFNItemCore::Dates_and_Completion", "Problem with Updated Date :"},
      // Times no date can hold: past the year 9999, past 64 bits.
      {"<span data-xutime='1420200000'>", "<span data-xutime='18446744073709551615'>",
       "vxFFNItemCore::Dates_and_Completion", "Problem with Updated Date :The time is out of range!"},
      {"<span data-xutime='1388664000'>", "<span data-xutime='165000004294967296'>",
       "vxFFNItemCore::Dates_and_Completion", "Problem with Published Date :The time is out of range!"},
      {"<span data-xutime='1388664000'>", "<span data-xutime='253402300800'>",
       "vxFFNItemCore::Dates_and_Completion", "Problem with Published Date :The time is out of range!"},
      {"<span data-xutime='1388664000'>", "<span data-xutime='99999999999999999999999'>",
       "vxFFNItemCore::Dates_and_Completion", "Problem with Published Date :"},
      {" - Harry P., Hermione G. - Complete", " -   ", "vxFFNItemCore::Dates_and_Completion",
       "Strange error after dates!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    vxFFNItem item;
    EXPECT_FALSE(item.SetFromString(Row1With(c.from, c.to), cat.get()));
    EXPECT_FALSE(item.IsValid());
    // Unlike the missing-author case, these entries are not marked for discard, so they count as
    // real parse failures.
    EXPECT_FALSE(item.discard);
    const wxString error = item.GetParseError();
    EXPECT_TRUE(error.StartsWith(wxString("Parsing error in ") + c.place + " at position ")) << error;
    EXPECT_TRUE(error.Contains(wxString(" : ") + c.message)) << error;
  }
  // Counts that are not numbers name the field.
  vxFFNItem item;
  // Number fields that do not parse end the error with the name of the field being read; the same
  // item is reused, so each message comes from the latest call.
  EXPECT_FALSE(item.SetFromString(Row1With("Chapters: 3", "Chapters: three"), cat.get()));
  EXPECT_TRUE(item.GetParseError().EndsWith(" When getting chapter count.")) << item.GetParseError();
  EXPECT_FALSE(item.SetFromString(Row1With("Words: 1,234", "Words: many"), cat.get()));
  EXPECT_TRUE(item.GetParseError().EndsWith(" When getting word count.")) << item.GetParseError();
  EXPECT_FALSE(item.SetFromString(Row1With("/s/1001/", "/s/x1001/"), cat.get()));
  EXPECT_TRUE(item.GetParseError().EndsWith(" When getting fic id.")) << item.GetParseError();
  // A null category fails before any parsing is done.
  EXPECT_FALSE(item.SetFromString(entries[0], nullptr));
  EXPECT_TRUE(item.GetParseError().EndsWith(" : Category Link is NULL")) << item.GetParseError();
}

TEST_F(FFNItemEntry, TitleWithoutItsEndIsDroppedOnlyInSegaCategories) {
  // Keeps row 1's text before its first '<', then adds a title link whose text has no closing tag.
  wxString entry = entries[0].BeforeFirst('<') + "<a  class=stitle href=\"/s/7/1/T\"><img src='x'>Unended title";
  auto sega = ffnitemtest::Category("SEGA Heroes", "/game/SEGA-Heroes/", "12");
  vxFFNItem item;
  // Under the "SEGA Heroes" category the entry is discarded; under "Naruto" the same text fails
  // without discard.
  EXPECT_FALSE(item.SetFromString(entry, sega.get()));
  EXPECT_TRUE(item.discard);
  EXPECT_TRUE(item.GetParseError().EndsWith("End of title field not found!"));
  EXPECT_FALSE(item.SetFromString(entry, cat.get()));
  EXPECT_FALSE(item.discard);
}

TEST_F(FFNItemEntry, TextAndDisplayForms) {
  vxFFNItem full, bare;
  ASSERT_TRUE(full.SetFromString(entries[0], cat.get()));
  ASSERT_TRUE(bare.SetFromString(entries[1], cat.get()));
  const wxString base = ffnsite::FFNBase();
  // ToText gives five lines: title and author, URL, description, stats, then language, genres,
  // characters and completion. The two spaces after "Sci-Fi" come from the genres' own trailing
  // space; the rating reads "Rating: K+".
  EXPECT_EQ(full.ToText(),
            "Tom &amp; Jerry&#39;s Day by Writer One\n" + base + "/s/1001/1/Tom-and-Jerry-s-Day\n"
            "A &quot;tale&quot; of caf&eacute;s &amp; <b>bold</b> moves.\n"
            "Published: 01-02-2014 - Updated: 01-02-2015 - Rating: K+ - Parts: 3 - Words: 1234 - Favs: 7\n"
            "English - Genres: Romance/Sci-Fi  - Characters Specified: Harry P., Hermione G. - Complete\n");
  // With no update there is no "Updated:" part, and with no genres or characters the last line is
  // the language alone.
  EXPECT_EQ(bare.ToText(), "Sin G&eacute;nero by Autor\n" + base + "/s/1002/1/Sin-Genero\nUna historia.\n"
                           "Published: 07-14-2017 - Rating: T - Parts: 12 - Words: 45678 - Favs: 1200\nSpanish\n");
  // The display form wraps the same lines in a table, links the title to the URL and greys the two
  // info lines.
  EXPECT_EQ(bare.ToDisplayHTML(),
            "<table width=99% bgcolor=\"#FFFFFF\"><tr><td><font size=+2><a href=\"" + base +
                "/s/1002/1/Sin-Genero\">Sin G&eacute;nero</a> by Autor</font> </td></tr>\n"
                "<tr><td><font color=\"green\">" + base + "/s/1002/1/Sin-Genero</font><br>\n"
                "Una historia.<br>\n"
                "<font color=gray>Published: 07-14-2017 - Rating: T - Parts: 12 - Words: 45678 - Favs: 1200</font><br>\n"
                "<font color=gray>Spanish</font></td></tr>\n</table>");
  EXPECT_TRUE(full.ToDisplayHTML().Contains(
      "<font color=gray>English - Genres: Romance/Sci-Fi  - Characters Specified: Harry P., Hermione G. - "
      "Complete</font></td></tr>\n</table>"));
}

TEST_F(FFNItemEntry, TemplateValuesExtractAndAuthor) {
  vxFFNItem item;
  ASSERT_TRUE(item.SetFromString(entries[0], cat.get()));
  vxSkeletonParser parser;
  // Values are loaded before the skeleton is set; ProduceIntermediate must succeed before
  // MakeResult fills the text.
  item.LoadValues(&parser);
  parser.SetSkeleton(
      "<<#ITEMF_RATING#>>|<<#ITEMF_PUBDATE#>>|<<#ITEMF_LANGUAGE#>>|<<#ITEMF_GENRES#>>|<<#ITEMF_CHARDATA#>>|"
      "<<#ITEMF_AUTHORID#>>|<<#ITEMF_FAVS#>>|<<#ITEMF_UPDDATE#>>|<<#ITEMF_WORDCOUNT#>>|<<#ITEM_ID#>>"
      "<<<&ITEMF_ISUPDATED&>>>|upd<<&>><<<&ITEMF_COMPLETED&>>>|done<<&>>");
  ASSERT_TRUE(parser.ProduceIntermediate()) << parser.GetError();
  parser.MakeResult();
  // Both flag blocks are true for row 1, so each one outputs its text: "upd" and "done".
  EXPECT_EQ(parser.GetResult(),
            "K+|01-02-2014|English|Romance/Sci-Fi |Harry P., Hermione G.|501|7|01-02-2015|1234|1001|upd|done");

  // GetExtract returns a new object that the caller owns, so it goes into a unique_ptr.
  std::unique_ptr<vxFicExtract> extract(item.GetExtract());
  ASSERT_TRUE(extract);
  EXPECT_EQ(extract->GetFicType(), vxft_FFN);
  EXPECT_EQ(extract->fic_id, 1001u);
  EXPECT_EQ(extract->author_id, 501u);
  EXPECT_EQ(extract->author_name, "Writer One");
  EXPECT_EQ(extract->part_count, 3u);
  EXPECT_TRUE(extract->completed);
  // The item keeps its HTML; its fic record holds text.
  EXPECT_EQ(extract->fic_title, "Tom & Jerry's Day");

  // GetAuthorInfo likewise returns a new object owned by the caller.
  std::unique_ptr<vxAuthorInfo> author(item.GetAuthorInfo());
  EXPECT_EQ(author->GetAuthorID(), 501u);
  EXPECT_EQ(author->GetAuthorName(), "Writer One");
}

TEST_F(FFNItemEntry, CopyAndUpdateFromNewerCopy) {
  vxFFNItem old_item, newer, other;
  ASSERT_TRUE(old_item.SetFromString(entries[0], cat.get()));
  // A newer copy of row 1 with more chapters and words; the fic id stays 1001, so it counts as the
  // same story.
  ASSERT_TRUE(newer.SetFromString(Row1With("Chapters: 3 - Words: 1,234", "Chapters: 4 - Words: 2,000"), cat.get()));
  ASSERT_TRUE(other.SetFromString(entries[1], cat.get()));

  // The copy constructor keeps every field and points at the same category.
  vxFFNItem copy(old_item);
  CheckStory(copy, kRow1);
  EXPECT_EQ(copy.GetCatLink(), cat.get());

  // A different story and a null pointer are both refused, and the word count does not change.
  EXPECT_FALSE(copy.UpdateFromObj(&other));
  EXPECT_FALSE(copy.UpdateFromObj(nullptr));
  EXPECT_FALSE(copy.UpdateWordcount(&other));
  // Updating from the newer copy takes its chapter and word counts and marks the story
  // vxus_UPDATED.
  EXPECT_TRUE(copy.UpdateFromObj(&newer));
  EXPECT_EQ(copy.GetChapterCount(), 4u);
  EXPECT_EQ(copy.GetWordcount(), 2000u);
  EXPECT_EQ(copy.GetUpdateStatus(), vxus_UPDATED);
  EXPECT_TRUE(copy.IsUpdated());
  // UpdateWordcount takes the other copy's count even when it is older, bringing 2000 back to
  // 1234.
  EXPECT_TRUE(copy.UpdateWordcount(&old_item));
  EXPECT_EQ(copy.GetWordcount(), 1234u);
}

}  // namespace
