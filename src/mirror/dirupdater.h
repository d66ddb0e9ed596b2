#pragma once
// The directory mirror: makes a target tree the same as a source tree, one
// way. Both trees are listed, merged into a plan of one action per entry
// and the plan is carried out entry by entry, its deletions and the
// updates that shrink a file first so that they make room for the copies.
// Names are handled by their bytes, whatever their encoding. Symbolic
// links are entries of their own: never followed, never descended into,
// copied and deleted as links.
#include <wx/string.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "mirror/fileinfo.h"
#include "mirror/loosetally.h"
#include "mirror/madeentries.h"
#include "mirror/targetprobe.h"
#include "mirror/treereader.h"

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
  // Also probes the target on each of its devices (letter case, time step
  // and range, times on rename, names and links), reads what it can of the
  // rules of a device that takes no probe from the entries it holds, and
  // remembers the root's device.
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
  // the file system refused or the target is no longer the one listed (a
  // step that failed on a target that is gone says so). A name or link
  // the target answers it cannot hold is a refusal, and the step is done.
  bool DoCurrentTargetAction();
  // Whether the target root, and the device the entry at the cursor is
  // on, are still the ones listed; false with LastError() set.
  bool TargetUnchanged();
  // At the run's end: whether the target is still the one listed and each
  // folder the run wrote into holds every name the plan keeps there under
  // its own spelling (on a target whose rules are not known, two names
  // that are one name there leave only one); false with LastError() set.
  bool EndCheck();
  // At the run's end, however it ended: looks for every entry the run
  // made for its own use on the target (probe files, temporaries) and
  // removes what is still there; false when the target keeps some, or
  // its drive is no longer there to look on, each named in LeftBehind().
  bool RemoveWhatItMade() { return made_.RemoveLeftovers(); }
  const std::vector<wxString>& LeftBehind() const { return made_.Left(); }
  // Source entries left out, one message each: names that are one name
  // on the target, names and links it cannot hold; empty when none.
  const std::vector<wxString>& Refusals() const { return refusals_; }
  const std::vector<vxTargetVolume>& Volumes() const { return volumes_; }
  // The entries the plan took as the same only loosely, where a device's
  // rules could not be found.
  const vxLooseTally& Loose() const { return loose_; }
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
  // Names in a folder of the target `volume`: folded where it ignores case.
  int CompareNames(const std::string& a, const std::string& b, unsigned volume) const;
  // `loosely`: the same only as on a device the target could be.
  bool SameFile(const vxFileInfo& source, const vxFileInfo& target, bool& loosely) const;
  // A plan being made: its deletions are carried out first, then the
  // updates that make a file smaller, then the rest.
  struct Plan {
    vxFileInfoList deletions;
    vxFileInfoList shrinking;
    vxFileInfoList rest;
  };
  // Plans one source entry onto the target entries of its name in a
  // folder (`name`) of the target `volume`.
  void PlanName(const vxFileInfo& source, const std::vector<const vxFileInfo*>& targets, const std::string& name,
                unsigned volume, Plan& plan);
  // Plans one folder: the source folder named `from` (null: none) onto
  // the target folder named `onto` (null: none), its entries named below
  // `name` on the target `volume`.
  void PlanFolder(const std::string* from, const std::string* onto, const std::string& name, unsigned volume,
                  Plan& plan);
  // Why the source entry cannot be made as `own` in a folder of the target
  // `volume`; empty when it can.
  wxString Unholdable(const vxFileInfo& source, const std::string& own, unsigned volume) const;
  // The source entry, in the folder `name`, not copied for `refusal`.
  void PlanRefused(const vxFileInfo& source, const std::string& name, unsigned volume, const wxString& refusal,
                   Plan& plan);
  // `replaces`: the target holds the other kind (file or directory) there.
  void PlanCopy(const vxFileInfo& source, const std::string& name, unsigned volume, bool replaces, Plan& plan);
  // A target entry that stays ("Skipping", with the note) or goes
  // ("Deleting"); a directory that goes takes everything inside it along.
  void PlanTargetEntry(const vxFileInfo& target, bool remove, const wxString& note, Plan& plan);
  void PlanTargetTree(const vxFileInfo& target, vxe_UpdateAction action, const wxString& note,
                      vxFileInfoList& into);
  const vxFileInfo* Current() const;
  std::string TargetPathOf(const vxFileInfo& entry) const;
  bool CarryOut(const vxFileInfo& entry, const std::string& path);
  // A device whose probes could not run (full) is probed again before a
  // copy once a deletion or update there may have made room.
  void ProbeAgain(unsigned volume);
  // Whether `err`, from making the file or directory at `path`, says the
  // target holds no such name, on a target still the one listed.
  bool NameRefused(const std::string& path, int err, bool isdir);
  // The entry at the cursor, and whatever was to be made inside it, is
  // not made: a refusal saying it `why`, with the file system's answer.
  // True: the step is done.
  bool Refuse(const wxString& why, int err);
  bool MakeDirectory(const vxFileInfo& entry, const std::string& path);
  bool CopyEntry(const vxFileInfo& entry, const std::string& to);

  // The entries of each folder of a listing, by the folder's name.
  typedef std::unordered_map<std::string, std::vector<const vxFileInfo*>> Folders;
  Folders sourcefolders_;
  Folders targetfolders_;

  bool sourceloaded = false;
  wxString sourceroot;
  vxFileInfoList sourcelist;
  bool targetloaded = false;
  wxString targetroot;
  vxFileInfoList targetlist;
  int tcursor = -1;
  // False: names are compared without case on every target.
  bool casesensitive;
  // Every device of the target, the root's first.
  std::vector<vxTargetVolume> volumes_;
  // Per device: a deletion or update carried out since it was probed.
  std::vector<bool> freed_;
  std::vector<wxString> refusals_;
  vxLooseTally loose_;
  vxMadeEntries made_;
  wxString lasterror;
};
