#pragma once
// The downloaded-fic updater's run: lists the HTML files below a folder,
// reads the fic record each file's information block holds, and for each
// fic fetches its first page, compares it with the stored record and, when
// the fic changed, downloads it again and rewrites its files in place.
// Each handled fic is reported with vx_FICDOWNUP_UPDATE, a
// vxPayloadEvent<vxDown::FetchTrouble> (integer: the result code below;
// string: "<title> ( by <author> )"; payload: why a fic that was not
// checked was not, no cause otherwise); a tree without a readable fic gives
// vx_FICDOWNUP_NOFILES.
//
// A site that refuses the program (an HTTP status, a browser check) is
// asked once: its later fics are reported not checked, with its reason,
// and other sites' fics go on. A run in which a site refused, or in which
// no fic could be checked, ends failed with that reason instead of its end
// event.
#include <wx/arrstr.h>
#include <wx/string.h>

#include <map>
#include <memory>
#include <vector>

#include "fics/downthread.h"

class vxFicExtractArray;

// Result codes of one fic.
enum vx_FICUPDATECODE {
  vxfu_NOTUPDATED = 0,
  vxfu_UPDATED = 1,  // rewritten: every file was written
  vxfu_MISSING = 2,
  vxfu_PARSEERROR = 3,  // the page, or the stored block's file name, was refused
  vxfu_FAILED = 4,      // fetch failure, user stop or failed write
  vxfu_NOTCHECKED = 5,  // not asked: its site refused the program earlier in the run
};

// A fic of this code was looked at on its site: its stored record was
// compared, or the site said it is gone.
inline bool vxFicChecked(int code) { return code == vxfu_NOTUPDATED || code == vxfu_UPDATED || code == vxfu_MISSING; }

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

  // The current fic's code; a fic that was not checked carries why (what
  // its fetch met, else the thread's text).
  void SendUpdateR(vx_FICUPDATECODE code);
  void SendNoFiles();

 private:
  // False when the user stopped the listing.
  bool GetFileList();
  // False when the user stopped the scan.
  bool CheckAllFiles();
  void CheckHtmlFile(size_t i);
  // False when the user stopped the update phase.
  bool ProcessingFanfics();
  // False ends the update phase (the user stopped).
  bool HandleFanfic(size_t i);
  // A fic whose stored file-name base is refused: code 3, nothing fetched.
  void RefuseFanfic(size_t i);
  // A fic of a site that refused the program: code 5 with the site's
  // reason, nothing fetched.
  void PassOverFanfic(size_t i, const FetchOutcome& refusal);
  // The run did not do its work (a site refused it, or no fic could be
  // checked): its reason is the item that fails it.
  bool RunFailed() const;
  void SendRunFailure();
  void PostCommand(wxEventType type, int value, const wxString& text);

  wxArrayString filelist;
  unsigned long filecount = 0;
  unsigned long ficcount = 0;
  size_t current = 0;
  std::vector<wxString> folders;  // each fic's first file's folder, with a separator
  std::unique_ptr<vxFicExtractArray> ficlist;
  bool updated = false;
  // The first refusal of each site, by fic type.
  std::map<int, FetchOutcome> refusals_;
  unsigned long checked_ = 0;    // fics looked at on their site
  unsigned long unchecked_ = 0;  // fics that could not be
  FetchOutcome runoutcome_;  // the first refusal, else the last fic's failure
};
