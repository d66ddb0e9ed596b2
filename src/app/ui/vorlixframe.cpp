/*
 * The program's main window: a menu bar, a four-field status bar and a notebook of tabs whose
 * kinds the tracker records at the same indices as the notebook's pages. A menu item is enabled
 * only when it is both wanted (menu_wanted, where an absent id counts as wanted) and bound
 * (menu_handled_); MenuEnabler works out the wanted set again from the current tab after a tab
 * change, a run's start or end, or a close. Runs report their end by events carrying a window id,
 * and RunDone and HandleSearchFail then close tabs whose close was deferred and feed the quit's
 * wait set. Quitting asks tabs and tool windows to stop, waits in runs_to_end for their ends,
 * queues FinishQuit once nothing waits and no quit step is on the stack, and then saves and
 * destroys the frame. File dialogs and the process exit go through function objects that can be
 * swapped.
 */
#include "app/ui/vorlixframe.h"

#include <cstdlib>
#include <utility>

#include <wx/app.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/time.h>
#include <wx/utils.h>

#include <memory>

#include "app/initend.h"
#include "app/ui/defaultdirsdialog.h"
#include "app/ui/skeleditors.h"
#include "core/globalsettings.h"
#include "core/msgbox.h"
#include "core/skeleton.h"
#include "core/tracelog.h"
#include "core/ui/textstatusdialog.h"
#include "core/utils.h"
#include "editors/ui/globalfiltereditor.h"
#include "filters/makefilter.h"
#include "fics/ui/downdialog.h"
#include "fics/ui/ficupdatetab.h"
#include "filters/mapoffiltermaps.h"
#include "ffnupdate/ffnbundle.h"
#include "ffnupdate/ui/updatetab.h"
#include "mirror/ui/updatedirdialog.h"
#include "net/rungate.h"
#include "net/threadevent.h"
#include "net/ui/progresspanels.h"
#include "net/ui/quitstopper.h"
#include "sites/ao3/ui/ao3catdowndialog.h"
#include "sites/ffn/ffncatmanager.h"
#include "sites/ffn/ffnhost.h"
#include "sites/ffn/ui/ffncatdownload.h"
#include "sites/fim/fimhost.h"
#include "search/searchcore.h"
#include "search/ui/displaypanelcore.h"
#include "tabs/ui/ffnsearchtab.h"
#include "tabs/ui/fimsearchtab.h"
#include "tabs/ui/ao3panels.h"
#include "tabs/ui/ao3searchtab.h"
#include "tabs/ui/fimgrouptab.h"
#include "tabs/ui/googletab.h"
#include "tabs/ui/searchtab.h"

// Ids come from wxNewId during static initialisation, so they never clash with other ids drawn the
// same way.
const long VorlixFrame::idMenuAbout = wxNewId();
const long VorlixFrame::ID_STATUSBAR1 = wxNewId();

namespace {
// In the wx wildcard format, the part before '|' is shown to the user and the part after it is the
// filter pattern.
const wxString kVSSWildcard = "Vorlix Saved Search Files (*.vss)|*.vss";
const wxString kVSRWildcard = "Vorlix Saved Result Files (*.vsr)|*.vsr";
}  // namespace

