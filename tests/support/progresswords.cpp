/*
 * Renders the events an EventRecorder holds as short words, so a test can compare a run's course
 * with one list. Word maps one event to its word, reading the thread event's numbers, string or
 * result action where the type alone says too little. ProgressWords keeps every word in order;
 * EndWords keeps only the tail from where the run's end was first told.
 */
#include "support/progresswords.h"

#include "net/runtally.h"
#include "net/threads.h"
#include "support/eventrecorder.h"

namespace vxtest {

namespace {

// One progress event as a word; empty for an event no word names.
std::string Word(const wxEvent& e) {
  static const char* actions[] = {"done", "halted", "skipped", "failed"};
  const wxEventType t = e.GetEventType();
  const auto* te = dynamic_cast<const vxThreadEvent*>(&e);
  if (t == vx_DOWNL_START_EVENT) return "start";
  if (t == vx_DOWNL_END_EVENT) return "end";
  if (t == vx_DOWNL_EXITED_EVENT) return "exit";
  if (t == vx_DOWNL_PHALT_EVENT) return "halt";
  if (t == vx_DOWNL_RESET_EVENT) return "reset";
  // The types above need only their type; the rest read vxThreadEvent fields, so such an event of
  // another class gives no word.
  if (!te) return std::string();
  if (t == vx_DOWNL_LABELS_EVENT) return "labels " + te->GetString1().ToStdString();
  if (t == vx_DOWNL_CATCOUNT_EVENT) return "cats " + std::to_string(te->GetInt1());
  if (t == vx_DOWNL_PCOUNT_EVENT) return "count " + std::to_string(te->GetInt1());
  if (t == vx_DOWNL_PSTART_EVENT) return "page " + std::to_string(te->GetInt1()) + "/" + std::to_string(te->GetInt2());
  // The result action is used directly as an index into actions.
  if (t == vx_DOWNL_PEND_EVENT) return actions[te->GetResultAction()];
  if (t == vx_DOWNL_CATSTART_EVENT) return "cat " + te->GetString1().ToStdString();
  if (t == vx_DOWNL_CATEND_EVENT) return std::string("catend ") + actions[te->GetResultAction()];
  return std::string();
}

// What tells a panel that the run has ended.
bool IsEndNotice(const wxEvent& e) {
  const wxEventType t = e.GetEventType();
  if (t == vx_DOWNL_END_EVENT || t == vx_DOWNL_PHALT_EVENT) return true;
  const auto* te = dynamic_cast<const vxThreadEvent*>(&e);
  // A category's end ends the run only when it halted or failed; one done or skipped does not.
  return te && t == vx_DOWNL_CATEND_EVENT &&
         (te->GetResultAction() == vxDown::vxra_HALTED || te->GetResultAction() == vxDown::vxra_FAILED);
}

}  // namespace

std::vector<std::string> ProgressWords(const EventRecorder& progress) {
  std::vector<std::string> out;
  for (const auto& e : progress.Events())
    if (std::string word = Word(*e); !word.empty()) out.push_back(word);
  return out;
}

std::vector<std::string> EndWords(const EventRecorder& progress) {
  const auto& events = progress.Events();
  size_t from = events.size();
  for (size_t i = 0; i < events.size(); ++i)
    if (events[i]->GetEventType() == vx_DOWNL_TALLY_EVENT) from = i;
  // Setting from to i stops this loop, so from lands on the first end notice before the last
  // tally, or stays at the tally. Example: start, end, tally, exit gives from 1 and the words end,
  // tally, exit.
  for (size_t i = 0; i < from; ++i)
    if (IsEndNotice(*events[i])) from = i;
  std::vector<std::string> out;
  for (size_t i = from; i < events.size(); ++i) {
    const std::string word = events[i]->GetEventType() == vx_DOWNL_TALLY_EVENT ? "tally" : Word(*events[i]);
    if (!word.empty()) out.push_back(word);
  }
  return out;
}

}  // namespace vxtest
