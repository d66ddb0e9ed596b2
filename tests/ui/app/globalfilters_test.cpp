// "Global Filters..." opens the groups editor as a tab of the main window;
// what it changes is in "gfilt.dat" after Quit.
#include <gtest/gtest.h>

#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/weakref.h>

#include <array>
#include <deque>
#include <memory>
#include <vector>

#include "app/initend.h"
#include "app/ui/vorlixframe.h"
#include "core/msgbox.h"
#include "core/ui/textentrybox.h"
#include "editors/ui/globalfiltereditor.h"
#include "filters/filtermap.h"
#include "filters/makefilter.h"
#include "filters/mapoffiltermaps.h"
#include "filters/urlfilter.h"
#include "support/guiwait.h"
#include "support/layoutcheck.h"
#include "support/msgrecorder.h"
#include "support/startquit.h"
#include "support/tempdir.h"

namespace {

// Each test copies htmlskel.dat into place before LoadAtStart, and TearDown resets global_filters
// so the next test starts with no groups.
class GlobalFiltersCommand : public vxtest::StartQuitTest {
 protected:
  void SetUp() override {
    vxtest::StartQuitTest::SetUp();
    ASSERT_TRUE(vxtest::CopyDataFile("htmlskel.dat"));
    ASSERT_TRUE(LoadAtStart());
  }
  void TearDown() override {
    if (frame) {
      frame->Destroy();
      vxtest::WaitFor([&] { return !frame; });
    }
    filterglobals::global_filters.reset();
    vxtest::StartQuitTest::TearDown();
  }
  // The state of the menu item with this id on the frame's menu bar.
  bool Enabled(int id) { return frame->GetMenuBar()->IsEnabled(id); }
  vxGlobalFilterEditor* Page() {
    wxNotebook* book = frame->GetNotebook();
    // Anything other than exactly one tab gives nullptr, so an extra tab fails the test instead of
    // being missed.
    if (book->GetPageCount() != 1) return nullptr;
    return dynamic_cast<vxGlobalFilterEditor*>(book->GetPage(0));
  }

