#pragma once
// The fics a scan of downloaded files found, in the order first met: one
// record per (fic id, site), each with the files its block was found in.
#include <wx/arrstr.h>
#include <wx/string.h>

#include <memory>
#include <vector>

#include "core/ficextract.h"

class vxFicExtractArray {
 public:
  vxFicExtractArray() = default;
  // Frees every record with its source-file list.
  ~vxFicExtractArray();
  vxFicExtractArray(const vxFicExtractArray&) = delete;
  vxFicExtractArray& operator=(const vxFicExtractArray&) = delete;

  // Takes the record over with a source-file list holding path. A record
  // whose file-name base is unsafe (refused) is kept apart from the good
  // records of the same fic: it is reported, never written.
  void Add(std::unique_ptr<vxFicExtract> extract, const wxString& path, bool refused);
  // The first record of that fic id and site among the good (or refused)
  // ones, or null.
  vxFicExtract* GetByID(unsigned long fic_id, vx_FICTYPE type, bool refused = false) const;
  size_t GetCount() const { return entries_.size(); }
  // Null past the end.
  const vxFicExtract* Get(size_t index) const;
  bool IsRefused(size_t index) const;
  vx_FICTYPE GetFtype(size_t index) const;
  // Frees the source-file list of record index; false past the end.
  bool ClearSourceFiles(size_t index);
  // Removes the fic's old single file once its rewrite went into several
  // new files: only when the record has exactly one source file, its path
  // is folder + file-name base + ".html", it is none of newfiles, and every
  // new file is there. True when the file was removed (the list goes too).
  bool DeleteOnlySource(size_t index, const wxString& folder, const wxArrayString& newfiles);
  void ClearContents();

 private:
  struct Entry {
    std::unique_ptr<vxFicExtract> extract;
    bool refused = false;
  };
  std::vector<Entry> entries_;
};
