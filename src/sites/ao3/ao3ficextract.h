#pragma once
// The fic extract of an AO3 work: the work's chapter ids give its part URLs.
#include "core/ficextract.h"

class vxFicExtract_AO3 : public vxFicExtract_cids {
 public:
  vxFicExtract_AO3() = default;
  std::unique_ptr<vxFicExtract> Clone() const override;
  // The AO3 base + "/works/" + fic id + "?view_adult=true".
  wxString FirstUrl() const override;
  // The work itself for a one-part work, else its chapter n.
  wxString MakeUrl(unsigned long n) const override;
  // The author's page the byline links (a pseud's, an orphaned work's);
  // empty for an anonymous work, whose name is no account. An extract read
  // back from a file knows no byline: the AO3 base + "/users/" + author
  // name + "/".
  wxString MakeAuthlink() const override;
  vx_FICTYPE GetFicType() const override { return vxft_AO3; }
  void LoadEvenMoreValues(vxSkeletonParser*) const override {}
  wxString EvenMoreTextForm() const override { return wxString(); }
  bool EvenMoreFromText(vxLineParse*) override { return true; }

  // The work names no author account.
  bool anonymous = false;
  // The author's page as the byline links it; empty when not read.
  wxString author_url;
};
