#pragma once
// A small frame that runs one download at a time through its progress
// panel: Start asks the site class to begin a run, the run's end keeps or
// drops what it made, and closing or quitting during a run stops it and
// waits for the thread's exit notice (the run's events still come to the
// panel until then). A window closed during its run is hidden until then;
// opened again, it shows that run to its end and stays.
#include <wx/frame.h>
#include <wx/window.h>

#include <functional>
#include <memory>

#include "net/downloadparams.h"
#include "net/ui/quitstopper.h"

class wxBoxSizer;
class vxProgressPanelBase;
class vxThreadEvent;

class vxDownloadFrame : public wxFrame, public vxQuitStopper {
 public:
  ~vxDownloadFrame() override;

  // From Start until the run's thread has exited.
  bool RunActive() const { return run_live_; }
  // Closed by the user while its run still stops: hidden, not yet gone.
  bool ClosedDuringRun() const { return closing_ && run_live_; }
  // Shows the window and brings it to the front; a window closed during its
  // run is back for good (the stop it ordered stands). False when the
  // window is on its way out: closed and its run over, or stopped by Quit.
  bool ShowAgain();
  bool StopForQuit(std::function<void(int)> on_exit) override;

 protected:
  vxDownloadFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                  const wxString& name);

  // Lays the frame out around its panel (750 pixels wide, centred); the
  // run's events go to the panel.
  void PlacePanel(vxProgressPanelBase* panel);
  // Starts the thread of a new run; false, with nothing kept, when no run
  // could start.
  virtual bool BeginRun() = 0;
  // What the run made: taken after a good end, dropped otherwise.
  virtual void KeepNew() = 0;
  virtual void DropNew() = 0;
  // Tells the user why Start starts nothing: another window's run (hidden
  // when that window was closed) holds the new data until its thread exits.
  static void ReportEarlierRun();
  // The panel's end notices.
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
  // Closed or quitting while the run went on: what it made is dropped.
  bool closing_ = false;
};

// The window of this kind under `parent` that was closed while its run still
// stops, or null: opening the window again shows that one.
template <class Window>
Window* FindClosedDuringRun(wxWindow* parent) {
  for (wxWindow* child : parent->GetChildren())
    if (auto* window = dynamic_cast<Window*>(child); window != nullptr && window->ClosedDuringRun()) return window;
  return nullptr;
}
