#pragma once
// The result notebook of a search tab: one HTML list page per result
// category (and "Default"), filled from the run's queued result events.
#include <wx/htmllbox.h>
#include <wx/panel.h>

#include <functional>
#include <memory>

#include "search/displayindex.h"

class wxNotebook;
class wxBoxSizer;
class wxStaticText;
class vxCategories;
class vxPopupMenu;
class vxHtmlResultCollection;

// Window id the result events carry.
enum { vxID_RESULTEVENTS = 6029, vxID_RIGHTCLICK = 6024 };

// A right click on a result row, queued by the page on its collection:
// int = result category, extra long = row, string = the row's URL.
wxDECLARE_EVENT(vx_HTML_RIGHTCLICK_EVENT, wxCommandEvent);

// One page: the rows of one result category.
class vxHtmlResultViewer : public wxHtmlListBox {
 public:
  vxHtmlResultViewer(unsigned long rcat, wxWindow* parent, int id);
  unsigned long GetCategory() const { return rcat; }

 protected:
  wxString OnGetItem(size_t n) const override;
  void OnRightUp(wxMouseEvent& event);
  void OnFocus(wxFocusEvent& event);
  void OnMouseWheel(wxMouseEvent& event);

 private:
  unsigned long rcat;
  vxHtmlResultCollection* owner;

  wxDECLARE_EVENT_TABLE();
};

class vxHtmlResultCollection : public wxPanel {
 public:
  // How the popup menu is shown; tests replace it, as a real popup waits
  // for the user. Returns the previous one.
  using PopupShower = std::function<void(wxWindow* window, wxMenu* menu)>;
  static PopupShower SetPopupShower(PopupShower shower);

  vxHtmlResultCollection(header_enum mode, wxWindow* parent, wxWindowID id,
                         const wxString& name);
  ~vxHtmlResultCollection() override;

  virtual void AddCategory(wxCommandEvent& event) = 0;
  virtual void AddResults(wxCommandEvent& event) = 0;
  virtual vxDisplayIndexGroup* MakeIndexers() = 0;

  bool SetupViewers(vxCategories* categories);
  bool ClearViewers();
  // Every page empty, for a new run over the same categories: the pages
  // stay, since pages removed and added while the notebook is shown make
  // GTK draw tabs it has not sized. False before SetupViewers.
  bool EmptyViewers();
  bool CheckRCounts(bool useDefault, unsigned long count) const;
  wxString GetHTML(unsigned long rcat, unsigned long row) const;
  wxString GetURL(unsigned long rcat, unsigned long row) const;
  unsigned long SelectedIndex() const;
  bool ChangeFicMark(unsigned long rcat, unsigned long row, vx_FicMark mark);
  void SetPopupMenu(vxPopupMenu* menu);
  void ChangeItemCount(unsigned long rcat);
  void ChangeAllCounts();
  void UpdateResultLabel();

  // The page of a result category; null where there is none.
  vxHtmlResultViewer* GetViewer(unsigned long rcat) const;
  bool IsSetup() const { return setup; }

 protected:
  void OnRClickMsg(wxCommandEvent& event);
  void IncreaseCount(wxCommandEvent& event);
  bool ValidCategory(unsigned long rcat) const;
  // Repaints every page, "Default" first.
  void RefreshPages();
  // A count label at the end of the row under the pages: in a narrow
  // window it is cut with its whole text in its tooltip, clear of the next.
  wxStaticText* AddCountLabel(const wxString& text);

  wxNotebook* notebook;
  vxHtmlResultViewer* viewers[vxDI_SLOTS];
  wxBoxSizer* topsizer;
  wxBoxSizer* labelrow;
  wxStaticText* resultlabel;
  bool setup = false;
  bool use_default = false;
  unsigned long num_rcats = 0;
  unsigned long total = 0;
  header_enum hmode;
  std::unique_ptr<vxDisplayIndexGroup> indexer;
  vxPopupMenu* popup = nullptr;

  wxDECLARE_EVENT_TABLE();
};

// Single and multi-category searches.
class vxHtmlResultCollection_Base : public vxHtmlResultCollection {
 public:
  vxHtmlResultCollection_Base(header_enum mode, wxWindow* parent, wxWindowID id);

  void AddCategory(wxCommandEvent& event) override;
  void AddResults(wxCommandEvent& event) override;
  vxDisplayIndexGroup* MakeIndexers() override;

 private:
  vxDisplayIndex_Basic* Index() const { return static_cast<vxDisplayIndex_Basic*>(indexer.get()); }
};
