// The skeletons and the story marks are loaded at start and saved at Quit;
// the entity table is loaded at start.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "app/initend.h"
#include "core/ficmark.h"
#include "core/globalsettings.h"
#include "core/htmlparse.h"
#include "core/skeleton.h"
#include "support/msgrecorder.h"
#include "support/startquit.h"

namespace {

using StoresAtStartAndQuit = vxtest::StartQuitTest;

// CopyDataFile puts the shipped skeleton and entity files in the working directory, so LoadAtStart
// finds both and shows no box. The entity table must decode "&eacute;", and the skeleton store and
// the mark stores must exist.
TEST_F(StoresAtStartAndQuit, StarterSkeletonsAndMarksLoadAndSave) {
  ASSERT_TRUE(vxtest::CopyDataFile("htmlskel.dat"));
  ASSERT_TRUE(vxtest::CopyDataFile("html_entities.dat"));
  vxtest::MessageRecorder recorder;
  ASSERT_TRUE(LoadAtStart());
  EXPECT_EQ(recorder.Count(), 0u);
  EXPECT_TRUE(htmlparse::loaded);
  EXPECT_EQ(htmlparse::HTML2Text("caf&eacute;"), wxString::FromUTF8("caf\xc3\xa9"));
  ASSERT_NE(mainskelc, nullptr);
  ASSERT_NE(mainskelc->AtIndexM(1), nullptr);
  EXPECT_FALSE(mainskelc->AtIndexM(1)->item.empty());
  ASSERT_NE(ficm::data, nullptr);

  mainskelc->AtIndexS(0)->item = "<li><<#ITEM_NAME#>></li>";
  ficm::data->GetStore(1)->SetMark(55, vxfm_READ);
  // WriteAtFinish saves both stores. The skeleton file must hold the item with each '#' escaped by
  // a backslash. The marks file must hold store 1 as a count line of 1 followed by the pair 55;1,
  // since vxfm_READ is written as 1.
  ASSERT_TRUE(WriteAtFinish());
  EXPECT_NE(vxtest::ReadFileBytes("htmlskel.dat").find("<li><<\\#ITEM_NAME\\#>></li>"),
            std::string::npos);
  EXPECT_NE(vxtest::ReadFileBytes("ficmark.dat").find("\n1\n55;1\n"), std::string::npos);
  EXPECT_EQ(recorder.Count(), 0u);
  // Quit frees the stores it saved.
  EXPECT_EQ(mainskelc, nullptr);
  EXPECT_EQ(ficm::data, nullptr);
}

// With neither data file present LoadAtStart still succeeds and shows exactly one box, for the
// skeletons. The skeleton store then holds six skeletons, and Quit writes both files.
TEST_F(StoresAtStartAndQuit, NewUserWithoutDataFiles) {
  vxtest::MessageRecorder recorder;
  ASSERT_TRUE(LoadAtStart());
  // The skeleton file is announced missing; the marks file is not.
  ASSERT_EQ(recorder.Count(), 1u);
  EXPECT_EQ(recorder.Messages()[0].caption, "Skeletons File could not be opened!");
  EXPECT_EQ(mainskelc->GetCount(), 6u);
  ASSERT_TRUE(WriteAtFinish());
  EXPECT_TRUE(vxtest::FileExists("htmlskel.dat"));
  EXPECT_TRUE(vxtest::FileExists("ficmark.dat"));
}

// Directories made under the two file names make both writes fail. WriteAtFinish still returns
// true but adds one "File Error!" box per store after the box from start: skeletons first, marks
// second.
TEST_F(StoresAtStartAndQuit, QuitReportsStoresThatCannotBeWritten) {
  vxtest::MessageRecorder recorder;
  ASSERT_TRUE(LoadAtStart());
  ASSERT_EQ(recorder.Count(), 1u);  // no skeleton file yet
  ASSERT_EQ(mkdir("htmlskel.dat", 0755), 0);
  ASSERT_EQ(mkdir("ficmark.dat", 0755), 0);
  ASSERT_TRUE(WriteAtFinish());
  ASSERT_EQ(recorder.Count(), 3u);
  for (size_t i : {1u, 2u}) {
    EXPECT_EQ(recorder.Messages()[i].caption, "File Error!");
  }
  EXPECT_NE(recorder.Messages()[1].text.find("htmlskel.dat"), std::string::npos);
  EXPECT_NE(recorder.Messages()[2].text.find("ficmark.dat"), std::string::npos);
}

}  // namespace
