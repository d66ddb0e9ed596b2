#pragma once
// The fic download thread: fetches every page of one fic, hands them to the
// run's fic object and writes the fic's files at the end. vxDownThread
// starts from a search result's record, vxDownThread2 from a typed URL and
// reports the fic's information after page 1 (vx_FICDOWN_FICINFO).
#include <wx/string.h>

#include <vector>

#include "net/threads.h"

class vxFanfic;
class vxFicDownParams;

// The page tests of the fic sites: true when the page says the story is
// missing, or when it is cut short (AO3's is the archive's own).
bool FFN_FicMissing(const wxString& page);
bool FFN_FicTruncated(const wxString& page);
bool MMO_FicTruncated(const wxString& page);
bool FIM_FicMissing(const wxString& page);
bool FIM_FicTruncated(const wxString& page);
bool HPF_FicMissing(const wxString& page);
bool HPF_FicTruncated(const wxString& page);

class vxDownThreadCore : public vxDownloadThread {
 public:
  // After SetParams, before Create: the run's fic parameters (kept by the
  // window until the exit notice).
  virtual void SetFicData(vxFicDownParams* params);

  void PreFetch1() override;
  void PreFetch2() override;
  void SetUrl() override;
  bool ProcessPage() override;
  virtual bool GetPages() = 0;
  virtual void MakeFanficObject() = 0;
  vxDown::Because PageReason() const override;

 protected:
  bool HandleCore();
  // The site's page tests and cookie, set afresh for this fic.
  void TypeSetup();
  // A header-only request before an AO3 page: follows a redirect on the
  // AO3 host; false when the work is gone (redirect to the front page) or
  // the redirect leaves the site.
  bool AO3_RCheck();
  // The fic object of the run's fic (MakeFanficObject), set up to write
  // under base into folder.
  // stored: the base an information block names, kept at its length.
  void PrepareFanfic(const wxString& base, const wxString& folder, bool stored);
  bool ProcessAndWrite();
  // Where notes of the fic's pages could not be read, each place after
  // `fic` when given (a run of several fics), put in the step log.
  std::vector<wxString> ReportUnreadNotes(const wxString& fic);
  // ProcessAndWrite; a refusal or a failed write is reported as the item's
  // failure, with the reason.
  bool WriteOrReport();
  // Between the clean-up item and dropping the output: every file is
  // written and the fic object still knows their paths.
  virtual void BeforeFinish() {}
  unsigned long SitePageCount() const;

  bool indexpage = false;
  bool loginpage_ = false;  // the page that did not read is the archive's log-in page
  vxFanfic* fanfic = nullptr;  // owned by ficparams
  vxFicDownParams* ficparams = nullptr;
};

class vxDownThread : public vxDownThreadCore {
 public:
  ExitCode Entry() override;
  bool GetPages() override;
  void MakeFanficObject() override;
  unsigned long NewPagecount() const override { return SitePageCount(); }
  void PostPageAction() override {}
};

class vxDownThread2 : public vxDownThreadCore {
 public:
  ExitCode Entry() override;
  bool GetPages() override;
  void MakeFanficObject() override;
  unsigned long NewPagecount() const override { return SitePageCount(); }
  void PostPageAction() override;
  void SendInfoSignal();
};
