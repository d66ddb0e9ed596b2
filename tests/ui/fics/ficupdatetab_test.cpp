// The fic updater tab: Tools > Update Fics opens it, a run over a folder of
// fics written by the fic writer shows one line per changed or failed fic
// and the summary, a second run clears them, and closing the tab or Quit
// during a run waits for the run's thread. The HPF site is a loopback
// server of this process.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tokenzr.h>
#include <wx/weakref.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/ui/vorlixframe.h"
#include "core/globalsettings.h"
#include "core/skeleton.h"
#include "core/ui/widgets.h"
#include "fics/fanfic.h"
#include "fics/fichosts.h"
#include "fics/ui/ficupdatetab.h"
#include "ficwindowtest.h"
#include "support/endlinecount.h"
#include "support/filetree.h"
#include "support/guiwait.h"
#include "support/layoutcheck.h"
#include "support/loopback_server.h"
#include "support/msgrecorder.h"
#include "support/proxyenv.h"
#include "support/quicktimings.h"
#include "support/startquit.h"
#include "support/tempdir.h"
#include "support/tinyproxy.h"

namespace {

vxtest::LoopbackServer* hpfserver = nullptr;

class HPFSiteEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    hpfserver = new vxtest::LoopbackServer;
    setenv("VORLIX_HPF_BASE", hpfserver->BaseUrl().c_str(), 1);
    EXPECT_EQ(ficsite::HPFBase(), wxString(hpfserver->BaseUrl()));
  }
  void TearDown() override {
    delete hpfserver;
    hpfserver = nullptr;
  }
};
const ::testing::Environment* const registered = ::testing::AddGlobalTestEnvironment(new HPFSiteEnvironment);

// An HPF fixture page with its blanks filled.
wxString Filled(const std::string& fixture, const std::map<std::string, wxString>& blanks) {
  wxString page = wxString::FromUTF8(vxtest::ReadFileBytes(vxtest::FixturePath("fics/" + fixture)));
  for (const auto& [key, value] : blanks) page.Replace("@" + key + "@", value);
  return page;
}

// The index page of HPF story `id` with `parts` chapters (ids 51, 52, ...).
wxString IndexPage(unsigned id, unsigned parts, bool complete = false, const wxString& title = "Night Watch") {
  wxString links;
  for (unsigned i = 1; i <= parts; ++i) links << wxString::Format("<a href=\"?chapterid=%u\">Part %u</a><br>", 50 + i, i);
  wxString page = Filled("hpf_index.html", {{"COUNT", wxString::Format("%u", parts)},
                                            {"STATUS", complete ? "Completed" : "In Progress"}, {"LINKS", links}});
  page.Replace("?psid=1204", wxString::Format("?psid=%u", id));
  page.Replace("Night Watch", title);
  return page;
}

wxString ChapterPage(unsigned part) {
  return Filled("hpf_chapter.html", {{"FORM", ""}, {"TEXT", wxString::Format("Text of part %u.", part)}});
}

std::string Utf8(const wxString& text) { return text.ToStdString(wxConvUTF8); }

class FicUpdateTabTest : public fictest::FicWindowTest {
 protected:
  void SetUp() override {
    (void)registered;
    FicWindowTest::SetUp();
    hpfserver->ClearRequests();
  }
  void TearDown() override {
    if (tab) vxtest::WaitFor([&] { return !tab || !tab->RunActive(); });
    FicWindowTest::TearDown();
  }

  // A one-part HPF fic written into the downloads folder (or `folder`) as
  // a download writes it; the path.
  std::string WriteFic(unsigned id, const wxString& base, const std::string& folder = std::string(),
                       bool complete = false, const wxString& title = "Night Watch") {
    vxFanfic fanfic(vxft_HPF);
    fanfic.SetSkeleton(mainskelc->AtIndexF(2));
    fanfic.SetFileBase(base, wxString::FromUTF8(folder.empty() ? downloads : folder), 500);
    EXPECT_NE(fanfic.DoIndexPage(IndexPage(id, 1, complete, title)), nullptr);
    EXPECT_TRUE(fanfic.AddPage(ChapterPage(1)));
    EXPECT_TRUE(fanfic.StartResult()) << fanfic.GetError();
    EXPECT_EQ(fanfic.GetFilecount(), 1u);
    EXPECT_TRUE(fanfic.WriteFile(1));
    const std::string path = Utf8(fanfic.GetFilePath(1));
    fanfic.FinishAfter();
    return path;
  }
  void ServeFic(unsigned id, unsigned parts) {
    hpfserver->ServeBody("/viewstory.php?psid=" + std::to_string(id), Utf8(IndexPage(id, parts)));
    for (unsigned i = 1; i <= parts; ++i)
      hpfserver->ServeBody("/viewstory.php?chapterid=" + std::to_string(50 + i), Utf8(ChapterPage(i)));
  }

