// The directory sync/update window: the menu command, the directory checks
// and their messages, picking directories, a run to DONE, Stop, closing
// during a run and the menu bringing the window back, and Quit waiting for
// a run.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/initend.h"
#include "app/ui/vorlixframe.h"
#include "core/globalsettings.h"
#include "mirror/ui/updatedirdialog.h"
#include "net/ui/progresspanels.h"
#include "support/filetree.h"
#include "support/guiwait.h"
#include "support/layoutcheck.h"
#include "support/msgrecorder.h"
#include "support/startquit.h"

namespace fs = std::filesystem;

namespace {

class MirrorDialogTest : public vxtest::StartQuitTest {
 protected:
  void SetUp() override {
    StartQuitTest::SetUp();
    previous_log = wxLog::SetActiveTarget(new wxLogStderr);
    source = vxtest::MakeDir("source");
    target = vxtest::MakeDir("target");
    ASSERT_TRUE(globalsettings::LoadAllSettings());
    (*globalsettings::globaldirs)[6] = wxString::FromUTF8(source);
    (*globalsettings::globaldirs)[7] = wxString::FromUTF8(target);
  }
  void TearDown() override {
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
      wxWeakRef<wxWindow>& w = *it;
      if (!w) continue;
      if (auto* d = dynamic_cast<vxUpdateDirectory_Dialog*>(w.get()))
        vxtest::WaitFor([&] { return !d->RunActive(); });
      if (w) w->Destroy();
      vxtest::WaitFor([&] { return !w; });
    }
    StartQuitTest::TearDown();
    delete wxLog::SetActiveTarget(previous_log != nullptr ? previous_log : new wxLogStderr);
  }

  vxUpdateDirectory_Dialog* Open() {
    if (!host) {
      host = new wxFrame(nullptr, wxID_ANY, "host");
      windows.emplace_back(host);
    }
    auto* dialog = new vxUpdateDirectory_Dialog(host, wxID_ANY, "Directory Sync/Update Tool",
                                                "UpdateDirectory_Dialog");
    dialog->Show();
    windows.emplace_back(dialog);
    return dialog;
  }
  // The frame's windows of this kind, shown or hidden, oldest first.
  static std::vector<vxUpdateDirectory_Dialog*> Dialogs(wxWindow* frame) {
    std::vector<vxUpdateDirectory_Dialog*> found;
    for (wxWindow* child : frame->GetChildren())
      if (auto* d = dynamic_cast<vxUpdateDirectory_Dialog*>(child)) found.push_back(d);
    return found;
  }
  // The window the frame's menu command opened.
  static vxUpdateDirectory_Dialog* Opened(wxWindow* frame) {
    const std::vector<vxUpdateDirectory_Dialog*> found = Dialogs(frame);
    return found.empty() ? nullptr : found.back();
  }
  static void SetBoxes(vxUpdateDirectory_Dialog* d, const std::string& from, const std::string& to) {
    d->GetPickPanel()->GetBox(true)->SetValue(wxString::FromUTF8(from));
    d->GetPickPanel()->GetBox(false)->SetValue(wxString::FromUTF8(to));
  }
  static void Click(vxUpdateDirectory_Dialog* d) {
    vxtest::SendCommand(d->GetProgressPanel(), vxID_PP_STARTSTOP, wxEVT_BUTTON);
  }
  // Start with these boxes shows the problem, and Start works again.
  static void ExpectRefused(vxtest::MessageRecorder& messages, vxUpdateDirectory_Dialog* d,
                            const std::string& from, const std::string& to, const std::string& problem) {
    messages.Clear();
    SetBoxes(d, from, to);
    Click(d);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Messages()[0].caption, "Directory Problem");
    EXPECT_EQ(messages.Messages()[0].text, problem);
    EXPECT_EQ(messages.Messages()[0].style, long(wxICON_ERROR | wxCANCEL));
    EXPECT_EQ(d->GetProgressPanel()->GetStatusText(), "NOT STARTED");
    EXPECT_TRUE(d->GetProgressPanel()->StartStopButton()->IsEnabled());
    EXPECT_FALSE(d->RunActive());
  }
  static bool Ended(vxUpdateDirectory_Dialog* d) {
    return !d->RunActive() && !d->GetProgressPanel()->InProgress() &&
           d->GetProgressPanel()->GetStatus() != vxp_STARTING;
  }
  static bool Working(vxUpdateDirectory_Dialog* d) {
    return d->GetProgressPanel()->GetStatus() == vxp_WORKING;
  }

  wxLog* previous_log = nullptr;
  wxFrame* host = nullptr;
  std::vector<wxWeakRef<wxWindow>> windows;
  std::string source;
  std::string target;
};

