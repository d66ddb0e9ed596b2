// What the fic updater says: each fic's line by its result code, and the
// run's end line and end, counted from its tally of every fic.
#include <gtest/gtest.h>
#include <wx/wxcrt.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fics/ficupdatereport.h"
#include "support/assertcatcher.h"
#include "support/endlinecount.h"

namespace {

// The thread's words: written in lower case, they open with a common word
// ("the run was stopped"); else they are kept as written.
vxDown::FetchTrouble Why(const char* cause, int tries = 1) {
  vxDown::FetchTrouble why;
  why.cause = wxIslower(*cause) ? vxDown::Because::Words(cause) : vxDown::Because::Said(cause);
  why.tries = tries;
  why.url = "http://127.0.0.1/s/1/1/";
  return why;
}

const char* const kFic = "Night & Day ( by kestrel )";

}  // namespace

TEST(FicUpdateReport, EachCodeHasItsLineAndAHeldBackFicItsReason) {
  struct Case {
    int code;
    vxDown::FetchTrouble why;
    const char* line;
  };
  const Case cases[] = {
      {vxfu_NOTUPDATED, {}, ""},
      {vxfu_UPDATED, {}, "The Fic Night & Day ( by kestrel ) has been updated!"},
      {vxfu_MISSING, {}, "The Fic Night & Day ( by kestrel ) is missing!"},
      {vxfu_PARSEERROR, Why("FanFiction.Net sent a page that Vorlix cannot read"),
       "The Fic Night & Day ( by kestrel ) has failed due to a parse error! FanFiction.Net sent a page that Vorlix "
       "cannot read."},
      {vxfu_FAILED, Why("FanFiction.Net could not serve the page: HTTP 500 Internal Server Error", 5),
       "The Fic Night & Day ( by kestrel ) has failed! FanFiction.Net could not serve the page: HTTP 500 Internal "
       "Server Error after 5 tries."},
      // A reason that opens a sentence opens with a capital.
      {vxfu_NOTCHECKED, Why("the run was stopped"),
       "The Fic Night & Day ( by kestrel ) was not checked! The run was stopped."},
      {vxfu_UPDATEFAILED, Why("the run was stopped"),
       "The Fic Night & Day ( by kestrel ) could not be updated: the run was stopped."},
      {vxfu_UPDATEFAILED, Why("chapter 4 of 4 answered HTTP 404 Not Found"),
       "The Fic Night & Day ( by kestrel ) could not be updated: chapter 4 of 4 answered HTTP 404 Not Found."},
      {vxfu_NOTWRITTEN, Why("Could not write /d/night_2.html: Is a directory"),
       "The Fic Night & Day ( by kestrel ) has an update that could not be written! Could not write "
       "/d/night_2.html: Is a directory."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(vxFicUpdateLine(c.code, kFic, c.why), wxString::FromUTF8(c.line));
  }
}

// Every fic of the folder is counted once: the end line names what held
// fics back, by kind and cause, what the stop left, and what was checked.
TEST(FicUpdateReport, TheEndLineCountsEveryFic) {
  struct Fic {
    int code;
    const char* cause;  // "" for none
  };
  struct Case {
    const char* name;
    unsigned long fics;
    std::vector<Fic> handled;
    unsigned long skipped;
    bool stopped;
    vxFicUpdateTally::End end;
    const char* line;
  };
  const char* const down = "FanFiction.Net closed the connection without an answer";
  const Case cases[] = {
      {"all checked", 3, {{0, ""}, {1, ""}, {2, ""}}, 0, false, vxFicUpdateTally::vxfe_DONE,
       "Check Done. 3 Fics checked. 1 updated."},
      {"one fic", 1, {{0, ""}}, 0, false, vxFicUpdateTally::vxfe_DONE, "Check Done. 1 Fic checked. None updated."},
      {"complete fics left alone", 3, {{0, ""}, {0, ""}}, 1, false, vxFicUpdateTally::vxfe_DONE,
       "Check Done. 2 Fics checked. None updated. 1 complete fic was skipped."},
      {"every fic complete", 2, {}, 2, false, vxFicUpdateTally::vxfe_DONE, "Check Done. 2 complete fics were skipped."},
      {"a site down beside a checked fic", 5, {{4, down}, {5, down}, {5, down}, {5, down}, {0, ""}}, 0, false,
       vxFicUpdateTally::vxfe_FAILED,
       "4 of 5 fics could not be checked: FanFiction.Net closed the connection without an answer. 1 Fic checked. "
       "None updated."},
      {"nothing checked", 2, {{4, "A"}, {5, "A"}}, 0, false, vxFicUpdateTally::vxfe_FAILED,
       "2 of 2 fics could not be checked: A."},
      {"two causes", 4, {{4, "A"}, {3, "B."}, {5, "A"}, {0, ""}}, 0, false, vxFicUpdateTally::vxfe_FAILED,
       "3 of 4 fics could not be checked: A (2); B. (1). 1 Fic checked. None updated."},
      {"stopped at the first fic", 12, {{5, "the run was stopped"}}, 0, true, vxFicUpdateTally::vxfe_HALTED,
       "1 of 12 fics could not be checked: the run was stopped. 11 of 12 fics were not reached: the run was "
       "stopped."},
      {"complete fics skipped before a stop at the first fic", 12, {{5, "the run was stopped"}}, 3, true,
       vxFicUpdateTally::vxfe_HALTED,
       "1 of 12 fics could not be checked: the run was stopped. 8 of 12 fics were not reached: the run was "
       "stopped. 3 complete fics were skipped."},
      {"skipped, failed and stopped", 6, {{4, "A"}, {5, "the run was stopped"}}, 2, true,
       vxFicUpdateTally::vxfe_HALTED,
       "2 of 6 fics could not be checked: A (1); the run was stopped (1). 2 of 6 fics were not reached: the run "
       "was stopped. 2 complete fics were skipped."},
      {"every kind together", 10,
       {{0, ""},
        {1, ""},
        {2, ""},
        {4, "A"},
        {3, "B."},
        {6, "chapter 4 of 4 answered HTTP 404 Not Found"},
        {7, "Could not write /d/a.html: Disk full"},
        {5, "the run was stopped"}},
       1, true, vxFicUpdateTally::vxfe_HALTED,
       "3 of 10 fics could not be checked: A (1); B. (1); the run was stopped (1). 1 of 10 fics could not be "
       "updated: chapter 4 of 4 answered HTTP 404 Not Found. 1 of 10 fics could not be written. 1 of 10 fics was "
       "not reached: the run was stopped. 3 Fics checked. 1 updated. 1 complete fic was skipped."},
      {"stopped between fics", 3, {{0, ""}, {1, ""}}, 0, true, vxFicUpdateTally::vxfe_HALTED,
       "1 of 3 fics was not reached: the run was stopped. 2 Fics checked. 1 updated."},
      {"an update failed and one not written", 3,
       {{6, "chapter 4 of 4 answered HTTP 404 Not Found"}, {7, "Could not write /d/a.html: Permission denied"},
        {1, ""}},
       0, false, vxFicUpdateTally::vxfe_FAILED,
       "1 of 3 fics could not be updated: chapter 4 of 4 answered HTTP 404 Not Found. 1 of 3 fics could not be "
       "written. 1 Fic checked. 1 updated."},
      {"updates not written, each of its own file", 3,
       {{7, "Could not write /d/a.html: Disk full"}, {7, "Could not write /d/b.html: Disk full"}, {0, ""}}, 0, false,
       vxFicUpdateTally::vxfe_FAILED, "2 of 3 fics could not be written. 1 Fic checked. None updated."},
      // Stopped between its chapters: not updated, and not also checked.
      {"stopped between chapters beside skipped fics", 12, {{6, "the run was stopped"}}, 3, true,
       vxFicUpdateTally::vxfe_HALTED,
       "1 of 12 fics could not be updated: the run was stopped. 8 of 12 fics were not reached: the run was "
       "stopped. 3 complete fics were skipped."},
      {"stopped between chapters after a checked fic", 3, {{1, ""}, {6, "the run was stopped"}}, 0, true,
       vxFicUpdateTally::vxfe_HALTED,
       "1 of 3 fics could not be updated: the run was stopped. 1 of 3 fics was not reached: the run was stopped. "
       "1 Fic checked. 1 updated."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vxFicUpdateTally tally(c.fics);
    for (const Fic& fic : c.handled) {
      const vxDown::FetchTrouble why = *fic.cause ? Why(fic.cause) : vxDown::FetchTrouble();
      tally.Add(fic.code, vxDown::vxfr_OTHER, why, wxString());
    }
    for (unsigned long k = 0; k < c.skipped; ++k) tally.AddSkipped();
    if (c.stopped) tally.SetStopped();
    EXPECT_EQ(tally.RunEnd(), c.end);
    EXPECT_EQ(tally.Line(), c.line);
    const bool heldback = std::any_of(c.handled.begin(), c.handled.end(), [](const Fic& fic) { return *fic.cause; });
    EXPECT_EQ(tally.FirstReason() != nullptr, heldback);
    // Every fic once: checked, not checked, not updated, not written, not
    // reached or skipped; and so the counts the line shows.
    EXPECT_EQ(tally.Checked() + tally.Count(vxFicUpdateTally::vxfk_NOTCHECKED) +
                  tally.Count(vxFicUpdateTally::vxfk_NOTUPDATED) + tally.Count(vxFicUpdateTally::vxfk_NOTWRITTEN) +
                  tally.NotReached() + tally.Skipped(),
              c.fics);
    EXPECT_EQ(vxtest::FicsInEndLine(tally.Line()), static_cast<long>(c.fics)) << tally.Line();
  }
}

// Notes of updated fics that could not be read end the line of a run done,
// each named by its fic and its place.
TEST(FicUpdateReport, NotesThatCouldNotBeReadEndTheLine) {
  vxFicUpdateTally tally(3);
  for (int code : {vxfu_UPDATED, vxfu_UPDATED, vxfu_NOTUPDATED})
    tally.Add(code, vxDown::vxfr_SUCCESS, vxDown::FetchTrouble(), wxString());
  tally.AddUnreadNotes({"Lantern Row, chapter 3, end notes"});
  tally.AddUnreadNotes({});
  tally.AddUnreadNotes({"Night Watch, the work's notes"});
  EXPECT_EQ(tally.RunEnd(), vxFicUpdateTally::vxfe_DONE);
  EXPECT_EQ(tally.Line(),
            "Check Done. 3 Fics checked. 2 updated. 2 notes could not be read: Lantern Row, chapter 3, end notes; "
            "Night Watch, the work's notes.");
  EXPECT_EQ(vxtest::FicsInEndLine(tally.Line()), 3);

  // Beside a fic that failed and a stop, they still end the line, and the
  // fics are counted once.
  vxFicUpdateTally stopped(4);
  stopped.Add(vxfu_UPDATED, vxDown::vxfr_SUCCESS, vxDown::FetchTrouble(), wxString());
  stopped.AddUnreadNotes({"Lantern Row, chapter 2, beginning notes"});
  stopped.Add(vxfu_UPDATEFAILED, vxDown::vxfr_HTTPERROR, Why("chapter 4 of 4 answered HTTP 404 Not Found"), wxString());
  stopped.SetStopped();
  EXPECT_EQ(stopped.RunEnd(), vxFicUpdateTally::vxfe_HALTED);
  EXPECT_EQ(stopped.Line(),
            "1 of 4 fics could not be updated: chapter 4 of 4 answered HTTP 404 Not Found. 2 of 4 fics were not "
            "reached: the run was stopped. 1 Fic checked. 1 updated. 1 note could not be read: Lantern Row, "
            "chapter 2, beginning notes.");
  EXPECT_EQ(vxtest::FicsInEndLine(stopped.Line()), 4);
}

// The run fails with the first reason of the first kind held back, as its
// fetch met it.
TEST(FicUpdateReport, TheRunFailsWithTheFirstReasonOfTheFirstKind) {
  vxFicUpdateTally tally(4);
  tally.Add(vxfu_NOTWRITTEN, vxDown::vxfr_OTHER, Why("Could not write /d/a.html: Disk full"), "");
  tally.Add(vxfu_FAILED, vxDown::vxfr_HTTPERROR, Why("FanFiction.Net answered HTTP 410 Gone"), "");
  tally.Add(vxfu_PARSEERROR, vxDown::vxfr_PARSE, Why("FanFiction.Net sent a page that Vorlix cannot read"),
            "The specified start of the field was not found!");
  tally.Add(vxfu_FAILED, vxDown::vxfr_HTTPERROR, Why("FanFiction.Net answered HTTP 410 Gone"), "");
  const vxFicUpdateTally::Reason* first = tally.FirstReason();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->result, vxDown::vxfr_HTTPERROR);
  EXPECT_EQ(first->why.cause.Text(), "FanFiction.Net answered HTTP 410 Gone");
  EXPECT_EQ(first->why.url, "http://127.0.0.1/s/1/1/");
  EXPECT_EQ(first->count, 2u);
  EXPECT_EQ(tally.Count(vxFicUpdateTally::vxfk_NOTCHECKED), 3u);
  EXPECT_EQ(tally.Count(vxFicUpdateTally::vxfk_NOTWRITTEN), 1u);
  EXPECT_EQ(tally.Checked(), 0u) << "a fic not written is counted under that alone";
  EXPECT_EQ(tally.Reasons(vxFicUpdateTally::vxfk_NOTCHECKED).at(1).detail,
            "The specified start of the field was not found!");
}

// A tally never counts a fic past the run's count: it refuses it loudly
// (a fic counted twice is a fault), and its line stays true.
TEST(FicUpdateReport, AFicPastTheRunsCountIsRefusedWithAnAssertion) {
  vxFicUpdateTally tally(2);
  tally.Add(vxfu_NOTUPDATED, vxDown::vxfr_SUCCESS, vxDown::FetchTrouble(), wxString());
  tally.AddSkipped();
  vxtest::AssertCatcher catcher;
  tally.Add(vxfu_FAILED, vxDown::vxfr_HTTPERROR, Why("FanFiction.Net answered HTTP 410 Gone"), wxString());
  tally.AddSkipped();
  EXPECT_EQ(catcher.Messages().size(), 2u);
  EXPECT_EQ(tally.Line(), "Check Done. 1 Fic checked. None updated. 1 complete fic was skipped.");
}

// Stopped while the folder was read: what was read and what was not, in
// files, since the fics are known only once every file was read.
TEST(FicUpdateReport, AStopWhileTheFolderIsReadCountsItsFiles) {
  struct Case {
    unsigned long read, files, fics;
    const char* line;
  };
  const Case cases[] = {
      {0, 0, 0, "The run was stopped before the fics were counted."},
      {0, 8, 0, "8 of 8 HTML files were not reached: the run was stopped."},
      {3, 8, 2, "3 of 8 HTML files were read, holding 2 fics. 5 of 8 HTML files were not reached: the run was "
                "stopped."},
      {1, 2, 1, "1 of 2 HTML files was read, holding 1 fic. 1 of 2 HTML files was not reached: the run was stopped."},
      {0, 1, 0, "1 of 1 HTML file was not reached: the run was stopped."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    vxFicUpdateTally tally;
    tally.SetStoppedReading(c.read, c.files, c.fics);
    EXPECT_EQ(tally.RunEnd(), vxFicUpdateTally::vxfe_HALTED);
    EXPECT_EQ(tally.Line(), c.line);
    EXPECT_EQ(tally.FirstReason(), nullptr);
  }
}
