#pragma once
// The proxy a run's fetches go through. Vorlix reads the environment once
// for the run, as libcurl documents its own reading of it, chooses the
// proxy of every URL itself and hands it to libcurl for the transfer, so
// that the proxy a reason names is the one the transfer used.
#include <wx/string.h>

#include <initializer_list>
#include <memory>
#include <string>

namespace vxDown {

// What keeps libcurl from using a proxy setting, by its own reading of it.
enum class ProxyFault {
  vxpf_NONE,
  vxpf_SYNTAX,  // it reads as no proxy's address ("http://[::1", "gate:notaport", "gate:99999", "gate:0")
  vxpf_SCHEME,  // it names a kind of proxy libcurl has not ("htp://gate", "ftp://gate")
  vxpf_LOGIN,   // it reads once its login is cut out: a raw '@', '/', '#' or blank in the login
  vxpf_HOST,    // libcurl cannot take its host name (a non-ASCII name it cannot convert here)
};

// The proxy one URL goes through, or none.
struct ProxyRoute {
  // The setting as set, user and password too (libcurl needs them): what
  // the transfer is handed. Empty: the URL is asked directly.
  std::string setting;
  // The variable it came from ("https_proxy").
  wxString variable;
  // How reasons name the proxy: "gate:3128", without user and password;
  // a setting libcurl cannot use is named as set, without user and
  // password, with its variable: "'htp://gate:3128' (https_proxy)".
  wxString name;
  // libcurl cannot use the setting: the transfer it is handed fails on it
  // before anything is asked.
  ProxyFault fault = ProxyFault::vxpf_NONE;
  // The setting as libcurl reads it: scheme, login, host and port, so that
  // two settings of one host and port are two proxies to the run's memory.
  // Never shown: it holds the password.
  std::string key;

  bool Proxied() const { return !setting.empty(); }
  // The proxy is spoken to over TLS: the setting names https://.
  bool OverTls() const;
  // The proxy is a SOCKS proxy: the setting names socks*://.
  bool OverSocks() const;
  // libcurl's words about a transfer through this route (its error
  // buffer), as text: libcurl quotes a setting it cannot read whole, so
  // the user and password are cut out of the bytes before they are read.
  wxString Words(const char* words) const;
};

// The proxy variables of the environment, read once, as bytes, whatever
// the locale: for a URL of scheme S, S_proxy, then its upper case (never
// HTTP_PROXY: a CGI program's request header could set it), then
// all_proxy and ALL_PROXY; no_proxy, else NO_PROXY. A variable set to
// nothing is unset. Read only: a run's threads share it.
class ProxyChoice {
 public:
  static std::shared_ptr<const ProxyChoice> FromEnvironment();

  // The proxy `url` goes through: the setting for its scheme, unless
  // no_proxy leaves its host out by libcurl's rules. Only http and https
  // are fetched; any other URL, and one libcurl cannot read, goes direct.
  ProxyRoute For(const wxString& url) const;

 private:
  struct Setting {
    std::string value;
    const char* variable = "";
  };
  static Setting Read(std::initializer_list<const char*> names);

  Setting http_;
  Setting https_;
  Setting all_;
  std::string noproxy_;
};

}  // namespace vxDown
