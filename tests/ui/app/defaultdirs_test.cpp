// The settings dialog: its rows and controls, a save refused for a missing
// directory, a good save, the logging box on a second opening, picking a
// directory, and the settings file written at Quit.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/log.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <string>
#include <vector>

#include "app/initend.h"
#include "app/ui/defaultdirsdialog.h"
#include "app/ui/vorlixframe.h"
#include "core/globalsettings.h"
#include "core/ui/widgets.h"
#include "support/filetree.h"
#include "support/guiwait.h"
#include "support/layoutcheck.h"
#include "support/msgrecorder.h"
#include "support/startquit.h"

namespace gs = globalsettings;

namespace {

class SettingsDialogTest : public vxtest::StartQuitTest {
 protected:
  void SetUp() override {
    StartQuitTest::SetUp();
    previous_log = wxLog::SetActiveTarget(new wxLogStderr);
    ASSERT_TRUE(LoadAtStart());
    // Eight fresh directories, one for each directory row of the dialog: tests that need a save to
    // pass type these paths into the rows, and each must exist when the save checks it.
    for (int i = 0; i < 8; ++i) dirs.push_back(vxtest::MakeDir("dir" + std::to_string(i)));
  }
  void TearDown() override {
    // frame is a weak reference, so it turns null once the window is really deleted; waiting on it
    // keeps the frame from outliving the base TearDown.
    if (frame) {
      frame->Destroy();
      vxtest::WaitFor([&] { return !frame; });
    }
    StartQuitTest::TearDown();
    // SetActiveTarget returns the target it replaces, which is the wxLogStderr from SetUp, and
    // that is deleted here; if no target was active before SetUp, a new wxLogStderr takes its
    // place.
    delete wxLog::SetActiveTarget(previous_log != nullptr ? previous_log : new wxLogStderr);
  }
  // Opens the dialog through the menu command.
  vxDefaultDirsDialog* Open() {
    // The frame is made once per test and reused by later calls, so a dialog opened again after a
    // save or close belongs to the same frame.
    if (!frame) {
      frame = new VorlixFrame(nullptr, -1);
      frame->Show();
    }
    vxtest::SendCommand(frame, vxID_DEFAULTSETTINGS);
    // The command makes the dialog a child of the frame; the loop keeps the last match in child
    // order, and the result stays nullptr if the command made no dialog.
    vxDefaultDirsDialog* found = nullptr;
    for (wxWindow* child : frame->GetChildren())
      if (auto* d = dynamic_cast<vxDefaultDirsDialog*>(child)) found = d;
    return found;
  }
  static void SetRows(vxDefaultDirsDialog* d, const std::vector<std::string>& rows) {
    // Only as many rows as given are written, so a shorter vector leaves the later rows as they
    // were; GetBox(i) must exist for each index written.
    for (unsigned i = 0; i < rows.size(); ++i)
      d->GetGrid()->GetBox(i)->SetValue(wxString::FromUTF8(rows[i]));
  }
  static void Save(vxDefaultDirsDialog* d) {
    // Sends the Save id as a button event to the dialog's Save button, as a click would.
    vxtest::SendCommand(d->FindWindow(vxID_DDD_SAVE), vxID_DDD_SAVE, wxEVT_BUTTON);
  }

