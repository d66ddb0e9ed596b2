#pragma once
// The fic extract of a FIM story: its part and author URLs on the site and
// its word count.
#include "core/ficextract.h"

class vxFicExtract_FIM : public vxFicExtract {
 public:
  vxFicExtract_FIM() = default;
  std::unique_ptr<vxFicExtract> Clone() const override;
  // FirstUrl() + n + "/".
  wxString MakeUrl(unsigned long n) const override;
  // The FIM base + "/story/" + fic id + "/".
  wxString FirstUrl() const override;
  // The FIM base + "/user/" + the author name.
  wxString MakeAuthlink() const override;
  vx_FICTYPE GetFicType() const override { return vxft_FIM; }
  // "WORDCOUNT".
  void LoadMoreValues(vxSkeletonParser* parser) const override;
  wxString MoreTextForm() const override;
  // A missing or unreadable word count reads as 0.
  bool MoreFromText(vxLineParse* parser) override;

  unsigned long word_count = 0;
};
