#pragma once
// The worker thread of an FFN search run: walks the selected categories,
// fetches each one's listing pages, makes the category's result list from
// page 1 and hands it the later pages. A category whose first page cannot
// be had is skipped, named and counted; a failure on a later page, a site
// that refuses the program or gives no answer, or a stop ends the run, and
// its end counts the category it ended in (begun when a page of it was
// read) and those it never searched, with the reason.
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
  void PreFetch1() override;
  void SetUrl() override;
  bool ProcessPage() override;

 private:
  FirstPages BeginCategory() override;

  vxFFNResColl* ffnresults = nullptr;  // not owned
  vxFFNSearch* ffnsearch = nullptr;    // not owned
};