// The starting size of 1000x750 at (50,50) is only provisional: MaximizeTest at the end of the
// constructor either centres or maximizes the frame.
VorlixFrame::VorlixFrame(wxWindow* parent, wxWindowID id)
    : vxShownAtOnce(parent, id, "Vorlix", wxPoint(50, 50), wxSize(1000, 750), wxDEFAULT_FRAME_STYLE, "id") {
  menubar = new wxMenuBar();
  // The File menu marks its tab-dependent items as unwanted, which must happen before
  // ApplyMenuStates runs further down.
  SetUpFileMenu(menubar);
  SetUpToolsMenu(menubar);
  auto* help = new wxMenu();
  help->Append(idMenuAbout, "About\tF1", "Show info about this application");
  menubar->Append(help, "Help");
  SetMenuBar(menubar);

  statusbar = new wxStatusBar(this, ID_STATUSBAR1, 0, "ID_STATUSBAR1");
  // The first field says where results were written and takes what the
  // download total (the fourth) leaves; the two between are unused.
  const int total_width = statusbar->GetTextExtent(ByteToSize(uint64_t(1023) << 40, true)).GetWidth() + 16;
  // A width of -1 makes the first field stretch, and 0 hides the two middle ones. The fourth field
  // fits the text that ByteToSize gives for 1023 << 40 bytes, plus 16 pixels.
  const int widths[4] = {-1, 0, 0, total_width};
  const int styles[4] = {wxSB_NORMAL, wxSB_NORMAL, wxSB_NORMAL, wxSB_NORMAL};
  statusbar->SetFieldsCount(4, widths);
  statusbar->SetStatusStyles(4, styles);
  SetStatusBar(statusbar);

  // The commands this frame serves; the rest stay greyed until their windows exist.
  using Handler = void (VorlixFrame::*)(wxCommandEvent&);
  const std::pair<int, Handler> commands[] = {
      {idMenuAbout, &VorlixFrame::OnAbout},
      {wxID_EXIT, &VorlixFrame::OnQuit},
      {vxID_AO3CATEGORIES, &VorlixFrame::OnAO3Categories},
      {vxID_FFNCATEGORIES, &VorlixFrame::OnFFNCategories},
      {vxID_DEFAULTSETTINGS, &VorlixFrame::OnDefaultDirs},
      {vxID_GLOBALSKELETONS, &VorlixFrame::OnEditGlobalSkeletons},
      {vxID_DIRUPDATE, &VorlixFrame::OnDirUpdate},
      {vxID_FICDOWNLOAD, &VorlixFrame::OnFicDownload},
      {vxID_UPDATEFICS, &VorlixFrame::OnUpdateFFNFic},
      {vxID_CLOSETAB, &VorlixFrame::OnCloseTab},
      {vxID_GLOBALFILTERS, &VorlixFrame::OnGlobalFilters},
      {vxID_NEWFFN, &VorlixFrame::OnNewFFNSearch},
      {vxID_NEWFIM, &VorlixFrame::OnNewFIMSearch},
      {vxID_NEWAO3, &VorlixFrame::OnNewAO3Search},
      {vxID_NEWGOOGLE, &VorlixFrame::OnNewGoogleSearch},
      {vxID_FIMGROUPS, &VorlixFrame::OnSearchFIMGroups},
      {vxID_OPEN, &VorlixFrame::OnOpenFile},
      {vxID_OPENRESULTS, &VorlixFrame::OnOpenSavedResults},
      {vxID_SAVESEARCH, &VorlixFrame::OnSaveFile},
      {vxID_SAVESEARCHAS, &VorlixFrame::OnSaveAsFile},
      {vxID_WRITEALL, &VorlixFrame::OnHtmlOutAll},
      {vxID_WRITECURRENT, &VorlixFrame::OnHtmlOutCurr},
      {vxID_SAVERESULTS, &VorlixFrame::OnSaveResults},
  };
  // Inserting the id into menu_handled_ is what makes HasMenuHandler true, so every item that has
  // no pair here stays greyed whatever SetEnabled asks for.
  for (const auto& [command, handler] : commands) {
    Bind(wxEVT_MENU, handler, this, command);
    menu_handled_.insert(command);
  }
  // onResize calls Skip, so the sizer's default layout still runs after the tabs are told the new
  // size.
  Bind(wxEVT_SIZE, &VorlixFrame::onResize, this);
  // The binding is limited to vxID_NOTEBOOK, so only page changes in this notebook refresh the
  // menus.
  Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &VorlixFrame::NotebookTabChanged, this, vxID_NOTEBOOK);
  Bind(wxEVT_CLOSE_WINDOW, &VorlixFrame::OnClose, this);
  // These run events carry the sending tab's window id in GetInt; the tracker maps that id back to
  // a page index.
  Bind(vx_MSG_SRCHNDONE_EVENT, &VorlixFrame::OnSearchStarted, this);
  Bind(vx_MSG_SRCHDONE_EVENT, &VorlixFrame::OnSearchDone, this);
  Bind(vx_UPDATE_ALLDONE_EVENT, &VorlixFrame::OnUpdateDone, this);
  Bind(vx_PP_SRCHFAIL_EVENT, &VorlixFrame::HandleSearchFail, this);
  Bind(vx_DOWNL_DATATOTAL_EVENT, &VorlixFrame::HandleDownloadTotal, this);
  // At this point every bound item is enabled except the six that SetUpFileMenu marked unwanted,
  // since no tab exists yet.
  ApplyMenuStates();

  sizer = new wxBoxSizer(wxVERTICAL);
  // wxNB_LEFT places the tab labels down the left side of the notebook.
  notebook = new wxNotebook(this, vxID_NOTEBOOK, wxDefaultPosition, wxDefaultSize, wxNB_LEFT,
                            "notebook");
  sizer->Add(notebook, 1, wxEXPAND, 0);
  SetSizer(sizer);
  pending_closes.clear();

  // The shared download total is read under down_mutex and shown in field 3; after this,
  // HandleDownloadTotal updates that field from events.
  uint64_t total;
  {
    wxMutexLocker lock(globalsettings::down_mutex);
    total = globalsettings::totaldown;
  }
  SetStatusText(ByteToSize(total, true), 3);
  MaximizeTest();
}

// The rungate is reopened only if StartQuit closed it. The global top-window pointer is cleared
// only while it still points at this frame.
VorlixFrame::~VorlixFrame() {
  if (quitting) vxrungate::Reopen();
  if (globalsettings::topwindow == this) {
    globalsettings::topwindow = nullptr;
    globalsettings::topwindowid = wxID_ANY;
  }
}

void VorlixFrame::SetUpFileMenu(wxMenuBar* bar) {
  const wxString& ffn = ffnsite::FFN_SITENAME;
  auto* file = new wxMenu();
  file->Append(vxID_NEWGOOGLE, "New Google Search...", "Create a Google Search");
  // Always on: without a catalogue the command tells what to do first (a
  // greyed item tells nothing, as the toolkit does not show its help).
  file->Append(vxID_NEWFFN, "New FFN Search...", "Create a " + ffn + " Search");
  file->Append(vxID_NEWFIM, "New FIM Search...", "Create a " + fimsite::FIM_SITENAME + " Search");
  file->Append(vxID_NEWAO3, "New AO3 Search...", "Create a " + AO3_SITENAME + " Search");
  file->Append(vxID_CLOSETAB, "Close current tab", "Closes the current toplevel tab.");
  file->Append(vxID_SAVESEARCH, "Save Search", "Save the search to a file");
  file->Append(vxID_SAVESEARCHAS, "Save Search As...", "Save the search to a file");
  file->Append(vxID_OPEN, "Open...", "Open a search");
  file->Append(vxID_OPENRESULTS, "Open Saved Results...", "Open an updateable " + ffn + " result");
  file->AppendSeparator();
  file->Append(vxID_WRITEALL, "Write results...", "Write all results to HTML files");
  file->Append(vxID_WRITECURRENT, "Write current results...",
               "Writes the current result category to an HTML file");
  file->Append(vxID_SAVERESULTS, "Save updatable results...",
               "Produces a result filer that includes the search for updating");
  file->AppendSeparator();
  file->Append(wxID_EXIT, "Quit\tAlt-F4", "Quit the application");
  bar->Append(file, "&File");

  // These items need a current tab. Marking them unwanted keeps them greyed at start, and
  // MenuEnabler turns them on later.
  for (int id : {vxID_CLOSETAB, vxID_SAVESEARCH, vxID_SAVESEARCHAS, vxID_WRITEALL,
                 vxID_WRITECURRENT, vxID_SAVERESULTS})
    menu_wanted[id] = false;
}

