#pragma once
// A frame that shows a filter-map editor and a categories editor on a map
// and categories the test builds, with the helpers that drive them as a
// user would.
#include <wx/frame.h>

#include <functional>
#include <string>

#include "core/ui/shownatonce.h"

class wxArrayString;
class wxDialog;
class wxNotebook;
class wxTextCtrl;
class wxWindow;
class vxCategories;
class vxFilterMap;
class vxFilterMapEditor;
class vxMainCategoriesEditor;

namespace vxtest {

class EditorHost : public vxShownAtOnce<wxFrame> {
 public:
  // Either editor is left out when its model is null.
  EditorHost(vxFilterMap* map, const wxArrayString* types, vxCategories* categories);

  vxFilterMapEditor* Filters() const { return filters; }
  vxMainCategoriesEditor* Categories() const { return categories; }

 private:
  wxNotebook* book;
  vxFilterMapEditor* filters = nullptr;
  vxMainCategoriesEditor* categories = nullptr;
};

// A click on the button: the event starts at the button and travels up.
void Click(wxWindow* button);
// The button of that id under root.
void ClickId(wxWindow* root, int id);
// Ticks or unticks a check box and tells its owners, as a click does.
void Tick(wxWindow* checkbox, bool on);
// Selects a line of a list control as a click does (the owner is told).
void SelectLine(wxWindow* list, long line);
// Types into a text box: the box holds the text and counts as edited.
void Type(wxTextCtrl* box, const wxString& text);

// A dialog action for vxStartFilterDialog: types the name, picks the type
// and presses OK.
std::function<int(wxDialog&)> NewFilterAnswer(const wxString& name, const wxString& type);

}  // namespace vxtest
