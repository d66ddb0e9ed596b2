#pragma once
// The one top-level window: menus, the notebook of top-level tabs (labels on
// the left) and a status bar whose field 3 shows the period's download
// total. Tabs and worker threads reach it only through queued events.
#include <wx/frame.h>
#include <wx/weakref.h>

#include <map>
#include <functional>
#include <memory>
#include <set>

#include "app/pagetracker.h"
#include "core/ui/shownatonce.h"

class wxBoxSizer;
class wxMenu;
class wxNotebook;
class wxBookCtrlEvent;
class wxWindowDisabler;
class vxTextStatusDialog;
class vxFFNCatDownloadStatus;
class vxMainSearchGroup;
class DisplayPanelCore;

// Command and window ids of the frame.
enum {
  vxID_NOTEBOOK = 6051,
  vxID_GLOBALFILTERS = 6089,
  vxID_CLOSETAB = 6090,
  vxID_NEWGOOGLE = 6091,
  vxID_WRITEALL = 6092,
  vxID_WRITECURRENT = 6093,
  vxID_GLOBALSKELETONS = 6094,
  vxID_SAVESEARCH = 6095,
  vxID_SAVESEARCHAS = 6096,
  vxID_OPEN = 6097,
  vxID_FFNCATEGORIES = 6098,
  vxID_NEWFFN = 6099,
  vxID_SAVERESULTS = 6100,
  vxID_OPENRESULTS = 6101,
  vxID_NEWFIM = 6102,
  vxID_NEWAO3 = 6103,
  vxID_FICDOWNLOAD = 6109,
  vxID_DEFAULTSETTINGS = 6110,
  vxID_UPDATEFICS = 6111,
  vxID_AO3CATEGORIES = 6112,
  vxID_FIMGROUPS = 6113,
  vxID_DIRUPDATE = 6114
};

class VorlixFrame : public vxShownAtOnce<wxFrame> {
 public:
  VorlixFrame(wxWindow* parent, wxWindowID id);
  // Clears the global top window when it is this frame: worker threads
  // post download totals to it.
  ~VorlixFrame() override;

  static const long idMenuAbout;
  static const long ID_STATUSBAR1;

  // Records a tab in the tracker and then adds it to the notebook, selected
  // (so the page-change handler already finds it); enables Close current
  // tab. False for a missing tab, an empty title or a second global editor.
  bool PageLoad(wxWindow* tab, vx_tlPageType kind, const wxString& title);

  void MenuEnabler();
  void HtmlREnable(bool flag);
  void EnableMenus(bool flag);
  // Removes the current tab.
  void CloseSearch();
  // Passes the frame's size on to every tab that writes HTML.
  void ResizeCore(const wxSize& size);
  void CallResize();
  void MaximizeTest();
  // The frame is centred when it fits inside the usable display area in
  // both directions, otherwise maximised.
  static bool FitsOnDisplay(const wxSize& frame, const wxRect& client_area);

  // File dialogs for saved searches (*.vss) and saved results (*.vsr).
  // `name` is the proposed file name without extension when saving. True,
  // with the chosen path, when the user confirms.
  bool GetFileNameVSS(wxString& path, bool save, const wxString& name = wxEmptyString);
  bool GetFileNameVSR(wxString& path, bool save, const wxString& name = wxEmptyString);
  // How a file dialog is shown and its path taken; tests answer instead, as
  // a real dialog waits for the user. Returns the previous one.
  // What a file dialog asks. The dialog is built only by the asker that
  // shows it: a GTK file chooser destroyed at once, unshown, still gets
  // the answer of its folder's reading and calls into its gone tree view.
  struct FileQuestion {
    wxWindow* parent = nullptr;
    wxString message, directory, filename, wildcard;
    long style = 0;
  };
  using PathAsker = std::function<bool(const FileQuestion& question, wxString& path)>;
  static PathAsker SetPathAsker(PathAsker asker);
  // How the program ends when a close that cannot wait finds runs still
  // live after the wait: at once, running no destructor, as the runs still
  // use the stores, the tabs and the network library. Tests end otherwise.
  // Returns the previous one.
  using ProcessEnder = std::function<void()>;
  static ProcessEnder SetProcessEnder(ProcessEnder ender);
  // How long that close waits for the runs' exit notices.
  static constexpr int kForcedCloseWaitMs = 4000;
  // The questions of the dialogs above.
  FileQuestion FileQuestionVSS(bool save, const wxString& name);
  FileQuestion FileQuestionVSR(bool save, const wxString& name);

  // Whether the frame handles the menu command (something is bound to it).
  bool HasMenuHandler(int id) const;
  // Whether the frame's state asks for the command. A command shows
  // enabled only when it is also handled: commands whose windows are not
  // built yet stay greyed, so an enabled command always does something.
  bool MenuWanted(int id) const;

  const vxPageTracker& Tracker() const { return tracker; }
  wxNotebook* GetNotebook() const { return notebook; }

