#pragma once
// The settings dialog: the eight default directories, the file-size guide
// and the logging choice for the next start, changed in memory only when
// every directory exists ("Save and Close"). The settings file is written
// at Quit.
#include <wx/dialog.h>
#include <wx/panel.h>

#include "core/globalsettings.h"

class wxButton;
class wxBoxSizer;
class wxCheckBox;
class wxFlexGridSizer;
class wxStaticText;
class wxTextCtrl;
class vxFilesizeHintWidget;

enum {
  vxID_DDD_PICKFIRST = 6269,  // the "Pick..." button of row i is 6269 + i
  vxID_DDD_SAVE = 6289,
};

// One row per default directory: label, separator, text box, "Pick...".
class vxDefaultDirDisplay : public wxPanel {
 public:
  vxDefaultDirDisplay(wxWindow* parent, const wxString& name);

  // The row's text; empty above the last row.
  wxString GetValue(unsigned long row) const;
  // The first row whose text is no existing directory; -1 when all are.
  int TestDirs() const;
  // Copies the rows into the default directories, in row order.
  void SaveValues() const;
  wxTextCtrl* GetBox(unsigned long row) const { return row < rows ? boxes[row] : nullptr; }

 private:
  static constexpr unsigned rows = globalsettings::GV_NUMVALS;

  void MakeLabels();
  void MakeRest();
  void InsertRow(unsigned long row);
  void DisplayDirpicker(wxCommandEvent& event);

  wxStaticText* names[rows];
  wxStaticText* separators[rows];
  wxTextCtrl* boxes[rows];
  wxButton* pickers[rows];
  wxFlexGridSizer* grid;
};

class vxDefaultDirsDialog : public wxDialog {
 public:
  vxDefaultDirsDialog(wxWindow* parent, wxWindowID id, const wxString& name);

  void ShowErrorMessage(int row);
  wxCheckBox* GetLoggingBox() const { return logbox; }
  vxFilesizeHintWidget* GetSizeGuide() const { return sizeguide; }
  vxDefaultDirDisplay* GetGrid() const { return dirgrid; }

 private:
  void SaveButton(wxCommandEvent& event);
  void OnClose(wxCloseEvent& event);
  void OnCharHook(wxKeyEvent& event);

  wxCheckBox* logbox;
  vxFilesizeHintWidget* sizeguide;
  wxBoxSizer* rowsizer;
  vxDefaultDirDisplay* dirgrid;
  wxButton* savebutton;
  wxBoxSizer* topsizer;
};
