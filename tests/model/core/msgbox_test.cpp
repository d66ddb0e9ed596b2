#include <gtest/gtest.h>
#include <wx/debug.h>
#include <wx/defs.h>

#include <string>
#include <thread>
#include <vector>

#include "core/globalsettings.h"
#include "core/msgbox.h"
#include "support/assertcatcher.h"
#include "support/msgrecorder.h"
#include "support/tempdir.h"
#include "support/testlog.h"

TEST(MessageHook, RecorderSeesCaptionTextAndAnswers) {
  vxtest::MessageRecorder recorder(wxNO);
  EXPECT_EQ(vxmsg::Show("Body", "Caption", wxYES_NO), wxNO);
  ASSERT_EQ(recorder.Count(), 1u);
  EXPECT_EQ(recorder.Messages()[0].caption, "Caption");
  EXPECT_EQ(recorder.Messages()[0].text, "Body");
}

TEST(MessageHook, WithoutHandlerQuestionsAnswerYes) {
  EXPECT_EQ(vxmsg::Show("Body", "Caption", wxYES_NO), wxYES);
  EXPECT_EQ(vxmsg::Show("Body", "Caption", wxOK), wxOK);
}

TEST(MessageHook, DirectoryChoosersAreAnsweredInOrderThenCancelled) {
  EXPECT_EQ(vxmsg::AskDirectory("Choose a directory", "/start", nullptr), "");
  vxtest::MessageRecorder recorder;
  recorder.QueueDirectory("/picked");
  EXPECT_EQ(vxmsg::AskDirectory("Choose a directory", "/start", nullptr), "/picked");
  EXPECT_EQ(vxmsg::AskDirectory("Choose a directory", "/other", nullptr), "");
  ASSERT_EQ(recorder.DirQuestions().size(), 2u);
  EXPECT_EQ(recorder.DirQuestions()[0].text, "Choose a directory");
  EXPECT_EQ(recorder.DirQuestions()[1].caption, "/other");
}

class TempDirFixture : public vxtest::TempDirTest {};
TEST_F(TempDirFixture, RunsInAnEmptyDirectory) {
  EXPECT_FALSE(vxtest::FileExists("globalvals.dat"));
  EXPECT_TRUE(vxtest::WriteFileBytes("x.txt", "abc"));
  EXPECT_EQ(vxtest::ReadFileBytes("x.txt"), "abc");
}

TEST(MessageHook, OffTheMainThreadAssertsAndLeavesTheHandlerAlone) {
  vxtest::MessageRecorder recorder(wxNO);
  int answer = 0;
  std::vector<std::string> asserted;
  {
    vxtest::AssertCatcher catcher;
    std::thread worker([&] { answer = vxmsg::Show("Body", "Off thread", wxYES_NO); });
    worker.join();
    asserted = catcher.Messages();
  }
  ASSERT_EQ(asserted.size(), 1u);
  EXPECT_NE(asserted[0].find("Off thread"), std::string::npos) << asserted[0];
  // The handler opens windows: it is not called from a worker.
  EXPECT_EQ(recorder.Count(), 0u);
  EXPECT_EQ(answer, wxYES);
  EXPECT_TRUE(vxtest::LogContains("Off thread: Body"));
  // On the main thread the handler answers as before.
  EXPECT_EQ(vxmsg::Show("Body", "On main", wxYES_NO), wxNO);
  EXPECT_EQ(recorder.Count(), 1u);
}

// A message may quote a damaged file: the box gets printable text only,
// with its line breaks, and the text goes on past a NUL.
TEST(MessageHook, MessagesReachTheBoxAsPrintableText) {
  const wxString bad(wxUniChar(0xFFFD));
  const struct {
    wxString text;
    wxString shown;
  } cases[] = {
      {wxString::FromUTF8("Plain text, ümlaut and 日本"), wxString::FromUTF8("Plain text, ümlaut and 日本")},
      {"two\nlines\n\nand a gap", "two\nlines\n\nand a gap"},
      {wxString("a\0b FILE: x.vsr", 15), "a" + bad + "b\nFile: x.vsr"},
      // A tab is white space, not a damaged byte: quoted record lines keep it.
      {"tab\tcr\resc\x1b del\x7f", "tab\tcr" + bad + "esc" + bad + " del" + bad},
      {"\tcols\t\tand\t", "\tcols\t\tand\t"},
      {wxString::FromUTF8("c1\xc2\x85|\xc2\x9f|\xc2\xa0"), "c1" + bad + "|" + bad + "|" + wxString(wxUniChar(0xA0))},
  };
  vxtest::MessageRecorder recorder;
  for (const auto& c : cases) {
    recorder.Clear();
    vxmsg::ShowFileError(vxmsg::FileErrorTitle::ReadingFailed, c.text);
    ASSERT_EQ(recorder.Count(), 1u);
    EXPECT_EQ(recorder.Messages()[0].caption, "Reading from file failed!");
    EXPECT_EQ(wxString::FromUTF8(recorder.Messages()[0].text), c.shown);
    EXPECT_EQ(recorder.Messages()[0].style, long(wxOK | wxICON_ERROR));
  }
}

// A file error box leads with the reason and names the file on a line of
// its own; where in the code and on which line the reader stopped goes to
// the step log only. Texts that only look like a reader's error stay.
TEST(MessageHook, FileErrorBoxesKeepTheReasonAndTheFile) {
  const struct {
    const char* error;
    const char* shown;
  } cases[] = {
      {"Line does not start with ###! IN vxBaseObj::GetFromFile, LINE: 0, FILE: /tmp/my stuff/a.vss",
       "Line does not start with ###!\nFile: /tmp/my stuff/a.vss"},
      {"Cannot backup anymore! IN Start, LINE: -1, FILE: f.dat", "Cannot backup anymore!\nFile: f.dat"},
      {"Could not open file! FILE: missing.vss", "Could not open file!\nFile: missing.vss"},
      // The reason quotes a damaged line that holds the markers itself.
      {"Line is not ###! x IN y FILE: z IN Last, LINE: 5, FILE: f.dat",
       "Line is not ###! x IN y FILE: z\nFile: f.dat"},
      {"Not a number! IN Read, LINE: 12, FILE: cat.dat\n\nThe damaged file was kept as cat.dat.bak.",
       "Not a number!\nFile: cat.dat\n\nThe damaged file was kept as cat.dat.bak."},
      {"The story marks file ficmark.dat could not be read completely:\nBad mark! IN M, LINE: 3, "
       "FILE: ficmark.dat\n",
       "The story marks file ficmark.dat could not be read completely:\nBad mark!\nFile: "
       "ficmark.dat\n"},
      {"The settings could not be saved to globalvals.dat. No space left on device",
       "The settings could not be saved to globalvals.dat. No space left on device"},
      {"Written IN full, LINE: many, to the end", "Written IN full, LINE: many, to the end"},
      {"", ""},
  };
  const bool logging = globalsettings::dologging;
  globalsettings::dologging = true;
  vxtest::MessageRecorder recorder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(vxmsg::FileErrorText(c.error), c.shown);
    recorder.Clear();
    vxmsg::ShowFileError(vxmsg::FileErrorTitle::FileOpenFailed, c.error);
    ASSERT_EQ(recorder.Count(), 1u);
    EXPECT_EQ(recorder.Messages()[0].text, c.shown);
    EXPECT_EQ(recorder.Messages()[0].caption, "File Open failed!");
  }
  EXPECT_TRUE(vxtest::LogContains("Cannot backup anymore! IN Start, LINE: -1, FILE: f.dat"));
  globalsettings::dologging = logging;
}
