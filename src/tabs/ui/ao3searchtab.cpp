/*
 * Gives each AO3 tab a slot of the shared catalogue manager and wires the AO3 search, results
 * collection and worker thread into the generic search tab. The grouping reads the catalogue
 * holder, registers the tab for a slot, gives both to its search and only then builds the first
 * panel, which reads the holder through the search. On destruction it releases the panels and the
 * search before returning the slot. vxAO3Main builds the tab, CanOpen decides whether another one
 * may be opened, and fic-mark events go to the AO3 mark store.
 */
#include "tabs/ui/ao3searchtab.h"

#include <wx/event.h>
#include <wx/notebook.h>

#include "filters/makefilter.h"
#include "sites/ao3/ao3catdata.h"
#include "sites/ao3/ao3ficlist.h"
#include "sites/ao3/ao3search.h"
#include "sites/ao3/ao3thread.h"
#include "tabs/ui/ao3panels.h"

namespace {
// The index into filterglobals::fclist used by both the grouping and the tab.
constexpr unsigned kAO3FilterTypes = 7;  // the AO3 work filter-type list
constexpr unsigned kSearchResultsDir = 2;  // "Search Results"
constexpr unsigned long kAO3MarkStore = 1;

// This can return null when no manager exists; every caller checks it.
vxGenCatManager* Manager() { return ao3_catdata::ao3_catmanager.get(); }
}  // namespace

// ---------------------------------------------------------------- grouping

vxAO3SearchGrp::vxAO3SearchGrp(wxWindow* parent, wxWindowID id, std::unique_ptr<vxSearchCore> given,
                               const wxString& name, wxEvtHandler* tab)
    : vxSearchGrouping(parent, id, filterglobals::fclist[kAO3FilterTypes].get(), name) {
  vxGenCatManager* manager = Manager();
  // The holder is read before registering, and without a manager slot stays -1.
  vxGen_CatHolderPtr holder = manager ? manager->GetData() : nullptr;
  if (manager) slot = manager->RegisterSearch(tab);
  // The search is set before AO3() is used below, since AO3() casts it.
  SetSearch(std::move(given));
  // The frame opens a tab only with a catalogue and a free slot (CanOpen).
  wxASSERT_MSG(holder && slot >= 0, "an AO3 tab without catalogue or slot");
  if (holder && slot >= 0) AO3()->SetData(holder, static_cast<unsigned long>(slot));
  // The first panel is made after SetData, because the AO3 search panel reads the search's holder
  // and selector.
  firstpanel = MakeFirstPanel(-1);
  // custinit must be true before FinishConstruction, since MakeTypedCollection asserts it.
  custinit = true;
  FinishConstruction();
}

vxAO3SearchGrp::~vxAO3SearchGrp() {
  // The panels and the search use the slot's picks: they go first.
  DestroyChildren();
  search.reset();
  if (slot >= 0 && Manager()) Manager()->RemoveSearch(static_cast<unsigned long>(slot));
}

vxAO3Search* vxAO3SearchGrp::AO3() const { return static_cast<vxAO3Search*>(search.get()); }

vxAO3_Panel1* vxAO3SearchGrp::GetPanel1() const { return static_cast<vxAO3_Panel1*>(firstpanel); }

vxSearchPanelBase* vxAO3SearchGrp::MakeFirstPanel(int id) {
  return new vxAO3_Panel1(GetMainPage(), AO3(), id, "vxAO3_Panel1");
}

vxSearchCore* vxAO3SearchGrp::MakeTypedSearch() const {
  return ReadyNewSearch(new vxAO3Search(), kSearchResultsDir);
}

vxResultCollection* vxAO3SearchGrp::MakeTypedCollection() const {
  wxASSERT_MSG(custinit, "the grouping is not complete");
  return new vxAO3ResColl(AO3());
}

vxSingleSearchThreadBase* vxAO3SearchGrp::MakeTypedThread() const { return new vxAO3Thread(); }

// ---------------------------------------------------------------- tab

vxAO3Main::vxAO3Main(wxWindow* parent, wxWindowID id, std::unique_ptr<vxSearchCore> search,
                     bool notebook)
    : vxMainSearchGroup(parent, id, vxrt_MULTI, notebook) {
  BuildTab(std::move(search), filterglobals::fclist[kAO3FilterTypes].get(),
           std::make_unique<vxFFNPopupMenu>(this));
  Bind(vx_FICMARK_EVENT, &vxAO3Main::OnFicMark, this);
}

bool vxAO3Main::CanOpen(wxString& why, wxString& caption) {
  vxGenCatManager* manager = Manager();
  // Checked before the slot count, so a missing catalogue is reported first.
  if (!manager || !manager->GetData()) {
    why = "The " + AO3_SITENAME +
          " fandom data must be downloaded first (Tools and Settings > AO3 Categories...).";
    caption = "No Category Data!";
    return false;
  }
  // With every slot registered, a new grouping would get none.
  if (manager->GetRegisteredCount() >= GENCAT_SLOTS) {
    why = wxString::Format("All %u %s searches are in use. Close one of their tabs first.",
                           static_cast<unsigned>(GENCAT_SLOTS), AO3_SITENAME);
    caption = "Too Many Searches!";
    return false;
  }
  return true;
}

vxSearchGroupingCore* vxAO3Main::MakeSearchGroup(int id, std::unique_ptr<vxSearchCore> search,
                                                 bool) {
  // The grouping is kept so that GetSCatIndex can report its slot.
  grouping = new vxAO3SearchGrp(PanelParent(), id, std::move(search), "vxAO3SearchGrp", this);
  return grouping;
}

vxResultDisplay* vxAO3Main::MakeResultGroup(wxWindow* parent, int id) {
  return new vxResultDisplay(parent, this, vxrt_MULTI, id);
}

// Gives -1 before a grouping exists, or when it got no slot.
long vxAO3Main::GetSCatIndex() const { return grouping ? grouping->GetSlot() : -1; }

void vxAO3Main::OnFicMark(vxItemEvent& event) {
  // {works list, work}: one works list per fandom.
  const vxItemRef ref = event.Payload();
  // The event's int is the mark, and the payload pair gives the works list and the work.
  SetFicMark(kAO3MarkStore, static_cast<vx_FicMark>(event.GetInt()), ref.first, ref.second);
}
