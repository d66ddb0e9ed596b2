// "ao3mmcat.dat": its exact layout, byte-identical round trips, damaged and
// missing files, and what start-up and Quit do with it; the manager's
// swaps and search slots.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/defs.h>

#include "support/ao3catpages.h"
#include "app/initend.h"
#include "sites/ao3/ao3catdata.h"
#include "sites/ao3/ao3con.h"
#include "support/msgrecorder.h"
#include "support/recordfile.h"
#include "support/startquit.h"
#include "support/tempdir.h"

namespace {

using ao3cattest::SectionOf;

// Fixture for the catalogue-file tests: the base SetUp runs first, then the AO3 section types are
// registered so that the reader can rebuild the "AO3Section" and "AO3Category" records these tests
// write.
class AO3CatFile : public vxtest::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    ao3_catdata::RegisterSectionTypes();
  }
};

// A manager whose current catalogue came from a download of these sections.
bool Download(vxGenCatManager& manager, std::vector<std::unique_ptr<vxGenSection>> sections) {
  vxGen_CatHolderPtr fresh = manager.StartNew();
  // StartNew gives null while another download is still open, as the second StartNew in
  // ADownloadWithoutSectionsNeverReplacesTheCatalogue shows.
  if (!fresh) return false;
  for (auto& section : sections)
    if (!fresh->AddSection(section)) return false;
  // The result depends on NewDone: it refuses a download to which no section was added, so this
  // helper fails for an empty vector.
  return manager.NewDone();
}

// The first section gets its categories out of name order, and one name holds a semicolon, which
// the file must escape.
std::vector<std::unique_ptr<vxGenSection>> TwoSections() {
  std::vector<std::unique_ptr<vxGenSection>> sections;
  sections.push_back(SectionOf("Anime & Manga", {"Naruto", "Ayashi; Semicolon"}));
  sections.push_back(SectionOf("Movies", {"Matrix"}));
  return sections;
}

