#pragma once
// The window that downloads a new general catalogue: one progress panel
// whose Start runs the site's thread into a new catalogue; the manager
// takes that catalogue when the run finished every page and drops it
// otherwise. The site class gives the thread, the manager and the pages.
#include <memory>

#include "net/threads.h"
#include "net/ui/downloadframe.h"
#include "net/ui/progresspanels.h"
#include "sites/catalog/gencatmanager.h"
#include "sites/catalog/gencatthread.h"

class vxGenCat_DownDialog : public vxDownloadFrame {
 public:
  vxGenCat_DownDialog(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);
  ~vxGenCat_DownDialog() override;

  virtual std::unique_ptr<vxGenCatThread> MakeTypedThread() const = 0;
  // Sets the manager and the section list.
  virtual bool Initialize() = 0;

  // Posts vx_GENCAT_SIGNAL_DONE to the parent.
  void PostAllDone() const;
  vxProgressPanelSingle* GetPanel() const { return progress; }

 protected:
  bool BeginRun() override;
  void KeepNew() override;
  void DropNew() override;

  vxProgressPanelSingle* progress;
  std::shared_ptr<vxGenCatManager> manager;
  std::shared_ptr<vxGenSecData> seclist;
  wxString done_text;
};
