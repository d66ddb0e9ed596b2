// The update panel's run state: what each event does to it, the late ones
// after an end included.
#include <gtest/gtest.h>

#include "ffnupdate/ui/updatestate.h"

namespace vxtest {
namespace {

using S = vxUpdateState;
using E = vxUpdateEvent;

// These fifteen states are the ones the second test walks; a state left out of this list is not
// checked against Start.
constexpr S kStates[] = {S::kIdle,     S::kLoading,       S::kLoadFailed, S::kReady,    S::kReloading,
                         S::kRunning,  S::kStoppingAfter, S::kStopping,   S::kMergeDue, S::kMerging,
                         S::kMerged,   S::kEndDue,        S::kEnded,      S::kClosing,  S::kClosed};
// These eleven events are each sent to kClosed in the second test to show that nothing leaves it.
constexpr E kEvents[] = {E::kLoad,    E::kStart,     E::kPhaseOver, E::kPhaseFailed,  E::kStop,  E::kStopAfter,
                         E::kRunDone, E::kRunHalted, E::kRunFailed, E::kNoThreadLeft, E::kClose};

// Each row is one step of vxUpdateStateAfter from one state under one event, and only the listed
// pairs are checked, not every state with every event. A row whose target equals its source
// asserts that the event is ignored there, as with kIdle under kStart.
TEST(UpdateStateTest, EachEventInEachStateLeadsWhereTheRunGoes) {
  // from, event and expected to form one step; what names the case in a failure message.
  struct Row {
    S from;
    E event;
    S to;
    const char* what;
  };
  // Traced along the main path: kReady under kStart gives kRunning, kRunDone gives kMergeDue,
  // kNoThreadLeft gives kMerging, kPhaseOver gives kMerged, and kStart from there gives
  // kReloading, which only returns to kRunning after kNoThreadLeft.
  const Row rows[] = {
      {S::kIdle, E::kLoad, S::kLoading, "the tab opens"},
      {S::kIdle, E::kStart, S::kIdle, "nothing shown yet"},
      {S::kLoading, E::kPhaseOver, S::kReady, "saved results shown"},
      {S::kLoading, E::kPhaseFailed, S::kLoadFailed, "no load"},
      {S::kLoading, E::kStart, S::kLoading, "a load is not interrupted"},
      {S::kLoadFailed, E::kStart, S::kLoadFailed, "the update cannot go on"},
      {S::kReady, E::kStart, S::kRunning, "Start on freshly shown results"},
      {S::kRunning, E::kRunDone, S::kMergeDue, "both threads done"},
      {S::kMergeDue, E::kNoThreadLeft, S::kMerging, "the merge waits for the exit notices"},
      {S::kMergeDue, E::kStart, S::kMergeDue, "no new run before the merge"},
      {S::kMerging, E::kPhaseOver, S::kMerged, "merged"},
      {S::kMerging, E::kStart, S::kMerging, "a merge is not interrupted"},
      {S::kMerging, E::kPhaseFailed, S::kEndDue, "a merge that cannot start ends the run"},
      {S::kMerged, E::kStart, S::kReloading, "Start after a merge shows the saved results afresh"},
      {S::kEnded, E::kStart, S::kReloading, "Start after a halt shows the saved results afresh"},
      {S::kReloading, E::kPhaseOver, S::kReloading, "phase 2 waits for the load's exit notice"},
      {S::kReloading, E::kNoThreadLeft, S::kRunning, "then it runs"},
      {S::kReloading, E::kPhaseFailed, S::kLoadFailed, "a reload that cannot start"},
      {S::kRunning, E::kStop, S::kStopping, "Stop"},
      {S::kRunning, E::kStopAfter, S::kStoppingAfter, "Stop After"},
      {S::kRunning, E::kRunHalted, S::kEndDue, "halted without Stop After"},
      {S::kRunning, E::kRunFailed, S::kEndDue, "a thread failed"},
      // An end without a merge shows the saved results as the save keeps
      // them once no thread is left, and is over with that.
      {S::kEndDue, E::kNoThreadLeft, S::kEnded, "the display waits for the exit notices"},
      {S::kEndDue, E::kStart, S::kEndDue, "no new run before the display is as saved"},
      {S::kEndDue, E::kRunHalted, S::kEndDue, "a thread's halt after the end"},
      {S::kStoppingAfter, E::kRunHalted, S::kMergeDue, "Stop After still merges"},
      {S::kStoppingAfter, E::kRunDone, S::kMergeDue, "done before Stop After took"},
      {S::kStoppingAfter, E::kRunFailed, S::kEndDue, "a failure is no merge"},
      {S::kStoppingAfter, E::kStop, S::kStopping, "Stop overrides Stop After"},
      {S::kStopping, E::kStopAfter, S::kStopping, "Stop After after Stop"},
      {S::kStopping, E::kStop, S::kStopping, "a second Stop"},
      {S::kStopping, E::kRunHalted, S::kEndDue, "stopped"},
      {S::kStopping, E::kRunDone, S::kMergeDue, "both done before the stop reached them"},
      // Late notices after the run moved on change nothing.
      {S::kRunning, E::kPhaseOver, S::kRunning, "the reload's dialog reports after phase 2 began"},
      {S::kReady, E::kPhaseOver, S::kReady, "a second report of the load"},
      {S::kEnded, E::kRunHalted, S::kEnded, "a thread's halt after the end"},
      {S::kEnded, E::kRunDone, S::kEnded, "a thread's end after the end"},
      {S::kEnded, E::kStop, S::kEnded, "Stop after the end"},
      {S::kEnded, E::kNoThreadLeft, S::kEnded, "the last exit notice"},
      {S::kMerged, E::kPhaseOver, S::kMerged, "a second report of the merge"},
      {S::kMerged, E::kRunFailed, S::kMerged, "a thread's failure after the merge"},
      {S::kMergeDue, E::kRunHalted, S::kMergeDue, "a halt after phase 2's end"},
      {S::kMergeDue, E::kStop, S::kMergeDue, "Stop after phase 2's end"},
      // Closing, from wherever a run may still be live.
      {S::kLoading, E::kClose, S::kClosing, "close while loading"},
      {S::kRunning, E::kClose, S::kClosing, "close while running"},
      {S::kStopping, E::kClose, S::kClosing, "close while stopping"},
      {S::kMergeDue, E::kClose, S::kClosing, "close before the merge"},
      {S::kMerging, E::kClose, S::kClosing, "close while merging"},
      {S::kEndDue, E::kClose, S::kClosing, "close while the end waits for the exit notices"},
      {S::kEnded, E::kClose, S::kClosing, "close after the end"},
      {S::kClosing, E::kRunHalted, S::kClosing, "the threads' halts while closing"},
      {S::kClosing, E::kPhaseOver, S::kClosing, "a dialog's report while closing"},
      {S::kClosing, E::kNoThreadLeft, S::kClosed, "closed once no thread is left"},
      {S::kClosed, E::kClose, S::kClosed, "closed once"},
  };
  // Streaming row.what into the expectation makes a failing row report its own description rather
  // than just two enum values.
  for (const Row& row : rows) EXPECT_EQ(vxUpdateStateAfter(row.from, row.event), row.to) << row.what;
}

// Start leads out only from a state Start stands for: freshly shown saved
// results or an end; and once the tab closes nothing moves it.
TEST(UpdateStateTest, OnlyAnEndOrTheShownResultsStartAndAClosedPanelStaysClosed) {
  // Every listed state is sent kStart once, and the check compares only whether the state changed,
  // not where it went.
  for (S state : kStates) {
    // Exactly three states count as startable: freshly shown results, a finished merge and an end;
    // kIdle, kLoading, kLoadFailed and every busy or closing state must stay put.
    const bool startable = state == S::kReady || state == S::kMerged || state == S::kEnded;
    // A change is expected exactly when the state is startable, so both a startable state that
    // ignores Start and a non-startable one that moves fail here; the int cast prints which state
    // did it.
    EXPECT_EQ(vxUpdateStateAfter(state, E::kStart) != state, startable) << static_cast<int>(state);
    // A state Start leaves keeps nothing from the tab's saves.
    if (startable) {
      // vxUpdateBusy must report false for each of the three startable states.
      EXPECT_FALSE(vxUpdateBusy(state)) << static_cast<int>(state);
    }
  }
  // kClosed must absorb each listed event, kClose and kStart included.
  for (E event : kEvents) EXPECT_EQ(vxUpdateStateAfter(S::kClosed, event), S::kClosed) << static_cast<int>(event);
}

}  // namespace
}  // namespace vxtest
