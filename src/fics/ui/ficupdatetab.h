#pragma once
// The downloaded-fic updater tab: the folder of downloaded fics, the size
// guide for rewritten fics, whether completed stories are checked too, a
// two-gauge progress panel, one line per checked fic that changed or
// failed, and the run's end line, which counts every fic of the folder.
// Every end of a run reaches the main frame as vx_PP_SRCHFAIL_EVENT with the
// tab's window id, sent once the run's thread has exited, so the frame can
// close the tab (or finish Quit) safely then.
#include <wx/panel.h>

#include <memory>
#include <vector>

#include "net/ui/progresspanels.h"

class wxCheckBox;
class wxStaticText;
class wxTextCtrl;
class vxDirPicker;
class vxDownloadParams;
class vxFicDownParams;
class vxFilesizeHintWidget;
class vxThreadEvent;

// The tab's progress panel: a multi panel that reports to the tab; the
// thread's fic reports pass through it up to the tab, whose end line
// counts every fic (a failed fic's category ends skipped).
class vxFic_UpdatePanel : public vxProgressPanelMulti {
 public:
  vxFic_UpdatePanel(wxWindow* parent, vx_MPP_Config cfg, const wxString& name)
      : vxProgressPanelMulti(parent, cfg, name) {
    CountSkippedCategories(false);
  }
};

class vxFic_UpdateDisplay : public wxPanel {
 public:
  vxFic_UpdateDisplay(wxWindow* parent, wxWindowID id, const wxString& name);
  ~vxFic_UpdateDisplay() override;

  // Orders a run in progress to stop; true when one was running, so that
  // its end is reported later.
  bool StopUpdate();
  void Reset();
  // From Start until the run's thread has exited.
  bool RunActive() const { return run_ != nullptr; }

  vxDirPicker* GetDirPicker() const { return dirpicker; }
  vxFilesizeHintWidget* GetSizeGuide() const { return sizeguide; }
  wxCheckBox* GetCheckCompleted() const { return checkcompleted; }
  vxFic_UpdatePanel* GetProgressPanel() const { return progress; }
  wxStaticText* GetStatusLabel() const { return statuslabel; }
  wxTextCtrl* GetResultsBox() const { return results; }
  // The status line as the run gave it (the label holds it wrapped).
  const wxString& GetStatusLine() const { return statusline_; }

 private:
  struct Run;
  void StartLaunched(wxCommandEvent& event);
  void HandleNoFilesEvent(wxCommandEvent& event);
  void HandleUpdateAnswerEvent(wxCommandEvent& event);
  // The run's tally: its end line.
  void HandleTallyEvent(wxCommandEvent& event);
  void HandleFinished(wxCommandEvent& event);
  void HandleHalted(wxCommandEvent& event);
  void OnRunExited(vxThreadEvent& event);
  // The status line, wrapped to the box's width and whole in its tooltip.
  void SetStatusLine(const wxString& text);
  void FitStatusLine();
  // The tooltip of the fic line under the pointer.
  void OnResultsMotion(wxMouseEvent& event);
  // Tells the frame that the run is over, once its thread has exited.
  void ReportEnd();
  bool Launch(std::unique_ptr<Run> run);

  vxDirPicker* dirpicker;
  vxFilesizeHintWidget* sizeguide;
  wxCheckBox* checkcompleted;
  vxFic_UpdatePanel* progress;
  wxStaticText* statuslabel;
  wxTextCtrl* results;
  wxString statusline_;
  // Each fic line whole, with its detail: its tooltip.
  std::vector<wxString> tips_;
  bool runmade = false;
  // What the running thread was lent; freed with its exit notice.
  std::unique_ptr<Run> run_;
  bool endpending_ = false;
};
