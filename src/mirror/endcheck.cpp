/*
 * Checks, after a run, that each target folder written into still lists every entry the plan keeps
 * there. vxWrittenNamesHeld groups the mirrored plan entries by folder, keeping only folders
 * holding at least one written entry. FolderHeld then reads each folder's names and matches each
 * kept entry exactly, or else by folded letter case.
 */
#include "mirror/endcheck.h"

#include <wx/log.h>

#include <algorithm>
#include <map>
#include <vector>

#include "mirror/mirrornames.h"
#include "mirror/treereader.h"

namespace {

// Trailing '/' is dropped, so a directory "d/" matches the listed name "d".
std::string BareOwn(const vxFileInfo& entry) { return vxBarePath(vxOwnName(entry.name)); }

// The entries the plan keeps in a folder written into, against its
// listing.
bool FolderHeld(const std::string& dir, const std::vector<const vxFileInfo*>& kept, wxString& error) {
  std::vector<std::string> listed;
  if (const int err = vxTreeReader::Current().ReadNames(dir, listed)) {
    error = "Cannot read the directory '" + vxShownName(dir) + "': " + wxSysErrorMsgStr(err);
    return false;
  }
  // Sorted so each exact lookup can use binary_search.
  std::sort(listed.begin(), listed.end());
  const auto isListed = [&listed](const std::string& name) {
    return std::binary_search(listed.begin(), listed.end(), name);
  };
  for (const vxFileInfo* entry : kept) {
    const std::string own = BareOwn(*entry);
    if (isListed(own)) continue;
    // An exact name is missing and another kept entry folds to the same name, so the target merged
    // them. For example, with "Readme" and "README" kept and only "README" listed, the check fails
    // here. The pair is named in unfolded order.
    for (const vxFileInfo* twin : kept)
      if (twin != entry && vxCompareNames(BareOwn(*twin), own, true) == 0) {
        const bool first = vxCompareNames(twin->name, entry->name, false) < 0;
        const vxFileInfo& one = first ? *twin : *entry;
        const vxFileInfo& other = first ? *entry : *twin;
        error = "'" + one.relpath + "' and '" + other.relpath +
                "' are one name on the target: only one of them is there";
        return false;
      }
    // Otherwise a listed name that matches under folding counts, as "readme" for a kept "README".
    const bool spelledOtherwise = std::any_of(listed.begin(), listed.end(), [&own](const std::string& name) {
      return vxCompareNames(name, own, true) == 0;
    });
    if (!spelledOtherwise) {
      error = "'" + entry->relpath + "' is no longer on the target";
      return false;
    }
  }
  return true;
}

}  // namespace

bool vxWrittenNamesHeld(const std::string& root, const vxFileInfoList& plan, wxString& error) {
  // The folders written into, each with what the plan keeps in it.
  std::map<std::string, std::vector<const vxFileInfo*>> folders;
  for (const auto& entry : plan)
    if (entry->written) folders[vxFolderOf(entry->name)];
  for (const auto& entry : plan) {
    const auto folder = folders.find(vxFolderOf(entry->name));
    if (entry->mirrored && folder != folders.end()) folder->second.push_back(entry.get());
  }
  for (const auto& folder : folders)
    if (!FolderHeld(vxBarePath(vxJoinPath(root, folder.first)), folder.second, error)) return false;
  return true;
}
