// The proxy libcurl takes from the environment, as the fetcher names it:
// the scheme's variable, all_proxy, and no_proxy by libcurl's own rules.
#include <gtest/gtest.h>

#include <curl/curl.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "net/envproxy.h"

namespace {

using Vars = std::vector<std::pair<const char*, const char*>>;

// Sets the proxy variables of a case and restores the test process's own
// (none, and no_proxy='*') afterwards.
class ProxyVariables {
 public:
  explicit ProxyVariables(const Vars& values) {
    for (const char* name : kNames) unsetenv(name);
    for (const auto& value : values) setenv(value.first, value.second, 1);
  }
  ~ProxyVariables() {
    for (const char* name : kNames) unsetenv(name);
    setenv("no_proxy", "*", 1);
  }
  ProxyVariables(const ProxyVariables&) = delete;
  ProxyVariables& operator=(const ProxyVariables&) = delete;

 private:
  static constexpr const char* kNames[] = {"http_proxy",  "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                                           "all_proxy",   "ALL_PROXY",  "no_proxy",    "NO_PROXY"};
};

TEST(EnvironmentProxy, NoProxyLeavesOutHostsByLibcurlsRules) {
  struct Row {
    const char* host;
    const char* noproxy;
    bool out;
  };
  const std::vector<Row> table = {
      {"www.fanfiction.net", "*", true},
      {"www.fanfiction.net", "", false},
      {"www.fanfiction.net", "fanfiction.net", true},      // a domain covers the hosts under it
      {"www.fanfiction.net", ".fanfiction.net", true},     // a leading dot changes nothing
      {"fanfiction.net", ".fanfiction.net", true},
      {"www.fanfiction.net", "fanfiction.net.", true},     // nor a trailing one
      {"www.fanfiction.net.", "fanfiction.net", true},
      {"notfanfiction.net", "fanfiction.net", false},      // only at a dot
      {"fanfiction.net", "www.fanfiction.net", false},
      {"WWW.FanFiction.Net", "fanfiction.NET", true},      // in any case
      {"archiveofourown.org", "localhost, fanfiction.net archiveofourown.org", true},  // commas and blanks
      {"archiveofourown.org", "localhost,,fanfiction.net,\tarchiveofourown.org,", true},
      {"archiveofourown.org", "localhost,fanfiction.net", false},
      {"archiveofourown.org", "localhost,*", false},       // "*" only alone
      {"localhost", "localhost:8080", false},              // a port is no part of a name
      {"127.0.0.1", "127.0.0.1", true},
      {"127.0.0.1", "127.0.0.2", false},
      {"127.0.0.10", "127.0.0.1", false},
      {"::1", "::1", true},
      {"[::1]", "::1", true},
#if LIBCURL_VERSION_NUM >= 0x075600
      {"10.1.2.3", "10.0.0.0/8", true},                    // networks from libcurl 7.86
      {"11.1.2.3", "10.0.0.0/8", false},
      {"192.168.1.77", "192.168.1.64/26", true},
      {"192.168.1.128", "192.168.1.64/26", false},
      {"fd00::5", "fd00::/8", true},
      {"fe00::5", "fd00::/8", false},
      {"1.2.3.4", "0.0.0.1.2.3.4", false},                 // an address is no domain
#endif
  };
  for (const Row& row : table) {
    SCOPED_TRACE(std::string(row.host) + " in \"" + row.noproxy + "\"");
    EXPECT_EQ(vxDown::NoProxyLeavesOut(row.host, row.noproxy), row.out);
  }
}

TEST(EnvironmentProxy, TheProxyForAUrlIsLibcurlsChoice) {
  struct Row {
    const char* name;
    Vars vars;
    const char* url;
    const char* proxy;
  };
  const std::vector<Row> table = {
      {"none", {}, "https://www.fanfiction.net/s/1", ""},
      {"the scheme's variable", {{"https_proxy", "http://gate:3128"}}, "https://www.fanfiction.net/s/1", "gate:3128"},
      {"its upper case", {{"HTTPS_PROXY", "gate:3128"}}, "https://www.fanfiction.net/s/1", "gate:3128"},
      {"never HTTP_PROXY", {{"HTTP_PROXY", "gate:3128"}}, "http://www.fanfiction.net/s/1", ""},
      {"http_proxy", {{"http_proxy", "gate:3128"}}, "http://www.fanfiction.net/s/1", "gate:3128"},
      {"all_proxy after", {{"all_proxy", "other:8080"}, {"http_proxy", "gate:3128"}},
       "http://www.fanfiction.net/s/1", "gate:3128"},
      {"all_proxy alone", {{"ALL_PROXY", "other:8080"}}, "http://www.fanfiction.net/s/1", "other:8080"},
      {"empty is unset", {{"https_proxy", ""}, {"all_proxy", "other:8080"}}, "https://a.org/", "other:8080"},
      {"user and path dropped", {{"http_proxy", "http://me:secret@gate:3128/"}}, "http://a.org/", "gate:3128"},
      {"libcurl's default port", {{"http_proxy", "http://gate"}}, "http://a.org/", "gate:1080"},
      {"an https proxy's default port", {{"http_proxy", "https://gate"}}, "http://a.org/", "gate:443"},
      {"an IPv6 proxy", {{"http_proxy", "http://[::1]:3128"}}, "http://a.org/", "[::1]:3128"},
      {"no_proxy leaves the host out", {{"http_proxy", "gate:3128"}, {"no_proxy", "localhost,a.org"}},
       "http://www.a.org/", ""},
      {"no_proxy leaves others out", {{"http_proxy", "gate:3128"}, {"no_proxy", "localhost"}}, "http://a.org/",
       "gate:3128"},
      {"NO_PROXY too", {{"http_proxy", "gate:3128"}, {"NO_PROXY", "a.org"}}, "http://a.org/", ""},
      {"whatever the site's port", {{"http_proxy", "gate:3128"}, {"no_proxy", "127.0.0.1"}},
       "http://127.0.0.1:8080/", ""},
      // A setting libcurl cannot read is named as set, its password left out.
      {"a setting that does not read", {{"http_proxy", "http://me:secret@[::1"}}, "http://a.org/",
       "'http://[::1' (http_proxy)"},
      {"a scheme libcurl has not", {{"HTTPS_PROXY", "htp://gate:3128"}}, "https://a.org/",
       "'htp://gate:3128' (HTTPS_PROXY)"},
      {"no_proxy passes a bad setting by", {{"http_proxy", "ftp://gate"}, {"no_proxy", "a.org"}}, "http://a.org/", ""},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.name);
    const ProxyVariables vars(row.vars);
    EXPECT_EQ(vxDown::ProxyFor(row.url), row.proxy);
  }
}

// What keeps libcurl from using a setting is read as libcurl reads it: the
// fetch tests hold it against the transfer's own end.
TEST(EnvironmentProxy, ASettingsFaultIsLibcurlsReading) {
  using F = vxDown::ProxyFault;
  struct Row {
    const char* value;
    F fault;
  };
  const std::vector<Row> table = {
      {"http://[::1", F::vxpf_SYNTAX},
      {"127.0.0.1:notaport", F::vxpf_SYNTAX},
      {"http://127.0.0.1:99999", F::vxpf_SYNTAX},
      {"http://", F::vxpf_SYNTAX},
      {"http://no such host:3128", F::vxpf_SYNTAX},
      {"htp://127.0.0.1:3128", F::vxpf_SCHEME},
      {"ftp://host", F::vxpf_SCHEME},
      {"gate:3128", F::vxpf_NONE},
      {"HTTPS://gate", F::vxpf_NONE},
      {"socks5h://gate:1080", F::vxpf_NONE},
      {"http://me:secret@gate:3128/", F::vxpf_NONE},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.value);
    const ProxyVariables vars(Vars{{"http_proxy", row.value}});
    EXPECT_EQ(vxDown::SettingFault("http://a.org/"), row.fault);
  }
  const ProxyVariables none(Vars{{"http_proxy", "ftp://host"}, {"no_proxy", "a.org"}});
  EXPECT_EQ(vxDown::SettingFault("http://a.org/"), F::vxpf_NONE);
}

TEST(EnvironmentProxy, NoPasswordIsShown) {
  struct Row {
    const char* value;
    const char* shown;
  };
  const std::vector<Row> table = {
      {"http://me:secret@gate:3128", "http://gate:3128"},
      {"me:secret@gate:3128", "gate:3128"},
      {"http://me:se/cr@et@gate:3128", "http://gate:3128"},  // a password may hold '/' and '@'
      {"http://me:secret@[::1", "http://[::1"},
      {"http://gate:3128", "http://gate:3128"},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.value);
    EXPECT_EQ(vxDown::WithoutUserInfo(row.value), row.shown);
    const ProxyVariables vars(Vars{{"http_proxy", row.value}});
    EXPECT_EQ(vxDown::WithoutProxyLogin(wxString("Unsupported proxy syntax in '") + row.value + "'", "http://a.org/"),
              wxString("Unsupported proxy syntax in '") + row.shown + "'");
  }
}

}  // namespace
