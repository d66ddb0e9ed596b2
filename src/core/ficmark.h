#pragma once
// Story marks: the user's read / ignore / interesting / downloaded marks,
// per site by story id, kept in "ficmark.dat".
#include <wx/string.h>
#include <wx/thread.h>

#include <map>
#include <memory>

#include "core/baseobj.h"

enum vx_FicMark {
  vxfm_NONE = 0,
  vxfm_READ = 1,
  vxfm_IGNORE = 2,
  vxfm_INTERESTING = 3,
  vxfm_DOWNLOADED = 4,
};

// Row background colour of each mark, six hex digits without '#'.
extern const wchar_t* const fmcolors[5];

typedef std::map<unsigned long, vx_FicMark> vx_FMStore;

// The marks of one site. Worker threads read marks for display colours
// while the main thread sets them, so every access takes the store's lock.
class vxFicMarkStore : public vxBaseObj {
 public:
  explicit vxFicMarkStore(const wxString& name);

  wxString GetTypeID() const override { return "FicMarkStore"; }
  vx_FicMark GetValue(unsigned long story_id) const;
  // Marks 1..4 are stored; mark 0 removes the story's entry (false when it
  // had none).
  bool SetMark(unsigned long story_id, vx_FicMark mark);
  unsigned long GetCount() const;
  void Clear();

  bool AddMiddleToFile(wxTextFile* file) const override;
  bool AddRestToFile(wxTextFile* file) const override;
  bool ReadMiddleFromFile(vxFileReader* reader) override;
  bool ReadRestFromFile(vxFileReader* reader) override;

 private:
  bool SetMarkLocked(unsigned long story_id, vx_FicMark mark);

  mutable wxMutex lock_;
  vx_FMStore marks_;
  // The count line read from the file; only used to check the pairs line.
  unsigned long read_count_ = 0;
};

const unsigned fms_count = 3;

// The stores of all sites: index 0 FFN, 1 AO3, 2 FIM.
class vxFicMarkGroupStore : public vxBaseObj {
 public:
  vxFicMarkGroupStore();
  vxFicMarkGroupStore(const vxFicMarkGroupStore&) = delete;
  vxFicMarkGroupStore& operator=(const vxFicMarkGroupStore&) = delete;

  wxString GetTypeID() const override { return "FicMarkGroupStore"; }
  // Store n (below fms_count), still owned by the group.
  vxFicMarkStore* GetStore(unsigned n) const;
  unsigned long GetGroupCount() const { return group_count_; }

  bool AddMiddleToFile(wxTextFile* file) const override;
  bool AddRestToFile(wxTextFile* file) const override;
  bool ReadMiddleFromFile(vxFileReader* reader) override;
  bool ReadRestFromFile(vxFileReader* reader) override;

 private:
  std::unique_ptr<vxFicMarkStore> stores_[fms_count];
  unsigned long group_count_ = 0;
};

namespace ficm {
extern std::unique_ptr<vxFicMarkGroupStore> data;
extern const wxString filename;

// Makes the global store and reads "ficmark.dat" into it. A damaged file
// (one that cannot even be decoded too) is kept as ".bak" and the user
// told; when the copy fails the user is told and StoreToFile leaves the
// file alone. The store stays usable either way.
bool Initialize();
// Writes the global store to "ficmark.dat"; false (and the user told) when
// the file could not be written.
bool StoreToFile();
}  // namespace ficm
