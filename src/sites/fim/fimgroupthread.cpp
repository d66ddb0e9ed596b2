/*
 * Fetches one group page per id of the search's ranges and passes each page to the run's result
 * collection. Entry sets the fetch parameters and the missing-page check, then SetRanges turns the
 * two ranges into pages 1 to pagecount. GroupId and RangeMax map each page back to its id and its
 * range's last id for the URL, progress and page names. The first page that processes successfully
 * creates the item collection, and every page after that is added to it.
 */
#include "sites/fim/fimgroupthread.h"

#include "net/downloadparams.h"
#include "sites/fim/fimgrouplist.h"
#include "sites/fim/fimgroupsearch.h"
#include "sites/fim/fimhost.h"

bool FIMGroup_MissingCheck(const wxString* page) {
  wxCHECK_MSG(page, false, "no page to check");
  // The site returns a page with this message for a group that is hidden or missing, and the fetch
  // treats such a page as missing.
  return page->Contains("<div class=\"message\">This group is not visible to you.</div>");
}

void vxFIMGroupThread::SetRanges(const vxFIMGroupSearch& source) {
  min1 = source.GetMinGroup(true);
  max1 = source.GetMaxGroup(true);
  min2 = source.GetMinGroup(false);
  max2 = source.GetMaxGroup(false);
  // A saved search is not checked for the order of its second range.
  size1 = max1 >= min1 ? max1 - min1 + 1 : 0;
  size2 = !source.NoSecond() && max2 >= min2 ? max2 - min2 + 1 : 0;
  pagecount = size1 + size2;
}

unsigned long vxFIMGroupThread::GroupId(unsigned long page) const {
  // Pages up to size1 fall in the first range and the rest in the second. With the ranges 10..12
  // and 100..101, page 3 maps to 12, page 4 to 100 + (4 - 3) - 1 = 100, and page 5 to 101.
  return page <= size1 ? min1 + page - 1 : min2 + (page - size1) - 1;
}

unsigned long vxFIMGroupThread::RangeMax(unsigned long page) const { return page <= size1 ? max1 : max2; }

wxThread::ExitCode vxFIMGroupThread::Entry() {
  threadname = fimsite::FIM_SITENAME.Upper() + " GROUP";
  TLog("vxFIMGroupThread::Entry", 1);
  SendStart();
  groupresults = static_cast<vxFIMGroupResColl*>(resultstore);
  groupsearch = static_cast<vxFIMGroupSearch*>(search);
  params->skiponfail = true;  // a refusal of the site is not skipped
  // The cookie asks the site to show mature content on group pages.
  params->cookie = "view_mature=true";
  params->sitename = fimsite::FIM_SITENAME;
  params->missingcheck = [](const wxString& page) { return FIMGroup_MissingCheck(&page); };
  SetRanges(*groupsearch);
  CountPages(pagecount, "group", "groups", true);
  SendTotalCount(static_cast<unsigned>(pagecount));
  SendLabels("FIM Group", "Fetching");
  FinishPages(LoopPages());
  return 0;
}

wxString vxFIMGroupThread::PageName(unsigned long page) const { return wxString::Format("Group %lu", GroupId(page)); }

wxString vxFIMGroupThread::PageRange(unsigned long first, unsigned long last) const {
  if (first == last) return PageName(first);
  // The pages may cross from the first range of ids into the second.
  const auto ids = [this](unsigned long from, unsigned long to) {
    return from == to ? wxString::Format("%lu", GroupId(from))
                      : wxString::Format("%lu to %lu", GroupId(from), GroupId(to));
  };
  // A span lying wholly within one range is written as one id span. A crossing span is split at
  // size1; with the ranges above, pages 2 to 5 read "Groups 11 to 12, 100 to 101".
  if (first > size1 || last <= size1) return "Groups " + ids(first, last);
  return "Groups " + ids(first, size1) + ", " + ids(size1 + 1, last);
}

void vxFIMGroupThread::PreFetch1() {
  // Progress shows the current group id against the last id of its own range, not against the page
  // count.
  SendNewItem(static_cast<int>(GroupId(pageindex)), static_cast<int>(RangeMax(pageindex)), wxString());
}

void vxFIMGroupThread::SetUrl() { currenturl = groupsearch->GetIndexUrl(GroupId(pageindex)); }

bool vxFIMGroupThread::ProcessPage() {
  wxCHECK_MSG(pagetext, false, "no page to process");
  wxString error;
  bool ok;
  if (!collectionmade) {
    ok = groupresults->CreateItemCollection(*pagetext, pagecount, error);
    // The flag is set only when creation succeeds, so after a failed first page the next page
    // tries again to create the collection.
    collectionmade = ok;
  } else {
    ok = groupresults->AddPage(*pagetext, error);
  }
  if (!ok) errortext = error;
  return ok;
}
