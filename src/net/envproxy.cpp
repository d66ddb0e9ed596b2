#include "net/envproxy.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <wx/uri.h>
#include <wx/utils.h>

#include <cstring>

namespace vxDown {

namespace {

// libcurl takes a variable set to nothing as unset.
bool Variable(const wxString& name, wxString& value) { return wxGetEnv(name, &value) && !value.empty(); }

// A host as a URL holds it, without the brackets of an IPv6 literal and
// the dot that may end a name.
wxString BareHost(wxString host) {
  if (host.StartsWith("[") && host.EndsWith("]")) host = host.Mid(1, host.length() - 2);
  return host;
}

#if LIBCURL_VERSION_NUM >= 0x075600
enum class HostKind { NAME, IPV4, IPV6 };

HostKind KindOf(const wxString& host) {
  unsigned char address[16];
  const wxScopedCharBuffer bytes = host.utf8_str();
  if (inet_pton(AF_INET, bytes.data(), address) == 1) return HostKind::IPV4;
  if (inet_pton(AF_INET6, bytes.data(), address) == 1) return HostKind::IPV6;
  return HostKind::NAME;
}
#endif

// A name matches itself, or as a domain the names under it:
// "www.example.com" matches "example.com", "nonexample.com" does not.
bool NameMatches(wxString name, wxString token) {
  if (name.EndsWith(".")) name.RemoveLast();
  if (token.EndsWith(".")) token.RemoveLast();
  if (token.StartsWith(".")) token.Remove(0, 1);
  if (token.empty()) return false;
  if (token.length() == name.length()) return token.CmpNoCase(name) == 0;
  return token.length() < name.length() && name[name.length() - token.length() - 1] == '.' &&
         token.CmpNoCase(name.Right(token.length())) == 0;
}

#if LIBCURL_VERSION_NUM >= 0x075600
// An IP literal matches the same address, or a network "10.0.0.0/8"
// (libcurl knows networks from 7.86).
bool AddressMatches(const wxString& host, HostKind kind, const wxString& token) {
  const int family = kind == HostKind::IPV4 ? AF_INET : AF_INET6;
  const unsigned maxbits = kind == HostKind::IPV4 ? 32 : 128;
  unsigned char address[16] = {};
  unsigned char network[16] = {};
  const wxString base = token.BeforeFirst('/');
  unsigned long bits = maxbits;
  if (token.Find('/') != wxNOT_FOUND && (!token.AfterFirst('/').ToULong(&bits) || bits > maxbits)) return false;
  if (bits == 0) bits = maxbits;  // libcurl takes "/0" as the address alone
  if (inet_pton(family, host.utf8_str().data(), address) != 1 ||
      inet_pton(family, base.utf8_str().data(), network) != 1)
    return false;
  const unsigned whole = static_cast<unsigned>(bits) / 8;
  if (std::memcmp(address, network, whole) != 0) return false;
  const unsigned rest = static_cast<unsigned>(bits) % 8;
  if (rest == 0) return true;
  const unsigned char mask = static_cast<unsigned char>(0xFF << (8 - rest));
  return (address[whole] & mask) == (network[whole] & mask);
}
#endif

}  // namespace

bool NoProxyLeavesOut(const wxString& rawhost, const wxString& noproxy) {
  const wxString host = BareHost(rawhost);
  if (host.empty() || noproxy.empty()) return false;
  if (noproxy == "*") return true;
#if LIBCURL_VERSION_NUM >= 0x075600
  const HostKind kind = KindOf(host);
#endif
  size_t at = 0;
  while (at < noproxy.length()) {
    while (at < noproxy.length() && (noproxy[at] == ' ' || noproxy[at] == '\t' || noproxy[at] == ',')) ++at;
    const size_t from = at;
    while (at < noproxy.length() && noproxy[at] != ' ' && noproxy[at] != '\t' && noproxy[at] != ',') ++at;
    if (at == from) continue;
    const wxString token = noproxy.Mid(from, at - from);
#if LIBCURL_VERSION_NUM >= 0x075600
    if (kind != HostKind::NAME ? AddressMatches(host, kind, token) : NameMatches(host, token)) return true;
#else
    if (NameMatches(host, token)) return true;
#endif
  }
  return false;
}

wxString EnvironmentProxy(const wxString& url) {
  const wxString scheme = wxURI(url).GetScheme().Lower();
  wxString value;
  // The scheme's variable in lower case, and in upper case but for
  // HTTP_PROXY (a CGI program's request header could set it); else
  // all_proxy.
  const wxString lower = scheme + "_proxy";
  bool found = Variable(lower, value) || (scheme != "http" && Variable(lower.Upper(), value));
  if (!found) found = Variable("all_proxy", value) || Variable("ALL_PROXY", value);
  if (!found) return wxString();
  const int schemeEnd = value.Find("://");
  const wxString proxyscheme = schemeEnd == wxNOT_FOUND ? wxString("http") : value.Left(schemeEnd).Lower();
  wxString host = schemeEnd == wxNOT_FOUND ? value : value.Mid(schemeEnd + 3);
  host = host.BeforeFirst('/');
  if (host.Find('@') != wxNOT_FOUND) host = host.AfterLast('@');
  if (host.AfterLast(']').Find(':') == wxNOT_FOUND)
    // libcurl's own default ports for a proxy.
    host += proxyscheme == "https" ? ":443" : ":1080";
  return host;
}

wxString ProxyFor(const wxString& url) {
  wxString noproxy;
  if ((Variable("no_proxy", noproxy) || Variable("NO_PROXY", noproxy)) &&
      NoProxyLeavesOut(wxURI(url).GetServer(), noproxy))
    return wxString();
  return EnvironmentProxy(url);
}

}  // namespace vxDown
