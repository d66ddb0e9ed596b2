#pragma once
// One entry of a mirror's tree listing or of its plan, and the actions a
// plan holds.
#include <wx/datetime.h>
#include <wx/string.h>

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

enum vxe_UpdateAction {
  vxua_NOTCHECKED = 0,
  vxua_SKIP = 1,
  vxua_COPYOVER = 2,
  vxua_UPDATE = 3,
  vxua_DELETE = 4,
};

wxString UpdateToString(vxe_UpdateAction action);

// One entry of a tree listing or of the plan.
class vxFileInfo {
 public:
  vxFileInfo(bool isDirectory, const std::string& relativeName);
  vxFileInfo(const vxFileInfo&) = delete;
  vxFileInfo& operator=(const vxFileInfo&) = delete;

  // The same entry planned as "Copying Over"; a file keeps its time and,
  // when asked, gets its source file below `root` (bytes).
  std::unique_ptr<vxFileInfo> MakeNewCopy(const std::string& root, bool withSource) const;

  bool isdir;
  bool islink = false;
  // The path below the root as the file system's bytes; a directory's
  // ends with '/'.
  std::string name;
  // The same path for showing: bytes that are no UTF-8 appear as "\xNN".
  wxString relpath;
  vxe_UpdateAction action = vxua_NOTCHECKED;
  wxDateTime modtime;      // files and links only
  off_t size = 0;          // files and links only
  // Directories: the device they are on.
  dev_t device = 0;
  // Target entries and the plan: the device of the target (an index of
  // the updater's volumes) the entry's folder is on, and for a directory
  // the one its contents are on.
  unsigned volume = 0;
  unsigned innervolume = 0;
  std::string sourcefile;  // planned copies: the source's full path (bytes)
  // A copy whose target holds the other kind (file or directory) under
  // this name: the copy is built beside it and only then takes its place.
  bool replaces = false;
  // Plan entries standing for a source entry: the target is to hold it
  // under this name. Written: a copy made under it by this run.
  bool mirrored = false;
  bool written = false;
  wxString note;  // why an entry is planned as it is, where that is not plain
};

typedef std::vector<std::unique_ptr<vxFileInfo>> vxFileInfoList;
