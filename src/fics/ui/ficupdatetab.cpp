#include "fics/ui/ficupdatetab.h"

#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "core/msgbox.h"
#include "core/skeleton.h"
#include "core/ui/widgets.h"
#include "fics/ficdownparams.h"
#include "fics/ui/downdialog.h"
#include "fics/updatefic.h"
#include "net/downloadparams.h"
#include "net/pauser.h"
#include "net/rungate.h"
#include "net/runrelay.h"
#include "net/threads.h"

struct vxFic_UpdateDisplay::Run {
  std::unique_ptr<vxDownloadParams> params;
  std::unique_ptr<vxFicDownParams> ficparams;
};

vxFic_UpdateDisplay::vxFic_UpdateDisplay(wxWindow* parent, wxWindowID id, const wxString& name)
    : wxPanel(parent, id, wxDefaultPosition, wxSize(760, 420), wxTAB_TRAVERSAL, name) {
  // The long label goes above the path, which gets the row's width.
  dirpicker = new vxDirPicker(this, wxID_ANY, true, vxFicDownloadDir(), "vxDirPicker");
  dirpicker->ChangeLabel("Pick the Directory to search for fanfics to update : ");
  sizeguide = new vxFilesizeHintWidget(this, wxID_ANY);
  checkcompleted = new wxCheckBox(this, wxID_ANY, "Check Completed Stories");
  progress = new vxFic_UpdatePanel(this, 0, "FFNFic_UpdatePanel");
  auto* infobox = new wxStaticBoxSizer(wxVERTICAL, this, "Result Information");
  // A run's reasons can be long: the line wraps at the box's width, and
  // its tooltip holds it whole too.
  statuslabel = new wxStaticText(infobox->GetStaticBox(), wxID_ANY, "Nothing Done Yet", wxDefaultPosition,
                                 wxDefaultSize, wxST_NO_AUTORESIZE);
  statusline_ = statuslabel->GetLabelText();
  // A fic's line may run past the box: the tooltip over it holds it whole,
  // with the detail behind its reason.
  results = new wxTextCtrl(infobox->GetStaticBox(), wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                           wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP);
  results->Bind(wxEVT_MOTION, &vxFic_UpdateDisplay::OnResultsMotion, this);
  infobox->Add(statuslabel, 0, wxEXPAND | wxALL, 3);
  infobox->Add(results, 1, wxEXPAND | wxALL, 3);
  // The folder gets a row of its own: beside the size guide it would not
  // fit a small window.
  auto* optionrow = new wxBoxSizer(wxHORIZONTAL);
  optionrow->Add(sizeguide, 0, wxALIGN_CENTER_VERTICAL);
  optionrow->AddSpacer(12);
  optionrow->Add(checkcompleted, 0, wxALIGN_CENTER_VERTICAL);
  auto* mainsizer = new wxBoxSizer(wxVERTICAL);
  mainsizer->Add(dirpicker, 0, wxEXPAND | wxALL, 3);
  mainsizer->Add(optionrow, 0, wxALL, 3);
  mainsizer->Add(progress, 0, wxEXPAND | wxALL, 3);
  mainsizer->Add(infobox, 1, wxEXPAND | wxALL, 3);
  SetSizer(mainsizer);
  Centre(wxBOTH);

  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    event.Skip();
    CallAfter([this] { FitStatusLine(); });
  });
  Bind(vx_FICDOWNUP_NOFILES, &vxFic_UpdateDisplay::HandleNoFilesEvent, this);
  Bind(vx_FICDOWNUP_UPDATE, &vxFic_UpdateDisplay::HandleUpdateAnswerEvent, this);
  Bind(vx_FICDOWNUP_TALLY, &vxFic_UpdateDisplay::HandleTallyEvent, this);
  Bind(vx_PP_SRCHDONE_EVENT, &vxFic_UpdateDisplay::HandleFinished, this);
  Bind(vx_PP_SRCHFAIL_EVENT, &vxFic_UpdateDisplay::HandleHalted, this);
  Bind(wxEVT_BUTTON, &vxFic_UpdateDisplay::StartLaunched, this, vxID_PP_STARTSTOP);
  progress->Bind(vx_DOWNL_EXITED_EVENT, &vxFic_UpdateDisplay::OnRunExited, this);
}

// The frame closes the tab only after the run's exit notice; a tab that
// goes sooner (a close that cannot wait) stops the run and leaves what the
// thread borrowed with the run's relay until the thread has exited.
vxFic_UpdateDisplay::~vxFic_UpdateDisplay() {
  if (!run_) return;
  if (vxNewPauser* pauser = progress->GetPauser()) pauser->Stop();
  if (auto* relay = dynamic_cast<vxRunRelay*>(progress->RunTarget()))
    relay->Keep(std::shared_ptr<Run>(run_.release()));
}

