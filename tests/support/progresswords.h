#pragma once
// The progress events a worker thread sent, as short words for comparing a
// run's course in one line: "start", "count 3", "page 2/3", "done",
// "cat Name", "catend done", "labels Page", "reset", "halt", "end", "exit".
#include <string>
#include <vector>

namespace vxtest {

class EventRecorder;

std::vector<std::string> ProgressWords(const EventRecorder& progress);

// How a run ended, from its last tally ("tally"; the recorder records
// vx_DOWNL_TALLY_EVENT) or from the first notice that ends it ("end",
// "halt", "catend halted", "catend failed"), whichever came first, to its
// exit: a run that tells its end after its counts reads "tally" first.
std::vector<std::string> EndWords(const EventRecorder& progress);

}  // namespace vxtest