  vxFic_UpdateDisplay* OpenByMenu() {
    vxtest::SendCommand(frame, vxID_UPDATEFICS);
    wxNotebook* book = frame->GetNotebook();
    if (book->GetPageCount() == 0) return nullptr;
    tab = dynamic_cast<vxFic_UpdateDisplay*>(book->GetPage(book->GetPageCount() - 1));
    return tab;
  }
  void Start() {
    vxtest::SendCommand(tab->GetProgressPanel()->StartStopButton(), vxID_PP_STARTSTOP, wxEVT_BUTTON);
  }
  bool Idle() const {
    return !tab->RunActive() && !tab->GetProgressPanel()->InProgress() &&
           tab->GetProgressPanel()->StartStopButton()->IsEnabled();
  }
  // The lines of the results box, sorted (fics come in listing order).
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    wxStringTokenizer words(tab->GetResultsBox()->GetValue(), "\n");
    while (words.HasMoreTokens()) lines.push_back(Utf8(words.GetNextToken()));
    std::sort(lines.begin(), lines.end());
    return lines;
  }
  std::string Status() const { return Utf8(tab->GetStatusLine()); }
  // The end line as drawn at the window's size: wrapped, every line of it
  // whole in the label's room, and whole in its tooltip.
  void ExpectEndLine(const std::string& text) {
    vxtest::PumpEvents();
    wxStaticText* label = tab->GetStatusLabel();
    EXPECT_EQ(Status(), text);
    EXPECT_EQ(Utf8(label->GetToolTipText()), text);
    wxString drawn = label->GetLabelText();
    const wxArrayString lines = wxSplit(drawn, '\n', 0);
    for (const wxString& line : lines)
      EXPECT_GE(label->GetClientSize().x, label->GetTextExtent(line).x) << "cut: " << line;
    EXPECT_GE(label->GetClientSize().y, label->GetCharHeight() * static_cast<int>(lines.size())) << drawn;
    drawn.Replace("\n", " ");
    EXPECT_EQ(Utf8(drawn), text);
  }

  wxWeakRef<vxFic_UpdateDisplay> tab;
};

}  // namespace

TEST_F(FicUpdateTabTest, MenuOpensTheUpdaterTab) {
  vxtest::MessageRecorder messages;
  ASSERT_NE(OpenByMenu(), nullptr);
  wxNotebook* book = frame->GetNotebook();
  EXPECT_EQ(book->GetPageText(0), "Fanfics Updater");
  EXPECT_EQ(book->GetSelection(), 0);
  EXPECT_EQ(frame->Tracker().GetType(0), vxt_FICUPDATE);
  EXPECT_EQ(tab->GetName(), "Fic_UpdateDisplay");
  EXPECT_EQ(tab->GetDirPicker()->GetName(), "vxDirPicker");
  EXPECT_EQ(tab->GetDirPicker()->GetPath(), wxString::FromUTF8(downloads));
  EXPECT_EQ(tab->GetProgressPanel()->GetName(), "FFNFic_UpdatePanel");
  EXPECT_EQ(tab->GetCheckCompleted()->GetLabel(), "Check Completed Stories");
  EXPECT_FALSE(tab->GetCheckCompleted()->GetValue());
  EXPECT_EQ(Status(), "Nothing Done Yet");
  EXPECT_TRUE(tab->GetResultsBox()->IsEmpty());
  EXPECT_FALSE(tab->GetResultsBox()->IsEditable());
  EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(vxID_CLOSETAB));
  // Closing an idle tab closes it at once.
  vxtest::SendCommand(frame, vxID_CLOSETAB);
  EXPECT_FALSE(tab);
  EXPECT_EQ(book->GetPageCount(), 0u);
}

// The folder's label at the frame's size: the whole path; a path longer
// than the room loses its middle, not its end, is whole in its tooltip and
// widens nothing.
TEST_F(FicUpdateTabTest, TheFolderLabelShowsTheWholePath) {
  ASSERT_NE(OpenByMenu(), nullptr);
  ASSERT_EQ(frame->GetSize(), wxSize(1000, 750));
  auto pathLabel = [this]() -> wxStaticText* {
    for (wxWindow* child : tab->GetDirPicker()->GetChildren())
      if (auto* text = dynamic_cast<wxStaticText*>(child))
        if (text->GetLabelText() == tab->GetDirPicker()->GetPath()) return text;
    return nullptr;
  };
  wxStaticText* label = pathLabel();
  ASSERT_NE(label, nullptr);
  // A window manager resizes the frame once it has decorated it: the tab
  // is laid out again then.
  EXPECT_TRUE(vxtest::WaitFor([&] { return label->GetSize().x >= label->GetTextExtent(label->GetLabelText()).x; }))
      << label->GetSize().x << " < " << label->GetTextExtent(label->GetLabelText()).x;
  EXPECT_TRUE(label->HasFlag(wxST_ELLIPSIZE_MIDDLE));

  const std::string deep = vxtest::MakeDir("downloads/" + std::string(60, 'a') + "/" + std::string(60, 'b'));
  ASSERT_TRUE(tab->GetDirPicker()->SetPath(wxString::FromUTF8(deep)));
  tab->Layout();
  vxtest::PumpEvents();
  ASSERT_EQ(pathLabel(), label);
  EXPECT_EQ(vxtest::ToolTipOf(label), wxString::FromUTF8(deep));
  EXPECT_THAT(vxtest::CrampedWindows(frame), ::testing::IsEmpty());
  EXPECT_THAT(vxtest::BeyondVisibleWidth(tab), ::testing::IsEmpty());
}

