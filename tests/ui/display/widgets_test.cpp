/*
 * Tests a set of small widgets: name editors that trim or refuse blank names when the box is left,
 * paired texts and labeled edits, bounded number edits and a file size guide, a directory picker
 * that holds only existing directories, a check box group mapped to letters, TextCtrl2List, and a
 * modeless status dialog. The fixture builds on a temporary directory test and shows a fresh
 * 600x400 frame for each test, waiting in TearDown until it is destroyed. User typing is imitated
 * with ChangeValue plus MarkDirty, and leaving a box with a kill-focus event sent by hand. A
 * MessageRecorder catches message boxes so their count and text can be checked.
 */
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/filename.h>
#include <wx/filepicker.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <memory>
#include <string>
#include <vector>

#include "core/globalsettings.h"
#include "core/ui/textstatusdialog.h"
#include "core/ui/widgets.h"
#include "sites/ffn/ffncatcoll.h"
#include "support/guiwait.h"
#include "support/msgrecorder.h"
#include "support/tempdir.h"

namespace {

// The error text shown when a modified name box is left blank; both name editor tests compare
// against it.
const char* const kBlankMessage = "Blank names are not allowed! Reverting to the previous name.";

class WidgetsTest : public vxtest::TempDirTest {
 protected:
  void SetUp() override {
    // The base SetUp runs first so TempPath is ready before any widget uses it; the base TearDown
    // runs last, after the frame is gone.
    TempDirTest::SetUp();
    frame_ = new wxFrame(nullptr, wxID_ANY, "widgets", wxDefaultPosition, wxSize(600, 400));
    frame_->Show();
  }
  void TearDown() override {
    if (frame_) {
      frame_->Destroy();
      // Destroy is deferred, so the test waits until the weak reference clears.
      vxtest::WaitFor([&] { return !frame_; });
    }
    TempDirTest::TearDown();
  }
  // What a user's typing leaves: new text and the modified flag.
  static void Type(wxTextCtrl* box, const wxString& text) {
    // ChangeValue sends no text event; MarkDirty then sets the modified flag that the editors
    // check when the box is left.
    box->ChangeValue(text);
    box->MarkDirty();
  }
  static void LeaveBox(wxTextCtrl* box) {
    // Sends kill-focus straight to the box's handler, so the editor's check runs without moving
    // real focus.
    wxFocusEvent event(wxEVT_KILL_FOCUS, box->GetId());
    event.SetEventObject(box);
    box->GetEventHandler()->ProcessEvent(event);
  }

  wxWeakRef<wxFrame> frame_;
  // The directory picker's step lines would otherwise pop up in a log
  // window when the program ends.
  wxLogNull quiet_;
};

TEST_F(WidgetsTest, NameEditorTrimsAndRefusesBlankNamesWhenTheBoxIsLeft) {
  // Message boxes are recorded rather than shown, so they can be counted and read.
  vxtest::MessageRecorder messages;
  auto* editor = new vxNameEditor(frame_, "Alpha", wxID_ANY, "nameeditor");
  wxTextCtrl* box = editor->GetNameBox();
  EXPECT_EQ(box->GetId(), vxID_NAMEBOX);

  Type(box, "");
  LeaveBox(box);
  // Exactly one error box appears, the box falls back to "Alpha" and its modified flag is cleared.
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Messages()[0].text, kBlankMessage);
  EXPECT_EQ(messages.Messages()[0].caption, "Error!");
  EXPECT_EQ(box->GetValue(), "Alpha");
  EXPECT_FALSE(box->IsModified());

  Type(box, "  Beta two ");
  LeaveBox(box);
  // Blanks around the name are trimmed, and no new message appears.
  EXPECT_EQ(editor->TryGet(), "Beta two");
  EXPECT_EQ(messages.Count(), 1u);

  // A text the user did not change is taken as it is, blank or not.
  box->SetValue("   ");
  // A text of spaces counts as empty, yet TryCopy still succeeds and TryGet keeps the last
  // accepted name, with no message.
  EXPECT_TRUE(editor->IsEmpty());
  EXPECT_TRUE(editor->TryCopy());
  EXPECT_EQ(editor->TryGet(), "Beta two");
  EXPECT_EQ(messages.Count(), 1u);
}

