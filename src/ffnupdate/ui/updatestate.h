#pragma once
// The state of the update panel's run, one value, and what each event does
// to it. An event a state does not list leaves it as it is: a late notice
// (a phase's dialog reporting after the run moved on, a thread's end after
// a close) changes nothing.
enum class vxUpdateState {
  kIdle,           // nothing shown yet
  kLoading,        // phase 1 shows the saved results
  kLoadFailed,     // phase 1 could not start: the update cannot go on
  kReady,          // the saved results shown: Start runs phase 2 on them
  kReloading,      // phase 1 again for the run Start asked for; phase 2
                   // follows once its thread has exited
  kRunning,        // phase 2: the author check and the new-story search
  kStoppingAfter,  // phase 2 after Stop After: its threads end after their
                   // item, and the run still merges
  kStopping,       // phase 2 after Stop or a thread's failure: no merge
  kMergeDue,       // phase 2 ended for a merge, once its threads have exited
  kMerging,        // phase 3 takes the new stories into the saved lists
  kMerged,         // the merge is over
  kEndDue,         // the run ended without a merge (halted, failed, or its
                   // merge could not start), once its threads have exited
  kEnded,          // the run ended without a merge: the display lists what
                   // the saved lists keep, without the new stories the run
                   // found
  kClosing,        // the tab closes once no thread is left
  kClosed,         // the tab has its one end signal
};

enum class vxUpdateEvent {
  kLoad,          // the saved results are asked for
  kStart,         // Start, once the search's names are verified
  kPhaseOver,     // the dialog of phase 1 or 3 reports its thread's end
  kPhaseFailed,   // phase 1 or 3 could not start
  kStop,          // Stop, or one thread's failure stops the other
  kStopAfter,     // Stop After
  kRunDone,       // both phase-2 threads ended done
  kRunHalted,     // both ended, one or both halted
  kRunFailed,     // both ended, one failed (or phase 2 could not start)
  kNoThreadLeft,  // no thread of any phase lives
  kClose,         // the tab closes
};

vxUpdateState vxUpdateStateAfter(vxUpdateState state, vxUpdateEvent event);

// The phase (0 to 3) a state is in or last ran; 0 while the tab closes.
unsigned vxUpdatePhase(vxUpdateState state);
// Phase 2's threads are at work: Stop and Pause act.
bool vxUpdateRunning(vxUpdateState state);
// A phase runs or is due: the tab saves nothing and Start is off.
bool vxUpdateBusy(vxUpdateState state);
