#include <gtest/gtest.h>
#include <wx/debug.h>
#include <wx/defs.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/msgbox.h"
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

namespace {
// Records wx assertions instead of failing the test, while it is installed.
class AssertCatcher {
 public:
  AssertCatcher() { previous_ = wxSetAssertHandler(&AssertCatcher::Record); }
  ~AssertCatcher() { wxSetAssertHandler(previous_); }
  AssertCatcher(const AssertCatcher&) = delete;
  AssertCatcher& operator=(const AssertCatcher&) = delete;
  std::vector<std::string> Messages() const {
    std::lock_guard<std::mutex> hold(lock_);
    return messages_;
  }

 private:
  static void Record(const wxString&, int, const wxString&, const wxString&, const wxString& msg) {
    std::lock_guard<std::mutex> hold(lock_);
    messages_.push_back(msg.utf8_string());
  }
  static std::mutex lock_;
  static std::vector<std::string> messages_;
  wxAssertHandler_t previous_;
};
std::mutex AssertCatcher::lock_;
std::vector<std::string> AssertCatcher::messages_;
}  // namespace

TEST(MessageHook, OffTheMainThreadAssertsAndLeavesTheHandlerAlone) {
  vxtest::MessageRecorder recorder(wxNO);
  int answer = 0;
  std::vector<std::string> asserted;
  {
    AssertCatcher catcher;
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
