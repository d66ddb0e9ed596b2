/*
 * Builds the FIM group search tab: a default-filter editor for a story-count range, a main page
 * with two group index ranges, the grouping and the tab. The story-count filter is stored and
 * looked up under the single name FIMGroupStoryCountName gives. ChangeObj copies the search's
 * limits and default filters into the controls. LoadToObj goes the other way: it saves the default
 * filters first and stops if they are refused. It then corrects each range with CheckInputs and
 * stores the corrected limits. The grouping makes new searches with default categories, placed
 * under the global directory list's entry when that entry exists.
 */
#include "tabs/ui/fimgrouptab.h"

#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "core/globalsettings.h"
#include "core/msgbox.h"
#include "editors/ui/rangetageditors.h"
#include "filters/categories.h"
#include "filters/filtermap.h"
#include "filters/makefilter.h"
#include "filters/valuefilters.h"
#include "sites/fim/fimgroupfilters.h"
#include "sites/fim/fimgrouplist.h"
#include "sites/fim/fimgroupsearch.h"
#include "sites/fim/fimgroupthread.h"
#include "sites/fim/fimhost.h"

namespace {
// The filter list shared by the grouping and the tab.
constexpr unsigned kGroupFilterList = 8;
// Used only when the global directory list has more entries than this index.
constexpr unsigned kGoogleResultsDir = 0;  // "Google Results", the folder of these results too
// Upper bound each range is clamped to; a maximum of 300000 or more becomes 299999.
constexpr unsigned long kHighestGroup = 299999;
}  // namespace

// The same key is used to store and to read back the filter, so changing it orphans filters
// already saved under the old one.
wxString FIMGroupStoryCountName() { return "Default " + fimsite::FIM_SITENAME + " Group Story Count Filter"; }

// ---------------------------------------------------------------- default filters

vxFIMGroup_DFE::vxFIMGroup_DFE(wxWindow* parent, wxWindowID id, vxSearchCore* searchIn)
    : vxDefaultFilterEditorBase(parent, id, searchIn, 4, 1) {
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(new wxStaticText(this, wxID_ANY, "Story Count Filter :"), 0, wxALL, 2);
  storycount = new vxMinMaxUPanel(this, wxID_ANY, nullptr, "storycount");
  column->Add(storycount, 0, wxALL, 2);
  // Below the Main Filter: beside it, its buttons would leave the page.
  outercolumn->Add(column, 0, wxEXPAND | wxALL, 1);
  ChangeSearch(searchIn);
}

bool vxFIMGroup_DFE::SaveFiltersExtended() {
  // A pair the panel refuses (with its message) leaves the new filter in
  // its first, not valid, state; it is stored all the same.
  auto filter = std::make_unique<vxFIMGroupSCFilter>();
  storycount->LoadToObj(filter.get());
  vxStoreDefaultFilter(defaultmap, std::move(filter), FIMGroupStoryCountName());
  return true;
}

bool vxFIMGroup_DFE::ChangeSearchExtended(vxSearchCore* newSearch) {
  // A missing entry, or one of another filter type, leaves the panel showing what it had.
  if (auto* filter = dynamic_cast<vxMinMaxUFilter*>(newSearch->GetDefaultMap()->GetItem(FIMGroupStoryCountName())))
    storycount->SetFromObj(filter);
  return true;
}

// ---------------------------------------------------------------- main page

