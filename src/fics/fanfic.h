#pragma once
// One downloaded fic: the record made from its first or index page and one
// part per chapter page; at the end it renders the parts through the fic
// skeleton, splits them into files by the size guide and writes them.
#include <wx/object.h>
#include <wx/string.h>

#include <memory>
#include <vector>

#include "core/ficextract.h"

class vxFicPart;
class vxFanficSplitter;
class vxFD_OutStuff;
class vxSkeletonFicPart;

// A file-name base that stays a bare name: no path separator, no "..", no
// leading dot, no control character; any length.
wxString vxBareFileBase(const wxString& base);
// The same, cut at a character boundary to the UTF-8 bytes that leave room
// for the endings the writer and its safe write add to a file name.
wxString vxSafeFileBase(const wxString& base);
// A new base made from a title or typed: the characters of UFNAME_DELIMS,
// and the ones FAT and exFAT refuse besides ('*', '<', '>', '|'), become
// '_' (UBReplace), then it is made safe.
wxString vxNewFileBase(const wxString& text);

// How a run tells where notes could not be read: "1 note could not be
// read: chapter 4, end notes", the places joined by "; "; empty for none.
wxString vxUnreadNotesLine(const std::vector<wxString>& places);

class vxFanfic : public wxObject {
 public:
  explicit vxFanfic(vx_FICTYPE type);
  // Takes the extract over; the file-name base comes from its title.
  explicit vxFanfic(std::unique_ptr<vxFicExtract> extract);
  ~vxFanfic() override;
  vxFanfic(const vxFanfic&) = delete;
  vxFanfic& operator=(const vxFanfic&) = delete;

  // The skeleton the files are rendered through (borrowed; the run keeps it).
  void SetSkeleton(const vxSkeletonFicPart* skeleton) { ficskeleton = skeleton; }
  // False and nothing changed for an empty base; the base is made as a
  // title-derived one is (vxNewFileBase).
  bool SetFileBase(const wxString& base, const wxString& folder, unsigned long sizeguide);
  // The same for the base a fic's information block names: made bare but
  // not shortened, so the files written under it are the ones updated.
  bool SetStoredFileBase(const wxString& base, const wxString& folder, unsigned long sizeguide);
  // The file-name base follows the title of the page-1 record.
  void SetTitleBase(bool on) { titlebase = on; }

  // Page 1 of an index site (FIM, HPF, MMO) or of FFN and AO3: the new
  // record, held by the fic, or null. askedurl: the address the page was
  // asked for, when known (the work or story the page names as its own
  // must be the one the address names).
  vxFicExtract* DoIndexPage(const wxString& page);
  vxFicExtract* DoPageOne(const wxString& page, const wxString& askedurl = wxString());
  // A further page; whether its part parsed (an FFN page must be of the
  // fic's own story). The part is kept either way.
  bool AddPage(const wxString& page);
  // The part's error text of the last page handed in.
  const wxString& LastPageError() const { return lastpageerror; }

  // Renders and splits; false with GetError() saying why when nothing can
  // be written.
  bool StartResult();
  unsigned long GetFilecount() const;
  // Where output file n goes (folder and name); empty outside the output.
  wxString GetFilePath(unsigned long n) const;
  // False with GetError() when the file could not be written.
  bool WriteFile(unsigned long n);
  void FinishAfter();

  bool SetFic(std::unique_ptr<vxFicExtract> extract, bool basefromtitle);
  // asked: the story an FFN page must be of (0: any).
  std::unique_ptr<vxFicPart> GetTypedPart(const wxString& page, unsigned long asked = 0) const;
  wxString PLabelMaker(unsigned long n) const;

  vxFicExtract* GetExtract() const { return extract.get(); }
  vx_FICTYPE GetFicType() const { return fictype; }
  const wxString& GetFileBase() const { return filebase; }
  size_t PartCount() const { return parts.size(); }
  // The notes blocks the fic's pages held, and where among them notes
  // could not be read, in part order.
  unsigned long NoteCount() const;
  std::vector<wxString> UnreadNotes() const;
  const wxString& GetError() const { return error; }

 private:
  void ClearStuff();
  bool TakeFileBase(const wxString& safe, const wxString& folder, unsigned long sizeguide);
  // Takes the page-1 record over and names it by the fic's base.
  vxFicExtract* HoldPageOne(std::unique_ptr<vxFicExtract> made);
  bool Fail(const wxString& why);
  // False when an existing file of that name holds another fic.
  bool CheckExisting(unsigned long n);

  vx_FICTYPE fictype;
  std::vector<std::unique_ptr<vxFicPart>> parts;
  std::unique_ptr<vxFicExtract> extract;
  bool ficset = false;
  bool lastpageok = true;
  bool titlebase = false;
  wxString lastpageerror;
  wxString filebase;
  wxString outfolder;
  unsigned long sizeguide = 500;
  const vxSkeletonFicPart* ficskeleton = nullptr;
  std::unique_ptr<vxFanficSplitter> split_manager;
  std::unique_ptr<vxFD_OutStuff> output_manager;
  bool output_started = false;
  unsigned long filecount = 0;
  wxString error;
};
