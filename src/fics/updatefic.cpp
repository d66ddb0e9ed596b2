#include "fics/updatefic.h"

#include <wx/debug.h>
#include <wx/filename.h>

#include <algorithm>
#include <climits>

#include "core/utils.h"
#include "fics/fanfic.h"
#include "fics/ficblock.h"
#include "fics/ficdownparams.h"
#include "fics/ficextractarray.h"
#include "net/heldback.h"
#include "net/threadevent.h"

namespace {
// The check phase reads one file at a time, with a breath between files.
const unsigned long check_pause_ms = 100;

int CategoryTotal(unsigned long n) { return static_cast<int>(std::min<unsigned long>(n + 2, INT_MAX)); }
}  // namespace

wxDEFINE_EVENT(vx_FICDOWNUP_TALLY, wxCommandEvent);

vxUpdateFicThread::vxUpdateFicThread() { option = true; }

vxUpdateFicThread::~vxUpdateFicThread() = default;

void vxUpdateFicThread::SetFicData(vxFicDownParams* newparams) {
  wxCHECK_RET(newparams, "the updater needs its fic parameters");
  wxASSERT_MSG(newparams->sizeguide > 0, "the size guide is at least 1");
  ficparams = newparams;
}

void vxUpdateFicThread::MakeFanficObject() {
  ficparams->fanfic = std::make_unique<vxFanfic>(ficparams->fic_type);
}

wxThread::ExitCode vxUpdateFicThread::Entry() {
  threadname = "FIC UPDATE";
  SendStart();
  cattotal = 3;
  SendCatCount();
  tally_ = vxFicUpdateTally();
  // A stop while the folder is read ends the run with what was read.
  const bool read = GetFileList() && (filecount == 0 || CheckAllFiles());
  if (read && ficcount == 0) {
    SendNoFiles();
    SendEnd();
  } else {
    if (read) ProcessingFanfics();
    FinishRun();
  }
  ficlist.reset();
  folders.clear();
  return nullptr;
}

void vxUpdateFicThread::FinishRun() {
  if (target) wxQueueEvent(target, new vxPayloadEvent<vxFicUpdateTally>(vx_FICDOWNUP_TALLY, targetid, tally_));
  if (tally_.RunEnd() != vxFicUpdateTally::vxfe_FAILED) {
    SendEnd();  // after a stop the panel has ended the run with the halt
    return;
  }
  // Both lines leave the last fic for the one whose reason is the run's,
  // wherever it stands: its section starts again, with a fresh item line.
  if (failedfic_) {
    StartCategory(ficlist->Get(*failedfic_)->fic_title, static_cast<int>(*failedfic_ + 1), static_cast<int>(ficcount));
    SendLabels("Fic", "Checking");
    SendNewItem(static_cast<int>(*failedfic_ + 1), static_cast<int>(ficcount), FicName(*failedfic_));
  } else {
    SendReset();
  }
  FailRun(lastfailure_);
}

bool vxUpdateFicThread::GetFileList() {
  SendCatLabels("Section", "Handling");
  StartCategory("Getting list of HTML files", 1, -1);
  pagecount = 1;
  SendTotalCount(1);
  SendLabels("Action", "Doing");
  SendNewItem(-1, -1, wxString());
  filelist.Clear();
  filecount = ficcount = 0;
  wxArrayString refused;
  if (!vxListHtmlFiles(ficparams->indir, filelist, refused, [this] { return PauseHaltCheck(); })) {
    filelist.Clear();
    tally_.SetStoppedReading(0, 0, 0);
    return false;
  }
  filecount = filelist.GetCount();
  SendDone(vxDown::vxra_DONE);
  for (const wxString& path : refused) {
    SendNewItem(-1, -1, path);
    fetchresult = vxDown::vxfr_OTHER;
    errortext = "Left alone: it could not be looked at, or its name is not valid UTF-8.";
    SendDone(vxDown::vxra_SKIPPED);
  }
  cattotal = CategoryTotal(filecount);
  SendCatCount();
  SendCatEnd(vxDown::vxra_DONE);
  return true;
}

