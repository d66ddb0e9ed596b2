#pragma once
// The fic extract of an FFN story: its part and author URLs on the site.
#include "core/ficextract.h"

class vxFicExtract_FFN : public vxFicExtract {
 public:
  vxFicExtract_FFN() = default;
  std::unique_ptr<vxFicExtract> Clone() const override;
  wxString MakeUrl(unsigned long n) const override;
  wxString FirstUrl() const override;
  wxString MakeAuthlink() const override;
  vx_FICTYPE GetFicType() const override { return vxft_FFN; }
  void LoadMoreValues(vxSkeletonParser*) const override {}
  wxString MoreTextForm() const override { return wxString(); }
  bool MoreFromText(vxLineParse*) override { return true; }
};
