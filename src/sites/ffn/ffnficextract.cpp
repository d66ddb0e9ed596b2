/*
 * Builds an FFN story's part and author addresses from the site base and the story and author ids.
 */
#include "sites/ffn/ffnficextract.h"

#include <wx/debug.h>

#include "sites/ffn/ffnhost.h"

wxString vxFicExtract_FFN::MakeUrl(unsigned long n) const {
  wxASSERT_MSG(n >= 1, "parts count from 1");
  // Part 3 of story 42 gives base + "/s/42/3/".
  return wxString::Format("%s/s/%lu/%lu/", ffnsite::FFNBase(), fic_id, n);
}

wxString vxFicExtract_FFN::FirstUrl() const { return MakeUrl(1); }

wxString vxFicExtract_FFN::MakeAuthlink() const {
  return ffnsite::FFNAuthorUrl(author_id);
}

std::unique_ptr<vxFicExtract> vxFicExtract_FFN::Clone() const { return vxCloneExtract(*this); }