void VorlixFrame::SetUpToolsMenu(wxMenuBar* bar) {
  const wxString& ffn = ffnsite::FFN_SITENAME;
  auto* tools = new wxMenu();
  tools->Append(vxID_GLOBALFILTERS, "Global Filters...", "Load the global filter editor");
  tools->Append(vxID_GLOBALSKELETONS, "Global Skeletons...", "Load the global skeleton editor");
  tools->Append(vxID_DEFAULTSETTINGS, "Default Settings...", "Edit the default settings.");
  tools->AppendSeparator();
  tools->Append(vxID_FFNCATEGORIES, ffn + " Categories...", "Update " + ffn + " category data.");
  tools->Append(vxID_AO3CATEGORIES, "AO3 Categories...",
                "Update Archive Of Our Own category data.");
  tools->Append(vxID_FICDOWNLOAD, "Fic Download...", "Download a fanfic.");
  tools->Append(vxID_UPDATEFICS, "Update Fics...", "Update downloaded fanfics.");
  tools->Append(vxID_FIMGROUPS, "Search FIM Groups...", "Search the " + fimsite::FIM_SITENAME + " Groups");
  tools->Append(vxID_DIRUPDATE, "Update Directory...", "Update or sync a directory from another.");
  bar->Append(tools, "&Tools and Settings");
}

// The wish is recorded even for an unbound id, so a later ApplyMenuStates sees the same state.
// Example: SetEnabled(vxID_SAVESEARCH, true) enables the item because it is bound, while an
// unbound id stays grey.
void VorlixFrame::SetEnabled(int id, bool flag) {
  menu_wanted[id] = flag;
  menubar->Enable(id, flag && HasMenuHandler(id));
}

// An id that was never passed to SetEnabled counts as wanted, so tool items with no rule are on
// whenever they are bound.
bool VorlixFrame::MenuWanted(int id) const {
  const auto found = menu_wanted.find(id);
  return found == menu_wanted.end() || found->second;
}

bool VorlixFrame::HasMenuHandler(int id) const { return menu_handled_.count(id) > 0; }

void VorlixFrame::ApplyMenuStates() {
  for (size_t m = 0; m < menubar->GetMenuCount(); ++m) {
    for (wxMenuItem* item : menubar->GetMenu(m)->GetMenuItems()) {
      if (item->IsSeparator()) continue;
      // The same rule as SetEnabled, applied to every item across all top-level menus; separators
      // have no command and are skipped.
      item->Enable(MenuWanted(item->GetId()) && HasMenuHandler(item->GetId()));
    }
  }
}

// Both comparisons are strict. A 1000x750 frame in a 1920x1040 area fits and is centred; in a
// 1024x700 area the height fails, so the frame is maximized.
bool VorlixFrame::FitsOnDisplay(const wxSize& frame, const wxRect& client_area) {
  return frame.GetWidth() < client_area.GetWidth() && frame.GetHeight() < client_area.GetHeight();
}

void VorlixFrame::MaximizeTest() {
  // When the window is on no display, display 0 is used.
  int index = wxDisplay::GetFromWindow(this);
  wxDisplay display(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index));
  if (FitsOnDisplay(GetSize(), display.GetClientArea()))
    Centre(wxBOTH);
  else
    Maximize();
}

// The tracker entry is added before the notebook page, so tracker index i and notebook page i
// describe the same tab; ResizeCore, CurrentIndex and every tracker lookup by index depend on
// this. On a false return the tab was not added, and the caller destroys it.
bool VorlixFrame::PageLoad(wxWindow* tab, vx_tlPageType kind, const wxString& title) {
  if (!tab || title.IsEmpty()) return false;
  if (!tracker.AddPage(tab->GetId(), kind)) return false;
  // EscapeMnemonics doubles any '&' so that a search name shows literally instead of underlining a
  // letter. Passing true selects the new page.
  notebook->AddPage(tab, wxControl::EscapeMnemonics(title), true);
  CallResize();
  // The notebook does not report a change of page for its first page.
  MenuEnabler();
  return true;
}

// Returns null when there is no valid current index or when the page is not a DisplayPanelCore,
// for example an editor tab.
DisplayPanelCore* VorlixFrame::CurrentDisplayTab() const {
  int current = CurrentIndex();
  if (current < 0) return nullptr;
  return dynamic_cast<DisplayPanelCore*>(notebook->GetPage(static_cast<size_t>(current)));
}

vxMainSearchGroup* VorlixFrame::CurrentSearchTab() const {
  return dynamic_cast<vxMainSearchGroup*>(CurrentDisplayTab());
}

// The tab passes to the notebook on success; on failure it is destroyed here, so the caller must
// not use it after a false return.
bool VorlixFrame::AddSearchTab(vxMainSearchGroup* tab, vx_tlPageType kind, const wxString& title) {
  if (PageLoad(tab, kind, title)) return true;
  tab->Destroy();
  return false;
}

// The loop stops at the shorter of the tracker and notebook counts. Only HTML tabs are told the
// size, and they get the frame's size, not the page's.
void VorlixFrame::ResizeCore(const wxSize& size) {
  for (unsigned i = 0; i < tracker.GetCount() && i < notebook->GetPageCount(); ++i) {
    if (tracker.NotHtml(i)) continue;
    if (auto* tab = dynamic_cast<DisplayPanelCore*>(notebook->GetPage(i)))
      tab->WindowResized(static_cast<unsigned long>(size.GetWidth()),
                         static_cast<unsigned long>(size.GetHeight()));
  }
}

// Called after a page is added, so the new tab gets the current size without waiting for a resize
// event.
void VorlixFrame::CallResize() { ResizeCore(GetSize()); }

void VorlixFrame::onResize(wxSizeEvent& event) {
  ResizeCore(event.GetSize());
  event.Skip();
}

int VorlixFrame::CurrentIndex() const {
  int current = notebook->GetSelection();
  // While the notebook removes a page it can report a selection the tracker
  // no longer holds; callers run again once the removal is done.
  if (current == wxNOT_FOUND || static_cast<unsigned>(current) >= tracker.GetCount()) return -1;
  return current;
}

