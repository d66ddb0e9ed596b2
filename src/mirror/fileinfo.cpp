/*
 * Gives each plan action its shown label, and builds an entry or its "Copying Over" copy.
 */
#include "mirror/fileinfo.h"

#include <wx/debug.h>

#include "mirror/mirrornames.h"
#include "mirror/treereader.h"

wxString UpdateToString(vxe_UpdateAction action) {
  switch (action) {
    case vxua_NOTCHECKED:
      return "NOTCHECKED ERROR";
    case vxua_SKIP:
      return "Skipping";
    case vxua_COPYOVER:
      return "Copying Over";
    case vxua_UPDATE:
      return "Updating";
    case vxua_DELETE:
      return "Deleting";
  }
  // A value outside the enum asserts in debug builds and yields an empty label.
  wxFAIL_MSG("unknown update action");
  return wxString();
}

vxFileInfo::vxFileInfo(bool isDirectory, const std::string& relativeName)
    : isdir(isDirectory), name(relativeName), relpath(vxShownName(relativeName)) {}

std::unique_ptr<vxFileInfo> vxFileInfo::MakeNewCopy(const std::string& root, bool withSource) const {
  auto copy = std::make_unique<vxFileInfo>(isdir, name);
  copy->action = vxua_COPYOVER;
  // A directory's copy carries only its kind and name. A file's copy gets a source path only when
  // asked and given a non-empty root.
  if (!isdir) {
    copy->islink = islink;
    copy->modtime = modtime;
    copy->size = size;
    if (withSource && !root.empty()) copy->sourcefile = vxJoinPath(root, name);
  }
  return copy;
}
