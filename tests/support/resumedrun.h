#pragma once
// Starts a window's run and waits for its end, resuming it at every pause,
// for the tests of runs that pause for the user after a round of tries, or
// must not.
#include <functional>

#include <wx/button.h>

#include "net/ui/progresspanels.h"
#include "support/guiwait.h"

namespace vxtest {

struct ResumedRun {
  bool ended = false;
  int pauses = 0;  // the times the panel was seen paused and resumed
};

// Clicks Start on `panel`, then runs pending events until `ended` holds or
// `timeout_ms` has passed; a pause is resumed at once, as the user's click
// would.
inline ResumedRun RunResumingPauses(vxProgressPanelBase* panel, const std::function<bool()>& ended,
                                    int timeout_ms = kWaitLimitMs) {
  ResumedRun run;
  SendCommand(panel, vxID_PP_STARTSTOP, wxEVT_BUTTON);
  run.ended = WaitFor(
      [&] {
        // The panel reads PAUSED until the worker answers the resume, with
        // its button off meanwhile: that pause was counted already.
        if (panel->GetStatus() == vxp_PAUSED && panel->PauseButton()->IsEnabled()) {
          ++run.pauses;
          SendCommand(panel, vxID_PP_PAUSE, wxEVT_BUTTON);
        }
        return ended();
      },
      timeout_ms);
  return run;
}

}  // namespace vxtest
