/*
 * Builds the FanFiction search tab and its grouping, which holds a slot from the catalogue
 * manager. The grouping's constructor takes the manager's current holder and registers the tab for
 * a slot. It binds the search to them only when both are usable, then makes the first panel and
 * finishes construction. Its destructor undoes this in reverse: child windows first, then the
 * search, then the slot. The tab checks CanOpen before a tab is made, creates the grouping through
 * MakeSearchGroup, writes result bundles and turns fic-mark events into stored marks.
 */
#include "tabs/ui/ffnsearchtab.h"

#include <wx/notebook.h>
#include <wx/utils.h>

#include "sites/ffn/ffnhost.h"
#include "ffnupdate/ffnbundle.h"
#include "filters/makefilter.h"
#include "sites/ffn/ffnrescoll.h"
#include "sites/ffn/ffnsearch.h"
#include "sites/ffn/ffnthread.h"
#include "tabs/ui/ffnpanels.h"

namespace {
// CanOpen refuses once this many searches are registered, so with 32 registered a 33rd tab is not
// opened.
constexpr unsigned kFFNSlots = 32;
constexpr unsigned kSearchResultsDir = 2;  // "Search Results"
// Passed as the first argument to SetFicMark for every mark this tab records.
constexpr unsigned long kFFNMarkStore = 0;

// May be null; every caller here checks before using it.
vxFFN_CatManager* Manager() { return ffn_catorganizer::main_manager.get(); }
}  // namespace

// ---------------------------------------------------------------- grouping

vxFFNSearchGrp::vxFFNSearchGrp(wxWindow* parent, wxWindowID id, std::unique_ptr<vxSearchCore> given,
                               const wxString& name, wxEvtHandler* tab)
    : vxSearchGrouping(parent, id, filterglobals::fclist[5].get(), name) {
  vxFFN_CatManager* manager = Manager();
  if (manager) {
    holder = manager->GetHolder();
    // A negative slot leaves the search unbound below and skips RemoveSearch in the destructor.
    slot = manager->RegisterSearch(tab);
  }
  // Must come before SetData and MakeFirstPanel, since FFN() reads the stored search.
  SetSearch(std::move(given));
  // Never bound to a slot that is not its own or to an incomplete catalogue;
  // such a search cannot start.
  if (slot >= 0 && holder && holder->CrossIsComplete())
    FFN()->SetData(holder, static_cast<unsigned>(slot));
  firstpanel = MakeFirstPanel(-1);
  // Set before FinishConstruction; MakeTypedCollection asserts it.
  custinit = true;
  FinishConstruction();
}

vxFFNSearchGrp::~vxFFNSearchGrp() {
  // The panels and the search refer to the catalogue: they go first.
  DestroyChildren();
  search.reset();
  // Manager() is fetched again here; if it is null by now, the slot is not returned.
  if (slot >= 0 && Manager()) Manager()->RemoveSearch(static_cast<unsigned>(slot));
}

vxFFNSearch* vxFFNSearchGrp::FFN() const { return static_cast<vxFFNSearch*>(search.get()); }

vxFFN_Panel1* vxFFNSearchGrp::GetPanel1() const { return static_cast<vxFFN_Panel1*>(firstpanel); }

vxSearchPanelBase* vxFFNSearchGrp::MakeFirstPanel(int id) {
  return new vxFFN_Panel1(GetMainPage(), FFN(), id, "vxFFN_Panel1");
}

vxSearchCore* vxFFNSearchGrp::MakeTypedSearch() const {
  return ReadyNewSearch(new vxFFNSearch(), kSearchResultsDir);
}

vxResultCollection* vxFFNSearchGrp::MakeTypedCollection() const {
  // Collections made before the constructor sets custinit trip this assertion in debug builds.
  wxASSERT_MSG(custinit, "the grouping is not complete");
  return new vxFFNResColl(FFN());
}

vxSingleSearchThreadBase* vxFFNSearchGrp::MakeTypedThread() const { return new vxFFNThread(); }

// ---------------------------------------------------------------- tab

vxFFNMain::vxFFNMain(wxWindow* parent, wxWindowID id, std::unique_ptr<vxSearchCore> search,
                     bool notebook)
    : vxMainSearchGroup(parent, id, vxrt_FFN, notebook) {
  // Uses the same filter list as the grouping's constructor.
  BuildTab(std::move(search), filterglobals::fclist[5].get(),
           std::make_unique<vxFFNPopupMenu>(this));
  Bind(vx_FICMARK_EVENT, &vxFFNMain::OnFicMark, this);
}

wxString vxFFNMain::NoCatalogueText() {
  return "The " + ffnsite::FFN_SITENAME +
         " category data must be downloaded first (Tools and Settings > " +
         ffnsite::FFN_SITENAME + " Categories...).";
}

// The catalogue is checked first, so with no catalogue and all slots taken the user sees only the
// catalogue message. A null manager gives a null holder and returns in that branch, which keeps
// manager from being dereferenced later.
bool vxFFNMain::CanOpen(wxString& why, wxString& caption) {
  vxFFN_CatManager* manager = Manager();
  vxFFN_CatHolderPtr holder = manager ? manager->GetHolder() : nullptr;
  if (!holder || !holder->CrossIsComplete()) {
    why = NoCatalogueText();
    caption = "No Category Data!";
    return false;
  }
  // Example: with 32 searches registered, 32 >= 32 refuses; with 31 the tab may open.
  if (manager->GetRegisteredCount() >= kFFNSlots) {
    why = wxString::Format("All %u %s searches are in use. Close one of their tabs first.",
                           kFFNSlots, ffnsite::FFN_SITENAME);
    caption = "Too Many Searches!";
    return false;
  }
  return true;
}

vxSearchGroupingCore* vxFFNMain::MakeSearchGroup(int id, std::unique_ptr<vxSearchCore> search,
                                                 bool) {
  grouping = new vxFFNSearchGrp(PanelParent(), id, std::move(search), "vxFFNSearchGrp", this);
  return grouping;
}

vxResultDisplay* vxFFNMain::MakeResultGroup(wxWindow* parent, int id) {
  return new vxResultDisplay(parent, this, vxrt_FFN, id);
}

// -1 before the grouping exists; afterwards the grouping's slot, which can itself be -1.
int vxFFNMain::GetSCatIndex() const { return grouping ? grouping->GetSlot() : -1; }

bool vxFFNMain::WriteFFNBundle(const wxString& path) {
  // Returns false without any message when the results cannot be written.
  if (!ResultsWritable()) return false;
  wxBusyCursor busy;
  vxFFN_UpdateBundle bundle;
  bundle.Borrow(grouping->FFN(), static_cast<vxFFNResColl*>(GetResults()), GetSearchDate());
  wxString error;
  if (!vxWriteBundle(bundle, path, error)) {
    // Falls back to a generic message naming the path when the writer leaves the error empty.
    ShowFileError(error.empty() ? "The results could not be written to " + path : error);
    return false;
  }
  return true;
}

void vxFFNMain::OnFicMark(vxItemEvent& event) {
  const vxItemRef ref = event.Payload();
  // The event's integer is taken as the mark kind, and its payload pair gives the two arguments
  // that name the item.
  SetFicMark(kFFNMarkStore, static_cast<vx_FicMark>(event.GetInt()), ref.first, ref.second);
}
