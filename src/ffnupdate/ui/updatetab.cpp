/*
 * Builds the update tab: a notebook whose results page pairs the result pages with the update
 * panel, next to read-only pages for the search data and, where the search has them, its custom
 * filters and categories. The tab hands its bundle to the display and the panel; the panel runs
 * the phases and reports their end with vx_UPDATE_ALLDONE_EVENT, which the tab turns into a done
 * or fail notice queued to the window two levels up. Writing refuses while the panel's work is
 * live, and the row menu's story actions go through SavedStory, which finds the saved story by
 * category and id.
 */
#include "ffnupdate/ui/updatetab.h"

#include <wx/filepicker.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <vector>

#include "core/ficextract.h"
#include "core/ficmark.h"
#include "core/msgbox.h"
#include "core/tracelog.h"
#include "core/ui/widgets.h"
#include "editors/ui/categoryeditors.h"
#include "editors/ui/filtermapeditor.h"
#include "ffnupdate/ffnbundle.h"
#include "ffnupdate/ui/updatepanel.h"
#include "fics/ui/downdialog.h"
#include "filters/categories.h"
#include "filters/filtermap.h"
#include "filters/makefilter.h"
#include "net/threadevent.h"
#include "net/ui/progresspanels.h"
#include "sites/ffn/ffncatmanager.h"
#include "sites/ffn/ffnitemcoll.h"
#include "sites/ffn/ffnrescoll.h"
#include "sites/ffn/ffnsearch.h"
#include "sites/ffn/ui/ffncatpicker.h"
#include "sites/ffn/ui/ffnresultdisplay.h"
#include "tabs/ui/ffnpanels.h"

namespace {
// The mark store that OnFicMark writes FFN stories' marks to.
constexpr unsigned kFFNMarkStore = 0;
// The FFN filter types, for the read-only filter list.
constexpr unsigned kFFNFilterTypes = 5;

// May return null; the constructor and destructor check it before each use.
vxFFN_CatManager* Manager() { return ffn_catorganizer::main_manager.get(); }
}  // namespace

// ---------------------------------------------------------------- results page

vxUpdateDisplay::vxUpdateDisplay(wxWindow* parent, std::shared_ptr<vxFFN_UpdateBundle> given,
                                 wxWindowID id, const wxString& name)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name),
      bundle(std::move(given)) {
  wxASSERT_MSG(bundle && bundle->GetSearch(), "the display shows a bundle's search");
  vxFFNSearch* search = bundle->GetSearch();
  results = new vxHtmlResultCollection_FFN(this, wxID_ANY);
  vxCategories* categories = search->GetCategories();
  // The search gets the result pages as its handler only when their viewers could be set up for
  // its categories; otherwise it is given none here.
  if (categories && results->SetupViewers(categories))
    search->SetResultHandler(results, categories->UsesDefault(), categories->GetCount());
  panel = new vxUpDMainpanel(this, bundle, wxID_ANY, "vxUpDMainpanel");
  // After what the last run's threads sent the pages: queued behind it.
  panel->SetSavedShower([this](bool unmerged) {
    // unmerged passes straight through: true after a run that ended without a merge, false before
    // a later Start's phase 2.
    results->CallAfter([this, unmerged] { results->ShowAfresh(unmerged); });
  });
  sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(results, 1, wxEXPAND | wxALL, 3);
  sizer->Add(panel, 0, wxEXPAND | wxALL, 3);
  SetSizer(sizer);
  Fit();
}

// The display is laid out again whether or not the panel reported a change.
bool vxUpdateDisplay::ChangeBHeight(int height) {
  const bool changed = panel->ChangeBHeight(height);
  Layout();
  return changed;
}

bool vxUpdateDisplay::ChangeMode(bool compact) {
  const bool changed = panel->ChangeMode(compact);
  Layout();
  return changed;
}

// ---------------------------------------------------------------- search data page

