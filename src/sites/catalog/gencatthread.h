#pragma once
// Downloads a new general catalogue: one index page per entry of a section
// list, each parsed by the site's thread class into a section of the new
// catalogue.
#include <wx/string.h>

#include "net/threads.h"
#include "sites/catalog/gencatmanager.h"

class vxGenCatThread : public vxDownloadThread {
 public:
  vxGenCatThread();

  // Before Create: the catalogue to fill (kept alive by the thread) and the
  // section pages to fetch (the thread walks its own copy).
  void SetStartData(vxGen_CatHolderPtr holder, const vxGenSecData& section_list);

  ExitCode Entry() override;
  void PreFetch1() override;
  void PreFetch2() override {}
  void SetUrl() override;
  unsigned long NewPagecount() const override { return pagecount; }
  void PostPageAction() override {}

  // Installs the bad-page check of a section type, and the name of its
  // site, in the run's parameters.
  virtual void AssignCheckPage(const wxString& type_id) = 0;

 protected:
  vxGen_CatHolderPtr holder;
  vxGenSecData seclist;
  wxString curr_type;
  wxString curr_name;
};