bool vxUpdateFicThread::CheckAllFiles() {
  StartCategory("Checking all the HTML files", 2, -1);
  pagecount = filecount;
  SendTotalCount(filecount);
  SendLabels("File", "Loading");
  ficlist = std::make_unique<vxFicExtractArray>();
  folders.clear();
  ficcount = 0;
  // A stop after the last file is taken before the first fic.
  for (size_t i = 1; i <= filecount; ++i) {
    if (PauseHaltCheck()) {
      tally_.SetStoppedReading(i - 1, filecount, ficcount);
      filelist.Clear();
      ficlist.reset();
      return false;
    }
    CheckHtmlFile(i);
  }
  filelist.Clear();
  cattotal = CategoryTotal(ficcount);
  SendCatCount();
  SendCatEnd(vxDown::vxra_DONE);
  return true;
}

void vxUpdateFicThread::CheckHtmlFile(size_t i) {
  const wxString path = filelist[i - 1];
  SendNewItem(static_cast<int>(i), static_cast<int>(filecount), path);
  wxMilliSleep(check_pause_ms);
  wxString text;
  if (!FromFile(text, path)) {
    fetchresult = vxDown::vxfr_OTHER;
    errortext = "The file could not be read.";
    SendDone(vxDown::vxra_SKIPPED);
    return;
  }
  SendAction("Checking");
  wxString block;
  if (!vxFindInfoBlock(text, block)) {
    fetchresult = vxDown::vxfr_PARSE;
    errortext = "The file is not a Vorlix fanfic file.";
    SendDone(vxDown::vxra_SKIPPED);
    return;
  }
  vxBlockRead how = vxBlockRead::vxbr_UNREADABLE;
  std::unique_ptr<vxFicExtract> extract = vxReadInfoBlock(block, how);
  if (!extract) {
    fetchresult = vxDown::vxfr_PARSE;
    errortext = "The extract could not be parsed, program bug";
    SendDone(vxDown::vxra_FAILED);
    return;
  }
  const bool refused = how == vxBlockRead::vxbr_UNSAFENAME;
  if (vxFicExtract* known = ficlist->GetByID(extract->fic_id, extract->GetFicType(), refused)) {
    known->source_files->Add(path);
  } else {
    ficlist->Add(std::move(extract), path, refused);
    folders.push_back(wxFileName(path).GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR));
    ++ficcount;
  }
  SendDone(vxDown::vxra_DONE);
}

void vxUpdateFicThread::ProcessingFanfics() {
  wxCHECK_RET(ficcount > 0, "no fic to update");
  downsites_.clear();
  lastfailure_ = FetchOutcome();
  failedfic_.reset();
  tally_ = vxFicUpdateTally(ficcount);
  // Stop is taken before each fic and after the last; a fic stopped on its
  // way is counted as such, once.
  for (size_t i = 0; i < ficcount; ++i) {
    if (PauseHaltCheck()) {
      tally_.SetStopped();
      return;
    }
    current = i;
    const vxFicExtract& stored = *ficlist->Get(i);
    StartCategory(stored.fic_title, static_cast<int>(i + 1), static_cast<int>(ficcount));
    if (!ficlist->IsRefused(i) && stored.completed && !ficparams->check_completed) {
      tally_.AddSkipped();
      SendCatEnd(vxDown::vxra_SKIPPED);
      continue;
    }
    // A fic of a site that has gone is not asked: it repeats the site's reason.
    const bool asked = downsites_.count(stored.GetFicType()) == 0;
    const FicResult fic = HandleFanfic(i);
    if (asked && !fic.outcome.trouble.notasked && !vxFicChecked(fic.code)) {
      lastfailure_ = fic.outcome;
      failedfic_ = i;
    }
    tally_.Add(fic.code, fic.outcome.result, fic.outcome.trouble, fic.outcome.text);
    SendUpdateR(fic.code, fic.outcome.trouble, fic.outcome.text);
    ficlist->ClearSourceFiles(i);
    // The category ends as the fic did, a stop included.
    Restore(fic.outcome);
    PostCatSend(fic.code == vxfu_NOTUPDATED || fic.code == vxfu_UPDATED, true);
    // A stop taken after the fic was checked has sent its halt already.
    if (fic.outcome.result == vxDown::vxfr_USERSTOP || haltsent) {
      tally_.SetStopped();
      return;
    }
  }
  if (PauseHaltCheck()) tally_.SetStopped();
}

