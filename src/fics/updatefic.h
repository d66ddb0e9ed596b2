#pragma once
// The downloaded-fic updater's run: lists the HTML files below a folder,
// reads the fic record each file's information block holds, and for each
// fic fetches its first page, compares it with the stored record and, when
// the fic changed, downloads it again and rewrites its files in place.
// Each handled fic is reported with vx_FICDOWNUP_UPDATE, a
// vxPayloadEvent<vxDown::FetchTrouble> (integer: the result code of
// fics/ficupdatereport.h; string: "<title> ( by <author> )"; payload: why a
// fic was not checked, updated or written, no cause otherwise); a tree
// without a readable fic gives vx_FICDOWNUP_NOFILES.
//
// A site that refuses the program (an HTTP status, a browser check), or
// that gives no answer through a round of tries, is asked no more: its
// later fics are reported not checked, with its reason, and other sites'
// fics go on. Any other failure holds back that one fic.
//
// After its fics, the run sends its tally (vx_FICDOWNUP_TALLY, a
// vxPayloadEvent<vxFicUpdateTally>) and ends from it: done when every fic
// was checked and every update written, else failed with the reason of the
// last fic held back by what it met itself (a fic not asked repeats its
// site's reason); a stopped run has posted its halt. A stop counts in every
// phase: while the folder is listed or its files read the tally says what
// was read; in the fics' phase the fic on its way at the stop (before its
// first page, between its chapters) counts once, as not checked or not
// updated, and a fic whose update was written counts as updated (a write
// is not broken off).
#include <wx/arrstr.h>
#include <wx/string.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "fics/downthread.h"
#include "fics/ficupdatereport.h"

class vxFicExtractArray;

wxDECLARE_EVENT(vx_FICDOWNUP_TALLY, wxCommandEvent);

class vxUpdateFicThread : public vxMultiThreadMixin<vxDownThreadCore> {
 public:
  vxUpdateFicThread();
  ~vxUpdateFicThread() override;

  // The run's folder, size guide (above 0), skeleton and check-completed
  // flag; the thread also keeps the current fic's site, first URL and
  // record in it.
  void SetFicData(vxFicDownParams* params) override;
  ExitCode Entry() override;

  // The fic's page loop: the stored part count (plus the index page), and
  // at least page 1, since a stored count may be wrong.
  bool GetPages() override;
  void MakeFanficObject() override;
  unsigned long NewPagecount() const override { return SitePageCount(); }
  // A fic found not updated ends its loop after page 1.
  void PostPageAction() override;
  // Removes the old single file of a fic rewritten into several.
  void BeforeFinish() override;
  // Whether the site's record (page 1) shows a change of the stored one:
  // a later date, newly complete, or another part count.
  bool UpdateCheck(size_t index) const;

  // The current fic's code and why it was held back (no cause for a fic
  // that was not), with the detail behind it.
  void SendUpdateR(vx_FICUPDATECODE code, const vxDown::FetchTrouble& why, const wxString& detail);
  void SendNoFiles();

 private:
  // What became of one fic: its code and, for a fic held back, what its
  // fetch or write met, its cause as the fic's line says it.
  struct FicResult {
    vx_FICUPDATECODE code = vxfu_NOTUPDATED;
    FetchOutcome outcome;
  };

  // False when the user stopped the listing; the tally says so.
  bool GetFileList();
  // False when the user stopped the scan; the tally counts what was read.
  bool CheckAllFiles();
  void CheckHtmlFile(size_t i);
  // Every fic in turn, each counted in the tally once; a stop ends the
  // phase.
  void ProcessingFanfics();
  // One fic, its category started: checked on its site, fetched again and
  // rewritten when it changed.
  FicResult HandleFanfic(size_t i);
  // A fic whose stored file-name base is refused: nothing fetched.
  FicResult RefuseFanfic(size_t i);
  // Why the current fic's page loop failed, as its line says it: on its
  // first page it was not checked (or is missing); on a later one its
  // update failed, at that chapter.
  FicResult PageFailure() const;
  // What the thread met, its cause never empty.
  FetchOutcome Met() const;
  // Why the later fics of a site that refused the program or gave no
  // answer at the current fic are not asked: a cause that leads with that
  // and goes on with the site's own reason ("Not asked because the site
  // gave no answer: ..."), without the current fic's tries, page or parser
  // text; no detail.
  FetchOutcome NotAsked() const;
  // Sends the tally and ends the run as it says; a failed run ends at the
  // section and item of the fic whose reason is the run's.
  void FinishRun();
  // Fic i as its lines name it: "<title> ( by <author> )".
  wxString FicName(size_t i) const;
  void PostCommand(wxEventType type, int value, const wxString& text);

  wxArrayString filelist;
  unsigned long filecount = 0;
  unsigned long ficcount = 0;
  size_t current = 0;
  std::vector<wxString> folders;  // each fic's first file's folder, with a separator
  std::unique_ptr<vxFicExtractArray> ficlist;
  bool updated = false;
  // Why each site that refused the program or gave no answer is not asked
  // again, by fic type.
  std::map<int, FetchOutcome> downsites_;
  // What the last fic held back by its own fetch, file or write met, and
  // that fic: the run's end line under the bars.
  FetchOutcome lastfailure_;
  std::optional<size_t> failedfic_;
  vxFicUpdateTally tally_;
};
