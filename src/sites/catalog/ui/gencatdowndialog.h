#pragma once
// The window that downloads a new general catalogue: one progress panel
// whose Start runs the site's thread into a new catalogue; the manager
// takes that catalogue when the run finished every page and drops it
// otherwise. The site class gives the thread, the manager and the pages.
#include <wx/frame.h>

#include <functional>
#include <memory>

#include "net/downloadparams.h"
#include "net/threads.h"
#include "net/ui/progresspanels.h"
#include "sites/catalog/gencatmanager.h"
#include "sites/catalog/gencatthread.h"

class wxBoxSizer;

class vxGenCat_DownDialog : public wxFrame {
 public:
  vxGenCat_DownDialog(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);
  ~vxGenCat_DownDialog() override;

  virtual std::unique_ptr<vxGenCatThread> MakeTypedThread() const = 0;
  // Sets the manager and the section list.
  virtual bool Initialize() = 0;

  // Posts vx_GENCAT_SIGNAL_DONE to the parent.
  void PostAllDone() const;
  vxProgressPanelSingle* GetPanel() const { return progress; }
  // From Start until the run's thread has exited.
  bool RunActive() const { return run_live_; }
  // Quit: stops a run in progress; `on_exit` gets the window id once the
  // run's thread has exited. False, and nothing kept, without a run.
  bool StopForQuit(std::function<void(int)> on_exit);

 protected:
  vxProgressPanelSingle* progress;
  wxBoxSizer* sizer;
  std::shared_ptr<vxGenCatManager> manager;
  std::shared_ptr<vxGenSecData> seclist;
  wxString done_text;
  std::unique_ptr<vxDownloadParams> params;

 private:
  void StartButton(wxCommandEvent& event);
  void OnSignal_End(wxCommandEvent& event);
  void OnSignal_Abort(wxCommandEvent& event);
  void OnClose(wxCloseEvent& event);
  void OnExited(vxThreadEvent& event);
  void StopRun();

  bool run_live_ = false;
  // Closed or quitting while the run went on: its catalogue is dropped.
  bool closing_ = false;
  std::function<void(int)> exit_hook_;
};
