#include "net/envproxy.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <wx/strconv.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/utf8text.h"

namespace vxDown {

namespace {

// Bytes as text: UTF-8 where they are, else Latin-1, so that no byte is
// lost or read by the locale.
wxString TextOf(const std::string& bytes) {
  wxString text;
  if (vxDecodeUTF8(bytes.data(), bytes.size(), text)) return text;
  return wxString(bytes.data(), wxConvISO8859_1, bytes.size());
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// libcurl compares names and schemes in ASCII, in any case.
bool SameText(const char* a, const char* b, size_t length) {
  for (size_t i = 0; i < length; ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

bool Is(const std::string& text, const char* word) {
  return text.size() == std::strlen(word) && SameText(text.data(), word, text.size());
}

using ParsedUrl = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;

// A URL or a proxy setting as libcurl parses either: a scheme guessed where
// none is given ("ftp.gate:3128" is ftp), any scheme taken. Null when it
// does not read.
ParsedUrl Parsed(const char* text) {
  ParsedUrl parsed(curl_url(), curl_url_cleanup);
  if (parsed &&
      curl_url_set(parsed.get(), CURLUPART_URL, text, CURLU_GUESS_SCHEME | CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
    parsed.reset();
  return parsed;
}

// One part of a parsed URL; empty when it has none.
std::string Part(CURLU* parsed, CURLUPart part, unsigned int flags = 0) {
  char* value = nullptr;
  std::string out;
  if (curl_url_get(parsed, part, &value, flags) == CURLUE_OK && value) out = value;
  curl_free(value);
  return out;
}

// The host of a URL as libcurl holds it when it reads no_proxy: as its
// parser gives it (127.1, 2130706433 and 0x7f.0.0.1 are 127.0.0.1; [0:0::1]
// is ::1; %-escapes decoded), an international name in punycode, an IPv6
// literal without its brackets and zone.
std::string HostOf(CURLU* parsed) {
  std::string host;
#ifdef CURLU_PUNYCODE
  // Where libcurl cannot convert a name (a locale that is not UTF-8, no
  // IDN library), its transfer fails before any proxy is asked.
  host = Part(parsed, CURLUPART_HOST, CURLU_PUNYCODE);
#endif
  if (host.empty()) host = Part(parsed, CURLUPART_HOST);
  if (!host.empty() && host[0] == '[') host = host.substr(1, host.find_first_of("%]") - 1);
  return host;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A name matches an entry that is itself or, as a domain, holds it:
// "www.example.org" matches "example.org", "notexample.org" does not. One
// dot at the end of the entry and one at its start are passed over.
bool NameMatches(const std::string& name, std::string entry) {
  if (entry.back() == '.') entry.pop_back();
  if (!entry.empty() && entry[0] == '.') entry.erase(0, 1);
  if (entry.size() == name.size()) return SameText(entry.data(), name.data(), name.size());
  return entry.size() < name.size() && name[name.size() - entry.size() - 1] == '.' &&
         SameText(entry.data(), name.data() + name.size() - entry.size(), entry.size());
}

// An address matches an entry of the same address, or a network
// "10.0.0.0/8", "fd00::/8", as curl documents no_proxy: the bits are read
// as atoi reads them, 0 asking for the whole address, more than the
// address has matching nothing.
bool AddressMatches(int family, const std::string& host, std::string entry) {
  if (entry.size() >= 128) return false;  // libcurl's room for an entry
  unsigned int bits = 0;
  const size_t slash = entry.find('/');
  if (slash != std::string::npos) {
    bits = static_cast<unsigned int>(static_cast<int>(std::strtol(entry.c_str() + slash + 1, nullptr, 10)));
    entry.resize(slash);
  }
  unsigned char address[16] = {};
  unsigned char network[16] = {};
  const unsigned int width = family == AF_INET ? 32 : 128;
  if (bits == 0) bits = width;
  if (bits > width || inet_pton(family, host.c_str(), address) != 1 || inet_pton(family, entry.c_str(), network) != 1)
    return false;
  const unsigned int bytes = bits / 8;
  if (std::memcmp(address, network, bytes) != 0) return false;
  const unsigned int rest = bits % 8;
  if (rest == 0) return true;
  const unsigned int mask = (0xFFu << (8 - rest)) & 0xFFu;
  return ((address[bytes] ^ network[bytes]) & mask) == 0;
}

// Whether `noproxy` leaves `host` out, as curl documents no_proxy: "*"
// alone leaves every host out; else the entries, split at commas and
// blanks, each match as above: an IPv4 or IPv6 host by address or network,
// any other by name.
bool NoProxyLeavesOut(const std::string& host, const std::string& noproxy) {
  if (host.empty() || noproxy.empty()) return false;
  if (noproxy == "*") return true;
  unsigned char parsed[16] = {};
  const int family = inet_pton(AF_INET, host.c_str(), parsed) == 1    ? AF_INET
                     : inet_pton(AF_INET6, host.c_str(), parsed) == 1 ? AF_INET6
                                                                       : AF_UNSPEC;
  const bool address = family != AF_UNSPEC;
  // A dot at the end of a name is passed over.
  const std::string name = !address && host.back() == '.' ? host.substr(0, host.size() - 1) : host;
  size_t at = 0;
  while (at < noproxy.size()) {
    if (IsBlank(noproxy[at]) || noproxy[at] == ',') {
      ++at;
      continue;
    }
    const size_t from = at;
    while (at < noproxy.size() && !IsBlank(noproxy[at]) && noproxy[at] != ',') ++at;
    const std::string entry = noproxy.substr(from, at - from);
    if (address ? AddressMatches(family, host, entry) : NameMatches(name, entry)) return true;
  }
  return false;
}

// Where a setting holds its user and password, with their '@': after the
// scheme's "://", up to the last '@' anywhere. A password may hold '/' or
// '@' itself, and one cut too many is better than a password shown.
struct Login {
  size_t from = 0;
  size_t length = 0;  // 0: none
};

Login LoginOf(const std::string& setting) {
  const size_t at = setting.rfind('@');
  if (at == std::string::npos) return Login();
  const size_t scheme = setting.find("://");
  const size_t from = scheme == std::string::npos || scheme > at ? 0 : scheme + 3;
  return Login{from, at + 1 - from};
}

std::string WithoutLogin(std::string setting) {
  const Login login = LoginOf(setting);
  return setting.erase(login.from, login.length);
}

// The kinds of proxy libcurl goes through; any other scheme it refuses.
bool KnownScheme(const std::string& scheme) {
  for (const char* known : {"http", "https", "socks", "socks4", "socks4a", "socks5", "socks5h"})
    if (Is(scheme, known)) return true;
  return false;
}

// Whether libcurl can take a host name as it would for a transfer: a
// non-ASCII name it must turn into punycode, by the locale, and cannot
// (a name under LC_ALL=C, a byte that is no UTF-8) fails every transfer.
bool HostTaken(CURLU* parsed) {
#ifdef CURLU_PUNYCODE
  char* host = nullptr;
  const CURLUcode code = curl_url_get(parsed, CURLUPART_HOST, &host, CURLU_PUNYCODE);
  curl_free(host);
  return code == CURLUE_OK;
#else
  static_cast<void>(parsed);
  return true;
#endif
}

// A port 0, which libcurl's parser takes and no proxy listens on; a port
// over 65535 it does not read.
bool PortZero(CURLU* parsed) {
  const std::string port = Part(parsed, CURLUPART_PORT);
  return !port.empty() && std::strtol(port.c_str(), nullptr, 10) == 0;
}

// Why libcurl cannot read a setting: a raw '@', '/', '#' or blank in its login
// when it reads once the login is cut out, else its syntax.
ProxyFault UnreadFault(const std::string& setting) {
  if (LoginOf(setting).length == 0) return ProxyFault::vxpf_SYNTAX;
  const ParsedUrl without = Parsed(WithoutLogin(setting).c_str());
  return without && !Part(without.get(), CURLUPART_HOST).empty() ? ProxyFault::vxpf_LOGIN : ProxyFault::vxpf_SYNTAX;
}

// A setting as libcurl reads it for a transfer: with its own URL parser,
// named by host and port, libcurl's default port where none is given.
ProxyRoute RouteThrough(const std::string& setting, const char* variable) {
  ProxyRoute route;
  route.setting = setting;
  route.variable = variable;
  route.key = setting;
  const ParsedUrl parsed = Parsed(setting.c_str());
  const std::string scheme = parsed ? Part(parsed.get(), CURLUPART_SCHEME) : std::string();
  const std::string host = parsed ? Part(parsed.get(), CURLUPART_HOST) : std::string();
  if (scheme.empty() || host.empty())
    route.fault = UnreadFault(setting);
  else if (!KnownScheme(scheme))
    route.fault = ProxyFault::vxpf_SCHEME;
  else if (!HostTaken(parsed.get()))
    route.fault = ProxyFault::vxpf_HOST;
  else if (PortZero(parsed.get()))
    route.fault = ProxyFault::vxpf_SYNTAX;
  if (route.fault != ProxyFault::vxpf_NONE) {
    route.name = "'" + TextOf(WithoutLogin(setting)) + "' (" + route.variable + ")";
    return route;
  }
  std::string port = Part(parsed.get(), CURLUPART_PORT);
  if (port.empty()) port = Is(scheme, "https") ? "443" : "1080";
  route.name = TextOf(host + ":" + port);
  std::string lower;
  for (const char c : scheme) lower += AsciiLower(c);
  route.key = lower + "://" + Part(parsed.get(), CURLUPART_USER) + ":" + Part(parsed.get(), CURLUPART_PASSWORD) +
              "@" + host + ":" + port;
  return route;
}

}  // namespace

wxString ProxyRoute::Words(const char* words) const {
  std::string text = words ? words : "";
  const Login login = LoginOf(setting);
  if (login.length == 0) return TextOf(text);
  const std::string cut = setting.substr(login.from, login.length);
  for (size_t at = text.find(cut); at != std::string::npos; at = text.find(cut, at)) text.erase(at, cut.size());
  // Words that fill libcurl's buffer may end inside the login: the setting
  // they end with goes from its login on.
  if (text.size() + 1 >= CURL_ERROR_SIZE) {
    for (size_t kept = std::min(text.size(), login.from + login.length - 1); kept > login.from; --kept) {
      if (text.compare(text.size() - kept, kept, setting, 0, kept) == 0) {
        text.resize(text.size() - kept + login.from);
        break;
      }
    }
  }
  return TextOf(text);
}

ProxyChoice::Setting ProxyChoice::Read(std::initializer_list<const char*> names) {
  Setting setting;
  for (const char* name : names) {
    const char* value = std::getenv(name);
    if (value && *value) {
      setting.value = value;
      setting.variable = name;
      break;
    }
  }
  return setting;
}

std::shared_ptr<const ProxyChoice> ProxyChoice::FromEnvironment() {
  auto choice = std::make_shared<ProxyChoice>();
  choice->http_ = Read({"http_proxy"});
  choice->https_ = Read({"https_proxy", "HTTPS_PROXY"});
  choice->all_ = Read({"all_proxy", "ALL_PROXY"});
  choice->noproxy_ = Read({"no_proxy", "NO_PROXY"}).value;
  return choice;
}

bool ProxyRoute::OverTls() const {
  static constexpr char kTls[] = "https://";
  return setting.size() >= std::strlen(kTls) && SameText(setting.data(), kTls, std::strlen(kTls));
}

bool ProxyRoute::OverSocks() const {
  static constexpr char kSocks[] = "socks";
  return setting.size() >= std::strlen(kSocks) && SameText(setting.data(), kSocks, std::strlen(kSocks));
}

ProxyRoute ProxyChoice::For(const wxString& url) const {
  // The bytes the fetcher hands libcurl: UTF-8, which libcurl turns an
  // international name from.
  const ParsedUrl parsed = Parsed(url.utf8_str());
  if (!parsed) return ProxyRoute();
  const std::string scheme = Part(parsed.get(), CURLUPART_SCHEME);
  if (!Is(scheme, "http") && !Is(scheme, "https")) return ProxyRoute();
  const Setting& own = Is(scheme, "http") ? http_ : https_;
  const Setting& setting = own.value.empty() ? all_ : own;
  if (setting.value.empty() || NoProxyLeavesOut(HostOf(parsed.get()), noproxy_)) return ProxyRoute();
  return RouteThrough(setting.value, setting.variable);
}

}  // namespace vxDown
