/*
 * Exercises vxGenericFanfic3 through TestStory, a minimal subclass that adds one extra record line
 * and answers the site hooks with an FFN extract. Stories are written to record files and read
 * back, filled into skeleton templates by a vxSkeletonParser, and rendered into HTML headers whose
 * colours come from the update status or from marks in ficm::data. Damaged record bodies are read
 * directly through a vxFileReader to check the error text. TearDown resets ficm::data so marks set
 * in one test never colour the next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/ficmark.h"
#include "core/genericfanfic.h"
#include "core/recordio.h"
#include "core/skelparser.h"
#include "core/utils.h"
#include "sites/ffn/ffnficextract.h"
#include "support/recordfile.h"
#include "support/tempdir.h"

namespace {

// The smallest site story: one extra record line of its own.
class TestStory : public vxGenericFanfic3 {
 public:
  // The name and author hold ';' and other separators, so a round trip passes only if the record
  // escapes them. Day 3 of February 2011 appears as 02-03-2011 in skeletons.
  void Fill() {
    id = 4321;
    name = "A Tale; of #1 {x}";
    description = "desc";
    url = "https://example.org/s/4321/1/";
    author_id = 99;
    author_name = "Ann; Author";
    author_url = MakeAuthorUrl();
    part_count = 12;
    genres = "Drama/Humor";
    updated = wxDateTime(3, wxDateTime::Feb, 2011);
    word_count = 123456;
    completed = true;
    extra = "site line";
    validdata = true;
  }
  void SetStatus(vx_FUpdateStatus status) { update_status = status; }
  void ClearDate() { updated = wxInvalidDateTime; }

  wxString GetTypeID() const override { return "TestStory"; }
  wxString ToText() const override { return wxString(); }
  wxString ToDisplayHTML() const override { return DisplayHTMLHeader(1); }
  // Feeds the parser the core values and both further value groups, which the Fill helper below
  // relies on; TestStory adds no values of its own.
  bool LoadValues(vxSkeletonParser* parser) const override {
    LoadCoreValues(parser);
    LoadMoreValues1(parser);
    LoadMoreValues2(parser);
    return true;
  }
  void ProcessDescription() override {}
  wxString MakeAuthorUrl() const override { return "https://example.org/u/" + author_name; }
  vxFicExtract* MakeExtract() const override { return new vxFicExtract_FFN(); }
  // Only author_id and completed come from here. ExtractAndCopy expects the other extract fields
  // to be filled by GetExtract itself.
  bool LoadIntoExtract(vxFicExtract* extract) const override {
    extract->author_id = author_id;
    extract->completed = completed;
    return true;
  }
  // The extra text is written as one field and read back by ReadExtraStuff as exactly one
  // unescaped field, so the two must stay in step.
  bool AddExtraStuff(wxTextFile* file) const override {
    vxOutString line;
    line << extra;
    file->AddLine(line, wxTextFileType_Unix);
    return true;
  }
  bool ReadExtraStuff(vxFileReader* reader) override {
    if (!reader->ReadParseLine(1, "TestStory::ReadExtraStuff")) return false;
    extra = reader->lineparse.UnEscStr(0);
    return true;
  }

  wxString extra;
};

class GenericFanfic : public vxtest::TempDirTest {
 protected:
  void TearDown() override {
    ficm::data.reset();
    vxtest::TempDirTest::TearDown();
  }

  // Writes a story to a file and reads it back into a new one.
  static bool RoundTrip(const TestStory& written, TestStory& read, wxString* error = nullptr) {
    return vxtest::WriteRecord(written, "story.rec") && vxtest::ReadRecord(read, "story.rec", error);
  }

  // Runs the parser steps in order: load the values, set the skeleton, produce the intermediate,
  // then make the result.
  static wxString Fill(const TestStory& story, const wxString& templ) {
    vxSkeletonParser parser;
    story.LoadValues(&parser);
    parser.SetSkeleton(templ);
    parser.ProduceIntermediate();
    parser.MakeResult();
    return parser.GetResult();
  }
};

// A default story is invalid, has one part rather than zero, has no valid date and no status, so
// MakeUStatus gives an empty string.
TEST_F(GenericFanfic, NewStoryIsInvalidWithOnePart) {
  TestStory story;
  EXPECT_FALSE(story.IsValid());
  EXPECT_EQ(story.GetChapterCount(), 1u);
  EXPECT_FALSE(story.GetUpdates().IsValid());
  EXPECT_EQ(story.GetUpdateStatus(), vxus_NONE);
  EXPECT_EQ(story.MakeUStatus(), "");
}

TEST_F(GenericFanfic, RecordBodyRoundTrip) {
  TestStory written;
  written.Fill();
  // The story is marked missing before writing; the read copy comes back with vxus_NONE, showing
  // the status is not saved.
  written.SetMissing();
  TestStory read;
  wxString error;
  ASSERT_TRUE(RoundTrip(written, read, &error)) << error;
  EXPECT_EQ(read.GetID(), 4321u);
  EXPECT_EQ(read.GetName(), written.GetName());
  EXPECT_EQ(read.GetUrl(), written.GetUrl());
  EXPECT_EQ(read.GetAuthorID(), 99u);
  EXPECT_EQ(read.GetAuthor(), "Ann; Author");
  EXPECT_EQ(read.GetChapterCount(), 12u);
  EXPECT_EQ(read.GetGenres(), "Drama/Humor");
  EXPECT_TRUE(read.GetUpdates().IsSameDate(written.GetUpdates()));
  EXPECT_EQ(read.GetWordcount(), 123456u);
  EXPECT_TRUE(read.IsComplete());
  EXPECT_EQ(read.extra, "site line");
  EXPECT_EQ(read.GetUpdateStatus(), vxus_NONE);  // not part of the record
}

TEST_F(GenericFanfic, UndatedStoryRoundTrips) {
  TestStory written;
  written.Fill();
  // Without a date, the third field of the part-count line is written empty ("12;Drama/Humor;").
  // It reads back as an invalid date, and the UPDDATE tag fills in as nothing.
  written.ClearDate();
  TestStory read;
  wxString error;
  ASSERT_TRUE(RoundTrip(written, read, &error)) << error;
  EXPECT_NE(vxtest::ReadFileBytes("story.rec").find("\n12;Drama/Humor;\n"), std::string::npos);
  EXPECT_FALSE(read.GetUpdates().IsValid());
  EXPECT_EQ(read.GetWordcount(), 123456u);
  EXPECT_EQ(Fill(read, "[<<#ITEMF_UPDDATE#>>]"), "[]");
}

TEST_F(GenericFanfic, DamagedRecordBodies) {
  const std::string head =
      "###TestStory;4321;true\nA Tale;desc\n0;0;https://example.org/s/4321/1/\n";
  struct Case {
    const char* what;
    std::string body;
    const char* error;
  };
  // Each body damages one field of the three lines after the header; the "x" line is the extra
  // line. In "date", 13-45-10 cannot be converted, and "field count" cuts the author line to two
  // fields. Each error must name the failed check and ReadRestFromFile.
  const Case cases[] = {
      {"author id", "x;Ann;u\n12;g;02-03-11\n5;true\n", "The author id is not a number!"},
      {"part count", "1;Ann;u\nmany;g;02-03-11\n5;true\n", "The part count is not a number!"},
      {"date", "1;Ann;u\n12;g;13-45-10\n5;true\n", "Unable to convert the Updated Date field properly"},
      {"word count", "1;Ann;u\n12;g;02-03-11\n-5;true\n", "The word_count is not a number!"},
      {"completed", "1;Ann;u\n12;g;02-03-11\n5;yes\n", "The completed value is not boolean!"},
      {"field count", "1;Ann\n12;g;02-03-11\n5;yes\n", "The line does not have 3 fields!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(vxtest::WriteFileBytes("story.rec", head + c.body + "x\n###\n"));
    vxFileReader reader("story.rec");
    ASSERT_TRUE(reader.OpenFile());
    TestStory read;
    EXPECT_FALSE(read.GetFromFile(&reader));
    EXPECT_NE(reader.errortext.Find(c.error), wxNOT_FOUND) << reader.errortext;
    EXPECT_NE(reader.errortext.Find("vxGenericFanfic3::ReadRestFromFile"), wxNOT_FOUND);
  }
}

TEST_F(GenericFanfic, UpdateStatusInHeaderAndValues) {
  struct Case {
    vx_FUpdateStatus status;
    const char* label;
    const char* span;
  };
  // For each status, the header ends with a coloured bold label and ITEMF_USTATUS gives the
  // matching span.
  const Case cases[] = {
      {vxus_UPDATED, "Lime><b>[Updated", "<span style=\"color:lime\">[Updated!]</span>"},
      {vxus_MISSING, "Red><b>[Missing", "<span style=\"color:red\">[Missing!]</span>"},
      {vxus_NEW, "Aqua><b>[New", "<span style=\"color:aqua\">[New!]</span>"},
      {vxus_AUTHORCHANGE, "Yellow><b>[Author Name Change",
       "<span style=\"color:yellow\">[Author Name Changed!]</span>"},
  };
  TestStory story;
  story.Fill();
  for (const Case& c : cases) {
    story.SetStatus(c.status);
    EXPECT_EQ(story.MakeUStatus(), c.span);
    const wxString header = story.DisplayHTMLHeader(0);
    EXPECT_TRUE(header.EndsWith(wxString("<font size=+1 color=") + c.label + "!]</b></font>"))
        << header;
    EXPECT_EQ(Fill(story, "<<#ITEMF_USTATUS#>>"), c.span);
  }
  // SetNew(true) sets NEW, and SetNew(false) leaves NONE even after SetMissing. The header then
  // ends after title and author with no label.
  story.SetNew(true);
  EXPECT_EQ(story.GetUpdateStatus(), vxus_NEW);
  story.SetMissing();
  story.SetNew(false);
  EXPECT_EQ(story.GetUpdateStatus(), vxus_NONE);
  EXPECT_EQ(story.DisplayHTMLHeader(0),
            "<table width=99% bgcolor=\"#FFFFFF\"><tr><td><font size=+2><a "
            "href=\"https://example.org/s/4321/1/\">A Tale; of #1 {x}</a> by Ann; Author</font> ");
}

// Renaming to the same name returns false and keeps MISSING. A different name sets AUTHORCHANGE,
// and the author URL is rebuilt through MakeAuthorUrl.
TEST_F(GenericFanfic, AuthorNameChange) {
  TestStory story;
  story.Fill();
  story.SetMissing();
  EXPECT_FALSE(story.ChangeAuthorname("Ann; Author"));
  EXPECT_EQ(story.GetUpdateStatus(), vxus_MISSING);
  EXPECT_TRUE(story.ChangeAuthorname("Bea"));
  EXPECT_EQ(story.GetUpdateStatus(), vxus_AUTHORCHANGE);
  EXPECT_EQ(story.GetAuthor(), "Bea");
  EXPECT_EQ(Fill(story, "<<#ITEMF_AUTHORURL#>>"), "https://example.org/u/Bea");
}

// GetMarkColor(n) looks up the story id, 4321, in store n. With no stores or no mark it gives
// FFFFFF; IGNORE gives FFE0E0 and DOWNLOADED FFFFD0. ToDisplayHTML uses store 1 because TestStory
// calls DisplayHTMLHeader(1).
TEST_F(GenericFanfic, MarkColourComesFromTheSitesStore) {
  TestStory story;
  story.Fill();
  EXPECT_EQ(story.GetMarkColor(1), "FFFFFF");  // no store loaded
  ficm::Initialize();
  ficm::data->GetStore(1)->SetMark(4321, vxfm_IGNORE);
  EXPECT_EQ(story.GetMarkColor(1), "FFE0E0");
  EXPECT_EQ(story.GetMarkColor(0), "FFFFFF");
  EXPECT_TRUE(story.ToDisplayHTML().StartsWith("<table width=99% bgcolor=\"#FFE0E0\">"));
  ficm::data->GetStore(2)->SetMark(4321, vxfm_DOWNLOADED);
  EXPECT_EQ(story.GetMarkColor(2), "FFFFD0");
}

// The last template part is a block conditional on ITEMF_USTATUS. With no status, the block and
// its "x" produce nothing, so the output ends with the '|' before it.
TEST_F(GenericFanfic, SkeletonValues) {
  TestStory story;
  story.Fill();
  EXPECT_EQ(Fill(story, "<<#ITEMF_AUTHORNAME#>>|<<#ITEMF_CHAPTERCOUNT#>>|<<#ITEMF_UPDDATE#>>|"
                        "<<#ITEMF_WORDCOUNT#>>|<<#ITEMF_COMPLETED#>>|<<<&ITEMF_USTATUS&>>>x<<&>>"),
            "Ann; Author|12|02-03-2011|123456|true|");
}

// GetExtract builds the extract through MakeExtract and adds author_id and completed through
// LoadIntoExtract.
TEST_F(GenericFanfic, ExtractAndCopy) {
  TestStory story;
  story.Fill();
  std::unique_ptr<vxFicExtract> extract(story.GetExtract());
  ASSERT_NE(extract, nullptr);
  EXPECT_EQ(extract->GetFicType(), vxft_FFN);
  EXPECT_EQ(extract->fic_id, 4321u);
  EXPECT_EQ(extract->fic_title, story.GetName());
  EXPECT_EQ(extract->author_name, "Ann; Author");
  EXPECT_EQ(extract->part_count, 12u);
  EXPECT_TRUE(extract->updated_date.IsSameDate(story.GetUpdates()));
  EXPECT_EQ(extract->author_id, 99u);  // the site's own part
  EXPECT_TRUE(extract->completed);

  // StoreToCopy carries the update status as well as the record fields, and the copy's author URL
  // matches the one built from the author name.
  story.SetStatus(vxus_UPDATED);
  TestStory copy;
  story.StoreToCopy(&copy);
  EXPECT_EQ(copy.GetID(), 4321u);
  EXPECT_EQ(copy.GetName(), story.GetName());
  EXPECT_EQ(copy.GetAuthor(), "Ann; Author");
  EXPECT_EQ(copy.GetChapterCount(), 12u);
  EXPECT_TRUE(copy.GetUpdates().IsSameDate(story.GetUpdates()));
  EXPECT_EQ(copy.GetUpdateStatus(), vxus_UPDATED);
  EXPECT_EQ(Fill(copy, "<<#ITEMF_AUTHORURL#>>"), "https://example.org/u/Ann; Author");
}

}  // namespace
