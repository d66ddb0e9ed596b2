#pragma once
#include <wx/string.h>

#include <vector>

#include "net/fetchtrouble.h"

// Items held back, counted by the bare cause of their reason (whatever
// their tries) in the order met; the first item of a cause keeps what it
// met, its tries included, for the detail. The updaters and the
// progress panels' skipped categories count with it.
class vxHeldBack {
 public:
  struct Reason {
    vxDown::FetchResult result = vxDown::vxfr_OTHER;
    vxDown::FetchTrouble why;
    wxString detail;
    unsigned long count = 0;
  };

  // `n` items held back for the cause of `why`.
  void Add(vxDown::FetchResult result, const vxDown::FetchTrouble& why, const wxString& detail,
           unsigned long n = 1);
  unsigned long Count() const;
  bool Empty() const { return reasons_.empty(); }
  const std::vector<Reason>& Reasons() const { return reasons_; }
  // "3 of 5 Stories could not be checked: A (2); B (1)." with the causes,
  // or "... could not be written." without, where `what` is "could not be
  // checked"; empty when none was. More items than `total` is a fault of
  // the caller's count: an assertion and a logged error.
  wxString Sentence(unsigned long total, const wxString& items, const wxString& what, bool causes = true) const;
  // A line for each reason with tries or a detail: its cause with the
  // tries of its first item, then what that item's page said.
  wxString Details() const;

 private:
  std::vector<Reason> reasons_;
};

// A reason ended like a sentence.
wxString vxSentence(wxString text);

// How a site's end is said where the run names it: "FanFiction.Net gave
// no answer", "FanFiction.Net held two requests in a row without an
// answer", "FanFiction.Net stalled after its answer began, then held a
// request without an answer", "the proxy 127.0.0.1:3128 did not take the
// login: 407 Proxy Authentication Required".
wxString vxSiteGone(const vxDown::FetchTrouble& site);
// Why an item of a site that refused the program or gave no answer at
// another item was not asked: the site's cause, without that item's tries.
// An item not asked itself gives its own cause.
vxDown::Because vxNotAskedReason(const vxDown::FetchTrouble& site);
