/*
 * Runs one search tab, which pairs a search-definition panel with a result area. The result area
 * is a results view and a progress panel, chosen by kind. They sit side by side or on two pages of
 * an inner notebook. Start copies the controls into the search, verifies names, records what the
 * run depends on, links the categories to the result viewers, and launches a detached worker that
 * fills a collection the tab owns. runlive stays true from launch until the worker's exit notice.
 * Done or fail reports that arrive before that notice are held in pendingend and forwarded to the
 * grandparent once the worker is gone. Results can be written only while the search still matches
 * the record taken at Start.
 */
#include "tabs/ui/searchtab.h"

#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/textfile.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <algorithm>
#include <vector>

#include "core/msgbox.h"
#include "core/tracelog.h"
#include "core/utils.h"
#include "core/ficextract.h"
#include "fics/ui/downdialog.h"
#include "filters/categories.h"
#include "filters/exprfilter.h"
#include "filters/exprverif.h"
#include "filters/filtermap.h"
#include "net/downloadparams.h"
#include "net/pauser.h"
#include "net/rungate.h"
#include "net/threads.h"
#include "net/ui/progresspanels.h"
#include "search/resultcollection.h"
#include "search/searchcore.h"
#include "search/searchthreads.h"
#include "search/ui/resultdisplay.h"
#include "sites/ffn/ui/ffnresultdisplay.h"
#include "tabs/ui/searchgrouping.h"

namespace {

// Collects record lines in memory; nothing touches the disk.
class vxMemoryRecord : public wxTextFile {
 public:
  // The protected hooks below all report success without a file, so Open leaves an empty buffer
  // that AddLine can grow in memory.
  vxMemoryRecord() { Open("memory record"); }
  wxString Text() const {
    wxString text;
    // Every line gets its own trailing newline: the lines "a" and "b" give "a\nb\n", and an empty
    // record gives an empty string.
    for (size_t i = 0; i < GetLineCount(); ++i) text << GetLine(i) << '\n';
    return text;
  }

 protected:
  // No hook touches the disk; each one answers as if the operation had worked.
  bool OnExists() const override { return false; }
  bool OnOpen(const wxString&, wxTextBufferOpenMode) override { return true; }
  bool OnClose() override { return true; }
  bool OnRead(const wxMBConv&) override { return true; }
  bool OnWrite(wxTextFileType, const wxMBConv&) override { return true; }
};

// Lays the window and everything in it (notebook pages too) out at no less
// than its minimum size. GTK gives a new window its first allocation at the
// sizes wx set while it was built inside a parent of no size yet, and warns
// for every widget smaller than its content; the real layout follows at once.
void LayoutAtLeastMin(wxWindow* window) {
  // The effective minimum takes both an explicit minimum and the best size into account.
  const wxSize min = window->GetEffectiveMinSize();
  const wxSize size = window->GetSize();
  // The window only grows: a size of 100x300 with a minimum of 150x200 becomes 150x300.
  if (size.x < min.x || size.y < min.y)
    window->SetSize(std::max(size.x, min.x), std::max(size.y, min.y));
  // Only windows with a sizer are laid out; the others keep the sizes that their parent's layout
  // gave them.
  if (window->GetSizer()) window->Layout();
  // Top-level children such as dialogs are skipped because they size themselves.
  for (wxWindow* child : window->GetChildren())
    if (!child->IsTopLevel()) LayoutAtLeastMin(child);
}

}  // namespace

// ---------------------------------------------------------------- result area

vxResultDisplay::vxResultDisplay(wxWindow* parent, vxMainSearchGroup* tab, rtype_enum kind,
                                 wxWindowID id, header_enum)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL) {
  // Only checked in debug builds; the rest of the constructor does not use the tab.
  wxASSERT_MSG(tab, "a result area belongs to a tab");
  // The kind picks a matching pair of results view and progress panel: vxrt_FFN gives the FFN
  // collection with the FFN-style progress panel.
  switch (kind) {
    case vxrt_SINGLE:
      results = new vxHtmlResultCollection_Base(he_NONE, this, wxID_ANY);
      progress = new vxProgressPanelSingle(this, "Single Category Progress Panel");
      break;
    case vxrt_FFN:
      results = new vxHtmlResultCollection_FFN(this, wxID_ANY);
      progress = new vxProgressPanelFFNStyle(this, 0, "FFN Progress Panel");
      break;
    case vxrt_MULTI:
      results = new vxHtmlResultCollection_Base(he_BLOCKS, this, wxID_ANY);
      progress = new vxProgressPanelMulti(this, 1, "Multi Category Progress Panel");
      break;
    // After the debug failure, an unknown kind still gets the single-category pair, so results and
    // progress are never null.
    default:
      wxFAIL_MSG("no such result area");
      results = new vxHtmlResultCollection_Base(he_NONE, this, wxID_ANY);
      progress = new vxProgressPanelSingle(this, "Single Category Progress Panel");
  }
  // The results view takes all the stretch; the progress panel keeps its natural height.
  sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(results, 1, wxEXPAND | wxALL, 3);
  sizer->Add(progress, 0, wxEXPAND | wxALL, 3);
  SetSizer(sizer);
}

