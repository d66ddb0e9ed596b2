#pragma once
// The program's question for a line of text: the toolkit's text entry
// dialog, made at least as wide as its title needs (it sizes itself to the
// message and the box, and a window manager cuts a longer title).
#include <wx/textdlg.h>

class vxTextEntryBox : public wxTextEntryDialog {
 public:
  vxTextEntryBox(wxWindow* parent, const wxString& message, const wxString& caption,
                 const wxString& proposal);

  // Shows the box modally; the text entered, or an empty text for Cancel.
  wxString Ask();
};
