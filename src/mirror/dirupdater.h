#pragma once
// The directory mirror: makes a target tree the same as a source tree, one
// way. Both trees are listed, merged into a plan of one action per entry
// and the plan is carried out entry by entry. Names are handled by their
// bytes, whatever their encoding. Symbolic links are entries of their own:
// never followed, never descended into, copied and deleted as links.
#include <wx/datetime.h>
#include <wx/string.h>

#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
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
  std::string sourcefile;  // planned copies: the source's full path (bytes)
  // A copy whose target holds the other kind (file or directory) under
  // this name: the copy is built beside it and only then takes its place.
  bool replaces = false;
  wxString note;  // why an entry is planned as it is, where that is not plain
};

typedef std::vector<std::unique_ptr<vxFileInfo>> vxFileInfoList;

// How the mirror looks at the user's folders. Tests put another reader in
// place to show entries that cannot be looked at (which permissions do not
// show when the tests run as root) and targets that ignore letter case.
class vxTreeReader {
 public:
  virtual ~vxTreeReader() = default;
  // 0 with the entry's lstat(2), or the error number.
  virtual int LookAt(const std::string& path, struct stat& st) const;
  // 0 with every name in the directory but "." and "..", or the error number.
  virtual int ReadNames(const std::string& dir, std::vector<std::string>& names) const;
  // read(2) from the open source file at `path`, for a copy.
  virtual ssize_t ReadSome(int fd, const std::string& path, char* buffer, size_t size) const;

  // The probes below work with a temporary file of a random lower-case
  // name in the directory, looked at through LookAt and ReadNames.
  // Whether the directory treats names that differ only in letter case as
  // one name: the file is found under its upper-case spelling and not
  // listed twice. Inode numbers tell nothing (FAT through FUSE gives each
  // spelling its own). A directory that cannot take the probe counts as
  // ignoring case.
  bool IgnoresCase(const std::string& dir) const;
  // The step, in milliseconds, in which the directory keeps modification
  // times (FAT: 2000): a time of odd seconds and a fraction is set and
  // read back. A directory that cannot take the probe counts as the
  // coarsest, 2000.
  long TimeStep(const std::string& dir) const;

  // The reader in use; Use(nullptr) puts the file system's own back.
  static const vxTreeReader& Current();
  static void Use(const vxTreeReader* reader);
};

// Every entry below `root` (hidden ones included), unsorted, with relative
// names by their bytes and the type and time of each. False, with the list
// untouched and the reason in `error`, when the root or any entry below it
// cannot be read completely (an entry without its type or time, a
// directory that cannot be listed), or when `stopped` answers true (checked
// before each entry; `error` then empty).
bool GetDirectoryTreeList(const wxString& root, vxFileInfoList& list, wxString& error,
                          const std::function<bool()>& stopped = {});
// Removes a directory and everything below it; links are removed as links.
// False at the first entry that cannot be removed, with the reason.
bool DeleteDirectoryTree(const wxString& dir, wxString* error = nullptr);
// True when the two roots, as canonical real paths, are the same directory
// or one lies inside the other; a root that cannot be resolved counts as
// overlapping.
bool RootsOverlap(const wxString& source, const wxString& target);
// Whether the directory can be listed and its entries looked at.
bool CanEnterDirectory(const wxString& dir);

// The roots of the mirror runs under way in this program: one run's claim
// keeps every other run out of both its trees until it is released.
class vxMirrorClaim {
 public:
  // Null when either root equals, holds or lies inside a root of a claim
  // still held (as canonical real paths; a root that cannot be resolved
  // counts as overlapping).
  static std::unique_ptr<vxMirrorClaim> Take(const wxString& source, const wxString& target);
  ~vxMirrorClaim();
  vxMirrorClaim(const vxMirrorClaim&) = delete;
  vxMirrorClaim& operator=(const vxMirrorClaim&) = delete;

 private:
  vxMirrorClaim() = default;
};

class vxDirectoryUpdater {
 public:
  explicit vxDirectoryUpdater(bool caseSensitive = NativeCaseSensitive());
  vxDirectoryUpdater(const vxDirectoryUpdater&) = delete;
  vxDirectoryUpdater& operator=(const vxDirectoryUpdater&) = delete;

  static bool NativeCaseSensitive();

  // False, with LastError() set (empty when stopped), when the tree cannot
  // be listed completely.
  bool LoadSource(const wxString& root, const std::function<bool()>& stopped = {});
  // Also finds out whether the target ignores letter case.
  bool LoadTarget(const wxString& root, const std::function<bool()>& stopped = {});
  bool CompareSourceAndTarget();
  unsigned TargetCount() const { return static_cast<unsigned>(targetlist.size()); }
  void ResetTargetIndex() { tcursor = -1; }
  bool NextTarget();
  wxString CurrentTargetPath() const;
  wxString GetCurrentTargetAction() const;
  // Why the entry at the cursor is planned as it is; mostly empty.
  wxString CurrentTargetNote() const;
  bool CurrentTargetOkay() const;
  // Carries out the entry at the cursor; false with LastError() set when
  // the file system refused.
  bool DoCurrentTargetAction();
  const wxString& LastError() const { return lasterror; }
  void ClearList(bool target);

  // The listing or the plan, for inspection.
  const vxFileInfoList& SourceList() const { return sourcelist; }
  const vxFileInfoList& TargetList() const { return targetlist; }

 private:
  bool LoadList(const wxString& root, vxFileInfoList& list, const std::function<bool()>& stopped);
  // Entry order: the separator sorts below every other character, so a
  // directory comes right before its contents and a file "a" right before
  // a directory "a/" of the same name.
  int ComparePaths(const std::string& a, const std::string& b) const;
  int CompareItems() const;
  // Whether the target entry at tindex is the source entry at sindex in
  // the other kind (file or directory).
  bool TargetIsOtherKind() const;
  void SettingUpDelete(vxFileInfoList& plan);
  // Plans the target entry at tindex: "Deleting", or "Skipping" with the
  // note when it is not to be deleted; a directory that goes takes
  // everything inside it along ("Skipping").
  void PlanTargetEntry(vxFileInfoList& plan, bool remove, const wxString& note);
  const vxFileInfo* Current() const;
  std::string TargetPathOf(const vxFileInfo& entry) const;
  bool MakeDirectory(const vxFileInfo& entry, const std::string& path);
  bool CopyEntry(const vxFileInfo& entry, const std::string& to);

  bool sourceloaded = false;
  wxString sourceroot;
  vxFileInfoList sourcelist;
  bool targetloaded = false;
  wxString targetroot;
  vxFileInfoList targetlist;
  int tcursor = -1;
  unsigned tindex = 0;
  unsigned sindex = 0;
  bool casesensitive;
  // The target treats names that differ in letter case as one (a FAT
  // stick): no entry that is a source entry under such a name is deleted.
  bool targetignorescase_ = false;
  // The step of the target's file times, in milliseconds: times closer
  // than that are the same.
  long targettimestep_ = 1;
  // On such a target: the source's paths by their case-folded form.
  std::unordered_map<std::u32string, const vxFileInfo*> sourcebyfolded_;
  wxString lasterror;
};