bool vxResultDisplay::LoadGetLinks(vxSearchCore* search) {
  // Linking happens once per run: a second call fails until ClearOld or SearchAbort resets the
  // flag. It also fails before SetPopupMenu has given a menu.
  if (linksloaded || !search || !popup) return false;
  vxCategories* categories = search->GetCategories();
  if (!categories || !categories->NotEmpty()) return false;
  // The flag is set only after the viewers are ready, so a failed setup leaves the area unlinked.
  if (!results->SetupViewers(categories)) return false;
  linksloaded = true;
  // From here on the search delivers results to this view, with the default-category flag and the
  // category count.
  search->SetResultHandler(results, categories->UsesDefault(), categories->GetCount());
  return true;
}

vxNewPauser* vxResultDisplay::GetPauser() const { return progress->GetPauser(); }

void vxResultDisplay::SetPopupMenu(vxPopupMenu* menu) {
  // A null menu is refused with a debug message, and the previous menu stays.
  wxCHECK_RET(menu, "no popup menu");
  popup = menu;
  results->SetPopupMenu(menu);
}

// Clears the viewers and lets LoadGetLinks link again.
void vxResultDisplay::ClearOld() {
  results->ClearViewers();
  linksloaded = false;
}

// Keeps the viewers but drops the link, and returns whatever the panel's CancelStart reports.
bool vxResultDisplay::SearchAbort() {
  linksloaded = false;
  return progress->CancelStart();
}

bool vxResultDisplay::CStop() { return progress->OrderStop(); }

unsigned long vxResultDisplay::SelectedIndex() const { return results->SelectedIndex(); }

// ---------------------------------------------------------------- search tab

vxMainSearchGroup::vxMainSearchGroup(wxWindow* parent, wxWindowID id, rtype_enum kindIn,
                                     bool notebook, bool)
    : DisplayPanelCore(parent, id), kind(kindIn), usenotebook(notebook) {
  // The Start/Stop button and the done and fail signals come from the progress panel; the other
  // three events come from the popup menu.
  Bind(wxEVT_BUTTON, &vxMainSearchGroup::StartButton, this, vxID_PP_STARTSTOP);
  Bind(vx_PP_SRCHDONE_EVENT, &vxMainSearchGroup::PPSearchDoneSignal, this);
  Bind(vx_PP_SRCHFAIL_EVENT, &vxMainSearchGroup::PPSearchFailSignal, this);
  Bind(vx_RMENU_APPTXTFIL_EVENT, &vxMainSearchGroup::OnRMenuAppendText, this);
  Bind(vx_RMENU_DOWNLFIC_EVENT, &vxMainSearchGroup::OnRMenuDownloadFic, this);
  Bind(vx_FICDISCARD_EVENT, &vxMainSearchGroup::OnMarkDiscard, this);
}

vxMainSearchGroup::~vxMainSearchGroup() {
  // The frame destroys a tab only after its run's exit notice.
  wxASSERT_MSG(!runlive, "a tab is destroyed while its run goes on");
  // The search holds a pointer into the result view, so it is detached before anything it points
  // at goes away.
  if (vxSearchCore* search = GetSearchPointer()) search->SetResultHandler(nullptr, false, 0);
  resultcoll.reset();
  params.reset();
  // The panels borrow the popup menu and the search: they go first.
  DestroyChildren();
}

// The inner notebook, when there is one, must exist before either panel is made, because it is
// their parent.
wxWindow* vxMainSearchGroup::PanelParent() {
  return innernotebook ? static_cast<wxWindow*>(innernotebook) : this;
}

