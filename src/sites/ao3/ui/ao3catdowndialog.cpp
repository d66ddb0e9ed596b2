/*
 * Fits the generic fandom download window to AO3: Initialize points it at the AO3 catalogue
 * manager and name list, and MakeTypedThread supplies the AO3 download thread.
 */
#include "sites/ao3/ui/ao3catdowndialog.h"

#include "sites/ao3/ao3catdata.h"

vxAO3Cat_DownDialog::vxAO3Cat_DownDialog(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : vxGenCat_DownDialog(parent, id, pos, size) {
  SetTitle("Archive Of Our Own fandom downloader");
  Initialize();
}

std::unique_ptr<vxGenCatThread> vxAO3Cat_DownDialog::MakeTypedThread() const {
  return std::make_unique<vxAO3CatThread>();
}

bool vxAO3Cat_DownDialog::Initialize() {
  manager = ao3_catdata::ao3_catmanager;
  seclist = ao3_catdata::ao3_nameslinks;
  return true;
}
