#pragma once
// A run panel's status line beside its buttons. A long text (an end with
// its counts) is cut where the panel has no room for it and is whole in its
// tooltip; the line is never cut narrower than its widest bare word, and
// it never pushes the buttons out of the panel.
#include <wx/string.h>

#include <vector>

class wxSizeEvent;
class wxStaticText;
class wxWindow;

class vxStatusLine {
 public:
  // The line's label on `panel`, showing `text`; `words` are the bare texts
  // the panel shows, which the line keeps room for.
  vxStatusLine(wxWindow* panel, const wxString& text, const std::vector<wxString>& words);
  ~vxStatusLine();
  vxStatusLine(const vxStatusLine&) = delete;
  vxStatusLine& operator=(const vxStatusLine&) = delete;

  wxStaticText* Window() const { return label_; }
  wxString GetText() const;
  // Shows `text`, whole in the tooltip too when `tip`, and lays the panel
  // out again around the line's new width.
  void ShowText(const wxString& text, bool tip = false);
  // In a column of buttons `width` wide the line is no wider than that or
  // its widest word; 0 in a row, where it takes the room the panel has.
  void SetColumnWidth(int width);

 private:
  // The line's least width in its panel's sizer: its whole text where the
  // panel has room.
  void Fit();
  void OnPanelSize(wxSizeEvent& event);

  wxWindow* panel_;
  wxStaticText* label_;
  int wordwidth_ = 0;    // the widest bare word
  int height_ = 0;       // the line's height, whatever its text
  int columnwidth_ = 0;  // 0 in a row
};
