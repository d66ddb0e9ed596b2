/*
 * Shows the update panel's thread progress. Each phase-2 thread has two gauges in a panel:
 * categories above items, either inside a labelled box or bare for the notebook layout. The panel
 * counts started categories against the announced total. Phases 1 and 3 have a small dialog that
 * follows its thread's events on one gauge. When the dialog hears the phase is done, it tells its
 * parent and destroys itself.
 */
#include "ffnupdate/ui/updatebars.h"

#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/utils.h>

#include "core/htmlparse.h"
#include "net/threadevent.h"

namespace {
// The phases' threads notify with thread events or plain command events.
int EventInt(const wxEvent& event) {
  // A thread event is tried before a command event; any other event reads as 0.
  if (auto* thread = dynamic_cast<const vxThreadEvent*>(&event)) return thread->GetInt1();
  if (auto* command = dynamic_cast<const wxCommandEvent*>(&event)) return command->GetInt();
  return 0;
}

wxString EventString(const wxEvent& event) {
  // Any event of neither kind gives an empty string.
  if (auto* thread = dynamic_cast<const vxThreadEvent*>(&event)) return thread->GetString1();
  if (auto* command = dynamic_cast<const wxCommandEvent*>(&event)) return command->GetString();
  return wxString();
}

// FFN titles, authors and category names keep their pages' HTML form (it
// goes into result files); a line shows them as text.
wxString ShownName(const wxString& html) { return htmlparse::SiteText(html); }
}  // namespace

// ---- vxDualProgressBars ----

vxDualProgressBars::vxDualProgressBars(wxWindow* parent, const wxString& label, int barHeight,
                                       wxWindowID id, const wxString& name)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name), labeltext(label) {
  // Heights below 10 are raised, so 6 becomes 10.
  const int height = barHeight < 10 ? 10 : barHeight;
  catgauge = new vxLabeledGauge(this, height, 0, "Category Gauge");
  itemgauge = new vxLabeledGauge(this, height, 0, "Item Gauge");
  // The item line writes into the item gauge; the window belongs to the panel, and the line
  // belongs to this object.
  line_ = std::make_unique<vxItemLine>(itemgauge);
  box = new wxStaticBoxSizer(wxVERTICAL, this, label);
  box->Add(catgauge, 0, wxEXPAND | wxALL, 2);
  box->Add(itemgauge, 0, wxEXPAND | wxALL, 2);
  plain = new wxBoxSizer(wxVERTICAL);
  auto* outer = new wxBoxSizer(wxVERTICAL);
  outer->Add(box, 1, wxEXPAND);
  outer->Add(plain, 1, wxEXPAND);
  // The panel starts boxed, matching `boxed`: the plain sizer stays in the layout but hidden until
  // ChangeMode moves the gauges into it.
  outer->Show(plain, false);
  SetSizer(outer);
  Fit();
}

void vxDualProgressBars::ChangeSizes(int barHeight, int fontSize) {
  catgauge->ChangeSizes(barHeight, fontSize);
  itemgauge->ChangeSizes(barHeight, fontSize);
  Layout();
}

bool vxDualProgressBars::ChangeMode(bool toBoxed) {
  if (toBoxed == boxed) return false;
  wxSizer* from = toBoxed ? static_cast<wxSizer*>(plain) : box;
  wxSizer* to = toBoxed ? static_cast<wxSizer*>(box) : plain;
  for (wxWindow* gauge : {static_cast<wxWindow*>(catgauge), static_cast<wxWindow*>(itemgauge)}) {
    // Detach takes the gauge out of the old sizer without deleting the window, so after the loop
    // each gauge sits in exactly one sizer.
    from->Detach(gauge);
    to->Add(gauge, 0, wxEXPAND | wxALL, 2);
  }
  // The third argument shows or hides the sizer's children with it.
  GetSizer()->Show(box, toBoxed, true);
  GetSizer()->Show(plain, !toBoxed, true);
  boxed = toBoxed;
  Layout();
  return true;
}

void vxDualProgressBars::SetCatLabels(const wxString& type, const wxString& action) {
  catgauge->ChangeTypestring(type, action);
}

void vxDualProgressBars::SetPageLabels(const wxString& type, const wxString& action) {
  itemgauge->ChangeTypestring(type, action);
}

void vxDualProgressBars::SetCatTotal(unsigned total) {
  cattotal = total;
  catgauge->SetCount(total);
}

bool vxDualProgressBars::NewCat(int index, int total, const wxString& name) {
  ++catstarted;
  // The count rises even when the category is refused, so every later call also answers false
  // until Reset. With no total set (0), the first category is already refused.
  if (catstarted > cattotal) return false;
  catgauge->SetNew(index, total, ShownName(name));
  line_->NewCategory();
  return true;
}