TEST_F(MirrorDialogTest, TheMenuOpensTheWindowWithTheDefaultDirectories) {
  vxtest::MessageRecorder messages;
  auto* frame = new VorlixFrame(nullptr, -1);
  windows.emplace_back(frame);
  frame->Show();
  vxtest::SendCommand(frame, vxID_DIRUPDATE);
  vxUpdateDirectory_Dialog* dialog = Opened(frame);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->IsShown());
  EXPECT_FALSE(dialog->IsModal());
  EXPECT_EQ(dialog->GetTitle(), "Directory Sync/Update Tool");
  EXPECT_EQ(dialog->GetName(), "UpdateDirectory_Dialog");
  EXPECT_EQ(dialog->GetSize(), wxSize(705, 180));
  EXPECT_EQ(dialog->GetPickPanel()->GetName(), "UpdateDirectoryPickPanel");
  EXPECT_EQ(dialog->GetProgressPanel()->GetName(), "UpdateDirectoryProgressPanel");
  EXPECT_EQ(dialog->GetPickPanel()->GetValue(true), wxString::FromUTF8(source));
  EXPECT_EQ(dialog->GetPickPanel()->GetValue(false), wxString::FromUTF8(target));
  auto* pick = dynamic_cast<wxButton*>(dialog->FindWindow(vxID_UDPP_PICKTARGET));
  ASSERT_NE(pick, nullptr);
  EXPECT_EQ(pick->GetLabel(), "Pick...");
}

TEST_F(MirrorDialogTest, PickingADirectoryFillsOnlyItsBox) {
  vxtest::MessageRecorder messages;
  vxUpdateDirectory_Dialog* dialog = Open();
  const std::string chosen = vxtest::MakeDir("chosen");
  messages.QueueDirectory(wxString::FromUTF8(chosen));
  vxtest::SendCommand(dialog->GetPickPanel()->FindWindow(vxID_UDPP_PICKTARGET), vxID_UDPP_PICKTARGET,
                      wxEVT_BUTTON);
  ASSERT_EQ(messages.DirQuestions().size(), 1u);
  EXPECT_EQ(messages.DirQuestions()[0].text, "Choose a directory");
  EXPECT_EQ(messages.DirQuestions()[0].caption, target);
  EXPECT_EQ(dialog->GetPickPanel()->GetValue(false), wxString::FromUTF8(chosen));
  EXPECT_EQ(dialog->GetPickPanel()->GetValue(true), wxString::FromUTF8(source));
  // Cancelled: the box keeps its text.
  vxtest::SendCommand(dialog->GetPickPanel()->FindWindow(vxID_UDPP_PICKSOURCE), vxID_UDPP_PICKSOURCE,
                      wxEVT_BUTTON);
  ASSERT_EQ(messages.DirQuestions().size(), 2u);
  EXPECT_EQ(messages.DirQuestions()[1].caption, source);
  EXPECT_EQ(dialog->GetPickPanel()->GetValue(true), wxString::FromUTF8(source));
  // The settings keep their directories.
  EXPECT_EQ((*globalsettings::globaldirs)[7], wxString::FromUTF8(target));
}