 private:
  void SetUpFileMenu(wxMenuBar* bar);
  void SetUpToolsMenu(wxMenuBar* bar);
  void SetEnabled(int id, bool flag);
  // Shows every command as MenuWanted and HasMenuHandler allow.
  void ApplyMenuStates();
  // Index of the current tab, or -1 when there is none.
  int CurrentIndex() const;
  // Asks the run of a tab to stop; true when a stop was ordered, so that the
  // tab reports done or failed later.
  bool AskTabToStop(unsigned index);

  // The current tab as a tab that writes HTML, or as a search tab; null
  // when it is not one.
  DisplayPanelCore* CurrentDisplayTab() const;
  vxMainSearchGroup* CurrentSearchTab() const;
  // Adds a search tab; false (the tab destroyed) when the frame refuses it.
  bool AddSearchTab(vxMainSearchGroup* tab, vx_tlPageType kind, const wxString& title);
  void CloseTabAt(unsigned index);
  // A tab whose close waited for its run: closed now that the run ended.
  void ClosePending(int window_id);

  void OnNewFFNSearch(wxCommandEvent& event);
  void OnNewFIMSearch(wxCommandEvent& event);
  void OnNewAO3Search(wxCommandEvent& event);
  void OnNewGoogleSearch(wxCommandEvent& event);
  void OnSearchFIMGroups(wxCommandEvent& event);
  void OnOpenFile(wxCommandEvent& event);
  // A *.vsr file in an update tab, whose first phase starts at once.
  void OnOpenSavedResults(wxCommandEvent& event);
  void OnSaveFile(wxCommandEvent& event);
  void OnSaveAsFile(wxCommandEvent& event);
  void OnHtmlOutAll(wxCommandEvent& event);
  void OnHtmlOutCurr(wxCommandEvent& event);
  // The status bar says where a write of result files put them.
  void SayWhereWritten(bool written, const DisplayPanelCore& tab);
  void OnSaveResults(wxCommandEvent& event);
  void onResize(wxSizeEvent& event);
  void OnAbout(wxCommandEvent& event);
  void OnAO3Categories(wxCommandEvent& event);
  // One FFN catalogue window at a time: the command raises the open one.
  void OnFFNCategories(wxCommandEvent& event);
  void OnDefaultDirs(wxCommandEvent& event);
  void OnEditGlobalSkeletons(wxCommandEvent& event);
  void OnDirUpdate(wxCommandEvent& event);
  // A new typed-URL download dialog, or back a hidden one whose run lives.
  void OnFicDownload(wxCommandEvent& event);
  // Opens a fic updater tab.
  void OnUpdateFFNFic(wxCommandEvent& event);
  void OnQuit(wxCommandEvent& event);
  void OnClose(wxCloseEvent& event);
  void OnCloseTab(wxCommandEvent& event);
  // Opens the global filter groups editor as a tab.
  void OnGlobalFilters(wxCommandEvent& event);
  void NotebookTabChanged(wxBookCtrlEvent& event);
  // Reports of the tabs; the integer is the sending tab's window id.
  void OnSearchStarted(wxCommandEvent& event);
  void OnSearchDone(wxCommandEvent& event);
  void OnUpdateDone(wxCommandEvent& event);
  void HandleSearchFail(wxCommandEvent& event);
  void HandleDownloadTotal(wxCommandEvent& event);
  // A run ended well: the tab's results are ready.
  void RunDone(int window_id);
  // True when the window id is that of the current tab.
  bool IsCurrentTab(int window_id) const;

  // Quit: no new run may start from here on; show the notice, stop every
  // run, and once all have ended save everything and destroy the frame.
  void StartQuit();
  void RunEnded(int window_id);
  // Queues the last step once every run has ended and no step of Quit is
  // on the stack (a step may let events through: the frame must outlive it).
  void FinishWhenRunsEnded();
  // The last step: waits, queued again, until every notice the windows
  // queued before their runs ended was handled, then saves, frees the
  // stores and destroys the frame.
  void FinishQuit();
  // Saves, frees the stores and destroys the frame.
  void SaveAndClose();
  // A close that cannot be refused (the desktop session ends): Quit, and
  // wait a bounded time, still handling events, for the runs to end. Runs
  // still live then keep what they use: the data is saved and the program
  // ends at once. With none left it saves and closes before it returns.
  void ForcedClose();

  vxPageTracker tracker;
  wxMenuBar* menubar = nullptr;
  wxStatusBar* statusbar = nullptr;
  wxNotebook* notebook = nullptr;
  wxBoxSizer* sizer = nullptr;
  // Window ids of tabs to close once their runs have ended.
  std::set<int> pending_closes;

  bool quitting = false;
  bool quit_done = false;
  std::set<int> runs_to_end;  // window ids of tabs whose stop Quit awaits
  int quit_steps_ = 0;        // steps of Quit now on the stack
  bool finish_queued_ = false;
  std::unique_ptr<wxWindowDisabler> quit_disabler_;  // the windows take no input during Quit
  std::map<int, bool> menu_wanted;  // commands not listed are wanted
  std::set<int> menu_handled_;      // commands bound to a handler
  vxTextStatusDialog* quit_notice = nullptr;
  wxWeakRef<vxFFNCatDownloadStatus> ffncat_window;
};
