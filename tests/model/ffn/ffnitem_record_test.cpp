// The FFN story record in saved result files: written and read back, and
// hand-written records with their errors.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/recordio.h"
#include "support/ffncatpages.h"
#include "ffnitem_testsupport.h"
#include "sites/ffn/ffncategory.h"
#include "sites/ffn/ffnhost.h"
#include "sites/ffn/ffnitem.h"
#include "support/recordfile.h"
#include "support/tempdir.h"

namespace {

class FFNItemRecord : public vxtest::TempDirTest {};

// Compares every field the record keeps, a being the parsed story and b the one read back; the two
// dates are compared by day only, so a time of day on either side goes unchecked.
void ExpectSameStory(const vxFFNItem& a, const vxFFNItem& b) {
  EXPECT_EQ(a.GetID(), b.GetID());
  EXPECT_EQ(a.IsValid(), b.IsValid());
  EXPECT_EQ(a.GetName(), b.GetName());
  EXPECT_EQ(a.GetDescription(), b.GetDescription());
  EXPECT_EQ(a.GetUrl(), b.GetUrl());
  EXPECT_EQ(a.GetRank(), b.GetRank());
  EXPECT_EQ(a.marks.GetNum(), b.marks.GetNum());
  EXPECT_EQ(a.GetLanguage(), b.GetLanguage());
  // Record fields are read trimmed: the blank the site leaves after the
  // genres does not come back.
  EXPECT_EQ(a.GetGenres().Strip(wxString::both), b.GetGenres());
  EXPECT_EQ(a.GetWordcount(), b.GetWordcount());
  EXPECT_EQ(a.GetChapterCount(), b.GetChapterCount());
  EXPECT_EQ(a.IsComplete(), b.IsComplete());
  EXPECT_EQ(a.IsUpdated(), b.IsUpdated());
  EXPECT_TRUE(a.GetPublished().IsSameDate(b.GetPublished()));
  EXPECT_TRUE(a.GetUpdates().IsSameDate(b.GetUpdates()));
  EXPECT_EQ(a.GetRating(), b.GetRating());
  EXPECT_EQ(a.GetCharacter(), b.GetCharacter());
  EXPECT_EQ(a.GetAuthor(), b.GetAuthor());
  EXPECT_EQ(a.GetAuthorID(), b.GetAuthorID());
  EXPECT_EQ(a.MakeAuthorUrl(), b.MakeAuthorUrl());
  EXPECT_EQ(a.GetFavs(), b.GetFavs());
}

// Writes each entry of the fixture page as a record and reads it into a fresh item, so no value
// can carry over from the written object.
TEST_F(FFNItemRecord, EveryStoryOfTheFixturePageReadsBackEqual) {
  auto cat = ffnitemtest::Category("Naruto", "/anime/Naruto/", "1,234");
  int written = 0;
  for (const wxString& entry : ffnitemtest::Entries(ffncattest::FixtureW("listing_naruto_p1.html"))) {
    vxFFNItem item;
    // An entry that SetFromString rejects is skipped, not failed; the count of five at the end is
    // what catches a change in how many entries read.
    if (!item.SetFromString(entry, cat.get())) continue;
    // Marks and the new flag are set before writing, yet the checks after reading still expect
    // vxus_NONE as the update status.
    item.marks.SetAll(0x80000005u);
    item.SetNew(true);
    // Every story reuses the one file, so each read sees only the record just written.
    ASSERT_TRUE(vxtest::WriteRecord(item, "story.txt"));
    vxFFNItem back;
    wxString error;
    ASSERT_TRUE(vxtest::ReadRecord(back, "story.txt", &error)) << error;
    SCOPED_TRACE(item.GetName().ToStdString());
    ExpectSameStory(item, back);
    // The update status is not kept, nor the category.
    EXPECT_EQ(back.GetUpdateStatus(), vxus_NONE);
    EXPECT_EQ(back.GetCatLink(), nullptr);
    ++written;
  }
  EXPECT_EQ(written, 5);
}

// A story record; `lines` replaces the rest lines after the middle line.
std::string Record(const std::string& lines) {
  // Builds the first three lines of a record: the header with id 77, the title and description,
  // then two zero fields and the story URL; the caller's lines follow and '###' closes it.
  return "###FFNItem;77;true\nTitle;Desc\n0;0;https://x/s/77/1/T\n" + lines + "###\n";
}
// A valid language;genres;word count;chapters line, its genres ending in the blank that reading
// trims.
const std::string kLine1 = "English;Romance/Sci-Fi ;1234;3\n";
// A valid completed;updated;published;updated line, with dates as month-day and a two-digit year,
// which read like 03-04-15 into 03-04-2015.
const std::string kLine2 = "true;true;01-02-14;01-02-15\n";

// Reads one good record with unusual fields, then one bad record per field, each expected to fail
// with its own message.
TEST_F(FFNItemRecord, HandWrittenRecords) {
  {
    // Four fields on line 3: no favourites; an unset updated flag takes the
    // published date and ignores field 4.
    vxtest::WriteFileBytes("a.txt", Record(kLine1 + "false;false;03-04-15;garbage\n+;Sci-Guy;Writer;501\n0\n"));
    vxFFNItem item;
    wxString error;
    ASSERT_TRUE(vxtest::ReadRecord(item, "a.txt", &error)) << error;
    // A single '+' is a rating, one of the four the cases below accept.
    EXPECT_EQ(item.GetRating(), wxChar('+'));
    EXPECT_EQ(item.GetFavs(), 0u);
    EXPECT_FALSE(item.IsUpdated());
    EXPECT_EQ(item.GetUpdates().Format("%m-%d-%Y"), "03-04-2015");
    // The author URL is rebuilt from the id 501 on the site base.
    EXPECT_EQ(item.MakeAuthorUrl(), ffnsite::FFNBase() + "/u/501/");
  }
  // Several cases end right after the bad line, so their messages also show that reading stops at
  // the first bad field and never reports the lines that are missing.
  struct Case {
    std::string rest;
    const char* message;
  } cases[] = {
      {"English;x;many;3\n", "The word count is not a number!"},
      {"English;x;12;3;4\n", "The line does not have 4 fields!"},
      {kLine1 + "yes;true;01-02-14;01-02-15\n", "The completed flag is not a boolean!"},
      {kLine1 + "true;1;01-02-14;01-02-15\n", "The updated flag is not a boolean!"},
      {kLine1 + "true;true;2014-01-02;01-02-15\n", "Unable to convert the Published field properly"},
      {kLine1 + "true;true;01-02-14;tomorrow\n", "Unable to convert the Updated Date field properly"},
      {kLine1 + kLine2 + "T;c;a;x1;2\n", "The author id is not a number!"},
      {kLine1 + kLine2 + "T;c;a;1;lots\n", "The favorites count is not a number!"},
      {kLine1 + kLine2 + "T;c;a;1;2\n9\n", "The update status is not valid!"},
      // Only K, +, T and M are ratings.
      {kLine1 + kLine2 + ";c;a;1;2\n0\n", "The rating is not K, +, T or M!"},
      {kLine1 + kLine2 + "K+;c;a;1;2\n0\n", "The rating is not K, +, T or M!"},
      {kLine1 + kLine2 + "X;c;a;1;2\n0\n", "The rating is not K, +, T or M!"},
      {kLine1 + kLine2 + "t;c;a;1;2\n0\n", "The rating is not K, +, T or M!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rest);
    vxtest::WriteFileBytes("bad.txt", Record(c.rest));
    vxFFNItem item;
    wxString error;
    EXPECT_FALSE(vxtest::ReadRecord(item, "bad.txt", &error));
    // The message must name both the field's fault and vxFFNItem, the type whose record failed.
    EXPECT_TRUE(error.Contains(c.message)) << error;
    EXPECT_TRUE(error.Contains("vxFFNItem")) << error;
  }
}

}  // namespace
