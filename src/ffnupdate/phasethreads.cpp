/*
 * Runs an update's first and last phase on worker threads. A shared base holds the bundle, the
 * event target and a shared halt flag, and posts the start and per-list events. The replay thread
 * sends the saved lists through vxReplaySaved and paces itself as the replay's watch. The merge
 * thread walks the new-story lists and merges each in turn. SetData must succeed before Entry does
 * anything, and a halt ends either thread without its end event.
 */
#include "ffnupdate/phasethreads.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

#include "ffnupdate/ffnbundle.h"
#include "ffnupdate/ffnnewres.h"
#include "net/threadevent.h"
#include "sites/ffn/ffnitemcoll.h"
#include "sites/ffn/ffnrescoll.h"
#include "sites/ffn/ffnsearch.h"

namespace {
// A halt during this last wait still keeps the end event from being sent.
constexpr unsigned long kMsBeforeMergeEnd = 1000;
// Waits are cut into steps of at most 20 ms, so a halt is seen within one step: a 250 ms wait is
// twelve steps of 20 and one of 10.
constexpr unsigned long kSleepStepMs = 20;
}  // namespace

vxLoadPace vxload_pace;

// ---- vxPhase13_Thread ----

bool vxPhase13_Thread::SetData(vxFFN_UpdateBundle* data, wxEvtHandler* handler, int targetId) {
  // On false nothing is stored and `dataset` stays false, so Entry returns at once.
  if (!handler || !data || !data->CheckSourceNNull()) return false;
  bundle = data;
  SetTarget(handler, targetId);
  dataset = true;
  return true;
}

bool vxPhase13_Thread::HaltableSleep(unsigned long ms) {
  while (ms > 0 && !Halted()) {
    const unsigned long step = std::min(ms, kSleepStepMs);
    wxMilliSleep(step);
    ms -= step;
  }
  // A wait of 0 ms does not sleep and only reports the flag.
  return !Halted();
}

void vxPhase13_Thread::SendStart(unsigned long lists) {
  vxThreadEvent event = MakeEvent(vx_DOWNL_START_EVENT);
  event.SetInt1(static_cast<int>(lists));
  Post(event);
}

void vxPhase13_Thread::StartCat() {
  vxThreadEvent event = MakeEvent(vx_DOWNL_CATSTART_EVENT);
  event.SetInt1(static_cast<int>(catindex));
  event.SetString1(catname);
  Post(event);
}

void vxPhase13_Thread::EndCat() {
  vxThreadEvent event = MakeEvent(vx_DOWNL_CATEND_EVENT);
  event.SetInt1(static_cast<int>(catindex));
  Post(event);
}

// ---- the replay ----

bool vxReplaySaved(vxFFN_UpdateBundle& bundle, vxReplayWatch* watch) {
  vxFFNResColl* saved = bundle.GetResults();
  vxFFNSearch* search = bundle.GetSearch();
  auto batch = std::make_unique<vxBulk_EmptyCatInfo>();
  wxString batchedlast;  // the last category placed in the batch
  // The released batch goes to SendBulkECat, so this function no longer frees it. The watch hears
  // how many lists the batch held, then an empty batch takes its place.
  const auto flush = [&] {
    const auto lists = static_cast<unsigned>(batch->NumCats());
    search->SendBulkECat(batch.release());
    if (watch) watch->BatchSent(lists, batchedlast);
    batch = std::make_unique<vxBulk_EmptyCatInfo>();
  };
  const unsigned lists = saved->NumSCats();
  for (unsigned n = 0; n < lists; ++n) {
    unsigned stories = 0;
    wxString name;
    saved->ChangeLocked(n, [&](vxFFNItemCollectionCore* list) {
      name = list->GetName();
      stories = list->GetCount();
    });
    // Pending empty lists are sent before a list with stories, so the display keeps the saved
    // order. A full batch is sent before it would take one more list. For example, with empty,
    // empty, then 5 stories, the two empties go as one batch and then the 5-story list goes.
    if ((stories > 0 || batch->IsFull()) && batch->NumCats() > 0) flush();
    // The watch gets the index counted from 1. If it answers false, the pending batch stays unsent
    // and no insert signal follows.
    if (watch && !watch->BeforeList(n + 1, name, stories)) return false;
    if (stories > 0) {
      saved->ChangeLocked(n, [](vxFFNItemCollectionCore* list) { list->SendCore(); });
    } else {
      saved->ChangeLocked(n, [&batch](vxFFNItemCollectionCore* list) { list->LoadIntoBCat(batch.get()); });
      // Only the last empty name is kept, for the BatchSent notice.
      batchedlast = name;
    }
    if (watch && !watch->AfterList(stories)) return false;
  }
  if (batch->NumCats() > 0) flush();
  // Only a replay that reached its end switches the display to inserting.
  search->SendInsertSignal();
  return true;
}

