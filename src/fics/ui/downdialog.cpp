/*
 * Builds the two fic download dialogs and starts their download threads. The shared core makes the
 * info labels, the file-name, size-hint and subdirectory controls, and a progress panel; each
 * subclass adds its own rows and then calls FinishSizers. Start builds a vxFicDownParams from the
 * controls. Launch pairs it with download params aimed at the progress panel and starts a detached
 * thread. Each run's params live in runs_ until the panel's exit notice, and the choices that
 * shape a run stay locked meanwhile. One dialog downloads a fic that is already extracted; the
 * other parses a typed URL and shows the fic's details once its thread reports them.
 */
#include "fics/ui/downdialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <initializer_list>

#include "core/globalsettings.h"
#include "core/msgbox.h"
#include "core/skeleton.h"
#include "core/ui/widgets.h"
#include "core/utils.h"
#include "fics/downthread.h"
#include "fics/ficdownparams.h"
#include "net/downloadparams.h"
#include "net/rungate.h"
#include "net/threads.h"
#include "net/ui/progresspanels.h"

// The params one thread reads through raw pointers; runs_ keeps them alive until that thread's
// exit notice arrives.
struct vxDown_DialogCore::Run {
  std::unique_ptr<vxDownloadParams> params;
  std::unique_ptr<vxFicDownParams> ficparams;
};

// The fifth global directory when the list has one, otherwise the documents folder.
wxString vxFicDownloadDir() {
  using globalsettings::globaldirs;
  return globaldirs && globaldirs->GetCount() > 4 ? (*globaldirs)[4] : globalsettings::DocumentsDir();
}

vxDown_DialogCore::vxDown_DialogCore(wxWindow* parent, wxWindowID id, const wxString& title, const wxString& name)
    // Resizable: a wider dialog shows more of a long failure line.
    : vxShownAtOnce(parent, id, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER,
                    name),
      vxRunWindow(static_cast<wxWindow&>(*this)),
      downdir(vxFicDownloadDir()) {
  // Only the sizers are made here; the subclass constructor fills them and calls FinishSizers
  // after adding its own rows.
  mainsizer = new wxBoxSizer(wxVERTICAL);
  infobox = new wxStaticBoxSizer(wxVERTICAL, this, "Fanfic Information");
  BuildLabels();
  BuildWidgets();
  Bind(wxEVT_BUTTON, &vxDown_DialogCore::EvStartButton, this, vxID_PP_STARTSTOP);
  Bind(wxEVT_BUTTON, &vxDown_DialogCore::EventLaunchDirPicker, this, vxID_FICDOWN_DIRECTORY);
  Bind(wxEVT_CLOSE_WINDOW, &vxDown_DialogCore::OnClose, this);
  CloseOnEscape();
  progress->Bind(vx_DOWNL_EXITED_EVENT, &vxDown_DialogCore::OnExited, this);
}

vxDown_DialogCore::~vxDown_DialogCore() = default;

// The box's controls are the dialog's children, not the box's: GTK sizes a
// box after where its children stand, so a dialog made narrower would be
// laid out again at its old width.
void vxDown_DialogCore::BuildLabels() {
  titlelabel = new wxStaticText(this, wxID_ANY, "");
  bylabel = new wxStaticText(this, wxID_ANY, "by ");
  authorlabel = new wxStaticText(this, wxID_ANY, "");
  inforow1 = new wxBoxSizer(wxHORIZONTAL);
  inforow1->Add(titlelabel);
  inforow1->AddSpacer(8);
  inforow1->Add(bylabel);
  inforow1->Add(authorlabel);
  partslabel = new wxStaticText(this, wxID_ANY, "");
  idlabel = new wxStaticText(this, wxID_ANY, "");
  inforow2 = new wxBoxSizer(wxHORIZONTAL);
  inforow2->Add(partslabel);
  inforow2->AddSpacer(8);
  inforow2->Add(idlabel);
  // Gives the labels their placeholder texts.
  ClearInfo();
}

void vxDown_DialogCore::ClearInfo() {
  // xmain_data only points at an extract owned elsewhere; clearing it keeps LoadFromExtract from
  // showing a stale one.
  xmain_data = nullptr;
  titlelabel->SetLabelText("");
  authorlabel->SetLabelText("");
  partslabel->SetLabel("Unknown partcount");
  idlabel->SetLabel("Fic ID : ");
  Layout();
}

