#pragma once
// The "AO3 Categories..." window: downloads AO3's 11 media pages into a new
// fandom catalogue.
#include "sites/catalog/ui/gencatdowndialog.h"

enum { vxID_AO3CATDOWNLOAD = 6234 };

class vxAO3Cat_DownDialog : public vxGenCat_DownDialog {
 public:
  vxAO3Cat_DownDialog(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                      const wxSize& size = wxDefaultSize);

  std::unique_ptr<vxGenCatThread> MakeTypedThread() const override;
  bool Initialize() override;
};
