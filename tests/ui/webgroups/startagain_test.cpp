// Start after every end of the Google and FIM group searches: done, failed
// on a refusal and halted by Stop, Start comes back once the run's thread
// has exited, and pressed at that moment it starts a new run that
// completes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "net/ui/progresspanels.h"
#include "search/ui/resultdisplay.h"
#include "sites/fim/fimgroupsearch.h"
#include "sites/fim/fimhost.h"
#include "sites/google/googlehost.h"
#include "sitetabhost.h"
#include "support/fimgrouppages.h"
#include "support/freshprocess.h"
#include "support/googlepages.h"
#include "support/guiwait.h"
#include "support/loopback_server.h"
#include "support/quicktimings.h"
#include "support/startagain.h"
#include "tabs/ui/fimgrouptab.h"
#include "tabs/ui/googletab.h"

namespace vxtest {
namespace {

class StartAgainTest : public SiteTabTest {
 protected:
  // False when the test must run again in a fresh process: the site's base
  // (`variable`) is read once per process, here by `base`.
  bool UseServer(const char* variable, const wxString& (*base)()) {
    setenv(variable, server.BaseUrl().c_str(), 1);
    return base() == wxString(server.BaseUrl());
  }
  static void ExpectStartAfterEveryEnd(LoopbackServer& site, const std::string& path, const std::string& body,
                                       vxMainSearchGroup* tab) {
    vxtest::ExpectStartAfterEveryEnd(site, path, body, tab->GetResultArea()->GetProgressPanel(),
                                     [tab] { return tab->RunActive(); });
  }

  LoopbackServer server;
  QuickFetchTimings quick;
};

TEST_F(StartAgainTest, GoogleSearch) {
  if (!UseServer("VORLIX_GOOGLE_BASE", googlesite::GoogleBase)) {
    EXPECT_TRUE(RunAgainFresh("StartAgainTest.GoogleSearch", {"VORLIX_GOOGLE_BASE"}));
    return;
  }
  const std::string results = googletest::ResultPage("About 5 results", 0, 5).utf8_string();
  server.Script("/search", LoopbackResponse::Page(results));
  MakeFrame();
  auto* tab = NewTab<vxGoogleMain>(vxID_NEWGOOGLE);
  ASSERT_NE(tab, nullptr);
  ExpectStartAfterEveryEnd(server, "/search", results, tab);
  EXPECT_TRUE(WaitFor([&] { return Rows(tab) == 5u; })) << Rows(tab);
}

// Groups 4 and 5; the first group's page makes each end.
TEST_F(StartAgainTest, FIMGroupSearch) {
  if (!UseServer("VORLIX_FIM_BASE", fimsite::FIMBase)) {
    EXPECT_TRUE(RunAgainFresh("StartAgainTest.FIMGroupSearch", {"VORLIX_FIM_BASE"}));
    return;
  }
  const std::string group4 = fimgrouptest::GroupPage(4).utf8_string();
  server.ServeBody("/group/4/", group4);
  server.ServeBody("/group/5/", fimgrouptest::GroupPage(5).utf8_string());
  MakeFrame();
  auto* tab = NewTab<vxFIMGroupMain>(vxID_FIMGROUPS);
  ASSERT_NE(tab, nullptr);
  ASSERT_TRUE(tab->Grouping()->Groups()->SetLimits(true, 4, 5));
  ASSERT_TRUE(tab->Grouping()->Groups()->SetLimits(false, 0, 0));
  ASSERT_TRUE(tab->Grouping()->ReloadPanel1());
  ExpectStartAfterEveryEnd(server, "/group/4/", group4, tab);
  EXPECT_TRUE(WaitFor([&] { return Rows(tab) == 2u; })) << Rows(tab);
}

}  // namespace
}  // namespace vxtest
