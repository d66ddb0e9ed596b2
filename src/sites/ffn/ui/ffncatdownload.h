#pragma once
// The FFN catalogue download window: one multi-category progress panel whose
// Start runs the catalogue thread into a new catalogue. A good run has the
// manager swap it in and tells the main frame; a failed or stopped one
// leaves the current catalogue in use.
#include <wx/frame.h>

#include "net/ui/downloadframe.h"
#include "net/ui/progresspanels.h"

class vxFFN_CatManager;

enum { vxID_FFNCATDOWNLOAD = 6229 };

class vxFFN_ProgressPanel : public vxProgressPanelMultiBase {
 public:
  vxFFN_ProgressPanel(wxWindow* parent, wxEvtHandler* download_window, const wxString& name);

  void Reset() override;
  void ReduceSize() override { ReduceSizeInt(nullptr); }
  void UnReduceSize() override { UnReduceSizeInt(nullptr); }
  void SetupSizers() override { LayoutMulti(nullptr); }
  // vx_FFNCDS_DONE_EVENT, or vx_FFNCDS_ABORT_EVENT for a stop or a
  // failure alike, to the download window.
  void PostFinished() override;
  void PostFaliure(bool halted) override;
  void PostStopping() override {}
  void PostStarted() override {}

 private:
  void PostToWindow(wxEventType type);

  wxEvtHandler* target;
};

class vxFFNCatDownloadStatus : public vxDownloadFrame {
 public:
  vxFFNCatDownloadStatus(wxWindow* parent, wxWindowID id, vxFFN_CatManager* manager,
                         const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);

  // Posts vx_FFNCDS_SIGNAL_DONE to the parent, the main frame.
  void PostAllDone() const;
  vxFFN_ProgressPanel* GetPanel() const { return progress; }

 protected:
  bool BeginRun() override;
  void KeepNew() override;
  void DropNew() override;

 private:
  vxFFN_ProgressPanel* progress;
  vxFFN_CatManager* manager;
};
