#pragma once
// Search tabs driven through the main frame: the frame, its current tab,
// the commands that open tabs, and answers for its file dialogs.
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/weakref.h>

#include <string>
#include <vector>

#include "app/ui/vorlixframe.h"
#include "support/guiwait.h"
#include "support/msgrecorder.h"
#include "support/tempdir.h"

namespace vxtest {

class FrameTabTest : public TempDirTest {
 protected:
  // Closes the frame (the tabs with it) and gives the file dialogs back.
  void TearDown() override;

  VorlixFrame* MakeFrame();
  // Destroys the frame and waits until it is gone.
  void DestroyFrame();
  // The current tab as Tab, or null.
  template <class Tab>
  Tab* CurrentTab() {
    const int at = frame->GetNotebook()->GetSelection();
    return at < 0 ? nullptr : dynamic_cast<Tab*>(frame->GetNotebook()->GetPage(at));
  }
  // Sends the command; the tab it added, or null when it added none.
  template <class Tab>
  Tab* NewTabBy(int command) {
    const size_t before = frame->GetNotebook()->GetPageCount();
    SendCommand(frame, command);
    PumpEvents();
    if (frame->GetNotebook()->GetPageCount() != before + 1) return nullptr;
    return CurrentTab<Tab>();
  }
  // Whether the frame's menu bar has the command on.
  bool Enabled(int id) { return frame->GetMenuBar()->IsEnabled(id); }
  // The next file dialog answers with this path.
  void AnswerFileDialog(const std::string& path) { answers.push_back(path); }

  MessageRecorder rec{wxOK};
  wxWeakRef<VorlixFrame> frame;
  std::vector<std::string> answers;
  VorlixFrame::PathAsker previous_asker = VorlixFrame::SetPathAsker(
      [this](const VorlixFrame::FileQuestion&, wxString& path) {
        if (answers.empty()) return false;
        path = wxString::FromUTF8(answers.front());
        answers.erase(answers.begin());
        return true;
      });
};

}  // namespace vxtest