TEST_F(FicUpdateTabTest, ResultLinesThenASecondRunWithNothingNew) {
  vxtest::MessageRecorder messages;
  WriteFic(1204, "night");
  const std::string gone = WriteFic(1300, "gone");
  ServeFic(1204, 2);  // a new part since the download
  hpfserver->ServeBody("/viewstory.php?psid=1300", "<html>ERROR locating story meta for psid 1300</html>");
  ASSERT_NE(OpenByMenu(), nullptr);
  Start();
  ASSERT_TRUE(vxtest::WaitFor([&] { return Idle(); }));
  EXPECT_EQ(tab->GetProgressPanel()->GetStatus(), vxp_DONE) << Utf8(tab->GetProgressPanel()->GetStatusText());
  EXPECT_EQ(Lines(), (std::vector<std::string>{"The Fic Night Watch ( by kestrel ) has been updated!",
                                               "The Fic Night Watch ( by kestrel ) is missing!"}));
  EXPECT_EQ(Status(), "Check Done. 2 Fics checked. 1 updated.");
  EXPECT_NE(vxtest::ReadFileBytes(downloads + "/night.html").find("Text of part 2."), std::string::npos);

  // The second run starts afresh: the fic is now as the site has it.
  ASSERT_TRUE(wxRemoveFile(wxString::FromUTF8(gone)));
  hpfserver->ClearRequests();
  Start();
  EXPECT_TRUE(tab->GetResultsBox()->IsEmpty());
  ASSERT_TRUE(vxtest::WaitFor([&] { return Idle(); }));
  EXPECT_TRUE(tab->GetResultsBox()->IsEmpty());
  EXPECT_EQ(Status(), "Check Done. 1 Fic checked. None updated.");
  EXPECT_EQ(hpfserver->RequestCount("/viewstory.php"), 1u);
  EXPECT_EQ(messages.Count(), 0u);
}

// A site that refuses the program is asked once: each fic's line names
// the reason, the status line counts the fics not checked and says why
// (never "None updated" for them), and the run ends failed with the
// reason leading the panel's line.
TEST_F(FicUpdateTabTest, ARefusingSiteIsAskedOnceAndTheLinesSayWhy) {
  struct Case {
    const char* name;
    vxtest::LoopbackResponse answer;
    const char* reason;
  };
  const Case cases[] = {
      {"browser check", vxtest::LoopbackResponse::BrowserCheck(),
       "Harry Potter FanFiction only serves web browsers now: it answered with a browser check, which Vorlix "
       "cannot pass"},
      {"forbidden", vxtest::LoopbackResponse::Status(403, "<html>Forbidden</html>"),
       "Harry Potter FanFiction refused the page: HTTP 403 Forbidden"},
  };
  vxtest::MessageRecorder messages;
  WriteFic(1204, "night");
  WriteFic(1300, "dawn");
  ASSERT_NE(OpenByMenu(), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hpfserver->Script("/viewstory.php?psid=1204", c.answer);
    hpfserver->Script("/viewstory.php?psid=1300", c.answer);
    hpfserver->ClearRequests();
    Start();
    ASSERT_TRUE(vxtest::WaitFor([&] { return Idle(); }));
    EXPECT_EQ(hpfserver->RequestCount("/viewstory.php"), 1u);
    vxFic_UpdatePanel* panel = tab->GetProgressPanel();
    EXPECT_EQ(panel->GetStatus(), vxp_FAILED);
    EXPECT_EQ(Utf8(panel->GetStatusText()), "FAILED");
    const std::string reason = c.reason;
    // The fic asked fails; the other was not asked, for the site's reason.
    const std::string notasked = "Not asked because the site refused Vorlix: " + reason;
    EXPECT_EQ(Lines(), (std::vector<std::string>{"The Fic Night Watch ( by kestrel ) has failed! " + reason + ".",
                                                 "The Fic Night Watch ( by kestrel ) was not checked! " + notasked + "."}));
    EXPECT_EQ(Status(), "2 of 2 fics could not be checked: " + reason + " (1); n" + notasked.substr(1) + " (1).");
    EXPECT_EQ(Utf8(tab->GetStatusLabel()->GetToolTipText()), Status());
    const wxString line = panel->ItemGauge()->GetLine();
    EXPECT_TRUE(line.StartsWith(c.reason)) << line;
    EXPECT_TRUE(panel->ItemGauge()->GetTip().StartsWith(line)) << panel->ItemGauge()->GetTip();
  }
  EXPECT_EQ(messages.Count(), 0u);
}