TEST_F(WidgetsTest, NameDescEditorKeepsBlanksAroundTheName) {
  vxtest::MessageRecorder messages;
  auto* editor =
      new vxNameDescEditor(frame_, wxID_ANY, true, true, 6100, "Alpha", "first", "namedesc");
  wxTextCtrl* box = editor->GetNameBox();
  EXPECT_EQ(box->GetId(), 6100);
  EXPECT_TRUE(editor->GetDescBox()->IsMultiLine());

  Type(box, "  Beta");
  LeaveBox(box);
  // Unlike vxNameEditor, leaving the box keeps the leading blanks.
  EXPECT_EQ(editor->TryGetName(), "  Beta");
  Type(box, "  ");
  // Two spaces are not empty to IsNameEmpty, but leaving the box refuses them as blank and
  // restores "  Beta".
  EXPECT_FALSE(editor->IsNameEmpty());
  LeaveBox(box);
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Messages()[0].text, kBlankMessage);
  EXPECT_EQ(box->GetValue(), "  Beta");

  // SetNameValue refuses text made only of spaces and tabs, and trims any other text before
  // showing it.
  EXPECT_FALSE(editor->SetNameValue(" \t "));
  EXPECT_TRUE(editor->SetNameValue("  Gamma "));
  EXPECT_EQ(box->GetValue(), "Gamma");
  editor->GetDescBox()->SetValue("  a description ");
  // GetDesc returns the description trimmed.
  EXPECT_EQ(editor->GetDesc(), "a description");

  vxFFNCatCollection target;  // any saved object
  Type(box, "Delta");
  // ChangeObj copies both the name and the description into the object.
  ASSERT_TRUE(editor->ChangeObj(&target));
  EXPECT_EQ(target.GetName(), "Delta");
  EXPECT_EQ(target.GetDescription(), "a description");
  // A refused name leaves the object alone, without a message.
  Type(box, " ");
  // A blank name makes ChangeObj return false with the object unchanged and no message; a null
  // object also gives false.
  EXPECT_FALSE(editor->ChangeObj(&target));
  EXPECT_EQ(target.GetName(), "Delta");
  EXPECT_EQ(messages.Count(), 1u);
  EXPECT_FALSE(editor->ChangeObj(nullptr));

  target.SetDescription("from the object");
  // SetFromObj loads the object's description back into the box.
  ASSERT_TRUE(editor->SetFromObj(&target));
  EXPECT_EQ(editor->GetDescBox()->GetValue(), "from the object");
  EXPECT_FALSE(editor->SetFromObj(nullptr));

  auto* extra = new wxStaticText(editor, wxID_ANY, "extra");
  // AddItem puts the new control in the same sizer as the name box.
  editor->AddItem(extra, 0);
  EXPECT_EQ(extra->GetContainingSizer(), box->GetContainingSizer());
}

TEST_F(WidgetsTest, TwoTextsAndLabeledEdit) {
  auto* two = new vxTwoTexts(frame_, "Find", "Replace", 4, true, wxID_ANY, "twotexts");
  two->SetBoth("a", "b");
  wxString first, second;
  two->GetBoth(&first, &second);
  EXPECT_EQ(first, "a");
  EXPECT_EQ(second, "b");

  auto* edit = new vxLabeledEdit(frame_, wxID_ANY, "Tag", "value", 3, wxHORIZONTAL, "edit");
  EXPECT_EQ(edit->GetLabel(), "Tag");
  EXPECT_EQ(edit->GetValue(), "value");
  // The visible static text shows the new label followed by " : ".
  edit->SetLabel("Other");
  EXPECT_EQ(edit->GetLabel(), "Other");
  bool shown = false;
  for (wxWindow* child : edit->GetChildren())
    if (auto* label = wxDynamicCast(child, wxStaticText)) shown = label->GetLabel() == "Other : ";
  EXPECT_TRUE(shown);

  // SetFiletag rewrites both the string passed in and the box: each run of colons, slashes and
  // spaces becomes one underscore, for example "a: /b" gives "a_b".
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"My: story/part two", "My_story_part_two"},
               {"a: /b", "a_b"},
               {"plain", "plain"},
               {"x::::y", "x_y"}};
  for (const Case& c : cases) {
    wxString text = c.in;
    edit->SetFiletag(text);
    EXPECT_EQ(text, c.out) << c.in;
    EXPECT_EQ(edit->GetValue(), c.out) << c.in;
  }
}

