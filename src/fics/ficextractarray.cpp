/*
 * Keeps the records a scan found, each in an entry with a refused flag, and manages the raw
 * source-file list each record carries. Add replaces that list with one holding the scanned path,
 * and ClearSourceFiles, DeleteOnlySource and the destructor delete it, so every list is freed here
 * before its record goes. Lookups run in insertion order, so the first matching record wins.
 */
#include "fics/ficextractarray.h"

#include <wx/debug.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

vxFicExtractArray::~vxFicExtractArray() { ClearContents(); }

// Any list the record already carried is deleted first, so the record ends up with exactly one
// source file, the given path.
void vxFicExtractArray::Add(std::unique_ptr<vxFicExtract> extract, const wxString& path, bool refused) {
  wxCHECK_RET(extract, "no record to add");
  delete extract->source_files;
  extract->source_files = new wxArrayString();
  extract->source_files->Add(path);
  entries_.push_back(Entry{std::move(extract), refused});
}

// A linear scan that matches refused and good records separately, so a refused record of a fic
// never hides its good one.
vxFicExtract* vxFicExtractArray::GetByID(unsigned long fic_id, vx_FICTYPE type, bool refused) const {
  for (const Entry& entry : entries_)
    if (entry.refused == refused && entry.extract->fic_id == fic_id && entry.extract->GetFicType() == type)
      return entry.extract.get();
  return nullptr;
}

const vxFicExtract* vxFicExtractArray::Get(size_t index) const {
  return index < entries_.size() ? entries_[index].extract.get() : nullptr;
}

bool vxFicExtractArray::IsRefused(size_t index) const { return index < entries_.size() && entries_[index].refused; }

vx_FICTYPE vxFicExtractArray::GetFtype(size_t index) const {
  // Past the end the check reports and FFN is returned.
  wxCHECK_MSG(index < entries_.size(), vxft_FFN, "no such fic");
  return entries_[index].extract->GetFicType();
}

bool vxFicExtractArray::ClearSourceFiles(size_t index) {
  if (index >= entries_.size()) return false;
  vxFicExtract& extract = *entries_[index].extract;
  delete extract.source_files;
  extract.source_files = nullptr;
  return true;
}

bool vxFicExtractArray::DeleteOnlySource(size_t index, const wxString& folder, const wxArrayString& newfiles) {
  if (index >= entries_.size() || entries_[index].refused) return false;
  const vxFicExtract& extract = *entries_[index].extract;
  if (!extract.source_files || extract.source_files->GetCount() != 1 || newfiles.IsEmpty()) return false;
  const wxFileName old((*extract.source_files)[0]);
  // The old file must be exactly folder plus base plus ".html": folder "/f" and base "story" need
  // "/f/story.html"; a record found under any other name is left alone.
  if (!old.SameAs(wxFileName(folder, extract.fname_core + ".html"))) return false;
  // If any new file is the old file itself or is absent, nothing is removed, so the fic is never
  // left without a file.
  for (const wxString& made : newfiles)
    if (old.SameAs(wxFileName(made)) || !wxFileName::FileExists(made)) return false;
  // Silences the message a failed removal would log; the failure just gives false.
  wxLogNull quiet;
  if (!wxRemoveFile(old.GetFullPath())) return false;
  ClearSourceFiles(index);
  return true;
}

void vxFicExtractArray::ClearContents() {
  // The lists are freed one by one because each record holds its list as a raw pointer that
  // clearing the entries does not delete.
  for (size_t i = 0; i < entries_.size(); ++i) ClearSourceFiles(i);
  entries_.clear();
}