void vxDown_DialogCore::BuildWidgets() {
  dirbutton = new wxButton(this, vxID_FICDOWN_DIRECTORY, "Directory...");
  filename = new vxLabeledEdit(this, wxID_ANY, "Filename base", "", 4, wxHORIZONTAL, "Filename base");
  sizeguide = new vxFilesizeHintWidget(this, wxID_ANY);
  subdirlabel = new wxStaticText(this, wxID_ANY, "Target Subdirectory :");
  subdirs = new wxChoice(this, wxID_ANY);
  // The subdirectory column is placed later: beside the info rows, or in the typed-URL dialog's
  // URL row.
  subdircolumn = new wxBoxSizer(wxVERTICAL);
  subdircolumn->Add(subdirlabel);
  subdircolumn->Add(subdirs, 0, wxEXPAND);
  progress = new vxProgressPanelSingle(this, "Fanfic Download Progress Panel");
}

void vxDown_DialogCore::FinishSizers(bool withColumn) {
  wxASSERT(mainsizer && infobox);
  // With the column (a known fic), the info rows take three parts of the width to the subdirectory
  // column's one, and the file name grows in the file row. Without it, the rows stack, the name
  // gets a row of its own, and a stretch spacer pushes the size hint to the right.
  if (withColumn) {
    infocolumn = new wxBoxSizer(wxVERTICAL);
    infocolumn->Add(inforow1);
    infocolumn->Add(inforow2, 0, wxTOP, 4);
    inforow = new wxBoxSizer(wxHORIZONTAL);
    inforow->Add(infocolumn, 3, wxEXPAND);
    inforow->Add(subdircolumn, 1, wxEXPAND);
    infobox->Add(inforow, 0, wxEXPAND | wxALL, 4);
  }
  filerow = new wxBoxSizer(wxHORIZONTAL);
  filerow->Add(dirbutton, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  if (withColumn) {
    filerow->Add(filename, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  } else {
    infobox->Add(inforow1, 0, wxALL, 4);
    infobox->Add(inforow2, 0, wxALL, 4);
    // The name on a row of its own stays readable in a narrow dialog.
    infobox->Add(filename, 0, wxEXPAND | wxALL, 4);
    filerow->AddStretchSpacer();
  }
  filerow->Add(sizeguide, 0, wxALIGN_CENTER_VERTICAL);
  infobox->Add(filerow, 0, wxEXPAND | wxALL, 4);
  mainsizer->Add(infobox, 0, wxEXPAND | wxALL, 6);
  // Extra height stays below the panel: its status word keeps to its line.
  mainsizer->Add(progress, 0, wxEXPAND | wxALL, 6);
  SetSizer(mainsizer);
}

void vxDown_DialogCore::LoadFromExtract(bool setbase) {
  wxCHECK_RET(xmain_data, "no fic to show");
  titlelabel->SetLabelText(xmain_data->fic_title);
  authorlabel->SetLabelText(xmain_data->author_name);
  // E.g. a part count of 3 shows "3 Parts" and a count of 1 shows "1 Part".
  partslabel->SetLabel(wxString::Format("%lu Part%s", xmain_data->part_count, xmain_data->part_count > 1 ? "s" : ""));
  idlabel->SetLabel(wxString::Format("Fic ID : %lu", xmain_data->fic_id));
  // Only the known-fic dialog passes true, so a typed-URL run keeps the base the user set.
  if (setbase) {
    wxString base = xmain_data->fic_title;
    filename->SetFiletag(base);
  }
  Layout();
}

bool vxDown_DialogCore::LoadSubdirs() {
  // A missing or unreadable folder leaves the list as it was and returns false.
  if (!wxDirExists(downdir)) return false;
  wxDir dir(downdir);
  if (!dir.IsOpened()) return false;
  subdirs->Clear();
  // The empty first entry, selected by default, stands for the download folder itself.
  subdirs->Append("");
  wxString name;
  for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_DIRS); more; more = dir.GetNext(&name))
    subdirs->Append(name);
  subdirs->SetSelection(0);
  return true;
}

wxString vxDown_DialogCore::GetFullDir() const {
  const wxString sub = subdirs->GetSelection() == wxNOT_FOUND ? wxString() : subdirs->GetStringSelection();
  // E.g. folder "Fics" with "Drama" selected gives "Fics/Drama" where the path separator is '/'.
  if (sub.empty()) return downdir;
  return downdir + wxFileName::GetPathSeparator() + sub;
}

void vxDown_DialogCore::EventLaunchDirPicker(wxCommandEvent&) {
  const wxString chosen = vxmsg::AskDirectory("Select a directory", downdir, this);
  // An empty answer means the picker was cancelled. A new folder reloads the list, which resets
  // the selection to the folder itself.
  if (chosen.empty()) return;
  downdir = chosen;
  LoadSubdirs();
}

