#pragma once
// A table of the ends of a category walk, or of a run over one source,
// against the loopback server: where a Stop or Stop After falls, or which
// page fails, and how the run ends from its last tally on (EndWords, the
// pages' ends among its words), so that every end is seen told after its
// counts.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "net/downloadparams.h"
#include "support/loopback_server.h"

namespace vxtest {

class EventRecorder;

// How a walk ends, from its last tally on.
extern const std::vector<std::string> kWalkDone;     // done
extern const std::vector<std::string> kWalkInside;   // a stop inside a category: it ends halted, then the run
extern const std::vector<std::string> kWalkBetween;  // a stop between categories, or after the last
extern const std::vector<std::string> kWalkFailed;   // a failed page ends its category failed
// How a run over one source ends when a page ends it: one stopped in its
// fetch, or one that failed. (A stop between pages ends it as kWalkBetween,
// and a run that went through as kWalkDone.)
extern const std::vector<std::string> kPageHalted;
extern const std::vector<std::string> kPageFailed;

struct WalkEnd {
  const char* name;
  int at;          // the page the stop falls at, from 1; 0: none
  bool before;     // while the page is asked (its answer held), else after its answer
  bool stopafter;  // Stop After is pressed there instead of Stop
  int fails;       // the page that gets the failure, from 1; 0: none
  std::vector<std::string> end;
  const char* counts;  // the last tally's counts; null: not looked at
};

// The answers of a run's pages, by path, in request order.
using WalkPages = std::vector<std::pair<std::string, LoopbackResponse>>;

// One run for each end, the pages answered afresh: `run` starts the
// thread with `params` (its pauser and target are the end's own) and
// waits for the exit of the recorder it is given.
void CheckWalkEnds(LoopbackServer& server, vxDownloadParams& params, const WalkPages& pages,
                   const LoopbackResponse& failure, const std::vector<WalkEnd>& ends,
                   const std::function<void(EventRecorder&)>& run);

// A walk whose categories' first pages fail in some way: what the run
// counts.
struct FirstPageEnd {
  const char* name;
  WalkPages answers;   // in place of the pages' own
  int done;            // the categories read
  const char* failed;  // the category the walk failed in, named in the detail; null: none
  const char* counts;  // the last tally's counts
  const char* line;    // and its line
};

// One run for each end, as CheckWalkEnds: the last tally's counts and
// line, and every one of the walk's `categories` counted once, read or in
// the line.
void CheckFirstPageEnds(LoopbackServer& server, vxDownloadParams& params, const WalkPages& pages, int categories,
                        const std::vector<FirstPageEnd>& ends, const std::function<void(EventRecorder&)>& run);

}  // namespace vxtest
