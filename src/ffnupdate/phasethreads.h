#pragma once
// The threads of an update's first and last phase: the replay of the saved
// results into the tab's display, and the merge of the new stories into
// the saved results. Each reports to the phase's progress dialog:
//   vx_DOWNL_START_EVENT     (vxThreadEvent) int1 = number of lists
//   vx_DOWNL_CATSTART_EVENT  (vxThreadEvent) int1 = list index from 1, string1 = its name
//   vx_DOWNL_CATEND_EVENT    (vxThreadEvent) int1 = list index from 1
//   vx_OLDLOAD_BULKECATS_EVENT (wxCommandEvent, replay only) int = empty
//                            categories sent at once, string = one of their names
//   vx_UPDATE_AUXTHREAD_DONE (wxCommandEvent) the phase is over
// and, as every thread of the project, ends with vx_DOWNL_EXITED_EVENT.
// A halted thread sends no end: its exit notice is its last word.
#include <wx/string.h>

#include <atomic>
#include <memory>

#include "net/threads.h"

class vxFFN_NewItemCollection;
class vxFFN_UpdateBundle;

class vxPhase13_Thread : public vxCoreThread {
 public:
  // False without a target or a bundle with its search and results. The
  // events carry targetId.
  bool SetData(vxFFN_UpdateBundle* bundle, wxEvtHandler* target, int targetId);
  // Once the flag is set (from any thread) the run ends at its next list
  // or during its next pause. The flag outlives the thread: it is shared.
  void SetHaltFlag(std::shared_ptr<const std::atomic<bool>> flag) { halt_ = std::move(flag); }
  // These phases have no items whose end is reported.
  void SendDone(vxDown::ResultAction) override {}

 protected:
  // Sleeps n x 120 ms, and 100 ms more every limit-th call; false when
  // halted meanwhile.
  bool LimSleep(unsigned long limit, unsigned long n);
  // Sleeps ms in short steps; false when halted meanwhile.
  bool HaltableSleep(unsigned long ms);
  bool Halted() const { return halt_ && *halt_; }
  void SendStart(unsigned long lists);
  void StartCat();
  void EndCat();
  virtual void SendEnd() = 0;

  bool dataset = false;
  vxFFN_UpdateBundle* bundle = nullptr;
  unsigned long catindex = 1;
  wxString catname;
  unsigned long sleepcounter = 0;

 private:
  std::shared_ptr<const std::atomic<bool>> halt_;
};

// Phase 1: every saved list goes to the display; empty ones in batches of
// up to ten. At its end the display switches to inserting new categories
// and stories among the old ones.
class vxLOR_Thread : public vxPhase13_Thread {
 public:
  ExitCode Entry() override;

 private:
  void SendEnd() override;
};

// Phase 3: each new-story list in turn goes in front of the saved list of
// its category, or in as a new saved list (vxMergeNewList).
class vxUCombine_Thread : public vxPhase13_Thread {
 public:
  ExitCode Entry() override;

 private:
  void SendEnd() override;
};

// Merges one new-story list into the bundle's saved results, matching
// categories by catalogue identity: its stories go in front of the saved
// list of its category, but for those whose id that list holds already; a
// category the saved results lack becomes a new saved list at `next`. The
// result is the index after the list merged, the `next` of the following
// new-story list. The list is left empty.
unsigned vxMergeNewList(vxFFN_UpdateBundle& bundle, vxFFN_NewItemCollection& list, unsigned next);
