#pragma once
// The proxy libcurl takes from the environment, as libcurl itself chooses
// it: the scheme's variable, else all_proxy, and no_proxy's hosts passed by.
#include <wx/string.h>

namespace vxDown {

// The proxy named in the environment for `url`'s scheme, whatever no_proxy
// says ("127.0.0.1:3128", without user and password); empty when none is.
wxString EnvironmentProxy(const wxString& url);
// Whether `noproxy` (a no_proxy value) leaves `host` out, by libcurl's
// rules: "*" alone leaves every host out; else a list of names, split at
// commas and blanks, each matching the host itself or, as a domain, the
// hosts under it (a leading dot changes nothing); IP literals match
// exactly, or by a network "10.0.0.0/8" where the library knows networks.
bool NoProxyLeavesOut(const wxString& host, const wxString& noproxy);
// The proxy libcurl goes through for `url` ("127.0.0.1:3128"); empty when
// the environment names none or no_proxy leaves the URL's host out.
wxString ProxyFor(const wxString& url);

}  // namespace vxDown
