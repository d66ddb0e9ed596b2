/*
 * Shows a run's results in a notebook, with one HTML list page per result category plus a Default
 * page when the categories use one. SetupViewers must come first, because it builds the index
 * group and the pages, and every lookup checks setup and the category. Result events append units
 * to the index, and each page then grows by the index's new count for it; pages fetch the HTML of
 * each row from the index on demand. A right click becomes a queued event, which the collection
 * turns into a popup menu aimed at that row's item.
 */
#include "search/ui/resultdisplay.h"

#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "core/ui/widgets.h"
#include "core/utils.h"
#include "filters/categories.h"
#include "net/threadevent.h"
#include "search/resultevents.h"
#include "search/ui/popupmenus.h"

namespace {

// Popups go through a replaceable function, which SetPopupShower swaps; the default calls
// PopupMenu at the mouse position.
vxHtmlResultCollection::PopupShower& Shower() {
  static vxHtmlResultCollection::PopupShower shower = [](wxWindow* window, wxMenu* menu) {
    window->PopupMenu(menu);
  };
  return shower;
}

}  // namespace

wxDEFINE_EVENT(vx_HTML_RIGHTCLICK_EVENT, wxCommandEvent);

// ---------------------------------------------------------------- page

wxBEGIN_EVENT_TABLE(vxHtmlResultViewer, wxHtmlListBox)
  EVT_RIGHT_UP(vxHtmlResultViewer::OnRightUp)
  EVT_MOUSEWHEEL(vxHtmlResultViewer::OnMouseWheel)
  EVT_SET_FOCUS(vxHtmlResultViewer::OnFocus)
  EVT_KILL_FOCUS(vxHtmlResultViewer::OnFocus)
wxEND_EVENT_TABLE()

vxHtmlResultViewer::vxHtmlResultViewer(unsigned long category, wxWindow* parent, int id)
    : wxHtmlListBox(parent, id, wxDefaultPosition, wxDefaultSize, 0, "htmlListBox"),
      rcat(category),
      owner(dynamic_cast<vxHtmlResultCollection*>(parent->GetParent())) {
  wxASSERT_MSG(category < vxDI_SLOTS, "result category out of range");
  // owner is the notebook's parent, because a page's own parent is the notebook, as SetupViewers
  // creates it.
  wxASSERT_MSG(owner, "a result page lives in a result collection's notebook");
}

wxString vxHtmlResultViewer::OnGetItem(size_t n) const {
  // Rows past the count, and any call before setup or once destruction has begun, give empty HTML
  // without touching the index.
  return owner->IsSetup() && n < GetItemCount() ? owner->GetHTML(rcat, n) : wxString();
}

// The list box redraws its selected rows on a focus change by walking rows
// it has not got while it is empty, without end; an empty page has nothing
// to redraw.
void vxHtmlResultViewer::OnFocus(wxFocusEvent& event) {
  if (GetItemCount() > 0) event.Skip();
}

void vxHtmlResultViewer::OnRightUp(wxMouseEvent& event) {
  // VirtualHitTest maps the click's height to a row, or to wxNOT_FOUND below the last row.
  int row = VirtualHitTest(event.GetPosition().y);
  if (row == wxNOT_FOUND) return;
  // The category travels in the int, the row in the extra long and the row's URL in the string;
  // OnRClickMsg reads them back from there.
  wxCommandEvent click(vx_HTML_RIGHTCLICK_EVENT, vxID_RIGHTCLICK);
  click.SetInt(int(rcat));
  click.SetExtraLong(row);
  click.SetString(owner->GetURL(rcat, row));
  owner->GetEventHandler()->AddPendingEvent(click);
}

void vxHtmlResultViewer::OnMouseWheel(wxMouseEvent& event) {
  int delta = event.GetWheelDelta();
  if (delta == 0) return;
  // With a delta of 120, a rotation of 240 scrolls up two rows, -120 scrolls down one, and 100
  // scrolls none.
  int lines = event.GetWheelRotation() / delta;  // toward zero
  if (lines != 0) ScrollRows(-lines);
}

// ---------------------------------------------------------------- collection

wxBEGIN_EVENT_TABLE(vxHtmlResultCollection, wxPanel)
  EVT_COMMAND(vxID_RESULTEVENTS, vx_RESLISTBOX_NEWCAT_EVENT, vxHtmlResultCollection::AddCategory)
  EVT_COMMAND(vxID_RESULTEVENTS, vx_RESORG_PAGEDONE_EVENT, vxHtmlResultCollection::AddResults)
  EVT_COMMAND(vxID_RESULTEVENTS, vx_PARSER_ITEMSDONE_EVENT, vxHtmlResultCollection::IncreaseCount)
  EVT_COMMAND(wxID_ANY, vx_HTML_RIGHTCLICK_EVENT, vxHtmlResultCollection::OnRClickMsg)
wxEND_EVENT_TABLE()