vxFIMGroupPanel1::vxFIMGroupPanel1(wxWindow* parent, vxFIMGroupSearch* searchIn, wxWindowID id,
                                   const wxString& name)
    : vxSearchPanelBase(parent, searchIn, id, false, true, 5, name) {
  // Made before the page, because ChangeObj at the end passes the search to it.
  filtereditor = MakeTypedFilEdit();
  auto* panel = new wxPanel(this, wxID_ANY);
  // A range to a row: side by side they are wider than the page.
  auto* rows = new wxFlexGridSizer(2, 2, 0, 0);
  rows->Add(new wxStaticText(panel, wxID_ANY, "First Group Index Range :"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
  range1 = new vxMinMaxUPanel(panel, wxID_ANY, nullptr, "range1");
  rows->Add(range1, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
  rows->Add(new wxStaticText(panel, wxID_ANY, "Second Group Index Range :"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
  range2 = new vxMinMaxUPanel(panel, wxID_ANY, nullptr, "range2");
  rows->Add(range2, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
  panel->SetSizer(rows);
  // ArrangePanels places parampanel, so it must be set first.
  parampanel = panel;
  ArrangePanels();
  ChangeObj(searchIn);
}

vxFIMGroupSearch* vxFIMGroupPanel1::Groups() const { return static_cast<vxFIMGroupSearch*>(search); }

vxDefaultFilterEditorBase* vxFIMGroupPanel1::MakeTypedFilEdit() { return new vxFIMGroup_DFE(this, wxID_ANY, search); }

// Worked cases. First range 0..350000 gives both messages, 1..299999, and false. Second range
// 0..50 becomes 0..0 with a message. Second range 0..0 or 10..100 passes unchanged and returns
// true. Second range 10..400000 becomes 10..299999. The first range may not start at 0, but a
// second range starting at 0 means it is unused.
bool vxFIMGroupPanel1::CheckInputs(bool first, unsigned long& minimum, unsigned long& maximum) const {
  vxWordCountFilter pair;
  minimum = maximum = 0;
  // A pair the panel refuses (after its message) counts as 0 and 0.
  if (GetRange(first)->LoadToObj(&pair)) {
    minimum = pair.GetMin();
    maximum = pair.GetMax();
  }
  const wxString tooHigh = wxString("The highest index must be less than") + "300000";
  wxString message;
  if (first) {
    if (minimum == 0) {
      message = "The lowest index must be greater than zero.";
      minimum = 1;
    }
    if (maximum > kHighestGroup) {
      // Joins the two first-range messages when both apply.
      message += (message.empty() ? wxString() : wxString("\nAlso, ")) + tooHigh;
      maximum = kHighestGroup;
    }
  } else if (maximum != 0 && minimum == 0) {
    message = "If the low index is 0, the second range is not used.";
    maximum = 0;
  } else if (maximum > kHighestGroup) {
    message = tooHigh;
    maximum = kHighestGroup;
  }
  if (message.empty()) return true;
  // Shown once, with every correction for this range in a single message.
  vxmsg::Show(message + "\nIndexes will be changes to fit this.", "Group Index bounds are out of range!", wxOK);
  return false;
}

bool vxFIMGroupPanel1::LoadToObj() {
  if (!search) return false;
  // A refused default filter stops the Start or the save: no run goes on
  // with an older one the user has replaced.
  if (!filtereditor->SaveFilters()) return false;
  // The first range is checked before the second, so up to two messages can appear one after the
  // other.
  for (bool first : {true, false}) {
    unsigned long minimum = 0, maximum = 0;
    // The result is ignored: the corrected limits are stored whether or not the user was told of a
    // correction.
    CheckInputs(first, minimum, maximum);
    Groups()->SetLimits(first, minimum, maximum);
  }
  return true;
}

bool vxFIMGroupPanel1::ChangeObj(vxSearchCore* newSearch) {
  // Set first: filtereditor->ChangeSearch and Groups() both read the new search.
  search = newSearch;
  filtereditor->ChangeSearch(newSearch);
  for (bool first : {true, false}) {
    // The search's limits are narrowed to unsigned to fit the pair the panel displays.
    const vxWordCountFilter pair(static_cast<unsigned>(Groups()->GetMinGroup(first)),
                                 static_cast<unsigned>(Groups()->GetMaxGroup(first)));
    GetRange(first)->SetFromObj(&pair);
  }
  return true;
}

// ---------------------------------------------------------------- grouping

vxFIMGroupSearchGrp::vxFIMGroupSearchGrp(wxWindow* parent, wxWindowID id, std::unique_ptr<vxSearchCore> given,
                                         const wxString& name)
    : vxSearchGrouping(parent, id, filterglobals::fclist[kGroupFilterList].get(), name) {
  SetSearch(std::move(given));
  firstpanel = MakeFirstPanel(-1);
  custinit = true;
  FinishConstruction();
}

vxFIMGroupSearch* vxFIMGroupSearchGrp::Groups() const { return static_cast<vxFIMGroupSearch*>(search.get()); }

vxSearchPanelBase* vxFIMGroupSearchGrp::MakeFirstPanel(int id) {
  return new vxFIMGroupPanel1(GetMainPage(), Groups(), id, "vxFIMGroupPanel1");
}

vxSearchCore* vxFIMGroupSearchGrp::MakeTypedSearch() const {
  auto* made = new vxFIMGroupSearch();
  // Starts empty, with default categories; the base directory is changed only when the global list
  // has the entry.
  made->MakeEmpty();
  made->GetCategories()->SetUseDefault(true);
  if (globalsettings::globaldirs && globalsettings::globaldirs->size() > kGoogleResultsDir)
    made->GetCategories()->SetBaseDir((*globalsettings::globaldirs)[kGoogleResultsDir]);
  return made;
}

vxResultCollection* vxFIMGroupSearchGrp::MakeTypedCollection() const {
  wxASSERT_MSG(custinit, "the grouping is not complete");
  return new vxFIMGroupResColl(Groups());
}

vxSingleSearchThreadBase* vxFIMGroupSearchGrp::MakeTypedThread() const { return new vxFIMGroupThread(); }

// ---------------------------------------------------------------- tab

vxFIMGroupMain::vxFIMGroupMain(wxWindow* parent, wxWindowID id, std::unique_ptr<vxSearchCore> search,
                               bool notebook)
    : vxMainSearchGroup(parent, id, vxrt_SINGLE, notebook) {
  BuildTab(std::move(search), filterglobals::fclist[kGroupFilterList].get(),
           std::make_unique<vxFIMGPopupMenu>(this));
}

vxSearchGroupingCore* vxFIMGroupMain::MakeSearchGroup(int id, std::unique_ptr<vxSearchCore> search, bool) {
  grouping = new vxFIMGroupSearchGrp(PanelParent(), id, std::move(search), "vxFIMGroupSearchGrp");
  return grouping;
}

vxResultDisplay* vxFIMGroupMain::MakeResultGroup(wxWindow* parent, int id) {
  // The same result type the tab's constructor passes to its base.
  return new vxResultDisplay(parent, this, vxrt_SINGLE, id);
}
