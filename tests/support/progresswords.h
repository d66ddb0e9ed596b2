#pragma once
// The progress events a worker thread sent, as short words for comparing a
// run's course in one line: "start", "count 3", "page 2/3", "done",
// "cat Name", "catend done", "labels Page", "reset", "halt", "end", "exit".
#include <string>
#include <vector>

namespace vxtest {

class EventRecorder;

std::vector<std::string> ProgressWords(const EventRecorder& progress);

}  // namespace vxtest
