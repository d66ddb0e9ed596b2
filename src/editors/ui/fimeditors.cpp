/*
 * Builds the editor panels for the thumbs-count and thumbs-percentage filters and the panel of
 * rating boxes. The thumbs editor keeps its values in a vxFIMThumbsPanel and turns them into a new
 * filter only in GetNewFilter, which GeneralCheck also uses as its range check. Each editor's
 * LoadFilter calls TakeFilter, then fills its controls, then calls NameLoad; GetFilter builds a
 * fresh filter from the controls and passes it through Named.
 */
#include "editors/ui/fimeditors.h"

#include <wx/sizer.h>
#include <wx/spinctrl.h>

#include "core/msgbox.h"
#include "core/ui/widgets.h"

// ---------------------------------------------------------------- thumbs

vxFIMThumbsPanel::vxFIMThumbsPanel(wxWindow* parent, wxWindowID id, const vxFimThumbsFilter* filter,
                                   const wxString& name)
    // The maximum reaches three nines further down than the minimum.
    : vxMinMaxSpins(parent, id, name, -999999, 999999, -999999999, 999999) {
  // Without a filter the spins start at the thumbs defaults.
  if (filter)
    SetFromObj(filter);
  else
    Reset();
}

bool vxFIMThumbsPanel::SetFromObj(const vxFimThumbsFilter* filter) {
  // A null or invalid filter leaves the spins as they were and returns false, leaving it to the
  // caller whether to Reset.
  if (!filter || !filter->IsValid()) return false;
  minctrl->SetValue(filter->GetMin());
  maxctrl->SetValue(filter->GetMax());
  return true;
}

void vxFIMThumbsPanel::Reset() {
  minctrl->SetValue(vxTHUMBS_DEFMIN);
  maxctrl->SetValue(vxTHUMBS_DEFMAX);
}

std::unique_ptr<vxFimThumbsFilter> vxFIMThumbsPanel::GetNewFilter() const {
  const int min = minctrl->GetValue();
  const int max = maxctrl->GetValue();
  // Equal bounds pass; only a maximum below the minimum shows the message and returns null: min 5
  // with max 3 fails, while min 5 with max 5 gives a filter.
  if (max < min) {
    vxmsg::Show("The maximum count is smaller than the minimum.", "Problem with thumbs count", wxOK);
    return nullptr;
  }
  return std::make_unique<vxFimThumbsFilter>(min, max);
}

// ---------------------------------------------------------------- ratings

vxFIM_RatingEditPanel::vxFIM_RatingEditPanel(wxWindow* parent, wxWindowID id, bool oneRow,
                                             const vxFimRatingFilter* filter)
    : vxRatingBoxes(parent, id, "fimratingpanel", FIM_RATINGS, {"Everyone", "Teen", "Mature "}),
      onerow(oneRow) {
  // The first box has all borders; the others none towards the one before.
  auto* sizer = new wxBoxSizer(onerow ? wxHORIZONTAL : wxVERTICAL);
  // In a row this is wxTOP|wxRIGHT|wxBOTTOM, so boxes 1 and 2 meet the box to their left with no
  // gap but keep 3-pixel borders on their other sides.
  const int joined = wxALL & ~(onerow ? wxLEFT : wxTOP);
  for (unsigned i = 0; i < 3; ++i) sizer->Add(boxes[i], 0, i == 0 ? wxALL : joined, 3);
  SetSizer(sizer);
  Fit();
  LoadValue(filter);
}

// ---------------------------------------------------------------- editors

vxFimThumbsFilterEditor::vxFimThumbsFilterEditor(wxWindow* parent, const vxFilterMap* map,
                                                 const vxFimThumbsFilter* filter, wxWindowID id,
                                                 const wxString& name)
    : vxBaseFilterEditor(parent, map, filter, id, name) {
  // The panel starts at the defaults, and SetFromObj then applies the given filter only if it is
  // valid.
  panel = new vxFIMThumbsPanel(this, wxID_ANY, nullptr, "thumbspanel");
  panel->SetFromObj(filter);
  ArrangePanel(panel);
}

void vxFimThumbsFilterEditor::LoadFilter(const vxBaseFilter* filter) {
  TakeFilter(filter);
  // A filter the panel cannot show (a new one is not valid) shows the
  // defaults, never the previous filter's bounds.
  if (!panel->SetFromObj(static_cast<const vxFimThumbsFilter*>(filter))) panel->Reset();
  NameLoad();
}

// The result is null when the maximum is below the minimum, and that null goes to Named as it is.
vxBaseFilter* vxFimThumbsFilterEditor::GetFilter() { return Named(panel->GetNewFilter().release()); }

bool vxFimThumbsFilterEditor::GeneralCheck() const {
  // When NameNUniq reports true, the check fails without looking at the bounds; otherwise the
  // filter built for the check is thrown away at once.
  if (NameNUniq()) return false;
  return panel->GetNewFilter() != nullptr;
}

vxFimThumbPercentFilterEditor::vxFimThumbPercentFilterEditor(wxWindow* parent,
                                                             const vxFimThumbPercentFilter* filter,
                                                             const vxFilterMap* map, wxWindowID id,
                                                             const wxString& name)
    : vxBaseFilterEditor(parent, map, filter, id, name) {
  percent = new vxLabeledUIntEdit(this, "Percentage of Thumbs up", 100, 85, 3, wxID_ANY,
                                  wxHORIZONTAL, "percentedit");
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(percent, 0, wxEXPAND | wxALL, 2);
  sizer->AddStretchSpacer(1);
  contentsizer = sizer;
  ArrangeSizers();
  // Without a filter the edit keeps the value it was built with.
  if (filter) percent->SetValue(filter->GetPercent());
}

void vxFimThumbPercentFilterEditor::LoadFilter(const vxBaseFilter* filter) {
  TakeFilter(filter);
  // A null filter keeps the current percentage, where the thumbs editor would reset to its
  // defaults.
  if (filter) percent->SetValue(static_cast<const vxFimThumbPercentFilter*>(filter)->GetPercent());
  NameLoad();
}

vxBaseFilter* vxFimThumbPercentFilterEditor::GetFilter() {
  // The new filter takes only the percentage from the edit; its name is added by Named.
  auto filter = std::make_unique<vxFimThumbPercentFilter>();
  filter->SetPercent(percent->GetValue());
  return Named(filter.release());
}

// Only the name is checked; the percentage is not tested here.
bool vxFimThumbPercentFilterEditor::GeneralCheck() const { return !NameNUniq(); }
