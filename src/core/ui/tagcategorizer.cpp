/*
 * A vxTagCategorizer shows the listing's tags with state vxts_NONE in a main list, with a
 * vxTagCategoryEdit beside it for each state: REQUIRED, ALTERNATE only when alternates are on, and
 * EXCLUDED. A ">" click in a state list reaches the categorizer carrying the list's state in the
 * event's int. The categorizer removes the selected main-list tags and hands them to that list,
 * which writes its state into the listing. "<" resets the selected tags to vxts_NONE, removes them
 * and queues a vx_TAGEDIT_OUTOF_EVENT with the names, on which the categorizer appends them to the
 * main list.
 */
#include "core/ui/tagcategorizer.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "core/tracelog.h"
#include "core/ui/widgets.h"

wxDEFINE_EVENT(vx_TAGEDIT_OUTOF_EVENT, vxTagNamesEvent);

namespace {

// Sorted, multi-selection lists: appended tags land in order, and the move buttons act on every
// selected tag.
const long list_style = wxLB_SORT | wxLB_EXTENDED | wxLB_NEEDED_SB;
// At or below this panel height HandleResize puts the state lists in their compact layout.
const int compact_height = 274;

wxString Caption(vxTAG_STATUS state) {
  // Indexed by the state value; the entry with no word belongs to no state list, since vxts_NONE
  // is asserted away.
  static const char* const first[] = {"", "Every ", "One ", "No "};
  return wxString(first[state]) + "tag must match";
}

}  // namespace

// ---------------------------------------------------------------- one state

wxBEGIN_EVENT_TABLE(vxTagCategoryEdit, wxPanel)
  EVT_BUTTON(vxID_TAG_MOVEOUT, vxTagCategoryEdit::OnMoveOutof)
  EVT_BUTTON(vxID_TAG_MOVEINTO, vxTagCategoryEdit::OnMoveInto)
  EVT_LISTBOX(wxID_ANY, vxTagCategoryEdit::OnSelected)
wxEND_EVENT_TABLE()

vxTagCategoryEdit::vxTagCategoryEdit(wxWindow* parent, wxWindowID id, vxTagListing* taglisting,
                                     vxTAG_STATUS liststate, const wxString& name)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name),
      listing(taglisting),
      state(liststate) {
  wxASSERT_MSG(liststate != vxts_NONE, "wstatus!=vxts_NONE");
  wxASSERT_MSG(parent && taglisting, "a state list needs its parent and listing");
  caption = new wxStaticText(this, wxID_ANY, Caption(liststate));
  intobutton = NewSmallButton(this, vxID_TAG_MOVEINTO, ">");
  outbutton = NewSmallButton(this, vxID_TAG_MOVEOUT, "<");
  list = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, list_style);

  // ">" ends the upper half of the column, "<" starts the lower half.
  buttoncolumn = new wxBoxSizer(wxVERTICAL);
  buttoncolumn->AddStretchSpacer(1);
  buttoncolumn->AddStretchSpacer(1);
  StackButtons();
  row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(buttoncolumn, 0, wxLEFT | wxRIGHT, 3);
  row->Add(list, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 3);
  auto* top = new wxBoxSizer(wxVERTICAL);
  // No room between the rows: stacked in a third of the smallest height
  // that keeps this layout, the caption and both buttons just fit.
  top->Add(caption, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT, 3);
  top->Add(row, 1, wxEXPAND | wxRIGHT, 3);
  SetSizer(top);
  Fit();
  LoadTags();
}

vxTagCategoryEdit::~vxTagCategoryEdit() {
  // In the compact layout the empty button column belongs to no sizer.
  if (compact) delete buttoncolumn;
}

// Inserted at 1 and 2, between the two stretch spacers, so the pair stays centred in the column;
// ToSmallSize calls it again to restore that order.
void vxTagCategoryEdit::StackButtons() {
  buttoncolumn->Insert(1, intobutton, 0, wxLEFT | wxRIGHT, 3);
  buttoncolumn->Insert(2, outbutton, 0, wxLEFT | wxRIGHT, 3);
}