// The cases are: no tab turns everything off, Close included. A non-HTML tab leaves only Close on.
// An updater tab cannot save a search, and its HTML items follow readiness. A search tab allows
// Save As when idle, and Save only when it is idle and already saved. Example: an idle search tab
// that was never saved gets Save As on and Save off.
void VorlixFrame::MenuEnabler() {
  int current = CurrentIndex();
  if (current < 0) {
    SetEnabled(vxID_CLOSETAB, false);
    EnableMenus(false);
    return;
  }
  SetEnabled(vxID_CLOSETAB, true);
  unsigned index = static_cast<unsigned>(current);
  if (tracker.NotHtml(index)) {
    EnableMenus(false);
  } else if (tracker.IsUpdater(index)) {
    SetEnabled(vxID_SAVESEARCH, false);
    SetEnabled(vxID_SAVESEARCHAS, false);
    HtmlREnable(tracker.IsHtmlReady(index));
  } else {
    // A running search is not saved: its definition is in use.
    vxMainSearchGroup* tab = CurrentSearchTab();
    const bool idle = !tab || !tab->RunActive();
    SetEnabled(vxID_SAVESEARCHAS, idle);
    SetEnabled(vxID_SAVESEARCH, idle && tab && tab->HasBeenSaved());
    HtmlREnable(tracker.IsHtmlReady(index));
  }
}

// Save results is also limited to tabs that the tracker marks as FFN searches.
void VorlixFrame::HtmlREnable(bool flag) {
  SetEnabled(vxID_WRITEALL, flag);
  SetEnabled(vxID_WRITECURRENT, flag);
  int current = CurrentIndex();
  SetEnabled(vxID_SAVERESULTS, flag && current >= 0 && tracker.IsFFNSearch(current));
}

void VorlixFrame::EnableMenus(bool flag) {
  for (int id : {vxID_WRITEALL, vxID_WRITECURRENT, vxID_SAVESEARCH, vxID_SAVESEARCHAS,
                 vxID_SAVERESULTS})
    SetEnabled(id, flag);
}

// Skip lets the notebook's own handling of the page change go on.
void VorlixFrame::NotebookTabChanged(wxBookCtrlEvent& event) {
  MenuEnabler();
  event.Skip();
}

// A window id unknown to the tracker never matches, because current is non-negative here.
bool VorlixFrame::IsCurrentTab(int window_id) const {
  int current = CurrentIndex();
  return current >= 0 && current == tracker.GetWindowIndex(window_id);
}

// Only the current tab's menus are refreshed now; other tabs get theirs from NotebookTabChanged
// when they are selected.
void VorlixFrame::OnSearchStarted(wxCommandEvent& event) {
  tracker.SetHtmlReady(event.GetInt(), false);
  if (IsCurrentTab(event.GetInt())) MenuEnabler();
}

// Acts only for ids that OnCloseTab deferred. The busy cursor that OnCloseTab left on is ended
// here even if the tab has already gone, which balances that begin.
void VorlixFrame::ClosePending(int window_id) {
  if (pending_closes.erase(window_id) == 0) return;
  int index = tracker.GetWindowIndex(window_id);
  if (index >= 0) CloseTabAt(static_cast<unsigned>(index));
  wxEndBusyCursor();
}

// Readiness is set before the menus are refreshed, so Write becomes available. A deferred close
// then removes the tab, and RunEnded last updates the quit's wait set.
void VorlixFrame::RunDone(int window_id) {
  tracker.SetHtmlReady(window_id, true);
  if (IsCurrentTab(window_id)) MenuEnabler();
  ClosePending(window_id);
  RunEnded(window_id);
}

void VorlixFrame::OnSearchDone(wxCommandEvent& event) { RunDone(event.GetInt()); }

// The numbered log lines trace this handler's steps together with the selected page and the
// sender's tracker index.
void VorlixFrame::OnUpdateDone(wxCommandEvent& event) {
  vxXLogMessage("VorlixFrame::OnUpdateDone", 1);
  vxXLogMessageI("VorlixFrame::OnUpdateDone", 2, notebook->GetSelection());
  vxXLogMessageI("VorlixFrame::OnUpdateDone", 3, tracker.GetWindowIndex(event.GetInt()));
  RunDone(event.GetInt());
  vxXLogMessage("VorlixFrame::OnUpdateDone", 4);
}

// Example: a search tab whose window id the tracker knows is used as is; otherwise the event's own
// id names the sender.
void VorlixFrame::HandleSearchFail(wxCommandEvent& event) {
  // Search tabs pass their window id as the integer, the FFN updater as the
  // event's id.
  int sender = tracker.GetWindowIndex(event.GetInt()) >= 0 ? event.GetInt() : event.GetId();
  // The run's start took back what the tab offered; what it offers after
  // a failed run is the tab's to say. A deferred close is due, and the
  // menus of an idle tab.
  if (IsCurrentTab(sender)) MenuEnabler();
  // The same end-of-run follow-up as RunDone, but readiness is left unchanged.
  ClosePending(sender);
  RunEnded(sender);
}

// The event's string is shown as is; its formatting is done by the sender.
void VorlixFrame::HandleDownloadTotal(wxCommandEvent& event) {
  SetStatusText(event.GetString(), 3);
}

// Callers treat true as a promise that an end-of-run event will follow, and wait for it through
// pending_closes or runs_to_end. False means there is nothing to wait for.
bool VorlixFrame::AskTabToStop(unsigned index) {
  if (tracker.IsUpdater(index)) {
    auto* update = dynamic_cast<vxUpdateTopLevel*>(notebook->GetPage(index));
    return update && update->OrderStop();
  }
  if (tracker.IsFicUpdate(index)) {
    auto* updater = dynamic_cast<vxFic_UpdateDisplay*>(notebook->GetPage(index));
    return updater && updater->StopUpdate();
  }
  // No other tab runs anything.
  if (!tracker.FromMSG(index)) return false;
  // Tabs marked FromMSG are search groups; CStop reports whether a stop was started.
  auto* tab = dynamic_cast<vxMainSearchGroup*>(notebook->GetPage(index));
  return tab && tab->CStop();
}