TEST_F(MirrorDialogTest, EachDirectoryProblemIsShownInItsOrderAndStartWorksAgain) {
  vxtest::MessageRecorder messages(wxCANCEL);
  vxUpdateDirectory_Dialog* dialog = Open();
  const std::string missing = source + "/missing";
  const std::string locked = vxtest::MakeDir("locked");
  const std::string readonly = vxtest::MakeDir("readonly");
  fs::permissions(locked, fs::perms::none);
  fs::permissions(readonly, fs::perms::owner_read | fs::perms::owner_exec);
  const std::string overlap =
      "The directories must not be one and the same or lie one inside the other!";
  vxtest::MakeTree(source, {"inner/"});
  struct Case {
    std::string from;
    std::string to;
    std::string message;
  };
  std::vector<Case> cases = {
      {missing, missing + "2", "Source Directory does not exist!"},
      {source, missing, "Target Directory does not exist!"},
      {"", target, "Source Directory does not exist!"},
      {source, source, "The directories must be different!"},
      {source, source + "/", overlap},
      {source, source + "/inner", overlap},
      {source + "/inner", source, overlap},
  };
  // Permissions do not hold for root.
  if (geteuid() != 0) {
    cases.push_back({locked, target, "The Source Directory cannot be read!"});
    cases.push_back({source, readonly, "The Target Directory cannot be written to!"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from + " | " + c.to);
    ExpectRefused(messages, dialog, c.from, c.to, c.message);
  }
  fs::permissions(locked, fs::perms::owner_all);
  fs::permissions(readonly, fs::perms::owner_all);
  EXPECT_TRUE(vxtest::DescribeTree(target).empty());

  messages.Clear();
  SetBoxes(dialog, source, target);
  wxString problem;
  EXPECT_TRUE(dialog->GetDirectories(problem));
  EXPECT_EQ(problem, "No Problem");
  Click(dialog);
  ASSERT_TRUE(vxtest::WaitFor([&] { return Ended(dialog); }));
  EXPECT_EQ(dialog->GetProgressPanel()->GetStatusText(), "DONE");
  EXPECT_EQ(messages.Count(), 0u);
}

// A source root that can be read but not entered (mode 0644) is refused;
// a deeper folder like it fails the run at the listing, before anything in
// the target is touched.
TEST_F(MirrorDialogTest, ASourceThatCannotBeEnteredIsRefusedAndADeeperFolderFailsTheRun) {
  vxtest::MessageRecorder messages(wxCANCEL);
  vxUpdateDirectory_Dialog* dialog = Open();
  vxtest::MakeTree(source, {"Album/", "Album/a", "index.html"});
  vxtest::MakeTree(target, {"Album/", "Album/a", "Album/c", "index.html@5", "old"});
  const auto before = vxtest::DescribeTree(target);
  {
    vxtest::ScopedTreeReader reader;
    reader.CannotEnter(source);
    ExpectRefused(messages, dialog, source, target, "The Source Directory cannot be read!");
  }
  messages.Clear();
  vxtest::ScopedTreeReader reader;
  reader.CannotEnter(source + "/Album");
  Click(dialog);
  ASSERT_TRUE(vxtest::WaitFor([&] { return Ended(dialog); }));
  EXPECT_EQ(dialog->GetProgressPanel()->GetStatusText(), "FAILED");
  const wxString line = dialog->GetProgressPanel()->ItemGauge()->GetLine();
  EXPECT_TRUE(line.StartsWith("Source directory content info : Cannot look at '" +
                              wxString::FromUTF8(source + "/Album/")))
      << line;
  EXPECT_EQ(vxtest::DescribeTree(target), before);
  EXPECT_EQ(messages.Count(), 0u);
}

// A name the stick cannot hold: the names around it are mirrored and the
// run's line names it as the reason the run failed.
TEST_F(MirrorDialogTest, ANameTheTargetCannotHoldIsNamedInTheFailedLine) {
  vxtest::MessageRecorder messages(wxCANCEL);
  vxUpdateDirectory_Dialog* dialog = Open();
  vxtest::MakeTree(source, {"a", "Love_<3_*sigh*_|.html", "z"});
  vxtest::ScopedTreeReader reader;
  reader.IgnoreCase(true);
  reader.RefuseNames(target, [](const std::string& name) { return name.find_first_of("<*|?") != std::string::npos; },
                     ENOENT);
  Click(dialog);
  ASSERT_TRUE(vxtest::WaitFor([&] { return Ended(dialog); }));
  EXPECT_EQ(dialog->GetProgressPanel()->GetStatusText(), "FAILED");
  const wxString line = dialog->GetProgressPanel()->ItemGauge()->GetLine();
  EXPECT_NE(line.Find("'Love_<3_*sigh*_|.html' is a name the target cannot hold: it is not copied"), wxNOT_FOUND)
      << line;
  EXPECT_EQ(vxtest::DescribeTree(target), (std::vector<std::string>{"a =a @1000000000.0", "z =z @1000000000.0"}));
  EXPECT_EQ(messages.Count(), 0u);
}

// wxLog's window target, as the program has it with its step log off:
// what reaches it is recorded instead of shown in a box.
class RecordingGuiLog : public wxLogGui {
 public:
  void Flush() override {
    wxLog::Flush();
    for (const wxString& message : m_aMessages) shown.push_back(message.utf8_string());
    Clear();
  }
  std::vector<std::string> shown;
};

// The occurrences of `part` in `text`.
size_t Occurrences(const wxString& text, const wxString& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != wxString::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// A test entry the stick will not let go, neither when the run removes it
// nor at its end: the run that mirrored all ends FAILED, its line naming
// the entry left on the stick once; no box says it again, neither one of
// the program's nor one of wxLog's, with the step log off.
TEST_F(MirrorDialogTest, AnEntryTheStickKeepsIsNamedInTheFailedLine) {
  vxtest::MessageRecorder messages;
  auto* guilog = new RecordingGuiLog;
  delete wxLog::SetActiveTarget(guilog);
  const bool logging = globalsettings::dologging;
  globalsettings::dologging = false;
  vxUpdateDirectory_Dialog* dialog = Open();
  vxtest::MakeTree(source, {"a"});
  {
    vxtest::ScopedTreeReader reader;
    reader.KeepOnRemoval([](const std::string& name) { return wxString(name).EndsWith("-link"); }, EBUSY);
    Click(dialog);
    ASSERT_TRUE(vxtest::WaitFor([&] { return Ended(dialog); }));
  }
  EXPECT_EQ(dialog->GetProgressPanel()->GetStatusText(), "FAILED");
  const wxString line = dialog->GetProgressPanel()->ItemGauge()->GetLine();
  EXPECT_NE(line.Find("Cannot remove '" + wxString::FromUTF8(target) + "/.vxtmp-"), wxNOT_FOUND) << line;
  EXPECT_NE(line.Find("-link', made by the mirror: Device or resource busy"), wxNOT_FOUND) << line;
  EXPECT_EQ(Occurrences(line, "/.vxtmp-"), 1u) << line;
  EXPECT_EQ(dialog->GetProgressPanel()->ItemGauge()->GetNote(), "");
  const auto held = vxtest::DescribeTree(target);
  ASSERT_EQ(held.size(), 2u);
  EXPECT_EQ(held[0].rfind(".vxtmp-", 0), 0u) << held[0];
  EXPECT_EQ(held[1], "a =a @1000000000.0");
  wxLog::FlushActive();
  globalsettings::dologging = logging;
  EXPECT_EQ(messages.Count(), 0u);
  EXPECT_EQ(guilog->shown, std::vector<std::string>());
}

// Two windows may be open at once: no second run may work in the trees of
// a running one.
TEST_F(MirrorDialogTest, ASecondRunInTheTreesOfARunningOneIsRefused) {
  vxtest::MessageRecorder messages(wxCANCEL);
  const std::string from = vxtest::MakeDir("outer/src");
  const std::string other = vxtest::MakeDir("other");
  vxtest::MakeDir("outer/src/inner");
  fs::create_symlink(from, TempPath() + "/alias");
  vxtest::MakeTree(from, {"a", "b"});
  vxUpdateDirectory_Dialog* first = Open();
  SetBoxes(first, from, target);
  // A run reads its trees through the reader until its end.
  vxtest::ScopedTreeReader reader;
  reader.HoldCopies();  // the run lives until its pause is asked for
  Click(first);
  ASSERT_TRUE(vxtest::WaitFor([&] { return reader.CopyHeld() && Working(first); }));
  vxtest::SendCommand(first->GetProgressPanel(), vxID_PP_PAUSE, wxEVT_BUTTON);
  reader.Release();
  ASSERT_TRUE(vxtest::WaitFor([&] { return first->GetProgressPanel()->GetStatus() == vxp_PAUSED; }));
  vxUpdateDirectory_Dialog* second = Open();
  const struct {
    std::string from;
    std::string to;
  } cases[] = {
      {other, target},
      {from + "/inner", other},
      {other, TempPath() + "/outer"},
      {TempPath() + "/alias", other},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from + " | " + c.to);
    ExpectRefused(messages, second, c.from, c.to,
                  "Another run is already working in one of these directories!");
  }
  vxtest::SendCommand(first->GetProgressPanel(), vxID_PP_PAUSE, wxEVT_BUTTON);  // Resume
  ASSERT_TRUE(vxtest::WaitFor([&] { return Ended(first); }));
  EXPECT_EQ(first->GetProgressPanel()->GetStatusText(), "DONE");
  EXPECT_EQ(vxtest::DescribeTree(target), vxtest::DescribeTree(from));
  // Once it has ended its trees are free again.
  messages.Clear();
  SetBoxes(second, other, target);
  Click(second);
  ASSERT_TRUE(vxtest::WaitFor([&] { return Ended(second); }));
  EXPECT_EQ(second->GetProgressPanel()->GetStatusText(), "DONE");
  EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(MirrorDialogTest, ARunShowsNPlusThreeItemsAndEndsDone) {
  vxUpdateDirectory_Dialog* dialog = Open();
  vxtest::MakeTree(source, {"a", "d/", "d/b", ".hidden"});
  vxtest::MakeTree(target, {"a@5", "gone/", "gone/x"});
  Click(dialog);
  ASSERT_TRUE(vxtest::WaitFor([&] { return Ended(dialog); }));
  EXPECT_EQ(dialog->GetProgressPanel()->GetStatusText(), "DONE");
  // gone/, gone/x (deletions first), .hidden, a, d/, d/b
  const unsigned n = 6;
  vxLabeledGauge* gauge = dialog->GetProgressPanel()->ItemGauge();
  EXPECT_EQ(gauge->GetCount(), n + 3);
  EXPECT_EQ(gauge->GetBarValue(), int(n + 3));
  EXPECT_EQ(gauge->GetLine(), "Done with d/b 6 of 6.");
  EXPECT_EQ(vxtest::DescribeTree(target), vxtest::DescribeTree(source));
}

// A target that takes no test file, whose names and times tell nothing of
// its rules: the run ends DONE, and the line under the gauge counts the
// entries compared loosely and says why, its tooltip how. The next run,
// comparing nothing loosely, shows no such line.
TEST_F(MirrorDialogTest, ARunThatComparedLooselySaysHowManyAndWhy) {
  vxUpdateDirectory_Dialog* dialog = Open();
  const std::string E = "\xc3\x89", e = "\xc3\xa9";  // É é
  vxtest::MakeTree(source, {E + "=p", "1=x@1000000001"});
  vxtest::MakeTree(target, {e + "=p", "1=x@1000000000"});
  const auto before = vxtest::DescribeTree(target);
  vxLabeledGauge* gauge = dialog->GetProgressPanel()->ItemGauge();
  {
    vxtest::ScopedTreeReader reader;
    reader.RefuseNames(target, [](const std::string&) { return true; }, ENOSPC);
    Click(dialog);
    ASSERT_TRUE(vxtest::WaitFor([&] { return Ended(dialog); }));
  }
  EXPECT_EQ(dialog->GetProgressPanel()->GetStatusText(), "DONE");
  const wxString line =
      "2 entries compared loosely: the target could not take a test file (No space left on device) and what it "
      "holds does not show its rules";
  EXPECT_EQ(gauge->GetNote(), line);
  EXPECT_TRUE(gauge->NoteWindow()->IsShownOnScreen());
  const wxString shown = vxtest::ShownText(gauge->NoteWindow());
  EXPECT_TRUE(shown.StartsWith("2 entries compared loosely: the target could not take a test file")) << shown;
  EXPECT_EQ(vxtest::ToolTipOf(gauge->NoteWindow()),
            line + "\n\n1 by folded letter case, 1 by times as FAT or exFAT would keep them");
  EXPECT_EQ(vxtest::DescribeTree(target), before);

  Click(dialog);
  ASSERT_TRUE(vxtest::WaitFor([&] { return Ended(dialog); }));
  EXPECT_EQ(dialog->GetProgressPanel()->GetStatusText(), "DONE");
  EXPECT_EQ(gauge->GetNote(), "");
  EXPECT_FALSE(gauge->NoteWindow()->IsShown());
  EXPECT_EQ(vxtest::DescribeTree(target), vxtest::DescribeTree(source));
}

TEST_F(MirrorDialogTest, StopDuringARunEndsItHalted) {
  vxUpdateDirectory_Dialog* dialog = Open();
  vxtest::MakeTree(source, {"a", "b"});
  Click(dialog);
  ASSERT_TRUE(vxtest::WaitFor([&] { return Working(dialog); }));
  Click(dialog);  // Stop
  ASSERT_TRUE(vxtest::WaitFor([&] { return Ended(dialog); }));
  EXPECT_EQ(dialog->GetProgressPanel()->GetStatusText(), "HALTED");
  EXPECT_TRUE(vxtest::DescribeTree(target).empty());
  EXPECT_TRUE(dialog->GetProgressPanel()->StartStopButton()->IsEnabled());
}

TEST_F(MirrorDialogTest, ClosedDuringARunItHidesAndGoesOnceTheRunHasExited) {
  vxUpdateDirectory_Dialog* idle = Open();
  wxWeakRef<wxWindow> idleref(idle);
  idle->Close();
  ASSERT_TRUE(vxtest::WaitFor([&] { return !idleref; }));

  vxUpdateDirectory_Dialog* dialog = Open();
  wxWeakRef<wxWindow> ref(dialog);
  vxtest::MakeTree(source, {"a", "d/", "d/b"});
  vxtest::ScopedTreeReader reader;
  reader.HoldCopies();  // the run lives until the window is closed
  Click(dialog);
  ASSERT_TRUE(vxtest::WaitFor([&] { return reader.CopyHeld(); }));
  dialog->Close();
  vxtest::PumpEvents();
  ASSERT_TRUE(ref);
  EXPECT_FALSE(dialog->IsShown());
  reader.Release();
  ASSERT_TRUE(vxtest::WaitFor([&] { return !ref; }));
  // The run went on to its end.
  EXPECT_EQ(vxtest::DescribeTree(target), vxtest::DescribeTree(source));
}

// Closed while its run lives, running or paused, the window stays hidden
// with that run, and Tools > Update Directory brings back that same window
// with the run, which ends DONE there; the window stays after it. Without
// a hidden window whose run lives, the menu opens a new one.
TEST_F(MirrorDialogTest, TheMenuBringsBackTheWindowClosedDuringItsRun) {
  vxtest::MessageRecorder messages;
  auto* frame = new VorlixFrame(nullptr, -1);
  windows.emplace_back(frame);
  frame->Show();
  const auto dialogs = [frame] { return Dialogs(frame); };
  vxtest::MakeTree(source, {"a", "d/", "d/b"});
  for (const bool paused : {false, true}) {
    SCOPED_TRACE(paused ? "paused" : "running");
    fs::remove_all(target);
    fs::create_directory(target);
    vxtest::SendCommand(frame, vxID_DIRUPDATE);
    ASSERT_EQ(dialogs().size(), 1u);
    vxUpdateDirectory_Dialog* dialog = dialogs()[0];
    windows.emplace_back(dialog);
    wxWeakRef<wxWindow> ref(dialog);
    vxProgressPanelSingle* panel = dialog->GetProgressPanel();
    vxtest::ScopedTreeReader reader;  // the run reads its trees through it until its end
    reader.HoldCopies();              // the run lives until the window is back
    Click(dialog);
    ASSERT_TRUE(vxtest::WaitFor([&] { return reader.CopyHeld() && Working(dialog); }));
    if (paused) {
      vxtest::SendCommand(panel, vxID_PP_PAUSE, wxEVT_BUTTON);
      reader.Release();  // the pause is taken after the copy
      ASSERT_TRUE(vxtest::WaitFor([&] { return panel->GetStatus() == vxp_PAUSED; }));
    }
    dialog->Close();
    EXPECT_FALSE(dialog->IsShown());

    vxtest::SendCommand(frame, vxID_DIRUPDATE);
    ASSERT_EQ(dialogs(), std::vector<vxUpdateDirectory_Dialog*>{dialog});
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_TRUE(dialog->RunActive());
    EXPECT_EQ(vxtest::ShownText(panel->StatusWindow()), paused ? "PAUSED" : "WORKING");
    EXPECT_EQ(panel->PauseButton()->GetLabel(), paused ? "Resume" : "Pause");
    EXPECT_TRUE(panel->PauseButton()->IsEnabled());
    if (paused) vxtest::SendCommand(panel, vxID_PP_PAUSE, wxEVT_BUTTON);  // Resume
    reader.Release();
    ASSERT_TRUE(vxtest::WaitFor([&] { return !ref || Ended(dialog); }));
    ASSERT_TRUE(ref);  // back for good: it stays after its run
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(vxtest::ShownText(panel->StatusWindow()), "DONE");
    EXPECT_EQ(vxtest::DescribeTree(target), vxtest::DescribeTree(source));

    // In view, its run over: the menu opens a new window beside it.
    vxtest::SendCommand(frame, vxID_DIRUPDATE);
    ASSERT_EQ(dialogs().size(), 2u);
    EXPECT_TRUE(dialogs()[1]->IsShown());
    windows.emplace_back(dialogs()[1]);
    for (vxUpdateDirectory_Dialog* d : dialogs()) d->Close();
    ASSERT_TRUE(vxtest::WaitFor([&] { return dialogs().empty(); }));
  }
  EXPECT_EQ(messages.Count(), 0u);
}

// A real Escape hides the window during a copy, whichever control had the
// focus; the menu brings back that window with its run, which ends DONE
// there. The user's Pause, which takes the focus from its button until the
// pause is taken, leaves Escape working too.
TEST_F(MirrorDialogTest, EscapeHidesTheWindowDuringACopy) {
  vxtest::MessageRecorder messages;
  auto* frame = new VorlixFrame(nullptr, -1);
  windows.emplace_back(frame);
  frame->Show();
  vxtest::MakeTree(source, {"a", "d/", "d/b"});
  vxtest::SendCommand(frame, vxID_DIRUPDATE);
  vxUpdateDirectory_Dialog* dialog = Opened(frame);
  ASSERT_NE(dialog, nullptr);
  windows.emplace_back(dialog);
  vxProgressPanelSingle* panel = dialog->GetProgressPanel();
  vxtest::ScopedTreeReader reader;
  reader.HoldCopies();
  Click(dialog);
  ASSERT_TRUE(vxtest::WaitFor([&] { return reader.CopyHeld() && Working(dialog); }));
  for (const bool paused : {false, true}) {
    SCOPED_TRACE(paused ? "paused" : "copying");
    if (paused) {
      panel->PauseButton()->SetFocus();  // where a click on Pause leaves it
      vxtest::SendCommand(panel, vxID_PP_PAUSE, wxEVT_BUTTON);
      reader.Release();  // the pause is taken after the copy
      ASSERT_TRUE(vxtest::WaitFor([&] { return panel->GetStatus() == vxp_PAUSED; }));
    }
    ASSERT_TRUE(vxtest::PressEscape(dialog));
    ASSERT_TRUE(vxtest::WaitFor([&] { return !dialog->IsShown(); }));
    EXPECT_TRUE(dialog->RunActive());

    vxtest::SendCommand(frame, vxID_DIRUPDATE);
    ASSERT_EQ(Dialogs(frame), std::vector<vxUpdateDirectory_Dialog*>{dialog});
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(vxtest::ShownText(panel->StatusWindow()), paused ? "PAUSED" : "WORKING");
    EXPECT_EQ(panel->PauseButton()->GetLabel(), paused ? "Resume" : "Pause");
  }
  vxtest::SendCommand(panel, vxID_PP_PAUSE, wxEVT_BUTTON);  // Resume
  ASSERT_TRUE(vxtest::WaitFor([&] { return Ended(dialog); }));
  EXPECT_EQ(vxtest::ShownText(panel->StatusWindow()), "DONE");
  EXPECT_EQ(vxtest::DescribeTree(target), vxtest::DescribeTree(source));
  EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(MirrorDialogTest, QuitStopsARunAndWaitsForIt) {
  vxtest::MessageRecorder messages;
  ASSERT_TRUE(LoadAtStart());
  (*globalsettings::globaldirs)[6] = wxString::FromUTF8(source);
  (*globalsettings::globaldirs)[7] = wxString::FromUTF8(target);
  vxtest::MakeTree(source, {"a", "b"});
  wxWeakRef<VorlixFrame> frame(new VorlixFrame(nullptr, -1));
  frame->Show();
  vxtest::SendCommand(frame, vxID_DIRUPDATE);
  vxUpdateDirectory_Dialog* dialog = Opened(frame);
  ASSERT_NE(dialog, nullptr);
  Click(dialog);
  vxtest::SendCommand(frame, wxID_EXIT);
  ASSERT_TRUE(vxtest::WaitFor([&] { return !frame; }));
  EXPECT_TRUE(vxtest::DescribeTree(target).empty());
  EXPECT_TRUE(vxtest::FileExists("globalvals.dat"));
}

}  // namespace
