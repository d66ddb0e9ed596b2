#pragma once
// A recorder of a run's events that orders the run's stop from the worker
// itself as it announces its n-th page (before the page's request is
// answered) or ends it (after): the stop falls at that point however fast
// or slow the machine is.
#include "net/pauser.h"
#include "net/threadevent.h"
#include "support/eventrecorder.h"

namespace vxtest {

class StopAtPage : public EventRecorder {
 public:
  // `at` counts from 1; 0 never stops.
  StopAtPage(vxNewPauser* pauser, int at, bool before) : pauser_(pauser), at_(at), before_(before) {}
  void QueueEvent(wxEvent* event) override {
    if (event->GetEventType() == (before_ ? vx_DOWNL_PSTART_EVENT : vx_DOWNL_PEND_EVENT) && ++seen_ == at_)
      pauser_->Stop();
    EventRecorder::QueueEvent(event);
  }

 private:
  vxNewPauser* pauser_;
  int at_;
  bool before_;
  int seen_ = 0;  // the worker's own count
};

}  // namespace vxtest
