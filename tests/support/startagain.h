#pragma once
// Starts a window's run, lets it end (pressing Stop once `stopWhen` holds,
// when given) and presses Start again the moment the end has made it usable,
// at the first idle time after it (when a user's click could come); then
// waits for that second run's end. Notes whether Start was usable, before
// any event, while a thread of the first run still lived.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/eventfilter.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "net/ui/progresspanels.h"
#include "support/guiwait.h"
#include "support/layoutcheck.h"
#include "support/loopback_server.h"

namespace vxtest {

struct StartAgainRun {
  vx_PPS first = vxp_NOTSTARTED;   // the end that made Start usable
  bool pressed = false;            // Start was pressed again
  bool early = false;              // Start was usable while the run still lived
  vx_PPS second = vxp_NOTSTARTED;  // how the run started again ended
};

class StartAgainWatch : public wxEventFilter {
 public:
  StartAgainWatch(vxProgressPanelBase* panel, std::function<bool()> live) : panel_(panel), live_(std::move(live)) {
    wxEvtHandler::AddFilter(this);
  }
  ~StartAgainWatch() override { wxEvtHandler::RemoveFilter(this); }
  StartAgainWatch(const StartAgainWatch&) = delete;
  StartAgainWatch& operator=(const StartAgainWatch&) = delete;

  // The next time Start is usable after an end, it is pressed.
  void Arm() { armed_ = true; }

  int FilterEvent(wxEvent& event) override {
    if (pressing_) return Event_Skip;
    const vx_PPS status = panel_->GetStatus();
    const bool ended = status == vxp_DONE || status == vxp_FAILED || status == vxp_HALTED;
    if (!ended || panel_->InProgress() || !panel_->StartStopButton()->IsEnabled()) return Event_Skip;
    if (live_() || panel_->WorkersRunning()) run.early = true;
    if (!armed_ || event.GetEventType() != wxEVT_IDLE) return Event_Skip;
    armed_ = false;
    run.first = status;
    run.pressed = true;
    pressing_ = true;
    SendCommand(panel_, vxID_PP_STARTSTOP, wxEVT_BUTTON);
    pressing_ = false;
    return Event_Skip;
  }

  StartAgainRun run;

 private:
  vxProgressPanelBase* panel_;
  std::function<bool()> live_;
  bool armed_ = false;
  bool pressing_ = false;
};

// `live`: the window still counts the run as going (its thread has not
// exited). The site's answers for both runs must be in place before.
inline StartAgainRun EndThenStartAgain(vxProgressPanelBase* panel, const std::function<bool()>& live,
                                       const std::function<bool()>& stopWhen = {}, int timeout_ms = kWaitLimitMs) {
  StartAgainWatch watch(panel, live);
  // A click before Start is usable (a fresh window's, or one right after
  // an earlier run) would be ignored as the user's would.
  if (!WaitFor([&] { return panel->StartStopButton()->IsEnabled() && !panel->InProgress() && !live(); },
               timeout_ms))
    return watch.run;
  SendCommand(panel, vxID_PP_STARTSTOP, wxEVT_BUTTON);
  watch.Arm();
  if (stopWhen) {
    if (!WaitFor([&] { return panel->InProgress() && stopWhen(); }, timeout_ms)) return watch.run;
    SendCommand(panel, vxID_PP_STARTSTOP, wxEVT_BUTTON);
  }
  const bool ended = WaitFor(
      [&] {
        return watch.run.pressed && !live() && !panel->InProgress() && panel->GetStatus() != vxp_STARTING;
      },
      timeout_ms);
  if (ended) watch.run.second = panel->GetStatus();
  return watch.run;
}

// One end of a run, made by the first answer to one page of it; the page's
// standing answer serves the rest of the run and the next one.
struct RunEndCase {
  const char* name;
  bool answered;  // false: the standing answer serves the first run too
  LoopbackResponse first;
  bool stop;  // Stop is pressed once the page has been asked for
  vx_PPS end;
};

// Done; failed on a refusal; halted by Stop while the site holds the page
// (`body`) without an answer.
inline std::vector<RunEndCase> EveryRunEnd(const std::string& body) {
  return {
      {"done", false, LoopbackResponse(), false, vxp_DONE},
      {"failed on a refusal", true, LoopbackResponse::Status(403, "<html><body>Sorry</body></html>"), false,
       vxp_FAILED},
      {"halted by Stop", true, LoopbackResponse::Delayed(600000, body), true, vxp_HALTED},
  };
}

// EndThenStartAgain for one case: `path` is the page the case answers (its
// query matches exactly when given).
inline StartAgainRun EndThenStartAgain(LoopbackServer& site, const std::string& path, const RunEndCase& end,
                                       vxProgressPanelBase* panel, const std::function<bool()>& live) {
  const std::string counted = path.substr(0, path.find('?'));
  const size_t before = site.RequestCount(counted);
  if (end.answered) site.Queue(path, end.first);
  std::function<bool()> stopWhen;
  if (end.stop) stopWhen = [&site, counted, before] { return site.RequestCount(counted) > before; };
  return EndThenStartAgain(panel, live, stopWhen);
}

// Every end of a search's run, each followed at once by a run that
// completes (its status shown as DONE) and asks the page again.
inline void ExpectStartAfterEveryEnd(LoopbackServer& site, const std::string& path, const std::string& body,
                                     vxProgressPanelBase* panel, const std::function<bool()>& live) {
  const std::string counted = path.substr(0, path.find('?'));
  for (const RunEndCase& c : EveryRunEnd(body)) {
    SCOPED_TRACE(c.name);
    site.ClearRequests();
    const StartAgainRun run = EndThenStartAgain(site, path, c, panel, live);
    EXPECT_EQ(run.first, c.end);
    EXPECT_TRUE(run.pressed);
    EXPECT_FALSE(run.early);
    EXPECT_EQ(run.second, vxp_DONE) << panel->ItemGauge()->GetTip();
    EXPECT_TRUE(ShownText(panel->StatusWindow()).StartsWith("DONE")) << ShownText(panel->StatusWindow());
    EXPECT_GE(site.RequestCount(counted), 2u);
  }
}

}  // namespace vxtest
