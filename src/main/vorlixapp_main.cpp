// The application object: start-up in a fixed order, then the event loop.
// The program takes nothing from the command line and ends when its main
// frame is gone.
#include <wx/dirdlg.h>
#include <wx/wx.h>

#include <chrono>
#include <cstdio>

#include "app/ui/startup.h"
#include "app/ui/vorlixframe.h"
#include "core/msgbox.h"
#include "core/tracelog.h"
#include "core/ui/messagebox.h"
#include "core/ui/textentrybox.h"
#include "net/threads.h"

class VorlixApp : public wxApp {
 public:
  bool OnInit() override;
  int OnExit() override;
};

bool VorlixApp::OnInit() {
  vxmsg::SetHandler([](const wxString& text, const wxString& caption, long style) {
    return vxMessageBox(nullptr, text, caption, style).Ask();
  });
  vxmsg::SetTextHandler([](const wxString& message, const wxString& caption,
                           const wxString& proposal, wxWindow* parent) {
    return vxTextEntryBox(parent, message, caption, proposal).Ask();
  });
  vxmsg::SetDirHandler([](const wxString& message, const wxString& start, wxWindow* parent) {
    wxDirDialog chooser(parent, message, start, wxDD_DEFAULT_STYLE);
    return chooser.ShowModal() == wxID_OK ? chooser.GetPath() : wxString();
  });
  vxmsg::SetDialogHandler([](wxDialog& dialog) { return dialog.ShowModal(); });
  wxInitAllImageHandlers();
  SetTopWindow(StartVorlix());
  return true;
}

// Quit ends the program once every run has posted its exit notice; the
// workers' own exits may still run library code then, and wx clean-up and
// the static destructors come next. A worker still there after the wait
// is written down: the clean-up may then meet it.
int VorlixApp::OnExit() {
  if (!vxCoreThread::WaitUntilAllGone(std::chrono::seconds(10))) {
    const wxString text =
        wxString::Format("%d worker thread(s) had not ended after 10 seconds; Vorlix ends anyway.",
                         vxCoreThread::LiveCount());
    vxXLogMessage("VorlixApp::OnExit", 1, text);
    fprintf(stderr, "Vorlix: %s\n", static_cast<const char*>(text.utf8_str()));
  }
  return wxApp::OnExit();
}

wxIMPLEMENT_APP(VorlixApp);