// Whatever held fics back, the end line counts every fic of the folder and
// fits; the run ends failed, and each fic held back has its line saying why.
TEST_F(FicUpdateTabTest, TheEndLineCountsEveryFicHeldBack) {
  struct Case {
    const char* name;
    std::function<void(const std::string& folder)> setup;
    std::vector<std::string> lines;  // each line starts so
    std::string end;
  };
  const std::string silent = "Harry Potter FanFiction closed the connection without an answer";
  const std::string error500 = "Harry Potter FanFiction could not serve the page: HTTP 500 Internal Server Error";
  const Case cases[] = {
      {"a site that gives no answer",
       [this](const std::string& folder) {
         WriteFic(1501, "night", folder);
         WriteFic(1502, "dawn", folder);
         hpfserver->Script("/viewstory.php?psid=1501", vxtest::LoopbackResponse::Dropped());
         hpfserver->Script("/viewstory.php?psid=1502", vxtest::LoopbackResponse::Dropped());
       },
       {"The Fic Night Watch ( by kestrel ) has failed! " + silent + " after 5 tries.",
        "The Fic Night Watch ( by kestrel ) was not checked! Not asked because the site gave no answer: " + silent +
            "."},
       "2 of 2 fics could not be checked: " + silent + " (1); not asked because the site gave no answer: " + silent +
           " (1)."},
      {"one fic's server error",
       [this](const std::string& folder) {
         WriteFic(1511, "night", folder);
         WriteFic(1512, "dawn", folder);
         hpfserver->Script("/viewstory.php?psid=1511", vxtest::LoopbackResponse::Status(500, "oops"));
         ServeFic(1512, 1);
       },
       {"The Fic Night Watch ( by kestrel ) has failed! " + error500 + " after 5 tries."},
       "1 of 2 fics could not be checked: " + error500 + ". 1 Fic checked. None updated."},
      {"a missing chapter",
       [this](const std::string& folder) {
         WriteFic(1521, "night", folder);
         ServeFic(1521, 2);
         hpfserver->Script("/viewstory.php?chapterid=52", vxtest::LoopbackResponse::Status(404, "gone"));
       },
       {"The Fic Night Watch ( by kestrel ) could not be updated: chapter 2 of 2 answered HTTP 404 Not Found."},
       "1 of 1 fic could not be updated: chapter 2 of 2 answered HTTP 404 Not Found."},
      {"an update not written",
       [this](const std::string& folder) {
         // The fic's file was renamed; a folder holds its stored name.
         const std::string path = WriteFic(1531, "night", folder);
         ASSERT_TRUE(wxRenameFile(wxString::FromUTF8(path), wxString::FromUTF8(folder + "/renamed.html")));
         ASSERT_TRUE(wxMkdir(wxString::FromUTF8(folder + "/night.html")));
         ServeFic(1531, 2);
       },
       {"The Fic Night Watch ( by kestrel ) has an update that could not be written! Could not write "},
       "1 of 1 fic could not be written."},
  };
  vxtest::MessageRecorder messages;
  ASSERT_NE(OpenByMenu(), nullptr);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = vxtest::MakeDir("downloads/case" + std::to_string(++n));
    c.setup(folder);
    ASSERT_TRUE(tab->GetDirPicker()->SetPath(wxString::FromUTF8(folder)));
    Start();
    ASSERT_TRUE(vxtest::WaitFor([&] { return Idle(); }));
    EXPECT_EQ(tab->GetProgressPanel()->GetStatus(), vxp_FAILED);
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), c.lines.size());
    for (size_t k = 0; k < lines.size(); ++k) EXPECT_EQ(lines[k].rfind(c.lines[k], 0), 0u) << lines[k];
    ExpectEndLine(c.end);
  }
  EXPECT_EQ(messages.Count(), 0u);
}

// Two fics fail, each for its own reason: the line under the bars, which
// the run's end leaves, is about the last of them, its reason first, then
// the fic it names and its address; the tooltip holds it whole.
TEST_F(FicUpdateTabTest, TheItemLineNamesTheLastFicThatFailed) {
  vxtest::MessageRecorder messages;
  // A folder's sub-folders are listed before its files: 3001 comes first.
  const std::string folder = vxtest::MakeDir("downloads/two");
  WriteFic(3001, "first", vxtest::MakeDir("downloads/two/x"));
  WriteFic(3005, "second", folder);
  hpfserver->Script("/viewstory.php?psid=3001", vxtest::LoopbackResponse::Status(500, "oops"));
  hpfserver->Script("/viewstory.php?psid=3005", vxtest::LoopbackResponse::Status(410, "gone"));
  ASSERT_NE(OpenByMenu(), nullptr);
  ASSERT_TRUE(tab->GetDirPicker()->SetPath(wxString::FromUTF8(folder)));
  Start();
  ASSERT_TRUE(vxtest::WaitFor([&] { return Idle(); }));
  vxFic_UpdatePanel* panel = tab->GetProgressPanel();
  EXPECT_EQ(panel->GetStatus(), vxp_FAILED);
  const std::string first = "Harry Potter FanFiction could not serve the page: HTTP 500 Internal Server Error";
  const std::string last = "Harry Potter FanFiction answered HTTP 410 Gone";
  ExpectEndLine("2 of 2 fics could not be checked: " + first + " (1); " + last + " (1).");
  const wxString line = panel->ItemGauge()->GetLine();
  EXPECT_EQ(line, wxString::FromUTF8(last) + ". Failed at Fic 2 of 2 : Night Watch ( by kestrel ): " +
                      ficsite::HPFBase() + "/viewstory.php?psid=3005");
  EXPECT_TRUE(vxtest::ShowsStartOf(panel->ItemGauge()->LineWindow(), line))
      << vxtest::ShownText(panel->ItemGauge()->LineWindow());
  EXPECT_TRUE(vxtest::ToolTipOf(panel->ItemGauge()->LineWindow()).StartsWith(line));
  EXPECT_EQ(messages.Count(), 0u);
}

