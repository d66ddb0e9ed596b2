#pragma once
// A main frame for the Google and FIM group tab tests, with the program's
// start-up pieces those tabs use, file dialogs answered from a queue and
// helpers that drive a tab's run and its result rows.
#include <wx/filedlg.h>
#include <wx/notebook.h>
#include <wx/weakref.h>

#include <string>
#include <vector>

#include "app/ui/vorlixframe.h"
#include "search/ui/resultdisplay.h"
#include "support/msgrecorder.h"
#include "support/tempdir.h"

class vxMainSearchGroup;
class vxPopupMenu;

namespace vxtest {

class SiteTabTest : public TempDirTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  VorlixFrame* MakeFrame();
  // The tab the command made, or null.
  template <typename Tab>
  Tab* NewTab(int command) {
    const size_t before = frame->GetNotebook()->GetPageCount();
    SendMenu(command);
    if (frame->GetNotebook()->GetPageCount() != before + 1) return nullptr;
    return dynamic_cast<Tab*>(CurrentPage());
  }
  wxWindow* CurrentPage() const;
  void SendMenu(int command);
  // The next file dialog answers with this path.
  void AnswerFileDialog(const std::string& path) { answers.push_back(path); }
  // Clicks Start and waits until the tab's run has ended.
  bool RunTab(vxMainSearchGroup* tab);
  // The rows of the tab's default result page.
  size_t Rows(vxMainSearchGroup* tab) const;
  // The row of the default page whose URL is `url`, or -1.
  long RowOf(vxMainSearchGroup* tab, const wxString& url) const;
  // Right-clicks that row, so the popup menu refers to it.
  bool RightClick(vxMainSearchGroup* tab, long row);
  bool RowColour(vxMainSearchGroup* tab, long row, const char* colour) const;

  MessageRecorder rec{wxOK};
  wxWeakRef<VorlixFrame> frame;
  std::vector<std::string> answers;
  std::vector<wxMenu*> shown;

 private:
  VorlixFrame::PathAsker previous_asker;
  vxHtmlResultCollection::PopupShower previous_shower;
};

}  // namespace vxtest