// If there are no global filters, the command does nothing and gives no message.
void VorlixFrame::OnGlobalFilters(wxCommandEvent&) {
  if (!filterglobals::global_filters) return;
  auto* editor =
      new vxGlobalFilterEditor(notebook, wxID_ANY, filterglobals::global_filters.get());
  if (!PageLoad(editor, vxt_GLOBFILTER, "Global Filters Editor")) {
    editor->Destroy();
    return;
  }
  // One editor at a time: closing its tab enables the command again.
  SetEnabled(vxID_GLOBALFILTERS, false);
}

// The busy cursor is ended on every path except a deferred close, where ClosePending ends it once
// the run reports back. A second request for a tab already waiting is ignored.
void VorlixFrame::OnCloseTab(wxCommandEvent&) {
  int current = CurrentIndex();
  if (current < 0) return;
  unsigned index = static_cast<unsigned>(current);
  wxBeginBusyCursor();
  // The tab's kind and window id are read before the close, because closing shifts the indices.
  bool filter_editor = tracker.IsGlobEdit(index);
  bool skeleton_editor = tracker.IsGlobSkel(index);
  const int window_id = notebook->GetPage(index)->GetId();
  if (pending_closes.count(window_id)) {
    wxEndBusyCursor();  // already asked; its close is on the way
    return;
  }
  // This same tab closes when its run reports that it ended.
  if (AskTabToStop(index)) {
    pending_closes.insert(window_id);
    return;
  }
  // The editor commands were made unwanted when their tab opened; closing the tab allows them
  // again.
  if (filter_editor) SetEnabled(vxID_GLOBALFILTERS, true);
  if (skeleton_editor) SetEnabled(vxID_GLOBALSKELETONS, true);
  CloseSearch();
  wxEndBusyCursor();
}

void VorlixFrame::CloseSearch() {
  int current = CurrentIndex();
  if (current >= 0) CloseTabAt(static_cast<unsigned>(current));
  MenuEnabler();
}

// The tracker entry goes first, so any page-change event during DeletePage sees a selection past
// the tracker's count, which CurrentIndex rejects. MenuEnabler then runs with the final state.
void VorlixFrame::CloseTabAt(unsigned index) {
  // An FFN tab gives its catalogue slot back as it goes.
  tracker.RemovePage(index);
  notebook->DeletePage(index);
  MenuEnabler();
}

void VorlixFrame::OnNewFFNSearch(wxCommandEvent&) {
  wxString why, caption;
  if (!vxFFNMain::CanOpen(why, caption)) {
    vxmsg::Show(why, caption, wxOK | wxICON_ERROR);
    return;
  }
  // The number is the page count before adding. Example: with two tabs the title is "FFN Search
  // 2"; if one is closed, the next title is "FFN Search 1" again.
  const wxString title = wxString::Format("FFN Search %u", static_cast<unsigned>(notebook->GetPageCount()));
  AddSearchTab(new vxFFNMain(notebook, wxID_ANY, nullptr, true), vxt_FFN, title);
}

void VorlixFrame::OnNewFIMSearch(wxCommandEvent&) {
  // Unlike FFN and AO3, FIM, Google and group searches open without a CanOpen check.
  const wxString title = wxString::Format("FIM Search %u", static_cast<unsigned>(notebook->GetPageCount()));
  AddSearchTab(new vxFIMMain(notebook, wxID_ANY, nullptr, true), vxt_FIM, title);
}

void VorlixFrame::OnNewAO3Search(wxCommandEvent&) {
  wxString why, caption;
  if (!vxAO3Main::CanOpen(why, caption)) {
    vxmsg::Show(why, caption, wxOK | wxICON_ERROR);
    return;
  }
  const wxString title = wxString::Format("AO3 Search %u", static_cast<unsigned>(notebook->GetPageCount()));
  AddSearchTab(new vxAO3Main(notebook, wxID_ANY, nullptr, true), vxt_AO3, title);
}

void VorlixFrame::OnNewGoogleSearch(wxCommandEvent&) {
  const wxString title = wxString::Format("Google Search %u", static_cast<unsigned>(notebook->GetPageCount()));
  AddSearchTab(new vxGoogleMain(notebook, wxID_ANY, nullptr, true), vxt_GOOGLE, title);
}

void VorlixFrame::OnSearchFIMGroups(wxCommandEvent&) {
  const wxString title = wxString::Format("FIM Group Search %u", static_cast<unsigned>(notebook->GetPageCount()));
  AddSearchTab(new vxFIMGroupMain(notebook, wxID_ANY, nullptr, true), vxt_FIMGROUP, title);
}

void VorlixFrame::OnOpenFile(wxCommandEvent&) {
  wxString path;
  if (!GetFileNameVSS(path, false)) return;
  wxString error, type;
  // On failure the search is null, and error (and type, when known) say why. The unique_ptr
  // deletes the search on every early return.
  std::unique_ptr<vxSearchCore> search(MakeSearchFromFile(path, error, &type));
  if (!search) {
    // Saved results are no search: the user has only picked the wrong command.
    if (type == vxFFN_UpdateBundle().GetTypeID())
      error = "This is a file of saved results, not a search: open it with File > Open Saved "
              "Results... FILE: " + path;
    vxmsg::ShowFileError(vxmsg::FileErrorTitle::FileOpenFailed, error);
    return;
  }
  // Each known type id moves the search into a tab of that kind; an id not listed opens nothing,
  // and the search is deleted on return.
  if (search->GetTypeID() == "FFNSearch") {
    wxString why, caption;
    if (!vxFFNMain::CanOpen(why, caption)) {
      vxmsg::Show(why, caption, wxOK | wxICON_ERROR);
      return;
    }
    auto* tab = new vxFFNMain(notebook, wxID_ANY, std::move(search), true);
    AddSearchTab(tab, vxt_FFN, ffnsite::FFN_SITENAME + " Search: " + tab->GetSearchName());
  } else if (search->GetTypeID() == "FIMSearch") {
    auto* tab = new vxFIMMain(notebook, wxID_ANY, std::move(search), true);
    AddSearchTab(tab, vxt_FIM, fimsite::FIM_SITENAME + " Search: " + tab->GetSearchName());
  } else if (search->GetTypeID() == "AO3Search") {
    wxString why, caption;
    if (!vxAO3Main::CanOpen(why, caption)) {
      vxmsg::Show(why, caption, wxOK | wxICON_ERROR);
      return;
    }
    auto* tab = new vxAO3Main(notebook, wxID_ANY, std::move(search), true);
    AddSearchTab(tab, vxt_AO3, AO3_SITENAME + " Search: " + tab->GetSearchName());
  } else if (search->GetTypeID() == "GoogleSearch") {
    auto* tab = new vxGoogleMain(notebook, wxID_ANY, std::move(search), true);
    AddSearchTab(tab, vxt_GOOGLE, "Google Search: " + tab->GetSearchName());
  } else if (search->GetTypeID() == "FIMGroupSearch") {
    auto* tab = new vxFIMGroupMain(notebook, wxID_ANY, std::move(search), true);
    AddSearchTab(tab, vxt_FIMGROUP, fimsite::FIM_SITENAME + " Group Search: " + tab->GetSearchName());
  }
}