// A fic line longer than the box has its whole text in the tooltip over
// it, with the parser's words behind its reason; the end line wraps whole.
TEST_F(FicUpdateTabTest, ALongFicLineHasItsWholeTextAndDetailInItsTooltip) {
  vxtest::MessageRecorder messages;
  WriteFic(1701, "night");
  hpfserver->Script("/viewstory.php?psid=1701",
                    vxtest::LoopbackResponse::Page("<html><head><title>HPF</title></head><body><p>Back soon.</p></body></html>"));
  ASSERT_NE(OpenByMenu(), nullptr);
  // A narrow window: the fic's line runs past the box.
  frame->SetSize(wxSize(640, frame->GetSize().y));
  vxtest::PumpEvents();
  Start();
  ASSERT_TRUE(vxtest::WaitFor([&] { return Idle(); }));
  ASSERT_EQ(Lines().size(), 1u);
  const wxString line = wxString::FromUTF8(Lines()[0]);
  wxTextCtrl* box = tab->GetResultsBox();
  EXPECT_GT(box->GetTextExtent(line).x, box->GetClientSize().x) << "the line fits: " << line;
  // The pointer over the line.
  wxPoint at = box->PositionToCoords(2);
  ASSERT_NE(at, wxDefaultPosition);
  wxMouseEvent motion(wxEVT_MOTION);
  motion.SetPosition(at + wxPoint(2, 2));
  motion.SetEventObject(box);
  box->GetEventHandler()->ProcessEvent(motion);
  const wxString tip = vxtest::ToolTipOf(box);
  EXPECT_TRUE(tip.StartsWith(line + "\n\n")) << tip;
  EXPECT_GT(tip.length(), line.length() + 2) << "the parser's words: " << tip;
  // Below the last line there is no fic.
  motion.SetPosition(wxPoint(at.x + 2, box->GetClientSize().y - 2));
  box->GetEventHandler()->ProcessEvent(motion);
  EXPECT_EQ(vxtest::ToolTipOf(box), "");
  ExpectEndLine("1 of 1 fic could not be checked: Harry Potter FanFiction sent a page that Vorlix cannot read.");
  EXPECT_EQ(messages.Count(), 0u);
}

// Stop at the first fic: that fic was not checked, the others were not
// reached, and the end line counts them all.
TEST_F(FicUpdateTabTest, StopAtTheFirstFicCountsEveryFic) {
  vxtest::MessageRecorder messages;
  for (unsigned id : {1601u, 1602u, 1603u}) {
    WriteFic(id, wxString::Format("fic%u", id));
    hpfserver->Script("/viewstory.php?psid=" + std::to_string(id),
                      vxtest::LoopbackResponse::Delayed(60000, Utf8(IndexPage(id, 1))));
  }
  ASSERT_NE(OpenByMenu(), nullptr);
  Start();
  ASSERT_TRUE(vxtest::WaitFor([&] { return hpfserver->RequestCount("/viewstory.php") > 0; }));
  vxtest::SendCommand(tab->GetProgressPanel()->StartStopButton(), vxID_PP_STARTSTOP, wxEVT_BUTTON);
  ASSERT_TRUE(vxtest::WaitFor([&] { return Idle(); }));
  EXPECT_EQ(tab->GetProgressPanel()->GetStatus(), vxp_HALTED);
  EXPECT_EQ(hpfserver->RequestCount("/viewstory.php"), 1u);
  EXPECT_EQ(Lines(),
            (std::vector<std::string>{"The Fic Night Watch ( by kestrel ) was not checked! The run was stopped."}));
  ExpectEndLine("1 of 3 fics could not be checked: the run was stopped. 2 of 3 fics were not reached: the run was "
                "stopped.");
  EXPECT_EQ(messages.Count(), 0u);
}

// Stop while a fic's update has its first chapter and waits for its
// second, beside three complete fics left alone: that fic could not be
// updated and is not also counted as checked, its file stays as it was,
// and the line the user reads counts the twelve fics of the folder once.
TEST_F(FicUpdateTabTest, StopBetweenAFicsChaptersCountsEveryFicOnce) {
  vxtest::MessageRecorder messages;
  // A folder's sub-folders are listed before its files: the complete fics
  // come first, then the changed fic, then the others.
  const std::string second = vxtest::MakeDir("downloads/s");
  const std::string first = vxtest::MakeDir("downloads/s/c");
  for (unsigned id = 1801; id <= 1803; ++id) WriteFic(id, wxString::Format("done%u", id), first, true);
  const std::string changed = WriteFic(1812, "changed", second);
  for (unsigned id = 1804; id <= 1811; ++id) {
    WriteFic(id, wxString::Format("fic%u", id));
    ServeFic(id, 1);
  }
  const std::string before = vxtest::ReadFileBytes(changed);
  // Two chapters now; the second comes only after the stop has ended its
  // transfer.
  ServeFic(1812, 2);
  hpfserver->Script("/viewstory.php?chapterid=52", vxtest::LoopbackResponse::Delayed(600000, Utf8(ChapterPage(2))));
  ASSERT_NE(OpenByMenu(), nullptr);
  Start();
  const auto asked = [](const std::string& start) {
    unsigned long n = 0;
    for (const vxtest::LoopbackRequest& request : hpfserver->Requests()) n += request.target.rfind(start, 0) == 0;
    return n;
  };
  ASSERT_TRUE(vxtest::WaitFor([&] { return asked("/viewstory.php?chapterid=52") > 0; }));
  vxtest::SendCommand(tab->GetProgressPanel()->StartStopButton(), vxID_PP_STARTSTOP, wxEVT_BUTTON);
  ASSERT_TRUE(vxtest::WaitFor([&] { return Idle(); }));
  EXPECT_EQ(tab->GetProgressPanel()->GetStatus(), vxp_HALTED);
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         "The Fic Night Watch ( by kestrel ) could not be updated: the run was stopped."}));
  EXPECT_EQ(vxtest::ReadFileBytes(changed), before);
  // The issue's count of 13 of 12, now once each.
  const std::string end =
      "1 of 12 fics could not be updated: the run was stopped. 8 of 12 fics were not reached: the run was stopped. "
      "3 complete fics were skipped.";
  EXPECT_EQ(asked("/viewstory.php?psid="), 1u) << "no fic before it was asked";
  ExpectEndLine(end);
  wxString drawn = tab->GetStatusLabel()->GetLabelText();
  drawn.Replace("\n", " ");
  EXPECT_EQ(vxtest::FicsInEndLine(drawn), 12) << drawn;
  EXPECT_EQ(messages.Count(), 0u);
}

