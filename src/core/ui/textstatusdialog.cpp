/*
 * Builds a dialog whose only style is a caption, holding one horizontally centred label inside a
 * 10-pixel border, then centres it.
 */
#include "core/ui/textstatusdialog.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

vxTextStatusDialog::vxTextStatusDialog(wxWindow* parent, wxWindowID id, const wxString& title,
                                       const wxString& text, const wxSize& size)
    : wxDialog(parent, id, title, wxDefaultPosition, size, wxCAPTION, "TextStatusDialog") {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  auto* label = new wxStaticText(this, wxID_ANY, text, wxDefaultPosition, wxDefaultSize,
                                 wxALIGN_CENTRE_HORIZONTAL);
  row->Add(label, 1, wxEXPAND | wxALL, 10);
  SetSizer(row);
  Centre(wxBOTH);
}
