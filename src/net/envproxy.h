#pragma once
// The proxy libcurl takes from the environment, as libcurl itself chooses
// it: the scheme's variable, else all_proxy, and no_proxy's hosts passed by.
#include <wx/string.h>

namespace vxDown {

// What keeps libcurl from using a proxy setting, by its own reading of it.
enum class ProxyFault {
  vxpf_NONE,
  vxpf_SYNTAX,  // it reads as no proxy's address ("http://[::1", "gate:notaport")
  vxpf_SCHEME,  // it names a kind of proxy libcurl has not ("htp://gate", "ftp://gate")
};

// The proxy named in the environment for `url`'s scheme, whatever no_proxy
// says ("127.0.0.1:3128", without user and password); empty when none is.
// A setting libcurl cannot read is named as set, without user and
// password, with its variable: "'htp://gate:3128' (https_proxy)".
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
// What keeps libcurl from using the proxy setting it takes for `url`;
// vxpf_NONE when it can, or when no setting stands before the URL.
ProxyFault SettingFault(const wxString& url);
// A proxy setting without the user and password it may hold:
// "http://me:secret@gate:3128" gives "http://gate:3128".
wxString WithoutUserInfo(const wxString& value);
// `text` (libcurl's words) with the proxy setting for `url` shown without
// its user and password wherever it quotes it.
wxString WithoutProxyLogin(const wxString& text, const wxString& url);

}  // namespace vxDown