std::unique_ptr<vxFicDownParams> vxDown_DialogCore::MakeFicParams(const wxString& base) {
  // The fic skeleton is the collection's entry at index 2. Without it no params are made, and the
  // caller cancels the start.
  const vxSkeletonFicPart* skeleton = mainskelc ? mainskelc->AtIndexF(2) : nullptr;
  if (!skeleton) {
    vxmsg::Show("There is no fic skeleton to write the fic with (the skeleton file may be damaged).",
                "Error!", wxOK | wxICON_ERROR);
    return nullptr;
  }
  auto ficparams = std::make_unique<vxFicDownParams>(base, sizeguide->GetValue(), *skeleton);
  ficparams->indir = GetFullDir();
  return ficparams;
}

bool vxDown_DialogCore::Launch(vxDownThreadCore* thread, std::unique_ptr<vxFicDownParams> ficparams) {
  // Owning the thread at once deletes it on every early return below.
  std::unique_ptr<vxDownThreadCore> owned(thread);
  if (!vxrungate::MayStart()) return false;  // Quit has begun
  auto run = std::make_unique<Run>();
  vxNewPauser* pauser = progress->GetPauser();
  run->params = std::make_unique<vxDownloadParams>();
  run->params->pauser = pauser;
  run->params->target = progress->RunTarget();
  run->params->targetid = progress->GetId();
  run->ficparams = std::move(ficparams);
  // The thread gets pointers into run, and run is kept only when the launch succeeds.
  if (!owned->SetParams(run->params.get())) return false;
  owned->SetFicData(run->ficparams.get());
  if (owned->Create() != wxTHREAD_NO_ERROR || owned->Run() != wxTHREAD_NO_ERROR) return false;
  owned.release();  // detached: it deletes itself after its exit notice
  // Runs are pushed in start order and OnExited removes them from the front, so exit notices are
  // matched oldest first.
  runs_.push_back(std::move(run));
  LockChoices(true);
  return true;
}

vxFicDownParams* vxDown_DialogCore::CurrentRun() const {
  // The newest run is the one a fic-info event refers to.
  return runs_.empty() ? nullptr : runs_.back()->ficparams.get();
}

void vxDown_DialogCore::LockChoices(bool locked) {
  // The controls that shape a run stay disabled while any run is active.
  for (wxWindow* control : std::initializer_list<wxWindow*>{dirbutton, filename, sizeguide, subdirs})
    control->Enable(!locked);
}

vxProgressPanelBase* vxDown_DialogCore::RunPanel() const { return progress; }

// The run goes on to its end, also hidden; the dialog goes after its exit
// notice unless it was shown again.
void vxDown_DialogCore::OnClose(wxCloseEvent&) { HideDuringRun(); }

void vxDown_DialogCore::OnExited(vxThreadEvent& event) {
  event.Skip();  // the panel frees the run's pause gate and enables Start
  if (!runs_.empty()) {
    // The shown extract may belong to the run whose params are freed next. The pointer is dropped
    // so it never outlives them, while the labels keep their text.
    if (xmain_data && xmain_data == runs_.front()->ficparams->extract_data) xmain_data = nullptr;
    runs_.erase(runs_.begin());
    // The choices unlock only once the last run has exited.
    if (runs_.empty()) LockChoices(false);
  }
  GoIfClosed();
}

// ---------------------------------------------------------------- from a result

vxDown_Dialog::vxDown_Dialog(wxWindow* parent, wxWindowID id, const wxString& title,
                             std::unique_ptr<vxFicExtract> extract)
    : vxDown_DialogCore(parent, id, title, "vxDown_Dialog"), extract_(std::move(extract)) {
  wxASSERT_MSG(extract_, "a download dialog needs its fic");
  // Points at the dialog's own extract, which outlives every run.
  xmain_data = extract_.get();
  // Passing true starts the file-name base as the fic's title.
  if (xmain_data) LoadFromExtract(true);
  FinishSizers(true);
  SetSize(705, 245);
  LoadSubdirs();
  Centre(wxBOTH);
}

vxDown_Dialog::~vxDown_Dialog() = default;

void vxDown_Dialog::EvStartButton(wxCommandEvent&) {
  wxBusyCursor busy;
  // Uses the base typed in the file-name box; a missing skeleton gives null, and the start is
  // undone.
  std::unique_ptr<vxFicDownParams> ficparams = extract_ ? MakeFicParams(filename->GetValue()) : nullptr;
  if (!ficparams) {
    progress->CancelStart();
    return;
  }
  // Every run gets its own copy: the run's fic object replaces it after page 1.
  ficparams->start_extract = extract_->Clone();
  ficparams->fic_type = extract_->GetFicType();
  if (!Launch(new vxDownThread(), std::move(ficparams))) progress->CancelStart();
}

// ---------------------------------------------------------------- typed URL

