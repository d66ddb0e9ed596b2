/*
 * Builds the editing widgets for range and tag filters. vxMinMaxSpins lays out two labelled spin
 * controls, and vxMinMaxUPanel moves bounds between those controls and a vxMinMaxUFilter, clamping
 * to vxMINMAX_TOP and refusing a nonzero max below min. vxMinMaxFilterEditor wraps the panel and
 * creates a fresh filter through the leaf's NewRangeFilter on every GetFilter. vxTagFilterEditor
 * does the same with a tag categorizer and GetTagFilter. Each LoadFilter calls TakeFilter, then
 * fills its widget, then calls NameLoad.
 */
#include "editors/ui/rangetageditors.h"

#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include <algorithm>
#include <memory>

#include "core/msgbox.h"
#include "core/ui/tagcategorizer.h"
#include "filters/tagfilters.h"
#include "filters/valuefilters.h"

// ---------------------------------------------------------------- range panel

vxMinMaxSpins::vxMinMaxSpins(wxWindow* parent, wxWindowID id, const wxString& name, int minLow,
                             int minHigh, int maxLow, int maxHigh)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name) {
  minlabel = new wxStaticText(this, wxID_ANY, "min");
  maxlabel = new wxStaticText(this, wxID_ANY, "max");
  minctrl = new wxSpinCtrl(this, wxID_ANY, "0", wxDefaultPosition, wxDefaultSize,
                           wxSP_ARROW_KEYS, minLow, minHigh, 0, "minctrl");
  maxctrl = new wxSpinCtrl(this, wxID_ANY, "0", wxDefaultPosition, wxDefaultSize,
                           wxSP_ARROW_KEYS, maxLow, maxHigh, 0, "maxctrl");
  // Two columns: the labels fill the first row and the spin controls the second, so each label
  // sits above its own control.
  auto* grid = new wxFlexGridSizer(2, 2, 1, 1);
  grid->Add(minlabel, 0, wxALIGN_CENTER);
  grid->Add(maxlabel, 0, wxALIGN_CENTER);
  grid->Add(minctrl, 0, wxEXPAND);
  grid->Add(maxctrl, 0, wxEXPAND);
  SetSizer(grid);
  // Fit sizes the panel to the grid's minimum before Layout places the children.
  Fit();
  Layout();
}

vxMinMaxUPanel::vxMinMaxUPanel(wxWindow* parent, wxWindowID id, const vxMinMaxUFilter* filter,
                               const wxString& name)
    : vxMinMaxSpins(parent, id, name, 0, vxMINMAX_TOP, 0, vxMINMAX_TOP) {
  if (filter) SetFromObj(filter);
}

bool vxMinMaxUPanel::SetFromObj(const vxMinMaxUFilter* filter) {
  if (!filter || !filter->IsValid()) return false;
  // Bounds above vxMINMAX_TOP are clamped so the unsigned value fits the int spin control; a max
  // of 30000000 shows as 20000000.
  minctrl->SetValue(int(std::min<unsigned>(filter->GetMin(), vxMINMAX_TOP)));
  maxctrl->SetValue(int(std::min<unsigned>(filter->GetMax(), vxMINMAX_TOP)));
  return true;
}

void vxMinMaxUPanel::Reset() {
  minctrl->SetValue(0);
  maxctrl->SetValue(0);
}

bool vxMinMaxUPanel::CheckCore(unsigned long& min, unsigned long& max) const {
  // A negative spin value is taken as 0 before the unsigned conversion.
  min = (unsigned long)std::max(minctrl->GetValue(), 0);
  max = (unsigned long)std::max(maxctrl->GetValue(), 0);
  // A max of 0 means no upper bound, so min 5 with max 0 passes and so does min 0 with max 0,
  // while min 5 with max 3 is refused.
  return max >= min || max == 0;
}

bool vxMinMaxUPanel::Check() const {
  unsigned long min, max;
  return CheckCore(min, max);
}

void vxMinMaxUPanel::ShowErrorMsg() const {
  vxmsg::Show("Invalid numbers", "Problem with values", wxOK);
}

