#pragma once
// A download window closed during its run and opened again by its menu
// command, for the tests of the catalogue download windows: the run must
// stop (also one held by the site or paused after a round of failed tries),
// and the window opened again must be the same one, showing the run until
// its end.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <string>
#include <vector>

#include "net/ui/progresspanels.h"
#include "support/guiwait.h"
#include "support/layoutcheck.h"
#include "support/loopback_server.h"

namespace vxtest {

struct ClosedRunCase {
  const char* name;
  LoopbackResponse answer;  // for the page the run is closed at
  vx_PPS closedIn;          // the run's state when the window is closed
  const char* closedStatus;
};

// A page the site holds without an answer (`body` once it would come), and
// a run paused after a round of 500s. Fetches need a transfer time-out and a
// cycle pause far above the test's waits.
inline std::vector<ClosedRunCase> ClosedRunCases(const std::string& body) {
  return {
      {"a page the site holds", LoopbackResponse::Delayed(600000, body), vxp_WORKING, "WORKING"},
      {"paused after a round of 500s", LoopbackResponse::Status(500, "<html>Oops</html>"), vxp_PAUSED,
       "AUTO PAUSED"},
  };
}

// The windows of this kind under `parent`.
template <class Window>
std::vector<Window*> WindowsOf(wxWindow* parent) {
  std::vector<Window*> found;
  for (wxWindow* child : parent->GetChildren())
    if (auto* window = dynamic_cast<Window*>(child)) found.push_back(window);
  return found;
}

// Opens the window by `command` on `frame` and starts its run; closes it
// once the site was asked for `path` and the run is in the case's state;
// opens it again by `command`, which must show the same window with the run
// stopping; and waits for the run's end, which the window shows halted with
// Start usable. `window` is that window.
template <class Window>
void CloseDuringRunAndReopen(wxWindow* frame, int command, LoopbackServer& site, const std::string& path,
                             const ClosedRunCase& c, wxWeakRef<Window>& window) {
  SendCommand(frame, command);
  ASSERT_EQ(WindowsOf<Window>(frame).size(), 1u);
  window = WindowsOf<Window>(frame)[0];
  vxProgressPanelBase* panel = window->GetPanel();
  SendCommand(panel, vxID_PP_STARTSTOP, wxEVT_BUTTON);
  ASSERT_TRUE(WaitFor([&] { return site.RequestCount(path) > 0 && panel->GetStatus() == c.closedIn; }));
  EXPECT_EQ(panel->GetStatusText(), c.closedStatus);
  window->Close();
  ASSERT_TRUE(window);  // hidden until its run has ended
  EXPECT_FALSE(window->IsShown());
  EXPECT_TRUE(window->RunActive());

  SendCommand(frame, command);
  ASSERT_EQ(WindowsOf<Window>(frame).size(), 1u);
  EXPECT_EQ(WindowsOf<Window>(frame)[0], window.get());
  EXPECT_TRUE(window->IsShown());
  EXPECT_EQ(ShownText(panel->StatusWindow()), "STOPPING");
  EXPECT_FALSE(panel->StartStopButton()->IsEnabled());
  ASSERT_TRUE(WaitFor([&] { return !window || (!window->RunActive() && !panel->InProgress()); }));
  ASSERT_TRUE(window);  // it stays, showing the end
  EXPECT_TRUE(window->IsShown());
  EXPECT_EQ(ShownText(panel->StatusWindow()), "HALTED");
  EXPECT_TRUE(panel->StartStopButton()->IsEnabled());
}

}  // namespace vxtest
