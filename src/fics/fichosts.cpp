/*
 * Gives the HPF and MMO bases, each read once through vxReadSiteBase with a plain http default,
 * and splits any base at "://".
 */
#include "fics/fichosts.h"

#include "core/sitebase.h"

namespace ficsite {

const wxString HPF_HOST = "www.harrypotterfanfiction.com";
const wxString MMO_HOST = "www.mediaminer.org";

const wxString& HPFBase() {
  static const wxString base = vxReadSiteBase("VORLIX_HPF_BASE", "http://" + HPF_HOST);
  return base;
}

const wxString& MMOBase() {
  static const wxString base = vxReadSiteBase("VORLIX_MMO_BASE", "http://" + MMO_HOST);
  return base;
}

wxString HostOf(const wxString& base) {
  const size_t at = base.find("://");
  return at == wxString::npos ? base : base.Mid(at + 3);
}

wxString SchemeOf(const wxString& base) {
  const size_t at = base.find("://");
  return at == wxString::npos ? wxString("http") : base.Left(at);
}

}  // namespace ficsite
