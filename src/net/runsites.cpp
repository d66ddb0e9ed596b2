#include "net/runsites.h"

#include <chrono>

#include "net/heldback.h"

namespace {
// An item not asked: what the fetch that met the end met, without its
// tries, hint and words.
void NotAsked(const vxDown::FetchTrouble& first, const wxString& url, const wxString& site,
              vxDown::FetchTrouble& met) {
  met = vxDown::FetchTrouble();
  met.url = url;
  met.site = site;
  met.verdict = first.verdict;
  met.proxy = first.proxy;
  met.notasked = true;
  met.cause = vxNotAskedReason(first);
}

// The cause lets every fetch through the proxy ask: it answered, and
// neither ended every site behind it nor refused this one, whose other
// fetches learn so from its end. A connection it closed or broke is no
// answer.
bool LetsEveryFetchAsk(vxDown::Cause cause) {
  return !vxDown::EndsEverySiteBehind(cause) && cause != vxDown::Cause::vxcs_STOPPED &&
         !vxDown::EndsTheSiteBehind(cause) && cause != vxDown::Cause::vxcs_PROXYCLOSED &&
         cause != vxDown::Cause::vxcs_PROXYBROKE;
}
}  // namespace

vxRunSites::Turn vxRunSites::Enter(const vxDown::ProxyRoute& route, const wxString& url, const wxString& site,
                                   const std::function<bool()>& stopped, vxDown::FetchResult& result,
                                   vxDown::FetchTrouble& met) {
  if (!route.Proxied()) return Turn::vxtn_ASK;
  std::unique_lock<std::mutex> hold(lock_);
  for (;;) {
    ProxyState& state = proxies_[route.key];
    const auto refused = state.refused.find(site);
    if (state.ended || refused != state.refused.end()) {
      result = state.ended ? state.result : vxDown::vxfr_REFUSED;
      NotAsked(state.ended ? state.met : refused->second, url, site, met);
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

void vxRunSites::Heard(const std::string& key, vxDown::Cause cause) {
  if (!LetsEveryFetchAsk(cause)) return;
  {
    const std::lock_guard<std::mutex> hold(lock_);
    ProxyState& state = proxies_[key];
    if (state.heard) return;
    state.heard = true;
  }
  changed_.notify_all();
}

bool vxRunSites::HasHeard(const std::string& key) {
  const std::lock_guard<std::mutex> hold(lock_);
  // A question: no state is made for a proxy not asked yet.
  const auto state = proxies_.find(key);
  return state != proxies_.end() && state->second.heard;
}

void vxRunSites::Leave(const std::string& key) {
  {
    const std::lock_guard<std::mutex> hold(lock_);
    proxies_[key].asking = false;
  }
  changed_.notify_all();
}

void vxRunSites::NoteEnd(const std::string& key, vxDown::Cause cause, vxDown::FetchResult result,
                         const vxDown::FetchTrouble& met) {
  const bool everysite = vxDown::EndsEverySiteBehind(cause);
  if ((!everysite && !vxDown::EndsTheSiteBehind(cause)) || met.proxy.empty() || met.notasked) return;
  {
    const std::lock_guard<std::mutex> hold(lock_);
    ProxyState& state = proxies_[key];
    // The first fetch to meet the end says it.
    if (!everysite) {
      state.refused.emplace(met.site, met);
    } else if (!state.ended) {
      state.ended = true;
      state.result = result;
      state.met = met;
    }
  }
  changed_.notify_all();
}

bool vxRunSites::CountRow(vxDown::FetchTrouble& met) {
  const std::lock_guard<std::mutex> hold(lock_);
  Row& row = rows_[met.site];
  const bool failed = met.verdict == vxDown::Verdict::vxvd_PAGEFAILED;
  // A round that stalled after every answer began costs as much as a held one.
  const bool slow = (met.held || met.stalled) && failed;
  // The proxy turned the page away: its refusal page, or a reset.
  const bool refused = met.pagerefused && failed;
  const bool closed = met.pageclosed && failed;
  if (!slow && !refused && !closed) {
    row = Row();
    return false;
  }
  const bool samekind = row.refused == refused && row.closed == closed;
  // The same page turned away again is no second page.
  if ((refused || closed) && samekind && row.url == met.url) return false;
  const bool mixed = slow && row.count > 0 && samekind && (row.held != met.held || row.stalled != met.stalled);
  row = Row{samekind ? row.count + 1 : 1, met.held, met.stalled, refused, closed, met.url};
  if (row.count < 2) return false;
  if (refused) {
    met.verdict = vxDown::Verdict::vxvd_REFUSED;
    return true;
  }
  met.verdict = vxDown::Verdict::vxvd_SILENT;
  // The site's end says what each item of the row met.
  met.mixedrow = mixed;
  return true;
}
