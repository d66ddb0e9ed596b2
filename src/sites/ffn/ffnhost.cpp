#include "sites/ffn/ffnhost.h"

#include <cstdlib>

namespace ffnsite {

const wxString FFN_SITENAME = "FanFiction.Net";
const wxString FFN_HOST = "www.fanfiction.net";

const wxString& FFNBase() {
  static const wxString base = [] {
    const char* env = std::getenv("VORLIX_FFN_BASE");
    wxString value = (env != nullptr && *env != '\0') ? wxString::FromUTF8(env) : "https://" + FFN_HOST;
    while (value.EndsWith("/")) value.RemoveLast();
    return value;
  }();
  return base;
}

wxString FFNAuthorUrl(unsigned long author_id) {
  return wxString::Format("%s/u/%lu/", FFNBase(), author_id);
}

}  // namespace ffnsite
