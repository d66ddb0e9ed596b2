// A Google run against a loopback site says in its own panel what the site
// did, ahead of everything else on the line that is drawn: a refusal and a
// browser check end the run at the first answer, a busy site is asked again
// after a wait and then pauses the run, and Stop ends a transfer the site
// never answers. With no server at all the run pauses on the transfer's
// error, which stays in view after Stop.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "net/ui/progresspanels.h"
#include "search/ui/resultdisplay.h"
#include "sites/google/googlehost.h"
#include "sitetabhost.h"
#include "support/freshprocess.h"
#include "support/googlepages.h"
#include "support/guiwait.h"
#include "support/layoutcheck.h"
#include "support/loopback_server.h"
#include "support/quicktimings.h"
#include "support/tempdir.h"
#include "tabs/ui/googletab.h"

namespace vxtest {
namespace {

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
  // What the user sees of the line in the width the panel gives it.
  static std::string Drawn(vxGoogleMain* tab) {
    return ShownText(Progress(tab)->ItemGauge()->LineWindow()).utf8_string();
  }
  static std::string Tip(vxGoogleMain* tab) {
    return ToolTipOf(Progress(tab)->ItemGauge()->LineWindow()).utf8_string();
  }
  static std::string Status(vxGoogleMain* tab) { return Progress(tab)->GetStatusText().utf8_string(); }
  void ClickStartStop(vxGoogleMain* tab) {
    SendCommand(Progress(tab)->StartStopButton(), vxID_PP_STARTSTOP, wxEVT_BUTTON);
  }

