#pragma once
// Recognises the address of a story on one of the five fic sites and
// rebuilds the URL of the first page a download fetches, with a file-name
// base taken from the address where it holds one. No network access.
#include <wx/arrstr.h>
#include <wx/string.h>

#include "core/ficextract.h"

class vxFicURLParser {
 public:
  vxFicURLParser() = default;

  // The hosts the parser tells sites apart by: the host of each site's base.
  static wxString FFN_TAG();
  static wxString FIM_TAG();
  static wxString AO3_TAG();
  static wxString MMO_TAG();
  static wxString HPF_TAG();

  // True when the address is a story of one of the five sites.
  bool ParseURL(const wxString& url);
  vx_FICTYPE getType() const { return sitetype; }
  const wxString& firstURL() const { return firsturl; }
  const wxString& FilenameBase() const { return filenamebase; }

 private:
  bool ProcessStart(wxArrayString& pieces);
  // The scheme (typed, or the site base's) and the host tag.
  void StartUrl(vx_FICTYPE type, const wxString& base);
  bool HandleFFN(const wxArrayString& p);
  bool HandleFIM(const wxArrayString& p);
  bool HandleAO3(const wxArrayString& p);
  bool HandleMMO(const wxArrayString& p);
  bool HandleHPF(const wxArrayString& p);

  bool parsed = false;
  bool defaultscheme = false;
  vx_FICTYPE sitetype = vxft_FFN;
  wxString firsturl;
  wxString filenamebase;
  wxString typedaddress;
};