  wxLog* previous_log = nullptr;
  wxWeakRef<VorlixFrame> frame;
  std::vector<std::string> dirs;
};

TEST_F(SettingsDialogTest, RowsShowTheDefaultDirectories) {
  gs::ficsize_hint = 4321;
  vxDefaultDirsDialog* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->GetName(), "DefaultDirsDialog");
  EXPECT_EQ(dialog->GetTitle(), "Default Settings");
  EXPECT_GE(dialog->GetSize().GetWidth(), vxtest::TitleBarNeeds(dialog, "Default Settings"));
  EXPECT_TRUE(dialog->IsShown());
  // Not modal: Open returns while the dialog is still on screen, so the tests can fill and save it
  // afterwards.
  EXPECT_FALSE(dialog->IsModal());
  EXPECT_EQ(dialog->GetGrid()->GetName(), "DefaultDirDisplay ");
  EXPECT_EQ(dialog->GetLoggingBox()->GetLabel(), "Do Logging (changes take effect after restart)");
  EXPECT_EQ(dialog->GetSizeGuide()->GetValue(), 4321u);
  auto* save = dynamic_cast<wxButton*>(dialog->FindWindow(vxID_DDD_SAVE));
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(save->GetLabel(), "Save and Close");
  const char* labels[] = {"Google Results",     "Google Save Files",      "Search Results",
                          "Save Files",         "Downloaded Fanfics",     "Default Open Directory",
                          "Default Source for syc", "Default Destination for sync"};
  std::vector<wxString> texts;
  for (wxWindow* child : dialog->GetGrid()->GetChildren())
    if (auto* label = dynamic_cast<wxStaticText*>(child)) texts.push_back(label->GetLabel());
  // For each of the eight rows: the text equals the stored directory, the pick button has id 6269
  // plus the row (row 0 is 6269, row 7 is 6276), and the row's label is among the grid's static
  // texts, in any order.
  for (unsigned row = 0; row < 8; ++row) {
    EXPECT_EQ(dialog->GetGrid()->GetValue(row), (*gs::globaldirs)[row]);
    auto* pick = dynamic_cast<wxButton*>(dialog->GetGrid()->FindWindow(6269 + int(row)));
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->GetLabel(), "Pick...");
    EXPECT_NE(std::find(texts.begin(), texts.end(), labels[row]), texts.end()) << labels[row];
  }
  // Row 8 is past the last row: it reads as empty and has no box.
  EXPECT_EQ(dialog->GetGrid()->GetValue(8), "");
  EXPECT_EQ(dialog->GetGrid()->GetBox(8), nullptr);
}

TEST_F(SettingsDialogTest, AMissingDirectoryAbortsTheSaveNamingTheFirstOne) {
  vxtest::MessageRecorder messages;
  // Snapshot of the stored directories, compared after each refused save to show that none were
  // written.
  const wxArrayString before = *gs::globaldirs;
  vxDefaultDirsDialog* dialog = Open();
  // The weak reference turns null if the dialog is destroyed, which lets the test show that a
  // refused save leaves it open.
  wxWeakRef<wxWindow> ref(dialog);
  // The first case has two bad rows, 3 and 5, and the message must name row 3's path, the first in
  // row order; the second case shows that an empty row also counts as missing and is named as ''.
  const struct {
    std::vector<std::string> rows;
    std::string named;
  } cases[] = {
      {{dirs[0], dirs[1], dirs[2], dirs[3] + "/no", dirs[4], dirs[5] + "/no", dirs[6], dirs[7]},
       dirs[3] + "/no"},
      {{dirs[0], dirs[1], dirs[2], dirs[3], dirs[4], dirs[5], dirs[6], ""}, ""},
  };
  for (const auto& c : cases) {
    // Cleared so each case counts only its own message boxes.
    messages.Clear();
    SetRows(dialog, c.rows);
    dialog->GetSizeGuide()->SetValue(777);
    Save(dialog);
    // Exactly one box per save: checking stops at the first bad row instead of reporting each one.
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Messages()[0].caption, "Save Aborted");
    EXPECT_EQ(messages.Messages()[0].text,
              "Error: The directory '" + c.named + "' does not exist. Please correct the Error.");
    EXPECT_EQ(messages.Messages()[0].style, long(wxOK | wxICON_ERROR));
    // Lets any deferred close run before the reference is tested.
    vxtest::PumpEvents();
    ASSERT_TRUE(ref);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(*gs::globaldirs, before);
    // The hint stays at 350, not the 777 typed, so the size field is not stored when the
    // directories are refused either.
    EXPECT_EQ(gs::ficsize_hint, 350u);
  }
}