  QuickFetchTimings quick;
};

LoopbackResponse WithHeader(LoopbackResponse response, const std::string& name, const std::string& value) {
  response.headers.push_back({name, value});
  return response;
}

TEST_F(RunReasonTest, WhatTheSiteDidLeadsTheDrawnLine) {
  LoopbackServer server;
  if (!UseBase(server.BaseUrl())) {
    EXPECT_TRUE(RunAgainFresh("RunReasonTest.WhatTheSiteDidLeadsTheDrawnLine", {"VORLIX_GOOGLE_BASE"}));
    return;
  }
  vxDown::timings.cycle_pause_ms = 120000;  // a round's pause is taken, however slow the window
  const std::string results = googletest::ResultPage("About 5 results", 0, 5).utf8_string();
  const std::string checkPage = ReadFileBytes(FixturePath("net/check_title.html"));
  const std::string firstUrl = server.Url("/search?hl=en");
  enum class Then { vxEND, vxPAUSE_THEN_STOP, vxSTOP_WHILE_HUNG };
  struct Case {
    const char* name;
    std::vector<LoopbackResponse> answers;  // the last one stands
    Then then;
    const char* status;
    size_t requests;
    std::string drawn;  // how the drawn line starts
    const char* tipHas = "";
  };
  const std::vector<Case> cases = {
      {"403", {LoopbackResponse::Status(403, "<html><body>We're sorry.</body></html>")}, Then::vxEND, "FAILED", 1,
       "Google refused the page: HTTP 403 Forbidden. Failed at Result Page 1 of 10"},
      {"403 with a check page", {LoopbackResponse::Status(403, checkPage)}, Then::vxEND, "FAILED", 1,
       "Google only serves web browsers now"},
      {"200 check page", {LoopbackResponse::Page(ReadFileBytes(FixturePath("net/check_script.html")))}, Then::vxEND,
       "FAILED", 1, "Google only serves web browsers now"},
      {"JavaScript-only page", {LoopbackResponse::Page(ReadFileBytes(FixturePath("net/google_enablejs.html")))},
       Then::vxEND, "FAILED", 1, "Google only serves web browsers now"},
      {"not a result page", {LoopbackResponse::Page("<html><body>Before you continue</body></html>")}, Then::vxEND,
       "FAILED", 1, "The page is not a Google result page. Failed at Result Page 1 of 10", "PARSING ERROR"},
      {"429 with Retry-After, then results",
       {WithHeader(LoopbackResponse::Status(429, "<html>Slow down</html>"), "Retry-After", "1"),
        LoopbackResponse::Page(results)},
       Then::vxEND, "DONE", 2, "Done with Result Page 1 of 1"},
      {"503, then results", {LoopbackResponse::Status(503, "<html>Later</html>"), LoopbackResponse::Page(results)},
       Then::vxEND, "DONE", 2, "Done with Result Page 1 of 1"},
      {"502 every time", {LoopbackResponse::Status(502, "<html>Bad gateway</html>")}, Then::vxPAUSE_THEN_STOP,
       "HALTED", 5, "Google could not serve the page: HTTP 502 Bad Gateway after 5 tries. Stopped at"},
      {"a site that never answers", {LoopbackResponse::Held(results)}, Then::vxSTOP_WHILE_HUNG, "HALTED", 1,
       "Stopped at Result Page 1 of 10."},
  };
  vxGoogleMain* tab = StartTab();
  ASSERT_NE(tab, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.ClearRequests();
    for (size_t i = 0; i + 1 < c.answers.size(); ++i) server.Queue("/search", c.answers[i]);
    server.Script("/search", c.answers.back());
    switch (c.then) {
      case Then::vxEND:
        ASSERT_TRUE(RunTab(tab));
        break;
      case Then::vxPAUSE_THEN_STOP:
        ClickStartStop(tab);
        ASSERT_TRUE(WaitFor([&] { return Status(tab) == "AUTO PAUSED"; })) << Status(tab);
        // The pause says why before anything else.
        EXPECT_THAT(Drawn(tab), StartsWith("Google could not serve the page: HTTP 502 Bad Gateway after 5 "
                                           "tries. Paused at"));
        ClickStartStop(tab);
        ASSERT_TRUE(WaitFor([&] { return !tab->RunActive(); }));
        break;
      case Then::vxSTOP_WHILE_HUNG:
        vxDown::timings.transfer_ms = 120000;  // far beyond the wait below
        ClickStartStop(tab);
        ASSERT_TRUE(server.WaitForRequests(1));
        ASSERT_TRUE(WaitFor([&] { return Progress(tab)->InProgress(); }));
        ClickStartStop(tab);
        ASSERT_TRUE(WaitFor([&] { return !tab->RunActive(); }));
        break;
    }
    EXPECT_EQ(Status(tab), c.status);
    EXPECT_EQ(server.RequestCount("/search"), c.requests);
    EXPECT_THAT(Drawn(tab), StartsWith(c.drawn)) << Line(tab);
    // The whole line, and the parser's detail, are reachable in the tooltip.
    EXPECT_THAT(Tip(tab), StartsWith(Line(tab)));
    EXPECT_THAT(Tip(tab), HasSubstr(c.tipHas));
    EXPECT_THAT(Line(tab), Not(HasSubstr("vxGoogleCollection")));
    // No separator dangles at the end of what is shown.
    EXPECT_THAT(Tip(tab), Not(::testing::EndsWith(":")));
    EXPECT_THAT(Line(tab), Not(::testing::EndsWith(":")));
    if (c.requests == 1 && std::string(c.status) == "FAILED") {
      EXPECT_THAT(Line(tab), HasSubstr(firstUrl));
    }
  }
  server.Release();
}

// A round of failed attempts at a page pauses the run as soon as its last
// attempt has failed, with Resume usable at once. After Resume the next
// round's attempt is what the line tells: a Stop while it hangs shows no
// reason of the round before.
TEST_F(RunReasonTest, AFailedRoundPausesAtOnceAndAStopAfterResumeShowsOnlyTheNewRound) {
  LoopbackServer server;
  if (!UseBase(server.BaseUrl())) {
    EXPECT_TRUE(RunAgainFresh("RunReasonTest.AFailedRoundPausesAtOnceAndAStopAfterResumeShowsOnlyTheNewRound",
                              {"VORLIX_GOOGLE_BASE"}));
    return;
  }
  vxDown::timings.cycle_pause_ms = 120000;  // the pause does not wait for it
  vxDown::timings.transfer_ms = 120000;     // the next round's attempt hangs
  for (int i = 0; i < 5; ++i) server.Queue("/search", LoopbackResponse::Status(500, "<html>Oops</html>"));
  server.Script("/search", LoopbackResponse::Held("<html><body>late</body></html>"));
  vxGoogleMain* tab = StartTab();
  ASSERT_NE(tab, nullptr);
  ClickStartStop(tab);
  ASSERT_TRUE(WaitFor([&] { return Status(tab) == "AUTO PAUSED"; })) << Status(tab);
  wxButton* pause = Progress(tab)->PauseButton();
  EXPECT_TRUE(pause->IsEnabled());
  EXPECT_EQ(pause->GetLabel(), "Resume");
  EXPECT_THAT(Drawn(tab), StartsWith("Google could not serve the page: HTTP 500 Internal Server Error"));
  EXPECT_THAT(Line(tab), HasSubstr(" after 5 tries. Paused at Result Page 1 of 10"));

  SendCommand(pause, vxID_PP_PAUSE, wxEVT_BUTTON);
  ASSERT_TRUE(server.WaitForRequests(6));
  ASSERT_TRUE(WaitFor([&] { return Status(tab) == "WORKING"; }));
  EXPECT_THAT(Line(tab), Not(HasSubstr("could not serve")));
  ClickStartStop(tab);
  ASSERT_TRUE(WaitFor([&] { return !tab->RunActive(); }));
  EXPECT_EQ(Status(tab), "HALTED");
  EXPECT_THAT(Drawn(tab), StartsWith("Stopped at Result Page 1 of 10."));
  EXPECT_THAT(Tip(tab), Not(HasSubstr("could not serve")));
  EXPECT_EQ(server.RequestCount("/search"), 6u);
  server.Release();
}

// Pause and Stop during the wait a busy site asked for act at once, not
// when the wait is over; the pause tells why the run was waiting, and after
// Resume the rest of the wait goes on.
TEST_F(RunReasonTest, PauseAndStopDuringABusySitesWaitActAtOnce) {
  LoopbackServer server;
  if (!UseBase(server.BaseUrl())) {
    EXPECT_TRUE(RunAgainFresh("RunReasonTest.PauseAndStopDuringABusySitesWaitActAtOnce", {"VORLIX_GOOGLE_BASE"}));
    return;
  }
  vxDown::timings.busy_wait_ms = 120000;
  vxDown::timings.busy_wait_cap_ms = 120000;
  server.Script("/search", WithHeader(LoopbackResponse::Status(429, "<html>Slow down</html>"), "Retry-After", "100"));
  vxGoogleMain* tab = StartTab();
  ASSERT_NE(tab, nullptr);
  wxButton* pause = Progress(tab)->PauseButton();
  ClickStartStop(tab);
  ASSERT_TRUE(WaitFor([&] { return Status(tab) == "RETRYING"; })) << Status(tab);
  const auto asked = std::chrono::steady_clock::now();
  SendCommand(pause, vxID_PP_PAUSE, wxEVT_BUTTON);
  ASSERT_TRUE(WaitFor([&] { return Status(tab) == "PAUSED"; })) << Status(tab);
  EXPECT_THAT(Drawn(tab), StartsWith("Google asked Vorlix to slow down: HTTP 429 Too Many Requests"));
  EXPECT_THAT(Line(tab), HasSubstr("Paused at Result Page 1 of 10"));
  EXPECT_TRUE(pause->IsEnabled());

  SendCommand(pause, vxID_PP_PAUSE, wxEVT_BUTTON);  // Resume
  ASSERT_TRUE(WaitFor([&] { return Status(tab) == "WORKING"; })) << Status(tab);
  SendCommand(pause, vxID_PP_PAUSE, wxEVT_BUTTON);  // Pause once more: the round's reason still holds
  ASSERT_TRUE(WaitFor([&] { return Status(tab) == "PAUSED"; })) << Status(tab);
  EXPECT_THAT(Drawn(tab), StartsWith("Google asked Vorlix to slow down"));
  ClickStartStop(tab);
  ASSERT_TRUE(WaitFor([&] { return !tab->RunActive(); }));
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(90));
  EXPECT_EQ(Status(tab), "HALTED");
  EXPECT_EQ(server.RequestCount("/search"), 1u);
  EXPECT_THAT(Drawn(tab), StartsWith("Google asked Vorlix to slow down"));
  server.Release();
}

