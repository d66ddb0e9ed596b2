#pragma once
// The worker thread of one Google run: result pages until the page count
// the pages themselves report. A page that cannot be fetched or is no
// result page ends the run; its end counts the pages it never searched once
// a page told how many there are.
#include <wx/string.h>

#include "search/searchthreads.h"

class vxGoogleResColl;

// Google's page for programs without JavaScript: a <noscript> block that
// refreshes to its notice. Reads the page once, however many <noscript>
// elements it opens.
bool GoogleNeedsJavaScript(const wxString& page);

class vxGoogleThread : public vxSingleSearchThreadBase {
 public:
  vxGoogleThread() = default;

  ExitCode Entry() override;
  void PreFetch1() override;
  void PreFetch2() override {}
  void SetUrl() override;
  bool ProcessPage() override;
  unsigned long NewPagecount() const override;
  vxDown::Because PageReason() const override;

 private:
  vxGoogleResColl* googleresults = nullptr;  // not owned
};
