#pragma once
// Right-click menus of the result pages. A command refers to the row of the
// last right click; it recolours the row for marks and posts its event to
// the target window (the search tab), which does the work.
#include <wx/menu.h>

#include <functional>
#include <utility>
#include <vector>

#include "core/ficmark.h"
#include "net/threadevent.h"

class vxHtmlResultCollection;

// What every item command refers to: {index of the result's item
// collection in the run's result collection, item index in it}.
typedef std::pair<unsigned long, unsigned long> vxItemRef;
typedef vxPayloadEvent<vxItemRef> vxItemEvent;

// The item commands, queued on the menu's target window with id -1 and the
// item as payload; int = the mark (vx_FicMark) for a fic mark, 1 to set
// and 0 to clear the ignore mark of a group, 0 otherwise.
wxDECLARE_EVENT(vx_RMENU_APPTXTFIL_EVENT, vxItemEvent);
wxDECLARE_EVENT(vx_RMENU_EXLUDEURL_EVENT, vxItemEvent);
wxDECLARE_EVENT(vx_RMENU_DOWNLFIC_EVENT, vxItemEvent);
wxDECLARE_EVENT(vx_FICMARK_EVENT, vxItemEvent);
wxDECLARE_EVENT(vx_FICDISCARD_EVENT, vxItemEvent);

enum {
  vxID_PM_APPENDTEXT = 6209,
  vxID_PM_EXCLUDEURL = 6210,
  vxID_PM_OPENURL = 6211,
  vxID_PM_DOWNLOAD = 6212,
  vxID_PM_MARKREAD = 6213,
  vxID_PM_MARKIGNORE = 6214,
  vxID_PM_MARKINTEREST = 6215,
  vxID_PM_MARKDOWNLOADED = 6216,
  vxID_PM_UNMARK = 6217,
};

// Only web addresses reach the browser; true when the URL was handed over.
bool vxOpenWebUrl(const wxString& url);
// How a web address is opened; tests replace it. Returns the previous one.
using vxBrowserLauncher = std::function<bool(const wxString& url)>;
vxBrowserLauncher vxSetBrowserLauncher(vxBrowserLauncher launcher);

class vxPopupMenu : public wxMenu {
 public:
  explicit vxPopupMenu(wxWindow* target);

  void SetIndexes(const wxString& url, long item, unsigned long block);
  void SetMoreIndexes(vxHtmlResultCollection* display, unsigned long rcat, unsigned long row);
  // Item commands need a result behind the row: off on header rows.
  void UpdateUI();
  // While the gate says no, rows don't stand for the owner's results (an
  // update shows stories its saved lists don't hold yet): item commands are off.
  void SetItemGate(std::function<bool()> gate) { item_gate = std::move(gate); }
  // While this gate says no (a run uses the search), the commands that
  // change the search's definition are off.
  void SetEditGate(std::function<bool()> gate) { edit_gate = std::move(gate); }

  void OnLoadURL(wxCommandEvent& event);
  void OnAppendToExpressionFilter(wxCommandEvent& event);

 protected:
  bool HasItem() const { return item >= 0 && (!item_gate || item_gate()); }
  // Appends a command that changes the search's definition.
  wxMenuItem* AppendEditing(int id, const wxString& text, const wxString& help);
  // Queues an item command to the target; nothing without an item.
  void PostItemEvent(wxEventType type, int value);
  bool Recolour(vx_FicMark mark);

  unsigned long block = 0;
  long item = -1;
  wxString url;
  wxMenuItem* openitem;
  wxMenuItem* appenditem;
  wxWindow* target;
  vxHtmlResultCollection* display = nullptr;
  unsigned long rcat = 0;
  unsigned long row = 0;
  std::function<bool()> item_gate;
  std::function<bool()> edit_gate;
  std::vector<int> editing_ids;
};

// Story results: download and the five marks.
class vxFFNPopupMenu : public vxPopupMenu {
 public:
  explicit vxFFNPopupMenu(wxWindow* target);

  void OnDownloadFic(wxCommandEvent& event);
  void onMarkAsRead(wxCommandEvent& event);
  void onMarkInterest(wxCommandEvent& event);
  void onMarkIgnore(wxCommandEvent& event);
  void onMarkAsDownloaded(wxCommandEvent& event);
  void onUnmark(wxCommandEvent& event);

 private:
  void CoreMark(vx_FicMark mark);
};

// FIM group results: the ignore mark.
class vxFIMGPopupMenu : public vxPopupMenu {
 public:
  explicit vxFIMGPopupMenu(wxWindow* target);

  void onMarkAsDiscard(wxCommandEvent& event);
  void onUnmark(wxCommandEvent& event);

 private:
  void CoreMark(bool on);
};

// Google results: exclude the URL.
class vxGooxPopupMenu : public vxPopupMenu {
 public:
  explicit vxGooxPopupMenu(wxWindow* target);

  void OnExcludeUrl(wxCommandEvent& event);
};
