#include "sites/ffn/ffnhost.h"

#include "core/sitebase.h"

namespace ffnsite {

const wxString FFN_SITENAME = "FanFiction.Net";
const wxString FFN_HOST = "www.fanfiction.net";

const wxString& FFNBase() {
  static const wxString base = vxReadSiteBase("VORLIX_FFN_BASE", "https://" + FFN_HOST);
  return base;
}

wxString FFNAuthorUrl(unsigned long author_id) {
  return wxString::Format("%s/u/%lu/", FFNBase(), author_id);
}

}  // namespace ffnsite