// The numbered log lines trace the steps. The busy cursor lasts for the whole handler. The bundle
// is read against the FFN catalogue's holder when a catalogue manager exists, and against null
// otherwise.
void VorlixFrame::OnOpenSavedResults(wxCommandEvent&) {
  const wxString fname = "VorlixFrame::OnOpenSavedResults";
  vxXLogMessage(fname, 1);
  wxString path;
  if (!GetFileNameVSR(path, false)) return;
  vxXLogMessage(fname, 2, path);
  wxBusyCursor busy;
  wxString error, caption;
  vxmsg::FileErrorTitle failure = vxmsg::FileErrorTitle::FileError;
  vxFFN_CatManager* manager = ffn_catorganizer::main_manager.get();
  std::unique_ptr<vxFFN_UpdateBundle> bundle =
      vxReadBundle(path, manager ? manager->GetHolder() : nullptr, failure, error);
  if (!bundle) {
    vxmsg::ShowFileError(failure, error);
    return;
  }
  vxXLogMessage(fname, 3);
  // The tab needs a search slot of its own.
  if (!vxFFNMain::CanOpen(error, caption)) {
    vxmsg::Show(error, caption, wxOK | wxICON_ERROR);
    return;
  }
  auto* tab = new vxUpdateTopLevel(notebook, std::move(bundle), wxID_ANY, "vxUpdateDisplay");
  if (!PageLoad(tab, vxt_FFNUPDATE, tab->GetSearchName())) {
    tab->Destroy();
    return;
  }
  vxXLogMessage(fname, 13);
  // Old results are loaded only once the page is in place in the notebook and tracker.
  tab->LoadOld();
}

void VorlixFrame::OnSaveFile(wxCommandEvent&) {
  if (vxMainSearchGroup* tab = CurrentSearchTab()) tab->SaveToFile();
}

// MenuEnabler runs afterwards because a first save makes HasBeenSaved true, which enables Save.
void VorlixFrame::OnSaveAsFile(wxCommandEvent&) {
  vxMainSearchGroup* tab = CurrentSearchTab();
  if (!tab) return;
  wxString path;
  if (!GetFileNameVSS(path, true, tab->GetDisplayName())) return;
  tab->SaveToFile(path);
  MenuEnabler();
}

void VorlixFrame::OnHtmlOutAll(wxCommandEvent&) {
  if (DisplayPanelCore* tab = CurrentDisplayTab()) SayWhereWritten(tab->WriteAll2Html(), *tab);
}

void VorlixFrame::OnHtmlOutCurr(wxCommandEvent&) {
  if (DisplayPanelCore* tab = CurrentDisplayTab()) SayWhereWritten(tab->WriteCurrent2Html(), *tab);
}

void VorlixFrame::SayWhereWritten(bool written, const DisplayPanelCore& tab) {
  const wxArrayString& files = tab.WrittenFiles();
  // A failed write has said why in its box; an earlier write's line would
  // now mislead.
  if (!written || files.empty()) {
    SetStatusText(wxEmptyString, 0);
    return;
  }
  if (files.size() == 1) {
    SetStatusText("Results written to " + files[0], 0);
    return;
  }
  wxArrayString folders;
  wxString where;
  for (const wxString& file : files) {
    const wxString folder = wxFileName(file).GetPath();
    if (folders.Index(folder) != wxNOT_FOUND) continue;
    where += (folders.empty() ? "" : ", ") + folder;
    folders.push_back(folder);
  }
  SetStatusText(wxString::Format("%zu result files written to ", files.size()) + where, 0);
}

// An updater tab writes its own bundle. Otherwise only an FFN search tab can save results; any
// other tab does nothing.
void VorlixFrame::OnSaveResults(wxCommandEvent&) {
  const int current = CurrentIndex();
  if (current >= 0 && tracker.IsUpdater(static_cast<unsigned>(current))) {
    auto* update = dynamic_cast<vxUpdateTopLevel*>(notebook->GetPage(current));
    wxString path;
    if (update && GetFileNameVSR(path, true, update->GetSearchName())) update->WriteFFNBundle(path);
    return;
  }
  auto* tab = dynamic_cast<vxFFNMain*>(CurrentSearchTab());
  if (!tab) return;
  wxString path;
  if (!GetFileNameVSR(path, true, tab->GetDisplayName())) return;
  tab->WriteFFNBundle(path);
}