TEST_F(SettingsDialogTest, AGoodSaveStoresEverythingAndTheLoggingChoiceStays) {
  vxtest::MessageRecorder messages;
  // With both flags on, the box starts checked. The save then writes the box's value to logchange
  // only, while dologging keeps this run's setting.
  gs::dologging = gs::logchange = true;
  vxDefaultDirsDialog* dialog = Open();
  wxWeakRef<wxWindow> ref(dialog);
  EXPECT_TRUE(dialog->GetLoggingBox()->GetValue());
  SetRows(dialog, dirs);
  dialog->GetSizeGuide()->SetValue(777);
  dialog->GetLoggingBox()->SetValue(false);
  Save(dialog);
  EXPECT_EQ(messages.Count(), 0u);
  // A good save closes and destroys the dialog; the wait lasts until the weak reference clears.
  ASSERT_TRUE(vxtest::WaitFor([&] { return !ref; }));
  for (unsigned row = 0; row < 8; ++row)
    EXPECT_EQ((*gs::globaldirs)[row], wxString::FromUTF8(dirs[row]));
  EXPECT_EQ(gs::ficsize_hint, 777u);
  EXPECT_FALSE(gs::logchange);
  EXPECT_TRUE(gs::dologging);  // from the next start on

  // Opened again, it shows the choice to be saved; saving again keeps it.
  dialog = Open();
  // The reference is pointed at the new dialog so the next wait follows it.
  ref = dialog;
  // The box now shows logchange (false), not dologging (still true).
  EXPECT_FALSE(dialog->GetLoggingBox()->GetValue());
  EXPECT_EQ(dialog->GetGrid()->GetValue(4), wxString::FromUTF8(dirs[4]));
  // The rows still hold the existing test directories, so this save passes without edits and
  // logchange stays false.
  Save(dialog);
  ASSERT_TRUE(vxtest::WaitFor([&] { return !ref; }));
  EXPECT_FALSE(gs::logchange);

  // Closed without saving: gone, nothing changed.
  dialog = Open();
  ref = dialog;
  dialog->GetSizeGuide()->SetValue(5);
  // Closed without Save: the 5 typed into the size field is dropped.
  dialog->Close();
  ASSERT_TRUE(vxtest::WaitFor([&] { return !ref; }));
  EXPECT_EQ(gs::ficsize_hint, 777u);
}

// Escape leaves the dialog as its close box does: whatever was changed in
// it is dropped.
TEST_F(SettingsDialogTest, EscapeClosesItWithoutSaving) {
  vxtest::MessageRecorder messages;
  // logchange set to true, so unchecking the box would show up as false if the Escape path stored
  // anything.
  gs::logchange = true;
  const wxArrayString before = *gs::globaldirs;
  vxDefaultDirsDialog* dialog = Open();
  wxWeakRef<wxWindow> ref(dialog);
  SetRows(dialog, dirs);
  dialog->GetSizeGuide()->SetValue(777);
  dialog->GetLoggingBox()->SetValue(false);
  // The key as GTK hands it to the dialog from a box inside it: a key sent
  // through the X server would reach whichever test window holds the focus
  // while the test programs share one display.
  wxKeyEvent escape(wxEVT_CHAR_HOOK);
  escape.m_keyCode = WXK_ESCAPE;
  // The event comes from a row's text box inside the grid, as if Escape were pressed while that
  // box has the focus.
  escape.SetEventObject(dialog->GetGrid()->GetBox(2));
  // Handled at once on the dialog's own handler rather than queued.
  dialog->GetEventHandler()->ProcessEvent(escape);
  // Reopened at once, before the closed one is gone.
  vxtest::SendCommand(frame, vxID_DEFAULTSETTINGS);
  // Waits for the first dialog to go, even though a second one was asked for while it still
  // existed.
  ASSERT_TRUE(vxtest::WaitFor([&] { return !ref; }));
  EXPECT_EQ(messages.Count(), 0u);
  // Directories, hint and logging choice all hold their values from before the edits.
  EXPECT_EQ(*gs::globaldirs, before);
  EXPECT_EQ(gs::ficsize_hint, 350u);
  EXPECT_TRUE(gs::logchange);

  // Opened again it lays out as the first time (the test's main fails on
  // any GTK warning), its button as large as its label.
  dialog = Open();
  ref = dialog;
  ASSERT_NE(dialog, nullptr);
  // Lets the layout settle before sizes are measured.
  vxtest::PumpEvents();
  EXPECT_EQ(dialog->GetGrid()->GetValue(2), before[2]);
  auto* save = dynamic_cast<wxButton*>(dialog->FindWindow(vxID_DDD_SAVE));
  ASSERT_NE(save, nullptr);
  EXPECT_TRUE(vxtest::FitsItsLabel(save)) << save->GetSize().x << "x" << save->GetSize().y;
  // CrampedWindows runs twice: once for the check and once more to print the offending windows on
  // failure.
  EXPECT_TRUE(vxtest::CrampedWindows(dialog).empty()) << testing::PrintToString(vxtest::CrampedWindows(dialog));
}

