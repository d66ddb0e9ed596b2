#pragma once
// The directory sync/update tool: pick a source and a target directory and
// mirror the source tree onto the target tree in a worker thread, with one
// progress panel. Closed during a run (running or paused) it is only
// hidden with its run, which Tools > Update Directory shows again; the
// window goes once the run has exited.
#include <wx/dialog.h>
#include <wx/panel.h>

#include "core/ui/shownatonce.h"
#include "net/threads.h"
#include "net/ui/runwindow.h"

class wxButton;
class wxFlexGridSizer;
class wxBoxSizer;
class wxStaticText;
class wxTextCtrl;
class vxProgressPanelSingle;

enum {
  vxID_UDPP_PICKSOURCE = 6299,
  vxID_UDPP_PICKTARGET = 6300,
};

class vxUpdateDirectoryPickPanel : public wxPanel {
 public:
  vxUpdateDirectoryPickPanel(wxWindow* parent, const wxString& name);

  // The source box's text (true) or the target box's.
  wxString GetValue(bool source) const;
  wxTextCtrl* GetBox(bool source) const { return source ? sourcebox : targetbox; }

 private:
  void MakeWidgets();
  void DisplayDirpicker(wxCommandEvent& event);

  wxStaticText* sourcelabel;
  wxStaticText* targetlabel;
  wxTextCtrl* sourcebox;
  wxTextCtrl* targetbox;
  wxButton* sourcepick;
  wxButton* targetpick;
  wxFlexGridSizer* grid;
};

class vxUpdateDirectory_Dialog : public vxShownAtOnce<wxDialog>, public vxRunWindow {
 public:
  vxUpdateDirectory_Dialog(wxWindow* parent, wxWindowID id, const wxString& title,
                           const wxString& name);

  // Takes both boxes' texts and checks them; false with the problem's text.
  bool GetDirectories(wxString& message);
  bool RunActive() const override { return liveruns_ > 0; }
  vxUpdateDirectoryPickPanel* GetPickPanel() const { return pickpanel; }
  vxProgressPanelSingle* GetProgressPanel() const { return progress; }

 protected:
  vxProgressPanelBase* RunPanel() const override;

 private:
  void EvRunEnded(wxCommandEvent& event);
  void EvStartButton(wxCommandEvent& event);
  void OnClose(wxCloseEvent& event);
  void OnExited(vxThreadEvent& event);

  vxUpdateDirectoryPickPanel* pickpanel;
  vxProgressPanelSingle* progress;
  wxBoxSizer* mainsizer;
  wxString sourcedir;
  wxString targetdir;
  // Runs whose thread has not yet exited (a new run may start before the
  // last one's exit notice has arrived).
  int liveruns_ = 0;
};
