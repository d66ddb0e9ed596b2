// A site that takes every request and answers none, or whose answers all
// stall, costs two items' rounds, not a round per item: the second fetch
// in a row of one site held without an answer, or stalled, through its
// round makes the site silent, in every thread that fetches. Anything else
// the site does in between starts the row again.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "net/downloadparams.h"
#include "net/heldback.h"
#include "net/pauser.h"
#include "net/threads.h"
#include "support/eventrecorder.h"
#include "support/loopback_server.h"
#include "support/proxyenv.h"
#include "support/quicktimings.h"

using vxtest::LoopbackResponse;

namespace {

// A fetching thread that is never run: the test fetches through it.
class Fetcher : public vxThreadWithDownload {
 public:
  ExitCode Entry() override { return nullptr; }
  const vxDown::FetchTrouble& Trouble() const { return trouble_; }
};

using A = vxDown::RunAction;

class HeldSite : public testing::Test {
 protected:
  void SetUp() override {
    params.noautopause = true;
    params.pauser = &pauser;
    server.Script("/held", LoopbackResponse::Unanswered());
    server.Script("/page", LoopbackResponse::Page("<html><body>A page</body></html>"));
    server.Script("/oops", LoopbackResponse::Status(500, "<html>Oops</html>"));
  }

  // One fetch of `path` as site `site`; what the run does next. Only the
  // limit ends a held request: it need only let the request go out. Every
  // other page keeps the limit in force, which its answer beats.
  A Fetch(Fetcher& fetcher, const std::string& site, const std::string& path) {
    const long limit = vxDown::timings.transfer_ms;
    if (path == "/held") vxDown::timings.transfer_ms = 500;
    params.sitename = site;
    fetcher.GetUrl(wxString::FromUTF8(server.Url(path)));
    vxDown::timings.transfer_ms = limit;
    return fetcher.NextAction();
  }

