#pragma once
// The program's message box: the text as plain text, wrapped to a readable
// width, the icon and buttons of a wxMessageBox style, and at least as wide
// as its title needs (a window manager cuts a title that does not fit).
#include <wx/dialog.h>

class wxStaticText;

class vxMessageBox : public wxDialog {
 public:
  // style: wxOK, wxCANCEL, wxYES_NO, wxHELP, wxNO_DEFAULT, wxCANCEL_DEFAULT,
  // wxICON_* (none given: information, or a question with Yes and No).
  vxMessageBox(wxWindow* parent, const wxString& text, const wxString& caption, long style);

  // Shows the box modally; the answer as wxMessageBox gives it (wxOK,
  // wxYES, wxNO, wxCANCEL, wxHELP).
  int Ask();

  // The text as the box shows it, with its line breaks.
  wxString GetShownText() const;

  // The width a box needs for its title in the window manager's title bar:
  // the title in a bold font and room for the bar's icon and buttons.
  static int TitleWidth(const wxWindow* window, const wxString& caption);

 private:
  void OnButton(wxCommandEvent& event);

  wxStaticText* message_;
};
