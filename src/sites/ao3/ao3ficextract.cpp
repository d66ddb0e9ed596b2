/*
 * Builds an AO3 work extract's page URLs from its fic id and stored chapter ids, and its author
 * link, each ending in the adult-view query.
 */
#include "sites/ao3/ao3ficextract.h"

#include <wx/debug.h>

#include "sites/ao3/ao3con.h"

std::unique_ptr<vxFicExtract> vxFicExtract_AO3::Clone() const { return vxCloneExtract(*this); }

wxString vxFicExtract_AO3::FirstUrl() const {
  return wxString::Format("%s/works/%lu?view_adult=true", ao3con::AO3Base(), fic_id);
}

wxString vxFicExtract_AO3::MakeUrl(unsigned long n) const {
  wxASSERT_MSG(HasChapter(n) || (part_count == 1 && n == 1), "no such chapter");
  wxString url = wxString::Format("%s/works/%lu/", ao3con::AO3Base(), fic_id);
  // Chapters count from 1, so n = 3 reads chapterids[2]; a one-part work keeps the bare work URL.
  if (part_count != 1 && HasChapter(n))
    url << "chapters/" << static_cast<unsigned long>(chapterids[n - 1]);
  return url + "?view_adult=true";
}

wxString vxFicExtract_AO3::MakeAuthlink() const {
  // Checked first, so an anonymous work never gets a link from a stored byline or its name.
  if (anonymous) return wxString();
  if (!author_url.empty()) return author_url;
  return ao3con::AO3Base() + "/users/" + author_name + "/";
}
