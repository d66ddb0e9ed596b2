#pragma once
// The FIM group search: one or two ranges of group ids, each group's page
// fetched in turn. Saved as "FIMGroupSearch".
#include <wx/string.h>

#include "search/searchcore.h"

class vxFIMGroupSearch : public vxSearchCore {
 public:
  // Ranges from the settings' FIM limits 1 to 4.
  vxFIMGroupSearch();

  wxString GetTypeID() const override { return "FIMGroupSearch"; }
  bool AddMiddleToFile(wxTextFile* file) const override;
  bool ReadMiddleFromFile(vxFileReader* reader) override;

  void DispatchCategory() override;
  void MakeLocalSkeleton(vxSkeletonBase* skeleton) override;
  bool LoadValues(vxSkeletonParser* parser, unsigned k) const override;
  wxString GetCatName() const override { return "FIMGroup"; }
  wxString GetCatHeader() const override { return wxString(); }
  // The page of a group (the argument is a group id, not a page number).
  wxString GetIndexUrl(unsigned long group) const override;
  wxString GetHTMLHeader(unsigned k) const override;
  int SkeletonKind() const override;

  // Refuses (nothing changed) a maximum below the minimum or above the
  // limit ceiling; a second range from 0 is no second range.
  bool SetLimits(bool first, unsigned long minimum, unsigned long maximum);
  unsigned long GetMinGroup(bool first) const { return first ? min1_ : min2_; }
  unsigned long GetMaxGroup(bool first) const { return first ? max1_ : max2_; }
  bool NoSecond() const { return nosecond_; }

 private:
  unsigned long min1_;
  unsigned long max1_;
  unsigned long min2_;
  unsigned long max2_;
  bool nosecond_ = false;
};

// Lets saved searches of type "FIMGroupSearch" be opened.
void RegisterFIMGroupSearchKind();
