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
    sentence += reasons_[n].why.cause;
    if (reasons_.size() > 1) sentence += wxString::Format(" (%lu)", reasons_[n].count);
  }
  return vxSentence(sentence);
}

wxString vxHeldBack::Details() const {
  wxString details;
  for (const Reason& reason : reasons_) {
    // The tries of the first item of the cause, and what its page said.
    const wxString tried = reason.why.Reason();
    if (reason.detail.empty() && tried == reason.why.cause) continue;
    if (!details.empty()) details += "\n";
    details += tried;
    if (!reason.detail.empty()) details += ": " + reason.detail;
  }
  return details;
}

wxString vxNotAskedReason(const vxDown::FetchTrouble& site) {
  return (site.verdict == vxDown::Verdict::vxvd_SILENT ? "Not asked because the site gave no answer: "
                                                       : "Not asked because the site refused Vorlix: ") +
         site.cause;
}
