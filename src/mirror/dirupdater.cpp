#include "mirror/dirupdater.h"

#include <wx/arrstr.h>
#include <wx/debug.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

const wxUniChar kSep = wxFileName::GetPathSeparator();

std::string Native(const wxString& path) {
  const wxCharBuffer buffer = path.fn_str();
  return buffer.data() ? std::string(buffer.data()) : std::string();
}

wxString FromNative(const std::string& path) { return wxString(path.c_str(), *wxConvFileName); }

wxString Reason(const wxString& what, const std::string& path, int err) {
  return what + " '" + FromNative(path) + "': " + wxSysErrorMsgStr(err);
}

// The path without trailing separators ("/" stays).
std::string Bare(const std::string& path) {
  std::string bare = path;
  while (bare.size() > 1 && bare.back() == '/') bare.pop_back();
  return bare;
}

bool LStat(const std::string& path, struct stat& st) { return ::lstat(path.c_str(), &st) == 0; }

wxDateTime ModTime(const struct stat& st) {
  wxDateTime time(static_cast<time_t>(st.st_mtim.tv_sec));
  time.SetMillisecond(static_cast<unsigned short>(st.st_mtim.tv_nsec / 1000000));
  return time;
}

// Gives `path` (which must not follow a link) the modification time of st.
bool CopyModTime(int fd, const std::string& path, const struct stat& st) {
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1] = st.st_mtim;
  if (fd >= 0) return ::futimens(fd, times) == 0;
  return ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

// A new, unused name beside `path` for building its replacement.
bool MakeTempBeside(const std::string& path, std::string& temp, int& fd) {
  const size_t slash = path.rfind('/');
  std::string pattern =
      (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + ".vxmirror-XXXXXX";
  fd = ::mkstemp(pattern.data());
  if (fd < 0) return false;
  temp = pattern;
  return true;
}

}  // namespace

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
  wxFAIL_MSG("unknown update action");
  return wxString();
}

// ---- vxFileInfo ----

vxFileInfo::vxFileInfo(bool isDirectory, const wxString& relativePath)
    : isdir(isDirectory), relpath(relativePath) {}

std::unique_ptr<wxFileName> vxFileInfo::MakeFilePointer(const wxString& root) const {
  if (relpath.empty() || root.empty()) return nullptr;
  auto name = std::make_unique<wxFileName>(root + kSep + relpath);
  // Only dots and the absolute form: expanding "$NAME" or "~" would turn a
  // file's own name into another path.
  name->Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
  return name;
}

std::unique_ptr<vxFileInfo> vxFileInfo::MakeNewCopy(const wxString& root, bool withSource) const {
  auto copy = std::make_unique<vxFileInfo>(isdir, relpath);
  copy->action = vxua_COPYOVER;
  if (!isdir) {
    copy->islink = islink;
    copy->modtime = modtime;
    if (withSource) copy->sourcefile = MakeFilePointer(root);
  }
  return copy;
}

// ---- listing ----

wxDirTraverseResult vxCustomDirTraverser::OnFile(const wxString& filename) {
  list.Add(filename);
  return wxDIR_CONTINUE;
}

wxDirTraverseResult vxCustomDirTraverser::OnDir(const wxString& dirname) {
  struct stat st;
  if (LStat(Native(dirname), st) && S_ISLNK(st.st_mode)) {
    list.Add(dirname);
    return wxDIR_IGNORE;
  }
  list.Add(dirname + kSep);
  return wxDIR_CONTINUE;
}

wxDirTraverseResult vxCustomDirTraverser::OnOpenError(const wxString&) {
  failed = true;
  return wxDIR_STOP;
}

bool GetDirectoryTreeList(const wxString& root, wxArrayString& list) {
  if (!wxDir::Exists(root)) return false;
  wxLogNull quiet;  // failures are answered, not shown
  wxDir dir(root);
  if (!dir.IsOpened()) return false;
  wxArrayString found;
  vxCustomDirTraverser traverser(found);
  dir.Traverse(traverser, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN | wxDIR_NO_FOLLOW);
  if (traverser.Failed()) return false;
  for (const wxString& path : found) list.Add(path);
  list.Sort();
  return true;
}

namespace {
bool DeleteTree(const std::string& path, wxString* error) {
  struct stat st;
  if (!LStat(path, st)) {
    if (errno == ENOENT) return true;
    if (error) *error = Reason("Cannot look at", path, errno);
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    if (error) *error = Reason("Cannot remove", path, errno);
    return false;
  }
  DIR* dir = ::opendir(path.c_str());
  if (!dir) {
    if (error) *error = Reason("Cannot open", path, errno);
    return false;
  }
  bool ok = true;
  while (ok) {
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (!entry) {
      if (errno != 0) {
        if (error) *error = Reason("Cannot read", path, errno);
        ok = false;
      }
      break;
    }
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    ok = DeleteTree(path + "/" + name, error);
  }
  ::closedir(dir);
  if (!ok) return false;
  if (::rmdir(path.c_str()) == 0) return true;
  if (error) *error = Reason("Cannot remove", path, errno);
  return false;
}
}  // namespace

