#pragma once
// Watching a run's count of its items: a recorder that stops the run at a
// chosen page, and the run's last tally.
#include <ostream>
#include <string>

#include "net/downloadparams.h"
#include "net/pauser.h"
#include "net/runtally.h"
#include "net/threadevent.h"
#include "support/eventrecorder.h"

namespace vxtest {

// Records a run's events and orders its stop from the worker itself as it
// announces its n-th page (before the page's request is answered) or ends
// it (after): the stop falls at that point however fast or slow the
// machine is. With `stopAfter` it is Stop After that is pressed there.
class StopAtPage : public EventRecorder {
 public:
  // `at` counts from 1; 0 never stops.
  StopAtPage(vxNewPauser* pauser, int at, bool before, bool stopAfter = false)
      : pauser_(pauser), at_(at), before_(before), stopafter_(stopAfter) {}
  void QueueEvent(wxEvent* event) override {
    if (event->GetEventType() == (before_ ? vx_DOWNL_PSTART_EVENT : vx_DOWNL_PEND_EVENT) && ++seen_ == at_) {
      if (stopafter_)
        pauser_->SpecialStop();
      else
        pauser_->Stop();
    }
    EventRecorder::QueueEvent(event);
  }

 private:
  vxNewPauser* pauser_;
  int at_;
  bool before_;
  bool stopafter_;
  int seen_ = 0;  // the worker's own count
};

// One run of a table of runs: its own gate and a recorder of its tallies
// and exit that stops it (or presses Stop After) at page `at` (0: never),
// lent to `params`.
struct WatchedRun {
  WatchedRun(vxDownloadParams& params, int at, bool before, bool stopAfter = false)
      : events(&gate, at, before, stopAfter) {
    events.Record(vx_DOWNL_TALLY_EVENT);
    events.Record(vx_DOWNL_EXITED_EVENT);
    params.pauser = &gate;
    params.target = &events;
  }
  WatchedRun(const WatchedRun&) = delete;
  WatchedRun& operator=(const WatchedRun&) = delete;

  vxNewPauser gate;
  StopAtPage events;
};

// The last tally the recorder took (it records vx_DOWNL_TALLY_EVENT), or
// null.
inline const vxTallyEvent* LastTally(const EventRecorder& events) {
  const vxTallyEvent* tally = nullptr;
  for (const auto& event : events.Events())
    if (event->GetEventType() == vx_DOWNL_TALLY_EVENT) tally = static_cast<const vxTallyEvent*>(event.get());
  return tally;
}

// What the last tally says: its counts joined ("1 of 3 pages not
// searched"), its line and its detail; all empty without a tally.
struct TallyText {
  std::string counts, line, detail;
  bool operator==(const TallyText& other) const {
    return counts == other.counts && line == other.line && detail == other.detail;
  }
};
inline void PrintTo(const TallyText& text, std::ostream* out) {
  *out << "{counts \"" << text.counts << "\", line \"" << text.line << "\", detail \"" << text.detail << "\"}";
}
inline TallyText LastTallyText(const EventRecorder& events) {
  const vxTallyEvent* tally = LastTally(events);
  if (!tally) return TallyText();
  return TallyText{vxJoinCounts(tally->GetCounts()).utf8_string(), tally->GetString1().utf8_string(),
                   tally->GetString2().utf8_string()};
}

}  // namespace vxtest