TEST_F(AO3CatFile, ExactNestingWrittenReadAndWrittenAgainIdentically) {
  vxtest::MessageRecorder messages;
  vxGenCatManager manager(ao3_catdata::aname, ao3_catdata::holder_name);
  ASSERT_TRUE(Download(manager, TwoSections()));
  ASSERT_TRUE(manager.ToFile());
  const std::string base = ao3con::AO3Base().utf8_string();
  const std::string text = vxtest::ReadFileBytes("ao3mmcat.dat");
  // Each record opens with "###Type;0;true", gives its name ending in ";" and a child count, lists
  // its children and closes with a bare "###". Categories come back in name order ("Ayashi..."
  // before "Naruto"). The semicolon in the name is written as "\;" both in the name and in the
  // URL.
  const std::string want =
      "###Gen_CatHolder;0;true\n"
      "Archive Of Our Own category data;\n"
      "2\n"
      "###AO3Section;0;true\n"
      "Anime & Manga;\n"
      "2\n"
      "###AO3Category;0;true\n"
      "Ayashi\\; Semicolon;\n" +
      base + "/tags/Ayashi\\; Semicolon/works;Anime & Manga\n"
      "5\n"
      "###\n"
      "###AO3Category;0;true\n"
      "Naruto;\n" +
      base + "/tags/Naruto/works;Anime & Manga\n"
      "5\n"
      "###\n"
      "###\n"
      "###AO3Section;0;true\n"
      "Movies;\n"
      "1\n"
      "###AO3Category;0;true\n"
      "Matrix;\n" +
      base + "/tags/Matrix/works;Movies\n"
      "5\n"
      "###\n"
      "###\n"
      "###\n";
  // The bytes are compared whole, so any change in escaping, order or line ends fails here.
  EXPECT_EQ(text, want);
  // A successful write clears the changed state, and ToFile then returns false because there is
  // nothing new to write.
  EXPECT_FALSE(manager.IsChanged());
  EXPECT_FALSE(manager.ToFile());  // written once

  // A second manager reads the same file. Writing its data again must reproduce the bytes exactly,
  // so reading loses nothing that writing puts out.
  vxGenCatManager again(ao3_catdata::aname, ao3_catdata::holder_name);
  ASSERT_TRUE(again.FromFile());
  ASSERT_TRUE(again.GetData());
  EXPECT_EQ(again.GetData()->SCount(), 2u);
  EXPECT_FALSE(again.IsChanged());
  ASSERT_TRUE(vxtest::WriteRecord(*again.GetData(), "copy.dat"));
  EXPECT_EQ(vxtest::ReadFileBytes("copy.dat"), text);
  // Neither the write nor the read may raise a dialog.
  EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(AO3CatFile, FullFixtureCatalogueRoundTrip) {
  vxGen_CatHolderPtr holder = ao3cattest::FixtureCatalogue();
  // The fixture catalogue holds 11 sections, the same number as the media list walked in
  // WalkOverTheMediaList.
  ASSERT_EQ(holder->SCount(), 11u);
  ASSERT_TRUE(vxtest::WriteRecord(*holder, "ao3mmcat.dat"));
  vxGenCatManager manager(ao3_catdata::aname, ao3_catdata::holder_name);
  ASSERT_TRUE(manager.FromFile());
  vxGen_CatHolderPtr read = manager.GetData();
  vxGenSection* anime = read->SectionAt(0);
  // The lookup is case-sensitive: "bleach" sits at index 3, apart from "Bleach" at index 2.
  EXPECT_EQ(anime->FindByName("bleach"), 3);
  // GetCatNames hands back an array the caller owns, so it is wrapped here.
  std::unique_ptr<wxArrayString> shown(read->GetCatNames(0));
  EXPECT_EQ((*shown)[2], "Bleach [1]");  // shown names come back with the file
  EXPECT_EQ((*shown)[3], "bleach [2]");
  ASSERT_TRUE(vxtest::WriteRecord(*read, "again.dat"));
  EXPECT_EQ(vxtest::ReadFileBytes("again.dat"), vxtest::ReadFileBytes("ao3mmcat.dat"));
}

TEST_F(AO3CatFile, BrokenFilesLeaveNoCatalogue) {
  vxGen_CatHolderPtr holder = ao3cattest::FixtureCatalogue();
  ASSERT_TRUE(vxtest::WriteRecord(*holder, "full.dat"));
  const std::string full = vxtest::ReadFileBytes("full.dat");
  struct Case {
    std::string bytes;
    const char* message;  // start of the reader's error text
  };
  const Case cases[] = {
      {full.substr(0, full.size() / 2), ""},
      {"###Gen_CatHolder;0;true\nArchive Of Our Own category data;\n0\n###\n", "The section count is zero!"},
      {"###Gen_CatHolder;0;true\nH;\n1\n###Other;0;true\nX;\n1\n###\n###\n", "Cannot make section of type Other"},
      {"###Gen_CatHolder;0;true\nH;\n1\n###AO3Section;0;true\nS;\n1\n###AO3Category;0;true\nN;\nhttp://x/;\n1\n###\n###\n###\n",
       "The section name is empty!"},
      {"###Gen_CatHolder;0;true\nH;\n1\n###AO3Section;0;true\nS;\n1\n###AO3Category;0;true\nN;\nhttp://x/;S\nmany\n###\n###\n###\n",
       "Line is not a valid unsigned integer!"},
  };
  for (const Case& c : cases) {
    vxtest::MessageRecorder messages;
    ASSERT_TRUE(vxtest::WriteFileBytes("ao3mmcat.dat", c.bytes));
    vxGenCatManager manager(ao3_catdata::aname, ao3_catdata::holder_name);
    EXPECT_FALSE(manager.FromFile());
    EXPECT_FALSE(manager.GetData());
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Messages()[0].caption, "Reading from file failed!");
    // rfind(prefix, 0) can only return 0 when the text starts with the prefix.
    EXPECT_EQ(messages.Messages()[0].text.rfind(c.message, 0), 0u) << messages.Messages()[0].text;
    // On every failed read the damaged file is kept as "ao3mmcat.dat.bak" with its bytes
    // unchanged, and the message names that file.
    EXPECT_NE(messages.Messages()[0].text.find("ao3mmcat.dat.bak"), std::string::npos);
    EXPECT_EQ(vxtest::ReadFileBytes("ao3mmcat.dat.bak"), c.bytes);
  }
  // An empty file and a missing file both fail FromFile without any message, unlike a damaged
  // file.
  vxtest::MessageRecorder messages;
  ASSERT_TRUE(vxtest::WriteFileBytes("ao3mmcat.dat", ""));
  vxGenCatManager empty(ao3_catdata::aname, ao3_catdata::holder_name);
  EXPECT_FALSE(empty.FromFile());
  ::remove("ao3mmcat.dat");
  EXPECT_FALSE(empty.FromFile());
  EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(AO3CatFile, ADownloadWithoutSectionsNeverReplacesTheCatalogue) {
  vxGenCatManager manager(ao3_catdata::aname, ao3_catdata::holder_name);
  ASSERT_TRUE(Download(manager, TwoSections()));
  vxGen_CatHolderPtr before = manager.GetData();
  // The refused NewDone before this point also closed that download, so StartNew succeeds again
  // here.
  ASSERT_TRUE(manager.StartNew());
  EXPECT_FALSE(manager.StartNew());  // one download at a time
  EXPECT_FALSE(manager.NewDone());   // nothing was added
  // A refused download leaves the same holder pointer in place.
  EXPECT_EQ(manager.GetData(), before);
  EXPECT_FALSE(manager.HasNew());
  ASSERT_TRUE(manager.StartNew());
  manager.DiscardNew();
  EXPECT_EQ(manager.GetData(), before);
}

TEST_F(AO3CatFile, AReplacedCatalogueLivesWhileItIsUsed) {
  vxGenCatManager manager(ao3_catdata::aname, ao3_catdata::holder_name);
  ASSERT_TRUE(Download(manager, TwoSections()));
  vxGen_CatHolderPtr in_use = manager.GetData();
  // The finder string is "section;category".
  vxGeneralCategory* naruto = in_use->FindCatFromFinder("Anime & Manga;Naruto");
  ASSERT_NE(naruto, nullptr);
  std::vector<std::unique_ptr<vxGenSection>> other;
  other.push_back(SectionOf("Theater", {"Hamilton"}));
  // The replacement swaps the manager's holder, but the holder taken at the start of the test
  // keeps the old catalogue alive, so the category pointer stays usable.
  ASSERT_TRUE(Download(manager, std::move(other)));
  EXPECT_NE(manager.GetData(), in_use);
  EXPECT_EQ(naruto->GetName(), "Naruto");  // still there for its search
}

TEST_F(AO3CatFile, AFailedWriteIsReportedAndWhatWasThereStays) {
  vxtest::MessageRecorder messages;
  // A folder where the file should be: nothing can be renamed over it.
  ASSERT_EQ(::mkdir("ao3mmcat.dat", 0755), 0);
  // The file written inside the folder shows, after the failed write, that what was there before
  // was left alone.
  ASSERT_TRUE(vxtest::WriteFileBytes("ao3mmcat.dat/keep", "old"));
  vxGenCatManager manager(ao3_catdata::aname, ao3_catdata::holder_name);
  ASSERT_TRUE(Download(manager, TwoSections()));
  // The failure comes back as false with a single "File Error!" dialog; it does not stop the test.
  EXPECT_FALSE(manager.ToFile());
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Messages()[0].caption, "File Error!");
  EXPECT_EQ(vxtest::ReadFileBytes("ao3mmcat.dat/keep"), "old");
}

