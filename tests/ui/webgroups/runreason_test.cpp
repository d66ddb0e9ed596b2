// A Google run that cannot fetch its page says why in the tab's own
// progress panel: a site that refuses the program fails the run with the
// HTTP status, and with no server at all the run pauses on the transfer's
// error, which stays in view after Stop.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "net/ui/progresspanels.h"
#include "search/ui/resultdisplay.h"
#include "sites/google/googlehost.h"
#include "sitetabhost.h"
#include "support/freshprocess.h"
#include "support/guiwait.h"
#include "support/loopback_server.h"
#include "support/quicktimings.h"
#include "tabs/ui/googletab.h"

namespace vxtest {
namespace {

using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

class RunReasonTest : public SiteTabTest {
 protected:
  // False when the test must run again in a fresh process: the site's base
  // is read once per process.
  static bool UseBase(const std::string& base) {
    setenv("VORLIX_GOOGLE_BASE", base.c_str(), 1);
    return googlesite::GoogleBase() == wxString(base);
  }
  vxGoogleMain* StartTab() {
    MakeFrame();
    return NewTab<vxGoogleMain>(vxID_NEWGOOGLE);
  }
  static vxProgressPanelBase* Progress(vxGoogleMain* tab) { return tab->GetResultArea()->GetProgressPanel(); }
  static std::string Line(vxGoogleMain* tab) { return Progress(tab)->ItemGauge()->GetLine().utf8_string(); }
  static std::string Status(vxGoogleMain* tab) { return Progress(tab)->GetStatusText().utf8_string(); }

  QuickFetchTimings quick;
};

TEST_F(RunReasonTest, ASiteThatRefusesTheProgramFailsTheRunWithItsHttpStatus) {
  LoopbackServer server;
  if (!UseBase(server.BaseUrl())) {
    EXPECT_TRUE(RunAgainFresh("RunReasonTest.ASiteThatRefusesTheProgramFailsTheRunWithItsHttpStatus",
                              {"VORLIX_GOOGLE_BASE"}));
    return;
  }
  server.Script("/search", LoopbackResponse::Status(403, "<html><body>We're sorry.</body></html>"));
  vxGoogleMain* tab = StartTab();
  ASSERT_NE(tab, nullptr);
  ASSERT_TRUE(RunTab(tab));
  EXPECT_EQ(Status(tab), "FAILED");
  EXPECT_THAT(Line(tab), HasSubstr("(HTTP 403 Forbidden: " + server.Url("/search?hl=en")));
  EXPECT_EQ(server.RequestCount("/search"), 1u);
}

TEST_F(RunReasonTest, NoServerPausesTheRunWithTheTransferErrorAndStopKeepsIt) {
  const std::string base = "http://127.0.0.1:1";  // nothing listens on port 1
  if (!UseBase(base)) {
    EXPECT_TRUE(RunAgainFresh("RunReasonTest.NoServerPausesTheRunWithTheTransferErrorAndStopKeepsIt",
                              {"VORLIX_GOOGLE_BASE"}));
    return;
  }
  // Time enough for the panel to take the fetcher's pause request before
  // the next cycle of attempts.
  vxDown::timings.cycle_pause_ms = 3000;
  vxGoogleMain* tab = StartTab();
  ASSERT_NE(tab, nullptr);
  SendCommand(Progress(tab)->StartStopButton(), vxID_PP_STARTSTOP, wxEVT_BUTTON);
  ASSERT_TRUE(WaitFor([&] { return Status(tab) == "AUTO PAUSED"; }, 30000)) << Status(tab);
  EXPECT_THAT(Line(tab), StartsWith("Paused at Result Page 1 of "));
  EXPECT_THAT(Line(tab), ContainsRegex("\\(Couldn't connect to server after [0-9]+ tries: "));
  EXPECT_THAT(Line(tab), HasSubstr(" tries: " + base + "/search?hl=en"));
  EXPECT_THAT(Line(tab), Not(HasSubstr("Fetching")));

  SendCommand(Progress(tab)->StartStopButton(), vxID_PP_STARTSTOP, wxEVT_BUTTON);
  ASSERT_TRUE(WaitFor([&] { return !tab->RunActive(); }, 30000));
  EXPECT_EQ(Status(tab), "HALTED");
  EXPECT_THAT(Line(tab), StartsWith("Stopped at Result Page 1 of "));
  EXPECT_THAT(Line(tab), ContainsRegex("\\(Couldn't connect to server after [0-9]+ tries: "));
  EXPECT_THAT(Line(tab), HasSubstr(" tries: " + base + "/search?hl=en"));
}

}  // namespace
}  // namespace vxtest
