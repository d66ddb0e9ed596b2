// Through a SOCKS proxy that answered the greeting, what follows about one
// site is that site's, as the real tunnels say it: a reply that refuses
// the site (microsocks, dante), the connection closed instead of a reply
// (OpenSSH's `ssh -D` where it cannot open the channel: a closed port, a
// name that does not resolve), a reply held while the proxy dials a host
// that drops connection attempts (Tor, `ssh -D`). The site fails alone
// after its round, told with the proxy's name, whether the run fetched
// through the proxy before or not, and the next site behind the proxy is
// fetched. Only a greeting never answered ends the setting, for every
// site behind it, with a hint at the setting.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "net/downloadparams.h"
#include "net/heldback.h"
#include "net/pauser.h"
#include "net/runsites.h"
#include "support/eventrecorder.h"
#include "support/fetcher.h"
#include "support/loopback_server.h"
#include "support/loopbackports.h"
#include "support/microsocks.h"
#include "support/proxyenv.h"
#include "support/quicktimings.h"
#include "support/socks5stub.h"
#include "support/sshtunnel.h"
#include "support/tempdir.h"

using vxtest::Fetcher;
using vxtest::LoopbackResponse;

namespace {

using A = vxDown::RunAction;

struct Case {
  const char* name;
  const char* scheme;  // of the all_proxy setting
  std::string url;     // of site B
  bool held;           // the proxy holds its reply; else it refuses or closes
  // SOCKS4 has no greeting: its one request carries the site, so nothing
  // tells a close or a held reply from a port that is no SOCKS4 proxy (a
  // SOCKS5-only proxy closes so) until the run has heard the proxy.
  bool greets = true;
};

class SocksTunnel : public testing::Test {
 protected:
  void SetUp() override {
    params.noautopause = true;
    params.pauser = &pauser;
    server.Script("/page", LoopbackResponse::Page("<html><body>A page</body></html>"));
  }

  std::unique_ptr<Fetcher> NewRun() {
    params.sites = std::make_shared<vxRunSites>();
    auto fetcher = std::make_unique<Fetcher>();
    EXPECT_TRUE(fetcher->SetParams(&params));
    return fetcher;
  }

  // A page of `site` from the loopback server; what the run does next.
  A FetchPage(Fetcher& fetcher, const std::string& site) {
    params.sitename = site;
    EXPECT_TRUE(fetcher.GetUrl(wxString::FromUTF8(server.Url("/page")))) << fetcher.Trouble().Reason().utf8_string();
    return fetcher.NextAction();
  }

  // Site B; where its reply is `held`, with a limit of 500 ms, which only
  // ends it. A closed or refused site keeps the quick limit, which its
  // answer beats however busy the machine.
  bool FetchSiteB(Fetcher& fetcher, const std::string& url, bool held) {
    const long limit = vxDown::timings.transfer_ms;
    if (held) vxDown::timings.transfer_ms = 500;
    params.sitename = "Site B";
    const bool fetched = fetcher.GetUrl(wxString::FromUTF8(url));
    vxDown::timings.transfer_ms = limit;
    return fetched;
  }

  static std::string At(const std::string& host, int port) {
    return "http://" + host + ":" + std::to_string(port) + "/b";
  }

  // Each case through the proxy `name`, with site B asked first in a run
  // and after a page of site A came through the proxy: site B fails alone
  // after its round, and site C behind the same proxy comes.
  void ExpectSiteBAlone(const std::string& name, const std::vector<Case>& cases) {
    const std::string unreached = "The proxy " + name + " could not reach Site B after 5 tries";
    const std::string noAnswer =
        "No answer came through the proxy " + name + " from Site B within 500 ms after 5 tries";
    for (const Case& c : cases) {
      const vxtest::ProxyEnvironment environment("all_proxy", c.scheme + name, "", &params);
      for (const bool afterA : {false, true}) {
        SCOPED_TRACE(std::string(c.name) + (afterA ? ", after a page of site A" : ", asked first"));
        const std::unique_ptr<Fetcher> fetcher = NewRun();
        if (afterA) {
          EXPECT_EQ(FetchPage(*fetcher, "Site A"), A::vxact_GOON);
        }
        EXPECT_FALSE(FetchSiteB(*fetcher, c.url, c.held));
        EXPECT_EQ(fetcher->NextAction(), A::vxact_ENDSITE);
        EXPECT_EQ(fetcher->Trouble().tries, 5);
        if (!c.greets && !afterA) {
          // The setting ends, with the hint at its scheme.
          EXPECT_TRUE(fetcher->Trouble().Reason().EndsWith("(the port or the scheme of the setting may be wrong)"))
              << fetcher->Trouble().Reason().utf8_string();
          params.sitename = "Site C";
          EXPECT_FALSE(fetcher->GetUrl(wxString::FromUTF8(server.Url("/page"))));
          EXPECT_EQ(fetcher->Trouble().tries, 0);
          continue;
        }
        EXPECT_EQ(fetcher->Trouble().Reason().utf8_string(), c.held ? noAnswer : unreached)
            << fetcher->Trouble().detail;
        EXPECT_EQ(FetchPage(*fetcher, "Site C"), A::vxact_GOON);
      }
    }
  }

