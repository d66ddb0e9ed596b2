// The tally of a saved-results update's thread: every item once, failures
// counted by their cause whatever their tries, and never an item past the
// total.
#include <gtest/gtest.h>

#include "ffnupdate/updatetally.h"
#include "support/assertcatcher.h"
#include "support/endlinecount.h"

namespace {
vxDown::FetchTrouble Met(const char* cause, int tries, int rounds = 0) {
  vxDown::FetchTrouble why;
  why.cause = cause;
  why.tries = tries;
  why.rounds = rounds;
  return why;
}
const char* const kServerError = "FanFiction.Net could not serve the page: HTTP 500 Internal Server Error";
}  // namespace

// One cause met after one round and after five is one reason: the line
// counts it once, with both items; the tries are in the detail.
TEST(UpdateTally, OneCauseIsOneReasonWhateverItsTries) {
  vxUpdateTally tally(5, "Story", "Stories", "checked");
  tally.Checked();
  tally.NotChecked(vxDown::vxfr_HTTPERROR, Met(kServerError, 5, 1), wxString());
  tally.NotChecked(vxDown::vxfr_HTTPERROR, Met(kServerError, 25, 5), wxString());
  tally.NotChecked(vxDown::vxfr_PARSE, Met("FanFiction.Net sent a page that Vorlix cannot read", 0),
                   "Author id in page does not match");
  tally.RestNotReached("the run was stopped");
  ASSERT_EQ(tally.HeldBack().Reasons().size(), 2u);
  EXPECT_EQ(tally.HeldBack().Reasons()[0].count, 2u);
  EXPECT_EQ(tally.Line(),
            "3 of 5 Stories could not be checked: FanFiction.Net could not serve the page: HTTP 500 Internal Server "
            "Error (2); FanFiction.Net sent a page that Vorlix cannot read (1). 1 of 5 Stories was not reached: the "
            "run was stopped.");
  EXPECT_EQ(tally.Detail(),
            wxString(kServerError) + " after 5 tries\nFanFiction.Net sent a page that Vorlix cannot read: Author id "
                                     "in page does not match");
  EXPECT_EQ(tally.CheckedCount() + vxtest::CountsInLine(tally.Line(), "Story", "Stories"), 5u);
}

// An item past the total is a double count: refused with an assertion,
// never dropped without a word; the rest of nothing is nothing.
TEST(UpdateTally, AnItemPastTheTotalIsRefusedWithAnAssertion) {
  vxUpdateTally tally(2, "Category", "Categories", "searched");
  tally.Checked();
  tally.NotChecked(vxDown::vxfr_HTTPERROR, Met(kServerError, 5), wxString());
  {
    vxtest::AssertCatcher catcher;
    tally.Checked();
    tally.NotChecked(vxDown::vxfr_HTTPERROR, Met(kServerError, 5), wxString());
    EXPECT_EQ(catcher.Messages().size(), 2u);
  }
  tally.RestNotReached("the run was stopped");
  tally.RestNotChecked(vxDown::vxfr_REFUSED, Met("FanFiction.Net refused the page: HTTP 403 Forbidden", 1));
  EXPECT_EQ(tally.CheckedCount(), 1u);
  EXPECT_EQ(tally.NotDone(), 1u);
  EXPECT_EQ(tally.Line(),
            "1 of 2 Categories could not be searched: FanFiction.Net could not serve the page: HTTP 500 Internal "
            "Server Error.");
}
