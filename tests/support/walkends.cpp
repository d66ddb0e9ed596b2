/*
 * Runs a table of run ends against the loopback server, one run for each row. The pages are
 * scripted afresh, the row's stop or failure is laid over them, and a WatchedRun records the
 * events while the caller's `run` drives the thread. CheckWalkEnds compares the words after the
 * last tally; CheckFirstPageEnds checks the last tally's counts, line and category totals.
 */
#include "support/walkends.h"

#include <gtest/gtest.h>

#include "net/threads.h"
#include "support/endlinecount.h"
#include "support/progresswords.h"
#include "support/runtallywatch.h"

namespace vxtest {

const std::vector<std::string> kWalkDone = {"tally", "end", "exit"};
const std::vector<std::string> kWalkInside = {"tally", "catend halted", "halt", "exit"};
const std::vector<std::string> kWalkBetween = {"tally", "halt", "exit"};
const std::vector<std::string> kWalkFailed = {"tally", "catend failed", "exit"};
const std::vector<std::string> kPageHalted = {"tally", "halted", "exit"};
const std::vector<std::string> kPageFailed = {"tally", "failed", "exit"};

void CheckWalkEnds(LoopbackServer& server, vxDownloadParams& params, const WalkPages& pages,
                   const LoopbackResponse& failure, const std::vector<WalkEnd>& ends,
                   const std::function<void(EventRecorder&)>& run) {
  for (const WalkEnd& end : ends) {
    SCOPED_TRACE(end.name);
    // The standing answers come first, and the row's own answers for its pages follow them.
    for (const auto& [path, answer] : pages) server.Script(path, answer);
    // Only the stop ends a fetch it falls in.
    if (end.before) server.Script(pages.at(end.at - 1).first, LoopbackResponse::Held(std::string()));
    // `fails` counts from 1, so page 2 is pages.at(1); a page beyond the table makes at() throw.
    if (end.fails) server.Script(pages.at(end.fails - 1).first, failure);
    WatchedRun watched(params, end.at, end.before, end.stopafter);
    for (const auto& type : {vx_DOWNL_PEND_EVENT, vx_DOWNL_CATEND_EVENT, vx_DOWNL_END_EVENT, vx_DOWNL_PHALT_EVENT})
      watched.events.Record(type);
    run(watched.events);
    EXPECT_EQ(EndWords(watched.events), end.end);
    // A null `counts` leaves the tally's counts unchecked.
    if (end.counts) {
      EXPECT_EQ(LastTallyText(watched.events).counts, end.counts);
    }
  }
}

void CheckFirstPageEnds(LoopbackServer& server, vxDownloadParams& params, const WalkPages& pages, int categories,
                        const std::vector<FirstPageEnd>& ends, const std::function<void(EventRecorder&)>& run) {
  for (const FirstPageEnd& end : ends) {
    SCOPED_TRACE(end.name);
    for (const auto& [path, answer] : pages) server.Script(path, answer);
    for (const auto& [path, answer] : end.answers) server.Script(path, answer);
    WatchedRun watched(params, 0, false);
    run(watched.events);
    const TallyText text = LastTallyText(watched.events);
    EXPECT_EQ(text.counts, end.counts);
    EXPECT_EQ(text.line, end.line);
    if (end.failed) {
      // The failed category must appear followed by ": ", so a failure in "Books" needs "Books: "
      // in the detail.
      EXPECT_NE(text.detail.find(std::string(end.failed) + ": "), std::string::npos) << text.detail;
    }
    const vxTallyEvent* tally = LastTally(watched.events);
    ASSERT_NE(tally, nullptr);
    EXPECT_EQ(tally->GetInt2(), categories);
    // Int1 is checked as the categories left unread: with 5 categories and 2 read, it must be 3.
    EXPECT_EQ(tally->GetInt1(), categories - end.done);
    // The categories named in the line plus those read must make the total: 3 in the line and 2
    // read for 5.
    EXPECT_EQ(CountsInLine(tally->GetString1(), "category", "categories") + end.done, categories);
  }
}

}  // namespace vxtest
