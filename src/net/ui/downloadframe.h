#pragma once
// A small frame that runs one download at a time through its progress
// panel: Start asks the site class to begin a run, the run's end keeps or
// drops what it made, and closing or quitting during a run stops it and
// waits for the thread's exit notice (the run's events still come to the
// panel until then). A window closed during its run is hidden until then;
// opened again, it shows that run to its end and stays (the stop it
// ordered stands).
#include <wx/frame.h>
#include <wx/window.h>

#include <memory>

#include "net/downloadparams.h"
#include "net/ui/runwindow.h"

class wxBoxSizer;
class vxProgressPanelBase;
class vxThreadEvent;

class vxDownloadFrame : public wxFrame, public vxRunWindow {
 public:
  ~vxDownloadFrame() override;

  bool RunActive() const override { return run_live_; }

 protected:
  vxDownloadFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                  const wxString& name);

  // Lays the frame out around its panel (750 pixels wide, centred); the
  // run's events go to the panel.
  void PlacePanel(vxProgressPanelBase* panel);
  vxProgressPanelBase* RunPanel() const override { return runpanel_; }
  // Starts the thread of a new run; false, with nothing kept, when no run
  // could start.
  virtual bool BeginRun() = 0;
  // What the run made: taken after a good end, dropped otherwise.
  virtual void KeepNew() = 0;
  virtual void DropNew() = 0;
  // Tells the user why Start starts nothing: another window's run (hidden
  // when that window was closed) holds the new data until its thread exits.
  static void ReportEarlierRun();
  // The panel's end notices; a run that ended after a close or Quit
  // keeps nothing.
  void RunFinished();
  void RunFailed();

  wxBoxSizer* sizer;
  std::unique_ptr<vxDownloadParams> params;

 private:
  void StartButton(wxCommandEvent& event);
  void OnClose(wxCloseEvent& event);
  void OnExited(vxThreadEvent& event);

  vxProgressPanelBase* runpanel_ = nullptr;
  bool run_live_ = false;
};
