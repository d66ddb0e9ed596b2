#include "mirror/dirupdater.h"

#include <wx/debug.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>

#include "core/filewrite.h"
#include "mirror/endcheck.h"
#include "mirror/mirrornames.h"
#include "mirror/targetstate.h"

namespace {

std::string Native(const wxString& path) {
  const wxCharBuffer buffer = path.fn_str();
  return buffer.data() ? std::string(buffer.data()) : std::string();
}

wxString Reason(const wxString& what, const std::string& path, int err) {
  return what + " '" + vxShownName(path) + "': " + wxSysErrorMsgStr(err);
}

// The same for an answer of the target at `path`, with the target's state
// where that is the cause and the answer does not say it.
wxString TargetReason(const wxString& what, const std::string& path, int err) {
  return Reason(what, path, err) + vxTargetStateNote(path, err);
}

// Exact to the millisecond, for any time the file system holds.
wxDateTime ModTime(const struct stat& st) {
  return wxDateTime(wxLongLong(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000);
}

const vxTreeReader& Reader() { return vxTreeReader::Current(); }

}  // namespace

// ---- listing and deletion ----

namespace {

class TreeWalk {
 public:
  TreeWalk(const std::function<bool()>& stopped, vxFileInfoList& found, wxString& error)
      : stopped_(stopped), found_(found), error_(error) {}

  // `dir` on disk and as `relative` to the root ("" or ending in '/').
  bool Walk(const std::string& dir, const std::string& relative) {
    std::vector<std::string> names;
    if (const int err = reader_.ReadNames(dir, names)) {
      error_ = Reason("Cannot read the directory", dir, err);
      return false;
    }
    for (const std::string& entryname : names) {
      if (stopped_ && stopped_()) {
        error_.clear();
        return false;
      }
      const std::string path = vxJoinPath(dir, entryname);
      struct stat st;
      // Without its type an entry could be a file or a whole directory: the
      // plan would copy or delete the wrong thing.
      if (const int err = reader_.LookAt(path, st)) {
        error_ = Reason("Cannot look at", path, err);
        return false;
      }
      const bool isdir = S_ISDIR(st.st_mode);
      const std::string name = relative + entryname + (isdir ? "/" : "");
      auto entry = std::make_unique<vxFileInfo>(isdir, name);
      if (isdir) {
        entry->device = st.st_dev;
      } else {
        entry->islink = S_ISLNK(st.st_mode);
        entry->modtime = ModTime(st);
        entry->size = st.st_size;
      }
      found_.push_back(std::move(entry));
      if (isdir && !Walk(path, name)) return false;
    }
    return true;
  }

