#include "net/heldback.h"

#include <algorithm>

#include "core/tracelog.h"

wxString vxSentence(wxString text) {
  text.Trim();
  if (!text.empty() && !wxString(".!?").Contains(text.Last())) text += ".";
  return text;
}

namespace {
// A reason's head put inside a sentence. A site's name keeps its case.
wxString LowerFirst(const wxString& text) {
  for (const char* head : {"The ", "No ", "Not "})
    if (text.StartsWith(head)) return text.Left(1).Lower() + text.Mid(1);
  return text;
}
}  // namespace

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
    sentence += LowerFirst(reasons_[n].why.cause);
    if (reasons_.size() > 1) sentence += wxString::Format(" (%lu)", reasons_[n].count);
  }
  return vxSentence(sentence);
}

wxString vxHeldBack::Details() const {
  wxString details;
  for (const Reason& reason : reasons_) {
    // The tries of the first item of the cause, and what its page said.
    const wxString tried = reason.why.Reason();
    if (reason.detail.empty() && reason.why.detail.empty() && tried == reason.why.cause) continue;
    if (!details.empty()) details += "\n";
    details += tried;
    // What the transfer's library said, with its figures, then what the page said.
    if (!reason.why.detail.empty()) details += " (" + reason.why.detail + ")";
    if (!reason.detail.empty()) details += ": " + reason.detail;
  }
  return details;
}

namespace {
const char* const kNotAsked = "Not asked because ";
}  // namespace

wxString vxSiteGone(const vxDown::FetchTrouble& site) {
  // An item not asked says why after its head.
  if (wxString gone; site.notasked && site.cause.StartsWith(kNotAsked, &gone)) return gone;
  if (!site.proxy.empty()) return LowerFirst(site.cause);
  const wxString name = site.site.empty() ? vxDown::SiteName(wxString(), site.url) : site.site;
  if (site.verdict != vxDown::Verdict::vxvd_SILENT) return name + " refused Vorlix";
  // A row of two items: each says what it met.
  if (site.held && site.mixedrow)
    return name + " stalled after its answer began, then held a request without an answer";
  if (site.stalled && site.mixedrow) return name + " held a request without an answer, then its answer stalled";
  if (site.held) return name + " held two requests in a row without an answer";
  if (site.stalled) return name + "'s answers stalled";
  return name + " gave no answer";
}

wxString vxNotAskedReason(const vxDown::FetchTrouble& site) {
  if (site.notasked) return site.cause;
  // The proxy's cause and a held run say it all; a stalled run goes on
  // with what the pages met.
  const bool heldany = site.held || (site.stalled && site.mixedrow);
  if (!site.proxy.empty() || (site.verdict == vxDown::Verdict::vxvd_SILENT && heldany))
    return kNotAsked + vxSiteGone(site);
  if (site.verdict == vxDown::Verdict::vxvd_SILENT && site.stalled)
    return kNotAsked + vxSiteGone(site) + ": " + LowerFirst(site.cause);
  const wxString why =
      site.verdict == vxDown::Verdict::vxvd_SILENT ? "the site gave no answer: " : "the site refused Vorlix: ";
  return kNotAsked + why + site.cause;
}
