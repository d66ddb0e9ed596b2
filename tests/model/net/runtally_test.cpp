// The one tally of a run's items: every item counted once, in every
// combination of its ends, each end worded in the run's own words, and
// never an item past the total.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/runtally.h"
#include "support/assertcatcher.h"
#include "support/endlinecount.h"

namespace {
using vxDown::Because;
vxDown::FetchTrouble Met(const Because& cause, int tries, int rounds = 0, const char* url = "") {
  vxDown::FetchTrouble why;
  why.cause = cause;
  why.tries = tries;
  why.rounds = rounds;
  why.url = url;
  return why;
}
const Because kGone = Because::Answered(vxDown::vxfr_HTTPERROR, 410, "FanFiction.Net");
const Because kServerError = Because::Answered(vxDown::vxfr_HTTPERROR, 500, "FanFiction.Net");
const Because kRefused = Because::Answered(vxDown::vxfr_REFUSED, 403, "FanFiction.Net");
const Because kLogin = Because::Met(vxDown::Cause::vxcs_PROXYLOGIN, "FanFiction.Net", "gate:3128", 407);
const Because kLoginNotAsked = Because::NotAsked(vxDown::SiteEnd::vxse_PROXY, "FanFiction.Net", kLogin);
const Because kNoProxy = Because::Met(vxDown::Cause::vxcs_PROXYNOCONNECTION, "FanFiction.Net", "gate:3128");
const Because kNoProxyNotAsked = Because::NotAsked(vxDown::SiteEnd::vxse_PROXY, "FanFiction.Net", kNoProxy);
// A reason as the expectations read it.
std::string Said(const Because& why) { return why.Text().utf8_string(); }

// One step of a run as its loop tells the tally.
struct Step {
  enum Kind { kDone, kSkipped, kFailed, kInside, kRest } kind;
  const char* name = "";
  vxDown::FetchTrouble why = vxDown::FetchTrouble();
  unsigned long read = 0, parts = 0;
  const char* reason = "";
};
Step Done() { return Step{Step::kDone}; }
Step Skipped(const char* name, const vxDown::FetchTrouble& why) { return Step{Step::kSkipped, name, why}; }
Step Inside(const char* name, unsigned long read, unsigned long parts, const char* reason) {
  return Step{Step::kInside, name, vxDown::FetchTrouble(), read, parts, reason};
}
Step Failed(const char* name, const vxDown::FetchTrouble& why) { return Step{Step::kFailed, name, why}; }
Step Rest(const char* reason, const char* names) { return Step{Step::kRest, names, vxDown::FetchTrouble(), 0, 0, reason}; }

void Apply(vxTally& tally, const Step& step) {
  switch (step.kind) {
    case Step::kDone:
      tally.Done();
      break;
    case Step::kSkipped:
      tally.Held(0, vxDown::vxfr_HTTPERROR, step.why, wxString(), step.name);
      break;
    case Step::kInside:
      tally.StoppedInside(step.name, step.read, step.parts, "page", "pages", step.reason);
      break;
    case Step::kFailed:
      tally.Held(vxTallyWords::kFailedKind, vxDown::vxfr_REFUSED, step.why, wxString(), step.name);
      break;
    case Step::kRest:
      tally.RestNotReached(step.reason, step.name);
      break;
  }
}
}  // namespace