  wxWeakRef<VorlixFrame> frame;
  // Records message boxes and answers text questions from its queue; rec_.Count() stays 0 if no
  // box was shown.
  vxtest::MessageRecorder rec_;
};

TEST_F(GlobalFiltersCommand, OneEditorTabWhoseGroupsAreSavedAtQuit) {
  frame = new VorlixFrame(nullptr, -1);
  frame->Show();
  EXPECT_TRUE(Enabled(vxID_GLOBALFILTERS));
  vxtest::SendCommand(frame, vxID_GLOBALFILTERS);
  vxGlobalFilterEditor* editor = Page();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(frame->GetNotebook()->GetPageText(0), "Global Filters Editor");
  EXPECT_EQ(frame->Tracker().GetType(0), vxt_GLOBFILTER);
  // The command is disabled while its tab is open, so only one editor tab can exist at a time.
  EXPECT_FALSE(Enabled(vxID_GLOBALFILTERS));
  EXPECT_TRUE(editor->IsNoMap());

  // The queued names answer the two name questions in the order they are asked.
  rec_.QueueText("Shared");
  rec_.QueueText("Other");
  vxtest::SendCommand(editor, vxID_GFE_NEWMAP, wxEVT_BUTTON);
  vxtest::SendCommand(editor, vxID_GFE_NEWMAP, wxEVT_BUTTON);
  ASSERT_EQ(editor->GetList()->GetCount(), 2u);

  // Closing the tab keeps the groups and enables the command again.
  vxtest::SendCommand(frame, vxID_CLOSETAB);
  // Lets the tab close finish before the page count is read.
  vxtest::PumpEvents();
  EXPECT_EQ(frame->GetNotebook()->GetPageCount(), 0u);
  EXPECT_TRUE(Enabled(vxID_GLOBALFILTERS));
  vxtest::SendCommand(frame, vxID_GLOBALFILTERS);
  ASSERT_NE(Page(), nullptr);
  EXPECT_EQ(Page()->GetList()->GetCount(), 2u);
  EXPECT_EQ(Page()->GetShownMap()->GetName(), "Other");

  vxtest::SendCommand(frame, wxID_EXIT);
  ASSERT_TRUE(vxtest::WaitFor([&] { return !frame; }));
  // Quit writes the groups out and releases global_filters.
  EXPECT_EQ(filterglobals::global_filters, nullptr);
  EXPECT_EQ(rec_.Count(), 0u);

  // Reloads the groups from the file written at Quit.
  filterglobals::LoadStrings();
  ASSERT_NE(filterglobals::global_filters, nullptr);
  // The names array is held in a unique_ptr, so this caller owns and frees it.
  std::unique_ptr<wxArrayString> names(filterglobals::global_filters->GetMapNames());
  ASSERT_NE(names, nullptr);
  // The names come back as "Other", then "Shared", which is not the order they were created in.
  EXPECT_EQ(*names, (wxArrayString{2, std::array<wxString, 2>{"Other", "Shared"}.data()}));
  // Each new group holds exactly one filter, a vxUrlFilter stored under "FilterBase Default Name".
  for (const auto& group : filterglobals::global_filters->Maps()) {
    ASSERT_EQ(group.second->GetCount(), 1u);
    EXPECT_NE(dynamic_cast<const vxUrlFilter*>(group.second->GetItem("FilterBase Default Name")),
              nullptr);
  }
}

// The question for a new group's name is the program's text box: it shows
// the message and the proposed name, and is as wide as its title needs, also
// when the title says why the last name was refused.
TEST_F(GlobalFiltersCommand, TheGroupNameBoxIsWideEnoughForItsTitle) {
  // What one name question showed: its title, its message text, the proposed name, the box's
  // width, and the width its title bar needs.
  struct Shown {
    wxString title, message, proposal;
    int width = 0, needs = 0;
  };
  std::vector<Shown> shown;
  // The first "Shared" is accepted and the second is refused as already in use. The empty third
  // answer ends the questions, leaving one group.
  std::deque<wxString> answers{"Shared", "Shared", ""};
  vxmsg::TextHandler previous = vxmsg::SetTextHandler(
      [&](const wxString& message, const wxString& caption, const wxString& proposal, wxWindow* parent) {
        auto* box = new vxTextEntryBox(parent, message, caption, proposal);
        box->Show();
        // Waits until the box is on screen so its size is final before it is measured.
        vxtest::WaitFor([box] { return box->IsShownOnScreen(); });
        Shown seen{box->GetTitle(), wxString(), box->GetValue(), box->GetSize().GetWidth(),
                   vxtest::TitleBarNeeds(box, caption)};
        for (wxWindow* child : box->GetChildren())
          if (auto* label = dynamic_cast<wxStaticText*>(child)) seen.message += label->GetLabelText();
        shown.push_back(seen);
        // The box is destroyed at once; the answer comes from the queue, not from anything typed
        // in the box.
        box->Destroy();
        const wxString answer = answers.front();
        answers.pop_front();
        return answer;
      });
  frame = new VorlixFrame(nullptr, -1);
  frame->Show();
  vxtest::SendCommand(frame, vxID_GLOBALFILTERS);
  vxGlobalFilterEditor* editor = Page();
  ASSERT_NE(editor, nullptr);
  vxtest::SendCommand(editor, vxID_GFE_NEWMAP, wxEVT_BUTTON);
  vxtest::SendCommand(editor, vxID_GFE_NEWMAP, wxEVT_BUTTON);
  vxmsg::SetTextHandler(previous);
  EXPECT_EQ(editor->GetList()->GetCount(), 1u);
  const wxString ask = "Please create a unique, non-blank Group name:";
  // Only the third question, asked after the duplicate was refused, has the refusal in front of
  // the request in its title.
  const wxString titles[] = {ask, ask, "The name is already in use! " + ask};
  ASSERT_EQ(shown.size(), 3u);
  for (size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE(shown[i].title.utf8_string());
    EXPECT_EQ(shown[i].title, titles[i]);
    EXPECT_EQ(shown[i].message, "Please enter a name");
    EXPECT_EQ(shown[i].proposal, "FilterGroup");
    // The box must be at least as wide as its title bar needs, including the longer title after a
    // refusal.
    EXPECT_GE(shown[i].width, shown[i].needs);
  }
}

}  // namespace