TEST_F(WidgetsTest, NumberEditsKeepTheirLimits) {
  auto* edit = new vxLabeledUIntEdit(frame_, "Count", 10, 8, 3, wxID_ANY, wxVERTICAL, "uint");
  // The edit starts at 8 under a maximum of 10.
  EXPECT_EQ(edit->GetValue(), 8u);
  // A value above the maximum is refused and the value stays 8, while 0 is accepted.
  EXPECT_FALSE(edit->SetValue(11));
  EXPECT_EQ(edit->GetValue(), 8u);
  EXPECT_TRUE(edit->SetValue(0));
  EXPECT_TRUE(edit->SetValue(8));
  // Lowering the maximum below the value pulls the value down to 5.
  EXPECT_TRUE(edit->SetMaximum(5));
  EXPECT_EQ(edit->GetValue(), 5u);
  // A maximum above ZINTMAX is refused; SetValMax raises both the maximum and the value, up to
  // ZINTMAX itself.
  EXPECT_FALSE(edit->SetMaximum(ZINTMAX + 1));
  EXPECT_TRUE(edit->SetValMax(20));
  EXPECT_EQ(edit->GetMaximum(), 20u);
  EXPECT_EQ(edit->GetValue(), 20u);
  EXPECT_FALSE(edit->SetValMax(ZINTMAX + 1));
  EXPECT_TRUE(edit->SetValMax(ZINTMAX));
  EXPECT_EQ(edit->GetValue(), ZINTMAX);

  // The guide from the settings is shown within 1..200000.
  const unsigned saved_hint = globalsettings::ficsize_hint;
  // Each pair holds a setting and the value shown: 0 rises to 1, 300000 drops to 200000, and 350
  // is kept.
  const unsigned hints[][2] = {{0, 1}, {300000, 200000}, {350, 350}};
  vxFilesizeHintWidget* hint = nullptr;
  for (const auto& h : hints) {
    globalsettings::ficsize_hint = h[0];
    hint = new vxFilesizeHintWidget(frame_, wxID_ANY);
    EXPECT_EQ(hint->GetValue(), h[1]) << h[0];
  }
  globalsettings::ficsize_hint = saved_hint;
  // Only the last guide widget built is checked further.
  EXPECT_EQ(hint->GetName(), "Labeled Integer Edit");
  EXPECT_EQ(hint->GetLabel(), "File Size Guide (KB)");
  EXPECT_EQ(hint->GetMaximum(), 200000u);
  // The guide refuses 0 and any value above its maximum, and refuses a maximum of 0.
  EXPECT_FALSE(hint->SetValue(0));
  EXPECT_FALSE(hint->SetValue(200001));
  EXPECT_FALSE(hint->SetMaximum(0));
  EXPECT_TRUE(hint->SetMaximum(100));
  EXPECT_EQ(hint->GetValue(), 100u);
  EXPECT_FALSE(hint->SetValMax(0));
  // SetValMax lets the guide go past its starting maximum of 200000.
  EXPECT_TRUE(hint->SetValMax(300000));
  EXPECT_EQ(hint->GetValue(), 300000u);
  for (wxWindow* child : hint->GetChildren()) {
    if (auto* spin = wxDynamicCast(child, wxSpinCtrl)) {
      // Raising the maximum leaves the spin control's minimum at 1.
      EXPECT_EQ(spin->GetMin(), 1);
    }
  }
}

TEST_F(WidgetsTest, DirPickerOnlyHoldsExistingDirectories) {
  wxString documents = globalsettings::DocumentsDir();
  auto* picker = new vxDirPicker(frame_, wxID_ANY, true, TempPath() + "/missing", "dirpicker");
  // A missing starting path falls back to the documents directory.
  EXPECT_EQ(picker->GetPath(), documents);

  wxString chosen = TempPath() + "/chosen";
  ASSERT_TRUE(wxFileName::Mkdir(chosen));
  // SetPath refuses a directory that does not exist and keeps the current path.
  EXPECT_FALSE(picker->SetPath(TempPath() + "/missing"));
  EXPECT_EQ(picker->GetPath(), documents);

  int passed_on = 0;
  // Counts the change events that reach the frame.
  frame_->Bind(wxEVT_DIRPICKER_CHANGED, [&](wxFileDirPickerEvent&) { ++passed_on; });
  // Imitates a user's choice: sets the inner picker's path, then sends its change event through
  // its handler.
  auto pick = [&](const wxString& path) {
    picker->GetPicker()->SetPath(path);
    wxFileDirPickerEvent event(wxEVT_DIRPICKER_CHANGED, picker->GetPicker(),
                               picker->GetPicker()->GetId(), path);
    picker->GetPicker()->GetEventHandler()->ProcessEvent(event);
  };
  pick(chosen);
  // An existing directory is taken, and the event is passed on once to the frame.
  EXPECT_EQ(picker->GetPath(), chosen);
  EXPECT_EQ(passed_on, 1);
  // A directory that vanished before the pick counts for nothing.
  wxString gone = TempPath() + "/gone";
  ASSERT_TRUE(wxFileName::Mkdir(gone));
  ASSERT_TRUE(wxFileName::Rmdir(gone));
  pick(gone);
  // The vanished directory is refused: both the widget and its inner picker return to the chosen
  // path, and the frame gets no event.
  EXPECT_EQ(picker->GetPath(), chosen);
  EXPECT_EQ(picker->GetPicker()->GetPath(), chosen);
  EXPECT_EQ(passed_on, 1);

  auto* oneline = new vxDirPicker(frame_, wxID_ANY, false, chosen, "dirpicker2");
  // With the false flag, an existing starting path is kept as given.
  EXPECT_EQ(oneline->GetPath(), chosen);
}

