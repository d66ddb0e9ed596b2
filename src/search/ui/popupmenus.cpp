/*
 * Builds the right-click menus of the result pages and routes their commands. SetIndexes and
 * SetMoreIndexes store the clicked row before a menu shows, and every item command reads that row.
 * UpdateUI then enables entries by whether a result stands behind the row and whether editing is
 * allowed. Mark commands first recolour the row through the result display and post their event
 * only when that succeeds; other item commands just queue an event to the target window. URLs go
 * to the browser through a replaceable launcher, and only web addresses reach it.
 */
#include "search/ui/popupmenus.h"

#include <wx/utils.h>
#include <wx/window.h>

#include <algorithm>

#include "core/msgbox.h"
#include "core/utils.h"
#include "search/ui/resultdisplay.h"

wxDEFINE_EVENT(vx_RMENU_APPTXTFIL_EVENT, vxItemEvent);
wxDEFINE_EVENT(vx_RMENU_EXLUDEURL_EVENT, vxItemEvent);
wxDEFINE_EVENT(vx_RMENU_DOWNLFIC_EVENT, vxItemEvent);
wxDEFINE_EVENT(vx_FICMARK_EVENT, vxItemEvent);
wxDEFINE_EVENT(vx_FICDISCARD_EVENT, vxItemEvent);

namespace {

// A function-local static, so the launcher exists on first use; the default hands the URL to the
// system browser with no flags.
vxBrowserLauncher& Launcher() {
  static vxBrowserLauncher launcher = [](const wxString& url) {
    return wxLaunchDefaultBrowser(url, 0);
  };
  return launcher;
}

}  // namespace

vxBrowserLauncher vxSetBrowserLauncher(vxBrowserLauncher launcher) {
  // The current launcher is returned so a caller that replaces it, such as a test, can put it
  // back.
  vxBrowserLauncher old = Launcher();
  Launcher() = std::move(launcher);
  return old;
}

bool vxOpenWebUrl(const wxString& url) {
  // A non-web address gets an error box and never reaches the launcher.
  if (!vxIsWebUrl(url)) {
    vxmsg::Show("Only web addresses (http or https) are opened in the browser:\n" + url, "Error!",
                wxOK | wxICON_ERROR);
    return false;
  }
  return Launcher()(url);
}

// ---------------------------------------------------------------- base

vxPopupMenu::vxPopupMenu(wxWindow* window) : target(window) {
  openitem = Append(vxID_PM_OPENURL, "Open the url in a browser...",
                    "Open the url in the default browser.");
  AppendSeparator();
  // Registered as an editing command, so UpdateUI turns it off while the edit gate says no.
  appenditem = AppendEditing(vxID_PM_APPENDTEXT, "Append Text to filter...",
                             "Edit the text to add to the expression filter");
  Bind(wxEVT_MENU, &vxPopupMenu::OnLoadURL, this, vxID_PM_OPENURL);
  Bind(wxEVT_MENU, &vxPopupMenu::OnAppendToExpressionFilter, this, vxID_PM_APPENDTEXT);
}

void vxPopupMenu::SetIndexes(const wxString& newurl, long newitem, unsigned long newblock) {
  url = newurl;
  item = newitem;
  block = newblock;
}

void vxPopupMenu::SetMoreIndexes(vxHtmlResultCollection* newdisplay, unsigned long newrcat,
                                 unsigned long newrow) {
  wxCHECK_RET(newdisplay, "a popup needs its result display");
  display = newdisplay;
  rcat = newrcat;
  row = newrow;
}

wxMenuItem* vxPopupMenu::AppendEditing(int id, const wxString& text, const wxString& help) {
  editing_ids.push_back(id);
  return Append(id, text, help);
}

void vxPopupMenu::UpdateUI() {
  const bool editable = !edit_gate || edit_gate();
  for (wxMenuItem* entry : GetMenuItems()) {
    if (entry->IsSeparator()) continue;
    const bool editing = std::find(editing_ids.begin(), editing_ids.end(), entry->GetId()) !=
                         editing_ids.end();
    // Every non-separator entry needs an item, and editing entries also need the edit gate, which
    // counts as open when none is set; without an item the whole menu, open-URL entry included, is
    // disabled.
    entry->Enable(HasItem() && (editable || !editing));
  }
  wxMenu::UpdateUI();
}

void vxPopupMenu::PostItemEvent(wxEventType type, int value) {
  // With no item (item is -1 or the item gate says no) or no target window, nothing is queued.
  if (!HasItem() || !target) return;
  // The payload is {block, item}, matching vxItemRef's {collection index, item index}; HasItem
  // made item non-negative, so the cast keeps its value.
  vxItemEvent event(type, -1, vxItemRef(block, static_cast<unsigned long>(item)));
  event.SetInt(value);
  // Queued, not processed here, so the target handles it later from its own event loop.
  target->GetEventHandler()->AddPendingEvent(event);
}

bool vxPopupMenu::Recolour(vx_FicMark mark) {
  if (!HasItem() || !display) return false;
  // Uses the category and row of the last right click, as stored by SetMoreIndexes.
  return display->ChangeFicMark(rcat, row, mark);
}

void vxPopupMenu::OnLoadURL(wxCommandEvent&) {
  if (!url.empty()) vxOpenWebUrl(url);
}

