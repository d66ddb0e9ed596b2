// The proxy Vorlix chooses for a URL is the one libcurl would choose on its
// own. Each row lets this machine's libcurl choose from the environment,
// with logging proxies and a site on the loopback, and asks ProxyChoice.
#include <gtest/gtest.h>

#include <curl/curl.h>
#include <stdlib.h>

#include <string>
#include <utility>
#include <vector>

#include "net/envproxy.h"
#include "support/loopback_server.h"
#include "support/scopedlocale.h"
#include "support/waitlimit.h"

namespace {

using Vars = std::vector<std::pair<const char*, std::string>>;

// Sets the proxy variables of a row and restores the test process's own
// (none, and no_proxy='*') afterwards.
class ProxyVariables {
 public:
  explicit ProxyVariables(const Vars& values) {
    for (const char* name : kNames) unsetenv(name);
    for (const auto& value : values) setenv(value.first, value.second.c_str(), 1);
  }
  ~ProxyVariables() {
    for (const char* name : kNames) unsetenv(name);
    setenv("no_proxy", "*", 1);
  }
  ProxyVariables(const ProxyVariables&) = delete;
  ProxyVariables& operator=(const ProxyVariables&) = delete;

 private:
  static constexpr const char* kNames[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                                           "all_proxy",  "ALL_PROXY",  "no_proxy",    "NO_PROXY"};
};

size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

// Where a transfer of `url` went, as libcurl chose on its own from the
// environment: "A" or "B" (the proxy that logged it: a plain request with
// the absolute URL, or a CONNECT), "direct", or what came instead. A direct
// http request reaches the site, whatever the URL's host; a direct https
// one goes to port 1, which takes no connection.
class Loopback {
 public:
  std::string ProxyA() const { return "http://127.0.0.1:" + std::to_string(a_.Port()); }
  std::string ProxyB() const { return "http://127.0.0.1:" + std::to_string(b_.Port()); }

  std::string LibcurlsChoice(const std::string& url) {
    for (vxtest::LoopbackServer* server : {&a_, &b_, &site_}) server->ClearRequests();
    CURL* curl = curl_easy_init();
    curl_slist* to = curl_slist_append(nullptr, ":4443:127.0.0.1:1");
    to = curl_slist_append(to, ("::127.0.0.1:" + std::to_string(site_.Port())).c_str());
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_CONNECT_TO, to);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Discard);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(vxtest::kWaitLimitMs));
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    curl_slist_free_all(to);
    const size_t a = a_.Requests().size();
    const size_t b = b_.Requests().size();
    const size_t site = site_.Requests().size();
    if (a + b + site == 1) return a == 1 ? "A" : b == 1 ? "B" : "direct";
    if (a + b + site == 0 && code == CURLE_COULDNT_CONNECT && url.rfind("https:", 0) == 0) return "direct";
    return "A " + std::to_string(a) + ", B " + std::to_string(b) + ", site " + std::to_string(site) + ", code " +
           std::to_string(code);
  }

  std::string VorlixsChoice(const std::string& url) const {
    const vxDown::ProxyRoute route = vxDown::ProxyChoice::FromEnvironment()->For(wxString::FromUTF8(url));
    if (!route.Proxied()) return "direct";
    if ("http://" + route.name.utf8_string() == ProxyA()) return "A";
    if ("http://" + route.name.utf8_string() == ProxyB()) return "B";
    return route.name.utf8_string();
  }

 private:
  vxtest::LoopbackServer a_;
  vxtest::LoopbackServer b_;
  vxtest::LoopbackServer site_;
};

