#pragma once
// What the update panel shows of its threads: the gauges of each phase-2
// thread, and the dialog of phase 1 (the saved results into the display)
// and phase 3 (the merge).
#include <wx/dialog.h>
#include <wx/panel.h>

#include <memory>

#include "net/ui/progresspanels.h"

class wxBoxSizer;
class wxStaticBoxSizer;

// The gauges of one phase-2 thread: categories above items, boxed under
// the thread's label, or bare (the compact layout shows them on a tab).
// The names they show (FFN titles, authors, categories) come in their
// pages' HTML form and are shown as text.
class vxDualProgressBars : public wxPanel {
 public:
  vxDualProgressBars(wxWindow* parent, const wxString& label, int barHeight, wxWindowID id,
                     const wxString& name);

  void ChangeSizes(int barHeight, int fontSize);
  // False when already in that layout.
  bool ChangeMode(bool boxed);
  void SetCatLabels(const wxString& type, const wxString& action);
  void SetPageLabels(const wxString& type, const wxString& action);
  void SetCatTotal(unsigned total);
  // False, showing nothing, once more categories started than announced.
  bool NewCat(int index, int total, const wxString& name);
  void CatDone(const wxString& action);
  // The category was skipped: its line leads with why.
  void CatSkipped(vxDown::FetchTrouble why);
  // The category failed: its line leads with why its item failed.
  void CatFailed();
  void SetNew(int index, int total, const wxString& name);
  void ChangeAction(const wxString& action);
  // The thread's notice under the item gauge; true when it changed the
  // bars' height.
  bool ShowNote(const wxString& text, const wxString& detail);
  // Back to nothing started, for a new run.
  void Reset();
  // The item gauge's line, as every progress panel keeps it.
  vxItemLine& Line() const { return *line_; }

  bool IsBoxed() const { return boxed; }
  const wxString& GetLabelText() const { return labeltext; }
  vxLabeledGauge* CategoryGauge() const { return catgauge; }
  vxLabeledGauge* ItemGauge() const { return itemgauge; }

 private:
  vxLabeledGauge* catgauge;
  vxLabeledGauge* itemgauge;
  std::unique_ptr<vxItemLine> line_;
  wxStaticBoxSizer* box;
  wxBoxSizer* plain;
  bool boxed = true;
  wxString labeltext;
  unsigned cattotal = 0;
  unsigned catstarted = 0;
};

// Progress of phase 1 ("Loading") or phase 3 ("Merging"). When the phase's
// thread says it is done the dialog tells its parent and goes.
class vxLoadOldDialog : public wxDialog {
 public:
  vxLoadOldDialog(wxWindow* parent, bool load, wxWindowID id = wxID_ANY,
                  const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                  const wxString& name = "vxLoadOldDialog");

  bool IsLoad() const { return load; }
  vxLabeledGauge* GetGauge() const { return gauge; }

 private:
  void OnStart(wxEvent& event);
  void OnCatStart(wxEvent& event);
  void OnCatEnd(wxEvent& event);
  void OnBulk(wxCommandEvent& event);
  void OnDone(wxCommandEvent& event);

  vxLabeledGauge* gauge;
  wxBoxSizer* sizer;
  bool load;
  unsigned total = 0;
};
