// A reason is carried as its cause and parts and made into a sentence where
// it is shown: at the head of a line, or inside a sentence. A site's name
// keeps its case in both, whatever words it begins with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/fetchtimings.h"
#include "net/heldback.h"

namespace {
using vxDown::Because;
using vxDown::Cause;
using vxDown::Place;
using vxDown::SiteEnd;

// A fixture of the run's timings: the limits the reasons name.
class Reasons : public ::testing::Test {
 protected:
  void SetUp() override { vxDown::timings = vxDown::FetchTimings(); }
  void TearDown() override { vxDown::timings = saved_; }

 private:
  vxDown::FetchTimings saved_ = vxDown::timings;
};

vxDown::FetchTrouble Met(const Because& cause, int tries = 1) {
  vxDown::FetchTrouble met;
  met.cause = cause;
  met.tries = tries;
  return met;
}
}  // namespace

TEST_F(Reasons, EachReasonTakesTheCaseOfItsPlaceAndASiteKeepsItsName) {
  const Because login = Because::Met(Cause::vxcs_PROXYLOGIN, "The Archive", "gate:3128", 407);
  struct Row {
    Because why;
    std::string head, inside;
  };
  const std::vector<Row> rows = {
      {Because::Met(Cause::vxcs_NOCONNECTION, "The Archive"), "The Archive refused the connection",
       "The Archive refused the connection"},
      {Because::Met(Cause::vxcs_HELD, "No Name Fics"), "No Name Fics took the request but sent no answer within 15 s",
       "No Name Fics took the request but sent no answer within 15 s"},
      {Because::Met(Cause::vxcs_NOADDRESS, "The Archive"), "No address was found for The Archive",
       "no address was found for The Archive"},
      {Because::Met(Cause::vxcs_STALLED, "Not Quite Canon"),
       "The page from Not Quite Canon stalled after its answer began",
       "the page from Not Quite Canon stalled after its answer began"},
      {Because::Met(Cause::vxcs_OWN, "The Archive"), "Vorlix could not ask The Archive for the page",
       "Vorlix could not ask The Archive for the page"},
      {login, "The proxy gate:3128 did not take the login: 407 Proxy Authentication Required",
       "the proxy gate:3128 did not take the login: 407 Proxy Authentication Required"},
      {Because::Answered(vxDown::vxfr_REFUSED, 403, "The Archive"), "The Archive refused the page: HTTP 403 Forbidden",
       "The Archive refused the page: HTTP 403 Forbidden"},
      {Because::Result(vxDown::vxfr_TIMEOUT), "The page request timed out!", "the page request timed out!"},
      {Because::Result(vxDown::vxfr_PARSE), "Parsing Error (page was not as expected)!",
       "Parsing Error (page was not as expected)!"},
      {Because::Said("Not Quite Canon sent a page that Vorlix cannot read"),
       "Not Quite Canon sent a page that Vorlix cannot read", "Not Quite Canon sent a page that Vorlix cannot read"},
      {Because::Words("the run was stopped"), "The run was stopped", "the run was stopped"},
      {Because::InPart("chapter 2 of 5", Because::Met(Cause::vxcs_NOTLS, "The Archive")),
       "Chapter 2 of 5: No secure connection could be made with The Archive",
       "chapter 2 of 5: No secure connection could be made with The Archive"},
      // Not asked: the site's or proxy's end, with the cause where it says more.
      {Because::NotAsked(SiteEnd::vxse_PROXY, "The Archive", login),
       "Not asked because the proxy gate:3128 did not take the login: 407 Proxy Authentication Required",
       "not asked because the proxy gate:3128 did not take the login: 407 Proxy Authentication Required"},
      {Because::NotAsked(SiteEnd::vxse_REFUSED, "The Archive",
                         Because::Answered(vxDown::vxfr_REFUSED, 403, "The Archive")),
       "Not asked because the site refused Vorlix: The Archive refused the page: HTTP 403 Forbidden",
       "not asked because the site refused Vorlix: The Archive refused the page: HTTP 403 Forbidden"},
      {Because::NotAsked(SiteEnd::vxse_STALLED, "The Archive", Because::Met(Cause::vxcs_STALLED, "The Archive")),
       "Not asked because The Archive's answers stalled: the page from The Archive stalled after its answer began",
       "not asked because The Archive's answers stalled: the page from The Archive stalled after its answer began"},
      {Because::NotAsked(SiteEnd::vxse_HELD, "The Archive", Because::Met(Cause::vxcs_HELD, "The Archive")),
       "Not asked because The Archive held two requests in a row without an answer",
       "not asked because The Archive held two requests in a row without an answer"},
      // The reason inside the sentence takes the inside case.
      {Because::NotAsked(SiteEnd::vxse_SILENT, "The Archive", Because::Met(Cause::vxcs_NOADDRESS, "The Archive")),
       "Not asked because the site gave no answer: no address was found for The Archive",
       "not asked because the site gave no answer: no address was found for The Archive"},
      {Because::NotAsked(SiteEnd::vxse_SILENT, "FanFiction.Net",
                         Because::Met(Cause::vxcs_TUNNELSILENT, "FanFiction.Net", "127.0.0.1:9050")),
       "Not asked because the site gave no answer: no answer came through the proxy 127.0.0.1:9050 from "
       "FanFiction.Net within 15 s",
       "not asked because the site gave no answer: no answer came through the proxy 127.0.0.1:9050 from "
       "FanFiction.Net within 15 s"},
      {Because::NotAsked(SiteEnd::vxse_PAGESREFUSED, "The Archive",
                         Because::Met(Cause::vxcs_PROXYREFUSEDPAGE, "The Archive", "gate:3128", 403)),
       "Not asked because the proxy gate:3128 refused two pages of The Archive in a row",
       "not asked because the proxy gate:3128 refused two pages of The Archive in a row"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.head);
    EXPECT_EQ(row.why.Text(Place::vxpl_HEAD), wxString::FromUTF8(row.head));
    EXPECT_EQ(row.why.Text(Place::vxpl_INSIDE), wxString::FromUTF8(row.inside));
    EXPECT_FALSE(row.why.Empty());
  }
  // A page, or no answer, is no answer's reason; a stop is none either.
  EXPECT_TRUE(Because::Answered(vxDown::vxfr_SUCCESS, 200, "The Archive").Empty());
  EXPECT_TRUE(Because::Met(Cause::vxcs_STOPPED, "The Archive").Empty());
}