// A search over three categories, in every way its items can end together:
// the counts its end word shows, its line with the reasons, the detail that
// names the items, and the items not done.
TEST(RunTally, EveryCombinationOfEndsCountsEachItemOnce) {
  struct Row {
    const char* name;
    std::vector<Step> steps;
    std::string counts;
    std::string line;
    std::string detail;
  };
  const char* const bleach = "http://127.0.0.1/anime/Bleach/";
  const char* const cowboy = "http://127.0.0.1/anime/Cowboy-Bebop/";
  const std::vector<Row> rows = {
      {"every category done", {Done(), Done(), Done()}, "", "", ""},
      {"two skipped for one cause whatever their tries",
       {Skipped("Bleach", Met(kGone, 5, 0, bleach)), Done(), Skipped("Kino's Journey", Met(kGone, 1))},
       "2 of 3 categories skipped", "2 of 3 categories skipped: FanFiction.Net answered HTTP 410 Gone.",
       "Bleach: FanFiction.Net answered HTTP 410 Gone after 5 tries: http://127.0.0.1/anime/Bleach/\n"
       "Kino's Journey: FanFiction.Net answered HTTP 410 Gone"},
      {"skipped for two causes",
       {Skipped("Bleach", Met(kGone, 1)), Skipped("Cowboy Bebop", Met(kServerError, 25, 5)), Done()},
       "2 of 3 categories skipped",
       "2 of 3 categories skipped: FanFiction.Net answered HTTP 410 Gone (1); FanFiction.Net could not serve the "
       "page: HTTP 500 Internal Server Error (1).",
       "Bleach: FanFiction.Net answered HTTP 410 Gone\nCowboy Bebop: FanFiction.Net could not serve the page: HTTP "
       "500 Internal Server Error after 25 tries in 5 rounds"},
      {"stopped inside the second, pages known",
       {Done(), Inside("Cowboy Bebop", 2, 3, "the run was stopped"), Rest("the run was stopped", "Kino's Journey")},
       "1 of 3 categories stopped after 2 of 3 pages; 1 of 3 categories not searched",
       "1 of 3 categories stopped after 2 of 3 pages: the run was stopped. 1 of 3 categories not searched: the run "
       "was stopped.",
       "Stopped after 2 of 3 pages: Cowboy Bebop\nNot searched: Kino's Journey"},
      {"refused inside the second: counted as a stop there is",
       {Done(), Inside("Cowboy Bebop", 2, 3, "FanFiction.Net refused the page: HTTP 403 Forbidden"), Rest("FanFiction.Net refused Vorlix", "Kino's Journey")},
       "1 of 3 categories stopped after 2 of 3 pages; 1 of 3 categories not searched",
       "1 of 3 categories stopped after 2 of 3 pages: FanFiction.Net refused the page: HTTP 403 Forbidden. 1 of 3 "
       "categories not searched: FanFiction.Net refused Vorlix.",
       "Stopped after 2 of 3 pages: Cowboy Bebop\nNot searched: Kino's Journey"},
      {"stopped inside the first after one page, how many never told",
       {Inside("Bleach", 1, 0, "the run was stopped"), Rest("the run was stopped", "Cowboy Bebop, Kino's Journey")},
       "1 of 3 categories stopped after 1 page; 2 of 3 categories not searched",
       "1 of 3 categories stopped after 1 page: the run was stopped. 2 of 3 categories not searched: the run was "
       "stopped.",
       "Stopped after 1 page: Bleach\nNot searched: Cowboy Bebop, Kino's Journey"},
      {"skipped, then stopped inside the last",
       {Skipped("Bleach", Met(kGone, 1)), Done(), Inside("Kino's Journey", 1, 1, "the run was stopped")},
       "1 of 3 categories skipped; 1 of 3 categories stopped after 1 of 1 page",
       "1 of 3 categories skipped: FanFiction.Net answered HTTP 410 Gone. 1 of 3 categories stopped after 1 of 1 "
       "page: the run was stopped.",
       "Bleach: FanFiction.Net answered HTTP 410 Gone\nStopped after 1 of 1 page: Kino's Journey"},
      {"failed at the first page of the second: counted as failed, named",
       {Skipped("Bleach", Met(kGone, 1)), Failed("Cowboy Bebop", Met(kRefused, 1, 0, cowboy)),
        Rest("FanFiction.Net refused Vorlix", "Kino's Journey")},
       "1 of 3 categories skipped; 1 of 3 categories failed; 1 of 3 categories not searched",
       "1 of 3 categories skipped: FanFiction.Net answered HTTP 410 Gone. 1 of 3 categories failed: FanFiction.Net "
       "refused the page: HTTP 403 Forbidden. 1 of 3 categories not searched: FanFiction.Net refused Vorlix.",
       "Bleach: FanFiction.Net answered HTTP 410 Gone\nCowboy Bebop: FanFiction.Net refused the page: HTTP 403 "
       "Forbidden: http://127.0.0.1/anime/Cowboy-Bebop/\nNot searched: Kino's Journey"},
      {"stopped before any",
       {Rest("the run was stopped", "Bleach, Cowboy Bebop, Kino's Journey")}, "3 of 3 categories not searched",
       "3 of 3 categories not searched: the run was stopped.", "Not searched: Bleach, Cowboy Bebop, Kino's Journey"},
      {"nothing left for the rest",
       {Done(), Done(), Failed("Kino's Journey", Met(kGone, 1)), Rest("the run was stopped", "")},
       "1 of 3 categories failed", "1 of 3 categories failed: FanFiction.Net answered HTTP 410 Gone.",
       "Kino's Journey: FanFiction.Net answered HTTP 410 Gone"},
      // A proxy that ended every site behind it: the one request it cost
      // apart from the items it cost none.
      {"a proxy's refused login, then the items not asked",
       {Skipped("Bleach", Met(kLogin, 1)), Skipped("Cowboy Bebop", Met(kLoginNotAsked, 0)),
        Skipped("Kino's Journey", Met(kLoginNotAsked, 0))},
       "3 of 3 categories skipped",
       "3 of 3 categories skipped: the proxy gate:3128 did not take the login: 407 Proxy Authentication Required "
       "(1); not asked because the proxy gate:3128 did not take the login: 407 Proxy Authentication Required (2).",
       "Bleach: " + Said(kLogin) + "\nCowboy Bebop: " + Said(kLoginNotAsked) + "\nKino's Journey: " +
           Said(kLoginNotAsked)},
      {"a proxy that could not be reached: one item asked its round, one not asked",
       {Done(), Skipped("Bleach", Met(kNoProxy, 5)), Skipped("Cowboy Bebop", Met(kNoProxyNotAsked, 0))},
       "2 of 3 categories skipped",
       "2 of 3 categories skipped: the proxy gate:3128 refused the connection (1); not asked because the proxy "
       "gate:3128 refused the connection (1).",
       "Bleach: " + Said(kNoProxy) + " after 5 tries\nCowboy Bebop: " + Said(kNoProxyNotAsked)},
      {"a proxy that could not be reached, then the rest not reached",
       {Skipped("Bleach", Met(kNoProxy, 5)), Rest("the run was stopped", "Cowboy Bebop, Kino's Journey")},
       "1 of 3 categories skipped; 2 of 3 categories not searched",
       "1 of 3 categories skipped: the proxy gate:3128 refused the connection. 2 of 3 categories not searched: the "
       "run was stopped.",
       "Bleach: " + Said(kNoProxy) + " after 5 tries\nNot searched: Cowboy Bebop, Kino's Journey"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    vxTally tally(3, vxTallyWords::Search("category", "categories"));
    for (const Step& step : row.steps) Apply(tally, step);
    const vxTallyEvent event = tally.Event(vxThreadEvent(vx_DOWNL_TALLY_EVENT));
    EXPECT_EQ(vxJoinCounts(event.GetCounts()), wxString::FromUTF8(row.counts));
    EXPECT_EQ(event.GetString1(), wxString::FromUTF8(row.line));
    EXPECT_EQ(event.GetString2(), wxString::FromUTF8(row.detail));
    EXPECT_EQ(event.GetInt1(), static_cast<int>(3 - tally.DoneCount()));
    EXPECT_EQ(event.GetInt2(), 3);
    // Every item once; the line counts all but the done ones.
    EXPECT_EQ(tally.Counted(), 3u);
    EXPECT_EQ(vxtest::CountsInLine(tally.Line(), "category", "categories") + static_cast<long>(tally.DoneCount()), 3);
  }
}

// A run that ends before it was told how many items there are cannot count
// what it left: its end word and its line say where it ended, at an item
// or after it (a stop between two), in the run's own words, after the
// items it held back.
TEST(RunTally, AnEndBeforeTheCountWasToldSaysWhereTheRunEnded) {
  struct Row {
    const char* name;
    vxTally tally;
    bool skip;  // an item held back before the end
    unsigned long item;
    bool after;
    const char* why;
    const char* counts;
    const char* line;
  };
  const char* const failing = "Fimfiction could not serve the page: HTTP 500 Internal Server Error";
  const std::vector<Row> rows = {
      {"failed at an item", vxTally(2000, vxTallyWords::Search("compact page", "compact pages")), false, 2, false,
       failing, "ended at compact page 2",
       "The search ended at compact page 2: Fimfiction could not serve the page: HTTP 500 Internal Server Error."},
      {"stopped between two", vxTally(10, vxTallyWords::Search("page", "pages")), false, 1, true,
       "the run was stopped", "ended after page 1", "The search ended after page 1: the run was stopped."},
      {"an item held back, then an end in an updater's words",
       vxTally(5, vxTallyWords::Check("story", "stories", {{"could not be checked", true, "not checked"}})), true, 3,
       false, "the run was stopped", "1 of 5 stories not checked; ended at story 3",
       "1 of 5 stories could not be checked: FanFiction.Net answered HTTP 410 Gone. The run ended at story 3: the run "
       "was stopped."},
  };
  for (Row row : rows) {
    SCOPED_TRACE(row.name);
    row.tally.Done();
    if (row.skip) row.tally.Held(0, vxDown::vxfr_HTTPERROR, Met(kGone, 1));
    row.tally.EndedAt(row.item, row.after, row.why);
    EXPECT_EQ(vxJoinCounts(row.tally.Counts()), row.counts);
    EXPECT_EQ(row.tally.Line(), row.line);
    EXPECT_EQ(row.tally.Detail(), "");
    // The end counts no item: the items it left are not known.
    EXPECT_EQ(row.tally.Counted(), row.skip ? 2u : 1u);
  }
}

// An updater's words: items not checked by cause (their tries and what
// their page said in the detail), the rest held back for a site's cause,
// not reached with "was"/"were", a line of the run's own after its line,
// and the short counts of its end word.
TEST(RunTally, AnUpdatersItemsAreWordedInItsOwnWords) {
  vxTally tally(6, vxTallyWords::Check("story", "stories", {{"could not be checked", true, "not checked"}}));
  tally.Done();
  tally.Held(0, vxDown::vxfr_HTTPERROR, Met(kServerError, 5, 1));
  tally.Held(0, vxDown::vxfr_HTTPERROR, Met(kServerError, 25, 5));
  tally.Held(0, vxDown::vxfr_PARSE, Met(Because::Said("FanFiction.Net sent a page that Vorlix cannot read"), 0),
             "Author id in page does not match");
  tally.RestNotReached("the run was stopped");
  EXPECT_EQ(tally.HeldBack(0).Reasons().size(), 2u);
  EXPECT_EQ(tally.Line(),
            "3 of 6 stories could not be checked: FanFiction.Net could not serve the page: HTTP 500 Internal Server "
            "Error (2); FanFiction.Net sent a page that Vorlix cannot read (1). 2 of 6 stories were not reached: the "
            "run was stopped.");
  const vxTallyEvent event = tally.Event(vxThreadEvent(vx_DOWNL_TALLY_EVENT), "1 row was left out.", "Row 3: no id");
  EXPECT_EQ(event.GetString1(), tally.Line() + " 1 row was left out.");
  EXPECT_EQ(event.GetString2(), kServerError.Text() +
                                    " after 5 tries\nFanFiction.Net sent a page that Vorlix cannot read: Author id "
                                    "in page does not match\nRow 3: no id");
  EXPECT_EQ(event.GetInt1(), 5);
  EXPECT_EQ(vxtest::CountsInLine(tally.Line(), "story", "stories") + static_cast<long>(tally.DoneCount()), 6);
  // Beside the end word the counts are short.
  EXPECT_EQ(vxJoinCounts(event.GetCounts()), "3 of 6 stories not checked; 2 of 6 stories not reached");

  vxTally gone(3, vxTallyWords::Check("category", "categories", {{"could not be searched", true, "not searched"}}));
  gone.Held(0, vxDown::vxfr_REFUSED, Met(kRefused, 1));
  gone.RestHeld(0, vxDown::vxfr_REFUSED,
                Met(Because::NotAsked(vxDown::SiteEnd::vxse_REFUSED, "FanFiction.Net", kRefused), 0));
  gone.RestNotReached("the run was stopped");
  EXPECT_EQ(gone.Line(), "3 of 3 categories could not be searched: FanFiction.Net refused the page: HTTP 403 "
                         "Forbidden (1); not asked because the site refused Vorlix: FanFiction.Net refused the page: HTTP 403 "
                         "Forbidden (2).");
  EXPECT_EQ(gone.NotReached(), 0u);
}

// An item past the total is a double count: refused with an assertion and
// a logged error, never dropped without a word, whatever end it would
// take; the rest of nothing is nothing.
TEST(RunTally, AnItemPastTheTotalIsRefusedWithAnAssertion) {
  vxTally tally(2, vxTallyWords::Search("group", "groups"));
  tally.Done();
  tally.Held(0, vxDown::vxfr_HTTPERROR, Met(kGone, 1), wxString(), "Group 7");
  {
    vxtest::AssertCatcher catcher;
    EXPECT_FALSE(tally.Done());
    tally.Held(0, vxDown::vxfr_HTTPERROR, Met(kGone, 1), wxString(), "Group 8");
    tally.StoppedInside("Group 9", 1, 2, "page", "pages", "the run was stopped");
    tally.Held(vxTallyWords::kFailedKind, vxDown::vxfr_REFUSED, Met(kRefused, 1), wxString(), "Group 9b");
    EXPECT_EQ(catcher.Messages().size(), 4u);
  }
  tally.RestNotReached("the run was stopped", "Group 10");
  tally.RestHeld(0, vxDown::vxfr_REFUSED, Met(kRefused, 1));
  EXPECT_EQ(tally.Counted(), 2u);
  EXPECT_EQ(tally.NotDone(), 1u);
  EXPECT_EQ(vxJoinCounts(tally.Counts()), "1 of 2 groups skipped");
  EXPECT_EQ(tally.Line(), "1 of 2 groups skipped: FanFiction.Net answered HTTP 410 Gone.");
  EXPECT_EQ(tally.Detail(), "Group 7: FanFiction.Net answered HTTP 410 Gone");
}

// A site's count that drops below the items read is data: no assertion,
// the items read stay counted, and the end line says what was read; a
// count that grows again takes the run on.
TEST(RunTally, ATotalThatDropsBelowWhatWasReadKeepsTheItemsRead) {
  vxtest::AssertCatcher catcher;
  vxTally pages(3, vxTallyWords::Search("page", "pages"));
  for (int n = 0; n < 3; ++n) EXPECT_TRUE(pages.Done());
  pages.SetTotal(2);
  EXPECT_EQ(pages.Total(), 3u);
  EXPECT_EQ(pages.NotDone(), 0u);
  EXPECT_EQ(pages.Line(), "");
  EXPECT_TRUE(pages.Counts().empty());

  // Dropped after one page of three, grown to four after the second, then
  // stopped: the pages read and those left, each once.
  vxTally grows(3, vxTallyWords::Search("page", "pages"));
  EXPECT_TRUE(grows.Done());
  grows.SetTotal(1);
  EXPECT_EQ(grows.Total(), 1u);
  grows.SetTotal(4);
  EXPECT_TRUE(grows.Done());
  grows.RestNotReached("the run was stopped", "Pages 3 to 4");
  EXPECT_EQ(grows.Counted(), 4u);
  EXPECT_EQ(grows.Line(), "2 of 4 pages not searched: the run was stopped.");
  EXPECT_TRUE(catcher.Messages().empty());
}

// Two groups skipped for one cause whose transfers ended with other figures
// count as one reason; the library's words stay with each group's detail.
TEST(RunTally, SkippedItemsOfOneCauseGroupAsOneReasonWithTheirFiguresInTheDetail) {
  vxTally tally(3, vxTallyWords::Search("group", "groups"));
  const Because stalled = Because::Met(vxDown::Cause::vxcs_STALLED, "FanFiction.Net");
  vxDown::FetchTrouble first = Met(stalled, 5, 0, "http://127.0.0.1/g/7");
  first.detail = "Operation timed out after 1001 milliseconds with 16 out of 1000 bytes received";
  vxDown::FetchTrouble second = Met(stalled, 5, 0, "http://127.0.0.1/g/8");
  second.detail = "Operation timed out after 1002 milliseconds with 16 out of 1000 bytes received";
  tally.Held(0, vxDown::vxfr_TIMEOUT, first, wxString(), "Group 7");
  tally.Held(0, vxDown::vxfr_TIMEOUT, second, wxString(), "Group 8");
  tally.Done();
  EXPECT_EQ(tally.Line(), "2 of 3 groups skipped: the page from FanFiction.Net stalled after its answer began.");
  const wxString detail = tally.Detail();
  EXPECT_NE(detail.find("Group 7: " + first.Reason() + " (" + first.detail + "): http://127.0.0.1/g/7"),
            wxString::npos)
      << detail;
  EXPECT_NE(detail.find("after 1002 milliseconds"), wxString::npos) << detail;
}