void vxTagCategoryEdit::LoadTags() {
  // Clearing drops any selection, so the out button is disabled with it.
  list->Clear();
  for (const auto& tag : *listing)
    if (tag.second == state) list->Append(tag.first);
  outbutton->Disable();
}

bool vxTagCategoryEdit::MoveInto(const wxArrayString& names) {
  if (names.IsEmpty()) return false;
  // Each name gets this list's state in the listing; the categorizer has already removed these
  // names from its main list.
  for (const wxString& tag : names) {
    (*listing)[tag] = state;
    list->Append(tag);
  }
  return true;
}

bool vxTagCategoryEdit::ToSmallSize(bool small) {
  // False when already in the asked layout, so repeated resize events change nothing.
  if (small == compact) return false;
  if (small) {
    // The column is detached, not deleted, and the buttons leave it before going straight into the
    // row in front of the list.
    row->Detach(buttoncolumn);
    buttoncolumn->Detach(intobutton);
    buttoncolumn->Detach(outbutton);
    row->Insert(0, intobutton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    row->Insert(1, outbutton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
  } else {
    row->Detach(intobutton);
    row->Detach(outbutton);
    // Back in the column between its spacers, then the column returns in front of the list at
    // index 0.
    StackButtons();
    row->Insert(0, buttoncolumn, 0, wxLEFT | wxRIGHT, 3);
  }
  compact = small;
  Layout();
  return true;
}

void vxTagCategoryEdit::OnMoveInto(wxCommandEvent& event) {
  // The categorizer holds the selected tags; it learns the state here.
  event.SetInt(state);
  event.Skip();
}

void vxTagCategoryEdit::OnMoveOutof(wxCommandEvent&) {
  wxArrayInt selected;
  // Nothing selected: no change and no event.
  if (list->GetSelections(selected) == 0) return;
  wxArrayString names;
  for (int n : selected) {
    wxString tag = list->GetString(n);
    (*listing)[tag] = vxts_NONE;
    names.Add(tag);
  }
  // Deleting from the end of the selection array back, so with ascending indices no delete shifts
  // one still to come.
  for (size_t i = selected.size(); i-- > 0;) list->Delete(selected[i]);
  outbutton->Disable();
  vxTagNamesEvent out(vx_TAGEDIT_OUTOF_EVENT, 0, names);
  // Queued, not sent: the categorizer adds the names to its main list later from the event loop.
  GetParent()->GetEventHandler()->AddPendingEvent(out);
}

void vxTagCategoryEdit::OnSelected(wxCommandEvent&) { outbutton->Enable(); }

// ---------------------------------------------------------------- categorizer

wxBEGIN_EVENT_TABLE(vxTagCategorizer, wxPanel)
  EVT_COMMAND(wxID_ANY, vx_TAGEDIT_OUTOF_EVENT, vxTagCategorizer::OnMoveOutOf)
  EVT_BUTTON(vxID_TAG_MOVEINTO, vxTagCategorizer::OnMoveInto)
  EVT_LISTBOX(wxID_ANY, vxTagCategorizer::OnSelected)
  EVT_SIZE(vxTagCategorizer::HandleResize)
wxEND_EVENT_TABLE()

vxTagCategorizer::vxTagCategorizer(wxWindow* parent, wxWindowID id, bool withAlternates,
                                   vxTagListing* source, const wxString& name)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name),
      alternates(withAlternates),
      owned_(source ? source : new vxTagListing),
      listing(owned_.get()) {
  mainlabel = new wxStaticText(this, wxID_ANY, "Main Tag List");
  mainlist =
      new wxListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, list_style);
  auto* maincolumn = new wxBoxSizer(wxVERTICAL);
  maincolumn->Add(mainlabel, 0, wxALL, 3);
  maincolumn->Add(mainlist, 1, wxEXPAND | wxALL, 3);

  auto* statuscolumn = new wxBoxSizer(wxVERTICAL);
  const vxTAG_STATUS states[] = {vxts_REQUIRED, vxts_ALTERNATE, vxts_EXCLUDED};
  for (int i = 0; i < 3; ++i) {
    // The array is not initialised, so each slot is set; the ALTERNATE slot stays null without
    // alternates.
    statuslists[i] = nullptr;
    if (states[i] == vxts_ALTERNATE && !alternates) continue;
    statuslists[i] = new vxTagCategoryEdit(this, wxID_ANY, listing, states[i], "vxTagCategoryEdit");
    statuscolumn->Add(statuslists[i], 1, wxEXPAND | wxALL, 2);
  }
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  top->Add(maincolumn, 2, wxEXPAND);
  top->Add(statuscolumn, 3, wxEXPAND);
  SetSizer(top);
  Fit();
  LoadMainList();
  EnableInto(false);
}

