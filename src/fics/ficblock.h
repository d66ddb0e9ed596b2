#pragma once
// Finding the information block in a downloaded fic file and reading the
// fic's record back from it; listing the files a folder tree holds.
#include <wx/arrstr.h>
#include <wx/string.h>

#include <functional>
#include <memory>

#include "core/ficextract.h"

// The block's text: what follows the marker up to the comment's end. A
// block counts only where the writer puts it, with "<!--" and a line break
// right before the marker; a chapter that quotes the marker holds none.
bool vxFindInfoBlock(const wxString& text, wxString& block);

// A new empty record of the site.
std::unique_ptr<vxFicExtract> vxMakeEmptyExtract(vx_FICTYPE type);

// Whether a stored file-name base can name files: not empty, and a bare
// name as the writer makes it (no separator, no "..", no leading dot).
bool vxIsSafeFileCore(const wxString& core);

// How a block read.
enum class vxBlockRead {
  vxbr_OK,          // a record to check and rewrite
  vxbr_UNSAFENAME,  // every field reads but the file-name base is unsafe:
                    // the record names the fic, nothing is written for it
  vxbr_UNREADABLE,  // no record (null)
};

// The stored record of a block's text (trimmed and split here).
std::unique_ptr<vxFicExtract> vxReadInfoBlock(const wxString& block, vxBlockRead& how);

// Every file below folder (sub-folders at every depth, hidden ones too,
// each folder's sub-folders before its own files) whose extension is
// exactly "html" or "htm". A folder that does not exist holds none.
// Symbolic links are never followed nor listed. Names go by their bytes: an
// entry whose path does not convert to a file name and back unchanged is
// left alone and shown in refused (invalid bytes as octal escapes). stopped
// is asked before each entry; false when it said stop.
bool vxListHtmlFiles(const wxString& folder, wxArrayString& files, wxArrayString& refused,
                     const std::function<bool()>& stopped);
