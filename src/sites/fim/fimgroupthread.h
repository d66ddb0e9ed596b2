#pragma once
// The worker thread of one FIM group run: one group page per id of the
// search's one or two id ranges. Pages that are missing, cannot be fetched
// or do not parse are skipped, each named with its reason and counted; a
// site that refuses the program (an HTTP status such as 403, or a browser
// check) or gives no answer ends the run, and a run that skipped every
// group fails.
#include <wx/string.h>

#include "search/searchthreads.h"

class vxFIMGroupResColl;
class vxFIMGroupSearch;

// True for a group page the site does not show.
bool FIMGroup_MissingCheck(const wxString* page);

class vxFIMGroupThread : public vxSingleSearchThreadBase {
 public:
  vxFIMGroupThread() = default;

  ExitCode Entry() override;
  void PreFetch1() override;
  void PreFetch2() override {}
  void SetUrl() override;
  bool ProcessPage() override;
  unsigned long NewPagecount() const override { return pagecount; }
  void PostPageAction() override {}

  // The group id of page i (1 to the page count), and the last id of its
  // range.
  unsigned long GroupId(unsigned long page) const;
  unsigned long RangeMax(unsigned long page) const;
  // Takes the ranges of the search; the page count is their sizes' sum.
  void SetRanges(const vxFIMGroupSearch& source);

 protected:
  wxString PageName(unsigned long page) const override;
  wxString PageRange(unsigned long first, unsigned long last) const override;

 private:
  vxFIMGroupResColl* groupresults = nullptr;  // not owned
  vxFIMGroupSearch* groupsearch = nullptr;    // not owned
  bool collectionmade = false;
  unsigned long min1 = 0, min2 = 0, max1 = 0, max2 = 0;
  unsigned long size1 = 0, size2 = 0;
};