// The tries follow a cause with "after", or with "; " where the cause's own
// words say "after": a site's name saying it changes nothing.
TEST_F(Reasons, TheTriesFollowByWhatTheCauseSaysNotByTheSitesName) {
  EXPECT_EQ(Met(Because::Met(Cause::vxcs_NOCONNECTION, "Life after Canon"), 5).Reason(),
            "Life after Canon refused the connection after 5 tries");
  EXPECT_EQ(Met(Because::Met(Cause::vxcs_STALLED, "Life after Canon"), 5).Reason(),
            "The page from Life after Canon stalled after its answer began; 5 tries");
  vxDown::FetchTrouble rounds = Met(Because::Met(Cause::vxcs_BROKEOFF, "The Archive"), 25);
  rounds.rounds = 5;
  EXPECT_EQ(rounds.Reason(Place::vxpl_INSIDE),
            "the page from The Archive broke off after its answer began; 25 tries in 5 rounds");
}

// A tally counts items by their reason's parts: the same cause at the same
// site is one reason, whatever the tries; a proxy's refused login is one
// reason for every site behind it. Its sentence keeps a site's name as it is.
TEST_F(Reasons, ATallyCountsEqualPartsAsOneReasonAndKeepsTheSitesName) {
  vxHeldBack held;
  held.Add(vxDown::vxfr_FAILED, Met(Because::Met(Cause::vxcs_NOCONNECTION, "The Archive"), 5), wxString());
  held.Add(vxDown::vxfr_FAILED, Met(Because::Met(Cause::vxcs_NOCONNECTION, "The Archive"), 1), wxString());
  held.Add(vxDown::vxfr_FAILED, Met(Because::Met(Cause::vxcs_NOCONNECTION, "No Name Fics"), 1), wxString());
  held.Add(vxDown::vxfr_REFUSED, Met(Because::Met(Cause::vxcs_PROXYLOGIN, "The Archive", "gate:3128", 407)),
           wxString());
  held.Add(vxDown::vxfr_REFUSED, Met(Because::Met(Cause::vxcs_PROXYLOGIN, "No Name Fics", "gate:3128", 407)),
           wxString());
  ASSERT_EQ(held.Reasons().size(), 3u);
  EXPECT_EQ(held.Sentence(6, "Stories", "could not be checked"),
            "5 of 6 Stories could not be checked: The Archive refused the connection (2); No Name Fics refused the "
            "connection (1); the proxy gate:3128 did not take the login: 407 Proxy Authentication Required (2).");
  // The first item of a cause keeps its tries for the detail.
  EXPECT_EQ(held.Details(), "The Archive refused the connection after 5 tries");
}

// How a site ended the run, as a line names it, and the reason of an item
// not asked for it: from the parts of the fetch that met the end.
TEST_F(Reasons, ASitesEndIsSaidFromWhatItsFetchMet) {
  vxDown::FetchTrouble silent = Met(Because::Met(Cause::vxcs_HELD, "The Archive"), 5);
  silent.site = "The Archive";
  silent.verdict = vxDown::Verdict::vxvd_SILENT;
  silent.held = true;
  EXPECT_EQ(vxSiteGone(silent), "The Archive held two requests in a row without an answer");
  const Because notasked = vxNotAskedReason(silent);
  EXPECT_EQ(notasked.Text(), "Not asked because The Archive held two requests in a row without an answer");
  // An item not asked gives its own reason again, and its site's end.
  vxDown::FetchTrouble next;
  next.cause = notasked;
  next.notasked = true;
  EXPECT_EQ(vxNotAskedReason(next), notasked);
  EXPECT_EQ(vxSiteGone(next), "The Archive held two requests in a row without an answer");

  vxDown::FetchTrouble proxy = Met(Because::Met(Cause::vxcs_PROXYNOCONNECTION, "The Archive", "gate:3128"), 5);
  proxy.site = "The Archive";
  proxy.proxy = "gate:3128";
  proxy.verdict = vxDown::Verdict::vxvd_SILENT;
  EXPECT_EQ(vxSiteGone(proxy), "the proxy gate:3128 refused the connection");
  // Any site behind the proxy is not asked for the one reason.
  vxDown::FetchTrouble other = proxy;
  other.cause = Because::Met(Cause::vxcs_PROXYNOCONNECTION, "No Name Fics", "gate:3128");
  other.site = "No Name Fics";
  EXPECT_EQ(vxNotAskedReason(other), vxNotAskedReason(proxy));
}