vxDown_Dialog2::vxDown_Dialog2(wxWindow* parent, wxWindowID id, const wxString& title)
    : vxDown_DialogCore(parent, id, title, "vxDown_Dialog2") {
  urlbox = new vxLabeledEdit(this, wxID_ANY, "Please enter the Fanfic URL Below", "", 2, wxVERTICAL, "Fanfic URL");
  copyname = NewSmallButton(this, vxID_FICDOWN_COPYNAME, "c");
  urlrow = new wxBoxSizer(wxHORIZONTAL);
  // The box takes the width the column leaves: shares by proportion would
  // make the row as wide as the column's share demands.
  urlrow->Add(urlbox, 1, wxALIGN_BOTTOM);
  urlrow->AddSpacer(6);
  urlrow->Add(copyname, 0, wxALIGN_BOTTOM);
  urlrow->AddSpacer(6);
  // The subdirectory column sits in this row, so FinishSizers is called with false below.
  urlrow->Add(subdircolumn, 0, wxALIGN_BOTTOM);
  infobox->Add(urlrow, 0, wxEXPAND | wxALL, 4);
  FinishSizers(false);
  // This default base is the one EvStartButton takes to mean that the files are named after the
  // fic's title.
  wxString base = "GenericFileName";
  filename->SetFiletag(base);
  Bind(vx_FICDOWN_FICINFO, &vxDown_Dialog2::EvHandleLoadInfo, this);
  Bind(wxEVT_BUTTON, &vxDown_Dialog2::EvCopyName, this, vxID_FICDOWN_COPYNAME);
  urlbox->Bind(wxEVT_TEXT, &vxDown_Dialog2::EvUrlEdited, this);
  SetSize(760, 305);
  LoadSubdirs();
  Centre(wxBOTH);
}

vxDown_Dialog2::~vxDown_Dialog2() = default;

bool vxDown_Dialog2::ParseUrlBox(vxFicURLParser& parser) const {
  wxString url = urlbox->GetValue();
  return parser.ParseURL(Dtrim(url));
}

bool vxDown_Dialog2::TestUrlEntry() {
  vxFicURLParser urlparser;
  if (!ParseUrlBox(urlparser)) {
    vxmsg::Show("The URL is not a valid URL!", "Error!", wxOK | wxICON_ERROR);
    return false;
  }
  parsedtype = urlparser.getType();
  parsedurl = urlparser.firstURL();
  // Writing the rebuilt URL back fires EvUrlEdited, which clears details shown for a different URL
  // before the new run starts.
  urlbox->SetValue(parsedurl);
  return true;
}

void vxDown_Dialog2::EvStartButton(wxCommandEvent&) {
  if (!TestUrlEntry()) {
    progress->CancelStart();
    return;
  }
  wxBusyCursor busy;
  const wxString base = filename->GetValue();
  std::unique_ptr<vxFicDownParams> ficparams = MakeFicParams(base);
  if (!ficparams) {
    progress->CancelStart();
    return;
  }
  ficparams->fic_type = parsedtype;
  // The thread starts from the rebuilt URL, not from the text as typed.
  ficparams->first_url = parsedurl;
  // The default base names the files after the fic's title.
  ficparams->titlebase = base == "GenericFileName";
  if (!Launch(new vxDownThread2(), std::move(ficparams))) progress->CancelStart();
}

void vxDown_Dialog2::EvHandleLoadInfo(wxCommandEvent&) {
  vxFicDownParams* run = CurrentRun();
  // Shows the newest run's fic; nothing is shown until that run has its extract.
  if (!run || !run->extract_data) return;
  xmain_data = run->extract_data;
  // Kept so that an edit that changes the URL clears these details.
  shownurl_ = run->first_url;
  LoadFromExtract(false);
}

void vxDown_Dialog2::LockChoices(bool locked) {
  vxDown_DialogCore::LockChoices(locked);
  // The URL box is made read-only rather than disabled.
  urlbox->SetEditable(!locked);
  copyname->Enable(!locked);
}

void vxDown_Dialog2::EvUrlEdited(wxCommandEvent& event) {
  event.Skip();
  // No edit during a run clears the details, not even the box being rewritten.
  if (RunActive()) return;
  wxString url = urlbox->GetValue();
  // E.g. with "…/s/123/1/" shown, typing one more character clears the labels and forgets the URL,
  // so later edits skip this check.
  if (!shownurl_.empty() && Dtrim(url) != shownurl_) {
    shownurl_.clear();
    ClearInfo();
  }
}

void vxDown_Dialog2::EvCopyName(wxCommandEvent&) {
  vxFicURLParser parser;
  // Nothing changes when the address fails or has no title piece; AO3 and HPF addresses never have
  // one.
  if (!ParseUrlBox(parser) || parser.FilenameBase().empty()) return;
  filename->SetValue(parser.FilenameBase());
}