  vxtest::QuickFetchTimings quick;
  vxtest::EventRecorder panel;
  vxNewPauser pauser{&panel};
  vxDownloadParams params;
  vxtest::LoopbackServer server;  // sites A and C
  // Site B: a closed port, a port that drops connection attempts, a name
  // that does not resolve.
  const vxtest::ClosedPort closed;
  const vxtest::DroppingPort dropping;
  const std::string closedSite = At("127.0.0.1", closed.Port());
  const std::string heldSite = At("127.0.0.1", dropping.Port());
  const std::string nonameSite = At("site-b.invalid", closed.Port());
};

// The stub answers as each real tunnel does: OpenSSH's close, Tor's held
// reply, microsocks' and dante's refusals.
TEST_F(SocksTunnel, ASiteTheStubCannotReachFailsAlone) {
  vxtest::Socks5Stub socks;
  const vxtest::ClosedPort refused;
  const vxtest::ClosedPort unreachable;
  socks.CloseAt(closed.Port());
  socks.HoldAt(dropping.Port());
  socks.ReplyAt(refused.Port(), 5);
  socks.ReplyAt(unreachable.Port(), 4);
  ExpectSiteBAlone(socks.Name(), {{"closed without a reply", "socks5h://", closedSite, false},
                                  {"the reply held", "socks5h://", heldSite, true},
                                  {"connection refused (5)", "socks5h://", At("127.0.0.1", refused.Port()), false},
                                  {"host unreachable (4)", "socks5h://", At("127.0.0.1", unreachable.Port()), false}});
}

TEST_F(SocksTunnel, ASiteMicrosocksCannotReachFailsAlone) {
  if (vxtest::MicroSocks::Program().empty()) GTEST_SKIP() << "microsocks is not installed (Debian's microsocks)";
  const vxtest::ScopedTempDir dir;
  const vxtest::MicroSocks socks(dir.Path());
  ASSERT_TRUE(socks.Running()) << socks.Error();
  // It replies 5 to a closed port and 1 to a name that does not resolve.
  ExpectSiteBAlone(socks.Name(), {{"refused", "socks5h://", closedSite, false},
                                  {"the reply held", "socks5h://", heldSite, true},
                                  {"a name that does not resolve", "socks5h://", nonameSite, false}});
}

TEST_F(SocksTunnel, ASiteAnSshTunnelCannotReachFailsAlone) {
  const std::string missing = vxtest::SshTunnel::Missing();
  if (!missing.empty()) GTEST_SKIP() << missing;
  const vxtest::ScopedTempDir dir;
  const vxtest::SshTunnel ssh(dir.Path());
  // Root runs an SSH server anywhere; another user may be refused one.
  if (!ssh.Running() && geteuid() != 0) GTEST_SKIP() << "no SSH tunnel can be made by this user: " << ssh.Error();
  ASSERT_TRUE(ssh.Running()) << ssh.Error();
  // It closes the connection where its server could not open the channel,
  // over SOCKS5 and SOCKS4a alike; SOCKS4a tells it only once the run has
  // heard the proxy.
  ExpectSiteBAlone(ssh.Name(), {{"a closed port", "socks5h://", closedSite, false},
                                {"the reply held", "socks5h://", heldSite, true},
                                {"a name that does not resolve", "socks5h://", nonameSite, false},
                                {"a closed port, its address sent", "socks5://", closedSite, false},
                                {"a closed port over SOCKS4a", "socks4a://", closedSite, false, false},
                                {"the reply held over SOCKS4a", "socks4a://", heldSite, true, false},
                                {"a name that does not resolve over SOCKS4a", "socks4a://", nonameSite, false, false}});
}

// A port that takes the connection and never answers the greeting is no
// SOCKS proxy the run can use: after the first site's round the setting
// ends, for every site behind it.
TEST_F(SocksTunnel, AGreetingNeverAnsweredEndsEverySiteBehindTheSetting) {
  vxtest::Socks5Stub socks;
  socks.Mute();
  const std::string name = socks.Name();
  const vxtest::ProxyEnvironment environment("all_proxy", "socks5h://" + name, "", &params);
  const std::unique_ptr<Fetcher> fetcher = NewRun();
  EXPECT_FALSE(FetchSiteB(*fetcher, server.Url("/page"), true));
  EXPECT_EQ(fetcher->NextAction(), A::vxact_ENDSITE);
  EXPECT_EQ(fetcher->Trouble().Reason().utf8_string(), "The proxy " + name +
                                             " took the connection but did not answer the SOCKS handshake within "
                                             "500 ms after 5 tries (the port or the scheme of the setting may be "
                                             "wrong)");
  EXPECT_EQ(fetcher->Trouble().proxy, wxString(name));
  params.sitename = "Site C";
  EXPECT_FALSE(fetcher->GetUrl(wxString::FromUTF8(server.Url("/page"))));
  EXPECT_EQ(fetcher->NextAction(), A::vxact_ENDSITE);
  EXPECT_EQ(fetcher->Trouble().tries, 0);
  EXPECT_TRUE(fetcher->Trouble().Reason().StartsWith("Not asked because the proxy " + name + " took the connection"))
      << fetcher->Trouble().Reason().utf8_string();
  EXPECT_EQ(server.Requests().size(), 0u);
}

}  // namespace
