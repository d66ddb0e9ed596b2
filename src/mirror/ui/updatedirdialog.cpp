#include "mirror/ui/updatedirdialog.h"

#include <wx/button.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <memory>

#include "core/globalsettings.h"
#include "core/msgbox.h"
#include "core/ui/widgets.h"
#include "mirror/dirupdatethread.h"
#include "mirror/dirupdater.h"
#include "net/rungate.h"
#include "net/ui/progresspanels.h"

// ---- vxUpdateDirectoryPickPanel ----

vxUpdateDirectoryPickPanel::vxUpdateDirectoryPickPanel(wxWindow* parent, const wxString& name)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name) {
  MakeWidgets();
  grid = new wxFlexGridSizer(2, 3, 3, 3);
  grid->SetFlexibleDirection(wxHORIZONTAL);
  grid->AddGrowableCol(1, 1);
  grid->Add(sourcelabel, 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(sourcebox, 1, wxEXPAND);
  grid->Add(sourcepick, 0);
  grid->Add(targetlabel, 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(targetbox, 1, wxEXPAND);
  grid->Add(targetpick, 0);
  SetSizer(grid);
  Bind(wxEVT_BUTTON, &vxUpdateDirectoryPickPanel::DisplayDirpicker, this);
}

void vxUpdateDirectoryPickPanel::MakeWidgets() {
  const wxArrayString& dirs = *globalsettings::globaldirs;
  sourcelabel = new wxStaticText(this, wxID_ANY, "Source Directory : ");
  targetlabel = new wxStaticText(this, wxID_ANY, "Target Directory : ");
  sourcebox = new wxTextCtrl(this, wxID_ANY, dirs.size() > 6 ? dirs[6] : wxString());
  targetbox = new wxTextCtrl(this, wxID_ANY, dirs.size() > 7 ? dirs[7] : wxString());
  sourcepick = new wxButton(this, vxID_UDPP_PICKSOURCE, "Pick...");
  targetpick = new wxButton(this, vxID_UDPP_PICKTARGET, "Pick...");
}

wxString vxUpdateDirectoryPickPanel::GetValue(bool source) const {
  return GetBox(source)->GetValue();
}

void vxUpdateDirectoryPickPanel::DisplayDirpicker(wxCommandEvent& event) {
  const int index = event.GetId() - vxID_UDPP_PICKSOURCE;
  wxCHECK_RET(index == 0 || index == 1, "a button of no directory box");
  ChooseDirectoryInto(this, GetBox(index == 0));
}

// ---- vxUpdateDirectory_Dialog ----

vxUpdateDirectory_Dialog::vxUpdateDirectory_Dialog(wxWindow* parent, wxWindowID id,
                                                   const wxString& title, const wxString& name)
    // Laid out at its size from its first show: closed before a window
    // manager had placed it, the menu would bring it back 2 x 1 pixels
    // large, its labels cut to "...".
    : vxShownAtOnce(parent, id, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE, name),
      vxRunWindow(static_cast<wxWindow&>(*this)) {
  pickpanel = new vxUpdateDirectoryPickPanel(this, "UpdateDirectoryPickPanel");
  progress = new vxProgressPanelSingle(this, "UpdateDirectoryProgressPanel");
  mainsizer = new wxBoxSizer(wxVERTICAL);
  mainsizer->Add(pickpanel, 0, wxEXPAND | wxALL, 3);
  mainsizer->Add(progress, 0, wxEXPAND | wxALL, 3);
  SetSizer(mainsizer);
  SetSize(705, 180);
  Layout();

  // The panel shows how the run ended; nothing more to do here.
  Bind(vx_PP_SRCHDONE_EVENT, &vxUpdateDirectory_Dialog::EvRunEnded, this);
  Bind(vx_PP_SRCHFAIL_EVENT, &vxUpdateDirectory_Dialog::EvRunEnded, this);
  Bind(wxEVT_BUTTON, &vxUpdateDirectory_Dialog::EvStartButton, this, vxID_PP_STARTSTOP);
  Bind(wxEVT_CLOSE_WINDOW, &vxUpdateDirectory_Dialog::OnClose, this);
  CloseOnEscape();
  progress->Bind(vx_DOWNL_EXITED_EVENT, &vxUpdateDirectory_Dialog::OnExited, this);
}

void vxUpdateDirectory_Dialog::EvRunEnded(wxCommandEvent&) {}

bool vxUpdateDirectory_Dialog::GetDirectories(wxString& message) {
  sourcedir = pickpanel->GetValue(true);
  targetdir = pickpanel->GetValue(false);
  if (!wxDir::Exists(sourcedir)) {
    message = "Source Directory does not exist!";
  } else if (!wxDir::Exists(targetdir)) {
    message = "Target Directory does not exist!";
  } else if (sourcedir == targetdir) {
    message = "The directories must be different!";
  } else if (!CanEnterDirectory(sourcedir)) {
    message = "The Source Directory cannot be read!";
  } else if (!wxFileName::IsDirWritable(targetdir)) {
    message = "The Target Directory cannot be written to!";
  } else if (RootsOverlap(sourcedir, targetdir)) {
    // A target holding the source would delete it, and a source holding
    // the target would copy into itself.
    message = "The directories must not be one and the same or lie one inside the other!";
  } else {
    message = "No Problem";
    return true;
  }
  return false;
}

void vxUpdateDirectory_Dialog::EvStartButton(wxCommandEvent&) {
  wxString message;
  const bool refused = Closing() || !vxrungate::MayStart();  // closed, or Quit has begun
  if (refused || !GetDirectories(message)) {
    if (!refused) vxmsg::Show(message, "Directory Problem", wxICON_ERROR | wxCANCEL);
    progress->CancelStart();
    return;
  }
  auto thread = std::make_unique<vxDirUpdate_Thread>();
  thread->SetDirectories(sourcedir, targetdir, progress->RunTarget(), progress->GetId(), progress->GetPauser());
  // Another window (the menu opens one while this one is in view) may run
  // in the same trees.
  if (!thread->ClaimDirectories()) {
    vxmsg::Show("Another run is already working in one of these directories!", "Directory Problem",
                wxICON_ERROR | wxCANCEL);
    progress->CancelStart();
    return;
  }
  if (thread->Run() != wxTHREAD_NO_ERROR) {
    progress->CancelStart();
    return;
  }
  thread.release();  // detached: it deletes itself after its exit notice
  ++liveruns_;
}

vxProgressPanelBase* vxUpdateDirectory_Dialog::RunPanel() const { return progress; }

// The run goes on to its end, also hidden or paused; the window goes after
// its exit notice unless it was shown again.
void vxUpdateDirectory_Dialog::OnClose(wxCloseEvent&) { HideDuringRun(); }

void vxUpdateDirectory_Dialog::OnExited(vxThreadEvent& event) {
  event.Skip();  // the panel frees the run's pause gate
  if (liveruns_ > 0) --liveruns_;
  GoIfClosed();
}
