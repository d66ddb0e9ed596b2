#include "net/runsites.h"

#include <chrono>

#include "net/heldback.h"

vxRunSites::Turn vxRunSites::Enter(const wxString& proxy, const wxString& url, const wxString& site,
                                   const std::function<bool()>& stopped, vxDown::FetchResult& result,
                                   vxDown::FetchTrouble& met) {
  if (proxy.empty()) return Turn::vxtn_ASK;
  std::unique_lock<std::mutex> hold(lock_);
  for (;;) {
    ProxyState& state = proxies_[proxy];
    if (state.ended) {
      result = state.result;
      met = vxDown::FetchTrouble();
      met.url = url;
      met.site = site;
      met.verdict = state.met.verdict;
      met.proxy = proxy;
      met.notasked = true;
      // The proxy's cause, not the tries, hint or words of the fetch that met it.
      met.cause = vxNotAskedReason(state.met);
      return Turn::vxtn_ENDED;
    }
    if (state.heard) return Turn::vxtn_ASK;
    if (!state.asking) {
      state.asking = true;
      return Turn::vxtn_FIRST;
    }
    if (stopped && stopped()) return Turn::vxtn_STOPPED;
    // The stop is no event of this lock: looked at again and again.
    changed_.wait_for(hold, std::chrono::milliseconds(100));
  }
}

void vxRunSites::Heard(const wxString& proxy, vxDown::Cause cause) {
  if (proxy.empty() || vxDown::EndsEverySiteBehind(cause) || cause == vxDown::Cause::vxcs_STOPPED) return;
  {
    const std::lock_guard<std::mutex> hold(lock_);
    proxies_[proxy].heard = true;
  }
  changed_.notify_all();
}

void vxRunSites::Leave(const wxString& proxy) {
  if (proxy.empty()) return;
  {
    const std::lock_guard<std::mutex> hold(lock_);
    proxies_[proxy].asking = false;
  }
  changed_.notify_all();
}

void vxRunSites::NoteEnd(vxDown::Cause cause, vxDown::FetchResult result, const vxDown::FetchTrouble& met) {
  if (!vxDown::EndsEverySiteBehind(cause) || met.proxy.empty() || met.notasked) return;
  {
    const std::lock_guard<std::mutex> hold(lock_);
    ProxyState& state = proxies_[met.proxy];
    if (state.ended) return;  // the first fetch to meet the end says it
    state.ended = true;
    state.result = result;
    state.met = met;
  }
  changed_.notify_all();
}

bool vxRunSites::CountSlow(vxDown::FetchTrouble& met) {
  const std::lock_guard<std::mutex> hold(lock_);
  SlowRow& row = rows_[met.site];
  // A round that stalled after every answer began costs as much as a held one.
  const bool slow = (met.held || met.stalled) && met.verdict == vxDown::Verdict::vxvd_PAGEFAILED;
  if (!slow) {
    row = SlowRow();
    return false;
  }
  const bool mixed = row.count > 0 && (row.held != met.held || row.stalled != met.stalled);
  row = SlowRow{row.count + 1, met.held, met.stalled};
  if (row.count < 2) return false;
  met.verdict = vxDown::Verdict::vxvd_SILENT;
  // The site's end says what each item of the row met.
  met.mixedrow = mixed;
  return true;
}
