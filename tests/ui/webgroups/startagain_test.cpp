// Start after every end of a Google search: done, failed on a refusal and
// halted by Stop, Start comes back once the run's thread has exited, and
// pressed at that moment it starts a new run that completes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "net/ui/progresspanels.h"
#include "search/ui/resultdisplay.h"
#include "sites/google/googlehost.h"
#include "sitetabhost.h"
#include "support/freshprocess.h"
#include "support/googlepages.h"
#include "support/layoutcheck.h"
#include "support/loopback_server.h"
#include "support/quicktimings.h"
#include "support/startagain.h"
#include "tabs/ui/googletab.h"

namespace vxtest {
namespace {

class GoogleStartAgainTest : public SiteTabTest {
 protected:
  // False when the test must run again in a fresh process: the site's base
  // is read once per process.
  bool UseServer() {
    setenv("VORLIX_GOOGLE_BASE", server.BaseUrl().c_str(), 1);
    return googlesite::GoogleBase() == wxString(server.BaseUrl());
  }

  LoopbackServer server;
  QuickFetchTimings quick;
};

TEST_F(GoogleStartAgainTest, StartAfterEveryEndStartsANewRun) {
  if (!UseServer()) {
    EXPECT_TRUE(RunAgainFresh("GoogleStartAgainTest.StartAfterEveryEndStartsANewRun", {"VORLIX_GOOGLE_BASE"}));
    return;
  }
  const std::string results = googletest::ResultPage("About 5 results", 0, 5).utf8_string();
  MakeFrame();
  auto* tab = NewTab<vxGoogleMain>(vxID_NEWGOOGLE);
  ASSERT_NE(tab, nullptr);
  vxProgressPanelBase* panel = tab->GetResultArea()->GetProgressPanel();
  for (const RunEndCase& c : EveryRunEnd(results)) {
    SCOPED_TRACE(c.name);
    server.Script("/search", LoopbackResponse::Page(results));
    server.ClearRequests();
    const StartAgainRun run = EndThenStartAgain(server, "/search", c, panel, [tab] { return tab->RunActive(); });
    EXPECT_EQ(run.first, c.end);
    EXPECT_TRUE(run.pressed);
    EXPECT_FALSE(run.early);
    EXPECT_EQ(run.second, vxp_DONE);
    EXPECT_EQ(ShownText(panel->StatusWindow()), "DONE");
    EXPECT_EQ(server.RequestCount("/search"), 2u);
    EXPECT_TRUE(WaitFor([&] { return Rows(tab) == 5u; })) << Rows(tab);
  }
}

}  // namespace
}  // namespace vxtest