bool DeleteDirectoryTree(const wxString& dir, wxString* error) {
  return DeleteTree(Bare(Native(dir)), error);
}

bool RootsOverlap(const wxString& source, const wxString& target) {
  std::error_code ec1, ec2;
  std::string a = std::filesystem::canonical(Native(source), ec1).string();
  std::string b = std::filesystem::canonical(Native(target), ec2).string();
  if (ec1 || ec2) return true;
  if (a.back() != '/') a += '/';
  if (b.back() != '/') b += '/';
  return a.compare(0, b.size(), b) == 0 || b.compare(0, a.size(), a) == 0;
}

// ---- vxDirectoryUpdater ----

vxDirectoryUpdater::vxDirectoryUpdater(bool caseSensitive) : casesensitive(caseSensitive) {}

bool vxDirectoryUpdater::NativeCaseSensitive() { return wxFileName::IsCaseSensitive(); }

bool vxDirectoryUpdater::LoadSource(const wxString& root) {
  ClearList(false);
  if (!LoadList(root, sourcelist)) return false;
  sourceloaded = true;
  sourceroot = root;
  return true;
}

bool vxDirectoryUpdater::LoadTarget(const wxString& root) {
  ClearList(true);
  if (!LoadList(root, targetlist)) return false;
  targetloaded = true;
  targetroot = root;
  return true;
}

bool vxDirectoryUpdater::LoadList(const wxString& root, vxFileInfoList& list) {
  wxArrayString paths;
  if (!GetDirectoryTreeList(root, paths)) return false;
  // Paths come as the root wx opened, without its trailing separators.
  wxString prefix = FromNative(Bare(Native(root)));
  if (!prefix.EndsWith(kSep)) prefix += kSep;
  list.reserve(paths.size());
  for (const wxString& path : paths) {
    wxString relative;
    if (!path.StartsWith(prefix, &relative) || relative.empty()) {
      wxFAIL_MSG("a listed path outside its root");
      continue;
    }
    const bool dir = path.EndsWith(kSep);
    auto entry = std::make_unique<vxFileInfo>(dir, relative);
    struct stat st;
    if (!dir && LStat(Native(path), st)) {
      entry->islink = S_ISLNK(st.st_mode);
      entry->modtime = ModTime(st);
    }
    list.push_back(std::move(entry));
  }
  std::sort(list.begin(), list.end(),
            [this](const std::unique_ptr<vxFileInfo>& a, const std::unique_ptr<vxFileInfo>& b) {
              return ComparePaths(a->relpath, b->relpath) < 0;
            });
  return true;
}

int vxDirectoryUpdater::ComparePaths(const wxString& a, const wxString& b) const {
  auto ia = a.begin();
  auto ib = b.begin();
  for (; ia != a.end() && ib != b.end(); ++ia, ++ib) {
    wxUniChar ca = *ia;
    wxUniChar cb = *ib;
    if (ca == cb) continue;
    if (!casesensitive) {
      ca = wxTolower(ca);
      cb = wxTolower(cb);
      if (ca == cb) continue;
    }
    if (ca == kSep) return -1;
    if (cb == kSep) return 1;
    return ca < cb ? -1 : 1;
  }
  if (ia == a.end()) return ib == b.end() ? 0 : -1;
  return 1;
}

int vxDirectoryUpdater::CompareItems() const {
  wxASSERT(sindex < sourcelist.size() && tindex < targetlist.size());
  return ComparePaths(sourcelist[sindex]->relpath, targetlist[tindex]->relpath);
}

bool vxDirectoryUpdater::CompareSourceAndTarget() {
  if (!sourceloaded || !targetloaded) return false;
  vxFileInfoList plan;
  plan.reserve(sourcelist.size() + targetlist.size());
  tindex = 0;
  for (sindex = 0; sindex < sourcelist.size(); ++sindex) {
    const vxFileInfo& source = *sourcelist[sindex];
    SettingUpDelete(plan);
    // A source file where the target has a directory of that name: the
    // directory goes first, or the copy would meet it.
    if (tindex < targetlist.size() && !source.isdir && targetlist[tindex]->isdir &&
        ComparePaths(source.relpath + kSep, targetlist[tindex]->relpath) == 0)
      PlanTargetDeletion(plan);
    if (tindex >= targetlist.size() || CompareItems() < 0) {
      plan.push_back(source.MakeNewCopy(sourceroot, true));
      continue;
    }
    const vxFileInfo& target = *targetlist[tindex++];
    const bool same = source.isdir || (source.islink == target.islink &&
                                       source.modtime.GetValue() == target.modtime.GetValue());
    plan.push_back(source.MakeNewCopy(sourceroot, !same));
    plan.back()->action = same ? vxua_SKIP : vxua_UPDATE;
  }
  SettingUpDelete(plan);
  ClearList(true);
  targetlist = std::move(plan);
  targetloaded = true;
  return true;
}

void vxDirectoryUpdater::SettingUpDelete(vxFileInfoList& plan) {
  while (tindex < targetlist.size() && (sindex >= sourcelist.size() || CompareItems() > 0))
    PlanTargetDeletion(plan);
}