TEST_F(WidgetsTest, CheckBoxGroupEditsItsLetters) {
  const wxString labels[] = {"General", "Tragedy", "Mystery", "Epic", "Other"};
  auto* group =
      new vxCharCheckBoxGroup(frame_, wxID_ANY, "Kinds", 5, labels, "GTME_", 3, "checkgroup");
  frame_->Layout();
  group->Fit();
  // Three columns of five boxes: two rows.
  EXPECT_EQ(group->GetBox(0)->GetPosition().x, group->GetBox(3)->GetPosition().x);
  EXPECT_LT(group->GetBox(0)->GetPosition().y, group->GetBox(3)->GetPosition().y);
  EXPECT_EQ(group->GetBox(0)->GetPosition().y, group->GetBox(2)->GetPosition().y);

  // The value is the checked boxes' letters in box order, so with nothing checked it is empty.
  EXPECT_EQ(group->GetStringValue(), "");
  EXPECT_TRUE(group->SetFromString("GM"));
  EXPECT_EQ(group->GetStringValue(), "GM");
  // An unknown letter makes the call return false, though the known "G" is still checked.
  EXPECT_FALSE(group->SetFromString("GX"));
  EXPECT_EQ(group->GetStringValue(), "G");
  // A repeated letter also makes the call return false.
  EXPECT_FALSE(group->SetFromString("GG"));
  group->CheckAll(true);
  EXPECT_EQ(group->GetStringValue(), "GTME_");
  group->CheckAll(false);
  EXPECT_EQ(group->GetStringValue(), "");
}

TEST_F(WidgetsTest, TextControlLines) {
  auto* box = new wxTextCtrl(frame_, wxID_ANY, " a \n\n b\t", wxDefaultPosition, wxDefaultSize,
                             wxTE_MULTILINE);
  // trim strips blanks from each line and skip drops empty lines, applied to the text " a \n\n
  // b\t".
  struct Case {
    bool trim, skip;
    std::vector<std::string> lines;
  } cases[] = {{true, true, {"a", "b"}},
               {false, true, {" a ", " b\t"}},
               {false, false, {" a ", "", " b\t"}},
               {true, false, {"a", "", "b"}}};
  for (const Case& c : cases) {
    // The caller owns the returned array, so it is held in a unique_ptr.
    std::unique_ptr<wxArrayString> lines(TextCtrl2List(box, c.trim, c.skip));
    ASSERT_TRUE(lines);
    std::vector<std::string> got;
    for (const wxString& line : *lines) got.push_back(line.utf8_string());
    EXPECT_EQ(got, c.lines) << c.trim << c.skip;
  }
  box->SetValue(" \n\t\n");
  // When trimming and skipping leave no line, the result is nullptr rather than an empty array.
  EXPECT_EQ(TextCtrl2List(box, true, true), nullptr);
}

TEST_F(WidgetsTest, StatusDialogShowsItsTextWithoutWaiting) {
  auto* dialog = new vxTextStatusDialog(frame_, wxID_ANY, "Working", "Reading the catalogue...",
                                        wxSize(300, 100));
  dialog->Show();
  EXPECT_TRUE(dialog->IsShown());
  // The dialog is modeless, so Show returns at once and the test goes on, and it has no close box.
  EXPECT_FALSE(dialog->IsModal());
  EXPECT_EQ(dialog->GetName(), "TextStatusDialog");
  EXPECT_EQ(dialog->GetTitle(), "Working");
  EXPECT_FALSE(dialog->HasFlag(wxCLOSE_BOX));
  bool shown = false;
  for (wxWindow* child : dialog->GetChildren())
    if (auto* text = wxDynamicCast(child, wxStaticText)) shown = text->GetLabel() == "Reading the catalogue...";
  EXPECT_TRUE(shown);
  dialog->Destroy();
}

}  // namespace