TEST(GenCatManager, ThirtyTwoSearchSlots) {
  vxGenCatManager manager("x.dat", "X");
  wxEvtHandler window;
  // There are 32 slots, numbered 0 to 31, and they are handed out in order while all are free.
  for (long k = 0; k < 32; ++k) EXPECT_EQ(manager.RegisterSearch(&window), k);
  // A 33rd registration gets -1.
  EXPECT_EQ(manager.RegisterSearch(&window), -1);
  // A slot can be freed only once, and 32 is out of range.
  EXPECT_TRUE(manager.RemoveSearch(5));
  EXPECT_FALSE(manager.RemoveSearch(5));
  EXPECT_FALSE(manager.RemoveSearch(32));
  // The freed slot is the only free one, so it is handed out again.
  EXPECT_EQ(manager.RegisterSearch(&window), 5);
}

TEST(GenSecData, WalkOverTheMediaList) {
  vxGenSecData list;
  // A count of zero with null arrays is refused.
  EXPECT_FALSE(list.AddStrings(0, nullptr, nullptr, "AO3Section"));
  wxString urls[ao3_catdata::media_count];
  for (unsigned k = 0; k < ao3_catdata::media_count; ++k) urls[k] = "u" + wxString::Format("%u", k);
  ASSERT_TRUE(list.AddStrings(ao3_catdata::media_count, ao3_catdata::media_names, urls, "AO3Section"));
  EXPECT_EQ(list.ItemCount(), 11u);
  // Before the first NextName there is no current item, so CurrUrl is empty.
  EXPECT_EQ(list.CurrUrl(), "");
  for (unsigned k = 0; k < 11; ++k) {
    EXPECT_EQ(list.NextName(), ao3_catdata::media_names[k]);
    EXPECT_EQ(list.CurrUrl(), urls[k]);
    EXPECT_EQ(list.CurrType(), "AO3Section");
  }
  // Past the last item, NextName and CurrUrl keep giving empty strings until ResetWalk.
  EXPECT_EQ(list.NextName(), "");
  EXPECT_EQ(list.CurrUrl(), "");
  EXPECT_EQ(list.NextName(), "");
  list.ResetWalk();
  EXPECT_EQ(list.NextName(), "Anime & Manga");
}