vxFFNUpd_Panel2::vxFFNUpd_Panel2(wxWindow* parent, vxFFNSearch* shown, wxWindowID id,
                                 const wxString& name)
    : wxScrolledWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxHSCROLL | wxVSCROLL, name), search(shown) {
  wxASSERT_MSG(parent && shown, "the page shows a search");
  nameeditor = new vxNameDescEditor(this, wxID_ANY, false, false, wxID_ANY, "default name", "",
                                    "vxNameDescEditor");
  nameeditor->SetFromObj(search);
  // Starts at the categories' base folder; OnDirPicked writes a new choice back to it.
  dirpicker = new vxDirPicker(this, wxID_ANY, false, search->GetCategories()->GetBaseDir(), "vxDirPicker");
  category_display = new vxCPickerDispl(this, wxID_ANY, search->GetSelector(), "vxCPickerDispl");
  options = new vxFFN_ESearchOptions(this, search, true, false);
  options->LoadFromSearch(search);
  filter_display = new vxFFN_DFE(this, wxID_ANY, search);
  rowsizer = new wxBoxSizer(wxHORIZONTAL);
  rowsizer->Add(category_display, 1, wxEXPAND | wxALL, 2);
  rowsizer->Add(filter_display, 3, wxEXPAND | wxALL, 2);
  mainsizer = new wxBoxSizer(wxVERTICAL);
  mainsizer->Add(nameeditor, 0, wxEXPAND | wxALL, 3);
  mainsizer->Add(dirpicker, 0, wxEXPAND | wxALL, 3);
  mainsizer->Add(rowsizer, 1, wxEXPAND | wxALL, 3);
  mainsizer->Add(options, 0, wxEXPAND | wxALL, 3);
  SetSizer(mainsizer);
  SetScrollRate(10, 10);
  FitInside();
  Layout();
  // The category, filter and option views only show the search: they are disabled once laid out,
  // leaving the folder picker live.
  category_display->Disable(true);
  filter_display->Disable(true);
  options->Disable(true);
  Bind(wxEVT_DIRPICKER_CHANGED, &vxFFNUpd_Panel2::OnDirPicked, this);
}

void vxFFNUpd_Panel2::OnDirPicked(wxFileDirPickerEvent& event) {
  // Skipped so the event also reaches the tab, whose own binding reloads the category page's file
  // pickers.
  event.Skip();
  search->GetCategories()->SetBaseDir(dirpicker->GetPath());
}

// ---------------------------------------------------------------- tab

vxUpdateTopLevel::vxUpdateTopLevel(wxWindow* parent, std::unique_ptr<vxFFN_UpdateBundle> given,
                                   wxWindowID id, const wxString& name)
    : DisplayPanelCore(parent, id, name), bundle(std::move(given)) {
  wxASSERT_MSG(bundle && bundle->CheckSourceNNull(), "the tab updates a bundle read from a file");
  vxFFNSearch* search = bundle->GetSearch();
  // The search marks its categories in a slot of its own.
  if (Manager()) slot = Manager()->RegisterSearch(this);
  if (slot >= 0) search->SetData(search->GetHolder(), static_cast<unsigned>(slot));

  notebook = new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "notebook");
  display = new vxUpdateDisplay(notebook, bundle, wxID_ANY, "vxUpdateDisplay");
  searchpage = new vxFFNUpd_Panel2(notebook, search, wxID_ANY, "vxFFNUpd_Panel2");
  // The filter page exists only when the local map has entries; filterpage otherwise stays null
  // and gets no notebook page.
  if (search->GetLocalMap() && search->GetLocalMap()->GetCount() > 0) {
    filterpage = new vxFilterMapEditor(notebook, wxID_ANY, search->GetLocalMap(), false,
                                       filterglobals::fclist[kFFNFilterTypes].get());
    filterpage->DisableContents(true);
  }
  // The category page exists only when the search has categories; WindowResized and the page list
  // test categorypage before use.
  if (search->GetCategories() && search->GetCategories()->GetCount() > 0) {
    // Scrolls where the editor needs more room than the window gives it.
    categoryscroller = new wxScrolledWindow(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                            wxHSCROLL | wxVSCROLL, "Categories Page");
    categoryscroller->SetScrollRate(10, 10);
    categorypage = new vxMainCategoriesEditor(categoryscroller, search->GetCategories(), wxID_ANY,
                                              "vxMainCategoriesEditor");
    auto* fill = new wxBoxSizer(wxVERTICAL);
    fill->Add(categorypage, 1, wxEXPAND);
    categoryscroller->SetSizer(fill);
    categorypage->SetUnEditable(true);
    // The search data page's new output folder may have renamed a relative
    // result file (it met another category's file); the pickers show it.
    Bind(wxEVT_DIRPICKER_CHANGED, [this](wxFileDirPickerEvent& event) {
      event.Skip();
      categorypage->ReloadFiles();
    });
  }
  sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(notebook, 1, wxEXPAND | wxALL, 1);
  SetSizer(sizer);
  // EscapeMnemonics doubles any & in the search's name so the tab labels show it instead of taking
  // it as an accelerator.
  const wxString title = wxControl::EscapeMnemonics(search->GetName());
  notebook->AddPage(display, title + " Results", false);
  notebook->AddPage(searchpage, title + " Search Data", false);
  if (filterpage) notebook->AddPage(filterpage, title + " Custom Filters", false);
  if (categorypage) notebook->AddPage(categoryscroller, title + " Categories", false);
  Fit();
  popup = std::make_unique<vxFFNPopupMenu>(this);
  // The menu's item actions are open only while the display's rows stand for the saved stories, as
  // RowsMatchResults reports.
  popup->SetItemGate([this] { return display->GetControlPanel()->RowsMatchResults(); });
  display->GetResultNotebook()->SetPopupMenu(popup.get());

  // These notices come from the children: the panel's end report and start, and the row menu's
  // download and mark requests.
  Bind(vx_UPDATE_ALLDONE_EVENT, &vxUpdateTopLevel::OnAllDone, this);
  Bind(vx_MSG_SRCHNDONE_EVENT, &vxUpdateTopLevel::OnStarted, this);
  Bind(vx_RMENU_DOWNLFIC_EVENT, &vxUpdateTopLevel::OnDownloadFic, this);
  Bind(vx_FICMARK_EVENT, &vxUpdateTopLevel::OnFicMark, this);
}

