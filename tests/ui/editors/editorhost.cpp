/*
 * Builds the test frame, a notebook holding a filter-map editor page, a categories editor page or
 * both. It also supplies helpers that stand in for user input. Each helper sets a control's state
 * and, for buttons and check boxes, sends the command event a real click would, through
 * ProcessEvent, so the editors' handlers run before the helper returns.
 */
#include "editorhost.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "core/ui/widgets.h"
#include "editors/ui/categoryeditors.h"
#include "editors/ui/filtermapeditor.h"

namespace vxtest {

// Pages are added in the order Filters, then Categories, and a null model adds no page.
EditorHost::EditorHost(vxFilterMap* map, const wxArrayString* types, vxCategories* cats)
    : vxShownAtOnce(nullptr, wxID_ANY, "editors", wxDefaultPosition, wxSize(1200, 800)) {
  book = new wxNotebook(this, wxID_ANY);
  if (map) {
    filters = new vxFilterMapEditor(book, wxID_ANY, map, false, types);
    book->AddPage(filters, "Filters");
  }
  if (cats) {
    categories = new vxMainCategoriesEditor(book, cats, wxID_ANY, "categorieseditor");
    book->AddPage(categories, "Categories");
  }
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(book, 1, wxEXPAND);
  SetSizer(sizer);
  Show();
  Layout();
}

void Click(wxWindow* button) {
  wxCommandEvent event(wxEVT_BUTTON, button->GetId());
  event.SetEventObject(button);
  // ProcessEvent runs the handlers at once. A command event not handled at the button travels up
  // to its parent windows.
  button->GetEventHandler()->ProcessEvent(event);
}

void ClickId(wxWindow* root, int id) {
  wxWindow* button = root->FindWindow(id);
  wxASSERT_MSG(button, "no such button");
  // The null check keeps a build with asserts off from clicking a missing window.
  if (button) Click(button);
}

void Tick(wxWindow* window, bool on) {
  // The caller must pass a wxCheckBox, since the static_cast checks nothing.
  auto* box = static_cast<wxCheckBox*>(window);
  box->SetValue(on);
  wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
  event.SetInt(on ? 1 : 0);
  event.SetEventObject(box);
  box->GetEventHandler()->ProcessEvent(event);
}

void SelectLine(wxWindow* window, long line) {
  auto* list = static_cast<wxListCtrl*>(window);
  // The control tells its owner about a selection it is given.
  list->SetItemState(line, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

void Type(wxTextCtrl* box, const wxString& text) {
  box->SetValue(text);
  // wxTextCtrl::SetValue clears the modified flag, so MarkDirty makes the box count as edited.
  box->MarkDirty();
}

std::function<int(wxDialog&)> NewFilterAnswer(const wxString& name, const wxString& type) {
  // Name and type are captured by value because the action runs later, when the dialog is shown.
  // The returned code is the one OK set.
  return [name, type](wxDialog& dialog) {
    auto& start = static_cast<vxStartFilterDialog&>(dialog);
    Type(start.GetNameEditor()->GetNameBox(), name);
    start.GetChoice()->SetStringSelection(type);
    ClickId(&start, wxID_OK);
    return start.GetReturnCode();
  };
}

}  // namespace vxtest
