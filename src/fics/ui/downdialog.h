#pragma once
// The two fic download dialogs. vxDown_Dialog downloads a fic picked from a
// search result (it keeps the result's record and gives every run its own
// copy); vxDown_Dialog2 downloads a fic whose URL the user types. Both are
// modeless children of the main frame: a dialog closed during a run is
// hidden with its run, which goes on (Tools > Fic Download shows it again),
// and goes once the run's thread has exited; Quit stops its run and waits
// for that.
#include <wx/dialog.h>

#include <memory>
#include <vector>

#include "core/ficextract.h"
#include "core/ui/shownatonce.h"
#include "fics/ficurlparser.h"
#include "net/ui/runwindow.h"

class wxBoxSizer;
class wxButton;
class wxChoice;
class wxStaticBoxSizer;
class wxStaticText;
class vxDownThreadCore;
class vxDownloadParams;
class vxFicDownParams;
class vxFilesizeHintWidget;
class vxLabeledEdit;
class vxProgressPanelBase;
class vxProgressPanelSingle;
class vxThreadEvent;

// The default folder of downloaded fics (default directory 4).
wxString vxFicDownloadDir();

enum {
  vxID_FICDOWN_DIALOG2 = 6230,
  vxID_FICDOWN_DIRECTORY = 6249,
  vxID_FICDOWN_COPYNAME = 6250,
};

class vxDown_DialogCore : public vxShownAtOnce<wxDialog>, public vxRunWindow {
 public:
  vxDown_DialogCore(wxWindow* parent, wxWindowID id, const wxString& title, const wxString& name);
  ~vxDown_DialogCore() override;

  bool RunActive() const override { return !runs_.empty(); }

  // The download directory's visible subdirectories, after an empty entry;
  // false (choice untouched) when the directory cannot be listed.
  bool LoadSubdirs();
  // The run's folder: the download directory or the chosen subdirectory.
  wxString GetFullDir() const;
  const wxString& GetDownloadDir() const { return downdir; }
  void LoadFromExtract(bool setbase);
  // The information box as it is before any fic is known; no fic shown.
  void ClearInfo();

  vxProgressPanelSingle* GetProgressPanel() const { return progress; }
  vxLabeledEdit* GetFilenameBox() const { return filename; }
  vxFilesizeHintWidget* GetSizeGuide() const { return sizeguide; }
  wxChoice* GetSubdirChoice() const { return subdirs; }
  wxStaticText* GetTitleLabel() const { return titlelabel; }
  wxStaticText* GetByLabel() const { return bylabel; }
  wxStaticText* GetAuthorLabel() const { return authorlabel; }
  wxStaticText* GetPartsLabel() const { return partslabel; }
  wxStaticText* GetIdLabel() const { return idlabel; }

 protected:
  virtual void EvStartButton(wxCommandEvent& event) = 0;
  void EventLaunchDirPicker(wxCommandEvent& event);
  // While a run lives, what chooses the fic and its file is read-only (as
  // Start is off), so the box keeps telling which fic the run holds.
  virtual void LockChoices(bool locked);
  void FinishSizers(bool withColumn);
  // The run's fic parameters from the widgets; null, with a message, when
  // there is no fic skeleton to write with.
  std::unique_ptr<vxFicDownParams> MakeFicParams(const wxString& base);
  // Sets up and runs the thread; false when it could not start.
  bool Launch(vxDownThreadCore* thread, std::unique_ptr<vxFicDownParams> ficparams);
  // The fic parameters of the newest run.
  vxFicDownParams* CurrentRun() const;
  vxProgressPanelBase* RunPanel() const override;

  wxStaticText* titlelabel;
  wxStaticText* bylabel;
  wxStaticText* authorlabel;
  wxBoxSizer* inforow1;
  wxStaticText* partslabel;
  wxStaticText* idlabel;
  wxBoxSizer* inforow2;
  wxButton* dirbutton;
  vxLabeledEdit* filename;
  vxFilesizeHintWidget* sizeguide;
  wxBoxSizer* filerow;
  wxStaticText* subdirlabel;
  wxChoice* subdirs;
  wxBoxSizer* subdircolumn;
  wxBoxSizer* infocolumn = nullptr;
  wxBoxSizer* inforow = nullptr;
  vxProgressPanelSingle* progress;
  wxStaticBoxSizer* infobox;
  wxBoxSizer* mainsizer;
  const vxFicExtract* xmain_data = nullptr;  // the fic the box shows
  wxString downdir;

 private:
  struct Run;
  void BuildLabels();
  void BuildWidgets();
  void OnClose(wxCloseEvent& event);
  void OnExited(vxThreadEvent& event);

  // Runs whose thread has not exited yet, oldest first; each is freed with
  // its exit notice.
  std::vector<std::unique_ptr<Run>> runs_;
};

class vxDown_Dialog : public vxDown_DialogCore {
 public:
  vxDown_Dialog(wxWindow* parent, wxWindowID id, const wxString& title, std::unique_ptr<vxFicExtract> extract);
  ~vxDown_Dialog() override;

 protected:
  void EvStartButton(wxCommandEvent& event) override;

 private:
  std::unique_ptr<vxFicExtract> extract_;
};

class vxDown_Dialog2 : public vxDown_DialogCore {
 public:
  vxDown_Dialog2(wxWindow* parent, wxWindowID id, const wxString& title);
  ~vxDown_Dialog2() override;

  bool TestUrlEntry();
  vxLabeledEdit* GetUrlBox() const { return urlbox; }
  const vxFicExtract* GetShownExtract() const { return xmain_data; }

 protected:
  void EvStartButton(wxCommandEvent& event) override;
  void LockChoices(bool locked) override;

 private:
  void EvHandleLoadInfo(wxCommandEvent& event);
  void EvCopyName(wxCommandEvent& event);
  // An address other than the shown fic's clears its information; not
  // while a run lives, whose fic it is.
  void EvUrlEdited(wxCommandEvent& event);
  // The URL box's text, trimmed, read by a parser of its own: nothing an
  // earlier check or run left decides whether an address is taken.
  bool ParseUrlBox(vxFicURLParser& parser) const;

  vxLabeledEdit* urlbox;
  wxButton* copyname;
  wxBoxSizer* urlrow;
  vx_FICTYPE parsedtype = vxft_FFN;
  wxString parsedurl;
  wxString shownurl_;  // the first URL of the fic the box shows
};