  vxtest::QuickFetchTimings quick;
  vxtest::EventRecorder panel;
  vxNewPauser pauser{&panel};
  vxDownloadParams params;
  vxtest::LoopbackServer server;
};

TEST_F(HeldSite, ASecondItemInARowHeldWithoutAnAnswerMakesTheSiteSilent) {
  struct Step {
    const char* site;
    const char* path;
    A next;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const std::vector<Case> cases = {
      {"two in a row", {{"Site A", "/held", A::vxact_FAILITEM}, {"Site A", "/held", A::vxact_ENDSITE}}},
      {"a page between",
       {{"Site A", "/held", A::vxact_FAILITEM}, {"Site A", "/page", A::vxact_GOON},
        {"Site A", "/held", A::vxact_FAILITEM}}},
      {"a server error between",
       {{"Site A", "/held", A::vxact_FAILITEM}, {"Site A", "/oops", A::vxact_FAILITEM},
        {"Site A", "/held", A::vxact_FAILITEM}}},
      // Each site has its own row.
      {"another site between",
       {{"Site A", "/held", A::vxact_FAILITEM}, {"Site B", "/held", A::vxact_FAILITEM},
        {"Site A", "/held", A::vxact_ENDSITE}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<Fetcher> fetcher = std::make_unique<Fetcher>();
    ASSERT_TRUE(fetcher->SetParams(&params));
    for (const Step& step : c.steps) {
      SCOPED_TRACE(std::string(step.site) + " " + step.path);
      EXPECT_EQ(Fetch(*fetcher, step.site, step.path), step.next);
    }
    // The silent site's other items are counted with its reason.
    const vxDown::FetchTrouble& met = fetcher->Trouble();
    EXPECT_EQ(met.verdict == vxDown::Verdict::vxvd_SILENT, c.steps.back().next == A::vxact_ENDSITE);
    if (met.verdict == vxDown::Verdict::vxvd_SILENT) {
      const std::string held = std::string(c.steps.back().site) + " took the request but sent no answer within 500 ms";
      EXPECT_EQ(met.Reason(), held + " after 5 tries");
      EXPECT_EQ(vxNotAskedReason(met),
                "Not asked because " + std::string(c.steps.back().site) + " held two requests in a row without an answer");
    }
  }
}

// A site that closes every connection with nothing is silent after one
// item's round, as before; a held round is no silence of its own.
TEST_F(HeldSite, AnEmptyReplyIsSilentAtTheFirstItem) {
  server.Script("/dropped", LoopbackResponse::Dropped());
  const std::unique_ptr<Fetcher> fetcher = std::make_unique<Fetcher>();
  ASSERT_TRUE(fetcher->SetParams(&params));
  EXPECT_EQ(Fetch(*fetcher, "Site A", "/dropped"), A::vxact_ENDSITE);
  EXPECT_EQ(server.RequestCount("/dropped"), static_cast<size_t>(vxDown::minor_retries + 1));
  EXPECT_EQ(fetcher->Trouble().Reason(), "Site A closed the connection without an answer after 5 tries");
  EXPECT_EQ(vxNotAskedReason(fetcher->Trouble()),
            "Not asked because the site gave no answer: Site A closed the connection without an answer");
}

// A site whose every answer stalls after it began is gone after two items
// in a row, as one that holds every request: its other items are counted
// with that cause.
TEST_F(HeldSite, ASecondItemInARowWhoseAnswersStalledMakesTheSiteGone) {
  // Far above what an answer's head takes to come; only the limit ends a
  // stalled answer.
  vxDown::timings.transfer_ms = 1500;
  server.Script("/stalls", LoopbackResponse::Hung("<html><body>" + std::string(3000, 'x'), 200000));
  const std::unique_ptr<Fetcher> fetcher = std::make_unique<Fetcher>();
  ASSERT_TRUE(fetcher->SetParams(&params));
  EXPECT_EQ(Fetch(*fetcher, "Site A", "/stalls"), A::vxact_FAILITEM);
  EXPECT_EQ(Fetch(*fetcher, "Site A", "/stalls"), A::vxact_ENDSITE);
  const vxDown::FetchTrouble& met = fetcher->Trouble();
  EXPECT_TRUE(met.stalled);
  EXPECT_EQ(met.Reason(), "The page from Site A stalled after its answer began after 5 tries");
  EXPECT_EQ(vxSiteGone(met), "Site A's answers stalled");
  EXPECT_EQ(vxNotAskedReason(met),
            "Not asked because Site A's answers stalled: the page from Site A stalled after its answer began");
}

// A round whose tries were held and stalled by turns costs as much as a
// held one: it counts toward the site's run, as the answers' stall.
TEST_F(HeldSite, ARoundOfHeldAndStalledTriesCountsTowardTheSitesRun) {
  vxDown::timings.transfer_ms = 1500;
  server.Script("/mixed", LoopbackResponse::Hung("<html><body>" + std::string(3000, 'x'), 200000));
  const std::unique_ptr<Fetcher> fetcher = std::make_unique<Fetcher>();
  ASSERT_TRUE(fetcher->SetParams(&params));
  server.Queue("/mixed", LoopbackResponse::Unanswered());
  EXPECT_EQ(Fetch(*fetcher, "Site A", "/mixed"), A::vxact_FAILITEM);
  server.Queue("/mixed", LoopbackResponse::Unanswered());
  EXPECT_EQ(Fetch(*fetcher, "Site A", "/mixed"), A::vxact_ENDSITE);
  EXPECT_TRUE(fetcher->Trouble().stalled);
  EXPECT_EQ(vxSiteGone(fetcher->Trouble()), "Site A's answers stalled");
}

// A proxy that refuses the run is asked once: every site behind it is
// asked nothing more, for the proxy's reason.
TEST_F(HeldSite, AProxyThatRefusesEndsEverySiteBehindIt) {
  vxtest::LoopbackServer proxy;
  const std::string name = "127.0.0.1:" + std::to_string(proxy.Port());
  proxy.Script("127.0.0.1:1", LoopbackResponse::Status(407, "<html>Who are you?</html>"));
  const std::unique_ptr<Fetcher> fetcher = std::make_unique<Fetcher>();
  ASSERT_TRUE(fetcher->SetParams(&params));
  const std::string refused = "The proxy " + name + " refused: 407 Proxy Authentication Required";
  {
    const vxtest::ProxyEnvironment environment("https_proxy", "http://" + name);
    params.sitename = "Site A";
    fetcher->GetUrl("https://127.0.0.1:1/a");
    EXPECT_EQ(fetcher->NextAction(), A::vxact_ENDSITE);
    EXPECT_EQ(fetcher->Trouble().Reason(), refused);
    params.sitename = "Site B";
    fetcher->GetUrl("https://127.0.0.1:2/b");
    EXPECT_EQ(fetcher->NextAction(), A::vxact_ENDSITE);
    EXPECT_EQ(fetcher->Trouble().Reason(), refused);
    EXPECT_EQ(vxNotAskedReason(fetcher->Trouble()), "Not asked because t" + refused.substr(1));
  }
  EXPECT_EQ(proxy.RequestLines(), std::vector<std::string>{"CONNECT 127.0.0.1:1 HTTP/1.1"});
  // A site the proxy does not stand before is asked as ever.
  EXPECT_EQ(Fetch(*fetcher, "Site C", "/page"), A::vxact_GOON);
}

}  // namespace