vxUpdateFicThread::FicResult vxUpdateFicThread::RefuseFanfic(size_t i) {
  const vxFicExtract& stored = *ficlist->Get(i);
  fetchresult = vxDown::vxfr_PARSE;
  errortext = "The fic's information block names an unsafe file name: " + stored.fname_core;
  SendDone(vxDown::vxra_FAILED);
  FicResult fic{vxfu_PARSEERROR, Met()};
  // The program's own words, led by a common one.
  fic.outcome.trouble.cause = vxDown::Because::Words(errortext);
  return fic;
}

vxUpdateFicThread::FicResult vxUpdateFicThread::HandleFanfic(size_t i) {
  const vxFicExtract& stored = *ficlist->Get(i);
  if (ficlist->IsRefused(i)) return RefuseFanfic(i);
  // A site that refused the program, or gave no answer, is not asked again.
  if (const auto down = downsites_.find(stored.GetFicType()); down != downsites_.end())
    return FicResult{vxfu_NOTCHECKED, down->second};
  updated = false;
  stoploop = false;
  ficparams->fic_type = stored.GetFicType();
  // Every fic gets its own site's page tests and cookie.
  TypeSetup();
  ficparams->first_url = stored.FirstUrl();
  ficparams->extract_data = nullptr;
  PrepareFanfic(stored.fname_core, folders[i], true);
  if (!GetPages()) {
    if (NextAction() == vxDown::RunAction::vxact_ENDSITE) downsites_.emplace(stored.GetFicType(), NotAsked());
    // Nothing is written for a fic whose pages did not all come.
    return PageFailure();
  }
  if (!updated) return FicResult{vxfu_NOTUPDATED, FetchOutcome()};
  SendReset();
  if (!WriteOrReport()) return FicResult{vxfu_NOTWRITTEN, Met()};
  tally_.AddUnreadNotes(ReportUnreadNotes(stored.fic_title));
  return FicResult{vxfu_UPDATED, FetchOutcome()};
}

vxUpdateFicThread::FetchOutcome vxUpdateFicThread::NotAsked() const {
  // Not this fic's tries, page or parser text: the site's own reason.
  vxDown::FetchTrouble why = trouble_;
  why.cause = vxNotAskedReason(trouble_);
  why.url.clear();
  why.tries = 0;
  why.rounds = 0;
  return FetchOutcome{fetchresult, why, wxString()};
}

vxUpdateFicThread::FetchOutcome vxUpdateFicThread::Met() const {
  FetchOutcome met = Outcome();
  if (!met.trouble.Known()) met.trouble.cause = vxDown::Because::Said(errortext);
  if (!met.trouble.Known()) met.trouble.cause = vxDown::Because::Result(fetchresult);
  return met;
}