vxHtmlResultCollection::PopupShower vxHtmlResultCollection::SetPopupShower(PopupShower shower) {
  PopupShower old = Shower();
  Shower() = std::move(shower);
  return old;
}

vxHtmlResultCollection::vxHtmlResultCollection(header_enum mode, wxWindow* parent, wxWindowID id,
                                               const wxString& name)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name), hmode(mode) {
  // All slots start null so that RefreshPages and GetViewer see no page before SetupViewers.
  for (auto& viewer : viewers) viewer = nullptr;
  notebook = new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "notebook");
  // Pages come later, maybe while this panel is hidden: room for a row of
  // tabs and a page from the start, so GTK never gets a notebook smaller
  // than its tabs.
  notebook->SetMinSize(wxSize(160, 120));
  topsizer = new wxBoxSizer(wxVERTICAL);
  labelrow = new wxBoxSizer(wxHORIZONTAL);
  resultlabel = AddCountLabel("No Results");
  topsizer->Add(notebook, 1, wxEXPAND | wxALL, 3);
  topsizer->Add(labelrow, 0, wxEXPAND | wxALL, 1);
  SetSizer(topsizer);
}

wxStaticText* vxHtmlResultCollection::AddCountLabel(const wxString& text) {
  auto* label = new vxCutLabel(this, text);
  labelrow->Add(label, 1, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 4);
  return label;
}

vxHtmlResultCollection::~vxHtmlResultCollection() {
  // The pages go after this body; they must find no index to paint from.
  setup = false;
  indexer.reset();
}

bool vxHtmlResultCollection::SetupViewers(vxCategories* categories) {
  // A second setup is refused; ClearViewers must run before pages for another category layout can
  // be built.
  if (setup) return false;
  wxCHECK_MSG(categories, false, "pages need the search's categories");
  use_default = categories->UsesDefault();
  num_rcats = categories->GetCount();
  // MakeIndexers reads use_default and num_rcats, so both are set before it runs.
  indexer.reset(MakeIndexers());
  if (use_default) {
    // Default lives in slot vxDI_DEFAULT of viewers but is tab 0, so category i is tab i+1
    // whenever Default exists.
    viewers[vxDI_DEFAULT] = new vxHtmlResultViewer(vxDI_DEFAULT, notebook, wxID_ANY);
    notebook->AddPage(viewers[vxDI_DEFAULT], "Default", false);
  }
  for (unsigned long i = 0; i < num_rcats; ++i) {
    viewers[i] = new vxHtmlResultViewer(i, notebook, wxID_ANY);
    // Names are escaped so that an ampersand shows as itself instead of marking a mnemonic.
    notebook->AddPage(viewers[i], wxControl::EscapeMnemonics(categories->NameAtIndex(i)), false);
  }
  setup = true;
  return true;
}

bool vxHtmlResultCollection::ClearViewers() {
  if (!setup) return false;
  // Tabs are removed from the last one backwards so that each index stays valid: with Default and
  // 3 categories, tabs 3, 2 and 1 go, then tab 0.
  for (unsigned long i = num_rcats; i-- > 0;) {
    notebook->RemovePage(use_default ? i + 1 : i);
    // RemovePage only detaches the page, so it is destroyed separately.
    viewers[i]->Destroy();
    viewers[i] = nullptr;
  }
  if (use_default) {
    notebook->RemovePage(0);
    viewers[vxDI_DEFAULT]->Destroy();
    viewers[vxDI_DEFAULT] = nullptr;
  }
  indexer.reset();
  setup = use_default = false;
  num_rcats = 0;
  total = 0;
  resultlabel->SetLabel("No Results");
  return true;
}

bool vxHtmlResultCollection::EmptyViewers() {
  if (!setup) return false;
  // A fresh index drops every stored unit while the pages and tabs stay.
  indexer.reset(MakeIndexers());
  if (use_default) viewers[vxDI_DEFAULT]->SetItemCount(0);
  for (unsigned long i = 0; i < num_rcats; ++i) viewers[i]->SetItemCount(0);
  RefreshPages();
  total = 0;
  UpdateResultLabel();
  return true;
}

bool vxHtmlResultCollection::CheckRCounts(bool useDefault, unsigned long count) const {
  // True only when both the Default flag and the category count match the pages that were built.
  return useDefault == use_default && count == num_rcats;
}

bool vxHtmlResultCollection::ValidCategory(unsigned long rcat) const {
  // Default is valid only when its page exists, and before setup no category is valid.
  return setup && (rcat < num_rcats || (rcat == vxDI_DEFAULT && use_default));
}

vxHtmlResultViewer* vxHtmlResultCollection::GetViewer(unsigned long rcat) const {
  return rcat < vxDI_SLOTS ? viewers[rcat] : nullptr;
}

wxString vxHtmlResultCollection::GetHTML(unsigned long rcat, unsigned long row) const {
  wxCHECK_MSG(ValidCategory(rcat), wxString(), "no such result page");
  return indexer->GetHTML(rcat, row);
}

