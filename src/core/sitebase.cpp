#include "core/sitebase.h"

#include <cstdlib>

wxString vxReadSiteBase(const char* envVar, const wxString& defaultBase) {
  const char* env = std::getenv(envVar);
  wxString value = (env != nullptr && *env != '\0') ? wxString::FromUTF8(env) : defaultBase;
  while (value.EndsWith("/")) value.RemoveLast();
  return value;
}
