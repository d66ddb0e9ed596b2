#pragma once
// What went wrong with one fetch, as the run's panel, tallies and step log
// tell it.
#include <wx/string.h>

#include "net/fetchverdict.h"

namespace vxDown {

// What went wrong with a page, for the run's panel to say why it paused,
// failed or stopped: the page's URL, the reason in a user's words (what the
// site answered, the transfer's own error, or what was wrong with the page)
// and the attempts made. No cause: nothing went wrong.
struct FetchTrouble {
  wxString url;
  Because cause;
  int tries = 0;   // every attempt of every round
  int rounds = 0;  // the rounds of tries (each after a pause)
  // What the fetch came to: the last round's verdict.
  Verdict verdict = Verdict::vxvd_PAGE;
  // The HTTP status that failed the page (404, 403, 500, a redirect not
  // followed); 0 when none did: no answer, a page, a browser check.
  long status = 0;
  // No try of the last round got an answer, and one at least was a request
  // the site took and held past the transfer limit.
  bool held = false;
  // Every try of the last round stalled after its answer began.
  bool stalled = false;
  // The site's row of two slow items that made it silent met both: one
  // held request and one stalled answer (held or stalled is the last's).
  bool mixedrow = false;
  // The proxy refused the page with its own refusal page; with the
  // verdict vxvd_REFUSED, it had refused another page of the site just
  // before, and the row ended the site.
  bool pagerefused = false;
  // A proxy the run had heard took the page's request and closed the
  // connection with nothing (a filter that refuses by a reset); with the
  // verdict vxvd_SILENT, it had done so to another page of the site just
  // before, and the row ended the site.
  bool pageclosed = false;
  // The name reasons give the site.
  wxString site;
  // The proxy the cause is of ("127.0.0.1:3128"); empty when the cause is
  // the site's.
  wxString proxy;
  // Where the proxy setting is likely wrong, after the tries; empty when
  // nothing points at it.
  wxString hint;
  // No request went out: the cause says why (a proxy that refused the run
  // before, or could not be reached).
  bool notasked = false;
  // The page came and says itself that it is missing (the missing-page
  // check), not a failed status: only the site's own word.
  bool saysmissing = false;
  // libcurl's own words for the last try, with its figures: for the
  // tooltip and the step log, never in the reason.
  wxString detail;

  bool Known() const { return !cause.Empty(); }
  // "No address was found for example.org after 5 tries"; over several
  // rounds "after 25 tries in 5 rounds"; a cause that says "after" itself
  // takes "; 5 tries". A hint follows in brackets.
  wxString Reason(Place place = Place::vxpl_HEAD) const;
  // The reason, then ": " and the URL.
  wxString Describe() const;
};

}  // namespace vxDown