// A run ended by a failure or a Stop says where on its category line, and
// the line under the bars names the fic whose reason it shows. Behind a
// real proxy that refuses both fics' pages, the site ends at the second
// refusal and the run fails at its last section with that fic's reason; a
// Stop while the run is paused between the second fic's pages stops it
// there. A Stop between the two fics leaves the first fic's finished
// section, and the end line counts the second as not reached.
TEST_F(FicUpdateTabTest, AFailedOrStoppedRunSaysWhereItEnded) {
  if (vxtest::TinyProxy::Program().empty()) GTEST_SKIP() << "tinyproxy is not installed (Debian's tinyproxy-bin)";
  struct Case {
    const char* name;
    bool proxy;     // else the Stop
    unsigned held;  // the fic whose index page waits until the run has been paused
    vx_PPS end;
    const char* catline;
    const char* endline;  // checked when not empty
  };
  const Case cases[] = {
      {"a proxy refuses both fics", true, 0, vxp_FAILED, "Failed at Section 2 of 2 : Dawn Patrol.", ""},
      {"a Stop between the second fic's pages", false, 4002, vxp_HALTED, "Stopped at Section 2 of 2 : Dawn Patrol.",
       ""},
      {"a Stop between the two fics", false, 4001, vxp_HALTED, "Finished Section 1 of 2 : Night Watch.",
       "1 of 2 fics was not reached: the run was stopped. 1 Fic checked. None updated."},
  };
  vxtest::MessageRecorder messages;
  const vxtest::ScopedTempDir dir;
  const vxtest::TinyProxy proxy(dir.Path(), {"psid=400"}, {});
  ASSERT_TRUE(proxy.Running()) << proxy.Error();
  // A folder's sub-folders are listed before its files: 4001 comes first.
  const std::string folder = vxtest::MakeDir("downloads/two");
  WriteFic(4001, "night", vxtest::MakeDir("downloads/two/x"));
  WriteFic(4002, "dawn", folder, false, "Dawn Patrol");
  ASSERT_NE(OpenByMenu(), nullptr);
  ASSERT_TRUE(tab->GetDirPicker()->SetPath(wxString::FromUTF8(folder)));
  vxFic_UpdatePanel* panel = tab->GetProgressPanel();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ServeFic(4001, 1);
    // Stopped between its pages, the second fic has a new part.
    const std::string first = Utf8(IndexPage(4001, 1));
    const std::string second = Utf8(IndexPage(4002, c.held == 4002 ? 2 : 1, false, "Dawn Patrol"));
    const auto answer = [&](unsigned id, const std::string& page) {
      return c.held == id ? vxtest::LoopbackResponse::Held(page) : vxtest::LoopbackResponse::Page(page);
    };
    hpfserver->Script("/viewstory.php?psid=4001", answer(4001, first));
    hpfserver->Script("/viewstory.php?psid=4002", answer(4002, second));
    hpfserver->ClearRequests();
    std::unique_ptr<vxtest::ProxyEnvironment> through;
    if (c.proxy) through = std::make_unique<vxtest::ProxyEnvironment>("http_proxy", "http://" + proxy.Name());
    Start();
    if (!c.proxy) {
      ASSERT_TRUE(vxtest::WaitFor([&] { return hpfserver->RequestCount("/viewstory.php") == c.held - 4000; }));
      vxtest::SendCommand(panel->PauseButton(), vxID_PP_PAUSE, wxEVT_BUTTON);
      hpfserver->Release();
      ASSERT_TRUE(vxtest::WaitFor([&] { return panel->GetStatus() == vxp_PAUSED; })) << Utf8(panel->GetStatusText());
      vxtest::SendCommand(panel->StartStopButton(), vxID_PP_STARTSTOP, wxEVT_BUTTON);
    }
    ASSERT_TRUE(vxtest::WaitFor([&] { return Idle(); }));
    through.reset();
    EXPECT_EQ(panel->GetStatus(), c.end) << Utf8(panel->GetStatusText());
    EXPECT_EQ(panel->CategoryGauge()->GetLine(), c.catline);
    if (*c.endline) ExpectEndLine(c.endline);
    if (!c.proxy) continue;
    EXPECT_EQ(hpfserver->RequestCount("/viewstory.php"), 0u);
    const wxString line = panel->ItemGauge()->GetLine();
    const wxString reason = "The proxy " + proxy.Name() + " refused ";
    EXPECT_TRUE(line.StartsWith(reason)) << line;
    EXPECT_TRUE(line.EndsWith(". Failed at Fic 2 of 2 : Dawn Patrol ( by kestrel ): " + ficsite::HPFBase() +
                              "/viewstory.php?psid=4002"))
        << line;
    EXPECT_TRUE(vxtest::ToolTipOf(panel->ItemGauge()->LineWindow()).StartsWith(line));
  }
  EXPECT_EQ(messages.Count(), 0u);
}

