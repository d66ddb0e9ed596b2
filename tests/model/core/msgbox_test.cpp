#include <gtest/gtest.h>
#include <wx/defs.h>

#include "core/msgbox.h"
#include "support/msgrecorder.h"
#include "support/tempdir.h"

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

class TempDirFixture : public vxtest::TempDirTest {};
TEST_F(TempDirFixture, RunsInAnEmptyDirectory) {
  EXPECT_FALSE(vxtest::FileExists("globalvals.dat"));
  EXPECT_TRUE(vxtest::WriteFileBytes("x.txt", "abc"));
  EXPECT_EQ(vxtest::ReadFileBytes("x.txt"), "abc");
}
