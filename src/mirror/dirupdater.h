#pragma once
// The directory mirror: makes a target tree the same as a source tree, one
// way. Both trees are listed, merged into a plan of one action per entry
// and the plan is carried out entry by entry. Symbolic links are entries of
// their own: never followed, never descended into, copied and deleted as
// links.
#include <wx/datetime.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/string.h>

#include <memory>
#include <string>
#include <vector>

class wxArrayString;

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
  vxFileInfo(bool isDirectory, const wxString& relativePath);
  vxFileInfo(const vxFileInfo&) = delete;
  vxFileInfo& operator=(const vxFileInfo&) = delete;

  // Root + separator + relative path, normalised except for case; null for
  // an empty path or root.
  std::unique_ptr<wxFileName> MakeFilePointer(const wxString& root) const;
  // The same entry planned as "Copying Over"; a file keeps its time and,
  // when asked, gets its source file below `root`.
  std::unique_ptr<vxFileInfo> MakeNewCopy(const wxString& root, bool withSource) const;

  bool isdir;
  bool islink = false;
  wxString relpath;  // below the root; a directory's ends with the separator
  vxe_UpdateAction action = vxua_NOTCHECKED;
  wxDateTime modtime;  // files and links only
  std::unique_ptr<wxFileName> sourcefile;  // planned copies only
};

typedef std::vector<std::unique_ptr<vxFileInfo>> vxFileInfoList;

// Collects every path below a root: a file's path as it is, a directory's
// with the separator appended. A link is collected as a file and never
// entered. A directory that cannot be opened stops the walk: a listing
// missing its entries would have their copies in the target deleted.
class vxCustomDirTraverser : public wxDirTraverser {
 public:
  explicit vxCustomDirTraverser(wxArrayString& paths) : list(paths) {}
  wxDirTraverseResult OnFile(const wxString& filename) override;
  wxDirTraverseResult OnDir(const wxString& dirname) override;
  wxDirTraverseResult OnOpenError(const wxString& dirname) override;
  bool Failed() const { return failed; }

 private:
  wxArrayString& list;
  bool failed = false;
};

// Every full path below `root` (hidden ones included), sorted ascending and
// case-sensitively; false, with the list untouched, when root is no
// directory or a directory below it cannot be read.
bool GetDirectoryTreeList(const wxString& root, wxArrayString& list);
// Removes a directory and everything below it; links are removed as links.
// False at the first entry that cannot be removed, with the reason.
bool DeleteDirectoryTree(const wxString& dir, wxString* error = nullptr);
// True when the two roots, as canonical real paths, are the same directory
// or one lies inside the other; a root that cannot be resolved counts as
// overlapping.
bool RootsOverlap(const wxString& source, const wxString& target);

class vxDirectoryUpdater {
 public:
  explicit vxDirectoryUpdater(bool caseSensitive = NativeCaseSensitive());
  vxDirectoryUpdater(const vxDirectoryUpdater&) = delete;
  vxDirectoryUpdater& operator=(const vxDirectoryUpdater&) = delete;

  static bool NativeCaseSensitive();

  bool LoadSource(const wxString& root);
  bool LoadTarget(const wxString& root);
  bool CompareSourceAndTarget();
  unsigned TargetCount() const { return static_cast<unsigned>(targetlist.size()); }
  void ResetTargetIndex() { tcursor = -1; }
  bool NextTarget();
  wxString CurrentTargetPath() const;
  wxString GetCurrentTargetAction() const;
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
  bool LoadList(const wxString& root, vxFileInfoList& list);
  // Entry order: the separator sorts below every other character, so a
  // directory comes right before its contents and a file "a" right before
  // a directory "a/" of the same name.
  int ComparePaths(const wxString& a, const wxString& b) const;
  int CompareItems() const;
  void SettingUpDelete(vxFileInfoList& plan);
  // Plans the target entry at tindex as "Deleting" and, for a directory,
  // everything inside it as "Skipping".
  void PlanTargetDeletion(vxFileInfoList& plan);
  const vxFileInfo* Current() const;
  wxString TargetPathOf(const vxFileInfo& entry) const;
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
  wxString lasterror;
};