bool vxMinMaxUPanel::LoadToObj(vxMinMaxUFilter* filter) const {
  wxASSERT_MSG(filter, "no range filter to fill");
  unsigned long min, max;
  // A null filter and a refused pair both show the same message and leave the filter untouched.
  if (!filter || !CheckCore(min, max)) {
    ShowErrorMsg();
    return false;
  }
  filter->SetValues(unsigned(min), unsigned(max));
  return true;
}

// ---------------------------------------------------------------- range editors

vxMinMaxFilterEditor::vxMinMaxFilterEditor(wxWindow* parent, const vxFilterMap* map,
                                           const vxMinMaxUFilter* filter, bool stretch,
                                           wxWindowID id, const wxString& name)
    : vxBaseFilterEditor(parent, map, filter, id, name) {
  // The panel is built empty and filled afterwards, so a null or invalid filter leaves both
  // controls at 0.
  panel = new vxMinMaxUPanel(this, wxID_ANY, nullptr, "minmaxpanel");
  panel->SetFromObj(filter);
  // stretch picks the proportion passed to ArrangePanel, 1 or 0.
  ArrangePanel(panel, stretch ? 1 : 0);
}

void vxMinMaxFilterEditor::LoadFilter(const vxBaseFilter* filter) {
  TakeFilter(filter);
  // A filter the panel cannot show (a new one is not valid) shows the
  // defaults, never the previous filter's bounds.
  if (!panel->SetFromObj(static_cast<const vxMinMaxUFilter*>(filter))) panel->Reset();
  NameLoad();
}

vxBaseFilter* vxMinMaxFilterEditor::GetFilter() {
  // The unique_ptr frees the new filter when the panel refuses the values; on success ownership
  // passes on through Named.
  std::unique_ptr<vxMinMaxUFilter> filter(NewRangeFilter());
  if (!panel->LoadToObj(filter.get())) return nullptr;
  return Named(filter.release());
}

bool vxMinMaxFilterEditor::GeneralCheck() const {
  // A non-unique name fails the check before the bounds are looked at.
  if (NameNUniq()) return false;
  if (panel->Check()) return true;
  // Check itself shows nothing, so the range message is raised here.
  panel->ShowErrorMsg();
  return false;
}

// ---------------------------------------------------------------- tag editors

vxTagFilterEditor::vxTagFilterEditor(wxWindow* parent, const vxFilterMap* map,
                                     const vxTagFilterCore* filter, wxWindowID id,
                                     const wxString& name)
    : vxBaseFilterEditor(parent, map, filter, id, name) {
  categorizer = new vxTagCategorizer(this, wxID_ANY, true, nullptr, "tagcategorizer");
  // The constructor reads the filter's tags directly, so it needs a non-null filter.
  wxASSERT_MSG(filter->IsValid(), "a tag filter of a map is always valid");
  categorizer->SetFromSource(filter->GetTagsCopy());
  ArrangePanel(categorizer);
}

void vxTagFilterEditor::LoadFilter(const vxBaseFilter* filter) {
  TakeFilter(filter);
  // The cast takes the loaded filter to be a tag filter of this editor's kind.
  categorizer->SetFromSource(static_cast<const vxTagFilterCore*>(filter)->GetTagsCopy());
  NameLoad();
}

vxTagFilterCore* vxTagFilterEditor::MakeBlankTagFilter() const {
  vxTagFilterCore* filter = GetTagFilter();
  // Outside debug builds the result of SetTags is not acted on, and the filter is returned whether
  // or not every tag was accepted.
  bool ok = filter->SetTags(categorizer->GetList());
  wxASSERT_MSG(ok, "the categorizer holds a tag the filter does not know");
  (void)ok;
  return filter;
}

// Each call builds a new filter from the categorizer's current listing and passes it through
// Named.
vxBaseFilter* vxTagFilterEditor::GetFilter() { return Named(MakeBlankTagFilter()); }

// Tags need no check of their own; only the name's uniqueness can fail.
bool vxTagFilterEditor::GeneralCheck() const { return !NameNUniq(); }