// URL x no_proxy, behind http_proxy: hosts as libcurl's parser reads them
// (IPv6 literals, numeric IPv4 forms, a dot at the end, %-escapes, an
// international name), and no_proxy's entries (names, domains, dots,
// addresses, networks, "*", separators).
TEST(ProxyChoice, NoProxyLeavesOutWhatLibcurlLeavesOut) {
  const vxtest::ScopedLocale utf8("C.UTF-8");  // libcurl converts an international name by the locale
  ASSERT_TRUE(utf8.Ok());
  Loopback loopback;
  struct Row {
    const char* url;
    const char* noproxy;
    // Where curl documents a rule this libcurl (7.88) did not follow yet,
    // Vorlix follows the rule: its choice. Null: libcurl's own.
    const char* documented = nullptr;
  };
  const std::vector<Row> table = {
      // IPv6 literals, as the parser writes them, matched by address and
      // network.
      {"http://[::1]:8/", "::1"},
      {"http://[::1]:8/", "[::1]"},
      {"http://[::1]:8/", "::1/128", "direct"},
      {"http://[::1]:8/", "::/0"},
      {"http://[::1]:8/", "::/1", "direct"},
      {"http://[::1]:8/", "::1/129"},
      {"http://[::1]:8/", "localhost"},
      {"http://[::1]:8/", "1"},
      {"http://[0:0::1]:8/", "::1"},
      {"http://[0:0::1]:8/", "0:0::1", "direct"},
      {"http://[FD00::5]:8/", "fd00::5"},
      {"http://[fd00::5]:8/", "fd00::/8", "direct"},
      {"http://[fe00::5]:8/", "fd00::/8"},
      {"http://[fd00::5]:8/", "fc00::/7", "direct"},
      {"http://[fd00::5]:8/", "fd00::/130"},
      {"http://[fe80::1%25lo]:8/", "fe80::1"},
      {"http://[::ffff:127.0.0.1]:8/", "::ffff:127.0.0.1"},
      {"http://[::ffff:127.0.0.1]:8/", "127.0.0.1"},
      // IPv4 in its numeric forms, and networks.
      {"http://127.1:8/", "127.0.0.1"},
      {"http://127.1:8/", "127.1"},
      {"http://2130706433:8/", "127.0.0.1"},
      {"http://0x7f.0.0.1:8/", "127.0.0.1"},
      {"http://0177.0.0.1:8/", "127.0.0.0/8"},
      {"http://127.0.0.1:8/", "127.0.0.1/"},
      {"http://127.0.0.1:8/", "127.0.0.1:8"},
      {"http://127.0.0.1./", "127.0.0.1"},
      {"http://127.0.0.1./", "127.0.0.0/8"},
      {"http://127.0.0.1:8/", "127.0.0.0/8"},
      {"http://127.0.0.1:8/", "127.0.0.2/31"},
      {"http://127.0.0.3:8/", "127.0.0.2/31"},
      {"http://127.0.0.1:8/", "127.0.0.1/33"},
      {"http://127.0.0.1:8/", "127.0.0.1/0"},
      {"http://127.0.0.1:8/", "127.0.0.1/-1"},
      {"http://127.0.0.10:8/", "127.0.0.1"},
      {"http://1.2.3.4:8/", "3.4"},
      {"http://127.0.0.1:8/", "localhost, 127.0.0.1"},
      {"http://127.0.0.1:8/", "localhost;127.0.0.1"},
      {"http://user:pw@127.0.0.1:8/", "127.0.0.1"},
      // Names and domains.
      {"http://localhost:8/", "localhost"},
      {"http://LOCALHOST:8/", "localhost"},
      {"http://localhost.:8/", "localhost"},
      {"http://www.example.org:8/", "example.org"},
      {"http://www.example.org:8/", ".example.org"},
      {"http://example.org:8/", ".example.org"},
      {"http://www.example.org:8/", "example.org."},
      {"http://www.example.org:8/", "..example.org"},
      {"http://www.example.org:8/", "ORG"},
      {"http://notexample.org:8/", "example.org"},
      {"http://example.org:8/", "www.example.org"},
      {"http://www.example.org../", "www.example.org"},
      {"http://a..b:8/", "b"},
      {"http://a%2eexample.org:8/", "a.example.org"},
      {"http://b%C3%BCcher.example:8/", "xn--bcher-kva.example"},
      {"http://b\xC3\xBC" "cher.example:8/", "xn--bcher-kva.example"},
      {"http://www.b\xC3\xBC" "cher.example:8/", "xn--bcher-kva.example"},
      {"http://xn--bcher-kva.example:8/", "b\xC3\xBC" "cher.example"},
      // The list itself.
      {"http://www.example.org:8/", "*"},
      {"http://www.example.org:8/", " *"},
      {"http://www.example.org:8/", "*,localhost"},
      {"http://www.example.org:8/", "localhost\twww.example.org"},
      {"http://www.example.org:8/", ",,localhost,,\t www.example.org,"},
      {"http://www.example.org:8/", ""},
      {"https://www.example.org:4443/", "example.org"},
      {"https://www.example.org:4443/", "localhost"},
  };
  int direct = 0;
  int proxied = 0;
  for (const Row& row : table) {
    SCOPED_TRACE(std::string(row.url) + " with no_proxy \"" + row.noproxy + "\"");
    const ProxyVariables vars(
        Vars{{"http_proxy", loopback.ProxyA()}, {"https_proxy", loopback.ProxyA()}, {"no_proxy", row.noproxy}});
    const std::string libcurls = row.documented ? std::string(row.documented) : loopback.LibcurlsChoice(row.url);
    EXPECT_EQ(loopback.VorlixsChoice(row.url), libcurls);
    (libcurls == "direct" ? direct : proxied) += 1;
  }
  // Both ends are met often: the rows ask something of either.
  EXPECT_GE(direct, 20);
  EXPECT_GE(proxied, 20);
}

