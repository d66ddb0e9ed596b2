#include "mirror/madeentries.h"

#include <wx/log.h>

#include <errno.h>
#include <sys/stat.h>

#include <algorithm>

#include "core/filewrite.h"
#include "core/tracelog.h"
#include "mirror/mirrornames.h"
#include "mirror/targetstate.h"
#include "mirror/treereader.h"

namespace {

// The device of the folder `path` sits in, or of the nearest folder above
// it still there: a stick's folder is missing, or its mount point empty,
// once the stick is gone. False when none can be looked at.
bool NearestDevice(const std::string& path, dev_t& device) {
  const vxTreeReader& reader = vxTreeReader::Current();
  for (std::string folder = vxFolderOf(path);;) {
    struct stat st;
    const int err = reader.LookAt(vxJoinPath(folder, "."), st);
    if (err == 0) {
      device = st.st_dev;
      return true;
    }
    const std::string up = vxFolderOf(folder);
    if ((err != ENOENT && err != ENOTDIR) || up == folder) return false;
    folder = up;
  }
}

}  // namespace

bool vxMadeEntries::MakeTemp(const std::string& path, const std::string& tail,
                             const std::function<int(const std::string& name)>& make, std::string& temp) {
  const auto noted = [this, &make](const std::string& name) {
    Note(name);
    const int err = make(name);
    // A name taken already is someone else's.
    if (err == EEXIST) Forget(name);
    return err;
  };
  return vxMakeTempEntry(path, tail, noted, [this](const std::string& name) { Remove(name); }, temp);
}

vxMadeEntries::Made vxMadeEntries::Placed(const std::string& path) {
  Made made{path, false, 0};
  made.placed = NearestDevice(path, made.device);
  return made;
}

std::vector<vxMadeEntries::Made>::iterator vxMadeEntries::Find(const std::string& path) {
  return std::find_if(noted_.begin(), noted_.end(), [&path](const Made& made) { return made.path == path; });
}

void vxMadeEntries::Note(const std::string& path) {
  if (Find(path) == noted_.end()) noted_.push_back(Placed(path));
}

void vxMadeEntries::Forget(const std::string& path) {
  const auto it = Find(path);
  if (it != noted_.end()) noted_.erase(it);
}

void vxMadeEntries::Remove(const std::string& path) {
  const auto it = Find(path);
  const Made made = it != noted_.end() ? *it : Placed(path);
  const wxString why = RemoveIfThere(made);
  if (why.empty()) {
    Forget(path);
    return;
  }
  // The run's end names it, if it is still there then: a box now would
  // only say it twice.
  vxXLogMessage("vxMadeEntries::Remove", 1, why);
  if (it == noted_.end()) noted_.push_back(made);
}

bool vxMadeEntries::RemoveLeftovers() {
  left_.clear();
  std::vector<Made> kept;
  for (const Made& made : noted_) {
    const wxString why = RemoveIfThere(made);
    if (why.empty()) continue;
    left_.push_back(why);
    kept.push_back(made);
  }
  noted_ = kept;
  return left_.empty();
}

wxString vxMadeEntries::RemoveIfThere(const Made& made) {
  const std::string& path = made.path;
  // A folder on another device now: the entry's own file system is no
  // longer there, and what is at its path now is not the entry.
  dev_t now = 0;
  if (made.placed && NearestDevice(path, now) && now != made.device)
    return "'" + vxShownName(path) +
           "', made by the mirror, stays on the target's drive, which is no longer there: the next run onto "
           "this target removes it";
  const vxTreeReader& reader = vxTreeReader::Current();
  struct stat st;
  int err = reader.LookAt(path, st);
  // Looked at first: a read-only target answers the removal of nothing
  // with EROFS. A name the target cannot hold names nothing there.
  if (err == ENOENT || err == ENOTDIR || err == EINVAL || err == EILSEQ || err == ENAMETOOLONG) return wxString();
  if (err == 0) err = S_ISDIR(st.st_mode) ? reader.RemoveDir(path) : reader.RemoveFile(path);
  if (err == 0 || err == ENOENT) return wxString();
  return "Cannot remove '" + vxShownName(path) + "', made by the mirror: " + wxSysErrorMsgStr(err) +
         vxTargetStateNote(path, err);
}