void vxMainSearchGroup::BuildTab(std::unique_ptr<vxSearchCore> search,
                                 const wxArrayString* filterTypes,
                                 std::unique_ptr<vxPopupMenu> menu) {
  if (usenotebook)
    innernotebook = new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "notebook");
  // The result area is made before the definition panel.
  resultarea = MakeResultGroup(PanelParent(), -1);
  searchgroup = MakeSearchGroup(-1, std::move(search), twopanel);
  ConsStepTwo(filterTypes);
  TopArranger();
  // The tab owns the popup, so the gate's captured this lives at least as long as the menu.
  popup = std::move(menu);
  // The run uses the definition: the popup's commands that change it are off.
  popup->SetEditGate([this] { return !RunActive(); });
  resultarea->SetPopupMenu(popup.get());
  // The worker's exit notice reaches the progress panel; the tab hooks in there to learn when
  // runlive can end.
  resultarea->GetProgressPanel()->Bind(vx_DOWNL_EXITED_EVENT, &vxMainSearchGroup::OnRunExited,
                                       this);
  // Runs once everything exists, so every widget gets a first size of at least its minimum.
  LayoutAtLeastMin(this);
}

bool vxMainSearchGroup::ConsStepTwo(const wxArrayString* filterTypes) {
  // This only checks in debug builds and always returns true.
  wxASSERT_MSG(searchgroup && filterTypes, "no search-definition panel or filter types");
  return true;
}

void vxMainSearchGroup::TopArranger() {
  const wxString fname = "vxMainSearchGroup::TopArranger";
  vxXLogMessage(fname, 1);
  topsizer = new wxBoxSizer(wxHORIZONTAL);
  if (usenotebook) {
    innernotebook->AddPage(searchgroup, "Params and Filters", false);
    innernotebook->AddPage(resultarea, "Results", false);
    topsizer->Add(innernotebook, 1, wxEXPAND | wxALL, 3);
  } else {
    // In the side-by-side layout both panels get an equal share of the width.
    topsizer->Add(searchgroup, 1, wxEXPAND | wxALL, 3);
    topsizer->Add(resultarea, 1, wxEXPAND | wxALL, 3);
  }
  vxXLogMessage(fname, 2);
  SetSizer(topsizer);
  Layout();
  vxXLogMessage(fname, 3);
}

void vxMainSearchGroup::StartButton(wxCommandEvent&) {
  // The previous run's worker is still finishing (what it holds stays), or
  // Quit has begun.
  if (runlive || !vxrungate::MayStart()) {
    resultarea->SearchAbort();
    return;
  }
  // Read before ClearOldData resets the collection, because it decides the not-done signal below.
  const bool hadresults = resultcoll != nullptr;
  // ClearOldData acts only when the previous Start set launched, so it runs before launched is set
  // again.
  ClearOldData();
  starting = true;
  // BuildSearch asserts launched, and the ClearOldData on failure below relies on it to undo what
  // BuildSearch stored.
  launched = true;
  wxBeginBusyCursor();
  searchdate = wxDateTime::Today();
  searchgroup->SetRunning(true);
  const bool built = BuildSearch();
  // The results of an earlier run are gone: the frame must not offer them.
  if (built || hadresults) SendNotDoneSignal();
  // Short-circuit: no thread or collection is made when the build failed.
  const bool started = built && MakeThreadCollection();
  // The build stored links, a record and maybe params; a failed launch undoes them.
  if (built && !started) ClearOldData();
  // On any failure the panel's start is cancelled and the definition becomes editable again.
  if (!started) {
    resultarea->SearchAbort();
    launched = false;
    searchgroup->SetRunning(false);
  }
  starting = false;
  wxEndBusyCursor();
}

void vxMainSearchGroup::ClearOldData() {
  const wxString fname = "vxMainSearchGroup::ClearOldData";
  vxXLogMessage(fname, 1);
  // Everything BuildSearch and MakeThreadCollection stored is dropped. The result handler is
  // detached before the collection it points at is reset.
  if (launched) {
    resultarea->ClearOld();
    vxXLogMessage(fname, 2);
    if (GetSearchPointer()) GetSearchPointer()->SetResultHandler(nullptr, false, 0);
    resultcoll.reset();
    params.reset();
    runrecord.clear();
    launched = false;
  }
  vxXLogMessage(fname, 3);
}