vxUpdateTopLevel::~vxUpdateTopLevel() {
  // The pages borrow the search and the popup menu; the threads, stopped
  // by the panel as it goes, keep the bundle until they exit.
  bundle->GetSearch()->SetResultHandler(nullptr, false, 0);
  DestroyChildren();
  if (slot >= 0 && Manager()) Manager()->RemoveSearch(static_cast<unsigned>(slot));
}

wxString vxUpdateTopLevel::GetSearchName() const {
  // Empty when there is no bundle or no search.
  return bundle && bundle->GetSearch() ? bundle->GetSearch()->GetName() : wxString();
}

bool vxUpdateTopLevel::LoadOld() { return display->GetControlPanel()->LaunchPhase1(); }

// True tells the caller the panel will still send its done signal, so the tab must wait for it
// before closing.
bool vxUpdateTopLevel::OrderStop() { return display->GetControlPanel()->StopForClose(); }

bool vxUpdateTopLevel::Idle() const {
  // The writers below all pass through this check: while threads work or a run's end waits for
  // their exit notices, the user is told and nothing is written.
  if (!display->GetControlPanel()->WorkLive()) return true;
  vxmsg::Show("The update is still running.", "No Results!", wxOK | wxICON_INFORMATION);
  return false;
}

bool vxUpdateTopLevel::WriteFFNBundle(const wxString& path) {
  if (!Idle()) return false;
  wxBusyCursor busy;
  wxString error;
  if (!vxWriteBundle(*bundle, path, error)) {
    // An empty error text from vxWriteBundle is replaced by a message that names the path.
    vxmsg::ShowFileError(vxmsg::FileErrorTitle::FileError, error.empty() ? "The results could not be written to " + path : error);
    return false;
  }
  return true;
}

bool vxUpdateTopLevel::WriteAll2Html() {
  if (!Idle()) return false;
  wxBusyCursor busy;
  return WriteResultFiles(*bundle->GetResults(),
                          bundle->GetSearch()->GetCategories()->OutputOrder());
}

bool vxUpdateTopLevel::WriteCurrent2Html() {
  if (!Idle()) return false;
  wxBusyCursor busy;
  // Only the list behind the selected result page is written.
  const auto k = static_cast<unsigned>(display->GetResultNotebook()->SelectedIndex());
  return WriteResultFiles(*bundle->GetResults(), {k});
}

// The width is unused. Height 1000 gives the wide category layout, bar height 20 and the normal
// panel; 960 gives the narrow layout, bar height 10 and the normal panel; 900 the same but the
// compact panel. Bar height changes only when a category page exists.
void vxUpdateTopLevel::WindowResized(unsigned long, unsigned long height) {
  if (categorypage) {
    categorypage->ChangeLayout(height > 999);
    display->ChangeBHeight(height > 999 ? 20 : 10);
  }
  display->ChangeMode(height < 950);
}