// Which variable names the proxy: the scheme's own, its upper case but for
// HTTP_PROXY, then all_proxy; a variable set to nothing is unset; NO_PROXY
// when no_proxy is unset.
TEST(ProxyChoice, TheVariableIsTheOneLibcurlReads) {
  Loopback loopback;
  const std::string a = loopback.ProxyA();
  const std::string b = loopback.ProxyB();
  const std::string bare = a.substr(std::string("http://").size());
  struct Row {
    const char* name;
    Vars vars;
    const char* url;
  };
  const std::vector<Row> table = {
      {"http_proxy", {{"http_proxy", a}}, "http://www.example.org:8/"},
      {"never HTTP_PROXY", {{"HTTP_PROXY", a}}, "http://www.example.org:8/"},
      {"all_proxy past HTTP_PROXY", {{"HTTP_PROXY", a}, {"all_proxy", b}}, "http://www.example.org:8/"},
      {"the scheme's before all_proxy", {{"http_proxy", a}, {"all_proxy", b}}, "http://www.example.org:8/"},
      {"ALL_PROXY", {{"ALL_PROXY", b}}, "http://www.example.org:8/"},
      {"all_proxy before ALL_PROXY", {{"all_proxy", a}, {"ALL_PROXY", b}}, "http://www.example.org:8/"},
      {"empty is unset", {{"http_proxy", ""}, {"all_proxy", b}}, "http://www.example.org:8/"},
      {"no scheme, a path, a login", {{"http_proxy", "me:secret@" + bare + "/path"}}, "http://www.example.org:8/"},
      {"https_proxy", {{"https_proxy", a}}, "https://www.example.org:4443/"},
      {"HTTPS_PROXY", {{"HTTPS_PROXY", a}}, "https://www.example.org:4443/"},
      {"https_proxy before HTTPS_PROXY", {{"https_proxy", a}, {"HTTPS_PROXY", b}}, "https://www.example.org:4443/"},
      {"HTTPS_PROXY past an empty https_proxy", {{"https_proxy", ""}, {"HTTPS_PROXY", b}},
       "https://www.example.org:4443/"},
      {"http_proxy is not https's", {{"http_proxy", a}}, "https://www.example.org:4443/"},
      {"all_proxy for https", {{"http_proxy", a}, {"all_proxy", b}}, "https://www.example.org:4443/"},
      {"NO_PROXY", {{"http_proxy", a}, {"NO_PROXY", "example.org"}}, "http://www.example.org:8/"},
      {"NO_PROXY past an empty no_proxy", {{"http_proxy", a}, {"no_proxy", ""}, {"NO_PROXY", "example.org"}},
       "http://www.example.org:8/"},
      {"no_proxy before NO_PROXY", {{"http_proxy", a}, {"no_proxy", "localhost"}, {"NO_PROXY", "example.org"}},
       "http://www.example.org:8/"},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.name);
    const ProxyVariables vars(row.vars);
    EXPECT_EQ(loopback.VorlixsChoice(row.url), loopback.LibcurlsChoice(row.url));
  }
}

