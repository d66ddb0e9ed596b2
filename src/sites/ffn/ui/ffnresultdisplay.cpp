/*
 * Feeds an FFN result notebook from events that carry categories and result batches, handing each
 * to the FFN display index either at the end (a search) or by insertion (an update, once
 * InsertSignal has switched modes). It also counts an update's new, updated and missing stories
 * and shows them in three labels, made on the first insert signal. Flags for a running update, for
 * unfinished checks and for new stories that were not merged choose each label's wording, and
 * ShowCounts redraws all three whenever those flags change.
 */
#include "sites/ffn/ui/ffnresultdisplay.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include "core/utils.h"
#include "net/threadevent.h"
#include "search/resultevents.h"
#include "sites/ffn/ffnsearch.h"

// ---------------------------------------------------------------- FFN

wxBEGIN_EVENT_TABLE(vxHtmlResultCollection_FFN, vxHtmlResultCollection)
  EVT_COMMAND(wxID_ANY, vx_RESLISTBOX_BULKECAT_EVENT,
              vxHtmlResultCollection_FFN::AddEmptyCategories)
  EVT_COMMAND(wxID_ANY, vx_UPDATE_INSERT_SIG, vxHtmlResultCollection_FFN::InsertSignal)
  EVT_COMMAND(wxID_ANY, vx_UPDATE_NEXTCAT_SIG, vxHtmlResultCollection_FFN::NextUpdateCategory)
  EVT_COMMAND(wxID_ANY, vx_UPDATE_UPDATE_FIC, vxHtmlResultCollection_FFN::UpdatedFic)
wxEND_EVENT_TABLE()

vxHtmlResultCollection_FFN::vxHtmlResultCollection_FFN(wxWindow* parent, wxWindowID id)
    : vxHtmlResultCollection(he_BLOCKS, parent, id, "vxHtmlResultCollection_FFN") {}

// Index() static_casts the indexer to vxDisplayIndex_FFN, so this must keep making that type.
vxDisplayIndexGroup* vxHtmlResultCollection_FFN::MakeIndexers() {
  return new vxDisplayIndex_FFN(use_default, num_rcats);
}

void vxHtmlResultCollection_FFN::AddCategory(wxCommandEvent& event) {
  const vxFFNSCategoryRef* payload = vxPayloadOf<vxFFNSCategoryRef>(event);
  // A missing payload becomes an empty reference, which the check below refuses.
  const vxFFNSCategoryRef category = payload ? *payload : nullptr;
  wxCHECK_RET(setup && category, "a category without pages");
  if (insert_mode)
    Index()->InsertCategory(category, event.GetString());
  else
    Index()->AppendCategory(category, event.GetString());
}

void vxHtmlResultCollection_FFN::AddResults(wxCommandEvent& event) {
  vxResultUnitVectorPtr* payload = vxPayloadOf<vxResultUnitVectorPtr>(event);
  wxCHECK_RET(setup && payload && *payload, "results without pages");
  // The size is read before the move below empties the payload.
  unsigned long n = (*payload)->size();
  // The index takes them over, and frees a page it refuses.
  bool done = insert_mode ? Index()->InsertResults(std::move(*payload), event.GetInt())
                          : Index()->AppendResults(std::move(*payload), event.GetInt());
  // A refused batch changes no count.
  if (!done) return;
  ChangeAllCounts();
  // Appending 20 results with total at 100 shows 120; in insert mode the same batch raises
  // newcount instead, and total stays.
  if (insert_mode) {
    newcount += n;
    UpdateNewLabel();
  } else {
    total += n;
    UpdateResultLabel();
  }
}

bool vxHtmlResultCollection_FFN::StoryAt(unsigned long listIndex, unsigned long item,
                                         const vxFFNSCategory*& category, unsigned long& id) const {
  return setup && Index()->StoryAt(listIndex, item, category, id);
}

void vxHtmlResultCollection_FFN::AddEmptyCategories(wxCommandEvent& event) {
  std::unique_ptr<vxBulk_EmptyCatInfo>* bundle = vxPayloadOf<std::unique_ptr<vxBulk_EmptyCatInfo>>(event);
  // Empty categories are appended only in a normal search, and in insert mode the bundle is
  // ignored; get() leaves the bundle owned by the event's payload.
  if (setup && !insert_mode && bundle && *bundle) Index()->AppendEmptCategories(bundle->get());
}

void vxHtmlResultCollection_FFN::InsertSignal(wxCommandEvent&) {
  wxCHECK_RET(setup, "insert mode without pages");
  // The display and the index both switch; the labels are made only once, so a repeated signal
  // adds none.
  insert_mode = true;
  Index()->SetInsertMode(true);
  CreateUpdateLabels();
}

