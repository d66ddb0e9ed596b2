#pragma once
// Story items: what a fic found on any archive carries on top of the
// fetched-item base (author, parts, dates, update status, word count...).
#include <wx/datetime.h>
#include <wx/string.h>

#include "core/updatestatus.h"
#include "core/urlbase.h"

class vxFicExtract;
class vxFileReader;
class vxSkeletonParser;
class wxTextFile;

class vxGenericFanfic : public vxBasePD {
 public:
  vxGenericFanfic();

  virtual wxString MakeAuthorUrl() const = 0;
  // An empty extract of the site's kind, owned by the caller.
  virtual vxFicExtract* MakeExtract() const = 0;
  virtual bool LoadIntoExtract(vxFicExtract* extract) const = 0;

  const wxString& GetAuthor() const { return author_name; }
  // The characters the character filter reads; null for stories whose
  // characters it does not read (it passes them).
  virtual const wxString* CharacterList() const { return nullptr; }
  unsigned long GetChapterCount() const { return part_count; }
  const wxDateTime& GetUpdates() const { return updated; }
  vx_FUpdateStatus GetUpdateStatus() const { return update_status; }

  void SetMissing() { update_status = vxus_MISSING; }
  void SetNew(bool flag) { update_status = flag ? vxus_NEW : vxus_NONE; }
  bool ChangeAuthorname(const wxString& name);
  void StoreToCopy(vxGenericFanfic* destination) const;

  // Background colour of this story's mark in fic-mark store n (0 FFN,
  // 1 AO3, 2 FIM).
  wxString GetMarkColor(unsigned n) const;
  wxString MakeUStatus() const;
  wxString DisplayHTMLHeader(unsigned n) const;
  void LoadMoreValues1(vxSkeletonParser* parser) const;

  vxFicExtract* GetExtract() const;
  void LoadIntoExtractCore(vxFicExtract* extract) const;

 protected:
  wxString UpdatedText() const;

  wxString author_name;
  unsigned long part_count = 1;
  vx_FUpdateStatus update_status = vxus_NONE;
  wxString author_url;
  wxDateTime updated;
};

class vxGenericFanfic2 : public vxGenericFanfic {
 public:
  unsigned long GetWordcount() const { return word_count; }
  bool IsComplete() const { return completed; }
  void LoadMoreValues2(vxSkeletonParser* parser) const;

 protected:
  unsigned long word_count = 0;
  bool completed = false;
};

class vxGenericFanfic3 : public vxGenericFanfic2 {
 public:
  // The site's own record lines after the shared body.
  virtual bool AddExtraStuff(wxTextFile* file) const = 0;
  virtual bool ReadExtraStuff(vxFileReader* reader) = 0;

  unsigned long GetAuthorID() const { return author_id; }
  const wxString& GetGenres() const { return genres; }

  bool AddRestToFile(wxTextFile* file) const override;
  bool ReadRestFromFile(vxFileReader* reader) override;

 protected:
  unsigned long author_id = 0;
  wxString genres;
};
