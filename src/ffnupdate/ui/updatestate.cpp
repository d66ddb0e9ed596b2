/*
 * Maps each run state and event to the next state in one pure function, and answers three
 * questions the panel asks of a state: which phase it is in, whether phase 2's threads work, and
 * whether anything runs or is due. No state is held here; the panel keeps the one value, passes
 * every event through vxUpdateStateAfter and does a state's work as it enters it.
 */
#include "ffnupdate/ui/updatestate.h"

using S = vxUpdateState;
using E = vxUpdateEvent;

// From kIdle a close falls through to the table and stays kIdle; from kClosed it stays kClosed, so
// only a live state turns into kClosing.
vxUpdateState vxUpdateStateAfter(vxUpdateState state, vxUpdateEvent event) {
  // Closing comes before anything else wherever a run may still be live.
  if (event == E::kClose && state != S::kIdle && state != S::kClosed) return S::kClosing;
  switch (state) {
    case S::kIdle:
    case S::kLoadFailed:
      return event == E::kLoad ? S::kLoading : state;
    case S::kLoading:
      if (event == E::kPhaseOver) return S::kReady;
      return event == E::kPhaseFailed ? S::kLoadFailed : state;
    // A failed reload goes to kLoadFailed, from which only a new kLoad moves on; kPhaseOver leaves
    // kReloading as it is.
    case S::kReloading:
      // Phase 2 follows the load's exit notice, whenever its dialog reports.
      if (event == E::kNoThreadLeft) return S::kRunning;
      return event == E::kPhaseFailed ? S::kLoadFailed : state;
    case S::kReady:
      if (event == E::kStart) return S::kRunning;
      return event == E::kLoad ? S::kLoading : state;
    // Stop wins over Stop After: kStoppingAfter plus kStop gives kStopping, and kStopping plus
    // kStopAfter stays kStopping. A halt merges only after Stop After: kStoppingAfter plus
    // kRunHalted gives kMergeDue, while kRunning or kStopping plus kRunHalted gives kEndDue.
    case S::kRunning:
    case S::kStoppingAfter:
    case S::kStopping:
      switch (event) {
        case E::kStop:
          return S::kStopping;
        case E::kStopAfter:
          return state == S::kRunning ? S::kStoppingAfter : state;
        // A run whose threads both ended done merges from any of the three running states, even
        // after Stop.
        case E::kRunDone:
          return S::kMergeDue;
        case E::kRunHalted:
          return state == S::kStoppingAfter ? S::kMergeDue : S::kEndDue;
        case E::kRunFailed:
          return S::kEndDue;
        default:
          return state;
      }
    case S::kMergeDue:
      return event == E::kNoThreadLeft ? S::kMerging : state;
    case S::kMerging:
      if (event == E::kPhaseOver) return S::kMerged;
      return event == E::kPhaseFailed ? S::kEndDue : state;
    case S::kEndDue:
      return event == E::kNoThreadLeft ? S::kEnded : state;
    case S::kMerged:
    case S::kEnded:
      // The display shows the last run: the saved results are shown afresh first.
      if (event == E::kStart) return S::kReloading;
      return event == E::kLoad ? S::kLoading : state;
    case S::kClosing:
      return event == E::kNoThreadLeft ? S::kClosed : state;
    case S::kClosed:
      return state;
  }
  return state;
}

// kEnded reads as phase 2 because no merge ran; kClosing and kClosed read 0 whatever ran before
// them.
unsigned vxUpdatePhase(vxUpdateState state) {
  switch (state) {
    case S::kIdle:
    case S::kClosing:
    case S::kClosed:
      return 0;
    case S::kLoading:
    case S::kLoadFailed:
    case S::kReady:
    case S::kReloading:
      return 1;
    case S::kRunning:
    case S::kStoppingAfter:
    case S::kStopping:
    case S::kMergeDue:
    case S::kEndDue:
    case S::kEnded:
      return 2;
    case S::kMerging:
    case S::kMerged:
      return 3;
  }
  return 0;
}

bool vxUpdateRunning(vxUpdateState state) {
  return state == S::kRunning || state == S::kStoppingAfter || state == S::kStopping;
}

// Only kIdle, kLoadFailed, kReady, kMerged, kEnded and kClosed are not busy.
bool vxUpdateBusy(vxUpdateState state) {
  return vxUpdateRunning(state) || state == S::kLoading || state == S::kReloading || state == S::kMergeDue ||
         state == S::kMerging || state == S::kEndDue || state == S::kClosing;
}
