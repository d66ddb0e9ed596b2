/*
 * Wraps the toolkit's text entry dialog, adding an item sized from the caption to its sizer, then
 * refitting and centring it.
 */
#include "core/ui/textentrybox.h"

#include <wx/sizer.h>

#include "core/ui/messagebox.h"

vxTextEntryBox::vxTextEntryBox(wxWindow* parent, const wxString& message, const wxString& caption,
                               const wxString& proposal)
    : wxTextEntryDialog(parent, message, caption, proposal) {
  if (wxSizer* column = GetSizer()) {
    column->Add(vxMessageBox::TitleWidth(this, caption), 0);
    column->SetSizeHints(this);
  }
  Centre(wxBOTH);
}

// Cancel or closing the window gives the empty string.
wxString vxTextEntryBox::Ask() { return ShowModal() == wxID_OK ? GetValue() : wxString(); }
