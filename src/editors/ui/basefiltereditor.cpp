/*
 * Base panel of every filter editor: a titled box with the name and description editor and a
 * Reload button, placed above a content sizer that a subclass supplies. It points to the filter
 * being edited and to the map that must keep names unique. Subclasses build their controls, set
 * contentsizer and call ArrangeSizers or ArrangePanel, then LoadFilter; GetFilter results pass
 * through Named, and NameNUniq refuses names that clash or cannot be referenced.
 */
#include "editors/ui/basefiltereditor.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include "core/msgbox.h"
#include "core/ui/widgets.h"
#include "editors/editorlogic.h"
#include "filters/basefilter.h"
#include "filters/filtermap.h"

const wxString pfmsg = "Problem with filter contents!";

namespace {
const wxString nameclashmsg =
    "The name has been changed to one that is already in the     filter list. Names must be "
    "unique!";
}

wxBEGIN_EVENT_TABLE(vxBaseFilterEditor, wxPanel)
  EVT_BUTTON(vxID_FE_RELOAD, vxBaseFilterEditor::ReloadBtnPressed)
wxEND_EVENT_TABLE()

vxBaseFilterEditor::vxBaseFilterEditor(wxWindow* parent, const vxFilterMap* map,
                                       const vxBaseFilter* filter, wxWindowID id,
                                       const wxString& name)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name),
      containing(map),
      current(filter) {
  wxASSERT_MSG(map && filter, "filter editor without map or filter");
  boxsizer = new wxStaticBoxSizer(wxVERTICAL, this, filter ? filter->GetName() : wxString());
  namedesc = new vxNameDescEditor(this, wxID_ANY, true, false, wxID_ANY, "default name", "",
                                  "namedesc");
  // The button is a child of namedesc and joins its row; its click event travels up to this
  // panel's event table, and ReloadBtnPressed then calls the subclass's LoadFilter with the
  // current filter.
  reload = new wxButton(namedesc, vxID_FE_RELOAD, "Reload");
  namedesc->AddItem(reload, 0);
  namedesc->SetFromObj(filter);
}

void vxBaseFilterEditor::ArrangeSizers() {
  wxASSERT_MSG(contentsizer, "no content sizer");
  boxsizer->Add(namedesc, 0, wxEXPAND);
  if (contentsizer) boxsizer->Add(contentsizer, 1, wxEXPAND);
  SetSizer(boxsizer);
}

void vxBaseFilterEditor::ArrangePanel(wxWindow* panel, int proportion) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(panel, proportion, wxEXPAND | wxALL, 2);
  contentsizer = sizer;
  ArrangeSizers();
}

void vxBaseFilterEditor::TakeFilter(const vxBaseFilter* filter) {
  wxASSERT_MSG(filter, "no filter to load");
  if (filter) current = filter;
}

// Copies the edited name and description onto a freshly made filter; a null filter passes through,
// so GetFilter can return failure.
vxBaseFilter* vxBaseFilterEditor::Named(vxBaseFilter* filter) {
  if (filter) namedesc->ChangeObj(filter);
  return filter;
}

bool vxBaseFilterEditor::ChangeFilter(const vxBaseFilter* filter) {
  if (!filter) return false;
  current = filter;
  return true;
}

void vxBaseFilterEditor::ChangeMap(vxFilterMap* map) {
  wxASSERT_MSG(map, "no map to bind");
  if (map) containing = map;
}

void vxBaseFilterEditor::ChangeBoxName(const wxString& label) {
  boxsizer->GetStaticBox()->SetLabel(label);
}

wxString vxBaseFilterEditor::GetBoxName() const {
  return boxsizer->GetStaticBox()->GetLabel();
}

void vxBaseFilterEditor::NameLoad() {
  namedesc->SetFromObj(current);
  ChangeBoxName(current->GetName());
}

bool vxBaseFilterEditor::NameCheck() const {
  const wxString edited = namedesc->TryGetName();
  // Keeping the filter's own name is accepted even though the map holds it: renaming 'A' to 'A'
  // passes, while renaming it to an existing 'B' fails.
  if (edited == current->GetName()) return true;
  return IsUsableFilterName(edited) && !containing->NameExists(edited);
}

bool vxBaseFilterEditor::NameNUniq() const {
  if (NameCheck()) return false;
  const wxString edited = namedesc->GetNameBox()->GetValue();
  vxmsg::Show(IsUsableFilterName(edited) ? nameclashmsg : badnamemsg, pfmsg,
              wxOK | wxICON_ERROR);
  return true;
}

void vxBaseFilterEditor::ReloadBtnPressed(wxCommandEvent&) { LoadFilter(current); }