// Saving starts in GSaveDir, with its flag set when the current tab is a Google search, and offers
// name + ".vss" with an overwrite prompt. Opening starts in globaldirs[5] with no file name.
VorlixFrame::FileQuestion VorlixFrame::FileQuestionVSS(bool save, const wxString& name) {
  if (save) {
    int current = CurrentIndex();
    bool google = current >= 0 && tracker.GetType(current) == vxt_GOOGLE;
    return {this, "Specify the Save filename", globalsettings::GSaveDir(google), name + ".vss", kVSSWildcard,
            wxFD_SAVE | wxFD_OVERWRITE_PROMPT};
  }
  return {this, "Specify the File to open", (*globalsettings::globaldirs)[5], wxEmptyString, kVSSWildcard, wxFD_OPEN};
}

// Saved results use globaldirs[3] for both saving and opening.
VorlixFrame::FileQuestion VorlixFrame::FileQuestionVSR(bool save, const wxString& name) {
  const wxString& dir = (*globalsettings::globaldirs)[3];
  if (save) return {this, "Specify the Save filename", dir, name + ".vsr", kVSRWildcard, wxFD_SAVE | wxFD_OVERWRITE_PROMPT};
  return {this, "Specify the File to open", dir, wxEmptyString, kVSRWildcard, wxFD_OPEN};
}

namespace {
// A function-local static, built on first use, so SetPathAsker can replace the dialog for every
// later call. The default returns false on any answer but OK.
VorlixFrame::PathAsker& Asker() {
  static VorlixFrame::PathAsker asker = [](const VorlixFrame::FileQuestion& question, wxString& path) {
    wxFileDialog dialog(question.parent, question.message, question.directory, question.filename,
                        question.wildcard, question.style);
    if (vxmsg::ShowDialog(dialog) != wxID_OK) return false;
    path = dialog.GetPath();
    return true;
  };
  return asker;
}

// The path is cleared first, so a cancelled or empty answer never leaves an old value; success
// needs both a true answer and a non-empty path.
bool AskPath(const VorlixFrame::FileQuestion& question, wxString& path) {
  path.Clear();
  return Asker()(question, path) && !path.empty();
}
}  // namespace

// Returns the previous asker so the caller can put it back.
VorlixFrame::PathAsker VorlixFrame::SetPathAsker(PathAsker asker) {
  PathAsker previous = Asker();
  Asker() = std::move(asker);
  return previous;
}

namespace {
// By default std::_Exit ends the process at once, without atexit handlers or static destructors.
// ForcedClose calls it only after SaveAtFinish has run.
VorlixFrame::ProcessEnder& Ender() {
  static VorlixFrame::ProcessEnder ender = [] { std::_Exit(EXIT_SUCCESS); };
  return ender;
}
}  // namespace

VorlixFrame::ProcessEnder VorlixFrame::SetProcessEnder(ProcessEnder ender) {
  ProcessEnder previous = Ender();
  Ender() = std::move(ender);
  return previous;
}

bool VorlixFrame::GetFileNameVSS(wxString& path, bool save, const wxString& name) {
  return AskPath(FileQuestionVSS(save, name), path);
}

bool VorlixFrame::GetFileNameVSR(wxString& path, bool save, const wxString& name) {
  return AskPath(FileQuestionVSR(save, name), path);
}

void VorlixFrame::OnAbout(wxCommandEvent&) {
  vxmsg::Show(wxString(wxVERSION_STRING) + "-Linux" + "-Unicode build", "Welcome to...",
              wxOK | wxCENTRE);
}

void VorlixFrame::OnQuit(wxCommandEvent&) { StartQuit(); }

void VorlixFrame::OnAO3Categories(wxCommandEvent&) {
  // A window closed during its run is hidden until the run has ended: it
  // shows again with that run. Otherwise a new window per use; it deletes
  // itself when closed.
  if (ShowClosedDuringRun<vxAO3Cat_DownDialog>(this)) return;
  (new vxAO3Cat_DownDialog(this, vxID_AO3CATDOWNLOAD))->Show(true);
}

// ffncat_window keeps the single catalogue window. When ShowAgain returns false, a new window
// replaces the pointer. Without a catalogue manager, nothing opens.
void VorlixFrame::OnFFNCategories(wxCommandEvent&) {
  // One window: shown, or hidden because it was closed while its run still
  // stops, it comes to the front with its run.
  if (ffncat_window && ffncat_window->ShowAgain()) return;
  if (!ffn_catorganizer::main_manager) return;
  ffncat_window = new vxFFNCatDownloadStatus(this, vxID_FFNCATDOWNLOAD, ffn_catorganizer::main_manager.get());
  ffncat_window->Show(true);
}

void VorlixFrame::OnDefaultDirs(wxCommandEvent&) {
  // A new window per use; it deletes itself when closed.
  (new vxDefaultDirsDialog(this, wxID_ANY, "DefaultDirsDialog"))->Show(true);
}

// As with the filter editor, the command stays greyed until this tab closes and OnCloseTab allows
// it again.
void VorlixFrame::OnEditGlobalSkeletons(wxCommandEvent&) {
  auto* editor = new vxGlobalSkeletonEdit(notebook, wxID_ANY, mainskelc.get());
  if (!PageLoad(editor, vxt_GLOBSKEL, "Global Skeleton Editor")) {
    editor->Destroy();
    return;
  }
  SetEnabled(vxID_GLOBALSKELETONS, false);
}

void VorlixFrame::OnDirUpdate(wxCommandEvent&) {
  // As the catalogue windows: a window closed while its run lives (running
  // or paused) comes back with that run. Otherwise a new window per use;
  // closed while idle it deletes itself, closed during a run it goes once
  // the run has exited.
  if (ShowClosedDuringRun<vxUpdateDirectory_Dialog>(this)) return;
  (new vxUpdateDirectory_Dialog(this, wxID_ANY, "Directory Sync/Update Tool",
                                "UpdateDirectory_Dialog"))
      ->Show(true);
}

void VorlixFrame::OnFicDownload(wxCommandEvent&) {
  // As the catalogue windows: a download dialog closed while its run lives
  // (running or paused, waiting for Resume) comes back with that run, the
  // one hidden longest first; a new dialog opens only when none is hidden so.
  if (ShowClosedDuringRun<vxDown_DialogCore>(this)) return;
  (new vxDown_Dialog2(this, vxID_FICDOWN_DIALOG2, "Download a Fic"))->Show(true);
}