bool vxMainSearchGroup::BuildSearch() {
  wxASSERT_MSG(launched, "BuildSearch outside a Start");
  vxSearchCore* search = GetSearchPointer();
  // The order matters. The controls go into the search first, so the names that are verified and
  // the record that is taken describe exactly what will run.
  if (!search || !searchgroup->UpdateSearchData()) return false;
  wxString message;
  if (!search->VerifyNames(message)) {
    vxmsg::Show(message, "Name Verification Failed!", wxOK | wxICON_ERROR);
    return false;
  }
  search->CopyLoad();
  // Snapshot that ResultsWritable compares against later.
  runrecord = SearchRecord();
  return resultarea->LoadGetLinks(search);
}

void vxMainSearchGroup::Notify(wxCommandEvent& event) {
  wxWindow* parent = GetParent();
  // Reports go two levels up. The parent chain is checked, and the event is posted to run later
  // instead of being handled now.
  wxWindow* gparent = parent ? parent->GetParent() : nullptr;
  wxCHECK_RET(gparent != nullptr, "gparent!=NULL");
  gparent->GetEventHandler()->AddPendingEvent(event);
}

void vxMainSearchGroup::SendNotDoneSignal() {
  wxCommandEvent event(vx_MSG_SRCHNDONE_EVENT, GetId());
  // Both the id and the int carry the tab's id.
  event.SetInt(GetId());
  Notify(event);
}

bool vxMainSearchGroup::MakeThreadCollection() {
  vxProgressPanelBase* panel = resultarea->GetProgressPanel();
  std::unique_ptr<vxSingleSearchThreadBase> thread(searchgroup->MakeTypedThread());
  // The tab owns the params and the collection; the thread only gets pointers to them and must not
  // outlive them.
  params = std::make_unique<vxDownloadParams>();
  params->target = panel->RunTarget();
  params->targetid = panel->GetId();
  params->pauser = resultarea->GetPauser();
  thread->SetParams(params.get());
  resultcoll.reset(searchgroup->MakeTypedCollection());
  thread->SetResultsStore(resultcoll.get());
  // If Create fails, the unique_ptr still owns the thread and deletes it.
  if (thread->Create() != wxTHREAD_NO_ERROR) {
    vxXLogMessage("vxMainSearchGroup::MakeThreadCollection", 1, "thread not created");
    return false;
  }
  // Detached: it deletes itself when it ends.
  vxSingleSearchThreadBase* running = thread.release();
  // Set before Run, so a live worker is never seen as absent.
  runlive = true;
  if (running->Run() != wxTHREAD_NO_ERROR) {
    // A thread that never ran sends no exit notice.
    runlive = false;
    // A detached thread whose Run failed did not delete itself, so the tab deletes it.
    delete running;
    return false;
  }
  return true;
}

void vxMainSearchGroup::OnRunExited(vxThreadEvent& event) {
  // Skip lets the panel's own handler see the notice as well.
  event.Skip();  // the panel counts its workers too
  // Only the first exit notice after a launch ends the run; any later ones are ignored here.
  if (!runlive) return;
  runlive = false;
  searchgroup->SetRunning(false);
  // A report held while the worker lived is passed on now, so the frame hears of the end only
  // after the worker is gone.
  if (pendingend) {
    Notify(*pendingend);
    pendingend.reset();
  } else if (resultarea->GetProgressPanel()->InProgress()) {
    // The worker ended without telling the panel: the run failed.
    wxCommandEvent failed(vx_PP_SRCHFAIL_EVENT, GetId());
    failed.SetInt(GetId());
    Notify(failed);
  }
  // Otherwise the panel has ended the run with no report to pass on.
}

void vxMainSearchGroup::PPSearchDoneSignal(wxCommandEvent&) {
  wxCommandEvent done(vx_MSG_SRCHDONE_EVENT, GetId());
  done.SetInt(GetId());
  // A report that arrives while the worker lives is held; a later report replaces an earlier held
  // one.
  if (runlive)
    pendingend = std::make_unique<wxCommandEvent>(done);
  else
    Notify(done);
}