// ---- vxLOR_Thread ----

wxThread::ExitCode vxLOR_Thread::Entry() {
  threadname = "LOAD OLD";
  if (!dataset) return 0;
  SendStart(bundle->GetResults()->NumSCats());
  // A halted replay sends no end.
  if (vxReplaySaved(*bundle, this)) SendEnd();
  return 0;
}

bool vxLOR_Thread::BeforeList(unsigned index, const wxString& name, unsigned stories) {
  if (Halted()) return false;
  catindex = index;
  catname = name;
  // Empty lists get neither a wait nor a start event; the dialog learns of them only from
  // BatchSent.
  if (stories == 0) return true;
  if (!HaltableSleep(vxload_pace.list_ms)) return false;
  StartCat();
  return true;
}

bool vxLOR_Thread::AfterList(unsigned stories) {
  if (stories > 0) EndCat();
  // With the default pace, 5 stories wait 5*120+100 = 700 ms, and an empty list still waits 100
  // ms.
  return HaltableSleep(stories * vxload_pace.story_ms + vxload_pace.list_ms);
}

// The dialog skips the batch's lists.
void vxLOR_Thread::BatchSent(unsigned lists, const wxString& name) {
  // wxQueueEvent takes ownership of the event it is given, so a heap clone is queued.
  wxCommandEvent event(vx_OLDLOAD_BULKECATS_EVENT, targetid);
  event.SetInt(static_cast<int>(lists));
  event.SetString(name);
  wxQueueEvent(target, event.Clone());
}

void vxLOR_Thread::SendEnd() { wxQueueEvent(target, new wxCommandEvent(vx_UPDATE_AUXTHREAD_DONE, targetid)); }

// ---- vxUCombine_Thread ----

unsigned vxMergeNewList(vxFFN_UpdateBundle& data, vxFFN_NewItemCollection& list, unsigned next) {
  vxFFNResColl* saved = data.GetResults();
  // A negative result means the saved results have no list of this category.
  const int at = data.FindSaved(list.GetCat());
  // A story published on the search day can pass both newness tests
  // though the saved search already had it, and one the site lists on two
  // pages comes twice: each is taken once, where it stood first.
  std::unordered_set<unsigned long> held;
  if (at >= 0)
    saved->ChangeLocked(static_cast<unsigned>(at), [&held](vxFFNItemCollectionCore* old) {
      for (unsigned i = 0; i < old->GetCount(); ++i) held.insert(old->IdAtIndex(i));
    });
  // i moves on only past a kept story, because a deletion shifts the next story into i. An id
  // already in the saved list or earlier in this list fails insert. For example, new ids 7,3,7
  // with a saved list holding 3 keep only the first 7.
  for (unsigned i = 0; i < list.GetCount();) {
    if (held.insert(list.IdAtIndex(i)).second)
      ++i;
    else
      list.DeleteAtIndex(i);
  }
  if (at >= 0) {
    saved->SetCursor(static_cast<unsigned>(at));
    saved->InsertFromNewCollection(list);
  } else {
    saved->SetCursor(next);
    saved->InsertNewCollection(list);
  }
  // The caller passes this back as `next` for the following list.
  return saved->SCatIndex();
}

wxThread::ExitCode vxUCombine_Thread::Entry() {
  threadname = "MERGE";
  if (!dataset) return 0;
  vxFFN_NewResCollection* found = bundle->GetNewData();
  // With no new data the phase still sends a start for 0 lists and, after the closing wait, its
  // end.
  const unsigned lists = found ? found->NumSCats() : 0;
  SendStart(lists);
  catindex = 1;
  unsigned next = 0;
  if (lists > 0 && found->GoToFirst()) {
    do {
      // Lists merged before a halt stay merged, and no end is sent.
      if (Halted()) return 0;
      vxFFN_NewItemCollection* list = found->GetCurrPointerT();
      catname = list->GetName();
      StartCat();
      next = vxMergeNewList(*bundle, *list, next);
      EndCat();
      ++catindex;
    } while (found->NextCategory());
  }
  if (!HaltableSleep(kMsBeforeMergeEnd)) return 0;
  SendEnd();
  return 0;
}

void vxUCombine_Thread::SendEnd() { wxQueueEvent(target, new wxCommandEvent(vx_UPDATE_AUXTHREAD_DONE, targetid)); }