using AO3CatStartQuit = vxtest::StartQuitTest;

TEST_F(AO3CatStartQuit, QuitWritesOnlyAfterAnAcceptedDownload) {
  vxtest::MessageRecorder messages;
  // Without a catalogue file, start-up makes the manager but gives it no data. It still fills the
  // 11-item media list and the 6 ratings.
  ASSERT_TRUE(LoadAtStart());
  ASSERT_TRUE(ao3_catdata::ao3_catmanager);
  EXPECT_FALSE(ao3_catdata::ao3_catmanager->GetData());
  EXPECT_EQ(ao3_catdata::ao3_nameslinks->ItemCount(), 11u);
  EXPECT_EQ(ao3con::rat_list.GetCount(), 6u);
  ASSERT_TRUE(WriteAtFinish());
  // Quit destroys the global manager. Since there was no download, no file is written.
  EXPECT_FALSE(ao3_catdata::ao3_catmanager);
  EXPECT_FALSE(vxtest::FileExists("ao3mmcat.dat"));

  ASSERT_TRUE(LoadAtStart());
  ASSERT_TRUE(Download(*ao3_catdata::ao3_catmanager, TwoSections()));
  ASSERT_TRUE(WriteAtFinish());
  const std::string written = vxtest::ReadFileBytes("ao3mmcat.dat");
  ASSERT_FALSE(written.empty());

  // Two starts and Quits without a download leave the file alone.
  for (int k = 0; k < 2; ++k) {
    // After a Quit that followed an accepted download, the next start reads the 2 sections back.
    ASSERT_TRUE(LoadAtStart());
    ASSERT_TRUE(ao3_catdata::ao3_catmanager->GetData());
    EXPECT_EQ(ao3_catdata::ao3_catmanager->GetData()->SCount(), 2u);
    ASSERT_TRUE(vxtest::WriteFileBytes("ao3mmcat.dat", written));
    ASSERT_TRUE(WriteAtFinish());
    EXPECT_EQ(vxtest::ReadFileBytes("ao3mmcat.dat"), written);
  }
  for (const auto& m : messages.Messages()) EXPECT_NE(m.caption, "Reading from file failed!") << m.text;
}

TEST_F(AO3CatStartQuit, ATruncatedFileLeavesTheProgramRunningWithoutACatalogue) {
  ASSERT_TRUE(vxtest::WriteFileBytes("ao3mmcat.dat", "###Gen_CatHolder;0;true\nArchive Of Our Own category data;\n3\n"));
  vxtest::MessageRecorder messages;
  ASSERT_TRUE(LoadAtStart());
  EXPECT_FALSE(ao3_catdata::ao3_catmanager->GetData());
  // The truncated file announces 3 sections and holds none. Start-up backs it up, reports it once
  // and goes on without a catalogue.
  EXPECT_TRUE(vxtest::FileExists("ao3mmcat.dat.bak"));
  ASSERT_TRUE(WriteAtFinish());
  size_t told = 0;
  for (const auto& m : messages.Messages())
    if (m.caption == "Reading from file failed!") ++told;
  EXPECT_EQ(told, 1u);
}

}  // namespace
