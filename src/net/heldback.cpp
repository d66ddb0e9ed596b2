#include "net/heldback.h"

#include <algorithm>

#include "core/tracelog.h"

wxString vxSentence(wxString text) {
  text.Trim();
  if (!text.empty() && !wxString(".!?").Contains(text.Last())) text += ".";
  return text;
}

void vxHeldBack::Add(vxDown::FetchResult result, const vxDown::FetchTrouble& why, const wxString& detail,
                     unsigned long n) {
  if (n == 0) return;
  // Items held back for one cause count together, whatever their tries.
  auto same = std::find_if(reasons_.begin(), reasons_.end(),
                           [&why](const Reason& known) { return known.why.cause == why.cause; });
  if (same == reasons_.end())
    reasons_.push_back(Reason{result, why, detail, n});
  else
    same->count += n;
}

unsigned long vxHeldBack::Count() const {
  unsigned long n = 0;
  for (const Reason& reason : reasons_) n += reason.count;
  return n;
}

wxString vxHeldBack::Sentence(unsigned long total, const wxString& items, const wxString& what, bool causes) const {
  if (reasons_.empty()) return wxString();
  vxXAssertLog(Count() <= total, "vxHeldBack::Sentence",
               wxString::Format("%lu items held back of %lu", Count(), total));
  wxString sentence = wxString::Format("%lu of %lu ", Count(), total) + items + " " + what;
  if (!causes) return sentence + ".";
  for (size_t n = 0; n < reasons_.size(); ++n) {
    sentence += n == 0 ? ": " : "; ";
    sentence += reasons_[n].why.cause.Text(vxDown::Place::vxpl_INSIDE);
    if (reasons_.size() > 1) sentence += wxString::Format(" (%lu)", reasons_[n].count);
  }
  return vxSentence(sentence);
}

wxString vxHeldBack::Details() const {
  wxString details;
  for (const Reason& reason : reasons_) {
    // The tries of the first item of the cause, and what its page said.
    const wxString tried = reason.why.Reason();
    if (reason.detail.empty() && reason.why.detail.empty() && tried == reason.why.cause.Text()) continue;
    if (!details.empty()) details += "\n";
    details += tried;
    // What the transfer's library said, with its figures, then what the page said.
    if (!reason.why.detail.empty()) details += " (" + reason.why.detail + ")";
    if (!reason.detail.empty()) details += ": " + reason.detail;
  }
  return details;
}

namespace {
// How the site of `site`, or the proxy before it, ended the run's other items.
vxDown::SiteEnd EndOf(const vxDown::FetchTrouble& site) {
  using vxDown::SiteEnd;
  if (site.pagerefused && site.verdict == vxDown::Verdict::vxvd_REFUSED) return SiteEnd::vxse_PAGESREFUSED;
  if (site.pageclosed && site.verdict == vxDown::Verdict::vxvd_SILENT) return SiteEnd::vxse_PAGESCLOSED;
  if (!site.proxy.empty()) return SiteEnd::vxse_PROXY;
  if (site.verdict != vxDown::Verdict::vxvd_SILENT) return SiteEnd::vxse_REFUSED;
  // A row of two items: each says what it met.
  if (site.held && site.mixedrow) return SiteEnd::vxse_STALLEDTHENHELD;
  if (site.stalled && site.mixedrow) return SiteEnd::vxse_HELDTHENSTALLED;
  if (site.held) return SiteEnd::vxse_HELD;
  if (site.stalled) return SiteEnd::vxse_STALLED;
  return SiteEnd::vxse_SILENT;
}
}  // namespace

wxString vxSiteGone(const vxDown::FetchTrouble& site) { return vxNotAskedReason(site).Gone(); }

vxDown::Because vxNotAskedReason(const vxDown::FetchTrouble& site) {
  if (site.notasked) return site.cause;
  const wxString name = site.site.empty() ? vxDown::SiteName(wxString(), site.url) : site.site;
  return vxDown::Because::NotAsked(EndOf(site), name, site.cause);
}
