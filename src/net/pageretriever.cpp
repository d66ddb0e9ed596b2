#include "net/pageretriever.h"

#include <cstdlib>
#include <ctime>

namespace vxDown {

FetchTimings timings;

int SleepPause() {
  srand(static_cast<unsigned>(time(nullptr)));
  return rand() % timings.sleep_span_ms + timings.sleep_min_ms;
}

wxString FetchResult2String(FetchResult result) {
  switch (result) {
    case vxfr_SUCCESS: return "Page fetched succesfully!";
    case vxfr_TIMEOUT: return "The page request timed out!";
    case vxfr_REDIRECT: return "The page request was redirected!";
    case vxfr_MISSING: return "The page is missing!";
    case vxfr_FAILED: return "Attempting to get the page just failed!";
    case vxfr_OTHER: return "Some other fetching error happened!";
    case vxfr_USERSTOP: return "User asked for download to stop!";
    case vxfr_PARSE: return "Parsing Error (page was not as expected)!";
    case vxfr_SSL: return "SSL related error!";
  }
  wxFAIL_MSG("unknown fetch result");
  return wxString();
}

}  // namespace vxDown