void vxFic_UpdateDisplay::StartLaunched(wxCommandEvent&) {
  // The previous run's thread is still finishing (what it holds stays), or
  // Quit has begun.
  if (run_ || !vxrungate::MayStart()) {
    progress->CancelStart();
    return;
  }
  wxBusyCursor busy;
  const vxSkeletonFicPart* skeleton = mainskelc ? mainskelc->AtIndexF(2) : nullptr;
  if (!skeleton) {
    vxmsg::Show("There is no fic skeleton to rewrite the fics with (the skeleton file may be damaged).", "Error!",
                wxOK | wxICON_ERROR);
    progress->CancelStart();
    return;
  }
  if (runmade) Reset();
  runmade = true;
  auto run = std::make_unique<Run>();
  run->params = std::make_unique<vxDownloadParams>();
  run->params->target = progress->RunTarget();
  run->params->targetid = progress->GetId();
  run->params->pauser = progress->GetPauser();
  // A fic that cannot be had fails on its own, but a busy site pauses the
  // run as a search's does: Resume asks for the same fic again.
  run->params->noautopause = true;
  run->params->pauseonbusy = true;
  // The skeleton and the widgets' values are copied now: the run does not
  // follow later edits.
  run->ficparams = std::make_unique<vxFicDownParams>("dummy", sizeguide->GetValue(), *skeleton);
  run->ficparams->indir = dirpicker->GetPath();
  run->ficparams->check_completed = checkcompleted->GetValue();
  if (!Launch(std::move(run))) progress->CancelStart();
}

bool vxFic_UpdateDisplay::Launch(std::unique_ptr<Run> run) {
  auto thread = std::make_unique<vxUpdateFicThread>();
  if (!thread->SetParams(run->params.get())) return false;
  thread->SetFicData(run->ficparams.get());
  if (thread->Create() != wxTHREAD_NO_ERROR) return false;
  // Only a thread that runs sends an exit notice.
  run_ = std::move(run);
  if (thread->Run() != wxTHREAD_NO_ERROR) {
    run_.reset();
    return false;
  }
  thread.release();  // detached: it deletes itself after its exit notice
  return true;
}

void vxFic_UpdateDisplay::Reset() {
  // A panel that is starting has reset itself already.
  if (progress->GetStatus() != vxp_STARTING) progress->Reset();
  SetStatusLine("Nothing Done Yet");
  results->Clear();
  tips_.clear();
  results->UnsetToolTip();
  runmade = false;
}

bool vxFic_UpdateDisplay::StopUpdate() {
  if (!run_) return false;
  // Before its start notice the panel has no run to stop: the gate stops
  // the thread at its first check.
  if (!progress->OrderStop()) {
    if (vxNewPauser* pauser = progress->GetPauser()) pauser->Stop();
  }
  return true;
}

void vxFic_UpdateDisplay::HandleNoFilesEvent(wxCommandEvent&) {
  SetStatusLine("No properly formatted fanfics found.");
}

void vxFic_UpdateDisplay::HandleUpdateAnswerEvent(wxCommandEvent& event) {
  const vxFicReport* report = vxPayloadOf<vxFicReport>(event);
  const wxString line =
      vxFicUpdateLine(event.GetInt(), event.GetString(), report ? report->why : vxDown::FetchTrouble());
  if (line.empty()) return;
  results->AppendText(line + "\n");
  tips_.push_back(report && !report->detail.empty() ? line + "\n\n" + report->detail : line);
}

void vxFic_UpdateDisplay::OnResultsMotion(wxMouseEvent& event) {
  event.Skip();
  long column = 0, row = -1;
  const bool onText = results->HitTest(event.GetPosition(), &column, &row) != wxTE_HT_UNKNOWN;
  const wxString tip = onText && row >= 0 && static_cast<size_t>(row) < tips_.size() ? tips_[row] : wxString();
  if (tip.empty())
    results->UnsetToolTip();
  else if (results->GetToolTipText() != tip)
    results->SetToolTip(tip);
}

void vxFic_UpdateDisplay::HandleTallyEvent(wxCommandEvent& event) {
  if (const vxFicUpdateTally* tally = vxPayloadOf<vxFicUpdateTally>(event)) SetStatusLine(tally->Line());
}

void vxFic_UpdateDisplay::SetStatusLine(const wxString& text) {
  statusline_ = text;
  statuslabel->SetToolTip(text);
  FitStatusLine();
}

void vxFic_UpdateDisplay::FitStatusLine() {
  statuslabel->SetLabelText(statusline_);
  const int width = statuslabel->GetClientSize().GetWidth();
  if (width <= 0) return;
  statuslabel->Wrap(width);
  // As high as its lines: the box below gives up the room.
  wxClientDC dc(statuslabel);
  dc.SetFont(statuslabel->GetFont());
  const int height = dc.GetMultiLineTextExtent(statuslabel->GetLabelText()).GetHeight();
  if (height > 0 && statuslabel->GetMinSize().GetHeight() != height) {
    statuslabel->SetMinSize(wxSize(statuslabel->GetMinSize().GetWidth(), height));
    Layout();
  }
}

void vxFic_UpdateDisplay::HandleFinished(wxCommandEvent&) { ReportEnd(); }

void vxFic_UpdateDisplay::HandleHalted(wxCommandEvent&) { ReportEnd(); }

void vxFic_UpdateDisplay::ReportEnd() {
  if (run_) {
    endpending_ = true;
    return;
  }
  wxWindow* parent = GetParent();
  if (!parent) return;
  wxCommandEvent ended(vx_PP_SRCHFAIL_EVENT, GetId());
  ended.SetInt(GetId());
  wxQueueEvent(parent, ended.Clone());
}

void vxFic_UpdateDisplay::OnRunExited(vxThreadEvent& event) {
  event.Skip();  // the panel counts its workers too
  if (!run_) return;
  run_.reset();
  // A thread that ended without telling the panel leaves the run failed.
  if (endpending_ || progress->InProgress()) {
    endpending_ = false;
    ReportEnd();
  }
}
