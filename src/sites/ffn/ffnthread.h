#pragma once
// The worker thread of an FFN search run: walks the selected categories,
// fetches each one's listing pages, makes the category's result list from
// page 1 and hands it the later pages. A category whose first page cannot
// be had is skipped; a failure on a later page ends the run.
#include <wx/string.h>

#include "search/searchthreads.h"

class vxFFNResColl;
class vxFFNSearch;

// The fetched page is cut short (no footer): fetch it again.
bool FFNPageCheck(const wxString& page);
// The site says the page does not exist: never fetched again.
bool FFNPageCheckMissing(const wxString& page);

class vxFFNThread : public vxMultiSearchThreadBase {
 public:
  vxFFNThread() = default;

  ExitCode Entry() override;
  bool FetchCurrentCatgeory();
  void PreFetch1() override;
  void SetUrl() override;
  bool ProcessPage() override;

 private:
  int catcounter = 0;
  vxFFNResColl* ffnresults = nullptr;  // not owned
  vxFFNSearch* ffnsearch = nullptr;    // not owned
};