vxUpdateFicThread::FicResult vxUpdateFicThread::PageFailure() const {
  FicResult fic{vxfu_FAILED, Met()};
  vxDown::FetchTrouble& why = fic.outcome.trouble;
  const bool stopped = fetchresult == vxDown::vxfr_USERSTOP;
  if (updated) {
    // Page 1 was read and showed a change: a later page held the update back.
    fic.code = vxfu_UPDATEFAILED;
    const unsigned long parts = ficparams->extract_data ? ficparams->extract_data->part_count : 0;
    const wxString chapter = wxString::Format("chapter %lu of %lu", indexpage ? pageindex - 1 : pageindex, parts);
    if (stopped) {
      // A stop between two pages names no page: none was on the way. The
      // fic counts as not updated alone, and its file stays as it was.
      why = vxDown::FetchTrouble();  // what an earlier attempt met is not why it ended
      why.cause = vxDown::Because::Words("the run was stopped");
    } else if (why.status != 0) {
      why.cause = vxDown::Because::Words(chapter + " answered " + vxDown::HttpStatusText(why.status));
    } else {
      why.cause = vxDown::Because::InPart(chapter, why.cause);
    }
  } else if (stopped) {
    fic.code = vxfu_NOTCHECKED;
    why = vxDown::FetchTrouble();
    why.cause = vxDown::Because::Words("the run was stopped");
  } else if (why.notasked) {
    // A proxy before the site ended every site behind it: nothing was asked.
    fic.code = vxfu_NOTCHECKED;
  } else if (fetchresult == vxDown::vxfr_MISSING) {
    // The story is gone: it was checked, and nothing held it back.
    fic = FicResult{vxfu_MISSING, FetchOutcome()};
  } else if (fetchresult == vxDown::vxfr_PARSE) {
    fic.code = vxfu_PARSEERROR;
  }
  return fic;
}

bool vxUpdateFicThread::GetPages() {
  const vxFicExtract* stored = ficlist->Get(current);
  const unsigned long parts = stored ? stored->part_count : 0;
  pagecount = std::max(1ul, parts + (indexpage ? 1 : 0));
  SendTotalCount(pagecount);
  return LoopGet();
}

void vxUpdateFicThread::PostPageAction() {
  updated = UpdateCheck(current);
  stoploop = !updated;
}

bool vxUpdateFicThread::UpdateCheck(size_t index) const {
  const vxFicExtract* old = ficlist ? ficlist->Get(index) : nullptr;
  const vxFicExtract* now = ficparams ? ficparams->extract_data : nullptr;
  if (!old || !now) return false;
  const wxDateTime& was = old->updated_date;
  const wxDateTime& is = now->updated_date;
  if (is.IsValid() && (!was.IsValid() || is.IsLaterThan(was))) return true;
  if (!old->completed && now->completed) return true;
  return old->part_count != now->part_count;
}

void vxUpdateFicThread::BeforeFinish() {
  const unsigned long files = fanfic->GetFilecount();
  if (files <= 1) return;
  wxArrayString made;
  for (unsigned long n = 1; n <= files; ++n) made.Add(fanfic->GetFilePath(n));
  ficlist->DeleteOnlySource(current, folders[current], made);
}

void vxUpdateFicThread::PostCommand(wxEventType type, int value, const wxString& text) {
  if (!target) return;
  wxCommandEvent event(type, targetid);
  event.SetInt(value);
  event.SetString(text);
  wxQueueEvent(target, event.Clone());
}

void vxUpdateFicThread::SendUpdateR(vx_FICUPDATECODE code, const vxDown::FetchTrouble& why, const wxString& detail) {
  const vxFicExtract* stored = ficlist ? ficlist->Get(current) : nullptr;
  wxCHECK_RET(stored, "no fic to report");
  if (!target) return;
  // A cause that is the thread's own text needs no detail beside it.
  vxPayloadEvent<vxFicReport> event(vx_FICDOWNUP_UPDATE, targetid,
                                    vxFicReport{why, detail == why.cause.Text() ? wxString() : detail});
  event.SetInt(code);
  event.SetString(FicName(current));
  wxQueueEvent(target, event.Clone());
}

wxString vxUpdateFicThread::FicName(size_t i) const {
  const vxFicExtract* stored = ficlist ? ficlist->Get(i) : nullptr;
  return stored ? stored->fic_title + " ( by " + stored->author_name + " )" : wxString();
}

void vxUpdateFicThread::SendNoFiles() { PostCommand(vx_FICDOWNUP_NOFILES, 0, wxString()); }
