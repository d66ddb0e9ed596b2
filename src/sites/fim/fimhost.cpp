#include "sites/fim/fimhost.h"

#include "core/sitebase.h"

namespace fimsite {

const wxString FIM_SITENAME = "Fimfiction";
const wxString FIM_HOST = "www.fimfiction.net";
const wxString FIMSTATIC_HOST = "static.fimfiction.net";

const wxString& FIMBase() {
  static const wxString base = vxReadSiteBase("VORLIX_FIM_BASE", "https://" + FIM_HOST);
  return base;
}

const wxString& FIMStaticBase() {
  static const wxString base = vxReadSiteBase("VORLIX_FIMSTATIC_BASE", "https://" + FIMSTATIC_HOST);
  return base;
}

wxString FIMStaticHost() {
  const wxString& base = FIMStaticBase();
  const size_t at = base.find("://");
  return at == wxString::npos ? base : base.Mid(at + 3);
}

}  // namespace fimsite
