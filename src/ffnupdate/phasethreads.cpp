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
// Pacing of the replay, so the display can keep up.
constexpr unsigned long kMsPerStory = 120;
constexpr unsigned long kMsPerList = 100;
constexpr unsigned long kMsBeforeMergeEnd = 1000;
constexpr unsigned long kSleepStepMs = 20;
}  // namespace

// ---- vxPhase13_Thread ----

bool vxPhase13_Thread::SetData(vxFFN_UpdateBundle* data, wxEvtHandler* handler, int targetId) {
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
  return !Halted();
}

bool vxPhase13_Thread::LimSleep(unsigned long limit, unsigned long n) {
  wxASSERT(limit > 0);
  unsigned long ms = n * kMsPerStory;
  if (++sleepcounter >= limit) {
    sleepcounter = 0;
    ms += kMsPerList;
  }
  return HaltableSleep(ms);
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

// ---- vxLOR_Thread ----

namespace {

// The batch of empty categories goes to the display and the dialog skips them.
void FlushBatch(vxFFNSearch* search, std::unique_ptr<vxBulk_EmptyCatInfo>& batch, const wxString& name,
                wxEvtHandler* dialog, int dialogId) {
  wxCommandEvent event(vx_OLDLOAD_BULKECATS_EVENT, dialogId);
  event.SetInt(static_cast<int>(batch->NumCats()));
  event.SetString(name);
  search->SendBulkECat(batch.release());
  wxQueueEvent(dialog, event.Clone());
  batch = std::make_unique<vxBulk_EmptyCatInfo>();
}

}  // namespace

wxThread::ExitCode vxLOR_Thread::Entry() {
  threadname = "LOAD OLD";
  if (!dataset) return 0;
  vxFFNResColl* saved = bundle->GetResults();
  vxFFNSearch* search = bundle->GetSearch();
  const unsigned lists = saved->NumSCats();
  auto batch = std::make_unique<vxBulk_EmptyCatInfo>();
  wxString batchedlast;  // the last category placed in the batch
  SendStart(lists);
  catindex = 1;
  for (unsigned n = 0; n < lists; ++n, ++catindex) {
    if (Halted()) return 0;
    unsigned stories = 0;
    saved->ChangeLocked(n, [&](vxFFNItemCollectionCore* list) {
      catname = list->GetName();
      stories = list->GetCount();
    });
    if ((stories > 0 || batch->IsFull()) && batch->NumCats() > 0)
      FlushBatch(search, batch, batchedlast, target, targetid);
    if (stories > 0) {
      if (!HaltableSleep(kMsPerList)) return 0;
      StartCat();
      saved->ChangeLocked(n, [](vxFFNItemCollectionCore* list) { list->SendCore(); });
      EndCat();
      if (!LimSleep(1, stories)) return 0;
    } else {
      saved->ChangeLocked(n, [&batch](vxFFNItemCollectionCore* list) { list->LoadIntoBCat(batch.get()); });
      batchedlast = catname;
      if (!LimSleep(1, 0)) return 0;
    }
  }
  if (batch->NumCats() > 0) FlushBatch(search, batch, batchedlast, target, targetid);
  SendEnd();
  return 0;
}

void vxLOR_Thread::SendEnd() {
  bundle->GetSearch()->SendInsertSignal();
  wxQueueEvent(target, new wxCommandEvent(vx_UPDATE_AUXTHREAD_DONE, targetid));
}

// ---- vxUCombine_Thread ----

unsigned vxMergeNewList(vxFFN_UpdateBundle& data, vxFFN_NewItemCollection& list, unsigned next) {
  vxFFNResColl* saved = data.GetResults();
  const int at = data.FindSaved(list.GetCat());
  // A story published on the search day can pass both newness tests
  // though the saved search already had it, and one the site lists on two
  // pages comes twice: each is taken once, where it stood first.
  std::unordered_set<unsigned long> held;
  if (at >= 0)
    saved->ChangeLocked(static_cast<unsigned>(at), [&held](vxFFNItemCollectionCore* old) {
      for (unsigned i = 0; i < old->GetCount(); ++i) held.insert(old->IdAtIndex(i));
    });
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
  return saved->SCatIndex();
}

wxThread::ExitCode vxUCombine_Thread::Entry() {
  threadname = "MERGE";
  if (!dataset) return 0;
  vxFFN_NewResCollection* found = bundle->GetNewData();
  const unsigned lists = found ? found->NumSCats() : 0;
  SendStart(lists);
  catindex = 1;
  unsigned next = 0;
  if (lists > 0 && found->GoToFirst()) {
    do {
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