// A failed run's category line names the fic the run failed at, the one
// the line under it names, wherever that fic stands among the folder's
// twelve. Behind a real proxy that refuses the sixth fic's page the run
// fails at that fic, though the fics after it were checked; refusing every
// page, it fails at the second, where the site ended, and the fics after it
// are not asked.
TEST_F(FicUpdateTabTest, AFailedRunsCategoryLineNamesTheFicItFailedAt) {
  if (vxtest::TinyProxy::Program().empty()) GTEST_SKIP() << "tinyproxy is not installed (Debian's tinyproxy-bin)";
  struct Case {
    const char* name;
    const char* refused;  // the proxy's filter
    unsigned failed;      // the fic the run fails at, from 1
    size_t asked;         // the index pages that reached the site
  };
  const Case cases[] = {
      {"one fic refused in the middle", "psid=4105$", 6, 11},
      {"every page refused", "psid=41", 2, 0},
  };
  vxtest::MessageRecorder messages;
  const vxtest::ScopedTempDir dir;
  // A folder's sub-folders are listed before its files: one fic a folder,
  // each folder inside the next, lists the deepest first.
  const unsigned count = 12;
  const std::string folder = vxtest::MakeDir("downloads/twelve");
  for (unsigned k = 0; k < count; ++k) {
    std::string at = "downloads/twelve";
    for (unsigned depth = k + 1; depth < count; ++depth) at += "/x";
    const wxString title = wxString::Format("Story %02u", k);
    WriteFic(4100 + k, wxString::Format("story%02u", k), vxtest::MakeDir(at), false, title);
    hpfserver->ServeBody("/viewstory.php?psid=" + std::to_string(4100 + k), Utf8(IndexPage(4100 + k, 1, false, title)));
  }
  ASSERT_NE(OpenByMenu(), nullptr);
  ASSERT_TRUE(tab->GetDirPicker()->SetPath(wxString::FromUTF8(folder)));
  vxFic_UpdatePanel* panel = tab->GetProgressPanel();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const vxtest::TinyProxy proxy(vxtest::MakeDir("proxy" + std::to_string(c.failed)), {c.refused}, {});
    ASSERT_TRUE(proxy.Running()) << proxy.Error();
    hpfserver->ClearRequests();
    {
      const vxtest::ProxyEnvironment through("http_proxy", "http://" + proxy.Name());
      Start();
      ASSERT_TRUE(vxtest::WaitFor([&] { return Idle(); }));
    }
    EXPECT_EQ(panel->GetStatus(), vxp_FAILED) << Utf8(panel->GetStatusText());
    EXPECT_EQ(hpfserver->RequestCount("/viewstory.php"), c.asked);
    const wxString fic = wxString::Format("%u of %u : Story %02u", c.failed, count, c.failed - 1);
    const wxString line = panel->ItemGauge()->GetLine();
    EXPECT_TRUE(line.StartsWith("The proxy " + proxy.Name() + " refused ")) << line;
    EXPECT_TRUE(line.EndsWith(". Failed at Fic " + fic + " ( by kestrel ): " + ficsite::HPFBase() +
                              wxString::Format("/viewstory.php?psid=%u", 4100 + c.failed - 1)))
        << line;
    EXPECT_EQ(Utf8(panel->CategoryGauge()->GetLine()), Utf8("Failed at Section " + fic + "."));
  }
  EXPECT_EQ(messages.Count(), 0u);
}

