/*
 * Implements the tag filters. A listing maps each tag to a state: none, required, excluded or
 * alternate. UpdateStates derives from it an empty state and the result for untagged items.
 * FromString and SetTags replace the listing, verify it and recompute the states, and MatchVsData
 * tests an item's split tag text against the listing.
 */
#include "filters/tagfilters.h"

#include <memory>

#include "core/recordio.h"

vxTagFilterCore::vxTagFilterCore(const vxTagFilterCore& src)
    : vxTextFormFilter(), nulltags_result(src.nulltags_result), empty_state(src.empty_state) {
  src.CopyOver(this);
  // Even an invalid source's listing is copied: the copy must test items
  // exactly as its source does.
  if (src.listing) listing = std::make_unique<vxTagListing>(*src.listing);
}

vxTagFilterCore::~vxTagFilterCore() = default;

wxString vxTagFilterCore::RefusedLine() const { return "The tag string is invalid!"; }

bool vxTagFilterCore::IsEmpty() const { return listing && empty_state == 1; }

bool vxTagFilterCore::FromString(const wxString& text) {
  auto parsed = std::make_unique<vxTagListing>();
  if (!parsed->FromString(text)) return false;
  listing = std::move(parsed);
  validdata = DoVerify();
  UpdateStates();
  return validdata;
}

wxString vxTagFilterCore::ToString() const { return listing ? listing->ToString() : wxString(); }

// The states are set directly rather than through UpdateStates, so the filter counts as empty and
// passes untagged items.
void vxTagFilterCore::SetEmpty(size_t count, const wxString* names) {
  wxASSERT(names);
  if (!listing) listing = std::make_unique<vxTagListing>();
  listing->clear();
  if (names) listing->FromArray(names, count);
  validdata = true;
  empty_state = 1;
  nulltags_result = true;
}

bool vxTagFilterCore::VerifyTags(size_t count, const wxString* names,
                                 const wxArrayString* renames) {
  if (!listing) return false;
  const size_t before = listing->size();
  if (renames) listing->ReplaceTags(renames);
  size_t found = 0;
  for (size_t i = 0; i < count; ++i) {
    if (listing->count(names[i]) > 0)
      ++found;
    else
      (*listing)[names[i]] = vxts_NONE;
  }
  // True when every tag listed before the renames is among the names. For example, {A, B} with
  // names A, B, C finds 2 of 2 and adds C as none, while {A, B, X} with names A, B finds only 2 of
  // 3.
  return before == found;
}

bool vxTagFilterCore::SetTags(const vxTagListing* tags) {
  if (!tags) return false;
  listing = std::make_unique<vxTagListing>(*tags);
  validdata = DoVerify();
  UpdateStates();
  return validdata;
}

vxTagListing* vxTagFilterCore::GetTagsCopy() const {
  return listing ? new vxTagListing(*listing) : nullptr;
}

void vxTagFilterCore::UpdateStates() {
  if (!listing) {
    empty_state = 0;
    nulltags_result = true;
    return;
  }
  bool empty = true, needs_tag = false;
  for (const auto& entry : *listing) {
    if (entry.second != vxts_NONE) empty = false;
    if (entry.second == vxts_REQUIRED || entry.second == vxts_ALTERNATE) needs_tag = true;
  }
  // Empty state 1 means no tag has a state other than none, and 2 means at least one does.
  // Untagged items pass unless some tag is required or alternate.
  empty_state = empty ? 1 : 2;
  nulltags_result = empty || !needs_tag;
}

bool vxTagFilterCore::MakeNullResult() const { return nulltags_result; }

bool vxTagFilterCore::MatchVsData(const wxString& tagtext) const {
  // Without a listing there is nothing to test against.
  if (!listing || empty_state != 2) return true;
  std::unique_ptr<wxArrayString> pieces(ListToStrArr(tagtext, separator, true));
  if (!pieces || pieces->IsEmpty()) return nulltags_result;
  size_t alternates = 0, alternates_found = 0;
  for (const auto& entry : *listing) {
    if (entry.second == vxts_NONE) continue;
    // Index with true compares case-sensitively, so a tag must appear exactly as listed.
    const bool present = pieces->Index(entry.first, true) != wxNOT_FOUND;
    if (entry.second == vxts_REQUIRED && !present) return false;
    if (entry.second == vxts_EXCLUDED && present) return false;
    if (entry.second == vxts_ALTERNATE) {
      ++alternates;
      if (present) ++alternates_found;
    }
  }
  // With A required, B excluded, and C and D alternate, the tags A and D pass. A and B fail on B,
  // and A alone fails because neither alternate is found.
  return alternates == 0 || alternates_found > 0;
}
