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

// The pace of the first load, so that the display keeps up with it: a wait
// before each list that holds stories, and after each list one per story
// and one more. Tests change it.
struct vxLoadPace {
  unsigned long list_ms = 100;
  unsigned long story_ms = 120;
};
extern vxLoadPace vxload_pace;

// What a replay of the saved lists tells as it goes; an answer false halts
// it.
class vxReplayWatch {
 public:
  virtual ~vxReplayWatch() = default;
  // List `index` (from 1), holding `stories`, goes to the display next.
  virtual bool BeforeList(unsigned index, const wxString& name, unsigned stories) = 0;
  // It went (an empty one into the batch).
  virtual bool AfterList(unsigned stories) = 0;
  // A batch of `lists` empty lists went, the last of them called `name`.
  virtual void BatchSent(unsigned lists, const wxString& name) = 0;
};

// Sends every saved list of the bundle to its search's display, the empty
// ones in batches of up to ten, then switches the display to inserting new
// categories and stories among them. Without a watch it goes at once and
// needs the lists to itself; false when the watch halted it.
bool vxReplaySaved(vxFFN_UpdateBundle& bundle, vxReplayWatch* watch);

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

 private:
  std::shared_ptr<const std::atomic<bool>> halt_;
};

// Phase 1: the saved lists go to the display (vxReplaySaved) at the
// first load's pace, each list told to the dialog.
class vxLOR_Thread : public vxPhase13_Thread, private vxReplayWatch {
 public:
  ExitCode Entry() override;

 private:
  void SendEnd() override;
  bool BeforeList(unsigned index, const wxString& name, unsigned stories) override;
  bool AfterList(unsigned stories) override;
  void BatchSent(unsigned lists, const wxString& name) override;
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
