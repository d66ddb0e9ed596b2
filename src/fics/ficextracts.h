#pragma once
// The fic records of the two downloader-only sites, HPF and MMO; their part
// URLs are built from the chapter ids of the story's index page.
#include "core/ficextract.h"

class vxFicExtract_HPF : public vxFicExtract_cids {
 public:
  vxFicExtract_HPF() = default;
  std::unique_ptr<vxFicExtract> Clone() const override;
  // The HPF base + "/viewstory.php?psid=" + fic id.
  wxString FirstUrl() const override;
  // The HPF base + "/viewstory.php?chapterid=" + chapter id n.
  wxString MakeUrl(unsigned long n) const override;
  wxString MakeAuthlink() const override;
  vx_FICTYPE GetFicType() const override { return vxft_HPF; }
  void LoadEvenMoreValues(vxSkeletonParser*) const override {}
  wxString EvenMoreTextForm() const override { return wxString(); }
  bool EvenMoreFromText(vxLineParse*) override { return true; }
};

class vxFicExtract_MMO : public vxFicExtract_cids {
 public:
  vxFicExtract_MMO() = default;
  std::unique_ptr<vxFicExtract> Clone() const override;
  // The MMO base + "/fanfic/s/" + url name part + "/" + fic id.
  wxString FirstUrl() const override;
  // The MMO base + "/fanfic/c/" + url name part + "/" + fic id + "/" + chapter id n.
  wxString MakeUrl(unsigned long n) const override;
  wxString MakeAuthlink() const override;
  vx_FICTYPE GetFicType() const override { return vxft_MMO; }
  // "URLCNAMEPART".
  void LoadEvenMoreValues(vxSkeletonParser* parser) const override;
  wxString EvenMoreTextForm() const override;
  // URLCNAMEPART is mandatory.
  bool EvenMoreFromText(vxLineParse* parser) override;

  // The two path segments between "/fanfic/s/" and the id.
  wxString url_name_part;
};
