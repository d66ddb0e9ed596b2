#pragma once
// The tab of an update of saved FFN results (*.vsr): the saved results in
// an FFN result display with the update's control panel below, the saved
// search read-only (its data, its filters and its result categories when it
// has them), HTML output and saving the bundle again. The tab owns the
// bundle and a search slot of the FFN catalogue manager for its whole life.
#include <wx/panel.h>
#include <wx/scrolwin.h>

#include <memory>

#include "search/ui/displaypanelcore.h"
#include "search/ui/popupmenus.h"

class wxBoxSizer;
class wxFileDirPickerEvent;
class wxNotebook;
class vxCPickerDispl;
class vxDirPicker;
class vxFFN_DFE;
class vxFFN_ESearchOptions;
class vxFFN_UpdateBundle;
class vxFFNSearch;
class vxFilterMapEditor;
class vxHtmlResultCollection_FFN;
class vxMainCategoriesEditor;
class vxNameDescEditor;
class vxUpDMainpanel;

// The results page: the result notebook over the control panel.
class vxUpdateDisplay : public wxPanel {
 public:
  vxUpdateDisplay(wxWindow* parent, std::shared_ptr<vxFFN_UpdateBundle> bundle, wxWindowID id,
                  const wxString& name);

  bool ChangeBHeight(int height);
  bool ChangeMode(bool compact);

  vxHtmlResultCollection_FFN* GetResultNotebook() const { return results; }
  vxUpDMainpanel* GetControlPanel() const { return panel; }

 private:
  vxHtmlResultCollection_FFN* results;
  vxUpDMainpanel* panel;
  wxBoxSizer* sizer;
  std::shared_ptr<vxFFN_UpdateBundle> bundle;
};

// The saved search, shown: name and description, the output folder (the
// one thing that may change: where the next HTML output goes), the picked
// categories, the default filters and the site options.
// Scrolls: the search's editors side by side are wider than the frame.
class vxFFNUpd_Panel2 : public wxScrolledWindow {
 public:
  vxFFNUpd_Panel2(wxWindow* parent, vxFFNSearch* search, wxWindowID id, const wxString& name);

  vxFFN_DFE* GetFilterDisplay() const { return filter_display; }
  vxCPickerDispl* GetCategoryDisplay() const { return category_display; }
  vxFFN_ESearchOptions* GetOptions() const { return options; }
  vxNameDescEditor* GetNameEditor() const { return nameeditor; }
  vxDirPicker* GetDirPicker() const { return dirpicker; }

 private:
  void OnDirPicked(wxFileDirPickerEvent& event);

  vxFFN_DFE* filter_display;
  vxCPickerDispl* category_display;
  vxFFN_ESearchOptions* options;
  vxNameDescEditor* nameeditor;
  vxDirPicker* dirpicker;
  wxBoxSizer* rowsizer;
  wxBoxSizer* mainsizer;
  vxFFNSearch* search;  // the bundle's
};

class vxUpdateTopLevel : public DisplayPanelCore {
 public:
  // Takes the bundle (read from a file, with its search and results) and
  // a search slot; see HasSlot.
  vxUpdateTopLevel(wxWindow* parent, std::unique_ptr<vxFFN_UpdateBundle> bundle, wxWindowID id,
                   const wxString& name);
  // Gives the slot back; the threads keep the bundle until they exit.
  ~vxUpdateTopLevel() override;
  vxUpdateTopLevel(const vxUpdateTopLevel&) = delete;
  vxUpdateTopLevel& operator=(const vxUpdateTopLevel&) = delete;

  bool WriteAll2Html() override;
  bool WriteCurrent2Html() override;
  void WindowResized(unsigned long width, unsigned long height) override;

  wxString GetSearchName() const;
  bool LoadOld();
  // True when the tab reports the update's end later: the frame closes it
  // then.
  bool OrderStop();
  // False, with "File Error!" shown, when the file could not be written
  // (the old file stays).
  bool WriteFFNBundle(const wxString& path);

  vxFFN_UpdateBundle* GetBundle() const { return bundle.get(); }
  int GetSlot() const { return slot; }
  wxNotebook* GetNotebook() const { return notebook; }
  vxUpdateDisplay* GetDisplay() const { return display; }
  vxFFNUpd_Panel2* GetSearchDataPage() const { return searchpage; }
  vxFilterMapEditor* GetFiltersPage() const { return filterpage; }
  vxMainCategoriesEditor* GetCategoriesPage() const { return categorypage; }

 private:
  // True when the results may be read as a whole (no thread changes them).
  bool Idle() const;
  void OnAllDone(wxCommandEvent& event);
  void OnStarted(wxCommandEvent& event);
  // The saved list and story a row's command refers to. The display may
  // order its category blocks otherwise than the merge orders the lists
  // (a catalogue downloaded again), so the row's category and story id
  // are looked up, never its position; false when the story is not saved.
  bool SavedStory(const vxItemRef& ref, unsigned& list, unsigned& item) const;
  void OnDownloadFic(vxItemEvent& event);
  void OnFicMark(vxItemEvent& event);
  // Queues a report on the main frame (the tab's grandparent).
  void Notify(wxCommandEvent& event);

  wxNotebook* notebook;
  vxUpdateDisplay* display;
  vxFFNUpd_Panel2* searchpage;
  vxFilterMapEditor* filterpage = nullptr;
  vxMainCategoriesEditor* categorypage = nullptr;
  wxScrolledWindow* categoryscroller = nullptr;  // the page that holds it
  wxBoxSizer* sizer;
  std::shared_ptr<vxFFN_UpdateBundle> bundle;
  std::unique_ptr<vxFFNPopupMenu> popup;
  int slot = -1;
  bool merged_ = false;  // the saved lists hold a run's merge
};
