#pragma once
// One search in one tab of the main notebook: the search-definition panel
// ("Params and Filters") and the result area ("Results": the result pages
// over the progress panel). The tab runs the search, reports the run's
// start and end to the main frame, saves the search to a *.vss file and
// writes the results to HTML.
//
// Lifetimes: a run's worker thread borrows the tab's search, download
// parameters, pauser and result collection until its exit notice. The tab
// reports a run's end to the frame only after that notice, so a frame that
// closes the tab or quits on the report frees nothing the worker holds.
#include <wx/datetime.h>
#include <wx/panel.h>

#include <memory>

#include "core/ficmark.h"
#include "search/displayindex.h"
#include "search/ui/displaypanelcore.h"
#include "search/ui/popupmenus.h"

class wxArrayString;
class wxBoxSizer;
class wxNotebook;
class vxDownloadParams;
class vxHtmlResultCollection;
class vxMainSearchGroup;
class vxNewPauser;
class vxProgressPanelBase;
class vxResultCollection;
class vxSearchCore;
class vxSearchGroupingCore;
class vxThreadEvent;

// Kind of result area.
enum rtype_enum { vxrt_SINGLE = 0, vxrt_FFN = 1, vxrt_MULTI = 2 };

class vxResultDisplay : public wxPanel {
 public:
  // The header mode is taken from the kind; the argument is not used.
  vxResultDisplay(wxWindow* parent, vxMainSearchGroup* tab, rtype_enum kind, wxWindowID id,
                  header_enum unused = he_NONE);

  bool LoadGetLinks(vxSearchCore* search);
  vxNewPauser* GetPauser() const;
  vxProgressPanelBase* GetProgressPanel() const { return progress; }
  vxHtmlResultCollection* GetResultNotebook() const { return results; }
  void SetPopupMenu(vxPopupMenu* menu);
  void ClearOld();
  bool SearchAbort();
  bool CStop();
  unsigned long SelectedIndex() const;
  void WindowResized(unsigned long, unsigned long) {}
  bool LinksLoaded() const { return linksloaded; }

 private:
  vxHtmlResultCollection* results;
  vxProgressPanelBase* progress;
  wxBoxSizer* sizer;
  bool linksloaded = false;
  vxPopupMenu* popup = nullptr;  // not owned
};

class vxMainSearchGroup : public DisplayPanelCore {
 public:
  // `unused` is a layout flag no tab sets.
  vxMainSearchGroup(wxWindow* parent, wxWindowID id, rtype_enum kind, bool notebook,
                    bool unused = false);
  ~vxMainSearchGroup() override;
  vxMainSearchGroup(const vxMainSearchGroup&) = delete;
  vxMainSearchGroup& operator=(const vxMainSearchGroup&) = delete;

  bool WriteAll2Html() override;
  bool WriteCurrent2Html() override;
  void WindowResized(unsigned long width, unsigned long height) override;

  // The site's panels. The search is the one opened from a file, or null
  // for a new one.
  virtual vxSearchGroupingCore* MakeSearchGroup(int id, std::unique_ptr<vxSearchCore> search,
                                                bool twoPanel) = 0;
  virtual vxResultDisplay* MakeResultGroup(wxWindow* parent, int id) = 0;

  bool ConsStepTwo(const wxArrayString* filterTypes);
  void TopArranger();
  void StartButton(wxCommandEvent& event);
  void ClearOldData();
  bool BuildSearch();
  void SendNotDoneSignal();
  // False when the worker thread could not be made or started.
  bool MakeThreadCollection();
  void PPSearchDoneSignal(wxCommandEvent& event);
  void PPSearchFailSignal(wxCommandEvent& event);
  // True when a stop was ordered: the tab then reports the run's end.
  bool CStop();

  bool SaveToFile(const wxString& path);
  bool SaveToFile();
  bool HasBeenSaved() const { return beensaved; }

  vxSearchCore* GetSearchPointer() const;
  wxString GetSearchName() const;
  wxString GSearchName() const;
  wxString GetDisplayName() const;

  bool SetFicMark(unsigned long site, vx_FicMark mark, unsigned long block, unsigned long item);
  void OnRMenuAppendText(vxItemEvent& event);
  // "Download the fic...": a download dialog on the row's story, child of
  // the main frame so that closing the tab leaves a running download alone.
  void OnRMenuDownloadFic(vxItemEvent& event);
  void OnMarkDiscard(vxItemEvent& event);

  // From the Start click until the worker's exit notice.
  bool RunActive() const { return starting || runlive; }
  // The last run's results, or null.
  vxResultCollection* GetResults() const { return resultcoll.get(); }
  const wxDateTime& GetSearchDate() const { return searchdate; }
  vxSearchGroupingCore* GetSearchGroup() const { return searchgroup; }
  vxResultDisplay* GetResultArea() const { return resultarea; }
  vxPopupMenu* GetPopupMenu() const { return popup.get(); }
  wxNotebook* GetInnerNotebook() const { return innernotebook; }

 protected:
  // The steps of building a tab, for the site's constructor.
  void BuildTab(std::unique_ptr<vxSearchCore> search, const wxArrayString* filterTypes,
                std::unique_ptr<vxPopupMenu> menu);
  // Where the site's panels go: the inner notebook, or the tab.
  wxWindow* PanelParent();
  // True when the last run's results can be written as that run made them;
  // otherwise the user is told why not.
  bool ResultsWritable() const;
  // Tells the user a file could not be written.
  static void ShowFileError(const wxString& error);

  rtype_enum kind;

 private:
  void OnRunExited(vxThreadEvent& event);
  // Queues a report on the main frame (the tab's grandparent).
  void Notify(wxCommandEvent& event);
  // The search as a record: what the run used, to compare with later.
  wxString SearchRecord() const;

  bool usenotebook;
  bool twopanel = false;
  vxSearchGroupingCore* searchgroup = nullptr;
  vxResultDisplay* resultarea = nullptr;
  wxNotebook* innernotebook = nullptr;
  wxBoxSizer* topsizer = nullptr;
  bool launched = false;
  std::unique_ptr<vxResultCollection> resultcoll;
  std::unique_ptr<vxDownloadParams> params;
  bool beensaved = false;
  wxString savepath;
  wxDateTime searchdate;
  std::unique_ptr<vxPopupMenu> popup;

  bool starting = false;  // inside the Start click
  bool runlive = false;   // a worker runs: started, no exit notice yet
  std::unique_ptr<wxCommandEvent> pendingend;  // the run's end, held until the exit
  wxString runrecord;  // the search as the last run used it
};
