/*
 * Checks the shared item base vxBasePD through TestItem, which sets name, URL and rank directly
 * and implements the type-specific hooks as no-ops. The tests cover validity, parse error text,
 * cached word lists of title and summary, copying between items, result units, and template
 * values. They also cover description extracts and the file record whose middle line holds marks,
 * rank and URL. The record tests write and read items.dat in a temporary folder and compare the
 * exact error text vxFileReader reports.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/recordio.h"
#include "core/resultunit.h"
#include "core/skelparser.h"
#include "core/urlbase.h"
#include "core/utils.h"
#include "support/tempdir.h"

namespace {

class TestItem : public vxBasePD {
 public:
  TestItem() = default;
  // Sets the fields directly so each test starts from known values.
  TestItem(const wxString& n, const wxString& u, unsigned long r) {
    SetName(n);
    url = u;
    rank = r;
  }
  wxString GetTypeID() const override { return "TestItem"; }
  bool AddRestToFile(wxTextFile*) const override { return true; }
  bool ReadRestFromFile(vxFileReader*) override { return true; }
  // The name is the plain text and, wrapped in bold, the display HTML, which GetResultUnit later
  // passes on.
  wxString ToText() const override { return name; }
  wxString ToDisplayHTML() const override { return "<b>" + name + "</b>"; }
  // Only the core values are loaded, so the template test sees just the base placeholders.
  bool LoadValues(vxSkeletonParser* parser) const override {
    LoadCoreValues(parser);
    return true;
  }
  void ProcessDescription() override {}
  // Writes the fields GetParseError reads; GetPError gives the message alone.
  void SetParseFailure(const wxString& place, const wxString& message) {
    perror_place = place;
    perror_msg = message;
  }
  // Exposes the string parser so tests can see when SetParserString makes one and ClearParse drops
  // it.
  vxStringParser* Scanner() const { return sparser.get(); }
};

class ItemRecords : public vxtest::TempDirTest {};

}  // namespace

TEST(ItemBase, ValidityNeedsNameAndUrl) {
  TestItem blank;
  EXPECT_FALSE(blank.IsValid());
  TestItem noUrl("Title", "", 0);
  // SetValid returns false without a URL. With both name and URL it returns true, include is set
  // and discard is not.
  EXPECT_FALSE(noUrl.SetValid());
  TestItem full("Title", "https://x/s/1", 0);
  EXPECT_TRUE(full.SetValid());
  EXPECT_TRUE(full.include);
  EXPECT_FALSE(full.discard);
}

TEST(ItemBase, ParseErrorNeedsAScanner) {
  TestItem item("T", "u", 1);
  item.SetParseFailure("TestItem::Parse", "no title");
  // Without a scanner the full error text is empty, though the message is stored.
  EXPECT_EQ(item.GetParseError(), "");
  EXPECT_EQ(item.GetPError(), "no title");
  item.SetParserString("<A HREF='x'>Title</a>");
  ASSERT_NE(item.Scanner(), nullptr);
  // With a scanner the text names the place, the scanner's position (0 here) and the message.
  EXPECT_EQ(item.GetParseError(), "Parsing error in TestItem::Parse at position 0 : no title");
  item.SetParserString("again");
  // ClearParse drops the scanner even right after a second SetParserString.
  item.ClearParse();
  EXPECT_EQ(item.Scanner(), nullptr);
}

TEST(ItemBase, TokenCachesAndCopies) {
  TestItem item("The Long Way", "https://x/s/1", 12);
  item.SetDescription("A story about things");
  item.marks.SetMark(3, true);
  item.include = false;
  item.discard = true;
  vxTextWords* title = &item.GetTokTitle();
  // 'The Long Way' splits into 3 words, and a second call returns the same object, so the list is
  // cached.
  EXPECT_EQ(title->Count(), 3u);
  EXPECT_EQ(&item.GetTokTitle(), title);
  // 'A story about things' gives 4 summary words.
  EXPECT_EQ(item.GetTokSummary().Count(), 4u);

  TestItem copy;
  copy.GetTokTitle();
  // CopyOver carries name, description, rank, marks and include (false, as in the source), but
  // discard ends false and the URL empty. The title list built on copy from its empty name is
  // remade from the new one.
  item.CopyOver(&copy);
  EXPECT_EQ(copy.GetName(), "The Long Way");
  EXPECT_EQ(copy.GetDescription(), "A story about things");
  EXPECT_EQ(copy.GetRank(), 12u);
  EXPECT_FALSE(copy.include);
  EXPECT_FALSE(copy.discard);
  EXPECT_TRUE(copy.marks.IsMarked(3));
  EXPECT_EQ(copy.GetUrl(), "");
  EXPECT_EQ(copy.GetTokTitle().Count(), 3u);  // remade from the new name

  TestItem from;
  // CopyFrom goes the other way and carries the URL but leaves the rank at 0.
  from.CopyFrom(&item);
  EXPECT_EQ(from.GetUrl(), "https://x/s/1");
  EXPECT_EQ(from.GetRank(), 0u);
  // After ClearTok the title list is built again on demand, still 3 words.
  item.ClearTok();
  EXPECT_EQ(item.GetTokTitle().Count(), 3u);
}

TEST(ItemBase, ResultUnitAndTemplateValues) {
  TestItem item("Name & Co", "https://x/s/9", 4);
  item.marks.SetAll(5);
  // The unit takes name, URL, display HTML and mark word 5 (slots 0 and 2); the ID is 0 for this
  // item.
  std::unique_ptr<vxResultUnit> unit = item.GetResultUnit();
  EXPECT_EQ(unit->GetName(), "Name & Co");
  EXPECT_EQ(unit->GetUrl(), "https://x/s/9");
  EXPECT_EQ(unit->GetHTML(), "<b>Name & Co</b>");
  EXPECT_TRUE(unit->Marked(0) && unit->Marked(2) && !unit->Marked(1));
  EXPECT_EQ(unit->GetID(), 0u);

  item.SetDescription("desc");
  vxSkeletonParser filler;
  // Each <<#NAME#>> placeholder is filled from LoadValues; after both passes the result is name,
  // description, URL, ID 0 and rank 4.
  filler.SetSkeleton("<<#ITEM_NAME#>>|<<#ITEM_DESCRIPTION#>>|<<#ITEM_URL#>>|<<#ITEM_ID#>>|<<#ITEM_RANK#>>");
  ASSERT_TRUE(item.LoadValues(&filler));
  ASSERT_TRUE(filler.ProduceIntermediate());
  ASSERT_TRUE(filler.MakeResult());
  EXPECT_EQ(filler.GetResult(), "Name & Co|desc|https://x/s/9|0|4");
}

TEST(ItemBase, DescriptionExtract) {
  // Breaks written either as <br /> or <BR /> come out as '<br>'. A cut adds ' ...', and when the
  // character limit leaves no room the extract is the mark alone. A cut inside a tag or an
  // unclosed tag drops the tag. Zero lines, zero chars or an empty description give an empty
  // extract.
  struct Case {
    const char* description;
    unsigned long lines, chars;
    const char* extract;
  } cases[] = {
      {"one<br />two<BR />three", 2, 1000, "one<br>two ..."},
      {"one<br />two<br />three", 3, 1000, "one<br>two<br>three"},
      {"abcdefghijklmnop", 5, 10, "ab ..."},
      {"abcdefghijklmnop", 5, 8, " ..."},   // no room at all: only the mark
      {"abcdefghijklmnop", 5, 3, " ..."},   // room below the mark's size
      {"first<br />abcdefghijklmnop", 5, 20, "first<br>abc ..."},
      {"see <a href='x'>here</a> now", 1, 16, "see  ..."},  // cut inside a tag
      {"x <i", 1, 100, "x  ..."},
      {"", 2, 10, ""},
      {"abc", 0, 10, ""},
      {"abc", 1, 0, ""},
  };
  for (const Case& c : cases) {
    TestItem item("n", "u", 0);
    item.SetDescription(c.description);
    EXPECT_EQ(item.GetDescExtract(c.lines, c.chars), c.extract)
        << c.description << " " << c.lines << "/" << c.chars;
  }
}

TEST_F(ItemRecords, MiddleLineIsMarksRankUrl) {
  TestItem item("Title", "https://x/s/1#top", 12);
  item.marks.SetAll(5);
  std::unique_ptr<wxTextFile> file(GetOpenFile("items.dat", true));
  ASSERT_TRUE(file);
  // The record is a header line, the name line, the middle line 'marks;rank;url' with '#' escaped,
  // and the '###' end line.
  ASSERT_TRUE(item.AddToFile(file.get()));
  ASSERT_TRUE(file->Write());
  EXPECT_EQ(vxtest::ReadFileBytes("items.dat"),
            "###TestItem;0;false\nTitle;\n5;12;https://x/s/1\\#top\n###\n");
  vxFileReader reader("items.dat");
  ASSERT_TRUE(reader.OpenFile());
  TestItem back;
  // Reading back unescapes the URL and restores the mark word and the rank.
  ASSERT_TRUE(back.GetFromFile(&reader)) << reader.errortext;
  EXPECT_EQ(back.marks.GetNum(), 5u);
  EXPECT_EQ(back.GetRank(), 12u);
  EXPECT_EQ(back.GetUrl(), "https://x/s/1#top");
}

TEST_F(ItemRecords, MiddleLineErrors) {
  // Each case changes only the middle line. 4294967296 is 2^32, one past what the 32-bit mark word
  // holds, so it is refused like text. A negative rank and a missing third field have their own
  // messages.
  struct Case {
    const char* middle;
    const char* error;
  } cases[] = {
      {"x;12;u", "The marked field is not an integer!"},
      {"4294967296;12;u", "The marked field is not an integer!"},
      {"5;-1;u", "The rank is not an integer!"},
      {"5;12", "The line does not have 3 fields!"},
  };
  for (const Case& c : cases) {
    vxtest::WriteFileBytes("items.dat", std::string("###TestItem;0;true\nT;\n") + c.middle + "\n###\n");
    vxFileReader reader("items.dat");
    ASSERT_TRUE(reader.OpenFile());
    TestItem item;
    EXPECT_FALSE(item.GetFromFile(&reader));
    EXPECT_EQ(reader.errortext, wxString(c.error) +
                                    " IN vxBasePD::ReadMiddleFromFile, LINE: 2, FILE: items.dat");
  }
}