void vxDualProgressBars::CatDone(const wxString& action) { catgauge->SetDone(action); }

void vxDualProgressBars::CatSkipped(vxDown::FetchTrouble why) {
  catgauge->SetDone("Skipped");
  // Only this copy's url is cleared, because the trouble came by value.
  why.url.clear();  // the item line names the page
  if (why.Known()) catgauge->FailItem(vxItemReason(why), "Skipped");
}

void vxDualProgressBars::CatFailed() {
  // The item line names the page; the category line only why.
  vxDown::FetchTrouble why = line_->Trouble();
  why.url.clear();
  // If the line's trouble has no known reason, the category line just holds "Failed at".
  if (why.Known())
    catgauge->FailItem(vxItemReason(why));
  else
    catgauge->Hold("Failed at");
}

void vxDualProgressBars::SetNew(int index, int total, const wxString& name) {
  line_->NewItem(index, total, ShownName(name));
}

bool vxDualProgressBars::ShowNote(const wxString& text, const wxString& detail) {
  // A note that leaves the gauge's height unchanged needs no new layout.
  if (!itemgauge->SetNote(text, detail)) return false;
  InvalidateBestSize();
  Layout();
  return true;
}

void vxDualProgressBars::ChangeAction(const wxString& action) { itemgauge->ChangeAction(action); }

void vxDualProgressBars::Reset() {
  // Both counters go to zero together, so NewCat refuses categories until a new total arrives.
  cattotal = catstarted = 0;
  catgauge->SetToZero(0);
  itemgauge->SetToZero(0);
  line_->Reset();
  // An empty note clears any note shown and lays out again if the height changes.
  ShowNote(wxString(), wxString());
}

// ---- vxLoadOldDialog ----

vxLoadOldDialog::vxLoadOldDialog(wxWindow* parent, bool loadMode, wxWindowID id, const wxPoint& pos,
                                 const wxSize& size, const wxString& name)
    : wxDialog(parent, id,
               loadMode ? "Loading old results to the display..." : "Merging old and new results...",
               pos, size, wxCAPTION | wxRESIZE_BORDER | wxMINIMIZE_BOX, name),
      load(loadMode) {
  // The parent is needed because OnDone queues the phase's end to it.
  wxASSERT_MSG(parent, "the dialog reports to its panel");
  gauge = new vxLabeledGauge(this, 24, 0, "Load Gauge");
  gauge->ChangeTypestring("Category", load ? "Loading" : "Merging");
  sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(gauge, 1, wxEXPAND | wxALL, 3);
  SetSizer(sizer);
  SetClientSize(400, 70);
  Bind(vx_DOWNL_START_EVENT, &vxLoadOldDialog::OnStart, this);
  Bind(vx_DOWNL_CATSTART_EVENT, &vxLoadOldDialog::OnCatStart, this);
  Bind(vx_DOWNL_CATEND_EVENT, &vxLoadOldDialog::OnCatEnd, this);
  Bind(vx_OLDLOAD_BULKECATS_EVENT, &vxLoadOldDialog::OnBulk, this);
  Bind(vx_UPDATE_AUXTHREAD_DONE, &vxLoadOldDialog::OnDone, this);
}

void vxLoadOldDialog::OnStart(wxEvent& event) {
  const int count = EventInt(event);
  // A negative count from the thread is taken as 0 lists.
  total = count > 0 ? static_cast<unsigned>(count) : 0;
  gauge->SetToZero(total);
}

void vxLoadOldDialog::OnCatStart(wxEvent& event) {
  // The index comes from the event, and the total comes from the last start event.
  gauge->SetNew(EventInt(event), static_cast<int>(total), ShownName(EventString(event)));
}

void vxLoadOldDialog::OnCatEnd(wxEvent&) { gauge->SetDone("Done with"); }

void vxLoadOldDialog::OnBulk(wxCommandEvent& event) {
  // A batch of zero or fewer lists changes nothing.
  if (event.GetInt() <= 0) return;
  const unsigned k = static_cast<unsigned>(event.GetInt());
  // A batch never runs past the announced total; if it did the line stays.
  if (gauge->GetCount() > 0) gauge->SkipToDone(k, "done with", ShownName(event.GetString()));
}

void vxLoadOldDialog::OnDone(wxCommandEvent&) {
  // Let the last rows show before the panel moves on.
  wxMilliSleep(400);
  wxWindow* parent = GetParent();
  // The notice carries the parent's own id and is queued, so the parent handles it after this
  // handler returns and before the dialog is gone.
  wxCommandEvent done(vx_UPDATE_OLDUPLOADED_EVENT, parent->GetId());
  wxQueueEvent(parent, done.Clone());
  Destroy();
}
