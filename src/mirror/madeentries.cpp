#include "mirror/madeentries.h"

#include <wx/log.h>

#include <errno.h>
#include <sys/stat.h>

#include <algorithm>

#include "core/filewrite.h"
#include "mirror/mirrornames.h"
#include "mirror/targetstate.h"
#include "mirror/treereader.h"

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

void vxMadeEntries::Note(const std::string& path) {
  if (std::find(noted_.begin(), noted_.end(), path) == noted_.end()) noted_.push_back(path);
}

void vxMadeEntries::Forget(const std::string& path) {
  noted_.erase(std::remove(noted_.begin(), noted_.end(), path), noted_.end());
}

void vxMadeEntries::Remove(const std::string& path) {
  if (const int err = RemoveIfThere(path)) {
    wxLogMessage("%s", CannotRemove(path, err));
    Note(path);
    return;
  }
  Forget(path);
}

bool vxMadeEntries::RemoveLeftovers() {
  left_.clear();
  std::vector<std::string> kept;
  for (const std::string& path : noted_)
    if (const int err = RemoveIfThere(path)) {
      left_.push_back(CannotRemove(path, err));
      kept.push_back(path);
    }
  noted_ = kept;
  return left_.empty();
}

int vxMadeEntries::RemoveIfThere(const std::string& path) const {
  const vxTreeReader& reader = vxTreeReader::Current();
  struct stat st;
  // Looked at first: a read-only target answers the removal of nothing
  // with EROFS. A name the target cannot hold names nothing there.
  if (const int err = reader.LookAt(path, st))
    return err == ENOENT || err == ENOTDIR || err == EINVAL || err == EILSEQ || err == ENAMETOOLONG ? 0 : err;
  const int err = S_ISDIR(st.st_mode) ? reader.RemoveDir(path) : reader.RemoveFile(path);
  return err == ENOENT ? 0 : err;
}

wxString vxMadeEntries::CannotRemove(const std::string& path, int err) {
  return "Cannot remove '" + vxShownName(path) + "', made by the mirror: " + wxSysErrorMsgStr(err) +
         vxTargetStateNote(path, err);
}
