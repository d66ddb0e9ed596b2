/*
 * Builds the FIM story search tab on the shared search grouping. The grouping takes a given search
 * or makes a new vxFIMSearch, then builds its FIM "Main" panel, and supplies the result collection
 * and run thread for that search. The tab builds the grouping, a single result display and the
 * story popup menu, and passes story-mark events on to the FIM mark store.
 */
#include "tabs/ui/fimsearchtab.h"

#include <wx/notebook.h>

#include "filters/makefilter.h"
#include "sites/fim/fimlisting.h"
#include "sites/fim/fimsearch.h"
#include "sites/fim/fimthread.h"
#include "tabs/ui/fimpanels.h"

namespace {
constexpr unsigned kFIMFilterTypes = 6;  // the FIM story filter-type list
constexpr unsigned kGoogleResultsDir = 0;  // "Google Results", where FIM results go too
constexpr unsigned long kFIMMarkStore = 2;
}  // namespace

// ---------------------------------------------------------------- grouping

vxFIMSearchGrp::vxFIMSearchGrp(wxWindow* parent, wxWindowID id,
                               std::unique_ptr<vxSearchCore> given, const wxString& name)
    : vxSearchGrouping(parent, id, filterglobals::fclist[kFIMFilterTypes].get(), name) {
  // The search has to be set before the first panel is made, because the panel is handed FIM().
  // custinit must be true before FinishConstruction, which asserts it.
  SetSearch(std::move(given));
  firstpanel = MakeFirstPanel(-1);
  custinit = true;
  FinishConstruction();
}

// Assumes the search held is a vxFIMSearch, the kind MakeTypedSearch makes.
vxFIMSearch* vxFIMSearchGrp::FIM() const { return static_cast<vxFIMSearch*>(search.get()); }

vxFIMPanel1* vxFIMSearchGrp::GetPanel1() const { return static_cast<vxFIMPanel1*>(firstpanel); }

vxSearchPanelBase* vxFIMSearchGrp::MakeFirstPanel(int id) {
  return new vxFIMPanel1(GetMainPage(), FIM(), id, "vxFIMPanel1");
}

vxSearchCore* vxFIMSearchGrp::MakeTypedSearch() const {
  // Sets up empty maps and categories that use the defaults. It takes its base folder from global
  // directory 0 only when that entry exists.
  return ReadyNewSearch(new vxFIMSearch(), kGoogleResultsDir);
}

vxResultCollection* vxFIMSearchGrp::MakeTypedCollection() const {
  wxASSERT_MSG(custinit, "the grouping is not complete");
  // The collection is bound to the grouping's current search, so this may be called only once
  // construction has finished.
  return new vxFIMResColl(FIM());
}

vxSingleSearchThreadBase* vxFIMSearchGrp::MakeTypedThread() const { return new vxFIMDThread(); }

// ---------------------------------------------------------------- tab

vxFIMMain::vxFIMMain(wxWindow* parent, wxWindowID id, std::unique_ptr<vxSearchCore> search,
                     bool notebook)
    : vxMainSearchGroup(parent, id, vxrt_SINGLE, notebook) {
  // Uses the same filter-type list as the grouping.
  BuildTab(std::move(search), filterglobals::fclist[kFIMFilterTypes].get(),
           std::make_unique<vxFFNPopupMenu>(this));
  Bind(vx_FICMARK_EVENT, &vxFIMMain::OnFicMark, this);
}

vxSearchGroupingCore* vxFIMMain::MakeSearchGroup(int id, std::unique_ptr<vxSearchCore> search,
                                                 bool) {
  grouping = new vxFIMSearchGrp(PanelParent(), id, std::move(search), "vxFIMSearchGrp");
  return grouping;
}

vxResultDisplay* vxFIMMain::MakeResultGroup(wxWindow* parent, int id) {
  return new vxResultDisplay(parent, this, vxrt_SINGLE, id);
}

void vxFIMMain::OnFicMark(vxItemEvent& event) {
  // {item collection, item}: a FIM run has one item collection.
  const vxItemRef ref = event.Payload();
  // The event's integer is taken as the mark kind, and the payload pair picks the collection and
  // the item within it.
  SetFicMark(kFIMMarkStore, static_cast<vx_FicMark>(event.GetInt()), ref.first, ref.second);
}
