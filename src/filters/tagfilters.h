#pragma once
// Tag list filters: an item's tags (FFN genres) tested against a listing
// that marks each known tag as ignored, required, alternate or excluded.
#include <wx/arrstr.h>

#include <memory>

#include "core/taglisting.h"
#include "filters/filterlines.h"

class vxTagFilterCore : public vxTextFormFilter {
 public:
  vxTagFilterCore() { validdata = false; }
  // Name + ", copy", description, id, valid flag, the listing and the
  // states; the leaf sets its separator and re-checks validity.
  vxTagFilterCore(const vxTagFilterCore& src);
  vxTagFilterCore& operator=(const vxTagFilterCore&) = delete;
  ~vxTagFilterCore() override;

  // True when every tag is ignored; false without a listing.
  bool IsEmpty() const override;
  // A listing text; a refused text leaves the filter unchanged.
  bool FromString(const wxString& text) override;
  wxString ToString() const override;

  // The leaf's all-ignore listing and its check against its table.
  virtual void SetToEmpty() = 0;
  virtual bool DoVerify() = 0;

  void SetEmpty(size_t count, const wxString* names);
  // Adds missing table tags as ignored; true when the listing held only
  // table tags. renames: old, new, old, new... applied first.
  bool VerifyTags(size_t count, const wxString* names, const wxArrayString* renames);
  bool SetTags(const vxTagListing* tags);
  // A new copy the caller owns, or null.
  vxTagListing* GetTagsCopy() const;
  bool MatchVsData(const wxString& tagtext) const;
  // What an item without tags gets.
  bool MakeNullResult() const;

 protected:
  wxString RefusedLine() const override;

  wxString separator;

 private:
  // Recomputes the empty state and the no-tags result after a change.
  void UpdateStates();

  std::unique_ptr<vxTagListing> listing;
  bool nulltags_result = true;
  int empty_state = 0;  // 0 unknown, 1 empty, 2 not empty
};
