#include "net/fetchtrouble.h"

#include "net/causewords.h"

namespace vxDown {

wxString FetchTrouble::Reason() const {
  const wxString tried = rounds <= 1 && tries <= 1 ? cause : TriedCause(cause, tries, rounds);
  return hint.empty() ? tried : tried + " (" + hint + ")";
}

wxString FetchTrouble::Describe() const {
  wxString text = Reason();
  if (!url.empty()) text += ": " + url;
  return text;
}

}  // namespace vxDown
