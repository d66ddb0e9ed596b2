#pragma once
// The entries a mirror run makes on the target for its own use: probe
// files and links, the test entries a refused name is weighed against,
// the temporaries copies and directories are built in, the empty trial of
// a new name. Each is removed when its use ends; at the run's end every
// one still there is looked for and removed again, and what the target
// will not let go is named, so a run never leaves them without a word.
// Each is looked for on the file system it was made on: where its folder
// is on another now (a stick unmounted), the entry stays on the one that
// is gone and is named so; the next run onto that stick removes it as
// it removes every entry the source does not hold.
#include <sys/types.h>
#include <wx/string.h>

#include <functional>
#include <string>
#include <vector>

class vxMadeEntries {
 public:
  // vxMakeTempEntry in a folder of the target, through the tree reader in
  // use: every name `make` was tried under, but one taken already, is
  // noted, and what a failed `make` left there is removed.
  bool MakeTemp(const std::string& path, const std::string& tail,
                const std::function<int(const std::string& name)>& make, std::string& temp);
  // `path` is about to be made for the run's own use.
  void Note(const std::string& path);
  // `path` holds what the run keeps there now (a copy renamed into place),
  // or nothing.
  void Forget(const std::string& path);
  // Removes the entry at `path`, if there is one (a directory only when
  // empty; a link as a link). One that cannot be removed, or whose file
  // system is gone, goes to the step log and stays noted, to be looked for
  // again at the end, which names it.
  void Remove(const std::string& path);
  // Looks for every entry noted and removes what is still there: true when
  // nothing is left; false with each entry left named in Left().
  bool RemoveLeftovers();
  const std::vector<wxString>& Left() const { return left_; }

 private:
  // An entry noted, with the device its folder was on then.
  struct Made {
    std::string path;
    bool placed;  // false: the folder could not be looked at
    dev_t device;
  };
  static Made Placed(const std::string& path);
  std::vector<Made>::iterator Find(const std::string& path);
  // Removes the entry, or finds none: empty; otherwise why it stays.
  static wxString RemoveIfThere(const Made& made);

  std::vector<Made> noted_;
  std::vector<wxString> left_;
};
