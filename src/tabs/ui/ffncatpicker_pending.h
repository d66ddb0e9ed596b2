#pragma once
// Stands in for the FFN category picker until the picker joins the build:
// it keeps the search's selection and shows nothing.
#include <wx/panel.h>

class vxFFN_CatHolder;
class vxFFN_CatP_SelCat;

class vx_FFN_CatPicker : public wxPanel {
 public:
  vx_FFN_CatPicker(wxWindow* parent, wxWindowID id, vxFFN_CatHolder*, vxFFN_CatP_SelCat* pick,
                   int, const wxString& name)
      : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name),
        selection(pick) {}
  bool SaveFilters() { return selection != nullptr; }
  bool ChangeSelector(vxFFN_CatP_SelCat* pick) {
    selection = pick;
    return pick != nullptr;
  }

 private:
  vxFFN_CatP_SelCat* selection;
};
