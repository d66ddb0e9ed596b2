// The end of a FIM group search that skipped groups: each skipped group is
// named with its reason on the run's notice and counted on its status line,
// never a bare DONE; a run that skipped every group fails with the reason;
// a refusal or a stop at a later group still names the earlier skip.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "net/ui/progresspanels.h"
#include "sites/fim/fimgroupsearch.h"
#include "sites/fim/fimhost.h"
#include "sitetabhost.h"
#include "support/fimgrouppages.h"
#include "support/freshprocess.h"
#include "support/guiwait.h"
#include "support/layoutcheck.h"
#include "support/loopback_server.h"
#include "support/quicktimings.h"
#include "support/resumedrun.h"
#include "tabs/ui/fimgrouptab.h"

namespace vxtest {
namespace {

class FIMGroupEndTest : public SiteTabTest {
 protected:
  // Points VORLIX_FIM_BASE at this fixture's server and reports whether the FIM base in use is
  // that URL; false means the test must rerun fresh.
  bool UseServer() {
    setenv("VORLIX_FIM_BASE", server.BaseUrl().c_str(), 1);
    return fimsite::FIMBase() == wxString(server.BaseUrl());
  }

  LoopbackServer server;
  QuickFetchTimings quick;
};

// Groups 1, 2 and 5 are searched (the ranges 1 to 2 and 5 to 5).
TEST_F(FIMGroupEndTest, SkippedGroupsAreNamedAndCountedAtEveryEnd) {
  if (!UseServer()) {
    EXPECT_TRUE(RunAgainFresh("FIMGroupEndTest.SkippedGroupsAreNamedAndCountedAtEveryEnd", {"VORLIX_FIM_BASE"}));
    return;
  }
  vxDown::timings.cycle_pause_ms = 120000;  // a round's pause is taken, however slow the window
  // The expected texts show each answer's role: 410 skips a group at once, 500 skips it only after
  // its retry rounds, and 403 is a refusal that fails the run.
  const LoopbackResponse gone = LoopbackResponse::Status(410, "<html><body>Gone</body></html>");
  const LoopbackResponse failing = LoopbackResponse::Status(500, "<html><body>Oops</body></html>");
  const LoopbackResponse refused = LoopbackResponse::Status(403, "<html><body>No</body></html>");
  const std::string url2 = server.Url("/group/2/");
  // kEnd presses Start and waits for the end. kResumeEachPause resumes the run at every pause.
  // kStopAtPause presses Start/Stop again at the first pause, which halts the run.
  enum class Then { kEnd, kResumeEachPause, kStopAtPause };
  // answers lists only the misbehaving groups. note is how the notice begins and is checked
  // against the drawn text and the tooltip. tipHas must appear in the tooltip alone. pauses is how
  // often the run paused; the cases failing for 5 rounds expect 4.
  struct Case {
    const char* name;
    std::vector<std::pair<unsigned long, LoopbackResponse>> answers;  // the other groups serve their page
    Then then;
    vx_PPS end;
    const char* status;
    std::string note;
    std::string tipHas;
    int pauses;
  };
  const std::vector<Case> cases = {
      {"group 2 gone", {{2, gone}}, Then::kEnd, vxp_DONE, "DONE: 1 of 3 groups skipped",
       "1 of 3 groups skipped: Fimfiction answered HTTP 410 Gone.",
       "\nGroup 2: Fimfiction answered HTTP 410 Gone: " + url2, 0},
      {"group 2 failing through its rounds", {{2, failing}}, Then::kResumeEachPause, vxp_DONE,
       "DONE: 1 of 3 groups skipped",
       "1 of 3 groups skipped: Fimfiction could not serve the page: HTTP 500 Internal Server Error.",
       "\nGroup 2: Fimfiction could not serve the page: HTTP 500 Internal Server Error after 25 tries in 5 rounds: " +
           url2,
       4},
      {"every group gone", {{1, gone}, {2, gone}, {5, gone}}, Then::kEnd, vxp_FAILED, "FAILED: 3 of 3 groups skipped",
       "3 of 3 groups skipped: Fimfiction answered HTTP 410 Gone.",
       "\nGroup 5: Fimfiction answered HTTP 410 Gone: ", 0},
      {"group 2 gone, then a refusal at group 5", {{2, gone}, {5, refused}}, Then::kEnd, vxp_FAILED,
       "FAILED: 1 of 3 groups skipped; 1 of 3 groups failed",
       "1 of 3 groups skipped: Fimfiction answered HTTP 410 Gone. 1 of 3 groups failed: Fimfiction refused the page: "
       "HTTP 403 Forbidden.",
       "\nGroup 2: Fimfiction answered HTTP 410 Gone: " + url2, 0},
      {"group 2 failing through its rounds, then a refusal at group 5", {{2, failing}, {5, refused}},
       Then::kResumeEachPause, vxp_FAILED, "FAILED: 1 of 3 groups skipped; 1 of 3 groups failed",
       "1 of 3 groups skipped: Fimfiction could not serve the page: HTTP 500 Internal Server Error. 1 of 3 groups "
       "failed: Fimfiction refused the page: HTTP 403 Forbidden.",
       "\nGroup 2: Fimfiction could not serve the page: HTTP 500 Internal Server Error after 25 tries in 5 rounds: " +
           url2,
       4},
      {"group 2 gone, then a stop while group 5 keeps failing", {{2, gone}, {5, failing}}, Then::kStopAtPause,
       vxp_HALTED, "HALTED: 1 of 3 groups skipped; 1 of 3 groups not searched",
       "1 of 3 groups skipped: Fimfiction answered HTTP 410 Gone. 1 of 3 groups not searched: the run was stopped.",
       "\nNot searched: Group 5", 1},
  };
  MakeFrame();
  vxFIMGroupMain* tab = NewTab<vxFIMGroupMain>(vxID_FIMGROUPS);
  ASSERT_NE(tab, nullptr);
  // The limits are set on the search itself, then ReloadPanel1 brings the panel's controls in line
  // with them.
  ASSERT_TRUE(tab->Grouping()->Groups()->SetLimits(true, 1, 2));
  ASSERT_TRUE(tab->Grouping()->Groups()->SetLimits(false, 5, 5));
  ASSERT_TRUE(tab->Grouping()->ReloadPanel1());
  vxProgressPanelBase* panel = tab->GetResultArea()->GetProgressPanel();
  // All three must be idle, so the checks below read the panel only after its workers have
  // stopped.
  const auto ended = [&] { return !tab->RunActive() && !panel->InProgress() && !panel->WorkersRunning(); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case first serves good pages for groups 1, 2 and 5, then scripts its answers over the
    // groups it lists.
    for (unsigned long id : {1, 2, 5})
      server.ServeBody("/group/" + std::to_string(id) + "/", fimgrouptest::GroupPage(id).utf8_string());
    for (const auto& [id, answer] : c.answers) server.Script("/group/" + std::to_string(id) + "/", answer);
    int pauses = 0;
    if (c.then == Then::kResumeEachPause) {
      const ResumedRun run = RunResumingPauses(panel, ended);
      ASSERT_TRUE(run.ended);
      pauses = run.pauses;
    } else {
      // This press starts the run. For kStopAtPause, the second press on the same button, made
      // while the status is PAUSED, stops it.
      SendCommand(panel->StartStopButton(), vxID_PP_STARTSTOP, wxEVT_BUTTON);
      if (c.then == Then::kStopAtPause) {
        // The gauge's tip goes into the failure message, showing where the run stood if no pause
        // came.
        ASSERT_TRUE(WaitFor([&] { return panel->GetStatus() == vxp_PAUSED; })) << panel->ItemGauge()->GetTip();
        ++pauses;
        SendCommand(panel->StartStopButton(), vxID_PP_STARTSTOP, wxEVT_BUTTON);
      }
      ASSERT_TRUE(WaitFor(ended));
    }
    // Lets pending GUI updates land before the status line and the notice are read.
    PumpEvents();
    EXPECT_EQ(pauses, c.pauses);
    EXPECT_EQ(panel->GetStatus(), c.end) << panel->ItemGauge()->GetTip();
    EXPECT_EQ(ShownText(panel->StatusWindow()), c.status);
    // The notice as drawn, cut at the panel's width; its tooltip holds it whole.
    const wxString drawn = ShownText(panel->ItemGauge()->NoteWindow());
    // A trailing ellipsis marks where the notice was cut. Without it, the rest must be a prefix of
    // the expected note and longer than 20 characters, so every width still checks some text.
    const wxString cut = drawn.EndsWith(wxString::FromUTF8("\u2026"), nullptr) ? drawn.Left(drawn.length() - 1) : drawn;
    EXPECT_TRUE(cut.length() > 20 && wxString::FromUTF8(c.note).StartsWith(cut)) << drawn;
    const wxString tip = ToolTipOf(panel->ItemGauge()->NoteWindow());
    EXPECT_TRUE(tip.StartsWith(wxString::FromUTF8(c.note))) << tip;
    EXPECT_TRUE(tip.Contains(wxString::FromUTF8(c.tipHas))) << tip;
    // A failed run's own line leads with what the site did.
    if (c.end == vxp_FAILED) {
      EXPECT_TRUE(ShownText(panel->ItemGauge()->LineWindow()).StartsWith("Fimfiction "))
          << panel->ItemGauge()->GetTip();
    }
    // Clears the request log, so each case starts with none of the earlier case's requests.
    server.ClearRequests();
  }
}

}  // namespace
}  // namespace vxtest