void vxMainSearchGroup::PPSearchFailSignal(wxCommandEvent& event) {
  // The tab's report names the tab, as its other reports do, not the panel.
  wxCommandEvent failed(event);
  failed.SetId(GetId());
  failed.SetInt(GetId());
  if (runlive)
    pendingend = std::make_unique<wxCommandEvent>(failed);
  else
    Notify(failed);
}

bool vxMainSearchGroup::CStop() {
  // Returns false only when no worker is live. While one is, the stop goes to the panel or to its
  // pauser, and the call returns true.
  if (!runlive) return false;
  // While starting, the panel has no run to stop yet: the gate stops the
  // worker at its first check.
  if (!resultarea->CStop()) {
    // The pauser may be null, and then nothing more is done.
    if (vxNewPauser* pauser = resultarea->GetPauser()) pauser->Stop();
  }
  return true;
}

void vxMainSearchGroup::WindowResized(unsigned long width, unsigned long height) {
  searchgroup->WindowResized(width, height);
  resultarea->WindowResized(width, height);
}

vxSearchCore* vxMainSearchGroup::GetSearchPointer() const {
  return searchgroup ? searchgroup->GetSearchObj() : nullptr;
}

wxString vxMainSearchGroup::GetSearchName() const {
  vxSearchCore* search = GetSearchPointer();
  return search ? search->GetName() : wxString();
}

wxString vxMainSearchGroup::GSearchName() const { return GetSearchName(); }

wxString vxMainSearchGroup::GetDisplayName() const {
  // Only a vxSearchGrouping has a name box to ask; any other grouping falls back to the name
  // stored in the search.
  auto* grouping = dynamic_cast<vxSearchGrouping*>(searchgroup);
  return grouping ? grouping->GetDisplayName() : GetSearchName();
}

void vxMainSearchGroup::ShowFileError(const wxString& error) {
  vxmsg::ShowFileError(vxmsg::FileErrorTitle::FileError, error);
}

bool vxMainSearchGroup::SaveToFile(const wxString& path) {
  const wxString fname = "vxMainSearchGroup::SaveToFile";
  vxSearchCore* search = GetSearchPointer();
  wxCHECK_MSG(search, false, "no search to save");
  // The run uses the search: it is saved once the run has ended.
  if (RunActive()) return false;
  vxXLogMessage(fname, 1, path);
  wxBusyCursor busy;
  if (!searchgroup->UpdateSearchData()) return false;
  vxXLogMessage(fname, 2);
  wxString error;
  if (!vxSaveTextFile(path, [search](wxTextFile* file) { return search->AddToFile(file); },
                      &error)) {
    // Falls back to a generic message when the helper gives no error text.
    ShowFileError(error.empty() ? "The search could not be written to " + path : error);
    return false;
  }
  vxXLogMessage(fname, 3);
  // The path is remembered only after a successful write, so SaveToFile() repeats the last path
  // that worked.
  savepath = path;
  beensaved = true;
  return true;
}

bool vxMainSearchGroup::SaveToFile() {
  // Returns false until a save to a chosen path has succeeded.
  if (!beensaved) return false;
  return SaveToFile(savepath);
}

wxString vxMainSearchGroup::SearchRecord() const {
  vxSearchCore* search = GetSearchPointer();
  if (!search) return wxString();
  // What decides where the results go and what the written files say: the
  // name, the site's own part and the categories. The output folder may
  // change at any time: its line is left out.
  vxMemoryRecord record;
  record.AddLine(search->GetName());
  search->AddMiddleToFile(&record);
  const vxCategories* categories = search->GetCategories();
  // The folder line is searched for only among the category lines, so a name or site line with the
  // same text stays. Only its first occurrence is removed.
  const size_t start = record.GetLineCount();
  categories->AddToFile(&record);
  const wxString folder = categories->BaseDirLine();
  for (size_t i = start; i < record.GetLineCount(); ++i) {
    if (record.GetLine(i) == folder) {
      record.RemoveLine(i);
      break;
    }
  }
  return record.Text();
}

bool vxMainSearchGroup::ResultsWritable() const {
  // The checks run in this order and each shows its own message: no results, still running, then
  // changed since the run.
  if (!resultcoll || !launched) {
    vxmsg::Show("There are no results to write.", "No Results!", wxOK | wxICON_INFORMATION);
    return false;
  }
  if (RunActive()) {
    vxmsg::Show("The search is still running.", "No Results!", wxOK | wxICON_INFORMATION);
    return false;
  }
  // Changing the name, the site's part or the categories after Start blocks writing; changing only
  // the output folder does not.
  if (SearchRecord() != runrecord) {
    vxmsg::Show("The search was changed after its run. Start it again before its results are "
                "written.",
                "Results Not Written", wxOK | wxICON_INFORMATION);
    return false;
  }
  return true;
}

