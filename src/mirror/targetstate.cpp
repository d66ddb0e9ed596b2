/*
 * Turns a target's EPERM, EACCES or EIO into a note of its state, read by statfs of the entry's
 * folder.
 */
#include "mirror/targetstate.h"

#include <errno.h>
#include <sys/statvfs.h>
#include <sys/vfs.h>

#include "mirror/treereader.h"

wxString vxTargetStateNote(const std::string& path, int err) {
  // Only answers a full or read-only target may give for its state.
  if (err != EPERM && err != EACCES && err != EIO) return wxString();
  struct statfs fs;
  const size_t slash = path.rfind('/');
  // "/a/b" is looked at as "/a/", a bare name as ".".
  if (vxTreeReader::Current().LookAtFileSystem(slash == std::string::npos ? "." : path.substr(0, slash + 1), fs) != 0)
    return wxString();
  if (fs.f_flags & ST_RDONLY) return " (the target is read-only)";
  // A mount that reports zero blocks tells no figures, so it is not called full.
  if (fs.f_blocks > 0 && fs.f_bavail == 0) return " (no room is left on the target)";
  return wxString();
}
