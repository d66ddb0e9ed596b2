#pragma once
// Base of every top-level tab that writes HTML: the search tabs and the
// FFN saved-results updater. The main frame calls these on its tabs.
#include <wx/panel.h>

class DisplayPanelCore : public wxPanel {
 public:
  DisplayPanelCore(wxWindow* parent, wxWindowID id, const wxString& name = wxPanelNameStr)
      : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name) {}

  // False when nothing was written (the tab has said why).
  virtual bool WriteAll2Html() = 0;
  virtual bool WriteCurrent2Html() = 0;
  // The main window's new size.
  virtual void WindowResized(unsigned long width, unsigned long height) = 0;
};