void vxDirectoryUpdater::PlanTargetDeletion(vxFileInfoList& plan) {
  const vxFileInfo& target = *targetlist[tindex++];
  plan.push_back(target.MakeNewCopy(targetroot, false));
  plan.back()->action = vxua_DELETE;
  if (!target.isdir) return;
  // Removed with the directory.
  while (tindex < targetlist.size() && targetlist[tindex]->relpath.StartsWith(target.relpath)) {
    plan.push_back(targetlist[tindex++]->MakeNewCopy(targetroot, false));
    plan.back()->action = vxua_SKIP;
  }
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

bool vxDirectoryUpdater::CurrentTargetOkay() const {
  const vxFileInfo* entry = Current();
  if (!entry) return false;
  if (entry->isdir || (entry->action != vxua_COPYOVER && entry->action != vxua_UPDATE)) return true;
  if (!entry->sourcefile) return false;
  const std::string source = Native(entry->sourcefile->GetFullPath());
  struct stat st;
  if (!LStat(source, st)) return false;
  return S_ISLNK(st.st_mode) || ::access(source.c_str(), R_OK) == 0;
}

wxString vxDirectoryUpdater::TargetPathOf(const vxFileInfo& entry) const {
  return targetroot + kSep + entry.relpath;
}

bool vxDirectoryUpdater::DoCurrentTargetAction() {
  lasterror.clear();
  const vxFileInfo* entry = Current();
  if (!entry) return false;
  if (entry->action == vxua_NOTCHECKED || entry->action == vxua_SKIP) return true;
  const std::string path = Bare(Native(TargetPathOf(*entry)));
  if (!entry->isdir) {
    if (entry->action == vxua_DELETE) {
      if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
      lasterror = Reason("Cannot remove", path, errno);
      return false;
    }
    return CopyEntry(*entry, path);
  }
  if (entry->action == vxua_DELETE) return DeleteTree(path, &lasterror);
  wxCHECK_MSG(entry->action == vxua_COPYOVER, false, "a directory planned for updating");
  if (::mkdir(path.c_str(), 0777) == 0) return true;
  const int err = errno;
  struct stat st;
  // Made meanwhile by someone else: what was wanted is there.
  if (err == EEXIST && LStat(path, st) && S_ISDIR(st.st_mode)) return true;
  lasterror = Reason("Cannot make the directory", path, err);
  return false;
}

bool vxDirectoryUpdater::CopyEntry(const vxFileInfo& entry, const std::string& to) {
  if (!entry.sourcefile) {
    lasterror = "No source for '" + entry.relpath + "'";
    return false;
  }
  const std::string from = Native(entry.sourcefile->GetFullPath());
  // The copy is built beside the target and renamed over it, so a link in
  // the target's place is replaced, never written through.
  std::string temp;
  int out = -1;
  if (!MakeTempBeside(to, temp, out)) {
    lasterror = Reason("Cannot write into the directory of", to, errno);
    return false;
  }
  auto failwith = [&](const wxString& message) {
    if (out >= 0) ::close(out);
    ::unlink(temp.c_str());
    lasterror = message;
    return false;
  };
  auto fail = [&](const wxString& what, const std::string& path, int err) {
    return failwith(Reason(what, path, err));
  };
  struct stat st;
  if (!LStat(from, st)) return fail("Cannot read", from, errno);
  if (S_ISLNK(st.st_mode)) {
    std::string link(static_cast<size_t>(st.st_size) + 1, '\0');
    const ssize_t length = ::readlink(from.c_str(), link.data(), link.size());
    if (length < 0) return fail("Cannot read the link", from, errno);
    link.resize(static_cast<size_t>(length));
    ::close(out);
    out = -1;
    ::unlink(temp.c_str());
    if (::symlink(link.c_str(), temp.c_str()) != 0) return fail("Cannot make the link", to, errno);
    CopyModTime(-1, temp, st);
  } else {
    const int in = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    if (in < 0) return fail("Cannot read", from, errno);
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(in);
      return failwith("Not a regular file, directory or link: '" + FromNative(from) + "'");
    }
    char buffer[65536];
    for (;;) {
      const ssize_t got = ::read(in, buffer, sizeof buffer);
      if (got == 0) break;
      if (got < 0) {
        if (errno == EINTR) continue;
        const int err = errno;
        ::close(in);
        return fail("Cannot read", from, err);
      }
      for (ssize_t done = 0; done < got;) {
        const ssize_t put = ::write(out, buffer + done, static_cast<size_t>(got - done));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
          const int err = put < 0 ? errno : ENOSPC;
          ::close(in);
          return fail("Cannot write", to, err);
        }
        done += put;
      }
    }
    ::close(in);
    if (::fchmod(out, st.st_mode & 07777) != 0 || !CopyModTime(out, temp, st))
      return fail("Cannot set the mode or time of", to, errno);
    const int closed = ::close(out);
    out = -1;
    if (closed != 0) return fail("Cannot write", to, errno);
  }
  if (::rename(temp.c_str(), to.c_str()) != 0) return fail("Cannot replace", to, errno);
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
