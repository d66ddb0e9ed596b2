#pragma once
// A caption-only dialog that shows one line of text while the program is
// busy. The caller shows it modeless and destroys it.
#include <wx/dialog.h>

class vxTextStatusDialog : public wxDialog {
 public:
  vxTextStatusDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxString& text,
                     const wxSize& size);
};