void vxUpdateTopLevel::Notify(wxCommandEvent& event) {
  wxWindow* parent = GetParent();
  wxWindow* gparent = parent ? parent->GetParent() : nullptr;
  // A clone is queued so it is handled after this handler returns; with no grandparent nothing is
  // sent.
  if (gparent) wxQueueEvent(gparent, event.Clone());
}

void vxUpdateTopLevel::OnAllDone(wxCommandEvent& event) {
  // Read before the integer becomes the tab's id.
  const bool ended_well = event.GetInt() != 0;
  // The counts of a thread that left items undone are only what it found.
  const vxUpDMainpanel* panel = display->GetControlPanel();
  vxHtmlResultCollection_FFN* pages = display->GetResultNotebook();
  // New-story thread first, author thread second: each is marked unfinished when that thread of
  // the last run left items undone.
  pages->SetUpdateUnfinished(!panel->ThreadFinished(false), !panel->ThreadFinished(true));
  // Only a merged end hands the merged lists to the pages, and merged_ stays set afterwards.
  if (ended_well) {
    pages->TakeMerged();
    merged_ = true;
  }
  // A merge's lists stay whole through a later run that ends without one:
  // the frame offers them again.
  if (merged_) {
    // The done notice carries the tab's id both as its id and as its integer.
    wxCommandEvent done(vx_UPDATE_ALLDONE_EVENT, GetId());
    done.SetInt(GetId());
    Notify(done);
  } else {
    wxCommandEvent failed(vx_PP_SRCHFAIL_EVENT, GetId());
    // The fail notice carries 0 as its integer.
    failed.SetInt(0);
    Notify(failed);
  }
}

void vxUpdateTopLevel::OnStarted(wxCommandEvent&) {
  // The pages are told an update runs before the frame learns of the start, which is tagged with
  // the tab's id.
  display->GetResultNotebook()->SetUpdateRunning();
  wxCommandEvent started(vx_MSG_SRCHNDONE_EVENT, GetId());
  started.SetInt(GetId());
  Notify(started);
}

// Maps a display row to its saved list and index by category and story id. It returns false when
// the row holds no story, the category has no saved list, or the id is not in that list; list is
// set once the category's list is found, even when the id is not.
bool vxUpdateTopLevel::SavedStory(const vxItemRef& ref, unsigned& list, unsigned& item) const {
  const vxFFNSCategory* category = nullptr;
  unsigned long id = 0;
  if (!display->GetResultNotebook()->StoryAt(ref.first, ref.second, category, id)) return false;
  const int at = bundle->FindSaved(category);
  if (at < 0) return false;
  bool found = false;
  // Searched under the collection's lock; the loop stops at the first match, so item is the first
  // index that has the id.
  bundle->GetResults()->ChangeLocked(static_cast<unsigned>(at), [&](vxFFNItemCollectionCore* stories) {
    for (unsigned i = 0; !found && i < stories->GetCount(); ++i) {
      if (stories->IdAtIndex(i) != id) continue;
      item = i;
      found = true;
    }
  });
  list = static_cast<unsigned>(at);
  return found;
}

void vxUpdateTopLevel::OnDownloadFic(vxItemEvent& event) {
  unsigned list = 0, item = 0;
  if (!SavedStory(event.Payload(), list, item)) return;
  // The extract comes from the saved list entry that SavedStory found, not from the display row;
  // with none, nothing opens.
  std::unique_ptr<vxFicExtract> extract(bundle->GetResults()->GetFicExtract(list, item));
  if (!extract) return;
  // A child of the main frame: closing the tab leaves a running download alone.
  (new vxDown_Dialog(wxGetTopLevelParent(this), wxID_ANY, "", std::move(extract)))->Show(true);
}

void vxUpdateTopLevel::OnFicMark(vxItemEvent& event) {
  unsigned list = 0, item = 0;
  // Nothing is marked without mark data, a saved story or the FFN store; the event's integer is
  // the mark value.
  if (!ficm::data || !SavedStory(event.Payload(), list, item)) return;
  vxFicMarkStore* store = ficm::data->GetStore(kFFNMarkStore);
  if (!store) return;
  store->SetMark(bundle->GetResults()->GetItemID(list, item), static_cast<vx_FicMark>(event.GetInt()));
}