TEST_F(SettingsDialogTest, PickingFillsTheRowAndCancelKeepsIt) {
  vxtest::MessageRecorder messages;
  vxDefaultDirsDialog* dialog = Open();
  // Row 4's text before picking, to show that a cancelled pick leaves it untouched.
  const wxString start = dialog->GetGrid()->GetValue(4);
  wxWindow* pick = dialog->GetGrid()->FindWindow(6269 + 4);
  vxtest::SendCommand(pick, 6269 + 4, wxEVT_BUTTON);  // cancelled
  ASSERT_EQ(messages.DirQuestions().size(), 1u);
  EXPECT_EQ(messages.DirQuestions()[0].text, "Choose a directory");
  // The directory question carries the row's current text as its caption.
  EXPECT_EQ(messages.DirQuestions()[0].caption, start.utf8_string());
  EXPECT_EQ(dialog->GetGrid()->GetValue(4), start);
  // The recorder returns this path as the answer to the next directory question.
  messages.QueueDirectory(wxString::FromUTF8(dirs[4]));
  vxtest::SendCommand(pick, 6269 + 4, wxEVT_BUTTON);
  EXPECT_EQ(dialog->GetGrid()->GetValue(4), wxString::FromUTF8(dirs[4]));
  // Only the picked row changes; row 3 still shows the stored value.
  EXPECT_EQ(dialog->GetGrid()->GetValue(3), (*gs::globaldirs)[3]);
  EXPECT_NE((*gs::globaldirs)[4], wxString::FromUTF8(dirs[4]));  // not before Save
}

TEST_F(SettingsDialogTest, QuitWritesTheSavedSettings) {
  vxtest::MessageRecorder messages;
  vxDefaultDirsDialog* dialog = Open();
  SetRows(dialog, dirs);
  dialog->GetSizeGuide()->SetValue(1234);
  dialog->GetLoggingBox()->SetValue(false);
  // Save stores the values in memory; the Quit command that follows writes them to the settings
  // file.
  Save(dialog);
  vxtest::SendCommand(frame, wxID_EXIT);
  ASSERT_TRUE(vxtest::WaitFor([&] { return !frame; }));
  // The in-memory values are overwritten so the checks below can pass only if LoadAllSettings
  // reads the saved values back from the file.
  gs::ficsize_hint = 1;
  gs::logchange = true;
  ASSERT_TRUE(gs::LoadAllSettings());
  EXPECT_EQ(gs::ficsize_hint, 1234u);
  // The unchecked box, saved as logchange, comes back from the file as dologging.
  EXPECT_FALSE(gs::dologging);
  for (unsigned row = 0; row < 8; ++row)
    EXPECT_EQ((*gs::globaldirs)[row], wxString::FromUTF8(dirs[row]));
}

}  // namespace
