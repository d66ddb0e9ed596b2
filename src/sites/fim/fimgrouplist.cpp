/*
 * Turns each fetched group page into at most one vxFIMGroup in a single item collection.
 * vxFIMGroupResColl creates that collection, with the run's page count, from the first page it is
 * given. AddFirstPage resets pageindex, and both entry points run ProcessPage and pass its result
 * to TakePage together with the caller's count. ProcessPage returns -1 after MakeError for a page
 * without a content block or without a parsable group. The display category is registered once, on
 * the first group that parses.
 */
#include "sites/fim/fimgrouplist.h"

#include <memory>
#include <utility>

#include "core/skeleton.h"
#include "core/skelparser.h"
#include "core/stringparser.h"
#include "core/tracelog.h"
#include "filters/categories.h"
#include "sites/fim/fimgroupsearch.h"

namespace {
const char* const kPagePlace = "vxFIMGroupCollection::ProcessPage";
// The single-list FIM group skeleton of the global store.
constexpr unsigned kGroupSkeletonSlot = 5;
}  // namespace

// ---- vxFIMGroupCollection ----

vxFIMGroupCollection::vxFIMGroupCollection(vxFIMGroupSearch* search) : group_search(search) {
  vxXAssertLog(search != nullptr, "vxFIMGroupCollection::vxFIMGroupCollection", "The input search is NULL!");
  SetSearch(search);
}

bool vxFIMGroupCollection::AddFirstPage(const wxString& page, unsigned long& count) {
  pageindex = 0;
  return AddPage(page, count);
}

bool vxFIMGroupCollection::AddPage(const wxString& page, unsigned long& count) {
  // pageindex == 0 is true only before any page has been processed, since ProcessPage increments
  // it.
  return TakePage(ProcessPage(pageindex == 0, page), count);
}

int vxFIMGroupCollection::ProcessPage(bool, const wxString& page) {
  // The undo state is taken before anything of this page changes the list.
  SaveOld();
  // The page index and the new page slot advance even for a page that then fails, so later pages
  // keep their positions.
  vxStringParser scan(page, false);
  ++pageindex;
  NewPage();
  wxString content;
  if (!scan.GetDelimited("<!--Content-->", "<!--Footer-->", content)) {
    MakeError("Cannot find the content block of the group page!", kPagePlace, wxString());
    return -1;
  }
  auto group = std::make_unique<vxFIMGroup>();
  if (!group->SetFromString(content)) {
    MakeError(group->GetParseError(), kPagePlace, content);
    return -1;
  }
  // Parse state is dropped before the group is handed to the page.
  group->ClearParse();
  if (!registered_) {
    RegisterCategory();
    registered_ = true;
  }
  AppendToPage(std::move(group));
  ++grandtotal;
  // The page's result count is read after the append, so it includes this group.
  pageitemcount = PageResultCount();
  return static_cast<int>(PostPageProcessing());
}

bool vxFIMGroupCollection::LoadValues(vxSkeletonParser* parser, unsigned k) const {
  LoadCoreValues(parser, k);
  return true;
}

// ---- vxFIMGroupResColl ----

vxFIMGroupResColl::vxFIMGroupResColl(vxFIMGroupSearch* owner)
    : vxSingleListResColl(owner, kGroupSkeletonSlot) {}

// The collection is given the search and the page count before its first page is added. A failed
// first page leaves no collection, and the thread tries again with its next page.
bool vxFIMGroupResColl::CreateItemCollection(const wxString& page, unsigned long pagecount, wxString& error) {
  auto list = std::make_unique<vxFIMGroupCollection>(site_search);
  list->SetPagecount(pagecount);
  return AddFirstList(std::move(list), page, error);
}