// How reasons name a proxy: its host and port, libcurl's default port where
// none is set, never its user and password; a setting libcurl cannot use,
// as set without them, with its variable.
TEST(ProxyChoice, AProxyIsNamedByHostAndPort) {
  struct Row {
    const char* value;
    const char* name;
  };
  const std::vector<Row> table = {
      {"http://me:secret@gate:3128/", "gate:3128"},
      {"gate:3128", "gate:3128"},
      {"http://gate", "gate:1080"},
      {"https://gate", "gate:443"},
      {"socks5h://gate", "gate:1080"},
      {"http://[::1]:3128", "[::1]:3128"},
      {"http://me:secret@[::1", "'http://[::1' (https_proxy)"},
      {"htp://me:se/cr@et@gate:3128", "'htp://gate:3128' (https_proxy)"},  // a password may hold '/' and '@'
      {"me:secret@gate:notaport", "'gate:notaport' (https_proxy)"},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.value);
    const ProxyVariables vars(Vars{{"https_proxy", row.value}});
    const vxDown::ProxyRoute route = vxDown::ProxyChoice::FromEnvironment()->For("https://a.org/");
    EXPECT_EQ(route.name, wxString::FromUTF8(row.name));
    EXPECT_EQ(route.variable, "https_proxy");
    EXPECT_EQ(route.setting, row.value);  // libcurl is handed the login
  }
}

// libcurl's own words for a transfer handed `setting`, as its error buffer
// holds them; the transfer ends before anything is asked.
std::string LibcurlsWords(const std::string& setting) {
  char words[CURL_ERROR_SIZE] = {};
  CURL* curl = curl_easy_init();
  curl_easy_setopt(curl, CURLOPT_URL, "http://a.invalid:1/");
  curl_easy_setopt(curl, CURLOPT_PROXY, setting.c_str());
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "");
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, words);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  return words;
}

// What keeps libcurl from using a setting is what libcurl itself says when
// it is handed it.
TEST(ProxyChoice, ASettingsFaultIsLibcurlsReading) {
  using F = vxDown::ProxyFault;
  const std::vector<const char*> settings = {
      "http://[::1",          "127.0.0.1:notaport", "http://127.0.0.1:99999", "http://", "http://no such host:1",
      ":1",                   "htp://127.0.0.1:1", "ftp://host", "ftp.gate:1",
      "127.0.0.1:1",          "HTTPS://127.0.0.1:1", "socks5h://127.0.0.1:1", "SOCKS://127.0.0.1:1",
      "http://me:secret@127.0.0.1:1/", "http://127.0.0.1:1/path?query#part", "http://me:p%40s%2Fs%23@127.0.0.1:1",
  };
  // Settings libcurl cannot read whose login is at fault: a raw '@', '/',
  // '#' or blank in it; cut out, the rest reads.
  const std::vector<const char*> logins = {
      "http://us er:pw@127.0.0.1:1", "http://me:p@ss@127.0.0.1:1", "http://me:p/ss@127.0.0.1:1",
      "http://me:p#ss@127.0.0.1:1",
  };
  for (const std::vector<const char*>* list : {&settings, &logins}) {
    for (const char* setting : *list) {
      SCOPED_TRACE(setting);
      const std::string words = LibcurlsWords(setting);
      F libcurls = words.rfind("Unsupported proxy syntax", 0) == 0   ? F::vxpf_SYNTAX
                   : words.rfind("Unsupported proxy scheme", 0) == 0 ? F::vxpf_SCHEME
                                                                      : F::vxpf_NONE;
      if (list == &logins && libcurls == F::vxpf_SYNTAX) libcurls = F::vxpf_LOGIN;
      const ProxyVariables vars(Vars{{"http_proxy", setting}});
      const vxDown::ProxyRoute route = vxDown::ProxyChoice::FromEnvironment()->For("http://a.org/");
      EXPECT_EQ(route.fault, libcurls) << words;
      if (route.fault == F::vxpf_LOGIN) {
        EXPECT_EQ(route.name, "'http://127.0.0.1:1' (http_proxy)");
      }
    }
  }
  // Port 0, which libcurl tries as an address, reads as no proxy's
  // address, as a port over 65535 does to libcurl.
  for (const char* setting : {"http://127.0.0.1:0", "socks5h://gate:00", "http://127.0.0.1:70000"}) {
    SCOPED_TRACE(setting);
    const ProxyVariables vars(Vars{{"http_proxy", setting}});
    EXPECT_EQ(vxDown::ProxyChoice::FromEnvironment()->For("http://a.org/").fault, F::vxpf_SYNTAX);
  }
  // A host name libcurl cannot take in the locale: a non-ASCII name under
  // C, a byte that is no UTF-8 under C.UTF-8. libcurl fails the transfer
  // with no words of its own.
  for (const auto& row : {std::make_pair("C", "http://g\xC3\xA4te.invalid:1"),
                          std::make_pair("C.UTF-8", "http://g\xE4te.invalid:1")}) {
    SCOPED_TRACE(std::string(row.first) + " " + row.second);
    const vxtest::ScopedLocale locale(row.first);
    ASSERT_TRUE(locale.Ok());
    EXPECT_EQ(LibcurlsWords(row.second), "");
    const ProxyVariables vars(Vars{{"http_proxy", row.second}});
    EXPECT_EQ(vxDown::ProxyChoice::FromEnvironment()->For("http://a.org/").fault, F::vxpf_HOST);
  }
  // no_proxy passes a bad setting by.
  const ProxyVariables vars(Vars{{"http_proxy", "ftp://host"}, {"no_proxy", "a.org"}});
  EXPECT_FALSE(vxDown::ProxyChoice::FromEnvironment()->For("http://a.org/").Proxied());
}

