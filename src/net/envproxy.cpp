#include "net/envproxy.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <wx/uri.h>
#include <wx/utils.h>

#include <cstring>
#include <memory>

namespace vxDown {

namespace {

// libcurl takes a variable set to nothing as unset.
bool Variable(const wxString& name, wxString& value) { return wxGetEnv(name, &value) && !value.empty(); }

// A host as a URL holds it, without the brackets of an IPv6 literal.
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

namespace {

// A proxy variable as set.
struct Setting {
  wxString variable;
  wxString value;  // user and password too; empty when none is set
};

// The variable libcurl takes the proxy from for `url`'s scheme: the
// scheme's own in lower case, and in upper case but for HTTP_PROXY (a CGI
// program's request header could set it); else all_proxy.
Setting SettingFor(const wxString& url) {
  const wxString lower = wxURI(url).GetScheme().Lower() + "_proxy";
  Setting setting;
  for (const wxString& name : {lower, lower.Upper(), wxString("all_proxy"), wxString("ALL_PROXY")}) {
    if (name == "HTTP_PROXY") continue;
    if (Variable(name, setting.value)) {
      setting.variable = name;
      return setting;
    }
  }
  return Setting();
}

// The kinds of proxy libcurl goes through; any other scheme it refuses.
bool KnownScheme(const wxString& scheme) {
  for (const char* known : {"http", "https", "socks", "socks4", "socks4a", "socks5", "socks5h"})
    if (scheme.CmpNoCase(known) == 0) return true;
  return false;
}

// A proxy setting as libcurl reads it: with its own URL parser, a scheme
// guessed where none is given.
struct Reading {
  ProxyFault fault = ProxyFault::vxpf_NONE;
  wxString name;  // "gate:3128", libcurl's default port where none is given
};

Reading Read(const wxString& value) {
  Reading reading;
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), curl_url_cleanup);
  char* scheme = nullptr;
  char* host = nullptr;
  char* port = nullptr;
  if (!parsed ||
      curl_url_set(parsed.get(), CURLUPART_URL, value.utf8_str().data(),
                   CURLU_NON_SUPPORT_SCHEME | CURLU_GUESS_SCHEME) != CURLUE_OK ||
      curl_url_get(parsed.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK ||
      curl_url_get(parsed.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK) {
    reading.fault = ProxyFault::vxpf_SYNTAX;
  } else if (!KnownScheme(wxString::FromUTF8(scheme))) {
    reading.fault = ProxyFault::vxpf_SCHEME;
  } else if (curl_url_get(parsed.get(), CURLUPART_PORT, &port, 0) == CURLUE_OK) {
    reading.name = wxString::FromUTF8(host) + ":" + wxString::FromUTF8(port);
  } else {
    // libcurl's own default ports for a proxy.
    reading.name = wxString::FromUTF8(host) + (wxString::FromUTF8(scheme).CmpNoCase("https") == 0 ? ":443" : ":1080");
  }
  curl_free(scheme);
  curl_free(host);
  curl_free(port);
  return reading;
}

// The setting for `url` unless no_proxy leaves the URL's host out.
Setting ProxySettingFor(const wxString& url) {
  wxString noproxy;
  if ((Variable("no_proxy", noproxy) || Variable("NO_PROXY", noproxy)) &&
      NoProxyLeavesOut(wxURI(url).GetServer(), noproxy))
    return Setting();
  return SettingFor(url);
}

// The name a reason gives a proxy: its host and port; a setting libcurl
// cannot read is named as set, with its variable.
wxString NameOf(const Setting& setting) {
  if (setting.value.empty()) return wxString();
  const Reading reading = Read(setting.value);
  if (reading.fault == ProxyFault::vxpf_NONE) return reading.name;
  return "'" + WithoutUserInfo(setting.value) + "' (" + setting.variable + ")";
}

}  // namespace

wxString WithoutUserInfo(const wxString& value) {
  // Up to the last '@' anywhere: a password may hold '/' or '@' itself,
  // and one cut too many is better than a password shown.
  const int at = value.Find('@', true);
  if (at == wxNOT_FOUND) return value;
  const int schemeEnd = value.Find("://");
  const size_t from = schemeEnd == wxNOT_FOUND || schemeEnd > at ? 0 : static_cast<size_t>(schemeEnd) + 3;
  return value.Left(from) + value.Mid(static_cast<size_t>(at) + 1);
}

wxString EnvironmentProxy(const wxString& url) { return NameOf(SettingFor(url)); }

wxString ProxyFor(const wxString& url) { return NameOf(ProxySettingFor(url)); }

ProxyFault SettingFault(const wxString& url) {
  const Setting setting = ProxySettingFor(url);
  return setting.value.empty() ? ProxyFault::vxpf_NONE : Read(setting.value).fault;
}

wxString WithoutProxyLogin(const wxString& text, const wxString& url) {
  const Setting setting = SettingFor(url);
  if (setting.value.empty()) return text;
  wxString shown = text;
  shown.Replace(setting.value, WithoutUserInfo(setting.value));
  return shown;
}

}  // namespace vxDown