// A busy site is asked again, then the run pauses and says why; Resume
// asks for the same fic, which is then checked.
TEST_F(FicUpdateTabTest, ABusySitePausesTheRunWhichResumesWithTheSameFic) {
  vxtest::MessageRecorder messages;
  WriteFic(1204, "night");
  ServeFic(1204, 1);
  vxDown::timings.cycle_pause_ms = 120000;  // a round's pause is taken, however slow the window
  for (int i = 0; i <= vxDown::minor_retries; ++i)
    hpfserver->Queue("/viewstory.php?psid=1204", vxtest::LoopbackResponse::Status(429, "slow down"));
  ASSERT_NE(OpenByMenu(), nullptr);
  Start();
  vxFic_UpdatePanel* panel = tab->GetProgressPanel();
  ASSERT_TRUE(vxtest::WaitFor([&] { return panel->GetStatusText() == "AUTO PAUSED"; }))
      << Utf8(panel->GetStatusText());
  EXPECT_EQ(hpfserver->RequestCount("/viewstory.php"), 5u);
  const wxString line = panel->ItemGauge()->GetLine();
  EXPECT_TRUE(line.StartsWith("Harry Potter FanFiction asked Vorlix to slow down: HTTP 429 Too Many Requests")) << line;
  EXPECT_TRUE(tab->GetResultsBox()->IsEmpty()) << "the fic waits, not failed";
  ASSERT_TRUE(panel->PauseButton()->IsEnabled());
  vxtest::SendCommand(panel->PauseButton(), vxID_PP_PAUSE, wxEVT_BUTTON);
  ASSERT_TRUE(vxtest::WaitFor([&] { return Idle(); }));
  EXPECT_EQ(panel->GetStatus(), vxp_DONE);
  EXPECT_EQ(hpfserver->RequestCount("/viewstory.php"), 6u);
  EXPECT_EQ(Status(), "Check Done. 1 Fic checked. None updated.");
  EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(FicUpdateTabTest, AFolderWithoutFicsSaysSo) {
  vxtest::MessageRecorder messages;
  ASSERT_TRUE(vxtest::WriteFileBytes(downloads + "/page.html", "<html>no block here</html>"));
  ASSERT_NE(OpenByMenu(), nullptr);
  Start();
  ASSERT_TRUE(vxtest::WaitFor([&] { return Idle(); }));
  EXPECT_EQ(Status(), "No properly formatted fanfics found.");
  EXPECT_TRUE(tab->GetResultsBox()->IsEmpty());
}

TEST_F(FicUpdateTabTest, ClosingTheTabDuringARunWaitsForItsThread) {
  vxtest::MessageRecorder messages;
  WriteFic(1204, "night");
  ServeFic(1204, 2);
  hpfserver->Script("/viewstory.php?psid=1204", vxtest::LoopbackResponse::Held(Utf8(IndexPage(1204, 2))));
  ASSERT_NE(OpenByMenu(), nullptr);
  Start();
  ASSERT_TRUE(vxtest::WaitFor([&] { return hpfserver->RequestCount("/viewstory.php") > 0; }));
  vxtest::SendCommand(frame, vxID_CLOSETAB);
  // The tab stays until its thread has exited (the tab would assert else).
  EXPECT_TRUE(tab);
  ASSERT_TRUE(vxtest::WaitFor([&] { return !tab; }));
  EXPECT_EQ(frame->GetNotebook()->GetPageCount(), 0u);
  EXPECT_EQ(frame->Tracker().GetCount(), 0u);
  EXPECT_EQ(hpfserver->RequestCount("/viewstory.php"), 1u) << "the stop came before the chapters";
}

TEST_F(FicUpdateTabTest, TheRunKeepsTheSkeletonOfItsStart) {
  vxtest::MessageRecorder messages;
  WriteFic(1204, "night");
  ServeFic(1204, 2);
  hpfserver->Script("/viewstory.php?psid=1204", vxtest::LoopbackResponse::Held(Utf8(IndexPage(1204, 2))));
  ASSERT_NE(OpenByMenu(), nullptr);
  Start();
  // Edited while the run waits for its first page.
  ASSERT_TRUE(vxtest::WaitFor([&] { return hpfserver->RequestCount("/viewstory.php") > 0; }));
  mainskelc->AtIndexF(2)->main_footer = "<p>edited later</p></html>";
  hpfserver->Release();
  ASSERT_TRUE(vxtest::WaitFor([&] { return Idle(); }));
  EXPECT_EQ(Status(), "Check Done. 1 Fic checked. 1 updated.");
  const std::string file = vxtest::ReadFileBytes(downloads + "/night.html");
  EXPECT_NE(file.find("Text of part 2."), std::string::npos);
  EXPECT_EQ(file.find("edited later"), std::string::npos);
}

TEST_F(FicUpdateTabTest, QuitDuringARunWaitsForItsThread) {
  vxtest::MessageRecorder messages;
  WriteFic(1204, "night");
  hpfserver->Script("/viewstory.php?psid=1204", vxtest::LoopbackResponse::Held(Utf8(IndexPage(1204, 1))));
  ASSERT_NE(OpenByMenu(), nullptr);
  Start();
  ASSERT_TRUE(vxtest::WaitFor([&] { return hpfserver->RequestCount("/viewstory.php") > 0; }));
  wxWeakRef<wxWindow> main(frame);
  vxtest::SendCommand(frame, wxID_EXIT);
  EXPECT_TRUE(main);
  ASSERT_TRUE(vxtest::WaitFor([&] { return !main; }));
  EXPECT_FALSE(tab);
}

// Links that lead back up would make the listing endless: it never
// follows them, so Quit right after Start ends the run and the program.
TEST_F(FicUpdateTabTest, LinksBackUpDoNotHoldTheRunOrQuit) {
  vxtest::MessageRecorder messages;
  WriteFic(1204, "night");
  ServeFic(1204, 1);
  vxtest::MakeTree(downloads, {"a/up->..", "a/b/top->../.."});
  ASSERT_NE(OpenByMenu(), nullptr);
  Start();
  wxWeakRef<wxWindow> main(frame);
  vxtest::SendCommand(frame, wxID_EXIT);
  ASSERT_TRUE(vxtest::WaitFor([&] { return !main; }));
  EXPECT_FALSE(tab);
  EXPECT_LE(hpfserver->RequestCount("/viewstory.php"), 1u);
}

TEST_F(FicUpdateTabTest, NoFicSkeletonStartsNothing) {
  vxtest::MessageRecorder messages;
  WriteFic(1204, "night");
  ASSERT_NE(OpenByMenu(), nullptr);
  mainskelc.reset();
  Start();
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Messages()[0].caption, "Error!");
  EXPECT_FALSE(tab->RunActive());
  EXPECT_TRUE(Idle());
  EXPECT_EQ(tab->GetProgressPanel()->GetStatus(), vxp_NOTSTARTED);
  EXPECT_TRUE(hpfserver->Requests().empty());
}