vxTagCategoryEdit* vxTagCategorizer::GetStatusList(vxTAG_STATUS state) const {
  if (state < vxts_REQUIRED || state > vxts_EXCLUDED) return nullptr;
  return statuslists[state - 1];
}

void vxTagCategorizer::LoadMainList() {
  mainlist->Clear();
  for (const auto& tag : *listing)
    if (tag.second == vxts_NONE) mainlist->Append(tag.first);
}

void vxTagCategorizer::EnableInto(bool on) {
  for (vxTagCategoryEdit* edit : statuslists)
    if (edit) edit->GetIntoButton()->Enable(on);
}

bool vxTagCategorizer::SetFromSource(vxTagListing* source) {
  if (!source) return false;
  Show(source);
  // Taking the source frees the listing owned before; when the old one was borrowed, owned_ was
  // null and nothing is freed.
  if (owned_.get() != source) owned_.reset(source);
  return true;
}

bool vxTagCategorizer::EditInPlace(vxTagListing* borrowed) {
  if (!borrowed) return false;
  Show(borrowed);
  // The listing owned before is freed, unless it is the one now passed in, which then stays owned.
  if (owned_.get() != borrowed) owned_.reset();
  return true;
}

void vxTagCategorizer::Show(vxTagListing* shown) {
  listing = shown;
  LoadMainList();
  for (vxTagCategoryEdit* edit : statuslists) {
    if (!edit) continue;
    edit->SetListing(listing);
    edit->LoadTags();
  }
  EnableInto(false);
}

void vxTagCategorizer::OnSelected(wxCommandEvent&) { EnableInto(true); }

void vxTagCategorizer::OnMoveInto(wxCommandEvent& event) {
  // The int was set to its state by the state list whose button was pressed.
  vxTagCategoryEdit* target = GetStatusList(vxTAG_STATUS(event.GetInt()));
  wxArrayInt selected;
  if (!target || mainlist->GetSelections(selected) == 0) return;
  wxArrayString names;
  for (int n : selected) names.Add(mainlist->GetString(n));
  for (size_t i = selected.size(); i-- > 0;) mainlist->Delete(selected[i]);
  EnableInto(false);
  target->MoveInto(names);
}

void vxTagCategorizer::OnMoveOutOf(wxCommandEvent& event) {
  const wxArrayString* names = vxPayloadOf<wxArrayString>(event);
  if (!names) return;
  // The main list is sorted, so the names land in order.
  for (const wxString& tag : *names) mainlist->Append(tag);
}

void vxTagCategorizer::HandleResize(wxSizeEvent& event) {
  int height = event.GetSize().GetHeight();
  vxXLogMessageI("vxTagCategorizer::HandleResize", 1, height);
  // Only with all three lists present, so a categorizer without alternates never switches layout.
  if (statuslists[0] && statuslists[1] && statuslists[2]) {
    for (vxTagCategoryEdit* edit : statuslists) edit->ToSmallSize(height <= compact_height);
  }
  // Skipped so the panel's own size handling still lays out its sizer.
  event.Skip();
}