wxString vxHtmlResultCollection::GetURL(unsigned long rcat, unsigned long row) const {
  wxCHECK_MSG(ValidCategory(rcat), wxString(), "no such result page");
  return indexer->GetUrl(rcat, row);
}

unsigned long vxHtmlResultCollection::SelectedIndex() const {
  // With no tab selected (-1), the first tab is used.
  int page = notebook->GetSelection();
  if (page < 0) page = 0;
  if (!use_default) return page;
  // Maps tab to category: with Default, tab 0 gives vxDI_DEFAULT and tab 3 gives category 2.
  return page == 0 ? vxDI_DEFAULT : page - 1;
}

bool vxHtmlResultCollection::ChangeFicMark(unsigned long rcat, unsigned long row,
                                           vx_FicMark mark) {
  wxCHECK_MSG(ValidCategory(rcat), false, "no such result page");
  indexer->SetFicMarkHTML(rcat, row, mark);
  // The unit may stand on other pages too.
  RefreshPages();
  return true;
}

void vxHtmlResultCollection::SetPopupMenu(vxPopupMenu* menu) {
  wxCHECK_RET(menu, "no popup menu");
  popup = menu;
}

void vxHtmlResultCollection::RefreshPages() {
  if (viewers[vxDI_DEFAULT]) viewers[vxDI_DEFAULT]->RefreshAll();
  for (unsigned long i = 0; i < num_rcats; ++i)
    if (viewers[i]) viewers[i]->RefreshAll();
}

void vxHtmlResultCollection::ChangeItemCount(unsigned long rcat) {
  wxCHECK_RET(ValidCategory(rcat), "no such result page");
  vxHtmlResultViewer* page = viewers[rcat];
  // The first visible row is restored after the count grows, so appending rows doesn't move the
  // view.
  size_t first = page->GetVisibleRowsBegin();
  // The count grows by what the index reports as new for this category: 10 rows with 4 new make
  // 14.
  page->SetItemCount(page->GetItemCount() + indexer->GetNewcount(rcat));
  page->RefreshAll();
  page->ScrollToRow(first);
}

void vxHtmlResultCollection::ChangeAllCounts() {
  if (use_default) ChangeItemCount(vxDI_DEFAULT);
  for (unsigned long i = 0; i < num_rcats; ++i) ChangeItemCount(i);
}

void vxHtmlResultCollection::UpdateResultLabel() {
  resultlabel->SetLabel(total == 0 ? wxString("No Results") : SInt2Str(total) + " Results");
}

void vxHtmlResultCollection::IncreaseCount(wxCommandEvent& event) {
  // An event before setup, or one with a negative count, is rejected before it reaches the index.
  wxCHECK_RET(setup && event.GetInt() >= 0, "counted page without a display");
  indexer->ItemsProcessed(event.GetInt());
}

void vxHtmlResultCollection::OnRClickMsg(wxCommandEvent& event) {
  wxCHECK_RET(popup, "no popup menu set");
  unsigned long rcat = event.GetInt();
  unsigned long row = event.GetExtraLong();
  // A click on a page that isn't set up is dropped silently.
  if (!ValidCategory(rcat)) return;
  unsigned long block = 0;
  int item = -1;
  // No menu shows when the lookup fails; item starts at -1, so the item commands stay off unless
  // the lookup sets an item.
  if (!indexer->ReverseLookup(rcat, row, block, item)) return;
  popup->SetIndexes(event.GetString(), item, block);
  popup->SetMoreIndexes(this, rcat, row);
  // The row must be stored first, because UpdateUI enables the entries from it.
  popup->UpdateUI();
  Shower()(this, popup);
}

// ---------------------------------------------------------------- basic

vxHtmlResultCollection_Base::vxHtmlResultCollection_Base(header_enum mode, wxWindow* parent,
                                                         wxWindowID id)
    : vxHtmlResultCollection(mode, parent, id, "vxHtmlResultCollection") {}

vxDisplayIndexGroup* vxHtmlResultCollection_Base::MakeIndexers() {
  return new vxDisplayIndex_Basic(use_default, num_rcats, hmode);
}

void vxHtmlResultCollection_Base::AddCategory(wxCommandEvent& event) {
  const wxString* header = vxPayloadOf<wxString>(event);
  // Before setup the category is dropped, and a missing header payload becomes an empty header.
  if (setup) Index()->AppendCategory(event.GetString(), header ? *header : wxString());
}

void vxHtmlResultCollection_Base::AddResults(wxCommandEvent& event) {
  vxResultUnitVectorPtr* results = vxPayloadOf<vxResultUnitVectorPtr>(event);
  wxCHECK_RET(setup && results && *results, "results without pages");
  // The size is read before the units are moved away; if the append is refused, neither the page
  // counts nor the total change.
  unsigned long n = (*results)->size();
  // The index takes the units over.
  if (!indexer->AppendResults(std::move(*results), event.GetInt())) return;
  ChangeAllCounts();
  total += n;
  UpdateResultLabel();
}