void vxPopupMenu::OnAppendToExpressionFilter(wxCommandEvent&) {
  PostItemEvent(vx_RMENU_APPTXTFIL_EVENT, 0);
}

// ---------------------------------------------------------------- FFN

vxFFNPopupMenu::vxFFNPopupMenu(wxWindow* window) : vxPopupMenu(window) {
  // Download is not an editing command, so it stays enabled during a run as long as the row has an
  // item.
  Append(vxID_PM_DOWNLOAD, "Download the fic...", "Shows a download dialog for the fanfic.");
  Append(vxID_PM_MARKREAD, "Mark as Read",
         "Marks the fic as being read, changing the background color");
  Append(vxID_PM_MARKINTEREST, "Mark as Interesting",
         "Marks the fic as being interesting, changing the background color");
  Append(vxID_PM_MARKIGNORE, "Mark as Ignore",
         "Marks the fic as to be ignored, changing the background color");
  Append(vxID_PM_MARKDOWNLOADED, "Mark as Downloaded",
         "Marks the fic as downloaded, changing the background color");
  Append(vxID_PM_UNMARK, "Remove any Fic Mark", "Removes any fic mark");
  Bind(wxEVT_MENU, &vxFFNPopupMenu::OnDownloadFic, this, vxID_PM_DOWNLOAD);
  Bind(wxEVT_MENU, &vxFFNPopupMenu::onMarkAsRead, this, vxID_PM_MARKREAD);
  Bind(wxEVT_MENU, &vxFFNPopupMenu::onMarkInterest, this, vxID_PM_MARKINTEREST);
  Bind(wxEVT_MENU, &vxFFNPopupMenu::onMarkIgnore, this, vxID_PM_MARKIGNORE);
  Bind(wxEVT_MENU, &vxFFNPopupMenu::onMarkAsDownloaded, this, vxID_PM_MARKDOWNLOADED);
  Bind(wxEVT_MENU, &vxFFNPopupMenu::onUnmark, this, vxID_PM_UNMARK);
}

void vxFFNPopupMenu::OnDownloadFic(wxCommandEvent&) { PostItemEvent(vx_RMENU_DOWNLFIC_EVENT, 0); }
void vxFFNPopupMenu::onMarkAsRead(wxCommandEvent&) { CoreMark(vxfm_READ); }
void vxFFNPopupMenu::onMarkInterest(wxCommandEvent&) { CoreMark(vxfm_INTERESTING); }
void vxFFNPopupMenu::onMarkIgnore(wxCommandEvent&) { CoreMark(vxfm_IGNORE); }
void vxFFNPopupMenu::onMarkAsDownloaded(wxCommandEvent&) { CoreMark(vxfm_DOWNLOADED); }
void vxFFNPopupMenu::onUnmark(wxCommandEvent&) { CoreMark(vxfm_NONE); }

void vxFFNPopupMenu::CoreMark(vx_FicMark mark) {
  // If the display refuses the recolour (no item, no display or an invalid page), no mark event
  // goes out.
  if (!Recolour(mark)) return;
  // The event's int carries the vx_FicMark value; vxfm_NONE clears the mark.
  PostItemEvent(vx_FICMARK_EVENT, mark);
}

// ---------------------------------------------------------------- FIM groups

vxFIMGPopupMenu::vxFIMGPopupMenu(wxWindow* window) : vxPopupMenu(window) {
  Append(vxID_PM_MARKIGNORE, "Mark as Ignore",
         "Marks the group as to be ignored, changing the background color");
  Append(vxID_PM_UNMARK, "Remove Ignore", "Removes ignore mark");
  Bind(wxEVT_MENU, &vxFIMGPopupMenu::onMarkAsDiscard, this, vxID_PM_MARKIGNORE);
  Bind(wxEVT_MENU, &vxFIMGPopupMenu::onUnmark, this, vxID_PM_UNMARK);
}

void vxFIMGPopupMenu::onMarkAsDiscard(wxCommandEvent&) { CoreMark(true); }
void vxFIMGPopupMenu::onUnmark(wxCommandEvent&) { CoreMark(false); }

void vxFIMGPopupMenu::CoreMark(bool on) {
  // Groups have one mark: setting it recolours with vxfm_IGNORE and clearing it with vxfm_NONE,
  // and the event carries 1 or 0 instead of a mark.
  if (!Recolour(on ? vxfm_IGNORE : vxfm_NONE)) return;
  PostItemEvent(vx_FICDISCARD_EVENT, on ? 1 : 0);
}

// ---------------------------------------------------------------- Google

vxGooxPopupMenu::vxGooxPopupMenu(wxWindow* window) : vxPopupMenu(window) {
  // An editing command, so it is disabled while the edit gate says no.
  AppendEditing(vxID_PM_EXCLUDEURL, "Add the url to the exclude list...",
                "Edit the url to add to the url filter");
  Bind(wxEVT_MENU, &vxGooxPopupMenu::OnExcludeUrl, this, vxID_PM_EXCLUDEURL);
}

void vxGooxPopupMenu::OnExcludeUrl(wxCommandEvent&) { PostItemEvent(vx_RMENU_EXLUDEURL_EVENT, 0); }