void vxHtmlResultCollection_FFN::NextUpdateCategory(wxCommandEvent& event) {
  wxCHECK_RET(setup, "an update without pages");
  const vxFFNSCategoryRef* category = vxPayloadOf<vxFFNSCategoryRef>(event);
  // A missing payload asks the index with null, and the assertion below reports a miss without
  // stopping the handler.
  bool found = Index()->NextUpdateCat(category ? category->get() : nullptr);
  wxASSERT_MSG(found, "the updated category has no block");
}

void vxHtmlResultCollection_FFN::UpdatedFic(wxCommandEvent& event) {
  std::unique_ptr<vxResultUnit>* unit = vxPayloadOf<std::unique_ptr<vxResultUnit>>(event);
  wxCHECK_RET(setup && unit && *unit, "an updated fic without pages");
  // A story that is not stored is dropped; the others keep their rows.
  Index()->UpdateFic(unit->release());
  RefreshPages();
  // The event int picks the count: 0 means an updated story and 2 a missing one; any other value
  // only refreshes the pages.
  if (event.GetInt() == 0) {
    ++updatedcount;
    ChangeUpdateLabel(true);
  } else if (event.GetInt() == 2) {
    ++missingcount;
    ChangeUpdateLabel(false);
  }
}

void vxHtmlResultCollection_FFN::CreateUpdateLabels() {
  if (newlabel) return;
  newlabel = AddCountLabel("No New Results");
  updatedlabel = AddCountLabel("No Updated Items");
  missinglabel = AddCountLabel("No Missing Items");
  Layout();
}

namespace {
// "No New Results", "3 New Results"; while the update runs, "No New Results
// so far", "3 New Results so far"; of a check that did not finish, "New
// Results unknown", "3 New Results so far".
wxString CountLabel(unsigned long count, const wxString& what, bool running, bool unfinished) {
  const wxString counted = (count == 0 ? wxString("No") : SInt2Str(count)) + " " + what;
  // Running is checked before unfinished, so a running update never shows "unknown". An unfinished
  // check with count 0 gives "Missing Items unknown".
  if (running) return counted + " so far";
  if (unfinished) return count == 0 ? what + " unknown" : counted + " so far";
  return counted;
}
}  // namespace

void vxHtmlResultCollection_FFN::ChangeUpdateLabel(bool updated) {
  wxStaticText* label = updated ? updatedlabel : missinglabel;
  if (!label) return;
  unsigned long count = updated ? updatedcount : missingcount;
  label->SetLabel(CountLabel(count, updated ? "Updated Items" : "Missing Items", running_, oldunfinished_));
}

void vxHtmlResultCollection_FFN::UpdateNewLabel() {
  if (!newlabel) return;
  // Not-kept stories take precedence: with notkept_ at 4 the label reads "4 New Results not kept"
  // whatever newcount is.
  if (notkept_ > 0)
    newlabel->SetLabel(SInt2Str(notkept_) + " New Results not kept");
  else
    newlabel->SetLabel(CountLabel(newcount, "New Results", running_, newunfinished_));
}

void vxHtmlResultCollection_FFN::SetUpdateUnfinished(bool newsearch, bool oldcheck) {
  // Clearing running_ drops "so far" unless a label's own unfinished flag keeps it.
  running_ = false;
  newunfinished_ = newsearch;
  oldunfinished_ = oldcheck;
  ShowCounts();
}

bool vxHtmlResultCollection_FFN::ShowAfresh(bool unmerged) {
  if (!EmptyViewers()) return false;
  insert_mode = false;
  // notkept_ must be taken before newcount is zeroed: an unmerged run with newcount 4 leaves
  // notkept_ 4 and newcount 0.
  notkept_ = unmerged ? newcount : 0;
  newcount = 0;
  // The run's end may have told whether its checks finished before or
  // after this: what it told stays.
  if (!unmerged) {
    updatedcount = missingcount = 0;
    newunfinished_ = oldunfinished_ = false;
  }
  running_ = false;
  ShowCounts();
  return true;
}

void vxHtmlResultCollection_FFN::SetUpdateRunning() {
  running_ = true;
  notkept_ = 0;
  ShowCounts();
}

void vxHtmlResultCollection_FFN::TakeMerged() {
  // newcount is not zeroed here; ShowAfresh resets it.
  total += newcount;
  UpdateResultLabel();
}

void vxHtmlResultCollection_FFN::ShowCounts() {
  UpdateNewLabel();
  ChangeUpdateLabel(true);
  ChangeUpdateLabel(false);
  // The label texts change length, so the sizer is laid out again.
  Layout();
}