// The command is never disabled here, so several updater tabs can be open at once.
void VorlixFrame::OnUpdateFFNFic(wxCommandEvent&) {
  auto* tab = new vxFic_UpdateDisplay(notebook, wxID_ANY, "Fic_UpdateDisplay");
  if (!PageLoad(tab, vxt_FICUPDATE, "Fanfics Updater")) tab->Destroy();
}

// After the quit has saved, any close simply destroys the frame. A close that can be vetoed
// becomes a normal quit, and one that cannot runs ForcedClose, which finishes before returning.
void VorlixFrame::OnClose(wxCloseEvent& event) {
  if (quit_done) {
    Destroy();
    return;
  }
  // Closing the window by any means quits properly, so nothing is lost.
  if (event.CanVeto()) {
    event.Veto();
    StartQuit();
    return;
  }
  ForcedClose();
}

// The quitting flag makes repeated calls do nothing. The ++quit_steps_ hold keeps
// FinishWhenRunsEnded from queueing the finish while tabs and tools are still being asked to stop.
void VorlixFrame::StartQuit() {
  if (quitting) return;
  quitting = true;
  vxrungate::CloseForQuit();
  ++quit_steps_;  // its yields may handle the end of a run
  vxXLogMessage("VorlixFrame::OnQuit", 1);
  wxBeginBusyCursor();
  quit_notice = new vxTextStatusDialog(
      this, wxID_ANY, "The Application is closing",
      "Please wait while information is saved. This could take a few minutes.", wxSize(400, 80));
  quit_notice->Show();
  // No window but the notice takes input: nothing new is started.
  quit_disabler_ = std::make_unique<wxWindowDisabler>(quit_notice);
  // Let the notice paint before the saving starts.
  wxYield();
  // Two yields and 600 ms of sleep in total let the notice paint.
  wxMilliSleep(400);
  wxYield();
  wxMilliSleep(200);
  // Tabs that accepted a stop are waited for by window id until RunEnded removes them.
  for (unsigned i = 0; i < tracker.GetCount(); ++i) {
    if (AskTabToStop(i)) {
      wxWindow* tab = notebook->GetPage(i);
      runs_to_end.insert(tab->GetId());
    }
  }
  // Runs of tool windows stop first (a catalogue download drops its
  // catalogue).
  for (wxWindow* child : GetChildren()) {
    auto* tool = dynamic_cast<vxQuitStopper*>(child);
    // The callback lets a tool report its end through RunEnded, which removes it from the wait
    // set.
    if (tool != nullptr && tool->StopForQuit([this](int id) { RunEnded(id); }))
      runs_to_end.insert(child->GetId());
  }
  // Releasing the hold and then checking queues the finish at once when nothing was asked to stop.
  --quit_steps_;
  FinishWhenRunsEnded();
}

// Outside a quit, or after its save, the end of a run changes nothing. Erasing an id that is not
// in the set is harmless.
void VorlixFrame::RunEnded(int window_id) {
  if (!quitting || quit_done) return;
  runs_to_end.erase(window_id);
  FinishWhenRunsEnded();
}

// finish_queued_ keeps at most one FinishQuit queued. CallAfter runs it later from the event loop,
// not on the current stack.
void VorlixFrame::FinishWhenRunsEnded() {
  if (quit_done || finish_queued_ || quit_steps_ > 0 || !runs_to_end.empty()) return;
  finish_queued_ = true;
  CallAfter(&VorlixFrame::FinishQuit);
}

// The conditions are checked again because runs or steps may have started since it was queued. The
// flag is cleared first so the step can be queued again.
void VorlixFrame::FinishQuit() {
  finish_queued_ = false;
  if (quit_done || quit_steps_ > 0 || !runs_to_end.empty()) return;
  // A window's last notices (a download's done or abort) may still wait in
  // the queue; they reach the stores before the stores go.
  if (wxTheApp->HasPendingEvents()) {
    FinishWhenRunsEnded();
    return;
  }
  SaveAndClose();
}

// quit_done is set before saving, so events handled meanwhile either do nothing (RunEnded,
// FinishQuit) or just destroy the frame (OnClose). The disabler is released before the notice it
// names is destroyed, and the busy cursor from StartQuit ends here.
void VorlixFrame::SaveAndClose() {
  quit_done = true;
  bool written = WriteAtFinish();
  vxXLogMessageB("VorlixFrame::OnQuit", 2, written);
  quit_disabler_.reset();
  if (quit_notice) {
    quit_notice->Destroy();
    quit_notice = nullptr;
  }
  wxEndBusyCursor();
  Destroy();
}

// The event loop is spun until every run has ended or kForcedCloseWaitMs has passed. The extra
// quit step keeps the finish queued by RunEnded from acting during the wait.
void VorlixFrame::ForcedClose() {
  StartQuit();
  ++quit_steps_;
  const wxLongLong until = wxGetLocalTimeMillis() + kForcedCloseWaitMs;
  while (!runs_to_end.empty() && wxGetLocalTimeMillis() < until) {
    // Passing true makes Yield return quietly if a yield is already in progress.
    wxTheApp->Yield(true);
    if (!runs_to_end.empty()) wxMilliSleep(10);
  }
  if (runs_to_end.empty()) {
    // The windows' last notices reach the stores first; the queued last
    // step finds a step on the stack and does nothing.
    wxTheApp->ProcessPendingEvents();
    --quit_steps_;
    // Nothing waits for this close to come back: save before returning,
    // unless it came inside another step of Quit, which goes on from here.
    if (quit_steps_ > 0 || quit_done)
      FinishWhenRunsEnded();
    else
      SaveAndClose();
    return;
  }
  // The wait timed out with runs still alive: SaveAtFinish saves what it can, and the process ends
  // through Ender without destroying the frame.
  --quit_steps_;
  quit_done = true;
  bool written = SaveAtFinish();
  vxXLogMessageB("VorlixFrame::OnQuit", 3, written);
  Ender()();
}