 private:
  const vxTreeReader& reader_ = Reader();
  const std::function<bool()>& stopped_;
  vxFileInfoList& found_;
  wxString& error_;
};

bool DeleteTree(const std::string& path, wxString* error) {
  const vxTreeReader& reader = Reader();
  struct stat st;
  if (const int err = reader.LookAt(path, st)) {
    if (err == ENOENT) return true;
    if (error) *error = Reason("Cannot look at", path, err);
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    const int err = reader.RemoveFile(path);
    if (err == 0 || err == ENOENT) return true;
    if (error) *error = Reason("Cannot remove", path, err);
    return false;
  }
  std::vector<std::string> names;
  if (const int err = reader.ReadNames(path, names)) {
    if (error) *error = Reason("Cannot read the directory", path, err);
    return false;
  }
  for (const std::string& name : names)
    if (!DeleteTree(vxJoinPath(path, name), error)) return false;
  const int err = reader.RemoveDir(path);
  if (err == 0) return true;
  if (error) *error = Reason("Cannot remove", path, err);
  return false;
}

// The real path with a trailing separator; empty when it cannot be resolved.
std::string RealDir(const wxString& path) {
  std::error_code ec;
  std::string real = std::filesystem::canonical(Native(path), ec).string();
  if (ec || real.empty()) return std::string();
  if (real.back() != '/') real += '/';
  return real;
}

bool RealDirsOverlap(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return true;
  return a.compare(0, b.size(), b) == 0 || b.compare(0, a.size(), a) == 0;
}

}  // namespace

bool GetDirectoryTreeList(const wxString& root, vxFileInfoList& list, wxString& error,
                          const std::function<bool()>& stopped) {
  vxFileInfoList found;
  TreeWalk walk(stopped, found, error);
  if (!walk.Walk(vxBarePath(Native(root)), std::string())) return false;
  for (auto& entry : found) list.push_back(std::move(entry));
  return true;
}

bool DeleteDirectoryTree(const wxString& dir, wxString* error) {
  return DeleteTree(vxBarePath(Native(dir)), error);
}

bool RootsOverlap(const wxString& source, const wxString& target) {
  return RealDirsOverlap(RealDir(source), RealDir(target));
}

bool CanEnterDirectory(const wxString& dir) {
  const std::string path = vxBarePath(Native(dir));
  std::vector<std::string> names;
  struct stat st;
  return Reader().ReadNames(path, names) == 0 && Reader().LookAt(vxJoinPath(path, "."), st) == 0;
}

// ---- vxMirrorClaim ----

namespace {
std::mutex claims_lock;
// Each held claim with the real paths of its two roots.
std::map<const vxMirrorClaim*, std::pair<std::string, std::string>> claims;
}  // namespace

std::unique_ptr<vxMirrorClaim> vxMirrorClaim::Take(const wxString& source, const wxString& target) {
  const std::string from = RealDir(source);
  const std::string to = RealDir(target);
  std::lock_guard<std::mutex> hold(claims_lock);
  for (const auto& held : claims)
    for (const std::string* mine : {&from, &to})
      if (RealDirsOverlap(*mine, held.second.first) || RealDirsOverlap(*mine, held.second.second))
        return nullptr;
  std::unique_ptr<vxMirrorClaim> claim(new vxMirrorClaim());
  claims.emplace(claim.get(), std::make_pair(from, to));
  return claim;
}

vxMirrorClaim::~vxMirrorClaim() {
  std::lock_guard<std::mutex> hold(claims_lock);
  claims.erase(this);
}

// ---- vxDirectoryUpdater ----

namespace {

void IndexFolders(const vxFileInfoList& list, std::unordered_map<std::string, std::vector<const vxFileInfo*>>& folders) {
  folders.clear();
  for (const auto& entry : list) folders[vxFolderOf(entry->name)].push_back(entry.get());
}

// `entry` planned under the target name `name`.
std::unique_ptr<vxFileInfo> Planned(const vxFileInfo& entry, const std::string& name, vxe_UpdateAction action) {
  auto planned = entry.MakeNewCopy(std::string(), false);
  planned->name = name;
  planned->relpath = vxShownName(name);
  planned->action = action;
  planned->volume = entry.volume;
  planned->innervolume = entry.innervolume;
  return planned;
}

}  // namespace

vxDirectoryUpdater::vxDirectoryUpdater(bool caseSensitive) : casesensitive(caseSensitive) {}

bool vxDirectoryUpdater::NativeCaseSensitive() { return wxFileName::IsCaseSensitive(); }

bool vxDirectoryUpdater::LoadSource(const wxString& root, const std::function<bool()>& stopped) {
  ClearList(false);
  if (!LoadList(root, sourcelist, stopped)) return false;
  sourceloaded = true;
  sourceroot = root;
  return true;
}

bool vxDirectoryUpdater::LoadTarget(const wxString& root, const std::function<bool()>& stopped) {
  ClearList(true);
  volumes_.clear();
  if (!LoadList(root, targetlist, stopped)) return false;
  const std::string top = vxBarePath(Native(root));
  struct stat st;
  if (const int err = Reader().LookAt(vxJoinPath(top, "."), st)) {
    lasterror = Reason("Cannot look at", top, err);
    ClearList(true);
    return false;
  }
  volumes_.push_back(vxTargetVolume::Probe(top, st.st_dev, made_));
  // A folder on another device than the one it sits in (a stick mounted
  // inside the target) answers the probes for itself. The list is sorted,
  // so each folder comes before its contents.
  std::unordered_map<std::string, unsigned> inner{{std::string(), 0u}};
  for (const auto& entry : targetlist) {
    entry->volume = inner[vxFolderOf(entry->name)];
    entry->innervolume = entry->volume;
    if (!entry->isdir) continue;
    if (entry->device != volumes_[entry->volume].device) {
      volumes_.push_back(vxTargetVolume::Probe(vxJoinPath(top, vxBarePath(entry->name)), entry->device, made_));
      entry->innervolume = static_cast<unsigned>(volumes_.size() - 1);
    }
    inner[entry->name] = entry->innervolume;
  }
  for (unsigned volume = 0; volume < volumes_.size(); ++volume) {
    if (volumes_[volume].known) continue;
    std::vector<const vxFileInfo*> held;
    for (const auto& entry : targetlist)
      if (entry->volume == volume) held.push_back(entry.get());
    volumes_[volume].Learn(top, held);
  }
  freed_.assign(volumes_.size(), false);
  targetloaded = true;
  targetroot = root;
  return true;
}

bool vxDirectoryUpdater::LoadList(const wxString& root, vxFileInfoList& list,
                                  const std::function<bool()>& stopped) {
  lasterror.clear();
  if (!GetDirectoryTreeList(root, list, lasterror, stopped)) return false;
  std::sort(list.begin(), list.end(),
            [this](const std::unique_ptr<vxFileInfo>& a, const std::unique_ptr<vxFileInfo>& b) {
              return ComparePaths(a->name, b->name) < 0;
            });
  return true;
}

int vxDirectoryUpdater::ComparePaths(const std::string& a, const std::string& b) const {
  return vxCompareNames(a, b, !casesensitive);
}

int vxDirectoryUpdater::CompareNames(const std::string& a, const std::string& b, unsigned volume) const {
  const vxTargetVolume& on = volumes_[volume];
  return vxCompareNames(a, b, !casesensitive || on.ignorescase || !on.caseknown);
}

bool vxDirectoryUpdater::SameFile(const vxFileInfo& source, const vxFileInfo& target, bool& loosely) const {
  if (source.islink != target.islink || source.size != target.size) return false;
  const vxTargetVolume& on = volumes_[target.volume];
  const long long wanted = source.modtime.GetValue().GetValue();
  const long long kept = target.modtime.GetValue().GetValue();
  if (!on.SameTime(wanted, kept)) return false;
  loosely = !on.KnownSameTime(wanted, kept);
  return true;
}

bool vxDirectoryUpdater::CompareSourceAndTarget() {
  if (!sourceloaded || !targetloaded) return false;
  refusals_.clear();
  loose_ = vxLooseTally();
  IndexFolders(sourcelist, sourcefolders_);
  IndexFolders(targetlist, targetfolders_);
  Plan plan;
  plan.rest.reserve(sourcelist.size() + targetlist.size());
  const std::string top;
  PlanFolder(&top, &top, top, 0, plan);
  sourcefolders_.clear();
  targetfolders_.clear();
  ClearList(true);
  // Deletions first, then the files that shrink: what they free makes
  // room for the copies and the files that grow on a nearly full stick.
  targetlist = std::move(plan.deletions);
  for (vxFileInfoList* later : {&plan.shrinking, &plan.rest})
    for (auto& entry : *later) targetlist.push_back(std::move(entry));
  targetloaded = true;
  return true;
}

void vxDirectoryUpdater::PlanFolder(const std::string* from, const std::string* onto, const std::string& name,
                                    unsigned volume, Plan& plan) {
  // Both folders' entries, in the order of the target folder's names.
  const auto entries = [this, volume](const Folders& folders, const std::string* folder) {
    std::vector<const vxFileInfo*> found;
    if (!folder) return found;
    const auto it = folders.find(*folder);
    if (it != folders.end()) found = it->second;
    std::stable_sort(found.begin(), found.end(), [this, volume](const vxFileInfo* a, const vxFileInfo* b) {
      return CompareNames(vxOwnName(a->name), vxOwnName(b->name), volume) < 0;
    });
    return found;
  };
  const std::vector<const vxFileInfo*> sources = entries(sourcefolders_, from);
  const std::vector<const vxFileInfo*> targets = entries(targetfolders_, onto);
  const auto nameOf = [](const vxFileInfo* entry) { return vxBarePath(vxOwnName(entry->name)); };
  size_t s = 0;
  size_t t = 0;
  while (s < sources.size() || t < targets.size()) {
    // Every entry of the next name, whether file or directory: names that
    // are one name on the target come together.
    std::string next;
    if (t == targets.size() ||
        (s < sources.size() && CompareNames(nameOf(sources[s]), nameOf(targets[t]), volume) <= 0))
      next = nameOf(sources[s]);
    else
      next = nameOf(targets[t]);
    const size_t sfirst = s;
    const size_t tfirst = t;
    while (s < sources.size() && CompareNames(nameOf(sources[s]), next, volume) == 0) ++s;
    while (t < targets.size() && CompareNames(nameOf(targets[t]), next, volume) == 0) ++t;

    const std::vector<const vxFileInfo*> named(targets.begin() + tfirst, targets.begin() + t);
    if (s - sfirst == 1) {
      PlanName(*sources[sfirst], named, name, volume, plan);
      continue;
    }
    if (s == sfirst) {
      for (const vxFileInfo* target : named) PlanTargetEntry(*target, true, wxString(), plan);
      continue;
    }
    if (!volumes_[volume].caseknown) {
      // Whether the target tells them apart is not known: each goes under
      // its own spelling, and the run's end check finds out.
      std::vector<const vxFileInfo*> left = named;
      for (size_t i = sfirst; i < s; ++i) {
        std::vector<const vxFileInfo*> spelled;
        for (auto it = left.begin(); it != left.end();)
          if (nameOf(*it) == nameOf(sources[i])) {
            spelled.push_back(*it);
            it = left.erase(it);
          } else {
            ++it;
          }
        PlanName(*sources[i], spelled, name, volume, plan);
      }
      for (const vxFileInfo* target : left) PlanTargetEntry(*target, true, wxString(), plan);
      continue;
    }
    // Copied, one would overwrite the other on every run.
    wxString refusal;
    for (size_t i = sfirst; i < s; ++i)
      refusal += (i == sfirst ? "'" : i + 1 == s ? " and '" : ", '") + sources[i]->relpath + "'";
    refusal += s - sfirst == 2 ? " are one name on the target: neither is copied"
                               : " are one name on the target: none of them is copied";
    refusals_.push_back(refusal);
    for (size_t i = sfirst; i < s; ++i) PlanRefused(*sources[i], name, volume, refusal, plan);
    for (const vxFileInfo* target : named) PlanTargetEntry(*target, false, wxString(), plan);
  }
}

void vxDirectoryUpdater::PlanName(const vxFileInfo& source, const std::vector<const vxFileInfo*>& targets,
                                  const std::string& name, unsigned volume, Plan& plan) {
  // The target's entry of the same kind, its own spelling first.
  const vxFileInfo* pair = nullptr;
  const vxFileInfo* other = nullptr;
  for (const vxFileInfo* target : targets) {
    if (target->isdir != source.isdir) {
      if (!other) other = target;
    } else if (!pair || vxOwnName(target->name) == vxOwnName(source.name)) {
      pair = target;
    }
  }
  if (pair) {
    for (const vxFileInfo* target : targets)
      if (target != pair) PlanTargetEntry(*target, true, wxString(), plan);
    const vxTargetVolume& on = volumes_[volume];
    const bool byname = casesensitive && !on.caseknown && vxOwnName(pair->name) != vxOwnName(source.name);
    bool bytime = false;
    if (source.isdir) {
      // A folder spelled otherwise on a target that ignores case is the
      // same folder: copied into, never over.
      plan.rest.push_back(Planned(*pair, pair->name, vxua_SKIP));
      plan.rest.back()->mirrored = true;
      PlanFolder(&source.name, &pair->name, pair->name, pair->innervolume, plan);
    } else if (SameFile(source, *pair, bytime)) {
      plan.rest.push_back(Planned(*pair, pair->name, vxua_SKIP));
      plan.rest.back()->mirrored = true;
    } else {
      vxFileInfoList& into = source.size < pair->size ? plan.shrinking : plan.rest;
      into.push_back(Planned(source, pair->name, vxua_UPDATE));
      into.back()->volume = into.back()->innervolume = pair->volume;
      into.back()->sourcefile = vxJoinPath(Native(sourceroot), source.name);
      into.back()->mirrored = true;
    }
    loose_.Add(byname, bytime, on);
    return;
  }
  for (const vxFileInfo* target : targets)
    if (target != other) PlanTargetEntry(*target, true, wxString(), plan);
  // The target has a file where the source has a directory, or the
  // reverse: the copy takes its place once it is complete, under the
  // target's spelling.
  const std::string own = other ? vxBarePath(vxOwnName(other->name)) : vxBarePath(vxOwnName(source.name));
  const wxString refusal = Unholdable(source, own, volume);
  if (!refusal.empty()) {
    refusals_.push_back(refusal);
    PlanRefused(source, name, volume, refusal, plan);
    if (other) PlanTargetEntry(*other, false, wxString(), plan);
    return;
  }
  const std::string at = name + own + (source.isdir ? "/" : "");
  if (other && source.isdir) PlanTargetEntry(*other, false, "replaced by the directory " + source.relpath, plan);
  PlanCopy(source, at, volume, other != nullptr, plan);
  if (other && !source.isdir) PlanTargetEntry(*other, false, "replaced by the file " + source.relpath, plan);
}

wxString vxDirectoryUpdater::Unholdable(const vxFileInfo& source, const std::string& own, unsigned volume) const {
  const vxTargetVolume& on = volumes_[volume];
  if (source.islink && !on.keepslinks)
    return "'" + source.relpath + "' is a link and the target keeps none: it is not copied";
  if (!on.HoldsName(own)) return "'" + source.relpath + "' is a name the target cannot hold: it is not copied";
  return wxString();
}

void vxDirectoryUpdater::PlanRefused(const vxFileInfo& source, const std::string& name, unsigned volume,
                                     const wxString& refusal, Plan& plan) {
  plan.rest.push_back(Planned(source, name + vxOwnName(source.name), vxua_SKIP));
  plan.rest.back()->volume = plan.rest.back()->innervolume = volume;
  plan.rest.back()->note = "not copied: " + refusal;
}

void vxDirectoryUpdater::PlanCopy(const vxFileInfo& source, const std::string& name, unsigned volume, bool replaces,
                                  Plan& plan) {
  plan.rest.push_back(Planned(source, name, vxua_COPYOVER));
  vxFileInfo& copy = *plan.rest.back();
  copy.volume = copy.innervolume = volume;
  copy.mirrored = true;
  copy.replaces = replaces;
  if (!source.isdir) {
    copy.sourcefile = vxJoinPath(Native(sourceroot), source.name);
    return;
  }
  PlanFolder(&source.name, nullptr, name, volume, plan);
}

void vxDirectoryUpdater::PlanTargetEntry(const vxFileInfo& target, bool remove, const wxString& note, Plan& plan) {
  PlanTargetTree(target, remove ? vxua_DELETE : vxua_SKIP, note, remove ? plan.deletions : plan.rest);
}

void vxDirectoryUpdater::PlanTargetTree(const vxFileInfo& target, vxe_UpdateAction action, const wxString& note,
                                        vxFileInfoList& into) {
  into.push_back(Planned(target, target.name, action));
  into.back()->note = note;
  if (!target.isdir) return;
  // Removed with the directory, or kept with it.
  const auto it = targetfolders_.find(target.name);
  if (it == targetfolders_.end()) return;
  std::vector<const vxFileInfo*> inside = it->second;
  std::stable_sort(inside.begin(), inside.end(), [this, &target](const vxFileInfo* a, const vxFileInfo* b) {
    return CompareNames(vxOwnName(a->name), vxOwnName(b->name), target.innervolume) < 0;
  });
  for (const vxFileInfo* entry : inside) PlanTargetTree(*entry, vxua_SKIP, wxString(), into);
}

bool vxDirectoryUpdater::NextTarget() {
  if (tcursor + 1 >= static_cast<int>(targetlist.size())) return false;
  ++tcursor;
  return true;
}

const vxFileInfo* vxDirectoryUpdater::Current() const {
  if (tcursor < 0 || tcursor >= static_cast<int>(targetlist.size())) return nullptr;
  return targetlist[static_cast<size_t>(tcursor)].get();
}

wxString vxDirectoryUpdater::CurrentTargetPath() const {
  const vxFileInfo* entry = Current();
  return entry ? entry->relpath : wxString();
}

wxString vxDirectoryUpdater::GetCurrentTargetAction() const {
  const vxFileInfo* entry = Current();
  return entry ? UpdateToString(entry->action) : wxString();
}

wxString vxDirectoryUpdater::CurrentTargetNote() const {
  const vxFileInfo* entry = Current();
  return entry ? entry->note : wxString();
}

bool vxDirectoryUpdater::CurrentTargetOkay() const {
  const vxFileInfo* entry = Current();
  if (!entry) return false;
  if (entry->isdir || (entry->action != vxua_COPYOVER && entry->action != vxua_UPDATE)) return true;
  if (entry->sourcefile.empty()) return false;
  struct stat st;
  if (Reader().LookAt(entry->sourcefile, st) != 0) return false;
  return S_ISLNK(st.st_mode) || ::access(entry->sourcefile.c_str(), R_OK) == 0;
}

std::string vxDirectoryUpdater::TargetPathOf(const vxFileInfo& entry) const {
  return vxBarePath(vxJoinPath(vxBarePath(Native(targetroot)), entry.name));
}

bool vxDirectoryUpdater::TargetUnchanged() {
  if (volumes_.empty()) return true;
  const vxFileInfo* entry = Current();
  // A stick pulled out leaves its bare mount point on the computer's own
  // disk: nothing may be written there or counted as deleted.
  for (const unsigned volume : {0u, entry ? entry->volume : 0u}) {
    const vxTargetVolume& on = volumes_[volume];
    struct stat st;
    if (Reader().LookAt(vxJoinPath(on.path, "."), st) != 0 || !S_ISDIR(st.st_mode) || st.st_dev != on.device) {
      lasterror = "The target folder is no longer the one the run started on";
      return false;
    }
  }
  return true;
}

bool vxDirectoryUpdater::DoCurrentTargetAction() {
  lasterror.clear();
  if (!Current()) return false;
  vxFileInfo& entry = *targetlist[static_cast<size_t>(tcursor)];
  if (!TargetUnchanged()) return false;
  if (entry.action == vxua_NOTCHECKED || entry.action == vxua_SKIP) return true;
  if (volumes_[entry.volume].readonly) {
    lasterror = "Cannot change '" + vxShownName(TargetPathOf(entry)) + "': the target is read-only";
    return false;
  }
  const bool copy = entry.action == vxua_COPYOVER || entry.action == vxua_UPDATE;
  if (copy) ProbeAgain(entry.volume);
  if (!CarryOut(entry, TargetPathOf(entry))) {
    // A stick pulled out in the middle of a step fails it with whatever
    // the step was doing then: the run says the target is gone.
    TargetUnchanged();
    return false;
  }
  entry.written = copy && entry.mirrored;
  if (entry.action == vxua_DELETE || entry.action == vxua_UPDATE) freed_[entry.volume] = true;
  return true;
}

void vxDirectoryUpdater::ProbeAgain(unsigned volume) {
  vxTargetVolume& on = volumes_[volume];
  if (on.known || on.unprobed == 0 || !freed_[volume]) return;
  freed_[volume] = false;
  vxTargetVolume again = vxTargetVolume::Probe(on.path, on.device, made_);
  if (again.known) on = again;
}

bool vxDirectoryUpdater::EndCheck() {
  lasterror.clear();
  return TargetUnchanged() && vxWrittenNamesHeld(Native(targetroot), targetlist, lasterror);
}

bool vxDirectoryUpdater::CarryOut(const vxFileInfo& entry, const std::string& path) {
  if (!entry.isdir) {
    if (entry.action == vxua_DELETE) {
      const int err = Reader().RemoveFile(path);
      if (err == 0 || err == ENOENT) return true;
      lasterror = Reason("Cannot remove", path, err);
      return false;
    }
    return CopyEntry(entry, path);
  }
  if (entry.action == vxua_DELETE) return DeleteTree(path, &lasterror);
  wxCHECK_MSG(entry.action == vxua_COPYOVER, false, "a directory planned for updating");
  return MakeDirectory(entry, path);
}

namespace {
// Whether the folder of `path` takes a new file or directory under an
// ordinary name as long as the entry's own; it is removed again.
bool TakesOrdinaryName(const std::string& path, bool isdir, vxMadeEntries& made) {
  const std::string own = vxOwnName(path);
  size_t length = 0;
  for (size_t i = 0; i < own.size(); ++length) vxNextNameChar(own, i);
  const vxTreeReader& reader = Reader();
  std::string test;
  const bool taken = made.MakeTemp(path, std::string(length, 'x'),
                                   [&reader, isdir](const std::string& name) {
                                     return isdir ? reader.MakeDir(name) : reader.MakeEmptyFile(name);
                                   },
                                   test);
  if (taken) made.Remove(test);
  return taken;
}
}  // namespace

bool vxDirectoryUpdater::NameRefused(const std::string& path, int err, bool isdir) {
  if (err != EINVAL && err != EILSEQ && err != ENAMETOOLONG && err != EPERM && err != EACCES && err != ENOENT)
    return false;
  if (!TargetUnchanged()) return false;
  // exFAT through FUSE answers a name it cannot hold as a stick that is
  // gone answers everything, with ENOENT: the folder is still there.
  struct stat st;
  if (err == ENOENT) return Reader().LookAt(vxJoinPath(vxFolderOf(path), "."), st) == 0 && S_ISDIR(st.st_mode);
  // EPERM and EACCES answer a refused name as they answer a folder that
  // takes no new name at all (a full stick through fusefat, a folder not
  // ours): the name is refused only where the folder takes an ordinary one.
  return (err != EPERM && err != EACCES) || TakesOrdinaryName(path, isdir, made_);
}

bool vxDirectoryUpdater::Refuse(const wxString& why, int err) {
  vxFileInfo& entry = *targetlist[static_cast<size_t>(tcursor)];
  const wxString refusal = "'" + entry.relpath + "' " + why + " (" + wxSysErrorMsgStr(err) + "): it is not copied";
  refusals_.push_back(refusal);
  entry.note = "not copied: " + refusal;
  // Nothing is made inside a directory that could not be made: its
  // contents follow it in the plan.
  const auto inside = [&entry](const vxFileInfo& later) {
    return entry.isdir && later.name.compare(0, entry.name.size(), entry.name) == 0;
  };
  entry.mirrored = false;
  for (size_t i = static_cast<size_t>(tcursor) + 1; i < targetlist.size() && inside(*targetlist[i]); ++i) {
    targetlist[i]->action = vxua_SKIP;
    targetlist[i]->mirrored = false;
    targetlist[i]->note = entry.note;
  }
  return true;
}

bool vxDirectoryUpdater::MakeDirectory(const vxFileInfo& entry, const std::string& path) {
  if (!entry.replaces) {
    const int err = Reader().MakeDir(path);
    if (err == 0) return true;
    struct stat st;
    // Made meanwhile by someone else: what was wanted is there.
    if (err == EEXIST && Reader().LookAt(path, st) == 0 && S_ISDIR(st.st_mode)) return true;
    // A file system that fails halfway (fusefat when full) may leave the
    // directory behind, empty.
    if (err != EEXIST && Reader().LookAt(path, st) == 0 && S_ISDIR(st.st_mode)) made_.Remove(path);
    if (NameRefused(path, err, true)) return Refuse("is a name the target refuses", err);
    lasterror = TargetReason("Cannot make the directory", path, err);
    return false;
  }
  // The file or link of this name goes only once its directory is made.
  std::string temp;
  if (!made_.MakeTemp(path, std::string(), [](const std::string& name) { return Reader().MakeDir(name); }, temp)) {
    lasterror = Reason("Cannot make the directory", path, errno);
    return false;
  }
  if (!DeleteTree(path, &lasterror)) {
    made_.Remove(temp);
    return false;
  }
  const int err = Reader().Rename(temp, path);
  if (err == 0) {
    made_.Forget(temp);
    return true;
  }
  lasterror = Reason("Cannot make the directory", path, err);
  made_.Remove(temp);
  return false;
}

namespace {
// The times of `st` as `volume` stores them: one it cannot store goes as
// the nearest it can, so that a FUSE mount, which shows the time given
// until the stick is mounted again, shows the one the stick keeps.
struct stat StoredTimes(const struct stat& st, const vxTargetVolume& volume) {
  struct stat stored = st;
  for (struct timespec* time : {&stored.st_atim, &stored.st_mtim}) {
    const long long ms = static_cast<long long>(time->tv_sec) * 1000 + time->tv_nsec / 1000000;
    const long long kept = std::min(std::max(ms, volume.earliest), volume.latest);
    if (kept != ms) *time = {static_cast<time_t>(kept / 1000), static_cast<long>(kept % 1000) * 1000000};
  }
  return stored;
}
}  // namespace

namespace {
// Makes the file a copy is built in, beside `to`. Its name carries the
// copy's own, so that a name the target refuses is refused before
// anything is read or written. Where it cannot carry it whole (cut to 255
// bytes, or too long for the target with the temporary name's prefix) a
// short temporary name serves, and a `fresh` name (none is there) is tried
// as itself first, made empty and removed. The file a link is to replace
// is made empty and never opened (`out` stays -1), so that it makes way
// for the link at once. 0, or the error met.
int MakeCopyFile(const std::string& to, bool fresh, bool forLink, vxMadeEntries& made, std::string& temp, int& out) {
  const vxTreeReader& reader = Reader();
  const std::string own = vxOwnName(to);
  const auto make = [&](const std::string& name) {
    return forLink ? reader.MakeEmptyFile(name) : reader.MakeFile(name, out);
  };
  bool whole = false;
  if (made.MakeTemp(to, own, make, temp))
    whole = temp.size() > own.size() && temp.compare(temp.size() - own.size() - 1, std::string::npos, "-" + own) == 0;
  else if (errno != ENAMETOOLONG || !made.MakeTemp(to, std::string(), make, temp))
    return errno;
  if (whole || !fresh) return 0;
  const int err = reader.MakeEmptyFile(to);
  if (err == 0) {
    made.Remove(to);
    return 0;
  }
  ::close(out);
  out = -1;
  made.Remove(temp);
  return err;
}
}  // namespace

bool vxDirectoryUpdater::CopyEntry(const vxFileInfo& entry, const std::string& to) {
  if (entry.sourcefile.empty()) {
    lasterror = "No source for '" + entry.relpath + "'";
    return false;
  }
  const std::string& from = entry.sourcefile;
  const vxTreeReader& reader = Reader();
  // The copy is built beside the target and renamed over it, so a link in
  // the target's place is replaced, never written through.
  std::string temp;
  int out = -1;
  if (const int err =
          MakeCopyFile(to, entry.action == vxua_COPYOVER && !entry.replaces, entry.islink, made_, temp, out)) {
    if (NameRefused(to, err, false)) return Refuse("is a name the target refuses", err);
    lasterror = TargetReason("Cannot write into the directory of", to, err);
    return false;
  }
  const auto drop = [&] {
    if (out >= 0) ::close(out);
    out = -1;
    made_.Remove(temp);
  };
  auto failwith = [&](const wxString& message) {
    drop();
    lasterror = message;
    return false;
  };
  // Failing at the source, or at the target.
  auto fail = [&](const wxString& what, int err) { return failwith(Reason(what, from, err)); };
  auto failon = [&](const wxString& what, int err) { return failwith(TargetReason(what, to, err)); };
  struct stat st;
  if (const int err = reader.LookAt(from, st)) return fail("Cannot read", err);
  if (S_ISLNK(st.st_mode)) {
    std::string link(static_cast<size_t>(st.st_size) + 1, '\0');
    const ssize_t length = ::readlink(from.c_str(), link.data(), link.size());
    if (length < 0) return fail("Cannot read the link", errno);
    link.resize(static_cast<size_t>(length));
    drop();
    if (const int err = reader.MakeLink(link, temp)) {
      if ((err == ENOSYS || err == EPERM || err == ENOTSUP) && TargetUnchanged())
        return Refuse("is a link and the target keeps none", err);
      return failon("Cannot make the link", err);
    }
    vxSetEntryTimes(temp, StoredTimes(st, volumes_[entry.volume]));
  } else {
    const int in = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    if (in < 0) return fail("Cannot read", errno);
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(in);
      return failwith("Not a regular file, directory or link: '" + vxShownName(from) + "'");
    }
    // Listed as a link, it is a file now.
    if (out < 0) {
      ::close(in);
      return failwith("The source file changed while it was copied: '" + vxShownName(from) + "'");
    }
    char buffer[65536];
    off_t copied = 0;
    for (;;) {
      const ssize_t got = reader.ReadSome(in, from, buffer, sizeof buffer);
      if (got == 0) break;
      if (got < 0) {
        if (errno == EINTR) continue;
        const int err = errno;
        ::close(in);
        return fail("Cannot read", err);
      }
      if (const int err = reader.Write(out, to, buffer, static_cast<size_t>(got))) {
        ::close(in);
        return failon("Cannot write", err);
      }
      copied += got;
    }
    // A file still being written (a download) would land torn: the next
    // run copies it again.
    struct stat after;
    const bool changed = ::fstat(in, &after) != 0 || after.st_size != st.st_size || copied != st.st_size ||
                         after.st_mtim.tv_sec != st.st_mtim.tv_sec || after.st_mtim.tv_nsec != st.st_mtim.tv_nsec;
    ::close(in);
    if (changed) return failwith("The source file changed while it was copied: '" + vxShownName(from) + "'");
    // A target that keeps no modes (FAT through FUSE) refuses them all:
    // the copy keeps the mode it was made with.
    if (::fchmod(out, st.st_mode & 07777) != 0 && errno != ENOSYS && errno != ENOTSUP && errno != EPERM)
      return failon("Cannot set the mode or time of", errno);
    const bool flushed = vxFlushAndClose(out);
    out = -1;
    if (!flushed) return failon("Cannot write", errno);
    // Only once the data is on the disk, so no late write stamps its own
    // time over it.
    if (!vxSetEntryTimes(temp, StoredTimes(st, volumes_[entry.volume])))
      return failon("Cannot set the mode or time of", errno);
  }
  // The directory of this name goes only now that its replacement is whole.
  if (entry.replaces) {
    wxString why;
    if (!DeleteTree(to, &why)) return failwith(why);
  }
  if (const int err = reader.Rename(temp, to)) {
    // An entry in the copy's place that cannot be replaced (an immutable
    // file) is no refused name; the folder is tried with the copy still
    // in it, as the rename was.
    struct stat held;
    if (reader.LookAt(to, held) == 0 || !NameRefused(to, err, false))
      return failon("Cannot replace", err);
    drop();
    return Refuse("is a name the target refuses", err);
  }
  // The copy holds the name now, also where an empty trial of it could
  // not be removed.
  made_.Forget(temp);
  made_.Forget(to);
  // A target that stamps the present on a renamed file (FAT through FUSE)
  // gets the times again in the copy's place.
  if (volumes_[entry.volume].restamps && !vxSetEntryTimes(to, StoredTimes(st, volumes_[entry.volume]))) {
    lasterror = Reason("Cannot set the mode or time of", to, errno);
    return false;
  }
  return true;
}

void vxDirectoryUpdater::ClearList(bool target) {
  if (target) {
    targetlist.clear();
    targetloaded = false;
    tcursor = -1;
  } else {
    sourcelist.clear();
    sourceloaded = false;
  }
}
