#pragma once
// A fetching thread that is never run: a test fetches through it as a
// run's thread does (GetUrl, then NextAction) and reads what the fetch
// met.
#include <wx/string.h>

#include "net/fetchtrouble.h"
#include "net/pageretriever.h"
#include "net/threads.h"

namespace vxtest {

class Fetcher : public vxThreadWithDownload {
 public:
  ExitCode Entry() override { return nullptr; }
  const vxDown::FetchTrouble& Trouble() const { return trouble_; }
  // A header check before an item's page, as Fic Download makes for AO3:
  // true when the page may be asked.
  bool CheckHeader(const wxString& url) {
    vxCurlPageRetriever probe(params, url);
    probe.CheckForRedirection();
    trouble_ = probe.GetTrouble();
    fetchresult = probe.GetFaliureReason();
    return trouble_.verdict != vxDown::Verdict::vxvd_REFUSED && trouble_.verdict != vxDown::Verdict::vxvd_SILENT;
  }
};

}  // namespace vxtest
