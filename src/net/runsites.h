#pragma once
// What a run has learnt of the sites and proxies it asks, shared by all of
// its threads and every fetch of theirs, made when the run starts: a proxy
// setting that ended every site behind it (a refused login, a setting that
// cannot be used, a proxy that could not be reached or answers as no
// proxy), the sites a setting refused, and each site's row of items whose
// requests were held, whose answers stalled or whose pages the proxy
// refused. Its threads may ask it at once: it keeps
// its own lock.
#include <wx/string.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "net/envproxy.h"
#include "net/fetchtrouble.h"

class vxRunSites {
 public:
  // Whether a fetch through a proxy may ask.
  enum class Turn {
    vxtn_ASK,      // it may: no proxy, or one the run has heard answer
    vxtn_FIRST,    // it asks first: the run's other fetches through the proxy wait for it
    vxtn_ENDED,    // the proxy ended every site behind it, or refused this site, before: nothing is asked
    vxtn_STOPPED,  // the user stopped the run while the fetch waited
  };
  // Holds a proxy setting for the fetch that asks it first, and lets it go
  // (Leave) when it goes, however the fetch ends.
  class FirstAsk {
   public:
    FirstAsk(vxRunSites& sites, std::string key) : sites_(sites), key_(std::move(key)) {}
    ~FirstAsk() { sites_.Leave(key_); }
    FirstAsk(const FirstAsk&) = delete;
    FirstAsk& operator=(const FirstAsk&) = delete;

   private:
    vxRunSites& sites_;
    const std::string key_;
  };

  // Before a fetch of `url` of `site` through `route` (none: asked at
  // once). The run knows each proxy setting by its key (scheme, login,
  // host and port) and names it by its name. A setting the run has not
  // heard answer yet is asked by one fetch alone, so that a proxy that
  // refuses the login or a site is asked once however many threads the
  // run has: the others wait until it answers, or that fetch ends, or
  // `stopped` says the user stopped theirs. For vxtn_ENDED, `met` and
  // `result` say why the item is not asked.
  Turn Enter(const vxDown::ProxyRoute& route, const wxString& url, const wxString& site,
             const std::function<bool()>& stopped, vxDown::FetchResult& result, vxDown::FetchTrouble& met);
  // The proxy of `key` answered the fetch that asks it first: at its first
  // word (`cause` vxcs_ANSWER), or a try that ended by `cause`. Unless it
  // could not be reached, refused the run or the site, or said nothing
  // yet, every fetch through it may ask.
  void Heard(const std::string& key, vxDown::Cause cause);
  // The run has heard the proxy of `key` answer.
  bool HasHeard(const std::string& key);
  // A fetch through the proxy of `key` ended in `met` and `result`, its
  // last try by `cause`: a proxy that ends every site behind it, and a
  // site it refused, are kept for the rest of the run, with what the first
  // fetch to meet them met.
  void NoteEnd(const std::string& key, vxDown::Cause cause, vxDown::FetchResult result,
               const vxDown::FetchTrouble& met);
  // A page's fetch of `met.site` ended in `met` (not a stop). A site that
  // takes every request and answers none, or whose every answer stalls,
  // must not cost a round per item: the second page in a row of one site
  // held without an answer, or stalled at every try, through its round
  // makes the site silent (`met` says so; true). A proxy that refuses the
  // site's pages one by one with its own page ends it alike: the second
  // page in a row refused, another than the first, makes the site refused
  // (true); and so does one that closes on them: the second page in a row
  // makes it silent (true). Any other end of a page of the site ends its
  // row.
  bool CountRow(vxDown::FetchTrouble& met);

 private:
  // The fetch that asked the proxy of `key` first ended: the waiting look again.
  void Leave(const std::string& key);

  // What the run knows of a proxy setting.
  struct ProxyState {
    bool asking = false;  // a fetch asks it first
    bool heard = false;   // it answered: every fetch asks
    bool ended = false;   // it ended every site behind it
    vxDown::FetchResult result = vxDown::vxfr_REFUSED;  // what the fetch that met its end came to
    vxDown::FetchTrouble met;
    std::map<wxString, vxDown::FetchTrouble> refused;  // the sites it refused, by name
  };
  // A site's row so far: its length, and what its last item met.
  struct Row {
    int count = 0;
    bool held = false;
    bool stalled = false;
    bool refused = false;  // a row of pages the proxy refused
    bool closed = false;   // a row of pages whose connection the proxy closed
    wxString url;          // the last page's
  };

  std::mutex lock_;
  std::condition_variable changed_;  // a proxy was heard, ended or left
  std::map<std::string, ProxyState> proxies_;  // by the setting's key
  std::map<wxString, Row> rows_;           // by the name reasons give the site
};
