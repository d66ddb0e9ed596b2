#include "app/ui/defaultdirsdialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dir.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "core/msgbox.h"
#include "core/ui/widgets.h"

// ---- vxDefaultDirDisplay ----

vxDefaultDirDisplay::vxDefaultDirDisplay(wxWindow* parent, const wxString& name)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name) {
  MakeLabels();
  MakeRest();
  grid = new wxFlexGridSizer(rows, 4, 3, 3);
  grid->SetFlexibleDirection(wxHORIZONTAL);
  grid->AddGrowableCol(2, 1);
  for (unsigned long row = 0; row < rows; ++row) InsertRow(row);
  SetSizer(grid);
  Bind(wxEVT_BUTTON, &vxDefaultDirDisplay::DisplayDirpicker, this);
}

void vxDefaultDirDisplay::MakeLabels() {
  for (unsigned row = 0; row < rows; ++row) {
    names[row] = new wxStaticText(this, wxID_ANY, globalsettings::gv_dirlabels[row]);
    separators[row] = new wxStaticText(this, wxID_ANY, " : ");
  }
}

void vxDefaultDirDisplay::MakeRest() {
  const wxArrayString& dirs = *globalsettings::globaldirs;
  for (unsigned row = 0; row < rows; ++row) {
    boxes[row] = new wxTextCtrl(this, wxID_ANY, row < dirs.size() ? dirs[row] : wxString());
    pickers[row] = new wxButton(this, vxID_DDD_PICKFIRST + int(row), "Pick...");
  }
}

void vxDefaultDirDisplay::InsertRow(unsigned long row) {
  wxCHECK_RET(row < rows, "no such row");
  grid->Add(names[row], 0, wxALIGN_CENTER_VERTICAL, 0);
  grid->Add(separators[row], 0, wxALIGN_CENTER_VERTICAL, 0);
  grid->Add(boxes[row], 1, wxEXPAND, 0);
  grid->Add(pickers[row], 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 3);
}

wxString vxDefaultDirDisplay::GetValue(unsigned long row) const {
  return row < rows ? boxes[row]->GetValue() : wxString();
}

int vxDefaultDirDisplay::TestDirs() const {
  for (unsigned row = 0; row < rows; ++row)
    if (!wxDir::Exists(boxes[row]->GetValue())) return int(row);
  return -1;
}

void vxDefaultDirDisplay::SaveValues() const {
  wxArrayString& dirs = *globalsettings::globaldirs;
  dirs.resize(rows);
  for (unsigned row = 0; row < rows; ++row) dirs[row] = boxes[row]->GetValue();
}

void vxDefaultDirDisplay::DisplayDirpicker(wxCommandEvent& event) {
  const int row = event.GetId() - vxID_DDD_PICKFIRST;
  wxCHECK_RET(row >= 0 && row < int(rows), "a button of no row");
  ChooseDirectoryInto(this, boxes[row]);
}

// ---- vxDefaultDirsDialog ----

vxDefaultDirsDialog::vxDefaultDirsDialog(wxWindow* parent, wxWindowID id, const wxString& name)
    : wxDialog(parent, id, "Default Settings", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE, name) {
  logbox = new wxCheckBox(this, wxID_ANY, "Do Logging (changes take effect after restart)");
  // The choice that will be saved, so that a second visit shows what the
  // first one chose.
  logbox->SetValue(globalsettings::logchange);
  sizeguide = new vxFilesizeHintWidget(this, wxID_ANY);
  rowsizer = new wxBoxSizer(wxHORIZONTAL);
  rowsizer->Add(sizeguide, 0, wxEXPAND | wxALL, 3);
  rowsizer->Add(logbox, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
  dirgrid = new vxDefaultDirDisplay(this, "DefaultDirDisplay ");
  savebutton = new wxButton(this, vxID_DDD_SAVE, "Save and Close");
  topsizer = new wxBoxSizer(wxVERTICAL);
  topsizer->Add(rowsizer, 0, wxEXPAND | wxALL, 1);
  topsizer->Add(dirgrid, 0, wxEXPAND | wxALL, 3);
  topsizer->Add(savebutton, 0, wxALIGN_RIGHT | wxALL, 3);
  SetSizer(topsizer);
  // The fitted size is also the least, and the wider size is set for the
  // client area: a window manager's frame, known only once it decorates
  // the dialog, must not come out of the controls' height.
  topsizer->SetSizeHints(this);
  const wxSize fitted = GetClientSize();
  SetClientSize(int(fitted.GetWidth() * 1.3), fitted.GetHeight());
  Layout();

  Bind(wxEVT_BUTTON, &vxDefaultDirsDialog::SaveButton, this, vxID_DDD_SAVE);
  Bind(wxEVT_CLOSE_WINDOW, &vxDefaultDirsDialog::OnClose, this);
  Bind(wxEVT_CHAR_HOOK, &vxDefaultDirsDialog::OnCharHook, this);
}

void vxDefaultDirsDialog::ShowErrorMessage(int row) {
  wxCHECK_RET(row >= 0 && row < int(globalsettings::GV_NUMVALS), "no such row");
  vxmsg::Show("Error: The directory '" + dirgrid->GetValue(unsigned(row)) +
                  "' does not exist. Please correct the Error.",
              "Save Aborted", wxOK | wxICON_ERROR);
}

void vxDefaultDirsDialog::SaveButton(wxCommandEvent&) {
  const int row = dirgrid->TestDirs();
  if (row >= 0) {
    ShowErrorMessage(row);
    return;
  }
  {
    wxBusyCursor busy;
    globalsettings::logchange = logbox->GetValue();
    globalsettings::ficsize_hint = unsigned(sizeguide->GetValue());
    dirgrid->SaveValues();
  }
  Close();
}

// A modeless dialog would only hide; each use of the command makes a new one.
void vxDefaultDirsDialog::OnClose(wxCloseEvent&) { Destroy(); }

// A dialog turns Escape into a click on its Cancel button; this one has
// none, and Escape leaves it as the close box does, saving nothing.
void vxDefaultDirsDialog::OnCharHook(wxKeyEvent& event) {
  if (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers()) {
    Close();
    return;
  }
  event.Skip();
}
