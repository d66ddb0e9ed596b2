#pragma once
// Base of every top-level tab that writes HTML: the search tabs and the
// FFN saved-results updater. The main frame calls these on its tabs.
#include <wx/arrstr.h>
#include <wx/panel.h>

#include <vector>

class vxResultCollection;

class DisplayPanelCore : public wxPanel {
 public:
  DisplayPanelCore(wxWindow* parent, wxWindowID id, const wxString& name = wxPanelNameStr)
      : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name) {}

  // False when nothing was written (the tab has said why).
  virtual bool WriteAll2Html() = 0;
  virtual bool WriteCurrent2Html() = 0;
  // The main window's new size.
  virtual void WindowResized(unsigned long width, unsigned long height) = 0;

  // The files the last write wrote completely, in the order written, so
  // that the frame can say where they went.
  const wxArrayString& WrittenFiles() const { return written_; }

 protected:
  // Writes the files of result categories `categories` in that order and
  // stops at the first that fails, telling the user why.
  bool WriteResultFiles(vxResultCollection& results, const std::vector<unsigned>& categories);

 private:
  wxArrayString written_;
};