// libcurl quotes a setting it cannot read whole, password and all: the
// route's words have the login cut out of the bytes, whatever its letters,
// also where libcurl's buffer cuts the setting inside its password.
TEST(ProxyChoice, LibcurlsWordsShowNoPassword) {
  const std::string longpassword(300, 'x');
  struct Row {
    std::string setting;
    std::string password;
    std::string shown;  // how the words start
  };
  const std::vector<Row> table = {
      {"htp://me:secret@gate:3128", "secret", "Unsupported proxy scheme for 'htp://gate:3128'"},
      {"htp://user:p\xC3\xA4ssword@gate:3128", "ssword", "Unsupported proxy scheme for 'htp://gate:3128'"},
      {"htp://user:p\xE4ssword@gate:3128", "ssword", "Unsupported proxy scheme for 'htp://gate:3128'"},
      {"http://me:se/cr@et@[::1", "cr@et", "Unsupported proxy syntax in 'http://[::1'"},
      {"me:secret@gate:notaport", "secret", "Unsupported proxy syntax in 'gate:notaport'"},
      {"htp://me:" + longpassword + "@gate:3128", "xxx", "Unsupported proxy scheme for 'htp://"},
      {"htp://gate:3128", "", "Unsupported proxy scheme for 'htp://gate:3128'"},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.setting.substr(0, 40));
    const ProxyVariables vars(Vars{{"https_proxy", row.setting}});
    const vxDown::ProxyRoute route = vxDown::ProxyChoice::FromEnvironment()->For("https://a.org/");
    const std::string words = LibcurlsWords(row.setting);
    ASSERT_NE(words.find(row.password), std::string::npos) << "libcurl quotes the password: " << words;
    const wxString shown = route.Words(words.c_str());
    EXPECT_TRUE(shown.StartsWith(wxString::FromUTF8(row.shown))) << shown;
    if (!row.password.empty()) {
      EXPECT_EQ(shown.Find(wxString::FromUTF8(row.password)), wxNOT_FOUND) << shown;
    }
    EXPECT_EQ(shown.Find("me:"), wxNOT_FOUND) << shown;
    EXPECT_EQ(shown.Find("user:"), wxNOT_FOUND) << shown;
  }
}

}  // namespace