// A site with nothing listening gives no answer: it is asked one round,
// with no pause, and the run fails with that cause; the transfer's own
// error is in the tooltip.
TEST_F(RunReasonTest, NoServerEndsTheRunAfterOneRoundWithItsCause) {
  const std::string base = "http://127.0.0.1:1";  // nothing listens on port 1
  if (!UseBase(base)) {
    EXPECT_TRUE(RunAgainFresh("RunReasonTest.NoServerEndsTheRunAfterOneRoundWithItsCause",
                              {"VORLIX_GOOGLE_BASE"}));
    return;
  }
  vxDown::timings.cycle_pause_ms = 3000;  // time enough to see a pause, were one asked
  vxGoogleMain* tab = StartTab();
  ASSERT_NE(tab, nullptr);
  ClickStartStop(tab);
  ASSERT_TRUE(WaitFor([&] { return !tab->RunActive(); })) << Status(tab);
  EXPECT_EQ(Status(tab), "FAILED");
  EXPECT_THAT(Drawn(tab), StartsWith("Google refused the connection after 5 tries"));
  EXPECT_THAT(Tip(tab), HasSubstr("Failed to connect to 127.0.0.1 port 1"));
  EXPECT_THAT(Line(tab), HasSubstr(" after 5 tries. Failed at Result Page 1 of "));
  EXPECT_THAT(Line(tab), HasSubstr(": " + base + "/search?hl=en"));
  EXPECT_THAT(Line(tab), Not(HasSubstr("rounds")));
}

}  // namespace
}  // namespace vxtest