bool vxMainSearchGroup::WriteAll2Html() {
  if (!ResultsWritable()) return false;
  wxBusyCursor busy;
  // Writes every category block, in the categories' output order.
  return WriteResultFiles(*resultcoll, GetSearchPointer()->GetCategories()->OutputOrder());
}

bool vxMainSearchGroup::WriteCurrent2Html() {
  if (!ResultsWritable()) return false;
  wxBusyCursor busy;
  // Writes just the selected block.
  return WriteResultFiles(*resultcoll, {static_cast<unsigned>(resultarea->SelectedIndex())});
}

bool vxMainSearchGroup::SetFicMark(unsigned long site, vx_FicMark mark, unsigned long block,
                                   unsigned long item) {
  // Returns false when there is no collection, no global mark data, the block is out of range, or
  // the site has no store. The item index is passed on unchecked.
  if (!resultcoll || !ficm::data || block >= resultcoll->GetCount()) return false;
  vxFicMarkStore* store = ficm::data->GetStore(static_cast<unsigned>(site));
  if (!store) return false;
  const unsigned long id =
      resultcoll->GetItemID(static_cast<unsigned>(block), static_cast<unsigned>(item));
  return store->SetMark(id, mark);
}

void vxMainSearchGroup::OnRMenuDownloadFic(vxItemEvent& event) {
  if (!resultcoll) return;
  const vxItemRef& ref = event.Payload();
  std::unique_ptr<vxFicExtract> extract =
      resultcoll->MakeFicExtract(static_cast<unsigned>(ref.first), static_cast<unsigned>(ref.second));
  if (!extract) return;
  (new vxDown_Dialog(wxGetTopLevelParent(this), wxID_ANY, "", std::move(extract)))->Show(true);
}

void vxMainSearchGroup::OnRMenuAppendText(vxItemEvent& event) {
  // The definition is read-only while a run uses it.
  if (RunActive() || !resultcoll) return;
  const vxItemRef ref = event.Payload();
  if (ref.first >= resultcoll->GetCount()) return;
  vxSearchCore* search = GetSearchPointer();
  // A result described as Harry gives the proposal "& ( Harry )".
  wxString proposal = "& ( " +
                      resultcoll->GetItemDescription(static_cast<unsigned>(ref.first),
                                                     static_cast<unsigned>(ref.second)) +
                      " )";
  while (true) {
    const wxString answer = vxmsg::AskText("Edit the text to what you want.",
                                           "Append to Expression Filter", proposal, nullptr);
    // An empty answer, whether the text was cleared or the prompt cancelled, ends the loop.
    if (answer.empty()) return;
    // The user's text comes back on a retry instead of the original proposal.
    proposal = answer;
    // The filter is looked up again on each pass; the loop stops if defexprname no longer names an
    // expression filter.
    auto* filter = dynamic_cast<vxExpressionFilter*>(search->GetDefaultMap()->GetItem(defexprname));
    if (!filter) return;
    const wxString expression = filter->ToString() + answer;
    // Checked, references included, before the filter takes it.
    vxExpressionFilter trial;
    trial.SetName(defexprname);
    trial.SetFiltermapLink(search->GetLocalMap());
    vxNameVerif verif;
    if (trial.FromString(expression) && trial.VerifyNames(&verif, true) &&
        filter->FromString(expression)) {
      // Reloads the first panel so its controls show the changed expression.
      searchgroup->ReloadPanel1();
      return;
    }
    if (vxmsg::Show("The resulting expression is invalid! Try again?", "Result is invalid!",
                    wxYES_NO) != wxYES)
      return;
  }
}

void vxMainSearchGroup::OnMarkDiscard(vxItemEvent& event) {
  if (!resultcoll) return;
  const vxItemRef ref = event.Payload();
  // A nonzero int marks the item as discarded and zero clears the mark; the indices go to the
  // collection without a range check here.
  resultcoll->SetDiscardValue(static_cast<unsigned>(ref.first), static_cast<unsigned>(ref.second),
                              event.GetInt() != 0);
}
