/*
 * Holds the new stories an update finds, one list per category searched again. Each list's
 * ExitCheck ends a page's parse at the first story its run's limit does not call later, and
 * remembers that it did. The result collection builds such a list from a category's first page,
 * then answers per list or at its cursor.
 */
#include "ffnupdate/ffnnewres.h"

#include <memory>

#include "core/tracelog.h"
#include "ffnupdate/authorpages.h"

vxFFN_NewItemCollection::vxFFN_NewItemCollection(vxFFNSearch* search, vxFFNSCategory* category,
                                                 const vxFicLimit* limit)
    : vxFFNItemCollectionCore(search, category), limit_(limit) {
  mark_new = true;
}

bool vxFFN_NewItemCollection::ExitCheck(const vxFFNItem* item) const {
  // With no limit the flag is never set, so this answers false and the page parses to its end.
  if (!limit_) return limitreached_;
  // Set again on every story checked, so the flag tells about the last story seen.
  limitreached_ = !limit_->IsLater(item);
  if (limitreached_)
    vxXLogString(wxString::Format("New stories of %s end at %lu (%s), id limit %lu", GetCatName(), item->GetID(),
                                  item->GetName(), limit_->IdLimit()));
  return limitreached_;
}

bool vxFFN_NewResCollection::MakeItemCollection(const wxString& page, vxFFNSCategory* category,
                                                const vxFicLimit* limit, wxString& error) {
  vxXAssertLog(category != nullptr, "vxFFN_NewResCollection::MakeItemCollection", "The category linkin is NULL!");
  vxXAssertLog(limit != nullptr, "vxFFN_NewResCollection::MakeItemCollection", "The input limit is NULL!");
  // If either pointer is null, no list is made, false comes back and `error` is left as it was.
  if (!category || !limit) return false;
  // The list goes in as a unique_ptr, so AdoptFirstPage decides its lifetime; the limit is held
  // only by pointer.
  return AdoptFirstPage(std::make_unique<vxFFN_NewItemCollection>(search_, category, limit), page, error);
}

bool vxFFN_NewResCollection::LimitReached(unsigned n) const {
  wxASSERT(CheckIndex(n));
  return static_cast<const vxFFN_NewItemCollection*>(ListAt(n))->LimitReached();
}

bool vxFFN_NewResCollection::HoldsStories() {
  for (unsigned n = 0; n < NumSCats(); ++n) {
    bool stories = false;
    // Each list is read under its lock, and the scan stops at the first list holding a story; with
    // no lists the answer is false.
    ChangeLocked(n, [&stories](vxFFNItemCollectionCore* list) { stories = list->GetCount() > 0; });
    if (stories) return true;
  }
  return false;
}

bool vxFFN_NewResCollection::CompareCats(const vxFFNSCategory* category) const {
  // Categories are compared by pointer, not by name. The answer is false when the cursor is off
  // the lists.
  return CheckIndex(currindex) && ListAt(currindex)->GetCat() == category;
}

vxFFN_NewItemCollection* vxFFN_NewResCollection::GetCurrPointerT() const {
  return CheckIndex(currindex) ? static_cast<vxFFN_NewItemCollection*>(ListAt(currindex)) : nullptr;
}
