/*
 * Turns a fetch's trouble into reason text, adding any hint and the URL.
 */
#include "net/fetchtrouble.h"

#include "net/causewords.h"

namespace vxDown {

wxString FetchTrouble::Reason(Place place) const {
  // One try in one round gets the bare cause; more tries add their counts.
  const wxString tried = rounds <= 1 && tries <= 1 ? cause.Text(place) : TriedCause(cause, tries, rounds, place);
  return hint.empty() ? tried : tried + " (" + hint + ")";
}

wxString FetchTrouble::Describe() const {
  wxString text = Reason();
  if (!url.empty()) text += ": " + url;
  return text;
}

}  // namespace vxDown
